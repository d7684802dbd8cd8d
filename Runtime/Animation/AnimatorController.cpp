/*
 * Reads a compiled controller constant into one allocator and builds the bindings of its clips on
 * demand beside it. A reading transfer takes the stored size first, then the constant, the names,
 * the clips and the behaviours. The bindings are a cache: a clip message ends in DropAnimationSet,
 * which destroys them alone, and the next GetAnimationSetBindings builds them anew from the clips.
 * The constant lasts until clean-up or destruction, where one Reset of the allocator ends it and
 * the bindings together, so both pointers have to be nulled along with it.
 */
#include "Runtime/Animation/AnimatorController.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/ObjectTransfers.h"

// constinit has the record filled in before any dynamic initializer runs, so other static objects
// can take its address or read it in any order.
constinit ClassTypeRecord AnimatorController::s_ClassTypeRecord{.base = &RuntimeAnimatorController::s_ClassTypeRecord,
                                                                .factory = &ObjectFactory<AnimatorController>,
                                                                .className = "AnimatorController",
                                                                .persistentTypeID = 91,
                                                                .size = sizeof(AnimatorController)};

namespace
{
// "m_MultiThreadedStateMachine" carries meta flag 1.
constexpr uint32_t kMultiThreadedMetaFlags = 0x1 | kAlignBytesFlag;

void DropAnimationSetOnMotionChange(Object* receiver, int, MessageData&)
{
    // The downcast holds because InitializeClass registers this handler under AnimatorController's
    // own class record.
    static_cast<AnimatorController*>(receiver)->DropAnimationSet();
}

void RepairTransitions(uint32_t count, const OffsetPtr<kinetra::BlobSlot<kinetra::TransitionConstant>>& transitions,
                       StoredFloatRepair& repair)
{
    // A default-constructed constant supplies the replacements, so a repaired field ends up with
    // the value a newly made transition has.
    const kinetra::TransitionConstant defaults;
    // The null test sits in the loop condition: a non-zero count with a null array repairs nothing
    // instead of indexing it. Single null slots are skipped below.
    for (uint32_t i = 0; i < count && !transitions.IsNull(); ++i)
    {
        kinetra::TransitionConstant* transition = transitions[i].Get();
        if (transition == nullptr)
            continue;
        // The three fields are repaired one by one: a transition with a NaN exit time but a
        // duration of 0.25 keeps the 0.25.
        repair.Finite(transition->m_TransitionDuration, defaults.m_TransitionDuration, "m_TransitionDuration");
        repair.Finite(transition->m_TransitionOffset, defaults.m_TransitionOffset, "m_TransitionOffset");
        repair.Finite(transition->m_ExitTime, defaults.m_ExitTime, "m_ExitTime");
    }
}
}

void AnimatorController::CheckConsistency()
{
    RuntimeAnimatorController::CheckConsistency();
    // A controller without a constant, or with one that has no state machines, has no floats to
    // check.
    if (m_Controller == nullptr || m_Controller->m_StateMachineArray.IsNull())
        return;
    StoredFloatRepair repair(*this);
    const kinetra::StateConstant stateDefaults;
    for (uint32_t m = 0; m < m_Controller->m_StateMachineCount; ++m)
    {
        kinetra::StateMachineConstant* machine = m_Controller->m_StateMachineArray[m].Get();
        if (machine == nullptr)
            continue;
        // Any-state transitions hang on the machine and not on a state, so the state loop below
        // would miss them.
        RepairTransitions(machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray, repair);
        for (uint32_t s = 0; s < machine->m_StateConstantCount && !machine->m_StateConstantArray.IsNull(); ++s)
        {
            kinetra::StateConstant* state = machine->m_StateConstantArray[s].Get();
            if (state == nullptr)
                continue;
            // A NaN left here would spread through every sum or product computed from it.
            repair.Finite(state->m_Speed, stateDefaults.m_Speed, "m_Speed");
            repair.Finite(state->m_CycleOffset, stateDefaults.m_CycleOffset, "m_CycleOffset");
            RepairTransitions(state->m_TransitionConstantCount, state->m_TransitionConstantArray, repair);
        }
    }
}

void RegisterClass_AnimatorController(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AnimatorController::s_ClassTypeRecord, &AnimatorController::InitializeClass});
}

void AnimatorController::InitializeClass()
{
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // A changed clip and a deleted one get the same treatment, as the bindings were built from the
    // clip's former content in both cases.
    messages.SetMessageHandler(s_ClassTypeRecord, kDidModifyMotion, &DropAnimationSetOnMotionChange, nullptr);
    messages.SetMessageHandler(s_ClassTypeRecord, kDidDeleteMotion, &DropAnimationSetOnMotionChange, nullptr);
}

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(label)
{
}

AnimatorController::~AnimatorController()
{
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear_dealloc();
    m_TOS.Clear();
    // The constant and the bindings go with the allocator's blocks.
    m_Controller = nullptr;
    m_AnimationSetBindings = nullptr;
    m_Allocator.Reset();
    m_AnimationClips.clear_dealloc();
}

void AnimatorController::CleanupBeforeDestroy()
{
    // The users hear of it while the constant is already gone from the controller but its memory is still
    // there: what they built from it lets go without reading freed memory.
    m_AnimationSetBindings = nullptr;
    // Clearing the constant also blocks a rebuild: a user that calls GetAnimationSetBindings
    // during ReleaseUsers gets null, where otherwise new bindings would be built in an allocator
    // that is about to be reset.
    m_Controller = nullptr;
    ReleaseUsers();
    m_TOS.Clear();
    // Must stay after ReleaseUsers, since this frees the memory the users may still point into.
    m_Allocator.Reset();
    m_AnimationClips.clear_dealloc();
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear_dealloc();
    m_MultiThreadedStateMachine = true;
    RuntimeAnimatorController::CleanupBeforeDestroy();
}

void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    RuntimeAnimatorController::AwakeAfterLoad(mode);
    // Called for its side effect, filling the cache; the result is not needed here.
    GetAnimationSetBindings();
}

const AnimationSetBindings* AnimatorController::GetAnimationSetBindings() const
{
    // Without a constant the answer is null and nothing is cached, so a later call tries again
    // once the constant is there.
    if (m_AnimationSetBindings == nullptr && m_Controller != nullptr)
    {
        // The animator asks through the const interface of every controller.
        auto& self = const_cast<AnimatorController&>(*this);
        // Registering with the clips goes along with every build, so that a later change to one of
        // them reaches DropAnimationSet. Both steps write members although the method is const:
        // the first call after a drop is not a plain read.
        self.RebuildClipDependencies();
        self.m_AnimationSetBindings = CreateAnimationSetBindings(GetAnimationClips(), self.m_Allocator);
    }
    return m_AnimationSetBindings;
}

void AnimatorController::DropAnimationSet()
{
    // The users are told first because they may hold pointers into the bindings that the next line
    // destroys.
    NotifyUsers(kDidModifyAnimatorController);
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    // Null is what makes GetAnimationSetBindings build again; a stale pointer would pass its cache
    // test and be handed out.
    m_AnimationSetBindings = nullptr;
}

core::string AnimatorController::StringFromID(uint32_t id) const
{
    return m_TOS.Find(id);
}

dynamic_array<PPtr<AnimationClip>> AnimatorController::GetReferencedClips() const
{
    // The caller gets its own copy of the references and can edit it without touching the
    // controller's list.
    return dynamic_array<PPtr<AnimationClip>>(m_AnimationClips);
}

kinetra::ControllerConstant& AnimatorController::EditController()
{
    if (m_Controller == nullptr)
    {
        // Relies on m_ControllerSize having been read already, and has to come before Construct so
        // that the constant itself falls into the reserved space. When a constant exists, neither
        // step runs and the same object is returned.
        m_Allocator.ReserveStoredSize(m_ControllerSize);
        m_Controller = m_Allocator.Construct<kinetra::ControllerConstant>();
    }
    return *m_Controller;
}

// Transfers ------------------------------------------------------------------

template<typename TransferFunction>
void AnimatorController::TransferConstant(TransferFunction& transfer)
{
    void* const userData = transfer.GetUserData();
    // The nested constant data finds its allocator through the user data. The cast to the base
    // type matters because the pointer travels as void*: whoever reads it back as Allocator* needs
    // exactly that address.
    transfer.SetUserData(static_cast<kinetra::memory::Allocator*>(&m_Allocator));
    // Has to precede the constant, as EditController reserves this many bytes.
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (kinetra::kIsMovingTransfer<TransferFunction>)
    {
        // A constant read again keeps its earlier storage in the allocator until clean-up.
        transfer.Transfer(EditController(), "m_Controller");
    }
    else if constexpr (kinetra::kIsDeclaringTransfer<TransferFunction>)
    {
        // A transfer that only declares the layout gets a temporary, so it neither allocates from
        // m_Allocator nor leaves an empty constant that would make m_Controller non-null.
        kinetra::ControllerConstant declared;
        transfer.Transfer(declared, "m_Controller");
    }
    // Puts back the caller's user data, so fields transferred afterwards do not see this
    // allocator.
    transfer.SetUserData(userData);
}

template<typename TransferFunction>
void AnimatorController::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(kClassVersion);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Remapping visits just the two lists of object references and leaves the constant, names
        // and ranges alone.
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    }
    else
    {
        // The calls from here on set the order of the stored fields; moving one changes the layout
        // that existing data is read with.
        transfer.Align();
        TransferConstant(transfer);
        m_TOS.Transfer(transfer, "m_TOS");
        TransferAlignedArray(m_AnimationClips, "m_AnimationClips", kNoTransferMetaFlags, transfer);
        transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
        TransferAlignedArray(m_StateMachineBehaviours, "m_StateMachineBehaviours", kNoTransferMetaFlags, transfer);
        transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kMultiThreadedMetaFlags);
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(AnimatorController, RuntimeAnimatorController)
