/*
 * Evaluates three velocity curves per particle, turns the result into the simulation's axes and
 * adds it to animatedVelocity. Update does this for one step over a range of particles, while
 * IntegrateVelocity also moves the position by the curves' integral up to the particle's age. Both
 * take their randoms from the particle's seed alone, so a particle gets the same curve blend in
 * either path and in every step. The bounds come from the integrated curves and need no particles.
 */
#include "Runtime/Particles/Modules/VelocityModule.h"

#include <algorithm>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ParticleModuleHelpers.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Separate offsets keep the speed modifier's random apart from the component randoms, though both
// start from the same particle seed.
constexpr uint32_t kVelocityRandomOffset = 3774601268u;
constexpr uint32_t kSpeedModifierRandomOffset = 3129089844u;

// The three component randoms: the first three draws of one stream.
void ComponentRandoms(uint32_t seed, float r[3])
{
    // The unsigned sum wraps modulo 2^32, which is well defined: seed 1000000000 gives 479633972.
    ParticleRandom random = ParticleRandom::FromSeed(seed + kVelocityRandomOffset);
    // The draw order is fixed as x, y, z; changing it would give existing seeds different
    // velocities.
    for (int k = 0; k < 3; ++k)
        r[k] = random.NextFraction();
}
}

void VelocityModule::Reset()
{
    m_Enabled = false;
    inWorldSpace = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    z.Reset(kMinMaxCurveConstant, 0.0f);
    speedModifier.Reset(kMinMaxCurveConstant, 1.0f);
}

bool VelocityModule::NeedsSpeedModifier() const
{
    // Only a constant of exactly 1 counts as neutral; a curve that is flat at 1 still asks for the
    // array.
    return !(speedModifier.GetState() == kMinMaxCurveConstant && speedModifier.GetScalar() == 1.0f);
}

void VelocityModule::CurveSpaceMatrix(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                                      Matrix3x3f& out) const
{
    GetScaledModuleSpaceMatrix(out, settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace, state.renderMatrix,
                               state.renderMatrixInverse, state.particleScale);
}

void VelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                            ParticleArrays& particles, size_t first, size_t end) const
{
    if (x.GetState() != y.GetState() || x.GetState() != z.GetState())
    {
        // Returning here also skips the speed modifier, so its array keeps its earlier values.
        ErrorString("Particle Velocity curves must all be in the same mode");
        return;
    }
    // Only end is held to the live count; a first at or past it makes both loops empty.
    end = std::min(end, particles.GetCount());
    Matrix3x3f m;
    CurveSpaceMatrix(settings, state, m);
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        float r[3];
        ComponentRandoms(particles.randomSeed[i], r);
        const Vector3f v(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        // The velocity is added, so whatever other contributions animatedVelocity already holds
        // are kept.
        particles.animatedVelocity.Set(i, particles.animatedVelocity.Get(i) + m.MultiplyVector3(v));
    }
    // The array has elements only once EnableSpeedModifier has run, so the flag must be tested
    // before indexing it.
    if (particles.hasSpeedModifier)
        for (size_t i = first; i < end; ++i)
            particles.speedModifier[i] = speedModifier.Evaluate(
                ParticleNormalizedAge(particles, i),
                ParticleRandomFraction(particles.randomSeed[i], kSpeedModifierRandomOffset));
}

void VelocityModule::IntegrateVelocity(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                                       ParticleArrays& particles) const
{
    Matrix3x3f m;
    CurveSpaceMatrix(settings, state, m);
    // The integrals are prepared once per axis, outside the particle loop, since they depend on
    // the curves and not on the particle.
    const MinMaxCurveIntegrals integrals[3] = {MinMaxCurveIntegrals(x), MinMaxCurveIntegrals(y), MinMaxCurveIntegrals(z)};
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        float r[3];
        ComponentRandoms(particles.randomSeed[i], r);
        Vector3f velocity, displacement;
        for (int axis = 0; axis < 3; ++axis)
        {
            velocity[axis] = curves[axis]->Evaluate(t, r[axis]);
            // The integral runs over normalised age, so the lifetime turns it into a distance: a
            // constant 2 at t = 0.4 integrates to 0.8, and a lifetime of 5 gives 4, which is speed
            // 2 for 2 seconds.
            displacement[axis] = lifetime * integrals[axis].Integral(t, r[axis]);
        }
        particles.position.Set(i, particles.position.Get(i) + m.MultiplyVector3(displacement));
        particles.animatedVelocity.Set(i, particles.animatedVelocity.Get(i) + m.MultiplyVector3(velocity));
    }
}

void VelocityModule::GetDisplacementBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& matrix,
                                           float lifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Each axis takes its extremes on its own, even if they fall at different ages, so the box
        // can be larger than the path needs.
        const std::pair<float, float> range = curves[axis]->FindMinMaxIntegrated();
        minimum[axis] = lifetime * range.first;
        maximum[axis] = lifetime * range.second;
    }
    if (inWorldSpace)
        TransformBoxCorners(minimum, maximum, matrix);
}

void TransformBoxCorners(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& matrix)
{
    // The parameters are both input and output, so the box is copied before they are overwritten.
    const Vector3f low = minimum, high = maximum;
    // Starting inverted, at plus and minus infinity, lets the first corner set both bounds.
    minimum = Vector3f::one * std::numeric_limits<float>::infinity();
    maximum = -minimum;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of the corner choose x, y and z: corner 5 is binary 101, so it takes
        // high.x, low.y and high.z.
        const Vector3f point((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
        const Vector3f moved = matrix.MultiplyVector3(point);
        minimum = Min(minimum, moved);
        maximum = Max(maximum, moved);
    }
}
