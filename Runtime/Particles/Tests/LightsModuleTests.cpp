// The lights module's settings: defaults, the stored form with its limits and
// its animatable values.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/Tests/BoundParticleSystem.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// A module assigned directly keeps values outside its limits; the test expects them limited once
// they have gone through the stored form or a binding.
TEST(LightsModuleTest, DefaultsLimitsAndAnimatableValues)
{
    LightsModule module;
    EXPECT_EQ(module.ratio, 0.0f);
    EXPECT_TRUE(module.randomDistribution && module.useParticleColor && module.sizeAffectsRange && module.alphaAffectsIntensity);
    EXPECT_EQ(module.rangeCurve.GetScalar(), 1.0f);
    EXPECT_EQ(module.maxLights, 20);

    // Expected after the round trip: 1.5 becomes 1, -2 becomes 0 and -4 becomes 0. The cleared
    // flag differs from its default, so it can only come from the stored data.
    module.ratio = 1.5f;
    module.useParticleColor = false;
    module.intensityCurve.Reset(kMinMaxCurveConstant, -2.0f);
    module.maxLights = -4;
    const StoredForm stored = StoreRecord(module, "LightsModule");
    LightsModule loaded;
    StreamReadRecord(stored, loaded);
    EXPECT_EQ(loaded.ratio, 1.0f);
    EXPECT_FALSE(loaded.useParticleColor);
    EXPECT_TRUE(loaded.sizeAffectsRange);
    EXPECT_EQ(loaded.intensityCurve.GetScalar(), 0.0f);
    EXPECT_EQ(loaded.maxLights, 0);

    BoundParticleSystem bound;
    const auto write = [&](const char* name, float value) { return bound.Write(name, value); };
    EXPECT_EQ(write("LightsModule.ratio", 2.0f), 1.0f);
    // Flags are animated as floats, and a value as small as 0.0005 has to count as off.
    EXPECT_EQ(write("LightsModule.alphaAffectsIntensity", 0.0005f), 0.0f);
    EXPECT_EQ(write("LightsModule.rangeCurve.minScalar", -1.0f), 0.0f);
    EXPECT_EQ(write("LightsModule.intensityCurve.scalar", 3.0f), 3.0f);
    EXPECT_FALSE(bound.Binds("LightsModule.maxLights")) << "the count has no binding";
}

TEST(LightsModuleTest, TheEvenShareCarriesBetweenEmissionsAndARatioOfZeroLightsNothing)
{
    LightsModule module;
    module.ratio = 0.5f;
    module.randomDistribution = false;
    ParticleArrays particles(kMemParticles);
    particles.EnableLightBits();
    std::vector<uint32_t> lit;
    for (int emission = 0; emission < 2; ++emission)
    {
        // The old count is taken before the resize, because it is the index of the first new
        // particle.
        const size_t first = particles.GetCount();
        particles.Resize(first + 3);
        module.MarkNewParticles(particles, first, 3);
    }
    for (size_t i = 0; i < particles.GetCount(); ++i)
        lit.push_back(particles.lightBits[i]);
    // Adding 0.5 per particle reaches a whole number at the 2nd, 4th and 6th. A share restarted
    // for the second emission would give 0, 1, 0, 0, 1, 0 instead.
    EXPECT_EQ(lit, (std::vector<uint32_t>{0, 1, 0, 1, 0, 1})) << "the 2nd, 4th and 6th";

    LightsModule random;
    random.ratio = 0.0f;
    random.SeedRandom(5);
    // The particles still carry the bits of the even case, so the zeros below also show that
    // marking overwrites old bits.
    random.MarkNewParticles(particles, 0, particles.GetCount());
    for (size_t i = 0; i < particles.GetCount(); ++i)
        EXPECT_EQ(particles.lightBits[i], 0u);
}
}
