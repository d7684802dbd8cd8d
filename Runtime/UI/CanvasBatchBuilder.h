#pragma once

// Turning a canvas's instructions into draw calls: a render item per
// drawable sub-mesh, depths that let items which do not overlap (or could
// be drawn together) share a depth, the draw order, and the grouping of the
// sorted items into batches (one per material run) and draws (one per
// texture, clip and vertex-count run) with the records the geometry writer
// turns into vertices. Runs inside the canvas's jobs.

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasInstructionList.h"

namespace UI
{
struct UIRenderItem
{
    int32_t materialID = 0;
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize{0, 0, 0, 0};
    // One reference, released by the geometry writer (or with the item when it is not drawn).
    SharedMeshData* mesh = nullptr;
    SubMesh subMesh;
    int32_t sequenceIndex = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Vector4f overlapA{0, 0, 0, 0};
    Vector4f overlapB{0, 0, 0, 0};
    MinMaxAABB canvasBounds;
    Vector4f color{1, 1, 1, 1};
    float inheritedAlpha = 1.0f;
    Vector4f clipRect{0, 0, 0, 0};
    uint8_t alphaOnly = 0;
    uint8_t clipEnabled = 0;
    uint8_t nestedCanvas = 0;
    uint8_t flat = 0;
    uint8_t drawn = 0;

    bool IsBatchable() const { return flat != 0 && nestedCanvas == 0; }
};

// Handed to the geometry writer, one per sorted item.
struct UIGeometryDraw
{
    SharedMeshData* mesh;
    int32_t sourceFirstVertex;
    int32_t vertexCount;
    int32_t sourceFirstIndexByte;
    int32_t indexCount;
    Matrix4x4f matrix;
    ColorRGBAf color;
    int32_t baseVertex;
    uint8_t drawn;
};

// Reasons a new item cannot share a depth with a placed one it overlaps.
enum UIBatchBreakReason : int
{
    kBatchBreakNone = 0,
    kBatchBreakNotFlat = 1,
    kBatchBreakNestedCanvas = 2,
    kBatchBreakMaterial = 4,
    kBatchBreakClipEnabled = 8,
    kBatchBreakTexture = 16,
    kBatchBreakAlphaOnly = 32,
    kBatchBreakClipRect = 64,
};

// Fills item from sub-mesh k of the instruction; false when it is not drawn.
bool MakeRenderItem(UIRenderItem& item, const UIInstruction& instruction, int k, bool screenSpace);
int GetBatchBreakReason(const UIRenderItem& placed, const UIRenderItem& item);
// Strict overlap of the two items' canvas rectangles: touching edges do not overlap.
bool RenderItemsOverlap(const UIRenderItem& a, const UIRenderItem& b);
// Writes the count items into sorted in draw order, with cells of bucketSize.
void SortRenderItems(const UIRenderItem* items, int count, UIRenderItem* sorted, int bucketSize);
// The depth each item got, in item order (for tests of the sort).
void ComputeRenderItemDepths(const UIRenderItem* items, int count, int bucketSize, int32_t* depths);

// Groups the sorted items into the canvas's batches and draws and fills one geometry draw per item.
void BuildCanvasBatches(CanvasBatches& batches, const UIRenderItem* sorted, UIGeometryDraw* geometryDraws, int count,
                        const ColorRGBAf& canvasColor, bool linear);

// The vertex colour multiplier of an item under the canvas colour.
ColorRGBAf CanvasDrawColor(const ColorRGBAf& canvasColor, const Vector4f& itemColor, float inheritedAlpha, bool linear);

// The property ids of the draws' sheets, looked up once when the module starts.
void InitCanvasShaderPropertyIDs();
}
