// The trail module's settings: defaults, the stored form with its limits and
// the clearing a changed mode or space asks for, and its animatable values.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Particles/Tests/BoundParticleSystem.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
TEST(TrailModuleTest, DefaultsLimitsClearingAndAnimatableValues)
{
    TrailModule module;
    EXPECT_EQ(module.ratio, 1.0f);
    EXPECT_FLOAT_EQ(module.minVertexDistance, 0.2f);
    EXPECT_TRUE(module.dieWithParticles);
    EXPECT_FALSE(module.sizeAffectsLifetime);
    EXPECT_EQ(module.ribbonCount, 1);

    // Each value here lies outside its range, and the limits show after the round trip: mode 4
    // comes back as the ribbon mode, ratio -1 as 0, lifetime 3 as 1, ribbon count 0 as 1, texture
    // mode 9 as 3 and the width's minimum -2 as 0.
    module.mode = 4;
    module.ratio = -1.0f;
    module.lifetime.SetScalar(3.0f);
    module.ribbonCount = 0;
    module.textureMode = 9;
    module.widthOverTrail.SetMinScalar(-2.0f);
    const StoredForm stored = StoreRecord(module, "TrailModule");
    TrailModule loaded;
    StreamReadRecord(stored, loaded);
    EXPECT_EQ(loaded.mode, kTrailRibbon);
    EXPECT_EQ(loaded.ratio, 0.0f);
    EXPECT_EQ(loaded.lifetime.GetScalar(), 1.0f);
    EXPECT_EQ(loaded.ribbonCount, 1);
    EXPECT_EQ(loaded.textureMode, 3);
    EXPECT_EQ(loaded.widthOverTrail.GetMinScalar(), 0.0f);
    EXPECT_TRUE(loaded.clearPending) << "the mode changed";
    // Lowered by hand, so that the second read of the same form shows whether reading alone raises
    // the flag or only a difference from the current settings does.
    loaded.clearPending = false;
    StreamReadRecord(stored, loaded);
    EXPECT_FALSE(loaded.clearPending) << "the same mode and space again";

    BoundParticleSystem bound;
    EXPECT_EQ(bound.CountNamesOfModule("TrailModule.enabled"), 27u);
    const auto write = [&](const char* name, float value) { return bound.Write(name, value); };
    // The returned number shows the limit at work: a lifetime of 2 comes back as 1 and a negative
    // distance or width as 0, but a colour channel of 4 stays 4, since colours may exceed 1.
    EXPECT_EQ(write("TrailModule.lifetime.minScalar", 2.0f), 1.0f);
    EXPECT_EQ(write("TrailModule.minVertexDistance", -1.0f), 0.0f);
    EXPECT_EQ(write("TrailModule.colorOverTrail.maxColor.g", 4.0f), 4.0f);
    EXPECT_EQ(write("TrailModule.widthOverTrail.scalar", -1.0f), 0.0f);
    // The ribbon count is stored with the module but has no animatable name.
    EXPECT_FALSE(bound.Binds("TrailModule.ribbonCount"));
}

// One particle of the given start lifetime in a world-space system, recorded by the module step by step.
struct TrailRecording
{
    TrailModule module;
    ParticleArrays particles{kMemTempAlloc};
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState state;
    ParticleUpdateContext context;

    explicit TrailRecording(float startLifetime = 10.0f, size_t count = 1)
    {
        module.SetEnabled(true);
        settings.moveWithTransform = kSimulationSpaceWorld;
        // The context points at this object's own members, so a recording has to stay where it was
        // built.
        context.particles = &particles;
        context.settings = &settings;
        context.state = &state;
        particles.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            // The arrays hold the inverse of the lifetime: a 4 s particle gets 0.25.
            particles.invStartLifetime[i] = 1.0f / startLifetime;
            particles.startSize.x[i] = 1.0f;
            // Every particle gets a different seed, which the ratio test needs to split the
            // particles into those with and without a trail.
            particles.randomSeed[i] = uint32_t(i * 7919u);
        }
        particles.SetUsesTrailHistory(true);
    }
    // Moves all particles first and updates the module afterwards, so a recorded point is the
    // position after the move: the first step by 1 records x = 1, not 0.
    void Step(float dt, const Vector3f& move = Vector3f::zero)
    {
        for (size_t i = 0; i < particles.GetCount(); ++i)
            particles.position.Set(i, particles.position.Get(i) + move);
        module.Update(context, 0, dt);
    }
    // The recorded points of particle i, oldest first.
    std::vector<Vector3f> Points(size_t i = 0) const
    {
        std::vector<Vector3f> points;
        for (uint32_t k = 0; k < particles.trailCount[i]; ++k)
        {
            // The points lie in a ring, so the index wraps: with size 8 and the oldest in slot 6,
            // the fourth point is in slot 1. With no points the loop does not run, and the modulo
            // never meets an empty ring.
            const float* p = particles.TrailPoint(i, (particles.trailOldest[i] + k) % particles.trailRingSize);
            points.emplace_back(p[0], p[1], p[2]);
        }
        return points;
    }
};

TEST(TrailModuleTest, PointsAreRecordedOnlyPastTheMinimumDistanceFromTheLastOne)
{
    // With distance 0 a still particle keeps only its first point; moving, every step records.
    TrailRecording still;
    still.module.minVertexDistance = 0.0f;
    for (int step = 0; step < 3; ++step)
        still.Step(0.1f);
    EXPECT_EQ(still.Points().size(), 1u);
    still.Step(0.1f, Vector3f(0.01f, 0.0f, 0.0f));
    EXPECT_EQ(still.Points().size(), 2u);

    // Moving exactly the distance each step records every second step (the test is strictly greater).
    TrailRecording exact;
    // The first step records x = 0. At 0.5 the distance equals the minimum and nothing is
    // recorded; at 1.0 it is 1.0 and a point is added; 1.5 and 2.0 repeat this, leaving 0, 1 and
    // 2. Steps of 0.5 are exact in binary floating point, so the equality is not blurred by
    // rounding.
    exact.module.minVertexDistance = 0.5f;
    exact.Step(0.1f);
    for (int step = 0; step < 4; ++step)
        exact.Step(0.1f, Vector3f(0.5f, 0.0f, 0.0f));
    const std::vector<Vector3f> points = exact.Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[1].x, 1.0f);
    EXPECT_FLOAT_EQ(points[2].x, 2.0f);
}

TEST(TrailModuleTest, AFullRingDoublesForEveryParticleAndKeepsThePointsInOrder)
{
    TrailRecording recording(10.0f, 3);
    recording.module.minVertexDistance = 0.0f;
    for (int step = 0; step < 5; ++step)
        recording.Step(0.1f, Vector3f(1.0f, 0.0f, 0.0f));
    // Five points no longer fit in a ring of four. The size is one number shared by all particles,
    // so growing has to move every particle's points, which the loop below checks for each of the
    // three.
    EXPECT_EQ(recording.particles.trailRingSize, 8u);
    for (size_t i = 0; i < 3; ++i)
    {
        const std::vector<Vector3f> points = recording.Points(i);
        ASSERT_EQ(points.size(), 5u);
        for (size_t k = 0; k < points.size(); ++k)
            EXPECT_FLOAT_EQ(points[k].x, float(k + 1));
    }
    // Copying a particle carries its ring along.
    recording.particles.CopyParticle(0, 2);
    EXPECT_EQ(recording.Points(0).size(), 5u);
}

TEST(TrailModuleTest, PointsExpireAfterTheTrailsShareOfTheStartLifetimeAndTheRatioPicksTheSameParticles)
{
    // Lifetime 0.5 of a 4 s particle: each point lives 2 s.
    TrailRecording recording(4.0f);
    recording.module.lifetime.SetScalar(0.5f);
    recording.module.minVertexDistance = 0.0f;
    recording.Step(0.5f, Vector3f(1.0f, 0.0f, 0.0f));
    for (int step = 0; step < 4; ++step)
        recording.Step(0.5f);
    // The point was stamped 0.5 and the clock now stands at 2.5, so its age is exactly the 2 s
    // limit. The still particle has added nothing since, because a distance of 0 is not greater
    // than 0.
    EXPECT_EQ(recording.Points().size(), 1u) << "kept while not older than 2 s";
    recording.Step(0.5f);
    ASSERT_EQ(recording.Points().size(), 1u);
    // The count is 1 before and after the expiry, so only the fourth float of the point, its time,
    // tells the old from the new: six steps of 0.5 s give 3.0, where the old one had 0.5.
    EXPECT_FLOAT_EQ(recording.particles.TrailPoint(0, recording.particles.trailOldest[0])[3], 3.0f)
        << "the first point expired; the emptied trail starts again where the particle stands";

    TrailRecording shared(10.0f, 64);
    shared.module.ratio = 0.5f;
    shared.module.minVertexDistance = 0.0f;
    shared.Step(0.1f, Vector3f(1.0f, 0.0f, 0.0f));
    // Copied because the next step changes the counts. After one step each entry is 0 or 1, so
    // their sum below is the number of particles with a trail.
    std::vector<uint32_t> first(shared.particles.trailCount.begin(), shared.particles.trailCount.end());
    shared.Step(0.1f, Vector3f(1.0f, 0.0f, 0.0f));
    size_t withTrails = 0;
    for (size_t i = 0; i < 64; ++i)
    {
        withTrails += first[i];
        EXPECT_EQ(shared.particles.trailCount[i], 2 * first[i]) << "the same particles record each step";
    }
    // Which particles are picked depends on their seeds, so the number is only held loosely around
    // the expected 32 of 64.
    EXPECT_GT(withTrails, 16u);
    EXPECT_LT(withTrails, 48u);
}
}
