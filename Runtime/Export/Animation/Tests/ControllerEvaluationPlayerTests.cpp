// A controller and its clips written as JSON and loaded by the real player,
// then evaluated frame by frame through the records a controller playable
// keeps: the memory starts from the constant's defaults and layer weights,
// a float parameter moves through a 1D tree, a synced layer that affects
// timing stretches the state's duration, and a trigger fires its transition
// once at its exit time, which then runs its duration; a 2D freeform tree
// plays each motion alone at its sample point; a walking clip played
// by the controller's state is sampled at the times the state gives its clip
// and moves the root by the clip's displacement per loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/ClipMotion.h"
#include "Runtime/Animation/Director/ClipEvaluation.h"
#include "Runtime/Animation/Director/ControllerEvaluation.h"
#include "Runtime/Animation/StateMachineEvaluation.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/Export/Animation/Tests/AnimatorTestClips.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace controller_evaluation_test
{
namespace
{
using namespace kinetra;
using controller_test::RecordingStateMachineMixer;
using animator_test_clips::StrideClip;
using animator_test_clips::WalkControllerJson;

constexpr uint32_t kSpeed = 1001;
constexpr uint32_t kJump = 1003;
constexpr uint32_t kLocomotion = 2001;

std::string Clip(const char* name, float length)
{
    // The clip has a length but no curves: the tests that use it look at blend weights and
    // durations, for which the stop time is enough.
    return std::string(R"({"class": "AnimationClip", "fields": {"m_Name": ")") + name +
           R"(", "m_MuscleClipSize": 1024, "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": )" + std::to_string(length) +
           "}}}";
}

// Locomotion: a 1D tree by speed over walk (2 s) and run (1 s at double rate) in motion set 0, walk at half
// rate (4 s) in motion set 1; the trigger leaves for Jump at the exit time 0.5 over a quarter of the loop.
std::string ControllerJson(int64_t walk, int64_t run)
{
    // Node 0 is the blend and nodes 1 and 2 are its leaves. A leaf's m_Duration scales its clip's
    // length, so run lasts 1 s * 0.5 = 0.5 s, while walk keeps its 2 s.
    const std::string locomotion = R"({"data": {"m_NodeArray": [
        {"data": {"m_BlendType": 0, "m_BlendEventID": 1001, "m_ChildIndices": [1, 2],
                  "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}}}},
        {"data": {"m_ClipID": 0, "m_Duration": 1}}, {"data": {"m_ClipID": 1, "m_Duration": 0.5}}]}})";
    // The same walk clip with the scale 2: 2 s * 2 = 4 s, a length different from set 0's, so that
    // the synced layer's effect on the duration shows.
    const std::string synced = R"({"data": {"m_NodeArray": [{"data": {"m_ClipID": 0, "m_Duration": 2}}]}})";
    const std::string jump = R"({"data": {"m_NodeArray": [{"data": {"m_ClipID": 1, "m_Duration": 1}}]}})";
    // Both layers name state machine 0 and differ in their motion set, which picks the entry of a
    // state's m_BlendTreeConstantIndexArray. Locomotion has a tree for both sets; Jump has -1 for
    // set 1, as it has no tree there. Speed and the trigger both have m_Index 0 without clashing,
    // because floats and bools lie in separate value arrays.
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Rider", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [
                {"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0, "m_DefaultWeight": 1,
                          "m_SkeletonMask": {"data": {"m_Data": []}}}},
                {"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 1, "m_DefaultWeight": 0.5,
                          "m_SyncedLayerAffectsTiming": true, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": 2001, "m_Loop": true,
                          "m_BlendTreeConstantIndexArray": [0, 1], "m_BlendTreeConstantArray": [)" + locomotion + ", " +
           synced + R"(],
                          "m_TransitionConstantArray": [{"data": {"m_DestinationState": 1, "m_TransitionDuration": 0.25,
                              "m_HasExitTime": true, "m_ExitTime": 0.5,
                              "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 1, "m_EventID": 1003}}]}}]}},
                {"data": {"m_NameID": 2002, "m_BlendTreeConstantIndexArray": [0, -1],
                          "m_BlendTreeConstantArray": [)" + jump + R"(]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 2}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": 1001, "m_Type": 1, "m_Index": 0},
                                                   {"m_ID": 1003, "m_Type": 9, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [0], "m_BoolValues": [false]}}},
        "m_TOS": [{"first": 1001, "second": "Speed"}, {"first": 1003, "second": "Jump"},
                  {"first": 2001, "second": "Locomotion"}, {"first": 2002, "second": "Jump"}],
        "m_AnimationClips": [)" + SceneDocument::Reference(walk) + ", " + SceneDocument::Reference(run) + R"(]}})";
}

// Four motions at the corners of the unit square, blended by two floats in a freeform Cartesian tree,
// with the pair data the editor bakes: per pair (i towards j) the step between them and its inverse square length.
std::string CartesianControllerJson(const int64_t (&clips)[4])
{
    // The order of the corners fixes the clip ids, the leaf order and the order of the expected
    // weights in the freeform test.
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::string positions, magnitudes, pairs, inverses, neighbours, leaves, references;
    for (int i = 0; i < 4; ++i)
    {
        const std::string comma = i == 0 ? "" : ", ";
        positions += comma + R"({"x": )" + std::to_string(corners[i][0]) + R"(, "y": )" + std::to_string(corners[i][1]) + "}";
        magnitudes += comma + std::to_string(std::hypot(corners[i][0], corners[i][1]));
        // Each motion lists the three others as its neighbours, so motion 1 gets "0, 2, 3".
        std::string others;
        for (int j = 0; j < 4; ++j)
            if (j != i)
                others += (others.empty() ? "" : ", ") + std::to_string(j);
        neighbours += comma + R"({"m_NeighborArray": [)" + others + "]}";
        // The comma is unconditional because the leaves follow the blend node in the array. Leaf i
        // therefore becomes node i + 1, which is what the child indices 1 to 4 point at.
        leaves += R"(, {"data": {"m_ClipID": )" + std::to_string(i) + R"(, "m_Duration": 1}})";
        references += comma + SceneDocument::Reference(clips[i]);
    }
    // The target j is the outer loop, so the pair (i, j) lands at i + 4 * j in both arrays. From
    // corner 0 to corner 3 that is entry 12, with the step (1, 1) and the inverse 1 / 2 = 0.5.
    // Swapping the loops would turn the sign of the steps, since the step from j to i is the
    // negative of that from i to j.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const float dx = corners[j][0] - corners[i][0], dy = corners[j][1] - corners[i][1];
            const std::string comma = i == 0 && j == 0 ? "" : ", ";
            pairs += comma + R"({"x": )" + std::to_string(dx) + R"(, "y": )" + std::to_string(dy) + "}";
            // A motion paired with itself has a step of length zero; writing 0 avoids the
            // division, whose infinity would not be a JSON number.
            inverses += comma + std::to_string(i == j ? 0.0f : 1.0f / (dx * dx + dy * dy));
        }
    // The two blend ids name the float parameters at index 0 and 1, so a test sets x through
    // m_FloatValues[0] and y through m_FloatValues[1].
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Strafer", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": 4001, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
                          "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [
                              {"data": {"m_BlendType": 3, "m_BlendEventID": 1001, "m_BlendEventYID": 1002,
                                        "m_ChildIndices": [1, 2, 3, 4], "m_Blend2dData": {"data": {
                                  "m_ChildPositionArray": [)" + positions + R"(], "m_ChildMagnitudeArray": [)" + magnitudes +
           R"(], "m_ChildPairVectorArray": [)" + pairs + R"(], "m_ChildPairAvgMagInvArray": [)" + inverses +
           R"(], "m_ChildNeighborListArray": [)" + neighbours + R"(]}}}})" + leaves + R"(]}}]}}],
                "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": 1001, "m_Type": 1, "m_Index": 0},
                                                   {"m_ID": 1002, "m_Type": 1, "m_Index": 1}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [0, 0]}}},
        "m_AnimationClips": [)" + references + "]}}";
}

// The records of one controller, stepped once a frame as its playable steps them.
class ControllerRun
{
public:
    // Builds the input, memory and workspace from the controller's constant and binds the start
    // state, so that the first Step can follow at once. The run refers to the controller's
    // constant and animation set without owning them, so the controller has to outlive it.
    // leafInputs is the number of inputs for each mixer and has to cover the leaves of the largest
    // tree: 2 for Locomotion, 4 for the freeform tree.
    explicit ControllerRun(const AnimatorController& controller, uint32_t leafInputs = 2)
        : m_Constant(*controller.GetControllerConstant()),
          m_Set(controller.GetAnimationSetBindings()->animationSet),
          m_Input(CreateControllerInput(m_Constant, m_Heap)),
          m_Memory(CreateControllerMemory(m_Constant, m_Heap)),
          m_Workspace(CreateControllerWorkspace(m_Constant, m_Heap))
    {
        const StateMachineConstant& machine = Machine();
        // One mixer per motion set. The pointer array has two places, so a controller run here can
        // have at most two motion sets.
        for (uint32_t i = 0; i < machine.m_MotionSetCount; ++i)
        {
            m_Mixers.emplace_back(leafInputs);
            m_MixerPointers[i] = &m_Mixers.back();
        }
        Output().m_StateMachineMixers = m_MixerPointers;
        Workspace().m_ParameterConstant = m_Constant.m_Values.Get();
        // The evaluation and Step share this scratch array: the state machine marks the triggers
        // it used in it, and Step then turns those marks into cleared parameters.
        Workspace().m_TriggerResetFlags = m_Workspace->m_BoolScratch;
        // Set before the binding below, because StepInput copies the flag into the input. It stays
        // set through the first Step, which clears it at its end.
        m_Memory->m_FirstEval = 1;
        BindCurrentState(machine, StepInput(0.0f), Output(), Memory(), Workspace());
    }
    ~ControllerRun()
    {
        // The records go back to the heap they came from in the reverse of the order they were
        // made, while the heap member is still alive.
        DestroyControllerWorkspace(m_Workspace, m_Heap);
        DestroyControllerMemory(m_Memory, m_Heap);
        DestroyControllerInput(m_Input, m_Heap);
    }

    // Advances the state machine by deltaTime seconds. Zero is useful too: it brings weights and
    // duration up to date with changed parameters without moving the state's time.
    void Step(float deltaTime)
    {
        // The marks of the previous step have to go first; one left over would clear a trigger
        // that the caller has set again since.
        std::fill(m_Workspace->m_BoolScratch, m_Workspace->m_BoolScratch + Values().m_BoolCount, false);
        EvaluateStateMachine(Machine(), StepInput(deltaTime), Output(), Memory(), Workspace());
        // Used triggers are cleared after the evaluation and not during it, so the parameter keeps
        // its value for the whole step. A trigger that no transition used stays set for the next
        // step, which lets it wait for an exit time.
        for (uint32_t i = 0; i < Values().m_BoolCount; ++i)
            if (m_Workspace->m_BoolScratch[i])
                Values().m_BoolValues[i] = false;
        m_Memory->m_FirstEval = 0;
    }

    const ControllerConstant& Constant() const { return m_Constant; }
    const ControllerMemory& Controller() const { return *m_Memory; }
    const ControllerWorkspace& ControllerScratch() const { return *m_Workspace; }
    // This and the accessors below take entry 0, which is enough because the controllers here have
    // a single state machine, shared by their layers.
    const StateMachineConstant& Machine() const { return *m_Constant.m_StateMachineArray[0].Get(); }
    StateMachineMemory& Memory() { return *m_Memory->m_StateMachineMemory[0].Get(); }
    StateMachineOutput& Output() { return *m_Workspace->m_StateMachineOutputs[0]; }
    StateMachineWorkspace& Workspace() { return *m_Workspace->m_StateMachineWorkspaces[0]; }
    ValueArray& Values() { return *m_Memory->m_Values.Get(); }
    // The cast holds because the constructor fills the pointers from m_Mixers. motionSet has to be
    // below the machine's motion set count, since later places stay null.
    RecordingStateMachineMixer& Mixer(uint32_t motionSet) { return *static_cast<RecordingStateMachineMixer*>(m_MixerPointers[motionSet]); }

    // Motion set 1 belongs to the synced layer: its weight counts when it affects timing.
    float m_MotionSetWeights[2] = {1.0f, 0.5f};

private:
    // Built anew for each step, so parameters, motion set weights and the first-evaluation flag
    // that changed between two steps count in the next one.
    StateMachineInput StepInput(float deltaTime)
    {
        StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_AnimationSet = m_Set;
        input.m_Speed = m_Input->m_Speed;
        input.m_Values = m_Memory->m_Values.Get();
        input.m_MotionSetWeights = m_MotionSetWeights;
        input.m_GotoStateRequest = &m_Input->m_GotoStateRequests[0];
        input.m_FirstEval = m_Memory->m_FirstEval;
        return input;
    }

    // Declared before the records because members are initialised in declaration order: the
    // constructor's initialisers already allocate from this heap.
    memory::KinetraAllocator m_Heap{kMemAnimation};
    const ControllerConstant& m_Constant;
    const AnimationSet* m_Set;
    ControllerInput* m_Input;
    ControllerMemory* m_Memory;
    ControllerWorkspace* m_Workspace;
    // A deque keeps its elements in place while it grows at the end; with a vector, adding the
    // second mixer could leave the first pointer dangling.
    std::deque<RecordingStateMachineMixer> m_Mixers;
    StateMachineMixer* m_MixerPointers[2] = {};
};

// Plays the scene and gives its one controller once it has its constant and clip bindings; null otherwise.
const AnimatorController* StartAndFindController(GameTestScene& game, SceneDocument& scene)
{
    // The scene's text is taken just below, so the caller has to have added its clips and
    // controller by now. The result belongs to the loaded game, so a test uses it before it stops
    // the game.
    scene.AddGameObject("Empty", {});
    if (!game.Build(scene.Text()) || !game.Start())
        return nullptr;
    game.RunFrames(1);
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(AnimatorController::s_ClassTypeRecord, found, false);
    // Exactly one controller is accepted: with two, the choice would hang on the order of the
    // search.
    if (found.size() != 1)
        return nullptr;
    const auto* controller = static_cast<const AnimatorController*>(found[0]);
    return controller->GetControllerConstant() != nullptr && controller->GetAnimationSetBindings() != nullptr ? controller
                                                                                                              : nullptr;
}

// The phases share one run, so the state's time carries over from one to the next. The scene holds
// no animator; the records move by the explicit Step calls, not by the frames the game runs.
TEST(ControllerEvaluationPlayerTest, ALoadedControllerBlendsByItsParametersAndTakesItsTriggeredTransition)
{
    SceneDocument scene;
    const int64_t walk = scene.AddObject(Clip("Walk", 2.0f));
    const int64_t run = scene.AddObject(Clip("Run", 1.0f));
    scene.AddObject(ControllerJson(walk, run));
    GameTestScene game;
    const AnimatorController* loaded = StartAndFindController(game, scene);
    ASSERT_NE(loaded, nullptr);
    const AnimatorController& controller = *loaded;
    ControllerRun evaluation(controller);

    // The memory starts from the constant.
    const ControllerMemory& memory = evaluation.Controller();
    ASSERT_EQ(memory.m_LayerCount, 2u);
    EXPECT_EQ(memory.m_LayerWeights[0], 1.0f);
    EXPECT_EQ(memory.m_LayerWeights[1], 0.5f) << "layers start at their default weight";
    EXPECT_EQ(memory.m_Values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(memory.m_Values->m_BoolCount, 1u);
    EXPECT_NE(evaluation.ControllerScratch().m_BoolScratch, nullptr) << "one flag for the trigger";
    EXPECT_NE(evaluation.ControllerScratch().m_MotionSetScratch, nullptr);
    EXPECT_EQ(evaluation.Memory().m_CurrentStateIndex, 0u);

    // Speed 0 plays walk alone: 2 s in motion set 0, 4 s in the synced set of weight 0.5.
    game.RunFrames(1);
    evaluation.Step(0.1f);
    // The synced length is blended in by its weight: halfway from 2 s to 4 s is 3 s. A plain
    // weighted sum would give 4 s instead.
    EXPECT_FLOAT_EQ(evaluation.Memory().m_CurrentStateDuration, 0.5f * 2.0f + 0.5f * 4.0f);
    EXPECT_EQ(evaluation.Mixer(0).Current()[0].clip, controller.GetAnimationSetBindings()->animationSet->clips[0].clip);
    // The weight is read when the next step's input is built, so the duration goes back to 2 s in
    // the step below.
    evaluation.m_MotionSetWeights[1] = 0.0f;
    game.RunFrames(1);
    evaluation.Step(0.1f);
    EXPECT_FLOAT_EQ(evaluation.Memory().m_CurrentStateDuration, 2.0f) << "a synced layer that does not affect timing";

    // The speed moves through the 1D tree: the thresholds 0 and 1 share the weight linearly.
    for (float speed : {0.25f, 0.5f, 1.0f, 1.5f})
    {
        // The speed 1.5 lies past the last threshold and has to give run alone, hence the clamp in
        // the expected weight. At 0.25 the weights are 0.75 and 0.25, and the duration is 0.75 * 2
        // + 0.25 * 0.5 = 1.625 s.
        evaluation.Values().m_FloatValues[0] = speed;
        game.RunFrames(1);
        // With no time passing, the four speeds leave the state where it was, well before the exit
        // time the trigger part relies on.
        evaluation.Step(0.0f);
        const float runWeight = std::min(speed, 1.0f);
        EXPECT_FLOAT_EQ(evaluation.Mixer(0).Current()[0].weight, 1.0f - runWeight) << speed;
        EXPECT_FLOAT_EQ(evaluation.Mixer(0).Current()[1].weight, runWeight) << speed;
        // Walk lasts 2 s, run 0.5 s at its leaf's double rate.
        EXPECT_FLOAT_EQ(evaluation.Memory().m_CurrentStateDuration, (1.0f - runWeight) * 2.0f + runWeight * 0.5f) << speed;
    }

    // Back to walk (2 s a loop); the trigger waits for the exit time at half the loop.
    evaluation.Values().m_FloatValues[0] = 0.0f;
    evaluation.Values().m_BoolValues[0] = true;
    int started = 0;
    int frames = 0;
    int framesInTransition = 0;
    // From the loop's start it takes 8 steps to reach the exit time and about 4 more for the
    // transition, so 40 ends the loop only when the transition fails to start or finish.
    while (!evaluation.Output().m_TransitionEnded && frames < 40)
    {
        game.RunFrames(1);
        // Both values are read before the step, to tell the step that starts the transition from
        // those that run it and to show that the exit time had not been reached before.
        const bool before = evaluation.Memory().m_InTransition;
        const float time = evaluation.Memory().m_CurrentStatePreviousTime;
        evaluation.Step(0.125f);
        ++frames;
        // Counts the steps that began inside the transition: the one that ends it is included, the
        // one that starts it is not.
        if (before)
        {
            ++framesInTransition;
            continue;
        }
        if (!evaluation.Memory().m_InTransition)
            continue;
        // Reached when a step began outside the transition and ended inside it, so a second firing
        // of the trigger would raise the count to 2.
        ++started;
        EXPECT_LT(time, 0.5f);
        EXPECT_GE(evaluation.Memory().m_CurrentStatePreviousTime, 0.5f) << "fired in the step that crossed the exit time";
        // The transition's length is a fraction of the source state's loop, as the state's time
        // is, so the two divide directly. A step that ends at 0.52 is 0.02 past the exit time and
        // starts the transition at 0.02 / 0.25 = 0.08.
        EXPECT_NEAR(evaluation.Memory().m_TransitionTime,
                    (evaluation.Memory().m_CurrentStatePreviousTime - 0.5f) / 0.25f, 1e-4f)
            << "the overshoot is credited";
    }
    EXPECT_EQ(started, 1);
    // The parameter is cleared by Step, from the mark that the transition left in the shared
    // flags.
    EXPECT_FALSE(evaluation.Values().m_BoolValues[0]) << "the trigger was consumed";
    EXPECT_EQ(evaluation.Memory().m_CurrentStateIndex, 1u);
    // A step covers 0.0625 / 0.25 = a quarter of the transition, and the credited overshoot is
    // less than one step. That makes 4 steps; 3 is let through as well for an overshoot that
    // rounds up to a whole step.
    EXPECT_LE(framesInTransition, 4) << "a quarter of the 2 s loop in 1/8 s steps";
    EXPECT_GE(framesInTransition, 3);
    game.Stop();
}

TEST(ControllerEvaluationPlayerTest, AFreeformTreePlaysEachMotionAloneAtItsSamplePoint)
{
    SceneDocument scene;
    int64_t clips[4];
    for (int i = 0; i < 4; ++i)
        clips[i] = scene.AddObject(Clip(("Strafe" + std::to_string(i)).c_str(), 1.0f));
    scene.AddObject(CartesianControllerJson(clips));
    GameTestScene game;
    const AnimatorController* loaded = StartAndFindController(game, scene);
    ASSERT_NE(loaded, nullptr);
    // Four inputs, one for each leaf, because the weights of all four motions are read back below.
    ControllerRun evaluation(*loaded, 4);
    struct Case
    {
        float x, y;
        // In the order of the clips, which is that of the corners: (0, 0), (1, 0), (0, 1), (1, 1).
        float weights[4];
    };
    // Besides the corners, the centre has to share the weight equally, and the middle of the lower
    // edge has to split it between that edge's two motions and leave nothing to the upper ones.
    for (const Case& c : {Case{0, 0, {1, 0, 0, 0}}, Case{1, 0, {0, 1, 0, 0}}, Case{0, 1, {0, 0, 1, 0}},
                          Case{1, 1, {0, 0, 0, 1}}, Case{0.5f, 0.5f, {0.25f, 0.25f, 0.25f, 0.25f}},
                          Case{0.5f, 0, {0.5f, 0.5f, 0, 0}}})
    {
        evaluation.Values().m_FloatValues[0] = c.x;
        evaluation.Values().m_FloatValues[1] = c.y;
        game.RunFrames(1);
        evaluation.Step(0.1f);
        // Motions expected at zero are checked too, so weight leaking to a far corner fails the
        // case.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(evaluation.Mixer(0).Current()[uint32_t(i)].weight, c.weights[i], 1e-5f)
                << "(" << c.x << ", " << c.y << ") motion " << i;
    }
    game.Stop();
}

// Does by hand what playing the clip takes: step the state machine, read the clip times it gave
// the mixer, sample the curves at both times and turn the two samples into root motion.
TEST(ControllerEvaluationPlayerTest, AWalkingClipOfTheControllersStateMovesTheRootByItsDisplacementPerLoop)
{
    SceneDocument scene;
    const int64_t stride = scene.AddObject(StrideClip());
    scene.AddObject(WalkControllerJson(stride));
    GameTestScene game;
    const AnimatorController* loaded = StartAndFindController(game, scene);
    ASSERT_NE(loaded, nullptr);
    const AnimatorController& controller = *loaded;
    const AnimationClip* clip = controller.GetAnimationSetBindings()->animationSet->clips[0].clip;
    ASSERT_NE(clip, nullptr);
    const clip::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    ASSERT_FALSE(muscle->m_Clip.IsNull());
    const clip::Clip& curves = *muscle->m_Clip;

    // What the clip playable keeps: the clip's memory and outputs at the current and previous time.
    memory::KinetraAllocator heap(kMemAnimation);
    // One clip memory serves both sampling times, but the outputs are separate, because the motion
    // is worked out from the two sets of samples together.
    clip::ClipMemory* clipMemory = clip::CreateClipMemory(curves, int32_t(clip::GetClipCurveCount(*muscle)), heap);
    clip::ClipOutput* now = clip::CreateClipOutput(curves, heap);
    clip::ClipOutput* before = clip::CreateClipOutput(curves, heap);
    const float length = muscle->m_StopTime - muscle->m_StartTime;
    // Turns a normalized time into the clip's own time, looped as the clip asks, and samples the
    // curves there. A negative time is passed on as reversed play; fraction and cycles are there
    // because the call takes them, and are not used afterwards.
    auto sample = [&](float normalizedTime, clip::ClipOutput& output) {
        float fraction = 0.0f;
        float cycles = 0.0f;
        clip::ClipInput input;
        input.m_Time = clip::ComputeClipTime(muscle->m_LoopTime, fraction, cycles, normalizedTime < 0.0f, normalizedTime,
                                             muscle->m_StartTime, muscle->m_StopTime, muscle->m_CycleOffset, 1.0f)
                           .time;
        clip::EvaluateClip(curves, input, *clipMemory, output);
    };

    ControllerRun evaluation(controller);
    float travelled = 0.0f;
    for (int frame = 0; frame < 8; ++frame)
    {
        game.RunFrames(1);
        evaluation.Step(0.125f);
        // Read after the step, which is what writes the clip's current and previous time into the
        // mixer.
        const StateClipTime& time = evaluation.Mixer(0).Current()[0].time;
        clip::ClipMuscleInput input;
        // The mixer's times are in seconds and the clip's input is normalized. The stride lasts 1
        // s, so the numbers are equal here, but the division keeps the test right for another
        // length.
        input.m_Time = time.m_Time / length;
        input.m_PreviousTime = time.m_PreviousTime / length;
        sample(input.m_Time, *now);
        sample(input.m_PreviousTime, *before);
        motion::MotionOutput motion;
        // The previous samples come before the current ones; swapped, they would describe the walk
        // backwards.
        clip::EvaluateClipMotion(*muscle, input, before->m_Samples, now->m_Samples, motion, false);
        EXPECT_FLOAT_EQ(motion.m_DeltaTime, 0.125f) << frame;
        // The velocity is in metres a second: 2 * 0.125 = 0.25 m a frame, and eight frames make
        // the 2 m of one stride.
        travelled += motion.m_Velocity.z * motion.m_DeltaTime;
    }
    // At the wrap the z curve falls from 2 back to 0. Unless the loop's displacement is counted
    // there, that drop would cancel the distance walked so far.
    EXPECT_NEAR(travelled, 2.0f, 1e-4f) << "one loop of the clip, across its wrap";
    // Eight steps of 0.125 s in a 1 s state: its time reads 1 after the full loop and is not
    // wrapped back to 0.
    EXPECT_NEAR(evaluation.Memory().m_CurrentStatePreviousTime, 1.0f, 1e-6f);

    // Freed by hand, with the heap that made them and before it goes out of scope.
    clip::DestroyClipOutput(before, heap);
    clip::DestroyClipOutput(now, heap);
    clip::DestroyClipMemory(clipMemory, heap);
    game.Stop();
}

// The walk's root motion moves an animator's transform itself, or a body on its game object takes it as its
// velocity.
TEST(ControllerEvaluationPlayerTest, RootMotionMovesTheTransformOrIsHandedToTheRigidBodyThatTakesIt)
{
    SceneDocument scene;
    const int64_t stride = scene.AddObject(StrideClip());
    const int64_t controller = scene.AddObject(WalkControllerJson(stride));
    // Both objects get the same animator text, so the body is the one difference between them.
    const std::string animator = R"({"class": "Animator", "fields": {"m_ApplyRootMotion": true, "m_Controller": )" +
                                 SceneDocument::Reference(controller) + "}}";
    scene.AddGameObject("Walker", {animator});
    // Gravity is off so that the body's movement comes from the walk and not from falling.
    scene.AddGameObject("Carried", {animator, R"({"class": "Rigidbody", "fields": {"m_UseGravity": false}})"});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(60);
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfClass(Animator::s_ClassTypeRecord, animators, false);
    ASSERT_EQ(animators.size(), 2u);
    // The order in which the search returns the animators does not matter: both get the same
    // position checks, and the owner's name tells which one failed.
    for (Object* object : animators)
    {
        GameObject* owner = static_cast<Animator*>(object)->GetGameObjectPtr();
        const Vector3f position = static_cast<Transform*>(owner->QueryComponentByType(Transform::s_ClassTypeRecord))->GetPosition();
        // Two metres a second of walking: about two after a second of frames.
        EXPECT_GT(position.z, 1.0f) << owner->GetName();
        EXPECT_NEAR(position.x, 0.0f, 1e-4f) << owner->GetName();
        // Only "Carried" has a body; for "Walker" the query gives null and the velocity check is
        // skipped.
        if (auto* body = static_cast<Rigidbody*>(owner->QueryComponentByType(Rigidbody::s_ClassTypeRecord)))
        {
            // The stride covers 2 m in its 1 s loop, so the body should hold about 2 m/s along z.
            EXPECT_NEAR(body->GetVelocity().z, 2.0f, 0.1f) << "the body walks at the clip's speed";
        }
    }
    game.Stop();
}
}
}
