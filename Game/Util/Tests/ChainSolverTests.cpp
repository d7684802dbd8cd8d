// The two-dimensional chain solver in scenes played by the player: the end of
// a two-link arm follows a falling target with both links keeping their
// lengths, a mirrored arm reaches as well, limits clamp a joint relative to
// its parent, and the weight, the pass count and a fixed aim point change the
// turn as set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Util/ChainSolver2D.h"
#include "Game/Util/Tests/ComponentProbes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace component_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Transform;
using FenraEngine::Vector3;
using Game::ChainSolver2D;

constexpr float kLinkTolerance = 1e-4f;

std::string Position(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}
std::string ChildAt(int64_t parent, float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "z": 0}, "m_Father": )" + SceneDocument::Reference(parent) + "}";
}

// An arm: the solver on "Shoulder" at the origin, "Elbow" one unit along x,
// "Hand" (the end) one unit further; "Target" elsewhere. Extra solver fields
// and transform fields of the shoulder and the target are the case's.
class ChainSolverPlayerTest : public testing::Test
{
protected:
    bool Play(const std::string& solverFields, const std::string& targetFields = Position(1.0f, 1.0f),
              const std::string& shoulderTransform = Position(0.0f, 0.0f), bool elbowLimit = false,
              const std::vector<std::string>& targetComponents = {})
    {
        SceneDocument scene;
        // Ids in order: shoulder 1 (transform 2, solver 3), elbow 4 (5), hand 6 (7), target 8 (9).
        std::string fields = R"("target": )" + SceneDocument::Reference(9) + R"(, "endEffector": )" +
                             SceneDocument::Reference(7);
        if (elbowLimit)
            fields += R"(, "angleLimits": [{"joint": )" + SceneDocument::Reference(5) +
                      R"(, "min": 10, "max": 40}, {"joint": )" + SceneDocument::Reference(5) + R"(, "min": 0, "max": 360}])";
        if (!solverFields.empty())
            fields += ", " + solverFields;
        const auto shoulder = scene.AddGameObject(
            "Shoulder", {Script("ChainSolver2D", fields)},
            shoulderTransform);
        const auto elbow = scene.AddGameObject("Elbow", {}, ChildAt(shoulder.transform, 1.0f, 0.0f));
        const auto hand = scene.AddGameObject("Hand", {}, ChildAt(elbow.transform, 1.0f, 0.0f));
        const auto target = scene.AddGameObject("Target", targetComponents, targetFields);
        EXPECT_EQ(hand.transform, 7);
        EXPECT_EQ(target.transform, 9);
        if (!m_Game.Build(scene.Text()) || !m_Game.Start())
            return false;
        m_Shoulder = FindTransform("Shoulder");
        m_Elbow = FindTransform("Elbow");
        m_Hand = FindTransform("Hand");
        m_Target = FindTransform("Target");
        return m_Shoulder != nullptr && m_Target != nullptr;
    }
    void ExpectLinksKept(const char* when)
    {
        EXPECT_NEAR(Vector3::Distance(m_Shoulder->get_position(), m_Elbow->get_position()), 1.0f, kLinkTolerance) << when;
        EXPECT_NEAR(Vector3::Distance(m_Elbow->get_position(), m_Hand->get_position()), 1.0f, kLinkTolerance) << when;
    }
    float HandToTarget() { return Vector3::Distance(m_Hand->get_position(), m_Target->get_position()); }

    GameTestScene m_Game;
    Transform* m_Shoulder = nullptr;
    Transform* m_Elbow = nullptr;
    Transform* m_Hand = nullptr;
    Transform* m_Target = nullptr;
};

TEST_F(ChainSolverPlayerTest, TheEndFollowsAFallingTargetAndTheLinksKeepTheirLengths)
{
    // A body that gravity pulls down from (0.5, 1.5), through reach of the arm.
    ASSERT_TRUE(Play(R"("iterations": 10)",
                     R"({"m_LocalPosition": {"x": 0.5, "y": 1.5, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0.3826834, "w": 0.9238795}})",
                     Position(0.0f, 0.0f), false, {R"({"class": "Rigidbody2D", "fields": {}})"}));
    const float startY = m_Target->get_position().y;
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Game.RunFrames(1);
        ExpectLinksKept("while the target falls");
        EXPECT_LT(HandToTarget(), 0.05f) << "frame " << frame;
    }
    EXPECT_LT(m_Target->get_position().y, startY - 0.1f) << "the target fell";
    EXPECT_NEAR(m_Hand->get_eulerAngles().z, 45.0f, 0.01f) << "the end takes the target's rotation";
}

TEST_F(ChainSolverPlayerTest, ZeroPassesOnlyCopyTheRotationAndZeroWeightTurnsNoJoint)
{
    ASSERT_TRUE(Play(R"("iterations": 0)", R"({"m_LocalPosition": {"x": 0, "y": 2, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0.7071068, "w": 0.7071068}})"));
    m_Game.RunFrames(2);
    EXPECT_NEAR(m_Hand->get_position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(m_Elbow->get_eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(m_Hand->get_eulerAngles().z, 90.0f, 0.01f);

    m_Shoulder->GetComponent<ChainSolver2D>()->iterations = 5;
    m_Shoulder->GetComponent<ChainSolver2D>()->weight = 0.0f;
    m_Game.RunFrames(2);
    EXPECT_NEAR(m_Hand->get_position().x, 2.0f, 1e-5f) << "weight 0 turns nothing";
    EXPECT_NEAR(m_Hand->get_position().y, 0.0f, 1e-5f);
}

TEST_F(ChainSolverPlayerTest, AFixedAimPointIsReachedWhileTheEndTakesTheTargetsRotation)
{
    ASSERT_TRUE(Play(R"("iterations": 10, "useTargetPoint": 1, "targetPoint": {"x": -1, "y": 1, "z": 0})",
                     R"({"m_LocalPosition": {"x": 5, "y": 5, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0.7071068, "w": 0.7071068}})"));
    m_Game.RunFrames(3);
    EXPECT_LT(Vector3::Distance(m_Hand->get_position(), Vector3(-1.0f, 1.0f, 0.0f)), 0.02f);
    EXPECT_NEAR(m_Hand->get_eulerAngles().z, 90.0f, 0.01f);
    ExpectLinksKept("at the aim point");
}

TEST_F(ChainSolverPlayerTest, AMirroredArmStillReachesTheTarget)
{
    // The shoulder itself mirrored in x: the hand starts at world (-2, 0).
    ASSERT_TRUE(Play(R"("iterations": 10)", Position(-1.0f, 1.0f),
                     R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 0}, "m_LocalScale": {"x": -1, "y": 1, "z": 1}})"));
    m_Game.RunFrames(3);
    EXPECT_LT(HandToTarget(), 0.02f);
    ExpectLinksKept("mirrored");
    m_Target->set_position(Vector3(-0.5f, -1.2f, 0.0f));
    m_Game.RunFrames(3);
    EXPECT_LT(HandToTarget(), 0.02f) << "and follows it below";
    ExpectLinksKept("mirrored, reaching down");
}

TEST_F(ChainSolverPlayerTest, TheFirstLimitOfAJointClampsItRelativeToItsParent)
{
    // The elbow's first limit (10 to 40) applies, not the later whole circle; the
    // target straight below the elbow asks for -90, which wraps to 270 and clamps to 40.
    ASSERT_TRUE(Play(R"("iterations": 1, "weight": 1)", Position(1.0f, -3.0f), Position(0.0f, 0.0f), true));
    ChainSolver2D* solver = m_Shoulder->GetComponent<ChainSolver2D>();
    solver->iterations = 0;
    m_Game.RunFrames(1);
    // One pass with the shoulder held: turn only the elbow.
    solver->iterations = 1;
    solver->weight = 1.0f;
    m_Game.RunFrames(1);
    const float relative = std::fmod(m_Elbow->get_eulerAngles().z - m_Shoulder->get_eulerAngles().z + 360.0f, 360.0f);
    EXPECT_GE(relative, 10.0f - 0.01f);
    EXPECT_LE(relative, 40.0f + 0.01f);
    ExpectLinksKept("with a limited joint");

    // Edited limits are brought into a whole turn.
    (*solver->angleLimits)[0]->min = -20.0f;
    (*solver->angleLimits)[0]->max = 400.0f;
    solver->OnValidate();
    EXPECT_FLOAT_EQ((*solver->angleLimits)[0]->min, 0.0f);
    EXPECT_FLOAT_EQ((*solver->angleLimits)[0]->max, 360.0f);
    EXPECT_FLOAT_EQ((*solver->angleLimits)[1]->max, 360.0f);
}

struct ClampCase
{
    float angle, min, max, expected;
};
TEST(ChainSolverAngles, ClampAngleWrapsIntoAWholeTurnBeforeClamping)
{
    const ClampCase cases[] = {
        {350.0f, 10.0f, 40.0f, 40.0f}, {-5.0f, 10.0f, 40.0f, 40.0f}, {5.0f, 10.0f, 40.0f, 10.0f},
        {25.0f, 10.0f, 40.0f, 25.0f},  {745.0f, 0.0f, 360.0f, 25.0f}, {-350.0f, 0.0f, 360.0f, 10.0f},
        {360.0f, 0.0f, 360.0f, 0.0f},
    };
    for (const ClampCase& test : cases)
        EXPECT_NEAR(ChainSolver2D::ClampAngle(test.angle, test.min, test.max), test.expected, 1e-4f)
            << test.angle << " in " << test.min << ".." << test.max;
}

struct SignedAngleCase
{
    Vector3 from, to;
    float expected;
};
TEST(ChainSolverAngles, TheSignedAngleIsPositiveWhenTheSecondVectorLiesClockwise)
{
    const SignedAngleCase cases[] = {
        {{1, 0, 0}, {0, -1, 0}, 90.0f},
        {{1, 0, 0}, {0, 1, 0}, -90.0f},
        {{1, 0, 0}, {1, 0, 0}, 0.0f},
        {{1, 0, 0}, {-1, 0, 0}, 180.0f},
        {{0, 2, 0}, {1, 1, 0}, 45.0f},
    };
    for (const SignedAngleCase& test : cases)
        EXPECT_NEAR(ChainSolver2D::SignedAngle2D(test.from, test.to), test.expected, 1e-3f) << test.expected;
}
}
}
