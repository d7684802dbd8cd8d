#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"

namespace export_test
{
namespace
{
using FenraEngine::Mathf;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfTest, RoundingTiesGoToEvenAndSaturates)
{
    struct Case
    {
        float value;
        int32_t rounded;
    };
    for (Case c : {Case{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {2.4999f, 2}, {0.5f, 0}, {-0.6f, -1},
                   {1e20f, std::numeric_limits<int32_t>::max()}, {-1e20f, std::numeric_limits<int32_t>::min()}, {kNaN, 0}})
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
    EXPECT_EQ(Mathf::Round(0.5f), 0.0f);
    EXPECT_EQ(Mathf::Round(1.5f), 2.0f);
    EXPECT_EQ(Mathf::CeilToInt(1.1f), 2);
    EXPECT_EQ(Mathf::FloorToInt(-1.1f), -2);
    EXPECT_EQ(Mathf::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
}

TEST(MathfTest, ComparisonsFollowTheirTestOrder)
{
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f) << "min is tested first";
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    EXPECT_EQ(Mathf::Min(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000005f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-38f));
}

TEST(MathfTest, InterpolationAndAngles)
{
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    EXPECT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
    EXPECT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -1.0f), -1.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f);
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
}

TEST(MathfTest, SmoothDampReachesTheTargetWithoutANaNVelocity)
{
    float velocity = 0.0f;
    const float zeroTime = Mathf::SmoothDamp(0.0f, 10.0f, &velocity, 0.0f, 1e9f, 0.02f);
    float floorVelocity = 0.0f;
    EXPECT_EQ(zeroTime, Mathf::SmoothDamp(0.0f, 10.0f, &floorVelocity, 0.0001f, 1e9f, 0.02f));
    EXPECT_EQ(velocity, floorVelocity);

    velocity = 1000.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 10.0f, &velocity, 1.0f, 1e9f, 0.1f), 10.0f) << "a target reached in one step";
    EXPECT_EQ(velocity, 0.0f);

    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, &velocity, 0.3f, 100.0f, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 0.0f) << "deltaTime 0 at the target";

    velocity = 0.0f;
    const float step = Mathf::SmoothDamp(0.0f, 10.0f, &velocity, 1.0f, 100.0f, 0.1f);
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 10.0f);
    EXPECT_GT(velocity, 0.0f);
}

class RandomTest : public ManagedApiTest
{
};

TEST_F(RandomTest, ArrayFormsOfMinAndMaxScanInOrder)
{
    auto* values = orrery::ArrayOf<float>::New(3);
    (*values)[0] = 3.0f;
    (*values)[1] = -1.0f;
    (*values)[2] = 7.0f;
    EXPECT_EQ(Mathf::Min(values), -1.0f);
    EXPECT_EQ(Mathf::Max(values), 7.0f);
    EXPECT_EQ(Mathf::Min(orrery::ArrayOf<float>::New(0)), 0.0f);
    EXPECT_EQ(RaisedMessage([] { Mathf::Max(nullptr); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(RandomTest, InitStateGivesTheXorshiftSequence)
{
    using FenraEngine::Random;
    Random::InitState(42);
    const Random::State state = Random::get_state();
    uint32_t s[4] = {42u, 0, 0, 0};
    for (int i = 1; i < 4; ++i)
        s[i] = s[i - 1] * 1812433253u + 1u;
    EXPECT_EQ(state.s0, s[0]);
    EXPECT_EQ(state.s3, s[3]);

    // One xorshift128 step, then the 23-bit mantissa scaled to [0, 1].
    uint32_t t = s[0] ^ (s[0] << 11);
    t ^= t >> 8;
    const uint32_t next = (s[3] ^ (s[3] >> 19)) ^ t;
    EXPECT_EQ(Random::get_value(), static_cast<float>(next & 0x7FFFFF) * 1.1920930e-7f);

    const Random::State saved = Random::get_state();
    const float a = Random::Range(-5.0f, 5.0f);
    const int32_t b = Random::Range(0, 100);
    Random::set_state(saved);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), a);
    EXPECT_EQ(Random::Range(0, 100), b);

    const Random::State before = Random::get_state();
    EXPECT_EQ(Random::Range(5, 5), 5);
    const Random::State after = Random::get_state();
    EXPECT_EQ(before.s3, after.s3) << "Range(5, 5) draws nothing";
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::Range(0, 1), 0);
}
}
}
