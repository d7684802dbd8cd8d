/*
 * Records the path of each particle as a ring of points, stamped with a clock that the module
 * advances itself. Update first expires points that have outlived the trail, then adds the current
 * position if the particle has a trail, is alive and has moved far enough. Transfer raises
 * clearPending when the mode or space changes, and Update acts on it before recording, so points
 * from two spaces never share a ring.
 */
#include "Runtime/Particles/Modules/TrailModule.h"

#include <algorithm>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"

namespace
{
// Added to a particle's seed for its trail lifetime's blend, and for whether it has a trail.
constexpr uint32_t kLifetimeRandomOffset = 884714267u;
// Wraps modulo 2^32 to 2327835488. It differs from the lifetime offset so that one seed gives two
// separate draws.
constexpr uint32_t kRatioRandomOffset = uint32_t(-1967131808);
}

void TrailModule::Reset()
{
    m_Enabled = false;
    mode = kTrailPerParticle;
    ratio = 1.0f;
    lifetime.Reset(kMinMaxCurveConstant, 1.0f);
    minVertexDistance = 0.2f;
    textureMode = 0;
    ribbonCount = 1;
    worldSpace = false;
    dieWithParticles = sizeAffectsWidth = inheritParticleColor = true;
    sizeAffectsLifetime = generateLightingData = splitSubEmitterRibbons = false;
    colorOverLifetime = MinMaxGradient();
    widthOverTrail.Reset(kMinMaxCurveConstant, 1.0f);
    colorOverTrail = MinMaxGradient();
    clearPending = false;
    trailClock = 0.0f;
}

void TrailModule::Clamp()
{
    mode = std::clamp(mode, int32_t(kTrailPerParticle), int32_t(kTrailRibbon));
    ratio = ClampUnit(ratio);
    ClampLifetime(lifetime);
    minVertexDistance = ClampNonNegative(minVertexDistance);
    textureMode = std::clamp(textureMode, 0, 3);
    ribbonCount = ribbonCount > 0 ? ribbonCount : 1;
    ClampCurveNonNegative(widthOverTrail);
}

void TrailModule::Update(const ParticleUpdateContext& context, size_t first, float dt)
{
    ParticleArrays& particles = *context.particles;
    // Leaves clearPending and the clock as they are, so a requested clear waits until there is a
    // history.
    if (!particles.hasTrailHistory)
        return;
    if (clearPending)
    {
        particles.ClearTrailHistory();
        clearPending = false;
    }
    trailClock += dt;
    const float now = trailClock;
    const float minDistance2 = minVertexDistance * minVertexDistance;
    const bool toWorld = worldSpace && context.settings->moveWithTransform != kSimulationSpaceWorld;
    const Matrix4x4f& systemToWorld = context.state->renderMatrix;
    const ParticleTriple& sizes = particles.hasSize ? particles.size : particles.startSize;
    uint32_t ringSize = particles.trailRingSize;
    for (size_t i = first; i < particles.GetCount(); ++i)
    {
        const uint32_t seed = particles.randomSeed[i];
        uint32_t& count = particles.trailCount[i];
        uint32_t& oldest = particles.trailOldest[i];
        uint32_t& newest = particles.trailNewest[i];
        if (count > 0)
        {
            float life = lifetime.Evaluate(particles.agePercent[i] * 0.01f, ParticleRandomFraction(seed, kLifetimeRandomOffset));
            if (sizeAffectsLifetime)
                life *= particles.has3DSize ? std::max({sizes.x[i], sizes.y[i], sizes.z[i]}) : sizes.x[i];
            // The lifetime is a fraction of the particle's own: life 0.5 with invStartLifetime
            // 0.25, a particle of 4 seconds, keeps points for 2 seconds.
            const float span = life / particles.invStartLifetime[i];
            // Points lie in time order from the oldest, so the first one young enough ends the
            // search.
            while (count > 0 && now > particles.TrailPoint(i, oldest)[3] + span)
            {
                oldest = (oldest + 1) % particles.trailRingSize;
                --count;
            }
        }
        // Comes after the expiry, so dead particles gain no points while their trails still
        // shrink. The test for zero is needed because a random fraction of exactly 0 would pass
        // the second one.
        if (ratio == 0.0f || ratio < ParticleRandomFraction(seed, kRatioRandomOffset) || particles.agePercent[i] >= 100.0f)
            continue;
        Vector3f p = particles.position.Get(i);
        if (toWorld)
            p = systemToWorld.MultiplyPoint3(p);
        if (count > 0)
        {
            const float* last = particles.TrailPoint(i, newest);
            // Compares squares, so 0.2 is tested as 0.04. With a distance of 0 a resting particle
            // still adds nothing.
            if (SqrMagnitude(p - Vector3f(last[0], last[1], last[2])) <= minDistance2)
                continue;
        }
        // A full ring grows instead of overwriting its oldest point. The size is shared, so one
        // long trail enlarges the rings of all particles.
        if (count == ringSize)
        {
            ringSize *= 2;
            particles.ResizeTrailRings(ringSize);
        }
        // An empty ring starts again at slot 0, where the first point is both oldest and newest.
        if (count == 0)
        {
            oldest = 0;
            newest = 0;
        }
        else
        {
            newest = (newest + 1) % particles.trailRingSize;
        }
        float* point = particles.TrailPoint(i, newest);
        point[0] = p.x;
        point[1] = p.y;
        point[2] = p.z;
        point[3] = now;
        ++count;
    }
}
