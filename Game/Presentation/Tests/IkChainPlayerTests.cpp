// The IK chain in a played scene: a chain of two arms bends its end onto a
// reachable target over frames; a target already within reach, joints held
// at 0 by their limits and a single joint change nothing but the clamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Presentation/IkChain.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace ik_test
{
namespace
{
using FenraEngine::Vector3;
using Game::IkChain;

std::string At(float x, float y) { return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})"; }

class IkChainPlayerTest : public ::testing::Test
{
protected:
    // Joints at the offsets given (the first at the origin), each about z within the limit; the target placed.
    void Play(const std::vector<float>& armLengths, float limit, Vector3 target, float threshold = 0.1f)
    {
        SceneDocument scene;
        std::string joints;
        const std::string limits = R"("axis": {"x": 0, "y": 0, "z": 1}, "minAngle": )" + std::to_string(-limit) +
                                   R"(, "maxAngle": )" + std::to_string(limit);
        for (size_t i = 0; i <= armLengths.size(); ++i)
        {
            const float offset = i == 0 ? 0.0f : armLengths[i - 1];
            const auto joint = scene.AddGameObject("Joint" + std::to_string(i), {SceneDocument::Script("IkJoint", limits)},
                                                   At(0, offset));
            joints += (joints.empty() ? "" : ", ") + SceneDocument::Reference(joint.components[0]);
        }
        const auto goal = scene.AddGameObject("Target", {}, At(target.x, target.y));
        scene.AddGameObject("Chain", {SceneDocument::Script(
                                         "IkChain", R"("target": )" + SceneDocument::Reference(goal.transform) + R"(, "joints": [)" +
                                                        joints + R"(], "learningRate": 400, "distanceThreshold": )" +
                                                        std::to_string(threshold))});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Chain = FenraEngine::GameObject::Find(orrery::String::New("Chain"))->GetComponent<IkChain>();
        ASSERT_NE(m_Chain, nullptr);
        m_Target = target;
    }
    float Distance() { return m_Chain->DistanceFromTarget(m_Target, m_Chain->angles); }

    GameTestScene m_Game;
    IkChain* m_Chain = nullptr;
    Vector3 m_Target;
};

TEST_F(IkChainPlayerTest, TheChainsEndReachesAReachableTargetWithinItsThreshold)
{
    Play({2, 2}, 90, {2, 3, 0});
    m_Game.RunFrames(1);
    const float start = Distance();
    EXPECT_GT(start, 0.1f);
    m_Game.RunFrames(300);
    EXPECT_LT(Distance(), 0.1f);
    // The joints turned their transforms to the solved angles.
    const Vector3 euler = FenraEngine::GameObject::Find(orrery::String::New("Joint0"))->get_transform()->get_localEulerAngles();
    const float solved = (*m_Chain->angles)[0];
    EXPECT_NEAR(euler.z, solved < 0 ? solved + 360.0f : solved, 1e-2f);
}

TEST_F(IkChainPlayerTest, ATargetAlreadyWithinReachLeavesTheAnglesAlone)
{
    Play({2, 2}, 90, {0, 4, 0});
    m_Game.RunFrames(5);
    EXPECT_EQ((*m_Chain->angles)[0], 0.0f) << "the straight chain already touches the target";
    EXPECT_EQ((*m_Chain->angles)[1], 0.0f);
}

TEST_F(IkChainPlayerTest, JointsWithZeroLimitsStayAtZero)
{
    Play({2, 2}, 0, {2, 2, 0});
    m_Game.RunFrames(20);
    EXPECT_EQ((*m_Chain->angles)[0], 0.0f);
    EXPECT_EQ((*m_Chain->angles)[1], 0.0f);
}

TEST_F(IkChainPlayerTest, ASingleJointIsItsOwnEndAndOnlyClamped)
{
    Play({}, 30, {5, 5, 0});
    m_Game.RunFrames(5);
    EXPECT_EQ((*m_Chain->angles)[0], 0.0f) << "the gradient of a one-joint chain is 0";
}
}
}
