// Goal: the pose evaluation alone of 500 animators of a 20-bone rig, each a
// mixer of two clip playables, as one job per animator on the job system (as
// the animators' passes run them) costs at most 2x a plain loop that samples
// the same dense curves and blends them by the same weights; both sides timed
// in the processor time of all the process's threads. The whole animator
// update is measured in AnimatorUpdateBenchmarks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Benchmarks/PlainRigSampling.h"
#include "Runtime/Animation/Director/ClipEvaluation.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
constexpr int kAnimatorCount = 500;
constexpr int kBoneCount = 20;
// Four curves, x, y, z and w, for each bone's rotation: 80 in all.
constexpr int kCurveCount = kBoneCount * 4;
// 31 frames enclose 30 intervals, which at 30 samples per second make a clip of exactly one
// second.
constexpr int kFrameCount = 31;
constexpr float kSampleRate = 30.0f;
constexpr float kFrameTime = 1.0f / 60.0f;
// Used by both the mixers and the plain loop, so that the two sides blend alike.
constexpr float kWeights[2] = {0.4f, 0.6f};

// The stored fields of a clip with a dense muscle clip, as the data would hold them.
struct StoredClip
{
    uint32_t muscleClipSize = 1 << 16;
    // Not owned. It must be set before a writing transfer, which dereferences it.
    kinetra::clip::ClipMuscleConstant* muscle = nullptr;
    AnimationClipBindingConstant binding;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(AnimationClip::kClassVersion);
        transfer.Transfer(muscleClipSize, "m_MuscleClipSize");
        if constexpr (TransferFunction::IsWriting())
            transfer.Transfer(*muscle, "m_MuscleClip");
        else
        {
            // A transfer that does not write needs only the field's layout, so a
            // default-constructed value is enough and muscle is not touched.
            kinetra::clip::ClipMuscleConstant declared;
            transfer.Transfer(declared, "m_MuscleClip");
        }
        transfer.Align();
        transfer.Transfer(binding, "m_ClipBindingConstant");
    }
};

// A clip turning every bone about its own axis, phase-shifted per clip, read
// into the clip through its converting read.
AnimationClip* MakeDenseClip(float phase)
{
    // The muscle clip, its samples and its binding come from this allocator and have to last only
    // until they are written to bytes; the clip itself is filled from those bytes.
    kinetra::memory::ChainedAllocator scratch(kMemAnimation);
    auto* muscle = scratch.Construct<kinetra::clip::ClipMuscleConstant>();
    auto* data = scratch.Construct<kinetra::clip::Clip>();
    auto* samples = static_cast<float*>(scratch.Allocate(sizeof(float) * kFrameCount * kCurveCount, 16));
    auto* binding = scratch.Construct<kinetra::ValueArrayConstant>();
    for (int frame = 0; frame < kFrameCount; ++frame)
        for (int bone = 0; bone < kBoneCount; ++bone)
        {
            // Frame 10 of bone 2 at phase 0 gives 1.0 + 0.1 = 1.1, so x is about 0.446 and w about
            // 0.853. Such a quaternion is not of unit length, which is why the plain loop
            // normalises after blending.
            const float angle = 0.1f * float(frame) + phase + 0.05f * float(bone);
            // Samples lie frame after frame, with all curves of a frame together: frame 2 of bone
            // 3 starts at 2 * 80 + 12 = 172.
            float* q = samples + frame * kCurveCount + bone * 4;
            q[0] = std::sin(angle) * 0.5f, q[1] = 0.0f, q[2] = 0.0f, q[3] = std::cos(angle * 0.5f);
        }
    kinetra::clip::DenseClip& dense = data->m_DenseClip;
    dense.m_FrameCount = kFrameCount;
    dense.m_CurveCount = kCurveCount;
    dense.m_SampleRate = kSampleRate;
    dense.m_SampleArraySize = kFrameCount * kCurveCount;
    dense.m_SampleArray.Set(samples);
    data->m_Binding.Set(binding);
    muscle->m_Clip.Set(data);
    muscle->m_StopTime = float(kFrameCount - 1) / kSampleRate;
    muscle->m_LoopTime = true;

    StoredClip stored;
    stored.muscle = muscle;
    // One rotation binding stands for four consecutive curves, so the bindings must follow the
    // bone order of the samples: binding 3 covers curves 12 to 15.
    for (int bone = 0; bone < kBoneCount; ++bone)
    {
        ClipGenericBinding generic;
        generic.path = uint32_t(bone + 1);
        generic.attribute = kTransformQuaternion;
        generic.typeID = 4;
        stored.binding.genericBindings.push_back(generic);
    }
    // The tree and the bytes come from the same Transfer function, so the layout that the
    // converting read follows matches the data it reads.
    TypeTree tree(kMemAnimation);
    TypeTreeBuildTransfer build(tree);
    build.BeginTransfer("Base", "AnimationClip", &stored, 0);
    stored.Transfer(build);
    build.EndTransfer();
    dynamic_array<uint8_t> bytes(kMemAnimation);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    stored.Transfer(write);
    // The cached writer has to be completed before bytes is read or its size is taken below.
    write.GetCachedWriter().CompleteWriting();

    auto* clip = static_cast<AnimationClip*>(Object::ProduceObject(
        AnimationClip::s_ClassTypeRecord, &AnimationClip::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacheReader source(bytes);
    ConvertingReadTransfer read(kNoTransferInstructionFlags, kMemAnimation);
    read.InitRead(tree.Root(), 0, bytes.size()).InitRead(source, 0, bytes.size());
    read.BeginTransfer("Base", "AnimationClip", nullptr, true);
    clip->TransferConvertingRead(read);
    read.EndTransfer();
    read.GetCachedReader().End();
    return clip;
}

// Each rig has its own playables and output, so a job evaluating one rig does not write into
// another's pose.
struct Rig
{
    AnimationMixerPlayable* mixer;
    AnimationClipPlayable* clips[2];
    AnimationEvaluationOutput* output;
};

// The bindings and default values are shared by all rigs through constant, which holds pointers to
// them and therefore needs them to live as long as the rigs.
struct Scene
{
    kinetra::memory::KinetraAllocator allocator{kMemAnimation};
    AnimationClip* clips[2] = {};
    AnimationSetBindings* bindings = nullptr;
    kinetra::ValueArray* defaults = nullptr;
    AnimationEvaluationConstant constant;
    std::vector<Rig> rigs;
};

Scene& GetScene()
{
    // Built on the first call and never deleted, so later calls reuse the same rigs, whose clip
    // times carry on from where the previous run left them.
    static Scene* s_Scene = [] {
        InitializeRuntime();
        if (!JobSystemExists())
            InitializeJobSystems();
        // Classes are registered before their runtime indices are assigned and before the message
        // handler takes the registry; the clips are produced only after all of this.
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        GetEngineMessageHandler().Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        GetDirectorManager();
        auto* scene = new Scene();
        scene->clips[0] = MakeDenseClip(0.0f);
        scene->clips[1] = MakeDenseClip(1.0f);
        scene->bindings = CreateAnimationSetBindings(scene->clips, 2, scene->allocator);
        // A scene returned here has no rigs, which the benchmark detects and reports as an error.
        if (scene->bindings == nullptr || scene->bindings->animationSet == nullptr ||
            scene->bindings->animationSet->valueArrayConstant == nullptr)
            return scene;
        scene->defaults = kinetra::CreateValueArray(*scene->bindings->animationSet->valueArrayConstant, scene->allocator);
        // Rotations default to identity rather than to whatever the new array holds, since an
        // all-zero quaternion is no rotation.
        for (uint32_t i = 0; i < scene->defaults->m_QuaternionCount; ++i)
            scene->defaults->m_QuaternionValues[i] = {0.0f, 0.0f, 0.0f, 1.0f};
        scene->constant.bindings = scene->bindings;
        scene->constant.defaultValues = scene->defaults;
        for (int i = 0; i < kAnimatorCount; ++i)
        {
            PlayableGraph* graph = PlayableGraph::Create();
            Rig rig;
            rig.mixer = graph->CreatePlayable<AnimationMixerPlayable>();
            for (int c = 0; c < 2; ++c)
            {
                rig.clips[c] = graph->CreatePlayable<AnimationClipPlayable>();
                rig.clips[c]->SetClip(scene->clips[c]);
                // No input is named here, so setting weight c next relies on the connections
                // taking the mixer's inputs in order.
                ConnectPlayables(rig.clips[c], 0, rig.mixer, -1);
                rig.mixer->SetInputWeight(c, kWeights[c]);
                rig.clips[c]->Bind(scene->constant);
            }
            rig.mixer->Bind(scene->constant);
            rig.output = CreateEvaluationOutput(scene->constant, scene->allocator);
            scene->rigs.push_back(rig);
        }
        return scene;
    }();
    return *s_Scene;
}

void BM_AnimatorPosesAgainstPlainSampling(benchmark::State& state)
{
    Scene& scene = GetScene();
    // An empty rig list also covers a scene whose bindings failed, and it is tested first so that
    // rigs[0] is not read then.
    if (scene.rigs.empty() || scene.rigs[0].output == nullptr || scene.clips[0]->GetMuscleClip() == nullptr)
    {
        state.SkipWithError("the rigs could not be made");
        return;
    }
    // The plain loop samples the data held by the loaded clips themselves, so both sides read the
    // same curves.
    const kinetra::clip::DenseClip* dense[2] = {&scene.clips[0]->GetMuscleClip()->m_Clip->m_DenseClip,
                                                &scene.clips[1]->GetMuscleClip()->m_Clip->m_DenseClip};
    PlainRigSampling plain(*dense[0], *dense[1], kCurveCount, kAnimatorCount, kWeights);
    const float length = float(kFrameCount - 1) / kSampleRate;
    // Grows by a sixtieth of a second per run and is wrapped by fmod to the one-second clip: 61
    // runs give about 1.017, sampled at about 0.017.
    float plainTime = 0.0f;
    RunBenchmarkPairInProcessTime(
        state, kAnimatorCount,
        [&] {
            JobWaitHandle handle;
            ScheduleParallelJob(
                handle, [](void* userData, unsigned index) {
                    Scene& work = *static_cast<Scene*>(userData);
                    Rig& rig = work.rigs[index];
                    // The job index selects one rig, and its clips are advanced inside the job, so
                    // the measured time includes stepping them. The output is prepared for the
                    // pose pass before the mixer evaluates into it.
                    for (AnimationClipPlayable* clip : rig.clips)
                        clip->AdvanceTime(kFrameTime);
                    PrepareForPass(work.constant, *rig.output, EvaluationPass::kPose);
                    rig.mixer->EvaluatePose(work.constant, *rig.output);
                    benchmark::DoNotOptimize(rig.output->values->m_QuaternionValues[0].w);
                },
                &scene, int(scene.rigs.size()), nullptr);
            // Waiting inside the timed function counts the whole batch and keeps the handle alive
            // until the jobs are done.
            WaitForJob(handle);
        },
        [&] {
            plainTime += kFrameTime;
            plain.Run(std::fmod(plainTime, length));
        });
}
BENCHMARK(BM_AnimatorPosesAgainstPlainSampling)->Unit(benchmark::kMicrosecond);
}
