/*
 * Stands in for the engine's particle calls and writes what they receive into one record shared by
 * the whole test program, so a test can ask what an effect told its systems to do.
 * RecordParticleCalls puts the recorders in place, the code under test then reaches them through
 * wrappers from NewParticleSystem, and the test reads the record with Count and Last.
 * ReleaseParticleSystems ends the round: it detaches the wrappers, empties the record and takes
 * the recorders out again. The record outlives each test, so skipping that step would show one
 * test's calls to the next.
 */
#pragma once

// The effect tests' systems are managed wrappers over another object's
// native pointer, whose calls the recorders below receive (playing state, the calls in order, and a start-lifetime
// multiplier the test chooses).

#include <map>
#include <span>
#include <string>
#include <vector>

#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Tests/Support/RecordedInternalCalls.h"

namespace effect_test
{
struct ParticleCall
{
    FenraEngine::ParticleSystem* system;
    std::string kind;
    // The rate or multiplier passed in; 0 for Play, Stop and Clear, which carry no number.
    float value;
};

struct ParticleRecord
{
    // In order of arrival across all systems; the two getters answer without adding an entry.
    std::vector<ParticleCall> calls;
    // Changed by Play and Stop; Clear leaves it as it is.
    std::map<FenraEngine::ParticleSystem*, bool> playing;
    float lifetimeMultiplier = 0.0f;
    // Wrappers to detach at release.
    std::vector<FenraEngine::ParticleSystem*> systems;

    static ParticleRecord& Get()
    {
        static ParticleRecord s_Record;
        return s_Record;
    }
    // The calls of one kind ("Play", "Stop", "Clear", "rateOverTime", ...) a system received.
    int Count(FenraEngine::ParticleSystem* system, const std::string& kind) const
    {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const ParticleCall& call : calls)
            count += call.system == system && call.kind == kind;
        return count;
    }
    // Runs through the whole list so that a later match replaces an earlier one: rates 5 then 8
    // give 8. With no match the answer is -1, which a recorded value of -1 would look the same as.
    float Last(FenraEngine::ParticleSystem* system, const std::string& kind) const
    {
        float value = -1.0f;
        for (const ParticleCall& call : calls)
            if (call.system == system && call.kind == kind)
                value = call.value;
        return value;
    }
};

// The flag is not recorded, and only this system is marked as playing.
inline void RecordParticlePlay(FenraEngine::ParticleSystem* self, bool)
{
    ParticleRecord::Get().playing[self] = true;
    ParticleRecord::Get().calls.push_back({self, "Play", 0.0f});
}
// Neither the flag nor the stop behaviour is kept, so tests cannot tell one kind of stop from
// another.
inline void RecordParticleStop(FenraEngine::ParticleSystem* self, bool, FenraEngine::ParticleSystemStopBehavior)
{
    ParticleRecord::Get().playing[self] = false;
    ParticleRecord::Get().calls.push_back({self, "Stop", 0.0f});
}
inline void RecordParticleClear(FenraEngine::ParticleSystem* self, bool)
{
    ParticleRecord::Get().calls.push_back({self, "Clear", 0.0f});
}
inline bool RecordParticleIsPlaying(FenraEngine::ParticleSystem* self)
{
    // A system that was never played or stopped gets an entry here, with the value false.
    return ParticleRecord::Get().playing[self];
}
inline float RecordParticleLifetime(FenraEngine::ParticleSystem*)
{
    return ParticleRecord::Get().lifetimeMultiplier;
}
inline void RecordParticleRateOverTime(FenraEngine::ParticleSystem* self, FenraEngine::ParticleSystem::MinMaxCurve* rate)
{
    // Only the curve's constant is kept, read during the call because the curve belongs to the
    // caller.
    ParticleRecord::Get().calls.push_back({self, "rateOverTime", rate->get_constant()});
}
inline void RecordParticleRateOverDistance(FenraEngine::ParticleSystem* self, FenraEngine::ParticleSystem::MinMaxCurve* rate)
{
    ParticleRecord::Get().calls.push_back({self, "rateOverDistance", rate->get_constant()});
}
inline void RecordParticleSpeedMultiplier(FenraEngine::ParticleSystem* self, float value)
{
    ParticleRecord::Get().calls.push_back({self, "startSpeedMultiplier", value});
}

inline std::span<const RecordedInternalCall> RecordedParticleCalls()
{
    // Static because the returned span only points at the table. The casts drop the function
    // types, so the compiler cannot check a recorder against the signature in its key: change both
    // together.
    static const RecordedInternalCall s_Calls[] = {
        {"FenraEngine.ParticleSystem::Play(System.Boolean)", reinterpret_cast<const void*>(&RecordParticlePlay)},
        {"FenraEngine.ParticleSystem::Stop(System.Boolean,FenraEngine.ParticleSystemStopBehavior)", reinterpret_cast<const void*>(&RecordParticleStop)},
        {"FenraEngine.ParticleSystem::Clear(System.Boolean)", reinterpret_cast<const void*>(&RecordParticleClear)},
        {"FenraEngine.ParticleSystem::get_isPlaying()", reinterpret_cast<const void*>(&RecordParticleIsPlaying)},
        {"FenraEngine.ParticleSystem/MainModule::GetStartLifetimeMultiplier(FenraEngine.ParticleSystem)", reinterpret_cast<const void*>(&RecordParticleLifetime)},
        {"FenraEngine.ParticleSystem/EmissionModule::SetRateOverTime(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)", reinterpret_cast<const void*>(&RecordParticleRateOverTime)},
        {"FenraEngine.ParticleSystem/EmissionModule::SetRateOverDistance(FenraEngine.ParticleSystem,FenraEngine.ParticleSystem/MinMaxCurve&)", reinterpret_cast<const void*>(&RecordParticleRateOverDistance)},
        {"FenraEngine.ParticleSystem/MainModule::SetStartSpeedMultiplier(FenraEngine.ParticleSystem,System.Single)", reinterpret_cast<const void*>(&RecordParticleSpeedMultiplier)},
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

// A managed system over the native object of `host` (so it counts as live), released by ReleaseSystems.
template<class T>
FenraEngine::ParticleSystem* NewParticleSystem(T* host)
{
    auto* system = orrery::New<FenraEngine::ParticleSystem>();
    // Borrowed from the host, not owned. Calls are recorded by wrapper address, so two systems
    // over one host stay apart.
    system->m_CachedPtr = host->m_CachedPtr;
    ParticleRecord::Get().systems.push_back(system);
    return system;
}

inline void ReleaseParticleSystems()
{
    // Must come before the reset below, which empties this list. Clearing the pointer leaves the
    // host's native object alone.
    for (FenraEngine::ParticleSystem* system : ParticleRecord::Get().systems)
        system->m_CachedPtr = nullptr;
    // Also puts the lifetime multiplier back to 0, so a test that needs another value sets it
    // after this.
    ParticleRecord::Get() = ParticleRecord{};
    StopRecordingParticleCalls();
}
}
