/*
 * Checks how a 2D collider places its fixtures on a body and keeps them current as the rigidbody,
 * material, trigger flag or offset changes. The scene tests add components first and then activate
 * the GameObject, which builds the fixtures, and afterwards read the fixtures together with
 * builtCentre, the circle's centre in the frame of the body that carries it. Without a rigidbody
 * that body is the ground, so builtCentre is then a world position. The last test skips the scene
 * and loads a stored collider through both read paths.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"

namespace
{
class Collider2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    // Asks the first fixture only, and answers null when there is none, so a test can compare
    // bodies without checking for fixtures first.
    b2Body2D* BodyOf(const Collider2D& collider) const
    {
        return collider.GetFixtures().empty() ? nullptr : collider.GetFixtures()[0]->GetBody();
    }
};

TEST_F(Collider2DTest, WithoutARigidbodyTheShapesSitOnTheGroundInWorldSpace)
{
    GameObject& gameObject = Make(Vector3f(4.0f, 1.0f, 0.0f));
    TestCircleCollider2D& collider = Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    ASSERT_EQ(collider.GetFixtures().size(), 1u);
    EXPECT_EQ(BodyOf(collider), GetPhysicsManager2D().GetGroundBody());
    EXPECT_EQ(collider.builtCentre, Vector3f(4.0f, 1.0f, 0.0f));
    // The probes lie 0.2 and 1.0 from the centre at x = 4, so the circle's edge has to fall
    // between them.
    EXPECT_TRUE(collider.OverlapPoint(Vector2f(4.2f, 1.0f)));
    EXPECT_FALSE(collider.OverlapPoint(Vector2f(5.0f, 1.0f)));
    EXPECT_EQ(collider.GetAttachedRigidbody(true), nullptr);
    EXPECT_FALSE(GetPhysicsManager2D().IsWorldEmpty());

    // Disabling has to take the fixtures off the ground body, after which the world counts as
    // empty again.
    collider.SetEnabled(false);
    EXPECT_TRUE(collider.GetFixtures().empty());
    EXPECT_TRUE(GetPhysicsManager2D().IsWorldEmpty());
}

TEST_F(Collider2DTest, AChildColliderLandsInItsAncestorBodysFrame)
{
    GameObject& parent = Make(Vector3f(10.0f, 0.0f, 0.0f));
    Transform* parentTransform = static_cast<Transform*>(parent.QueryTransform());
    // A quarter turn about z: the sine and cosine of 45 degrees are both 0.70710678.
    parentTransform->SetRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    Rigidbody2D& body = Add<Rigidbody2D>(parent);
    GameObject& child = Make(Vector3f(10.0f, 2.0f, 0.0f));
    Transform* childTransform = static_cast<Transform*>(child.QueryTransform());
    childTransform->SetParent(parentTransform, Transform::kKeepWorldPose);
    TestCircleCollider2D& collider = Add<TestCircleCollider2D>(child);
    // The child goes first, so its collider is activated before the rigidbody above it and must
    // still end up on that body.
    child.Activate();
    parent.Activate();

    ASSERT_EQ(BodyOf(collider), body.GetBody());
    // In world space the child is (0, 2) away from the parent. Undoing the parent's quarter turn
    // makes that (2, 0) in the body's frame.
    EXPECT_NEAR(collider.builtCentre.x, 2.0f, 1e-5f);
    EXPECT_NEAR(collider.builtCentre.y, 0.0f, 1e-5f);
    EXPECT_EQ(collider.GetAttachedRigidbody(false), &body);
}

TEST_F(Collider2DTest, RemovingOnlyTheRigidbodyReattachesTheColliders)
{
    GameObject& gameObject = Make(Vector3f(1.0f, 2.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    TestCircleCollider2D& collider = Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    ASSERT_EQ(BodyOf(collider), body.GetBody());
    EXPECT_EQ(collider.builtCentre, Vector3f(0.0f, 0.0f, 0.0f));

    // The GameObject and the collider stay active, so the circle has to move to the ground body
    // and its centre has to change from (0, 0) in the body's frame to (1, 2) in the world.
    body.Deactivate(1);
    EXPECT_EQ(body.GetBody(), nullptr);
    ASSERT_EQ(BodyOf(collider), GetPhysicsManager2D().GetGroundBody());
    EXPECT_EQ(collider.builtCentre, Vector3f(1.0f, 2.0f, 0.0f));
    // Still found by a search, though its fixtures are on the ground.
    EXPECT_EQ(collider.GetAttachedRigidbody(true), &body);
    EXPECT_EQ(collider.GetAttachedRigidbody(false), nullptr);
}

TEST_F(Collider2DTest, DensityCountsOnlyForAutoMassDynamicBodies)
{
    struct Case
    {
        RigidbodyType2D type;
        bool autoMass;
        float density;
    };
    // The collider asks for a density of 5 in all three cases. It reaches the fixture only when
    // the body is dynamic and uses auto mass; otherwise the fixture gets 1.
    for (const Case& c : {Case{kRigidbodyDynamic, true, 5.0f}, Case{kRigidbodyKinematic, true, 1.0f},
                          Case{kRigidbodyDynamic, false, 1.0f}})
    {
        GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
        Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
        body.m_BodyType = c.type;
        body.m_UseAutoMass = c.autoMass;
        TestCircleCollider2D& collider = Add<TestCircleCollider2D>(gameObject);
        collider.m_Density = 5.0f;
        gameObject.Activate();
        ASSERT_EQ(collider.GetFixtures().size(), 1u);
        EXPECT_EQ(collider.GetFixtures()[0]->m_Density, c.density);
    }
}

TEST_F(Collider2DTest, MaterialsTriggersAndOffsets)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject);
    TestCircleCollider2D& collider = Add<TestCircleCollider2D>(gameObject);
    gameObject.Activate();
    EXPECT_EQ(collider.GetFixtures()[0]->m_Friction, 0.4f);

    PhysicsMaterial2D* material = ProducePhysics2DObject<PhysicsMaterial2D>();
    material->friction = 0.9f;
    // The collider has no material of its own here, so the body's applies, and the fixture that
    // already exists must show the new friction without a fresh activation.
    body.SetMaterial(material->GetInstanceID());
    EXPECT_EQ(collider.GetFixtures()[0]->m_Friction, 0.9f);

    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetFixtures()[0]->IsSensor());

    // A shift of 0.000001 counts as no change: the fixture pointer stays the same and the new
    // offset is not stored. The shift of 0.5 below does rebuild the circle.
    const b2Fixture2D* before = collider.GetFixtures()[0];
    collider.SetOffset(Vector2f(0.000001f, 0.0f));
    EXPECT_EQ(collider.GetFixtures()[0], before);
    EXPECT_EQ(collider.m_Offset, Vector2f::zero);
    collider.SetOffset(Vector2f(0.5f, 0.0f));
    EXPECT_EQ(collider.builtCentre, Vector3f(0.5f, 0.0f, 0.0f));
    DestroyAndFreeObject(material);
}

TEST_F(Collider2DTest, StoredCollidersReadBackAndRepairTheirOffset)
{
    TestCircleCollider2D* stored = ProducePhysics2DObject<TestCircleCollider2D>();
    stored->ResetToDefaults();
    stored->m_Density = 3.0f;
    stored->m_IsTrigger = true;
    stored->m_UsedByComposite = true;
    // Loading keeps the bad value; CheckConsistency repairs it. One infinite component resets the
    // whole offset, so the valid y of 1 is lost too.
    stored->m_Offset = Vector2f(std::numeric_limits<float>::infinity(), 1.0f);
    WritableObject writable(*stored);
    // Type trees are stored as well, because the converting read works from the field layout in
    // the file.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    for (bool converting : {false, true})
    {
        TestCircleCollider2D* loaded = ProducePhysics2DObject<TestCircleCollider2D>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_EQ(loaded->m_Density, 3.0f);
        EXPECT_TRUE(loaded->m_IsTrigger);
        loaded->CheckConsistency();
        EXPECT_EQ(loaded->m_Offset, Vector2f::zero);
        EXPECT_FALSE(loaded->m_UsedByComposite);
        DestroyAndFreeObject(loaded);
    }
    DestroyAndFreeObject(stored);
}
}
