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
    body->ApplyForceToCenter({50.0f, 0.0f});
    Step();
    float springImpulse = spring->m_SpringImpulse;
    EXPECT_NE(springImpulse, 0.0f);
    EXPECT_NE(spring->m_Impulse, 0.0f);

    // Preparation alone: the frozen joint starts from zero, the sprung one from its scaled impulses.
    b2IslandPosition positions[2] = {{ground->GetWorldCenter(), 0.0f}, {body->GetWorldCenter(), body->GetAngle()}};
    b2IslandVelocity velocities[2] = {};
    ground->m_IslandIndex = 0;
    body->m_IslandIndex = 1;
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
    b2Joint* joint = world.CreateJoint(definition);
    Step();
    EXPECT_EQ(world.GetContactCount(), 0);
    world.DestroyJoint(joint);
    EXPECT_TRUE(a->IsAwake());
    Step();
    EXPECT_EQ(world.GetContactCount(), 0);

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
    definition.frequencyHz = 0.0f;
    definition.maxForce = 1000.0f;
    auto* joint = static_cast<b2MouseJoint*>(world.CreateJoint(definition));
    Step(10);
    EXPECT_TRUE(std::isfinite(body->GetPosition().x));
    EXPECT_GT(body->GetPosition().x, 0.0f);
    EXPECT_LT(body->GetPosition().x, 0.01f);
    EXPECT_GT(joint->m_Gamma, 0.0f);
}

TEST_F(JointTest, EveryKindConstrainsTwoBodiesWithoutBlowingUp)
{
    b2Body2D* a = AddBody(kDynamicBody, 0.0f, 5.0f);
    b2Body2D* b = AddBody(kDynamicBody, 2.0f, 5.0f);
    AddBox(a, 0.5f, 0.5f);
    AddBox(b, 0.5f, 0.5f);

    b2RevoluteJointDef revolute;
    revolute.bodyA = ground;
    revolute.bodyB = a;
    revolute.localAnchorA = {0.0f, 5.0f};
    b2Joint* hinge = world.CreateJoint(revolute);
    b2PrismaticJointDef prismatic;
    prismatic.bodyA = ground;
    prismatic.bodyB = b;
    prismatic.localAnchorA = {2.0f, 5.0f};
    prismatic.localAxisA = {0.0f, 1.0f};
    prismatic.enableLimit = true;
    prismatic.lowerTranslation = -1.0f;
    prismatic.upperTranslation = 1.0f;
    b2Joint* slider = world.CreateJoint(prismatic);

    b2DistanceJointDef distance;
    distance.bodyA = a;
    distance.bodyB = b;
    distance.length = 2.0f;
    b2PulleyJointDef pulley;
    pulley.bodyA = a;
    pulley.bodyB = b;
    pulley.groundAnchorA = {0.0f, 10.0f};
    pulley.groundAnchorB = {2.0f, 10.0f};
    pulley.lengthA = 5.0f;
    pulley.lengthB = 5.0f;
    b2GearJointDef gear;
    gear.bodyA = a;
    gear.bodyB = b;
    gear.joint1 = hinge;
    gear.joint2 = slider;
    b2WeldJointDef weld;
    weld.bodyA = a;
    weld.bodyB = b;
    weld.localAnchorB = {-2.0f, 0.0f};
    weld.frequencyHz = 2.0f;
    b2FrictionJointDef friction;
    friction.bodyA = a;
    friction.bodyB = b;
    friction.maxForce = 1.0f;
    friction.maxTorque = 1.0f;
    b2RopeJointDef rope;
    rope.bodyA = a;
    rope.bodyB = b;
    rope.maxLength = 2.5f;
    b2MotorJointDef motor;
    motor.bodyA = a;
    motor.bodyB = b;
    motor.linearOffset = {2.0f, 0.0f};

    const b2JointDefBase* definitions[] = {&distance, &pulley, &gear, &weld, &friction, &rope, &motor};
    for (const b2JointDefBase* definition : definitions)
    {
        b2Joint* joint = world.CreateJoint(*definition);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->GetType(), definition->type);
        Step(30);
        EXPECT_TRUE(std::isfinite(a->GetPosition().x) && std::isfinite(b->GetPosition().y)) << definition->type;
        EXPECT_TRUE(std::isfinite(joint->ReactionForce(60.0f).x));
        world.DestroyJoint(joint);
    }
    EXPECT_EQ(world.GetJointCount(), 2);
    // The hinge keeps its anchor; the slider its line.
    EXPECT_LT(Distance(hinge->AnchorA(), hinge->AnchorB()), 0.01f);
    EXPECT_NEAR(b->GetWorldCenter().x, 2.0f, 0.01f);
}

TEST_F(JointTest, DumpWritesTheDefinitionLines)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 2.0f);
    ground->m_IslandIndex = 0;
    body->m_IslandIndex = 1;
    b2WheelJointDef wheel;
    wheel.bodyA = ground;
    wheel.bodyB = body;
    wheel.localAnchorA = {0.0f, 2.0f};
    wheel.localAxisA = {0.0f, 1.0f};
    wheel.motorSpeed = 1.5f;
    b2Joint* joint = world.CreateJoint(wheel);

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
