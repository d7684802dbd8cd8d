// One step of one particle system: the emitter's velocity, the arrays the
// modules need, the sub-steps that update, age, move and kill the particles
// and emit new ones by rate over time and bursts, and the emission by rate
// over distance once per step. Runs in the system's update job, or on the
// main thread when scripts simulate.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Particles/ParticleSubEmitters.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"

namespace
{
// Used by both the stepped and the procedural path, so that a particle's seed selects the same
// random fraction for its start speed in either.
constexpr uint32_t kStartSpeedRandomOffset = 0x96aa4de3u;
// Step does nothing further when the sub-step is shorter than this.
constexpr float kMinimumStepSize = 0.00001f;
// At or below this dt the emitter velocity keeps its last value, since dividing by so short a time
// would blow up small movements.
constexpr float kMinimumVelocityTime = 0.0001f;

// The age after dt; a NaN (an infinite inverse lifetime times 0) ends the particle too.
inline float AgedPercent(float agePercent, float dt, float invStartLifetime)
{
    // Age is a percentage of the lifetime: with a lifetime of 2 s the inverse is 0.5, and a dt of
    // 0.1 adds 5.
    const float aged = agePercent + dt * 100.0f * invStartLifetime;
    // The form of the test matters: a comparison with NaN is false and so picks the maximum, while
    // std::min(aged, kParticleMaxAgePercent) would hand the NaN back.
    return aged < kParticleMaxAgePercent ? aged : kParticleMaxAgePercent;
}

// Has to run before the modules update or particles are added, because both write into the arrays
// enabled here. An array is wanted as soon as one module or the renderer needs it.
void EnsureArraysForModules(const ParticleUpdateContext& context)
{
    ParticleArrays& particles = *context.particles;
    const InitialModule& initial = context.modules->initial;
    const ParticleModuleSet& modules = *context.modules;
    if (context.rendererDrawsMeshes)
        particles.EnableAxisOfRotation();
    bool wants3DRotation = false, wants3DSize = false;
    if (initial.GetEnabled())
    {
        wants3DRotation = initial.rotation3D;
        wants3DSize = initial.size3D;
    }
    // Particles aligned to their direction turn about all three axes.
    wants3DRotation = wants3DRotation || (modules.shape.GetEnabled() && modules.shape.alignToDirection);
    // Separate axes of an enabled module need the three components.
    wants3DSize = wants3DSize || (modules.size.GetEnabled() && modules.size.separateAxes) ||
                  (modules.sizeBySpeed.GetEnabled() && modules.sizeBySpeed.separateAxes);
    wants3DRotation = wants3DRotation || (modules.rotation.GetEnabled() && modules.rotation.separateAxes) ||
                      (modules.rotationBySpeed.GetEnabled() && modules.rotationBySpeed.separateAxes);
    if (modules.size.GetEnabled() || modules.sizeBySpeed.GetEnabled())
        particles.EnableSize();
    if (modules.rotation.GetEnabled() || modules.rotationBySpeed.GetEnabled())
        particles.EnableAngularVelocity();
    if (modules.velocity.GetEnabled() && modules.velocity.NeedsSpeedModifier())
        particles.EnableSpeedModifier();
    if (modules.inheritVelocity.NeedsEmitterVelocity())
        particles.EnableEmitterVelocity();
    if (modules.noise.GetEnabled())
    {
        if (context.rendererUsesNoiseTotal)
            particles.EnableNoiseTotal();
        // Noise that changes the size needs its sample kept even when the renderer does not use
        // it.
        if (context.rendererUsesNoiseSample || modules.noise.sizeAmount.GetScalar() > 0.0f)
            particles.EnableNoiseSample();
        if (modules.noise.sizeAmount.GetScalar() > 0.0f)
            particles.EnableSize();
    }
    if (modules.customData.GetEnabled())
        modules.customData.EnableStreams(particles);
    if (modules.lights.GetEnabled())
        particles.EnableLightBits();
    if (modules.trail.GetEnabled() && modules.trail.splitSubEmitterRibbons)
        particles.EnableRibbonGroup();
    // Trail history is kept for the per-particle mode alone; an enabled trail module in another
    // mode goes without.
    particles.SetUsesTrailHistory(modules.trail.GetEnabled() && modules.trail.mode == kTrailPerParticle);
    if (wants3DRotation)
        particles.Enable3DRotation();
    if (wants3DSize)
        particles.Enable3DSize();
    // The arrays stay; only the flags follow what is asked now.
    particles.has3DSize = wants3DSize || context.state->scriptSet3DSize;
    // Values set by a script keep the flag on although no module asks for three axes. Without such
    // a script, switching separate axes off clears the flag at the next step.
    particles.has3DRotation = wants3DRotation || context.state->scriptSet3DRotation;
}

// The modules' per-step updates over dt for the particles [first, end); wholeStep in the step's pass over
// the live particles (the noise scrolls once per step).
void UpdateModules(const ParticleUpdateContext& context, size_t first, size_t end, float dt, bool wholeStep)
{
    // An empty range leaves at once, so the fills and updates below can count on at least one
    // particle.
    if (first >= end)
        return;
    ParticleModuleSet& modules = *context.modules;
    // The initial module is always in use.
    const float t = context.state->playbackTime / context.settings->lengthInSec;
    ParticleArrays& particles = *context.particles;
    const ParticleSystemMainSettings& settings = *context.settings;
    const ParticleSystemRuntimeState& state = *context.state;
    modules.initial.UpdateGravity(particles, first, end, context.gravity, t, dt);
    // Angular velocity starts from zero in each update, so nothing of the last one carries over
    // into what the rotation modules write. An axis is cleared only if its array reaches the
    // range, since x and y may not be allocated without 3D rotation.
    const bool rotating = modules.rotation.GetEnabled() || modules.rotationBySpeed.GetEnabled();
    if (rotating && particles.hasAngularVelocity)
        for (ParticleFloats* axis : {&particles.angularVelocity.x, &particles.angularVelocity.y, &particles.angularVelocity.z})
            if (axis->size() >= end)
                std::fill(axis->begin() + first, axis->begin() + end, 0.0f);
    // The array can outlive the module's need for it. Old values would go on scaling the movement,
    // so they are set to the neutral 1.
    if (particles.hasSpeedModifier && !(modules.velocity.GetEnabled() && modules.velocity.NeedsSpeedModifier()))
        std::fill(particles.speedModifier.begin() + first, particles.speedModifier.begin() + end, 1.0f);
    const float randomizeDirection = modules.initial.randomizeRotationDirection;
    if (modules.rotation.GetEnabled())
        modules.rotation.Update(particles, first, end, randomizeDirection);
    if (modules.velocity.GetEnabled())
        modules.velocity.Update(settings, state, particles, first, end);
    if (modules.noise.GetEnabled())
    {
        const float steps[4] = {dt, dt, dt, dt};
        modules.noise.Update(settings, particles, first, end, steps, wholeStep, state.playbackTime);
    }
    if (modules.inheritVelocity.GetEnabled())
        modules.inheritVelocity.Update(settings, state, particles, first, end);
    if (modules.force.GetEnabled())
        modules.force.Update(settings, state, particles, first, end, dt);
    if (modules.externalForces.GetEnabled())
        modules.externalForces.Update(context, particles, first, end, dt);
    // Comes after gravity, velocity, noise and the forces, so that the limit acts on their
    // combined result. Rotation by speed follows it and therefore sees the limited velocity.
    if (modules.clampVelocity.GetEnabled())
        modules.clampVelocity.Update(settings, state, particles, first, end, dt);
    if (modules.rotationBySpeed.GetEnabled())
        modules.rotationBySpeed.Update(particles, first, end, randomizeDirection);
    if (modules.customData.GetEnabled())
        modules.customData.Update(particles, first, end);
}

// The sizes of this step for the particles [first, end): over lifetime, then by speed on top.
void UpdateSizes(const ParticleUpdateContext& context, size_t first, size_t end)
{
    const ParticleModuleSet& modules = *context.modules;
    ParticleArrays& particles = *context.particles;
    // Passed on so that the later modules know whether this step's sizes have already been written
    // by an earlier one.
    const bool overLifetime = modules.size.GetEnabled();
    if (overLifetime)
        modules.size.Update(particles, first, end);
    if (modules.sizeBySpeed.GetEnabled())
        modules.sizeBySpeed.Update(particles, first, end, overLifetime);
    if (modules.noise.GetEnabled())
        modules.noise.UpdateSize(particles, overLifetime || modules.sizeBySpeed.GetEnabled(), first, end);
}

Float4 Load(const float* data, size_t i)
{
    return LoadFloat4(data + i);
}

void Store(float* data, size_t i, Float4 value)
{
    // memcpy asks for no alignment of the target and breaks no aliasing rule.
    std::memcpy(data + i, &value, sizeof(value));
}

// Ages, moves and kills the particles from first (a multiple of 4), four at a
// time: the arrays have room for the last group.
void AgeAndMove(const ParticleUpdateContext& context, size_t first, float dt)
{
    ParticleArrays& particles = *context.particles;
    const bool deathEvents = context.subEmitters.deathCount > 0;
    size_t count = particles.GetCount();
    // Rounded up to whole groups: 5 particles give an end of 8. Lanes 5 to 7 are computed too, but
    // lie past the count and are not kept.
    const size_t end = (count + 3) / 4 * 4;
    float* age = particles.agePercent.data();
    const float* inverse = particles.invStartLifetime.data();
    ParticleTriple& position = particles.position;
    const ParticleTriple& velocity = particles.velocity;
    const ParticleTriple& animated = particles.animatedVelocity;
    const float* speed = particles.hasSpeedModifier ? particles.speedModifier.data() : nullptr;
    // Dead particles that wait for their trails to fade stand still.
    const bool holdsDead = context.modules->trail.HoldsDeadParticles() && particles.hasTrailHistory;
    // Ageing and moving happen in one pass further down, so this has to work out beforehand who
    // will be dead: a particle at 98 percent that gains 5 is stopped now and does not move in the
    // step in which it dies.
    if (holdsDead)
        for (size_t i = first; i < count; ++i)
            if (AgedPercent(particles.agePercent[i], dt, particles.invStartLifetime[i]) > 100.0f)
            {
                particles.velocity.Set(i, Vector3f::zero);
                particles.animatedVelocity.Set(i, Vector3f::zero);
            }
    // The same formula as in AgedPercent, so that this pass and the one above agree on which
    // particles die.
    const Float4 ageStep = SplatFloat4(dt * 100.0f);
    const Float4 maxAge = SplatFloat4(kParticleMaxAgePercent);
    const Float4 deathAge = SplatFloat4(100.0f);
    Int4 anyDead = {0, 0, 0, 0};
    for (size_t i = first; i < end; i += 4)
    {
        // A NaN (an infinite inverse lifetime times 0) ends the particle too.
        const Float4 aged = Load(age, i) + ageStep * Load(inverse, i);
        const Float4 clamped = aged < maxAge ? aged : maxAge;
        Store(age, i, clamped);
        // Unused lanes of the last group can set this too. That costs a needless scan and nothing
        // else, as the scan looks only at real particles.
        anyDead |= clamped > deathAge;
        // The speed modifier scales the movement and leaves the ageing alone.
        const Float4 step = speed != nullptr ? SplatFloat4(dt) * Load(speed, i) : SplatFloat4(dt);
        Store(position.x.data(), i, Load(position.x.data(), i) + (Load(velocity.x.data(), i) + Load(animated.x.data(), i)) * step);
        Store(position.y.data(), i, Load(position.y.data(), i) + (Load(velocity.y.data(), i) + Load(animated.y.data(), i)) * step);
        Store(position.z.data(), i, Load(position.z.data(), i) + (Load(velocity.z.data(), i) + Load(animated.z.data(), i)) * step);
    }
    if ((anyDead[0] | anyDead[1] | anyDead[2] | anyDead[3]) != 0)
    {
        // A held particle stays while its trail count is above zero and is removed by the first
        // pass that finds it at zero. Its death sub-emitters fire at that removal and not when its
        // age passes 100.
        for (size_t i = first; i < count;)
        {
            // The particle swapped in may be dead too: the index is looked at again.
            if (particles.agePercent[i] > 100.0f && !(holdsDead && particles.trailCount[i] > 0))
            {
                // Has to come before the removal, which puts another particle into slot i.
                if (deathEvents)
                    EmitDeathSubEmitters(context, i);
                particles.KillParticle(i, count);
            }
            else
            {
                ++i;
            }
        }
    }
    // Turning comes after the removal, so that only survivors are touched, and it runs to the
    // exact count instead of whole groups.
    if (particles.hasAngularVelocity)
    {
        for (size_t i = first; i < count; ++i)
            particles.rotation.z[i] += particles.angularVelocity.z[i] * dt;
        // The x and y axes are used only with 3D rotation; z always turns.
        if (particles.has3DRotation)
            for (size_t i = first; i < count; ++i)
            {
                particles.rotation.x[i] += particles.angularVelocity.x[i] * dt;
                particles.rotation.y[i] += particles.angularVelocity.y[i] * dt;
            }
    }
    // The removals lowered only the local count; this makes the arrays follow.
    particles.Resize(count);
}

// One sub-step for the particles from first on, which must be a multiple of 4 for AgeAndMove. The
// modules set velocities before the particles move, and collision and trigger then see the moved
// positions.
void UpdateParticles(const ParticleUpdateContext& context, size_t first, float dt, bool wholeStep)
{
    UpdateModules(context, first, context.particles->GetCount(), dt, wholeStep);
    AgeAndMove(context, first, dt);
    if (context.modules->collision.GetEnabled())
        context.modules->collision.Update(context, first, dt);
    if (context.modules->trigger.GetEnabled())
        context.modules->trigger.Update(context, first, dt);
    if (context.modules->lights.GetEnabled())
        context.modules->lights.Update(context);
    if (context.modules->trail.GetEnabled() && context.modules->trail.mode == kTrailPerParticle)
        context.modules->trail.Update(context, first, dt);
    // Done in each sub-step only if something reads sizes while it runs; otherwise Step does it
    // once after the loop. The count is read again here because particles have died since the
    // start. The sizes come before the birth sub-emitters, which may inherit them.
    if (ParticleSystem::NeedsSizeDuringStep(*context.modules))
        UpdateSizes(context, first, context.particles->GetCount());
    if (context.subEmitters.birthCount > 0)
        EmitBirthSubEmitters(context, first, context.particles->GetCount(), dt);
}

// Start values, start speed and the birth spread of the new particles
// [start, start + added): the k-th of the rate's particles was born a part
// f of dt ago and has lived that long.
void InitNewParticles(const ParticleUpdateContext& context, ParticleEmissionState& emission, const Vector3f& emitterVelocity,
                      const Matrix4x4f& emitterMatrix, ParticleAddition& addition, float t, float dt, float stepsAfter,
                      size_t rateCount, const ParticleEmissionOverrides& overrides = ParticleEmissionOverrides(),
                      bool axisRequested = true)
{
    ParticleArrays& particles = *context.particles;
    InitialModule& initial = context.modules->initial;
    const size_t first = addition.start;
    size_t end = first + addition.added;
    initial.InitializeParticles(particles, emitterMatrix, first, end, t, overrides);
    ShapeModule& shape = context.modules->shape;
    if (shape.GetEnabled())
    {
        // The shape gets the turning and scaling part of the matrix without its translation;
        // InitializeParticles was given the whole matrix.
        Matrix3x3f emitter;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                emitter.Get(row, column) = emitterMatrix.Get(row, column);
        shape.Emit(particles, first, end, emitter, context.state->shapeScale, emission.interval, emission.accumulator,
                   axisRequested, addition.added);
    }
    if (context.modules->lights.GetEnabled())
        context.modules->lights.MarkNewParticles(particles, first, addition.added);
    for (size_t i = first; i < end; ++i)
    {
        // Up to here the velocity holds a direction, so the shape has to have run before this
        // turns it into a speed.
        const float speed = initial.startSpeed.Evaluate(t, ParticleRandomFraction(particles.randomSeed[i], kStartSpeedRandomOffset));
        particles.velocity.Set(i, particles.velocity.Get(i) * speed);
    }
    // After the multiplication, so that the start speed does not scale what is inherited from the
    // emitter.
    context.modules->inheritVelocity.InitializeParticles(particles, first, end, emitterVelocity);
    for (size_t k = 0; k < addition.added; ++k)
    {
        const size_t i = first + k;
        // With an interval of 0.25 and an accumulator of 0.5 the parts are 0.125, 0.375, 0.625 and
        // 0.875. The rate's particles come first in the range; those of bursts follow with 0 and
        // are born at the end of the step.
        const float f = k < rateCount ? std::clamp(emission.interval * (emission.accumulator + float(k)), 0.0f, 1.0f) : 0.0f;
        const float age = dt * f;
        // Each particle gets its own update because each has its own age. The false keeps the
        // noise from scrolling again for every new particle.
        UpdateModules(context, i, i + 1, age, false);
        particles.agePercent[i] = AgedPercent(particles.agePercent[i], age, particles.invStartLifetime[i]);
        const float speed = particles.hasSpeedModifier ? particles.speedModifier[i] : 1.0f;
        // The emitter stands where it will be after all pending sub-steps, so the birth place is
        // moved back along its path: at a velocity of 10, a dt of 0.02, 3 steps to come and f of
        // 0.5 that is 10 * 0.02 * 3.5 = 0.7. The particle then moves ahead by its own velocity for
        // its age.
        const Vector3f moved = particles.position.Get(i) - emitterVelocity * (dt * (stepsAfter + f)) +
                               (particles.velocity.Get(i) + particles.animatedVelocity.Get(i)) * (age * speed);
        particles.position.Set(i, moved);
        if (particles.hasAngularVelocity)
        {
            particles.rotation.z[i] += particles.angularVelocity.z[i] * age;
            if (particles.has3DRotation)
            {
                particles.rotation.x[i] += particles.angularVelocity.x[i] * age;
                particles.rotation.y[i] += particles.angularVelocity.y[i] * age;
            }
        }
        if (ParticleSystem::NeedsSizeDuringStep(*context.modules))
            UpdateSizes(context, i, i + 1);
        if (context.subEmitters.birthCount > 0)
            EmitBirthSubEmitters(context, i, i + 1, age);
    }
    // A lifetime shorter than the age at birth ends a particle here: 0.01 s against an age of
    // 0.015 s is 150 percent. The removal waits for a loop of its own because the one above
    // derives the birth time from the index. Death sub-emitters are not fired.
    for (size_t i = first; i < end;)
    {
        if (particles.agePercent[i] > 100.0f)
        {
            // Removes within the new range only, so end and addition.added have to shrink
            // together.
            particles.KillParticle(i, end);
            --addition.added;
        }
        else
        {
            ++i;
        }
    }
}

void Emit(const ParticleUpdateContext& context, size_t count, size_t rateCount, float time, float dt, float stepsAfter)
{
    ParticleArrays& particles = *context.particles;
    const ParticleSystemMainSettings& settings = *context.settings;
    const ParticleSystemRuntimeState& state = *context.state;
    // The maximum particle count can cut the number added below the count asked for, and a
    // negative maximum counts as 0.
    ParticleAddition addition =
        particles.AddParticles(count, size_t(std::max(context.modules->initial.maxNumParticles, 0)));
    if (addition.added == 0)
        return;
    const float t = time / settings.lengthInSec;
    // In local space the particles live in the emitter's own frame, so the matrix is the identity.
    // The emitter's velocity matters only in world space, where it moves away from the particles
    // it has left.
    const bool local = settings.moveWithTransform == kSimulationSpaceLocal;
    const Matrix4x4f& emitterMatrix = local ? Matrix4x4f::identity : state.emitterMatrix;
    const Vector3f emitterVelocity =
        settings.moveWithTransform == kSimulationSpaceWorld ? state.emitterVelocity : Vector3f::zero;
    InitNewParticles(context, context.state->emission, emitterVelocity, emitterMatrix, addition, t, dt, stepsAfter,
                     rateCount);
    // Comes last, using the number that survived initialisation, so that no dead particle is moved
    // down behind the older ones.
    particles.CloseGap(addition);
}

void EmitOverDistance(const ParticleUpdateContext& context, float d)
{
    const EmissionModule& emission = context.modules->emission;
    if (!emission.GetEnabled() || !(emission.rateOverDistance.GetScalar() > 0.0f))
        return;
    const ParticleSystemMainSettings& settings = *context.settings;
    ParticleSystemRuntimeState& state = *context.state;
    // The playback time that will be reached once all pending time is simulated. Looping with a
    // length of 5, a playback time of 4.9 and 0.3 pending give 5.2 and wrap to 0.2; without
    // looping the time stops at 5.
    float t = state.timeToSimulate + state.playbackTime;
    t = settings.looping ? std::fmod(t, settings.lengthInSec) : std::min(t, settings.lengthInSec);
    const uint32_t count =
        emission.CountForDistance(state.emission, Magnitude(state.emitterVelocity), t, d, settings.lengthInSec);
    // The count is passed twice so that all the particles are spread over d like those of a rate.
    // No steps follow, since d already spans the whole step.
    Emit(context, count, count, t, d, 0.0f);
}

// Stop(1) from within the step: emission ends, the live particles finish.
void StopEmitting(const ParticleUpdateContext& context)
{
    // The caller checks stopEmitting first, so the stop time is set once, at the moment emission
    // ends.
    ParticleSystemRuntimeState& state = *context.state;
    state.needRestart = true;
    state.stopEmitting = true;
    state.stopTime = context.now;
}

// Keeps the particles a sub-step emits as a batch, while the batches hold fewer than the maximum.
void RecordProceduralBatch(const ParticleUpdateContext& context, uint64_t rateCount, uint64_t count, float time, float dt)
{
    ParticleSystemRuntimeState& state = *context.state;
    uint64_t total = 0;
    for (const ParticleProceduralBatch& batch : state.proceduralBatches)
        total += batch.count;
    // With a maximum of 100, 90 particles in the batches and 30 new ones, room is 100 and the
    // batch keeps 10. At the maximum nothing is recorded.
    const uint64_t room = std::min<uint64_t>(uint64_t(std::max(context.modules->initial.maxNumParticles, 0)), total + count);
    if (room <= total)
        return;
    ParticleProceduralBatch batch;
    batch.emissionTime = time;
    batch.accumulator = state.emission.accumulator;
    // The time in seconds between two births: an interval of 0.25 in a sub-step of 0.02 s gives
    // 0.005.
    batch.spacing = state.emission.interval * dt;
    batch.count = room - total;
    batch.rateCount = rateCount;
    // The loop has aged the earlier batches before this point, so the new one starts ageing with
    // the next sub-step.
    state.proceduralBatches.push_back(batch);
}

// The particles of every recorded batch in closed form: born at their batch's time, moved along their start
// direction at their start speed and under gravity for their age, then turned, moved and pushed by the
// rotation, velocity and force curves' integrals.
void EvaluateProcedural(const ParticleUpdateContext& context)
{
    // Rebuilds the particles from the batches at each call, so the batches are the state that
    // lasts between steps and the arrays are only the result.
    ParticleSystemRuntimeState& state = *context.state;
    dynamic_array<ParticleProceduralBatch>& batches = state.proceduralBatches;
    if (batches.empty())
        return;
    ParticleArrays& particles = *context.particles;
    ParticleModuleSet& modules = *context.modules;
    const ParticleSystemMainSettings& settings = *context.settings;
    uint64_t total = 0;
    for (const ParticleProceduralBatch& batch : batches)
        total += batch.count;
    // Keeps three spare places for the last group of four and rounds up to a multiple of 32: 29
    // particles reserve 32, and 30 reserve 64.
    particles.Reserve(size_t((total + 3 + 31) / 32 * 32));
    particles.Resize(size_t(total));
    const Vector3f gravity = context.gravity * modules.initial.gravityModifier.GetScalar();
    dynamic_array<float> emissionTimes(kMemTempJobAlloc);
    emissionTimes.resize_uninitialized(size_t(total));
    size_t count = 0;
    for (size_t b = 0; b < batches.size();)
    {
        const size_t added = modules.initial.StartProcedural(particles, count, batches[b], settings.lengthInSec);
        if (added == 0)
        {
            // A batch whose particles have all died is dropped.
            batches[b] = batches.back();
            // The last batch now sits in this slot, so b is not advanced and the slot is looked at
            // again. The order of the batches is not kept.
            batches.pop_back();
            continue;
        }
        // Each particle remembers when in the run it was born, because its start speed is
        // evaluated at that time and not at the present one.
        std::fill(emissionTimes.begin() + count, emissionTimes.begin() + count + added, batches[b].emissionTime / settings.lengthInSec);
        count += added;
        ++b;
    }
    // Fewer particles may have been started than the batches hold; the unused tail is cut off
    // before the shape runs.
    particles.Resize(count);
    if (modules.shape.GetEnabled())
    {
        Matrix3x3f identity;
        identity.SetIdentity();
        // Starting from the same seed in each evaluation lets the shape repeat its random
        // sequence, where a running one would scatter the particles anew at every step.
        modules.shape.Reseed(settings.randomSeed);
        modules.shape.Emit(particles, 0, count, identity, state.shapeScale, 0.0f, 0.0f, true, count);
    }
    for (size_t i = 0; i < count; ++i)
    {
        const float speed = modules.initial.startSpeed.Evaluate(
            emissionTimes[i], ParticleRandomFraction(particles.randomSeed[i], kStartSpeedRandomOffset));
        // Back from percent to seconds: 25 percent of a 4 s lifetime is 0.25 / 0.25 = 1 s.
        const float age = particles.agePercent[i] * 0.01f / particles.invStartLifetime[i];
        const Vector3f direction = particles.velocity.Get(i);
        particles.position.Set(i, particles.position.Get(i) + direction * (speed * age) + gravity * (0.5f * age * age));
        particles.velocity.Set(i, direction * speed + gravity * age);
    }
    // Not earlier, because emissionTimes runs parallel to the particles and a removal would break
    // the pairing in the loop above.
    particles.KillExpired();
    count = particles.GetCount();
    if (modules.rotation.GetEnabled())
        modules.rotation.IntegrateRotation(particles, modules.initial.randomizeRotationDirection);
    if (modules.velocity.GetEnabled())
        modules.velocity.IntegrateVelocity(settings, state, particles);
    if (modules.force.GetEnabled())
        modules.force.Integrate(settings, state, particles);
    UpdateSizes(context, 0, count);
}

// Uses up timeToSimulate in sub-steps. Stepped particles are updated and emitted inside the loop;
// for procedural ones it only ages and records batches, which EvaluateProcedural turns into
// particles afterwards.
void FixedStepLoop(const ParticleUpdateContext& context, float s, bool procedural)
{
    const ParticleSystemMainSettings& settings = *context.settings;
    ParticleSystemRuntimeState& state = *context.state;
    const EmissionModule& emission = context.modules->emission;
    const float length = settings.lengthInSec;
    float previousStep = s;
    for (;;)
    {
        float h = s;
        // A large backlog is worked off in coarser steps. With s of 0.02, a length of at least 1
        // and 12 s pending, steps of 1 s run until 5 s are left, as a coarse step is kept while
        // more than 5 s remain; then 0.02 is used again.
        if (state.timeToSimulate > 10.0f)
            h = previousStep > 1.0f ? previousStep : std::min(length, 1.0f);
        else if (state.timeToSimulate > 5.0f)
            h = previousStep > 0.2f ? previousStep : std::min(length, 0.2f);
        // What is left below one sub-step stays in timeToSimulate for the next call. The negated
        // test also leaves the loop on a NaN.
        if (!(state.timeToSimulate >= h))
            break;
        previousStep = h;
        ShapeModule& shape = context.modules->shape;
        if (shape.GetEnabled())
            shape.UpdatePhases(state.playbackTime / length, h);

        const float previousPlayback = state.playbackTime;
        // The playback time stands still while a delay is left. The exact test for 0 works because
        // the delay is reduced by the smaller of the two values, so its last part is subtracted
        // from itself.
        if (state.startDelayLeft == 0.0f)
        {
            state.playbackTime += h;
            if (!settings.looping)
                state.playbackTime = std::min(state.playbackTime, length);
            else if (state.playbackTime > length)
            {
                // With a length of 5, a time of 4.95 and a sub-step of 0.1 the playback time wraps
                // to 0.05 and a new loop is counted.
                state.playbackTime -= length;
                ++state.loopCount;
            }
        }
        // A run that does not loop stops emitting as it reaches its end, before the sub-step's emission.
        if (!settings.looping && state.playbackTime >= length && !state.stopEmitting)
            StopEmitting(context);
        if (procedural)
            for (ParticleProceduralBatch& batch : state.proceduralBatches)
                batch.age += h;
        else
            UpdateParticles(context, 0, h, true);

        if (!state.stopEmitting)
        {
            float e = h;
            if (previousPlayback == 0.0f)
            {
                // Only the part of the sub-step after the delay emits: with 0.005 of delay left
                // and h of 0.02, e is 0.015. The playback time is still 0 while the delay runs,
                // which is why the test above finds it.
                const float consumed = std::min(e, state.startDelayLeft);
                state.startDelayLeft -= consumed;
                e -= consumed;
            }
            if (e > 0.0f && emission.GetEnabled())
            {
                uint32_t ratePart = 0;
                // The count takes in all the particles of the sub-step; ratePart returns how many
                // of them belong to the rate and are to be spread over time.
                const uint32_t count = emission.CountForTime(state.emission, ratePart, previousPlayback, state.playbackTime, length);
                // The last argument of Emit is the number of sub-steps still to come after this
                // one: 0.06 pending at h of 0.02 gives 2. InitNewParticles needs it to place
                // births back along the emitter's path.
                if (procedural)
                    RecordProceduralBatch(context, ratePart, count, state.playbackTime, e);
                else
                    Emit(context, count, ratePart, state.playbackTime, e, std::max(state.timeToSimulate / h - 1.0f, 0.0f));
            }
        }
        // Near 1e9 neighbouring floats lie 64 apart, so taking away a step of 1 would leave the
        // value as it was.
        const float pending = state.timeToSimulate - h;
        if (!(pending < state.timeToSimulate))
        {
            // A sub-step below the precision of the pending time would never end the loop.
            ErrorStringWithInstanceID("Precision issue while simulating particle system - the time to simulate is too "
                                      "large a value.",
                                      context.system->GetInstanceID());
            state.timeToSimulate = 0.0f;
            break;
        }
        state.timeToSimulate = pending;
    }
}
}

// Names the cases in which something reads particle sizes within a sub-step. A module that starts
// to do so has to be added here, or it will see sizes from before the current step.
bool ParticleSystem::NeedsSizeDuringStep(const ParticleModuleSet& modules)
{
    return (modules.clampVelocity.GetEnabled() && modules.clampVelocity.drag.GetScalar() != 0.0f &&
            modules.clampVelocity.multiplyDragByParticleSize) ||
           modules.collision.GetEnabled() || (modules.lights.GetEnabled() && modules.lights.sizeAffectsRange) ||
           (modules.trail.GetEnabled() && modules.trail.sizeAffectsLifetime) || modules.trigger.GetEnabled() ||
           (modules.sub.GetEnabled() && modules.sub.InheritsSize());
}

// A fixed step ignores dt and leaves a remainder pending; otherwise dt is split into equal parts
// that use it up.
float ParticleSystem::StepSize(const ParticleUpdateContext& context, bool fixed, bool unscaled, float dt)
{
    if (fixed)
        return !context.playMode ? 0.02f : unscaled ? context.fixedUnscaledTimeStep : context.fixedTimeStep;
    const float maximum = context.maximumParticleTimeStep;
    // The number of parts is rounded up so that none exceeds the maximum: 0.05 with a maximum of
    // 0.03 gives 2 parts of 0.025. A maximum of 0 or less sets no limit.
    if (maximum > 0.0f && dt > maximum)
        return dt / std::ceil(dt / maximum);
    return dt;
}

void ParticleSystem::Step(ParticleUpdateContext& context, int32_t flags, float dt)
{
    ParticleSystemRuntimeState& state = *context.state;
    const ParticleSystemMainSettings& settings = *context.settings;
    if (context.subEmitters.birthCount > 0)
        context.particles->EnsureEmitAccumulators(
            int(std::min<size_t>(context.subEmitters.birthCount, ParticleArrays::kMaxEmitAccumulators)));
    // Rounded up to whole groups of four: a budget of 5 becomes 8.
    state.collisionStepBudget = (context.collisionBudget + 3) / 4 * 4;
    // Without a previous position the emitter would seem to have jumped to its place; setting it
    // to the current one makes the first velocity start from no movement. The start delay is taken
    // only by a run that begins at 0 and not by one that resumes.
    if (state.firstStep)
    {
        state.previousEmitterPosition = state.emitterPosition;
        if (state.playbackTime == 0.0f && state.cullTime == 0.0)
            state.startDelayLeft = settings.StartDelayForRun();
        state.firstStep = false;
    }
    if (state.playState == kParticleSystemPlaying && dt > kMinimumVelocityTime)
    {
        // On a rigid body: the emitter's motion relative to the body plus the body's velocity.
        const Vector3f moved = state.emitterPosition - state.previousEmitterPosition;
        // Divides by the unscaled dt, so the simulation speed does not change the emitter
        // velocity: 0.5 units in 0.1 s is 5.
        state.emitterVelocity =
            state.hasRigidbodyVelocity
                ? (moved - (state.rigidbodyPosition - state.previousRigidbodyPosition)) / dt + state.rigidbodyVelocity
                : moved / dt;
    }
    // Collision events last for one step; whoever needs them has to read them before the next one
    // begins.
    context.particles->collisionEvents.clear();
    EnsureArraysForModules(context);

    // The time to simulate in this step. A negative simulation speed counts as 0, so time does not
    // run backwards.
    const float d = std::max(settings.simulationSpeed, 0.0f) * dt;
    const float s = StepSize(context, flags & kStepFixedTimeStep, settings.useUnscaledTime, d);
    // A step of zero, or a NaN, ends here with the particles, the trail vertex count and the
    // bounds left as they were.
    if (!(s >= kMinimumStepSize))
        return;
    if (state.playState == kParticleSystemPlaying)
    {
        // Adds to what the last step left over: in fixed steps of 0.02, a d of 0.05 runs two
        // sub-steps and leaves about 0.01 for the next time.
        state.timeToSimulate += d;
        // Has to come before the loop uses up timeToSimulate, from which EmitOverDistance works
        // out its emission time.
        if (!state.stopEmitting)
            EmitOverDistance(context, d);
        const bool procedural = (flags & kStepProcedural) != 0;
        FixedStepLoop(context, s, procedural);
        if (procedural)
            EvaluateProcedural(context);
        else if (!ParticleSystem::NeedsSizeDuringStep(*context.modules))
            UpdateSizes(context, 0, context.particles->GetCount());
    }
    // The trail vertices and the bounds come last, so that they describe the particles as the step
    // leaves them.
    context.particles->trailVertexCount = context.particles->ComputeTrailVertexCount();
    context.system->ComputeBounds(context.renderer);
}

void ParticleSystem::SimulateStep(int32_t flags, float dt)
{
    // Has to be saved before CacheTransforms brings in the new emitter position, as the difference
    // between the two gives the emitter velocity.
    m_State->previousEmitterPosition = m_State->emitterPosition;
    CacheTransforms();
    ParticleUpdateContext context;
    PrepareUpdateContext(*this, context, dt);
    Step(context, flags, dt);
    // Only after the step, since the shape emits during it.
    context.modules->shape.ReleaseMesh();
}

void ParticleSystem::EmitSubEmitterParticles(ParticleSystem& target, const SubEmitterSpawnRequest& request,
                                             const ParticleUpdateContext& parentContext)
{
    const ParticleSystemMainSettings& settings = *target.m_MainSettings;
    const ParticleSystemRuntimeState& state = *target.m_State;
    float remaining = request.parentTimeToSimulate;
    // Particles that would live no longer than the parent still has to simulate are not created at
    // all: a lifetime of 2 s against 3 s remaining spawns nothing.
    if (request.count == 0 || remaining >= target.m_Modules->initial.startLifetime.GetScalar())
        return;
    // At the parent's world position, facing along its velocity.
    const float speed = Magnitude(request.velocity);
    const Vector3f direction = speed > 0.00001f ? request.velocity / speed : Vector3f::zero;
    // Chooses the up vector by the direction: along z, m is 1 and up is y; along x or y, m is 0
    // and up is z. This keeps the two apart for these axes, and a failing look rotation, as for a
    // particle at rest, falls back to the identity.
    const float m = std::abs(direction.z);
    Matrix3x3f look;
    if (!LookRotationToMatrix(direction, Vector3f(0.0f, m, 1.0f - m), look))
        look.SetIdentity();
    // The target's own rotation is applied inside the look rotation, so its emitter keeps its tilt
    // relative to the flight direction.
    Matrix3x3f rotation = look;
    rotation *= state.localRotation;
    Matrix4x4f emitter = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            emitter.Get(row, column) = rotation.Get(row, column);
    emitter.SetPosition(request.position);
    Vector3f velocity = request.velocity;
    if (settings.moveWithTransform != kSimulationSpaceWorld)
    {
        // The request is in world space while the target simulates in another one, so both the
        // emitter and the velocity have to be converted.
        emitter = state.renderMatrixInverse * emitter;
        velocity = state.renderMatrixInverse.MultiplyVector3(velocity);
    }
    // Scaling the columns acts along the emitter's own axes, and it comes after the conversion so
    // that the inverse is applied to the unscaled emitter.
    emitter.ScaleColumns(state.particleScale);

    // A copy, so that redirecting it to the target leaves the parent's context as it was for the
    // rest of its step.
    ParticleUpdateContext context = parentContext;
    SetUpdateContextSystem(target, context);
    // With an empty list the new particles trigger no sub-emitters of their own, neither at birth
    // nor while they catch up.
    context.subEmitters = SubEmitterList();
    float h = StepSize(context, true, settings.useUnscaledTime, remaining);
    // The step is chosen once for the whole catch-up and not adjusted as in FixedStepLoop: with 8
    // s remaining and h of 0.02, a target of length 5 takes steps of 0.2 throughout.
    if (remaining > 10.0f && h <= 1.0f)
        h = std::min(settings.lengthInSec, 1.0f);
    else if (remaining > 5.0f && h <= 0.2f)
        h = std::min(settings.lengthInSec, 0.2f);

    ParticleArrays& particles = *target.m_Particles;
    ParticleAddition addition =
        particles.AddParticles(request.count, size_t(std::max(target.m_Modules->initial.maxNumParticles, 0)));
    if (addition.added == 0)
        return;
    // Uses the emission state that came with the request instead of the target's own. The last
    // argument asks the shape for a rotation axis only if the request inherits none.
    InitNewParticles(context, *request.random, velocity, emitter, addition, request.eventValue, request.timeSpan, 0.0f,
                     request.rateCount, request.inherited, SqrMagnitude(request.inherited.axisOfRotation) < 0.00001f);
    // The new particles alone catch up with the time the parent still has to simulate, from their own whole
    // group of four, before they close up behind the kept ones: the updates run on whole groups.
    if (h > 0.0001f)
    {
        // The count has to take in the new particles first, because UpdateParticles works from
        // first up to the count.
        particles.Resize(addition.start + addition.added);
        // Ends early when all the new particles have died. A remainder shorter than h is not
        // simulated.
        while (remaining >= h && particles.GetCount() > addition.start)
        {
            UpdateParticles(context, addition.start, h, false);
            remaining -= h;
        }
        // Deaths during the catch-up shrink the range, and CloseGap has to move only the
        // survivors.
        addition.added = particles.GetCount() - addition.start;
    }
    particles.CloseGap(addition);
}
