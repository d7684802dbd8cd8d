#pragma once

// One step of a controller's state machine per frame: the current state's
// normalised time advances, its blend trees weight the clip playables of its
// state mixers, goto-state requests (play, cross-fade) and transitions start,
// a running transition progresses, can be interrupted and completes, the
// motion sets fade, and the behaviour messages due are reported in the
// output. The state between frames is the StateMachineMemory.

#include <cstdint>

#include "Runtime/Animation/Director/StateMachineRecords.h"
#include "Runtime/Animation/Director/TransitionEvaluation.h"

namespace kinetra
{
// The state's place in the state machine mixers: current (input 0) or next (input 1).
enum StateSlot : uint32_t
{
    kNextStateSlot = 0,
    kCurrentStateSlot = 1,
};

// Off, every step evaluates its current state's motions and clip times in full, as the steps that a change
// makes do; on (the default) a steady step reuses what the last one found.
void SetStateMotionsMemoAllowed(bool allowed);
// Off, a step that reuses the memo asks its state mixers for its clip inputs again and goes through every part of
// the general step; on (the default) it writes the clip times through the targets the memo took while the
// connections hold, and a state with no transition to try takes the kept steady step instead of the general one.
void SetKeptClipTargetsAllowed(bool allowed);

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
// The steady step the last step kept (the workspace's SteadyStateStep) where its keys hold: it writes what
// EvaluateStateMachine would into the memory that step advanced, as EvaluateStateMachine takes it itself when it
// may. False, with nothing done, where they do not. It reads of the step's input only the fields of these names,
// given one by one so that no input is made in memory.
bool TakeKeptSteadyStep(StateMachineWorkspace& workspace, float deltaTime, float speed, const AnimationSet* animationSet,
                        const float* motionSetWeights, uint32_t connectionsVersion, uint32_t valuesVersion);
// After the graph is built: binds and evaluates the current state, then sets the automatic motion set weights.
void BindCurrentState(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                      StateMachineMemory& memory, StateMachineWorkspace& workspace);

// With a memo, the current state's motion weights are reused while nothing they read changed.
void EvaluateState(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                   StateMachineOutput& output, StateMachineMemory& memory, StateSlot slot,
                   BlendTreeWorkspaceSet& blendTrees, bool dynamicStart, StateMotionsMemo* motionsMemo = nullptr,
                   bool targetsHold = false);
// The state's blended duration over its motion sets.
float EvaluateStateMotions(const StateConstant& state, StateMachineOutput& output, StateMachineMemory& memory,
                           StateSlot slot, BlendTreeWorkspaceSet& blendTrees, const ValueArrayConstant* parameters,
                           const StateMachineInput& input);
// Input speed x speed parameter x |state speed|; stores the speed parameter in the slot's speed modifier.
float GetStateSpeed(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                    StateMachineMemory& memory, StateSlot slot);
void BindStateClips(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                    const StateMachineMemory& memory, StateSlot slot);
void CleanAfterTransition(const StateMachineConstant& machine, StateMachineOutput& output, StateMachineMemory& memory);
// The state mixer's inputs with a weight other than 0; 1 for the current slot of an interrupted transition.
uint32_t CountWeightedStateInputs(const StateMachineOutput& output, const StateMachineMemory& memory,
                                  uint32_t motionSet, StateSlot slot);
}
