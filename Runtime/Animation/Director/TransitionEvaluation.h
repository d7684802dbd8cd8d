#pragma once

// Whether a transition leaves the current situation of a state machine: its
// conditions tested against the animator parameters, its exit time found
// between the source state's previous and current normalised time, the list
// of transitions tried in order, the entry and exit selectors a destination
// passes, and the triggers a firing transition consumes. Also the small
// lookups of the state machine step.

#include <cstdint>

#include "Runtime/Animation/Director/StateMachineRecords.h"

namespace kinetra
{
struct TransitionInput
{
    const ValueArray* m_Values = nullptr;
    // Normalised times of the source state at the end and at the start of this step.
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
};

struct TransitionOutput
{
    bool m_Fired = false;
    // How far past the exit time the source state's normalised time went in this step; 0 otherwise.
    float m_ExitOvershoot = 0.0f;
};

struct ConditionContext
{
    const ValueArrayConstant* m_ParameterConstant = nullptr;
    // The memory's m_InTransition before the test; carried, not read by the tests.
    bool m_InTransition = false;
};

// Transition type bits of StateMachineMemory::m_TransitionType.
inline constexpr uint32_t kTransitionTypeNormal = 1;
inline constexpr uint32_t kTransitionTypeEntrySelector = 2;
inline constexpr uint32_t kTransitionTypeExitSelector = 4;

// The messages a state gets when it is entered, left or kept.
inline constexpr uint32_t kStateEnterMessages = kOnStateEnter | kOnStateMove | kOnStateIK;
inline constexpr uint32_t kStateExitMessages = kOnStateExit | kOnStateMove | kOnStateIK;
inline constexpr uint32_t kStateUpdateMessages = kOnStateUpdate | kOnStateMove | kOnStateIK;

using ConditionArray = OffsetPtr<BlobSlot<ConditionConstant>>;
using TransitionArray = OffsetPtr<BlobSlot<TransitionConstant>>;

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* parameters, const ValueArray* values);
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const ConditionContext& context);
// True when all its conditions hold, also when it has none.
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* parameters,
                                const ValueArray* values);
// Flags for reset every trigger that a mode-1 condition of the list tests.
void ConsumeTriggers(const ConditionArray& conditions, uint32_t count, const ValueArrayConstant* parameters,
                     StateMachineWorkspace& workspace);
// The state a destination leads to through selector states; 0 when it cannot be resolved.
uint32_t ResolveDestinationState(const StateMachineConstant& machine, const ValueArrayConstant* parameters,
                                 const ValueArray* values, uint32_t destination, const StateMachineInput& input,
                                 StateMachineMemory& memory, StateMachineWorkspace& workspace);
// Tries the transitions in order and starts the first that fires; sourceStateIndex -1 for any-state transitions.
bool EvaluateTransitionList(const TransitionArray& transitions, uint32_t count, const TransitionInput& transitionInput,
                            TransitionOutput& transitionOutput, ConditionContext& context,
                            const StateMachineConstant& machine, const StateMachineInput& input,
                            StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                            int32_t sourceStateIndex);

// The first state whose full path, path or name ID is the ID; -1 for none.
int32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id);
const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory);

// Kinds of the transition in progress.
enum TransitionSourceKind : int32_t
{
    kTransitionFromAnyState = 0,
    kTransitionFromCurrentState = 1,
    kTransitionFromOtherState = 2,
};
// The passes of a state machine step while a transition of the interruption source is active.
uint32_t GetInterruptionPassCount(int32_t interruptionSource);
// The pass in which the transition in progress may be interrupted by its own list; -1 for none.
int32_t GetInterruptionPass(int32_t interruptionSource, int32_t kind);
// Null when the state plays no blend tree in the motion set.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSetIndex);

// True when the step's behaviour sender reports the playable graph gone.
bool IsStateMachineGraphInvalid(const StateMachineInput& input);
}
