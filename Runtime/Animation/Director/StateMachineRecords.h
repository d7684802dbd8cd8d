#pragma once

// The records of one state machine's step: the input the controller playable
// fills before each step, the output that reports the behaviour messages due
// and what happened, the workspace with the blend tree records of every
// motion set, and the goto-state request by which play, cross-fade and
// transitions set a start time. The memory kept between steps is
// StateMachineMemory (EvaluationMemory.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Director/BlendTreeRecords.h"
#include "Runtime/Animation/Director/EvaluationMemory.h"
#include "Runtime/Animation/Director/StateMachineConstant.h"
#include "Runtime/Animation/Director/StateMachineMixer.h"

struct AnimationSet;

namespace kinetra
{
// Behaviour message bits; kNoStateMachineMessage stands alone.
enum StateMachineMessage : uint32_t
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
    kNoStateMachineMessage = 128,
};

struct GotoStateRequest
{
    // 0 asks for no state change, only for a start time.
    int32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    // Seconds, converted with the state's duration; cleared when used.
    float m_FixedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_NormalizedTransitionTime = 0.0f;
    bool m_FixedDuration = false;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    // Its clip entry k gives the clip of clip index k.
    const AnimationSet* m_AnimationSet = nullptr;
    float m_Speed = 1.0f;
    ValueArray* m_Values = nullptr;
    // One per motion set.
    const float* m_MotionSetWeights = nullptr;
    GotoStateRequest* m_GotoStateRequest = nullptr;
    int32_t m_FirstEval = 0;
    IStateMachineBehaviourSender* m_BehaviourSender = nullptr;
    int32_t m_LayerIndex = 0;
    // A count that moves whenever the mixers' connections may have changed; clip time targets hold while it stays.
    uint32_t m_ConnectionsVersion = 0;
    // With m_ValuesCounted, a count that moves with every change of m_Values' bytes and every goto-state request
    // made: a steady step is kept only where it is counted.
    uint32_t m_ValuesVersion = 0;
    bool m_ValuesCounted = false;
};

struct StateMachineOutput
{
    uint32_t m_CurrentStateMessages = kNoStateMachineMessage;
    uint32_t m_NextStateMessages = kNoStateMachineMessage;
    uint32_t m_LeftStateMessages = kNoStateMachineMessage;
    // One per motion set, set by the caller before each step.
    StateMachineMixer** m_StateMachineMixers = nullptr;
    bool m_IKOnFeet = false;
    bool m_PlaceholderUsed = false;
    bool m_Interrupted = false;
    bool m_TransitionEnded = false;
};

// One input, output and workspace per motion set.
struct BlendTreeWorkspaceSet
{
    BlendTreeInput** m_Inputs = nullptr;
    BlendTreeOutput** m_Outputs = nullptr;
    BlendTreeWorkspace** m_Workspaces = nullptr;
    uint32_t m_MotionSetCount = 0;
};

// The current state's motion weights of the last step, kept while the state, its mixer,
// the parameter values, the motion set weights and the clip set stay as they were.
struct StateMotionsMemo
{
    bool m_Valid = false;
    uint32_t m_StateIndex = 0;
    const void* m_Mixer = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
    uint64_t m_AnimationSetGeneration = 0;
    float m_Duration = 0.0f;
    // The parameters' float, int and bool values, then the motion set weights, as bytes.
    std::vector<uint8_t> m_Inputs;

    // What a step that reuses the memo writes, taken from the step that made it: the clip time
    // of each weighted clip input, and per state mixer whether its placeholder plays.
    struct ClipInput
    {
        StateMixer* m_Mixer;
        uint32_t m_Input;
        const AnimationClip* m_Clip;
        float* m_TimeParameters;
        StateClipTimeTarget m_Target;
    };
    struct PlaceholderUse
    {
        StateMixer* m_Mixer;
        bool m_Used;
    };
    std::vector<ClipInput> m_ClipInputs;
    std::vector<PlaceholderUse> m_Placeholders;
    // The current state mixers' weighted inputs per motion set after that step; empty until counted.
    std::vector<uint32_t> m_WeightedInputs;
    // Every clip input's target was taken at this connections version (StateMachineInput::m_ConnectionsVersion).
    bool m_TargetsTaken = false;
    uint32_t m_TargetsVersion = 0;
};

// A step that reuses the memo with every clip input a clip playable, held flat: its keys, the state's speed, what
// it reads that the keys hold (the memo's duration, the time parameter), and one record a clip. Taken after a
// general step that reuses the memo in a state with no transition to try and leaves the output, the speed modifier
// and the automatic motion set weights as such a step writes them, so that a steady step writes only the times; a
// memo larger than the record holds keeps none. The keys and speed terms fill its first line; the memory the step
// advances and the clips follow, so that both lines are found from the record alone.
struct alignas(64) SteadyStateStep
{
    static constexpr uint32_t kMostClipInputs = 4;
    static constexpr uint32_t kMostMotionSets = 2;
    // A weighted clip input: the playable written, the clip whose length times it, its time parameter pair.
    struct Clip
    {
        AnimationClipPlayable* m_Playable;
        const AnimationClip* m_Clip;
        float* m_TimeParameters;
    };
    const AnimationSet* m_AnimationSet = nullptr;
    uint64_t m_AnimationSetGeneration = 0;
    uint32_t m_StateIndex = 0;
    uint32_t m_ConnectionsVersion = 0;
    uint32_t m_ValuesVersion = 0;
    // |speed| of the state.
    float m_StateSpeedMagnitude = 1.0f;
    // The memo's duration, 1 for none.
    float m_Duration = 1.0f;
    // The current state's speed modifier the keeping step left in the memory, which only a step changes.
    float m_SpeedModifier = 0.0f;
    float m_TimeParameter = 0.0f;
    // The motion set weights the memo was made with, bit for bit.
    uint32_t m_WeightCount = 0;
    uint32_t m_MotionSetWeightBits[kMostMotionSets] = {};
    uint32_t m_ClipCount = 0;
    bool m_Valid = false;
    bool m_HasTimeParameter = false;
    bool m_HasMotionSetWeights = false;
    // The memory of the keeping step, which the kept step advances.
    StateMachineMemory* m_Memory = nullptr;
    Clip m_Clips[kMostClipInputs] = {};
    // The lines that the kept step taken next on the same thread read, as that step noted them the last time it
    // was taken: fetched ahead of it, never read through.
    static constexpr uint32_t kMostLinesAhead = 8;
    alignas(64) const void* m_LinesAhead[kMostLinesAhead] = {};
};
static_assert(offsetof(SteadyStateStep, m_Memory) == 64);

struct StateMachineWorkspace
{
    SteadyStateStep m_SteadyStep;
    BlendTreeWorkspaceSet* m_BlendTreeSet = nullptr;
    StateMotionsMemo m_MotionsMemo;
    // Set by the caller: the controller's parameters and the trigger reset flags.
    const ValueArrayConstant* m_ParameterConstant = nullptr;
    bool* m_TriggerResetFlags = nullptr;
    uint32_t m_BlendCapacity = 0;
};

// Release functions ignore null.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t blendCapacity,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t blendCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount, uint32_t blendCapacity,
                                                   memory::Allocator& allocator);
void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator);

// The largest node count of a blend tree that some state plays in some motion set; 0 when none.
uint32_t GetLargestPlayedBlendTreeNodeCount(const StateMachineConstant& machine);
}
