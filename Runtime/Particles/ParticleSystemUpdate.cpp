// The frame update of the particle systems: the registry, the update jobs
// scheduled by ParticleSystem::UpdateAll and finished by EndUpdateAll, the
// class set-up that fills their player-loop slots, and the module that
// installs the engine's particle interface.

#include <algorithm>
#include <ctime>

#include "Runtime/Core/Logging/LogAssert.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Modules/IParticleSystem.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Runtime/Objects/Modules/IRaycast.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Particles/ActiveParticleSystems.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleGeometryJobs.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemPropertyBinding.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace
{
// The registry is null before CreateActiveParticleSystems and after DestroyActiveParticleSystems,
// so the functions that can run outside that span test it first. It holds raw pointers; each
// registered system keeps its own position in m_ActiveIndex. It also holds the two frame deltas
// that UpdateAll stores and SyncJobs reads back.
ActiveParticleSystems* s_ActiveSystems = nullptr;

// The change systems that tell which systems' transforms moved before and after the update, and whose
// hierarchies changed.
int s_TRSInterest = -1;
// It watches the same kind of change as s_TRSInterest but has its own bit. TransformSync clears
// both bits and LateTransformSync only this one, so a move made between them is picked up late and
// is still reported to the next TransformSync.
int s_LateTRSInterest = -1;
int s_HierarchyInterest = -1;

// Gives null for a null transform, a transform without a game object or an object without a
// particle system, so callers can pass on whatever the change dispatch reports.
ParticleSystem* ParticleSystemOf(const Transform* transform)
{
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr
               ? static_cast<ParticleSystem*>(gameObject->QueryComponentByType(ParticleSystem::s_ClassTypeRecord))
               : nullptr;
}

Transform* TransformAt(const TransformAccess& access)
{
    return access.hierarchy->transforms[access.index];
}

// Every system below a changed transform's system plays on awake as that one does.
void HierarchyChanged(const TransformAccess* accesses, size_t count)
{
    dynamic_array<Transform*> pending(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        Transform* root = TransformAt(accesses[i]);
        // A changed transform without a particle system has no setting to hand down, so nothing
        // below it is touched.
        const ParticleSystem* rootSystem = ParticleSystemOf(root);
        if (rootSystem == nullptr)
            continue;
        const bool playOnAwake = rootSystem->GetMainSettings().playOnAwake;
        pending.clear();
        pending.push_back(root);
        // The walk uses an explicit stack instead of recursion, so a deep hierarchy costs heap
        // memory rather than call stack.
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            if (ParticleSystem* system = ParticleSystemOf(transform))
                system->GetMainSettings().playOnAwake = playOnAwake;
            // Children are pushed even when this transform has no system, so systems separated
            // from the root by plain objects are still reached.
            for (size_t c = 0; c < transform->GetChildCount(); ++c)
                pending.push_back(transform->GetChild(c));
        }
    }
}

void RegisterTransformInterests()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // An index of -1 means not registered yet. The tests let InitializeClass run again without
    // registering a second set of change systems.
    if (s_TRSInterest < 0)
        s_TRSInterest = dispatch.RegisterSystem("gParticleSystemTRSInterest", kTransformInterestPositionRotationScale);
    if (s_LateTRSInterest < 0)
        s_LateTRSInterest =
            dispatch.RegisterSystem("gParticleSystemLateTRSInterest", kTransformInterestPositionRotationScale);
    if (s_HierarchyInterest < 0)
        s_HierarchyInterest = GetTransformHierarchyChangeDispatch().RegisterSystem(
            "gParticleSystemHierarchyInterest", kHierarchyEventChildrenChanged, &HierarchyChanged);
}

void UnregisterTransformInterests()
{
    GetTransformChangeDispatch().UnregisterSystem(s_TRSInterest);
    GetTransformChangeDispatch().UnregisterSystem(s_LateTRSInterest);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_HierarchyInterest);
}

uint64_t InterestMask(int system)
{
    // Turns a change system's index into its bit: index 3 gives 8, and indexes 3 and 4 joined by
    // the caller give 24. An unregistered -1 gives an empty mask instead of a shift by a negative
    // count, which is undefined.
    return system >= 0 ? uint64_t(1) << system : 0;
}

// The systems of the transforms changed for the mask's change systems (their bits cleared).
void CollectMovedTransforms(uint64_t mask, dynamic_array<Transform*>& out)
{
    // Appends to out without clearing it. The call fills masks as well, but only the transforms
    // are used here, since both callers treat every reported change alike.
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransformsForSystems(mask, changed, masks);
    for (const TransformAccess& access : changed)
        out.push_back(TransformAt(access));
}

constexpr int kUpdateJobKickThreshold = 100;

RegisteredEngineMessage kOnParticleTriggerMessage("OnParticleTrigger", kMessageForScripts, nullptr);
RegisteredEngineMessage kOnParticleCollisionMessage("OnParticleCollision", kMessageForScripts, &GameObject::s_ClassTypeRecord);

class ParticlesModule final : public IParticleSystem
{
public:
    void SyncAllJobs() override { ParticleSystem::SyncAllJobs(); }
};
ParticlesModule* s_Module = nullptr;

void ParticlesModuleInitialize()
{
    // A repeated initialize keeps the installed module instead of leaking it behind a new one.
    if (s_Module != nullptr)
        return;
    s_Module = FENRA_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Module);
}

void ParticlesModuleCleanup()
{
    if (s_Module == nullptr)
        return;
    // The interface pointer is withdrawn before the module is deleted, so it never refers to freed
    // memory.
    SetIParticleSystem(nullptr);
    FENRA_DELETE(s_Module, kMemParticles);
    s_Module = nullptr;
}

void ParticlesModuleBindings() {}

// The lights of the playing systems' lights modules join each camera's light culling.
void AddParticleLights(uint32_t cullingMask, dynamic_array<SharedLightData*>& lights)
{
    if (s_ActiveSystems == nullptr)
        return;
    for (ParticleSystem* system : s_ActiveSystems->systems)
    {
        const LightsModule& module = system->GetModules().lights;
        // The renderer is looked up only when the lights module is enabled. A null result
        // therefore covers both a disabled module and a system without a renderer, and either adds
        // no lights.
        const ParticleSystemRenderer* renderer = module.GetEnabled() ? system->GetRenderer() : nullptr;
        if (renderer != nullptr && renderer->IsVisibleInScene())
            module.AddVisibleLights(cullingMask, lights);
    }
}

ParticleRandom SeedGeneratorFromClock()
{
    // The clock is read in whole seconds, so two registries created within the same second start
    // from the same seed.
    const uint32_t seconds = uint32_t(std::time(nullptr));
    return ParticleRandom::FromSeed(seconds);
}

// A loaded scene's systems take one update at once.
void UpdateAfterSceneIntegration(SceneHandle, AfterLoadQueue&, int)
{
    // Start and finish run back to back, so the jobs are waited for before the callback returns.
    // Both calls walk the whole registry, not just the systems of the loaded scene.
    ParticleSystem::UpdateAll();
    ParticleSystem::EndUpdateAll();
}

// A mesh the shape module emits from was deleted or changed.
void OnShapeMeshDeleted(Object* receiver, int, MessageData&)
{
    auto* system = static_cast<ParticleSystem*>(receiver);
    // A scheduled UpdateJob works on this same shape module and releases its mesh at the end, so
    // the job has to be over before the module reacts to the deletion.
    system->SyncJobs();
    system->GetModules().shape.OnMeshDeleted();
}

void OnShapeMeshModified(Object* receiver, int, MessageData&)
{
    auto* system = static_cast<ParticleSystem*>(receiver);
    system->SyncJobs();
    system->GetModules().shape.OnMeshModified();
}

}

void ParticleSystem::InitializeClass()
{
    RegisterFieldRename("ParticleSystem", "speed", "simulationSpeed");
    // The registry has to exist before the callbacks, slots and light hook below can do useful
    // work; until then they return at once.
    CreateActiveParticleSystems();
    RegisterParticleSystemPropertyBinding();
    RegisterTransformInterests();
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.SetMessageHandler(ParticleSystem::s_ClassTypeRecord, kDidModifyMeshDelete, &OnShapeMeshDeleted, nullptr);
    messages.SetMessageHandler(ParticleSystem::s_ClassTypeRecord, kDidModifyMesh, &OnShapeMeshModified, nullptr);
    GlobalCallbacks::Get().sceneIntegrated.RegisterOnce(&UpdateAfterSceneIntegration);
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // The two slots split the frame: UpdateAll schedules the jobs, and EndUpdateAll waits for them
    // and does the work that needs the main thread. Whatever runs between the slots overlaps with
    // the jobs.
    callbacks.slots[kPlayerLoopParticlesUpdate] = &ParticleSystem::UpdateAll;
    callbacks.slots[kPlayerLoopParticlesEndUpdate] = &ParticleSystem::EndUpdateAll;
    SetExtraLocalLightsHook(&AddParticleLights);
}

void CreateActiveParticleSystems()
{
    if (s_ActiveSystems != nullptr)
        return;
    s_ActiveSystems = FENRA_NEW(ActiveParticleSystems, kMemManager)();
    s_ActiveSystems->seedGenerator = SeedGeneratorFromClock();
    // Register doubles the capacity when it is full, so the array grows from 32 to 64 to 128.
    s_ActiveSystems->systems.reserve(32);
}

void DestroyActiveParticleSystems()
{
    // The callback and the light hook go first, so neither can enter the registry while it is
    // being taken down.
    GlobalCallbacks::Get().sceneIntegrated.Unregister(&UpdateAfterSceneIntegration);
    SetExtraLocalLightsHook(nullptr);
    UnregisterParticleSystemPropertyBinding();
    UnregisterTransformInterests();
    if (s_ActiveSystems == nullptr)
        return;
    WaitForParticleGeometryJobs();
    for (ParticleSystem* system : s_ActiveSystems->systems)
    {
        // The jobs are finished while the registry still exists, because SyncJobs takes the frame
        // delta from it. Setting the index to -1 afterwards makes a later Unregister of the same
        // system return at once.
        system->SyncJobs();
        system->m_ActiveIndex = -1;
    }
    FENRA_DELETE(s_ActiveSystems, kMemManager);
    s_ActiveSystems = nullptr;
}

ActiveParticleSystems* GetActiveParticleSystems()
{
    return s_ActiveSystems;
}

uint32_t DrawParticleSystemSeed()
{
    // Each draw advances the one shared generator, so systems that ask in turn get successive
    // values. Without a registry the result is 0.
    return s_ActiveSystems != nullptr ? s_ActiveSystems->seedGenerator.Next() : 0u;
}

namespace
{
// A world direction in the axes of a simulation space, turned but not scaled: the space's scale leaves
// gravity's strength as it is.
Vector3f TurnIntoSimulationSpace(const Matrix4x4f& simulationToWorld, const Vector3f& v)
{
    // Dividing by the axis length cancels the scale. With a Y axis of (0, 2, 0) and gravity (0,
    // -9.81, 0), the dot product is -19.62 and the result -9.81. An axis scaled to zero gives 0
    // instead of a division by zero.
    const auto along = [&v](const Vector3f& axis) {
        const float length = Magnitude(axis);
        return length > 0.0f ? Dot(axis, v) / length : 0.0f;
    };
    return Vector3f(along(simulationToWorld.GetAxisX()), along(simulationToWorld.GetAxisY()),
                    along(simulationToWorld.GetAxisZ()));
}
}

void SetUpdateContextSystem(ParticleSystem& system, ParticleUpdateContext& context)
{
    // The context points at the system's live settings, state, modules and particles rather than
    // at copies. From scheduling until SyncJobs, the main thread must not change what the job may
    // be using.
    context.system = &system;
    context.settings = &system.GetMainSettings();
    context.state = const_cast<ParticleSystemRuntimeState*>(&system.GetRuntimeState());
    context.modules = &system.GetModules();
    context.particles = const_cast<ParticleArrays*>(&system.GetParticleArrays());
    Vector3f gravity = context.modules->initial.GetGravity();
    // World-space systems use gravity as it comes. Other spaces need it in their own axes, taken
    // from renderMatrix, so that matrix must already be refreshed for the frame, which
    // TransformSync does ahead of scheduling.
    if (context.settings->moveWithTransform != kSimulationSpaceWorld)
        gravity = TurnIntoSimulationSpace(context.state->renderMatrix, gravity);
    context.gravity = gravity;
}

// Gathers on the calling thread what the job will need, from time, physics, wind zones and the
// renderer, so that UpdateJob needs nothing but the context. UpdateAll must have run
// UpdateCollisionBudgets before this, as the budget is only copied here.
void PrepareUpdateContext(ParticleSystem& system, ParticleUpdateContext& context, float deltaTime)
{
    context.deltaTime = deltaTime;
    // Without a time manager the clock fields keep the values the context was constructed with.
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        context.fixedTimeStep = time->GetFixedDeltaTime();
        context.fixedUnscaledTimeStep = time->GetFixedClock().unscaledDeltaTime;
        context.maximumParticleTimeStep = time->GetMaximumParticleTimestep();
        context.now = time->GetCurTime();
    }
    context.playMode = IsPlayModeActive();
    system.UpdateRigidbodyVelocity();
    SetUpdateContextSystem(system, context);
    ParticleModuleSet& modules = system.GetModules();
    modules.sub.GetSubEmitters(context.subEmitters);
    context.collisionBudget = system.GetCollisionBudget();
    if (modules.collision.GetEnabled())
        modules.collision.PreparePlanes(context);
    if (modules.lights.GetEnabled())
        modules.lights.PrepareTemplateLight();
    // UpdateJob calls ReleaseMesh on the shape once its step is done, which is the counterpart of
    // this call.
    if (modules.shape.GetEnabled())
        modules.shape.PrepareMesh(system.GetInstanceID(), context.playMode, &system, system.GetRuntimeState().skinningRoot);
    if (modules.externalForces.GetEnabled())
    {
        ExternalForcesModule::PrepareWindZones(context);
        ExternalForcesModule::GatherWindZones(context);
    }
    context.renderer = system.GetRenderer();
    // Without a renderer the three flags keep the context's initial values.
    if (const ParticleSystemRenderer* renderer = context.renderer)
    {
        context.rendererUsesNoiseTotal = renderer->GetStreams().usesNoiseTotal;
        context.rendererUsesNoiseSample = renderer->GetStreams().usesNoiseSample;
        context.rendererDrawsMeshes = renderer->GetRenderMode() == kParticleRenderModeMesh;
    }
}

namespace
{
// The first component of the named class on the game object or its ancestors, with its game object.
Component* FindInAncestors(GameObject* gameObject, const ClassTypeRecord* type)
{
    // A class that the registry does not know by name arrives here as null and counts as not
    // found.
    if (type == nullptr)
        return nullptr;
    while (gameObject != nullptr)
    {
        // The object itself is tested before its ancestors, so the nearest component wins. The
        // climb ends at the first object without a transform or without a parent.
        if (Object* found = gameObject->QueryComponentByType(*type))
            return static_cast<Component*>(found);
        const auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        gameObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

Vector3f WorldPositionOf(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    const auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}
}

void ParticleSystem::UpdateRigidbodyVelocity()
{
    ParticleSystemRuntimeState& state = *m_State;
    // The flag is saved before it is cleared, because the position history further down depends on
    // whether the previous call found a body.
    const bool hadBody = state.hasRigidbodyVelocity;
    state.hasRigidbodyVelocity = false;
    if (IsPlayModeActive() && m_MainSettings->useRigidbodyForVelocity)
    {
        const ClassTypeRegistry& registry = GetClassTypeRegistry();
        Component* body = nullptr;
        IPhysics* physics = GetIPhysics();
        if (physics != nullptr)
        {
            body = FindInAncestors(GetGameObjectPtr(), registry.FindByName("Rigidbody"));
            // A kinematic body is dropped without searching further up. With a kinematic body on
            // the parent and a dynamic one on the grandparent, no 3D body is used and the 2D
            // search gets its turn.
            if (body != nullptr && physics->IsBodyKinematic(*static_cast<Rigidbody*>(body)))
                body = nullptr;
            if (body != nullptr)
                state.rigidbodyVelocity = physics->GetBodyVelocity(*static_cast<Rigidbody*>(body));
        }
        IPhysics2D* physics2D = GetIPhysics2D();
        // 2D physics is asked only when no usable 3D body was found, so a 3D body takes precedence
        // where both exist.
        if (body == nullptr && physics2D != nullptr)
        {
            body = FindInAncestors(GetGameObjectPtr(), registry.FindByName("Rigidbody2D"));
            if (body != nullptr && physics2D->IsRigidbodyKinematic(*body))
                body = nullptr;
            if (body != nullptr)
            {
                const Vector2f velocity = physics2D->GetRigidbodyVelocity(*body);
                state.rigidbodyVelocity = Vector3f(velocity.x, velocity.y, 0.0f);
            }
        }
        if (body != nullptr)
        {
            const Vector3f position = WorldPositionOf(*body);
            // A body that moved from x = 2 to x = 5 gives previous 2 and current 5. On the first
            // step, or when the last call had no body, both become 5, so a stale position cannot
            // show up as a sudden jump.
            state.previousRigidbodyPosition = state.firstStep || !hadBody ? position : state.rigidbodyPosition;
            state.rigidbodyPosition = position;
            state.hasRigidbodyVelocity = true;
        }
    }
    // This stands outside the play-mode test and is independent of the body search. It happens
    // before the job is scheduled, so the particle arrays are set up before the step uses them.
    if (m_Modules->inheritVelocity.GetEnabled() && m_Modules->inheritVelocity.mode == InheritVelocityModule::kInitial)
        m_Particles->EnableEmitterVelocity();
}

void ParticleSystem::Register()
{
    // Calling this for a registered system does nothing, so a system never appears twice in the
    // registry.
    if (m_ActiveIndex >= 0 || s_ActiveSystems == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    if (systems.size() == systems.capacity())
        systems.reserve(systems.capacity() == 0 ? 1 : systems.capacity() * 2);
    m_ActiveIndex = int32_t(systems.size());
    systems.push_back(this);
}

void ParticleSystem::Unregister()
{
    if (m_ActiveIndex < 0 || s_ActiveSystems == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    ParticleSystem* last = systems.back();
    // The last system fills the gap, so removal takes constant time but changes the order. From A,
    // B, C, removing B leaves A, C, and C's index becomes 1. When the leaving system is itself the
    // last, the same lines just rewrite its own slot, which is why its index is set to -1 only at
    // the end.
    systems[size_t(m_ActiveIndex)] = last;
    last->m_ActiveIndex = m_ActiveIndex;
    systems.pop_back();
    m_ActiveIndex = -1;
}

void ParticleSystem::SyncJobs()
{
    // The renderers' geometry jobs read the particles until their fences pass.
    WaitForParticleGeometryJobs();
    if (!m_JobPending)
        return;
    // The flag is cleared before the wait and before FinishUpdate sends messages, so a nested
    // SyncJobs from a message handler returns early instead of finishing the same update twice.
    m_JobPending = false;
    WaitForJob(m_UpdateJobFence);
    // This picks the same delta the job was scheduled with, scaled or unscaled by the system's
    // setting. A delta of 0, as when time stands still, skips FinishUpdate, so no messages are
    // sent for a step that took no time.
    const float deltaTime = s_ActiveSystems == nullptr                ? 0.0f
                            : m_MainSettings->useUnscaledTime ? s_ActiveSystems->unscaledDeltaTime
                                                              : s_ActiveSystems->deltaTime;
    if (deltaTime != 0.0f)
        FinishUpdate();
}

void ParticleSystem::FinishUpdate()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // A game object deactivating its components gets no messages.
    if ((gameObject->GetActivationState() & GameObject::kDeactivatingComponents) == 0)
    {
        // The handlers called below run while this system is still being worked on, so immediate
        // destruction is restricted for their duration. The earlier flags are kept and put back
        // afterwards, which lets restrictions nest.
        const int32_t restricted = SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictImmediateDestruction);
        if (m_Modules->collision.GetEnabled() && m_Modules->collision.collisionMessages)
            SendCollisionMessages();
        if (m_Modules->trigger.GetEnabled())
        {
            gameObject->SendEngineMessage(kOnParticleTriggerMessage);
            // The cap is applied once the message has returned, so an age that a handler left
            // above kParticleMaxAgePercent is brought back to it.
            for (float& age : m_Particles->agePercent)
                age = std::min(age, kParticleMaxAgePercent);
        }
        SetRestrictedCallFlags(restricted);
    }
    // The lists are emptied even when no message was sent, so this update's events cannot be
    // reported again with the next one.
    for (dynamic_array<uint32_t>& list : m_Particles->triggerEvents)
        list.clear();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        renderer->BoundsChanged();
        if (!m_State->culled && !renderer->IsVisibleInScene())
            OnBecameInvisible();
        if (!renderer->IsVisibleByOwner())
            renderer->SetVisibleByOwner(true);
    }
    // A stopped system, or a culled one with nothing left alive at the current time, no longer
    // needs to hear of transform changes. PlayAsTarget turns the interests on again when it
    // restarts a system.
    const bool finished =
        m_State->playState == kParticleSystemStopped || (m_State->culled && !IsStillAliveAt(GetTimeManager().GetCurTime()));
    if (finished)
        SetTransformInterests(false);
}

void ParticleSystem::SendCollisionMessages()
{
    const dynamic_array<ParticleCollisionEvent>& events = m_Particles->collisionEvents;
    for (size_t i = 0; i < events.size();)
    {
        const int32_t collider = events[i].colliderInstanceID;
        // Consecutive events with the same collider are merged into one pair of messages.
        // Colliders 7, 7, 9 give two pairs, while 7, 9, 7 give three, because only neighbours are
        // compared.
        size_t end = i + 1;
        while (end < events.size() && events[end].colliderInstanceID == collider)
            ++end;
        // The index moves on before the checks below, so a run that is skipped by continue cannot
        // be visited forever.
        i = end;
        GameObject* own = GetGameObjectPtr();
        // Events carry an instance ID, not a pointer, and it is resolved here for each run. A
        // collider destroyed since the job, or by an earlier handler in this loop, is simply not
        // found.
        Object* hit = Object::FindLiveObject(collider);
        const auto* component = hit != nullptr && hit->IsDerivedFrom(Component::s_ClassTypeRecord) ? static_cast<Component*>(hit) : nullptr;
        GameObject* other = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (own == nullptr || other == nullptr)
            continue;
        MessageData toSystem;
        toSystem.SetData(other, &GameObject::s_ClassTypeRecord);
        own->SendEngineMessage(kOnParticleCollisionMessage, toSystem);
        MessageData toCollider;
        toCollider.SetData(own, &GameObject::s_ClassTypeRecord);
        other->SendEngineMessage(kOnParticleCollisionMessage, toCollider);
    }
}

// Sets how many collision rays each system may use this frame. It reads the registry without a
// null test, so it relies on UpdateAll having made one.
void ParticleSystem::UpdateCollisionBudgets()
{
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : s_ActiveSystems->systems)
    {
        const CollisionModule& collision = system->m_Modules->collision;
        const int32_t quality = std::clamp(collision.quality, 0, 2);
        if (quality != system->m_LastCollisionQuality)
        {
            system->m_LastCollisionQuality = quality;
            // Quality 2 starts with a countdown of 4: four frames pass with 4, 3, 2 and 1, the
            // fifth finds 0 and is due, and the countdown returns to 4. That gives one turn in
            // every five frames. Qualities 0 and 1 keep 0 and are due every frame.
            system->m_CollisionInterval = system->m_CollisionCountdown = quality == 2 ? 4 : 0;
        }
        system->m_CollisionBudget = 0;
        const GameObject* gameObject = system->GetGameObjectPtr();
        const bool due = collision.GetEnabled() && collision.type == kCollisionWorld && system->m_CollisionCountdown == 0 &&
                         gameObject != nullptr && gameObject->IsActiveInHierarchy();
        if (due)
        {
            // Quality 0 gets a ray for each particle outside the shared budget. Qualities 1 and 2
            // are collected to divide that budget between them.
            if (quality == 0)
                system->m_CollisionBudget = int32_t(system->GetParticleCount());
            else
                shared.push_back(system);
        }
        system->m_CollisionCountdown =
            system->m_CollisionCountdown == 0 ? system->m_CollisionInterval : system->m_CollisionCountdown - 1;
    }
    // Returning here also keeps the division below from having a zero divisor.
    if (shared.empty())
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int64_t budget = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
    // With a budget of 100 and particle counts 10, 80 and 60, each system may take 33. The first
    // pass grants 10, 33 and 33 and leaves 24.
    const int64_t each = budget / int64_t(shared.size());
    int64_t remainder = budget;
    for (ParticleSystem* system : shared)
    {
        const int64_t share = std::min<int64_t>(each, int64_t(system->GetParticleCount()));
        system->m_CollisionBudget = int32_t(share);
        remainder = std::max<int64_t>(remainder - share, 0);
    }
    for (ParticleSystem* system : shared)
    {
        // The second pass hands out what is left in registry order. In the same example the first
        // system needs nothing more, the second takes all 24 and reaches 57, and the third stays
        // at 33, which adds up to 100.
        const int64_t more = std::min<int64_t>(int64_t(system->GetParticleCount()) - system->m_CollisionBudget, remainder);
        system->m_CollisionBudget += int32_t(more);
        remainder -= more;
    }
}

void ParticleSystem::ApplyCollisionForces()
{
    for (ParticleSystem* system : s_ActiveSystems->systems)
    {
        ParticleForceList& forces = system->m_State->colliderForces;
        if (forces.size() == 0)
            continue;
        if (system->m_Modules->collision.collisionMode == kCollision2D)
        {
            if (IPhysics2D* physics2D = GetIPhysics2D())
                physics2D->ApplyParticleForces(forces);
        }
        else if (IRaycast* raycast = GetIRaycast())
        {
            raycast->ApplyParticleForces(forces);
        }
        // The list is emptied even when no physics interface took it, so old forces cannot be
        // applied in a later frame.
        forces.clear();
    }
}

void ParticleSystem::SetTransformInterests(bool enable)
{
    const GameObject* gameObject = GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform == nullptr)
        return;
    // The hierarchy has to exist before the access is taken, because the interest bits are set
    // through that hierarchy and index.
    transform->EnsureHierarchy();
    const TransformAccess access = transform->GetTransformAccess();
    // The three interests are always switched together here, so the hierarchy bit alone tells
    // whether the requested state is already in place.
    if (access.hierarchy == nullptr ||
        TransformHierarchyChangeDispatch::IsSystemInterested(*access.hierarchy, access.index, s_HierarchyInterest) == enable)
        return;
    const TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.SetSystemInterested(*access.hierarchy, access.index, s_TRSInterest, enable);
    dispatch.SetSystemInterested(*access.hierarchy, access.index, s_LateTRSInterest, enable);
    TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, s_HierarchyInterest, enable);
}

void ParticleSystem::TransformSync()
{
    if (s_ActiveSystems == nullptr || !IsPlayModeActive())
        return;
    dynamic_array<Transform*> moved(kMemTempAlloc);
    // The late bit is cleared along with the early one, so LateTransformSync will report only what
    // moves after this point.
    CollectMovedTransforms(InterestMask(s_TRSInterest) | InterestMask(s_LateTRSInterest), moved);
    for (ParticleSystem* system : s_ActiveSystems->systems)
    {
        ParticleSystemRuntimeState& state = *system->m_State;
        // This is done for every registered system, moved or not. An emitter that stands still
        // thus ends up with equal positions and shows no movement from an earlier frame.
        state.previousEmitterPosition = state.emitterPosition;
        const ShapeModule& shape = system->m_Modules->shape;
        // Shapes that follow another renderer's transform, and custom spaces, are refreshed every frame.
        const bool followsOther = shape.GetEnabled() && ((shape.type == kShapeMeshRenderer && !shape.meshRenderer.IsNull()) ||
                                                         (shape.type == kShapeSkinnedMeshRenderer &&
                                                          !shape.skinnedMeshRenderer.IsNull()));
        // A move of the other renderer or of the custom space does not mark this system's own
        // transform as changed, so the system's transform is added by hand.
        if (state.refreshTransform || followsOther || system->m_MainSettings->moveWithTransform == kSimulationSpaceCustom)
            if (const GameObject* gameObject = system->GetGameObjectPtr())
                if (auto* transform = static_cast<Transform*>(gameObject->QueryTransform()))
                    moved.push_back(transform);
        state.refreshTransform = false;
    }
    // A transform can be both reported and added by hand. Handling it twice would copy the freshly
    // cached emitterPosition over previousEmitterPosition and lose the frame's movement, so
    // duplicates are removed first.
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    for (Transform* transform : moved)
        if (ParticleSystem* system = ParticleSystemOf(transform))
        {
            // For registered systems this repeats the value set above. It matters for a moved
            // system that is not in the registry, which that loop did not reach.
            system->m_State->previousEmitterPosition = system->m_State->emitterPosition;
            system->CacheTransforms();
        }
}

void ParticleSystem::LateTransformSync()
{
    if (s_ActiveSystems == nullptr)
        return;
    dynamic_array<Transform*> moved(kMemTempAlloc);
    // Only the late bit is cleared. The early bit of the same move stays set, so the next
    // TransformSync refreshes these systems again.
    CollectMovedTransforms(InterestMask(s_LateTRSInterest), moved);
    for (Transform* transform : moved)
        if (ParticleSystem* system = ParticleSystemOf(transform))
        {
            system->m_State->previousEmitterPosition = system->m_State->emitterPosition;
            system->CacheTransforms(true);
        }
}

void ParticleSystem::SyncAllJobs()
{
    if (s_ActiveSystems == nullptr)
        return;
    // FinishUpdate can run message handlers that add or remove systems, so the loop goes by index
    // and reads the size anew each time instead of holding iterators.
    for (size_t i = 0; i < s_ActiveSystems->systems.size(); ++i)
        s_ActiveSystems->systems[i]->SyncJobs();
}

void ParticleSystem::UpdateJob(void* userData)
{
    auto* context = static_cast<ParticleUpdateContext*>(userData);
    // The job owns its context, which ScheduleUpdate allocated, and deletes it as its last act.
    // Nothing may use the context once the job has been scheduled.
    Step(*context, 0, context->deltaTime);
    context->modules->shape.ReleaseMesh();
    FENRA_DELETE(context, kMemTempJobAlloc);
}

void ParticleSystem::MarkSubEmitterTargets()
{
    SubEmitterList targets;
    m_Modules->sub.GetSubEmitters(targets);
    for (size_t i = 0; i < targets.GetTotal(); ++i)
    {
        ParticleSystem& target = *targets.systems[i];
        // Skipping targets that are already marked ends the recursion when systems refer to each
        // other in a loop.
        if (&target == this || target.m_State->isSubEmitterTarget)
            continue;
        // Targets emit only through their parents.
        target.m_State->stopEmitting = true;
        target.m_State->proceduralDirty = true;
        target.m_State->isSubEmitterTarget = true;
        // Registered targets get their own turn in UpdateAll's loop, so only unregistered ones
        // have to be followed from here.
        if (target.m_ActiveIndex < 0)
            target.MarkSubEmitterTargets();
    }
}

void ParticleSystem::PlayAsTarget()
{
    const GameObject* gameObject = GetGameObjectPtr();
    // An inactive target stays out of the registry unless it is already in it. ScheduleUpdate
    // reads that from m_ActiveIndex and gives up on it.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (m_State->playState != kParticleSystemPlaying)
    {
        m_State->playState = kParticleSystemPlaying;
        m_State->stopEmitting = true;
        m_State->needRestart = true;
        SetTransformInterests(true);
    }
    Register();
}

namespace
{
struct ScheduledSystem
{
    // Becomes null when the same system is found again at a greater depth; UpdateAll skips such
    // entries.
    ParticleSystem* system;
    ParticleSystem* parent;
    int depth;
};

// The system's sub-emitters after it, theirs after them; a system met again
// deeper keeps only its deeper place, after all of its parents.
void CollectSubEmitterTree(ParticleSystem& system, int depth, dynamic_array<ScheduledSystem>& list)
{
    SubEmitterList targets;
    system.GetModules().sub.GetSubEmitters(targets);
    for (size_t i = 0; i < targets.GetTotal(); ++i)
    {
        ParticleSystem* target = targets.systems[i];
        // The depth limit ends the recursion when systems target each other in a loop; a system
        // that targets itself is left out directly.
        if (target == &system || depth > int(SubEmitterList::kMaxEntries))
            continue;
        // If a root targets B and A, and A also targets B, B is first listed at depth 1. Reaching
        // it through A blanks that entry and adds B at depth 2 with A as its parent, so the order
        // becomes root, A, B.
        for (ScheduledSystem& entry : list)
            if (entry.system == target && entry.depth < depth + 1)
                entry.system = nullptr;
        list.push_back(ScheduledSystem{target, &system, depth + 1});
        CollectSubEmitterTree(*target, depth + 1, list);
    }
}
}

void ParticleSystem::UpdateAll()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (s_ActiveSystems == nullptr || time == nullptr)
        return;
    TransformSync();
    // The deltas are stored for the whole frame, so the jobs scheduled here and the later SyncJobs
    // calls judge the step by the same values.
    s_ActiveSystems->deltaTime = time->GetDeltaTime();
    s_ActiveSystems->unscaledDeltaTime = time->GetUnscaledDeltaTime();
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    // All flags are cleared before any marking starts, because marking one system sets the flag on
    // others. Doing both in one loop would wipe marks that were just made.
    for (ParticleSystem* system : systems)
        system->m_State->isSubEmitterTarget = false;
    for (size_t i = 0; i < systems.size(); ++i)
        systems[i]->MarkSubEmitterTargets();
    // Playing a target registers it: the roots are taken first.
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : systems)
        if (!system->m_State->isSubEmitterTarget)
            roots.push_back(system);
    // The physics worlds' bodies stand where their transforms are before the particles read them.
    if (!roots.empty())
    {
        if (IPhysics2D* physics2D = GetIPhysics2D(); physics2D != nullptr && physics2D->GetAutoSyncTransforms())
            physics2D->AutoSyncTransforms();
        if (IPhysics* physics = GetIPhysics())
            physics->SyncTransformsIfAuto();
    }
    UpdateCollisionBudgets();

    // The geometry jobs of earlier rendering may still be reading the particle arrays that the new
    // update jobs will write.
    WaitForParticleGeometryJobs();
    const double now = time->GetCurTime();
    JobBatch batch(0, kUpdateJobKickThreshold);
    dynamic_array<ScheduledSystem> list(kMemTempAlloc);
    for (ParticleSystem* root : roots)
    {
        list.clear();
        list.push_back(ScheduledSystem{root, nullptr, 0});
        CollectSubEmitterTree(*root, 0, list);
        for (const ScheduledSystem& entry : list)
            if (entry.system != nullptr)
                entry.system->ScheduleUpdate(batch, entry.parent, now);
    }
    batch.Kick();
    // Systems whose triggers or world collisions act on the main thread finish before this frame goes on.
    for (size_t i = systems.size(); i-- > 0;)
    {
        ParticleSystem& system = *systems[i];
        const ParticleModuleSet& modules = *system.m_Modules;
        const bool waits = modules.trigger.GetEnabled() ||
                           (modules.collision.GetEnabled() && modules.collision.type == kCollisionWorld);
        // This only waits and leaves m_JobPending set, so SyncJobs still runs FinishUpdate for the
        // system later.
        if (waits && system.m_JobPending)
            WaitForJob(system.m_UpdateJobFence);
    }
    // This comes after the waits because world-collision jobs must have ended before their force
    // lists are read and cleared.
    ApplyCollisionForces();
}

void ParticleSystem::ScheduleUpdate(JobBatch& batch, ParticleSystem* parent, double now)
{
    if (parent != nullptr)
    {
        PlayAsTarget();
        // PlayAsTarget sets this only when it starts a system, so it is set again here for targets
        // that were already playing.
        m_State->stopEmitting = true;
        m_State->stopTime = now;
        if (m_ActiveIndex < 0)
            return;
    }
    const float deltaTime =
        m_MainSettings->useUnscaledTime ? s_ActiveSystems->unscaledDeltaTime : s_ActiveSystems->deltaTime;
    auto* context = FENRA_NEW(ParticleUpdateContext, kMemTempJobAlloc)();
    PrepareUpdateContext(*this, *context, deltaTime);
    for (size_t i = 0; i < context->subEmitters.GetTotal(); ++i)
    {
        ParticleSystem* target = context->subEmitters.systems[i];
        // Parents are normally scheduled before their targets, so a target that is already pending
        // is out of order. When two systems target each other, the second to be scheduled finds
        // the first one pending, reports the error and waits for it.
        if (target == this || !target->m_JobPending)
            continue;
        ErrorStringWithInstanceID("Sub-emitters must be children of the system that spawns them", GetInstanceID());
        target->m_JobPending = false;
        WaitForJob(target->m_UpdateJobFence);
    }
    m_JobPending = true;
    // A sub-emitter's job depends on its parent's fence, so it starts only after the parent's step
    // has ended. A root passes an empty fence and waits for no other system.
    batch.ScheduleJob(m_UpdateJobFence, &ParticleSystem::UpdateJob, context,
                      parent != nullptr ? parent->m_UpdateJobFence : JobFence());
}

void ParticleSystem::EndUpdateAll()
{
    if (s_ActiveSystems == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        system->SyncJobs();
        system->MarkRendererBoundsChanged();
        // Ending a run can take the system out of the registry, so this comes last, after its job
        // is finished and its renderer told.
        system->EndRunIfFinished();
        // A system that left the registry has the last one in its place.
        if (i < systems.size() && systems[i] == system)
            ++i;
    }
    // The late refresh waits until every system has been synced, because it rewrites cached
    // transform state that running jobs may still be reading.
    LateTransformSync();
}

void RegisterClass_ParticleSystem(ClassTypeRegistry& registry)
{
    // Class set-up and DestroyActiveParticleSystems are registered as a pair, so the registry
    // lives from the one to the other.
    registry.RegisterClass(ClassRegistration{&ParticleSystem::s_ClassTypeRecord, &ParticleSystem::InitializeClass, nullptr,
                                             &DestroyActiveParticleSystems});
}

void RegisterModule_ParticleSystem()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    // The module's life is separate from the class's. SyncAllJobs can therefore be called through
    // the interface with no registry present, and then returns without doing anything.
    callbacks.initialize.Register(&ParticlesModuleInitialize);
    callbacks.bindings.Register(&ParticlesModuleBindings);
    callbacks.cleanup.Register(&ParticlesModuleCleanup);
}
