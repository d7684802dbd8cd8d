// Internal calls of FenraEngine.ParticleSystem: playback of the system and
// its children, the main module's start values and multipliers, constant
// emission rates, and the live particles in the managed particle record; and
// of FenraEngine.ParticleSystemRenderer: its render and sort modes and size limits.

#include <algorithm>

#include "Runtime/Math/Color.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;

// The colour as the managed record lays it out.
struct ParticleColorRecord
{
    float r, g, b, a;
};

// FenraEngine.ParticleSystem/Particle as the managed array holds it.
struct ManagedParticle
{
    Vector3f position;
    Vector3f velocity;
    float remainingLifetime;
    float startLifetime;
    float startSize;
    ColorRGBA32 startColor;
    Vector3f rotation3D;
};
static_assert(sizeof(ManagedParticle) == 52);

// The wrapper's particle system; null (the call does nothing) when its native object is of another class.
ParticleSystem* Self(ScriptingObjectPtr self)
{
    Object* object = ScriptingGetSelf<Object>(self);
    return object != nullptr && object->GetClassTypeRecord()->IsDerivedFrom(ParticleSystem::s_ClassTypeRecord)
               ? static_cast<ParticleSystem*>(object)
               : nullptr;
}

// The system's modules for a script's change of a setting.
ParticleModuleSet* EditModules(ScriptingObjectPtr self)
{
    ParticleSystem* system = Self(self);
    if (system == nullptr)
        return nullptr;
    system->SyncJobs();
    system->SetDirty();
    return &system->GetModules();
}

void ParticleSystem_Play(ScriptingObjectPtr self)
{
    if (ParticleSystem* system = Self(self))
        ParticleSystem::PlayWithChildren(*system, true);
}

void ParticleSystem_Stop(ScriptingObjectPtr self)
{
    if (ParticleSystem* system = Self(self))
        ParticleSystem::StopWithChildren(*system, true, kStopEmitting);
}

void ParticleSystem_Pause(ScriptingObjectPtr self)
{
    if (ParticleSystem* system = Self(self))
        ParticleSystem::PauseWithChildren(*system, true);
}

bool ParticleSystem_get_isPlaying(ScriptingObjectPtr self)
{
    ParticleSystem* system = Self(self);
    if (system == nullptr)
        return false;
    system->SyncJobs();
    return system->IsPlaying();
}

void ParticleSystem_Clear(ScriptingObjectPtr self, ScriptingBool withChildren)
{
    if (ParticleSystem* system = Self(self))
        ParticleSystem::ClearWithChildren(*system, withChildren);
}

void ParticleSystem_Simulate(ScriptingObjectPtr self, float seconds, ScriptingBool withChildren, ScriptingBool restart,
                             ScriptingBool fixedTimeStep)
{
    if (ParticleSystem* system = Self(self))
        ParticleSystem::SimulateWithChildren(*system, seconds, withChildren, restart, fixedTimeStep);
}

float ParticleSystem_get_startLifetimeMultiplier(ScriptingObjectPtr self)
{
    ParticleSystem* system = Self(self);
    return system != nullptr ? system->GetModules().initial.startLifetime.GetScalar() : 0.0f;
}

int32_t ParticleSystem_get_particleCount(ScriptingObjectPtr self)
{
    ParticleSystem* system = Self(self);
    if (system == nullptr)
        return 0;
    system->SyncJobs();
    return int32_t(system->GetParticleCount());
}

int32_t ParticleSystem_GetParticles(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    ParticleSystem* system = Self(self);
    const int32_t length = array != nullptr ? ScriptingArrayLength(array) : 0;
    if (system == nullptr || length <= 0)
        return 0;
    dynamic_array<ScriptParticle> records(kMemTempAlloc);
    records.resize_uninitialized(size_t(length));
    const size_t count = system->GetParticles(records.data(), records.size());
    auto* out = static_cast<ManagedParticle*>(ScriptingArrayElementAddress(array, 0, sizeof(ManagedParticle)));
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptParticle& record = records[i];
        out[i] = ManagedParticle{record.position, record.velocity, record.remainingLifetime, record.startLifetime,
                                 record.startSize.x, record.color, record.rotation * kDegreesPerRadian};
    }
    return int32_t(count);
}

void ParticleSystem_SetParticles(ScriptingObjectPtr self, ScriptingArrayPtr array, int32_t size)
{
    ParticleSystem* system = Self(self);
    if (system == nullptr)
        return;
    const int32_t length = array != nullptr ? ScriptingArrayLength(array) : 0;
    // A negative size takes the whole array; one beyond it takes the array's length.
    const size_t count = size_t(size < 0 ? length : std::min(size, length));
    dynamic_array<ScriptParticle> records(kMemTempAlloc);
    records.resize_uninitialized(count);
    const auto* in = count > 0 ? static_cast<const ManagedParticle*>(ScriptingArrayElementAddress(array, 0, sizeof(ManagedParticle)))
                               : nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        ScriptParticle& record = records[i];
        record = ScriptParticle{};
        record.position = in[i].position;
        record.velocity = in[i].velocity;
        record.axisOfRotation = Vector3f(0.0f, 1.0f, 0.0f);
        record.rotation = in[i].rotation3D / kDegreesPerRadian;
        record.startSize = Vector3f(in[i].startSize, in[i].startSize, in[i].startSize);
        record.color = in[i].startColor;
        record.remainingLifetime = in[i].remainingLifetime;
        record.startLifetime = in[i].startLifetime;
    }
    system->SetParticles(records.data(), records.size());
}

void ParticleSystem_INTERNAL_set_startColor(ScriptingObjectPtr self, ParticleColorRecord* color)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->initial.startColor.SetColor(ColorRGBAf(color->r, color->g, color->b, color->a));
}

void ParticleSystem_set_startSpeed(ScriptingObjectPtr self, float value)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->initial.startSpeed.Reset(kMinMaxCurveConstant, value);
}

void ParticleSystem_set_startSizeMultiplier(ScriptingObjectPtr self, float value)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->initial.startSize.SetScalar(value);
}

void ParticleSystem_set_startLifetimeMultiplier(ScriptingObjectPtr self, float value)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->initial.startLifetime.SetScalar(value);
}

void ParticleSystem_set_startSpeedMultiplier(ScriptingObjectPtr self, float value)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->initial.startSpeed.SetScalar(value);
}

void ParticleSystem_set_gravityModifierMultiplier(ScriptingObjectPtr self, float value)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->initial.gravityModifier.SetScalar(value);
}

void ParticleSystem_set_rateOverTime(ScriptingObjectPtr self, float value)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->emission.rateOverTime.Reset(kMinMaxCurveConstant, value);
}

void ParticleSystem_set_rateOverDistance(ScriptingObjectPtr self, float value)
{
    if (ParticleModuleSet* modules = EditModules(self))
        modules->emission.rateOverDistance.Reset(kMinMaxCurveConstant, value);
}

}

namespace
{
// The wrapper's renderer; null (the call does nothing) when its native object is of another class.
ParticleSystemRenderer* RendererSelf(ScriptingObjectPtr self)
{
    Object* object = ScriptingGetSelf<Object>(self);
    return object != nullptr && object->GetClassTypeRecord()->IsDerivedFrom(ParticleSystemRenderer::s_ClassTypeRecord)
               ? static_cast<ParticleSystemRenderer*>(object)
               : nullptr;
}

int32_t ParticleSystemRenderer_get_renderMode(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetRenderMode() : 0;
}

void ParticleSystemRenderer_set_renderMode(ScriptingObjectPtr self, int32_t mode)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
        renderer->SetRenderMode(uint16_t(std::clamp(mode, 0, int32_t(kParticleRenderModeNone))));
}

int32_t ParticleSystemRenderer_get_sortMode(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetSortMode() : 0;
}

void ParticleSystemRenderer_set_sortMode(ScriptingObjectPtr self, int32_t mode)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
        renderer->SetSortMode(uint16_t(std::clamp(mode, 0, int32_t(kParticleSortByRemainingLifeAscending))));
}

float ParticleSystemRenderer_get_minParticleSize(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetMinParticleSize() : 0.0f;
}

void ParticleSystemRenderer_set_minParticleSize(ScriptingObjectPtr self, float size)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
    {
        renderer->SetMinParticleSize(size);
        renderer->CheckConsistency();
    }
}

float ParticleSystemRenderer_get_maxParticleSize(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetMaxParticleSize() : 0.0f;
}

void ParticleSystemRenderer_set_maxParticleSize(ScriptingObjectPtr self, float size)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
    {
        renderer->SetMaxParticleSize(size);
        renderer->CheckConsistency();
    }
}
}

FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_renderMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_renderMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_sortMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_sortMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_minParticleSize)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_minParticleSize)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_maxParticleSize)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_maxParticleSize)
FENRA_INTERNAL_CALL(ParticleSystem, Play)
FENRA_INTERNAL_CALL(ParticleSystem, Stop)
FENRA_INTERNAL_CALL(ParticleSystem, Pause)
FENRA_INTERNAL_CALL(ParticleSystem, get_isPlaying)
FENRA_INTERNAL_CALL(ParticleSystem, Clear)
FENRA_INTERNAL_CALL(ParticleSystem, Simulate)
FENRA_INTERNAL_CALL(ParticleSystem, get_startLifetimeMultiplier)
FENRA_INTERNAL_CALL(ParticleSystem, get_particleCount)
FENRA_INTERNAL_CALL(ParticleSystem, GetParticles)
FENRA_INTERNAL_CALL(ParticleSystem, SetParticles)
FENRA_INTERNAL_CALL(ParticleSystem, INTERNAL_set_startColor)
FENRA_INTERNAL_CALL(ParticleSystem, set_startSpeed)
FENRA_INTERNAL_CALL(ParticleSystem, set_startSizeMultiplier)
FENRA_INTERNAL_CALL(ParticleSystem, set_startLifetimeMultiplier)
FENRA_INTERNAL_CALL(ParticleSystem, set_startSpeedMultiplier)
FENRA_INTERNAL_CALL(ParticleSystem, set_gravityModifierMultiplier)
FENRA_INTERNAL_CALL(ParticleSystem, set_rateOverTime)
FENRA_INTERNAL_CALL(ParticleSystem, set_rateOverDistance)
