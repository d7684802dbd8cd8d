/*
 * Plays legacy clips on a game object by keeping one AnimationState per usable clip, built on
 * first need, plus a clone for each queued play, all in m_States. Commands change weights, fades,
 * enabled flags and the queue; the pose is sampled later, when UpdateAnimation or Sample calls
 * SampleInternal. AddToManager decides whether the component sits in one of the manager's lists,
 * and changes of visibility make it decide again. Requests to rebind curves or resort states
 * gather as bits in m_DirtyMask.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <limits>

#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord Animation::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Animation>,
                                                       .className = "Animation",
                                                       .persistentTypeID = 111,
                                                       .size = sizeof(Animation)};

namespace
{
constexpr float kQueueInfinity = std::numeric_limits<float>::infinity();
// Fades no longer than this count as none, and CrossFade then sets the weights at once.
constexpr float kShortestFade = 0.001f;

double CurrentTime()
{
    return GetTimeManager().GetCurTime();
}

bool AffectsAllLayers(int32_t mode)
{
    // A bit test, so a mode that carries further bits still reaches all layers.
    return (mode & kPlayStopAll) != 0;
}
}

void RegisterClass_Animation(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Animation::s_ClassTypeRecord, &Animation::InitializeClass, nullptr, &Animation::CleanupClass});
}

void Animation::InitializeClass()
{
    // Clip changes reach the states through this static hook, which CleanupClass takes out before
    // it destroys the manager.
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChanged);
    InstallAnimationEventDispatch();
    AnimationManager::Create();
    // The last name in each call is the one TransferFields asks for; the middle one is the name
    // that older data may carry.
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetClipChangedCallback(nullptr);
    AnimationManager::Destroy();
}

Animation::Animation(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_BoundCurves(label)
{
    // The node is part of the component and leads a manager list back to it, so it must be
    // unlinked before the component is freed.
    m_ManagerNode.owner = this;
}

Animation::~Animation()
{
    // Both steps also appear in CleanupBeforeDestroy; on a second run the state list is empty and
    // nothing is deleted twice.
    DeleteAllStates();
    m_ManagerNode.Unlink();
}

// States ----------------------------------------------------------------------

void Animation::DeleteAllStates()
{
    // The component owns its states, queued clones included. Queue entries point at the same
    // objects without owning them, so the queue has to be emptied along with the list.
    for (AnimationState* state : m_States)
        FENRA_DELETE(state, kMemAnimation);
    m_States.clear();
    m_Queue.clear();
    m_ActiveStateCount = 0;
}

void Animation::BuildAnimationStates()
{
    // Returns here once states exist, until DeleteAllStates empties the list. If no clip was
    // usable the list stays empty and the next call tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteAllStates();
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Resolve();
        if (clip == nullptr)
            continue;
        if (!clip->IsLegacy())
        {
            WarningStringWithInstanceID(FormatString("The AnimationClip '%s' used by the Animation component '%s' must "
                                                     "be marked as Legacy.",
                                                     clip->GetName(), GetName()),
                                        clip->GetInstanceID());
            continue;
        }
        AnimationState* state = FENRA_NEW(AnimationState, kMemAnimation)();
        m_States.push_back(state);
        // A clip with wrap mode 0 takes the component's: clip 0 and component 2 give 2, while clip
        // 1 gives 1 whatever the component holds.
        const int32_t wrapMode = clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode;
        state->Init(core::string(clip->GetName()), clip, wrapMode, false, CurrentTime());
    }
    if (m_CullingType == kCullingBasedOnRenderers)
        InitializeCulling();
    m_DirtyMask |= kDirtyRebindCurves;
    // Comes after the states were made, because in play mode AddToManager refuses a component that
    // has none.
    AddToManager();
}

AnimationState* Animation::GetState(const core::string& name)
{
    BuildAnimationStates();
    // The first match in list order wins, so a later state of the same name cannot be reached by
    // name.
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    // Queued clones are counted too, so the count and the indices can shift while queued plays
    // come and go.
    return int(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    if (index < 0 || index >= int(m_States.size()))
        return nullptr;
    return m_States[size_t(index)];
}

// Commands --------------------------------------------------------------------

bool Animation::Play(const core::string& name, int32_t mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("The animation state %s could not be played because it couldn't be "
                                               "found!\nPlease attach an animation clip with the name '%s' or call "
                                               "this function only for existing animations.",
                                               name.c_str(), name.c_str()),
                                  GetInstanceID());
        return true;
    }
    // A queued play waits with mode 0 and no fade, so it starts when its own layer has run out.
    // Any other mode starts now and throws out the waiting entries of the layers it affects.
    if (mode == kPlayQueued)
        QueueCrossFade(*state, 0, 0, 0.0f);
    else
        CrossFade(*state, mode, true, 0.0f);
    return true;
}

bool Animation::PlayDefault(int32_t mode)
{
    AnimationClip* clip = m_Animation.Resolve();
    // Having no default clip is an ordinary case and stays silent; a default clip without a state
    // is logged.
    if (clip == nullptr)
        return false;
    AnimationState* state = GetState(clip);
    if (state == nullptr)
    {
        FENRA_REPORT_LOG("Default clip could not be found in attached animations list.", kLogModeLog, GetInstanceID());
        return false;
    }
    if (mode == kPlayQueued)
        QueueCrossFade(*state, 0, 0, 0.0f);
    else
        CrossFade(*state, mode, true, 0.0f);
    return true;
}

void Animation::ReportStateNotAttached(const core::string& name)
{
    ErrorStringWithInstanceID(FormatString("The animation state %s could not be played because it is not attached to "
                                           "the animation component!\nYou have to provide an animation state that is "
                                           "attached to the same animation component.",
                                           name.c_str()),
                              GetInstanceID());
}

// Brings the target to weight 1 and the other affected states to 0. Without the all-layers bit
// only the target's layer is touched: starting a state on layer 1 leaves one on layer 0 running.
// The loop over m_States also finds out whether the target is attached at all.
void Animation::CrossFade(AnimationState& target, int32_t mode, bool removeQueued, float fadeLength)
{
    bool found = false;
    const bool allLayers = AffectsAllLayers(mode);
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            // A length of 0.3 ramps the weight up over that time; 0 or 0.001 sets it to 1
            // immediately.
            if (fadeLength > kShortestFade)
                state->SetupFade(false, 1.0f, fadeLength);
            else
                state->SetWeightImmediate(false, 1.0f);
            state->SetFadeOutLength(fadeLength);
            found = true;
        }
        else if (fadeLength > kShortestFade)
        {
            // An outgoing state is not stopped here, so it can still be blended while its weight
            // falls.
            state->SetupFade(true, 0.0f, fadeLength);
        }
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (removeQueued)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (!allLayers && queued->GetLayer() != target.GetLayer())
            {
                ++i;
                continue;
            }
            // The clone leaves the queue but is only marked for deletion, since m_States still
            // points at it. UpdateAnimation frees it and removes that pointer together.
            m_Queue.erase(m_Queue.begin() + i);
            queued->Stop();
            queued->SetAutoCleanup();
            queued->SetDestructionPending();
        }
    }
    if (!found)
        ReportStateNotAttached(target.GetName());
}

void Animation::QueueCrossFade(AnimationState& state, int32_t queueMode, int32_t mode, float fadeLength)
{
    AnimationState* copy = CloneAnimationStateForQueue(state);
    // Null means that the given state is not one of this component's.
    if (copy == nullptr)
    {
        ReportStateNotAttached(state.GetName());
        return;
    }
    copy->SetAutoCleanup();
    // Queue mode 0 leaves the clone waiting for ProcessQueue. Other values start it now; it is not
    // in m_Queue, so the purge of waiting entries in CrossFade cannot mark it for destruction.
    if (queueMode != 0)
        CrossFade(*copy, mode, true, fadeLength);
    else
        m_Queue.push_back({mode, 0, fadeLength, copy});
}

AnimationState* Animation::CloneAnimationStateForQueue(AnimationState& state)
{
    BuildAnimationStates();
    // Compares pointers, not names, so a state of the same name on another component is refused.
    if (std::find(m_States.begin(), m_States.end(), &state) == m_States.end())
        return nullptr;
    AnimationState* copy = FENRA_NEW(AnimationState, kMemAnimation)();
    // A clone of "Walk" is named "Walk - Queued Clone", so a search for "Walk" does not match it;
    // the parent name set below keeps the link.
    copy->Init(state.GetName() + " - Queued Clone", state.GetClip(), state.GetWrapMode(), true, CurrentTime());
    copy->SetParentName(state.GetName());
    copy->SetLayer(state.GetLayer());
    copy->ShareCurvesOf(state);
    // The curves are shared with the original, so the clone's own flags are cleared and only a
    // resort is requested.
    copy->SetDirtyMask(0);
    m_States.push_back(copy);
    m_DirtyMask |= kDirtyResortStates;
    return copy;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

bool Animation::IsPlaying()
{
    // Builds no states: if none were built yet, nothing can be playing.
    for (AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const core::string& name)
{
    AnimationState* named = GetState(name);
    if (named != nullptr && named->IsEnabled())
        return true;
    // A queued play runs under its clone's name, so asking for "Walk" also has to find enabled
    // clones whose parent name is "Walk".
    for (AnimationState* state : m_States)
        if (state->IsClone() && state->GetParentName() == name && state->IsEnabled())
            return true;
    return false;
}

void Animation::Sample()
{
    bool needsSample = false;
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kMinimumSampleWeight)
            needsSample = true;
        // Gathered from all states, even when nothing gets sampled, so that no request to rebind
        // or resort is lost.
        m_DirtyMask |= state->GetDirtyMask();
        state->SetDirtyMask(0);
    }
    if (needsSample)
        SampleInternal();
}

// The update ---------------------------------------------------------------------

void Animation::UpdateAnimation(double globalTime)
{
    // Keeps the states of a synced layer in step by averaging speed and time as fractions of each
    // length. Take equal weights, speeds of 1, lengths 2 and 1, times 1 and 0.2: the mean speed is
    // (0.5 + 1) / 2 = 0.75 cycles, giving speeds 1.5 and 0.75; the mean time is (0.5 + 0.2) / 2 =
    // 0.35, giving times 0.7 and 0.35.
    for (int32_t layer : m_SyncedLayers)
    {
        double speedSum = 0.0, timeSum = 0.0, weightSum = 0.0;
        for (AnimationState* state : m_States)
        {
            if (!state->IsEnabled() || state->GetLayer() != layer)
                continue;
            const double w = std::max(state->GetWeight(), 0.0f);
            const double length = state->GetLength();
            speedSum += w * state->GetSpeed() / length;
            timeSum += double(float(w * state->GetTimeDouble() / length));
            weightSum += w;
        }
        // With almost no weight there is nothing to average and the division could be by zero, so
        // the states keep their own speed and time.
        if (weightSum <= kMinimumSampleWeight)
            continue;
        for (AnimationState* state : m_States)
        {
            if (!state->IsEnabled() || state->GetLayer() != layer)
                continue;
            state->SetSyncedSpeed(float(speedSum / weightSum * state->GetLength()));
            state->SetTime(float(timeSum / weightSum * state->GetLength()));
        }
    }

    bool needsSample = false;
    dynamic_array<AnimationState*> stopped(kMemTempAlloc);
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // A state whose UpdateAnimation returns true is remembered for one last sample, unless it
        // is about to be deleted.
        if (state->IsEnabled() && state->UpdateAnimation(globalTime, *this) && !state->IsDestructionPending())
            stopped.push_back(state);
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kMinimumSampleWeight)
            needsSample = true;
        m_DirtyMask |= state->GetDirtyMask();
        state->SetDirtyMask(0);
        if (state->IsDestructionPending())
        {
            // The pointer must be out of the list used after the loop before the state is freed.
            // The index then stays where it is, because the erase moves the next state into this
            // place.
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            FENRA_DELETE(state, kMemAnimation);
            m_States.erase(m_States.begin() + i);
            m_DirtyMask |= kDirtyResortStates;
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }
    // Runs after the states have advanced, so time left is measured from this frame, and before
    // the sample, so a state it starts is included at once.
    ProcessQueue(needsSample);
    if (!stopped.empty())
    {
        for (AnimationState* state : stopped)
            state->SaveForFinalSample();
        // Finished states need this sample even if nothing else does; saving and restoring them
        // brackets it.
        needsSample = true;
    }
    if (!needsSample)
        return;
    SampleInternal();
    for (AnimationState* state : stopped)
        state->RestoreAfterFinalSample();
}

void Animation::ProcessQueue(bool& needsSample)
{
    // Negative means not computed yet. Computed values start from 0 and only grow, so they can
    // never be mistaken for it.
    float allLayersLeft = -1.0f;
    float thisLayerLeft = -1.0f;
    int32_t lastLayer = -1;
    // The layer's time left belongs to the layer it was computed for.
    auto recompute = [&](int32_t layer) {
        lastLayer = layer;
        allLayersLeft = thisLayerLeft = 0.0f;
        for (AnimationState* state : m_States)
        {
            if (!state->IsEnabled())
                continue;
            const bool onLayer = state->GetLayer() == layer;
            // A looping state never runs out, so entries that wait for it stay queued under any
            // finite fade.
            if (state->GetWrapMode() >= kWrapLoop)
            {
                allLayersLeft = kQueueInfinity;
                if (onLayer)
                    thisLayerLeft = kQueueInfinity;
                continue;
            }
            const float remaining = state->GetRangeStop() - state->GetTime();
            allLayersLeft = std::max(allLayersLeft, remaining);
            if (onLayer)
                thisLayerLeft = std::max(thisLayerLeft, remaining);
        }
    };
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied, because the erase below would invalidate a reference before CrossFade uses it.
        const QueuedEntry entry = m_Queue[i];
        const int32_t layer = entry.state->GetLayer();
        float left;
        if (entry.mode == kPlayStopAll)
        {
            if (allLayersLeft < 0.0f)
                recompute(layer);
            left = allLayersLeft;
        }
        else
        {
            if (layer != lastLayer || thisLayerLeft < 0.0f)
                recompute(layer);
            left = thisLayerLeft;
        }
        // Starts the fade once the time left fits inside it. At time 1.75 of a range ending at 2,
        // 0.25 is left: a fade of 0.3 starts, one of 0.2 waits. With no state enabled 0 is left,
        // so even a fade of 0 starts.
        if (entry.fadeLength >= left)
        {
            m_Queue.erase(m_Queue.begin() + i);
            // Passing false for removeQueued keeps the entries behind this one waiting.
            CrossFade(*entry.state, entry.mode, false, entry.fadeLength);
            needsSample = true;
            // The state just started now counts as running, so the next entry must be measured
            // against fresh times.
            allLayersLeft = thisLayerLeft = -1.0f;
            continue;
        }
        ++i;
    }
}

// Managers and culling ----------------------------------------------------------

void Animation::AddToManager()
{
    // Unlinking first lets this be called after any change: membership is decided anew and the
    // node is never linked twice.
    m_ManagerNode.Unlink();
    AnimationManager* manager = AnimationManager::Get();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (IsPlayModeActive())
    {
        // In play mode a component leaves the lists while disabled, while it has no states, or
        // while it is out of view, unless it always animates.
        if (!GetEnabled() || (!m_Visible && m_CullingType != kCullingAlwaysAnimate) || m_States.empty())
            return;
        if (m_AnimatePhysics)
            manager->AddToFixedStepList(m_ManagerNode);
        else
            manager->AddToFrameList(m_ManagerNode);
        return;
    }
    // Outside play mode an active game object is enough; visibility and the enabled flag are not
    // asked.
    manager->AddToFrameList(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.Unlink();
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsPlayModeActive())
        return;
    const bool wasLinked = m_ManagerNode.IsLinked();
    AddToManager();
    // A component that has just rejoined a list is updated right away, so it is not first seen in
    // the pose it had when it dropped out.
    if (!wasLinked && m_ManagerNode.IsLinked())
        UpdateAnimation(CurrentTime());
}

void Animation::UnregisterCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::InitializeCulling()
{
    // Old registrations go first, or a renderer found again would be listed and notified twice.
    UnregisterCullingRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentByType(Transform::s_ClassTypeRecord)) : nullptr;
    if (root != nullptr)
    {
        dynamic_array<Transform*> pending(kMemTempAlloc);
        pending.push_back(root);
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            GameObject* owner = transform->GetGameObjectPtr();
            if (owner != nullptr)
            {
                if (auto* renderer = static_cast<Renderer*>(owner->QueryComponentByType(Renderer::s_ClassTypeRecord)))
                {
                    m_CullingRenderers.push_back(renderer);
                    renderer->AddEvent(&Animation::OnRendererEvent, this);
                }
            }
            // Pushed from last to first, so the first child is popped next and the walk follows
            // the hierarchy's order without recursion.
            for (size_t child = transform->GetChildCount(); child-- > 0;)
                pending.push_back(transform->GetChild(child));
        }
    }
    RecheckVisibility();
}

void Animation::RecheckVisibility()
{
    for (Renderer* renderer : m_CullingRenderers)
    {
        if (renderer->IsVisibleInScene())
        {
            SetVisible(true);
            return;
        }
    }
    // Also reached when there are no renderers at all, which counts as not visible.
    SetVisible(false);
}

void Animation::OnRendererEvent(void* userData, Object* sender, int eventKind)
{
    auto* animation = static_cast<Animation*>(userData);
    switch (eventKind)
    {
    case kObjectEventBecameVisible:
        animation->SetVisible(true);
        break;
    case kObjectEventBecameInvisible:
        // Another renderer may still be in view, so all are asked; one becoming visible needs no
        // such check.
        animation->RecheckVisibility();
        break;
    case kObjectEventWillDestroy:
    {
        dynamic_array<Renderer*>& renderers = animation->m_CullingRenderers;
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            if (renderers[i] == sender)
            {
                // Order has no meaning in this list, so the last entry fills the gap. The renderer
                // has to be gone before the recheck, which would otherwise query one that is being
                // destroyed.
                renderers[i] = renderers.back();
                renderers.pop_back();
                break;
            }
        }
        animation->RecheckVisibility();
        break;
    }
    default:
        break;
    }
}

// Lifecycle -----------------------------------------------------------------------

void Animation::ClearBoundCurves()
{
    if (m_BoundCurves.empty())
        return;
    m_BoundCurves.clear_dealloc();
    // With the bindings gone, the flag asks for them to be made again. An already empty list
    // returns above and leaves the mask alone.
    m_DirtyMask |= kDirtyRebindCurves;
}

void Animation::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    UnregisterCullingRenderers();
    // Without states the walk is left to BuildAnimationStates, which does it once it has made
    // them.
    if (m_CullingType == kCullingBasedOnRenderers && !m_States.empty())
        InitializeCulling();
    GameObject* gameObject = GetGameObjectPtr();
    if ((int(mode) & (0x1 | 0x4 | 0x8)) != 0 && m_PlayAutomatically && gameObject != nullptr &&
        gameObject->IsActiveInHierarchy() && IsPlayModeActive())
        PlayDefault(kPlayStopAll);
}

void Animation::Deactivate(int mode)
{
    Stop();
    ClearBoundCurves();
    Behaviour::Deactivate(mode);
}

void Animation::CleanupBeforeDestroy()
{
    DeleteAllStates();
    m_ManagerNode.Unlink();
    // Resolve gives null for an owned object that is already gone, and such entries are skipped.
    for (const PPtr<Object>& owned : m_OwnedObjects)
        if (Object* object = owned.Resolve())
            DestroyObjectImmediate(object, false);
    m_OwnedObjects.clear();
    // The renderers hold this component as plain user data and would call into freed memory if
    // they stayed registered.
    UnregisterCullingRenderers();
    ClearBoundCurves();
    Behaviour::CleanupBeforeDestroy();
}

// Transfers --------------------------------------------------------------------------

template<typename TransferFunction>
void Animation::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(kClassVersion);
    if constexpr (requires { transfer.IsVersion(2); })
    {
        // Version 2 data stores a flag in place of the culling type: true becomes
        // kCullingBasedOnRenderers, false kCullingAlwaysAnimate. The requires test leaves this out
        // for transfers that have no version query.
        if (transfer.IsVersion(2))
        {
            bool animateOnlyIfVisible = false;
            transfer.Transfer(animateOnlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = animateOnlyIfVisible ? kCullingBasedOnRenderers : kCullingAlwaysAnimate;
        }
    }
    transfer.Transfer(m_Animation, "m_Animation");
    transfer.Transfer(m_Animations, "m_Animations", kAlignBytesFlag);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        // Stored values 2 and 3 are folded into kCullingBasedOnRenderers, so the rest of the class
        // need not handle them.
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCullingBasedOnRenderers;
        // The states were built from the clip list held before the read. BuildAnimationStates does
        // nothing while states exist, so they must go for the new list to take effect.
        DeleteAllStates();
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Animation, Behaviour)
