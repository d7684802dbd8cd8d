// The modules that push particles: the wind zones with the external forces
// module, the force module with its closed forms, and the noise module with
// its sampling kernels and job split.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/NoiseKernels.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Particles/Wind/WindZone.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
void PlaceParticles(ParticleArrays& particles, std::initializer_list<Vector3f> positions)
{
    particles.Resize(positions.size());
    size_t i = 0;
    for (const Vector3f& p : positions)
    {
        particles.position.Set(i, p);
        particles.velocity.Set(i, Vector3f::zero);
        particles.animatedVelocity.Set(i, Vector3f::zero);
        particles.agePercent[i] = 50.0f;
        particles.invStartLifetime[i] = 0.5f;
        particles.randomSeed[i] = 1000u + uint32_t(i) * 77u;
        ++i;
    }
}

class WindZoneTest : public testing::Test
{
protected:
    WindZoneTest()
    {
        StartGameObjectClasses();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }
    ~WindZoneTest() override { DestroyTestGameObjects(m_GameObjects); }
    Transform* Place(const Vector3f& position)
    {
        GameObject& object = MakeTestGameObject(m_GameObjects, position);
        object.Activate();
        return static_cast<Transform*>(object.QueryComponentByType(Transform::s_ClassTypeRecord));
    }
    std::vector<int> m_GameObjects;
};
}

TEST_F(WindZoneTest, ZonesReachBoxesByTheirModeAndSumByMode)
{
    ASSERT_NE(GetWindManagerPtr(), nullptr);
    const WindManager& manager = *GetWindManagerPtr();
    const AABB unitBox(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(manager.ComputeWindForce(unitBox, WindZone::kDirectional), Vector3f::zero) << "no zones, no wind";

    // A spherical zone of radius 10 reaches a box whose nearest face is 9.9 away with its full strength.
    WindZone sphere;
    sphere.mode = WindZone::kSpherical;
    sphere.radius = 10.0f;
    sphere.mainStrength = 3.0f;
    sphere.transform = Place(Vector3f(10.4f, 0, 0));
    Vector3f direction;
    float strength = 0.0f;
    EXPECT_TRUE(sphere.ComputeForce(unitBox, direction, strength));
    EXPECT_EQ(strength, 3.0f);
    EXPECT_NEAR(direction.x, -0.9993f, 1e-3f) << "towards a quarter of the box's height above its centre";
    EXPECT_GT(direction.y, 0.0f);
    sphere.transform->SetPosition(Vector3f(10.5f, 0, 0));
    EXPECT_FALSE(sphere.ComputeForce(unitBox, direction, strength));

    // A directional zone along x of strength 2 gives (2, 0, 0) for any box; an opposite one cancels it.
    WindZone east, west;
    east.mainStrength = west.mainStrength = 2.0f;
    east.transform = Place(Vector3f(100, 100, 100));
    west.transform = Place(Vector3f::zero);
    east.transform->SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    west.transform->SetRotation(Quaternionf(0.0f, -0.70710678f, 0.0f, 0.70710678f));
    east.AddToManager();
    sphere.AddToManager();
    const Vector3f alone = manager.ComputeWindForce(AABB(Vector3f(-50, 3, 7), Vector3f(1, 1, 1)), WindZone::kDirectional);
    EXPECT_NEAR(alone.x, 2.0f, 1e-5f);
    EXPECT_NEAR(alone.z, 0.0f, 1e-5f);
    west.AddToManager();
    EXPECT_NEAR(Magnitude(manager.ComputeWindForce(unitBox, WindZone::kDirectional)), 0.0f, 1e-5f);
    EXPECT_EQ(manager.CountZones(), 3u);
    west.RemoveFromManager();
    EXPECT_EQ(manager.CountZones(), 2u);
}

TEST_F(WindZoneTest, ExternalForcesPushByThePulsedStrengthOfEachZone)
{
    // The pulse: none without magnitude; at time 0 the three cosines give 0.999.
    EXPECT_FLOAT_EQ(PulsedWindStrength(2.0f, 0.0f, 0.3f, 12.0f), 2.0f);
    EXPECT_FLOAT_EQ(PulsedWindStrength(2.0f, 1.0f, 0.0f, 5.0f), 2.0f * 1.999f);

    ParticleSystemMainSettings settings;
    settings.moveWithTransform = kSimulationSpaceWorld;
    ParticleSystemRuntimeState state;
    state.boundsMin = Vector3f(-1, -1, -1);
    state.boundsMax = Vector3f(1, 1, 1);
    ParticleUpdateContext context;
    context.settings = &settings;
    context.state = &state;
    ParticleArrays particles(kMemTest);

    // The records of the zones in the list, in entry order.
    WindZone zone;
    zone.mainStrength = 2.0f;
    zone.pulseMagnitude = 0.0f;
    zone.transform = Place(Vector3f(5, 0, 0));
    zone.AddToManager();
    ExternalForcesModule::PrepareWindZones(context);
    ExternalForcesModule::GatherWindZones(context);
    ASSERT_EQ(context.windZones.size(), 1u);
    EXPECT_EQ(context.windZones[0].position, Vector3f(5, 0, 0));
    EXPECT_EQ(context.windZones[0].forward, Vector3f(0, 0, 1));
    EXPECT_EQ(context.windZones[0].strength, 2.0f);
    zone.RemoveFromManager();

    // Directional, multiplier 0.5: velocity z grows by 1 × the step.
    ExternalForcesModule module;
    module.multiplier = 0.5f;
    PlaceParticles(particles, {Vector3f(0, 0, 0), Vector3f(3, 0, 0)});
    module.Update(context, particles, 0, 2, 0.1f);
    EXPECT_NEAR(particles.velocity.z[0], 0.1f, 1e-6f);
    EXPECT_NEAR(particles.velocity.z[1], 0.1f, 1e-6f);
    module.multiplier = -1.0f;
    module.Update(context, particles, 0, 2, 0.1f);
    EXPECT_NEAR(particles.velocity.z[0], -0.1f, 1e-6f) << "a negative multiplier reverses the zone";

    // Spherical of radius 4 at (0, 0, 2): the particle 2 away gains s × 0.75 towards it, the one at its centre nothing.
    context.windZones.clear_dealloc();
    context.windZones.push_back(WindZoneRecord{Vector3f(0, 0, 2), Vector3f(0, 0, 1), 1, 4.0f, 1.0f});
    module.multiplier = 1.0f;
    PlaceParticles(particles, {Vector3f(0, 0, 0), Vector3f(0, 0, 2), Vector3f(0, 0, 7)});
    module.Update(context, particles, 0, 3, 0.5f);
    EXPECT_NEAR(particles.velocity.z[0], 0.5f * 0.75f, 1e-6f);
    EXPECT_EQ(particles.velocity.Get(1), Vector3f::zero);
    EXPECT_EQ(particles.velocity.Get(2), Vector3f::zero) << "beyond the radius";
    // A sphere that only touches the bounds is skipped.
    context.windZones[0] = WindZoneRecord{Vector3f(0, 0, 5), Vector3f(0, 0, 1), 1, 4.0f, 1.0f};
    PlaceParticles(particles, {Vector3f(0, 0, 2)});
    module.Update(context, particles, 0, 1, 0.5f);
    EXPECT_EQ(particles.velocity.Get(0), Vector3f::zero);

    // A local simulation maps the zone's centre and axis by world-to-emitter; the radius stays.
    settings.moveWithTransform = kSimulationSpaceLocal;
    state.renderMatrixInverse.SetTranslate(Vector3f(0, 0, -3));
    context.windZones[0] = WindZoneRecord{Vector3f(0, 0, 5), Vector3f(0, 0, 1), 1, 4.0f, 1.0f};
    module.Update(context, particles, 0, 1, 0.5f);
    EXPECT_EQ(particles.velocity.Get(0), Vector3f::zero) << "now the centre is the particle's position";
    context.windZones[0].mode = 7;
    module.Update(context, particles, 0, 1, 0.5f);
    EXPECT_EQ(particles.velocity.Get(0), Vector3f::zero) << "other modes are ignored";
}

TEST(ForceModuleTest, ForcesAccelerateInTheirCurveSpaceWithFixedOrFreshBlends)
{
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState state;
    ParticleArrays particles(kMemTest);
    PlaceParticles(particles, {Vector3f::zero, Vector3f::zero});

    ForceModule force;
    force.x.Reset(kMinMaxCurveConstant, 2.0f);
    force.Update(settings, state, particles, 0, 2, 0.25f);
    EXPECT_EQ(particles.velocity.Get(0), Vector3f(0.5f, 0, 0));

    // World axes in a world simulation: scaled by the emitter's scale only.
    settings.moveWithTransform = kSimulationSpaceWorld;
    force.inWorldSpace = true;
    state.particleScale = Vector3f(2, 1, 1);
    particles.velocity.Set(0, Vector3f::zero);
    force.Update(settings, state, particles, 0, 1, 1.0f);
    EXPECT_EQ(particles.velocity.Get(0), Vector3f(4, 0, 0));
    force.inWorldSpace = false;
    settings.moveWithTransform = kSimulationSpaceLocal;
    state.particleScale = Vector3f::one;

    // Two constants with fixed blends: the same acceleration every step; another seed another one.
    force.x.SetTwoConstants(0.0f, 10.0f);
    const auto stepOf = [&](size_t i) {
        particles.velocity.Set(i, Vector3f::zero);
        force.Update(settings, state, particles, 0, 2, 1.0f);
        return particles.velocity.x[i];
    };
    const float first = stepOf(0);
    EXPECT_EQ(stepOf(0), first);
    EXPECT_FLOAT_EQ(first, 10.0f * ParticleRandomFraction(particles.randomSeed[0], 306581307u));
    EXPECT_NE(stepOf(1), first);
    // Fresh blends change every step and repeat after reseeding.
    force.randomizePerFrame = true;
    force.SeedRandom(42u);
    const float a = stepOf(0), b = stepOf(0);
    EXPECT_NE(a, b);
    force.SeedRandom(42u);
    EXPECT_EQ(stepOf(0), a);
    EXPECT_EQ(stepOf(0), b);
    force.randomizePerFrame = false;

    // Closed form: c = 3 over half of a 2 s life adds c to the velocity and c/2 to the position.
    force.x.Reset(kMinMaxCurveConstant, 3.0f);
    PlaceParticles(particles, {Vector3f::zero});
    force.Integrate(settings, state, particles);
    EXPECT_NEAR(particles.velocity.x[0], 3.0f, 1e-5f);
    EXPECT_NEAR(particles.position.x[0], 1.5f, 1e-5f);

    // The displacement box of x = 4 over 3 s: x from 0 to 18.
    force.x.Reset(kMinMaxCurveConstant, 4.0f);
    Vector3f low, high;
    force.GetDisplacementBounds(low, high, Matrix4x4f::identity, 3.0f);
    EXPECT_EQ(low, Vector3f::zero);
    EXPECT_EQ(high, Vector3f(18, 0, 0));
}

TEST(NoiseKernelsTest, TheSamplersGiveTheLatticeDerivatives)
{
    // 1D at p = 0.25, f = 1: cell 0 (odd entry 151: gradient -1), cell 1 (160: +1);
    // 2 × (g0 + F(t)(g1 − g0) + F'(t)(g1(t − 1) − g0 t)) = −2.640625.
    ASSERT_EQ(NoisePermutation(0), 151);
    ASSERT_EQ(NoisePermutation(1), 160);
    ASSERT_EQ(NoisePermutation(256), 151) << "the table repeats";
    const float f1[4] = {1, 1, 1, 1};
    const float at[3][4] = {{0.25f, 256.25f, 0.5f, -0.75f}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const NoiseDerivatives4 one = SampleNoise1D(at, f1);
    EXPECT_NEAR(one.first[0], -2.640625f, 1e-5f);
    EXPECT_NEAR(one.first[1], one.first[0], 1e-4f) << "the field repeats every 256 cells";
    EXPECT_NEAR(one.first[2], 0.0f, 1e-6f);
    EXPECT_EQ(one.second[0], 0.0f);

    // At a lattice point the derivatives are the corner's gradient (2D scaled by √2, both by f).
    const float f2[4] = {2, 2, 2, 2};
    const float corner[3][4] = {{1.5f, 0, 3, 0}, {0.5f, 0, 1, 0}, {2.0f, 0, 0.5f, 0}};
    const NoiseDerivatives4 two = SampleNoise2D(corner, f2);
    const NoiseDerivatives4 three = SampleNoise3D(corner, f2);
    // Point 0 is the lattice point (3, 1, 4), point 2 is (6, 2, 1).
    const float* g2 = NoiseGradient2D(NoisePermutation(NoisePermutation(3) + 1));
    EXPECT_NEAR(two.first[0], 2.0f * 1.4142135f * g2[0], 1e-5f);
    EXPECT_NEAR(two.second[0], 2.0f * 1.4142135f * g2[1], 1e-5f);
    const float* g3 = NoiseGradient3D(NoisePermutation(NoisePermutation(NoisePermutation(6) + 2) + 1));
    EXPECT_NEAR(three.first[2], 2.0f * g3[0], 1e-5f);
    EXPECT_NEAR(three.second[2], 2.0f * g3[1], 1e-5f);

    // Octaves: a multiplier of 0 leaves the first octave alone.
    const NoiseDerivatives4 octaves = SampleNoiseOctaves3D(corner, f2, 4, 2.0f, 0.0f);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(octaves.first[k], three.first[k]);
        EXPECT_EQ(octaves.second[k], three.second[k]);
    }
}

// Positions and frequencies far past the integer range, or not finite, read a
// lattice cell still: finite derivatives at every octave.
TEST(NoiseKernelsTest, FarAndNonFinitePositionsSampleFiniteNoise)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float frequency[4] = {100000, 100000, 1, 1};
    const float far[3][4] = {{1.0e12f, -3.0e9f, inf, std::nanf("")}, {5.0e10f, 0, 0, 0}, {-7.0e20f, 0, 0, 0}};
    const NoiseDerivatives4 noise = SampleNoiseOctaves3D(far, frequency, 4, 4.0f, 0.5f);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(std::isfinite(noise.first[k])) << k;
        EXPECT_TRUE(std::isfinite(noise.second[k])) << k;
    }
}

TEST(NoiseKernelsTest, JobsTakeAboutFiveHundredParticlesInWholeGroups)
{
    struct Case
    {
        size_t n, jobs, step;
    };
    for (const Case& c : {Case{1, 1, 4}, Case{500, 1, 500}, Case{501, 2, 252}, Case{1001, 3, 336}})
    {
        size_t jobs, step;
        SplitNoiseJobs(c.n, jobs, step);
        EXPECT_EQ(jobs, c.jobs) << c.n;
        EXPECT_EQ(step, c.step) << c.n;
        EXPECT_GE(jobs * step, c.n);
        EXPECT_LT((jobs - 1) * step, c.n) << "the last job holds the rest";
    }
}

TEST(NoiseModuleTest, TheFieldMovesParticlesByItsSettings)
{
    ParticleSystemMainSettings settings;
    settings.randomSeed = 7u;
    ParticleArrays particles(kMemTest);
    const float dt[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    const auto noiseOf = [&](NoiseModule& module, std::initializer_list<Vector3f> positions) {
        PlaceParticles(particles, positions);
        module.Update(settings, particles, 0, particles.GetCount(), dt, false, 0.0f);
        std::vector<Vector3f> out;
        for (size_t i = 0; i < particles.GetCount(); ++i)
            out.push_back(particles.animatedVelocity.Get(i));
        return out;
    };

    // Equal positions, equal noise; the default remap changes nothing.
    NoiseModule noise;
    const std::vector<Vector3f> plain = noiseOf(noise, {Vector3f(1, 2, 3), Vector3f(1, 2, 3), Vector3f(4, 0, 1)});
    EXPECT_EQ(plain[0], plain[1]);
    EXPECT_NE(plain[0], plain[2]);
    EXPECT_GT(Magnitude(plain[2]), 0.0f);
    noise.remapEnabled = true;
    const std::vector<Vector3f> remapped = noiseOf(noise, {Vector3f(1, 2, 3), Vector3f(1, 2, 3), Vector3f(4, 0, 1)});
    // Identical while the noise before strength lies within ±2f (here ±1, ±2 after damping); clamped beyond.
    for (size_t i = 0; i < 3; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::abs(plain[i][axis]) < 1.99f)
                EXPECT_NEAR(remapped[i][axis], plain[i][axis], 1e-4f) << i << " " << axis;
            else
                EXPECT_NEAR(std::abs(remapped[i][axis]), 2.0f, 1e-4f) << i << " " << axis;
        }

    // A constant remap of 0.5 gives every axis f before strength (damping divides by f again).
    noise.remap.Reset(kMinMaxCurveConstant, 0.5f);
    noise.damping = false;
    for (const Vector3f& v : noiseOf(noise, {Vector3f(1, 2, 3), Vector3f(-7, 9, 0)}))
        EXPECT_EQ(v, Vector3f(0.5f, 0.5f, 0.5f));
    noise.remapEnabled = false;

    // One dimension: moving along x changes only nZ.
    noise.quality = 0;
    const std::vector<Vector3f> line = noiseOf(noise, {Vector3f(0.3f, 1, 2), Vector3f(1.1f, 1, 2)});
    EXPECT_EQ(line[0].x, line[1].x);
    EXPECT_EQ(line[0].y, line[1].y);
    EXPECT_NE(line[0].z, line[1].z);

    // The noise arrays: the current one set, the sum grown by the step; no rotation without its amount.
    noise.quality = 2;
    PlaceParticles(particles, {Vector3f(1, 2, 3)});
    particles.EnableNoiseTotal();
    particles.EnableNoiseSample();
    noise.positionAmount.Reset(kMinMaxCurveConstant, 0.0f);
    particles.rotation.z[0] = 0.25f;
    noise.Update(settings, particles, 0, 1, dt, false, 0.0f);
    EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f::zero);
    const Vector3f sample = particles.noiseSample.Get(0);
    EXPECT_GT(Magnitude(sample), 0.0f);
    EXPECT_NEAR(Magnitude(particles.noiseTotal.Get(0) - sample * 0.1f), 0.0f, 1e-6f);
    EXPECT_EQ(particles.rotation.z[0], 0.25f);

    // The size pass: factor max(0, 1 + 0.5 a n) on the start size, or on the size already written.
    particles.EnableSize();
    particles.startSize.x[0] = 2.0f;
    particles.size.x[0] = 4.0f;
    noise.sizeAmount.Reset(kMinMaxCurveConstant, 1.0f);
    noise.UpdateSize(particles, false, 0, 1);
    EXPECT_NEAR(particles.size.x[0], 2.0f * std::max(0.0f, 1.0f + 0.5f * sample.x), 1e-5f);
    noise.sizeAmount.Reset(kMinMaxCurveConstant, -1000.0f);
    noise.UpdateSize(particles, true, 0, 1);
    EXPECT_GE(particles.size.x[0], 0.0f) << "never a negative size";

    // Scrolling advances once per whole step by the speed.
    noise.scrollSpeed.Reset(kMinMaxCurveConstant, 2.0f);
    const float second[4] = {1, 1, 1, 1};
    noise.Update(settings, particles, 0, 1, second, true, 0.0f);
    noise.Update(settings, particles, 0, 1, second, false, 0.0f);
    EXPECT_EQ(noise.scrollOffset, 2.0f);
    noise.ResetSeed();
    EXPECT_EQ(noise.scrollOffset, 0.0f);

    // Stored settings are held to their ranges.
    struct Case
    {
        int32_t octaves, quality;
        float frequency, octaveScale;
        int32_t heldOctaves, heldQuality;
        float heldFrequency, heldScale;
    };
    for (const Case& c : {Case{0, 7, 0.0f, 0.5f, 1, 2, 0.0001f, 1.0f}, Case{-3, -1, 200000.0f, 9.0f, 1, 0, 100000.0f, 4.0f},
                          Case{9, 1, 3.0f, 2.5f, 4, 1, 3.0f, 2.5f}})
    {
        noise.octaves = c.octaves;
        noise.quality = c.quality;
        noise.frequency = c.frequency;
        noise.octaveScale = c.octaveScale;
        noise.Clamp();
        EXPECT_EQ(noise.octaves, c.heldOctaves);
        EXPECT_EQ(noise.quality, c.heldQuality);
        EXPECT_EQ(noise.frequency, c.heldFrequency);
        EXPECT_EQ(noise.octaveScale, c.heldScale);
    }
}
