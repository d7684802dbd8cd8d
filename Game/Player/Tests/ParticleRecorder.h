#pragma once

// The tests' particle systems are managed ones (a live object's pointer borrowed) whose play, stop and value
// calls these recorders receive, registered in place of the particle system's internal calls. One set for every test of the executable: a call resolves its function once.

#include <map>
#include <string>
#include <vector>

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace particle_recorder
{
using FenraEngine::ParticleSystem;

struct ParticleCall
{
    ParticleSystem* system;
    std::string kind;
    float value;
};
inline std::vector<ParticleCall> g_ParticleCalls;
inline std::map<ParticleSystem*, bool> g_Playing;

inline void RecordPlay(ParticleSystem* self, bool)
{
    g_Playing[self] = true;
    g_ParticleCalls.push_back({self, "Play", 0.0f});
}
inline void RecordStop(ParticleSystem* self, bool, FenraEngine::ParticleSystemStopBehavior)
{
    g_Playing[self] = false;
    g_ParticleCalls.push_back({self, "Stop", 0.0f});
}
inline bool RecordIsPlaying(ParticleSystem* self)
{
    return g_Playing[self];
}
template<const char* kKind>
inline void RecordValue(ParticleSystem* self, float value)
{
    g_ParticleCalls.push_back({self, kKind, value});
}
// A curve's constant.
template<const char* kKind>
inline void RecordCurve(ParticleSystem* self, ParticleSystem::MinMaxCurve* curve)
{
    g_ParticleCalls.push_back({self, kKind, curve->get_constant()});
}
inline void RecordColor(ParticleSystem* self, ParticleSystem::MinMaxGradient* gradient)
{
    g_ParticleCalls.push_back({self, "startColor", gradient->m_ColorMax.r});
}
inline constexpr char kRateOverTime[] = "rateOverTime";
inline constexpr char kRateOverDistance[] = "rateOverDistance";
inline constexpr char kStartSpeed[] = "startSpeed";
inline constexpr char kSizeMultiplier[] = "startSizeMultiplier";
inline constexpr char kLifetimeMultiplier[] = "startLifetimeMultiplier";
inline constexpr char kSpeedMultiplier[] = "startSpeedMultiplier";
inline constexpr char kGravityMultiplier[] = "gravityModifierMultiplier";

inline void RecordParticleCalls()
{
    const auto record = [](const char* name, const void* function) { orrery::RegisterInternalCall(name, function); };
    record("FenraEngine.ParticleSystem::Play(System.Boolean)", reinterpret_cast<const void*>(&RecordPlay));
    record("FenraEngine.ParticleSystem::Stop(System.Boolean,FenraEngine.ParticleSystemStopBehavior)", reinterpret_cast<const void*>(&RecordStop));
    record("FenraEngine.ParticleSystem::get_isPlaying()", reinterpret_cast<const void*>(&RecordIsPlaying));
    record("FenraEngine.ParticleSystem/EmissionModule::SetRateOverTime(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)", reinterpret_cast<const void*>(&RecordCurve<kRateOverTime>));
    record("FenraEngine.ParticleSystem/EmissionModule::SetRateOverDistance(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)",
           reinterpret_cast<const void*>(&RecordCurve<kRateOverDistance>));
    record("FenraEngine.ParticleSystem/MainModule::SetStartSpeed(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)", reinterpret_cast<const void*>(&RecordCurve<kStartSpeed>));
    record("FenraEngine.ParticleSystem/MainModule::SetStartSizeXMultiplier(FenraEngine.ParticleSystem,System.Single)",
           reinterpret_cast<const void*>(&RecordValue<kSizeMultiplier>));
    record("FenraEngine.ParticleSystem/MainModule::SetStartLifetimeMultiplier(FenraEngine.ParticleSystem,System.Single)",
           reinterpret_cast<const void*>(&RecordValue<kLifetimeMultiplier>));
    record("FenraEngine.ParticleSystem/MainModule::SetStartSpeedMultiplier(FenraEngine.ParticleSystem,System.Single)",
           reinterpret_cast<const void*>(&RecordValue<kSpeedMultiplier>));
    record("FenraEngine.ParticleSystem/MainModule::SetGravityModifierMultiplier(FenraEngine.ParticleSystem,System.Single)",
           reinterpret_cast<const void*>(&RecordValue<kGravityMultiplier>));
    record("FenraEngine.ParticleSystem/MainModule::SetStartColor(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxGradient&)", reinterpret_cast<const void*>(&RecordColor));
}
}
