#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RootMotion.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Director/Core/Avatar.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Mesh/RendererAnimationBindings.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ComponentListChanges.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformPoseBatch.h"
#include "Runtime/Serialization/ObjectTransfers.h"

using namespace kinetra;

constinit ClassTypeRecord Animator::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                      .factory = &ObjectFactory<Animator>,
                                                      .className = "Animator",
                                                      .persistentTypeID = 95,
                                                      .size = sizeof(Animator)};

RegisteredEngineMessage kAnimatorMoveMessage("OnAnimatorMove", kMessageForScripts, nullptr);
RegisteredEngineMessage kAnimatorIKMessage("OnAnimatorIK", kMessageForScripts, &PlainType::Int);

namespace
{
// The callback flag set while the pose is written: no rebind may happen then.
constexpr uint32_t kWritingPose = 16;
constexpr uint32_t kFiringEvents = 8;
constexpr uint32_t kApplyingRootMotion = 2;
constexpr uint32_t kRunningIKCallbacks = 4;
constexpr uint32_t kRebindingAll = 64;

bool s_SampleTimesPassAllowed = true;
bool s_KeptPassEntriesAllowed = true;
// Moves whenever something the passes' entries are collected from changes (NotePassInputsChanged).
uint32_t s_PassInputChanges = 0;
// Evaluations under way: one a script starts from a callback of another collects its own entries.
int s_EvaluationDepth = 0;

// The pass entry that first named each key (a graph, a hierarchy) and whether another entry or source named it
// again: an open-addressed table over the keys' addresses, sized for the pass.
class OwnerTable
{
public:
    struct Slot
    {
        const void* key = nullptr;
        size_t owner = 0;
        bool shared = false;
    };

    explicit OwnerTable(size_t keyCount) : m_Slots(kMemTempAlloc)
    {
        size_t capacity = 16;
        while (capacity < keyCount * 2)
            capacity *= 2;
        m_Slots.resize_fill(capacity, Slot());
        m_Mask = capacity - 1;
    }

    // The key's slot; a new key is added with the entry as its owner (added is then true), a known one is marked
    // shared. Keys are never null.
    Slot& Add(const void* key, size_t entry, bool& added)
    {
        Slot& slot = m_Slots[Probe(key)];
        added = slot.key == nullptr;
        if (added)
            slot = {key, entry, false};
        else
            slot.shared = true;
        return slot;
    }

    bool IsShared(const void* key) const { return m_Slots[Probe(key)].shared; }

private:
    size_t Probe(const void* key) const
    {
        size_t at = size_t((uintptr_t(key) >> 4) * 0x9E3779B97F4A7C15ull) & m_Mask;
        while (m_Slots[at].key != nullptr && m_Slots[at].key != key)
            at = (at + 1) & m_Mask;
        return at;
    }

    dynamic_array<Slot> m_Slots;
    size_t m_Mask = 0;
};

// Managed method caches going stale leave animated script properties bound to old lookups: every live
// animator binds again.
void RebindAllAnimators()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfClass(Animator::s_ClassTypeRecord, animators, false);
    for (Object* object : animators)
        static_cast<Animator*>(object)->RebindFromCallback();
}

void ClearBindingsOnChange(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

void ReleaseControllerOnChange(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->OnControllerModified();
}

void ClearBindingsOnMotionChange(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->OnMotionModified();
}

void ReconnectOverrideClipsOnChange(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ReconnectOverrideClips();
}

// A renderer added beside or below the animator joins its culling.
void SetupCullingForAddedRenderer(Object* receiver, int, MessageData& data)
{
    const auto* added = data.GetData<Component*>();
    if (added != nullptr && added->IsDerivedFrom(Renderer::s_ClassTypeRecord))
        static_cast<Animator*>(receiver)->SetupCulling();
}

// The first real playable under a source, through playables of other kinds.
AnimationPlayable* RealSource(Playable& source, int port)
{
    if (source.GetKind() == kAnimationPlayableKind)
        return static_cast<AnimationPlayable*>(&source);
    Playable* current = &source;
    int at = port < 0 ? 0 : port;
    while (current != nullptr && current->GetKind() != kAnimationPlayableKind)
    {
        if (at >= current->GetInputCount())
            return nullptr;
        const PortEntry& entry = current->GetInput(at);
        current = entry.playable;
        at = entry.port < 0 ? 0 : entry.port;
    }
    return static_cast<AnimationPlayable*>(current);
}

// The playable and every animation playable under it, inputs first.
template<typename Visit>
void ForEachAnimationPlayable(AnimationPlayable& playable, Visit visit)
{
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(playable, i))
            ForEachAnimationPlayable(*input, visit);
    visit(playable);
}

// True when a playable of the tree is dirty or not bound, or was marked because one below it became dirty.
bool SubtreeNeedsRebind(const AnimationPlayable& playable)
{
    if (playable.AreBindingsDirty() || !playable.IsBound() || playable.NeedsRebind())
        return true;
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (const AnimationPlayable* input = AnimationInput(playable, i); input != nullptr && SubtreeNeedsRebind(*input))
            return true;
    return false;
}

// Top first, then the inputs: each dirty or unbound playable is bound again against the animator's constants.
void RebindSubtree(AnimationPlayable& playable, const AnimationEvaluationConstant& constant)
{
    if (playable.AreBindingsDirty() || !playable.IsBound())
    {
        playable.Unbind();
        playable.Bind(constant);
    }
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(playable, i))
            RebindSubtree(*input, constant);
    playable.SetNeedsRebind(false);
}

// A field that jobs on other processors read is written only when its bits change, so that its cache line stays
// shared between them.
template<typename T>
bool WriteIfChanged(T& field, const T& value)
{
    if (std::memcmp(&field, &value, sizeof(T)) == 0)
        return false;
    field = value;
    return true;
}

Vector3f ToVector(const math::float3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// A rotation whose squared length is not above 1e-30 becomes the identity.
Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return lengthSquared > 1e-30f ? Normalize(q) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
}

void RegisterClass_Animator(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Animator::s_ClassTypeRecord, &Animator::InitializeClass, nullptr, &Animator::CleanupClass});
}

void Animator::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyAnimatorController, &ReleaseControllerOnChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMotion, &ClearBindingsOnMotionChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidDeleteMotion, &ClearBindingsOnMotionChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyAvatar, &ClearBindingsOnChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyOverrideClip, &ReconnectOverrideClipsOnChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidAddComponentMessage, &SetupCullingForAddedRenderer,
                               &Component::s_ClassTypeRecord);
    GlobalCallbacks::Get().managedMethodCachesCleared.Register(&RebindAllAnimators);
}

void Animator::CleanupClass()
{
    ReleaseKeptPasses();
    GlobalCallbacks::Get().managedMethodCachesCleared.Unregister(&RebindAllAnimators);
}

void Animator::RebindFromCallback()
{
    m_CallbackFlags |= kRebindingAll;
    Rebind(false);
    m_CallbackFlags &= ~kRebindingAll;
}

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ControllerUsers(*this), m_BindingUsers(*this), m_AvatarUsers(*this), m_Users(*this),
      m_Allocator(kMemAnimation)
{
}

Animator::~Animator()
{
    FreeBindingMemory();
}

void Animator::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_CullingMode = kAnimatorAlwaysAnimate;
    m_UpdateMode = kAnimatorUpdateNormal;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::CleanupBeforeDestroy()
{
    NotePassInputsChanged();
    ClearBindings();
    StopWatchingRenderers();
    DestroyGraph();
    m_ControllerUsers.Clear();
    m_BindingUsers.Clear();
    m_Users.Clear();
    // Outputs of other graphs that target this animator lose their target.
    dynamic_array<BoundOutput> outputs(m_BoundOutputs);
    for (const BoundOutput& bound : outputs)
        if (auto* output = static_cast<AnimationPlayableOutput*>(bound.output.Resolve()))
            output->TargetDestroyed(this);
    m_BoundOutputs.clear();
    Behaviour::CleanupBeforeDestroy();
}

void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    Rebind(false);
}

void Animator::Deactivate(int mode)
{
    Behaviour::Deactivate(mode);
    ReleaseAnimatedPropertyBlocks();
    ClearBindings();
    StopWatchingRenderers();
}

void Animator::AddToManager()
{
    NotePassInputsChanged();
    CreateGraphAndOutput();
    CreateControllerPlayable();
    if (PlayableGraph* graph = GetGraph())
        graph->Play();
}

void Animator::RemoveFromManager()
{
    NotePassInputsChanged();
    if (PlayableGraph* graph = GetGraph())
        graph->Stop();
}

Transform* Animator::GetTransform() const
{
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? static_cast<Transform*>(owner->QueryTransform()) : nullptr;
}

PlayableGraph* Animator::GetGraph() const
{
    return m_Graph.Resolve();
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Resolve();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Resolve();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller.Resolve())
        return;
    ClearBindings();
    ReleaseControllerPlayable();
    m_Controller = controller;
    CreateGraphAndOutput();
    CreateControllerPlayable();
}

void Animator::SetCullingMode(AnimatorCullingMode mode)
{
    m_CullingMode = mode;
    NotePassInputsChanged();
    SetupCulling();
}

void Animator::SetApplyRootMotion(bool apply)
{
    m_ApplyRootMotion = apply;
    NotePassInputsChanged();
}

void Animator::SetUpdateMode(AnimatorUpdateMode mode)
{
    m_UpdateMode = mode;
    NotePassInputsChanged();
    if (PlayableGraph* graph = GetGraph())
    {
        graph->SetTimeUpdateMode(mode == kAnimatorUpdateUnscaledTime ? kTimeUpdateUnscaledGameTime : kTimeUpdateGameTime);
        graph->SetUpdatePhase(mode == kAnimatorUpdateAnimatePhysics ? 0 : 3);
    }
}

// Graph, output and controller playable --------------------------------------

void Animator::CreateGraphAndOutput()
{
    if (m_Graph.IsValid())
        return;
    PlayableGraph* graph = PlayableGraph::Create();
    if (graph == nullptr)
        return;
    m_Graph = graph->GetHandle();
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("AnimatorOuput");
    m_Output = output->GetHandle();
    output->SetTarget(this);
    if (m_ControllerPlayable != nullptr)
        output->SetSourcePlayable(m_ControllerPlayable);
    SetUpdateMode(GetUpdateMode());
}

void Animator::CreateControllerPlayable()
{
    RuntimeAnimatorController* controller = m_Controller.Resolve();
    PlayableGraph* graph = GetGraph();
    if (controller == nullptr || m_ControllerPlayable != nullptr || graph == nullptr)
        return;
    m_ControllerPlayable = graph->CreatePlayable<AnimatorControllerPlayable>();
    NotePassInputsChanged();
    if (!m_ControllerPlayable->CanEvaluateOnWorkerThread())
        graph->DisallowWorkerThread();
    m_ControllerPlayable->SetController(controller);
    m_ControllerPlayable->SetSpeed(m_Speed);
    if (auto* output = static_cast<AnimationPlayableOutput*>(m_Output.Resolve()))
        output->SetSourcePlayable(m_ControllerPlayable);
    controller->AddUser(m_ControllerUsers);
    if (IsAddedToManager())
        graph->Play();
}

void Animator::ReleaseControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    AnimatorControllerPlayable* playable = m_ControllerPlayable;
    m_ControllerPlayable = nullptr;
    NotePassInputsChanged();
    if (auto* output = static_cast<AnimationPlayableOutput*>(m_Output.Resolve()))
        output->SetSourcePlayable(nullptr);
    if (PlayableGraph* graph = GetGraph())
        graph->DestroySubgraph(playable->GetHandle());
    m_ControllerUsers.Clear();
}

void Animator::DestroyGraph()
{
    PlayableGraph* graph = GetGraph();
    if (graph == nullptr)
        return;
    if (auto* output = static_cast<AnimationPlayableOutput*>(m_Output.Resolve()))
    {
        output->SetSourcePlayable(nullptr);
        output->SetTarget(nullptr);
    }
    m_ControllerPlayable = nullptr;
    NotePassInputsChanged();
    PlayableGraph::Destroy(m_Graph);
    m_Graph = kNullGraphHandle;
    m_Output = HPlayableOutput();
}

// Outputs ---------------------------------------------------------------------

void Animator::AddOutput(AnimationPlayableOutput& output)
{
    const HPlayableOutput handle = output.GetHandle();
    for (const BoundOutput& bound : m_BoundOutputs)
        if (bound.output == handle)
            return;
    m_BoundOutputs.push_back({handle, output.GetSourceHandle(), output.GetSourceOutputPort()});
    m_BoundClips.clear();
    RebuildControllerPlayableList();
}

void Animator::RemoveOutput(AnimationPlayableOutput& output)
{
    const HPlayableOutput handle = output.GetHandle();
    for (size_t i = 0; i < m_BoundOutputs.size(); ++i)
    {
        if (!(m_BoundOutputs[i].output == handle))
            continue;
        if (m_ControllerPlayable != nullptr && m_BoundOutputs[i].source.Resolve() == m_ControllerPlayable)
        {
            m_ControllerPlayable = nullptr;
            m_ControllerUsers.Clear();
        }
        m_BoundOutputs.erase(m_BoundOutputs.begin() + i);
        break;
    }
    RebuildControllerPlayableList();
}

void Animator::SourceChanged(Playable& source, int port)
{
    AnimationPlayable* real = RealSource(source, port);
    if (real != nullptr && (real->NeedsRebind() || real->StructureChanged() || real->AreBindingsDirty()) &&
        m_EvaluationOutput != nullptr)
    {
        WriteDefaultPose();
        ClearBindings();
        Initialize();
        real->SetNeedsRebind(false);
    }
    RebuildControllerPlayableList();
}

void Animator::RebuildControllerPlayableList()
{
    NotePassInputsChanged();
    m_SourcesBoundAt = kSourcesNeverBound;
    m_NoPoseToCaptureAt = kSourcesNeverBound;
    m_BehavioursCheckedAt = kSourcesNeverBound;
    m_ControllerStepsFinished = false;
    m_ControllerPlayables.clear();
    for (const BoundOutput& bound : m_BoundOutputs)
        if (Playable* source = bound.source.Resolve())
            if (AnimationPlayable* real = RealSource(*source, bound.port))
                real->CollectControllerPlayables(m_ControllerPlayables);
    m_MaxLayerCount = 0;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
    {
        m_MaxLayerCount = std::max(m_MaxLayerCount, playable->GetLayerCount());
        playable->SetMessageAnimator(GetInstanceID());
    }
}

bool Animator::HasBehaviours()
{
    // Behaviour instances come and go with playable changes.
    const uint32_t changes = GetPlayableChangeCount();
    if (changes != m_BehavioursCheckedAt)
    {
        m_HasBehaviours = false;
        for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
            m_HasBehaviours = m_HasBehaviours || playable->HasBehaviourInstances();
        m_BehavioursCheckedAt = changes;
    }
    return m_HasBehaviours;
}

bool Animator::DispatchBehaviourMessages(uint32_t mask)
{
    if (!HasBehaviours())
        return false;
    const int previous = SetRestrictedCallFlags(kRestrictImmediateDestruction);
    const bool delivered = DispatchStateMessages(*this, m_ControllerPlayables, mask);
    SetRestrictedCallFlags(previous);
    return delivered;
}

// Bindings --------------------------------------------------------------------

void Animator::Rebind(bool writeDefaults)
{
    if (writeDefaults)
    {
        WriteDefaultPose();
        ReleaseControllerPlayable();
    }
    if ((m_CallbackFlags & kWritingPose) == 0)
        Initialize();
}

bool Animator::EnsureInitialized()
{
    if (m_EvaluationOutput == nullptr)
        Initialize();
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetSpeed(m_Speed);
    return m_EvaluationOutput != nullptr;
}

// Culling ---------------------------------------------------------------------

void Animator::StopWatchingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animator::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animator::SetupCulling()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    StopWatchingRenderers();
    if (m_CullingMode == kAnimatorAlwaysAnimate)
    {
        if (!m_Visible)
            NotePassInputsChanged();
        m_Visible = true;
        return;
    }
    dynamic_array<Transform*> pending(kMemTempAlloc);
    if (Transform* root = GetTransform())
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (GameObject* child = transform->GetGameObjectPtr())
            if (auto* renderer = static_cast<Renderer*>(child->QueryComponentByType(Renderer::s_ClassTypeRecord)))
            {
                m_CullingRenderers.push_back(renderer);
                renderer->AddEvent(&Animator::OnRendererEvent, this);
            }
        for (size_t i = transform->GetChildCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    }
    RecheckVisibility();
}

void Animator::RecheckVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisibleInScene();
    ChangeVisibility(visible);
}

void Animator::ChangeVisibility(bool visible)
{
    const bool wasVisible = m_Visible;
    m_Visible = visible;
    if (wasVisible != visible)
        NotePassInputsChanged();
    if (!IsWorldPlayingThisFrame() || !IsAddedToManager())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    if (!wasVisible && visible && time != nullptr && time->GetDeltaTime() != 0.0f && m_Graph.IsValid() &&
        EnsureInitialized() && m_ControllerPlayable != nullptr)
    {
        // Shown at once with a current pose rather than a stale one.
        if (auto* output = static_cast<AnimationPlayableOutput*>(m_Output.Resolve()))
        {
            dynamic_array<PlayableOutput*> own(kMemTempAlloc);
            own.push_back(output);
            const bool wasForced = m_ForcedEvaluation;
            m_ForcedEvaluation = true;
            NotePassInputsChanged();
            Evaluate(own, m_CullingMode == kAnimatorCullCompletely || wasForced, true, false);
        }
    }
    const bool pause = !m_Visible && m_CullingMode == kAnimatorCullCompletely;
    for (const BoundOutput& bound : m_BoundOutputs)
        if (Playable* source = bound.source.Resolve())
        {
            if (pause)
                source->Pause();
            else
                source->Play();
        }
}

void Animator::OnRendererEvent(void* userData, Object* sender, int eventKind)
{
    auto* animator = static_cast<Animator*>(userData);
    switch (eventKind)
    {
    case kObjectEventBecameVisible: animator->ChangeVisibility(true); break;
    case kObjectEventBecameInvisible: animator->RecheckVisibility(); break;
    case kObjectEventWillDestroy:
    {
        dynamic_array<Renderer*>& renderers = animator->m_CullingRenderers;
        for (size_t i = 0; i < renderers.size(); ++i)
            if (renderers[i] == sender)
            {
                renderers[i] = renderers.back();
                renderers.pop_back();
                break;
            }
        animator->RecheckVisibility();
        break;
    }
    default: break;
    }
}

void Animator::Initialize()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy() || (m_CallbackFlags & kWritingPose) != 0)
        return;
    ClearBindings();
    // Without an avatar the hierarchy itself is the skeleton; without either nothing can be bound.
    Avatar* avatar = m_Avatar.Resolve();
    Transform* transform = GetTransform();
    if (transform == nullptr ||
        !m_AvatarBinding.Bind(avatar != nullptr ? avatar->GetAvatarConstant() : nullptr, *transform, m_HasTransformHierarchy))
        return;
    if (avatar != nullptr)
    {
        avatar->AddUser(m_AvatarUsers);
        m_AvatarConstant = avatar->GetAvatarConstant();
    }
    CreateGraphAndOutput();
    CreateControllerPlayable();
    BindClips();
    PrepareSources();
    CollectAnimatedRenderers();
    SetupCulling();
}

void Animator::CollectAnimatedRenderers()
{
    m_AnimatedRenderers.clear();
    for (const BoundProperty& property : m_FloatTargets)
    {
        if (property.bindKind != kRendererMaterialPropertyBindingType || property.targetObject == nullptr)
            continue;
        const int32_t renderer = property.targetObject->GetInstanceID();
        if (m_AnimatedRenderers.empty() || m_AnimatedRenderers.back() != renderer)
            m_AnimatedRenderers.push_back(renderer);
    }
}

void Animator::ReleaseAnimatedPropertyBlocks()
{
    for (int32_t instanceID : m_AnimatedRenderers)
    {
        Object* object = Object::FindLiveObject(instanceID);
        if (object != nullptr && object->IsDerivedFrom(Renderer::s_ClassTypeRecord))
            static_cast<Renderer*>(object)->ClearPropertyBlock();
    }
    m_AnimatedRenderers.clear();
}

void Animator::ClearBindings()
{
    if ((m_CallbackFlags & kWritingPose) != 0)
        return;
    for (const BoundOutput& bound : m_BoundOutputs)
        if (Playable* source = bound.source.Resolve())
            if (AnimationPlayable* real = RealSource(*source, bound.port))
                ForEachAnimationPlayable(*real, [](AnimationPlayable& playable) { playable.Unbind(); });
    FreeBindingMemory();
    m_AvatarBinding.Release();
    m_BindingUsers.Clear();
    // Off its manager (disabled or deactivated) the animator keeps no playback state:
    // it starts again from the default state.
    if (!IsAddedToManager())
    {
        if (PlayableGraph* graph = GetGraph())
        {
            graph->Stop();
            ReleaseControllerPlayable();
        }
    }
    m_AvatarUsers.Clear();
    m_AvatarConstant = nullptr;
}

void Animator::OnControllerModified()
{
    ClearBindings();
    ReleaseControllerPlayable();
    // A controller playable of another graph whose controller lost its constant (recompiled or going away)
    // lets go of it: it plays nothing until it is given a controller again.
    // Looked up among the live objects, never loaded: a controller being destroyed tells its users while the
    // object table is locked, and a load would take the loader's lock after it.
    const Object* own = Object::FindLiveObject(m_Controller.GetInstanceID());
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    playables.assign(m_ControllerPlayables.begin(), m_ControllerPlayables.end());
    for (AnimatorControllerPlayable* playable : playables)
    {
        RuntimeAnimatorController* controller = playable->GetController();
        if (controller != nullptr && controller != own && playable->GetConstant() != controller->GetControllerConstant())
            playable->SetController(nullptr);
    }
}

void Animator::OnMotionModified()
{
    ClearBindings();
    m_Users.SendToUsers(kDidDeleteMotion);
}

void Animator::ReconnectOverrideClips()
{
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->ReconnectOverrides();
    // The next pass binds the clips again and prepares the controller playables.
    ClearBindings();
}

void Animator::WatchBindingTargets()
{
    auto watch = [this](Object* target) {
        if (target != nullptr && !target->HasEvent(&Animator::OnBindingTargetEvent, this))
        {
            target->AddEvent(&Animator::OnBindingTargetEvent, this);
            m_WatchedTargets.push_back(target);
        }
    };
    for (const dynamic_array<TransformTarget>* targets : {&m_PositionTargets, &m_RotationTargets, &m_ScaleTargets})
        for (const TransformTarget& target : *targets)
            watch(target.transform);
    for (const BoundProperty& property : m_FloatTargets)
        watch(property.targetObject);
}

void Animator::StopWatchingBindingTargets()
{
    for (Object* target : m_WatchedTargets)
        target->RemoveEvent(&Animator::OnBindingTargetEvent, this);
    m_WatchedTargets.clear();
}

void Animator::OnBindingTargetEvent(void* userData, Object* sender, int eventKind)
{
    if (eventKind != kObjectEventWillDestroy)
        return;
    // Every entry that writes the object is cleared; later writes skip it.
    auto* animator = static_cast<Animator*>(userData);
    for (dynamic_array<TransformTarget>* targets :
         {&animator->m_PositionTargets, &animator->m_RotationTargets, &animator->m_ScaleTargets})
        for (TransformTarget& target : *targets)
            if (target.transform == sender)
                target = TransformTarget();
    animator->m_PoseSlots.hierarchy = nullptr;
    for (BoundProperty& property : animator->m_FloatTargets)
        if (property.targetObject == sender)
            property = BoundProperty();
    dynamic_array<Object*>& watched = animator->m_WatchedTargets;
    watched.erase(std::remove(watched.begin(), watched.end(), sender), watched.end());
}

void Animator::FreeBindingMemory()
{
    // A skinning job may still read the values.
    WaitForJob(m_JobFence);
    m_SourcesBoundAt = kSourcesNeverBound;
    StopWatchingBindingTargets();
    DestroyEvaluationOutput(m_EvaluationOutput, m_Allocator);
    m_EvaluationOutput = nullptr;
    NotePassInputsChanged();
    DestroyValueArray(m_DefaultValues, m_Allocator);
    m_DefaultValues = nullptr;
    DestroyValueArray(m_ConstantValues, m_Allocator);
    m_ConstantValues = nullptr;
    DestroyValueArrayMask(m_ConstantMask, m_Allocator);
    m_ConstantMask = nullptr;
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
    m_EvaluationConstant = AnimationEvaluationConstant();
    m_BoundClips.clear();
    m_GenericBindings.clear();
    m_PositionTargets.clear();
    m_RotationTargets.clear();
    m_ScaleTargets.clear();
    m_PoseSlots.hierarchy = nullptr;
    m_FloatTargets.clear();
    m_RootIsBound = false;
    m_FirstPassTakesTimesOnly = false;
}

void Animator::BindClips()
{
    // Curves are bound relative to the avatar's root.
    Transform* root = m_AvatarBinding.GetRoot();
    if (root == nullptr)
        return;
    m_BoundClips.clear();
    for (const BoundOutput& bound : m_BoundOutputs)
        if (Playable* source = bound.source.Resolve())
            if (AnimationPlayable* real = RealSource(*source, bound.port))
            {
                real->CollectClips(m_BoundClips);
                // The own controller playable's controller is linked with m_ControllerUsers.
                if (real != m_ControllerPlayable)
                    real->RegisterUsers(m_BindingUsers);
            }
    dynamic_array<AnimationClip*> unique(kMemTempAlloc);
    for (AnimationClip* clip : m_BoundClips)
        if (std::find(unique.begin(), unique.end(), clip) == unique.end())
        {
            unique.push_back(clip);
            clip->AddUser(m_BindingUsers);
        }
    m_BoundClips.assign(unique.begin(), unique.end());
    m_Bindings = CreateAnimationSetBindings(m_BoundClips.data(), uint32_t(m_BoundClips.size()), m_Allocator);
    const ValueArrayConstant* layout =
        m_Bindings != nullptr && m_Bindings->animationSet != nullptr ? m_Bindings->animationSet->valueArrayConstant : nullptr;
    if (layout == nullptr)
        return;
    m_DefaultValues = CreateValueArray(*layout, m_Allocator);
    if (m_DefaultValues == nullptr)
        return;

    dynamic_array<AnimatorTransformPath> paths(kMemTempAlloc);
    CollectTransformPaths(*root, paths);
    // A human bone is posed by the human pose, never by a transform curve. Without a transform hierarchy
    // the curves pose skeleton nodes; only the root's own curves reach a transform.
    const bool hierarchy = m_AvatarBinding.HasTransformHierarchy();
    auto target = [&](uint32_t hash) {
        Transform* transform = hierarchy || hash == 0 ? FindTransformByPath(paths, hash) : nullptr;
        if (transform != nullptr && m_AvatarBinding.IsPosedBySkeleton(*transform))
            transform = nullptr;
        return TransformTarget{transform, transform != nullptr ? transform->GetInstanceID() : 0};
    };
    // The node a transform value poses: through its bound transform, or by its path hash without a hierarchy.
    dynamic_array<AnimatorNodeSlots>& slots = m_AvatarBinding.EditNodeSlots();
    auto slotOf = [&](uint32_t hash) -> AnimatorNodeSlots* {
        const Transform* transform = hierarchy ? FindTransformByPath(paths, hash) : nullptr;
        const int32_t node = hierarchy ? (transform != nullptr ? m_AvatarBinding.FindNodeOfTransform(*transform) : -1)
                                       : m_AvatarBinding.FindNode(hash);
        return node >= 0 && size_t(node) < slots.size() ? &slots[size_t(node)] : nullptr;
    };
    m_PoseSlots.hierarchy = nullptr;
    m_PositionTargets.resize_fill(m_DefaultValues->m_PositionCount, TransformTarget{nullptr, 0});
    m_RotationTargets.resize_fill(m_DefaultValues->m_QuaternionCount, TransformTarget{nullptr, 0});
    m_ScaleTargets.resize_fill(m_DefaultValues->m_ScaleCount, TransformTarget{nullptr, 0});
    m_FloatTargets.resize_fill(m_DefaultValues->m_FloatCount, BoundProperty());
    AnimationBindingCache* cache = AnimationBindingCache::Get();
    for (uint32_t i = 0; i < layout->m_ValueCount; ++i)
    {
        const ValueConstant& value = layout->m_ValueArray[i];
        switch (value.m_Type)
        {
        case kValueTypePosition:
        {
            const TransformTarget bound = target(value.m_ID);
            m_PositionTargets[value.m_Index] = bound;
            const Vector3f p = bound.transform != nullptr ? bound.transform->GetLocalPosition() : Vector3f(0, 0, 0);
            m_DefaultValues->m_PositionValues[value.m_Index] = {p.x, p.y, p.z, 0.0f};
            m_GenericBindings.push_back({value.m_ID, 1, value.m_Type, value.m_Index});
            if (AnimatorNodeSlots* node = slotOf(value.m_ID))
                node->position = int32_t(value.m_Index);
            break;
        }
        case kValueTypeQuaternion:
        {
            const TransformTarget bound = target(value.m_ID);
            m_RotationTargets[value.m_Index] = bound;
            const Quaternionf q = bound.transform != nullptr ? bound.transform->GetLocalRotation() : Quaternionf(0, 0, 0, 1);
            m_DefaultValues->m_QuaternionValues[value.m_Index] = {q.x, q.y, q.z, q.w};
            m_GenericBindings.push_back({value.m_ID, 2, value.m_Type, value.m_Index});
            if (AnimatorNodeSlots* node = slotOf(value.m_ID))
                node->rotation = int32_t(value.m_Index);
            break;
        }
        case kValueTypeScale:
        {
            const TransformTarget bound = target(value.m_ID);
            m_ScaleTargets[value.m_Index] = bound;
            const Vector3f s = bound.transform != nullptr ? bound.transform->GetLocalScale() : Vector3f(1, 1, 1);
            m_DefaultValues->m_ScaleValues[value.m_Index] = {s.x, s.y, s.z, 0.0f};
            m_GenericBindings.push_back({value.m_ID, 3, value.m_Type, value.m_Index});
            if (AnimatorNodeSlots* node = slotOf(value.m_ID))
                node->scale = int32_t(value.m_Index);
            break;
        }
        case kValueTypeFloat:
        {
            if (value.m_Index >= m_Bindings->floatBindingCount)
                break;
            const ClipGenericBinding& clipBinding = m_Bindings->floatBindings[value.m_Index];
            BoundProperty& property = m_FloatTargets[value.m_Index];
            if (cache != nullptr)
            {
                AnimationGenericBinding binding;
                binding.pathHash = clipBinding.path;
                binding.attributeHash = clipBinding.attribute;
                binding.scriptInstanceID = clipBinding.script.GetInstanceID();
                binding.classID = clipBinding.typeID;
                binding.customType = clipBinding.customType;
                binding.isPPtrCurve = clipBinding.isPPtrCurve;
                if (Transform* transform = FindTransformByPath(paths, clipBinding.path))
                    cache->BindGenericBinding(binding, *transform, property);
            }
            m_DefaultValues->m_FloatValues[value.m_Index] =
                property.bindKind != kBoundUnbound ? GetBoundFloatValue(property) : 0.0f;
            m_GenericBindings.push_back({clipBinding.path, property.bindKind, value.m_Type, value.m_Index});
            break;
        }
        default: break;
        }
    }
    if (!hierarchy)
        m_AvatarBinding.ReadDefaultValues(*m_DefaultValues);
    const Transform* own = GetTransform();
    for (const dynamic_array<TransformTarget>* targets : {&m_PositionTargets, &m_RotationTargets, &m_ScaleTargets})
        for (const TransformTarget& bound : *targets)
            m_RootIsBound = m_RootIsBound || (own != nullptr && bound.transform == own);
    WatchBindingTargets();
    // Without constant values to write the clips skip their copy.
    const bool writesConstants = BindConstantTransforms(*layout);
    m_EvaluationConstant.bindings = m_Bindings;
    m_EvaluationConstant.constantValues = writesConstants ? m_ConstantValues : nullptr;
    m_EvaluationConstant.constantMask = writesConstants ? m_ConstantMask : nullptr;
    m_EvaluationConstant.defaultValues = m_DefaultValues;
    m_EvaluationConstant.genericBindings = m_GenericBindings.data();
    m_EvaluationConstant.genericBindingCount = uint32_t(m_GenericBindings.size());
    m_EvaluationConstant.rootMotion = m_Bindings->animationSet->hasRootMotion;
    m_EvaluationConstant.human = m_AvatarBinding.IsHuman();
    m_EvaluationConstant.defaultHumanPose = m_AvatarBinding.GetDefaultHumanPose();
    m_EvaluationConstant.useBindingCurveCount = m_AllowConstantClipSamplingOptimization;
    m_EvaluationOutput = CreateEvaluationOutput(m_EvaluationConstant, m_Allocator);
    NotePassInputsChanged();
    m_FirstPassTakesTimesOnly = m_EvaluationOutput != nullptr && !m_EvaluationConstant.BlendsMotion() && !m_RootIsBound &&
                                m_DefaultValues->m_FloatCount == 0 && m_DefaultValues->m_IntCount == 0 &&
                                m_DefaultValues->m_BoolCount == 0;
}

bool Animator::BindConstantTransforms(const ValueArrayConstant& layout)
{
    m_AllConstantTransforms = false;
    m_ConstantValues = CreateValueArray(layout, m_Allocator);
    m_ConstantMask = CreateValueArrayMask(layout, m_Allocator);
    if (m_ConstantValues == nullptr || m_ConstantMask == nullptr)
        return false;
    ValueArrayMaskClear(*m_ConstantMask);
    // Transform bindings hold their values in binding order, one index per value type. With the clip-constant
    // optimisation, the constant bindings behind the last one whose transform differs from its constant are
    // not written each frame.
    struct ConstantEntry
    {
        bool* written;
        uint64_t binding;
    };
    dynamic_array<ConstantEntry> entries(kMemTempAlloc);
    uint64_t writtenCount = m_Bindings->animatedTransformCount;
    bool anyDiffers = false;
    uint32_t positions = 0, rotations = 0, scales = 0;
    uint64_t constant = 0;
    for (uint64_t i = 0; i < m_Bindings->transformBindingCount; ++i)
    {
        const TransformBinding& binding = m_Bindings->transformBindings[i];
        const uint32_t attribute = binding.attribute;
        const bool isConstant = i >= m_Bindings->animatedTransformCount;
        const uint64_t width = uint64_t(GetTransformCurveCount(attribute));
        const float* v = isConstant && constant + width <= m_Bindings->constantValueCount
                             ? m_Bindings->constantValues + constant
                             : nullptr;
        if (isConstant)
            constant += width;
        bool* written = nullptr;
        if (attribute == kTransformPosition)
        {
            if (v != nullptr && positions < m_ConstantValues->m_PositionCount)
            {
                m_ConstantValues->m_PositionValues[positions] = {v[0], v[1], v[2], 0.0f};
                written = &m_ConstantMask->m_PositionValues[positions];
            }
            ++positions;
        }
        else if (attribute == kTransformScale)
        {
            if (v != nullptr && scales < m_ConstantValues->m_ScaleCount)
            {
                m_ConstantValues->m_ScaleValues[scales] = {v[0], v[1], v[2], 0.0f};
                written = &m_ConstantMask->m_ScaleValues[scales];
            }
            ++scales;
        }
        else
        {
            if (v != nullptr && rotations < m_ConstantValues->m_QuaternionCount)
            {
                Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
                if (attribute == kTransformEuler)
                {
                    constexpr float kRadians = 3.14159265358979323846f / 180.0f;
                    q = EulerToQuaternion(Vector3f(v[0] * kRadians, v[1] * kRadians, v[2] * kRadians));
                }
                else
                    q = Quaternionf(v[0], v[1], v[2], v[3]);
                m_ConstantValues->m_QuaternionValues[rotations] = {q.x, q.y, q.z, q.w};
                written = &m_ConstantMask->m_QuaternionValues[rotations];
            }
            ++rotations;
        }
        if (written == nullptr)
            continue;
        *written = true;
        entries.push_back({written, i});
        float current[4];
        if (m_AllowConstantClipSamplingOptimization && ReadCurrentTransformValue(binding, current) &&
            DiffersFromConstant(current, v, width))
        {
            anyDiffers = true;
            writtenCount = i + 1;
        }
    }
    if (!m_AllowConstantClipSamplingOptimization)
        return !entries.empty();
    bool anyWritten = false;
    for (const ConstantEntry& entry : entries)
    {
        if (entry.binding >= writtenCount)
            *entry.written = false;
        anyWritten = anyWritten || *entry.written;
    }
    m_AllConstantTransforms = !anyDiffers;
    return anyWritten;
}

bool Animator::ReadCurrentTransformValue(const TransformBinding& binding, float* value) const
{
    constexpr float kDegrees = 57.295776f;
    Vector3f t(0.0f, 0.0f, 0.0f), s(1.0f, 1.0f, 1.0f);
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    if (m_AvatarBinding.HasTransformHierarchy())
    {
        // The first transform (depth-first) of the binding's path below the avatar root.
        Transform* root = m_AvatarBinding.GetRoot();
        if (root == nullptr)
            return false;
        dynamic_array<AnimatorTransformPath> paths(kMemTempAlloc);
        CollectTransformPaths(*root, paths);
        const Transform* transform = FindTransformByPath(paths, binding.path);
        if (transform == nullptr)
            return false;
        t = transform->GetLocalPosition(), q = transform->GetLocalRotation(), s = transform->GetLocalScale();
    }
    else
    {
        // The avatar's skeleton pose of the node with the path.
        const AvatarConstant* avatar = m_AvatarBinding.GetConstant();
        const int32_t node = m_AvatarBinding.FindNode(binding.path);
        if (avatar == nullptr || node < 0 || avatar->m_AvatarSkeletonPose.IsNull() ||
            uint32_t(node) >= avatar->m_AvatarSkeletonPose->m_XCount)
            return false;
        const math::xform& x = avatar->m_AvatarSkeletonPose->m_X[node];
        t = Vector3f(x.t.x, x.t.y, x.t.z), q = Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), s = Vector3f(x.s.x, x.s.y, x.s.z);
    }
    switch (binding.attribute)
    {
    case kTransformPosition: value[0] = t.x, value[1] = t.y, value[2] = t.z; break;
    case kTransformScale: value[0] = s.x, value[1] = s.y, value[2] = s.z; break;
    case kTransformEuler:
    {
        const Vector3f e = QuaternionToEuler(q) * kDegrees;
        value[0] = e.x, value[1] = e.y, value[2] = e.z;
        break;
    }
    default: value[0] = q.x, value[1] = q.y, value[2] = q.z, value[3] = q.w; break;
    }
    return true;
}

bool Animator::DiffersFromConstant(const float* current, const float* constant, uint64_t width)
{
    for (uint64_t c = 0; c < width; ++c)
        if (std::fabs(current[c] - constant[c]) > 1e-5f)
            return true;
    return false;
}

void Animator::PrepareSources()
{
    if (m_EvaluationOutput == nullptr)
        return;
    for (const BoundOutput& bound : m_BoundOutputs)
        if (Playable* source = bound.source.Resolve())
            if (AnimationPlayable* real = RealSource(*source, bound.port))
            {
                ForEachAnimationPlayable(*real, [this](AnimationPlayable& playable) {
                    playable.Unbind();
                    playable.Bind(m_EvaluationConstant);
                });
                real->InputStep(m_EvaluationConstant, m_EvaluationOutput);
                real->SetNeedsRebind(false);
            }
}

void Animator::WriteDefaultPose()
{
    if (m_EvaluationOutput == nullptr || m_DefaultValues == nullptr)
        return;
    WaitForJob(m_JobFence);
    WriteDefaultValues(m_EvaluationConstant, *m_EvaluationOutput);
    VerifyTargetsIfReleased();
    WritePose();
    WriteProperties();
}

// Passes ----------------------------------------------------------------------

void Animator::RunStateMachinePass(const dynamic_array<PlayableOutput*>& outputs)
{
    Evaluate(outputs, true, false, false, true);
}

void Animator::RunPosePass(const dynamic_array<PlayableOutput*>& outputs)
{
    Evaluate(outputs, false, true, false, true);
}

void Animator::CollectEntries(const dynamic_array<PlayableOutput*>& outputs, bool pose, bool manual, Pass& pass)
{
    // Each usable output's source, tagged with its animator's entry.
    struct Found
    {
        size_t entry;
        PassSource source;
        uint32_t output;
        bool ownController;
    };
    dynamic_array<Found> found(kMemTempAlloc);
    dynamic_array<PassEntry>& entries = pass.entries;
    // At most one of each per output: grown once, not as the outputs are read.
    found.reserve(outputs.size());
    entries.reserve(outputs.size());
    // Whether some animator has more than one source.
    bool sharedEntries = false;
    for (uint32_t o = 0; o < outputs.size(); ++o)
    {
        auto* output = static_cast<AnimationPlayableOutput*>(outputs[o]);
        Animator* animator = output->GetTarget();
        Playable* source = output->GetUsableSource();
        if (animator == nullptr)
            continue;
        if (source == nullptr)
        {
            // A newly assigned controller gets its playable.
            if (!pose)
            {
                animator->EnsureInitialized();
                pass.keepable = false;
            }
            continue;
        }
        if (!manual && !animator->IsAddedToManager())
            continue;
        if (!animator->EnsureInitialized())
        {
            pass.keepable = false;
            continue;
        }
        const bool invisible = !animator->m_Visible;
        if (invisible && (pose || (animator->m_CullingMode == kAnimatorCullCompletely && !animator->m_ForcedEvaluation)))
            continue;
        AnimationPlayable* real = RealSource(*source, output->GetSourceOutputPort());
        if (real == nullptr)
            continue;
        // The animator remembers its entry of this pass (checked, so a stale index from another pass is ignored).
        size_t known = animator->m_PassEntryIndex;
        if (known >= entries.size() || entries[known].animator != animator)
        {
            known = animator->m_PassEntryIndex = entries.size();
            entries.emplace_back();
            entries.back().animator = animator;
        }
        else
            sharedEntries = true;
        const bool ownController = real == animator->m_ControllerPlayable;
        pass.ownControllersOnly = pass.ownControllersOnly && ownController;
        if (pass.graphsRunOnWorkers)
        {
            const PlayableGraph* graph = real->GetGraph();
            pass.graphsRunOnWorkers = graph != nullptr && graph->CanAllEvaluateOnWorkerThread();
        }
        found.push_back({known, {real, output->GetWeight()}, o, ownController});
    }
    pass.sources.resize_uninitialized(found.size());
    pass.sourceOutputs.resize_uninitialized(found.size());
    if (!sharedEntries)
    {
        // One source an entry, in entry order.
        for (size_t e = 0; e < entries.size(); ++e)
        {
            pass.sources[e] = found[e].source;
            pass.sourceOutputs[e] = found[e].output;
            entries[e].sources = &pass.sources[e];
            entries[e].sourceCount = 1;
        }
        return;
    }
    // Each entry's range: the animator's own controller playable evaluates first, the others in output order.
    for (const Found& f : found)
        entries[f.entry].sourceCount += 1;
    dynamic_array<uint32_t> next(kMemTempAlloc);
    next.resize_uninitialized(entries.size());
    uint32_t start = 0;
    for (size_t e = 0; e < entries.size(); ++e)
    {
        next[e] = start;
        start += entries[e].sourceCount;
    }
    for (bool own : {true, false})
        for (const Found& f : found)
            if (f.ownController == own)
            {
                pass.sourceOutputs[next[f.entry]] = f.output;
                pass.sources[next[f.entry]++] = f.source;
            }
    for (size_t e = 0; e < entries.size(); ++e)
        entries[e].sources = pass.sources.data() + (next[e] - entries[e].sourceCount);
}

// A pass's entries kept between frames: valid while the outputs' list, the pass inputs' change count and the
// playable change count stay as they were when the entries were collected. Each frame takes the outputs' weights
// afresh. The collection's initialisation checks need no repeat: an animator's bindings and controller playable
// only go with a change of the count, and the speed they hand to the playable is written there by SetSpeed too.
struct Animator::KeptPass
{
    // Two a pass kind: the lists of the frame's update and of the physics step.
    static constexpr int kSlots = 2;
    static KeptPass* s_Slots[2][kSlots];
    static int s_NextSlot[2];

    const void* key = nullptr;
    bool pose = false;
    bool valid = false;
    uint32_t inputChanges = 0;
    uint32_t playableChanges = 0;
    dynamic_array<PlayableOutput*> outputs{kMemAnimation};
    Pass pass{kMemAnimation};
    // The pose pass's assignment of hierarchies to its entries (AssignPoseHierarchies), with the released-object
    // count and the roots it was made from.
    bool posesAssigned = false;
    uint32_t posesAssignedAt = 0;
    dynamic_array<TransformHierarchy*> poseHierarchies{kMemAnimation};
    dynamic_array<RootInHierarchy> poseRoots{kMemAnimation};
    // The entries' steps around their jobs, decided once they are kept (Decide), and again once a component list
    // changed (a receiver of "OnAnimatorMove" may have come) or while some controller step has not finished.
    bool decided = false;
    uint32_t decidedAtComponentChanges = 0;
    // Per entry: its delta time is the unscaled one.
    dynamic_array<bool> unscaled{kMemAnimation};
    // The times the entries' delta times were last written from, by these flags (Keep and Decide drop them).
    struct GivenDeltas
    {
        float pass;
        float unscaled;
        uint32_t unscaledNow;
    } givenDeltas{};
    bool deltasGiven = false;
    // First pass: some entry has behaviours; the entries with a component of a class that takes "OnAnimatorMove" and
    // every clip the entries fire events from, each once. Whether a component handles the message and whether a
    // clip has events may change with nothing to tell: both are looked at each frame.
    bool hasBehaviours = false;
    dynamic_array<uint32_t> moveReceivers{kMemAnimation};
    dynamic_array<AnimationClip*> eventClips{kMemAnimation};
    // First pass: the entries whose step after the jobs runs on the main thread when the pass calls no script, and
    // the frame's entries that take their sampling in jobs.
    dynamic_array<uint32_t> mainThreadSteps{kMemAnimation};
    dynamic_array<uint32_t> sampledInJobs{kMemAnimation};
    // First pass: every entry's sampling was TakeKeptSampleTimes at the playable weight count keptTimesAt, with these
    // clips; the next passes take their times alone while nothing the entries were kept by, no weight and no
    // output weight changed (Keep, Refresh and Decide drop them).
    bool keptTimesHeld = false;
    uint32_t keptTimesAt = 0;
    dynamic_array<AnimationClipPlayable*> keptTimeClips{kMemAnimation};
    // Pose pass: the entries of a human avatar, the IK list's candidates.
    dynamic_array<uint32_t> humans{kMemAnimation};

    KeptPass() { pass.keeper = this; }

    static KeptPass& For(const dynamic_array<PlayableOutput*>& list, bool pose)
    {
        KeptPass** slots = s_Slots[pose ? 1 : 0];
        for (int i = 0; i < kSlots; ++i)
            if (slots[i] != nullptr && slots[i]->key == &list)
                return *slots[i];
        int& next = s_NextSlot[pose ? 1 : 0];
        KeptPass*& slot = slots[next];
        next = (next + 1) % kSlots;
        if (slot == nullptr)
            slot = FENRA_NEW(KeptPass, kMemAnimation)();
        slot->key = &list;
        slot->pose = pose;
        slot->valid = false;
        return *slot;
    }

    static void ReleaseAll()
    {
        for (auto& kind : s_Slots)
            for (KeptPass*& slot : kind)
            {
                FENRA_DELETE(slot, kMemAnimation);
                slot = nullptr;
            }
    }

    bool Holds(const dynamic_array<PlayableOutput*>& list) const
    {
        return valid && inputChanges == __atomic_load_n(&s_PassInputChanges, __ATOMIC_ACQUIRE) &&
               playableChanges == GetPlayableChangeCount() && outputs.size() == list.size() &&
               std::equal(outputs.begin(), outputs.end(), list.begin());
    }

    // The weights of this frame. Each is written only when its bits changed: the jobs read the entries on other
    // processors. No source can have gone to be destroyed meanwhile: that counts as a playable change.
    void Refresh()
    {
        for (size_t s = 0; s < pass.sources.size(); ++s)
            if (WriteIfChanged(pass.sources[s].weight, outputs[pass.sourceOutputs[s]]->GetWeight()))
                keptTimesHeld = false;
        if (!decided || decidedAtComponentChanges != GetComponentListChangeCount())
            Decide();
    }

    // Whether the kept clips' times are all this first pass takes.
    bool KeptTimesHold(uint32_t weightChanges) const
    {
        return keptTimesHeld && keptTimesAt == weightChanges && s_SampleTimesPassAllowed &&
               SampleTimesList::IsEnabled();
    }

    void Decide()
    {
        decided = true;
        keptTimesHeld = false;
        deltasGiven = false;
        decidedAtComponentChanges = GetComponentListChangeCount();
        hasBehaviours = false;
        moveReceivers.clear();
        eventClips.clear();
        mainThreadSteps.clear();
        humans.clear();
        unscaled.resize_uninitialized(pass.entries.size());
        for (uint32_t e = 0; e < pass.entries.size(); ++e)
        {
            PassEntry& entry = pass.entries[e];
            Animator& animator = *entry.animator;
            unscaled[e] = animator.m_UpdateMode == kAnimatorUpdateUnscaledTime;
            const bool initialized = animator.IsInitialized();
            const bool human = initialized && animator.m_AvatarBinding.IsHuman();
            bool finishes = false;
            if (pose)
            {
                if (human)
                    humans.push_back(e);
                finishes = initialized && !human && animator.m_HasTransformHierarchy && animator.m_FloatTargets.empty();
            }
            else
            {
                GameObject* owner = animator.GetGameObjectPtr();
                const bool behaviours = animator.HasBehaviours();
                hasBehaviours = hasBehaviours || behaviours;
                if (owner != nullptr && animator.MayReceiveAnimatorMove(*owner))
                    moveReceivers.push_back(e);
                if (initialized && animator.m_FireEvents)
                    AddEventClips(animator.m_EvaluationConstant);
                // Unless a script takes "OnAnimatorMove" (the pass then calls scripts), nothing for ApplyRootMotion to
                // send, move or write: FinishRootMotionPass only finishes the frame.
                const bool builtInMotion = animator.m_ApplyRootMotion && animator.m_EvaluationConstant.rootMotion;
                finishes = initialized && !human && owner != nullptr && animator.GetTransform() != nullptr &&
                           animator.m_ControllerStepsFinished && !builtInMotion && !animator.m_RootIsBound && !behaviours;
                if (!finishes)
                    mainThreadSteps.push_back(e);
                decided = decided && animator.m_ControllerStepsFinished;
            }
            WriteIfChanged(entry.finishesInJob, finishes);
            if (!finishes)
                WriteIfChanged(entry.finishedInJob, false);
        }
        std::sort(eventClips.begin(), eventClips.end());
        eventClips.erase(std::unique(eventClips.begin(), eventClips.end()), eventClips.end());
    }

    // The clips of the constant's set (those AnyClipHasEvents looks at).
    void AddEventClips(const AnimationEvaluationConstant& constant)
    {
        if (constant.bindings == nullptr || constant.bindings->animationSet == nullptr)
            return;
        const AnimationSet& set = *constant.bindings->animationSet;
        for (uint32_t i = 0; i < set.clipCount; ++i)
            if (set.clips[i].clip != nullptr)
                eventClips.push_back(set.clips[i].clip);
    }

    // Whether the first pass's steps after its jobs may call scripts this frame.
    bool CallsScripts() const
    {
        if (hasBehaviours)
            return true;
        for (AnimationClip* clip : eventClips)
            if (!clip->GetEvents().empty())
                return true;
        for (uint32_t e : moveReceivers)
        {
            const GameObject* owner = pass.entries[e].animator->GetGameObjectPtr();
            if (owner == nullptr || owner->WillHandleMessage(kAnimatorMoveMessage))
                return true;
        }
        return false;
    }

    void Keep(const dynamic_array<PlayableOutput*>& list, const Pass& collected, uint32_t inputs, uint32_t playables)
    {
        outputs.assign(list.begin(), list.end());
        pass.entries.assign(collected.entries.begin(), collected.entries.end());
        pass.sources.assign(collected.sources.begin(), collected.sources.end());
        pass.sourceOutputs.assign(collected.sourceOutputs.begin(), collected.sourceOutputs.end());
        pass.ownControllersOnly = collected.ownControllersOnly;
        pass.graphsRunOnWorkers = collected.graphsRunOnWorkers;
        for (PassEntry& entry : pass.entries)
            entry.sources = pass.sources.data() + (entry.sources - collected.sources.data());
        inputChanges = inputs;
        playableChanges = playables;
        posesAssigned = false;
        decided = false;
        keptTimesHeld = false;
        deltasGiven = false;
        valid = true;
    }
};

Animator::KeptPass* Animator::KeptPass::s_Slots[2][Animator::KeptPass::kSlots] = {};
int Animator::KeptPass::s_NextSlot[2] = {};

void Animator::ReleaseKeptPasses()
{
    KeptPass::ReleaseAll();
}

void Animator::SetKeptPassEntriesAllowed(bool allowed)
{
    s_KeptPassEntriesAllowed = allowed;
    NotePassInputsChanged();
}

void Animator::NotePassInputsChanged()
{
    __atomic_add_fetch(&s_PassInputChanges, 1, __ATOMIC_ACQ_REL);
}

Animator::Pass& Animator::GatherEntries(const dynamic_array<PlayableOutput*>& outputs, bool pose, bool manual, bool keep,
                                        Pass& local)
{
    if (manual || !keep || !s_KeptPassEntriesAllowed || s_EvaluationDepth > 1)
    {
        CollectEntries(outputs, pose, manual, local);
        return local;
    }
    KeptPass& kept = KeptPass::For(outputs, pose);
    if (kept.Holds(outputs))
    {
        kept.Refresh();
        return kept.pass;
    }
    kept.valid = false;
    const uint32_t inputs = __atomic_load_n(&s_PassInputChanges, __ATOMIC_ACQUIRE);
    const uint32_t playables = GetPlayableChangeCount();
    CollectEntries(outputs, pose, false, local);
    // Entries whose collection changed what they were collected from are collected again next frame.
    if (local.keepable && inputs == __atomic_load_n(&s_PassInputChanges, __ATOMIC_ACQUIRE) &&
        playables == GetPlayableChangeCount())
        kept.Keep(outputs, local, inputs, playables);
    return local;
}

void Animator::Evaluate(const dynamic_array<PlayableOutput*>& outputs, bool doStateMachines, bool doPose, bool manual,
                        bool keep)
{
    if (outputs.empty())
        return;
    ++s_EvaluationDepth;
    struct Leave
    {
        ~Leave() { --s_EvaluationDepth; }
    } leave;
    const float passDelta = float(outputs[0]->GetGraph().GetLastDeltaTime());
    const TimeManager* time = GetTimeManagerPtr();
    const float unscaledDelta = time != nullptr ? time->GetUnscaledDeltaTime() : passDelta;
    // Each entry's delta time; a kept entry's is written only when it changed.
    const auto setDeltaTimes = [&](Pass& pass) {
        const bool unscaledNow = !manual && IsWorldPlayingThisFrame();
        dynamic_array<PassEntry>& entries = pass.entries;
        if (pass.keeper == nullptr)
        {
            for (PassEntry& entry : entries)
                entry.deltaTime =
                    unscaledNow && entry.animator->m_UpdateMode == kAnimatorUpdateUnscaledTime ? unscaledDelta : passDelta;
            return;
        }
        KeptPass& kept = *pass.keeper;
        if (!WriteIfChanged(kept.givenDeltas, {passDelta, unscaledDelta, unscaledNow}) && kept.deltasGiven)
            return;
        kept.deltasGiven = true;
        const dynamic_array<bool>& unscaled = kept.unscaled;
        for (size_t e = 0; e < entries.size(); ++e)
            WriteIfChanged(entries[e].deltaTime, unscaledNow && unscaled[e] ? unscaledDelta : passDelta);
    };
    if (doStateMachines)
    {
        Pass local;
        Pass& pass = GatherEntries(outputs, false, manual, keep, local);
        dynamic_array<PassEntry>& entries = pass.entries;
        setDeltaTimes(pass);
        // The sampling and the root motion as one job per animator; the callbacks in entry order after them. A pass
        // that calls no script leaves an entry with nothing else to do after its job to finish in the job, and takes
        // here the entries whose kept choice of clips holds: their clips' times are too little work for a job.
        KeptPass* kept = pass.keeper;
        if (kept != nullptr && !kept->CallsScripts())
        {
            // Read once: the entries that take their kept times change neither count.
            const uint32_t playableChanges = GetPlayableChangeCount();
            const uint32_t weightChanges = GetPlayableWeightCount();
            dynamic_array<uint32_t>& sampled = kept->sampledInJobs;
            sampled.clear();
            if (kept->KeptTimesHold(weightChanges))
                AnimationClipPlayable::EvaluateSampleTimesOf(kept->keptTimeClips.data(),
                                                              uint32_t(kept->keptTimeClips.size()));
            else
            {
                kept->keptTimeClips.clear();
                for (uint32_t e = 0; e < entries.size(); ++e)
                {
                    PassEntry& entry = entries[e];
                    // With no body read and no root motion, what follows the sampling (TakeFrameMotion and
                    // FinishRootMotionInJob) only clears the motion, which stays clear while its times are kept.
                    if (entry.animator->TakeKeptSampleTimes(entry, playableChanges, weightChanges))
                    {
                        entry.animator->ClearFrameMotion();
                        entry.animator->m_SampleTimes.AddKeptClips(kept->keptTimeClips);
                    }
                    else
                        sampled.push_back(e);
                }
                kept->keptTimesHeld = sampled.empty();
                kept->keptTimesAt = weightChanges;
            }
            if (!sampled.empty())
                RunEvaluationJobs(
                    pass,
                    [](PassEntry& entry) {
                        entry.animator->EvaluateRootMotion(entry);
                        if (entry.finishesInJob)
                            entry.animator->FinishRootMotionInJob(entry);
                    },
                    &sampled);
            for (uint32_t e : kept->mainThreadSteps)
                entries[e].animator->FinishRootMotionPass(entries[e]);
        }
        else
        {
            RunEvaluationJobs(pass, [](PassEntry& entry) { entry.animator->EvaluateRootMotion(entry); });
            for (const PassEntry& entry : entries)
                entry.animator->FireEventsAndStateMessages(entry);
            for (const PassEntry& entry : entries)
                entry.animator->FinishRootMotionPass(entry);
        }
    }
    if (doPose)
    {
        Pass local;
        Pass& pass = GatherEntries(outputs, true, manual, keep, local);
        dynamic_array<PassEntry>& entries = pass.entries;
        setDeltaTimes(pass);
        // Every pose first, with one IK step for the human avatars, as one job per animator; then the IK rounds by
        // layer.
        if (pass.keeper != nullptr)
            AssignKeptPoseHierarchies(*pass.keeper);
        else
            AssignPoseHierarchies(entries);
        RunEvaluationJobs(
            pass,
            [](PassEntry& entry) {
                entry.animator->EvaluatePose(entry);
                if (entry.finishesInJob)
                    entry.animator->FinishPoseInJob(entry);
                else if (entry.poseHierarchy != nullptr)
                    entry.animator->WritePoseInHierarchy(*entry.poseHierarchy);
            },
            nullptr, &PrefetchPose);
        dynamic_array<Animator*> ikList(kMemTempAlloc);
        int layerCount = 0;
        const auto listForIK = [&](Animator& animator) {
            if (!animator.IsInitialized() || !animator.m_AvatarBinding.IsHuman())
                return;
            // Written before the IK rounds so that their callbacks see the pose.
            animator.m_CallbackFlags |= kWritingPose;
            animator.WriteSkeletonPose();
            animator.m_CallbackFlags &= ~kWritingPose;
            ikList.push_back(&animator);
            layerCount = std::max(layerCount, animator.m_MaxLayerCount);
        };
        if (pass.keeper != nullptr)
            for (uint32_t e : pass.keeper->humans)
                listForIK(*entries[e].animator);
        else
            for (const PassEntry& entry : entries)
                listForIK(*entry.animator);
        for (int layer = 0; layer < layerCount && !ikList.empty(); ++layer)
            for (Animator* animator : ikList)
                if (animator->IsInitialized() && animator->HasIKPassOnLayer(layer))
                    animator->RunIKCallbacks(layer);
        // What a job finished leaves its hierarchy to be listed for the change systems, in entry order.
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        for (const PassEntry& entry : entries)
            if (entry.finishedInJob)
                dispatch.QueueHierarchy(*entry.poseHierarchy);
            else
                entry.animator->FinishPose(entry, entry.deltaTime);
    }
}

namespace
{
// Evaluates the entries from start to end of the list (or of all entries), asking ahead for those that follow, the
// nearest one stage further on.
template <typename Entry>
void EvaluateEntries(Entry* entries, const uint32_t* listed, int start, int end, void (*evaluate)(Entry&),
                     void (*ahead)(const Entry&, int), int stages)
{
    const auto at = [&](int i) -> Entry& { return entries[listed != nullptr ? listed[i] : uint32_t(i)]; };
    for (int i = start; i < end; ++i)
    {
        if (ahead != nullptr)
            for (int stage = 0; stage < stages; ++stage)
                if (const int next = i + stages - stage; next < end)
                    ahead(at(next), stage);
        evaluate(at(i));
    }
}
}

void Animator::RunEvaluationJobs(Pass& pass, void (*evaluate)(PassEntry&), const dynamic_array<uint32_t>* listed,
                                 void (*ahead)(const PassEntry&, int))
{
    // Each job touches its animators' data only; animators that share a graph, or a graph that must stay on the
    // main thread, are evaluated here in order instead.
    dynamic_array<PassEntry>& entries = pass.entries;
    const size_t count = listed != nullptr ? listed->size() : entries.size();
    bool parallel = count > 1 && pass.graphsRunOnWorkers;
    if (parallel && !pass.ownControllersOnly)
    {
        OwnerTable graphs(pass.sources.size());
        for (size_t e = 0; e < entries.size() && parallel; ++e)
            for (uint32_t s = 0; s < entries[e].sourceCount && parallel; ++s)
            {
                bool added = false;
                parallel = graphs.Add(entries[e].sources[s].playable->GetGraph(), e, added).owner == e;
            }
    }
    if (!parallel)
    {
        EvaluateEntries(entries.data(), listed != nullptr ? listed->data() : nullptr, 0, int(count), evaluate, ahead,
                        FlatPosePass::kPrefetchStages);
        return;
    }
    // Runs of a few animators at least, each thread taking the runs it took in the last pass and then any left:
    // smaller runs, or animators that change threads, cost more in hand-outs and in moving their data between
    // processors than a small rig takes to evaluate.
    constexpr int kLeastEntriesPerRun = 16;
    struct Batch
    {
        PassEntry* entries;
        const uint32_t* listed;
        void (*evaluate)(PassEntry&);
        void (*ahead)(const PassEntry&, int);
        JobRuns runs;
    } batch;
    batch.entries = entries.data();
    batch.listed = listed != nullptr ? listed->data() : nullptr;
    batch.evaluate = evaluate;
    batch.ahead = ahead;
    PrepareJobRuns(batch.runs, int(count), kLeastEntriesPerRun);
    RunJobRuns(
        batch.runs,
        [](void* userData, const JobRange& run) {
            const Batch& work = *static_cast<const Batch*>(userData);
            EvaluateEntries(work.entries, work.listed, run.start, run.start + run.count, work.evaluate, work.ahead,
                            FlatPosePass::kPrefetchStages);
        },
        &batch);
}

void Animator::PrefetchPose(const PassEntry& entry, int stage)
{
    entry.animator->m_FlatPosePass.Prefetch(stage);
}

void Animator::PrepareSource(AnimationPlayable& source, EvaluationPass pass)
{
    // A source made dirty since the last pass takes its input step before it is bound again.
    if (pass == EvaluationPass::kRootMotion && source.AreBindingsDirty())
        source.InputStep(m_EvaluationConstant, m_EvaluationOutput);
    if (SubtreeNeedsRebind(source))
        RebindSubtree(source, m_EvaluationConstant);
}

void Animator::PrepareEachSource(const PassEntry& entry, EvaluationPass pass, uint32_t changes)
{
    for (uint32_t s = 0; s < entry.sourceCount; ++s)
        PrepareSource(*entry.sources[s].playable, pass);
    m_SourcesBoundAt = changes;
}

// Inlined into both passes: the steady frame only compares the change count.
[[gnu::always_inline]] inline void Animator::PrepareChangedSources(const PassEntry& entry, EvaluationPass pass)
{
    // Playables changed or connected since the bindings were built are bound here; the trees are walked only when
    // some playable changed since they were last found bound.
    const uint32_t changes = GetPlayableChangeCount();
    if (changes != m_SourcesBoundAt)
        PrepareEachSource(entry, pass, changes);
}

void Animator::EvaluateSources(const PassEntry& entry, EvaluationPass pass)
{
    if (!m_JobFence.IsEmpty())
        WaitForJob(m_JobFence);
    PrepareChangedSources(entry, pass);
    AnimationEvaluationOutput& output = *m_EvaluationOutput;
    if (entry.sourceCount == 1 && entry.sources[0].weight == 1.0f)
    {
        AnimationPlayable& source = *entry.sources[0].playable;
        // The flat pass prepares the output itself, leaving what it overwrites anyway.
        if (pass == EvaluationPass::kPose &&
            m_FlatPosePass.Run(source, m_EvaluationConstant, output, PoseBones(entry)))
            return;
        PrepareForPass(m_EvaluationConstant, output, pass);
        EvaluateAnimationPass(source, m_EvaluationConstant, output, pass);
        return;
    }
    EvaluateWeighedSources(entry, pass);
}

void Animator::EvaluateWeighedSources(const PassEntry& entry, EvaluationPass pass)
{
    AnimationEvaluationOutput& output = *m_EvaluationOutput;
    PrepareForPass(m_EvaluationConstant, output, pass);
    ClearAccumulators(m_EvaluationConstant, output, pass);
    AnimationEvaluationOutput* scratch = CreateEvaluationOutput(m_EvaluationConstant, m_Allocator);
    if (scratch == nullptr)
        return;
    float weightSum = 0.0f;
    for (uint32_t i = 0; i < entry.sourceCount; ++i)
    {
        const PassSource& source = entry.sources[i];
        if (!(source.weight > 0.0f))
            continue;
        PrepareForPass(m_EvaluationConstant, *scratch, pass);
        EvaluateAnimationPass(*source.playable, m_EvaluationConstant, *scratch, pass);
        AccumulateOutput(m_EvaluationConstant, *scratch, output, source.weight, pass);
        weightSum += source.weight;
    }
    FinishAccumulation(m_EvaluationConstant, output, weightSum, false, pass);
    DestroyEvaluationOutput(scratch, m_Allocator);
}

void Animator::EvaluateRootMotion(const PassEntry& entry)
{
    if (!TakeKeptSampleTimes(entry, GetPlayableChangeCount(), GetPlayableWeightCount()))
        SampleFirstPass(entry);
    TakeFrameMotion(entry);
}

bool Animator::TakeKeptSampleTimes(const PassEntry& entry, uint32_t playableChanges, uint32_t weightChanges)
{
    // Nothing forced, no pose to capture, nothing to bind and no body to read (a pass of sample times has no root
    // motion): as SampleFirstPass would find it. Its wait for the fence is left to the pose pass, which waits
    // before it writes: the clips' times are nothing a job reading the pose reads.
    return !m_ForcedEvaluation && playableChanges == m_NoPoseToCaptureAt && playableChanges == m_SourcesBoundAt &&
           !m_AvatarBinding.ReadsBody() && TakesSampleTimesPass(entry) &&
           m_SampleTimes.RunKeptChoice(*entry.sources[0].playable, playableChanges, weightChanges);
}

void Animator::SampleFirstPass(const PassEntry& entry)
{
    // The first pass's culling reads the flag.
    if (m_ForcedEvaluation)
        NotePassInputsChanged();
    m_ForcedEvaluation = false;
    // An interruption in this frame's prepare step captures the pose its layer had at the latest pose pass. An
    // interruption connects the mixer's inputs anew: with no playable change since none was asked, none is.
    const uint32_t changes = GetPlayableChangeCount();
    if (changes != m_NoPoseToCaptureAt)
    {
        bool asked = false;
        for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
            if (playable->HasPoseToCapture())
            {
                asked = true;
                playable->InputStep(m_EvaluationConstant, m_EvaluationOutput);
            }
        m_NoPoseToCaptureAt = asked ? kSourcesNeverBound : changes;
    }
    if (TakesSampleTimesPass(entry))
    {
        // What the full pass would write into the output is already there: no float, no motion.
        WaitForJob(m_JobFence);
        PrepareChangedSources(entry, EvaluationPass::kRootMotion);
        AnimationPlayable& source = *entry.sources[0].playable;
        if (!m_SampleTimes.Run(source, m_EvaluationConstant))
            source.EvaluateSampleTimes(m_EvaluationConstant);
    }
    else
        EvaluateSources(entry, EvaluationPass::kRootMotion);
}

void Animator::TakeFrameMotion(const PassEntry& entry)
{
    const motion::MotionOutput& motion = m_EvaluationOutput->motion;
    if (m_AvatarBinding.ReadsBody())
        if (const Transform* transform = GetTransform())
            m_AvatarBinding.EvaluateBody(*transform, motion, entry.deltaTime);
    if (m_EvaluationConstant.rootMotion)
    {
        const math::float4 t = motion::MotionOutputDeltaTranslation(motion);
        math::float4 q = motion::MotionOutputDeltaRotation(motion);
        if (math::Dot(q, q) <= 1e-30f)
            q = {0.0f, 0.0f, 0.0f, 1.0f};
        else
            q = math::NormalizeQuaternion(q);
        m_DeltaPosition = Vector3f(t.x, t.y, t.z);
        m_DeltaRotation = Quaternionf(q.x, q.y, q.z, q.w);
    }
    else
        ClearFrameMotion();
}

bool Animator::TakesSampleTimesPass(const PassEntry& entry) const
{
    return m_FirstPassTakesTimesOnly && s_SampleTimesPassAllowed && entry.sourceCount == 1 &&
           entry.sources[0].weight == 1.0f;
}

void Animator::SetSampleTimesPassAllowed(bool allowed)
{
    s_SampleTimesPassAllowed = allowed;
    NotePassInputsChanged();
}

void Animator::FireEventsAndStateMessages(const PassEntry& entry)
{
    if (!IsInitialized())
        return;
    if (m_FireEvents && (m_CallbackFlags & kFiringEvents) == 0 && m_EvaluationConstant.AnyClipHasEvents())
    {
        dynamic_array<AnimationEventRecord> events(kMemTempAlloc);
        for (uint32_t i = 0; i < entry.sourceCount; ++i)
            entry.sources[i].playable->CollectAnimationEvents(events, entry.sources[i].weight);
        FireAnimationEvents(events.data(), events.size());
    }
    if (IsInitialized())
        DispatchBehaviourMessages(kStateMessagesOfFirstPass);
}

void Animator::FinishRootMotionPass(const PassEntry& entry)
{
    if (!IsInitialized())
        return;
    // A playable's step, once finished, stays finished.
    if (!m_ControllerStepsFinished)
    {
        m_ControllerStepsFinished = true;
        for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        {
            playable->FinishStep();
            m_ControllerStepsFinished = m_ControllerStepsFinished && playable->GetMessageState() == 2;
        }
    }
    ApplyRootMotion();
    FinishRootMotionInJob(entry);
}

void Animator::FinishRootMotionInJob(const PassEntry& entry)
{
    m_AvatarBinding.FinishRootMotion();
    // The pose pass skips an invisible animator: its frame ends here.
    if (!m_Visible)
        m_AvatarBinding.EndFrame(entry.deltaTime);
}

void Animator::FireAnimationEvents(const AnimationEventRecord* events, size_t count)
{
    m_CallbackFlags |= kFiringEvents;
    for (size_t i = 0; i < count; ++i)
    {
        const AnimationEventRecord& record = events[i];
        if (!IsInitialized() || record.clip == nullptr)
            break;
        AnimatorClipInfo clipInfo{Object::FindLiveObject(record.clipInstanceID) != nullptr ? record.clipInstanceID : 0,
                                  record.weight};
        AnimatorEventWindow window;
        window.previousTime = record.from;
        window.currentTime = record.to;
        window.speed = record.speed;
        window.fireTimeZeroOnLastLoop = record.fireAtEnd;
        window.stateInfo = &record.stateInfo;
        window.clipInfo = &clipInfo;
        record.clip->FireAnimationEvents(window, *this);
    }
    m_CallbackFlags &= ~kFiringEvents;
}

void Animator::ApplyRootMotion()
{
    GameObject* owner = GetGameObjectPtr();
    Transform* root = GetTransform();
    if (owner == nullptr || root == nullptr)
        return;
    m_CallbackFlags |= kApplyingRootMotion;
    const bool scripted = MayReceiveAnimatorMove(*owner) && owner->WillHandleMessage(kAnimatorMoveMessage);
    if (scripted)
        owner->SendEngineMessage(kAnimatorMoveMessage);
    // A behaviour's OnStateMove takes the frame's motion as a script's OnAnimatorMove does.
    const bool movedByBehaviour = IsInitialized() && DispatchBehaviourMessages(kStateMoveMessage);
    if (!scripted && !movedByBehaviour && m_ApplyRootMotion && m_EvaluationConstant.rootMotion)
    {
        // A body on the game object (a rigid body) may take the motion; else the transform moves.
        const Quaternionf world = root->GetRotation();
        RootMotionData motion{RotateVectorByQuat(world, m_DeltaPosition), NormalizeSafe(world * m_DeltaRotation),
                              m_EvaluationOutput->motion.m_GravityWeight, false};
        MessageData data;
        data.SetData(&motion, &PlainType::RootMotionData);
        owner->SendEngineMessage(kAnimatorMoveBuiltinMessage, data);
        if (!motion.applied && IsInitialized())
        {
            const Quaternionf rotation = root->GetLocalRotation();
            root->SetLocalPosition(root->GetLocalPosition() + RotateVectorByQuat(rotation, m_DeltaPosition));
            root->SetLocalRotation(NormalizeSafe(rotation * m_DeltaRotation));
        }
    }
    m_CallbackFlags &= ~kApplyingRootMotion;
    if (!IsInitialized() || !m_RootIsBound)
        return;
    // The root's own bindings: all of them without root motion, its scale only with it.
    const ValueArray& values = *m_EvaluationOutput->values;
    const ValueArrayMask& written = *m_EvaluationOutput->written;
    for (uint32_t i = 0; i < m_ScaleTargets.size(); ++i)
        if (m_ScaleTargets[i].transform == root && written.m_ScaleValues[i])
            root->SetLocalScale(ToVector(values.m_ScaleValues[i]));
    if (m_ApplyRootMotion)
        return;
    for (uint32_t i = 0; i < m_PositionTargets.size(); ++i)
        if (m_PositionTargets[i].transform == root && written.m_PositionValues[i])
            root->SetLocalPosition(ToVector(values.m_PositionValues[i]));
    for (uint32_t i = 0; i < m_RotationTargets.size(); ++i)
        if (m_RotationTargets[i].transform == root && written.m_QuaternionValues[i])
        {
            const math::float4& q = values.m_QuaternionValues[i];
            root->SetLocalRotation(NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w)));
        }
}

bool Animator::MayReceiveAnimatorMove(const GameObject& owner)
{
    const uint32_t changes = GetComponentListChangeCount();
    if (changes == m_MoveReceiversCheckedAt)
        return m_MayReceiveAnimatorMove;
    m_MoveReceiversCheckedAt = changes;
    m_MayReceiveAnimatorMove = false;
    const EngineMessageHandler& handler = GetEngineMessageHandler();
    for (const ComponentPair& pair : owner.GetComponents())
        m_MayReceiveAnimatorMove =
            m_MayReceiveAnimatorMove || handler.Supports(pair.typeIndex, kAnimatorMoveMessage.messageIndex);
    return m_MayReceiveAnimatorMove;
}

void Animator::EvaluatePose(const PassEntry& entry)
{
    EvaluateSources(entry, EvaluationPass::kPose);
    if (!m_AvatarBinding.IsHuman())
        return;
    m_AvatarBinding.RetargetHumanPose(m_EvaluationOutput->humanPose);
    m_AvatarBinding.RunIKStep();
}

bool Animator::HasIKPassOnLayer(int layer) const
{
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
    {
        const ControllerConstant* constant = playable->GetConstant();
        if (constant != nullptr && layer >= 0 && uint32_t(layer) < constant->m_LayerCount &&
            constant->m_LayerArray[uint32_t(layer)]->m_IKPass)
            return true;
    }
    return false;
}

kinetra::human::HumanPose* Animator::GetIKHumanPose() const
{
    return (m_CallbackFlags & kRunningIKCallbacks) != 0 ? m_AvatarBinding.GetHumanPose() : nullptr;
}

void Animator::RunIKCallbacks(int layer)
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return;
    m_CallbackFlags |= kRunningIKCallbacks;
    if (owner->WillHandleMessage(kAnimatorIKMessage))
    {
        MessageData data;
        data.SetData(layer, &PlainType::Int);
        owner->SendEngineMessage(kAnimatorIKMessage, data);
    }
    if (IsInitialized())
        DispatchBehaviourMessages(kStateIKMessage);
    m_CallbackFlags &= ~kRunningIKCallbacks;
    // The round's requests are solved at once and the human bones written again.
    if (IsInitialized())
    {
        m_AvatarBinding.RunIKStep();
        WriteSkeletonPose();
    }
}

void Animator::AssignKeptPoseHierarchies(KeptPass& kept)
{
    dynamic_array<PassEntry>& entries = kept.pass.entries;
    bool holds = kept.posesAssigned && kept.posesAssignedAt == Object::GetReleasedObjectCount();
    for (size_t i = 0; i < kept.poseRoots.size() && holds; ++i)
        holds = kept.poseRoots[i].root->GetTransformAccess().hierarchy == kept.poseRoots[i].hierarchy;
    if (holds)
    {
        for (size_t e = 0; e < entries.size(); ++e)
            WriteIfChanged(entries[e].poseHierarchy, kept.poseHierarchies[e]);
        return;
    }
    for (PassEntry& entry : entries)
        entry.poseHierarchy = nullptr;
    kept.poseRoots.clear();
    AssignPoseHierarchies(entries, &kept.poseRoots);
    kept.poseHierarchies.resize_uninitialized(entries.size());
    for (size_t e = 0; e < entries.size(); ++e)
        kept.poseHierarchies[e] = entries[e].poseHierarchy;
    kept.posesAssignedAt = Object::GetReleasedObjectCount();
    kept.posesAssigned = true;
}

void Animator::AssignPoseHierarchies(dynamic_array<PassEntry>& entries, dynamic_array<RootInHierarchy>* roots)
{
    // A job writes its animators' poses where nothing runs between the pose and its write on the main thread: no
    // IK round (no human avatar in the pass) and no property write of an earlier animator (it may switch game
    // objects off). The bones of one hierarchy are written by one job: animators sharing a hierarchy write theirs
    // in FinishPose.
    for (const PassEntry& entry : entries)
        if (entry.animator->IsInitialized() && entry.animator->m_AvatarBinding.IsHuman())
            return;
    OwnerTable hierarchies(entries.size());
    for (size_t e = 0; e < entries.size(); ++e)
    {
        Animator& animator = *entries[e].animator;
        GameObject* owner = animator.GetGameObjectPtr();
        const Transform* root = animator.GetTransform();
        if (!animator.IsInitialized() || owner == nullptr || !owner->IsActiveInHierarchy() || root == nullptr)
            continue;
        if (animator.m_HasTransformHierarchy)
        {
            TransformHierarchy* hierarchy = root->GetTransformAccess().hierarchy;
            if (roots != nullptr)
                roots->push_back({root, hierarchy});
            if (hierarchy != nullptr)
            {
                animator.VerifyTargetsIfReleased();
                bool added = false;
                hierarchies.Add(hierarchy, e, added);
                entries[e].poseHierarchy = hierarchy;
            }
        }
        if (!animator.m_FloatTargets.empty())
            break;
    }
    for (PassEntry& entry : entries)
        if (entry.poseHierarchy != nullptr && hierarchies.IsShared(entry.poseHierarchy))
            entry.poseHierarchy = nullptr;
}

void Animator::FinishPoseInJob(PassEntry& entry)
{
    bool finished = false;
    if (entry.poseHierarchy != nullptr)
    {
        WritePoseInHierarchy(*entry.poseHierarchy);
        // No bone outside the hierarchy, no float to write and no skeleton pose without IK: FinishPose would end the
        // frame and nothing else.
        if (!m_PoseLeftOutsideHierarchy)
        {
            m_AvatarBinding.EndFrame(entry.deltaTime);
            finished = true;
        }
    }
    WriteIfChanged(entry.finishedInJob, finished);
}

void Animator::FinishPose(const PassEntry& entry, float deltaTime)
{
    // The bones the job wrote are listed for the change systems here, on the main thread.
    if (entry.poseHierarchy != nullptr)
        GetTransformChangeDispatch().QueueHierarchy(*entry.poseHierarchy);
    GameObject* owner = GetGameObjectPtr();
    if (!IsInitialized() || owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    m_CallbackFlags |= kWritingPose;
    WriteSkeletonPose();
    VerifyTargetsIfReleased();
    if (entry.poseHierarchy == nullptr)
        WritePose();
    else if (m_PoseLeftOutsideHierarchy)
        WritePose(entry.poseHierarchy);
    if (!m_FloatTargets.empty())
    {
        const int previous = SetRestrictedCallFlags(kRestrictImmediateDestruction);
        WriteProperties();
        SetRestrictedCallFlags(previous);
    }
    m_AvatarBinding.EndFrame(deltaTime);
    m_CallbackFlags &= ~kWritingPose;
}

void Animator::WriteSkeletonPose()
{
    m_AvatarBinding.WriteSkeletonPose(*m_EvaluationOutput->values, *m_EvaluationOutput->written);
}

void Animator::VerifyTargetsIfReleased()
{
    const uint32_t released = Object::GetReleasedObjectCount();
    if (released == m_TargetsVerifiedAt)
        return;
    m_TargetsVerifiedAt = released;
    m_PoseSlots.hierarchy = nullptr;
    // One found gone is forgotten.
    for (auto* targets : {&m_PositionTargets, &m_RotationTargets, &m_ScaleTargets})
        for (TransformTarget& target : *targets)
            target.transform = target.Resolve();
}

void Animator::WritePose(const TransformHierarchy* skipped)
{
    const Transform* root = GetTransform();
    const ValueArray& values = *m_EvaluationOutput->values;
    const ValueArrayMask& written = *m_EvaluationOutput->written;
    const auto target = [&](const TransformTarget& t) -> Transform* {
        if (t.transform == nullptr || t.transform == root)
            return nullptr;
        return skipped != nullptr && t.transform->GetTransformAccess().hierarchy == skipped ? nullptr : t.transform;
    };
    // The setters taking a mask leave the hierarchy unqueued: it is queued at once.
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (uint32_t i = 0; i < m_PositionTargets.size(); ++i)
        if (written.m_PositionValues[i])
            if (Transform* t = target(m_PositionTargets[i]))
            {
                t->SetLocalPosition(ToVector(values.m_PositionValues[i]), 0);
                dispatch.QueueTransformHierarchy(*t);
            }
    for (uint32_t i = 0; i < m_RotationTargets.size(); ++i)
        if (written.m_QuaternionValues[i])
            if (Transform* t = target(m_RotationTargets[i]))
            {
                // The transform normalises what it stores.
                const math::float4& q = values.m_QuaternionValues[i];
                t->SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w), 0);
                dispatch.QueueTransformHierarchy(*t);
            }
    for (uint32_t i = 0; i < m_ScaleTargets.size(); ++i)
        if (written.m_ScaleValues[i])
            if (Transform* t = target(m_ScaleTargets[i]))
            {
                t->SetLocalScale(ToVector(values.m_ScaleValues[i]), 0);
                dispatch.QueueTransformHierarchy(*t);
            }
}

void Animator::FindPoseSlots(TransformHierarchy& hierarchy)
{
    const Transform* root = GetTransform();
    bool metOutside = false;
    const auto find = [&](const dynamic_array<TransformTarget>& targets, dynamic_array<TransformPoseSlot>& slots) {
        slots.clear();
        for (size_t i = 0; i < targets.size(); ++i)
        {
            const Transform* transform = targets[i].transform;
            if (transform == nullptr || transform == root)
                continue;
            const TransformAccess access = transform->GetTransformAccess();
            if (access.hierarchy == &hierarchy)
                slots.push_back({uint32_t(access.index), uint32_t(i)});
            else
                metOutside = true;
        }
    };
    dynamic_array<TransformPoseSlot> rotations(kMemTempAlloc);
    find(m_PositionTargets, m_PoseSlots.positions);
    find(m_RotationTargets, rotations);
    find(m_ScaleTargets, m_PoseSlots.scales);
    m_PoseSlots.rig.Find(hierarchy, rotations, {&m_PoseSlots.positions, &m_PoseSlots.scales});
    m_PoseSlots.metOutside = metOutside;
    m_PoseSlots.values = m_EvaluationOutput->values;
    m_PoseSlots.written = m_EvaluationOutput->written;
    m_PoseSlots.bones = m_PoseSlots.rig.RotationRunOf(hierarchy, m_PoseSlots.values->m_QuaternionCount);
    m_PoseSlots.hierarchy = &hierarchy;
}

bool Animator::HasPoseSlotsIn(const TransformHierarchy& hierarchy) const
{
    return m_PoseSlots.hierarchy == &hierarchy && m_PoseSlots.rig.IsFoundFor(hierarchy);
}

TransformRotationRun Animator::PoseBones(const PassEntry& entry)
{
    // The job writes the pose into the hierarchy right after the pass; a run of every rotation leaves none to be
    // written elsewhere (the root's, bones outside it).
    const TransformHierarchy* hierarchy = entry.poseHierarchy;
    return hierarchy != nullptr && HasPoseSlotsIn(*hierarchy) ? m_PoseSlots.bones : TransformRotationRun{};
}

void Animator::WritePoseInHierarchy(TransformHierarchy& hierarchy)
{
    if (!HasPoseSlotsIn(hierarchy))
        FindPoseSlots(hierarchy);
    const ValueArray& values = *m_PoseSlots.values;
    const ValueArrayMask& written = *m_PoseSlots.written;
    TransformPoseBatch batch(hierarchy, m_PoseSlots.rig);
    // Through plain pointers: each value read would otherwise make the offset pointers be read again.
    const auto set = [&](const dynamic_array<TransformPoseSlot>& slots, const math::float3* vectors,
                         const bool* vectorsWritten, void (TransformPoseBatch::*setter)(uint32_t, const Vector3f&)) {
        for (const TransformPoseSlot& at : slots)
            if (vectorsWritten[at.value])
                (batch.*setter)(at.slot, ToVector(vectors[at.value]));
    };
    if (!m_PoseSlots.positions.empty())
        set(m_PoseSlots.positions, values.m_PositionValues.Get(), written.m_PositionValues.Get(),
            &TransformPoseBatch::SetLocalPosition);
    static_assert(sizeof(math::float4) == 4 * sizeof(float));
    // The pose pass may have stored the rotations in the bones already, leaving only their marks.
    if (uint64_t stored; m_FlatPosePass.TakeRotationsStoredInBones(stored))
        batch.MarkRotationRunStored(stored);
    else
        batch.SetLocalRotations(reinterpret_cast<const float*>(values.m_QuaternionValues.Get()),
                                written.m_QuaternionValues.Get());
    if (!m_PoseSlots.scales.empty())
        set(m_PoseSlots.scales, values.m_ScaleValues.Get(), written.m_ScaleValues.Get(),
            &TransformPoseBatch::SetLocalScale);
    batch.Mark();
    // Bones elsewhere are written by FinishPose, which writes only those.
    m_PoseLeftOutsideHierarchy = m_PoseSlots.metOutside;
}

void Animator::WriteProperties()
{
    const ValueArray& values = *m_EvaluationOutput->values;
    const ValueArrayMask& written = *m_EvaluationOutput->written;
    Object* pending = nullptr;
    for (uint32_t i = 0; i < m_FloatTargets.size(); ++i)
    {
        const BoundProperty& property = m_FloatTargets[i];
        if (!written.m_FloatValues[i] || property.bindKind == kBoundUnbound || property.targetObject == nullptr)
            continue;
        // A target destroyed since binding is not written.
        if (Object::FindLiveObject(property.targetObject->GetInstanceID()) != property.targetObject)
            continue;
        if (pending != nullptr && pending != property.targetObject)
        {
            NotifyAnimatedObject(*pending);
            pending = nullptr;
        }
        if (SetBoundFloatValue(property, values.m_FloatValues[i]))
            pending = property.targetObject;
    }
    if (pending != nullptr)
        NotifyAnimatedObject(*pending);
}

void Animator::Update(float deltaTime)
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    EnsureInitialized();
    PlayableGraph* graph = GetGraph();
    auto* output = static_cast<AnimationPlayableOutput*>(m_Output.Resolve());
    if (m_ControllerPlayable == nullptr || graph == nullptr || output == nullptr)
        return;
    // Asked from inside the graph's own step (a behaviour's message), the update is refused whole.
    if (!graph->Evaluate(deltaTime))
        return;
    m_ControllerPlayable->FinishStep();
    dynamic_array<PlayableOutput*> own(kMemTempAlloc);
    own.push_back(output);
    Evaluate(own, true, true, true);
}

// Parameters, state queries and state changes ---------------------------------

int32_t Animator::StringToHash(const char* name)
{
    return name != nullptr ? int32_t(AnimationNameHash(name)) : 0;
}

namespace
{
template<typename Operation>
int32_t ForEachControllerPlayable(const dynamic_array<AnimatorControllerPlayable*>& playables, bool hasOutputs,
                                  Operation operation)
{
    if (!hasOutputs)
        return kParameterAnimatorNotInitialized;
    int32_t status = 0;
    for (AnimatorControllerPlayable* playable : playables)
        status |= operation(*playable);
    return status;
}
}

int32_t Animator::SetFloat(int32_t id, float value)
{
    return ForEachControllerPlayable(m_ControllerPlayables, HasBoundPlayables(),
                                     [&](AnimatorControllerPlayable& p) { return p.SetFloat(uint32_t(id), value); });
}

int32_t Animator::SetBool(int32_t id, bool value)
{
    return ForEachControllerPlayable(m_ControllerPlayables, HasBoundPlayables(),
                                     [&](AnimatorControllerPlayable& p) { return p.SetBool(uint32_t(id), value); });
}

int32_t Animator::SetTrigger(int32_t id)
{
    return ForEachControllerPlayable(m_ControllerPlayables, HasBoundPlayables(),
                                     [&](AnimatorControllerPlayable& p) { return p.SetTrigger(uint32_t(id)); });
}

int32_t Animator::ResetTrigger(int32_t id)
{
    return ForEachControllerPlayable(m_ControllerPlayables, HasBoundPlayables(),
                                     [&](AnimatorControllerPlayable& p) { return p.ResetTrigger(uint32_t(id)); });
}

int32_t Animator::GetFloat(int32_t id, float& value) const
{
    value = 0.0f;
    if (!HasBoundPlayables())
        return kParameterAnimatorNotInitialized;
    return m_ControllerPlayables.empty() ? 0 : m_ControllerPlayables[0]->GetFloat(uint32_t(id), value);
}

int32_t Animator::GetBool(int32_t id, bool& value) const
{
    value = false;
    if (!HasBoundPlayables())
        return kParameterAnimatorNotInitialized;
    return m_ControllerPlayables.empty() ? 0 : m_ControllerPlayables[0]->GetBool(uint32_t(id), value);
}

int Animator::GetLayerIndex(const char* layerName) const
{
    if (m_ControllerPlayables.empty() || layerName == nullptr)
        return -1;
    return m_ControllerPlayables[0]->GetLayerIndex(AnimationNameHash(layerName));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    if (m_ControllerPlayables.empty())
        return AnimatorStateInfo();
    return m_ControllerPlayables[0]->GetStateInfo(layer, kCurrentState);
}

void Animator::GotoState(int layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                         float normalizedTransitionTime)
{
    if (m_Controller.Resolve() == nullptr || m_ControllerPlayable == nullptr || m_ControllerPlayables.empty())
        return;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->GotoState(layer, stateHash, normalizedTime, transitionDuration, normalizedTransitionTime, false);
}

void Animator::SetSpeed(float speed)
{
    m_Speed = speed > 0.0f ? speed : 0.0f;
    if (m_Controller.Resolve() != nullptr && m_ControllerPlayable != nullptr && m_ControllerPlayable->IsValid())
        m_ControllerPlayable->SetSpeed(m_Speed);
}

// Transfers -------------------------------------------------------------------

template<typename TransferFunction>
void Animator::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(kClassVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    bool converted = false;
    if constexpr (requires { transfer.IsVersionAtMost(1); })
    {
        if (transfer.IsVersionAtMost(1))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kAnimatorUpdateAnimatePhysics : kAnimatorUpdateNormal;
            converted = true;
        }
    }
    if (!converted)
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion");
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending");
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy");
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
    transfer.Align();
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Animator, Behaviour)
