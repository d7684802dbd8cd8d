#include "Runtime/Particles/Modules/InitialModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleArrays.h"

namespace
{
// The constants each start value adds to a particle's seed for its random value.
constexpr uint32_t kLifetimeRandomOffset = 0x2b3f9c51u;
constexpr uint32_t kSizeRandomOffset = 0x5d1e7a23u;
constexpr uint32_t kRotationRandomOffset = 0x7c4a18e9u;
constexpr uint32_t kColorRandomOffset = 0x1f9b3d67u;
}

InitialModule::InitialModule()
{
    Reset();
}

void InitialModule::Reset()
{
    m_Enabled = true;
    startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    startSize.Reset(kMinMaxCurveConstant, 1.0f);
    startSizeY.Reset(kMinMaxCurveConstant, 1.0f);
    startSizeZ.Reset(kMinMaxCurveConstant, 1.0f);
    startRotationX.Reset(kMinMaxCurveConstant, 0.0f);
    startRotationY.Reset(kMinMaxCurveConstant, 0.0f);
    startRotation.Reset(kMinMaxCurveConstant, 0.0f);
    gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    startColor.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = rotation3D = false;
}

void InitialModule::InitializeParticles(ParticleArrays& particles, ParticleRandom& random, const Matrix4x4f& emitterMatrix,
                                        size_t first, size_t end, float t, const ParticleEmissionOverrides& overrides) const
{
    const Vector3f origin = emitterMatrix.MultiplyPoint3(Vector3f::zero);
    Vector3f direction = emitterMatrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const float length = Magnitude(direction);
    direction = length > 1e-6f ? direction / length : Vector3f(0.0f, 0.0f, 1.0f);
    for (size_t i = first; i < end; ++i)
    {
        const uint32_t seed = random.Next();
        particles.randomSeed[i] = seed;
        const float lifetime =
            overrides.lifetime * startLifetime.Evaluate(t, ParticleRandomFraction(seed, kLifetimeRandomOffset));
        // A lifetime of 0 or less dies at birth (its inverse is infinite).
        particles.invStartLifetime[i] = lifetime > 0.0f ? 1.0f / lifetime : std::numeric_limits<float>::infinity();
        particles.agePercent[i] = 0.0f;
        particles.position.Set(i, origin);
        particles.velocity.Set(i, direction);
        particles.animatedVelocity.Set(i, Vector3f::zero);
        const float sizeRandom = ParticleRandomFraction(seed, kSizeRandomOffset);
        const float sizeX = std::max(0.0f, startSize.Evaluate(t, sizeRandom));
        particles.startSize.x[i] = overrides.size.x * sizeX;
        if (particles.has3DSize)
        {
            particles.startSize.y[i] = overrides.size.y * (size3D ? std::max(0.0f, startSizeY.Evaluate(t, sizeRandom)) : sizeX);
            particles.startSize.z[i] = overrides.size.z * (size3D ? std::max(0.0f, startSizeZ.Evaluate(t, sizeRandom)) : sizeX);
        }
        if (particles.hasSize)
            particles.size.x[i] = particles.startSize.x[i];
        const float rotationRandom = ParticleRandomFraction(seed, kRotationRandomOffset);
        particles.rotation.z[i] = overrides.rotation.z + startRotation.Evaluate(t, rotationRandom);
        if (particles.has3DRotation)
        {
            particles.rotation.x[i] = rotation3D ? overrides.rotation.x + startRotationX.Evaluate(t, rotationRandom) : 0.0f;
            particles.rotation.y[i] = rotation3D ? overrides.rotation.y + startRotationY.Evaluate(t, rotationRandom) : 0.0f;
        }
        if (particles.hasAngularVelocity)
        {
            particles.angularVelocity.z[i] = 0.0f;
            if (particles.has3DRotation)
                particles.angularVelocity.x[i] = particles.angularVelocity.y[i] = 0.0f;
        }
        if (particles.hasAxisOfRotation)
            particles.axisOfRotation.Set(i, SqrMagnitude(overrides.axisOfRotation) > 0.00001f ? overrides.axisOfRotation
                                                                                            : Vector3f(0.0f, 1.0f, 0.0f));
        if (particles.hasEmitterVelocity)
            particles.emitterVelocity.Set(i, Vector3f::zero);
    }
    for (size_t group = first; group < end; group += 4)
    {
        const float times[4] = {t, t, t, t};
        float randoms[4] = {};
        for (size_t lane = 0; lane < 4 && group + lane < end; ++lane)
            randoms[lane] = ParticleRandomFraction(particles.randomSeed[group + lane], kColorRandomOffset);
        ColorRGBA32 colors[4];
        startColor.Evaluate4(times, randoms, colors);
        for (size_t lane = 0; lane < 4 && group + lane < end; ++lane)
        {
            // c x m / 255, rounded to nearest.
            ColorRGBA32 color;
            for (int channel = 0; channel < 4; ++channel)
            {
                const uint32_t x = uint32_t(colors[lane][channel]) * overrides.color[channel] + 128u;
                color[channel] = uint8_t((x + (x >> 8)) >> 8);
            }
            particles.color[group + lane] = color;
        }
    }
}

void InitialModule::UpdateGravity(ParticleArrays& particles, size_t first, size_t end, const Vector3f& gravity,
                                  float dt) const
{
    if (gravity == Vector3f::zero)
        return;
    const Vector3f change = gravity * dt;
    float* vx = particles.velocity.x.data();
    float* vy = particles.velocity.y.data();
    float* vz = particles.velocity.z.data();
    for (size_t i = first; i < end; ++i)
    {
        vx[i] += change.x;
        vy[i] += change.y;
        vz[i] += change.z;
    }
}

void InitialModule::Clamp(bool gravity)
{
    startLifetime.ClampConstants(0.0001f, std::numeric_limits<float>::infinity());
    ClampCurveSigned100000(startSpeed);
    ClampCurve0To100000(startSize);
    ClampCurve0To100000(startSizeY);
    ClampCurve0To100000(startSizeZ);
    if (gravity)
        ClampCurveSigned100000(gravityModifier);
    randomizeRotationDirection = ClampUnit(randomizeRotationDirection);
    maxNumParticles = std::max(maxNumParticles, 0);
}
