// The bird type asset in a played scene: its defaults, and its part scales
// drawn on the segment between the corners or anywhere in their box.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Creatures/BirdType.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Tests/Support/GameTestScene.h"

namespace creature_test
{
namespace
{
using FenraEngine::Vector3;
using Game::BirdType;

// Checks a newly created bird type asset: its default values and climb curve, then the way its
// part scales are drawn. The scene with one empty object gets the runtime started before SetUp
// creates the asset; no frames are run, and the tests call the asset's methods directly. Since the
// draws are random, they are repeated and checked for what must hold each time.
class BirdTypePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Empty", {});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Type = FenraEngine::ScriptableObject::CreateInstance<BirdType>();
    }

    GameTestScene m_Game;
    BirdType* m_Type = nullptr;
};

TEST_F(BirdTypePlayerTest, DefaultDataGivesNoOffsetNoWobbleAndUnitSizes)
{
    for (int draw = 0; draw < 20; ++draw)
    {
        EXPECT_EQ(m_Type->RandomPartScale(), Vector3(1, 1, 1));
        EXPECT_EQ(m_Type->sizeRange.Random(), 1.0f);
        EXPECT_EQ(m_Type->followOffset.RandomInBox(), Vector3(0, 0, 0));
        EXPECT_EQ(m_Type->wobbleXRange.Random(), 0.0f);
        EXPECT_EQ(m_Type->wobbleYRange.Random(), 0.0f);
        const float escape = m_Type->escapeDuration.Random();
        EXPECT_GE(escape, 5.0f);
        EXPECT_LE(escape, 10.0f);
        const float follow = m_Type->followDuration.Random();
        EXPECT_GE(follow, 20.0f);
        EXPECT_LE(follow, 30.0f);
    }
    EXPECT_EQ(m_Type->wakeDistance, 10.0f);
    EXPECT_EQ(m_Type->extraFloat1, 4.0f);
    EXPECT_EQ(m_Type->extraFloat2, 1.0f);
    EXPECT_EQ(m_Type->lineLengthRange.min, 3.0f);
    EXPECT_EQ(m_Type->lineLengthRange.max, 6.0f);
    // The climb curve runs from (0, 0) to (1, 1) with flat ends.
    EXPECT_FLOAT_EQ(m_Type->climbCurve->Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(m_Type->climbCurve->Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(m_Type->climbCurve->Evaluate(0.5f), 0.5f);
    // A cubic with flat ends gives 3 x 0.01 - 2 x 0.001 = 0.028 here.
    EXPECT_LT(m_Type->climbCurve->Evaluate(0.1f), 0.1f) << "flat at the start, so below the diagonal";
}

TEST_F(BirdTypePlayerTest, UniformPartScalesLieOnTheSegmentOtherwiseAnywhereInTheBox)
{
    m_Type->partScale = Game::Vector3Range(Vector3(1, 1, 1), Vector3(2, 3, 4));
    m_Type->secondPartScale = m_Type->partScale;
    bool offSegment = false;
    for (int draw = 0; draw < 50; ++draw)
    {
        const Vector3 s = m_Type->RandomPartScale();
        // Recovers the position on the segment from x; y and z must fit the same value. For x 1.5
        // it is 0.5, so y is 2 and z is 2.5.
        const float t = s.x - 1.0f;
        EXPECT_NEAR(s.y, 1.0f + 2.0f * t, 1e-4f);
        EXPECT_NEAR(s.z, 1.0f + 3.0f * t, 1e-4f);
        const Vector3 second = m_Type->RandomSecondPartScale();
        EXPECT_NEAR(second.y, 1.0f + 2.0f * (second.x - 1.0f), 1e-4f);
    }
    m_Type->uniformPartScale = false;
    for (int draw = 0; draw < 50; ++draw)
    {
        const Vector3 s = m_Type->RandomPartScale();
        EXPECT_GE(s.x, 1.0f);
        EXPECT_LE(s.z, 4.0f);
        // A free draw may still land near the segment by chance, so one clear miss in 50 draws is
        // enough.
        offSegment = offSegment || std::fabs(s.y - (1.0f + 2.0f * (s.x - 1.0f))) > 1e-3f;
    }
    EXPECT_TRUE(offSegment) << "each axis is drawn alone";
}
}
}
