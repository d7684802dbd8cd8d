// The falloff law at its edges, the four-wide form, the GI solver's table and
// the counted table holders.

#include <gtest/gtest.h>

#include "Runtime/GI/Enlighten/LightFalloff.h"

namespace
{
TEST(LightFalloff, FollowsTheCurveThenFadesToZeroBetween064And1)
{
    struct Case
    {
        float x;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f},
        {0.25f, 1.0f / (1.0f + 25.0f * 0.25f)},
        {0.64f, 1.0f / 17.0f},
        {1.0f, 0.0f},
        {1.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(LightFalloff(c.x), c.expected, 1e-6f);
    }
    // Just past the fade's start the value starts from 1/17 and falls.
    const float justAbove = LightFalloff(0.6401f);
    EXPECT_LT(justAbove, 1.0f / 17.0f);
    EXPECT_GT(justAbove, 1.0f / 17.0f * 0.99f);
    EXPECT_NEAR(LightFalloff(0.82f), (1.0f / 21.5f) * 0.5f, 1e-4f);
}

TEST(LightFalloff, TheFourWideFormHasNoEndFade)
{
    const float distances[4] = {0.0f, 4.0f, 25.0f, 100.0f};
    const float ranges[4] = {25.0f, 25.0f, 25.0f, 25.0f};
    float attenuations[4];
    LightAttenuation4(distances, ranges, attenuations);
    EXPECT_FLOAT_EQ(attenuations[0], 1.0f);
    EXPECT_FLOAT_EQ(attenuations[1], 1.0f / 5.0f);
    EXPECT_FLOAT_EQ(attenuations[2], 1.0f / 26.0f);
    EXPECT_FLOAT_EQ(attenuations[3], 1.0f / 101.0f);
}

TEST(LightFalloff, TheSolversTableHoldsTheFalloffAtItsSampleDistances)
{
    float defaults[kLightFalloffTableSize];
    for (float& value : defaults)
        value = 0.5f;
    defaults[15] = 1.0f;
    float table[kLightFalloffTableSize];
    FillLightFalloffTable(defaults, table);
    const float expected[kLightFalloffTableSize] = {0.0f,      0.0f,      0.07932011f, 0.122807f,  0.1691843f, 0.21875f,
                                                    0.2718447f, 0.328859f, 0.3902439f,  0.4565217f, 0.5283019f, 0.6062992f,
                                                    0.691358f,  0.7844827f, 0.8868778f, 1.0f};
    for (int i = 0; i < kLightFalloffTableSize; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(table[i], expected[i], 1e-6f);
    }
}

TEST(LightFalloff, HoldersCountTheirReferencesAndTheLastReleaseFreesTheTable)
{
    float defaults[kLightFalloffTableSize] = {};
    defaults[15] = 1.0f;
    FenraInputLightFalloffTable* table = FenraInputLightFalloffTable::Create(defaults);
    ASSERT_NE(table->GetTable(), nullptr);
    EXPECT_FLOAT_EQ(table->GetTable()[15], 1.0f);
    {
        LightFalloffTableReference first;
        first.Assign(table);
        EXPECT_EQ(table->GetRefCount(), 2);
        // Assigning the table already held keeps the count.
        first.Assign(table);
        EXPECT_EQ(table->GetRefCount(), 2);
        LightFalloffTableReference second(first);
        EXPECT_EQ(table->GetRefCount(), 3);
        second.Clear();
        EXPECT_EQ(second.Get(), nullptr);
        EXPECT_EQ(table->GetRefCount(), 2);
    }
    EXPECT_EQ(table->GetRefCount(), 1);
    // The creator's reference is the last: releasing it frees the table (the
    // sanitizer builds catch a second free or a leak).
    table->Release();
}
}
