/*
 * Decides when a state machine starts a transition and records the one it starts. A list is walked
 * in order: exit time and conditions are tested against the parameter values, and the first
 * transition that passes flags its triggers, has its destination followed through selectors to a
 * plain state, and fills the state machine memory. Selector messages go out on the way and may end
 * the graph, so its validity is tested again before more is written. Triggers are flagged in the
 * workspace, not cleared. The remaining functions look up states, the active transition,
 * interruption passes and blend trees.
 */
#include "Runtime/Animation/Director/TransitionEvaluation.h"

#include <cmath>

#include "Runtime/Animation/Director/ParameterLookup.h"

namespace kinetra
{
namespace
{
// An empty list holds, which is how a selector gets an unconditional way out. Testing stops at the
// first condition that fails.
bool AllConditionsHold(const ConditionArray& conditions, uint32_t count, const ValueArrayConstant* parameters,
                       const ValueArray* values)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!EvaluateCondition(*conditions[i].Get(), parameters, values))
            return false;
    return true;
}

float TruncatedPart(float time)
{
    // Cuts toward zero, so 2.8 gives 2 and -0.3 gives -0; what remains after subtraction keeps the
    // sign of the time.
    return std::trunc(time);
}
}

// Anything that cannot be tested counts as not holding: a missing parameter, a mode that does not
// fit the parameter's type, or an index outside the value array. This goes for kConditionNotEqual
// too, which is false and not true for an unknown parameter.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* parameters, const ValueArray* values)
{
    const uint32_t mode = condition.m_ConditionMode;
    if (mode > kConditionNotEqual || mode == 0 || mode == 5 || values == nullptr)
        return false;
    const int32_t found = FindValue(parameters, condition.m_EventID);
    if (found < 0)
        return false;
    const ValueConstant& parameter = parameters->m_ValueArray[uint32_t(found)];
    const float threshold = condition.m_EventThreshold;
    switch (parameter.m_Type)
    {
        case kValueTypeInt:
        {
            if (parameter.m_Index >= values->m_IntCount)
                return false;
            // The integer is compared as a float, which holds whole numbers exactly up to
            // 16777216.
            const float value = float(values->m_IntValues[parameter.m_Index]);
            switch (mode)
            {
                case kConditionEquals: return value == threshold;
                case kConditionNotEqual: return !(value == threshold);
                case kConditionGreater: return value > threshold;
                case kConditionLess: return value < threshold;
                default: return false;
            }
        }
        case kValueTypeBool:
        case kValueTypeTrigger:
        {
            if (parameter.m_Index >= values->m_BoolCount)
                return false;
            const bool value = values->m_BoolValues[parameter.m_Index];
            // The threshold plays no part for bools and triggers, and the comparison modes give
            // false.
            return mode == kConditionIf ? value : mode == kConditionIfNot ? !value : false;
        }
        case kValueTypeFloat:
        {
            if (parameter.m_Index >= values->m_FloatCount)
                return false;
            const float value = values->m_FloatValues[parameter.m_Index];
            // Floats can be tested for greater and less; an equality mode on a float parameter
            // gives false.
            return mode == kConditionGreater ? value > threshold : mode == kConditionLess ? value < threshold : false;
        }
        default:
            return false;
    }
}

// The exit time is tested first and the conditions after it, and both must pass. A transition with
// neither does not fire. m_ExitOvershoot can stay set when a condition then fails, so read it
// together with m_Fired.
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const ConditionContext& context)
{
    output.m_Fired = transition.m_ConditionConstantCount != 0;
    output.m_ExitOvershoot = 0.0f;
    if (transition.m_HasExitTime)
    {
        output.m_Fired = false;
        const float exitTime = transition.m_ExitTime;
        const float previous = input.m_PreviousTime;
        const float time = input.m_Time;
        if (exitTime > 1.0f)
        {
            // An exit time after the first loop is reached once.
            if (!(previous < exitTime && exitTime <= time))
                return;
            // The window is open at the previous time and closed at the current one, so a crossing
            // counts in a single step. Exit time 1.5 with a step from 1.4 to 1.6 gives an
            // overshoot of 0.1; the next step starts at 1.6 and no longer matches.
            output.m_ExitOvershoot = time - exitTime;
        }
        else
        {
            // An exit time within a loop is reached in every loop.
            const float previousLoop = TruncatedPart(previous);
            // Both loops a step touches are tried. With exit time 0.9, a step from 2.8 to 3.1 is
            // 0.8 to 1.1 in loop 2 and overshoots by 0.2. With exit time 0.2, a step from 2.8 to
            // 3.3 misses in loop 2 but is -0.2 to 0.3 in loop 3 and overshoots by 0.1.
            const float loop = TruncatedPart(time);
            if (previous - previousLoop < exitTime && exitTime <= time - previousLoop)
                output.m_ExitOvershoot = time - previousLoop - exitTime;
            else if (previousLoop != loop && previous - loop < exitTime && exitTime <= time - loop)
                output.m_ExitOvershoot = time - loop - exitTime;
            else
                return;
        }
        output.m_Fired = true;
    }
    else if (transition.m_ConditionConstantCount == 0)
    {
        return;
    }
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount; ++i)
    {
        // Each condition overwrites the result, so the value left after the loop is that of the
        // last one tested, and a failure leaves at once with false.
        output.m_Fired =
            EvaluateCondition(*transition.m_ConditionConstantArray[i].Get(), context.m_ParameterConstant, input.m_Values);
        if (!output.m_Fired)
            return;
    }
}

bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant* parameters,
                                const ValueArray* values)
{
    return AllConditionsHold(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount, parameters, values);
}

// The trigger's own value stays as it is here, so conditions evaluated later against the same
// values still see it set.
void ConsumeTriggers(const ConditionArray& conditions, uint32_t count, const ValueArrayConstant* parameters,
                     StateMachineWorkspace& workspace)
{
    if (workspace.m_TriggerResetFlags == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant& condition = *conditions[i].Get();
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        // The lookup asks for the trigger type, so a bool parameter tested with the same mode is
        // not flagged.
        const ValueConstant* trigger = FindParameter(parameters, condition.m_EventID, kValueTypeTrigger);
        if (trigger != nullptr)
            workspace.m_TriggerResetFlags[trigger->m_Index] = true;
    }
}

bool IsStateMachineGraphInvalid(const StateMachineInput& input)
{
    // No sender means that nothing can report the graph gone, and the step goes on.
    return input.m_BehaviourSender != nullptr && !input.m_BehaviourSender->IsGraphValid();
}

uint32_t ResolveDestinationState(const StateMachineConstant& machine, const ValueArrayConstant* parameters,
                                 const ValueArray* values, uint32_t destination, const StateMachineInput& input,
                                 StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // Each selector is passed at most once: selectors that lead round in a circle resolve to state 0.
    for (uint32_t passed = 0; passed <= machine.m_SelectorStateConstantCount; ++passed)
    {
        // The inclusive bound leaves one round for the final state after the selectors: with two
        // selectors, rounds 0 and 1 may pass them and round 2 returns the state they lead to.
        if (destination == kNoClipID || IsStateMachineGraphInvalid(input))
            return 0;
        // Numbers below kSelectorStateEncoding are state indices; from there on the difference is
        // an index into the selector array.
        if (destination < kSelectorStateEncoding)
            return destination < machine.m_StateConstantCount ? destination : 0;
        const uint32_t selectorIndex = destination - kSelectorStateEncoding;
        if (selectorIndex >= machine.m_SelectorStateConstantCount)
            return 0;
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[selectorIndex].Get();
        // The bits are added to what is already there, so the caller sets the base type first. A
        // normal transition through an entry selector ends with 1 | 2 = 3.
        memory.m_TransitionType |= selector.m_IsEntry ? kTransitionTypeEntrySelector : kTransitionTypeExitSelector;

        IStateMachineBehaviourSender* sender = input.m_BehaviourSender;
        if (sender != nullptr && sender->HasBehavioursToNotify() && !sender->AreMessagesSuppressed())
        {
            sender->SendStateMachineMessage(selector.m_FullPathID, input.m_LayerIndex,
                                            selector.m_IsEntry ? kOnStateMachineEnter : kOnStateMachineExit);
            // The message runs behaviour code that may have ended the graph, so this is tested
            // before the selector is used again.
            if (IsStateMachineGraphInvalid(input))
                return 0;
        }

        const SelectorTransitionConstant* taken = nullptr;
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount && taken == nullptr; ++t)
        {
            const SelectorTransitionConstant& candidate = *selector.m_TransitionConstantArray[t].Get();
            if (EvaluateSelectorTransition(candidate, parameters, values))
                taken = &candidate;
        }
        if (taken == nullptr)
            return 0;
        ConsumeTriggers(taken->m_ConditionConstantArray, taken->m_ConditionConstantCount, parameters, workspace);
        destination = taken->m_Destination;
    }
    return 0;
}

// Returns false both when nothing fires and when the graph ends during the step. In the second
// case m_InTransition, the type and the next state have already been changed, so a caller tells
// the two apart through IsStateMachineGraphInvalid.
bool EvaluateTransitionList(const TransitionArray& transitions, uint32_t count, const TransitionInput& transitionInput,
                            TransitionOutput& transitionOutput, ConditionContext& context,
                            const StateMachineConstant& machine, const StateMachineInput& input,
                            StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                            int32_t sourceStateIndex)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const TransitionConstant& transition = *transitions[k].Get();
        context.m_InTransition = memory.m_InTransition;
        EvaluateTransition(transition, transitionInput, transitionOutput, context);
        if (!transitionOutput.m_Fired)
            continue;
        // Being passed over here comes before ConsumeTriggers, so the transition keeps its
        // triggers for others. The destination is compared as stored, before any selector is
        // resolved.
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition &&
            transition.m_DestinationState == memory.m_CurrentStateIndex)
            continue;

        ConsumeTriggers(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount,
                        context.m_ParameterConstant, workspace);
        memory.m_InTransition = true;
        // Assigned before the destination is resolved, because ResolveDestinationState adds its
        // selector bits to this value.
        memory.m_TransitionType = kTransitionTypeNormal;
        memory.m_NextStateIndex = ResolveDestinationState(machine, context.m_ParameterConstant, transitionInput.m_Values,
                                                          transition.m_DestinationState, input, memory, workspace);
        if (IsStateMachineGraphInvalid(input))
            return false;

        // The position in the list and the source state together let GetActiveTransition find this
        // transition again; a source of -1 stands for the any-state list.
        memory.m_TransitionIndex = int32_t(k);
        memory.m_TransitionSourceStateIndex = sourceStateIndex;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = transition.m_TransitionDuration;
        memory.m_TransitionOffset = transition.m_TransitionOffset;
        memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : transitionInput.m_Time;
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition.m_HasFixedDuration;
        if (GotoStateRequest* request = input.m_GotoStateRequest)
        {
            // The next state starts at the transition offset, advanced by the overshoot past the exit time.
            request->m_StateID = 0;
            request->m_NormalizedTime = transition.m_TransitionOffset;
            // The overshoot is in loops and is turned into time by the state's duration: 0.1 of a
            // state lasting 2 gives 0.2. An infinite duration would give infinity or, with an
            // overshoot of 0, not a number, so it takes 0.
            request->m_FixedTime = std::isinf(memory.m_CurrentStateDuration)
                                       ? 0.0f
                                       : transitionOutput.m_ExitOvershoot * memory.m_CurrentStateDuration;
        }
        output.m_NextStateMessages = kStateEnterMessages;
        return true;
    }
    return false;
}

// States are searched in order and the three IDs have equal rank, so a name match in state 0 wins
// over a full path match in state 1.
int32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *machine.m_StateConstantArray[i].Get();
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

// Reads the pair that EvaluateTransitionList stored. Null when no transition is recorded or when
// an index does not fit this machine.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex < 0)
        return index < machine.m_AnyStateTransitionConstantCount ? machine.m_AnyStateTransitionConstantArray[index].Get()
                                                                 : nullptr;
    const uint32_t source = uint32_t(memory.m_TransitionSourceStateIndex);
    if (source >= machine.m_StateConstantCount)
        return nullptr;
    const StateConstant& state = *machine.m_StateConstantArray[source].Get();
    return index < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[index].Get() : nullptr;
}

// Pass 0 belongs to any-state transitions. Sources 1 and 2 add one more list, sources 3 and 4 add
// both, and any other source has no passes.
uint32_t GetInterruptionPassCount(int32_t interruptionSource)
{
    switch (interruptionSource)
    {
        case 1:
        case 2: return 2;
        case 3:
        case 4: return 3;
        default: return 0;
    }
}

// Sources 3 and 4 differ in the order of the lists: for 3 the current state comes in pass 1 and
// the other one in pass 2, for 4 the reverse. The any-state answer is given before the source is
// looked at, so it is 0 even where the pass count is 0.
int32_t GetInterruptionPass(int32_t interruptionSource, int32_t kind)
{
    if (kind == kTransitionFromAnyState)
        return 0;
    const bool fromCurrent = kind == kTransitionFromCurrentState;
    switch (interruptionSource)
    {
        case 1: return fromCurrent ? 1 : -1;
        case 2: return fromCurrent ? -1 : 1;
        case 3: return fromCurrent ? 1 : 2;
        case 4: return fromCurrent ? 2 : 1;
        default: return -1;
    }
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSetIndex)
{
    if (motionSetIndex >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    // Two steps: the motion set selects an entry of the index array, and that entry selects the
    // tree. A negative entry means no tree and must be caught before the conversion to unsigned.
    const int32_t tree = state.m_BlendTreeConstantIndexArray[motionSetIndex];
    if (tree < 0 || uint32_t(tree) >= state.m_BlendTreeCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[uint32_t(tree)].Get();
}
}
