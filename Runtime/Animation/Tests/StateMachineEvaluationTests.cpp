// The state machine step over recording mixers: state time and speed,
// transitions by exit time and trigger with their progress and completion,
// interruptions by source, goto-state requests, placeholders, motion set
// fades, state mirroring and cycle offsets, triggers shared by the machines
// of one controller, and a graph dropped by a behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/StateMachineEvaluation.h"
#include "Runtime/Animation/Tests/AnimationClipTestSupport.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"

namespace controller_test
{
namespace
{
// IDs under which the fixture registers its parameters. kGo is the one trigger, so a transition
// that uses it consumes it. kHold and kMirror are plain bools and keep their value until a test
// writes them again, also from one round of a looped test to the next.
constexpr uint32_t kSpeed = 31;
constexpr uint32_t kGo = 32;
constexpr uint32_t kHold = 33;
constexpr uint32_t kMirror = 34;
constexpr uint32_t kCycle = 35;
// Number of clip inputs handed to each recording mixer. It matches the largest tree built here,
// the two leaves of CycleBlendTree.
constexpr uint32_t kLeafInputs = 2;

// One state machine's records, stepped like the controller playable steps them.
struct MachineRun
{
    // The constant is only pointed at and must outlive the run. The memory, output and workspace
    // below are owned: they come from the Create functions in Start, and ClearRuns has to hand
    // them to the matching Destroy functions because the struct has no destructor to do it.
    const StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineOutput* output = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    std::vector<std::unique_ptr<RecordingStateMachineMixer>> mixers;
    // Raw pointers to the mixers in motion set order. The output keeps the address of this
    // vector's storage, so nothing may be added here once Start has returned.
    std::vector<StateMachineMixer*> mixerPointers;

    RecordingStateMachineMixer& Mixer(uint32_t motionSet = 0) { return *mixers[motionSet]; }
};

// Holds what the machines of one controller share (parameters, clip set, input) and the list of
// started machines. A test builds its constants, calls Start once per machine, then Step, and
// reads the results from the memory, the output and the recording mixers. Parameter values and
// m_FirstEval survive ClearRuns, so a looped test must put back those it depends on.
class StateMachineStepTest : public ::testing::Test
{
protected:
    StateMachineStepTest()
    {
        animation_test::StartAnimationClasses();
        parameters.Add(kSpeed, kValueTypeFloat);
        parameters.Add(kGo, kValueTypeTrigger);
        parameters.Add(kHold, kValueTypeBool);
        parameters.Add(kMirror, kValueTypeBool);
        parameters.Add(kCycle, kValueTypeFloat);
        parameters.Build();
        // States with kSpeed as their speed parameter scale their advance by it, so it starts at
        // 1; at 0 they would stand still.
        parameters.SetFloat(kSpeed, 1.0f);
        // The clips get no length here, which makes a state playing them last 1 s. A step of 0.1 s
        // therefore moves such a state by 0.1 in normalised time at speed 1.
        for (AnimationSetClip& entry : clips)
            entry.clip = animation_test::MakeClip();
        set.clipCount = 3;
        // The set points at the fixture's own array, so the destructor destroys the clips one by
        // one.
        set.clips = clips;
        input.m_AnimationSet = &set;
        input.m_Values = parameters.Values();
        input.m_MotionSetWeights = motionSetWeights;
        input.m_GotoStateRequest = &request;
        // Makes the first step send the enter messages of the default state. Step clears it, and a
        // test that restarts its machines as a fresh controller has to set it again.
        input.m_FirstEval = 1;
        input.m_BehaviourSender = &sender;
    }
    ~StateMachineStepTest() override
    {
        ClearRuns();
        for (AnimationSetClip& entry : clips)
            animation_test::DestroyClip(entry.clip);
    }

    void ClearRuns()
    {
        for (MachineRun& run : runs)
        {
            DestroyStateMachineWorkspace(run.workspace, heap);
            DestroyStateMachineOutput(run.output, heap);
            DestroyStateMachineMemory(run.memory, heap);
        }
        // Cleared last, so that the mixers are freed only after the outputs pointing at them are
        // gone. The machine constants are not touched; they belong to the fixture's allocator.
        runs.clear();
    }

    // A tree of one leaf playing the clip.
    BlendTreeConstant* LeafTree(uint32_t clip)
    {
        TreeBuilder builder(allocator);
        builder.Leaf(clip);
        return builder.Build();
    }

    // A 1D tree over kCycle between the leaves of clips 0 (at 0) and 1 (at 1).
    BlendTreeConstant* CycleBlendTree()
    {
        TreeBuilder builder(allocator);
        // The root is node 0 and {1, 2} are the node indices of its children, so the two leaves
        // must be added right after it and in this order. With thresholds 0 and 1, a kCycle value
        // of 0.25 gives the leaves the weights 0.75 and 0.25.
        BlendTreeNodeConstant& root = builder.Blend(kBlendTree1D, kCycle, kNoParameterID, {1, 2});
        builder.Thresholds(root, {0.0f, 1.0f});
        builder.Leaf(0);
        builder.Leaf(1);
        return builder.Build();
    }

    MachineRun& Start(const StateMachineConstant& machine)
    {
        // Growing a deque at its end leaves references to its elements valid, so a test can start
        // a second machine and go on using the run it got for the first.
        MachineRun& run = runs.emplace_back();
        run.machine = &machine;
        run.memory = CreateStateMachineMemory(machine, heap);
        // The output and the workspace are sized by the same node count, taken from the largest
        // tree the machine can play.
        const uint32_t capacity = GetLargestPlayedBlendTreeNodeCount(machine);
        run.output = CreateStateMachineOutput(machine, capacity, heap);
        run.workspace = CreateStateMachineWorkspace(machine, capacity, heap);
        run.workspace->m_ParameterConstant = parameters.Constant();
        // All runs write to the same flags. A machine that uses a trigger only marks it here, and
        // the value itself stays set until the end of Step.
        run.workspace->m_TriggerResetFlags = resetFlags;
        for (uint32_t i = 0; i < machine.m_MotionSetCount; ++i)
        {
            run.mixers.push_back(std::make_unique<RecordingStateMachineMixer>(kLeafInputs));
            run.mixerPointers.push_back(run.mixers.back().get());
        }
        // Taken after the loop, because push_back may move the storage. It has to be in place
        // before BindCurrentState, which connects the default state's leaves to these mixers;
        // tests can thus check the bound clip before the first step.
        run.output->m_StateMachineMixers = run.mixerPointers.data();
        BindCurrentState(machine, input, *run.output, *run.memory, *run.workspace);
        return run;
    }

    // One controller step: every machine in order, then the consumed triggers are reset.
    void Step(float deltaTime)
    {
        // Flags left from the step before would reset a trigger that was set again since then,
        // even if no transition had used it.
        std::fill(std::begin(resetFlags), std::end(resetFlags), false);
        input.m_DeltaTime = deltaTime;
        for (MachineRun& run : runs)
        {
            EvaluateStateMachine(*run.machine, input, *run.output, *run.memory, *run.workspace);
            run.memory->m_ResetPlayableGraph = false;
            // Once the graph is invalid the later machines are not evaluated. The break skips only
            // them: the trigger reset and the end of the first evaluation below still happen.
            if (IsStateMachineGraphInvalid(input))
                break;
        }
        // The flags share their indices with m_BoolValues, which holds the triggers beside the
        // bools. Resetting here and not inside the loop lets each machine of the step see the same
        // trigger values.
        for (uint32_t i = 0; i < parameters.Values()->m_BoolCount; ++i)
            if (resetFlags[i])
                parameters.Values()->m_BoolValues[i] = false;
        input.m_FirstEval = 0;
    }

    // Steps until the transition in progress ends; the number of steps it took.
    int StepsUntilTransitionEnds(MachineRun& run, float deltaTime, int most = 100)
    {
        // The step that started the transition has already run and is not counted. If no end is
        // seen within the limit the result is -1, which no test expects, so a stuck transition
        // fails instead of looping forever.
        for (int steps = 1; steps <= most; ++steps)
        {
            Step(deltaTime);
            if (run.output->m_TransitionEnded)
                return steps;
        }
        return -1;
    }

    // Declared before the parameters, which are constructed with it and destroyed before it.
    memory::ChainedAllocator allocator{kMemAnimation};
    memory::KinetraAllocator heap{kMemAnimation};
    Parameters parameters{allocator};
    // One flag for each bool-valued parameter: kGo, kHold and kMirror. Step and the workspaces
    // index it up to m_BoolCount, so a further bool or trigger parameter needs a longer array.
    bool resetFlags[3] = {false, false, false};
    AnimationSetClip clips[3];
    AnimationSet set;
    float motionSetWeights[2] = {1.0f, 0.0f};
    GotoStateRequest request;
    RecordingBehaviourSender sender;
    StateMachineInput input;
    // Comes after the heap and the input, so it is destroyed before them.
    std::deque<MachineRun> runs;
};

TEST_F(StateMachineStepTest, TheDefaultStateAdvancesByItsSpeedAndGetsItsMessages)
{
    StateConstant* idle = MakeState(1, {LeafTree(0)}, {}, allocator);
    StateConstant* walk = MakeState(2, {LeafTree(1)}, {}, allocator);
    walk->m_SpeedParamID = kSpeed;
    StateMachineConstant& machine = *MakeStateMachine({idle, walk}, {}, 1, allocator);
    // Set before Start, since binding already uses the default state. Index 1 instead of 0 shows
    // that the field is read.
    machine.m_DefaultState = 1;
    MachineRun& run = Start(machine);
    RecordingStateMixer& current = run.Mixer().Current();
    EXPECT_EQ(current[0].clip, clips[1].clip) << "the default state's leaf is bound";
    EXPECT_EQ(current[0].weight, 1.0f);
    EXPECT_EQ(run.memory->m_MotionSetAutoWeightArray[0], 1.0f);

    Step(0.25f);
    EXPECT_EQ(run.memory->m_CurrentStateIndex, 1u);
    EXPECT_FLOAT_EQ(run.memory->m_CurrentStatePreviousTime, 0.25f) << "clips without length make a 1 s state";
    EXPECT_EQ(run.output->m_CurrentStateMessages, kStateEnterMessages) << "the controller's first evaluation";
    EXPECT_EQ(current[0].time.m_NormalizedTime, 0.25f);
    Step(0.25f);
    EXPECT_EQ(run.output->m_CurrentStateMessages, kStateUpdateMessages);

    struct Case
    {
        float speedParameter;
        float stateSpeed;
        float advance;
        float duration;
    };
    // With steps of 0.25 s, a parameter of 0.5 advances the state by 0.25 * 0.5 = 0.125 and
    // stretches its 1 s to 2 s. A state speed of -1 still advances the time by +0.25, as the sign
    // only goes to the clip. A parameter of 0 stops the state, and its duration becomes infinite.
    for (const Case& c : {Case{0.5f, 1.0f, 0.125f, 2.0f}, Case{1.0f, -1.0f, 0.25f, 1.0f},
                          Case{0.0f, 1.0f, 0.0f, INFINITY}})
    {
        parameters.SetFloat(kSpeed, c.speedParameter);
        walk->m_Speed = c.stateSpeed;
        // The time runs on from case to case (0.5, 0.625, 0.875), so the difference is compared
        // and not the value.
        const float before = run.memory->m_CurrentStatePreviousTime;
        Step(0.25f);
        EXPECT_FLOAT_EQ(run.memory->m_CurrentStatePreviousTime - before, c.advance) << c.speedParameter << ", " << c.stateSpeed;
        EXPECT_EQ(run.memory->m_CurrentStateDuration, c.duration) << c.speedParameter << ", " << c.stateSpeed;
        EXPECT_EQ(run.memory->m_CurrentStateSpeedModifier, c.speedParameter);
        EXPECT_EQ(current[0].motion.m_Speed, c.stateSpeed) << "the clip gets the state's own speed";
    }
}

TEST_F(StateMachineStepTest, ATriggerFiresItsTransitionOnceAtTheExitTimeAndTheTransitionRunsItsDuration)
{
    TransitionConstant* go = MakeTransition(1, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
    // The trigger is set before the first step, but the transition has to wait for 0.75. The
    // trigger must stay set through the seven steps before that; if a failed attempt consumed it,
    // the transition would never start.
    go->m_HasExitTime = true;
    go->m_ExitTime = 0.75f;
    go->m_TransitionDuration = 0.25f;
    TransitionConstant* back = MakeTransition(0, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
    StateMachineConstant& machine =
        *MakeStateMachine({MakeState(1, {LeafTree(0)}, {go}, allocator), MakeState(2, {LeafTree(1)}, {back}, allocator)},
                          {}, 1, allocator);
    MachineRun& run = Start(machine);
    parameters.SetBool(kGo, true);

    int step = 0;
    // The bound of 20 steps turns a transition that never starts into a failed assertion.
    while (!run.memory->m_InTransition && step < 20)
    {
        Step(0.1f);
        ++step;
    }
    ASSERT_EQ(step, 8) << "the exit time 0.75 lies in the eighth step";
    EXPECT_FALSE(parameters.GetBool(kGo)) << "the trigger is consumed";
    // After eight steps the state is at 0.8, which is 0.05 past the exit time. The transition
    // lasts 0.25 of the 1 s source, so it begins at 0.05 / 0.25 = 0.2, and the mixer weights are
    // 0.8 and 0.2.
    EXPECT_NEAR(run.memory->m_TransitionTime, 0.05f / 0.25f, 1e-4f) << "the overshoot is credited";
    EXPECT_EQ(run.memory->m_NextStateIndex, 1u);
    EXPECT_EQ(run.memory->m_TransitionStartTime, 0.75f);
    EXPECT_NEAR(run.memory->m_NextStatePreviousTime, 0.05f, 1e-4f) << "the next state starts past its start by the overshoot";
    EXPECT_EQ(run.output->m_NextStateMessages, kStateEnterMessages);
    EXPECT_EQ(run.Mixer().Next()[0].clip, clips[1].clip);
    EXPECT_NEAR(run.Mixer().weights[0], 0.8f, 1e-4f);
    EXPECT_NEAR(run.Mixer().weights[1], 0.2f, 1e-4f);

    // The remaining 0.8 of 0.25 s is 0.2 s, two steps of 0.1 s.
    EXPECT_EQ(StepsUntilTransitionEnds(run, 0.1f), 2);
    EXPECT_EQ(run.memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(run.memory->m_ExitStateIndex, 0u);
    // The machine's current index already names the new state, while the current slot still
    // reports for the state just left. The slots are rearranged in the next step, for which
    // m_CleanAfterTransition is kept.
    EXPECT_EQ(run.output->m_CurrentStateMessages, kStateExitMessages);
    EXPECT_TRUE(run.memory->m_CleanAfterTransition);
    EXPECT_EQ(run.memory->m_TransitionIndex, -1);

    // The mixers are rearranged in the next step; the consumed trigger does not fire the way back.
    Step(0.1f);
    EXPECT_EQ(run.Mixer().finishedTransitions, 1);
    EXPECT_EQ(run.Mixer().Current()[0].clip, clips[1].clip);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_FALSE(run.memory->m_CleanAfterTransition);
}

TEST_F(StateMachineStepTest, TransitionDurationsAreFractionsOfTheSourceLoopOrSeconds)
{
    struct Case
    {
        bool fixed;
        float duration;
        int steps;
    };
    // The source lasts 2 s (speed 0.5); steps of 1/16 s.
    for (const Case& c : {Case{false, 0.25f, 8}, Case{true, 0.25f, 4}, Case{false, 0.0f, 0}})
    {
        ClearRuns();
        TransitionConstant* hold = MakeTransition(1, {MakeCondition(kConditionIf, kHold, 0, allocator)}, allocator);
        hold->m_HasFixedDuration = c.fixed;
        hold->m_TransitionDuration = c.duration;
        StateConstant* source = MakeState(1, {LeafTree(0)}, {hold}, allocator);
        source->m_SpeedParamID = kSpeed;
        StateMachineConstant& machine =
            *MakeStateMachine({source, MakeState(2, {LeafTree(1)}, {}, allocator)}, {}, 1, allocator);
        MachineRun& run = Start(machine);
        parameters.SetFloat(kSpeed, 0.5f);
        parameters.SetBool(kHold, true);
        Step(0.0625f);
        if (c.steps == 0)
        {
            EXPECT_TRUE(run.output->m_TransitionEnded) << "a transition of duration 0 ends in the step it starts";
            continue;
        }
        ASSERT_TRUE(run.memory->m_InTransition);
        EXPECT_EQ(StepsUntilTransitionEnds(run, 0.0625f), c.steps) << (c.fixed ? "fixed" : "normalised");
        parameters.SetBool(kHold, false);
    }
}

TEST_F(StateMachineStepTest, InterruptionSourcesDecideWhichTransitionsMayCutIn)
{
    // Source 0 allows no interruption, 1 tries the transitions of the current state and 2 those of
    // the next state. Both candidates wait for kGo and lead to the third state, so the list that
    // was used shows only in m_TransitionSourceStateIndex.
    for (int32_t source : {0, 1, 2})
    {
        ClearRuns();
        TransitionConstant* cut = MakeTransition(2, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
        TransitionConstant* hold = MakeTransition(1, {MakeCondition(kConditionIf, kHold, 0, allocator)}, allocator);
        hold->m_TransitionDuration = 1.0f;
        hold->m_InterruptionSource = source;
        TransitionConstant* fromNext = MakeTransition(2, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
        cut->m_TransitionDuration = 1.0f;
        fromNext->m_TransitionDuration = 1.0f;
        // The order matters: cut stands before hold. kGo must be off in the first step, or cut
        // would win before hold could start.
        StateMachineConstant& machine = *MakeStateMachine({MakeState(1, {LeafTree(0)}, {cut, hold}, allocator),
                                                           MakeState(2, {LeafTree(1)}, {fromNext}, allocator),
                                                           MakeState(3, {LeafTree(2)}, {}, allocator)},
                                                          {}, 1, allocator);
        MachineRun& run = Start(machine);
        parameters.SetBool(kHold, true);
        Step(0.1f);
        ASSERT_EQ(run.memory->m_NextStateIndex, 1u);
        parameters.SetBool(kHold, false);
        parameters.SetBool(kGo, true);
        Step(0.1f);
        if (source == 0)
        {
            EXPECT_FALSE(run.output->m_Interrupted) << "no interruption source: nothing is tried";
            EXPECT_EQ(run.memory->m_NextStateIndex, 1u);
            EXPECT_TRUE(parameters.GetBool(kGo));
            // Nothing used the trigger in this round, so it is still set. Left on, it would fire
            // cut in the first step of the next round.
            parameters.SetBool(kGo, false);
            continue;
        }
        EXPECT_TRUE(run.output->m_Interrupted) << "source " << source;
        EXPECT_EQ(run.memory->m_NextStateIndex, 2u) << "source " << source;
        EXPECT_EQ(run.memory->m_TransitionSourceStateIndex, source == 1 ? 0 : 1)
            << "source: the current state's list; destination: the next state's";
        // The state that was being entered is abandoned and gets its exit messages through its own
        // field, because the current state is still playing.
        EXPECT_EQ(run.output->m_LeftStateMessages, kStateExitMessages);
        EXPECT_EQ(run.memory->m_InterruptedStateIndex, 1u);
        EXPECT_TRUE(run.memory->m_InInterruptedTransition);
        EXPECT_EQ(run.Mixer().interruptions, 1);
        EXPECT_EQ(CountWeightedStateInputs(*run.output, *run.memory, 0, kCurrentStateSlot), 1u);
        EXPECT_EQ(static_cast<RecordingStateMixer*>(run.Mixer().GetInterruptedStateMixer())->interruptedMarks, 1);

        // The current state stays frozen while the new transition runs.
        const float frozen = run.memory->m_CurrentStatePreviousTime;
        Step(0.1f);
        EXPECT_EQ(run.memory->m_CurrentStatePreviousTime, frozen);
        EXPECT_EQ(run.output->m_CurrentStateMessages, kStateUpdateMessages);
    }
}

TEST_F(StateMachineStepTest, OrderedInterruptionTriesOnlyTheTransitionsBeforeTheActiveOne)
{
    for (bool ordered : {true, false})
    {
        ClearRuns();
        TransitionConstant* hold = MakeTransition(1, {MakeCondition(kConditionIf, kHold, 0, allocator)}, allocator);
        hold->m_TransitionDuration = 1.0f;
        hold->m_InterruptionSource = 1;
        hold->m_OrderedInterruption = ordered;
        TransitionConstant* later = MakeTransition(2, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
        later->m_TransitionDuration = 1.0f;
        // Nothing stands before hold in the list, so the ordered case finds no candidate and keeps
        // heading for state 1. The unordered case also tries later and turns to state 2.
        StateMachineConstant& machine = *MakeStateMachine({MakeState(1, {LeafTree(0)}, {hold, later}, allocator),
                                                           MakeState(2, {LeafTree(1)}, {}, allocator),
                                                           MakeState(3, {LeafTree(2)}, {}, allocator)},
                                                          {}, 1, allocator);
        MachineRun& run = Start(machine);
        parameters.SetBool(kHold, true);
        Step(0.1f);
        parameters.SetBool(kHold, false);
        parameters.SetBool(kGo, true);
        Step(0.1f);
        EXPECT_EQ(run.output->m_Interrupted, !ordered) << (ordered ? "ordered" : "unordered");
        EXPECT_EQ(run.memory->m_NextStateIndex, ordered ? 1u : 2u);
        parameters.SetBool(kGo, false);
    }
}

TEST_F(StateMachineStepTest, GotoStateRequestsStartTransitionsOrSetTheStartTime)
{
    TransitionConstant* hold = MakeTransition(1, {MakeCondition(kConditionIf, kHold, 0, allocator)}, allocator);
    hold->m_TransitionDuration = 1.0f;
    hold->m_InterruptionSource = 1;
    StateConstant* idle = MakeState(1, {LeafTree(0)}, {hold}, allocator);
    StateMachineConstant& machine =
        *MakeStateMachine({idle, MakeState(2, {LeafTree(1)}, {}, allocator)}, {}, 1, allocator);
    MachineRun& run = Start(machine);

    // State ID 0: only a start time for the current state.
    request.m_NormalizedTime = 0.6f;
    run.memory->m_ActiveGotoState = true;
    Step(0.1f);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_FLOAT_EQ(run.memory->m_CurrentStatePreviousTime, 0.6f);
    EXPECT_FALSE(run.memory->m_ActiveGotoState);

    // The current state's own ID: a transition to itself, taken from the request.
    request = GotoStateRequest{int32_t(idle->m_NameID), 0.25f, 0.0f, 0.5f, 0.0f, true};
    run.memory->m_ActiveGotoState = true;
    Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_TRUE(run.memory->m_InDynamicTransition);
    EXPECT_EQ(run.memory->m_NextStateIndex, 0u);
    EXPECT_EQ(run.memory->m_TransitionIndex, -1);
    EXPECT_TRUE(run.memory->m_FixedTransition);
    EXPECT_FALSE(run.output->m_Interrupted);
    EXPECT_FLOAT_EQ(run.memory->m_NextStatePreviousTime, 0.25f);
    EXPECT_FLOAT_EQ(run.memory->m_TransitionTime, 0.2f) << "0.1 s of a fixed 0.5 s";

    // No transition is tried during a requested one; a new request interrupts it.
    parameters.SetBool(kHold, true);
    Step(0.1f);
    EXPECT_EQ(run.memory->m_NextStateIndex, 0u);
    request = GotoStateRequest{int32_t(machine.m_StateConstantArray[1]->m_NameID), 0.0f, 0.0f, 0.5f, 0.0f, false};
    run.memory->m_ActiveGotoState = true;
    Step(0.1f);
    EXPECT_TRUE(run.output->m_Interrupted);
    EXPECT_EQ(run.output->m_LeftStateMessages, kStateExitMessages);
    EXPECT_EQ(run.memory->m_NextStateIndex, 1u);
    EXPECT_EQ(run.Mixer().interruptions, 1);
}

TEST_F(StateMachineStepTest, AStateWithoutWeightedClipsPlaysItsPlaceholderUnlessItWritesDefaults)
{
    // A null tree gives the state a motion set without clips.
    StateConstant* empty = MakeState(1, {nullptr}, {}, allocator);
    empty->m_WriteDefaultValues = false;
    StateMachineConstant& machine = *MakeStateMachine({empty}, {}, 1, allocator);
    MachineRun& run = Start(machine);
    Step(0.1f);
    EXPECT_EQ(run.Mixer().Current().PlaceholderWeight(), 1.0f);
    EXPECT_GT(run.Mixer().Current().placeholderMarks, 0);
    EXPECT_TRUE(run.output->m_PlaceholderUsed);

    // Changed on the running state, without a transition or a parameter write: the placeholder is
    // decided anew in the step and not only on entry.
    empty->m_WriteDefaultValues = true;
    Step(0.1f);
    EXPECT_EQ(run.Mixer().Current().PlaceholderWeight(), 0.0f);
    EXPECT_FALSE(run.output->m_PlaceholderUsed);
}

TEST_F(StateMachineStepTest, AMotionSetOnlyTheNextStatePlaysFadesInWithTheTransition)
{
    TransitionConstant* hold = MakeTransition(1, {MakeCondition(kConditionIf, kHold, 0, allocator)}, allocator);
    hold->m_TransitionDuration = 1.0f;
    StateMachineConstant& machine = *MakeStateMachine(
        {MakeState(1, {LeafTree(0), nullptr}, {hold}, allocator), MakeState(2, {LeafTree(1), LeafTree(2)}, {}, allocator)},
        {}, 2, allocator);
    MachineRun& run = Start(machine);
    EXPECT_EQ(run.memory->m_MotionSetAutoWeightArray[1], 0.0f);
    parameters.SetBool(kHold, true);
    // This step only starts the transition, at progress 0. The three steps below then read 0.25,
    // 0.5 and 0.75 of its 1 s.
    Step(0.25f);
    for (float expected : {0.25f, 0.5f, 0.75f})
    {
        Step(0.25f);
        // In set 1 only the next state has clips, so its input has full weight at once and the
        // fade lies in the weight of the set. Fading the input as well would apply the transition
        // twice. In set 0 both states play and the inputs themselves carry the fade.
        EXPECT_FLOAT_EQ(run.memory->m_MotionSetAutoWeightArray[1], expected);
        EXPECT_EQ(run.Mixer(1).weights[0], 0.0f);
        EXPECT_EQ(run.Mixer(1).weights[1], 1.0f);
        EXPECT_FLOAT_EQ(run.Mixer(0).weights[1], expected) << "both play motion set 0: a cross-fade";
    }
}

TEST_F(StateMachineStepTest, MirrorAndCycleOffsetParametersOverrideTheStatesOwn)
{
    TreeBuilder builder(allocator);
    BlendTreeNodeConstant& leaf = builder.Leaf(0);
    leaf.m_Mirror = true;
    leaf.m_CycleOffset = 0.125f;
    StateConstant* state = MakeState(1, {builder.Build()}, {}, allocator);
    state->m_MirrorParamID = kMirror;
    state->m_CycleOffsetParamID = kCycle;
    state->m_CycleOffset = 0.25f;
    MachineRun& run = Start(*MakeStateMachine({state}, {}, 1, allocator));

    parameters.SetBool(kMirror, true);
    // Above 1, to show the clamp: 1.7 counts as 1.0. The state's own offset of 0.25 is not used.
    // The sum 1.625 is passed on without being wrapped into one loop.
    parameters.SetFloat(kCycle, 1.7f);
    Step(0.1f);
    const StateClipMotion& motion = run.Mixer().Current()[0].motion;
    EXPECT_FALSE(motion.m_Mirror) << "a mirrored state playing a mirrored leaf";
    EXPECT_FLOAT_EQ(motion.m_CycleOffset, 0.5f + 1.0f + 0.125f) << "mirror offset, clamped parameter, leaf offset";
    EXPECT_EQ(motion.m_NameID, state->m_NameID);
    EXPECT_EQ(motion.m_FullPathID, state->m_FullPathID);
}

TEST_F(StateMachineStepTest, ATimeParameterReplacesTheStateTimeOfItsClips)
{
    StateConstant* state = MakeState(1, {LeafTree(0)}, {}, allocator);
    state->m_TimeParamID = kCycle;
    MachineRun& run = Start(*MakeStateMachine({state}, {}, 1, allocator));
    RecordingStateMixer::Input& clip = run.Mixer().Current()[0];
    parameters.SetFloat(kCycle, 0.3f);
    Step(0.1f);
    // Slot 0 holds the value of the step before and slot 1 the present one, so a new value needs
    // two steps to fill both.
    EXPECT_EQ(clip.timeParameters[0], 0.0f);
    EXPECT_EQ(clip.timeParameters[1], 0.3f);
    Step(0.1f);
    EXPECT_EQ(clip.timeParameters[0], 0.3f) << "the older value catches up";
    EXPECT_FLOAT_EQ(clip.time.m_NormalizedTime, 0.2f) << "the state's own time still advances";

    // This ID was never added to the parameters. Slot 0 then gets -1, which marks the time
    // parameter as unused.
    state->m_TimeParamID = 999;
    Step(0.1f);
    EXPECT_EQ(clip.timeParameters[0], -1.0f) << "a missing parameter leaves the state time in force";
}

TEST_F(StateMachineStepTest, ATriggerStaysSetForEveryMachineOfTheControllerStep)
{
    for (int machineIndex = 0; machineIndex < 2; ++machineIndex)
    {
        TransitionConstant* go = MakeTransition(1, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
        // Both transitions have the default duration of 0 and wait for the same trigger, so a
        // reset between the two machines would leave the second in its first state.
        Start(*MakeStateMachine({MakeState(1, {LeafTree(0)}, {go}, allocator), MakeState(2, {LeafTree(1)}, {}, allocator)},
                                {}, 1, allocator));
    }
    parameters.SetBool(kGo, true);
    Step(0.1f);
    EXPECT_EQ(runs[0].memory->m_CurrentStateIndex, 1u) << "a transition of duration 0 ends at once";
    EXPECT_EQ(runs[1].memory->m_CurrentStateIndex, 1u) << "the first machine's use did not reset it yet";
    EXPECT_FALSE(parameters.GetBool(kGo));
}

TEST_F(StateMachineStepTest, ABehaviourDroppingTheGraphEndsTheStep)
{
    auto* selector = allocator.Construct<SelectorStateConstant>();
    selector->m_IsEntry = true;
    // The destination is encoded as selector 0 and not as a state index, so the selector has to be
    // put into the machine before Start.
    TransitionConstant* go =
        MakeTransition(kSelectorStateEncoding, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
    StateMachineConstant& machine = *MakeStateMachine({MakeState(1, {LeafTree(0)}, {go}, allocator)}, {}, 1, allocator);
    FillSlots(machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray,
              std::vector<SelectorStateConstant*>{selector}, allocator);
    MachineRun& run = Start(machine);
    Start(*MakeStateMachine({MakeState(1, {LeafTree(1)}, {}, allocator)}, {}, 1, allocator));
    // The sender invalidates the graph as soon as a message is sent, which happens in the middle
    // of the first machine's evaluation.
    sender.invalidateOnMessage = true;
    parameters.SetBool(kGo, true);
    Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition) << "started, then left unfinished";
    EXPECT_EQ(run.memory->m_TransitionIndex, -1);
    EXPECT_EQ(runs[1].memory->m_CurrentStatePreviousTime, 0.0f) << "the remaining machines are not stepped";
}

TEST_F(StateMachineStepTest, AMachineWithoutStatesZeroesItsMotionSetWeights)
{
    StateMachineConstant& machine = *MakeStateMachine({}, {}, 2, allocator);
    MachineRun& run = Start(machine);
    // Given a value other than 0 first, so that the check proves a write by the step and not just
    // the initial state.
    run.memory->m_MotionSetAutoWeightArray[1] = 0.5f;
    Step(0.1f);
    EXPECT_EQ(run.memory->m_MotionSetAutoWeightArray[1], 0.0f);
}

// A state blending clips 0 (1 s) and 1 (3 s) by the cycle parameter, with a trigger to a state playing clip 2.
TEST_F(StateMachineStepTest, AStateKeepsItsMotionWeightsUntilAParameterATransitionOrTheClipSetChanges)
{
    clips[0].clip->EditMuscleClip().m_StopTime = 1.0f;
    clips[1].clip->EditMuscleClip().m_StopTime = 3.0f;
    clips[2].clip->EditMuscleClip().m_StopTime = 1.0f;
    AnimationClip* longClip = animation_test::MakeClip();
    longClip->EditMuscleClip().m_StopTime = 2.0f;
    // A copy of the set as the fixture made it, to undo the rebuild case before each round and at
    // the end.
    const AnimationSet builtSet = set;

    struct Case
    {
        const char* change;
        std::function<void()> apply;
        float weights[2];
        float duration;
    };
    AnimationSet* rebuilt = nullptr;
    const Case cases[] = {
        {"nothing", [] {}, {0.75f, 0.25f}, 0.75f * 1.0f + 0.25f * 3.0f},
        {"a parameter write", [&] { parameters.SetFloat(kCycle, 0.75f); }, {0.25f, 0.75f}, 0.25f * 1.0f + 0.75f * 3.0f},
        {"a clip-set rebuild at the same address",
         [&] {
             rebuilt = CreateAnimationSet(3, heap);
             rebuilt->clips[0].clip = longClip;
             rebuilt->clips[1].clip = clips[1].clip;
             rebuilt->clips[2].clip = clips[2].clip;
             // The new contents are copied into the set that the input already points at. Its
             // address stays the same, so comparing pointers would miss the change and keep the
             // old duration of 1.5 s instead of 0.75 * 2 + 0.25 * 3 = 2.25 s.
             set = *rebuilt;
         },
         {0.75f, 0.25f}, 0.75f * 2.0f + 0.25f * 3.0f},
        {"a transition", [&] { parameters.SetBool(kGo, true); }, {1.0f, 0.0f}, 1.0f},
    };
    for (const Case& c : cases)
    {
        ClearRuns();
        set = builtSet;
        input.m_FirstEval = 1;
        parameters.SetFloat(kCycle, 0.25f);
        TransitionConstant* go = MakeTransition(1, {MakeCondition(kConditionIf, kGo, 0, allocator)}, allocator);
        StateMachineConstant& machine = *MakeStateMachine(
            {MakeState(1, {CycleBlendTree()}, {go}, allocator), MakeState(2, {LeafTree(2)}, {}, allocator)}, {}, 1,
            allocator);
        MachineRun& run = Start(machine);
        // Two steps bring the state into steady running, where its weights are kept, before the
        // change is applied.
        Step(0.1f);
        Step(0.1f);

        c.apply();
        // The transition case needs more than one step: the first starts and ends the transition,
        // the next rearranges the mixers, and after that the new state gets plain update messages.
        for (int step = 0; step < 3; ++step)
            Step(0.1f);
        // Fetched only now, since a finished transition rearranges the mixers and the current one
        // may be another than before.
        RecordingStateMixer& current = run.Mixer().Current();
        EXPECT_FLOAT_EQ(current[0].weight, c.weights[0]) << c.change;
        EXPECT_FLOAT_EQ(current[1].weight, c.weights[1]) << c.change;
        EXPECT_FLOAT_EQ(run.memory->m_CurrentStateDuration, c.duration) << c.change;
        EXPECT_EQ(run.output->m_CurrentStateMessages, kStateUpdateMessages) << c.change;
    }
    // The set has to let go of the rebuilt clip array before that array is destroyed. longClip is
    // not among the fixture's clips, so the test destroys it itself.
    set = builtSet;
    DestroyAnimationSet(rebuilt, heap);
    animation_test::DestroyClip(longClip);
}

TEST_F(StateMachineStepTest, ASteadyStepWritesItsClipTimesThroughTheKeptTargetsWhileTheConnectionsHold)
{
    struct Case
    {
        const char* change;
        std::function<void()> apply;
        bool throughMixer;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"moved connections", [&] { input.m_ConnectionsVersion += 1; }, true},
        {"a parameter write", [&] { parameters.SetFloat(kCycle, 0.75f); }, true},
        {"kept targets not allowed", [] { SetKeptClipTargetsAllowed(false); }, true},
    };
    for (const Case& c : cases)
    {
        ClearRuns();
        input.m_FirstEval = 1;
        parameters.SetFloat(kCycle, 0.25f);
        StateMachineConstant& machine = *MakeStateMachine({MakeState(1, {CycleBlendTree()}, {}, allocator)}, {}, 1, allocator);
        MachineRun& run = Start(machine);
        RecordingStateMixer& current = run.Mixer().Current();
        for (int step = 0; step < 3; ++step)
            Step(0.1f);
        // Each step writes both leaves once; count the writes of the next step by the way they took.
        const auto writes = [&](int RecordingStateMixer::Input::*counter) {
            return current[0].*counter + current[1].*counter;
        };
        const int viaMixer = writes(&RecordingStateMixer::Input::timeUpdates);
        const int viaTarget = writes(&RecordingStateMixer::Input::targetUpdates);
        c.apply();
        Step(0.1f);
        // The switch is not part of the fixture, so it is turned back on right after the one step
        // it is meant for. Otherwise it would also affect the step below and later tests.
        SetKeptClipTargetsAllowed(true);
        EXPECT_EQ(writes(&RecordingStateMixer::Input::timeUpdates) - viaMixer, c.throughMixer ? 2 : 0) << c.change;
        EXPECT_EQ(writes(&RecordingStateMixer::Input::targetUpdates) - viaTarget, c.throughMixer ? 0 : 2) << c.change;
        // Both ways must leave the same time in the clips; only the route differs.
        for (uint32_t leaf = 0; leaf < 2; ++leaf)
            EXPECT_EQ(current[leaf].time.m_NormalizedTime, run.memory->m_CurrentStatePreviousTime) << c.change;

        Step(0.1f);
        // Still counted from before the change. A disturbed case wrote 0 and then 2 times through
        // targets, the undisturbed one 2 and 2, which makes 4.
        EXPECT_EQ(writes(&RecordingStateMixer::Input::targetUpdates) - viaTarget, c.throughMixer ? 2 : 4)
            << c.change << ": the next steady step writes through the targets taken again";
        for (uint32_t leaf = 0; leaf < 2; ++leaf)
            EXPECT_EQ(current[leaf].time.m_NormalizedTime, run.memory->m_CurrentStatePreviousTime) << c.change;
    }
}
}
}
