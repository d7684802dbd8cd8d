/*
 * Answers as a controller by asking its base for everything except the clips, which it swaps for
 * their overrides. The base is resolved anew on each call, and a base that is null or the object
 * itself counts as none. Two clip lists and the bindings are caches: change messages from the base
 * or the clips lead to ClearCaches, and the getters fill them again when next asked. Users are
 * told of a change before the caches go, because they may still be reading them. The override
 * pairs are stored data and survive every such drop.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include <algorithm>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord AnimatorOverrideController::s_ClassTypeRecord{
    .base = &RuntimeAnimatorController::s_ClassTypeRecord,
    .factory = &ObjectFactory<AnimatorOverrideController>,
    .className = "AnimatorOverrideController",
    .persistentTypeID = 221,
    .size = sizeof(AnimatorOverrideController)};

namespace
{
// The base or one of the override clips changed: pass the news on while the users can still read the
// caches and the base's constant, then rebuild lazily.
void DropCachesOnChange(Object* receiver, int, MessageData&)
{
    // The cast is valid because the handler is registered under this class's record alone.
    auto& controller = static_cast<AnimatorOverrideController&>(*receiver);
    controller.NotifyUsers(kDidModifyAnimatorController);
    controller.ClearCaches();
}

// The getters return references, so the case without a base needs objects that outlive the call;
// these two shared empties serve every such controller.
const dynamic_array<PPtr<ScriptBehaviour>> kNoBehaviours{kMemAnimation};
const StateMachineBehaviourVectorDescription kNoBehaviourDescription;
}

void RegisterClass_AnimatorOverrideController(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AnimatorOverrideController::s_ClassTypeRecord, &AnimatorOverrideController::InitializeClass});
}

void AnimatorOverrideController::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // This message also links chains: a base that is itself an override controller sends it from
    // its own handler, so a clip change at the bottom travels up through each controller to the
    // animators' side.
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyAnimatorController, &DropCachesOnChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMotion, &DropCachesOnChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidDeleteMotion, &DropCachesOnChange, nullptr);
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label), m_BaseLink(*this), m_BaseClips(label),
      m_EffectiveClips(label)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // The bindings are given back through m_Allocator, which as a member is still alive until this
    // body has finished.
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
    m_BaseClips.clear_dealloc();
    m_EffectiveClips.clear_dealloc();
    m_Clips.clear_dealloc();
}

void AnimatorOverrideController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    RuntimeAnimatorController::AwakeAfterLoad(mode);
    // A controller set as its own base is not linked, as it would then receive its own change
    // messages and send them again without end.
    if (RuntimeAnimatorController* base = m_Controller.Resolve(); base != nullptr && base != this)
    {
        // Awake can run again, perhaps after SetBaseController chose another base; leaving the old
        // list first keeps the link in one list at a time.
        m_BaseLink.Clear();
        base->AddUser(m_BaseLink);
    }
    NotifyUsers(kDidModifyAnimatorController);
    // A user told just above may already have asked for the bindings and so caused the build; the
    // test avoids doing it twice.
    if (m_AnimationSetBindings == nullptr)
        BuildAnimationSet();
}

void AnimatorOverrideController::CleanupBeforeDestroy()
{
    // Unlinked before the rest is torn down, so that the base can no longer send change messages
    // to an object on its way out.
    m_BaseLink.Clear();
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

void AnimatorOverrideController::ClearCaches()
{
    // An empty list or a null pointer means not built yet, so clearing is all it takes to have the
    // getters start over. References returned earlier by GetAnimationClips must not be used for
    // their old content after this.
    m_BaseClips.clear_dealloc();
    m_EffectiveClips.clear_dealloc();
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
}

void AnimatorOverrideController::BuildAnimationSet()
{
    // Clearing comes before the base is checked: if the base has gone, the bindings end up null
    // and do not keep describing its clips.
    ClearCaches();
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    // Without a compiled base there is nothing to bind; the override entries are kept.
    if (base == nullptr || base == this || base->GetControllerConstant() == nullptr)
        return;
    RebuildClipDependencies();
    // GetAnimationClips refills the list just emptied, so the bindings are made from the current
    // base and overrides, in the order the state clip indices use.
    m_AnimationSetBindings = CreateAnimationSetBindings(GetAnimationClips(), m_Allocator);
}

// Forwarded to the base ---------------------------------------------------------

const kinetra::ControllerConstant* AnimatorOverrideController::GetControllerConstant() const
{
    // The comparison with this stops a self-based controller from calling itself forever; the
    // other forwarding getters repeat it for the same reason.
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != nullptr && base != this ? base->GetControllerConstant() : nullptr;
}

core::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != nullptr && base != this ? base->StringFromID(id) : core::string();
}

const dynamic_array<PPtr<ScriptBehaviour>>& AnimatorOverrideController::GetStateMachineBehaviours() const
{
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != nullptr && base != this ? base->GetStateMachineBehaviours() : kNoBehaviours;
}

const StateMachineBehaviourVectorDescription& AnimatorOverrideController::GetStateMachineBehaviourVectorDescription() const
{
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != nullptr && base != this ? base->GetStateMachineBehaviourVectorDescription() : kNoBehaviourDescription;
}

bool AnimatorOverrideController::GetMultiThreadedStateMachine() const
{
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != nullptr && base != this && base->GetMultiThreadedStateMachine();
}

// The clip lists --------------------------------------------------------------

const AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings() const
{
    // Built on demand: the animator asks through the const interface of every controller.
    if (m_AnimationSetBindings == nullptr)
        const_cast<AnimatorOverrideController*>(this)->BuildAnimationSet();
    // Still null without a compiled base. Nothing records the failed attempt, so each call tries
    // again and succeeds once the base has its constant.
    return m_AnimationSetBindings;
}

const dynamic_array<PPtr<AnimationClip>>& AnimatorOverrideController::GetAnimationClips() const
{
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    if (m_EffectiveClips.empty() && base != nullptr && base != this)
    {
        // Same length and order as the base's, so that the states' clip indices stay valid.
        for (const PPtr<AnimationClip>& clip : base->GetAnimationClips())
        {
            // The first pair for a clip decides. If its override is missing, a later pair for the
            // same clip is not tried.
            const auto entry = std::find_if(m_Clips.begin(), m_Clips.end(), [&](const AnimationClipOverride& pair) {
                return pair.originalClip == clip;
            });
            // A pair whose override is unset or does not resolve leaves the original clip playing,
            // so the list gets no hole.
            const bool replaced = entry != m_Clips.end() && entry->overrideClip.Resolve() != nullptr;
            // With base clips A, B, A and a pair from B to X the list becomes A, X, A: a state
            // that uses index 1 now plays X, and repeated clips keep their places.
            m_EffectiveClips.push_back(replaced ? entry->overrideClip : clip);
        }
    }
    return m_EffectiveClips;
}

const dynamic_array<int32_t>& AnimatorOverrideController::GetBaseClips() const
{
    const RuntimeAnimatorController* base = m_Controller.Resolve();
    if (m_BaseClips.empty() && base != nullptr && base != this)
    {
        for (const PPtr<AnimationClip>& clip : base->GetAnimationClips())
            m_BaseClips.push_back(clip.GetInstanceID());
        // std::unique removes only equal neighbours, so the ids have to be sorted first: 30, 10,
        // 30 becomes 10, 30, 30 and then 10, 30.
        std::sort(m_BaseClips.begin(), m_BaseClips.end());
        m_BaseClips.erase(std::unique(m_BaseClips.begin(), m_BaseClips.end()), m_BaseClips.end());
    }
    return m_BaseClips;
}

dynamic_array<PPtr<AnimationClip>> AnimatorOverrideController::GetReferencedClips() const
{
    dynamic_array<PPtr<AnimationClip>> referenced(kMemTempAlloc);
    for (int32_t original : GetBaseClips())
    {
        // Compared by instance id, because GetBaseClips keeps bare ids and not references.
        const auto entry = std::find_if(m_Clips.begin(), m_Clips.end(), [&](const AnimationClipOverride& pair) {
            return pair.originalClip.GetInstanceID() == original;
        });
        // A clip without a pair still adds an entry, a null one, so position i here belongs to
        // position i of GetBaseClips. For ids 10 and 30 with a pair only for 30, the result is
        // null, then that override. Unlike in GetAnimationClips, the override is not resolved and
        // the original never stands in for it.
        referenced.push_back(entry != m_Clips.end() ? entry->overrideClip : PPtr<AnimationClip>());
    }
    return referenced;
}

// Transfers ------------------------------------------------------------------

template<typename TransferFunction>
void AnimatorOverrideController::TransferFields(TransferFunction& transfer)
{
    // Only the base reference and the pairs are transferred; the clip lists and bindings are
    // derived from them again after loading.
    transfer.Transfer(m_Controller, "m_Controller");
    TransferAlignedArray(m_Clips, "m_Clips", kNoTransferMetaFlags, transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(AnimatorOverrideController, RuntimeAnimatorController)
