#pragma once

// The renderer that draws a polyline widened into a ribbon. Its points and
// style live in two copy-on-write blocks: each camera's geometry jobs hold a
// reference to both while the main thread goes on editing through the
// writable accessors, which copy a block that a job still holds.

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineParameters.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

class LineRenderer : public Renderer
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    LineRenderer(MemLabelId label, ObjectCreationMode mode);
    ~LineRenderer() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Fewer than two positions add no node (-1).
    int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments) override;

    // Script operations ----------------------------------------------------------------

    int GetPositionCount() const { return int(m_Positions->Get().size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3f& position);
    Vector3f GetPosition(int index) const;
    // The first min(count, length) positions; the count stays.
    void SetPositions(const Vector3f* positions, int length);
    // Copies at most length positions and answers how many.
    int GetPositions(Vector3f* positions, int length) const;
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    // Shared blocks ----------------------------------------------------------------------

    const LineParameters& GetParameters() const { return m_Parameters->Get(); }
    // Every style change goes through here; the bounds follow at the next transform change.
    LineParameters& GetWritableParameters();
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions->Get(); }
    dynamic_array<Vector3f>& GetWritablePositions();
    // The blocks themselves, for a job that takes its own references.
    LineParametersBlock* GetParametersBlock() const { return m_Parameters; }
    LinePositions* GetPositionsBlock() const { return m_Positions; }

    // What the latest geometry schedule wrote: the chunk, this renderer's byte offset in it, its format.
    const DynamicVBOChunkHandle& GetChunkHandle() const { return m_ChunkHandle; }
    uint32_t GetVertexOffset() const { return m_VertexOffset; }
    bool GetHasLightingData() const { return m_HasLightingData; }
    void SetGeometryLayout(uint32_t vertexOffset, bool hasLightingData)
    {
        m_VertexOffset = vertexOffset;
        m_HasLightingData = hasLightingData;
    }
    void SetChunkHandle(const DynamicVBOChunkHandle& handle) { m_ChunkHandle = handle; }

private:
    void ReleaseSharedData();

    bool m_UseWorldSpace = true;
    bool m_Loop = false;
    LineParametersBlock* m_Parameters;
    LinePositions* m_Positions;
    DynamicVBOChunkHandle m_ChunkHandle;
    uint32_t m_VertexOffset = 0;
    bool m_HasLightingData = false;
};

class ClassTypeRegistry;
void RegisterClass_LineRenderer(ClassTypeRegistry& registry);
