#pragma once

// The start values of new particles (lifetime, speed, size, rotation,
// colour), the gravity modifier, the particle limit and the switches for
// per-axis size and rotation. Always in use, whatever its enabled flag holds.

#include <cstdint>

#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleRandom4.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/StoredFloatRepair.h"

class ParticleArrays;
struct Matrix4x4f;

// Start values that particles born from a parent particle take over from it
// (the neutral values change nothing).
struct ParticleEmissionOverrides
{
    ColorRGBA32 color{255, 255, 255, 255};
    Vector3f size = Vector3f::one;
    Vector3f rotation = Vector3f::zero;
    Vector3f axisOfRotation = Vector3f::zero;
    float lifetime = 1.0f;
};

// The particles one sub-step emitted, kept instead of made while a culling-capable system is computed in
// closed form: emitted at the playback time emissionTime, age seconds ago; the k-th of the rateCount
// particles from the rate was born (accumulator + k) x spacing seconds before the batch.
struct ParticleProceduralBatch
{
    float emissionTime = 0.0f;
    float age = 0.0f;
    float accumulator = 0.0f;
    float spacing = 0.0f;
    uint64_t count = 0;
    uint64_t rateCount = 0;
};

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();
    void Reset();

    // Holds the settings to their ranges (the gravity modifier only when asked).
    void Clamp(bool gravity = true);
    // NaN and infinite constants of the start curves take their defaults, noted in nonFiniteOnRead.
    void ReplaceNonFiniteConstants();
    // The module's random streams from the run's seed.
    void ResetSeed(uint32_t seed);
    // Start values of the particles [first, end): lifetime, direction along
    // the emitter's +z, size, rotation, colour and seed, drawn from the
    // module's own streams (one per particle of a group of four); t is the
    // normalized emission time.
    void InitializeParticles(ParticleArrays& particles, const Matrix4x4f& emitterMatrix, size_t first, size_t end,
                             float t, const ParticleEmissionOverrides& overrides = ParticleEmissionOverrides());
    // The particles of one recorded emission batch from first on, already aged, for the closed-form update:
    // each group of four is drawn as InitializeParticles draws it at the batch's emission time (without
    // overrides) and given the age it has reached; a group whose four particles would all be dead is dropped.
    // How many were added.
    size_t StartProcedural(ParticleArrays& particles, size_t first, const ParticleProceduralBatch& batch, float lengthInSec);
    // The world's gravity, or (0, -9.81, 0) with a warning once while no 3D physics gives one; zero
    // while the modifier's scalar is 0.
    Vector3f GetGravity() const;
    // Gravity (in simulation space) times the modifier at the normalized time t on the velocities of
    // [first, end) over dt; the step's animated velocity starts at zero.
    void UpdateGravity(ParticleArrays& particles, size_t first, size_t end, const Vector3f& gravity, float t, float dt) const;

    MinMaxCurve startLifetime, startSpeed, startSize, startSizeY, startSizeZ, startRotationX, startRotationY,
        startRotation, gravityModifier;
    MinMaxGradient startColor;
    float randomizeRotationDirection = 0.0f;
    // Of the last read, by kNonFiniteFieldNames (not stored).
    ReplacedOnRead nonFiniteOnRead;
    static constexpr const char* kNonFiniteFieldNames[] = {"InitialModule.startLifetime", "InitialModule.startSpeed",
                                                           "InitialModule.startSize", "InitialModule.gravityModifier"};
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;

    // Read only from the oldest stored form; the module set turns it into the inherit velocity module.
    float legacyInheritVelocity = 0.0f;

private:
    ParticleRandom4 m_Random;

public:

    static const char* GetTypeString() { return "InitialModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<typename TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kConverting = requires { transfer.IsVersionAtMost(1); };
    if constexpr (requires { transfer.SetVersion(3); })
        transfer.SetVersion(3);
    // The module is always in use.
    m_Enabled = true;
    TransferEnabled(transfer);
    if constexpr (kConverting)
        if (transfer.IsVersionAtMost(1))
            transfer.Transfer(legacyInheritVelocity, "inheritVelocity");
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
    bool plainGravity = false;
    if constexpr (kConverting)
        plainGravity = transfer.IsVersionAtMost(2);
    if (plainGravity)
    {
        float gravity = 0.0f;
        transfer.Transfer(gravity, "gravityModifier");
        gravityModifier.Reset(kMinMaxCurveConstant, gravity);
    }
    else
    {
        transfer.Transfer(gravityModifier, "gravityModifier");
    }
    if constexpr (TransferFunction::IsReading())
    {
        ReplaceNonFiniteConstants();
        Clamp(!plainGravity);
    }
}
