/*
 * Builds and tears down the objects a controller needs at run time, all sized from its
 * ControllerConstant. The input holds requests per layer, the memory holds what lasts between
 * evaluations, and the workspace holds scratch and outputs per state machine. Each object keeps
 * the counts its destroy function walks, so destruction does not need the constant, but it does
 * need the allocator used for creation. The last functions free blend trees and a controller
 * constant piece by piece.
 */
#include "Runtime/Animation/Director/ControllerEvaluation.h"

#include <algorithm>

#include "Runtime/Animation/Director/ValueArrayOperations.h"

namespace kinetra
{
namespace
{
// For arrays that may be null, such as one sized for zero elements. The caller's pointer is not
// cleared, so an address must be passed only once.
void ReleaseIfSet(void* address, memory::Allocator& allocator)
{
    if (address != nullptr)
        allocator.Deallocate(address);
}

// Triggers count along with bools because both share the bool scratch sized from this. A
// controller without parameters gives 0.
uint32_t CountBoolParameters(const ValueArrayConstant* values)
{
    uint32_t count = 0;
    for (uint32_t i = 0; values != nullptr && i < values->m_ValueCount; ++i)
        if (values->m_ValueArray[i].m_Type == kValueTypeBool || values->m_ValueArray[i].m_Type == kValueTypeTrigger)
            ++count;
    return count;
}
}

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerInput* input = allocator.Construct<ControllerInput>();
    // One request slot per layer, not per state machine: layers can share a machine.
    input->m_GotoStateRequests = NewBlobElements<GotoStateRequest>(constant.m_LayerCount, allocator);
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    ReleaseIfSet(input->m_GotoStateRequests, allocator);
    allocator.Deallocate(input);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = allocator.Construct<ControllerMemory>();
    // Kept here because DestroyControllerMemory has no constant to take it from.
    memory->m_StateMachineCount = constant.m_StateMachineCount;
    memory->m_StateMachineMemory.Set(NewBlobElements<BlobSlot<StateMachineMemory>>(constant.m_StateMachineCount, allocator));
    memory->m_LayerCount = constant.m_LayerCount;
    memory->m_LayerWeights.Set(NewBlobElements<float>(constant.m_LayerCount, allocator));
    memory->m_FirstEval = 0;

    if (const ValueArrayConstant* values = constant.m_Values.Get())
    {
        // The array is first shaped by the parameter list, then overwritten with the defaults if
        // there are any. Without a parameter list m_Values stays null and the defaults are not
        // looked at.
        ValueArray* current = CreateValueArray(*values, allocator);
        if (const ValueArray* defaults = constant.m_DefaultValues.Get())
            ValueArrayCopy(*defaults, *current);
        memory->m_Values.Set(current);
    }
    // A copy of its own, so changing a weight at run time leaves the shared constant as it was.
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
        memory->m_LayerWeights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        memory->m_StateMachineMemory[i].Set(CreateStateMachineMemory(*constant.m_StateMachineArray[i].Get(), allocator));
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The slots hold the only pointers to the machine memories, so these go before the slot array.
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    ReleaseIfSet(memory->m_LayerWeights.Get(), allocator);
    ReleaseIfSet(memory->m_StateMachineMemory.Get(), allocator);
    allocator.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.Construct<ControllerWorkspace>();
    const uint32_t machineCount = constant.m_StateMachineCount;
    workspace->m_StateMachineCount = machineCount;
    workspace->m_StateMachineWorkspaces = NewBlobElements<StateMachineWorkspace*>(machineCount, allocator);
    workspace->m_StateMachineOutputs = NewBlobElements<StateMachineOutput*>(machineCount, allocator);

    // The largest count, not the sum, because the machines share one scratch array: machines with
    // 1, 3 and 2 motion sets need 3 entries. Its contents therefore belong to one machine at a
    // time.
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < machineCount; ++i)
        motionSets = std::max(motionSets, constant.m_StateMachineArray[i]->m_MotionSetCount);
    workspace->m_MotionSetScratch = NewBlobElements<int32_t>(motionSets, allocator);

    for (uint32_t i = 0; i < machineCount; ++i)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[i].Get();
        // A leaf is itself a node, so the node count of the largest played tree is enough room for
        // the leaves of one tree. Output and workspace get the same capacity and must stay in
        // step.
        const uint32_t leafCapacity = GetLargestPlayedBlendTreeNodeCount(machine);
        workspace->m_StateMachineOutputs[i] = CreateStateMachineOutput(machine, leafCapacity, allocator);
        workspace->m_StateMachineWorkspaces[i] = CreateStateMachineWorkspace(machine, leafCapacity, allocator);
    }
    workspace->m_BoolScratch = NewBlobElements<bool>(CountBoolParameters(constant.m_Values.Get()), allocator);
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Frees what the two pointer arrays refer to before the arrays themselves are released below.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], allocator);
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], allocator);
    }
    ReleaseIfSet(workspace->m_MotionSetScratch, allocator);
    ReleaseIfSet(workspace->m_BoolScratch, allocator);
    ReleaseIfSet(workspace->m_StateMachineOutputs, allocator);
    ReleaseIfSet(workspace->m_StateMachineWorkspaces, allocator);
    allocator.Deallocate(workspace);
}

// Frees a node whose arrays and blocks were each allocated separately. A node carved out of a
// larger block must not come here, since every piece is handed to the allocator by its own
// address.
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    if (node == nullptr)
        return;
    ReleaseIfSet(node->m_ChildIndices.Get(), allocator);
    if (Blend1dDataConstant* data = node->m_Blend1dData.Get())
    {
        // Inner array first: its pointer is stored in the block that the next line frees. The
        // direct and 2D blocks follow the same order.
        ReleaseIfSet(data->m_ChildThresholdArray.Get(), allocator);
        ReleaseIfSet(data, allocator);
    }
    if (BlendDirectDataConstant* data = node->m_BlendDirectData.Get())
    {
        ReleaseIfSet(data->m_ChildBlendEventIDArray.Get(), allocator);
        ReleaseIfSet(data, allocator);
    }
    if (Blend2dDataConstant* data = node->m_Blend2dData.Get())
    {
        ReleaseIfSet(data->m_ChildPositionArray.Get(), allocator);
        ReleaseIfSet(data->m_ChildMagnitudeArray.Get(), allocator);
        ReleaseIfSet(data->m_ChildPairVectorArray.Get(), allocator);
        ReleaseIfSet(data->m_ChildPairAvgMagInvArray.Get(), allocator);
        // Every neighbour list has an array of its own, reachable only through the list array, so
        // this loop must run before that array is released.
        for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
            ReleaseIfSet(data->m_ChildNeighborListArray[i].m_NeighborArray.Get(), allocator);
        ReleaseIfSet(data->m_ChildNeighborListArray.Get(), allocator);
        ReleaseIfSet(data, allocator);
    }
    allocator.Deallocate(node);
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    // Nodes are freed through their slots, so the slot array has to outlive this loop. Children
    // need no recursion: the flat array already holds every node once.
    for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        DestroyBlendTreeNodeConstant(tree->m_NodeArray[n].Get(), allocator);
    if (tree->m_NodeArray.Get() != nullptr)
        allocator.Deallocate(tree->m_NodeArray.Get());
    allocator.Deallocate(tree);
}

// Frees only the two slot arrays and the constant itself. The layers and state machines behind the
// slots, as well as m_Values and m_DefaultValues, stay allocated, so this suits a constant that
// merely refers to them. Blend trees are not reached from here either; DestroyBlendTreeConstant
// takes them one at a time.
void DestroyRuntimeControllerConstant(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    ReleaseIfSet(constant->m_LayerArray.Get(), allocator);
    ReleaseIfSet(constant->m_StateMachineArray.Get(), allocator);
    allocator.Deallocate(constant);
}
}
