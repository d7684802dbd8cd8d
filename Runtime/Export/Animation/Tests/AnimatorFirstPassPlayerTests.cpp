// The animators' first pass in the running player: a binding that yields only
// its clips' sample times in that pass (no root motion, human pose or animated
// float, the root unbound) takes a short walk of its trees, and every frame of
// a scene comes out the same, bit for bit, as when every first pass walks its
// trees in full; a rebind that gives the binding floats or the root leaves the
// short walk at once, and a receiver of "OnAnimatorMove" added in play hears
// it from the next frame on. The passes' entries kept between frames (with
// the steps their jobs finish while a pass calls no script) and the first
// pass's flat list of playables give every frame as the passes that collect
// their entries and walk their trees each frame, also when a change in play
// (an output, a weight, a disabled or culled animator, a destroyed bone, a
// receiver of "OnAnimatorMove", an event added to a clip, a state machine
// behaviour) must drop what was kept; so does the choice of clips the list
// keeps between frames, when a weight, an input, a delay or a state changes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/SampleTimesList.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Export/Animation/AnimationEvent.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Animation/Tests/AnimatorTestObjects.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/GameTestScene.h"

namespace animator_first_pass_test
{
namespace
{
using animator_test_objects::FindNamed;

constexpr int kAnimatorClass = 95;
constexpr int kTransformClass = 4;
constexpr int kFrameCount = 16;
// The frame whose pass sees the swapped controllers.
constexpr int kSwapFrame = 12;
constexpr int kFrames = 30;

int s_MovesHeard = 0;
int s_EventsHeard = 0;
int s_StateUpdatesHeard = 0;

class MoveCounter : public FenraEngine::ScriptBehaviour
{
public:
    void OnAnimatorMove() { ++s_MovesHeard; }
};

// On BlendRig from the first frame: hears the events of its clips once a change gives them some.
class EventCounter : public FenraEngine::ScriptBehaviour
{
public:
    void OnStep(FenraEngine::AnimationEvent*) { ++s_EventsHeard; }
};

// On the state of the controller "Behaving".
class StateUpdateCounter : public FenraEngine::StateMachineBehaviour
{
public:
    void OnStateUpdate(FenraEngine::Animator*, FenraEngine::AnimatorStateInfo, int32_t) override { ++s_StateUpdatesHeard; }
};

const orrery::MethodDefinition kCounterMethods[] = {ORRERY_METHOD(MoveCounter, OnAnimatorMove)};
const orrery::MethodDefinition kEventCounterMethods[] = {ORRERY_METHOD(EventCounter, OnStep)};
const orrery::MethodDefinition kStateUpdateCounterMethods[] = {
    ORRERY_METHOD(StateUpdateCounter, OnStateUpdate, orrery::kMethodPublic | orrery::kMethodVirtual)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "MoveCounter", ORRERY_CLASS(MoveCounter),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kCounterMethods},
    {.namespaceName = "", .name = "EventCounter", ORRERY_CLASS(EventCounter),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kEventCounterMethods},
    {.namespaceName = "", .name = "StateUpdateCounter", ORRERY_CLASS(StateUpdateCounter),
     .parent = &orrery::ClassOf<FenraEngine::StateMachineBehaviour>, .methods = kStateUpdateCounterMethods}};
const orrery::AssemblyDefinition kAssembly{"AnimatorFirstPassTests", kClasses};

std::string Hash(const char* name)
{
    return std::to_string(AnimationNameHash(name));
}

std::string Binding(const std::string& path, const std::string& attribute, int typeID)
{
    return R"({"path": )" + path + R"(, "attribute": )" + attribute +
           R"(, "script": {"fileID": 0, "pathID": 0}, "typeID": )" + std::to_string(typeID) +
           R"(, "customType": 0, "isPPtrCurve": 0})";
}

// A looping dense clip of kFrameCount frames at 10 a second moving "Bone" (and with root, the rig itself) along x
// by its slope; with speedCurve it also drives the animator's parameter "Speed" from 0 up to 1.
std::string MovingClip(const std::string& name, float slope, bool root = false, bool speedCurve = false)
{
    std::vector<std::string> bindings = {Binding(Hash("Bone"), "1", kTransformClass)};
    if (root)
        bindings.push_back(Binding("0", "1", kTransformClass));
    if (speedCurve)
        bindings.push_back(Binding("0", Hash("Speed"), kAnimatorClass));
    std::string samples;
    int curves = 0;
    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        std::vector<float> row = {slope * float(frame), 0.25f * float(frame % 3), 0.0f};
        if (root)
            row.insert(row.end(), {0.5f * slope * float(frame), 0.0f, 0.0f});
        if (speedCurve)
            row.push_back(float(frame) / float(kFrameCount - 1));
        curves = int(row.size());
        for (float value : row)
            samples += (samples.empty() ? "" : ", ") + std::to_string(value);
    }
    std::string bound;
    for (const std::string& binding : bindings)
        bound += (bound.empty() ? "" : ", ") + binding;
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_MuscleClipSize": 65536,
        "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": )" + std::to_string(float(kFrameCount - 1) / 10.0f) +
           R"(, "m_LoopTime": true, "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": )" + std::to_string(kFrameCount) +
           R"(, "m_CurveCount": )" + std::to_string(curves) + R"(, "m_SampleRate": 10, "m_BeginTime": 0,
            "m_SampleArray": [)" + samples + R"(]}}}},
        "m_ClipBindingConstant": {"genericBindings": [)" + bound + "]}}}";
}

std::string References(const std::vector<int64_t>& clips)
{
    std::string references;
    for (int64_t clip : clips)
        references += (references.empty() ? "" : ", ") + SceneDocument::Reference(clip);
    return references;
}

// One state whose 1D tree by "Speed" blends clips 0 and 1; with a behaviour, the state carries it.
std::string BlendTreeController(const std::string& name, const std::vector<int64_t>& clips, float speed,
                                int64_t behaviour = 0)
{
    const std::string behaviours =
        behaviour == 0 ? std::string()
                       : R"(, "m_StateMachineBehaviours": [)" + SceneDocument::Reference(behaviour) + R"(],
        "m_StateMachineBehaviourVectorDescription": {"m_StateMachineBehaviourRanges": [
            {"first": {"m_StateID": )" + Hash("Base.Blend") + R"(, "m_LayerIndex": 0}, "second": {"m_StartIndex": 0, "m_Count": 1}}],
            "m_StateMachineBehaviourIndices": [0]})";
    return R"({"class": "AnimatorController", "fields": {"m_Name": ")" + name + R"(", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": )" + Hash("Blend") + R"(, "m_FullPathID": )" + Hash("Base.Blend") +
           R"(, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
                          "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [
                              {"data": {"m_BlendType": 0, "m_BlendEventID": )" + Hash("Speed") + R"(, "m_ChildIndices": [1, 2],
                                        "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}}}},
                              {"data": {"m_ClipID": 0, "m_Duration": 1}}, {"data": {"m_ClipID": 1, "m_Duration": 1}}]}}]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + Hash("Speed") + R"(, "m_Type": 1, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [)" + std::to_string(speed) + R"(]}}},
        "m_AnimationClips": [)" + References(clips) + "]" + behaviours + "}}";
}

std::string State(const char* name, int clip, float speed, const std::string& transition)
{
    return R"({"data": {"m_NameID": )" + Hash(name) + R"(, "m_Speed": )" + std::to_string(speed) +
           R"(, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
        "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_ClipID": )" + std::to_string(clip) +
           R"(, "m_Duration": 1}}]}}],
        "m_TransitionConstantArray": [)" + transition + "]}}";
}

// A transition at the exit time that the next state's own transition interrupts (its interruption source 2).
std::string Transition(int destination, float duration, float exitTime)
{
    return R"({"data": {"m_DestinationState": )" + std::to_string(destination) + R"(, "m_TransitionDuration": )" +
           std::to_string(duration) + R"(, "m_HasExitTime": true, "m_ExitTime": )" + std::to_string(exitTime) +
           R"(, "m_InterruptionSource": 2, "m_ConditionConstantArray": []}})";
}

// Three states in a ring, each fading to the next before the last has ended.
std::string RingController(const std::vector<int64_t>& clips)
{
    const std::string states = State("A", 0, 1.0f, Transition(1, 0.6f, 0.3f)) + ", " +
                               State("B", 1, 1.5f, Transition(2, 0.6f, 0.2f)) + ", " +
                               State("C", 2, 0.75f, Transition(0, 0.4f, 0.5f));
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Ring", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [)" + states + R"(],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}]},
        "m_AnimationClips": [)" + References(clips) + "]}}";
}

std::string RigScene()
{
    SceneDocument scene;
    const int64_t slow = scene.AddObject(MovingClip("Slow", 0.1f));
    const int64_t fast = scene.AddObject(MovingClip("Fast", -0.3f));
    const int64_t third = scene.AddObject(MovingClip("Third", 0.7f));
    const int64_t driving = scene.AddObject(MovingClip("Driving", 0.2f, false, true));
    const int64_t rooted = scene.AddObject(MovingClip("Rooted", 0.4f, true));
    const int64_t blend = scene.AddObject(BlendTreeController("Blend", {slow, fast}, 0.4f));
    const int64_t ring = scene.AddObject(RingController({slow, fast, third}));
    // Not on a rig at first: swapped in during play.
    scene.AddObject(BlendTreeController("Driven", {driving, fast}, 0.0f));
    scene.AddObject(BlendTreeController("Rooting", {rooted, fast}, 0.5f));
    const int64_t counter = scene.AddObject(
        R"({"class": "ScriptBehaviour", "fields": {"m_Script": "AnimatorFirstPassTests.dll:StateUpdateCounter"}})");
    scene.AddObject(BlendTreeController("Behaving", {slow, fast}, 0.4f, counter));
    const auto rig = [&](const char* name, int64_t controller) {
        const SceneDocument::Placed placed = scene.AddGameObject(
            name, {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}"});
        scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(placed.transform) + "}");
    };
    rig("BlendRig", blend);
    rig("RingRig", ring);
    rig("DrivenRig", blend);
    rig("RootingRig", blend);
    return scene.Text();
}

::Animator* AnimatorOf(const char* rig)
{
    GameObject* owner = FindNamed<GameObject>(rig);
    return owner != nullptr ? static_cast<::Animator*>(owner->QueryComponentByType(::Animator::s_ClassTypeRecord))
                            : nullptr;
}

FenraEngine::GameObject* ManagedObjectOf(const char* name)
{
    return orrery::Cast<FenraEngine::GameObject>(
        static_cast<orrery::Object*>(GetOrCreateScriptingObject(FindNamed<GameObject>(name))));
}


// The mixer of BlendRig's blend tree: the first plain mixer below the controller playable.
AnimationMixerPlayable* FindPlainMixer(AnimationPlayable& playable)
{
    auto* mixer = dynamic_cast<AnimationMixerPlayable*>(&playable);
    if (mixer != nullptr && dynamic_cast<AnimationStateMachineMixerPlayable*>(mixer) == nullptr)
        return mixer;
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(playable, i))
            if (AnimationMixerPlayable* found = FindPlainMixer(*input))
                return found;
    return nullptr;
}

AnimationMixerPlayable* BlendMixerOf(::Animator& animator)
{
    return animator.GetControllerPlayable() != nullptr ? FindPlainMixer(*animator.GetControllerPlayable()) : nullptr;
}

// Every transform's local position and rotation and the sample times of BlendRig's clips, frame after frame, as
// their bits.
struct Recording
{
    std::vector<std::vector<float>> frames;
    // The parameter "Speed" of DrivenRig's animator and the x of RootingRig's own transform.
    std::vector<float> drivenSpeed;
    std::vector<float> rootingRigX;
    // "OnAnimatorMove", the clips' events and "OnStateUpdate" heard by the end of each frame.
    std::vector<int> movesHeard;
    std::vector<int> eventsHeard;
    std::vector<int> stateUpdatesHeard;
};

// Which of the passes' shortcuts run; every one off is the passes' general path.
struct Ways
{
    bool shortPass = true;
    bool keptEntries = true;
    bool timesList = true;
};
constexpr Ways kGeneralPath{false, false, false};

// A change made in play before the frame of the given number runs.
using Change = std::function<void(int frame)>;

void AppendTransform(const ::Transform& transform, std::vector<float>& frame)
{
    const Vector3f p = transform.GetLocalPosition();
    const Quaternionf q = transform.GetLocalRotation();
    frame.insert(frame.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
}

void Play(Ways ways, Recording& recording, const Change& change = {})
{
    ::Animator::SetSampleTimesPassAllowed(ways.shortPass);
    ::Animator::SetKeptPassEntriesAllowed(ways.keptEntries);
    SampleTimesList::SetEnabled(ways.timesList);
    struct Restore
    {
        ~Restore()
        {
            ::Animator::SetSampleTimesPassAllowed(true);
            ::Animator::SetKeptPassEntriesAllowed(true);
            SampleTimesList::SetEnabled(true);
        }
    } restore;
    s_MovesHeard = 0;
    s_EventsHeard = 0;
    s_StateUpdatesHeard = 0;
    orrery::RegisterAssembly(kAssembly);
    GameTestScene game{{"AnimatorFirstPassTests.dll"}};
    ASSERT_TRUE(game.Build(RigScene()));
    ASSERT_TRUE(game.Start());
    const char* rigs[] = {"BlendRig", "RingRig", "DrivenRig", "RootingRig"};
    for (int frame = 1; frame <= kFrames; ++frame)
    {
        if (frame == 1)
        {
            ASSERT_NE(ManagedObjectOf("BlendRig"), nullptr);
            ASSERT_NE(ManagedObjectOf("BlendRig")->AddComponent<EventCounter>(), nullptr);
        }
        if (change)
        {
            ASSERT_NO_FATAL_FAILURE(change(frame));
        }
        if (frame == kSwapFrame)
        {
            ::Animator* driven = AnimatorOf("DrivenRig");
            ::Animator* rooting = AnimatorOf("RootingRig");
            ASSERT_NE(driven, nullptr);
            ASSERT_NE(rooting, nullptr);
            driven->SetRuntimeAnimatorController(FindNamed<AnimatorController>("Driven"));
            rooting->SetRuntimeAnimatorController(FindNamed<AnimatorController>("Rooting"));
        }
        game.RunFrames(1);
        std::vector<float> values;
        for (const char* rig : rigs)
        {
            GameObject* owner = FindNamed<GameObject>(rig);
            ASSERT_NE(owner, nullptr) << rig;
            const auto* root = static_cast<const ::Transform*>(owner->QueryTransform());
            ASSERT_NE(root, nullptr) << rig;
            ASSERT_LE(root->GetChildCount(), 1u) << rig;
            AppendTransform(*root, values);
            if (root->GetChildCount() == 1)
                AppendTransform(*root->GetChild(0), values);
        }
        // A clip the first pass leaves out keeps the sample time it had.
        if (AnimationMixerPlayable* mixer = BlendMixerOf(*AnimatorOf("BlendRig")))
            for (int i = 0; i < mixer->GetInputCount(); ++i)
                if (AnimationPlayable* input = AnimationInput(*mixer, i); input != nullptr && input->AsClipPlayable())
                    values.push_back(input->AsClipPlayable()->GetSampledValue());
        recording.frames.push_back(values);
        recording.movesHeard.push_back(s_MovesHeard);
        recording.eventsHeard.push_back(s_EventsHeard);
        recording.stateUpdatesHeard.push_back(s_StateUpdatesHeard);
        float speed = -1.0f;
        AnimatorOf("DrivenRig")->GetFloat(::Animator::StringToHash("Speed"), speed);
        recording.drivenSpeed.push_back(speed);
        recording.rootingRigX.push_back(
            static_cast<const ::Transform*>(FindNamed<GameObject>("RootingRig")->QueryTransform())->GetLocalPosition().x);
    }
    game.Stop();
}

TEST(AnimatorFirstPassPlayerTest, TheShortFirstPassGivesEveryFrameBitForBitAsTheFullWalk)
{
    Recording shortPass, fullWalk;
    ASSERT_NO_FATAL_FAILURE(Play({true, false, false}, shortPass));
    ASSERT_NO_FATAL_FAILURE(Play({false, false, false}, fullWalk));
    ASSERT_EQ(shortPass.frames.size(), fullWalk.frames.size());
    for (size_t frame = 0; frame < shortPass.frames.size(); ++frame)
    {
        const std::vector<float>& a = shortPass.frames[frame];
        const std::vector<float>& b = fullWalk.frames[frame];
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "frame " << frame + 1;
    }

    // Each swap gives the binding what the short pass cannot carry; the frames after it show it.
    struct Case
    {
        const char* change;
        const std::vector<float>& values;
        float before;
    };
    const Case cases[] = {
        // The driving clip's curve sets "Speed", held at the first controller's default 0.4 before.
        {"a clip animating a parameter", shortPass.drivenSpeed, 0.4f},
        // The rooting clip poses the rig's own transform, which stood at 0.
        {"a clip posing the rig's root", shortPass.rootingRigX, 0.0f},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(c.values.size(), size_t(kFrames)) << c.change;
        EXPECT_EQ(c.values[kSwapFrame - 2], c.before) << c.change << ": before the swap";
        EXPECT_NE(c.values[kSwapFrame + 1], c.before) << c.change << ": after the swap";
    }
}

void ExpectSameFrames(const Recording& a, const Recording& b, const char* what)
{
    ASSERT_EQ(a.frames.size(), b.frames.size()) << what;
    for (size_t frame = 0; frame < a.frames.size(); ++frame)
    {
        ASSERT_EQ(a.frames[frame].size(), b.frames[frame].size()) << what << ", frame " << frame + 1;
        EXPECT_EQ(std::memcmp(a.frames[frame].data(), b.frames[frame].data(), a.frames[frame].size() * sizeof(float)), 0)
            << what << ", frame " << frame + 1;
    }
    EXPECT_EQ(a.movesHeard, b.movesHeard) << what;
    EXPECT_EQ(a.eventsHeard, b.eventsHeard) << what;
    EXPECT_EQ(a.stateUpdatesHeard, b.stateUpdatesHeard) << what;
}

::Transform* TransformOf(const char* name)
{
    GameObject* owner = FindNamed<GameObject>(name);
    return owner != nullptr ? static_cast<::Transform*>(owner->QueryTransform()) : nullptr;
}

TEST(AnimatorFirstPassPlayerTest, KeptEntriesAndTheListedTimesGiveEveryFrameAsTheGeneralPath)
{
    Recording shortcuts, general;
    ASSERT_NO_FATAL_FAILURE(Play(Ways{}, shortcuts));
    ASSERT_NO_FATAL_FAILURE(Play(kGeneralPath, general));
    ExpectSameFrames(shortcuts, general, "no change");
}

// The change made before the given frame gives every frame as the general path does and shows in that frame: a kept
// form that missed it would differ from the general path there.
void ExpectChangeShownAsByTheGeneralPath(const char* name, int changeFrame, const std::function<void()>& make,
                                         const Recording& unchanged)
{
    const Change change = [&](int frame) {
        if (frame == changeFrame)
            make();
    };
    Recording shortcuts, general;
    ASSERT_NO_FATAL_FAILURE(Play(Ways{}, shortcuts, change)) << name;
    ASSERT_NO_FATAL_FAILURE(Play(kGeneralPath, general, change)) << name;
    ExpectSameFrames(shortcuts, general, name);
    ASSERT_EQ(shortcuts.frames.size(), unchanged.frames.size()) << name;
    const size_t at = size_t(changeFrame - 1);
    EXPECT_TRUE(shortcuts.frames[at] != unchanged.frames[at] || shortcuts.movesHeard[at] != unchanged.movesHeard[at] ||
                shortcuts.eventsHeard[at] != unchanged.eventsHeard[at] ||
                shortcuts.stateUpdatesHeard[at] != unchanged.stateUpdatesHeard[at])
        << name << " shows in frame " << changeFrame;
    EXPECT_EQ(shortcuts.frames[at - 1], unchanged.frames[at - 1]) << name << ": the frame before is unchanged";
}

// Each change is made before kChangeFrame; the kept entries must show it in that frame, as the general path does.
TEST(AnimatorFirstPassPlayerTest, EachChangeThatDropsTheKeptEntriesShowsInTheNextFrame)
{
    constexpr int kChangeFrame = 6;
    struct Case
    {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"an output's weight",
         [] {
             ::Animator* animator = AnimatorOf("BlendRig");
             ASSERT_NE(animator, nullptr);
             ASSERT_FALSE(animator->GetGraph()->GetOutputs().empty());
             animator->GetGraph()->GetOutputs()[0]->SetWeight(0.5f);
         }},
        // At 0 the first pass leaves the source out, and its clips keep their sample times.
        {"an output's weight of 0",
         [] {
             ::Animator* animator = AnimatorOf("BlendRig");
             ASSERT_NE(animator, nullptr);
             ASSERT_FALSE(animator->GetGraph()->GetOutputs().empty());
             animator->GetGraph()->GetOutputs()[0]->SetWeight(0.0f);
         }},
        {"a new output",
         [] {
             // RingRig is driven by BlendRig's controller as well.
             ::Animator* blend = AnimatorOf("BlendRig");
             ::Animator* ring = AnimatorOf("RingRig");
             ASSERT_NE(blend, nullptr);
             ASSERT_NE(ring, nullptr);
             auto* output = blend->GetGraph()->CreateOutput<AnimationPlayableOutput>("Extra");
             output->SetSourcePlayable(blend->GetControllerPlayable());
             output->SetTarget(ring);
             // The director lists a playing graph's outputs when it is played.
             blend->GetGraph()->Stop();
             blend->GetGraph()->Play();
         }},
        {"a disabled animator", [] { AnimatorOf("RingRig")->SetEnabled(false); }},
        // No renderer below the rig: culled completely it is never visible.
        {"a culled animator", [] { AnimatorOf("BlendRig")->SetCullingMode(kAnimatorCullCompletely); }},
        // Invisible, it still takes its first pass, whose frame then ends there.
        {"an animator's transform writes culled",
         [] { AnimatorOf("BlendRig")->SetCullingMode(kAnimatorCullUpdateTransforms); }},
        {"a destroyed bone",
         [] {
             ::Transform* rig = TransformOf("BlendRig");
             ASSERT_NE(rig, nullptr);
             ASSERT_EQ(rig->GetChildCount(), 1u);
             DestroyObjectImmediate(rig->GetChild(0)->GetGameObjectPtr(), false);
         }},
        {"a receiver of \"OnAnimatorMove\" added",
         [] {
             FenraEngine::GameObject* managed = ManagedObjectOf("RingRig");
             ASSERT_NE(managed, nullptr);
             ASSERT_NE(managed->AddComponent<MoveCounter>(), nullptr);
         }},
        // Nothing tells the animators of it: the first pass looks at its clips' events each frame. One every
        // hundredth of a second, so that every frame passes some.
        {"an event added to a clip",
         [] {
             AnimationClip* slow = FindNamed<AnimationClip>("Slow");
             ASSERT_NE(slow, nullptr);
             for (int i = 0; i < kFrameCount * 10; ++i)
             {
                 AnimationEvent event;
                 event.time = 0.01f * float(i);
                 event.functionName = "OnStep";
                 slow->GetEvents().push_back(event);
             }
         }},
        {"a state machine behaviour",
         [] { AnimatorOf("BlendRig")->SetRuntimeAnimatorController(FindNamed<AnimatorController>("Behaving")); }},
    };
    Recording unchanged;
    ASSERT_NO_FATAL_FAILURE(Play(Ways{}, unchanged));
    for (const Case& c : cases)
        ExpectChangeShownAsByTheGeneralPath(c.change, kChangeFrame, c.make, unchanged);
}

// The choice of clips the first pass keeps between frames: each change that may alter it is made before its frame and
// shows there, as in the general path.
TEST(AnimatorFirstPassPlayerTest, EachChangeThatAltersTheKeptChoiceOfClipsShowsInTheNextFrame)
{
    struct Case
    {
        const char* change;
        int frame;
        std::function<void()> make;
    };
    const Case cases[] = {
        // The tree's thresholds are 0 and 1: at 0 the second clip's weight is 0.
        {"a blend weight", 6, [] { AnimatorOf("BlendRig")->SetFloat(::Animator::StringToHash("Speed"), 0.0f); }},
        {"a new input", 6,
         [] {
             ::Animator* animator = AnimatorOf("BlendRig");
             AnimationMixerPlayable* mixer = BlendMixerOf(*animator);
             ASSERT_NE(mixer, nullptr);
             auto* clip = animator->GetGraph()->CreatePlayable<AnimationClipPlayable>();
             clip->SetClip(FindNamed<AnimationClip>("Slow"));
             ASSERT_TRUE(ConnectPlayables(clip, 0, mixer, -1));
             mixer->SetInputWeight(mixer->GetInputCount() - 1, 0.5f);
         }},
        {"a delayed clip", 6,
         [] {
             AnimationMixerPlayable* mixer = BlendMixerOf(*AnimatorOf("BlendRig"));
             ASSERT_NE(mixer, nullptr);
             mixer->GetInput(1).playable->SetDelay(0.25);
         }},
        {"Play", 6, [] { AnimatorOf("RingRig")->Play(::Animator::StringToHash("C"), 0, 0.0f); }},
        {"a cross-fade", 6, [] { AnimatorOf("RingRig")->CrossFade(::Animator::StringToHash("C"), 0.3f, 0, 0.0f, 0.0f); }},
        // The kept clips' times are taken afresh each frame.
        {"the animator's speed", 6, [] { AnimatorOf("BlendRig")->SetSpeed(2.0f); }},
        {"the animator's transform moved by a script", 6,
         [] { TransformOf("BlendRig")->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f)); }},
        // After the swap RootingRig's clip poses its root: with root motion on only the scale binding is written.
        {"root motion switched on", kSwapFrame + 2, [] { AnimatorOf("RootingRig")->SetApplyRootMotion(true); }},
    };
    Recording unchanged;
    ASSERT_NO_FATAL_FAILURE(Play(Ways{}, unchanged));
    for (const Case& c : cases)
        ExpectChangeShownAsByTheGeneralPath(c.change, c.frame, c.make, unchanged);
}

TEST(AnimatorFirstPassPlayerTest, AReceiverOfOnAnimatorMoveAddedInPlayHearsItFromTheNextFrame)
{
    orrery::RegisterAssembly(kAssembly);
    s_MovesHeard = 0;
    GameTestScene game{{"AnimatorFirstPassTests.dll"}};
    ASSERT_TRUE(game.Build(RigScene()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    EXPECT_EQ(s_MovesHeard, 0);
    GameObject* rig = FindNamed<GameObject>("BlendRig");
    ASSERT_NE(rig, nullptr);
    auto* managed = orrery::Cast<FenraEngine::GameObject>(static_cast<orrery::Object*>(GetOrCreateScriptingObject(rig)));
    ASSERT_NE(managed, nullptr);
    ASSERT_NE(managed->AddComponent<MoveCounter>(), nullptr);
    game.RunFrames(4);
    game.Stop();
    EXPECT_EQ(s_MovesHeard, 4) << "once in each frame after the receiver came";
}
}
}
