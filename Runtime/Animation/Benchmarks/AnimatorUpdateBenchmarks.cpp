// Goal: updating 500 animators of a 20-bone rig in the started player (the
// director's animator phases of a new frame: each graph's prepare step, then
// both passes in jobs of a few animators, the pose written to the bones) costs at most 2x a
// plain loop that samples the same two dense clips, blends them by the
// same weights and sets the same bones' local rotations. Each animator plays a one-state controller whose 1D blend
// tree weighs the clips 0.4 and 0.6. A second pair plays the same frames with
// the pose pass storing the rotations in the bones and writing the values.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Benchmarks/PlainRigSampling.h"
#include "Runtime/Animation/Director/ClipEvaluation.h"
#include "Runtime/Animation/Playables/FlatPosePass.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace
{
constexpr int kRigCount = 500;
constexpr int kBoneCount = 20;
constexpr int kCurveCount = kBoneCount * 4;
constexpr int kFrameCount = 31;
constexpr float kSampleRate = 30.0f;
constexpr float kBlend = 0.6f;
// The director phases of an animator's two passes while the world plays.
constexpr int kStateMachinePhase = 3;
constexpr int kPosePhase = 4;

// Every bone turning about its own axis, phase-shifted per clip.
float Sample(int frame, int curve, float phase)
{
    const float angle = 0.1f * float(frame) + phase + 0.05f * float(curve / 4);
    switch (curve % 4)
    {
    case 0: return std::sin(angle) * 0.5f;
    case 3: return std::cos(angle * 0.5f);
    default: return 0.0f;
    }
}

std::string DenseClip(const std::string& name, float phase)
{
    std::string samples, bindings;
    for (int frame = 0; frame < kFrameCount; ++frame)
        for (int curve = 0; curve < kCurveCount; ++curve)
            samples += (samples.empty() ? "" : ", ") + std::to_string(Sample(frame, curve, phase));
    for (int bone = 0; bone < kBoneCount; ++bone)
        bindings += std::string(bone == 0 ? "" : ", ") + R"({"path": )" +
                    std::to_string(AnimationNameHash(("Bone" + std::to_string(bone)).c_str())) +
                    R"(, "attribute": 2, "script": {"fileID": 0, "pathID": 0}, "typeID": 4, "customType": 0,
                        "isPPtrCurve": 0})";
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_MuscleClipSize": 65536,
        "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": )" + std::to_string(float(kFrameCount - 1) / kSampleRate) +
           R"(, "m_LoopTime": true, "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": )" + std::to_string(kFrameCount) +
           R"(, "m_CurveCount": )" + std::to_string(kCurveCount) + R"(, "m_SampleRate": )" + std::to_string(kSampleRate) +
           R"(, "m_BeginTime": 0, "m_SampleArray": [)" + samples + R"(]}}}},
        "m_ClipBindingConstant": {"genericBindings": [)" + bindings + "]}}}";
}

std::string BlendController(int64_t first, int64_t second)
{
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Rig", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": 1, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
                          "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [
                              {"data": {"m_BlendType": 0, "m_BlendEventID": 1001, "m_ChildIndices": [1, 2],
                                        "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}}}},
                              {"data": {"m_ClipID": 0, "m_Duration": 1}}, {"data": {"m_ClipID": 1, "m_Duration": 1}}]}}]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": 1001, "m_Type": 1, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [)" + std::to_string(kBlend) + R"(]}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(first) + ", " + SceneDocument::Reference(second) + "]}}";
}

std::string RigScene()
{
    SceneDocument scene;
    const int64_t first = scene.AddObject(DenseClip("First", 0.0f));
    const int64_t second = scene.AddObject(DenseClip("Second", 1.0f));
    const int64_t controller = scene.AddObject(BlendController(first, second));
    for (int rig = 0; rig < kRigCount; ++rig)
    {
        const SceneDocument::Placed root = scene.AddGameObject(
            "Rig" + std::to_string(rig),
            {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}"});
        for (int bone = 0; bone < kBoneCount; ++bone)
            scene.AddGameObject("Bone" + std::to_string(bone), {},
                                R"({"m_Father": )" + SceneDocument::Reference(root.transform) + "}");
    }
    return scene.Text();
}

const kinetra::clip::DenseClip* DenseClipNamed(const char* name)
{
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfClass(AnimationClip::s_ClassTypeRecord, clips, false);
    for (Object* object : clips)
    {
        auto* clip = static_cast<AnimationClip*>(object);
        if (clip->GetName() == core::string(name) && clip->GetMuscleClip() != nullptr)
            return &clip->GetMuscleClip()->m_Clip->m_DenseClip;
    }
    return nullptr;
}

// The bones of every rig, rig after rig, each rig's in the order of its clips' curves.
std::vector<Transform*> RigBones()
{
    std::vector<Transform*> bones;
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfClass(Animator::s_ClassTypeRecord, animators, false);
    for (Object* animator : animators)
    {
        GameObject* rig = static_cast<Animator*>(animator)->GetGameObjectPtr();
        auto* root = rig != nullptr ? static_cast<Transform*>(rig->QueryTransform()) : nullptr;
        for (int bone = 0; root != nullptr && bone < int(root->GetChildCount()) && bone < kBoneCount; ++bone)
            bones.push_back(root->GetChild(bone));
    }
    return bones;
}

void BM_AnimatorUpdateAgainstPlainSampling(benchmark::State& state)
{
    GameTestScene game;
    if (!game.Build(RigScene()) || !game.Start())
    {
        state.SkipWithError("the scene did not start");
        return;
    }
    game.RunFrames(3);
    const kinetra::clip::DenseClip* dense[2] = {DenseClipNamed("First"), DenseClipNamed("Second")};
    if (dense[0] == nullptr || dense[1] == nullptr)
    {
        state.SkipWithError("the clips did not load");
        game.Stop();
        return;
    }
    DirectorManager& director = GetDirectorManager();
    const float weights[2] = {1.0f - kBlend, kBlend};
    const float length = float(kFrameCount - 1) / kSampleRate;
    PlainRigSampling plain(*dense[0], *dense[1], kCurveCount, kRigCount, weights);
    plain.SetBones(RigBones());
    float plainTime = 0.0f;
    RunBenchmarkPairInProcessTime(
        state, kRigCount,
        [&] {
            // A new frame each time, so that the graphs advance and the poses change as the plain side's do.
            director.FrameTimeStep();
            director.PhaseStep(kStateMachinePhase);
            director.PhaseStep(kPosePhase);
        },
        [&] {
            plainTime += 1.0f / 60.0f;
            plain.Run(std::fmod(plainTime, length));
        });
    game.Stop();
}
FENRA_BENCHMARK_PAIR(BM_AnimatorUpdateAgainstPlainSampling);

// Goal: the same frames of the same animators, their pose passes storing the rotations straight into the bones,
// cost less than writing them into the output values and storing them from there (ratio below 1).
void BM_AnimatorRotationsInBonesAgainstThroughValues(benchmark::State& state)
{
    GameTestScene game;
    if (!game.Build(RigScene()) || !game.Start())
    {
        state.SkipWithError("the scene did not start");
        return;
    }
    game.RunFrames(3);
    DirectorManager& director = GetDirectorManager();
    const auto frame = [&] {
        director.FrameTimeStep();
        director.PhaseStep(kStateMachinePhase);
        director.PhaseStep(kPosePhase);
    };
    RunBenchmarkPairInRealTime(state, kRigCount, frame, frame,
                               [](bool inBones) { FlatPosePass::SetStoreInBonesAllowed(inBones); });
    FlatPosePass::SetStoreInBonesAllowed(true);
    game.Stop();
}
FENRA_BENCHMARK_PAIR(BM_AnimatorRotationsInBonesAgainstThroughValues);
}
