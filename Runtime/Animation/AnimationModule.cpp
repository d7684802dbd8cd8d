// The animation module: its registration with the engine, the engine's
// animation interface (KinetraAnimation) made while the module is
// initialised (bindings, property evaluators, animator skinning), and the provider through which legacy networking reads and
// writes the states of legacy Animation components.

#include "Runtime/Animation/AnimatedPropertyEvaluator.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorSkinningJob.h"
#include "Runtime/Animation/ControllerPlayableEvaluation.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/ControllerConstant.h"
#include "Runtime/Animation/Director/MuscleBindingNames.h"
#include "Runtime/Animation/Director/NamedValueID.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IAnimationStateNetworkProvider.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptClassCache.h"

namespace
{
// The engine reaches the animation code through this object without knowing its classes. Arguments
// arrive as base types, so the methods check the real class before they use one as a clip or an
// animator.
class KinetraAnimation final : public IAnimation
{
public:
    void RegisterAnimationBinding(const ClassTypeRecord& classRecord, int bindingType, IAnimationBinding* binding) override
    {
        // Without a binding cache the registration is dropped, not kept for later. The cache
        // exists from the module's initialisation to its cleanup.
        if (AnimationBindingCache* cache = AnimationBindingCache::Get())
            cache->RegisterIAnimationBinding(classRecord, bindingType, binding);
    }
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(Object* clip, ScriptingClassPtr klass) override
    {
        // An object that is not a clip becomes null in the cast, and Create is still called with
        // it.
        return AnimatedPropertyEvaluator::Create(dynamic_cast<AnimationClip*>(clip), klass);
    }
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator* evaluator) override
    {
        // The evaluator is freed under kMemAnimation, so it must have been allocated under that
        // label.
        FENRA_DELETE(evaluator, kMemAnimation);
    }
    AnimatorSkinMeshFunction GetSkinMeshFunction() const override { return s_SkinMeshFunction; }
    const ClassTypeRecord* GetAnimatorClass() const override { return &Animator::s_ClassTypeRecord; }
    bool MatchBoneNameHashes(Component& animator, const uint32_t* hashes, int count, int16_t* indices) const override
    {
        // The class test guards the cast: for a component that is not an animator the result is
        // false and indices is left untouched.
        return animator.IsDerivedFrom(Animator::s_ClassTypeRecord) &&
               GetSkeletonBoneIndices(static_cast<Animator&>(animator), hashes, count, indices);
    }
    JobFence* GetAnimatorJobFence(Component& animator) const override
    {
        // Null tells the caller that the component is not an animator and has no fence to wait
        // for.
        return animator.IsDerivedFrom(Animator::s_ClassTypeRecord) ? &static_cast<Animator&>(animator).GetJobFence()
                                                                   : nullptr;
    }

    // Published while the module is initialised.
    static AnimatorSkinMeshFunction s_SkinMeshFunction;
};
AnimatorSkinMeshFunction KinetraAnimation::s_SkinMeshFunction = nullptr;

// Records and states are matched by index alone, with no name or id. What GetStates read on one
// side therefore lands on the right states only if the other component holds the same states in
// the same order.
class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Object& component) override { return AnimationOf(component).GetStateCount(); }

    void GetStates(Object& component, AnimationStateNetworkRecord* records, int count) override
    {
        Animation& animation = AnimationOf(component);
        for (int i = 0; i < count; ++i)
        {
            // A missing state ends the copy. If index 2 gives null, records 0 and 1 are filled and
            // the later ones keep what the caller had in them.
            AnimationState* state = animation.GetStateAtIndex(i);
            if (state == nullptr)
                return;
            // The empty braces value-initialise the second member, so it carries no leftover
            // bytes.
            records[i] = AnimationStateNetworkRecord{uint8_t(state->IsEnabled() ? 1 : 0), {}, state->GetWeight(),
                                                     state->GetTime()};
        }
    }

    void SetStates(Object& component, const AnimationStateNetworkRecord* records, int count) override
    {
        Animation& animation = AnimationOf(component);
        for (int i = 0; i < count; ++i)
        {
            AnimationState* state = animation.GetStateAtIndex(i);
            if (state == nullptr)
                return;
            // Any nonzero byte enables the state, though GetStates writes only 0 or 1.
            state->SetEnabled(records[i].enabled != 0);
            state->SetWeight(records[i].weight);
            state->SetTime(records[i].time);
        }
    }

private:
    // The cast is unchecked: callers must pass a legacy Animation component.
    static Animation& AnimationOf(Object& component) { return static_cast<Animation&>(component); }
};

KinetraAnimation* s_Animation = nullptr;
AnimationStateNetworkProvider* s_NetworkProvider = nullptr;

// Marks the script classes the animator drives: state machine behaviours, and those shared between animators.
void OnScriptClassCached(ScriptClassCache& cache)
{
    // An entry without a class keeps its flags as they are.
    if (cache.klass == nullptr)
        return;
    const AnimationScriptingClasses& classes = *GetAnimationScriptingClasses();
    ScriptingClassPtr machine = classes.stateMachineBehaviour;
    ScriptingClassPtr shared = classes.sharedBetweenAnimatorsAttribute;
    // The base class itself does not count, only classes derived from it. Both flags are assigned
    // each time, and a managed class that was not found makes its flag false.
    cache.isStateMachine = machine != nullptr && cache.klass != machine && ScriptingClassIsSubclassOf(cache.klass, machine);
    cache.sharedBetweenAnimators = shared != nullptr && ScriptingClassHasAttribute(cache.klass, shared);
}

// Script classes may be gone once the managed caches are dropped.
void ClearScriptPropertyTables()
{
    // Only the script tables are emptied; the cache itself stays in use.
    if (AnimationBindingCache* cache = AnimationBindingCache::Get())
        cache->ClearScriptTables();
}

// The interface is published last. Whoever obtains it through GetIAnimation then finds the binding
// cache created and the skinning function set.
void AnimationModuleInitialize()
{
    // The runtime's constant tables: the CRC-32 lookup table is built at compile time, the named value IDs here.
    kinetra::GetNamedValueTable();
    kinetra::clip::BuildMuscleBindingNames();
    kinetra::RegisterControllerConstantRenames();
    kinetra::RegisterAvatarConstantRenames();
    GlobalCallbacks::Get().scriptClassCacheCreated.Register(&OnScriptClassCached);
    GlobalCallbacks::Get().managedMethodCachesCleared.Register(&ClearScriptPropertyTables);
    AnimationBindingCache::Create();
    InstallControllerPlayableEvaluation();
    RegisterStateMachineBehaviourMessages();
    // An existing object is kept, so a repeated initialisation does not allocate a second one.
    if (s_Animation == nullptr)
        s_Animation = FENRA_NEW(KinetraAnimation, kMemAnimation)();
    KinetraAnimation::s_SkinMeshFunction = &SkinMeshFromAnimatorPose;
    SetIAnimation(s_Animation);
}

// Takes the module down from the outside in. The callbacks go first, so that neither can run
// during the teardown, then the interface is withdrawn and deleted, and the binding cache it
// forwards to is destroyed last.
void AnimationModuleCleanup()
{
    GlobalCallbacks::Get().scriptClassCacheCreated.Unregister(&OnScriptClassCached);
    GlobalCallbacks::Get().managedMethodCachesCleared.Unregister(&ClearScriptPropertyTables);
    KinetraAnimation::s_SkinMeshFunction = nullptr;
    // The interface is cleared only while it is still this object; one installed by somebody else
    // is left alone.
    if (GetIAnimation() == s_Animation)
        SetIAnimation(nullptr);
    FENRA_DELETE(s_Animation, kMemAnimation);
    s_Animation = nullptr;
    kinetra::clip::ReleaseMuscleBindingNames();
    UninstallControllerPlayableEvaluation();
    AnimationBindingCache::Destroy();
}

// The module has no work in the bindings stage.
void AnimationModuleBindings() {}
}

void CreateAnimationStateNetworkProvider()
{
    // A second call reuses the provider and merely installs it again. It is allocated under
    // kMemPhysics, and the delete in DestroyAnimationStateNetworkProvider must name the same
    // label.
    if (s_NetworkProvider == nullptr)
        s_NetworkProvider = FENRA_NEW(AnimationStateNetworkProvider, kMemPhysics)();
    SetIAnimationStateNetworkProvider(s_NetworkProvider);
}

void DestroyAnimationStateNetworkProvider()
{
    // The provider is withdrawn before it is deleted, so the engine is not left with a dangling
    // pointer, and a different provider that has taken its place stays installed.
    if (GetIAnimationStateNetworkProvider() == s_NetworkProvider)
        SetIAnimationStateNetworkProvider(nullptr);
    FENRA_DELETE(s_NetworkProvider, kMemPhysics);
    s_NetworkProvider = nullptr;
}

void RegisterModule_Animation()
{
    // Nothing is set up here; the three functions run when the engine reaches the matching stage.
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&AnimationModuleInitialize);
    callbacks.bindings.Register(&AnimationModuleBindings);
    callbacks.cleanup.Register(&AnimationModuleCleanup);
}
