// Value ranges and randomised values: the fields a scene sets, samples drawn
// in a played frame from the engine's seeded generator, and the pure
// operations as a table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "Game/Util/Tests/UtilProbes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Tests/Support/GameTestScene.h"

namespace util_test
{
namespace
{
using namespace Game;
using FenraEngine::GameObject;
using FenraEngine::Random;

// Tells whether a call drew from the generator: the state is unchanged only if all four words
// match.
bool SameState(Random::State a, Random::State b)
{
    return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3;
}

// Each test gets its own freshly built game with one object, Tuning, that carries a ValueProbe.
class ValueRangePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before the build because the scene names ValueProbe through its
        // assembly.
        RegisterUtilProbes();
        SceneDocument scene;
        // The checks below depend on these numbers: offset is not randomised, launch has a zero
        // length on x, and box starts at the origin, so its diagonal has y = 2x and z = 3x.
        scene.AddGameObject("Tuning", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "GameUtilTests.dll:ValueProbe",
            "range": {"min": 15, "max": 16}, "count": {"min": 2, "max": 5},
            "area": {"min": {"x": 0, "y": 0}, "max": {"x": 1, "y": 2}},
            "box": {"min": {"x": 0, "y": 0, "z": 0}, "max": {"x": 2, "y": 4, "z": 6}},
            "delay": {"randomize": 1, "value": 1, "length": 0.5},
            "amount": {"randomize": 1, "value": 2, "length": 3},
            "offset": {"randomize": 0, "value": {"x": 3, "y": 4}, "length": {"x": 1, "y": 1}},
            "launch": {"randomize": 1, "value": {"x": 1, "y": 2, "z": 3}, "length": {"x": 0, "y": 1, "z": 2}}}})"});
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_Probe
        // without checking it again.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Probe = GameObject::Find(orrery::String::New("Tuning"))->GetComponent<ValueProbe>();
        ASSERT_NE(m_Probe, nullptr);
    }

    GameTestScene m_Game{{kAssemblyFile}};
    // Borrowed from the running game, which m_Game holds; it is not deleted here.
    ValueProbe* m_Probe = nullptr;
};

// The test runs no frames of its own before reading. For the vector types it looks at the last
// axis, which lies furthest into the field and so would show a wrong offset within it.
TEST_F(ValueRangePlayerTest, TheSceneSetsEveryFieldOfTheEightTypes)
{
    const ValueProbe& p = *m_Probe;
    EXPECT_EQ(p.range.min, 15.0f);
    EXPECT_EQ(p.range.max, 16.0f);
    EXPECT_EQ(p.count.max, 5);
    EXPECT_EQ(p.area.max.y, 2.0f);
    EXPECT_EQ(p.box.max.z, 6.0f);
    EXPECT_TRUE(p.delay.randomize);
    EXPECT_EQ(p.delay.length, 0.5f);
    EXPECT_EQ(p.amount.value, 2);
    EXPECT_FALSE(p.offset.randomize);
    EXPECT_EQ(p.offset.value.y, 4.0f);
    EXPECT_EQ(p.launch.length.z, 2.0f);
}

// Works in three steps: 60 frames checked against their intervals, two frames run from the same
// seed and compared, then the same draws repeated by hand and compared with the first of those
// frames.
TEST_F(ValueRangePlayerTest, SamplesDrawnInPlayedFramesStayInTheirIntervalsAndRepeatUnderTheSameSeed)
{
    std::set<int32_t> amounts, counts;
    for (int frame = 0; frame < 60; ++frame)
    {
        m_Game.RunFrames(1);
        const ValueProbe& p = *m_Probe;
        // Both ends are accepted for floats, unlike the integer draws, whose upper end is
        // excluded.
        EXPECT_TRUE(p.lastRange >= 15.0f && p.lastRange <= 16.0f) << p.lastRange;
        counts.insert(p.lastCount);
        amounts.insert(p.lastAmount);
        EXPECT_TRUE(p.lastArea.x >= 0.0f && p.lastArea.x <= 1.0f && p.lastArea.y >= 0.0f && p.lastArea.y <= 2.0f);
        EXPECT_TRUE(p.box.max.x >= p.lastBox.x && p.box.max.y >= p.lastBox.y && p.box.max.z >= p.lastBox.z &&
                    p.lastBox.x >= 0.0f && p.lastBox.y >= 0.0f && p.lastBox.z >= 0.0f);
        // On the segment from (0, 0, 0) to (2, 4, 6).
        EXPECT_NEAR(p.lastSegment.y, 2.0f * p.lastSegment.x, 1e-5f);
        // Halfway along, the point is (1, 2, 3), so y is twice x and z three times x. The
        // tolerance allows for float rounding.
        EXPECT_NEAR(p.lastSegment.z, 3.0f * p.lastSegment.x, 1e-5f);
        EXPECT_TRUE(p.lastDelay >= 1.0f && p.lastDelay <= 1.5f);
        EXPECT_EQ(p.lastOffset.x, 3.0f) << "not randomised: the value";
        EXPECT_EQ(p.lastOffset.y, 4.0f);
        EXPECT_EQ(p.lastLaunch.x, 1.0f) << "a zero length keeps the axis at its value";
        // Each axis runs from value to value + length: y from 2 to 2 + 1, z from 3 to 3 + 2.
        EXPECT_TRUE(p.lastLaunch.y >= 2.0f && p.lastLaunch.y <= 3.0f && p.lastLaunch.z >= 3.0f && p.lastLaunch.z <= 5.0f);
    }
    // Value 2 with length 3 gives 2, 3 or 4. If the draws are uniform, the chance that 60 of them
    // miss one of the three is about 3 * (2/3)^60, less than one in a billion, so comparing the
    // whole set is practical.
    EXPECT_EQ(amounts, (std::set<int32_t>{2, 3, 4})) << "value + length is never drawn";
    EXPECT_EQ(counts, (std::set<int32_t>{2, 3, 4})) << "max is never drawn";

    Random::InitState(1234);
    m_Game.RunFrames(1);
    // A copy, because the next frame overwrites the probe's fields. A reference would compare the
    // second frame with itself.
    const ValueProbe first = *m_Probe;
    Random::InitState(1234);
    m_Game.RunFrames(1);
    const ValueProbe& again = *m_Probe;
    EXPECT_EQ(again.lastRange, first.lastRange);
    EXPECT_EQ(again.lastCount, first.lastCount);
    EXPECT_EQ(again.lastBox.z, first.lastBox.z);
    EXPECT_EQ(again.lastSegment.x, first.lastSegment.x);
    EXPECT_EQ(again.lastAmount, first.lastAmount);
    EXPECT_EQ(again.lastLaunch.z, first.lastLaunch.z);

    // The frame's draws are these, in this order: nothing else draws between them.
    Random::InitState(1234);
    EXPECT_EQ(m_Probe->range.Random(), first.lastRange);
    EXPECT_EQ(m_Probe->count.Random(), first.lastCount);
    // Kept in a variable since a second call to Random would draw a new point instead of giving
    // the y of this one.
    const Vector2 area = m_Probe->area.Random();
    EXPECT_EQ(area.x, first.lastArea.x);
    EXPECT_EQ(area.y, first.lastArea.y);
    EXPECT_EQ(m_Probe->box.RandomInBox().z, first.lastBox.z);
    EXPECT_EQ(m_Probe->box.Random().x, first.lastSegment.x);
    EXPECT_EQ(m_Probe->delay.Sample(), first.lastDelay);
    EXPECT_EQ(m_Probe->amount.Sample(), first.lastAmount);
    // offset takes nothing from the generator, so launch carries on from the state that amount
    // left behind.
    EXPECT_EQ(m_Probe->offset.Sample().x, first.lastOffset.x);
    EXPECT_EQ(m_Probe->launch.Sample().y, first.lastLaunch.y);
}

TEST_F(ValueRangePlayerTest, AValueThatDoesNotRandomiseDrawsNothing)
{
    Random::InitState(99);
    const Random::State before = Random::get_state();
    // The length is ignored when randomize is false: the answer is exactly 2.5, although the
    // length is 4.
    EXPECT_EQ(RandomizedFloat(false, 2.5f, 4.0f).Sample(), 2.5f);
    EXPECT_EQ(RandomizedInt(false, 7, 3).Sample(), 7);
    EXPECT_EQ(RandomizedVector2(false, Vector2(1, 2), Vector2(3, 3)).Sample().y, 2.0f);
    EXPECT_EQ(RandomizedVector3(false, Vector3(1, 2, 3), Vector3(3, 3, 3)).Sample().z, 3.0f);
    // Equal ends leave a single possible answer, which is returned without a draw.
    EXPECT_EQ(IntRange(3, 3).Random(), 3);
    EXPECT_TRUE(SameState(Random::get_state(), before)) << "no draw";

    // With a zero length the result is 2.5 whether or not a number was drawn, so only the state
    // comparison below can show the draw.
    EXPECT_EQ(RandomizedFloat(2.5f, 0.0f).Sample(), 2.5f);
    EXPECT_FALSE(SameState(Random::get_state(), before)) << "a zero length still draws once randomised";
}

// One row of the table. Integer results are cast to float so that a single type of row serves them
// too.
struct FloatCase
{
    const char* name;
    std::function<float()> actual;
    float expected;
};

// Lerp differs between the types. The float and integer ranges and the randomised values hold t to
// 0..1, so RandomizedFloat with value 1 and length 2 stops at 3 for t = 3. The vector ranges go on
// past their ends: y from 1 to 3 at t = 2 gives 1 + 2 * 2 = 5.
TEST_F(ValueRangePlayerTest, TheOperationsAnswerTheirFormulas)
{
    // Reversed ranges keep their direction: from 6 to 2 at 0.25 is 6 - 4 * 0.25 = 5. Integer
    // results are cut toward zero, so -3 + 3 * 0.5 = -1.5 becomes -1. The largest int rounds up to
    // 2147483648 as a float, which no int32_t can hold, so the conversion back has to saturate.
    // Setting the maximum of a randomised int changes its length and not its value: 10 - 2 = 8.
    const FloatCase cases[] = {
        {"range delta", [] { return MinMaxRange(2, 6).get_Delta(); }, 4.0f},
        {"range mid", [] { return MinMaxRange(2, 6).get_Mid(); }, 4.0f},
        {"range lerp below 0 gives min", [] { return MinMaxRange(2, 6).Lerp(-1.0f); }, 2.0f},
        {"range lerp above 1 gives max", [] { return MinMaxRange(2, 6).Lerp(1.5f); }, 6.0f},
        {"range lerp at the middle", [] { return MinMaxRange(2, 6).Lerp(0.5f); }, 4.0f},
        {"reversed range lerp runs from min", [] { return MinMaxRange(6, 2).Lerp(0.25f); }, 5.0f},
        {"range lerp unclamped at 2", [] { return MinMaxRange(2, 6).LerpUnclamped(2.0f); }, 10.0f},
        {"inverse lerp below min", [] { return MinMaxRange(2, 6).InverseLerp(-3.0f); }, 0.0f},
        {"inverse lerp above max", [] { return MinMaxRange(2, 6).InverseLerp(9.0f); }, 1.0f},
        {"inverse lerp inside", [] { return MinMaxRange(2, 6).InverseLerp(3.0f); }, 0.25f},
        {"reversed inverse lerp maps max to 1", [] { return MinMaxRange(6, 2).InverseLerp(2.0f); }, 1.0f},
        {"inverse lerp of equal ends at them", [] { return MinMaxRange(4, 4).InverseLerp(4.0f); }, 0.0f},
        {"inverse lerp of equal ends above", [] { return MinMaxRange(4, 4).InverseLerp(5.0f); }, 1.0f},
        {"int delta of (3, 3)", [] { return IntRange(3, 3).get_Delta(); }, 0.0f},
        {"int delta", [] { return IntRange(-2, 5).get_Delta(); }, 7.0f},
        {"int lerp truncates 1.5", [] { return static_cast<float>(IntRange(0, 3).Lerp(0.5f)); }, 1.0f},
        {"int lerp truncates -1.5 toward zero", [] { return static_cast<float>(IntRange(-3, 0).Lerp(0.5f)); }, -1.0f},
        {"int lerp clamps", [] { return static_cast<float>(IntRange(0, 3).Lerp(4.0f)); }, 3.0f},
        {"int lerp to the largest int saturates",
         [] { return static_cast<float>(IntRange(0, std::numeric_limits<int32_t>::max()).Lerp(1.0f)); }, 2147483647.0f},
        {"vector2 lerp unclamped", [] { return Vector2Range(Vector2(0, 1), Vector2(2, 3)).Lerp(2.0f).y; }, 5.0f},
        {"vector2 delta", [] { return Vector2Range(Vector2(0, 1), Vector2(2, 3)).get_Delta().y; }, 2.0f},
        {"vector3 lerp unclamped at 2", [] { return Vector3Range(Vector3(1, 1, 1), Vector3(2, 3, 4)).Lerp(2.0f).z; }, 7.0f},
        {"vector3 delta", [] { return Vector3Range(Vector3(1, 1, 1), Vector3(2, 3, 4)).get_Delta().y; }, 2.0f},
        {"randomized float lerp clamps", [] { return RandomizedFloat(false, 1, 2).Lerp(3.0f); }, 3.0f},
        {"randomized int max", [] { return static_cast<float>(RandomizedInt(2, 3).get_Max()); }, 5.0f},
        {"randomized int set max", [] { RandomizedInt v(2, 3); v.set_Max(10); return static_cast<float>(v.length); }, 8.0f},
        {"randomized vector2 lerp (0, 1): low x",
         [] { return RandomizedVector2(Vector2(1, 1), Vector2(2, 4)).Lerp(0.0f, 1.0f).x; }, 1.0f},
        {"randomized vector2 lerp (0, 1): high y",
         [] { return RandomizedVector2(Vector2(1, 1), Vector2(2, 4)).Lerp(0.0f, 1.0f).y; }, 5.0f},
        {"randomized vector3 lerp clamps", [] { return RandomizedVector3(Vector3(1, 1, 1), Vector3(2, 4, 6)).Lerp(9.0f).z; }, 7.0f},
        {"a zero range is valid", [] { return MinMaxRange().Lerp(0.5f) + IntRange().get_Delta(); }, 0.0f},
    };
    // Exact comparison works because the inputs and results here are small binary fractions or
    // whole numbers, apart from the largest int, which rounds to the same float on both sides.
    for (const FloatCase& test : cases)
        EXPECT_EQ(test.actual(), test.expected) << test.name;

    // Both ends belong to the range.
    EXPECT_TRUE(MinMaxRange(1, 2).Contains(1.0f) && MinMaxRange(1, 2).Contains(2.0f) && !MinMaxRange(1, 2).Contains(2.5f));
    EXPECT_TRUE(Vector2Range(Vector2(0, 0), Vector2(1, 1)).Contains(1.0f, 0.0f));
    // One axis outside is enough to fail: x = 0.5 fits, y = 1.5 does not.
    EXPECT_FALSE(Vector2Range(Vector2(0, 0), Vector2(1, 1)).Contains(0.5f, 1.5f));
    EXPECT_TRUE(RandomizedFloat(1, 2).randomize) << "the two-argument form randomises";
}

TEST_F(ValueRangePlayerTest, RangesAndRandomisedNumbersShareOneTextFormat)
{
    EXPECT_EQ(MinMaxRange(1.5f, -2.0f).ToString()->ToUtf8(), "[1.5, -2]");
    EXPECT_EQ(IntRange(3, 7).ToString()->ToUtf8(), "[3, 7]");
    EXPECT_EQ(RandomizedFloat(0.25f, 4.0f).ToString()->ToUtf8(), "[0.25, 4]");
    EXPECT_EQ(RandomizedInt(2, 3).ToString()->ToUtf8(), "[2, 3]");
}
}
}
