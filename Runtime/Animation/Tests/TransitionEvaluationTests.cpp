// Conditions against each parameter type, exit-time windows within and after
// the first loop, self transitions, selector states on the way to a
// destination, the state lookup by ID and the interruption passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/Director/TransitionEvaluation.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"

namespace controller_test
{
namespace
{
// Drives the transition evaluator from the smallest piece to the largest: single conditions, one
// transition, a list that starts a transition, then the selectors passed on the way to a
// destination, and last the state lookup and the interruption table. The fixture owns the
// parameters, the machine's memory, the request and the message recorder; the evaluator writes
// into these, and the tests read the results back from there. Google Test makes a new fixture for
// each test, so parameters and raised reset flags do not leak between tests. Within one test they
// persist, and later steps build on earlier ones.
constexpr uint32_t kFloat = 21;
constexpr uint32_t kInt = 22;
constexpr uint32_t kBool = 23;
constexpr uint32_t kTrigger = 24;

class TransitionEvaluationTest : public ::testing::Test
{
protected:
    TransitionEvaluationTest()
    {
        parameters.Add(kFloat, kValueTypeFloat);
        parameters.Add(kInt, kValueTypeInt);
        parameters.Add(kBool, kValueTypeBool);
        parameters.Add(kTrigger, kValueTypeTrigger);
        // Build comes after the last Add and before Constant, whose pointer the workspace and the
        // context both keep for the whole test.
        parameters.Build();
        workspace.m_ParameterConstant = parameters.Constant();
        workspace.m_TriggerResetFlags = resetFlags;
        context.m_ParameterConstant = parameters.Constant();
        input.m_GotoStateRequest = &request;
        input.m_BehaviourSender = &sender;
        // A layer index other than 0 lets the selector test see that this number, and not a zero,
        // reaches the behaviours.
        input.m_LayerIndex = 3;
    }

    // Evaluates one condition against the parameter values as they are at the call, so a test has
    // to set them first.
    bool Holds(uint32_t mode, uint32_t parameter, float threshold)
    {
        return EvaluateCondition(*MakeCondition(mode, parameter, threshold, allocator), parameters.Constant(),
                                 parameters.Values());
    }

    // Declared before parameters, which is constructed with it: members are initialised in the
    // order of their declaration.
    memory::ChainedAllocator allocator{kMemAnimation};
    Parameters parameters{allocator};
    // Indexed by a parameter's m_Index, so the entries of the bool and of the trigger must have
    // indices below 2. Another bool or trigger in the fixture would need a longer array.
    bool resetFlags[2] = {false, false};
    StateMachineWorkspace workspace;
    ConditionContext context;
    GotoStateRequest request;
    RecordingBehaviourSender sender;
    StateMachineInput input;
    StateMachineOutput output;
    StateMachineMemory memory;
};

// A mode that does not suit the parameter's type makes the condition false: If on the int 3,
// Equals on the float 0.5 and Greater on a true bool all fail, although 0.5 does equal its
// threshold.
TEST_F(TransitionEvaluationTest, ConditionsTestEachParameterTypeWithItsOwnModes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    parameters.SetInt(kInt, 3);
    parameters.SetFloat(kFloat, 0.5f);
    parameters.SetBool(kBool, true);
    struct Case
    {
        uint32_t mode;
        uint32_t parameter;
        float threshold;
        bool holds;
    };
    // Greater holds for the int 3 against 2.5, which it would not if the threshold were rounded to
    // 3. Modes 0, 5 and 8 fail even with 3 against 3, and so does the ID 999, which was never
    // added. NaN equals nothing, so Equals is false and NotEqual true. The trigger is not set in
    // this test, so If fails for it and IfNot holds.
    for (const Case& c : {Case{kConditionEquals, kInt, 3.0f, true}, Case{kConditionNotEqual, kInt, 3.0f, false},
                          Case{kConditionGreater, kInt, 2.5f, true}, Case{kConditionLess, kInt, 2.5f, false},
                          Case{kConditionIf, kInt, 0.0f, false}, Case{kConditionEquals, kFloat, 0.5f, false},
                          Case{kConditionGreater, kFloat, 0.25f, true}, Case{kConditionLess, kFloat, 0.25f, false},
                          Case{kConditionIf, kBool, 0.0f, true}, Case{kConditionIfNot, kBool, 0.0f, false},
                          Case{kConditionGreater, kBool, 0.0f, false}, Case{kConditionIf, kTrigger, 0.0f, false},
                          Case{kConditionIfNot, kTrigger, 0.0f, true}, Case{5, kInt, 3.0f, false},
                          Case{0, kInt, 3.0f, false}, Case{8, kInt, 3.0f, false}, Case{kConditionIf, 999, 0.0f, false},
                          Case{kConditionEquals, kInt, nan, false}, Case{kConditionNotEqual, kInt, nan, true},
                          Case{kConditionGreater, kFloat, nan, false}})
        EXPECT_EQ(Holds(c.mode, c.parameter, c.threshold), c.holds)
            << "mode " << c.mode << ", parameter " << c.parameter << ", threshold " << c.threshold;
}

TEST_F(TransitionEvaluationTest, ExitTimesAreFoundBetweenThePreviousAndTheCurrentTime)
{
    struct Case
    {
        float exitTime, previous, time;
        bool fires;
        float overshoot;
    };
    // An exit time below 1 comes round in every loop: from 1.7 to 2.1 the 0.75 is met at 1.75,
    // with an overshoot of 2.1 - 1.75 = 0.35, while 0.8 to 1.3 lies between 0.75 and 1.75 and
    // meets neither. The exit time 2.5 is met at that absolute time, so it does not fire from 0.4
    // to 0.6, where only its fraction would match.
    for (const Case& c : {Case{0.75f, 1.7f, 2.1f, true, 0.35f}, Case{0.75f, 0.8f, 1.3f, false, 0.0f},
                          Case{0.75f, 0.7f, 0.8f, true, 0.05f}, Case{0.75f, 0.6f, 0.7f, false, 0.0f},
                          Case{2.5f, 2.4f, 2.6f, true, 0.1f}, Case{2.5f, 2.6f, 2.8f, false, 0.0f},
                          Case{2.5f, 0.4f, 0.6f, false, 0.0f}})
    {
        // The transition has no conditions, so the exit time alone decides and m_Values is not
        // filled in.
        TransitionConstant& transition = *MakeTransition(1, {}, allocator);
        transition.m_HasExitTime = true;
        transition.m_ExitTime = c.exitTime;
        TransitionInput times;
        times.m_PreviousTime = c.previous;
        times.m_Time = c.time;
        TransitionOutput result;
        EvaluateTransition(transition, times, result, context);
        EXPECT_EQ(result.m_Fired, c.fires) << c.exitTime << " in " << c.previous << ".." << c.time;
        EXPECT_NEAR(result.m_ExitOvershoot, c.overshoot, 1e-5f) << c.exitTime << " in " << c.previous << ".." << c.time;
    }

    // Without an exit time: conditions are needed, and all must hold.
    TransitionInput times;
    times.m_Values = parameters.Values();
    // One result serves three evaluations. Both expected misses come before the hit, so a true
    // left over from an earlier call cannot reach them.
    TransitionOutput result;
    EvaluateTransition(*MakeTransition(1, {}, allocator), times, result, context);
    EXPECT_FALSE(result.m_Fired);
    // The bool condition now holds but the float is not yet above 1, so only one of the two is met
    // until the float is set to 2.
    parameters.SetBool(kBool, true);
    EvaluateTransition(*MakeTransition(1, {MakeCondition(kConditionIf, kBool, 0, allocator),
                                           MakeCondition(kConditionGreater, kFloat, 1, allocator)},
                                       allocator),
                       times, result, context);
    EXPECT_FALSE(result.m_Fired);
    parameters.SetFloat(kFloat, 2.0f);
    EvaluateTransition(*MakeTransition(1, {MakeCondition(kConditionIf, kBool, 0, allocator),
                                           MakeCondition(kConditionGreater, kFloat, 1, allocator)},
                                       allocator),
                       times, result, context);
    EXPECT_TRUE(result.m_Fired);
}

TEST_F(TransitionEvaluationTest, AListStartsItsFirstFiringTransitionAndSkipsSelfTransitions)
{
    // SetBool raises a trigger too, as its value is kept as a bool.
    parameters.SetBool(kTrigger, true);
    parameters.SetBool(kBool, true);
    // Comes first in the list with a condition that holds, so it would win if it were not passed
    // over. Its destination 0 is the index of idle in the machine below.
    TransitionConstant* self =
        MakeTransition(0, {MakeCondition(kConditionIf, kBool, 0, allocator)}, allocator);
    TransitionConstant* away = MakeTransition(1, {MakeCondition(kConditionIf, kTrigger, 0, allocator),
                                                  MakeCondition(kConditionIf, kBool, 0, allocator)},
                                              allocator);
    // Each setting is read back from a different place: the duration from the memory, the offset
    // as the request's normalized time and the fixed duration as m_FixedTransition.
    away->m_TransitionDuration = 0.3f;
    away->m_TransitionOffset = 0.2f;
    away->m_HasFixedDuration = true;
    StateConstant* idle = MakeState(1, {}, {self, away}, allocator);
    StateConstant* walk = MakeState(2, {}, {}, allocator);
    StateMachineConstant& machine = *MakeStateMachine({idle, walk}, {}, 1, allocator);
    memory.m_CurrentStateDuration = 2.0f;

    TransitionInput times;
    times.m_Values = parameters.Values();
    times.m_Time = 0.4f;
    TransitionOutput result;
    ASSERT_TRUE(EvaluateTransitionList(idle->m_TransitionConstantArray, 2, times, result, context, machine, input,
                                       output, memory, workspace, 0));
    EXPECT_TRUE(memory.m_InTransition);
    EXPECT_EQ(memory.m_NextStateIndex, 1u);
    EXPECT_EQ(memory.m_TransitionIndex, 1) << "the self transition was skipped";
    EXPECT_EQ(memory.m_TransitionSourceStateIndex, 0);
    EXPECT_EQ(memory.m_TransitionType, kTransitionTypeNormal);
    EXPECT_EQ(memory.m_TransitionDuration, 0.3f);
    EXPECT_EQ(memory.m_TransitionStartTime, 0.4f) << "no exit time: the time it fired";
    EXPECT_TRUE(memory.m_ActiveGotoState);
    EXPECT_TRUE(memory.m_FixedTransition);
    EXPECT_EQ(request.m_StateID, 0);
    EXPECT_EQ(request.m_NormalizedTime, 0.2f);
    EXPECT_EQ(output.m_NextStateMessages, kStateEnterMessages);
    EXPECT_TRUE(resetFlags[parameters.Entry(kTrigger).m_Index]) << "the trigger is consumed";
    EXPECT_FALSE(resetFlags[parameters.Entry(kBool).m_Index]) << "a bool is never consumed";
    EXPECT_TRUE(parameters.GetBool(kTrigger)) << "consumed triggers are reset by the controller after every machine";

    // With the exit time the overshoot past it starts the next state later, in seconds of the source state.
    StateMachineMemory fresh;
    fresh.m_CurrentStateDuration = 2.0f;
    away->m_HasExitTime = true;
    away->m_ExitTime = 0.5f;
    // The exit time 0.5 lies between 0.4 and 0.6, which leaves an overshoot of 0.1 loops. The
    // source state lasts 2 seconds, so the request's fixed time becomes 0.1 * 2 = 0.2 seconds,
    // while the start time is the exit time 0.5 and not the current 0.6.
    times.m_PreviousTime = 0.4f;
    times.m_Time = 0.6f;
    ASSERT_TRUE(EvaluateTransitionList(idle->m_TransitionConstantArray, 2, times, result, context, machine, input,
                                       output, fresh, workspace, 0));
    EXPECT_EQ(fresh.m_TransitionStartTime, 0.5f);
    EXPECT_NEAR(request.m_FixedTime, 0.2f, 1e-5f);
}

TEST_F(TransitionEvaluationTest, SelectorsOnTheWayAnnounceThemselvesAndPickTheirDestination)
{
    parameters.SetBool(kTrigger, true);
    auto* entry = allocator.Construct<SelectorStateConstant>();
    entry->m_IsEntry = true;
    entry->m_FullPathID = 700;
    auto* toExit = allocator.Construct<SelectorTransitionConstant>();
    // A destination counted from kSelectorStateEncoding is an index into the selectors, a plain
    // one an index into the states. This one is selector 1, the exit selector, while the plain 1
    // of toSecond is the second state.
    toExit->m_Destination = kSelectorStateEncoding + 1;
    FillSlots(toExit->m_ConditionConstantCount, toExit->m_ConditionConstantArray,
              std::vector<ConditionConstant*>{MakeCondition(kConditionIf, kBool, 0, allocator)}, allocator);
    auto* toSecond = allocator.Construct<SelectorTransitionConstant>();
    toSecond->m_Destination = 1;
    FillSlots(toSecond->m_ConditionConstantCount, toSecond->m_ConditionConstantArray,
              std::vector<ConditionConstant*>{MakeCondition(kConditionIf, kTrigger, 0, allocator)}, allocator);
    // The order decides: toExit is tried first, so once the bool is set it wins although the
    // trigger still holds.
    FillSlots(entry->m_TransitionConstantCount, entry->m_TransitionConstantArray,
              std::vector<SelectorTransitionConstant*>{toExit, toSecond}, allocator);
    // An exit selector without transitions, and one that leads back to the entry selector.
    auto* exit = allocator.Construct<SelectorStateConstant>();
    exit->m_FullPathID = 701;
    auto* circle = allocator.Construct<SelectorStateConstant>();
    auto* back = allocator.Construct<SelectorTransitionConstant>();
    // Selector 2 is circle itself, and the transition has no conditions, so nothing stops it from
    // leading there again.
    back->m_Destination = kSelectorStateEncoding + 2;
    FillSlots(circle->m_TransitionConstantCount, circle->m_TransitionConstantArray,
              std::vector<SelectorTransitionConstant*>{back}, allocator);

    StateMachineConstant& machine =
        *MakeStateMachine({MakeState(1, {}, {}, allocator), MakeState(2, {}, {}, allocator)}, {}, 1, allocator);
    // The order here has to match the encoded destinations above: entry is 0, exit is 1 and circle
    // is 2.
    FillSlots(machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray,
              std::vector<SelectorStateConstant*>{entry, exit, circle}, allocator);

    const ValueArrayConstant* constant = parameters.Constant();
    // The resolution adds selector flags to the type already stored, so the type is set to a known
    // value here and again before the second run.
    memory.m_TransitionType = kTransitionTypeNormal;
    // The bool is still false, so toExit is passed over and the trigger leads to state 1. Any
    // other index than 0 would do as well, as 0 is also the answer when nothing can be resolved.
    EXPECT_EQ(ResolveDestinationState(machine, constant, parameters.Values(), kSelectorStateEncoding, input, memory,
                                      workspace),
              1u);
    EXPECT_EQ(memory.m_TransitionType, kTransitionTypeNormal | kTransitionTypeEntrySelector);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].stateID, 700u);
    EXPECT_EQ(sender.sent[0].layerIndex, 3);
    EXPECT_EQ(sender.sent[0].message, uint32_t(kOnStateMachineEnter));
    EXPECT_TRUE(resetFlags[parameters.Entry(kTrigger).m_Index]);

    // The bool now leads on to the exit selector, which has nowhere to go.
    parameters.SetBool(kBool, true);
    memory.m_TransitionType = kTransitionTypeNormal;
    EXPECT_EQ(ResolveDestinationState(machine, constant, parameters.Values(), kSelectorStateEncoding, input, memory,
                                      workspace),
              0u);
    EXPECT_EQ(memory.m_TransitionType, kTransitionTypeNormal | kTransitionTypeEntrySelector | kTransitionTypeExitSelector);
    // The messages of the first run are still in the list, so only the last one is looked at.
    EXPECT_EQ(sender.sent.back().message, uint32_t(kOnStateMachineExit));

    // A selector leading to itself resolves to state 0 instead of going round for ever.
    EXPECT_EQ(ResolveDestinationState(machine, constant, parameters.Values(), kSelectorStateEncoding + 2, input, memory,
                                      workspace),
              0u);
    // Selector 9 lies past the three selectors and 5 past the two states, so neither leads
    // anywhere.
    for (uint32_t unresolved : {kNoClipID, kSelectorStateEncoding + 9, 5u})
        EXPECT_EQ(ResolveDestinationState(machine, constant, parameters.Values(), unresolved, input, memory, workspace), 0u)
            << unresolved;

    // A behaviour that drops the graph while it is told ends the resolution.
    sender.invalidateOnMessage = true;
    // With the bool false the trigger would lead to state 1 again, so a 0 shows that the
    // resolution stopped early. This step comes last because the input counts as invalid
    // afterwards.
    parameters.SetBool(kBool, false);
    EXPECT_EQ(ResolveDestinationState(machine, constant, parameters.Values(), kSelectorStateEncoding, input, memory,
                                      workspace),
              0u);
    EXPECT_TRUE(IsStateMachineGraphInvalid(input));
}

TEST_F(TransitionEvaluationTest, StatesAreFoundByTheirFirstMatchingID)
{
    StateConstant* first = MakeState(1, {}, {}, allocator);
    StateConstant* second = MakeState(2, {}, {}, allocator);
    // Now 2 is the path ID of the first state and the name ID of the second, so the lookup has to
    // compare all the IDs of one state before it moves on to the next.
    first->m_PathID = 2;
    const StateMachineConstant& machine = *MakeStateMachine({first, second}, {}, 1, allocator);
    EXPECT_EQ(FindStateIndex(machine, 2), 0) << "the earlier state's path ID wins over the later one's name ID";
    EXPECT_EQ(FindStateIndex(machine, second->m_FullPathID), 1);
    EXPECT_EQ(FindStateIndex(machine, 3), -1);
}

TEST_F(TransitionEvaluationTest, InterruptionPassesFollowTheSourceTable)
{
    struct Case
    {
        int32_t source;
        uint32_t passes;
        int32_t fromAny, fromCurrent, fromOther;
    };
    // Passes are numbered from 0, and -1 means that the list gets no pass. Sources 3 and 4 differ
    // in order only: 3 takes any state, current, other, and 4 takes any state, other, current.
    // Sources 0 and 5 still answer 0 for any state, so a caller has to respect the pass count of 0
    // as well.
    for (const Case& c : {Case{0, 0, 0, -1, -1}, Case{1, 2, 0, 1, -1}, Case{2, 2, 0, -1, 1}, Case{3, 3, 0, 1, 2},
                          Case{4, 3, 0, 2, 1}, Case{5, 0, 0, -1, -1}})
    {
        EXPECT_EQ(GetInterruptionPassCount(c.source), c.passes) << c.source;
        EXPECT_EQ(GetInterruptionPass(c.source, kTransitionFromAnyState), c.fromAny) << c.source;
        EXPECT_EQ(GetInterruptionPass(c.source, kTransitionFromCurrentState), c.fromCurrent) << c.source;
        EXPECT_EQ(GetInterruptionPass(c.source, kTransitionFromOtherState), c.fromOther) << c.source;
    }
}
}
}
