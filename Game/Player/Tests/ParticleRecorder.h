#pragma once

// The particle module is not built: the tests' particle systems are managed ones (a live object's pointer
// borrowed) whose play, stop and value calls these recorders receive, registered in place of the module's
// internal calls. One set for every test of the executable: a call resolves its function once.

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

inline void RecordPlay(ParticleSystem* self)
{
    g_Playing[self] = true;
    g_ParticleCalls.push_back({self, "Play", 0.0f});
}
inline void RecordStop(ParticleSystem* self)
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
inline void RecordColor(ParticleSystem* self, FenraEngine::Color* color)
{
    g_ParticleCalls.push_back({self, "startColor", color->r});
}
inline constexpr char kRateOverTime[] = "rateOverTime";
inline constexpr char kRateOverDistance[] = "rateOverDistance";
inline constexpr char kStartSpeed[] = "startSpeed";
inline constexpr char kSizeMultiplier[] = "startSizeMultiplier";

inline void RecordParticleCalls()
{
    const auto record = [](const char* name, const void* function) { orrery::RegisterInternalCall(name, function); };
    record("FenraEngine.ParticleSystem::Play()", reinterpret_cast<const void*>(&RecordPlay));
    record("FenraEngine.ParticleSystem::Stop()", reinterpret_cast<const void*>(&RecordStop));
    record("FenraEngine.ParticleSystem::get_isPlaying()", reinterpret_cast<const void*>(&RecordIsPlaying));
    record("FenraEngine.ParticleSystem::set_rateOverTime(System.Single)", reinterpret_cast<const void*>(&RecordValue<kRateOverTime>));
    record("FenraEngine.ParticleSystem::set_rateOverDistance(System.Single)",
           reinterpret_cast<const void*>(&RecordValue<kRateOverDistance>));
    record("FenraEngine.ParticleSystem::set_startSpeed(System.Single)", reinterpret_cast<const void*>(&RecordValue<kStartSpeed>));
    record("FenraEngine.ParticleSystem::set_startSizeMultiplier(System.Single)",
           reinterpret_cast<const void*>(&RecordValue<kSizeMultiplier>));
    record("FenraEngine.ParticleSystem::INTERNAL_set_startColor(FenraEngine.Color&)", reinterpret_cast<const void*>(&RecordColor));
}
}
