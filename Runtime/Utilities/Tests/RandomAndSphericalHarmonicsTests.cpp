/*
 * Pins the exact numbers produced by two random generators and by a spherical harmonics sum for
 * lighting. The scalar generator is checked first, through its state words and its output, and
 * then serves as the reference for each lane of the four-lane one. The lighting tests fill
 * coefficients by known amounts and compare both the coefficients and the packed shader constants.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Random.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

namespace
{
TEST(Rand, SeedsItsFourWords)
{
    Rand rand;
    // Each word is the one before times 1812433253 plus 1, modulo 2^32, so seed 0 gives 0, 1,
    // 1812433254 and so on.
    rand.Seed(0);
    EXPECT_EQ(0u, rand.x);
    EXPECT_EQ(1u, rand.y);
    EXPECT_EQ(1812433254u, rand.z);
    EXPECT_EQ(1900727103u, rand.w);

    // The closed forms of the same recurrence, in 32-bit arithmetic.
    const uint32_t seed = 12345;
    rand.Seed(seed);
    EXPECT_EQ(seed * 1812433253u + 1u, rand.y);
    EXPECT_EQ(seed * 88293849u + 1812433254u, rand.z);
    EXPECT_EQ(seed * 1790253981u + 1900727103u, rand.w);
    EXPECT_EQ(684417332u, rand.w);
}

TEST(Rand, StepsByXorshift128)
{
    Rand rand(0);
    // With x at 0 the terms made from x vanish, so the result is w ^ (w >> 19), here 1900727103 ^
    // 3625. The other words then move down one place.
    EXPECT_EQ(1900725526u, rand.Get());
    EXPECT_EQ(1u, rand.x);
    EXPECT_EQ(1812433254u, rand.y);
    EXPECT_EQ(1900727103u, rand.z);

    // Equal seeds keep a and b in step, as long as GetFloat takes a single Get.
    Rand a(99), b(99);
    for (int i = 0; i < 1000; ++i)
    {
        float value = a.GetFloat();
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        // The low 23 bits are scaled by about 1 / (2^23 - 1), so the upper bound of 1 is
        // inclusive.
        EXPECT_EQ(static_cast<float>(b.Get() & 0x7FFFFF) * 1.192093e-7f, value);
    }
}

TEST(SIMDRandom, SeedsEachLaneAsRandWithItsOwnOffset)
{
    SIMDRandom lanes;
    lanes.Seed(77);
    for (uint32_t lane = 0; lane < 4; ++lane)
    {
        // The lanes start from seeds 77, 444, 811 and 1178.
        Rand expected(77 + 367 * lane);
        EXPECT_EQ(expected.x, lanes.x[lane]);
        EXPECT_EQ(expected.y, lanes.y[lane]);
        EXPECT_EQ(expected.z, lanes.z[lane]);
        EXPECT_EQ(expected.w, lanes.w[lane]);
    }
    EXPECT_EQ(Rand(77 + 1101).w, lanes.w[3]);
}

TEST(SphericalHarmonicsL2, AClearedSumGivesZeroConstantsButTheLast)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(constants);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Vector4f::zero, constants[i]) << i;
    EXPECT_EQ(Vector4f(0, 0, 0, 1), constants[6]);
}

TEST(SphericalHarmonicsL2, ALightAlongZChangesOnlyTheZTerms)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf::white);
    for (int channel = 0; channel < 3; ++channel)
    {
        for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        {
            // For a direction along z the terms containing x or y vanish, which leaves the
            // constant, the linear z and the z squared terms.
            if (i == 0 || i == 2 || i == 6)
                EXPECT_NE(0.0f, sh.Get(channel, i)) << channel << "/" << i;
            else
                EXPECT_EQ(0.0f, sh.Get(channel, i)) << channel << "/" << i;
        }
        EXPECT_FLOAT_EQ(2.956793f * 0.2820948f * 0.2820948f, sh.Get(channel, 0));
        EXPECT_FLOAT_EQ(2.956793f * 0.48860252f * 0.32573497f, sh.Get(channel, 2));
        // The 2/3 is z * z - 1/3 at z = 1.
        EXPECT_FLOAT_EQ(2.956793f * 0.9461747f * (2.0f / 3.0f) * 0.07884789f, sh.Get(channel, 6));
    }
}

TEST(SphericalHarmonicsL2, SumsAmbientAndWeightedTermsAndPacksThemForShaders)
{
    SphericalHarmonicsL2 a;
    a.Clear();
    for (int i = 0; i < 27; ++i)
        a.coefficients[i] = static_cast<float>(i);
    SphericalHarmonicsL2 b;
    b.Clear();
    // Ambient adds red, green and blue to the first coefficient of their channel; the alpha of 4
    // is not used.
    b.AddAmbient(ColorRGBAf(1, 2, 3, 4));
    EXPECT_EQ(1.0f, b.Get(0, 0));
    EXPECT_EQ(2.0f, b.Get(1, 0));
    EXPECT_EQ(3.0f, b.Get(2, 0));

    // The first green coefficient of a is entry 9, so half of it adds 4.5 to the ambient 2.
    b.AddWeighted(a, 0.5f);
    EXPECT_EQ(2.0f + 4.5f, b.Get(1, 0));
    b.Add(a);
    // Blue's last coefficient is entry 26, added once at half weight and once in full.
    EXPECT_EQ(26.0f * 1.5f, b.Get(2, 8));

    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    a.GetShaderConstants(constants);
    // Green is coefficients 9 to 17.
    EXPECT_EQ(Vector4f(12, 10, 11, 9 - 15), constants[1]);
    // Entry 15 belongs to 3 * z * z - 1: the tripled part is packed here, and the -1 part is the 9
    // - 15 in the constant checked above.
    EXPECT_EQ(Vector4f(13, 14, 3 * 15, 16), constants[4]);
    // Holds the last coefficient of each channel, entries 8, 17 and 26, with w fixed at 1.
    EXPECT_EQ(Vector4f(8, 17, 26, 1), constants[6]);
}
}
