/*
 * Forwards the particle system's managed API to native code. Each method owns a static
 * InternalCall built from a full managed signature, and calls through it with the system as the
 * first argument. The main and emission modules hold no settings: their methods pass on the system
 * they refer to, so they need a module obtained from get_main or get_emission. Curves and
 * gradients cross the boundary by address, as input for the setters and as an output buffer for
 * the rate getters.
 */
#include "Runtime/Export/Particles/ParticleSystem.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
bool ParticleSystem::get_isPlaying()
{
    // Being a function-local static, the call object is constructed once, on the first use of this
    // method, and shared by all systems after that. The string names the native function, so its
    // spelling has to match exactly.
    static orrery::InternalCall<bool(ParticleSystem*)> s_Call("FenraEngine.ParticleSystem::get_isPlaying()");
    return s_Call(this);
}

int32_t ParticleSystem::get_particleCount()
{
    static orrery::InternalCall<int32_t(ParticleSystem*)> s_Call("FenraEngine.ParticleSystem::get_particleCount()");
    return s_Call(this);
}

void ParticleSystem::Play(bool withChildren)
{
    // The string lists just the declared parameters; the system itself is the implicit first
    // argument, so it appears in the C++ signature but not in the name. The short Play() arrives
    // here with true.
    static orrery::InternalCall<void(ParticleSystem*, bool)> s_Call("FenraEngine.ParticleSystem::Play(System.Boolean)");
    s_Call(this, withChildren);
}

void ParticleSystem::Pause(bool withChildren)
{
    static orrery::InternalCall<void(ParticleSystem*, bool)> s_Call("FenraEngine.ParticleSystem::Pause(System.Boolean)");
    s_Call(this, withChildren);
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior)
{
    // The enum has int32_t as its underlying type and is passed by value. The short Stop() sends
    // StopEmitting, so particles already alive run out instead of vanishing.
    static orrery::InternalCall<void(ParticleSystem*, bool, ParticleSystemStopBehavior)> s_Call(
        "FenraEngine.ParticleSystem::Stop(System.Boolean,FenraEngine.ParticleSystemStopBehavior)");
    s_Call(this, withChildren, stopBehavior);
}

void ParticleSystem::Clear(bool withChildren)
{
    static orrery::InternalCall<void(ParticleSystem*, bool)> s_Call("FenraEngine.ParticleSystem::Clear(System.Boolean)");
    s_Call(this, withChildren);
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    // The order of the three flags is fixed by the signature, and since all are bool a swap would
    // still compile. The short Simulate(t) sets all three, so it restarts the system before
    // advancing it.
    static orrery::InternalCall<void(ParticleSystem*, float, bool, bool, bool)> s_Call(
        "FenraEngine.ParticleSystem::Simulate(System.Single,System.Boolean,System.Boolean,System.Boolean)");
    s_Call(this, t, withChildren, restart, fixedTimeStep);
}

void ParticleSystem::SetParticles(orrery::ArrayOf<Particle>* particles, int32_t size)
{
    // A slash separates a nested type from its enclosing one and the brackets mark an array, so
    // Particle[] is written with its full path.
    static orrery::InternalCall<void(ParticleSystem*, orrery::ArrayOf<Particle>*, int32_t)> s_Call(
        "FenraEngine.ParticleSystem::SetParticles(FenraEngine.ParticleSystem/Particle[],System.Int32)");
    s_Call(this, particles, size);
}

// The caller provides the array and nothing is allocated here. Only the returned number of leading
// elements has been filled, so entries beyond it should not be read as live particles.
int32_t ParticleSystem::GetParticles(orrery::ArrayOf<Particle>* particles)
{
    static orrery::InternalCall<int32_t(ParticleSystem*, orrery::ArrayOf<Particle>*)> s_Call(
        "FenraEngine.ParticleSystem::GetParticles(FenraEngine.ParticleSystem/Particle[])");
    return s_Call(this, particles);
}

float ParticleSystem::MainModule::get_startLifetimeMultiplier()
{
    // Unlike the calls above, the module functions name the system as an explicit parameter in the
    // string, because the native function receives the system and not the module struct.
    static orrery::InternalCall<float(ParticleSystem*)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::GetStartLifetimeMultiplier(FenraEngine.ParticleSystem)");
    return s_Call(m_ParticleSystem);
}

void ParticleSystem::MainModule::set_startLifetimeMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::SetStartLifetimeMultiplier(FenraEngine.ParticleSystem,System.Single)");
    s_Call(m_ParticleSystem, value);
}

void ParticleSystem::MainModule::set_startSpeed(MinMaxCurve value)
{
    static orrery::InternalCall<void(ParticleSystem*, MinMaxCurve*)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::SetStartSpeed(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)");
    // The ampersand in the signature marks a by-reference parameter, so the address of the local
    // copy is passed; it is valid until this method returns. A plain float also works as the
    // argument: 5 converts to a constant curve with m_ConstantMax 5.
    s_Call(m_ParticleSystem, &value);
}

void ParticleSystem::MainModule::set_startSpeedMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::SetStartSpeedMultiplier(FenraEngine.ParticleSystem,System.Single)");
    s_Call(m_ParticleSystem, value);
}

void ParticleSystem::MainModule::set_startSize(MinMaxCurve value)
{
    // The native function is named for the X axis although the property is not. The string must
    // keep that X.
    static orrery::InternalCall<void(ParticleSystem*, MinMaxCurve*)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::SetStartSizeX(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)");
    s_Call(m_ParticleSystem, &value);
}

void ParticleSystem::MainModule::set_startSizeMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::SetStartSizeXMultiplier(FenraEngine.ParticleSystem,System.Single)");
    s_Call(m_ParticleSystem, value);
}

void ParticleSystem::MainModule::set_startColor(MinMaxGradient value)
{
    static orrery::InternalCall<void(ParticleSystem*, MinMaxGradient*)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::SetStartColor(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxGradient&)");
    s_Call(m_ParticleSystem, &value);
}

void ParticleSystem::MainModule::set_gravityModifierMultiplier(float value)
{
    static orrery::InternalCall<void(ParticleSystem*, float)> s_Call(
        "FenraEngine.ParticleSystem/MainModule::SetGravityModifierMultiplier(FenraEngine.ParticleSystem,System.Single)");
    s_Call(m_ParticleSystem, value);
}

void ParticleSystem::EmissionModule::set_enabled(bool value)
{
    static orrery::InternalCall<void(ParticleSystem*, bool)> s_Call(
        "FenraEngine.ParticleSystem/EmissionModule::SetEnabled(FenraEngine.ParticleSystem,System.Boolean)");
    s_Call(m_ParticleSystem, value);
}

ParticleSystem::MinMaxCurve ParticleSystem::EmissionModule::get_rateOverTime()
{
    static orrery::InternalCall<void(ParticleSystem*, MinMaxCurve*)> s_Call(
        "FenraEngine.ParticleSystem/EmissionModule::GetRateOverTime(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)");
    // The native function returns nothing and writes its result through the pointer. The local
    // starts as a constant curve of 0 and is then returned by value, so changing the result does
    // not affect the system until it is passed to set_rateOverTime.
    MinMaxCurve curve;
    s_Call(m_ParticleSystem, &curve);
    return curve;
}

void ParticleSystem::EmissionModule::set_rateOverTime(MinMaxCurve value)
{
    static orrery::InternalCall<void(ParticleSystem*, MinMaxCurve*)> s_Call(
        "FenraEngine.ParticleSystem/EmissionModule::SetRateOverTime(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)");
    s_Call(m_ParticleSystem, &value);
}

ParticleSystem::MinMaxCurve ParticleSystem::EmissionModule::get_rateOverDistance()
{
    static orrery::InternalCall<void(ParticleSystem*, MinMaxCurve*)> s_Call(
        "FenraEngine.ParticleSystem/EmissionModule::GetRateOverDistance(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)");
    // Same output-buffer pattern as get_rateOverTime, with the distance-based rate.
    MinMaxCurve curve;
    s_Call(m_ParticleSystem, &curve);
    return curve;
}

void ParticleSystem::EmissionModule::set_rateOverDistance(MinMaxCurve value)
{
    static orrery::InternalCall<void(ParticleSystem*, MinMaxCurve*)> s_Call(
        "FenraEngine.ParticleSystem/EmissionModule::SetRateOverDistance(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)");
    s_Call(m_ParticleSystem, &value);
}
}
