// The particle storage: room for new particles at a 4-aligned start and the
// closing of the gap, swap-removal, the optional arrays and their fills, the
// script records, and the reference count that frees the storage once.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Particles/ParticleArrays.h"

namespace
{
// Particles numbered by their x position.
void AddNumbered(ParticleArrays& particles, size_t count)
{
    // Until CloseGap runs, the new particles sit at the aligned start, so they are written there
    // and not at their final slots. With 5 kept and 40 added, slots 8 to 47 get the numbers 5 to
    // 44; closing the gap then moves the last few down, and x no longer equals the slot.
    const ParticleAddition addition = particles.AddParticles(count, 1000);
    for (size_t i = 0; i < addition.added; ++i)
        particles.position.x[addition.start + i] = float(addition.keptCount + i);
    particles.CloseGap(addition);
}

TEST(ParticleArraysTest, NewParticlesStartFourAlignedAndMoveDownNextToTheKeptOnes)
{
    // Three inputs, then three expected values: start and added come from AddParticles, count
    // holds after CloseGap. With 5 live, 10 asked for and a maximum of 8, the start is rounded up
    // to 8 and 8 - 5 = 3 are added.
    struct Case
    {
        size_t live;
        size_t request;
        size_t maximum;
        size_t start;
        size_t added;
        size_t count;
    };
    const Case cases[] = {
        {0, 3, 1000, 0, 3, 3},
        {5, 2, 1000, 8, 2, 7},
        {5, 10, 8, 8, 3, 8},
        {8, 4, 8, 8, 0, 8},
        // A count over the maximum is cut down to it.
        {10, 4, 6, 8, 0, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.live << " + " << c.request << " under " << c.maximum);
        ParticleArrays particles(kMemTest);
        particles.Resize(c.live);
        for (size_t i = 0; i < c.live; ++i)
            particles.position.x[i] = float(i);
        const ParticleAddition addition = particles.AddParticles(c.request, c.maximum);
        EXPECT_EQ(addition.start, c.start);
        EXPECT_EQ(addition.added, c.added);
        EXPECT_EQ(particles.GetCapacity() % 32, 0u);
        // Before the gap is closed the count covers whole groups of four: 5 live plus 2 gives (8 +
        // 2 + 3) / 4 * 4 = 12, and 7 afterwards.
        if (addition.added > 0)
        {
            EXPECT_EQ(particles.GetCount(), (addition.start + addition.added + 3) / 4 * 4);
        }
        for (size_t i = 0; i < addition.added; ++i)
            particles.position.x[addition.start + i] = 100.0f + float(i);
        particles.CloseGap(addition);
        ASSERT_EQ(particles.GetCount(), c.count);
        // In these rows the gap is either zero or at least as large as the number added, so the
        // new particles keep their order when they move down.
        for (size_t i = 0; i < addition.added; ++i)
            EXPECT_FLOAT_EQ(particles.position.x[addition.keptCount + i], 100.0f + float(i)) << i;
    }
}

TEST(ParticleArraysTest, AGapSmallerThanTheNewParticlesTakesOnlyTheLastOfThem)
{
    ParticleArrays particles(kMemTest);
    particles.Resize(7);
    const ParticleAddition addition = particles.AddParticles(5, 1000);
    ASSERT_EQ(addition.start, 8u);
    for (size_t i = 0; i < 5; ++i)
        particles.position.x[8 + i] = 100.0f + float(i);
    particles.CloseGap(addition);
    ASSERT_EQ(particles.GetCount(), 12u);
    // The one-slot gap takes the last new particle; the others stay where they were made.
    EXPECT_FLOAT_EQ(particles.position.x[7], 104.0f);
    EXPECT_FLOAT_EQ(particles.position.x[8], 100.0f);
    EXPECT_FLOAT_EQ(particles.position.x[11], 103.0f);
}

TEST(ParticleArraysTest, KillingSwapsTheLastParticleIn)
{
    ParticleArrays particles(kMemTest);
    AddNumbered(particles, 3);
    size_t count = 3;
    particles.KillParticle(2, count);
    EXPECT_EQ(count, 2u);
    EXPECT_FLOAT_EQ(particles.position.x[1], 1.0f);
    // KillParticle lowers the count passed to it. Setting it back to 3 works because slot 2 still
    // holds its value after the first kill.
    count = 3;
    particles.KillParticle(0, count);
    EXPECT_EQ(count, 2u);
    EXPECT_FLOAT_EQ(particles.position.x[0], 2.0f);
}

TEST(ParticleArraysTest, OptionalArraysAreMadeForTheLiveParticlesWithTheirFills)
{
    ParticleArrays particles(kMemTest);
    AddNumbered(particles, 5);
    // Distinct sizes show that Enable3DSize copies x to y and z per particle and doesn't fill in
    // one constant, so x has to be set before the call.
    for (size_t i = 0; i < 5; ++i)
        particles.startSize.x[i] = 1.0f + float(i);
    particles.EnableAxisOfRotation();
    particles.EnableSpeedModifier();
    particles.Enable3DSize();
    particles.EnsureEmitAccumulators(3);
    EXPECT_EQ(particles.emitAccumulatorCount, 2);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(particles.axisOfRotation.y[i], 1.0f);
        EXPECT_FLOAT_EQ(particles.speedModifier[i], 1.0f);
        EXPECT_FLOAT_EQ(particles.startSize.y[i], particles.startSize.x[i]);
        EXPECT_FLOAT_EQ(particles.startSize.z[i], particles.startSize.x[i]);
        EXPECT_FLOAT_EQ(particles.emitAccumulator[1][i], 0.0f);
    }
    // Growing keeps every present array at the count.
    AddNumbered(particles, 40);
    // 5 + 40 = 45, so index 44 is a particle added after the array was enabled, and its value
    // shows that growth applies the fill too.
    EXPECT_EQ(particles.axisOfRotation.x.size(), 45u);
    EXPECT_EQ(particles.startSize.z.size(), 45u);
    EXPECT_FLOAT_EQ(particles.axisOfRotation.y[44], 1.0f);
}

TEST(ParticleArraysTest, ScriptRecordsReportTheDefaultsOfAbsentArraysAndSetTheAge)
{
    ParticleArrays particles(kMemTest);
    AddNumbered(particles, 2);
    // An inverse lifetime of 0.5 is 2 s; at an age of 25 percent, 2 * 0.75 = 1.5 s remain.
    particles.startSize.x[0] = 2.0f;
    particles.invStartLifetime[0] = 0.5f;
    particles.agePercent[0] = 25.0f;
    ScriptParticle records[2];
    particles.CopyToScriptParticles(records, 2, 0);
    EXPECT_EQ(records[0].axisOfRotation, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(records[0].startSize, Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(records[0].startLifetime, 2.0f);
    EXPECT_FLOAT_EQ(records[0].remainingLifetime, 1.5f);

    // Reading back, the age is 100 * (1 - 1 / 4) = 75 percent. A lifetime of zero has no such
    // ratio: the age becomes 0, not NaN, and the inverse infinity.
    records[1].startLifetime = 0.0f;
    records[1].remainingLifetime = 0.0f;
    records[0].startLifetime = 4.0f;
    records[0].remainingLifetime = 1.0f;
    particles.CopyFromScriptParticles(records, 2, 0);
    EXPECT_FLOAT_EQ(particles.agePercent[0], 75.0f);
    EXPECT_FLOAT_EQ(particles.agePercent[1], 0.0f);
    EXPECT_EQ(particles.invStartLifetime[1], std::numeric_limits<float>::infinity());
}

TEST(ParticleArraysTest, TheLastReleaseFreesTheStorage)
{
    ParticleArrays particles(kMemTest);
    // A new ParticleArrays already counts one reference, so this makes two, and it takes two
    // releases to get true.
    particles.AddReference();
    EXPECT_FALSE(particles.Release());
    EXPECT_TRUE(particles.Release());
}
}
