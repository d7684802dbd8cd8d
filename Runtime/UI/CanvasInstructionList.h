#pragma once

// A canvas's flat, draw-ordered list of what it draws: one instruction per
// canvas renderer (two with a pop instruction) and a place-holder for each
// nested canvas, all in root-canvas space. Renderers link to their
// instructions through slots; the list is collected again from the
// hierarchy when its re-sort flag is up and its geometry is rebuilt when its
// geometry flag is up. Main thread; the canvas's jobs read the instructions.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Vector4.h"

namespace UI
{
class CanvasInstructionList;

enum CanvasListFlags : uint16_t
{
    kCanvasGeometryDirty = 2,
    kCanvasResortDirty = 4,
    kCanvasAllDirty = kCanvasGeometryDirty | kCanvasResortDirty,
};

// The most sub-meshes (and materials) one renderer draws.
inline constexpr int kMaxCanvasSubMeshes = 8;

// A renderer's link to one of its instructions.
struct UIInstructionSlot
{
    CanvasInstructionList* list = nullptr;
    int32_t instructionIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsAttached() const { return list != nullptr; }
    void Reset() { *this = UIInstructionSlot{}; }
};

struct UIInstruction
{
    int32_t materials[kMaxCanvasSubMeshes] = {};
    SubMesh subMeshes[kMaxCanvasSubMeshes];
    int32_t drawCount = 0;
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize{0, 0, 0, 0};
    // One reference owned by the instruction.
    SharedMeshData* mesh = nullptr;
    Matrix4x4f matrix = Matrix4x4f::identity;
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    // (min.x, min.y, -max.x, -max.y) and (max.x, max.y, -min.x, -min.y) of the canvas bounds.
    Vector4f overlapA{0, 0, 0, 0};
    Vector4f overlapB{0, 0, 0, 0};
    Vector4f color{1, 1, 1, 1};
    float inheritedAlpha = 1.0f;
    // x, y, width, height.
    Vector4f clipRect{0, 0, 0, 0};
    uint8_t alphaOnly = 0;
    uint8_t clipEnabled = 0;
    uint8_t nestedCanvas = 0;
    uint8_t flat = 0;
    uint8_t cull = 0;

    // Drops the mesh reference.
    void ReleaseMesh();
    // The canvas bounds of the local bounds under the matrix, the overlap vectors and the flat flag.
    void UpdateCanvasBounds();
};

class CanvasInstructionList
{
public:
    explicit CanvasInstructionList();
    ~CanvasInstructionList();
    CanvasInstructionList(const CanvasInstructionList&) = delete;
    CanvasInstructionList& operator=(const CanvasInstructionList&) = delete;

    // Appends a default instruction and the slot's pointer; the slot records
    // both places. Raises both flags.
    void AddInstruction(UIInstructionSlot& slot);
    // Destroys the slot's instruction (its mesh reference), clears the slot
    // pointer and resets the slot. Raises both flags.
    void RemoveInstruction(UIInstructionSlot& slot);
    // Detaches every slot still pointing here, drops every mesh reference,
    // empties both arrays (keeping memory unless freeMemory) and zeroes totals and flags.
    void Reset(bool freeMemory);
    // Appends a nested-canvas place-holder; no slot.
    UIInstruction& AddNestedCanvasInstruction();

    UIInstruction& GetInstruction(int index) { return m_Instructions[index]; }
    const UIInstruction* GetInstructions() const { return m_Instructions.data(); }
    int GetInstructionCount() const { return int(m_Instructions.size()); }
    int GetSlotCount() const { return int(m_Slots.size()); }
    UIInstructionSlot* GetSlot(int index) const { return m_Slots[index]; }

    void SetFlags(uint16_t flags) { m_Flags |= flags; }
    void ClearFlags(uint16_t flags) { m_Flags &= uint16_t(~flags); }
    bool HasFlags(uint16_t flags) const { return (m_Flags & flags) != 0; }
    uint16_t GetFlags() const { return m_Flags; }

    const Matrix4x4f& GetRootSpaceMatrix() const { return m_RootSpaceMatrix; }
    void SetRootSpaceMatrix(const Matrix4x4f& matrix) { m_RootSpaceMatrix = matrix; }

    int32_t GetVertexTotal() const { return m_VertexTotal; }
    int32_t GetIndexTotal() const { return m_IndexTotal; }
    // Replaces a renderer's old contribution by a new one; a total smaller
    // than the old contribution restarts from 0.
    void ChangeContribution(int32_t oldVertices, int32_t newVertices, int32_t oldIndices, int32_t newIndices);

private:
    Matrix4x4f m_RootSpaceMatrix = Matrix4x4f::identity;
    dynamic_array<UIInstructionSlot*> m_Slots;
    dynamic_array<UIInstruction> m_Instructions;
    int32_t m_VertexTotal = 0;
    int32_t m_IndexTotal = 0;
    uint16_t m_Flags = 0;
};

// Appends with capacities growing by doubling from 1, as the canvas arrays do.
template<typename T>
void AppendDoubling(dynamic_array<T>& array, const T& value)
{
    if (array.size() == array.capacity())
        array.reserve(array.capacity() == 0 ? 1 : array.capacity() * 2);
    array.push_back(value);
}
}
