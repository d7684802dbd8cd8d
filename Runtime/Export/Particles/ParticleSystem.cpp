#include "Runtime/Export/Particles/ParticleSystem.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
void ParticleSystem::Play()
{
    static orrery::InternalCall<void(ParticleSystem*)> s_Call("FenraEngine.ParticleSystem::Play()");
    s_Call(this);
}

void ParticleSystem::Stop()
{
    static orrery::InternalCall<void(ParticleSystem*)> s_Call("FenraEngine.ParticleSystem::Stop()");
    s_Call(this);
}

bool ParticleSystem::get_isPlaying()
{
    static orrery::InternalCall<bool(ParticleSystem*)> s_Call("FenraEngine.ParticleSystem::get_isPlaying()");
    return s_Call(this);
}

void ParticleSystem::Clear(bool withChildren)
{
    static orrery::InternalCall<void(ParticleSystem*, bool)> s_Call("FenraEngine.ParticleSystem::Clear(System.Boolean)");
    s_Call(this, withChildren);
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart, bool fixedTimeStep)
{
    static orrery::InternalCall<void(ParticleSystem*, float, bool, bool, bool)> s_Call(
        "FenraEngine.ParticleSystem::Simulate(System.Single,System.Boolean,System.Boolean,System.Boolean)");
    s_Call(this, seconds, withChildren, restart, fixedTimeStep);
}

float ParticleSystem::get_startLifetimeMultiplier()
{
    static orrery::InternalCall<float(ParticleSystem*)> s_Call("FenraEngine.ParticleSystem::get_startLifetimeMultiplier()");
    return s_Call(this);
}

void ParticleSystem::set_startColor(Color value)
{
    static orrery::InternalCall<void(ParticleSystem*, Color*)> s_Call("FenraEngine.ParticleSystem::INTERNAL_set_startColor(FenraEngine.Color&)");
    s_Call(this, &value);
}

void ParticleSystem::set_startSpeed(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call("FenraEngine.ParticleSystem::set_startSpeed(System.Single)");
    s_Call(this, value);
}

void ParticleSystem::set_startSizeMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call("FenraEngine.ParticleSystem::set_startSizeMultiplier(System.Single)");
    s_Call(this, value);
}

void ParticleSystem::set_startLifetimeMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call("FenraEngine.ParticleSystem::set_startLifetimeMultiplier(System.Single)");
    s_Call(this, value);
}

void ParticleSystem::set_startSpeedMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call("FenraEngine.ParticleSystem::set_startSpeedMultiplier(System.Single)");
    s_Call(this, value);
}

void ParticleSystem::set_gravityModifierMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call("FenraEngine.ParticleSystem::set_gravityModifierMultiplier(System.Single)");
    s_Call(this, value);
}

void ParticleSystem::set_rateOverTime(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call("FenraEngine.ParticleSystem::set_rateOverTime(System.Single)");
    s_Call(this, value);
}

void ParticleSystem::set_rateOverDistance(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call("FenraEngine.ParticleSystem::set_rateOverDistance(System.Single)");
    s_Call(this, value);
}

int32_t ParticleSystem::get_particleCount()
{
    static orrery::InternalCall<int32_t(ParticleSystem*)> s_Call("FenraEngine.ParticleSystem::get_particleCount()");
    return s_Call(this);
}

int32_t ParticleSystem::GetParticles(orrery::ArrayOf<Particle>* particles)
{
    static orrery::InternalCall<int32_t(ParticleSystem*, orrery::ArrayOf<Particle>*)> s_Call(
        "FenraEngine.ParticleSystem::GetParticles(FenraEngine.ParticleSystem/Particle[])");
    return s_Call(this, particles);
}

void ParticleSystem::SetParticles(orrery::ArrayOf<Particle>* particles, int32_t size)
{
    static orrery::InternalCall<void(ParticleSystem*, orrery::ArrayOf<Particle>*, int32_t)> s_Call(
        "FenraEngine.ParticleSystem::SetParticles(FenraEngine.ParticleSystem/Particle[],System.Int32)");
    s_Call(this, particles, size);
}
}
