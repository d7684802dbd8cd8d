/*
 * Keeps the instruction array and the array of slot pointers in step, and owns the mesh references
 * the instructions hold. Adding or removing through a slot raises both dirty flags, while entries
 * stay in place until Reset empties the list. The vertex and index totals are kept apart from
 * this: they change through ChangeContribution and Reset, not when an instruction is added or
 * removed.
 */
#include "Runtime/UI/CanvasInstructionList.h"

#include <cmath>

#include "Runtime/Geometry/AABBUtility.h"

namespace UI
{
void UIInstruction::ReleaseMesh()
{
    if (mesh != nullptr)
        mesh->Release();
    // Clearing the pointer makes a second call harmless, which Reset relies on for instructions
    // already released by RemoveInstruction.
    mesh = nullptr;
}

void UIInstruction::UpdateCanvasBounds()
{
    canvasBounds = TransformMinMaxAABB(localBounds, matrix);
    const Vector3f& low = canvasBounds.m_Min;
    const Vector3f& high = canvasBounds.m_Max;
    // With the maxima negated, "this overlapA < other overlapB" in all four components means the
    // rectangles overlap. For x ranges 0..10 and 5..15 the tests are 0 < 15 and -10 < -5, both
    // true; against 20..30, -10 < -20 fails.
    overlapA = Vector4f(low.x, low.y, -high.x, -high.y);
    overlapB = Vector4f(high.x, high.y, -low.x, -low.y);
    flat = std::fabs(low.z) <= 0.001f && std::fabs(high.z) <= 0.001f ? 1 : 0;
}

CanvasInstructionList::CanvasInstructionList() : m_Slots(kMemDefault), m_Instructions(kMemDefault) {}

CanvasInstructionList::~CanvasInstructionList()
{
    Reset(true);
}

void CanvasInstructionList::AddInstruction(UIInstructionSlot& slot)
{
    slot.list = this;
    // The slot keeps indices because appending may move the instructions in memory. The list keeps
    // the slot's address, so an attached slot must stay where it is.
    slot.instructionIndex = int32_t(m_Instructions.size());
    slot.slotIndex = int32_t(m_Slots.size());
    AppendDoubling(m_Instructions, UIInstruction{});
    AppendDoubling(m_Slots, &slot);
    SetFlags(kCanvasAllDirty);
}

UIInstruction& CanvasInstructionList::AddNestedCanvasInstruction()
{
    AppendDoubling(m_Instructions, UIInstruction{});
    // The returned reference lasts until the next append that grows the array. Unlike
    // AddInstruction, this raises no flags.
    UIInstruction& instruction = m_Instructions.back();
    instruction.nestedCanvas = 1;
    return instruction;
}

void CanvasInstructionList::RemoveInstruction(UIInstructionSlot& slot)
{
    if (slot.list == this)
    {
        // The entry is released but not erased, since erasing it would shift the indices stored in
        // the other slots.
        if (slot.instructionIndex >= 0 && slot.instructionIndex < GetInstructionCount())
            m_Instructions[slot.instructionIndex].ReleaseMesh();
        if (slot.slotIndex >= 0 && slot.slotIndex < GetSlotCount())
            m_Slots[slot.slotIndex] = nullptr;
        slot.Reset();
    }
    SetFlags(kCanvasAllDirty);
}

void CanvasInstructionList::Reset(bool freeMemory)
{
    for (UIInstructionSlot* slot : m_Slots)
    {
        // A slot that has since been linked to another list keeps that link. The absolute depth of
        // a detached slot is left as it was.
        if (slot != nullptr && slot->list == this)
        {
            slot->list = nullptr;
            slot->instructionIndex = -1;
            slot->slotIndex = -1;
        }
    }
    // UIInstruction has no destructor that drops its mesh, so the references must go before the
    // arrays are cleared.
    for (UIInstruction& instruction : m_Instructions)
        instruction.ReleaseMesh();
    m_Slots.clear();
    m_Instructions.clear();
    if (freeMemory)
    {
        m_Slots.clear_dealloc();
        m_Instructions.clear_dealloc();
    }
    m_VertexTotal = 0;
    m_IndexTotal = 0;
    m_Flags = 0;
}

void CanvasInstructionList::ChangeContribution(int32_t oldVertices, int32_t newVertices, int32_t oldIndices,
                                               int32_t newIndices)
{
    // A total of 100 with 40 replaced by 60 becomes 120. A total of 30 with the same change would
    // go negative, so it restarts at 0 and becomes 60.
    if (oldVertices != newVertices)
        m_VertexTotal = (m_VertexTotal < oldVertices ? 0 : m_VertexTotal - oldVertices) + newVertices;
    if (oldIndices != newIndices)
        m_IndexTotal = (m_IndexTotal < oldIndices ? 0 : m_IndexTotal - oldIndices) + newIndices;
}
}
