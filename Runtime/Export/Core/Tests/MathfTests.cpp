// FenraEngine.Mathf and FenraEngine.Random of the managed engine API.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Utilities/Random.h"

namespace
{
using FenraEngine::Mathf;

TEST(MathfTest, RoundingIsToEvenAndSaturates)
{
    struct Case
    {
        float value;
        int32_t rounded;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and the negative values
    // mirror this. 2.4999 is no tie and simply goes to the nearest integer.
    for (const Case& c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{-3.5f, -4}, Case{2.4999f, 2}, Case{0.5f, 0},
                          Case{-0.4f, 0}})
    {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.rounded)) << c.value;
    }
    // NaN has no nearest integer and gives 0, while values beyond the int32_t range stop at its
    // ends.
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::CeilToInt(1e20f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Mathf::CeilToInt(1.2f), 2);
    EXPECT_EQ(Mathf::FloorToInt(-1.2f), -2);
}

TEST(MathfTest, SignsClampsAndAbsoluteValues)
{
    // Both zeros count as positive. NaN fails every ordered comparison and lands on the negative
    // side.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(std::numeric_limits<float>::quiet_NaN()), -1.0f);
    // The bounds are the wrong way round: 5 is below the min of 10, so 10 is returned although it
    // lies above the max of 0.
    EXPECT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f) << "min is tested first";
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(std::numeric_limits<float>::quiet_NaN())));
    // The smallest int32_t has no positive counterpart, so it comes back unchanged and still
    // negative.
    EXPECT_EQ(Mathf::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::Abs(-7), 7);
    // The NaN is passed first here; the result is the second argument.
    EXPECT_EQ(Mathf::Min(std::numeric_limits<float>::quiet_NaN(), 1.0f), 1.0f);
}

TEST(MathfTest, ApproximatelyHasARelativeToleranceAndAnAbsoluteFloor)
{
    // Near 1 a difference of 0.0000005 is accepted and one of 0.00001 is not. Against 0 the
    // relative part all but vanishes, and the absolute floor lies between 1e-38 and 1e-37.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000005f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-38f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
}

TEST(MathfTest, InterpolationAndAngles)
{
    // Equal bounds leave no span to divide by, and the answer is 0.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    // The plain difference is 340, and the shorter way round is 340 - 360 = -20. A half turn stays
    // at +180, also when it comes from 540.
    EXPECT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
    EXPECT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    // The value rises to 3 and then falls again, so 4 is one past the top and gives 3 - 1 = 2.
    EXPECT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);
    // A negative step moves away from the target, while the step of 20 above stops at it.
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -1.0f), -1.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    // Unclamped, t = 2 goes one whole span past the end: 2 + 2 * 2 = 6. The clamped Lerp above
    // stops at 4.
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
}

TEST(MathfTest, SmoothDampReachesItsTargetWithAZeroVelocity)
{
    float velocity = 0.0f;
    // SmoothDamp updates the velocity it is given, so the two calls need one each to start equal.
    float slowVelocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.0f, 1e9f, 0.1f),
              Mathf::SmoothDamp(0.0f, 10.0f, slowVelocity, 0.0001f, 1e9f, 0.1f))
        << "a smooth time of 0 acts as 0.0001";
    // This speed would carry the value far beyond 10 within the one-second step. The result is
    // held at the target and the velocity is cleared, so the next step does not run on.
    velocity = 1000.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 1e9f, 1.0f), 10.0f) << "an overshooting step stops on the target";
    EXPECT_EQ(velocity, 0.0f);
    // Mended: at rest on the target with no time step the velocity is 0, not 0/0.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 3.0f, velocity, 0.3f, 1e9f, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Part way: moving towards the target, slower than the distance.
    velocity = 0.0f;
    const float step = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 1e9f, 0.1f);
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 10.0f);
    EXPECT_GT(velocity, 0.0f);
}

class RandomTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the tests call Random, whose managed methods reach the engine through
        // internal calls.
        RegisterAllInternalCalls();
        // The generator is global, so its state is kept here and put back in TearDown, and seeding
        // in this test does not reach others.
        saved = GetGlobalRand();
    }
    void TearDown() override { GetGlobalRand() = saved; }
    Rand saved;
};

TEST_F(RandomTest, SeedsAndSavedStatesReplayTheSequence)
{
    using FenraEngine::Random;
    Random::InitState(42);
    const float first = Random::get_value();
    const float second = Random::Range(-1.0f, 1.0f);
    Random::InitState(42);
    EXPECT_EQ(Random::get_value(), first);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), second);

    const Random::State saved = Random::get_state();
    // The draw moves the generator on; after the saved state is set again, the same range must
    // give the same number.
    const int32_t drawn = Random::Range(0, 1000);
    Random::set_state(saved);
    EXPECT_EQ(Random::Range(0, 1000), drawn);

    // The upper bound of the integer range is exclusive, which leaves 0 as the only result of
    // Range(0, 1).
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random::Range(0, 1), 0);
    const Random::State before = Random::get_state();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::get_state().s3, before.s3) << "equal bounds draw nothing";
}
}
