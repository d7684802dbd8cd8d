/*
 * Each record lists its fields in a Transfer template, which both gives their stored order and
 * walks down the nesting: the machine transfers its states, a state its transitions and blend
 * trees, a transition its conditions. Child arrays are held as a count and an offset pointer, and
 * the two go through one helper call so that they stay in step. StateConstant is the record that
 * carries a version: its Transfer first takes the fields in the current layout and then, for older
 * data, repairs what has changed. Field order, the places of the align flags and the enum values
 * are therefore part of the stored form.
 */
#pragma once

// The state machines of a controller constant: states with their outgoing
// transitions, the blend tree each plays per motion set and their playback
// settings; transitions from any state; selector states (the entry and exit
// nodes of nested machines), which pick a destination by conditions.

#include <cstdint>

#include "Runtime/Animation/Director/BlendTreeConstant.h"
#include "Runtime/Animation/Director/OffsetPtr.h"

namespace kinetra
{
// Raise this when the stored form of StateConstant changes, and add a matching branch at the end
// of its Transfer, which now handles data of versions 1 and 2.
inline constexpr int16_t kStateConstantVersion = 3;
// A destination at or above this names selector state (destination - kSelectorStateEncoding).
inline constexpr uint32_t kSelectorStateEncoding = 30000;

// The values are stored as plain numbers in m_ConditionMode, so renumbering them would change the
// meaning of existing data. There is no enumerator for 5, and Transfer does no range check: a
// stored 5 arrives unchanged and matches none of these.
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    // The four fields below take 4 bytes each, 4 * 4 = 16; a field added to Transfer changes this
    // sum.
    static constexpr uint64_t kMinimumStoredSize = 16;
    static const char* GetTypeString() { return "ConditionConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

// Used both for the transitions of one state and for those from any state, so a field added here
// changes the stored form of both arrays.
struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    // The elements are slots, not conditions: index first, then go through the slot with Get() or
    // -> to reach the condition.
    OffsetPtr<BlobSlot<ConditionConstant>> m_ConditionConstantArray;
    // States and selector states share this one number: 4 names state 4, while 30002 names
    // selector state 30002 - 30000 = 2. Compare with kSelectorStateEncoding before using it as an
    // index.
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobPointerArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        // The align flag sits on the last bool of the run: the two bools take 2 bytes, and the
        // padding after them lets the following int32_t start aligned. A bool added to the run has
        // to take over the flag if it becomes the last.
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration", kAlignBytesFlag);
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        // Closes the second run of bools, so that whatever is transferred after this record starts
        // aligned.
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf", kAlignBytesFlag);
    }
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<BlobSlot<ConditionConstant>> m_ConditionConstantArray;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The destination comes before the conditions here, whereas TransitionConstant stores its
        // conditions first. Making the two alike would shift the fields for a reader that goes by
        // position.
        transfer.Transfer(m_Destination, "m_Destination");
        TransferBlobPointerArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
    }
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<BlobSlot<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobPointerArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry", kAlignBytesFlag);
    }
};

// The clip IDs of a state's leaves as versions 2 and lower stored them; read only to upgrade.
struct LeafInfoConstant
{
    // Temporary memory is enough, because the records live only through the upgrade block of
    // StateConstant::Transfer.
    dynamic_array<uint32_t> m_IDArray{kMemTempAlloc};
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_IDArray, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

// Blend trees are held once per state and motion sets refer to them by index, so several sets can
// play the same tree: with one tree, the indices 0, -1, 0 let sets 0 and 2 share it while set 1
// plays none.
struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<BlobSlot<TransitionConstant>> m_TransitionConstantArray;
    // Per motion set the index of the blend tree played there, -1 for none.
    uint32_t m_BlendTreeConstantIndexCount = 0;
    // Signed because of the -1. These are plain integers without slots, hence TransferBlobArray
    // and not TransferBlobPointerArray.
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<BlobSlot<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    // 0: the state's own value; else the ID of the parameter that gives it.
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    uint32_t m_TimeParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Versions 2 and lower named clips by ID in the leaves; leafInfos give their indices.
    void UpgradeLeafClipIDs(const dynamic_array<LeafInfoConstant>& leafInfos, memory::Allocator& allocator);
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<BlobSlot<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<BlobSlot<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<BlobSlot<SelectorStateConstant>> m_SelectorStateConstantArray;
    // Index of the state a new StateMachineMemory starts in; CreateStateMachineMemory copies it
    // without a range check.
    uint32_t m_DefaultState = 0;
    // Sizes the per motion set arrays of the memory and the workspace. Each state has its own
    // m_BlendTreeConstantIndexCount, so loops over a state's indices are bounded by that count.
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobPointerArray(m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray", transfer);
        TransferBlobPointerArray(m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray,
                                 "m_AnyStateTransitionConstantArray", transfer);
        TransferBlobPointerArray(m_SelectorStateConstantCount, m_SelectorStateConstantArray, "m_SelectorStateConstantArray",
                                 transfer);
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

// The upgrades come last because they overwrite fields and leaves that the lines before them have
// just filled.
template<typename TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    // Announced before the first field, so that the version is settled when the checks at the end
    // ask for it.
    transfer.SetVersion(kStateConstantVersion);
    TransferBlobPointerArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
    TransferBlobArray(m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray",
                      transfer);
    TransferBlobPointerArray(m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray", transfer);
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(m_TimeParamID, "m_TimeParamID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(m_Loop, "m_Loop");
    // The four flags take one byte each; the last one carries the align flag for the whole run.
    transfer.Transfer(m_Mirror, "m_Mirror", kAlignBytesFlag);
    // Transfer types without version queries skip the upgrade code at compile time, so they need
    // not provide IsVersionAtMost or TransferIfPresent.
    if constexpr (requires { transfer.IsVersionAtMost(2); })
    {
        // Discards the offset just transferred for version 1 data; version 2 data keeps its own.
        // Version 1 also passes the next check, so it gets both repairs, and version 3 gets
        // neither.
        if (transfer.IsVersionAtMost(1))
            m_CycleOffset = 0.0f;
        if (transfer.IsVersionAtMost(2))
        {
            // The leaf infos were a separate array in old data. They are read after the blend
            // trees, whose leaves the upgrade changes, and are dropped at the end of this block.
            dynamic_array<LeafInfoConstant> leafInfos(kMemTempAlloc);
            // Data without the array leaves the blend trees as they were read.
            if (transfer.TransferIfPresent(leafInfos, "m_LeafInfoArray"))
                UpgradeLeafClipIDs(leafInfos, TransferAllocator(transfer));
        }
    }
}
}
