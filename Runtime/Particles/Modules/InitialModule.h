#pragma once

// The start values of new particles (lifetime, speed, size, rotation,
// colour), the gravity modifier, the particle limit and the switches for
// per-axis size and rotation. Always in use, whatever its enabled flag holds.

#include <cstdint>

#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleRandom.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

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

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();
    void Reset();

    // Start values of the particles [first, end): lifetime, speed direction
    // along the emitter's +z, size, rotation, colour and seed. The seeds come
    // from the emission's random state; t is the normalized emission time.
    void InitializeParticles(ParticleArrays& particles, ParticleRandom& random, const Matrix4x4f& emitterMatrix,
                             size_t first, size_t end, float t,
                             const ParticleEmissionOverrides& overrides = ParticleEmissionOverrides()) const;
    // Holds the settings to their ranges (the gravity modifier only when asked).
    void Clamp(bool gravity = true);
    // Gravity on the velocities of [first, end) over dt, given in simulation space.
    void UpdateGravity(ParticleArrays& particles, size_t first, size_t end, const Vector3f& gravity, float dt) const;

    MinMaxCurve startLifetime, startSpeed, startSize, startSizeY, startSizeZ, startRotationX, startRotationY,
        startRotation, gravityModifier;
    MinMaxGradient startColor;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;

    // Read only from the oldest stored form; the module set turns it into the inherit velocity module.
    float legacyInheritVelocity = 0.0f;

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
        Clamp(!plainGravity);
}
