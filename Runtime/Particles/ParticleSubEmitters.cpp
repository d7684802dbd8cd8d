/*
 * Makes parent particles spawn particles in other systems at birth, collision and death. Birth
 * entries act as running emitters: on each step the code works out which stretch of the target's
 * own timeline the parent has just covered and counts the continuous and burst particles due in
 * it. Collision and death entries fire the target's first burst once. Both paths end in HandOver,
 * which completes a spawn request with the parent's world state and inherited values and passes it
 * to the target. The entry list must hold births first, then collisions, then deaths, because the
 * kinds are told apart by index range alone.
 */
#include "Runtime/Particles/ParticleSubEmitters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"

namespace
{
// Added to a parent's seed for the random value of a birth sub-emitter's start delay.
constexpr uint32_t kSubEmitterDelayRandomOffset = 884974490u;

// The particle's position and total velocity in the world.
void GetParticleWorldState(const ParticleUpdateContext& context, size_t index, Vector3f& position, Vector3f& velocity)
{
    const ParticleArrays& particles = *context.particles;
    position = particles.position.Get(index);
    velocity = particles.velocity.Get(index) + particles.animatedVelocity.Get(index);
    // World-space particles are already in place; others go through the render matrix, the
    // velocity without its translation.
    if (context.settings->moveWithTransform == kSimulationSpaceWorld)
        return;
    position = context.state->renderMatrix.MultiplyPoint3(position);
    velocity = context.state->renderMatrix.MultiplyVector3(velocity);
}

// What the entry's bits take over from the parent particle.
ParticleEmissionOverrides InheritedValues(const ParticleArrays& particles, size_t index, int32_t properties)
{
    // Values whose bit is not set keep the defaults of the overrides.
    ParticleEmissionOverrides inherited;
    if (properties & kSubEmitterInheritColor)
        inherited.color = particles.color[index];
    if (properties & kSubEmitterInheritSize)
    {
        // Falls back to the start size when no current size is kept. Without 3D sizes only x is
        // read and is used for all three axes.
        const ParticleTriple& sizes = particles.hasSize ? particles.size : particles.startSize;
        inherited.size = particles.has3DSize ? sizes.Get(index) : Vector3f(sizes.x[index], sizes.x[index], sizes.x[index]);
    }
    if (properties & kSubEmitterInheritRotation)
    {
        // A particle without 3D rotation keeps its angle in z, which is spread over all three
        // components.
        const float z = particles.rotation.z[index];
        inherited.rotation = particles.has3DRotation ? particles.rotation.Get(index) : Vector3f(z, z, z);
        if (particles.hasAxisOfRotation)
            inherited.axisOfRotation = particles.axisOfRotation.Get(index);
    }
    // Passes on the remaining seconds, not the full lifetime: age 40% with an inverse lifetime of
    // 0.25 leaves 0.6 / 0.25 = 2.4.
    if (properties & kSubEmitterInheritLifetime)
        inherited.lifetime = (1.0f - 0.01f * particles.agePercent[index]) / particles.invStartLifetime[index];
    return inherited;
}

// Mixes the system's random word with the particle's seed, so the same pair gives the same
// sequence again. The sum may wrap, which is harmless for unsigned values.
ParticleEmissionState SeededState(const ParticleUpdateContext& context, uint32_t particleSeed)
{
    ParticleEmissionState state;
    state.random = ParticleRandom::FromSeed(context.state->emission.random.x + particleSeed);
    return state;
}

// Fills in everything but count and rateCount, which the caller sets beforehand. The request keeps
// a pointer to random, so that state must outlive the emit call.
void HandOver(const ParticleUpdateContext& context, size_t entry, size_t index, SubEmitterSpawnRequest& request,
              ParticleEmissionState& random, float timeSpan, float eventValue)
{
    const ParticleArrays& particles = *context.particles;
    GetParticleWorldState(context, index, request.position, request.velocity);
    request.random = &random;
    request.inherited = InheritedValues(particles, index, context.subEmitters.properties[entry]);
    request.subEmitterIndex = int32_t(entry);
    request.timeSpan = timeSpan;
    request.eventValue = eventValue;
    request.parentRandomSeed = particles.randomSeed[index];
    request.parentTimeToSimulate = context.state->timeToSimulate;
    ParticleSystem::EmitSubEmitterParticles(*context.subEmitters.systems[entry], request, context);
}
}

void EmitBirthSubEmitters(const ParticleUpdateContext& context, size_t first, size_t end, float dt)
{
    ParticleArrays& particles = *context.particles;
    const SubEmitterList& list = context.subEmitters;
    for (size_t i = 0; i < list.birthCount; ++i)
    {
        ParticleSystem& target = *list.systems[i];
        // A system listed as its own sub-emitter is skipped; otherwise it would emit into the
        // arrays being read here.
        if (&target == context.system)
            continue;
        const ParticleSystemMainSettings& settings = target.GetMainSettings();
        const EmissionModule& emission = target.GetModules().emission;
        if (!emission.GetEnabled())
            continue;
        const float maxTime = settings.looping ? std::numeric_limits<float>::max() : settings.lengthInSec;
        const float rate = emission.rateOverTime.GetScalar() + emission.rateOverDistance.GetScalar();
        for (size_t k = first; k < end; ++k)
        {
            const float inverse = particles.invStartLifetime[k];
            // The delay is drawn again from the particle's seed on each step, so it need not be
            // stored.
            const float delay = settings.startDelay.Evaluate(
                0.0f, ParticleRandomFraction(particles.randomSeed[k], kSubEmitterDelayRandomOffset));
            // Here u is the parent's normalised age less the delay, and t the seconds since the
            // sub-emitter started. With a 4 second lifetime, a 1 second delay and age 50%, u is
            // 0.25 and t is 1.
            const float u = particles.agePercent[k] * 0.01f - inverse * delay;
            const float t = u / inverse;
            // Written as a negation so that NaN is rejected too. A negative u means the delay has
            // not passed yet.
            if (!(u >= 0.0f && u < 1.0f && t < maxTime))
                continue;
            // The value of t one step earlier, held at zero so the first window starts with the
            // sub-emitter. In the example above, dt 0.5 gives 0.5.
            const float previous = std::max(0.0f, ((particles.agePercent[k] - inverse * dt * 100.0f) * 0.01f - inverse * delay) / inverse);
            ParticleEmissionState state = SeededState(context, particles.randomSeed[k]);
            // The particle arrays have accumulators for a limited number of entries. Beyond them
            // the fraction is derived from the elapsed time: 1.5 seconds at rate 5 gives 7.5, so
            // 0.5.
            const bool carried = i < size_t(ParticleArrays::kMaxEmitAccumulators) && int32_t(i) < particles.emitAccumulatorCount;
            state.accumulator = carried ? particles.emitAccumulator[i][k] : t * rate - std::floor(t * rate);

            // The sub-emitter's own time since it started for this parent, within its loop.
            const float length = settings.lengthInSec;
            // When a loop wraps, to can be smaller than from: with length 5, a step from 4.9 to
            // 5.1 becomes 4.9 to 0.1. The counting calls get the length as well.
            const float from = settings.looping ? std::fmod(previous, length) : std::min(previous, length);
            const float to = settings.looping ? std::fmod(t, length) : std::min(t, length);
            Vector3f position, velocity;
            GetParticleWorldState(context, k, position, velocity);
            const uint32_t continuous = emission.CountContinuous(state, from, to, length, Magnitude(velocity), dt);
            // Saves the fraction left after counting, so the next step continues from it.
            if (carried)
                particles.emitAccumulator[i][k] = state.accumulator;
            // The continuous particles draw from the state as it stood before the bursts were counted.
            ParticleEmissionState continuousState = state;
            const uint32_t bursts = emission.CountBurstsInWindow(state, from, to, length);
            if (continuous == 0 && bursts == 0)
                continue;
            SubEmitterSpawnRequest request;
            request.count = request.rateCount = continuous;
            // The time span uses the unwrapped times, so a loop boundary does not distort it.
            // Either count may be zero here, as the check above skips only when both are.
            HandOver(context, i, k, request, continuousState, t - previous, u);
            request.count = bursts;
            request.rateCount = 0;
            HandOver(context, i, k, request, state, t - previous, u);
        }
    }
}

namespace
{
// A collision or a death fires each sub-emitter's first burst at the event's normalised age.
void EmitEventSubEmitters(const ParticleUpdateContext& context, size_t index, size_t firstEntry, size_t endEntry,
                          float eventValue)
{
    const SubEmitterList& list = context.subEmitters;
    for (size_t entry = firstEntry; entry < endEntry; ++entry)
    {
        ParticleSystem& target = *list.systems[entry];
        if (&target == context.system)
            continue;
        const EmissionModule& emission = target.GetModules().emission;
        // The burst check guards the read of bursts[0] below.
        if (!emission.GetEnabled() || emission.burstCount < 1)
            continue;
        ParticleEmissionState state = SeededState(context, context.particles->randomSeed[index]);
        SubEmitterSpawnRequest request;
        request.count = EmissionModule::EvaluateBurstCount(state, emission.bursts[0].countCurve, 1.0f);
        // An event has no duration, so its time span is zero.
        if (request.count > 0)
            HandOver(context, entry, index, request, state, 0.0f, eventValue);
    }
}
}

void EmitCollisionSubEmitters(const ParticleUpdateContext& context, size_t index, float normalizedAge)
{
    const SubEmitterList& list = context.subEmitters;
    // With 2 birth, 1 collision and 1 death entries, collisions use index 2 and deaths index 3.
    EmitEventSubEmitters(context, index, list.birthCount, list.birthCount + list.collisionCount, normalizedAge);
}

void EmitDeathSubEmitters(const ParticleUpdateContext& context, size_t index)
{
    const SubEmitterList& list = context.subEmitters;
    // Death counts as the end of life, so the event value is a full normalised age of 1.
    EmitEventSubEmitters(context, index, list.birthCount + list.collisionCount, list.GetTotal(), 1.0f);
}
