// The frame update of the particle systems: the registry, the update jobs
// scheduled by ParticleSystem::UpdateAll and finished by EndUpdateAll, the
// class set-up that fills their player-loop slots, and the module that
// installs the engine's particle interface.

#include <ctime>

#include "Runtime/Core/Logging/LogAssert.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IParticleSystem.h"
#include "Runtime/Particles/ActiveParticleSystems.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleGeometryJobs.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemPropertyBinding.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace
{
ActiveParticleSystems* s_ActiveSystems = nullptr;

constexpr int kUpdateJobKickThreshold = 100;

class ParticlesModule final : public IParticleSystem
{
public:
    void SyncAllJobs() override { ParticleSystem::SyncAllJobs(); }
};
ParticlesModule* s_Module = nullptr;

void ParticlesModuleInitialize()
{
    if (s_Module != nullptr)
        return;
    s_Module = FENRA_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Module);
}

void ParticlesModuleCleanup()
{
    if (s_Module == nullptr)
        return;
    SetIParticleSystem(nullptr);
    FENRA_DELETE(s_Module, kMemParticles);
    s_Module = nullptr;
}

void ParticlesModuleBindings() {}

ParticleRandom SeedGeneratorFromClock()
{
    const uint32_t seconds = uint32_t(std::time(nullptr));
    return ParticleRandom::FromSeed(seconds);
}

// A loaded scene's systems take one update at once.
void UpdateAfterSceneIntegration(SceneHandle, AfterLoadQueue&, int)
{
    ParticleSystem::UpdateAll();
    ParticleSystem::EndUpdateAll();
}

void InitializeParticleSystemClass()
{
    RegisterFieldRename("ParticleSystem", "speed", "simulationSpeed");
    CreateActiveParticleSystems();
    RegisterParticleSystemPropertyBinding();
    GlobalCallbacks::Get().sceneIntegrated.RegisterOnce(&UpdateAfterSceneIntegration);
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.slots[kPlayerLoopParticlesUpdate] = &ParticleSystem::UpdateAll;
    callbacks.slots[kPlayerLoopParticlesEndUpdate] = &ParticleSystem::EndUpdateAll;
}
}

void CreateActiveParticleSystems()
{
    if (s_ActiveSystems != nullptr)
        return;
    s_ActiveSystems = FENRA_NEW(ActiveParticleSystems, kMemManager)();
    s_ActiveSystems->seedGenerator = SeedGeneratorFromClock();
    s_ActiveSystems->systems.reserve(32);
}

void DestroyActiveParticleSystems()
{
    GlobalCallbacks::Get().sceneIntegrated.Unregister(&UpdateAfterSceneIntegration);
    UnregisterParticleSystemPropertyBinding();
    if (s_ActiveSystems == nullptr)
        return;
    WaitForParticleGeometryJobs();
    for (ParticleSystem* system : s_ActiveSystems->systems)
    {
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
    return s_ActiveSystems != nullptr ? s_ActiveSystems->seedGenerator.Next() : 0u;
}

void SetUpdateContextSystem(ParticleSystem& system, ParticleUpdateContext& context)
{
    context.system = &system;
    context.settings = &system.GetMainSettings();
    context.state = const_cast<ParticleSystemRuntimeState*>(&system.GetRuntimeState());
    context.modules = &system.GetModules();
    context.particles = const_cast<ParticleArrays*>(&system.GetParticleArrays());
    Vector3f gravity = context.modules->initial.GetGravity();
    if (context.settings->moveWithTransform != kSimulationSpaceWorld)
        gravity = context.state->renderMatrixInverse.MultiplyVector3(gravity);
    context.gravity = gravity;
}

void PrepareUpdateContext(ParticleSystem& system, ParticleUpdateContext& context, float deltaTime)
{
    context.deltaTime = deltaTime;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        context.fixedTimeStep = time->GetFixedDeltaTime();
        context.maximumParticleTimeStep = time->GetMaximumParticleTimestep();
        context.now = time->GetCurTime();
    }
    context.playMode = IsPlayModeActive();
    SetUpdateContextSystem(system, context);
    ParticleModuleSet& modules = system.GetModules();
    modules.sub.GetSubEmitters(context.subEmitters);
    if (modules.shape.GetEnabled())
        modules.shape.PrepareMesh(system.GetInstanceID(), context.playMode);
    if (modules.externalForces.GetEnabled())
    {
        ExternalForcesModule::PrepareWindZones(context);
        ExternalForcesModule::GatherWindZones(context);
    }
    if (const ParticleSystemRenderer* renderer = system.GetRenderer())
    {
        context.rendererUsesNoiseTotal = renderer->GetStreams().usesNoiseTotal;
        context.rendererUsesNoiseSample = renderer->GetStreams().usesNoiseSample;
    }
}

void ParticleSystem::Register()
{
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
    m_JobPending = false;
    WaitForJob(m_UpdateJobFence);
}

void ParticleSystem::SyncAllJobs()
{
    if (s_ActiveSystems == nullptr)
        return;
    for (size_t i = 0; i < s_ActiveSystems->systems.size(); ++i)
        s_ActiveSystems->systems[i]->SyncJobs();
}

void ParticleSystem::UpdateJob(void* userData)
{
    auto* context = static_cast<ParticleUpdateContext*>(userData);
    Step(*context, 0, context->deltaTime);
    FENRA_DELETE(context, kMemTempJobAlloc);
}

void ParticleSystem::MarkSubEmitterTargets()
{
    SubEmitterList targets;
    m_Modules->sub.GetSubEmitters(targets);
    for (size_t i = 0; i < targets.GetTotal(); ++i)
    {
        ParticleSystem& target = *targets.systems[i];
        if (&target == this || target.m_State->isSubEmitterTarget)
            continue;
        // Targets emit only through their parents.
        target.m_State->stopEmitting = true;
        target.m_State->proceduralDirty = true;
        target.m_State->isSubEmitterTarget = true;
        if (target.m_ActiveIndex < 0)
            target.MarkSubEmitterTargets();
    }
}

void ParticleSystem::PlayAsTarget()
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (m_State->playState != kParticleSystemPlaying)
    {
        m_State->playState = kParticleSystemPlaying;
        m_State->stopEmitting = true;
        m_State->needRestart = true;
    }
    Register();
}

namespace
{
struct ScheduledSystem
{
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
        if (target == &system || depth > int(SubEmitterList::kMaxEntries))
            continue;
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
    WaitForParticleGeometryJobs();
    s_ActiveSystems->deltaTime = time->GetDeltaTime();
    s_ActiveSystems->unscaledDeltaTime = time->GetUnscaledDeltaTime();
    dynamic_array<ParticleSystem*>& systems = s_ActiveSystems->systems;
    for (ParticleSystem* system : systems)
        system->m_State->isSubEmitterTarget = false;
    for (size_t i = 0; i < systems.size(); ++i)
        systems[i]->MarkSubEmitterTargets();
    // Playing a target registers it: the roots are taken first.
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : systems)
        if (!system->m_State->isSubEmitterTarget)
            roots.push_back(system);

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
}

void ParticleSystem::ScheduleUpdate(JobBatch& batch, ParticleSystem* parent, double now)
{
    if (parent != nullptr)
    {
        PlayAsTarget();
        m_State->stopEmitting = true;
        m_State->stopTime = now;
        if (m_ActiveIndex < 0)
            return;
    }
    const float deltaTime =
        m_MainSettings->useUnscaledTime ? s_ActiveSystems->unscaledDeltaTime : s_ActiveSystems->deltaTime;
    m_State->previousEmitterPosition = m_State->emitterPosition;
    CacheTransforms();
    auto* context = FENRA_NEW(ParticleUpdateContext, kMemTempJobAlloc)();
    PrepareUpdateContext(*this, *context, deltaTime);
    for (size_t i = 0; i < context->subEmitters.GetTotal(); ++i)
    {
        ParticleSystem* target = context->subEmitters.systems[i];
        if (target == this || !target->m_JobPending)
            continue;
        ErrorStringWithInstanceID("Sub-emitters must be children of the system that spawns them", GetInstanceID());
        target->m_JobPending = false;
        WaitForJob(target->m_UpdateJobFence);
    }
    m_JobPending = true;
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
        system->EndRunIfFinished();
        // A system that left the registry has the last one in its place.
        if (i < systems.size() && systems[i] == system)
            ++i;
    }
}

void RegisterClass_ParticleSystem(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&ParticleSystem::s_ClassTypeRecord, &InitializeParticleSystemClass, nullptr,
                                             &DestroyActiveParticleSystems});
}

void RegisterModule_ParticleSystem()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&ParticlesModuleInitialize);
    callbacks.bindings.Register(&ParticlesModuleBindings);
    callbacks.cleanup.Register(&ParticlesModuleCleanup);
}
