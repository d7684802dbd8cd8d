/*
 * Applies the operations that concern the whole module set by passing them on to the single
 * modules.
 */
#include "Runtime/Particles/ParticleModules.h"

void ParticleModuleSet::Reset()
{
    initial.Reset();
    shape.Reset();
    emission.Reset();
    size.Reset();
    rotation.Reset();
    color.Reset();
    uv.Reset();
    velocity.Reset();
    inheritVelocity.Reset();
    force.Reset();
    externalForces.Reset();
    clampVelocity.Reset();
    noise.Reset();
    sizeBySpeed.Reset();
    rotationBySpeed.Reset();
    colorBySpeed.Reset();
    collision.Reset();
    trigger.Reset();
    sub.Reset();
    lights.Reset();
    trail.Reset();
    customData.Reset();
}

void ParticleModuleSet::ResetRunState(uint32_t seed)
{
    // Reaches only the modules named here. Noise is reset without the seed.
    initial.ResetSeed(seed);
    shape.Reseed(seed);
    force.SeedRandom(seed);
    noise.ResetSeed();
    collision.ResetSeed(seed);
    lights.SeedRandom(seed);
}

void ParticleModuleSet::UpgradeLegacyInheritVelocity()
{
    // Written as a negated comparison so that a NaN returns too, like zero and negative values.
    if (!(initial.legacyInheritVelocity > 0.0f))
        return;
    inheritVelocity.SetEnabled(true);
    // Replaces the curve with a constant one.
    inheritVelocity.curve.Reset(kMinMaxCurveConstant, initial.legacyInheritVelocity);
}
