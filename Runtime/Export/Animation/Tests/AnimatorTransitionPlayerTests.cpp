// Transitions of an animator's controller in the running player: the frame
// that ends a transition fires the left state's events only up to the
// transition's end, and an interrupted transition goes on from the pose the
// layer had when it was cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/StateMachineEvaluation.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace animator_transition_test
{
namespace
{
std::vector<std::string> s_Events;
std::vector<float> s_BoneX;
std::vector<FenraEngine::AnimatorStateInfo> s_States;

// Counts the events the animator fires on it and sets the triggers its frames name.
class TransitionEventProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t goFrame = 0;
    int32_t stopFrame = 0;
    // Moves the playable change count every frame, so that no graph walk goes by a kept list.
    bool recursionOnly = false;
    // Frames that change the animator's speed, play "Rest" a quarter in and cross-fade to "Moving"; 0 for none.
    int32_t speedFrame = 0;
    int32_t playFrame = 0;
    int32_t crossFadeFrame = 0;

    void Update()
    {
        ++m_Frame;
        if (recursionOnly)
            CountPlayableChange();
        if (m_Frame == goFrame)
            GetComponent<FenraEngine::Animator>()->SetTrigger(orrery::String::New("Go"));
        if (m_Frame == stopFrame)
            GetComponent<FenraEngine::Animator>()->SetTrigger(orrery::String::New("Stop"));
        if (m_Frame == speedFrame)
            GetComponent<FenraEngine::Animator>()->set_speed(1.75f);
        if (m_Frame == playFrame)
            GetComponent<FenraEngine::Animator>()->Play(int32_t(AnimationNameHash("Rest")), 0, 0.25f);
        if (m_Frame == crossFadeFrame)
            GetComponent<FenraEngine::Animator>()->CrossFade(orrery::String::New("Moving"), 0.3f);
    }
    void LateUpdate()
    {
        s_BoneX.push_back(get_transform()->Find(orrery::String::New("Bone"))->get_localPosition().x);
        s_States.push_back(GetComponent<FenraEngine::Animator>()->GetCurrentAnimatorStateInfo(0));
    }
    void OnEarly() { s_Events.push_back("OnEarly"); }
    void OnLate() { s_Events.push_back("OnLate"); }

private:
    int m_Frame = 0;
};

const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(TransitionEventProbe, goFrame),
                                                ORRERY_FIELD(TransitionEventProbe, stopFrame),
                                                ORRERY_FIELD(TransitionEventProbe, recursionOnly),
                                                ORRERY_FIELD(TransitionEventProbe, speedFrame),
                                                ORRERY_FIELD(TransitionEventProbe, playFrame),
                                                ORRERY_FIELD(TransitionEventProbe, crossFadeFrame)};
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(TransitionEventProbe, Update), ORRERY_METHOD(TransitionEventProbe, LateUpdate),
    ORRERY_METHOD(TransitionEventProbe, OnEarly), ORRERY_METHOD(TransitionEventProbe, OnLate)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "TransitionEventProbe",
                                             ORRERY_CLASS(TransitionEventProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .fields = kProbeFields, .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"AnimatorTransitionTests", kClasses};

std::string Hash(const char* name)
{
    return std::to_string(AnimationNameHash(name));
}

// A looping one-second clip holding the child "Bone" at x, with the clip's event records.
std::string LoopingClip(const std::string& name, float x, const std::string& events = "")
{
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_StopTime": 1, "m_LoopTime": true,
                         "m_Clip": {"data": {"m_ConstantClip": {"data": [)" + std::to_string(x) + R"(, 0, 0]}}}},
        "m_ClipBindingConstant": {"genericBindings": [{"path": )" + Hash("Bone") + R"(, "attribute": 1,
            "script": {"fileID": 0, "pathID": 0}, "typeID": 4, "customType": 0, "isPPtrCurve": 0}]},
        "m_Events": [)" + events + "]}}";
}

std::string State(const char* name, int clip, float speed, const std::string& transitions)
{
    return R"({"data": {"m_NameID": )" + Hash(name) + R"(, "m_Speed": )" + std::to_string(speed) +
           R"(, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
        "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_ClipID": )" + std::to_string(clip) +
           R"(, "m_Duration": 1}}]}}],
        "m_TransitionConstantArray": [)" + transitions + "]}}";
}

// A transition to the state index; trigger empty for one that leaves at its exit time.
std::string Transition(int destination, float duration, const char* trigger, float exitTime, int interruptionSource)
{
    const std::string conditions =
        trigger[0] == 0 ? "" : R"({"data": {"m_ConditionMode": 1, "m_EventID": )" + Hash(trigger) + "}}";
    return R"({"data": {"m_DestinationState": )" + std::to_string(destination) + R"(, "m_TransitionDuration": )" +
           std::to_string(duration) + R"(, "m_HasExitTime": )" + (trigger[0] == 0 ? "true" : "false") +
           R"(, "m_ExitTime": )" + std::to_string(exitTime) + R"(, "m_InterruptionSource": )" +
           std::to_string(interruptionSource) + R"(, "m_ConditionConstantArray": [)" + conditions + "]}}";
}

std::string ControllerJson(const std::vector<int64_t>& clips, const std::string& states)
{
    std::string references;
    for (int64_t clip : clips)
        references += (references.empty() ? "" : ", ") + SceneDocument::Reference(clip);
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Transitions", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_Binding": )" + Hash("Base") + R"(, "m_DefaultWeight": 1,
                                       "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [)" + states + R"(],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + Hash("Go") + R"(, "m_Type": 9, "m_Index": 0},
                                                   {"m_ID": )" + Hash("Stop") + R"(, "m_Type": 9, "m_Index": 1}]}},
            "m_DefaultValues": {"data": {"m_BoolValues": [false, false]}}},
        "m_AnimationClips": [)" + references + "]}}";
}

void PlayRig(const std::vector<std::string>& clips, const std::string& states, int goFrame, int stopFrame, int frames,
             bool recursionOnly = false, const std::string& moreProbeFields = "")
{
    orrery::RegisterAssembly(kAssembly);
    s_Events.clear();
    s_BoneX.clear();
    s_States.clear();
    SceneDocument scene;
    std::vector<int64_t> ids;
    for (const std::string& clip : clips)
        ids.push_back(scene.AddObject(clip));
    const int64_t controller = scene.AddObject(ControllerJson(ids, states));
    const SceneDocument::Placed rig = scene.AddGameObject(
        "Rig", {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}",
                SceneDocument::Script("AnimatorTransitionTests.dll:TransitionEventProbe",
                                      R"("goFrame": )" + std::to_string(goFrame) + R"(, "stopFrame": )" +
                                          std::to_string(stopFrame) + R"(, "recursionOnly": )" +
                                          (recursionOnly ? "1" : "0") + moreProbeFields)});
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
    GameTestScene game{{"AnimatorTransitionTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(frames);
    game.Stop();
}

int Count(const char* event)
{
    int n = 0;
    for (const std::string& fired : s_Events)
        n += fired == event ? 1 : 0;
    return n;
}

TEST(AnimatorTransitionPlayerTest, TheFrameEndingATransitionFiresTheLeftStatesEventsOnlyUpToTheTransitionsEnd)
{
    // Idle runs fast, so the frame that ends its transition (from 0.5 of its loop over a quarter loop) reaches
    // well past 0.75; its events at 0.72 lie before that end, those from 0.76 on after it.
    std::string late;
    for (int i = 0; i < 12; ++i)
        late += R"(, {"time": )" + std::to_string(0.76f + 0.02f * float(i)) + R"(, "functionName": "OnLate"})";
    const std::string idle = LoopingClip("Idle", 2.0f, R"({"time": 0.72, "functionName": "OnEarly"})" + late);
    const std::string moving = LoopingClip("Moving", 5.0f);
    const std::string states =
        State("Idle", 0, 7.0f, Transition(1, 0.25f, "", 0.5f, 0)) + ", " + State("Moving", 1, 1.0f, "");
    ASSERT_NO_FATAL_FAILURE(PlayRig({idle, moving}, states, 0, 0, 30));

    EXPECT_EQ(Count("OnEarly"), 1) << "the span up to the transition's end fires once";
    EXPECT_EQ(Count("OnLate"), 0) << "nothing of the left state past the transition's end";
    ASSERT_FALSE(s_BoneX.empty());
    EXPECT_NEAR(s_BoneX.back(), 5.0f, 1e-4f) << "the transition ended in Moving";
}

TEST(AnimatorTransitionPlayerTest, AnInterruptedTransitionGoesOnFromThePoseItWasCutOffAt)
{
    // Idle (x 2) fades to Moving (x 5) over a whole loop; Moving's own transition to Rest (x 8) interrupts it.
    const std::string states = State("Idle", 0, 1.0f, Transition(1, 1.0f, "Go", 0.0f, 2)) + ", " +
                               State("Moving", 1, 1.0f, Transition(2, 1.0f, "Stop", 0.0f, 0)) + ", " +
                               State("Rest", 2, 1.0f, "");
    constexpr int kGo = 5, kStop = 20;
    ASSERT_NO_FATAL_FAILURE(PlayRig({LoopingClip("Idle", 2.0f), LoopingClip("Moving", 5.0f), LoopingClip("Rest", 8.0f)},
                                    states, kGo, kStop, 60));

    ASSERT_GE(s_BoneX.size(), 60u);
    const float cutOff = s_BoneX[kStop - 2];
    ASSERT_GT(cutOff, 2.0f + 1e-3f) << "the first transition was under way";
    ASSERT_LT(cutOff, 5.0f - 1e-3f) << "the first transition had not ended";
    for (size_t frame = kStop - 1; frame < s_BoneX.size(); ++frame)
        EXPECT_GE(s_BoneX[frame], cutOff - 1e-3f) << "frame " << frame + 1 << " blends on from the captured pose";
    EXPECT_NEAR(s_BoneX.back(), 8.0f, 1e-4f) << "the interrupting transition ends in Rest";
}

// Idle fades to Moving on "Go"; Moving's "Stop" to Rest interrupts it; Rest leaves for Idle at half its loop.
void PlayThreeStateRig(bool recursionOnly)
{
    const std::string idle = LoopingClip("Idle", 2.0f, R"({"time": 0.3, "functionName": "OnEarly"})");
    const std::string states = State("Idle", 0, 1.5f, Transition(1, 0.5f, "Go", 0.0f, 2)) + ", " +
                               State("Moving", 1, 1.0f, Transition(2, 1.0f, "Stop", 0.0f, 0)) + ", " +
                               State("Rest", 2, 2.0f, Transition(0, 0.25f, "", 0.5f, 0));
    PlayRig({idle, LoopingClip("Moving", 5.0f), LoopingClip("Rest", 8.0f)}, states, 5, 14, 90, recursionOnly);
}

TEST(AnimatorTransitionPlayerTest, KeptGraphWalksPlayTheControllerAsTheRecursionDoes)
{
    ASSERT_NO_FATAL_FAILURE(PlayThreeStateRig(false));
    const std::vector<float> keptX = s_BoneX;
    const std::vector<std::string> keptEvents = s_Events;
    ASSERT_NO_FATAL_FAILURE(PlayThreeStateRig(true));
    ASSERT_GE(keptX.size(), 90u);
    EXPECT_EQ(keptX, s_BoneX) << "every frame's pose";
    EXPECT_EQ(keptEvents, s_Events);
}

// The three-state rig, with the animator's speed changed, a Play and a cross-fade later on; every step general
// when the memo of a steady step is not allowed, every clip time written through the state mixers when the
// memo's kept clip targets are not.
void PlayChangingRig(bool memoAllowed, bool targetsAllowed = true)
{
    kinetra::SetStateMotionsMemoAllowed(memoAllowed);
    kinetra::SetKeptClipTargetsAllowed(targetsAllowed);
    struct Restore
    {
        ~Restore()
        {
            kinetra::SetStateMotionsMemoAllowed(true);
            kinetra::SetKeptClipTargetsAllowed(true);
        }
    } restore;
    const std::string idle = LoopingClip("Idle", 2.0f, R"({"time": 0.3, "functionName": "OnEarly"})");
    const std::string rest = LoopingClip("Rest", 8.0f, R"({"time": 0.6, "functionName": "OnLate"})");
    const std::string states = State("Idle", 0, 1.5f, Transition(1, 0.5f, "Go", 0.0f, 2)) + ", " +
                               State("Moving", 1, 1.0f, Transition(2, 1.0f, "Stop", 0.0f, 0)) + ", " +
                               State("Rest", 2, 2.0f, Transition(0, 0.25f, "", 0.5f, 0));
    PlayRig({idle, LoopingClip("Moving", 5.0f), rest}, states, 5, 14, 120, false,
            R"(, "speedFrame": 40, "playFrame": 62, "crossFadeFrame": 80)");
}

// What a played rig recorded.
struct PlayedRig
{
    std::vector<float> boneX = s_BoneX;
    std::vector<std::string> events = s_Events;
    std::vector<FenraEngine::AnimatorStateInfo> states = s_States;
};

// The latest play recorded what the earlier one did, frame for frame and bit for bit.
void ExpectPlayedAsBefore(const PlayedRig& before, size_t frames, const char* how)
{
    ASSERT_GE(before.boneX.size(), frames);
    EXPECT_EQ(before.boneX, s_BoneX) << how << ": every frame's pose";
    EXPECT_EQ(before.events, s_Events) << how << ": every clip event, in order";
    ASSERT_EQ(before.states.size(), s_States.size());
    for (size_t frame = 0; frame < s_States.size(); ++frame)
        EXPECT_EQ(std::memcmp(&before.states[frame], &s_States[frame], sizeof(FenraEngine::AnimatorStateInfo)), 0)
            << how << ": frame " << frame + 1 << "'s state info";
}

TEST(AnimatorTransitionPlayerTest, SteadyStepsPlayEveryFrameAsTheGeneralStep)
{
    ASSERT_NO_FATAL_FAILURE(PlayChangingRig(true));
    const PlayedRig steady;
    for (const bool memoAllowed : {false, true})
    {
        ASSERT_NO_FATAL_FAILURE(PlayChangingRig(memoAllowed, false));
        ExpectPlayedAsBefore(steady, 120, memoAllowed ? "clip times written through the mixers" : "general steps");
    }
    // The run went through what it names: each state played, and events fired after the speed change.
    std::vector<int32_t> names;
    for (const FenraEngine::AnimatorStateInfo& info : s_States)
        if (names.empty() || names.back() != info.m_Name)
            names.push_back(info.m_Name);
    EXPECT_GE(names.size(), 5u) << "Idle, Moving, Rest, Idle, then Play and the cross-fade";
    EXPECT_GE(std::count(s_Events.begin(), s_Events.end(), "OnLate"), 1);
}

// Idle fades to Moving on "Go", Moving to Rest on "Stop"; Rest has no transition to try until the cross-fade takes
// the rig back to Moving. The animator's speed changes and Rest is played again while it rests.
void PlayRestingRig(bool targetsAllowed)
{
    kinetra::SetKeptClipTargetsAllowed(targetsAllowed);
    struct Restore
    {
        ~Restore() { kinetra::SetKeptClipTargetsAllowed(true); }
    } restore;
    const std::string rest = LoopingClip("Rest", 8.0f, R"({"time": 0.6, "functionName": "OnLate"})");
    const std::string states = State("Idle", 0, 1.5f, Transition(1, 0.5f, "Go", 0.0f, 2)) + ", " +
                               State("Moving", 1, 1.0f, Transition(2, 0.1f, "Stop", 0.0f, 0)) + ", " +
                               State("Rest", 2, 2.0f, "");
    PlayRig({LoopingClip("Idle", 2.0f), LoopingClip("Moving", 5.0f), rest}, states, 5, 14, 100, false,
            R"(, "speedFrame": 40, "playFrame": 62, "crossFadeFrame": 80)");
}

TEST(AnimatorTransitionPlayerTest, AStateWithNoTransitionToTryPlaysEveryFrameAsTheGeneralStep)
{
    ASSERT_NO_FATAL_FAILURE(PlayRestingRig(true));
    const PlayedRig kept;
    ASSERT_NO_FATAL_FAILURE(PlayRestingRig(false));
    ExpectPlayedAsBefore(kept, 100, "the general step");
    const int32_t restName = int32_t(AnimationNameHash("Rest"));
    EXPECT_GE(std::count_if(s_States.begin(), s_States.end(),
                            [&](const FenraEngine::AnimatorStateInfo& info) { return info.m_Name == restName; }),
              40)
        << "Rest played from the stop to the cross-fade";
    EXPECT_NE(s_States.back().m_Name, restName) << "the cross-fade left Rest";
    EXPECT_GE(std::count(s_Events.begin(), s_Events.end(), "OnLate"), 2) << "Rest played for several loops";
}

TEST(AnimatorTransitionPlayerTest, ATransitionAfterAnInterruptedOneEndsPlaysItsDestination)
{
    ASSERT_NO_FATAL_FAILURE(PlayThreeStateRig(false));
    ASSERT_GE(s_BoneX.size(), 90u);
    EXPECT_NEAR(*std::max_element(s_BoneX.begin(), s_BoneX.end()), 8.0f, 1e-4f) << "the interrupting transition ended in Rest";
    EXPECT_NEAR(s_BoneX.back(), 2.0f, 1e-4f) << "Rest's exit-time transition ended in Idle, not in the captured pose";
    EXPECT_GE(Count("OnEarly"), 2) << "Idle's event fires again once Idle plays again";
}
}
}
