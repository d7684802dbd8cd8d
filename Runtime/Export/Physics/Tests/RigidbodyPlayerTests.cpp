// 3D bodies in the running player: a scene built from JSON by the data
// builder holds a body whose probe behaviour reads it through the managed API
// in each fixed update, which runs before that step's simulation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics/Rigidbody.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Tests/Support/GameTestScene.h"

namespace rigidbody_player_test
{
namespace
{
struct StepRecord
{
    float height;
    float velocity;
    float actorX;
};
std::vector<StepRecord> s_Steps;
// Set: the probe moves its transform to this x in its next Update.
float s_MoveTo = 0.0f;
bool s_Move = false;
// Set: the probe turns gravity off and places its body at this height through the body in its next Update.
bool s_Hold = false;
float s_HoldAt = 0.0f;

class BodyProbe : public FenraEngine::ScriptBehaviour
{
public:
    void FixedUpdate()
    {
        FenraEngine::Rigidbody* body = GetComponent<FenraEngine::Rigidbody>();
        IPhysics* physics = GetIPhysics();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(physics, nullptr);
        // The body's state as the physics module gives it: its kit actor's.
        PhysicsBodyState state;
        physics->GetBodyState(*static_cast<::Rigidbody*>(body->GetCachedPtr()), state);
        s_Steps.push_back({get_transform()->get_position().y, body->get_velocity().y, state.position.x});
    }
    void Update()
    {
        if (s_Hold)
        {
            s_Hold = false;
            FenraEngine::Rigidbody* body = GetComponent<FenraEngine::Rigidbody>();
            body->set_useGravity(false);
            body->set_velocity(FenraEngine::Vector3(0.0f, 0.0f, 0.0f));
            body->set_position(FenraEngine::Vector3(0.0f, s_HoldAt, 0.0f));
        }
        if (!s_Move)
            return;
        s_Move = false;
        FenraEngine::Vector3 position = get_transform()->get_position();
        position.x = s_MoveTo;
        get_transform()->set_position(position);
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(BodyProbe, FixedUpdate), ORRERY_METHOD(BodyProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "BodyProbe", ORRERY_CLASS(BodyProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"RigidbodyTests", kClasses};

class RigidbodyPlayerTest : public testing::Test
{
protected:
    void Start(bool kinematic)
    {
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        scene.AddGameObject("Ball",
                            {std::string(R"({"class": "Rigidbody", "fields": {"m_IsKinematic": )") +
                                 (kinematic ? "true" : "false") + "}}",
                             SceneDocument::Script("RigidbodyTests.dll:BodyProbe")},
                            R"({"m_LocalPosition": {"x": 0, "y": 10, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        m_Game.Stop();
        s_Steps.clear();
    }
    // Frames until the probe has seen the fixed updates, within a bound.
    void RunUntilSteps(size_t count)
    {
        for (int frame = 0; frame < 600 && s_Steps.size() < count; ++frame)
            m_Game.RunFrames(1);
        ASSERT_GE(s_Steps.size(), count);
    }

    GameTestScene m_Game{{"RigidbodyTests.dll"}};
};

TEST_F(RigidbodyPlayerTest, ABodyDroppedFrom10MetresIsWhereTheFixedStepPutsItAfterOneSecond)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(60));
    // The steps a record has seen follow from its speed, v = g dt n; after n
    // steps the drop is g dt^2 n (n + 1) / 2. One second is 50 steps of 0.02 s.
    const float step = 0.02f, gravity = 9.81f;
    const StepRecord* afterOneSecond = nullptr;
    for (const StepRecord& record : s_Steps)
    {
        const int steps = int(std::lround(-record.velocity / (gravity * step)));
        EXPECT_NEAR(record.height, 10.0f - gravity * step * step * float(steps * (steps + 1)) / 2.0f, 1e-3f) << steps;
        if (steps == 50)
            afterOneSecond = &record;
    }
    ASSERT_NE(afterOneSecond, nullptr);
    EXPECT_NEAR(afterOneSecond->height, 10.0f - gravity * step * step * 50.0f * 51.0f / 2.0f, 1e-3f);
}

TEST_F(RigidbodyPlayerTest, MovingAKinematicBodysTransformMovesItsKitActorAndItDoesNotFall)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(5));
    s_MoveTo = 4.0f;
    s_Move = true;
    m_Game.RunFrames(1);
    s_Steps.clear();
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(3));
    EXPECT_FLOAT_EQ(s_Steps.back().actorX, 4.0f);
    EXPECT_FLOAT_EQ(s_Steps.back().height, 10.0f);
}

TEST_F(RigidbodyPlayerTest, ABodyWhoseScriptTurnsGravityOffAndPlacesItStaysWhereItWasPut)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(5));
    s_HoldAt = 20.0f;
    s_Hold = true;
    m_Game.RunFrames(1);
    s_Steps.clear();
    ASSERT_NO_FATAL_FAILURE(RunUntilSteps(10));
    // The first fixed update may run before the step that writes the new pose back.
    EXPECT_FLOAT_EQ(s_Steps[1].height, 20.0f);
    EXPECT_FLOAT_EQ(s_Steps.back().height, 20.0f);
    EXPECT_FLOAT_EQ(s_Steps.back().velocity, 0.0f);
}
}
}
