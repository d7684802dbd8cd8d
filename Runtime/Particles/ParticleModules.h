#pragma once

// The modules of a particle system that this build has: the base with its
// enabled flag, the initial module (the start values of new particles and
// gravity) and the emission module (rate over time and distance, bursts),
// and the set that owns them. Each module's fields are serialized as the
// module's own record, "enabled" first.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleRandom.h"

class ParticleArrays;
struct Matrix4x4f;

class ParticleSystemModule
{
public:
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

protected:
    template<typename TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

    bool m_Enabled = false;
};

// The fraction of particles not yet emitted, the spacing of the last
// emission's particles in parts of its time step, and the random state of
// a run's emission.
struct ParticleEmissionState
{
    float interval = 0.0f;
    float accumulator = 0.0f;
    ParticleRandom random;

    void Reset(uint32_t seed)
    {
        interval = accumulator = 0.0f;
        random = ParticleRandom::FromSeed(seed);
    }
};

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();
    void Reset();

    // Start values of the particles [first, end): lifetime, speed direction
    // along the emitter's +z, size, rotation, colour and seed. The seeds come
    // from the emission's random state; t is the normalized emission time.
    void InitializeParticles(ParticleArrays& particles, ParticleRandom& random, const Matrix4x4f& emitterMatrix,
                             size_t first, size_t end, float t) const;
    // Gravity on the velocities of [first, end) over dt, given in simulation space.
    void UpdateGravity(ParticleArrays& particles, size_t first, size_t end, const Vector3f& gravity, float dt) const;

    MinMaxCurve startLifetime, startSpeed, startSize, startSizeY, startSizeZ, startRotationX, startRotationY,
        startRotation, gravityModifier;
    MinMaxGradient startColor;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;

    static const char* GetTypeString() { return "InitialModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ParticleSystemEmissionBurst
{
    float time = 0.0f;
    MinMaxCurve countCurve{30.0f};
    int32_t cycleCount = 1;
    float repeatInterval = 0.01f;

    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(countCurve, "countCurve");
        transfer.Transfer(cycleCount, "cycleCount");
        transfer.Transfer(repeatInterval, "repeatInterval");
    }
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr size_t kMaxBursts = 8;

    EmissionModule();
    void Reset();

    // Particles due in the playback window (start, end) of a loop of duration; ratePart gets those of the rate.
    uint32_t CountForTime(ParticleEmissionState& state, uint32_t& ratePart, float start, float end, float duration) const;
    // Particles due for the emitter moving at speed over step at playback time.
    uint32_t CountForDistance(ParticleEmissionState& state, float speed, float time, float step, float duration) const;
    // The largest sum of burst counts that can be alive together within lifetime.
    float PeakBurstCount(float lifetime) const;

    MinMaxCurve rateOverTime{10.0f};
    MinMaxCurve rateOverDistance{0.0f};
    dynamic_array<ParticleSystemEmissionBurst> bursts{kMemParticles};

    static const char* GetTypeString() { return "EmissionModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    uint32_t CountBursts(float start, float end, bool withRepeats, float t, float r) const;
};

// Every module of one particle system, in member order.
struct ParticleModuleSet
{
    InitialModule initial;
    EmissionModule emission;

    // What the modules keep per run starts again from the run's seed.
    void ResetRunState(uint32_t /*seed*/) {}
};

template<typename TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startSizeY, "startSizeY");
    transfer.Transfer(startSizeZ, "startSizeZ");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    transfer.Transfer(gravityModifier, "gravityModifier");
    if constexpr (TransferFunction::IsReading())
        if (maxNumParticles < 0)
            maxNumParticles = 0;
}

template<typename TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(rateOverTime, "rateOverTime");
    transfer.Transfer(rateOverDistance, "rateOverDistance");
    transfer.Transfer(bursts, "m_Bursts");
    if constexpr (TransferFunction::IsReading())
        if (bursts.size() > kMaxBursts)
            bursts.erase(bursts.begin() + kMaxBursts, bursts.end());
}
