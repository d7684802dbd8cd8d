/*
 * Pins down how a body derives mass, inertia and centre from its fixtures and owner, and what
 * freezing rotation, changing type and setting the pose do to its motion. These tests run in the
 * WorldTest fixture, whose helpers add bodies and boxes and step the world. The filter test at the
 * end needs no world: it fills in two bare fixtures and calls DefaultShouldCollide.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/Tests/WorldTestSupport.h"

using BodyTest = WorldTest;

TEST_F(BodyTest, AnOwnerlessDynamicBodyKeepsItsComputedMass)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f);
    // With no fixture to weigh, mass and inertia fall back to 1, so the body can still be pushed
    // and turned.
    body->RecomputeMass();
    EXPECT_EQ(body->m_Mass, 1.0f);
    EXPECT_EQ(body->m_Inertia, 1.0f);
    AddBox(body, 1.0f, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(body->m_Mass, 4.0f);
}

TEST_F(BodyTest, MassComesFromTheOwnerWithItsInertiaScaled)
{
    TestBodyOwner owner;
    owner.mass = 7.0f;
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f, &owner);
    body->RecomputeMass();
    EXPECT_EQ(body->m_Mass, 7.0f);
    EXPECT_EQ(body->m_Inertia, 1.0f);
    EXPECT_EQ(owner.constraintUpdates, 1);

    // A sensor adds no mass.
    AddCircle(body, 1.0f, true);
    EXPECT_EQ(body->m_Inertia, 1.0f);

    owner.mass = 2.0f;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef2D definition;
    definition.shape = &box;
    definition.density = 1.0f;
    body->CreateFixture(definition, true);
    // Computed mass 1, centred inertia 1/6, scaled by 2/1.
    EXPECT_EQ(body->m_Mass, 2.0f);
    EXPECT_NEAR(body->m_Inertia, 2.0f / 6.0f, 1e-6f);
}

TEST_F(BodyTest, AutomaticMassIsClampedAndWrittenBack)
{
    struct Case
    {
        float density;
        float expected;
    };
    for (const Case& c : {Case{0.00001f, 0.0001f}, Case{5000000.0f, 1000000.0f}})
    {
        TestBodyOwner owner;
        owner.useAutoMass = true;
        b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f, &owner);
        // The box has area 1, so its computed mass equals the density: 0.00001 is raised to 0.0001
        // and 5000000 is cut to 1000000.
        AddBox(body, 0.5f, 0.5f, c.density);
        EXPECT_FLOAT_EQ(body->m_Mass, c.expected);
        EXPECT_FLOAT_EQ(owner.mass, c.expected);
        // The owner is a local of this pass, so the body that was given its address has to go
        // first.
        world.DestroyBody(body);
    }
}

TEST_F(BodyTest, FixedRotationZeroesInertiaAndSpin)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f);
    AddBox(body, 0.5f, 0.5f);
    body->SetAngularVelocity(3.0f);
    body->SetRotationFrozen(true);
    EXPECT_EQ(body->m_Inertia, 0.0f);
    EXPECT_EQ(body->m_InvInertia, 0.0f);
    EXPECT_EQ(body->m_AngularVelocity, 0.0f);
    body->SetAngularVelocity(2.0f);
    // Freezing an already frozen body changes nothing, so the spin set in between survives.
    body->SetRotationFrozen(true);
    EXPECT_EQ(body->m_AngularVelocity, 2.0f);
}

TEST_F(BodyTest, AnOffCentreFixtureKeepsTheOriginMovingWithTheSameVelocity)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f);
    body->SetAngularVelocity(2.0f);
    b2PolygonShape box;
    const b2Vector2D points[] = {{1.0f, -0.5f}, {2.0f, -0.5f}, {2.0f, 0.5f}, {1.0f, 0.5f}};
    box.SetFromPoints(points, 4);
    b2FixtureDef2D definition;
    definition.shape = &box;
    definition.density = 1.0f;
    body->CreateFixture(definition, true);
    // Centre moved by (1.5, 0): v gains ω × Δc = (0, 3).
    EXPECT_NEAR(body->m_LinearVelocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(body->m_LinearVelocity.y, 3.0f, 1e-5f);
}

TEST_F(BodyTest, StaticBodiesAreNeverAwake)
{
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    ground->SetAwake(true);
    EXPECT_FALSE(ground->IsAwake());

    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.9f);
    AddBox(ground, 5.0f, 0.5f);
    AddBox(body, 0.5f, 0.5f);
    body->SetLinearVelocity({1.0f, 0.0f});
    Step();
    ASSERT_EQ(world.GetContactCount(), 1);
    body->SetBodyType(kStaticBody);
    EXPECT_FALSE(body->IsAwake());
    EXPECT_EQ(body->m_LinearVelocity.x, 0.0f);
    EXPECT_EQ(world.GetContactCount(), 0);
    // The boxes were placed 0.1 into each other, so the contact has to return without either body
    // being repositioned.
    body->SetBodyType(kDynamicBody);
    Step();
    EXPECT_EQ(world.GetContactCount(), 1);
}

TEST_F(BodyTest, SetPositionAndAngleRestartsTheSweep)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f);
    AddBox(body, 0.5f, 0.5f);
    // The box is centred on the body, so the centre of mass lands on the new position whatever the
    // angle. Start and end of the sweep agree, which leaves no motion to interpolate.
    body->SetPositionAndAngle({3.0f, 4.0f}, 0.5f);
    EXPECT_EQ(body->m_Sweep.c0.x, 3.0f);
    EXPECT_EQ(body->m_Sweep.c.y, 4.0f);
    EXPECT_EQ(body->m_Sweep.a0, 0.5f);
    EXPECT_EQ(body->m_Sweep.a, 0.5f);
}

TEST(CollisionFilter, GroupsThenCategoriesAndMasks)
{
    b2Fixture2D a, b;
    struct Case
    {
        int16_t groupA, groupB;
        uint16_t maskA;
        bool collide;
    };
    // An equal non-zero group decides alone: 1 collides even with an empty mask, -1 refuses even
    // with a full one. Groups that are zero or differ leave the decision to the masks, where
    // 0x0002 misses the other fixture's default category.
    const Case cases[] = {
        {1, 1, 0x0000, true},
        {-1, -1, 0xFFFF, false},
        {0, 0, 0xFFFF, true},
        {0, 0, 0x0002, false},
        {1, 2, 0x0002, false},
        {1, 2, 0xFFFF, true},
    };
    for (const Case& c : cases)
    {
        a.m_Filter.groupIndex = c.groupA;
        b.m_Filter.groupIndex = c.groupB;
        a.m_Filter.maskBits = c.maskA;
        EXPECT_EQ(DefaultShouldCollide(&a, &b), c.collide) << c.groupA << " " << c.groupB << " " << c.maskA;
    }
}
