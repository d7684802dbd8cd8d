/*
 * Writes the start values of new particles, applies gravity to their velocities and keeps the
 * settings in range. InitializeParticles fills existing slots in groups of four from m_Random, so
 * the number of groups drawn and the per-axis switches decide what later particles get. The seed
 * it stores in each particle is used again by UpdateGravity to pick that particle's modifier.
 * StartProcedural builds on InitializeParticles and then sets the ages. On reading, the settings
 * pass through ReplaceNonFiniteConstants first and Clamp second.
 */
#include "Runtime/Particles/Modules/InitialModule.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <limits>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/Particles/ParticleArrays.h"

namespace
{
// Added to a particle's seed for the sign of its rotation and for a gravity modifier picked per particle.
constexpr uint32_t kRotationSignRandomOffset = 4281053604u;
// Differs from the offset above so that one seed gives separate fractions for the sign and for
// gravity.
constexpr uint32_t kGravityRandomOffset = 3803694019u;

std::atomic<bool> s_GravityWarningLogged{false};
}

InitialModule::InitialModule()
{
    Reset();
}

// Leaves m_Random as it is: the streams start again only through ResetSeed.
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

void InitialModule::ResetSeed(uint32_t seed)
{
    m_Random.Seed(seed);
}

void InitialModule::InitializeParticles(ParticleArrays& particles, const Matrix4x4f& emitterMatrix, size_t first,
                                        size_t end, float t, const ParticleEmissionOverrides& overrides)
{
    const Vector3f origin = emitterMatrix.GetPosition();
    Vector3f direction = emitterMatrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const float squared = SqrMagnitude(direction);
    // An emitter matrix that flattens its z axis gives a zero direction here instead of a division
    // by zero.
    direction = squared > 1e-30f ? direction / std::sqrt(squared) : Vector3f::zero;
    const bool sizesY = particles.has3DSize && size3D;
    const bool rotationsXY = particles.has3DRotation && rotation3D;
    const Vector3f axis = SqrMagnitude(overrides.axisOfRotation) > 0.00001f ? overrides.axisOfRotation : Vector3f(0, 0, 1);
    // A group draws four values per stream even when fewer particles remain. Six particles in one
    // call use lanes 0 to 3 and then 0 and 1, while two calls of three use lanes 0 to 2 twice, so
    // the split into calls changes the values.
    for (size_t group = first; group < end; group += 4)
    {
        // One draw of the four streams per value, in this order, for the values that are computed.
        uint32_t seeds[4];
        float lifetimeR[4], sizeR[4], sizeYR[4] = {}, sizeZR[4] = {}, rotationR[4], rotationXR[4] = {},
            rotationYR[4] = {}, colorR[4];
        float unused[4];
        // This draw is made for its integer seeds; the fractions that come with it are dropped.
        m_Random.Draw(seeds, unused);
        m_Random.Draw(lifetimeR);
        m_Random.Draw(sizeR);
        // Skipped draws do not advance the streams, so turning size3D or rotation3D on changes the
        // values of every later draw.
        if (sizesY)
        {
            m_Random.Draw(sizeYR);
            m_Random.Draw(sizeZR);
        }
        m_Random.Draw(rotationR);
        if (rotationsXY)
        {
            m_Random.Draw(rotationXR);
            m_Random.Draw(rotationYR);
        }
        m_Random.Draw(colorR);
        const size_t groupEnd = std::min(group + 4, end);
        for (size_t i = group; i < groupEnd; ++i)
        {
            const size_t k = i - group;
            particles.randomSeed[i] = seeds[k];
            particles.position.Set(i, origin);
            // The velocity is only the unit direction at this point; startSpeed is not applied in
            // this method.
            particles.velocity.Set(i, direction);
            particles.animatedVelocity.Set(i, Vector3f::zero);
            particles.agePercent[i] = 0.0f;
            const float lifetime = overrides.lifetime * startLifetime.Evaluate(t, lifetimeR[k]);
            // The floor keeps the inverse finite: a lifetime of 0 is stored as about 100000.
            particles.invStartLifetime[i] = 1.0f / std::max(0.00001f, lifetime);
            // Taken from the seed, not from a stream, so it costs no draw. With
            // randomizeRotationDirection at 0.25, a fraction of 0.2 turns the rotation negative
            // and 0.6 leaves it positive. All axes share the sign.
            const float sign = ParticleRandomFraction(seeds[k], kRotationSignRandomOffset) > randomizeRotationDirection ? 1.0f : -1.0f;
            const float sizeX = overrides.size.x * std::max(0.0f, startSize.Evaluate(t, sizeR[k]));
            particles.startSize.x[i] = sizeX;
            if (particles.has3DSize)
            {
                particles.startSize.y[i] = overrides.size.y * (sizesY ? std::max(0.0f, startSizeY.Evaluate(t, sizeYR[k])) : sizeX);
                particles.startSize.z[i] = overrides.size.z * (sizesY ? std::max(0.0f, startSizeZ.Evaluate(t, sizeZR[k])) : sizeX);
            }
            if (particles.hasSize)
            {
                particles.size.x[i] = particles.startSize.x[i];
                if (particles.has3DSize)
                {
                    particles.size.y[i] = particles.startSize.y[i];
                    particles.size.z[i] = particles.startSize.z[i];
                }
            }
            particles.rotation.z[i] = sign * (overrides.rotation.z + startRotation.Evaluate(t, rotationR[k]));
            if (particles.has3DRotation)
            {
                // The x and y arrays can exist while rotation3D is off; they are then set to zero
                // and the x and y of the override are not used.
                particles.rotation.x[i] = rotationsXY ? sign * (overrides.rotation.x + startRotationX.Evaluate(t, rotationXR[k])) : 0.0f;
                particles.rotation.y[i] = rotationsXY ? sign * (overrides.rotation.y + startRotationY.Evaluate(t, rotationYR[k])) : 0.0f;
            }
            if (particles.hasAngularVelocity)
            {
                particles.angularVelocity.z[i] = 0.0f;
                if (particles.has3DRotation)
                    particles.angularVelocity.x[i] = particles.angularVelocity.y[i] = 0.0f;
            }
            if (particles.hasEmitterVelocity)
                particles.emitterVelocity.Set(i, Vector3f::zero);
            if (particles.hasSpeedModifier)
                particles.speedModifier[i] = 1.0f;
            if (particles.hasAxisOfRotation)
                particles.axisOfRotation.Set(i, axis);
            for (int32_t a = 0; a < particles.emitAccumulatorCount; ++a)
                particles.emitAccumulator[a][i] = 0.0f;
        }
        const float times[4] = {t, t, t, t};
        ColorRGBA32 colors[4];
        startColor.Evaluate4(times, colorR, colors);
        for (size_t i = group; i < groupEnd; ++i)
        {
            // c x m / 255, rounded to nearest.
            ColorRGBA32 color;
            for (int channel = 0; channel < 4; ++channel)
            {
                // Adding 128 and folding the high byte back in replaces the division. For 200 x
                // 128, x is 25728 and the result (25728 + 100) >> 8 = 100, where the exact
                // quotient is 100.39. A factor of 255 leaves the channel unchanged.
                const uint32_t x = uint32_t(colors[i - group][channel]) * overrides.color[channel] + 128u;
                color[channel] = uint8_t((x + (x >> 8)) >> 8);
            }
            particles.color[i] = color;
        }
    }
}

Vector3f InitialModule::GetGravity() const
{
    if (gravityModifier.GetScalar() == 0.0f)
        return Vector3f::zero;
    if (IPhysics* physics = GetIPhysics())
        return physics->GetGravity();
    // The exchange returns the old value, so a single caller logs even when several threads arrive
    // together.
    if (!s_GravityWarningLogged.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
                      "value  of 9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix this.");
    return Vector3f(0.0f, -9.81f, 0.0f);
}

void InitialModule::UpdateGravity(ParticleArrays& particles, size_t first, size_t end, const Vector3f& gravity, float t,
                                  float dt) const
{
    float* vx = particles.velocity.x.data();
    float* vy = particles.velocity.y.data();
    float* vz = particles.velocity.z.data();
    const MinMaxCurveState state = gravityModifier.GetState();
    if (state == kMinMaxCurveTwoCurves || state == kMinMaxCurveTwoConstants)
    {
        // A modifier picked per particle.
        const Vector3f change = gravity * dt;
        for (size_t i = first; i < end; ++i)
        {
            // The fraction depends only on the seed, so a particle keeps the same place between
            // the two constants or curves at every step.
            const float m = gravityModifier.Evaluate(t, ParticleRandomFraction(particles.randomSeed[i], kGravityRandomOffset));
            vx[i] += change.x * m;
            vy[i] += change.y * m;
            vz[i] += change.z * m;
        }
    }
    else if (SqrMagnitude(gravity) > 9.99999994e-9f)
    {
        // One pass per axis that gravity has a part along (usually y alone).
        const Vector3f change = gravity * (gravityModifier.Evaluate(t, 0.0f) * dt);
        for (auto [axis, part] : {std::pair{vx, change.x}, std::pair{vy, change.y}, std::pair{vz, change.z}})
            if (part != 0.0f)
                for (size_t i = first; i < end; ++i)
                    axis[i] += part;
    }
    // Runs whether or not gravity acted. Modules that add to the animated velocity have to come
    // after this call in a step, or their part is wiped.
    for (ParticleFloats* axis : {&particles.animatedVelocity.x, &particles.animatedVelocity.y, &particles.animatedVelocity.z})
        std::fill(axis->begin() + first, axis->begin() + end, 0.0f);
}

void InitialModule::ReplaceNonFiniteConstants()
{
    const InitialModule defaults;
    // The order must match kNonFiniteFieldNames, because the index is passed on as the field
    // number.
    MinMaxCurve InitialModule::* const curves[] = {&InitialModule::startLifetime, &InitialModule::startSpeed,
                                                   &InitialModule::startSize, &InitialModule::gravityModifier};
    for (int field = 0; field < int(std::size(curves)); ++field)
    {
        MinMaxCurve& curve = this->*curves[field];
        const MinMaxCurve& fallback = defaults.*curves[field];
        float scalar = curve.GetScalar();
        float minScalar = curve.GetMinScalar();
        nonFiniteOnRead.Finite(scalar, fallback.GetScalar(), field);
        nonFiniteOnRead.Finite(minScalar, fallback.GetMinScalar(), field);
        // A NaN compares unequal to itself: only a replaced constant is set.
        if (scalar != curve.GetScalar())
            curve.SetScalar(scalar);
        if (minScalar != curve.GetMinScalar())
            curve.SetMinScalar(minScalar);
    }
}

// Transfer passes false when gravity was stored as a plain number, which then keeps its value as
// read.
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

// Neither this method nor InitializeParticles resizes the arrays, so slots for the batch must
// exist from first on. The identity matrix leaves positions at the origin and directions along +z.
size_t InitialModule::StartProcedural(ParticleArrays& particles, size_t first, const ParticleProceduralBatch& batch,
                                      float lengthInSec)
{
    const float t = batch.emissionTime / lengthInSec;
    size_t count = first;
    for (uint64_t made = 0; made < batch.count; made += 4)
    {
        const size_t n = size_t(std::min<uint64_t>(4, batch.count - made));
        InitializeParticles(particles, Matrix4x4f::identity, count, count + n, t);
        bool anyAlive = false;
        for (size_t k = 0; k < n; ++k)
        {
            const size_t i = count + k;
            const uint64_t index = made + k;
            // Particles from the rate are older the higher their index: with age 1, spacing 0.1
            // and accumulator 0.5, index 2 is 1.25 seconds old. Those past rateCount all have the
            // batch's age. The index counts within the batch, so dropped groups do not shift it.
            float age = batch.age;
            if (index < batch.rateCount)
                age += batch.spacing * (batch.accumulator + float(index));
            const float remaining = 1.0f / particles.invStartLifetime[i] - age;
            anyAlive = anyAlive || remaining > 0.0f;
            // A lifetime of 5 at age 1.25 leaves 3.75, which gives 25 percent. A particle past its
            // end is held at the cap, since it may share a group with living ones.
            particles.agePercent[i] = std::min((1.0f - remaining * particles.invStartLifetime[i]) * 100.0f, kParticleMaxAgePercent);
        }
        // One living particle keeps its whole group, so the returned count can include dead ones.
        // A dropped group is overwritten by the next, but its draws are spent, so later groups get
        // the same values either way.
        if (anyAlive)
            count += n;
    }
    return count - first;
}

