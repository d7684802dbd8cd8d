// The custom data module: its stored form with the limits, its animatable
// names, and the vector and colour streams it writes into the particles.

#include <gtest/gtest.h>

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/Tests/BoundParticleSystem.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
TEST(CustomDataModuleTest, StoredCountsAndModesKeepTheirRangesAndEveryNameIsBound)
{
    CustomDataModule module;
    EXPECT_EQ(module.mode[1], kCustomDataDisabled);
    EXPECT_EQ(module.vectorComponentCount[0], 4);
    struct Case
    {
        int32_t mode, count, loadedMode, loadedCount;
    };
    // The first two cases leave the range on opposite sides: mode 5 is held to 2 and -1 to 0,
    // count 0 is raised to 1 and 9 lowered to 4. The third is valid and must survive unchanged.
    for (const Case& c : {Case{5, 0, 2, 1}, Case{-1, 9, 0, 4}, Case{1, 2, 1, 2}})
    {
        module.mode[1] = c.mode;
        module.vectorComponentCount[1] = c.count;
        const StoredForm stored = StoreRecord(module, "CustomDataModule");
        CustomDataModule loaded;
        StreamReadRecord(stored, loaded);
        EXPECT_EQ(loaded.mode[1], c.loadedMode) << c.mode;
        EXPECT_EQ(loaded.vectorComponentCount[1], c.loadedCount) << c.count;
    }

    BoundParticleSystem bound;
    // The count takes the entries that share the binding object of the given name, so it changes
    // when a name of this module is added or dropped.
    EXPECT_EQ(bound.CountNamesOfModule("CustomDataModule.enabled"), 33u);
    const auto write = [&](const char* name, float value) { return bound.Write(name, value); };
    EXPECT_EQ(write("CustomDataModule.vector1_3.scalar", -250000.0f), -250000.0f) << "curve constants take no limit";
    EXPECT_EQ(write("CustomDataModule.color1.maxColor.a", 3.0f), 3.0f);
    // Shows how a float becomes a flag: -0.5 is not zero, so it counts as true and reads back as
    // 1.
    EXPECT_EQ(write("CustomDataModule.enabled", -0.5f), 1.0f);
}

TEST(CustomDataModuleTest, VectorStreamsFollowTheirCurvesInTheRangeAndColourStreamsCoverEveryParticle)
{
    ParticleArrays particles(kMemTempAlloc);
    particles.Reserve(32);
    particles.Resize(6);
    for (size_t i = 0; i < 6; ++i)
    {
        particles.agePercent[i] = 50.0f;
        // Particles 0 and 1 share seed 99 for the comparison at the end of the test; the others
        // use their index.
        particles.randomSeed[i] = i < 2 ? 99u : uint32_t(i);
    }
    particles.FillGroupTail();
    CustomDataModule module;
    module.SetEnabled(true);
    module.mode[0] = kCustomDataVector;
    module.vectorComponentCount[0] = 2;
    module.vectors[0][0].Reset(kMinMaxCurveCurve, 4.0f);
    module.vectors[0][1].SetTwoConstants(1.0f, 2.0f);
    module.mode[1] = kCustomDataColor;
    module.colors[1].SetColor(ColorRGBAf(2.0f, 0.5f, 0.0f, 1.0f));
    module.EnableStreams(particles);
    // Component 2 lies just past the count of 2, so the 7 is a marker that an update ignoring the
    // count would overwrite.
    for (size_t i = 0; i < 6; ++i)
        particles.customData[0][2][i] = 7.0f;
    // The range starts at 2 and excludes its end, 6. The vector stream leaves particles 0 and 1
    // alone, while the colour stream fills them too.
    module.Update(particles, 2, 6);

    EXPECT_EQ(particles.customData[0][0][0], 0.0f) << "before the range: untouched";
    for (size_t i = 2; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(particles.customData[0][0][i], 2.0f) << "the ramp times 4 at half age";
        // Recomputes the blend the module draws for this component from the particle's seed.
        // Between the constants 1 and 2 a fraction of 0.25 gives 1.25.
        const float r = ParticleRandomFraction(particles.randomSeed[i], 1940387772u);
        EXPECT_FLOAT_EQ(particles.customData[0][1][i], 1.0f + r);
        EXPECT_EQ(particles.customData[0][2][i], 7.0f) << "past the component count: kept";
    }
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(particles.customData[1][0][i], 2.0f) << "unclamped, for every particle";
        EXPECT_EQ(particles.customData[1][1][i], 0.5f);
    }

    // The same seed gives the same random components; the streams draw apart.
    module.vectorComponentCount[0] = 4;
    // With constants 0 and 1 the value written is the random fraction itself, which makes
    // components directly comparable.
    module.vectors[0][2].SetTwoConstants(0.0f, 1.0f);
    // EnableStreams is not called again: the arrays enabled while stream 1 held a colour take its
    // vector components as well.
    module.mode[1] = kCustomDataVector;
    module.vectors[1][2].SetTwoConstants(0.0f, 1.0f);
    // Covers the full range this time, because the checks read particles 0 and 1, which the first
    // update skipped for vectors.
    module.Update(particles, 0, 6);
    EXPECT_EQ(particles.customData[0][2][0], particles.customData[0][2][1]);
    EXPECT_NE(particles.customData[0][2][0], particles.customData[1][2][0]);
    // Component 1 runs from 1 to 2, so taking 1 away leaves its bare fraction to compare with that
    // of component 2.
    EXPECT_NE(particles.customData[0][2][0], particles.customData[0][1][0] - 1.0f);
}
}
