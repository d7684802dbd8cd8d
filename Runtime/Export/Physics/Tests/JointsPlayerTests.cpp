// Hinge joints and mesh colliders in the running player: scenes built from
// JSON by the data builder hold a pendulum on a hinge to the world (its
// anchor one metre to the body's left, its axis z), whose probe records the
// body in each fixed update and hears "OnJointBreak" (also when the body it
// is connected to is deactivated); and a box dropped on a mesh collider over
// the built-in cube.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics/Rigidbody.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Tests/Support/GameTestScene.h"

namespace joints_player_test
{
namespace
{
// What the probe saw in one fixed update: the world position, the spin about z in radians per
// second, and whether the game object still had its hinge.
struct StepRecord
{
    float x, y, z;
    float spin;
    bool hasJoint;
};
// Both lists are filled by the probe inside the player and read by the test between frames. They
// outlive a test, so TearDown has to empty them.
std::vector<StepRecord> s_Steps;
std::vector<float> s_BreakForces;

// Also placed on the crate of the mesh collider test, which has no hinge; there hasJoint is simply
// false and only the position is used.
class PendulumProbe : public FenraEngine::ScriptBehaviour
{
public:
    void FixedUpdate()
    {
        const FenraEngine::Vector3 p = get_transform()->get_position();
        FenraEngine::Rigidbody* body = GetComponent<FenraEngine::Rigidbody>();
        // A fatal assertion leaves just this method, so a probe without a body records no step,
        // and RunUntilSteps then fails too.
        ASSERT_NE(body, nullptr);
        PhysicsBodyState state;
        // The angular velocity comes from the physics module, through the native body behind the
        // managed one, while the position above is the transform's.
        GetIPhysics()->GetBodyState(*static_cast<::Rigidbody*>(body->GetCachedPtr()), state);
        const GameObject* gameObject = static_cast<::Component*>(GetCachedPtr())->GetGameObjectPtr();
        // The native game object is asked again in each step instead of keeping a joint pointer,
        // which would dangle once the joint breaks and is destroyed.
        const bool hasJoint = gameObject->QueryComponentByType(Fenra::HingeJoint::s_ClassTypeRecord) != nullptr;
        s_Steps.push_back({p.x, p.y, p.z, state.angularVelocity.z, hasJoint});
    }
    void OnJointBreak(float force) { s_BreakForces.push_back(force); }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(PendulumProbe, FixedUpdate),
                                                  ORRERY_METHOD(PendulumProbe, OnJointBreak)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "PendulumProbe", ORRERY_CLASS(PendulumProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"JointsTests", kClasses};

constexpr float kPi = 3.14159265f;

class JointsPlayerTest : public testing::Test
{
protected:
    // The pendulum at (1, 5, 0) on a hinge at (0, 5, 0); hingeFields and bodyFields join the defaults.
    void StartPendulum(const std::string& hingeFields, const std::string& bodyFields = R"("m_Mass": 1)")
    {
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        // The hinge names no connected body and so holds to the world. The comma is added only
        // when there are hinge fields, since a trailing one would spoil the JSON. A caller's
        // bodyFields replace the default argument, so the motor test has to repeat the mass.
        scene.AddGameObject("Pendulum",
                            {R"({"class": "Rigidbody", "fields": {)" + bodyFields + "}}",
                             R"({"class": "HingeJoint", "fields": {"m_Axis": {"x": 0, "y": 0, "z": 1},
                                 "m_Anchor": {"x": -1, "y": 0, "z": 0})" +
                                 (hingeFields.empty() ? "" : ", " + hingeFields) + "}}",
                             SceneDocument::Script("JointsTests.dll:PendulumProbe")},
                            R"({"m_LocalPosition": {"x": 1, "y": 5, "z": 0}})");
        // A fatal failure in a helper returns from the helper alone; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        // The player stops before the lists are cleared, so no late fixed update can leave a
        // record for the next test.
        m_Game.Stop();
        s_Steps.clear();
        s_BreakForces.clear();
    }
    // The count is the total since the test began, not a number of further steps. A frame need not
    // hold exactly one fixed update, so frames run until enough records exist, at most 900, and
    // there may be more records than asked for.
    void RunUntilSteps(size_t count)
    {
        for (int frame = 0; frame < 900 && s_Steps.size() < count; ++frame)
            m_Game.RunFrames(1);
        ASSERT_GE(s_Steps.size(), count);
    }
    // The body's angle about the hinge, from its start on the right.
    static float Angle(const StepRecord& record) { return std::atan2(record.y - 5.0f, record.x); }

    GameTestScene m_Game{{"JointsTests.dll"}};
};

TEST_F(JointsPlayerTest, AHingeKeepsItsBodyOnTheCircleAboutItsAxis)
{
    ASSERT_NO_FATAL_FAILURE(StartPendulum(""));
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(80));
    float lowest = 5.0f;
    for (const StepRecord& record : s_Steps)
    {
        // The hinge lies at (0, 5), so the distance from there must stay at the anchor's one metre
        // throughout the swing, within what the solver lets it drift.
        EXPECT_NEAR(std::hypot(record.x, record.y - 5.0f), 1.0f, 0.03f);
        EXPECT_NEAR(record.z, 0.0f, 0.01f);
        lowest = std::min(lowest, record.y);
    }
    // The circle's lowest point is y = 4; coming below 4.05 shows that the body really swung and
    // did not just hang where it began.
    EXPECT_LT(lowest, 4.05f) << "the pendulum swings down through the bottom";
    EXPECT_TRUE(s_BreakForces.empty());
}

TEST_F(JointsPlayerTest, HingeLimitsHoldTheSwingBetweenTheirAngles)
{
    ASSERT_NO_FATAL_FAILURE(StartPendulum(R"("m_UseLimits": true, "m_Limits": {"min": -30, "max": 30,
        "bounciness": 0, "bounceMinVelocity": 0.2, "contactDistance": 0})"));
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(80));
    // The start is angle 0. At the limit of -30 degrees the body is at about (0.866, 4.5), and
    // atan2(-0.5, 0.866) gives -0.524 radians, the value expected below.
    float lowestAngle = 0.0f;
    for (const StepRecord& record : s_Steps)
        lowestAngle = std::min(lowestAngle, Angle(record));
    // Falling turns the body clockwise about z: the negative end holds it.
    EXPECT_NEAR(lowestAngle, -30.0f * kPi / 180.0f, 0.06f);
}

TEST_F(JointsPlayerTest, AHingeMotorTurnsTheBodyAtItsTargetVelocity)
{
    ASSERT_NO_FATAL_FAILURE(StartPendulum(R"("m_UseMotor": true, "m_Motor": {"targetVelocity": 90, "force": 100,
        "freeSpin": 0})",
                                          R"("m_Mass": 1, "m_UseGravity": false)"));
    // At 90 degrees a second, 60 steps of 0.02 s turn the body by about 108 degrees, or 1.9
    // radians. Beyond 180 degrees, near step 100, atan2 would jump to negative angles and the
    // check of Angle would fail, so the count must stay well below that.
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(60));
    EXPECT_NEAR(s_Steps.back().spin, 90.0f * kPi / 180.0f, 0.05f);
    EXPECT_GT(Angle(s_Steps.back()), 0.5f) << "a positive target velocity turns the body positively about the axis";
}

TEST_F(JointsPlayerTest, AHingeBreaksPastItsBreakForceTellsItsGameObjectOnceAndIsGone)
{
    // Swinging through the bottom, the hinge holds well over the body's 9.81 N weight.
    ASSERT_NO_FATAL_FAILURE(StartPendulum(R"("m_BreakForce": 15)"));
    // Long enough for the swing, the break and the fall after it. A point mass let go from the
    // horizontal pulls with three times its weight at the bottom, about 29 N, well past the limit
    // of 15 N.
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(150));
    ASSERT_EQ(s_BreakForces.size(), 1u);
    EXPECT_GT(s_BreakForces[0], 15.0f);
    EXPECT_FALSE(s_Steps.back().hasJoint) << "a broken joint is destroyed";
    // The first record still has the joint, so its absence at the end is due to the break and not
    // to a hinge that was never made.
    EXPECT_TRUE(s_Steps.front().hasJoint);
    // On the hinge the body could not get below y = 4, so a height under 3 is reached only by
    // falling free.
    EXPECT_LT(s_Steps.back().y, 3.0f) << "the body falls free";
}

TEST_F(JointsPlayerTest, AHingeWhoseConnectedBodyIsDeactivatedBreaksTellingItsGameObjectOnce)
{
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    // The weight is added first because the pendulum's JSON needs a reference to its Rigidbody,
    // the first component in its list. Gravity is off for both bodies, so no load on the hinge can
    // be what breaks it.
    const SceneDocument::Placed weight =
        scene.AddGameObject("Weight", {R"({"class": "Rigidbody", "fields": {"m_Mass": 1, "m_UseGravity": false}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 5, "z": 0}})");
    scene.AddGameObject("Pendulum",
                        {R"({"class": "Rigidbody", "fields": {"m_Mass": 1, "m_UseGravity": false}})",
                         R"({"class": "HingeJoint", "fields": {"m_Axis": {"x": 0, "y": 0, "z": 1},
                             "m_Anchor": {"x": -1, "y": 0, "z": 0}, "m_ConnectedBody": )" +
                             SceneDocument::Reference(weight.components[0]) + "}}",
                         SceneDocument::Script("JointsTests.dll:PendulumProbe")},
                        R"({"m_LocalPosition": {"x": 1, "y": 5, "z": 0}})");
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    ASSERT_TRUE(m_Game.Start());
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(10));
    // The joint must still be there before the weight is switched off; otherwise the break could
    // not be put down to that.
    ASSERT_TRUE(s_Steps.back().hasJoint);
    FenraEngine::GameObject* weightObject = FenraEngine::GameObject::Find(orrery::String::New("Weight"));
    ASSERT_NE(weightObject, nullptr);
    weightObject->SetActive(false);
    // The argument is worked out once, before the loop, and so asks for ten records more than
    // there are now.
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(s_Steps.size() + 10));
    EXPECT_EQ(s_BreakForces.size(), 1u) << "the joint that lost its connected body breaks with its message";
    EXPECT_FALSE(s_Steps.back().hasJoint) << "and is destroyed";
}

TEST_F(JointsPlayerTest, ABoxDroppedOnAMeshColliderComesToRestAtItsSurface)
{
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    // The returned number is what the mesh reference below carries as its fileID to point into
    // that resource file.
    const int32_t resources = scene.AddExternal("Library/fenra default resources");
    // The built-in cube, one metre a side, scaled flat: its top lies at y = 0.5.
    scene.AddGameObject("Ground",
                        {R"({"class": "MeshCollider", "fields": {"m_Mesh": {"fileID": )" + std::to_string(resources) +
                         R"(, "pathID": 10202}}})"},
                        R"({"m_LocalScale": {"x": 10, "y": 1, "z": 10}})");
    // The crate's underside starts at y = 2.5, two metres above the ground's top. That fall takes
    // about 0.64 s, or 32 steps, so 150 steps leave time to settle.
    scene.AddGameObject("Crate",
                        {R"({"class": "Rigidbody", "fields": {"m_Mass": 1}})",
                         R"({"class": "BoxCollider", "fields": {"m_Size": {"x": 1, "y": 1, "z": 1}}})",
                         SceneDocument::Script("JointsTests.dll:PendulumProbe")},
                        R"({"m_LocalPosition": {"x": 2, "y": 3, "z": 1.5}})");
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    ASSERT_TRUE(m_Game.Start());
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(150));
    // The ground's top at 0.5 plus half the crate's height of 1 puts its centre at 1.0.
    EXPECT_NEAR(s_Steps.back().y, 1.0f, 0.02f);
    // It lands across the seam of the top face's two triangles and stays where it fell.
    EXPECT_NEAR(s_Steps.back().x, 2.0f, 0.02f);
    EXPECT_NEAR(s_Steps.back().z, 1.5f, 0.02f);
}
}
}
