/*
 * Checks gradients from key setup to evaluation. Colour and alpha keys are separate lists with
 * their own times, but they share one array of colours, and several tests make sure that changing
 * one list leaves the other alone. Evaluation is tested four times at once, as packed bytes, and
 * in order over a longer list that must match the four-wide results. The last tests cover the
 * merged table that BuildOptimized produces.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Math/Gradient.h"

namespace
{
const ColorRGBAf kRed(1, 0, 0, 1);
const ColorRGBAf kBlue(0, 0, 1, 1);

Gradient MakeGradient(std::initializer_list<GradientColorKey> colorKeys, std::initializer_list<GradientAlphaKey> alphaKeys,
                      GradientMode mode = kGradientModeBlend)
{
    Gradient gradient;
    gradient.SetKeys(colorKeys.begin(), int(colorKeys.size()), alphaKeys.begin(), int(alphaKeys.size()));
    // The mode is a plain field, set apart from the keys; GradientEvaluateRGBA32ByMode takes its
    // choice from it.
    gradient.m_Mode = mode;
    return gradient;
}

ColorRGBA32 EvaluateOne(const Gradient& gradient, float time)
{
    // The evaluator takes four times at once, so the same time fills the four lanes and the first
    // result is returned.
    const float times[4] = {time, time, time, time};
    ColorRGBA32 out[4];
    GradientEvaluateRGBA32ByMode(gradient, times, out);
    return out[0];
}
}

TEST(Gradient, DefaultIsTwoWhiteKeys)
{
    const Gradient gradient;
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
    EXPECT_EQ(gradient.m_ColorTimes[0], 0);
    // Key times are 16-bit fractions: 0 to 65535 stands for 0 to 1.
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
    EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);
    EXPECT_EQ(gradient.m_Keys[1], ColorRGBAf::white);
    EXPECT_EQ(gradient.m_Keys[2], ColorRGBAf::clear);
    EXPECT_EQ(gradient.m_Mode, kGradientModeBlend);
}

TEST(Gradient, SingleKeyIsCompletedToTwo)
{
    Gradient gradient;
    // A lone key loses its time of 0.3: it is spread to both ends, so the gradient is red
    // throughout.
    const GradientColorKey key = {kRed, 0.3f};
    gradient.SetColorKeys(&key, 1);
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_ColorTimes[0], 0);
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
    EXPECT_EQ(gradient.m_Keys[0], kRed);
    EXPECT_EQ(gradient.m_Keys[1], kRed);
}

TEST(Gradient, KeysAreCutToEightAndSortedWithoutDisturbingTheOtherKind)
{
    GradientColorKey colorKeys[9];
    // Times fall from 1.0 to 0.2 while red rises from 0 to 0.8. The list is cut to eight before it
    // is sorted; cutting afterwards would have dropped time 1.0 instead.
    for (int i = 0; i < 9; ++i)
        colorKeys[i] = {ColorRGBAf(i / 10.0f, 0, 0, 0.25f), 1.0f - i / 10.0f};
    const GradientAlphaKey alphaKeys[3] = {{0.2f, 0.0f}, {0.9f, 0.5f}, {0.4f, 1.0f}};

    Gradient gradient;
    // Alpha goes in first, so SetColorKeys has the chance to damage it. The 0.25 alpha in the
    // colour keys must not reach the shared array.
    gradient.SetAlphaKeys(alphaKeys, 3);
    gradient.SetColorKeys(colorKeys, 9);
    ASSERT_EQ(gradient.m_NumColorKeys, 8);
    for (int i = 0; i < 8; ++i)
    {
        // Times 0.3 .. 1.0 ascending; the ninth key (time 0.2) was dropped.
        EXPECT_FLOAT_EQ(gradient.m_Keys[i].r, (7 - i) / 10.0f);
        EXPECT_EQ(gradient.m_ColorTimes[i], unsigned((0.3f + i / 10.0f) * 65535.0f + 0.5f));
    }
    EXPECT_EQ(gradient.m_NumAlphaKeys, 3);
    EXPECT_FLOAT_EQ(gradient.m_Keys[0].a, 0.2f);
    EXPECT_FLOAT_EQ(gradient.m_Keys[1].a, 0.9f);
    EXPECT_FLOAT_EQ(gradient.m_Keys[2].a, 0.4f);

    // Completing a single colour key keeps alpha key 1.
    gradient.SetColorKeys(colorKeys, 1);
    // The single key is copied into entry 1 as well, but only its red, green and blue; the alpha
    // of 0.9 there belongs to the second alpha key.
    EXPECT_FLOAT_EQ(gradient.m_Keys[1].a, 0.9f);
    EXPECT_FLOAT_EQ(gradient.m_Keys[1].r, 0.0f);
}

TEST(Gradient, ValidateCompletesLoadedKeySets)
{
    Gradient gradient;
    // Writes the fields directly, as loaded data would, without the completing and cutting that
    // the setters do.
    gradient.m_Keys[0] = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    gradient.m_NumColorKeys = 1;
    gradient.m_NumAlphaKeys = 200; // corrupt
    gradient.ValidateColorKeys();
    gradient.ValidateAlphaKeys();
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_NumAlphaKeys, Gradient::kMaxKeys);
    // Entry 1 takes the colour of entry 0 but keeps its own alpha, 1 from the default white key.
    EXPECT_EQ(gradient.m_Keys[1], ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
}

TEST(Gradient, EvaluatesBlendAndFixedModes)
{
    // Alpha falls to 0 by time 0.5, twice as fast as red, so at 0.25 red is 0.75 and alpha 0.5.
    // Times outside 0 to 1 take the end keys.
    const Gradient blend = MakeGradient({{kRed, 0.0f}, {kBlue, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    const float times[4] = {-1.0f, 0.25f, 0.5f, 2.0f};
    GradientColors4 colors;
    GradientEvaluateSIMD(blend, times, colors);
    const float expectedRed[4] = {1.0f, 0.75f, 0.5f, 0.0f};
    const float expectedAlpha[4] = {1.0f, 0.5f, 0.0f, 0.0f};
    for (int p = 0; p < 4; ++p)
    {
        EXPECT_NEAR(colors.r[p], expectedRed[p], 1e-4f);
        EXPECT_NEAR(colors.b[p], 1.0f - expectedRed[p], 1e-4f);
        EXPECT_EQ(colors.g[p], 0.0f);
        EXPECT_NEAR(colors.a[p], expectedAlpha[p], 1e-4f);
    }

    const Gradient fixed = MakeGradient({{kRed, 0.0f}, {kBlue, 0.5f}, {ColorRGBAf::white, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}},
                                        kGradientModeFixed);
    EXPECT_EQ(EvaluateOne(fixed, 0.0f), ColorRGBA32(255, 0, 0, 255));
    // Fixed mode takes the first key at or after the time: 0.2 already shows the key at 0.5, and
    // 0.6 the one at 1.
    EXPECT_EQ(EvaluateOne(fixed, 0.2f), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(EvaluateOne(fixed, 0.5f), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(EvaluateOne(fixed, 0.6f), ColorRGBA32(255, 255, 255, 255));
    // 0.75 * 255 = 191.25 gives 191 and 63.75 gives 64. The alpha key is stored as 32768 / 65535,
    // just above 0.5, which puts alpha at 128.
    EXPECT_EQ(EvaluateOne(blend, 0.25f), ColorRGBA32(191, 0, 64, 128));
}

TEST(Gradient, InOrderEvaluationEqualsTheFourWideOneInAnyOrder)
{
    // Two colour keys share time 0.3, a segment of no length, and the alpha keys start after 0 and
    // end before 1.
    const Gradient keys = MakeGradient({{kRed, 0.0f}, {kBlue, 0.3f}, {ColorRGBAf::white, 0.3f}, {kRed, 0.8f}},
                                       {{1.0f, 0.1f}, {0.0f, 0.5f}, {0.5f, 0.9f}});
    // Ascending through every segment and the shared key time, back again,
    // outside [0, 1], and a count that leaves a part group.
    const float times[11] = {-0.5f, 0.0f, 0.2f, 0.3f, 0.3f, 0.55f, 1.2f, 0.25f, 0.05f, 0.9f, 0.3f};
    for (GradientMode mode : {kGradientModeBlend, kGradientModeFixed})
    {
        Gradient gradient = keys;
        gradient.m_Mode = mode;
        // Eleven times fill two groups of four and three lanes of a third.
        GradientColors4 inOrder[3];
        GradientEvaluateInOrder(gradient, times, 11, inOrder);
        for (int group = 0; group < 3; ++group)
        {
            float four[4];
            // The lane left over is expected to repeat the last time, so the index stops at 10.
            for (int p = 0; p < 4; ++p)
                four[p] = times[std::min(group * 4 + p, 10)];
            GradientColors4 expected;
            if (mode == kGradientModeBlend)
                GradientEvaluateSIMD(gradient, four, expected);
            else
                GradientEvaluateFixedSIMD(gradient, four, expected);
            for (int p = 0; p < 4; ++p)
            {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " time " << four[p]);
                // Compared without tolerance: the in-order form must give the very same floats as
                // the four-wide one, whichever segment it was in before.
                EXPECT_EQ(inOrder[group].r[p], expected.r[p]);
                EXPECT_EQ(inOrder[group].g[p], expected.g[p]);
                EXPECT_EQ(inOrder[group].b[p], expected.b[p]);
                EXPECT_EQ(inOrder[group].a[p], expected.a[p]);
            }
        }
    }
}

TEST(Gradient, BuildOptimizedMergesSharedTimes)
{
    const Gradient gradient = MakeGradient({{kRed, 0.0f}, {kBlue, 0.5f}, {kRed, 1.0f}}, {{1.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    OptimizedGradient optimized;
    gradient.BuildOptimized(optimized);

    // 0, 0.5 and 1, closed by 1.0.
    ASSERT_EQ(optimized.m_Count, 4);
    // 0.5 * 65535 + 0.5 is stored as 32768, so the key sits slightly above one half.
    const float half = 32768.0f / 65535.0f;
    EXPECT_EQ(optimized.m_Times[0], 0.0f);
    EXPECT_FLOAT_EQ(optimized.m_Times[1], half);
    EXPECT_EQ(optimized.m_Times[2], 1.0f);
    EXPECT_EQ(optimized.m_Times[3], 1.0f);
    EXPECT_EQ(optimized.m_Colors[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(optimized.m_Colors[1], ColorRGBA32(0, 0, 255, 128));
    EXPECT_EQ(optimized.m_Colors[3], ColorRGBA32(255, 0, 0, 255));
    // Entry i holds one over the distance from time i - 1 to time i. The last two times are both
    // 1, and their entry is 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(optimized.m_InverseDeltas[1], 1.0f / half);
    EXPECT_FLOAT_EQ(optimized.m_InverseDeltas[2], 1.0f / (1.0f - half));
    EXPECT_EQ(optimized.m_InverseDeltas[3], 0.0f); // zero-length closing segment
}

TEST(Gradient, BuildOptimizedInFixedModeMovesTimesEarlier)
{
    const Gradient gradient = MakeGradient({{kRed, 0.0f}, {kBlue, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}, kGradientModeFixed);
    OptimizedGradient optimized;
    gradient.BuildOptimized(optimized);

    ASSERT_EQ(optimized.m_Count, 3);
    // Times move one 16-bit step earlier, so the first falls just below 0. The closing entry at
    // 1.0 repeats the last colour.
    EXPECT_FLOAT_EQ(optimized.m_Times[0], -1.0f / 65535.0f);
    EXPECT_FLOAT_EQ(optimized.m_Times[1], 1.0f - 1.0f / 65535.0f);
    EXPECT_EQ(optimized.m_Times[2], 1.0f);
    EXPECT_EQ(optimized.m_Times[3], 1.0f); // padding
    EXPECT_EQ(optimized.m_Colors[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(optimized.m_Colors[2], ColorRGBA32(0, 0, 255, 255));
}

TEST(Gradient, BuildOptimizedWithSixteenDistinctTimesAddsNoEntry)
{
    GradientColorKey colorKeys[8];
    GradientAlphaKey alphaKeys[8];
    for (int i = 0; i < 8; ++i)
    {
        // Colour times are 0, 1/8, 2/8 and so on, with the alpha times midway between them, so the
        // merge finds sixteen different times.
        colorKeys[i] = {kRed, i / 8.0f};
        alphaKeys[i] = {1.0f, (i + 0.5f) / 8.0f};
    }
    Gradient gradient;
    gradient.SetKeys(colorKeys, 8, alphaKeys, 8);
    OptimizedGradient optimized;
    gradient.BuildOptimized(optimized);
    ASSERT_EQ(optimized.m_Count, 16);
    // There is no room for a closing entry, so the last time, 7.5 / 8 = 0.9375 as a key, becomes
    // 1.0 itself. The order still has to be strictly ascending.
    EXPECT_EQ(optimized.m_Times[15], 1.0f);
    for (int i = 1; i < 16; ++i)
        EXPECT_GT(optimized.m_Times[i], optimized.m_Times[i - 1]);
}
