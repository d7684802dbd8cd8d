/*
 * Drives the 2D physics manager through whole steps and checks what it does around them: refusing
 * bad calls, writing poses back, interpolating, syncing moved Transforms, breaking joints and
 * remaking the world. A typical test makes an inactive game object, adds components, activates it,
 * then calls Simulate or SyncTransforms and compares the solver body with the Transform. Game
 * objects belong to the scene fixture, which destroys them at the end. Expected numbers follow
 * from the speeds and step lengths given in each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Modules/Physics2D/Solver/Joints.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Adds the scene fixture to the world one, so Make and Add are available and everything made
// through them is cleaned up after each test.
class PhysicsManager2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    PhysicsManager2D& Manager() { return GetPhysicsManager2D(); }

    // An interpolating body moving at (10, 0) without gravity, after two steps of 0.1.
    Rigidbody2D& StepInterpolatedBody(GameObject& gameObject)
    {
        Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
        // Set before activation, so the body is already interpolating when its first step runs.
        body.m_Interpolate = 1;
        Add<TestCircleCollider2D>(gameObject);
        gameObject.Activate();
        settings->SetGravity(Vector2f(0.0f, 0.0f));
        body.SetVelocity(Vector2f(10.0f, 0.0f));
        // Each step covers 10 * 0.1 = 1 unit, so the previous pose ends at x = 1 and the current
        // one at x = 2. EXPECT is used because the ASSERT macros cannot be used in a function that
        // returns a value.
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
    // The empty world is noticed before the time is checked: a negative step succeeds without a
    // message here, yet is refused once a body exists.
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
    // An exact comparison, since a refused step must not move the body at all.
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
    // At 1 unit a second for half a second, x reaches 0.5.
    ASSERT_TRUE(Manager().Simulate(0.5f));

    const Transform* transform = static_cast<Transform*>(gameObject.QueryTransform());
    const Vector3f position = transform->GetPosition();
    EXPECT_NEAR(position.x, 0.5f, 1e-5f);
    EXPECT_EQ(position.y, 5.0f);
    // The solver has no z axis, so the write-back must keep the Transform's own z.
    EXPECT_EQ(position.z, 3.0f);
    // Compared with the solver's angle and not with 45 degrees, because angular damping slows the
    // spin a little during the step.
    EXPECT_NEAR(ZAngleOfRotation(transform->GetRotation()), body.GetBody()->GetAngle(), 1e-5f);
    EXPECT_EQ(body.GetInterpolation().step.position, position);
}

TEST_F(PhysicsManager2DTest, DeepBodiesShareTheLastDepthList)
{
    Transform* parent = nullptr;
    GameObject* deepest = nullptr;
    // Builds a chain of 71 objects, so the deepest has 70 ancestors. That is past the last depth
    // list, 63, which must then take it.
    for (int depth = 0; depth <= 70; ++depth)
    {
        GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
        Transform* transform = static_cast<Transform*>(gameObject.QueryTransform());
        if (parent != nullptr)
            transform->SetParent(parent, 0);
        // Each parent is active before its child is made and attached.
        gameObject.Activate();
        parent = transform;
        deepest = &gameObject;
    }
    Rigidbody2D& body = Add<Rigidbody2D>(*deepest);
    // The object is already active when the body is added, so the test wakes the component itself.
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
    // From 10 degrees, 350 can be reached by turning +340 or -20. The short way ends at -10
    // degrees, which is the angle expected below.
    body.MoveRotation(350.0f);
    ASSERT_TRUE(Manager().Simulate(0.02f));
    EXPECT_NEAR(body.GetBody()->GetAngle(), -10.0f * 0.017453292f, 1e-4f);
    EXPECT_FALSE(body.GetInterpolation().rotationMovePending);
    // The damping must be back at 0.05 after the step, or the rotation move would have a lasting
    // effect on the body.
    EXPECT_EQ(body.GetBody()->m_AngularDamping, 0.05f);
}
}

namespace
{
// Steps the world again from inside the step.
struct ReenteringListener : b2ContactListener
{
    void BeginContact(b2Contact*) override { result = GetPhysicsManager2D().Simulate(0.02f); }
    // Starts as true so that the test fails if the callback never runs, as well as if the inner
    // step is accepted.
    bool result = true;
};

TEST_F(PhysicsManager2DTest, ASimulateFromInsideAStepIsRefused)
{
    // Circles of radius 0.5 with centres 0.1 apart overlap, so the first step begins a contact and
    // calls the listener.
    for (float x : {0.0f, 0.1f})
    {
        GameObject& gameObject = Make(Vector3f(x, 0.0f, 0.0f));
        Add<Rigidbody2D>(gameObject);
        Add<TestCircleCollider2D>(gameObject);
        gameObject.Activate();
    }
    ReenteringListener listener;
    // The listener is a local, so the world gets its previous one back before this one goes out of
    // scope.
    b2ContactListener* previous = World().GetContactManager().m_ContactListener;
    World().SetContactListener(&listener);
    LogCapture log;
    // Refusing the inner call must not spoil the outer step, which still reports success.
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
    // The last step left the body at x = 2, so 1 shows that the previous pose was written. The z
    // of 7 comes from the Transform.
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
    // Writes the previous pose, x = 1, into the Transform. If the sync took this for a move by a
    // script, the body would be pulled back from 2 to 1.
    Manager().InterpolateBodies();
    Manager().SyncTransforms();
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 2.0f, 1e-4f);
    EXPECT_TRUE(body.GetInterpolation().hasPreviousPose);

    // A move from outside the manager must win: the body jumps there and its pose history is
    // dropped. The previous position is also set to the new place, so no blend can start from the
    // old one.
    static_cast<Transform*>(gameObject.QueryTransform())->SetPosition(Vector3f(50.0f, 1.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 50.0f);
    EXPECT_EQ(body.GetBody()->GetPosition().y, 1.0f);
    EXPECT_FALSE(body.GetInterpolation().hasPreviousPose);
    EXPECT_EQ(body.GetInterpolation().previous.position, Vector3f(50.0f, 1.0f, 0.0f));
}
}

namespace
{
TEST_F(PhysicsManager2DTest, TheModuleRegistersItsInterfaceAndItsSlotsReachTheManager)
{
    // The interface and the manager are one object, so calls through either act on the same state.
    EXPECT_EQ(GetIPhysics2D(), &Manager());
    // Stamps the module name on the class records, checked here on two of them.
    RegisterModule_Physics2D();
    EXPECT_STREQ(Rigidbody2D::s_ClassTypeRecord.module, "Physics2D");
    EXPECT_STREQ(EdgeCollider2D::s_ClassTypeRecord.module, "Physics2D");

    IPhysics2D& physics = *GetIPhysics2D();
    physics.SetAutoSyncTransforms(false);
    EXPECT_FALSE(settings->m_AutoSyncTransforms);
    EXPECT_FALSE(physics.GetAutoSyncTransforms());
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    body.SetVelocity(Vector2f(3.0f, 0.0f));
    EXPECT_EQ(physics.GetRigidbodyVelocity(body), Vector2f(3.0f, 0.0f));
    EXPECT_FALSE(physics.IsRigidbodyKinematic(body));
    // Without automatic syncing a moved Transform waits for an explicit sync.
    static_cast<Transform*>(gameObject.QueryTransform())->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    // With the switch off this call changes nothing, and the body stays at 0 while the move
    // remains pending.
    physics.AutoSyncTransforms();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 0.0f);
    physics.SetAutoSyncTransforms(true);
    // The move made while the switch was off was not lost: the first call after turning it on
    // brings the body to 5.
    physics.AutoSyncTransforms();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 5.0f);
}

TEST_F(PhysicsManager2DTest, ParticleForcesPushDynamicBodiesAtTheirPoints)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    // Put to sleep first, so that being awake afterwards shows that the force woke it.
    body.SetAsleep(true);
    ParticleForceList forces(kMemTempAlloc);
    ParticleForceRecord& record = forces.Append();
    record.force = Vector3f(0.0f, 10.0f, 0.0f);
    // The point is 1 unit right of the centre and the force is 10 upwards, so the torque is 1 * 10
    // - 0 * 0 = 10.
    record.applicationPoint = Vector3f(1.0f, 0.0f, 0.0f);
    record.rigidbody = &body;
    // A record without a rigid body must be passed over and not dereferenced.
    forces.Append().rigidbody = nullptr;
    Manager().ApplyParticleForces(forces);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(body.GetBody()->m_Force.y, 10.0f);
    EXPECT_EQ(body.GetBody()->m_Torque, 10.0f);

    // Zero torque afterwards shows both that the earlier 10 is gone and that a kinematic body
    // takes no new force.
    body.SetBodyType(kRigidbodyKinematic, false);
    Manager().ApplyParticleForces(forces);
    EXPECT_EQ(body.GetBody()->m_Torque, 0.0f);
}

// Shares the setup of one body welded to the ground, with the joint component and a message
// receiver together on a second object.
class BreakableJoint2DTest : public PhysicsManager2DTest
{
protected:
    // A body welded to the ground by a joint on a GameObject of its own.
    void MakeWeldedBody()
    {
        GameObject& bodyObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
        body = &Add<Rigidbody2D>(bodyObject);
        Add<TestCircleCollider2D>(bodyObject);
        bodyObject.Activate();
        // The break message goes to the joint's own GameObject, so the receiver sits beside the
        // joint and not on the body.
        GameObject& jointObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
        joint = &Add<TestJoint2D>(jointObject);
        receiver = &Add<TestContactReceiver2D>(jointObject);
        jointObject.Activate();
        b2WeldJointDef definition;
        definition.bodyA = Manager().GetGroundBody();
        definition.bodyB = body->GetBody();
        // TestJoint2D has two bases, so the pointer is converted to its Joint2DOwner part before
        // it is stored as user data.
        definition.userData = static_cast<Joint2DOwner*>(joint);
        // Kept in the component so that DestroySolverJoint can remove it from the world when the
        // component goes.
        joint->joint = World().CreateJoint(definition);
        settings->SetGravity(Vector2f(0.0f, 0.0f));
    }

    // These point to the objects of the latest MakeWeldedBody call; the scene fixture owns them. A
    // break destroys the joint component, after which its pointer must not be used.
    Rigidbody2D* body = nullptr;
    TestJoint2D* joint = nullptr;
    TestContactReceiver2D* receiver = nullptr;
};

TEST_F(BreakableJoint2DTest, AJointBreaksOnTheMagnitudeOfItsTorqueEitherWay)
{
    // A signed comparison would let -100 stay under the limit of 1, so both directions are tried.
    for (float torque : {100.0f, -100.0f})
    {
        MakeWeldedBody();
        joint->breakTorque = 1.0f;
        // Read before the step, because the break destroys the component.
        const int jointID = joint->GetInstanceID();
        body->AddTorque(torque, kForceModeForce);
        ASSERT_TRUE(Manager().Simulate(0.02f));
        // ASSERT guards the access to the first entry, which needs exactly this one message to
        // have arrived.
        ASSERT_EQ(receiver->Names(), "OnJointBreak2D") << torque;
        EXPECT_EQ(receiver->received[0].otherColliderID, jointID);
        EXPECT_EQ(Object::FindLiveObject(jointID), nullptr) << torque;
    }
}

TEST_F(BreakableJoint2DTest, NoJointBreaksWithoutAStepLengthOrBelowItsLimits)
{
    MakeWeldedBody();
    // With limits of 0 the slightest load could break the joint, so its survival is due to the
    // step length of 0.
    joint->breakForce = 0.0f;
    joint->breakTorque = 0.0f;
    body->AddTorque(100.0f, kForceModeForce);
    body->AddForce(Vector2f(100.0f, 0.0f), kForceModeForce);
    ASSERT_TRUE(Manager().Simulate(0.0f));
    EXPECT_EQ(receiver->Names(), "");
    // Now the step has a length but the limits are out of reach: an infinite force and a torque of
    // 1e9 against an applied 100.
    joint->breakForce = INFINITY;
    joint->breakTorque = 1e9f;
    ASSERT_TRUE(Manager().Simulate(0.02f));
    EXPECT_EQ(receiver->Names(), "");
    EXPECT_NE(Object::FindLiveObject(joint->GetInstanceID()), nullptr);
}

TEST_F(BreakableJoint2DTest, MovingOrScalingABodysTransformRefreshesItsJoints)
{
    MakeWeldedBody();
    Transform* transform = static_cast<Transform*>(body->GetGameObjectPtr()->QueryTransform());
    transform->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(joint->refreshCount, 1);
    transform->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(joint->refreshCount, 2);
    // Nothing has changed since the last sync, so the count must stay at 2; a refresh on every
    // sync would make it 3.
    Manager().SyncTransforms();
    EXPECT_EQ(joint->refreshCount, 2);
}

TEST_F(PhysicsManager2DTest, CollidersAreRebuiltOnlyWhenTheirPoseInTheBodyOrTheBodyScaleChanges)
{
    GameObject& parent = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Add<Rigidbody2D>(parent);
    BoxCollider2D& own = Add<BoxCollider2D>(parent);
    GameObject& child = Make(Vector3f(2.0f, 0.0f, 0.0f));
    Transform* childTransform = static_cast<Transform*>(child.QueryTransform());
    Transform* parentTransform = static_cast<Transform*>(parent.QueryTransform());
    // Keeping the world pose leaves the child at x = 2 relative to the parent, which is the circle
    // centre expected at first.
    childTransform->SetParent(parentTransform, Transform::kKeepWorldPose);
    TestCircleCollider2D& childCollider = Add<TestCircleCollider2D>(child);
    child.Activate();
    parent.Activate();
    // The child's collider is on another GameObject and does not add to the parent's count.
    EXPECT_EQ(Manager().GetColliderInterestCount(parent.GetInstanceID()), 1);

    // A rebuild would replace the fixture, so the same pointer after the sync shows that the
    // collider was left alone.
    const b2Fixture2D* ownFixture = own.GetFixtures()[0];
    // Moving the parent carries both colliders along, so their poses within the body, and the
    // child's centre at 2, do not change.
    parentTransform->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(own.GetFixtures()[0], ownFixture);
    EXPECT_EQ(childCollider.builtCentre, Vector3f(2.0f, 0.0f, 0.0f));

    childTransform->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(childCollider.builtCentre, Vector3f(3.0f, 0.0f, 0.0f));

    // The body scale goes into the shapes, so both are rebuilt: the child's centre moves from 3 to
    // 3 * 2 = 6.
    parentTransform->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    Manager().SyncTransforms();
    // The fixture is fetched again because the rebuild may have replaced the old one.
    const auto* polygon = static_cast<const b2PolygonShape*>(own.GetFixtures()[0]->GetShape());
    // The half width goes from 0.5 to 1. Squaring makes the check independent of which corner
    // comes first.
    EXPECT_NEAR(polygon->m_Vertices[0].x * polygon->m_Vertices[0].x, 1.0f, 1e-5f);
    EXPECT_EQ(childCollider.builtCentre, Vector3f(6.0f, 0.0f, 0.0f));
}

TEST_F(PhysicsManager2DTest, ColliderInterestIsCountedPerGameObject)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    TestCircleCollider2D& first = Add<TestCircleCollider2D>(gameObject);
    Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    EXPECT_EQ(Manager().GetColliderInterestCount(gameObject.GetInstanceID()), 2);
    // Disabling one collider takes away its own share, 2 to 1, and deactivating the object then
    // removes the rest.
    first.SetEnabled(false);
    EXPECT_EQ(Manager().GetColliderInterestCount(gameObject.GetInstanceID()), 1);
    gameObject.Deactivate(0);
    EXPECT_EQ(Manager().GetColliderInterestCount(gameObject.GetInstanceID()), 0);
}

TEST_F(PhysicsManager2DTest, AnUnloadedSceneLeavingOnlyTheGroundRemakesTheWorldWithTheSettingsGravity)
{
    // Written to the field and not through SetGravity, so the running world keeps its old gravity
    // until it is remade.
    settings->m_Gravity = Vector2f(1.0f, 2.0f);
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    const b2Vector2D before = World().GetGravity();
    // The collider is still in the world, so the callback must leave that world as it is.
    GlobalCallbacks::Get().sceneUnloaded.Invoke(0);
    EXPECT_EQ(World().GetGravity().x, before.x);

    // Takes the collider out, leaving the ground body alone; the next callback then remakes the
    // world, which picks up (1, 2).
    gameObject.Deactivate(0);
    GlobalCallbacks::Get().sceneUnloaded.Invoke(0);
    EXPECT_EQ(World().GetGravity().x, 1.0f);
    EXPECT_EQ(World().GetGravity().y, 2.0f);
    EXPECT_TRUE(Manager().IsWorldEmpty());
}
}
