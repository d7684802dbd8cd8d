// Internal calls of FenraEngine.ParticleSystem. The particle module is not
// built: no system plays, so playing, stopping and the module settings change
// nothing, a system never reads as playing, has no live particles and its
// particles live no time.

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The colour as the managed record lays it out.
struct ParticleColorRecord
{
    float r, g, b, a;
};

void ParticleSystem_Play(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_Stop(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Object>(self);
}

bool ParticleSystem_get_isPlaying(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Object>(self);
    return false;
}

void ParticleSystem_Clear(ScriptingObjectPtr self, ScriptingBool)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_Simulate(ScriptingObjectPtr self, float, ScriptingBool, ScriptingBool, ScriptingBool)
{
    ScriptingGetSelf<Object>(self);
}

// No particle lives any time.
float ParticleSystem_get_startLifetimeMultiplier(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Object>(self);
    return 0.0f;
}

int32_t ParticleSystem_get_particleCount(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Object>(self);
    return 0;
}

int32_t ParticleSystem_GetParticles(ScriptingObjectPtr self, ScriptingArrayPtr)
{
    ScriptingGetSelf<Object>(self);
    return 0;
}

void ParticleSystem_SetParticles(ScriptingObjectPtr self, ScriptingArrayPtr, int32_t)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_INTERNAL_set_startColor(ScriptingObjectPtr self, ParticleColorRecord*)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_set_startSpeed(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_set_startSizeMultiplier(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_set_startLifetimeMultiplier(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_set_startSpeedMultiplier(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_set_gravityModifierMultiplier(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_set_rateOverTime(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}

void ParticleSystem_set_rateOverDistance(ScriptingObjectPtr self, float)
{
    ScriptingGetSelf<Object>(self);
}

}

FENRA_INTERNAL_CALL(ParticleSystem, Play)
FENRA_INTERNAL_CALL(ParticleSystem, Stop)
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
