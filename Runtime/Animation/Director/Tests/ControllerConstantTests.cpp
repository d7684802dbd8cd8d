// The controller constant with its layers, state machines and blend trees:
// stream forms, round trips through both read kinds, the upgrades of older
// stored states and nodes, renamed fields, and the state machine records.

#include <gtest/gtest.h>

#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/StateMachineRecords.h"
#include "Runtime/Animation/Director/Tests/BlobTransferSupport.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace kinetra_test
{
namespace
{
using namespace kinetra;
using kinetra::memory::ChainedAllocator;

// Makes one record with its default field values, so a test sets just the fields it is about.
template<typename T>
T* New(memory::Allocator& allocator)
{
    return allocator.Construct<T>();
}

// Points a pointer array at the given structures.
template<typename T>
void SetSlots(uint32_t& count, OffsetPtr<BlobSlot<T>>& slots, std::initializer_list<T*> targets,
              memory::Allocator& allocator)
{
    // The count and the pointer are separate fields of the owner and have to agree. The slots come
    // from the allocator but only point at the targets, which must themselves live as long as the
    // owner.
    count = uint32_t(targets.size());
    slots.Set(NewBlobElements<BlobSlot<T>>(count, allocator));
    uint32_t i = 0;
    for (T* target : targets)
        slots[i++].Set(target);
}

// Copies the values into a new array from the allocator and sets the owner's count to match.
// Unlike SetSlots, the elements are held in the array itself.
template<typename T>
void SetArray(uint32_t& count, OffsetPtr<T>& elements, std::initializer_list<T> values, memory::Allocator& allocator)
{
    count = uint32_t(values.size());
    elements.Set(NewBlobElements<T>(count, allocator));
    uint32_t i = 0;
    for (const T& value : values)
        elements[i++] = value;
}

// One layer over a machine whose state plays a 2D tree of two 1D leaves' parents,
// with a transition under a condition, an any-state transition and a selector.
ControllerConstant* MakeController(memory::Allocator& allocator)
{
    auto* node2d = New<BlendTreeNodeConstant>(allocator);
    node2d->m_BlendType = kBlendTreeFreeformCartesian2D;
    node2d->m_BlendEventID = 11;
    node2d->m_BlendEventYID = 12;
    // Child indices are positions in the tree's node array, where this node is 0 and the two
    // leaves are 1 and 2. The order of nodes given to SetSlots below has to keep to that.
    SetArray(node2d->m_ChildCount, node2d->m_ChildIndices, {1u, 2u}, allocator);
    node2d->m_Blend2dData.Set(New<Blend2dDataConstant>(allocator));
    SetArray(node2d->m_Blend2dData->m_ChildPositionCount, node2d->m_Blend2dData->m_ChildPositionArray,
             {Vector2f(0, 1), Vector2f(1, 0)}, allocator);
    // There is one neighbour list per child. The first is left empty on purpose of the case: a
    // list of no elements has to come through the reads beside a filled one.
    auto* neighbors = NewBlobElements<MotionNeighborList>(2, allocator);
    SetArray(neighbors[1].m_NeighborCount, neighbors[1].m_NeighborArray, {0u}, allocator);
    node2d->m_Blend2dData->m_ChildNeighborListCount = 2;
    node2d->m_Blend2dData->m_ChildNeighborListArray.Set(neighbors);
    auto* leafA = New<BlendTreeNodeConstant>(allocator);
    leafA->m_ClipID = 0;
    leafA->m_Duration = 2.0f;
    auto* leafB = New<BlendTreeNodeConstant>(allocator);
    leafB->m_ClipID = 1;
    leafB->m_Mirror = true;
    auto* tree = New<BlendTreeConstant>(allocator);
    SetSlots(tree->m_NodeCount, tree->m_NodeArray, {node2d, leafA, leafB}, allocator);

    auto* condition = New<ConditionConstant>(allocator);
    condition->m_ConditionMode = kConditionGreater;
    condition->m_EventID = 11;
    condition->m_EventThreshold = 0.5f;
    auto* transition = New<TransitionConstant>(allocator);
    SetSlots(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, {condition}, allocator);
    transition->m_DestinationState = kSelectorStateEncoding;
    transition->m_HasFixedDuration = true;
    // A negative value shows that the sign survives being stored and read.
    transition->m_InterruptionSource = -2;
    auto* state = New<StateConstant>(allocator);
    SetSlots(state->m_TransitionConstantCount, state->m_TransitionConstantArray, {transition}, allocator);
    // One entry for each of the machine's two motion sets: the first plays tree 0, and -1 in the
    // second names no tree. The entries are signed for that reason.
    SetArray(state->m_BlendTreeConstantIndexCount, state->m_BlendTreeConstantIndexArray, {0, -1}, allocator);
    SetSlots(state->m_BlendTreeCount, state->m_BlendTreeConstantArray, {tree}, allocator);
    state->m_NameID = 21;
    state->m_Speed = 1.5f;
    state->m_Loop = true;
    auto* selectorTransition = New<SelectorTransitionConstant>(allocator);
    selectorTransition->m_Destination = 0;
    auto* selector = New<SelectorStateConstant>(allocator);
    SetSlots(selector->m_TransitionConstantCount, selector->m_TransitionConstantArray, {selectorTransition}, allocator);
    selector->m_IsEntry = true;
    // All its fields keep their defaults, which lets ExpectSameController check that an untouched
    // record also comes back intact.
    auto* anyState = New<TransitionConstant>(allocator);
    auto* machine = New<StateMachineConstant>(allocator);
    SetSlots(machine->m_StateConstantCount, machine->m_StateConstantArray, {state}, allocator);
    SetSlots(machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray, {anyState}, allocator);
    SetSlots(machine->m_SelectorStateConstantCount, machine->m_SelectorStateConstantArray, {selector}, allocator);
    // Matches the two entries of the state's blend tree index array.
    machine->m_MotionSetCount = 2;

    auto* layer = New<LayerConstant>(allocator);
    layer->m_BodyMask.word1 = 0x80;
    // The mask has to be in place before SetArray below, which fills the count and the data inside
    // it.
    layer->m_SkeletonMask.Set(New<SkeletonMask>(allocator));
    SetArray(layer->m_SkeletonMask->m_ElementCount, layer->m_SkeletonMask->m_Data, {SkeletonMaskElement{99, 0.5f}},
             allocator);
    layer->m_LayerBlendingMode = kLayerBlendingAdditive;
    layer->m_DefaultWeight = 0.75f;
    layer->m_SyncedLayerAffectsTiming = true;

    auto* controller = New<ControllerConstant>(allocator);
    SetSlots(controller->m_LayerCount, controller->m_LayerArray, {layer}, allocator);
    SetSlots(controller->m_StateMachineCount, controller->m_StateMachineArray, {machine}, allocator);
    // The two float values carry the IDs 11 and 12, the same ones the 2D node names for its two
    // blend events; the condition uses 11 as well.
    controller->m_Values.Set(CreateValueArrayConstant(kValueTypeFloat, 2, allocator));
    controller->m_Values->m_ValueArray[0].m_ID = 11;
    controller->m_Values->m_ValueArray[1].m_ID = 12;
    // The default values are laid out from the value constant, so it must exist with its types and
    // count before they are made. The IDs may be set in either order.
    controller->m_DefaultValues.Set(CreateValueArray(*controller->m_Values, allocator));
    controller->m_DefaultValues->m_FloatValues[1] = 0.25f;
    return controller;
}

// Checks a controller that was read against what MakeController put in. An ASSERT that fails
// leaves just this function, not the test that called it, and each one on a count stands before
// the indexing that depends on it.
void ExpectSameController(const ControllerConstant& c)
{
    ASSERT_EQ(c.m_LayerCount, 1u);
    const LayerConstant& layer = *c.m_LayerArray[0].Get();
    EXPECT_EQ(layer.m_BodyMask.word1, 0x80u);
    ASSERT_EQ(layer.m_SkeletonMask->m_ElementCount, 1u);
    EXPECT_EQ(layer.m_SkeletonMask->m_Data[0].m_PathHash, 99u);
    EXPECT_EQ(layer.m_LayerBlendingMode, kLayerBlendingAdditive);
    EXPECT_EQ(layer.m_DefaultWeight, 0.75f);
    // MakeController leaves this field alone, so the expected value is the default. The same goes
    // for m_IKOnFeet, the any-state transition's m_ExitTime and the root node's m_ClipID.
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_TRUE(layer.m_SyncedLayerAffectsTiming);
    ASSERT_EQ(c.m_StateMachineCount, 1u);
    const StateMachineConstant& machine = *c.m_StateMachineArray[0].Get();
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    ASSERT_EQ(machine.m_SelectorStateConstantCount, 1u);
    EXPECT_TRUE(machine.m_SelectorStateConstantArray[0]->m_IsEntry);
    EXPECT_EQ(machine.m_AnyStateTransitionConstantArray[0]->m_ExitTime, 0.9f);
    const StateConstant& state = *machine.m_StateConstantArray[0].Get();
    EXPECT_EQ(state.m_NameID, 21u);
    EXPECT_EQ(state.m_Speed, 1.5f);
    EXPECT_TRUE(state.m_Loop && state.m_IKOnFeet);
    ASSERT_EQ(state.m_BlendTreeConstantIndexCount, 2u);
    EXPECT_EQ(state.m_BlendTreeConstantIndexArray[1], -1);
    const TransitionConstant& transition = *state.m_TransitionConstantArray[0].Get();
    EXPECT_EQ(transition.m_DestinationState, kSelectorStateEncoding);
    EXPECT_TRUE(transition.m_HasFixedDuration);
    EXPECT_EQ(transition.m_InterruptionSource, -2);
    EXPECT_EQ(transition.m_ConditionConstantArray[0]->m_EventThreshold, 0.5f);
    const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0].Get();
    ASSERT_EQ(tree.m_NodeCount, 3u);
    const BlendTreeNodeConstant& root = *tree.m_NodeArray[0].Get();
    EXPECT_EQ(root.m_BlendType, kBlendTreeFreeformCartesian2D);
    EXPECT_EQ(root.m_ClipID, kNoClipID);
    // The index still names the second leaf, node 2, because reading keeps the order of the node
    // array.
    EXPECT_EQ(root.m_ChildIndices[1], 2u);
    EXPECT_EQ(root.m_Blend2dData->m_ChildPositionArray[0].y, 1.0f);
    EXPECT_EQ(root.m_Blend2dData->m_ChildNeighborListArray[1].m_NeighborArray[0], 0u);
    EXPECT_EQ(tree.m_NodeArray[1]->m_Duration, 2.0f);
    EXPECT_TRUE(tree.m_NodeArray[2]->m_Mirror);
    EXPECT_EQ(c.m_Values->m_ValueArray[1].m_ID, 12u);
    EXPECT_EQ(c.m_DefaultValues->m_FloatValues[1], 0.25f);
}

TEST(ControllerConstantTest, AConstantRoundTripsThroughBothReads)
{
    ChainedAllocator allocator(kMemAnimation);
    ControllerConstant* controller = MakeController(allocator);
    const BlobForm stored = StoreBlob(*controller, "ControllerConstant", allocator);
    ControllerConstant streamed;
    // Ending exactly at the byte count shows that the read took up everything that was written; a
    // field present in only one direction would leave the two apart.
    EXPECT_EQ(StreamReadBlob(stored, streamed, allocator), stored.bytes.size());
    ExpectSameController(streamed);
    // Every node read from a stream carries all three data structures.
    EXPECT_FALSE(streamed.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[1]
                     ->m_BlendDirectData.IsNull());
    ControllerConstant converted;
    // The converting read goes by the stored tree rather than by the layout in code, so it can
    // fail where the stream read passes, and the same checks run on both results.
    ConvertingReadBlob(stored, converted, "ControllerConstant", allocator);
    ExpectSameController(converted);
    // The stored form of what was read is the stored form it came from.
    EXPECT_EQ(StoreBlob(converted, "ControllerConstant", allocator).bytes.size(), stored.bytes.size());
}

TEST(ControllerConstantTest, StreamSizesAndDefaultTargets)
{
    ChainedAllocator allocator(kMemAnimation);
    // No layers, no machines; the null values and defaults are written as default targets and kept.
    ControllerConstant empty;
    // The sum is 36 bytes for a controller without a single layer, machine or value.
    EXPECT_EQ(StoreBlob(empty, "ControllerConstant", allocator).bytes.size(), 4u + 4u + 4u + 24u);
    // Storing changed the record itself: the null pointers to single structures now have targets
    // from the allocator, while the pointer of an array without elements stays null. StoreBlob
    // takes its record by non-const reference for this.
    EXPECT_FALSE(empty.m_Values.IsNull());
    EXPECT_FALSE(empty.m_DefaultValues.IsNull());
    EXPECT_TRUE(empty.m_LayerArray.IsNull());

    // The mask is tried with no elements and with two, because an empty mask and a missing mask
    // are different things to tell apart after a read.
    for (uint32_t elements : {0u, 2u})
    {
        LayerConstant layer;
        layer.m_SkeletonMask.Set(New<SkeletonMask>(allocator));
        if (elements != 0)
            SetArray(layer.m_SkeletonMask->m_ElementCount, layer.m_SkeletonMask->m_Data,
                     {SkeletonMaskElement{1, 1.0f}, SkeletonMaskElement{2, 0.0f}}, allocator);
        const BlobForm stored = StoreBlob(layer, "LayerConstant", allocator);
        // A mask element adds 8 bytes, a 32-bit path hash and a float, so the sizes are 40 and 56.
        EXPECT_EQ(stored.bytes.size(), 40u + 8u * elements);
        LayerConstant back;
        StreamReadBlob(stored, back, allocator);
        // The mask structure comes back even when it is empty; just its data pointer is null then.
        ASSERT_FALSE(back.m_SkeletonMask.IsNull());
        EXPECT_EQ(back.m_SkeletonMask->m_ElementCount, elements);
        EXPECT_EQ(back.m_SkeletonMask->m_Data.IsNull(), elements == 0);
    }
    // The fixed sizes pin the stream layout, since adding, dropping or resizing a stored field
    // changes them. The leaf's 64 bytes cover the data structures it points to, which are written
    // as default targets when null.
    TransitionConstant transition;
    EXPECT_EQ(StoreBlob(transition, "TransitionConstant", allocator).bytes.size(), 44u);
    BlendTreeNodeConstant leaf;
    EXPECT_EQ(StoreBlob(leaf, "BlendTreeNodeConstant", allocator).bytes.size(), 64u);
    ConditionConstant condition;
    EXPECT_EQ(condition.m_ConditionMode, kConditionIf);
}

// A node as version 1 stored it: the thresholds in the node itself.
struct NodeWithThresholds
{
    // The version is a field so that one struct can be stored as version 1 or version 2 with the
    // same contents. The upgrade is then decided by the version alone and not by which fields the
    // stored form holds.
    int16_t version = 1;
    uint32_t clipID = 5;
    dynamic_array<float> thresholds{kMemTempAlloc};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version becomes part of the stored type tree, which is where the converting read
        // learns how old the record is.
        transfer.SetVersion(version);
        transfer.Transfer(clipID, "m_ClipID");
        transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
};

TEST(ControllerConstantTest, AFirstVersionNodeMovesItsThresholdsIntoItsOneDimensionalData)
{
    ChainedAllocator allocator(kMemAnimation);
    for (int16_t version : {1, 2})
    {
        NodeWithThresholds old;
        old.version = version;
        old.thresholds.push_back(0.5f);
        old.thresholds.push_back(2.0f);
        // The struct is stored under the name of the current node type, so the converting read
        // takes it for an older form of that type. Fields are matched by their stored names, so
        // the names given in its Transfer have to be those the node asks for.
        const BlobForm stored = StoreBlob(old, "BlendTreeNodeConstant", allocator);
        BlendTreeNodeConstant node;
        ConvertingReadBlob(stored, node, "BlendTreeNodeConstant", allocator);
        EXPECT_EQ(node.m_ClipID, 5u);
        if (version == 1)
        {
            // The old form has no one-dimensional data at all, so the structure found here was
            // made during the read, with both thresholds moved into it in their order.
            ASSERT_FALSE(node.m_Blend1dData.IsNull());
            ASSERT_EQ(node.m_Blend1dData->m_ChildThresholdCount, 2u);
            EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[1], 2.0f);
        }
        else
        {
            EXPECT_TRUE(node.m_Blend1dData.IsNull()) << "version 2 ignores node-level thresholds";
        }
    }
}

// A state as versions 1 and 2 stored it: clip IDs in the leaves, their indices in leaf infos, the path ID as "m_ID".
struct OlderState
{
    // The stored names follow the old layout, while the C++ member names are free. The default
    // path ID and cycle offset differ from 0, so a field that was not read shows up.
    int16_t version = 2;
    uint32_t treeCount = 0;
    OffsetPtr<BlobSlot<BlendTreeConstant>> trees;
    uint32_t pathID = 31;
    float cycleOffset = 0.5f;
    dynamic_array<LeafInfoConstant> leafInfos{kMemTempAlloc};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        TransferBlobPointerArray(treeCount, trees, "m_BlendTreeConstantArray", transfer);
        transfer.Transfer(pathID, "m_ID");
        transfer.Transfer(cycleOffset, "m_CycleOffset");
        transfer.Transfer(leafInfos, "m_LeafInfoArray");
    }
};

TEST(ControllerConstantTest, OlderStatesTurnClipIDsIntoIndicesAndResetTheirCycleOffset)
{
    // Renames have to be registered before a converting read that relies on them. Each test that
    // needs them registers for itself, as tests may run alone or in another order, so the call is
    // repeated within one process.
    RegisterControllerConstantRenames();
    ChainedAllocator allocator(kMemAnimation);
    for (int16_t version : {1, 2})
    {
        OlderState old;
        old.version = version;
        auto* tree = New<BlendTreeConstant>(allocator);
        auto* matched = New<BlendTreeNodeConstant>(allocator);
        // ID 77 stands in both leaf infos below and 12345 in neither, which covers the repeated
        // match and the missing one in a single tree.
        matched->m_ClipID = 77;
        auto* unmatched = New<BlendTreeNodeConstant>(allocator);
        unmatched->m_ClipID = 12345;
        SetSlots(tree->m_NodeCount, tree->m_NodeArray, {matched, unmatched}, allocator);
        SetSlots(old.treeCount, old.trees, {tree}, allocator);
        // An index is the info's offset plus the ID's place in its list. For 77 the first info
        // gives 0 + 0 = 0 and the second gives 3 + 1 = 4; the later match wins, so 4 is expected.
        LeafInfoConstant first, second;
        first.m_IDArray.push_back(77);
        first.m_IndexOffset = 0;
        second.m_IDArray.push_back(55);
        second.m_IDArray.push_back(77);
        second.m_IndexOffset = 3;
        old.leafInfos.push_back(first);
        old.leafInfos.push_back(second);
        const BlobForm stored = StoreBlob(old, "StateConstant", allocator);

        StateConstant state;
        ConvertingReadBlob(stored, state, "StateConstant", allocator);
        EXPECT_EQ(state.m_PathID, 31u) << "read under its old name";
        // The stored offset is 0.5 in both rounds. Reading version 1 sets it to 0, and version 2
        // keeps it.
        EXPECT_EQ(state.m_CycleOffset, version == 1 ? 0.0f : 0.5f);
        const BlendTreeConstant& read = *state.m_BlendTreeConstantArray[0].Get();
        EXPECT_EQ(read.m_NodeArray[0]->m_ClipID, 4u) << "the last match gives the index";
        // An ID found in no leaf info is left as it was and not replaced by a marker, so it still
        // looks like an ID after the upgrade.
        EXPECT_EQ(read.m_NodeArray[1]->m_ClipID, 12345u);
        // The old form stores no index array, so the read makes one. It has two entries, as many
        // as there are leaf infos: the first names the only tree and the second, with no tree left
        // for it, is -1.
        ASSERT_EQ(state.m_BlendTreeConstantIndexCount, 2u);
        ASSERT_FALSE(state.m_BlendTreeConstantIndexArray.IsNull());
        EXPECT_EQ(state.m_BlendTreeConstantIndexArray[0], 0);
        EXPECT_EQ(state.m_BlendTreeConstantIndexArray[1], -1);
    }
}

// Layers under the old name, and a transition whose own "m_ID" is not the state's rename.
struct OlderController
{
    // The stored form holds nothing but the layers, so the same read also shows what becomes of
    // the controller's other members when they are absent.
    uint32_t layerCount = 0;
    OffsetPtr<BlobSlot<LayerConstant>> layers;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobPointerArray(layerCount, layers, "m_HumanLayerArray", transfer);
    }
};

TEST(ControllerConstantTest, RenamedFieldsAreReadUnderTheirNewNames)
{
    // Without the rename, the layers stored under the old name would count as a missing member and
    // the count would stay 0.
    RegisterControllerConstantRenames();
    ChainedAllocator allocator(kMemAnimation);
    OlderController old;
    auto* layer = New<LayerConstant>(allocator);
    layer->m_DefaultWeight = 0.5f;
    SetSlots(old.layerCount, old.layers, {layer, New<LayerConstant>(allocator)}, allocator);
    const BlobForm stored = StoreBlob(old, "ControllerConstant", allocator);
    ControllerConstant controller;
    ConvertingReadBlob(stored, controller, "ControllerConstant", allocator);
    ASSERT_EQ(controller.m_LayerCount, 2u);
    EXPECT_EQ(controller.m_LayerArray[0]->m_DefaultWeight, 0.5f);
    EXPECT_TRUE(controller.m_Values.IsNull()) << "a missing member stays null";

    // The rename from "m_ID" belongs to the state type alone. A transition has a field of that
    // very name, and a rename applied to all types would lose its value.
    TransitionConstant transition;
    transition.m_ID = 8;
    const BlobForm storedTransition = StoreBlob(transition, "TransitionConstant", allocator);
    TransitionConstant readTransition;
    ConvertingReadBlob(storedTransition, readTransition, "TransitionConstant", allocator);
    EXPECT_EQ(readTransition.m_ID, 8u);
}

TEST(StateMachineRecordsTest, RecordsAreMadeForTheMachinesMotionSetsAndLargestTree)
{
    // The records made for running the machine come from this allocator and each has a matching
    // destroy call below. The constants come from the chained one and have none here, so the two
    // kinds must not be mixed up.
    memory::KinetraAllocator allocator(kMemAnimation);
    ChainedAllocator constants(kMemAnimation);
    ControllerConstant* controller = MakeController(constants);
    StateMachineConstant& machine = *controller->m_StateMachineArray[0].Get();
    machine.m_DefaultState = 0;

    // The per-set arrays take their length from the machine's m_MotionSetCount, so index 1 is the
    // last element. The transition indices start at -1 because 0 would name a real transition or
    // state.
    StateMachineMemory* memory = CreateStateMachineMemory(machine, allocator);
    EXPECT_EQ(memory->m_MotionSetCount, 2u);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[1], 0.0f);
    EXPECT_EQ(memory->m_TransitionIndex, -1);
    EXPECT_EQ(memory->m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(memory->m_TransitionType, 1u);
    EXPECT_FALSE(memory->m_InTransition);

    StateMachineOutput* output = CreateStateMachineOutput(machine, 3, allocator);
    EXPECT_EQ(output->m_CurrentStateMessages, uint32_t(kNoStateMachineMessage));
    EXPECT_EQ(output->m_LeftStateMessages, uint32_t(kNoStateMachineMessage));

    // The state's first entry plays the tree of three nodes, and its second, -1, adds nothing and
    // must not be used as an index.
    EXPECT_EQ(GetLargestPlayedBlendTreeNodeCount(machine), 3u);
    // The capacity passed in and the largest tree's node count are both 3, so index 2 is the last
    // element of each blend array and of the node weights. Checking the last element shows that
    // the whole length was set to its start values.
    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(machine, 3, allocator);
    ASSERT_EQ(workspace->m_BlendTreeSet->m_MotionSetCount, 2u);
    EXPECT_EQ(workspace->m_BlendTreeSet->m_Outputs[1]->m_MaxBlendCount, 3u);
    EXPECT_EQ(workspace->m_BlendTreeSet->m_Outputs[1]->m_OutputBlendArray[2].m_TimeScale, 1.0f);
    EXPECT_EQ(workspace->m_BlendTreeSet->m_Workspaces[0]->m_NodeWeights[2], 0.0f);
    // A new workspace refers to no parameters yet: both the inputs' values and the parameter
    // constant are null until something sets them.
    EXPECT_EQ(workspace->m_BlendTreeSet->m_Inputs[0]->m_ParameterValues, nullptr);
    EXPECT_EQ(workspace->m_ParameterConstant, nullptr);
    EXPECT_EQ(workspace->m_BlendCapacity, 3u);

    // Counts of zero give records whose arrays are null, not allocations of no size. The records
    // themselves still exist, so they have to be destroyed like the others.
    BlendTreeWorkspaceSet* none = CreateBlendTreeWorkspaceSet(0, 4, 4, allocator);
    EXPECT_EQ(none->m_Inputs, nullptr);
    BlendTreeWorkspace* empty = CreateBlendTreeWorkspace(0, allocator);
    EXPECT_EQ(empty->m_NodeWeights, nullptr);

    DestroyBlendTreeWorkspace(empty, allocator);
    DestroyBlendTreeWorkspaceSet(none, allocator);
    DestroyStateMachineWorkspace(workspace, allocator);
    DestroyStateMachineOutput(output, allocator);
    DestroyStateMachineMemory(memory, allocator);
    // Destroying null does nothing, so no check is needed before the call.
    DestroyStateMachineMemory(nullptr, allocator);
}
}
}
