// The frame update of the particle systems: the registry, the update jobs
// scheduled by ParticleSystem::UpdateAll and finished by EndUpdateAll, the
// class set-up that fills their player-loop slots, and the module that
// installs the engine's particle interface.

#include <ctime>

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
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace
{
ActiveParticleSystems* s_ActiveSystems = nullptr;

constexpr int kUpdateJobKickThreshold = 100;
// Gravity while no 3D physics module gives one.
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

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

void PrepareUpdateContext(ParticleSystem& system, ParticleUpdateContext& context, float deltaTime)
{
    context.system = &system;
    context.settings = &system.GetMainSettings();
    context.state = const_cast<ParticleSystemRuntimeState*>(&system.GetRuntimeState());
    context.modules = &system.GetModules();
    context.particles = const_cast<ParticleArrays*>(&system.GetParticleArrays());
    context.deltaTime = deltaTime;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        context.fixedTimeStep = time->GetFixedDeltaTime();
        context.maximumParticleTimeStep = time->GetMaximumParticleTimestep();
        context.now = time->GetCurTime();
    }
    context.playMode = IsPlayModeActive();
    const InitialModule& initial = context.modules->initial;
    Vector3f gravity = kDefaultGravity * initial.gravityModifier.GetScalar();
    if (context.settings->moveWithTransform != kSimulationSpaceWorld)
        gravity = context.state->renderMatrixInverse.MultiplyVector3(gravity);
    context.gravity = gravity;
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

    JobBatch batch(0, kUpdateJobKickThreshold);
    for (ParticleSystem* system : systems)
    {
        const float deltaTime = system->m_MainSettings->useUnscaledTime ? s_ActiveSystems->unscaledDeltaTime
                                                                        : s_ActiveSystems->deltaTime;
        system->m_State->previousEmitterPosition = system->m_State->emitterPosition;
        system->CacheTransforms();
        auto* context = FENRA_NEW(ParticleUpdateContext, kMemTempJobAlloc)();
        PrepareUpdateContext(*system, *context, deltaTime);
        system->m_JobPending = true;
        batch.ScheduleJob(system->m_UpdateJobFence, &ParticleSystem::UpdateJob, context);
    }
    batch.Kick();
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
