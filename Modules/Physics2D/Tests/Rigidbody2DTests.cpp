/*
 * Checks how Rigidbody2D keeps its solver body in step with its own settings. Activating the
 * GameObject creates the solver body and deactivating it removes that body, so calls made in
 * between must cope with having none. The tests read results both through the component and
 * directly from the solver body, joints and depth lists, which shows whether a setter reached the
 * solver. The rest covers repair of stored values, upgrade of older data, root motion and the
 * links between parent and child bodies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Joints.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Animation/RootMotion.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class Rigidbody2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    // The component is added before activation, so the returned body already has its solver body
    // and tests can use GetBody() at once.
    Rigidbody2D& MakeBody(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject& gameObject = Make(position);
        Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
        gameObject.Activate();
        return body;
    }
};

TEST_F(Rigidbody2DTest, AnInactiveGameObjectHasNoBody)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    // Awaking the component is not enough: while its GameObject is inactive no solver body is
    // made. The getters then answer with zero or false, and the impulse below has nothing to act
    // on and must simply return.
    body.AwakeAfterLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(body.GetBody(), nullptr);
    EXPECT_EQ(body.GetVelocity(), Vector2f::zero);
    EXPECT_EQ(body.GetAngularVelocity(), 0.0f);
    EXPECT_FALSE(body.IsSleeping());
    body.AddForce(Vector2f(1.0f, 0.0f), kForceModeImpulse);

    gameObject.Activate();
    ASSERT_NE(body.GetBody(), nullptr);
    // The solver body points back to its component, which lets code that starts from the solver
    // find the Rigidbody2D.
    EXPECT_EQ(body.GetBody()->m_UserData, &body);
    gameObject.Deactivate(0);
    EXPECT_EQ(body.GetBody(), nullptr);
    // The count is 1 and not 0, because the world keeps one body that does not belong to this
    // component.
    EXPECT_EQ(World().GetBodyCount(), 1);
}

TEST_F(Rigidbody2DTest, ForcesAndVelocitiesFollowTheBodyType)
{
    Rigidbody2D& body = MakeBody(Vector3f(3.0f, 4.0f, 0.0f));
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(body.GetBody()->GetPosition().x, 3.0f);
    body.SetMass(2.0f);
    body.AddForce(Vector2f(2.0f, 0.0f), kForceModeImpulse);
    // An impulse changes the velocity at once, without a step: 2 / mass 2 = 1.
    EXPECT_EQ(body.GetVelocity(), Vector2f(1.0f, 0.0f));

    // A kinematic body ignores impulses and torque but still accepts a velocity set directly.
    body.SetBodyType(kRigidbodyKinematic, false);
    body.AddForce(Vector2f(2.0f, 0.0f), kForceModeImpulse);
    body.AddTorque(5.0f, kForceModeImpulse);
    EXPECT_EQ(body.GetBody()->m_AngularVelocity, 0.0f);
    body.SetVelocity(Vector2f(0.0f, 3.0f));
    EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 3.0f));

    body.SetBodyType(kRigidbodyStatic, false);
    LogCapture log;
    body.SetVelocity(Vector2f(1.0f, 1.0f));
    EXPECT_TRUE(log.HasMessage("Cannot use 'velocity' on a static body."));
    EXPECT_EQ(body.GetVelocity(), Vector2f::zero);
    // Read from the solver body itself: 0 shows that the earlier upward velocity of 3 was dropped
    // with the change to static, and that the refused call wrote nothing.
    EXPECT_EQ(body.GetBody()->m_LinearVelocity.y, 0.0f);
}

TEST_F(Rigidbody2DTest, MassIsClampedAndRefusedUnderAutoMass)
{
    Rigidbody2D& body = MakeBody();
    body.SetMass(0.0f);
    // Zero is raised to the smallest allowed mass and not refused, so the solver never has to
    // divide by it.
    EXPECT_EQ(body.m_Mass, 0.0001f);
    // Set on the field directly, so only the SetMass call below meets auto-mass. It must log and
    // leave the clamped value in place.
    body.m_UseAutoMass = true;
    LogCapture log;
    body.SetMass(5.0f);
    EXPECT_TRUE(log.HasMessage("Mass cannot be set on the rigid-body when it is using auto-mass."));
    EXPECT_EQ(body.m_Mass, 0.0001f);
}

TEST_F(Rigidbody2DTest, FreezeJointsSitAtTheCentreOfMassAndGoForStaticBodies)
{
    Rigidbody2D& body = MakeBody(Vector3f(2.0f, 5.0f, 0.0f));
    body.m_Constraints = kFreezePositionX | kFreezePositionY;
    // Writing m_Constraints alone builds no joints; this call turns the flags into joints, here
    // two for the two frozen axes.
    body.UpdateConstraints(false);
    ASSERT_EQ(World().GetJointCount(), 2);
    for (b2Joint* joint = World().GetJointList(); joint != nullptr; joint = joint->GetNext())
    {
        // The anchor is in world space. The body has no colliders, so its centre of mass is its
        // position, (2, 5).
        const b2Vector2D anchor = joint->AnchorB();
        EXPECT_FLOAT_EQ(anchor.x, 2.0f);
        EXPECT_FLOAT_EQ(anchor.y, 5.0f);
    }
    // A static body needs no joints to hold it, so they are removed. The flags stay stored, which
    // is how the return to dynamic brings both joints back.
    body.SetBodyType(kRigidbodyStatic, false);
    EXPECT_EQ(World().GetJointCount(), 0);
    body.SetBodyType(kRigidbodyDynamic, false);
    EXPECT_EQ(World().GetJointCount(), 2);
}

TEST_F(Rigidbody2DTest, MoveRotationTurnsTheShortWayOverOneStepThenRestores)
{
    Rigidbody2D& body = MakeBody();
    // The solver works in radians and the component in degrees; 0.017453292 is one degree in
    // radians.
    body.GetBody()->SetPositionAndAngle(b2Vector2D(0.0f, 0.0f), 10.0f * 0.017453292f);
    body.SetAngularVelocity(30.0f);
    settings->SetGravity(Vector2f(0.0f, 0.0f));

    // From 10 degrees, 350 is either 340 forward or 20 back. The short way is taken, so the body
    // ends at -10, which the solver keeps without wrapping it to 350.
    body.MoveRotation(350.0f);
    // During the move the solver body carries the velocity that makes the turn, yet the component
    // still reports the 30 that will be restored. Damping is zero meanwhile, since it would slow
    // the turn and leave the body short of its target.
    EXPECT_NEAR(body.GetAngularVelocity(), 30.0f, 1e-3f);
    EXPECT_EQ(body.GetBody()->m_AngularDamping, 0.0f);
    World().Step(TimeManager::kDefaultFixedDeltaTime, 8, 3);
    EXPECT_NEAR(body.GetBody()->GetAngle(), -10.0f * 0.017453292f, 1e-4f);
    // The world was stepped directly, so the move is ended by hand. It puts back the saved
    // velocity and the damping.
    body.EndRotationMove();
    EXPECT_NEAR(body.GetBody()->m_AngularVelocity, 30.0f * 0.017453292f, 1e-5f);
    EXPECT_EQ(body.GetBody()->m_AngularDamping, 0.05f);

    body.SetBodyType(kRigidbodyStatic, false);
    LogCapture log;
    body.MoveRotation(0.0f);
    EXPECT_TRUE(log.HasMessage("Cannot use 'MoveRotation' on a static body."));
}

TEST_F(Rigidbody2DTest, ConsistencyRepairsStoredValues)
{
    struct Case
    {
        int32_t stored;
        // A pointer to member lets one loop cover several integer fields.
        int32_t Rigidbody2D::*field;
        int32_t repaired;
    };
    // Values out of range fall back to a fixed choice for each field: body types 3 and 4 become
    // dynamic, while 2 is valid and stays static. The sleeping mode falls back to 1, not to 0 as
    // the other two modes do.
    const Case cases[] = {
        {3, &Rigidbody2D::m_BodyType, kRigidbodyDynamic},   {4, &Rigidbody2D::m_BodyType, kRigidbodyDynamic},
        {2, &Rigidbody2D::m_BodyType, kRigidbodyStatic},    {3, &Rigidbody2D::m_Interpolate, 0},
        {3, &Rigidbody2D::m_SleepingMode, 1},               {2, &Rigidbody2D::m_CollisionDetection, 0},
    };
    for (const Case& c : cases)
    {
        Rigidbody2D* body = ProducePhysics2DObject<Rigidbody2D>();
        // The dot binds tighter than ->*, so this reads c.field first and then applies it to the
        // body.
        body->*c.field = c.stored;
        body->CheckConsistency();
        EXPECT_EQ(body->*c.field, c.repaired);
        DestroyAndFreeObject(body);
    }
    Rigidbody2D* body = ProducePhysics2DObject<Rigidbody2D>();
    body->m_Mass = 0.0f;
    body->m_LinearDrag = -1.0f;
    body->m_GravityScale = -2000000.0f;
    body->CheckConsistency();
    EXPECT_EQ(body->m_Mass, 0.0001f);
    EXPECT_EQ(body->m_LinearDrag, 0.0f);
    // Gravity scale may be negative, so it is limited to a million in size and not raised to zero
    // as drag is.
    EXPECT_EQ(body->m_GravityScale, -1000000.0f);
    DestroyAndFreeObject(body);
}

// A Rigidbody2D as older versions stored it.
class OlderRigidbodyData : public SerializedFileWritable
{
public:
    OlderRigidbodyData(int16_t version, bool flag) : m_Version(version), m_Flag(flag) {}
    int32_t GetPersistentClassID() const override { return 50; }
    // The type tree and the data both go through Fields, which keeps their layouts identical. The
    // version is recorded in the type tree only, where the converting read can find it.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "Rigidbody2D", nullptr, kNoTransferMetaFlags);
        transfer.SetVersion(m_Version);
        Fields(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Fields(transfer); }

private:
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mass, "m_Mass");
        // The same byte has two meanings by version: up to 1 it says whether rotation is fixed,
        // later whether the body is kinematic.
        transfer.Transfer(m_Flag, m_Version <= 1 ? "m_FixedAngle" : "m_IsKinematic");
        // Pads after the one-byte flag; the type tree must record the same alignment or the reader
        // would lose its place.
        transfer.Align();
    }

    int16_t m_Version;
    bool m_Flag;
    float m_Mass = 3.0f;
};

TEST_F(Rigidbody2DTest, OlderVersionsUpgradeTheirFlags)
{
    struct Case
    {
        int16_t version;
        bool flag;
        int32_t constraints;
        int32_t bodyType;
    };
    for (const Case& c : {Case{1, true, kFreezeRotation, kRigidbodyDynamic}, Case{1, false, 0, kRigidbodyDynamic},
                          Case{3, true, 0, kRigidbodyKinematic}, Case{3, false, kFreezeRotation, kRigidbodyDynamic}})
    {
        OlderRigidbodyData older(c.version, c.flag);
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, older);
        StoredObjectFile file(writer);
        Rigidbody2D* body = ProducePhysics2DObject<Rigidbody2D>();
        body->ResetToDefaults();
        // Both fields are filled beforehand to tell written values from untouched ones. Version 1
        // must flip the constraints and leave the body type static. Version 3 must replace static
        // with kinematic or dynamic and leave the constraints as set here.
        body->m_BodyType = kRigidbodyStatic;
        body->m_Constraints = c.flag ? 0 : kFreezeRotation;
        ASSERT_TRUE(file.ConvertingRead(1, *body));
        EXPECT_EQ(body->m_Mass, 3.0f);
        EXPECT_EQ(body->m_Constraints, c.constraints) << c.version;
        EXPECT_EQ(body->m_BodyType, c.version <= 1 ? kRigidbodyStatic : c.bodyType) << c.version;
        DestroyAndFreeObject(body);
    }
}

TEST_F(Rigidbody2DTest, StoredBodiesReadBackByBothReads)
{
    Rigidbody2D* stored = ProducePhysics2DObject<Rigidbody2D>();
    stored->ResetToDefaults();
    stored->m_BodyType = kRigidbodyKinematic;
    stored->m_UseAutoMass = true;
    stored->m_GravityScale = -2.5f;
    stored->m_Constraints = kFreezePositionY;
    stored->m_SleepingMode = 2;
    WritableObject writable(*stored);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    // One file serves both the stream read and the converting read, so a field handled by just one
    // of them shows up as a difference.
    for (bool converting : {false, true})
    {
        Rigidbody2D* loaded = ProducePhysics2DObject<Rigidbody2D>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_EQ(loaded->m_BodyType, kRigidbodyKinematic);
        EXPECT_TRUE(loaded->m_UseAutoMass);
        EXPECT_EQ(loaded->m_GravityScale, -2.5f);
        EXPECT_EQ(loaded->m_Constraints, kFreezePositionY);
        EXPECT_EQ(loaded->m_SleepingMode, 2);
        DestroyAndFreeObject(loaded);
    }
    DestroyAndFreeObject(stored);
}
}

namespace
{
TEST_F(Rigidbody2DTest, ALayerChangeWakesTheBody)
{
    Rigidbody2D& body = MakeBody();
    body.SetAsleep(true);
    // Confirms that the body really sleeps first; otherwise the check after the layer change would
    // prove nothing.
    ASSERT_TRUE(body.IsSleeping());
    body.GetGameObjectPtr()->SetLayer(3);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(Rigidbody2DTest, RootMotionMovesKinematicBodiesAndTurnsDynamicOnesOnce)
{
    Rigidbody2D& kinematic = MakeBody(Vector3f(1.0f, 1.0f, 0.0f));
    kinematic.SetBodyType(kRigidbodyKinematic, false);
    // With z and w both 0.7071 the rotation is a quarter turn about z, 2 * atan2(0.7071, 0.7071) =
    // 1.5708 radians. The position delta takes the body from (1, 1) to (2, 3).
    RootMotionData motion{Vector3f(1.0f, 2.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f), 1.0f, false};
    MessageData data;
    // The message carries a pointer, so the receiver marks this very motion as applied, and motion
    // must outlive each send.
    data.SetData(&motion, &PlainType::RootMotionData);
    kinematic.GetGameObjectPtr()->SendEngineMessage(kAnimatorMoveBuiltinMessage, data);
    EXPECT_TRUE(motion.applied);
    EXPECT_FLOAT_EQ(kinematic.GetBody()->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(kinematic.GetBody()->GetPosition().y, 3.0f);
    EXPECT_NEAR(kinematic.GetBody()->GetAngle(), 1.5707964f, 1e-5f);
    // An applied motion is not applied again.
    kinematic.GetGameObjectPtr()->SendEngineMessage(kAnimatorMoveBuiltinMessage, data);
    EXPECT_FLOAT_EQ(kinematic.GetBody()->GetPosition().x, 2.0f);

    Rigidbody2D& dynamic = MakeBody();
    // The mark left by the kinematic body has to be cleared, or the motion would be skipped.
    motion.applied = false;
    dynamic.ApplyAnimatorMotion(motion);
    EXPECT_TRUE(motion.applied);
    // A dynamic body is not turned at once: the rotation is left pending as a rotation move.
    EXPECT_TRUE(dynamic.GetInterpolation().rotationMovePending);

    Rigidbody2D& fixed = MakeBody();
    fixed.SetBodyType(kRigidbodyStatic, false);
    motion.applied = false;
    fixed.ApplyAnimatorMotion(motion);
    // A static body takes nothing and leaves the motion unmarked.
    EXPECT_FALSE(motion.applied);
}

TEST_F(Rigidbody2DTest, ChildBodiesLookForAnotherParentWhenTheirsGoes)
{
    GameObject& top = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& grandparent = Add<Rigidbody2D>(top);
    GameObject& middle = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& parent = Add<Rigidbody2D>(middle);
    GameObject& bottom = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& child = Add<Rigidbody2D>(bottom);
    static_cast<Transform*>(middle.QueryTransform())->SetParent(static_cast<Transform*>(top.QueryTransform()), 0);
    static_cast<Transform*>(bottom.QueryTransform())->SetParent(static_cast<Transform*>(middle.QueryTransform()), 0);
    bottom.Activate();
    middle.Activate();
    top.Activate();
    // The link goes to the nearest body above. The depth counts the bodies over this one, so the
    // child of a child is in list 2.
    EXPECT_EQ(child.GetParentBody(), &parent);
    EXPECT_EQ(GetPhysicsManager2D().FindDepthList(child), 2);

    // Only the component goes. The transforms stay linked, so the search upwards passes the middle
    // object and finds the top one.
    parent.Deactivate(1);
    EXPECT_EQ(child.GetParentBody(), &grandparent);
    // Re-parenting to the root moves the body to the first depth list.
    static_cast<Transform*>(bottom.QueryTransform())->SetParent(nullptr, 0);
    EXPECT_EQ(child.GetParentBody(), nullptr);
    EXPECT_EQ(GetPhysicsManager2D().FindDepthList(child), 0);
}
}
