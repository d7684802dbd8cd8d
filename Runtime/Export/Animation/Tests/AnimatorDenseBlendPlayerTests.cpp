// A controller's blend trees of dense clips in the running player: the pose
// pass that accumulates the clips' rows straight into the animator's output,
// with the bones' rotations stored four at a time, poses every bone exactly
// as the walk down the playable tree with one rotation stored at a time does,
// frame by frame, through weight changes, single clips, transitions both ways
// and changes made to the tree and the bones in play; a steady state steps as
// the general step does through each change that moves what it reads, and the
// graph's steady walk advances every playable as the checked walk does.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/ValueArrayBlend.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/FlatPosePass.h"
#include "Runtime/Animation/StateMachineEvaluation.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformPoseBatch.h"
#include "Tests/Support/GameTestScene.h"

namespace animator_dense_blend_test
{
namespace
{
// Four bones the blend takes at once, two one at a time.
constexpr int kBones = 6;
constexpr int kFrames = 31;
constexpr float kSampleRate = 30.0f;
constexpr int kFrameCount = 60;

std::string Id(const char* name)
{
    return std::to_string(AnimationNameHash(name));
}

std::string BoneName(int bone)
{
    return "Bone" + std::to_string(bone);
}

// The first bones' rotations turning each at its own rate, then the first bone's position unless the clip turns
// bones only; phase shifts the clip. Reversed, the rotations' curves lie in the opposite order of the bones. A
// driving clip's last curve drives the animator's Drive parameter between 0.5 and 1.5. At another sample rate the
// clip lasts as long over as many more frames.
std::string DenseClip(const std::string& name, float phase, bool rotationsOnly, int bones = kBones,
                      bool reversed = false, bool driving = false, float sampleRate = kSampleRate)
{
    const int kCurves = bones * 4 + (rotationsOnly ? 0 : 3) + (driving ? 1 : 0);
    const int frames = int(float(kFrames - 1) * sampleRate / kSampleRate) + 1;
    std::string samples;
    for (int frame = 0; frame < frames; ++frame)
        for (int curve = 0; curve < kCurves; ++curve)
        {
            const float angle = 0.13f * float(frame) + phase + 0.4f * float(curve / 4);
            float value = 0.0f;
            if (driving && curve == kCurves - 1)
                value = 1.0f + 0.5f * std::sin(angle);
            else if (curve >= bones * 4)
                value = std::sin(angle + float(curve));
            else if (curve % 4 == 0)
                value = std::sin(angle) * 0.5f;
            else if (curve % 4 == 2)
                value = -0.25f * std::cos(angle);
            else if (curve % 4 == 3)
                value = std::cos(angle * 0.5f);
            samples += (samples.empty() ? "" : ", ") + std::to_string(value);
        }
    const auto binding = [](int bone, int attribute) {
        return R"({"path": )" + Id(BoneName(bone).c_str()) + R"(, "attribute": )" + std::to_string(attribute) +
               R"(, "script": {"fileID": 0, "pathID": 0}, "typeID": 4, "customType": 0, "isPPtrCurve": 0})";
    };
    std::string bindings;
    for (int bone = 0; bone < bones; ++bone)
        bindings += binding(reversed ? bones - 1 - bone : bone, 2) + ", ";
    if (!rotationsOnly)
        bindings += binding(0, 1) + ", ";
    if (driving)
        bindings += R"({"path": 0, "attribute": )" + Id("Drive") +
                    R"(, "script": {"fileID": 0, "pathID": 0}, "typeID": 95, "customType": 0, "isPPtrCurve": 0}, )";
    bindings.resize(bindings.size() - 2);
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_MuscleClipSize": 65536,
        "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": )" + std::to_string(float(frames - 1) / sampleRate) +
           R"(, "m_LoopTime": true, "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": )" + std::to_string(frames) +
           R"(, "m_CurveCount": )" + std::to_string(kCurves) + R"(, "m_SampleRate": )" + std::to_string(sampleRate) +
           R"(, "m_BeginTime": 0, "m_SampleArray": [)" + samples + R"(]}}}},
        "m_ClipBindingConstant": {"genericBindings": [)" + bindings + "]}}}";
}

// A state whose 1D tree by Speed blends the two clips, first at threshold 0; its trigger leaves it over a fifth of
// a loop. A state without a trigger has no transition to try. Drive multiplies the forward state's speed.
std::string BlendState(const char* name, int firstClip, int destination, const char* trigger)
{
    return R"({"data": {"m_NameID": )" + Id(name) + R"(, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
        "m_SpeedParamID": )" + (firstClip == 0 ? Id("Drive") : std::string("0")) + R"(,
        "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [
            {"data": {"m_BlendType": 0, "m_BlendEventID": )" + Id("Speed") + R"(, "m_ChildIndices": [1, 2],
                      "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}}}},
            {"data": {"m_ClipID": )" + std::to_string(firstClip) + R"(, "m_Duration": 1}},
            {"data": {"m_ClipID": )" + std::to_string(1 - firstClip) + R"(, "m_Duration": 1}}]}}],
        "m_TransitionConstantArray": [)" +
           (trigger == nullptr ? std::string()
                               : R"({"data": {"m_DestinationState": )" + std::to_string(destination) +
                                     R"(, "m_TransitionDuration": 0.2,
            "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 1, "m_EventID": )" + Id(trigger) + "}}]}}") +
           "]}}";
}

// The states blend the first two clips; the others are there for a leaf to be given, the third driving Drive.
// Resting, the forward state has no transition and the reversed one goes back by Back. Count and Flag are read by
// no tree or transition.
std::string BlendController(int64_t first, int64_t second, int64_t third, int64_t fourth, int64_t fifth,
                            bool resting)
{
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Blends", "m_ControllerSize": 16384,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [)" +
           BlendState("Forward", 0, 1, resting ? nullptr : "Go") + ", " +
           BlendState("Reversed", 1, 0, "Back") + R"(],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + Id("Speed") + R"(, "m_Type": 1, "m_Index": 0},
                {"m_ID": )" + Id("Go") + R"(, "m_Type": 9, "m_Index": 0},
                {"m_ID": )" + Id("Back") + R"(, "m_Type": 9, "m_Index": 1},
                {"m_ID": )" + Id("Count") + R"(, "m_Type": 3, "m_Index": 0},
                {"m_ID": )" + Id("Flag") + R"(, "m_Type": 4, "m_Index": 2},
                {"m_ID": )" + Id("Drive") + R"(, "m_Type": 1, "m_Index": 1}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [0.6, 1], "m_IntValues": [0],
                                         "m_BoolValues": [false, false, false]}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(first) + ", " + SceneDocument::Reference(second) + ", " +
           SceneDocument::Reference(third) + ", " + SceneDocument::Reference(fourth) + ", " +
           SceneDocument::Reference(fifth) + "]}}";
}

::Transform* TransformNamed(const std::string& name)
{
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfClass(::Transform::s_ClassTypeRecord, transforms, false);
    for (Object* object : transforms)
        if (std::string(static_cast<::Transform*>(object)->GetGameObjectPtr()->GetName()) == name)
            return static_cast<::Transform*>(object);
    return nullptr;
}

AnimationClip* ClipNamed(const char* name)
{
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfClass(AnimationClip::s_ClassTypeRecord, clips, false);
    for (Object* object : clips)
        if (static_cast<AnimationClip*>(object)->GetName() == core::string(name))
            return static_cast<AnimationClip*>(object);
    return nullptr;
}

struct Rig
{
    ::Animator* animator = nullptr;
    std::vector<::Transform*> bones;

    AnimatorControllerPlayable& Controller() const { return *animator->GetControllerPlayable(); }
    // The mixer of the state-machine mixer's current place.
    AnimationMixerPlayable& CurrentPlace() const
    {
        return *static_cast<AnimationMixerPlayable*>(
            Controller().GetStateMachineMixer(0, 0)->GetInput(0).playable);
    }
    AnimationClipPlayable& CurrentLeaf(int input) const
    {
        return *static_cast<AnimationClipPlayable*>(CurrentPlace().GetInput(input).playable);
    }
};

// Something done to the running rig before the frame's update.
struct Step
{
    int frame;
    std::function<void(Rig&)> act;
};

void SetSpeed(Rig& rig, float speed)
{
    rig.animator->SetFloat(::Animator::StringToHash("Speed"), speed);
}

struct Played
{
    // Per frame every bone's local rotation and position, bit for bit.
    std::vector<std::vector<uint32_t>> poses;
    // Frames whose pose pass went without the walk down the tree.
    int flatFrames = 0;
    // Per frame the current state's record, bit for bit.
    std::vector<std::vector<uint8_t>> states;
    // Per frame the layer mixer's input weight, layer weight and blending of the layer, bit for bit.
    std::vector<std::vector<uint32_t>> layers;
    // Per frame every playable's time, previous time, delay and flags, bit for bit.
    std::vector<std::vector<uint64_t>> times;
    // Frames after which the graph's next walk may be a steady one.
    int steadyWalks = 0;
};

// keptSteps off, every state machine step is a general one; keptLayerWeights off, every prepare step sets the
// layer mixer's weights again; steadyWalk off, the graph's walk checks every playable each frame; drivenParameter
// off, no clip has a curve that drives a parameter (with rotationsOnly, the rig's values are rotations alone).
Played Play(bool flat, const std::vector<Step>& steps, bool resting = false, bool keptSteps = true,
            bool keptLayerWeights = true, bool rotationsOnly = false, bool steadyWalk = true,
            bool drivenParameter = true)
{
    kinetra::SetKeptClipTargetsAllowed(keptSteps);
    AnimatorControllerPlayable::SetKeptLayerWeightsAllowed(keptLayerWeights);
    PlayableGraph::SetSteadyWalkAllowed(steadyWalk);
    Played played;
    SceneDocument scene;
    const int64_t first = scene.AddObject(DenseClip("First", 0.0f, rotationsOnly));
    const int64_t second = scene.AddObject(DenseClip("Second", 1.7f, rotationsOnly));
    const int64_t partial = scene.AddObject(DenseClip("Partial", 0.6f, rotationsOnly, 3, false, drivenParameter));
    const int64_t reversed = scene.AddObject(DenseClip("OtherOrder", 0.9f, rotationsOnly, kBones, true));
    const int64_t finer =
        scene.AddObject(DenseClip("Finer", 0.2f, rotationsOnly, kBones, false, false, 2 * kSampleRate));
    const int64_t controller = scene.AddObject(BlendController(first, second, partial, reversed, finer, resting));
    const SceneDocument::Placed root = scene.AddGameObject(
        "Rig", {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}"});
    // Bones that stand turned and moved, so that an additive layer poses them otherwise than an override one.
    for (int bone = 0; bone < kBones; ++bone)
        scene.AddGameObject(BoneName(bone), {},
                            R"({"m_LocalPosition": {"x": 0.5, "y": 0, "z": 0}, "m_LocalRotation": {"x": 0.1, "y": 0.2,
                                "z": 0.3, "w": 0.92736185}, "m_Father": )" +
                                SceneDocument::Reference(root.transform) + "}");
    GameTestScene game;
    EXPECT_TRUE(game.Build(scene.Text()));
    EXPECT_TRUE(game.Start());
    FlatPosePass::SetEnabled(flat);
    TransformPoseBatch::SetFourAtATime(flat);
    Rig rig;
    if (::Transform* transform = TransformNamed("Rig"))
        rig.animator = static_cast<::Animator*>(
            transform->GetGameObjectPtr()->QueryComponentByType(::Animator::s_ClassTypeRecord));
    for (int bone = 0; bone < kBones; ++bone)
        rig.bones.push_back(TransformNamed(BoneName(bone)));
    EXPECT_NE(rig.animator, nullptr);
    EXPECT_TRUE(std::find(rig.bones.begin(), rig.bones.end(), nullptr) == rig.bones.end());
    for (int frame = 0; frame < kFrameCount && !::testing::Test::HasFailure(); ++frame)
    {
        for (const Step& step : steps)
            if (step.frame == frame)
                step.act(rig);
        game.RunFrames(1);
        std::vector<uint32_t> pose;
        for (const ::Transform* bone : rig.bones)
        {
            const Quaternionf q = bone->GetLocalRotation();
            const Vector3f p = bone->GetLocalPosition();
            for (float value : {q.x, q.y, q.z, q.w, p.x, p.y, p.z})
            {
                uint32_t bits;
                std::memcpy(&bits, &value, sizeof(bits));
                pose.push_back(bits);
            }
        }
        played.poses.push_back(pose);
        const AnimationLayerMixerPlayable* layers = rig.Controller().GetLayerMixer();
        played.flatFrames += layers != nullptr && layers->GetLayerOutput(0) == nullptr ? 1 : 0;
        if (layers != nullptr)
            played.layers.push_back({std::bit_cast<uint32_t>(layers->GetInputWeight(0)),
                                     std::bit_cast<uint32_t>(layers->GetLayerWeight(0)),
                                     uint32_t(layers->GetLayer(0) != nullptr ? layers->GetLayer(0)->additive : 2)});
        const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo(0);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
        played.states.emplace_back(bytes, bytes + sizeof(info));
        const PlayableGraph& graph = *rig.Controller().GetGraph();
        for (PlayableOutput* output : graph.GetOutputs())
            played.steadyWalks += output->WalkList().steady &&
                                  output->WalkList().steadyStateCount == graph.GetPlayableStateCount();
        std::vector<uint64_t> times;
        for (const Playable* playable : graph.GetPlayables())
        {
            times.push_back(std::bit_cast<uint64_t>(playable->GetTime()));
            times.push_back(std::bit_cast<uint64_t>(playable->GetPreviousTime()));
            times.push_back(std::bit_cast<uint64_t>(playable->GetDelay()));
            uint64_t flags = 0;
            for (Playable::Flag flag : {Playable::kTimeSet, Playable::kDone, Playable::kAdvancedNormally,
                                        Playable::kLooped, Playable::kHeldAtDuration, Playable::kConnectionsChanged})
                flags = flags << 1 | (playable->HasFlag(flag) ? 1 : 0);
            times.push_back(flags << 32 | std::bit_cast<uint32_t>(playable->GetAdvancedFromTime()));
        }
        played.times.push_back(times);
    }
    kinetra::SetKeptClipTargetsAllowed(true);
    AnimatorControllerPlayable::SetKeptLayerWeightsAllowed(true);
    PlayableGraph::SetSteadyWalkAllowed(true);
    FlatPosePass::SetEnabled(true);
    TransformPoseBatch::SetFourAtATime(true);
    game.Stop();
    return played;
}

// A change made to the running rig, named.
struct Change
{
    const char* label;
    std::function<void(Rig&)> change;
};

// Every frame's pose, state and layers bit for bit.
void ExpectSamePlay(const Played& kept, const Played& general, const char* label)
{
    ASSERT_EQ(kept.poses.size(), general.poses.size()) << label;
    EXPECT_EQ(kept.layers, general.layers) << label;
    for (size_t frame = 0; frame < kept.poses.size(); ++frame)
    {
        EXPECT_EQ(kept.poses[frame], general.poses[frame]) << label << ", frame " << frame;
        EXPECT_EQ(kept.states[frame], general.states[frame]) << label << ", frame " << frame << "'s state";
    }
}

// Rotations only, the rig's clips turn its bones and move none.
void ExpectSamePoses(const std::vector<Step>& steps, const char* label, bool rotationsOnly = false)
{
    const Played flat = Play(true, steps, false, true, true, rotationsOnly);
    const Played walked = Play(false, steps, false, true, true, rotationsOnly);
    ASSERT_EQ(flat.poses.size(), walked.poses.size()) << label;
    EXPECT_GT(flat.flatFrames, 0) << label << ": the flat pose pass never ran";
    EXPECT_EQ(walked.flatFrames, 0) << label;
    for (size_t frame = 0; frame < flat.poses.size(); ++frame)
        EXPECT_EQ(flat.poses[frame], walked.poses[frame]) << label << ", frame " << frame;
}

TEST(AnimatorDenseBlendPlayerTest, TheFlatPosePassPosesEveryFrameAsTheTreeDoesThroughWeightsAndTransitions)
{
    // Both clips, the first alone at full weight, a transition to the reversed tree interrupted by a cross-fade back,
    // then the transition again and back by its trigger.
    for (bool rotationsOnly : {false, true})
        ExpectSamePoses({{3, [](Rig& rig) { SetSpeed(rig, 0.0f); }},
                         {6, [](Rig& rig) { SetSpeed(rig, 0.3f); }},
                         {9, [](Rig& rig) { rig.animator->SetTrigger(::Animator::StringToHash("Go")); }},
                         {12, [](Rig& rig) { rig.animator->CrossFade(::Animator::StringToHash("Forward"), 0.15f, 0, 0.0f, 0.0f); }},
                         {22, [](Rig& rig) { rig.animator->SetTrigger(::Animator::StringToHash("Go")); }},
                         {30, [](Rig& rig) { SetSpeed(rig, 1.0f); }},
                         {33, [](Rig& rig) { SetSpeed(rig, 0.45f); }},
                         {36, [](Rig& rig) { rig.animator->SetTrigger(::Animator::StringToHash("Back")); }}},
                        rotationsOnly ? "played, rotations only" : "played", rotationsOnly);
}

TEST(AnimatorDenseBlendPlayerTest, TheLayerMixerReportsItsLayerPosedInPlaceAgainAfterTreeFramesAndARebind)
{
    // The flat pass marks the layer mixer once and again only after something cleared the mark: frames the tree
    // poses in between, and a rebind of the playables.
    const auto rebind = [](Rig& rig) { rig.animator->Rebind(false); };
    const Played rebound = Play(true, {{40, rebind}}, true);
    const Played interrupted = Play(true,
                                    {{20, [](Rig&) { FlatPosePass::SetEnabled(false); }},
                                     {25, [](Rig&) { FlatPosePass::SetEnabled(true); }},
                                     {40, rebind}},
                                    true);
    const Played walked = Play(false, {{40, rebind}}, true);
    ASSERT_GT(rebound.flatFrames, 40);
    EXPECT_EQ(interrupted.flatFrames, rebound.flatFrames - 5);
    EXPECT_EQ(interrupted.poses, walked.poses);
    EXPECT_EQ(rebound.poses, walked.poses);
}

TEST(AnimatorDenseBlendPlayerTest, RotationsStoredInTheBonesPlayAsTheValuesWrittenThroughTransitionsAndInterruptions)
{
    // The pair of a rotations-only rig stores into the bones, leaving the output's rotations as they were, except
    // while a transition runs, whose interruption captures the pose the output holds: then the values are written and
    // the bones take them. After each frame: whether the bones hold other rotations than the output's (they went to
    // the bones), and whether the layer was in a transition.
    struct Frame
    {
        bool inBones;
        bool inTransition;
    };
    const auto play = [](bool storeInBones, std::vector<Frame>& frames) {
        std::vector<Step> steps = {
            {3, [](Rig& rig) { SetSpeed(rig, 0.0f); }},
            {6, [](Rig& rig) { SetSpeed(rig, 0.3f); }},
            {9, [](Rig& rig) { rig.animator->SetTrigger(::Animator::StringToHash("Go")); }},
            {12, [](Rig& rig) { rig.animator->CrossFade(::Animator::StringToHash("Forward"), 0.15f, 0, 0.0f, 0.0f); }},
            {22, [](Rig& rig) { rig.animator->SetTrigger(::Animator::StringToHash("Go")); }},
            {30, [](Rig& rig) { SetSpeed(rig, 1.0f); }}};
        for (int frame = 1; frame < kFrameCount; ++frame)
            steps.push_back({frame, [&frames](Rig& rig) {
                                 const kinetra::ValueArray& values = *rig.animator->GetEvaluationOutput()->values;
                                 // Some value that no bone holds (values and bones in their own orders).
                                 bool inBones = false;
                                 for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
                                 {
                                     const kinetra::math::float4& q = values.m_QuaternionValues[i];
                                     const Quaternionf stored = StoredRotation(Quaternionf(q.x, q.y, q.z, q.w));
                                     inBones = inBones || std::none_of(rig.bones.begin(), rig.bones.end(),
                                                                       [&](const ::Transform* bone) {
                                                                           return bone->GetLocalRotation() == stored;
                                                                       });
                                 }
                                 frames.push_back({inBones, GetAnimatorControllerEvaluation()->inTransition(
                                                                rig.Controller(), 0)});
                             }});
        FlatPosePass::SetStoreInBonesAllowed(storeInBones);
        Played played = Play(true, steps, false, true, true, true, true, false);
        FlatPosePass::SetStoreInBonesAllowed(true);
        return played;
    };
    std::vector<Frame> stored, written;
    ExpectSamePlay(play(true, stored), play(false, written), "stored in the bones against written");
    ASSERT_EQ(stored.size(), written.size());
    int inBones = 0, inTransition = 0;
    for (size_t frame = 0; frame < stored.size(); ++frame)
    {
        EXPECT_FALSE(written[frame].inBones) << "frame " << frame;
        EXPECT_FALSE(stored[frame].inBones && stored[frame].inTransition) << "frame " << frame;
        inBones += stored[frame].inBones ? 1 : 0;
        inTransition += stored[frame].inTransition ? 1 : 0;
    }
    EXPECT_GT(inBones, 10);
    EXPECT_GT(inTransition, 0);
}

TEST(AnimatorDenseBlendPlayerTest, ChangesToTheTreeInPlayShowInTheNextFramesPoseAsTheTreeGivesIt)
{
    const Change cases[] = {
        {"a leaf given the other clip", [](Rig& rig) { rig.CurrentLeaf(0).SetClip(ClipNamed("Second")); }},
        {"a leaf given no clip", [](Rig& rig) { rig.CurrentLeaf(1).SetClip(nullptr); }},
        {"a leaf given a clip that poses fewer bones", [](Rig& rig) { rig.CurrentLeaf(1).SetClip(ClipNamed("Partial")); }},
        {"a leaf given a clip whose curves lie in another order",
         [](Rig& rig) { rig.CurrentLeaf(1).SetClip(ClipNamed("OtherOrder")); }},
        {"both leaves given that clip",
         [](Rig& rig) {
             rig.CurrentLeaf(0).SetClip(ClipNamed("OtherOrder"));
             rig.CurrentLeaf(1).SetClip(ClipNamed("OtherOrder"));
         }},
        {"a leaf given a clip as long over more frames", [](Rig& rig) { rig.CurrentLeaf(1).SetClip(ClipNamed("Finer")); }},
        {"a leaf's cycle offset", [](Rig& rig) { rig.CurrentLeaf(0).SetCycleOffset(0.3f); }},
        {"a leaf disconnected", [](Rig& rig) { DisconnectAnimation(rig.CurrentPlace(), 1); }},
        {"a leaf delayed", [](Rig& rig) { rig.CurrentLeaf(0).SetDelay(1.0); }},
        {"the layer made additive", [](Rig& rig) { rig.Controller().GetLayerMixer()->SetLayerAdditive(0, true); }},
        {"the layer masked to one bone",
         [](Rig& rig) {
             kinetra::SkeletonMaskElement element;
             element.m_PathHash = AnimationNameHash("Bone1");
             element.m_Weight = 1.0f;
             kinetra::SkeletonMask mask;
             mask.m_ElementCount = 1;
             mask.m_Data.Set(&element);
             rig.Controller().GetLayerMixer()->SetLayerMask(0, ~uint64_t(0), 0x7FFFFu, &mask);
         }},
        {"the state-machine mixer's next place weighted",
         [](Rig& rig) { rig.Controller().GetStateMachineMixer(0, 0)->SetInputWeight(1, 0.5f); }},
        {"the playing place delayed", [](Rig& rig) { rig.CurrentPlace().SetDelay(0.05); }},
        // New default values, likely where the old ones were, which hold the bones' pose of the frame.
        {"the animator rebound", [](Rig& rig) { rig.animator->Rebind(true); }},
        // Within the port array's room: no playable change is counted.
        {"a port added to the playing place",
         [](Rig& rig) { rig.CurrentPlace().SetInputCount(rig.CurrentPlace().GetInputCount() + 1); }},
    };
    for (const Change& c : cases)
        for (bool rotationsOnly : {false, true})
            ExpectSamePoses({{10, c.change}}, (std::string(c.label) + (rotationsOnly ? ", rotations only" : "")).c_str(),
                            rotationsOnly);
}

namespace
{
// Taken out of the rig and put back in the other order, two bones take each other's slots.
void GiveTwoBonesEachOthersSlots(Rig& rig)
{
    rig.bones[0]->SetParent(nullptr, 0);
    rig.bones[1]->SetParent(nullptr, 0);
    rig.bones[0]->SetParent(TransformNamed("Rig"), 0);
    rig.bones[1]->SetParent(TransformNamed("Rig"), 0);
}

void AddATransformBelowTheRig(Rig&)
{
    GameObject* extra = CreateGameObject("Extra", {"Transform"});
    ASSERT_NE(extra, nullptr);
    static_cast<::Transform*>(extra->QueryComponentByType(::Transform::s_ClassTypeRecord))
        ->SetParent(TransformNamed("Rig"), 0);
}
}

TEST(AnimatorDenseBlendPlayerTest, BonesMovedInPlayArePosedAsTheTreeGivesThem)
{
    // Each change of the rig's hierarchy or of a bone's stored pose shows in the next frame's pose as written one
    // rotation at a time, also where the pair stores the rotations in the bones.
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        // Its parent's change then reaches the bone.
        {"a bone moved below another and back",
         {{10, [](Rig& rig) { rig.bones[2]->SetParent(rig.bones[1], 0); }},
          {16, [](Rig& rig) { rig.bones[2]->SetParent(TransformNamed("Rig"), 0); }}}},
        {"two bones given each other's slots", {{10, &GiveTwoBonesEachOthersSlots}}},
        {"a transform added below the rig", {{10, &AddATransformBelowTheRig}}},
        {"a bone turned between frames",
         {{10, [](Rig& rig) { rig.bones[3]->SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f)); }}}},
    };
    for (const auto& [label, steps] : cases)
    {
        ExpectSamePoses(steps, label);
        // Rotations alone and no parameter driven: the pair stores the rotations in the bones.
        ExpectSamePlay(Play(true, steps, false, true, true, true, true, false),
                       Play(false, steps, false, true, true, true, true, false),
                       (std::string(label) + ", stored in the bones").c_str());
    }
}

TEST(AnimatorDenseBlendPlayerTest, BonesFollowingTheClipsCurvesArePosedAsThroughTheRunsOffsets)
{
    // The bones are made in the order the clips bind them: the pair stores into them in that order, reading neither
    // the run's offsets nor the map, until a change makes them follow the curves no longer (or again).
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"nothing changed", {}},
        {"both leaves given a clip whose curves lie in another order",
         {{10, [](Rig& rig) {
               rig.CurrentLeaf(0).SetClip(ClipNamed("OtherOrder"));
               rig.CurrentLeaf(1).SetClip(ClipNamed("OtherOrder"));
           }}}},
        {"two bones given each other's slots", {{10, &GiveTwoBonesEachOthersSlots}}},
        {"a bone taken out of the rig and put back",
         {{10, [](Rig& rig) { rig.bones[2]->SetParent(nullptr, 0); }},
          {16, [](Rig& rig) { rig.bones[2]->SetParent(TransformNamed("Rig"), 0); }}}},
        {"a transform added below the rig", {{10, &AddATransformBelowTheRig}}},
        {"the blend weighted to the first clip alone and back",
         {{10, [](Rig& rig) { SetSpeed(rig, 0.0f); }}, {14, [](Rig& rig) { SetSpeed(rig, 0.35f); }}}},
    };
    for (const auto& [label, steps] : cases)
    {
        // Rotations alone and no parameter driven: the pair stores the rotations in the bones.
        const Played following = Play(true, steps, false, true, true, true, true, false);
        kinetra::SetBonesFollowingCurvesAllowed(false);
        const Played throughOffsets = Play(true, steps, false, true, true, true, true, false);
        kinetra::SetBonesFollowingCurvesAllowed(true);
        ExpectSamePlay(following, throughOffsets, label);
    }
}

TEST(AnimatorDenseBlendPlayerTest, BonesStoredInPlayMarkTheChangeSystemsAsMarksReadingEveryWordDo)
{
    // Between frames a rotation system comes to look at one bone, a bone's has-changed flag is cleared, the system's
    // changes are gathered, and the system stops looking. Each frame's change bits of every bone are those the marks
    // give that read the span's interest and change words each frame.
    struct Watched
    {
        Played played;
        int system = -1;
        // Per frame every bone's change bits.
        std::vector<std::vector<uint64_t>> changes;
    };
    const auto play = [](bool kept) {
        Watched watched;
        const auto interested = [&watched](bool on) {
            return [&watched, on](Rig& rig) {
                const TransformAccess access = rig.bones[2]->GetTransformAccess();
                GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, watched.system, on);
            };
        };
        std::vector<Step> steps = {
            {9, [&watched](Rig&) {
                 watched.system = GetTransformChangeDispatch().RegisterSystem("BoneWatch", kTransformInterestRotation);
             }},
            {10, interested(true)},
            {13, [](Rig& rig) { rig.bones[4]->SetHasChanged(false); }},
            {15, [&watched](Rig&) { GetTransformChangeDispatch().ClearChangesForSystems(uint64_t(1) << watched.system); }},
            {18, interested(false)}};
        for (int frame = 1; frame < kFrameCount; ++frame)
            steps.push_back({frame, [&watched](Rig& rig) {
                                 std::vector<uint64_t> bits;
                                 for (const ::Transform* bone : rig.bones)
                                 {
                                     const TransformAccess access = bone->GetTransformAccess();
                                     bits.push_back(access.hierarchy->changedSystems[access.index]);
                                 }
                                 watched.changes.push_back(bits);
                             }});
        steps.push_back({kFrameCount - 1, [&watched](Rig&) {
                             int system = watched.system;
                             GetTransformChangeDispatch().UnregisterSystem(system);
                         }});
        TransformPoseBatch::SetSpanWordsKeptAllowed(kept);
        watched.played = Play(true, steps, false, true, true, true, true, false);
        TransformPoseBatch::SetSpanWordsKeptAllowed(true);
        return watched;
    };
    const Watched kept = play(true);
    const Watched read = play(false);
    ExpectSamePlay(kept.played, read.played, "kept span words against read");
    EXPECT_EQ(kept.changes, read.changes);
    // The system was told of the one bone it looked at, and of no other.
    ASSERT_EQ(kept.system, read.system);
    ASSERT_GE(kept.system, 0);
    const uint64_t bit = uint64_t(1) << kept.system;
    int toldOfTheBone = 0;
    for (size_t frame = 0; frame < kept.changes.size(); ++frame)
        for (size_t bone = 0; bone < kept.changes[frame].size(); ++bone)
        {
            const bool told = (kept.changes[frame][bone] & bit) != 0;
            toldOfTheBone += told ? 1 : 0;
            EXPECT_TRUE(!told || bone == 2) << "frame " << frame << ", bone " << bone;
        }
    EXPECT_GT(toldOfTheBone, 4);
    EXPECT_EQ(0u, kept.changes.back()[2] & bit);
}

TEST(AnimatorDenseBlendPlayerTest, ASteadyBlendPlaysEveryFrameAsTheGeneralStepThroughEachChange)
{
    // In a state with no transition to try every frame is a kept steady step until something it reads moves.
    const Change cases[] = {
        {"nothing", [](Rig&) {}},
        {"the blend parameter", [](Rig& rig) { SetSpeed(rig, 0.2f); }},
        {"the animator's speed", [](Rig& rig) { rig.animator->SetSpeed(0.5f); }},
        {"the playing state played from its start",
         [](Rig& rig) { rig.animator->Play(::Animator::StringToHash("Forward"), 0, 0.0f); }},
        {"the other state cross-faded to",
         [](Rig& rig) { rig.animator->CrossFade(::Animator::StringToHash("Reversed"), 0.2f, 0, 0.0f, 0.0f); }},
        {"a leaf given the other clip", [](Rig& rig) { rig.CurrentLeaf(0).SetClip(ClipNamed("Second")); }},
        {"a leaf's time set", [](Rig& rig) { rig.CurrentLeaf(1).SetTime(0.4); }},
        {"a leaf delayed", [](Rig& rig) { rig.CurrentLeaf(0).SetDelay(1.0); }},
        {"a moved playable change count", [](Rig&) { CountPlayableChange(); }},
        {"the blend parameter set to what it holds", [](Rig& rig) { SetSpeed(rig, 0.6f); }},
        {"the blend parameter set and set back",
         [](Rig& rig) {
             SetSpeed(rig, 0.2f);
             SetSpeed(rig, 0.6f);
         }},
        {"an integer no tree reads", [](Rig& rig) { rig.Controller().SetInteger(AnimationNameHash("Count"), 3); }},
        {"a bool no tree reads", [](Rig& rig) { rig.animator->SetBool(::Animator::StringToHash("Flag"), true); }},
        {"a trigger no transition of the state reads",
         [](Rig& rig) { rig.animator->SetTrigger(::Animator::StringToHash("Go")); }},
        {"a trigger set and reset",
         [](Rig& rig) {
             rig.animator->SetTrigger(::Animator::StringToHash("Go"));
             rig.animator->ResetTrigger(::Animator::StringToHash("Go"));
         }},
        {"the trigger of the other state's transition, then that state played",
         [](Rig& rig) {
             rig.animator->SetTrigger(::Animator::StringToHash("Back"));
             rig.animator->Play(::Animator::StringToHash("Reversed"), 0, 0.0f);
         }},
        {"the state's speed parameter", [](Rig& rig) { rig.animator->SetFloat(::Animator::StringToHash("Drive"), 0.5f); }},
        {"a leaf given a clip whose curve drives the state's speed parameter",
         [](Rig& rig) { rig.CurrentLeaf(1).SetClip(ClipNamed("Partial")); }},
        {"the playing state played from its middle",
         [](Rig& rig) { rig.animator->Play(::Animator::StringToHash("Forward"), 0, 0.5f); }},
    };
    for (const Change& c : cases)
        ExpectSamePlay(Play(true, {{10, c.change}}, true), Play(true, {{10, c.change}}, true, false), c.label);
    // A second change a few frames after the first: the step kept again after the first drops at the second.
    const Change seconds[] = {
        {"the blend parameter set again", [](Rig& rig) { SetSpeed(rig, 0.9f); }},
        {"the animator rebound, which takes the parameters' defaults", [](Rig& rig) { rig.animator->Rebind(true); }},
    };
    for (const Change& c : seconds)
    {
        const std::vector<Step> steps = {{10, [](Rig& rig) { SetSpeed(rig, 0.2f); }}, {14, c.change}};
        ExpectSamePlay(Play(true, steps, true), Play(true, steps, true, false), c.label);
    }
}

TEST(AnimatorDenseBlendPlayerTest, ASteadyBlendPlaysAtTheSpeedItsStateParameterGivesAsTheGeneralStep)
{
    // No curve drives the state's speed parameter, so that setting it moves the playing state's speed modifier:
    // once, again after the step was kept at the first value, and set back.
    const auto drive = [](float value) {
        return [value](Rig& rig) { rig.animator->SetFloat(::Animator::StringToHash("Drive"), value); };
    };
    const std::pair<const char*, std::vector<Step>> cases[] = {
        {"set once", {{10, drive(0.5f)}}},
        {"set again", {{10, drive(0.5f)}, {14, drive(2.0f)}}},
        {"set to 0 and back", {{10, drive(0.0f)}, {14, drive(1.0f)}}},
    };
    for (const auto& [label, steps] : cases)
        ExpectSamePlay(Play(true, steps, true, true, true, false, true, false),
                       Play(true, steps, true, false, true, false, true, false), label);
}

TEST(AnimatorDenseBlendPlayerTest, TheSteadyGraphWalkPlaysEveryFrameAsTheCheckedWalkThroughEachChange)
{
    // Each change either moves the graph's state count (the next walk checks every playable again) or is read by
    // the steady walk itself; every playable's time and flags are compared as well as the pose.
    const auto nextPlace = [](Rig& rig) -> Playable& {
        return *rig.Controller().GetStateMachineMixer(0, 0)->GetInput(1).playable;
    };
    const Change cases[] = {
        {"nothing", [](Rig&) {}},
        {"the animator's speed", [](Rig& rig) { rig.animator->SetSpeed(0.5f); }},
        {"a playing leaf's speed", [](Rig& rig) { rig.CurrentLeaf(0).SetSpeed(2.0); }},
        {"the next place's speed", [=](Rig& rig) { nextPlace(rig).SetSpeed(3.0); }},
        {"the next place's time and duration",
         [=](Rig& rig) {
             nextPlace(rig).SetTime(0.25);
             nextPlace(rig).SetDuration(0.5);
         }},
        {"the next place looped", [=](Rig& rig) {
             nextPlace(rig).SetDuration(0.1);
             nextPlace(rig).SetWrapMode(kPlayableWrapLoop);
         }},
        {"the next place paused", [=](Rig& rig) { nextPlace(rig).Pause(); }},
        {"the playing place delayed", [](Rig& rig) { rig.CurrentPlace().SetDelay(0.05); }},
        {"the controller paused and played", [](Rig& rig) {
             rig.Controller().Pause();
             rig.Controller().Play();
         }},
        {"the other state cross-faded to",
         [](Rig& rig) { rig.animator->CrossFade(::Animator::StringToHash("Reversed"), 0.2f, 0, 0.0f, 0.0f); }},
        {"a moved playable change count", [](Rig&) { CountPlayableChange(); }},
        // The controller's steady prepare step declines: the kept layer weights or its kept steady step dropped.
        {"the controller's layer weight", [](Rig& rig) { rig.Controller().SetLayerWeight(0, 0.3f); }},
        {"the layer's input weighted", [](Rig& rig) { rig.Controller().GetLayerMixer()->SetInputWeight(0, 0.25f); }},
        {"the blend parameter", [](Rig& rig) { SetSpeed(rig, 0.2f); }},
        {"a leaf's time set", [](Rig& rig) { rig.CurrentLeaf(1).SetTime(0.4); }},
        {"the controller's time set", [](Rig& rig) { rig.Controller().SetTime(0.75); }},
        {"the controller's input ports dropped", [](Rig& rig) { rig.Controller().SetInputCount(0); }},
    };
    for (const Change& c : cases)
    {
        // The graph's steady frame record was kept before the change.
        bool recorded = false;
        const Step before = {9, [&](Rig& rig) { recorded = rig.Controller().GetGraph()->KeepsSteadyFrame(); }};
        const Played steady = Play(true, {before, {10, c.change}}, true);
        EXPECT_TRUE(recorded) << c.label << ": the graph's steady frame record was in use";
        PlayableGraph::SetSteadyFrameAllowed(false);
        const Played listed = Play(true, {{10, c.change}}, true);
        PlayableGraph::SetSteadyFrameAllowed(true);
        const Played checked = Play(true, {{10, c.change}}, true, true, true, false, false);
        ExpectSamePlay(steady, checked, c.label);
        ExpectSamePlay(listed, checked, c.label);
        EXPECT_EQ(steady.times, checked.times) << c.label;
        EXPECT_EQ(listed.times, checked.times) << c.label;
        // From the second frame to the change at least; a paused playable keeps every later walk a checked one.
        EXPECT_GE(steady.steadyWalks, 9) << c.label << ": the steady walk was in use";
    }
}

TEST(AnimatorDenseBlendPlayerTest, KeptLayerWeightsPlayAsWeightsSetEveryFrameThroughEachChangeOfTheLayers)
{
    // The layer mixer's weights are set again only after something changed them; each change below is undone by
    // the next prepare step as when they are set every frame.
    const Change cases[] = {
        {"nothing", [](Rig&) {}},
        {"the layer's input weighted through its playable",
         [](Rig& rig) { rig.Controller().GetLayerMixer()->SetInputWeight(0, 0.25f); }},
        {"the layer's input weighted to nothing", [](Rig& rig) { rig.Controller().GetLayerMixer()->SetInputWeight(0, 0.0f); }},
        {"the mixer's layer weight", [](Rig& rig) { rig.Controller().GetLayerMixer()->SetLayerWeight(0, 0.5f); }},
        {"the layer made additive", [](Rig& rig) { rig.Controller().GetLayerMixer()->SetLayerAdditive(0, true); }},
        {"the controller's layer weight", [](Rig& rig) { rig.Controller().SetLayerWeight(0, 0.3f); }},
        {"another layer mixer's weight",
         [](Rig& rig) { rig.Controller().GetGraph()->CreatePlayable<AnimationLayerMixerPlayable>()->SetLayerWeight(0, 0.5f); }},
    };
    for (const Change& c : cases)
        for (bool resting : {false, true})
            ExpectSamePlay(Play(true, {{10, c.change}}, resting), Play(true, {{10, c.change}}, resting, true, false),
                           c.label);
}
}
}
