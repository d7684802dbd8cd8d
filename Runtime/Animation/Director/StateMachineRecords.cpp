/*
 * Allocates and releases the records that a state machine step works on, with a destroy function
 * for each create function that must be given the same allocator. The workspace owns a blend tree
 * set, which in turn owns an input, an output and a tree workspace per motion set. Array sizes are
 * fixed at creation from the machine constant and the blend capacity, so a record fits the machine
 * it was made for. Release goes from the inside out, since the outer record holds the pointers to
 * the inner ones.
 */
#include "Runtime/Animation/Director/StateMachineRecords.h"

#include <algorithm>
#include <new>

namespace kinetra
{
namespace
{
// Gives back storage without running a destructor, so a record whose members own memory needs an
// explicit destructor call first, as in DestroyStateMachineWorkspace. The caller's pointer is
// passed by value and keeps its old address.
template<typename T>
void Free(T* pointer, memory::Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}
}

// Blend tree records ----------------------------------------------------------

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return allocator.Construct<BlendTreeInput>();
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    Free(input, allocator);
}

// The count is a capacity, stored in m_MaxBlendCount next to the array it describes.
BlendTreeOutput* CreateBlendTreeOutput(uint32_t count, memory::Allocator& allocator)
{
    BlendTreeOutput* output = allocator.Construct<BlendTreeOutput>();
    output->m_MaxBlendCount = count;
    output->m_OutputBlendArray = NewBlobElements<BlendTreeLeafOutput>(count, allocator);
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    Free(output->m_OutputBlendArray, allocator);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = allocator.Construct<BlendTreeWorkspace>();
    // Without nodes no array is allocated and the pointers stay as constructed.
    if (nodeCount == 0)
        return workspace;
    // The arrays have one element per node, so a tree with more nodes than nodeCount must not be
    // evaluated with this workspace.
    workspace->m_NodeWeights = NewBlobElements<float>(nodeCount, allocator);
    workspace->m_ChildWeights = NewBlobElements<float>(nodeCount, allocator);
    workspace->m_ChildIndexScratch = NewBlobElements<int32_t>(nodeCount, allocator);
    // Scratch, not cleared.
    workspace->m_ChildInputVectors =
        static_cast<Vector2f*>(allocator.Allocate(sizeof(Vector2f) * nodeCount, alignof(Vector2f)));
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    Free(workspace->m_ChildInputVectors, allocator);
    Free(workspace->m_ChildIndexScratch, allocator);
    Free(workspace->m_ChildWeights, allocator);
    Free(workspace->m_NodeWeights, allocator);
    allocator.Deallocate(workspace);
}

// State machine records ---------------------------------------------------------

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator)
{
    // On a line's start, so that the current state's index, time and duration, which a steady step reads, lie in
    // its first line.
    void* at = allocator.Allocate(sizeof(StateMachineMemory), 64);
    // Placement new needs real storage, so a failed allocation ends here with null.
    if (at == nullptr)
        return nullptr;
    StateMachineMemory* memory = new (at) StateMachineMemory();
    memory->m_MotionSetCount = machine.m_MotionSetCount;
    // One weight per motion set, the same count as stored in the line before.
    memory->m_MotionSetAutoWeightArray.Set(NewBlobElements<float>(machine.m_MotionSetCount, allocator));
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The weights are reachable only through the memory record, so they go first.
    Free(memory->m_MotionSetAutoWeightArray.Get(), allocator);
    allocator.Deallocate(memory);
}

// The machine and the blend capacity do not affect this record, so both parameters are unnamed. It
// owns no arrays: the caller sets its mixer pointers before each step.
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant&, uint32_t, memory::Allocator& allocator)
{
    return allocator.Construct<StateMachineOutput>();
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    Free(output, allocator);
}

// Only trees named by some motion set index count. If a state holds trees of 3, 7 and 12 nodes and
// its indices are 0, 1 and -1, the result is 7. Indices outside the state's tree array are skipped
// like -1.
uint32_t GetLargestPlayedBlendTreeNodeCount(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s].Get();
        for (uint32_t m = 0; m < state.m_BlendTreeConstantIndexCount; ++m)
        {
            const int32_t tree = state.m_BlendTreeConstantIndexArray[m];
            if (tree >= 0 && uint32_t(tree) < state.m_BlendTreeCount)
                largest = std::max(largest, state.m_BlendTreeConstantArray[uint32_t(tree)]->m_NodeCount);
        }
    }
    return largest;
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t blendCapacity,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = allocator.Construct<StateMachineWorkspace>();
    // One tree workspace per motion set is reused for whichever state plays, so it is sized for
    // the largest tree played anywhere in the machine.
    workspace->m_BlendTreeSet = CreateBlendTreeWorkspaceSet(machine.m_MotionSetCount,
                                                            GetLargestPlayedBlendTreeNodeCount(machine), blendCapacity,
                                                            allocator);
    workspace->m_BlendCapacity = blendCapacity;
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Must precede the destructor call, as the set pointer is read from the workspace.
    DestroyBlendTreeWorkspaceSet(workspace->m_BlendTreeSet, allocator);
    // The motions memo holds vectors with heap memory of their own, which deallocating the
    // workspace alone would leak.
    workspace->~StateMachineWorkspace();
    allocator.Deallocate(workspace);
}

BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount, uint32_t blendCapacity,
                                                   memory::Allocator& allocator)
{
    BlendTreeWorkspaceSet* set = allocator.Construct<BlendTreeWorkspaceSet>();
    set->m_MotionSetCount = motionSetCount;
    if (motionSetCount == 0)
        return set;
    // Three parallel arrays: index i in each belongs to motion set i.
    set->m_Inputs = NewBlobElements<BlendTreeInput*>(motionSetCount, allocator);
    set->m_Outputs = NewBlobElements<BlendTreeOutput*>(motionSetCount, allocator);
    set->m_Workspaces = NewBlobElements<BlendTreeWorkspace*>(motionSetCount, allocator);
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        set->m_Inputs[i] = CreateBlendTreeInput(allocator);
        set->m_Outputs[i] = CreateBlendTreeOutput(blendCapacity, allocator);
        set->m_Workspaces[i] = CreateBlendTreeWorkspace(nodeCount, allocator);
    }
    return set;
}

void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The records are released before the arrays, which hold the only pointers to them.
    for (uint32_t i = 0; i < set->m_MotionSetCount && set->m_Inputs != nullptr; ++i)
    {
        DestroyBlendTreeInput(set->m_Inputs[i], allocator);
        DestroyBlendTreeOutput(set->m_Outputs[i], allocator);
        DestroyBlendTreeWorkspace(set->m_Workspaces[i], allocator);
    }
    Free(set->m_Workspaces, allocator);
    Free(set->m_Outputs, allocator);
    Free(set->m_Inputs, allocator);
    allocator.Deallocate(set);
}
}
