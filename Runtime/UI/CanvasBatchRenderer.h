#pragma once

// A transient renderer of one batch of a camera or world canvas, queued on
// a camera's intermediate renderers (or the scene's global ones without a
// camera) and consumed by that camera's render: its node draws the batch's
// draws from the canvas's geometry buffers with the batch's material, in
// the transparent queue, ordered by the canvas's sorting layer and order
// and, within a canvas tree, by its batch counter.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Math/Matrix4x4.h"

class Camera;
class RenderNodeQueue;
class ShaderPropertySheet;
struct VertexDeclaration;

namespace UI
{
class Canvas;
struct CanvasGeometryBuffers;

class CanvasBatchRenderer : public BaseRenderer
{
public:
    // Links itself into the canvas's batch renderer users and takes a reference on the buffers.
    CanvasBatchRenderer(Canvas& canvas, CanvasGeometryBuffers* buffers, VertexDeclaration* declaration,
                        uint32_t channelMask, uint32_t stride, const Matrix4x4f& matrix, uint16_t counter,
                        const AABB& bounds, int32_t materialID, int layer, bool usesClipRect);
    ~CanvasBatchRenderer() override;
    // The renderer lists destroy their renderers with delete: the memory goes through the renderer label.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    // Sorting layer and order in the sorting value, no sorting group.
    void SetSortingData(uint64_t sortingData);
    // One draw: its range and its property sheet (a reference is taken).
    void AddDraw(const DrawBuffersRange& range, ShaderPropertySheet* properties);

    int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments) override;
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_MaterialID; }

    uint16_t GetCounter() const { return m_Counter; }
    int GetDrawCount() const { return int(m_Draws.size()); }
    bool UsesClipRect() const { return m_UsesClipRect; }
    Canvas* GetCanvas() const { return m_Canvas; }

    // Adds a renderer to the camera's queue (the global one for none).
    static void Queue(CanvasBatchRenderer* renderer, Camera* camera);

private:
    friend class Canvas;
    struct Draw
    {
        DrawBuffersRange range;
        ShaderPropertySheet* properties;
    };
    static void DrawNode(const RenderNodeQueue& queue, int nodeIndex, void* context);

    Canvas* m_Canvas;
    CanvasBatchRenderer* m_NextUser = nullptr;
    CanvasBatchRenderer* m_PreviousUser = nullptr;
    CanvasGeometryBuffers* m_Buffers;
    VertexDeclaration* m_Declaration;
    uint32_t m_ChannelMask;
    uint32_t m_Stride;
    uint16_t m_Counter;
    int32_t m_MaterialID;
    int m_Layer;
    bool m_UsesClipRect;
    dynamic_array<Draw> m_Draws;
};
}
