/*
 * Swaps the engine's particle calls for functions that append what they receive to one global
 * list, so a test can assert on what the game asked of a particle system without simulating it. A
 * static table pairs each signature with its recorder, and registering and unregistering both take
 * that same table, so the two stay matched. Play and stop also set a flag for the system, which
 * the isPlaying recorder reads back, so code that asks sees the effect of its own calls. The list
 * and the flags are inline globals shared by all includers and are not emptied by registering or
 * unregistering, so a test that counts calls has to start from cleared ones.
 */
#pragma once

// The tests' particle systems are managed ones (a live object's pointer borrowed) whose play, stop and value
// calls these recorders receive, registered in place of the particle system's internal calls for one test and removed
// in its tear-down.

#include <map>
#include <span>
#include <string>
#include <vector>

#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Tests/Support/RecordedInternalCalls.h"

namespace particle_recorder
{
using FenraEngine::ParticleSystem;

// One received call. The single float is the whole payload: play and stop leave it 0, a curve
// gives its constant and a colour gives one channel.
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
    // Indexing the map inserts false for an unseen system, so one that was never played reads as
    // stopped.
    return g_Playing[self];
}
// The name is a template argument because the setter's signature has no room for it: each name
// yields its own function with its own address for the table.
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
    // Only the red channel of the maximum colour is kept, so colours that differ in green or blue
    // alone record the same value.
    g_ParticleCalls.push_back({self, "startColor", gradient->m_ColorMax.r});
}
// Named arrays, since a string literal cannot be a template argument.
inline constexpr char kRateOverTime[] = "rateOverTime";
inline constexpr char kRateOverDistance[] = "rateOverDistance";
inline constexpr char kStartSpeed[] = "startSpeed";
inline constexpr char kSizeMultiplier[] = "startSizeMultiplier";
inline constexpr char kLifetimeMultiplier[] = "startLifetimeMultiplier";
inline constexpr char kSpeedMultiplier[] = "startSpeedMultiplier";
inline constexpr char kGravityMultiplier[] = "gravityModifierMultiplier";

inline std::span<const RecordedInternalCall> RecordedParticleCalls()
{
    // Static, so the returned span stays valid after the call. In the signatures a slash marks a
    // nested type and an ampersand a by-reference argument, which is why the curve and gradient
    // recorders take pointers.
    static const RecordedInternalCall s_Calls[] = {
        {"FenraEngine.ParticleSystem::Play(System.Boolean)", reinterpret_cast<const void*>(&RecordPlay)},
        {"FenraEngine.ParticleSystem::Stop(System.Boolean,FenraEngine.ParticleSystemStopBehavior)", reinterpret_cast<const void*>(&RecordStop)},
        {"FenraEngine.ParticleSystem::get_isPlaying()", reinterpret_cast<const void*>(&RecordIsPlaying)},
        {"FenraEngine.ParticleSystem/EmissionModule::SetRateOverTime(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)", reinterpret_cast<const void*>(&RecordCurve<kRateOverTime>)},
        {"FenraEngine.ParticleSystem/EmissionModule::SetRateOverDistance(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)", reinterpret_cast<const void*>(&RecordCurve<kRateOverDistance>)},
        {"FenraEngine.ParticleSystem/MainModule::SetStartSpeed(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)", reinterpret_cast<const void*>(&RecordCurve<kStartSpeed>)},
        {"FenraEngine.ParticleSystem/MainModule::SetStartSizeXMultiplier(FenraEngine.ParticleSystem,System.Single)", reinterpret_cast<const void*>(&RecordValue<kSizeMultiplier>)},
        {"FenraEngine.ParticleSystem/MainModule::SetStartLifetimeMultiplier(FenraEngine.ParticleSystem,System.Single)", reinterpret_cast<const void*>(&RecordValue<kLifetimeMultiplier>)},
        {"FenraEngine.ParticleSystem/MainModule::SetStartSpeedMultiplier(FenraEngine.ParticleSystem,System.Single)", reinterpret_cast<const void*>(&RecordValue<kSpeedMultiplier>)},
        {"FenraEngine.ParticleSystem/MainModule::SetGravityModifierMultiplier(FenraEngine.ParticleSystem,System.Single)", reinterpret_cast<const void*>(&RecordValue<kGravityMultiplier>)},
        {"FenraEngine.ParticleSystem/MainModule::SetStartColor(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxGradient&)", reinterpret_cast<const void*>(&RecordColor)},
    };
    return s_Calls;
}

inline void RecordParticleCalls()
{
    RegisterRecordedInternalCalls(RecordedParticleCalls());
}

// Puts the engine's own calls back; every test that records calls this in its tear-down.
inline void StopRecordingParticleCalls()
{
    UnregisterRecordedInternalCalls(RecordedParticleCalls());
}
}
