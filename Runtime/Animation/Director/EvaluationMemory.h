/*
 * Defines three plain records and, for each, a Transfer walk that visits its fields in declaration
 * order. CopyBlob runs that walk through a BlobWriter and the bytes it gathers stand for the
 * record itself, so the declaration, the walk and the static_asserts on size and offset have to
 * change together. A ControllerMemory reaches its StateMachineMemory records through an array of
 * slots and its values through one pointer, while an AvatarMemory points to nothing and stands
 * alone.
 */
#pragma once

// The evaluation state the animator keeps between frames: per controller its
// state machines' memory, layer weights and current values; per state machine
// its current, next, exit and interrupted states with their times, and the
// transition in progress; per avatar its root, feet and pivot. The records
// are plain fields and offset pointers, so that CopyBlob (EvaluationBlob.h)
// makes one relocatable copy of a record and everything it points to (the
// animator's recorder keeps one per recorded frame).

#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Director/EvaluationBlob.h"
#include "Runtime/Animation/Director/ValueArrayConstant.h"

namespace kinetra
{
// Member order is the byte order of the blob: the count at 0, its pointer at 8, four state indices
// from 16, three more 4-byte fields from 32, seventeen floats from 44 and the flags from 112.
struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    // Both signed indices start at -1, which no array element has; the state indices above are
    // unsigned and start at 0.
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
// Seven flags end at byte 119 and one byte of padding makes 120. An eighth bool or two swapped
// floats would still pass this check, so compare the order in Transfer as well.
static_assert(sizeof(StateMachineMemory) == 120 && offsetof(StateMachineMemory, m_InInterruptedTransition) == 112);

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    // One slot per state machine; a null slot is written as a null pointer with no record after
    // it.
    OffsetPtr<BlobSlot<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    // One record and not an array, hence no count; null is allowed and stays null in the blob.
    OffsetPtr<ValueArray> m_Values;
    // Four bytes wide, unlike the bool of the same name in AvatarMemory, which is what puts
    // m_InPlayback at 44.
    int32_t m_FirstEval = 1;
    bool m_InPlayback = false;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(ControllerMemory) == 48 && offsetof(ControllerMemory, m_InPlayback) == 44);

// Three transforms of 48 bytes put the pivot at 144; the last flag ends at 166 and the alignment
// of 16 pads the record to 176.
struct alignas(16) AvatarMemory
{
    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.0f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(AvatarMemory) == 176 && offsetof(AvatarMemory, m_Pivot) == 144);

template<typename TransferFunction>
void StateMachineMemory::Transfer(TransferFunction& transfer)
{
    static_assert(kIsBlobTransfer<TransferFunction>, "evaluation memory has only its blob form");
    // The count goes first because it lies first in memory; BlobArray also uses it to choose
    // between a null pointer and a block of elements.
    BlobCountedArray(m_MotionSetCount, m_MotionSetAutoWeightArray, transfer);
    for (uint32_t* index : {&m_CurrentStateIndex, &m_NextStateIndex, &m_ExitStateIndex, &m_InterruptedStateIndex})
        BlobValue(*index, transfer);
    BlobValue(m_TransitionIndex, transfer);
    BlobValue(m_TransitionSourceStateIndex, transfer);
    BlobValue(m_TransitionType, transfer);
    // The list must repeat the declaration order: the interrupted state comes before the exit
    // state among the previous times, but after it among the durations and speed modifiers.
    for (float* time : {&m_CurrentStatePreviousTime, &m_NextStatePreviousTime, &m_InterruptedStatePreviousTime,
                        &m_ExitStatePreviousTime, &m_CurrentStateDuration, &m_NextStateDuration, &m_NextStateBaseDuration,
                        &m_ExitStateDuration, &m_InterruptedStateDuration, &m_CurrentStateSpeedModifier,
                        &m_NextStateSpeedModifier, &m_ExitStateSpeedModifier, &m_InterruptedStateSpeedModifier,
                        &m_TransitionStartTime, &m_TransitionTime, &m_TransitionDuration, &m_TransitionOffset})
        BlobValue(*time, transfer);
    for (bool* flag : {&m_InInterruptedTransition, &m_InTransition, &m_InDynamicTransition, &m_ActiveGotoState,
                       &m_FixedTransition, &m_CleanAfterTransition, &m_ResetPlayableGraph})
        BlobValue(*flag, transfer);
}

template<typename TransferFunction>
void ControllerMemory::Transfer(TransferFunction& transfer)
{
    static_assert(kIsBlobTransfer<TransferFunction>, "evaluation memory has only its blob form");
    BlobCountedArray(m_StateMachineCount, m_StateMachineMemory, transfer);
    BlobCountedArray(m_LayerCount, m_LayerWeights, transfer);
    BlobRecordPointer(m_Values, transfer);
    BlobValue(m_FirstEval, transfer);
    BlobValue(m_InPlayback, transfer);
}

template<typename TransferFunction>
void AvatarMemory::Transfer(TransferFunction& transfer)
{
    static_assert(kIsBlobTransfer<TransferFunction>, "evaluation memory has only its blob form");
    // Each transform goes out as t, q and s with all four lanes of each, which fills its 48 bytes
    // without gaps.
    BlobValue(m_AvatarX, transfer);
    BlobValue(m_LeftFootX, transfer);
    BlobValue(m_RightFootX, transfer);
    BlobValue(m_Pivot, transfer);
    BlobValue(m_PivotWeight, transfer);
    BlobValue(m_FirstEval, transfer);
    BlobValue(m_SkeletonPoseOutputReady, transfer);
}
}
