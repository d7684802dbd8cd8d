#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class PhysicsManager2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    PhysicsManager2D& Manager() { return GetPhysicsManager2D(); }

    // An interpolating body moving at (10, 0) without gravity, after two steps of 0.1.
    Rigidbody2D& StepInterpolatedBody(GameObject& gameObject)
    {
        Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
        body.m_Interpolate = 1;
        Add<TestCircleCollider2D>(gameObject);
        gameObject.Activate();
        settings->SetGravity(Vector2f(0.0f, 0.0f));
        body.SetVelocity(Vector2f(10.0f, 0.0f));
        EXPECT_TRUE(Manager().Simulate(0.1f));
        EXPECT_TRUE(Manager().Simulate(0.1f));
        return body;
    }
};

TEST_F(PhysicsManager2DTest, AWorldOfTheGroundBodyAloneDoesNothing)
{
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DFixedUpdate], &Physics2DFixedUpdateSlot);
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DInterpolation], &Physics2DAfterFixedUpdateSlot);
    EXPECT_TRUE(Manager().IsWorldEmpty());
    LogCapture log;
    EXPECT_TRUE(Manager().Simulate(-0.01f));
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST_F(PhysicsManager2DTest, ANegativeTimeIsRefused)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    LogCapture log;
    EXPECT_FALSE(Manager().Simulate(-0.01f));
    EXPECT_TRUE(log.HasMessage("Physics2D.Simulate(...) was called with a negative time.  This is not supported "
                               "therefore the simulation was not run."));
    EXPECT_EQ(body.GetBody()->GetPosition().y, 5.0f);
}

TEST_F(PhysicsManager2DTest, BodyPosesAreWrittenBackToTheirTransforms)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 5.0f, 3.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    body.SetAngularVelocity(90.0f);
    settings->SetGravity(Vector2f(0.0f, 0.0f));
    ASSERT_TRUE(Manager().Simulate(0.5f));

    const Transform* transform = static_cast<Transform*>(gameObject.QueryTransform());
    const Vector3f position = transform->GetPosition();
    EXPECT_NEAR(position.x, 0.5f, 1e-5f);
    EXPECT_EQ(position.y, 5.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_NEAR(ZAngleOfRotation(transform->GetRotation()), body.GetBody()->GetAngle(), 1e-5f);
    EXPECT_EQ(body.GetInterpolation().step.position, position);
}

TEST_F(PhysicsManager2DTest, DeepBodiesShareTheLastDepthList)
{
    Transform* parent = nullptr;
    GameObject* deepest = nullptr;
    for (int depth = 0; depth <= 70; ++depth)
    {
        GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
        Transform* transform = static_cast<Transform*>(gameObject.QueryTransform());
        if (parent != nullptr)
            transform->SetParent(parent, 0);
        gameObject.Activate();
        parent = transform;
        deepest = &gameObject;
    }
    Rigidbody2D& body = Add<Rigidbody2D>(*deepest);
    body.AwakeAfterLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(Manager().FindDepthList(body), 63);
}

TEST_F(PhysicsManager2DTest, TurningABodyOverTheShortWayRestoresItsSpinAfterTheStep)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    settings->SetGravity(Vector2f(0.0f, 0.0f));
    body.GetBody()->SetPositionAndAngle(b2Vector2D(0.0f, 0.0f), 10.0f * 0.017453292f);
    body.MoveRotation(350.0f);
    ASSERT_TRUE(Manager().Simulate(0.02f));
    EXPECT_NEAR(body.GetBody()->GetAngle(), -10.0f * 0.017453292f, 1e-4f);
    EXPECT_FALSE(body.GetInterpolation().rotationMovePending);
    EXPECT_EQ(body.GetBody()->m_AngularDamping, 0.05f);
}
}

namespace
{
// Steps the world again from inside the step.
struct ReenteringListener : b2ContactListener
{
    void BeginContact(b2Contact*) override { result = GetPhysicsManager2D().Simulate(0.02f); }
    bool result = true;
};

TEST_F(PhysicsManager2DTest, ASimulateFromInsideAStepIsRefused)
{
    for (float x : {0.0f, 0.1f})
    {
        GameObject& gameObject = Make(Vector3f(x, 0.0f, 0.0f));
        Add<Rigidbody2D>(gameObject);
        Add<TestCircleCollider2D>(gameObject);
        gameObject.Activate();
    }
    ReenteringListener listener;
    b2ContactListener* previous = World().GetContactManager().m_ContactListener;
    World().SetContactListener(&listener);
    LogCapture log;
    EXPECT_TRUE(Manager().Simulate(0.02f));
    World().SetContactListener(previous);
    EXPECT_FALSE(listener.result);
    EXPECT_TRUE(log.HasMessage("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as "
                               "it can cause many side effects therefore the simulation was not run."));
}

TEST_F(PhysicsManager2DTest, InterpolatedBodiesLieBetweenTheirLastTwoStepPoses)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 7.0f));
    Rigidbody2D& body = StepInterpolatedBody(gameObject);
    EXPECT_TRUE(body.GetInterpolation().hasPreviousPose);
    // Without a time manager no time has passed since the last step: the previous pose shows.
    Manager().InterpolateBodies();
    const Vector3f position = static_cast<Transform*>(gameObject.QueryTransform())->GetPosition();
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_EQ(position.z, 7.0f);
}
}

namespace
{
TEST_F(PhysicsManager2DTest, AScriptMoveTeleportsAnInterpolatingBodyButTheManagersWritesDoNot)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& body = StepInterpolatedBody(gameObject);
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 2.0f, 1e-4f);
    Manager().InterpolateBodies();
    Manager().SyncTransforms();
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 2.0f, 1e-4f);
    EXPECT_TRUE(body.GetInterpolation().hasPreviousPose);

    static_cast<Transform*>(gameObject.QueryTransform())->SetPosition(Vector3f(50.0f, 1.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 50.0f);
    EXPECT_EQ(body.GetBody()->GetPosition().y, 1.0f);
    EXPECT_FALSE(body.GetInterpolation().hasPreviousPose);
    EXPECT_EQ(body.GetInterpolation().previous.position, Vector3f(50.0f, 1.0f, 0.0f));
}
}
