/*
 * Checks the joints in a running world and, for velocity preparation alone, against solver data
 * built by hand. JointTest adds gravity and a static ground body to the world fixture, and
 * FreezeAxis ties a body to that ground. The table test instead gives each row a JointScene with
 * its own world: the row's build function creates a joint and sets any starting velocities, the
 * loop steps the scene, and the measure function reduces the state to one number to compare. The
 * last test compares the text printed by DumpDefinition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Modules/Physics2D/Solver/Tests/WorldTestSupport.h"

class JointTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        world.SetGravity({0.0f, -9.81f});
        ground = AddBody(kStaticBody, 0.0f, 0.0f);
    }

    // Ties the body to the ground with a wheel joint through its centre of mass. The axis passed
    // in is the one that stays free; movement across it is blocked, so (0, 1) freezes x. No spring
    // or motor is asked for, and rotation stays free.
    b2Joint* FreezeAxis(b2Body2D* body, const b2Vector2D& axis)
    {
        b2WheelJointDef definition;
        definition.InitFromAnchorAndAxis(ground, body, body->GetWorldCenter(), axis);
        return world.CreateJoint(definition);
    }

    b2Body2D* ground = nullptr;
};

TEST_F(JointTest, FreezingXHoldsTheBodyOnItsLineWhileItFallsAndTurns)
{
    b2Body2D* body = AddBody(kDynamicBody, 2.0f, 10.0f);
    AddBox(body, 0.5f, 0.25f);
    FreezeAxis(body, {0.0f, 1.0f});
    body->SetAngularVelocity(1.0f);
    for (int i = 0; i < 60; ++i)
    {
        // The push is repeated in each pass so that the joint has to resist a steady sideways
        // load, not a single kick.
        body->ApplyForceToCenter({20.0f, 0.0f});
        Step();
        EXPECT_NEAR(body->GetWorldCenter().x, 2.0f, 0.005f);
    }
    EXPECT_LT(body->GetWorldCenter().y, 6.0f);
    EXPECT_GT(std::fabs(body->GetAngle()), 0.5f);
}

TEST_F(JointTest, FreezingXAndYLeavesOnlyRotation)
{
    b2Body2D* body = AddBody(kDynamicBody, -1.0f, 4.0f);
    AddBox(body, 0.5f, 0.25f);
    // The two joints complement each other: each blocks the direction that the other leaves open,
    // so gravity cannot move the body while its spin goes on.
    FreezeAxis(body, {0.0f, 1.0f});
    FreezeAxis(body, {1.0f, 0.0f});
    body->SetAngularVelocity(2.0f);
    for (int i = 0; i < 120; ++i)
    {
        Step();
        EXPECT_NEAR(body->GetWorldCenter().x, -1.0f, 0.005f);
        EXPECT_NEAR(body->GetWorldCenter().y, 4.0f, 0.005f);
    }
    EXPECT_GT(std::fabs(body->GetAngle()), 1.0f);
}

TEST_F(JointTest, WheelJointsWarmStartOnlyWithASpringOrMotor)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 4.0f);
    AddBox(body, 0.5f, 0.5f);
    auto* frozen = static_cast<b2WheelJoint*>(FreezeAxis(body, {0.0f, 1.0f}));
    b2WheelJointDef sprung;
    sprung.InitFromAnchorAndAxis(ground, body, body->GetWorldCenter(), {1.0f, 0.0f});
    sprung.frequencyHz = 4.0f;
    sprung.dampingRatio = 0.7f;
    auto* spring = static_cast<b2WheelJoint*>(world.CreateJoint(sprung));
    // The push along x loads the spring, and gravity loads the line constraint of the same joint,
    // so both stored impulses are non-zero after one step.
    body->ApplyForceToCenter({50.0f, 0.0f});
    Step();
    float springImpulse = spring->m_SpringImpulse;
    EXPECT_NE(springImpulse, 0.0f);
    EXPECT_NE(spring->m_Impulse, 0.0f);

    // Preparation alone: the frozen joint starts from zero, the sprung one from its scaled impulses.
    b2IslandPosition positions[2] = {{ground->GetWorldCenter(), 0.0f}, {body->GetWorldCenter(), body->GetAngle()}};
    b2IslandVelocity velocities[2] = {};
    // The joints find their bodies in the solver arrays through the island index, so the indices
    // must match the order used in positions: ground first, then body.
    ground->m_IslandIndex = 0;
    body->m_IslandIndex = 1;
    // The third step value, 0.5, is the factor applied to impulses kept from the last step, which
    // is why the spring impulse is expected to halve.
    b2SolverData2D data{b2StepInfo{1.0f / 60.0f, 60.0f, 0.5f, 8, 3, true}, positions, velocities};
    frozen->m_Impulse = 3.0f;
    frozen->PrepareVelocities(data);
    EXPECT_EQ(frozen->m_Impulse, 0.0f);
    spring->PrepareVelocities(data);
    EXPECT_FLOAT_EQ(spring->m_SpringImpulse, 0.5f * springImpulse);
}

TEST_F(JointTest, ASpringWithoutEffectiveMassStaysOff)
{
    b2Body2D* other = AddBody(kStaticBody, 1.0f, 0.0f);
    b2WheelJointDef definition;
    // Both bodies are static, so their inverse masses are zero and the axis has no effective mass
    // to invert. The spring terms must then stay at zero instead of coming from a division by
    // zero.
    definition.InitFromAnchorAndAxis(ground, other, {0.5f, 0.0f}, {1.0f, 0.0f});
    definition.frequencyHz = 5.0f;
    auto* joint = static_cast<b2WheelJoint*>(world.CreateJoint(definition));
    b2IslandPosition positions[2] = {{ground->GetWorldCenter(), 0.0f}, {other->GetWorldCenter(), 0.0f}};
    b2IslandVelocity velocities[2] = {};
    ground->m_IslandIndex = 0;
    other->m_IslandIndex = 1;
    b2SolverData2D data{b2StepInfo{1.0f / 60.0f, 60.0f, 1.0f, 8, 3, true}, positions, velocities};
    joint->PrepareVelocities(data);
    EXPECT_EQ(joint->m_SpringMass, 0.0f);
    EXPECT_EQ(joint->m_Bias, 0.0f);
    EXPECT_EQ(joint->m_Gamma, 0.0f);
}

TEST_F(JointTest, JointsWithoutCollideConnectedRemoveAndRestoreTheirBodiesContacts)
{
    world.SetGravity({0.0f, 0.0f});
    b2Body2D* a = AddBody(kDynamicBody, 0.0f, 0.0f);
    b2Body2D* b = AddBody(kDynamicBody, 0.9f, 0.0f);
    AddBox(a, 0.5f, 0.5f);
    AddBox(b, 0.5f, 0.5f);
    Step();
    ASSERT_EQ(world.GetContactCount(), 1);

    b2RevoluteJointDef definition;
    definition.bodyA = a;
    definition.bodyB = b;
    // The definition leaves collideConnected off, so joining the two overlapping boxes drops their
    // contact in the next step.
    b2Joint* joint = world.CreateJoint(definition);
    Step();
    EXPECT_EQ(world.GetContactCount(), 0);
    world.DestroyJoint(joint);
    // Destroying the joint wakes the body but does not by itself bring the contact back; the broad
    // phase has to offer the pair again.
    EXPECT_TRUE(a->IsAwake());
    Step();
    EXPECT_EQ(world.GetContactCount(), 0);

    // The jump to x = -0.5 goes well beyond the fat box margin, so the broad phase reports the
    // proxy as moved and the pair is found again.
    a->SetPositionAndAngle({-0.5f, 0.0f}, 0.0f);
    Step();
    EXPECT_EQ(world.GetContactCount(), 1);
}

TEST_F(JointTest, RevoluteLimitsCloserThanTwiceTheAngularSlopeAreEqual)
{
    b2Body2D* body = AddBody(kDynamicBody, 1.0f, 0.0f);
    AddBox(body, 0.5f, 0.1f);
    for (float range : {0.05f, 0.07f})
    {
        b2RevoluteJointDef definition;
        definition.bodyA = ground;
        definition.bodyB = body;
        definition.localAnchorB = {-1.0f, 0.0f};
        definition.enableLimit = true;
        // Twice the angular slop is about 0.0698. A range of 0.05 is below it and the limits act
        // as one fixed angle; 0.07 is just above and they stay separate.
        definition.lowerAngle = -0.5f * range;
        definition.upperAngle = 0.5f * range;
        auto* joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(definition));
        Step();
        if (range == 0.05f)
            EXPECT_EQ(joint->m_LimitState, kEqualLimits);
        else
            EXPECT_NE(joint->m_LimitState, kEqualLimits);
        world.DestroyJoint(joint);
    }
}

TEST_F(JointTest, AMouseJointWithoutFrequencyIsAVerySoftSpring)
{
    world.SetGravity({0.0f, 0.0f});
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f);
    AddBox(body, 0.5f, 0.5f);
    b2MouseJointDef definition;
    definition.bodyA = ground;
    definition.bodyB = body;
    definition.target = {5.0f, 0.0f};
    // With frequency zero the spring would have no stiffness, and softness derived from its
    // inverse would not be finite. The joint is expected to stay usable: the body creeps towards
    // the target, by less than 0.01 in ten steps.
    definition.frequencyHz = 0.0f;
    definition.maxForce = 1000.0f;
    auto* joint = static_cast<b2MouseJoint*>(world.CreateJoint(definition));
    Step(10);
    EXPECT_TRUE(std::isfinite(body->GetPosition().x));
    EXPECT_GT(body->GetPosition().x, 0.0f);
    EXPECT_LT(body->GetPosition().x, 0.01f);
    EXPECT_GT(joint->m_Gamma, 0.0f);
}

// Two unit boxes (mass 1) beside a static ground body, in a world of their own.
struct JointScene
{
    // One definition is reused for the three bodies, so fields carry over: the ground takes the
    // defaults, while a and b share the dynamic type and differ only in position. Their centres
    // are 2 apart and the boxes 1 wide, so they start without touching.
    explicit JointScene(float gravityY) : world(b2Vector2D(0.0f, gravityY))
    {
        b2BodyDef2D definition;
        ground = world.CreateBody(definition);
        definition.type = kDynamicBody;
        definition.position = {0.0f, 5.0f};
        a = world.CreateBody(definition);
        definition.position = {2.0f, 5.0f};
        b = world.CreateBody(definition);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef2D fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        a->CreateFixture(fixture, true);
        b->CreateFixture(fixture, true);
    }

    // The anchor is given in world coordinates. The ground sits unrotated at the origin and can
    // take it unchanged, while the body's side is converted through its transform; both anchors
    // then coincide and the hinge starts without error.
    b2Joint* Hinge(b2Body2D* body, const b2Vector2D& anchor)
    {
        b2RevoluteJointDef definition;
        definition.bodyA = ground;
        definition.bodyB = body;
        definition.localAnchorA = anchor;
        definition.localAnchorB = InverseApply(body->GetTransform(), anchor);
        return world.CreateJoint(definition);
    }

    b2World2D world;
    b2Body2D* ground;
    b2Body2D* a;
    b2Body2D* b;
};

float AngleBetween(const b2Body2D* from, const b2Body2D* to)
{
    return to->GetAngle() - from->GetAngle();
}

TEST_F(JointTest, EveryKindHoldsItsInvariant)
{
    // Each row builds one joint, steps, and measures the quantity the joint keeps: after
    // every step when held, else at the end (limits, lengths and poses are held; motor
    // speeds, spring sag under gravity and targets are reached). A held bound must also
    // be reached, or a joint that never moved would pass.
    enum Check
    {
        kAtEnd,
        kHeld,
        kHeldAndReached,
    };
    struct Case
    {
        const char* name;
        float gravityY;
        int steps;
        Check check;
        float expected;
        float tolerance;
        // Both members are plain function pointers, so the lambdas cannot capture anything;
        // whatever they need comes through the scene and the joint.
        b2Joint* (*build)(JointScene&);
        float (*measure)(const JointScene&, const b2Joint*);
    };
    constexpr float kG = -9.81f;
    const float twoPi = 6.2831853f;
    const Case cases[] = {
        {"revolute limit holds a swinging box up to the angular slop", kG, 120, kHeldAndReached, 0.0f, 0.25f + 0.035f,
            [](JointScene& s) {
                b2RevoluteJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.a;
                d.localAnchorA = {0.0f, 6.0f};
                d.localAnchorB = {0.0f, 1.0f};
                d.enableLimit = true;
                d.lowerAngle = -0.25f;
                d.upperAngle = 0.25f;
                // The pivot is 1 above the centre, so a spin of 4 moves the centre at 4 along x.
                // The two velocities fit the hinge and none of the swing is lost at the start.
                s.a->SetLinearVelocity({4.0f, 0.0f});
                s.a->SetAngularVelocity(4.0f);
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return AngleBetween(s.ground, s.a); }},
        {"revolute motor reaches its speed", kG, 30, kAtEnd, 2.0f, 0.001f,
            [](JointScene& s) {
                b2RevoluteJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.a;
                // The hinge is at the box's centre, so gravity exerts no torque. Reaching speed 2
                // takes an angular impulse of 2 / 6 = 0.33, and the motor may give 100 / 60 = 1.67
                // in a single step.
                d.localAnchorA = {0.0f, 5.0f};
                d.enableMotor = true;
                d.motorSpeed = 2.0f;
                d.maxMotorTorque = 100.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.a->m_AngularVelocity; }},
        {"prismatic limits hold a falling box", kG, 120, kHeldAndReached, 0.0f, 1.0f + 0.01f,
            [](JointScene& s) {
                b2PrismaticJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.b;
                d.localAnchorA = {2.0f, 5.0f};
                d.localAxisA = {0.0f, 1.0f};
                // Nothing else stops the fall, so the box reaches the lower limit: 1 unit takes
                // about 0.45 s of the 2 s run. The largest deviation must lie between 0.96 and
                // 1.01.
                d.enableLimit = true;
                d.lowerTranslation = -1.0f;
                d.upperTranslation = 1.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.b->GetPosition().y - 5.0f; }},
        {"prismatic keeps its line", kG, 120, kHeld, 2.0f, 0.005f,
            [](JointScene& s) {
                b2PrismaticJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.b;
                d.localAnchorA = {2.0f, 5.0f};
                d.localAxisA = {0.0f, 1.0f};
                // Both velocities go against the joint, which has to cancel them. The measure adds
                // position and turn, 2 for x plus 0 for the angle; the fall along y is free and
                // not measured.
                s.b->SetAngularVelocity(3.0f);
                s.b->SetLinearVelocity({4.0f, 0.0f});
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.b->GetPosition().x + std::fabs(s.b->GetAngle()); }},
        {"prismatic motor reaches its speed", kG, 30, kAtEnd, 1.5f, 0.001f,
            [](JointScene& s) {
                b2PrismaticJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.b;
                d.localAnchorA = {2.0f, 5.0f};
                d.localAxisA = {0.0f, 1.0f};
                d.enableMotor = true;
                d.motorSpeed = 1.5f;
                d.maxMotorForce = 100.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.b->m_LinearVelocity.y; }},
        {"distance keeps a pendulum's length", kG, 120, kHeld, 2.0f, 0.01f,
            [](JointScene& s) {
                b2DistanceJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.b;
                d.localAnchorA = {0.0f, 5.0f};
                // The box starts level with the anchor and 2 to its right, so it is released as a
                // horizontal pendulum.
                d.length = 2.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene&, const b2Joint* j) { return Distance(j->AnchorA(), j->AnchorB()); }},
        // A spring of 2 Hz holding mass 1 sags by g / omega^2.
        {"soft distance sags by g over omega squared", kG, 300, kAtEnd, 2.0f + 9.81f / ((twoPi * 2.0f) * (twoPi * 2.0f)), 0.002f,
            [](JointScene& s) {
                b2DistanceJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.a;
                d.localAnchorA = {0.0f, 7.0f};
                // The spring starts at its rest length. The sag is 9.81 / 157.9 = 0.062, so the
                // expected distance is 2.062; damping ratio 1 lets it settle without swinging on.
                d.length = 2.0f;
                d.frequencyHz = 2.0f;
                d.dampingRatio = 1.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene&, const b2Joint* j) { return Distance(j->AnchorA(), j->AnchorB()); }},
        {"pulley keeps length A plus ratio times length B", kG, 120, kHeld, 5.0f + 2.0f * 5.0f, 0.01f,
            [](JointScene& s) {
                b2PulleyJointDef d;
                d.bodyA = s.a;
                d.bodyB = s.b;
                d.groundAnchorA = {0.0f, 10.0f};
                d.groundAnchorB = {2.0f, 10.0f};
                d.lengthA = 5.0f;
                d.lengthB = 5.0f;
                // B is pulled with twice the force that A gets, so with equal masses A sinks and B
                // rises half as far. The sum is thus tested while both lengths change, and it has
                // to remain 15.
                d.ratio = 2.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene&, const b2Joint* j) {
                return Distance(j->AnchorA(), {0.0f, 10.0f}) + 2.0f * Distance(j->AnchorB(), {2.0f, 10.0f});
            }},
        // The 5 Hz spring sags by g / omega^2 = 0.0099 below its target.
        {"mouse pulls its anchor to the target", kG, 180, kAtEnd, 0.0099f, 0.002f,
            [](JointScene& s) {
                b2MouseJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.a;
                d.target = {3.0f, 7.0f};
                d.maxForce = 1000.0f;
                d.frequencyHz = 5.0f;
                d.dampingRatio = 0.7f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene&, const b2Joint* j) { return Distance(j->AnchorA(), j->AnchorB()); }},
        {"gear keeps angle A plus ratio times angle B", kG, 120, kHeld, 0.0f, 0.005f,
            [](JointScene& s) {
                b2GearJointDef d;
                d.bodyA = s.a;
                d.bodyB = s.b;
                // A gear couples two existing joints, so both hinges are built first, each at its
                // box's centre.
                d.joint1 = s.Hinge(s.a, {0.0f, 5.0f});
                d.joint2 = s.Hinge(s.b, {2.0f, 5.0f});
                d.ratio = 2.0f;
                // Only a is spun. With equal inertias the gear shares this out as about 2.4 for a
                // and -1.2 for b, and 2.4 + 2 * -1.2 = 0.
                s.a->SetAngularVelocity(3.0f);
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.a->GetAngle() + 2.0f * s.b->GetAngle(); }},
        // A 4 Hz suspension along y sags by g / omega^2.
        {"wheel spring sags by g over omega squared", kG, 300, kAtEnd, -9.81f / ((twoPi * 4.0f) * (twoPi * 4.0f)), 0.001f,
            [](JointScene& s) {
                b2WheelJointDef d;
                d.InitFromAnchorAndAxis(s.ground, s.b, s.b->GetWorldCenter(), {0.0f, 1.0f});
                // The sag is 9.81 / 631.7 = 0.0155, negative because it is measured from the
                // starting height of 5.
                d.frequencyHz = 4.0f;
                d.dampingRatio = 1.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.b->GetPosition().y - 5.0f; }},
        {"wheel motor reaches its speed", kG, 30, kAtEnd, -3.0f, 0.001f,
            [](JointScene& s) {
                b2WheelJointDef d;
                d.InitFromAnchorAndAxis(s.ground, s.b, s.b->GetWorldCenter(), {0.0f, 1.0f});
                d.frequencyHz = 4.0f;
                d.dampingRatio = 1.0f;
                d.enableMotor = true;
                d.motorSpeed = -3.0f;
                d.maxMotorTorque = 100.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.b->m_AngularVelocity; }},
        {"weld keeps the pose of a swinging pair", kG, 120, kHeld, 0.0f, 0.01f,
            [](JointScene& s) {
                // The hinge 1 to the left of a makes the pair swing down as one arm, which loads
                // the weld. Both weld anchors start at (1, 5) and the boxes at equal angles, so
                // anchor gap plus relative angle starts at 0.
                s.Hinge(s.a, {-1.0f, 5.0f});
                b2WeldJointDef d;
                d.bodyA = s.a;
                d.bodyB = s.b;
                d.localAnchorA = {1.0f, 0.0f};
                d.localAnchorB = {-1.0f, 0.0f};
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint* j) {
                return Distance(j->AnchorA(), j->AnchorB()) + std::fabs(AngleBetween(s.a, s.b));
            }},
        // Force and torque 2 stop speed 1 and spin 1 of mass 1, inertia 1/6, in half a second
        // and a twelfth of one.
        {"friction stops sliding and spinning", 0.0f, 40, kAtEnd, 0.0f, 1e-5f,
            [](JointScene& s) {
                b2FrictionJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.a;
                d.localAnchorA = {0.0f, 5.0f};
                d.maxForce = 2.0f;
                d.maxTorque = 2.0f;
                s.a->SetLinearVelocity({1.0f, 0.0f});
                s.a->SetAngularVelocity(1.0f);
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return std::fabs(s.a->m_LinearVelocity.x) + std::fabs(s.a->m_AngularVelocity); }},
        {"friction slows by at most its force", 0.0f, 15, kAtEnd, 1.0f - 2.0f * 15.0f / 60.0f, 0.002f,
            [](JointScene& s) {
                b2FrictionJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.a;
                d.localAnchorA = {0.0f, 5.0f};
                // 15 steps are 0.25 s, in which force 2 takes 0.5 from the speed of mass 1, so 0.5
                // remains.
                d.maxForce = 2.0f;
                s.a->SetLinearVelocity({1.0f, 0.0f});
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) { return s.a->m_LinearVelocity.x; }},
        {"rope never stretches past its length", kG, 120, kHeldAndReached, 1.25f, 1.25f + 0.01f,
            [](JointScene& s) {
                b2RopeJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.b;
                d.localAnchorA = {0.0f, 6.0f};
                // A rope has only an upper bound, so it is written as a range around 1.25: a
                // deviation of up to 1.26 allows lengths up to 2.51, and one of at least 1.21
                // requires 2.46. The start distance is √5 = 2.24, so the rope is slack until the
                // box falls.
                d.maxLength = 2.5f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene&, const b2Joint* j) { return Distance(j->AnchorA(), j->AnchorB()); }},
        {"motor drives body B to its offsets", kG, 120, kAtEnd, 0.0f, 0.005f,
            [](JointScene& s) {
                b2MotorJointDef d;
                d.bodyA = s.ground;
                d.bodyB = s.b;
                // The ground is unrotated at the origin, so the offsets are also b's target pose
                // in the world. The force limit is far above the weight of 9.81, so the joint can
                // lift the box there.
                d.linearOffset = {1.0f, 6.0f};
                d.angularOffset = 0.5f;
                d.maxForce = 1000.0f;
                d.maxTorque = 1000.0f;
                return s.world.CreateJoint(d);
            },
            [](const JointScene& s, const b2Joint*) {
                return Distance(s.b->GetPosition(), {1.0f, 6.0f}) + std::fabs(s.b->GetAngle() - 0.5f);
            }},
    };

    for (const Case& c : cases)
    {
        // A fresh scene per row keeps the velocities and joints of one row out of the next.
        JointScene scene(c.gravityY);
        b2Joint* joint = c.build(scene);
        ASSERT_NE(joint, nullptr) << c.name;
        float worst = 0.0f;
        for (int i = 0; i < c.steps; ++i)
        {
            scene.world.Step(1.0f / 60.0f, 8, 3);
            // Rows judged at the end skip this, since their quantity may be far off on the way.
            if (c.check != kAtEnd)
                worst = std::fmax(worst, std::fabs(c.measure(scene, joint) - c.expected));
        }
        if (c.check == kAtEnd)
        {
            EXPECT_NEAR(c.measure(scene, joint), c.expected, c.tolerance) << c.name;
        }
        else
        {
            EXPECT_LE(worst, c.tolerance) << c.name;
        }
        if (c.check == kHeldAndReached)
        {
            // For the swinging box this asks for a deviation of at least 0.235 when 0.285 is
            // permitted.
            EXPECT_GE(worst, c.tolerance - 0.05f) << c.name;
        }
    }
}

TEST_F(JointTest, DumpWritesTheDefinitionLines)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 2.0f);
    // The world is not stepped here, so the indices are given by hand; they become bodies[0] and
    // bodies[1] in the text.
    ground->m_IslandIndex = 0;
    body->m_IslandIndex = 1;
    b2WheelJointDef wheel;
    wheel.bodyA = ground;
    wheel.bodyB = body;
    wheel.localAnchorA = {0.0f, 2.0f};
    wheel.localAxisA = {0.0f, 1.0f};
    wheel.motorSpeed = 1.5f;
    b2Joint* joint = world.CreateJoint(wheel);

    // The dump goes to standard output. GetCapturedStdout ends a capture, so each dump needs its
    // own pair of calls.
    testing::internal::CaptureStdout();
    joint->DumpDefinition();
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text,
        "  b2WheelJointDef jd;\n"
        "  jd.bodyA = bodies[0];\n"
        "  jd.bodyB = bodies[1];\n"
        "  jd.collideConnected = bool(0);\n"
        "  jd.localAnchorA.Set(0.000000000000000e+00f, 2.000000000000000e+00f);\n"
        "  jd.localAnchorB.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
        "  jd.localAxisA.Set(0.000000000000000e+00f, 1.000000000000000e+00f);\n"
        "  jd.enableMotor = bool(0);\n"
        "  jd.motorSpeed = 1.500000000000000e+00f;\n"
        "  jd.maxMotorTorque = 0.000000000000000e+00f;\n"
        "  jd.frequencyHz = 0.000000000000000e+00f;\n"
        "  jd.dampingRatio = 0.000000000000000e+00f;\n"
        "  joints[0] = m_world->CreateJoint(&jd);\n");

    b2RevoluteJointDef revolute;
    revolute.bodyA = ground;
    revolute.bodyB = body;
    revolute.enableMotor = true;
    revolute.maxMotorTorque = 2.0f;
    b2Joint* hinge = world.CreateJoint(revolute);
    testing::internal::CaptureStdout();
    hinge->DumpDefinition();
    text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("  b2RevoluteJointDef jd;\n"), std::string::npos);
    // Searching for one joined string also fixes the order of the three motor lines, with nothing
    // between them.
    EXPECT_NE(text.find("  jd.enableMotor = bool(1);\n  jd.motorSpeed = 0.000000000000000e+00f;\n"
                        "  jd.maxMotorTorque = 2.000000000000000e+00f;\n"),
        std::string::npos);

    b2MouseJointDef mouse;
    mouse.bodyA = ground;
    mouse.bodyB = body;
    b2Joint* drag = world.CreateJoint(mouse);
    testing::internal::CaptureStdout();
    drag->DumpDefinition();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mouse joint dumping is not supported.\n");
}
