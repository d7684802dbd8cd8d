#pragma once

// The animator component: animates its game object's hierarchy and bound
// properties from an animator controller, through a playable graph it owns
// whose animation output ("AnimatorOuput") is fed by the controller's
// playable; other animation outputs may target it as well. It binds the
// clips of every source that drives it to its transforms and properties,
// and the director runs its two passes per frame: root motion, events and
// state messages first, then the pose and the property writes. Main thread
// only; a pass's jobs touch one animator's data at a time, and a pose job
// the bones of its animator's hierarchy when no other animator shares it.

#include <cstdint>

#include "Runtime/Animation/AnimatorAvatarBinding.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Animation/Playables/FlatPosePass.h"
#include "Runtime/Animation/Playables/SampleTimesList.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/Transform/TransformPoseBatch.h"
#include "Runtime/Serialization/PPtr.h"

class AnimationClip;
struct AnimationEventRecord;
class AnimationPlayable;
class AnimationPlayableOutput;
class AnimatorControllerPlayable;
class Avatar;
class Playable;
class PlayableGraph;
class PlayableOutput;
class Renderer;
struct TransformBinding;
struct TransformHierarchy;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
namespace kinetra
{
struct AvatarConstant;
}

enum AnimatorUpdateMode : int32_t
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdateAnimatePhysics = 1,
    kAnimatorUpdateUnscaledTime = 2,
};

enum AnimatorCullingMode : int32_t
{
    kAnimatorAlwaysAnimate = 0,
    kAnimatorCullUpdateTransforms = 1,
    kAnimatorCullCompletely = 2,
};

class Animator : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kClassVersion = 3;

    Animator(MemLabelId label, ObjectCreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Outputs that drive the animator -----------------------------------------
    void AddOutput(AnimationPlayableOutput& output);
    void RemoveOutput(AnimationPlayableOutput& output);
    void SourceChanged(Playable& source, int port);
    bool HasBoundPlayables() const { return !m_BoundOutputs.empty(); }

    // The director's passes over the animation outputs of a phase.
    static void RunStateMachinePass(const dynamic_array<PlayableOutput*>& outputs);
    static void RunPosePass(const dynamic_array<PlayableOutput*>& outputs);
    // Both passes at once by the given time, also while disabled.
    void Update(float deltaTime);
    // Whether a binding whose first pass yields nothing but sample times takes the short first pass (on by
    // default; off, every first pass walks its trees in full, which gives the same results).
    static void SetSampleTimesPassAllowed(bool allowed);
    // Whether the director's passes keep their entries between frames while nothing they are collected from
    // changed (on by default; off, every pass collects its entries again, which gives the same results).
    static void SetKeptPassEntriesAllowed(bool allowed);
    // Something the passes' entries are collected from changed (an output's target or source, an animator's
    // enabled, initialised, visible or culling state): the next passes collect them again.
    static void NotePassInputsChanged();

    // Bindings --------------------------------------------------------------
    void Rebind(bool writeDefaults);
    // The rebind of every live animator when the engine's managed method caches are cleared.
    void RebindFromCallback();
    bool EnsureInitialized();
    void ClearBindings();
    // The controller changed or is going away: the bindings and the controller playable go,
    // and the next pass builds a new one from the controller if it still exists.
    void OnControllerModified();
    // A bound clip changed or is going away: the bindings go and the animator's users hear of it.
    void OnMotionModified();
    void AddUser(UserList& user) { m_Users.AddUser(user); }
    // The override clips changed: the controller playables take their clips again and the bindings go.
    void ReconnectOverrideClips();

    // Parameters, state queries and state changes ----------------------------
    static int32_t StringToHash(const char* name);
    int32_t SetFloat(int32_t id, float value);
    int32_t SetBool(int32_t id, bool value);
    int32_t SetTrigger(int32_t id);
    int32_t ResetTrigger(int32_t id);
    int32_t GetFloat(int32_t id, float& value) const;
    int32_t GetBool(int32_t id, bool& value) const;
    int GetLayerIndex(const char* layerName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    void GotoState(int layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                   float normalizedTransitionTime);
    void Play(int32_t stateHash, int layer, float normalizedTime) { GotoState(layer, stateHash, normalizedTime, 0.0f, 0.0f); }
    void CrossFade(int32_t stateHash, float transitionDuration, int layer, float normalizedTime,
                   float normalizedTransitionTime)
    {
        GotoState(layer, stateHash, normalizedTime, transitionDuration, normalizedTransitionTime);
    }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }

    // Settings and state -------------------------------------------------------
    AnimatorUpdateMode GetUpdateMode() const { return AnimatorUpdateMode(m_UpdateMode); }
    void SetUpdateMode(AnimatorUpdateMode mode);
    AnimatorCullingMode GetCullingMode() const { return AnimatorCullingMode(m_CullingMode); }
    void SetCullingMode(AnimatorCullingMode mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply);
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    bool IsVisible() const { return m_Visible; }
    // Watches the renderers of the hierarchy for the culling modes.
    void SetupCulling();
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    PlayableGraph* GetGraph() const;
    bool IsInitialized() const { return m_EvaluationOutput != nullptr && m_AvatarBinding.IsBound(); }
    const AnimatorAvatarBinding& GetAvatarBinding() const { return m_AvatarBinding; }
    // The human pose the IK callbacks of a round edit ("OnAnimatorIK"); null outside them or without a human.
    kinetra::human::HumanPose* GetIKHumanPose() const;
    // What a skinned renderer reads of the pose while the animator has no transform hierarchy: the
    // bound avatar's constant, the last pass's values with the bindings that place them, and the
    // fence of the last job that reads them (the animator waits for it before it evaluates again).
    const kinetra::AvatarConstant* GetBoundAvatarConstant() const { return m_AvatarConstant; }
    const AnimationEvaluationOutput* GetEvaluationOutput() const { return m_EvaluationOutput; }
    const AnimationEvaluationConstant& GetEvaluationConstant() const { return m_EvaluationConstant; }
    bool AreAllConstantTransformsUnchanged() const { return m_AllConstantTransforms; }
    const kinetra::ValueArrayMask* GetConstantTransformMask() const { return m_ConstantMask; }
    JobFence& GetJobFence() { return m_JobFence; }
    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const { return m_DeltaRotation; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    struct BoundOutput
    {
        HPlayableOutput output;
        HPlayable source;
        int32_t port;
    };
    struct PassSource
    {
        AnimationPlayable* playable;
        float weight;
    };
    // One animator's work in a pass: its sources with their output weights, a range of the pass's sources.
    struct PassEntry
    {
        Animator* animator;
        const PassSource* sources = nullptr;
        uint32_t sourceCount = 0;
        float deltaTime = 0.0f;
        // Kept entries only: the entry's main-thread step after its job does nothing but finish the animator's
        // frame, so the job finishes it when the pass runs no script (KeptPass::Decide); finishedInJob tells the
        // pose pass that its job did.
        bool finishesInJob = false;
        bool finishedInJob = false;
        // Set when the pose job writes the bones of this hierarchy (AssignPoseHierarchies).
        TransformHierarchy* poseHierarchy = nullptr;
    };
    struct KeptPass;
    // Every entry of a pass with one array of sources for all of them.
    struct Pass
    {
        explicit Pass(MemLabelId label = kMemTempAlloc)
            : entries(label), sources(label), sourceOutputs(label)
        {
        }
        dynamic_array<PassEntry> entries;
        dynamic_array<PassSource> sources;
        // Per source: the index of its output in the pass's list.
        dynamic_array<uint32_t> sourceOutputs;
        // Every source is its animator's own controller playable (entries then share no graph), and every
        // source's graph may evaluate on a worker thread.
        bool ownControllersOnly = true;
        bool graphsRunOnWorkers = true;
        // Cleared when some output asks for its collection step every frame: a target without a source in the
        // first pass, an animator that failed to initialise.
        bool keepable = true;
        // Set on the pass a KeptPass keeps.
        KeptPass* keeper = nullptr;
    };
    // An animator's transform and the hierarchy it was found in when the pose hierarchies were assigned.
    struct RootInHierarchy
    {
        const Transform* root;
        const TransformHierarchy* hierarchy;
    };
    static void ReleaseKeptPasses();
    using TransformTarget = AnimatorTransformTarget;

    // keep: the outputs are a director phase's list, whose entries may be kept between frames.
    static void Evaluate(const dynamic_array<PlayableOutput*>& outputs, bool doStateMachines, bool doPose, bool manual,
                         bool keep = false);
    static void CollectEntries(const dynamic_array<PlayableOutput*>& outputs, bool pose, bool manual, Pass& pass);
    // The pass's entries: the kept ones while they hold, else collected into local (and kept when they may be).
    static Pass& GatherEntries(const dynamic_array<PlayableOutput*>& outputs, bool pose, bool manual, bool keep,
                               Pass& local);
    void PrepareSource(AnimationPlayable& source, EvaluationPass pass);
    // The sources' playables changed since they were last found bound are bound (inside the pass's job).
    void PrepareChangedSources(const PassEntry& entry, EvaluationPass pass);
    // PrepareSource of each source, noting the playable change count they are bound at.
    void PrepareEachSource(const PassEntry& entry, EvaluationPass pass, uint32_t changes);
    void EvaluateSources(const PassEntry& entry, EvaluationPass pass);
    // The weighed sum of the sources, each evaluated on its own.
    void EvaluateWeighedSources(const PassEntry& entry, EvaluationPass pass);
    // Runs evaluate for every entry, or only for the listed ones, as parallel jobs where no two entries share a graph;
    // ahead, where given, is called for the entries of a run ahead of the one evaluated (PrefetchPose).
    static void RunEvaluationJobs(Pass& pass, void (*evaluate)(PassEntry&), const dynamic_array<uint32_t>* listed = nullptr,
                                  void (*ahead)(const PassEntry&, int) = nullptr);
    // The pose job's reads of an entry FlatPosePass::kPrefetchStages - stage entries ahead (FlatPosePass::Prefetch).
    static void PrefetchPose(const PassEntry& entry, int stage);
    // The first pass: sampling and root motion (a job), then events and state messages, then the motion applied.
    void EvaluateRootMotion(const PassEntry& entry);
    // EvaluateRootMotion's sampling for an entry whose sample-times list keeps its choice of clips and that has
    // nothing else to sample, bind or wait for: the chosen clips' times; false, with nothing done, for any other.
    // The counts are the playable change and weight counts now.
    bool TakeKeptSampleTimes(const PassEntry& entry, uint32_t playableChanges, uint32_t weightChanges);
    // EvaluateRootMotion's sampling in full.
    void SampleFirstPass(const PassEntry& entry);
    // What follows the sampling: the avatar's body step and the frame's root motion deltas.
    void TakeFrameMotion(const PassEntry& entry);
    // The deltas of a frame without root motion.
    void ClearFrameMotion()
    {
        m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
        m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    }
    // The first pass of a binding that yields only the clips' sample times (m_FirstPassTakesTimesOnly), for an
    // entry of one source at full weight.
    bool TakesSampleTimesPass(const PassEntry& entry) const;
    void FireEventsAndStateMessages(const PassEntry& entry);
    void FinishRootMotionPass(const PassEntry& entry);
    // The avatar's end of the first pass: all that FinishRootMotionPass leaves to do for an entry whose
    // finishesInJob holds, which runs it inside its job.
    void FinishRootMotionInJob(const PassEntry& entry);
    // The pose job of an entry whose finishesInJob holds: the pose written in its hierarchy and, where nothing is
    // left for FinishPose but the hierarchy's queueing, the frame ended (finishedInJob).
    void FinishPoseInJob(PassEntry& entry);
    void EvaluatePose(const PassEntry& entry);
    bool HasIKPassOnLayer(int layer) const;
    void RunIKCallbacks(int layer);
    // Which entries' jobs write their poses; the others write them on the main thread in FinishPose.
    // The roots it read are listed in roots when given.
    static void AssignPoseHierarchies(dynamic_array<PassEntry>& entries, dynamic_array<RootInHierarchy>* roots = nullptr);
    // The kept pass's assignment again while no object was released and no root changed hierarchy.
    static void AssignKeptPoseHierarchies(KeptPass& kept);
    void FinishPose(const PassEntry& entry, float deltaTime);
    void FireAnimationEvents(const AnimationEventRecord* events, size_t count);
    void ApplyRootMotion();
    // Whether a component of the owner is of a class that takes "OnAnimatorMove" (whose instance may then handle
    // it); looked up again once some component list changed.
    bool MayReceiveAnimatorMove(const GameObject& owner);
    void WriteSkeletonPose();
    // The targets looked up again if some object was released since the last look.
    void VerifyTargetsIfReleased();
    // Writes the pose into the bound transforms: all of them, or all but those of the skipped hierarchy (which
    // its pose job wrote).
    void WritePose(const TransformHierarchy* skipped = nullptr);
    // From the pose job: the bound transforms of the hierarchy, their changes marked once for all; notes whether
    // some bound transform lies outside it.
    void WritePoseInHierarchy(TransformHierarchy& hierarchy);
    // Where the pose pass may store the rotations (FlatPosePass::Run).
    TransformRotationRun PoseBones(const PassEntry& entry);
    void FindPoseSlots(TransformHierarchy& hierarchy);
    // Whether the pose slots are found for the hierarchy as its layout stands.
    bool HasPoseSlotsIn(const TransformHierarchy& hierarchy) const;
    void WriteProperties();

    void Initialize();
    void CreateGraphAndOutput();
    void CreateControllerPlayable();
    void ReleaseControllerPlayable();
    // The binding tables and evaluation records; touches nothing outside the animator.
    void FreeBindingMemory();
    void BindClips();
    // True when some constant value is written with every pose.
    bool BindConstantTransforms(const kinetra::ValueArrayConstant& layout);
    // The binding's transform value now (a Euler binding in degrees): from its transform, or without a hierarchy
    // from the avatar's skeleton pose; false when neither resolves.
    bool ReadCurrentTransformValue(const TransformBinding& binding, float* value) const;
    static bool DiffersFromConstant(const float* current, const float* constant, uint64_t width);
    // Each object the binding tables write is watched once; destroyed, its entries are cleared.
    void WatchBindingTargets();
    void StopWatchingBindingTargets();
    static void OnBindingTargetEvent(void* userData, Object* sender, int eventKind);
    void PrepareSources();
    void RebuildControllerPlayableList();
    void WriteDefaultPose();
    void StopWatchingRenderers();
    void CollectAnimatedRenderers();
    // The animated renderers drop the property blocks the animator wrote; the list empties.
    void ReleaseAnimatedPropertyBlocks();
    void RecheckVisibility();
    void ChangeVisibility(bool visible);
    static void OnRendererEvent(void* userData, Object* sender, int eventKind);
    void DestroyGraph();
    Transform* GetTransform() const;
    // Sends the controller playables' recorded behaviour messages of the mask; true when any was delivered.
    bool DispatchBehaviourMessages(uint32_t mask);
    // Whether some controller playable holds behaviour instances (looked at again after a playable change).
    bool HasBehaviours();

    // Serialized.
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kAnimatorAlwaysAnimate;
    int32_t m_UpdateMode = kAnimatorUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    // Runtime.
    dynamic_array<BoundOutput> m_BoundOutputs{kMemAnimation};
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables{kMemAnimation};
    dynamic_array<Renderer*> m_CullingRenderers{kMemAnimation};
    // Instance ids of the renderers whose material properties the bound clips animate, in binding order.
    dynamic_array<int32_t> m_AnimatedRenderers{kMemAnimation};
    int m_MaxLayerCount = 0;
    bool m_Visible = true;
    // Where the animator's entry of the pass being collected stands (CollectEntries).
    size_t m_PassEntryIndex = 0;
    // The released-object count when WritePose last looked its targets up; the count never starts at its largest.
    uint32_t m_TargetsVerifiedAt = UINT32_MAX;
    static constexpr uint32_t kSourcesNeverBound = UINT32_MAX;
    // The playable change count when the first pass last found no pose to capture, and when the controller
    // playables' behaviour instances were last looked at.
    uint32_t m_NoPoseToCaptureAt = kSourcesNeverBound;
    uint32_t m_BehavioursCheckedAt = kSourcesNeverBound;
    bool m_HasBehaviours = false;
    // Every controller playable has finished its first step (FinishStep then changes nothing).
    bool m_ControllerStepsFinished = false;
    // A transform value of the bindings poses the animator's own transform (ApplyRootMotion writes it).
    bool m_RootIsBound = false;
    // The bindings have no root motion, human pose, float, integer or bool value and leave the root unbound: the
    // first pass changes no output and no motion, only the clips' sample times (decided when the clips are bound).
    bool m_FirstPassTakesTimesOnly = false;
    // That first pass over the source's tree without the walk down it.
    SampleTimesList m_SampleTimes;
    // The position, rotation and scale values whose targets lie in the hierarchy the pose job last wrote (not the
    // root), each with its target's slot there, in value order, and the rig of those slots (which keeps the
    // rotations' list); kept while that hierarchy's layout version holds and the targets and the evaluation output
    // stay; a null hierarchy when they changed. What a steady pose frame reads of them comes first, together.
    struct PoseSlots
    {
        const TransformHierarchy* hierarchy = nullptr;
        // The rig's run of every rotation of the values, found with the rig (PoseBones).
        TransformRotationRun bones;
        // The evaluation output's values and flags the slots' values are read from.
        const kinetra::ValueArray* values = nullptr;
        const kinetra::ValueArrayMask* written = nullptr;
        bool metOutside = false;
        dynamic_array<TransformPoseSlot> positions{kMemAnimation};
        dynamic_array<TransformPoseSlot> scales{kMemAnimation};
        TransformPoseRig rig;
    };
    uint32_t m_CallbackFlags = 0;
    // The component list change count when MayReceiveAnimatorMove last looked; the count never starts at its largest.
    uint32_t m_MoveReceiversCheckedAt = UINT32_MAX;
    bool m_MayReceiveAnimatorMove = false;
    float m_Speed = 1.0f;
    bool m_FireEvents = true;
    Vector3f m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);

    // The controller, the bound clips with the controllers of the other bound sources, and the avatar tell the
    // animator of their changes through these.
    UserList m_ControllerUsers;
    UserList m_BindingUsers;
    UserList m_AvatarUsers;
    // The objects that use the animator: they hear of its clips' changes.
    UserList m_Users;
    const kinetra::AvatarConstant* m_AvatarConstant = nullptr;
    kinetra::memory::KinetraAllocator m_Allocator;
    dynamic_array<AnimationClip*> m_BoundClips{kMemAnimation};
    AnimationSetBindings* m_Bindings = nullptr;
    kinetra::ValueArray* m_DefaultValues = nullptr;
    // The transforms no clip varies, with the value every clip holds them at.
    kinetra::ValueArray* m_ConstantValues = nullptr;
    kinetra::ValueArrayMask* m_ConstantMask = nullptr;
    // The clip-constant optimisation found every constant transform at its constant: none is written per frame.
    bool m_AllConstantTransforms = false;
    dynamic_array<EvaluationGenericBinding> m_GenericBindings{kMemAnimation};
    // Per position, rotation and scale value: the transform it moves (null when unbound).
    dynamic_array<TransformTarget> m_PositionTargets{kMemAnimation};
    dynamic_array<TransformTarget> m_RotationTargets{kMemAnimation};
    dynamic_array<TransformTarget> m_ScaleTargets{kMemAnimation};
    dynamic_array<Object*> m_WatchedTargets{kMemAnimation};
    // Per float value: the property it animates.
    dynamic_array<BoundProperty> m_FloatTargets{kMemAnimation};
    // What the pose job reads each frame, together (the avatar binding's flags lie at its end).
    AnimatorAvatarBinding m_AvatarBinding{m_Allocator};
    JobFence m_JobFence;
    // The playable change count when the passes last found every source bound (GetPlayableChangeCount).
    uint32_t m_SourcesBoundAt = kSourcesNeverBound;
    // The pose job met bones outside its hierarchy, left for FinishPose to write.
    bool m_PoseLeftOutsideHierarchy = false;
    AnimationEvaluationOutput* m_EvaluationOutput = nullptr;
    AnimationEvaluationConstant m_EvaluationConstant;
    // The pose pass of the common controller tree without the walk down it.
    FlatPosePass m_FlatPosePass;
    PoseSlots m_PoseSlots;
    // Set when the animator becomes visible; the next first pass evaluates it even when culled.
    bool m_ForcedEvaluation = false;

    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    HPlayableGraph m_Graph = kNullGraphHandle;
    HPlayableOutput m_Output;
};
