/*
 * Checks the buoyancy effector's forces, contact filtering, submerged-area geometry and stored
 * data. The force tests build a trigger pool and a dynamic crate, simulate one step so that
 * contacts exist, then clear the body's motion and run the effector directly to measure one
 * application on its own. The geometry test calls ComputeSubmergedArea on fixtures without
 * stepping, and the storage tests load effectors from written data. Expected numbers rest on the
 * default crate being a 1 x 1 box of mass 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Public/BuoyancyEffector2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Modules/Physics2D/Tests/OlderObjectData.h"

namespace
{
class BuoyancyEffector2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    BuoyancyEffector2DTest() { Effector2D::InitializeClass(); }

    // A pool from y = -10 to the surface at y = 0 (the effector's position), its colliders triggers used by the effector.
    BuoyancyEffector2D& Pool(int colliders = 1)
    {
        GameObject& pool = Make(Vector3f(0, 0, 0));
        BuoyancyEffector2D& effector = Add<BuoyancyEffector2D>(pool);
        for (int i = 0; i < colliders; ++i)
        {
            BoxCollider2D& water = Add<BoxCollider2D>(pool);
            // The box is 20 high and centred 10 below the object, so its top edge lies at -10 + 20
            // / 2 = 0, level with the effector. Sideways it reaches from x = -10 to 10, which
            // leaves room for crates at x = -3 and 3.
            water.m_Size = Vector2f(20, 20);
            water.m_Offset = Vector2f(0, -10);
            water.m_IsTrigger = true;
            water.m_UsedByEffector = true;
        }
        // Activation comes last, after the size, trigger and effector settings have been written
        // straight to the fields.
        pool.Activate();
        return effector;
    }

    Rigidbody2D& Crate(const Vector3f& position, int layer = 0)
    {
        GameObject& crate = Make(position);
        crate.SetLayer(layer);
        Rigidbody2D& body = Add<Rigidbody2D>(crate);
        Add<BoxCollider2D>(crate);
        crate.Activate();
        return body;
    }

    // One step makes the contacts; the effector then runs again on a body at rest without forces.
    b2Vector2D ForceAtRest(BuoyancyEffector2D& effector, Rigidbody2D& body, const b2Vector2D& velocity = b2Vector2D())
    {
        settings->SetGravity(Vector2f(0.0f, -9.81f));
        EXPECT_TRUE(GetPhysicsManager2D().Simulate(0.02f));
        b2Body2D* solver = body.GetBody();
        // The step has already applied gravity and the effector once, so velocity, force and
        // torque are overwritten. What m_Force holds afterwards comes from the direct call alone.
        solver->m_LinearVelocity = velocity;
        solver->m_AngularVelocity = 0.0f;
        solver->m_Force = b2Vector2D();
        solver->m_Torque = 0.0f;
        effector.FixedUpdateEffector(0.02f);
        return solver->m_Force;
    }
};

TEST_F(BuoyancyEffector2DTest, ASubmergedBoxIsLiftedByTheDisplacedFluidOnce)
{
    BuoyancyEffector2D& effector = Pool();
    Rigidbody2D& body = Crate(Vector3f(0, -3, 0));
    const b2Vector2D force = ForceAtRest(effector, body);
    EXPECT_NEAR(force.x, 0.0f, 1e-5f);
    // 19.62 is 2 x 9.81 for a displaced area of 1, twice the weight of the mass 1 crate. The box
    // is wholly under water, so the lift acts through its centre and leaves no torque.
    EXPECT_NEAR(force.y, 19.62f, 1e-4f);
    EXPECT_NEAR(body.GetBody()->m_Torque, 0.0f, 1e-4f);
    ASSERT_EQ(effector.GetContacts().size(), 1u);
    EXPECT_EQ(effector.GetContacts()[0].otherBody, body.GetBody());
}

TEST_F(BuoyancyEffector2DTest, AnEffectorOfSeveralCollidersLiftsOnceNotOncePerContact)
{
    BuoyancyEffector2D& effector = Pool(3);
    Rigidbody2D& body = Crate(Vector3f(0, -3, 0));
    const b2Vector2D force = ForceAtRest(effector, body);
    EXPECT_EQ(effector.GetContacts().size(), 3u);
    // Three overlapping colliders give three contacts with the same body. Lifting once per contact
    // would give 3 x 19.62 = 58.86 instead.
    EXPECT_NEAR(force.y, 19.62f, 1e-4f);
}

TEST_F(BuoyancyEffector2DTest, DragFollowsTheVelocityRelativeToTheEffectorBody)
{
    // A drag force of 5 over 0.02 slows mass 1 by 0.1. The other limit, mass / dt = 50, is the
    // coefficient that would cancel the whole velocity in one step, so the smaller value cannot
    // reverse the motion.
    BuoyancyEffector2D& effector = Pool();
    Rigidbody2D& body = Crate(Vector3f(0, -3, 0));
    // Moving at (1, 0), mass 1, dt 0.02, area 1, drag 5: the coefficient is min(50, 5).
    EXPECT_NEAR(ForceAtRest(effector, body, b2Vector2D(1.0f, 0.0f)).x, -5.0f, 1e-4f);

}

TEST_F(BuoyancyEffector2DTest, TheFlowTakesOneRandomDrawPerStep)
{
    BuoyancyEffector2D& effector = Pool();
    effector.m_FlowMagnitude = 1.0f;
    effector.m_FlowVariation = 1.0f;
    Rigidbody2D& body = Crate(Vector3f(0, -3, 0));
    // A separate effector that never joins the scene, used to read the random sequence ahead. The
    // test relies on new effectors starting from the same state, so the probe's second draw equals
    // the pool effector's second.
    BuoyancyEffector2D probe(kMemTest, kCreateObjectDefault);
    EXPECT_NEAR(probe.NextRandom(), 0.58414f, 1e-5f);
    // With magnitude 1 and variation 1 the expected flow force is 1 + 1 x draw. A draw taken per
    // contact or more than once per run would shift the sequence and break the match.
    const float second = probe.NextRandom();
    // The step drew first, the direct run second.
    EXPECT_NEAR(ForceAtRest(effector, body).x, 1.0f + second, 1e-4f);
}

TEST_F(BuoyancyEffector2DTest, OnlyDynamicBodiesAreMoved)
{
    BuoyancyEffector2D& effector = Pool();
    Rigidbody2D& body = Crate(Vector3f(0, -3, 0));
    body.SetBodyType(kRigidbodyKinematic, false);
    // The exact comparison works because ForceAtRest sets the force to zero first, so any lift
    // added to the kinematic body would show.
    EXPECT_EQ(ForceAtRest(effector, body).y, 0.0f);
}

TEST_F(BuoyancyEffector2DTest, SubmergedPartsOfCirclesAndHalfSunkBoxes)
{
    Rigidbody2D& crate = Crate(Vector3f(4, 0, 0));
    Vector2f centroid;
    const b2Fixture2D& box = *crate.GetBody()->GetFixtureList();
    // The box spans y = -0.5 to 0.5, so a surface at 0 leaves the lower half: area 0.5 with its
    // centroid at -0.25. The centroid's x of 4 shows that it is returned in world space.
    EXPECT_NEAR(ComputeSubmergedArea(box, crate.GetBody()->GetTransform(), 0.0f, centroid), 0.5f, 1e-5f);
    EXPECT_NEAR(centroid.y, -0.25f, 1e-5f);
    EXPECT_NEAR(centroid.x, 4.0f, 1e-5f);
    // A surface at -3 lies below the box's bottom edge at -0.5, so nothing is submerged.
    EXPECT_EQ(ComputeSubmergedArea(box, crate.GetBody()->GetTransform(), -3.0f, centroid), 0.0f);

    GameObject& ball = Make(Vector3f(0, 2, 0));
    Add<Rigidbody2D>(ball);
    CircleCollider2D& circle = Add<CircleCollider2D>(ball);
    circle.m_Radius = 1.0f;
    ball.Activate();
    const b2Fixture2D& round = *circle.GetFixtures()[0];
    const b2Transform2D& transform = round.GetBody()->GetTransform();
    // The surface passes through the centre of a circle of radius 1, leaving half a disc: area pi
    // / 2, with the centroid 4 / (3 pi) = 0.4244 below the centre. The surfaces at 10 and -10
    // cover the whole disc and none of it.
    EXPECT_NEAR(ComputeSubmergedArea(round, transform, 2.0f, centroid), 1.5707963f, 1e-5f);
    EXPECT_NEAR(centroid.y, 2.0f - 0.4244f, 1e-4f);
    EXPECT_NEAR(ComputeSubmergedArea(round, transform, 10.0f, centroid), 3.1415927f, 1e-5f);
    EXPECT_EQ(ComputeSubmergedArea(round, transform, -10.0f, centroid), 0.0f);
}

TEST_F(BuoyancyEffector2DTest, TheColliderMaskKeepsOtherLayersOut)
{
    BuoyancyEffector2D& effector = Pool();
    // Clears bit 8 alone, so layer 8 is shut out while layer 0 still passes. The field is written
    // directly, hence the RefreshColliders call that follows.
    effector.m_ColliderMask.m_Bits = ~(1u << 8);
    effector.RefreshColliders();
    Crate(Vector3f(-3, -3, 0), 8);
    Rigidbody2D& kept = Crate(Vector3f(3, -3, 0), 0);
    // Without gravity the crates do not fall, so both are still in the pool for the second step.
    settings->SetGravity(Vector2f(0.0f, 0.0f));
    ASSERT_TRUE(GetPhysicsManager2D().Simulate(0.02f));
    ASSERT_EQ(effector.GetContacts().size(), 1u);
    EXPECT_EQ(effector.GetContacts()[0].otherBody, kept.GetBody());

    // Without the mask in use the layer collision matrix decides.
    effector.m_UseColliderMask = false;
    effector.RefreshColliders();
    ASSERT_TRUE(GetPhysicsManager2D().Simulate(0.02f));
    // Neither crate has moved, so the layer 8 contact has to come from the refresh and the new
    // step, not from a fresh overlap.
    EXPECT_EQ(effector.GetContacts().size(), 2u);
}

TEST_F(BuoyancyEffector2DTest, StoredEffectorsReadBackAndRepairTheirValues)
{
    BuoyancyEffector2D* stored = ProducePhysics2DObject<BuoyancyEffector2D>();
    stored->ResetToDefaults();
    EXPECT_EQ(stored->m_ColliderMask.m_Bits, ~0u);
    stored->m_UseColliderMask = false;
    stored->m_ColliderMask.m_Bits = 0x0F0F0F0Fu;
    stored->m_SurfaceLevel = 1.5f;
    // This angle and the density below are out of range on purpose and are stored as they are, so
    // the repair is left to the loaded object.
    stored->m_FlowAngle = 720.0f;
    stored->m_Density = -1.0f;
    WritableObject writable(*stored);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, writable);
    StoredObjectFile file(writer);
    // Each pass loads into a new object, first through the plain stream read and then through the
    // converting read, and both must give the same values.
    for (bool converting : {false, true})
    {
        BuoyancyEffector2D* loaded = ProducePhysics2DObject<BuoyancyEffector2D>();
        ASSERT_TRUE(converting ? file.ConvertingRead(1, *loaded) : file.StreamRead(1, *loaded));
        EXPECT_FALSE(loaded->m_UseColliderMask);
        EXPECT_EQ(loaded->m_ColliderMask.m_Bits, 0x0F0F0F0Fu);
        EXPECT_EQ(loaded->m_SurfaceLevel, 1.5f);
        loaded->CheckConsistency();
        // 720 is clamped to just under a full turn; wrapping it would have given 0. The negative
        // density is raised to 0.
        EXPECT_EQ(loaded->m_FlowAngle, 359.9999f);
        EXPECT_EQ(loaded->m_Density, 0.0f);
        DestroyAndFreeObject(loaded);
    }
    DestroyAndFreeObject(stored);
}

// Older data held the collider mask as a plain number.
struct PlainMaskEffectorData : OlderObjectData<PlainMaskEffectorData>
{
    PlainMaskEffectorData() : OlderObjectData(253, "BuoyancyEffector2D") {}
    template<typename TransferFunction>
    void Fields(TransferFunction& transfer)
    {
        // The name matches the effector's field but the value is a bare uint32_t, whereas the
        // current field is a struct holding m_Bits. Loading therefore has to convert the type.
        transfer.Transfer(mask, "m_ColliderMask");
        transfer.Transfer(density, "m_Density");
    }

    // 0x30 sets bits 4 and 5 only, which cannot be mistaken for the all-ones default mask.
    uint32_t mask = 0x30u;
    float density = 7.0f;
};

TEST_F(BuoyancyEffector2DTest, AMaskStoredAsANumberLoadsAsTheColliderMask)
{
    PlainMaskEffectorData older;
    BuoyancyEffector2D* loaded = ProducePhysics2DObject<BuoyancyEffector2D>();
    // The older data carries just two fields, so the defaults are set first to give the remaining
    // ones defined values.
    loaded->ResetToDefaults();
    ASSERT_TRUE(older.ConvertInto(*loaded));
    EXPECT_EQ(loaded->m_ColliderMask.m_Bits, 0x30u);
    EXPECT_EQ(loaded->m_Density, 7.0f);
    DestroyAndFreeObject(loaded);
}
}
