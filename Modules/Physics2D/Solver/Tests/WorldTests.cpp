/*
 * Behaviour tests for the world step: contact creation and filtering, sensors, sleeping, islands,
 * time of impact, restitution, locking and spatial queries. Tests mostly place shapes so that
 * simple arithmetic on speed and step length says in which step something must happen, then check
 * listener counts, flags or positions. Those that compare several settings build a fresh local
 * world for each, so that contact counts and lists start empty. A step of zero length is used
 * where contacts must be refreshed without moving bodies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Modules/Physics2D/Solver/Tests/WorldTestSupport.h"

// At 600 units per second a step of 1/60 covers 10 units, so the plain body goes from y = 5 to −5
// and never overlaps the edge at the end of a step. Only the bullet is swept by the time-of-impact
// pass, which stops it near 0.25, its half height.
TEST_F(WorldTest, AFastBodyPassesAThinEdgeWhileABulletStopsOnIt)
{
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    AddEdge(ground, {-5.0f, 0.0f}, {5.0f, 0.0f});
    for (bool bullet : {false, true})
    {
        b2Body2D* body = AddBody(kDynamicBody, 0.0f, 5.0f);
        body->SetBullet(bullet);
        AddBox(body, 0.25f, 0.25f);
        body->SetLinearVelocity({0.0f, -600.0f});
        Step();
        if (bullet)
            EXPECT_GT(body->GetPosition().y, 0.2f);
        else
            EXPECT_LT(body->GetPosition().y, -4.0f);
        // Removes the body before the second round, so that the bullet meets nothing but the edge.
        world.DestroyBody(body);
    }
}

// The ball's centre is 0.2 above the edge and its radius is 0.25, so they overlap by 0.05 from the
// start.
TEST_F(WorldTest, ContactsBetweenEdgesAndShapesKeepTheEdgeAsFixtureA)
{
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    b2Fixture2D* edge = AddEdge(ground, {-5.0f, 0.0f}, {5.0f, 0.0f});
    b2Body2D* ball = AddBody(kDynamicBody, 0.0f, 0.2f);
    AddCircle(ball, 0.25f);
    Step(0, 0.0f);
    world.Step(0.0f, 8, 3);
    ASSERT_EQ(world.GetContactCount(), 1);
    EXPECT_EQ(world.GetContactList()->GetFixtureA(), edge);
    EXPECT_TRUE(world.GetContactList()->IsTouching());

    // Two chains overlapping never get a contact.
    const b2Vector2D points[] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 3.0f}};
    b2ChainShape chain;
    chain.SetChainVertices(points, 3);
    b2FixtureDef2D definition;
    definition.shape = &chain;
    b2Body2D* a = AddBody(kDynamicBody, 10.0f, 0.0f);
    b2Body2D* b = AddBody(kDynamicBody, 10.0f, 0.5f);
    a->CreateFixture(definition, true);
    b->CreateFixture(definition, true);
    world.Step(0.0f, 8, 3);
    // The count is still the ball's one contact: the overlapping chains added none.
    EXPECT_EQ(world.GetContactCount(), 1);
}

// Both offsets of 0.0106 give a corner distance of 0.0106 · √2 ≈ 0.015. The two radii add up to
// 0.02 in the first round and 0.04 in the second, both above 0.015, so each round must yield
// points and only the kind of manifold differs.
TEST_F(WorldTest, PolygonContactsTurnRoundedAboveTheContactOffset)
{
    // Corners 0.015 apart on the diagonal: the thin routine clips a face, the rounded one meets at the corners.
    for (float radius : {0.01f, 0.02f})
    {
        b2World2D local(b2Vector2D(0.0f, 0.0f));
        b2BodyDef2D definition;
        definition.type = kDynamicBody;
        b2Body2D* a = local.CreateBody(definition);
        definition.position = {1.0f + 0.0106f, 1.0f + 0.0106f};
        b2Body2D* b = local.CreateBody(definition);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        box.m_Radius = radius;
        b2FixtureDef2D fixture;
        fixture.shape = &box;
        a->CreateFixture(fixture, true);
        b->CreateFixture(fixture, true);
        local.Step(0.0f, 8, 3);
        ASSERT_EQ(local.GetContactCount(), 1);
        const b2ContactManifold& manifold = local.GetContactList()->GetManifold();
        ASSERT_GT(manifold.pointCount, 0) << radius;
        if (radius == 0.01f)
            EXPECT_NE(manifold.kind, kManifoldCircles);
        else
            EXPECT_EQ(manifold.kind, kManifoldCircles);
        EXPECT_FLOAT_EQ(manifold.radiusA, radius);
    }
}

// The sensor covers 1 unit a step. After the first its right side is at −1.5, still clear of the
// box at −1. In the second it reaches −0.5 and the contact begins. By the fifth its centre is at
// 2, its left side at 1.5 is past the box, and the contact ends.
TEST_F(WorldTest, SensorContactsBeginAndEndWithoutPreSolve)
{
    CountingListener listener;
    world.SetContactListener(&listener);
    b2Body2D* box = AddBody(kStaticBody, 0.0f, 0.0f);
    AddBox(box, 1.0f, 1.0f);
    b2Body2D* sensor = AddBody(kKinematicBody, -3.0f, 0.0f);
    AddCircle(sensor, 0.5f, true);
    sensor->SetLinearVelocity({60.0f, 0.0f});
    Step();
    EXPECT_EQ(listener.begins, 0);
    Step(2);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.preSolves, 0);
    Step(3);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(listener.preSolves, 0);
    // The listener is a local while the world belongs to the fixture and outlives it, so the
    // pointer is taken back before the test returns.
    world.SetContactListener(nullptr);
}

// The box's underside rests exactly on the ground's top at 0.5, and steps of zero length keep it
// there, so the same contact object lives through the whole test.
TEST_F(WorldTest, KeepDisabledHoldsAContactDisabledAcrossUpdates)
{
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    AddBox(ground, 5.0f, 0.5f);
    b2Body2D* box = AddBody(kDynamicBody, 0.0f, 1.0f);
    AddBox(box, 0.5f, 0.5f);
    world.Step(0.0f, 8, 3);
    b2Contact* contact = world.GetContactList();
    ASSERT_NE(contact, nullptr);
    contact->m_Flags |= b2Contact::kKeepDisabledFlag;
    contact->SetEnabled(false);
    world.Step(0.0f, 8, 3);
    EXPECT_FALSE(contact->IsEnabled());
    // Without the flag the next contact update enables the contact again, which is why a plain
    // SetEnabled(false) lasts for one update only.
    contact->m_Flags &= ~b2Contact::kKeepDisabledFlag;
    world.Step(0.0f, 8, 3);
    EXPECT_TRUE(contact->IsEnabled());
}

// With dt = 0 the step skips the island and time-of-impact passes, but it still runs the contact
// update and the clearing of forces.
TEST_F(WorldTest, AZeroStepUpdatesContactsAndClearsForcesButMovesNothing)
{
    world.SetGravity({0.0f, -10.0f});
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 5.0f);
    AddBox(body, 0.5f, 0.5f);
    Step();
    // Taken after a real step so that it is nonzero; a zero step that overwrote it would be
    // noticed.
    float inverseDt = world.GetPreviousInverseDt();
    b2Vector2D position = body->GetPosition();
    // This force is lost: the zero step clears it before a step with a length could turn it into
    // velocity.
    body->ApplyForceToCenter({100.0f, 0.0f});
    world.Step(0.0f, 8, 3);
    EXPECT_EQ(world.GetPreviousInverseDt(), inverseDt);
    EXPECT_EQ(body->GetPosition().y, position.y);
    EXPECT_EQ(body->m_Force.x, 0.0f);
}

// The boxes start with a gap of 1 and each moves 0.5 a step, so they meet after the first step and
// the second reports the contact. The island search passes over contacts without a dynamic body,
// so no impulse is solved and both velocities stay exactly as set.
TEST_F(WorldTest, KinematicPairsGetContactsButNoImpulses)
{
    struct AcceptAll : b2ContactFilter
    {
        bool ShouldCollide(b2Fixture2D*, b2Fixture2D*) override { return true; }
    } filter;
    CountingListener listener;
    world.SetContactFilter(&filter);
    world.SetContactListener(&listener);
    b2Body2D* a = AddBody(kKinematicBody, -1.0f, 0.0f);
    b2Body2D* b = AddBody(kKinematicBody, 1.0f, 0.0f);
    AddBox(a, 0.5f, 0.5f);
    AddBox(b, 0.5f, 0.5f);
    a->SetLinearVelocity({30.0f, 0.0f});
    b->SetLinearVelocity({-30.0f, 0.0f});
    Step(3);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.postSolves, 0);
    EXPECT_EQ(a->m_LinearVelocity.x, 30.0f);
    EXPECT_EQ(b->m_LinearVelocity.x, -30.0f);
    world.SetContactListener(nullptr);
}

// The box overlaps the ground by 0.1, so a contact is created in the step. Creating it would wake
// the body but for the start-asleep flag, which the same step then clears; from then on a new
// contact can wake it.
TEST_F(WorldTest, ABodyCreatedAsleepIsNotWokenByItsFirstContact)
{
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    AddBox(ground, 5.0f, 0.5f);
    b2BodyDef2D definition;
    definition.type = kDynamicBody;
    definition.position = {0.0f, 0.9f};
    definition.awake = false;
    b2Body2D* body = world.CreateBody(definition);
    AddBox(body, 0.5f, 0.5f);
    Step();
    EXPECT_EQ(world.GetContactCount(), 1);
    EXPECT_FALSE(body->IsAwake());
    EXPECT_FALSE(body->HasFlag(b2Body2D::kStartAsleepFlag));
}

// 9000 units per second would be 150 units in one step. The cap of 100 units scales the velocity
// to 100 · 60 = 6000, and the position follows from that.
TEST_F(WorldTest, TranslationPerStepIsCappedAtTheMaximum)
{
    b2Body2D* body = AddBody(kDynamicBody, 0.0f, 0.0f);
    AddCircle(body, 0.5f);
    body->SetLinearVelocity({9000.0f, 0.0f});
    Step();
    EXPECT_NEAR(body->GetPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(body->m_LinearVelocity.x, 6000.0f, 0.1f);
}

// The boxes overlap by 0.05, so BeginContact fires during the contact update, when the world is
// already locked. CreateBody must answer null and DestroyBody must leave the victim alone,
// although it is part of the very contact being reported.
TEST_F(WorldTest, CallsInsideAStepAreRefusedWhileTheWorldIsLocked)
{
    struct Meddler : b2ContactListener
    {
        b2World2D* world = nullptr;
        b2Body2D* victim = nullptr;
        bool refused = false;
        void BeginContact(b2Contact*) override
        {
            b2BodyDef2D definition;
            refused = world->CreateBody(definition) == nullptr;
            world->DestroyBody(victim);
        }
    } meddler;
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    AddBox(ground, 5.0f, 0.5f);
    b2Body2D* box = AddBody(kDynamicBody, 0.0f, 0.95f);
    AddBox(box, 0.5f, 0.5f);
    meddler.world = &world;
    meddler.victim = box;
    world.SetContactListener(&meddler);
    Step();
    EXPECT_TRUE(meddler.refused);
    EXPECT_EQ(world.GetBodyCount(), 2);
    world.SetContactListener(nullptr);
}

// Pins down what callback answers mean: false ends a bounds query, and for rays 0 stops, a
// negative value ignores the hit and a positive one shortens the ray.
TEST_F(WorldTest, QueriesAndRayCastsFollowTheCallbackAnswers)
{
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    AddBox(ground, 0.5f, 0.5f);
    b2Body2D* far = AddBody(kStaticBody, 4.0f, 0.0f);
    AddBox(far, 0.5f, 0.5f);
    world.Step(0.0f, 8, 3);

    struct FirstOnly : b2QueryCallback
    {
        int reports = 0;
        // The first call compares 1 < 1 and answers false, so a second report would mean that the
        // query went on regardless.
        bool ReportFixture(b2Fixture2D*) override { return ++reports < 1; }
    } first;
    world.QueryBounds(&first, {{-10.0f, -10.0f}, {10.0f, 10.0f}});
    EXPECT_EQ(first.reports, 1);

    struct Closest : b2RayCastCallback
    {
        float answer = 1.0f;
        int reports = 0;
        b2Fixture2D* hit = nullptr;
        float ReportFixture(b2Fixture2D* fixture, const b2Vector2D&, const b2Vector2D&, float fraction) override
        {
            ++reports;
            hit = fixture;
            // With the default answer the fraction itself is returned, which cuts the ray at the
            // hit. The near box lies about 4.5 / 15 = 0.3 along the ray and the far one about
            // 0.57, so whichever is visited first, the last hit stored is the near one.
            return answer < 0.0f ? answer : (answer == 0.0f ? 0.0f : fraction);
        }
    } ray;
    world.CastRay(&ray, {-5.0f, 0.0f}, {10.0f, 0.0f});
    EXPECT_EQ(ray.hit, ground->GetFixtureList());

    ray = Closest{};
    ray.answer = 0.0f;
    world.CastRay(&ray, {-5.0f, 0.0f}, {10.0f, 0.0f});
    EXPECT_EQ(ray.reports, 1);

    ray = Closest{};
    ray.answer = -1.0f;
    world.CastRay(&ray, {-5.0f, 0.0f}, {10.0f, 0.0f});
    // Ignored hits leave the ray at full length, so both boxes are reported.
    EXPECT_EQ(ray.reports, 2);
}

// The inner wall faces are at ±0.55 and the ball's radius is 0.25, which leaves 0.6 of travel
// between bounces. At 3000 units per second the step covers 50 units, enough for some 80
// crossings, so the limit ends the bouncing and not the lack of motion.
TEST_F(WorldTest, AContactTakesPartInAtMostNineTimeOfImpactEventsAStep)
{
    // A bouncing bullet between two close walls meets each wall again and again within one step.
    auto wall = [&](float y) {
        b2Body2D* body = AddBody(kStaticBody, 0.0f, y);
        b2PolygonShape box;
        box.SetAsBox(5.0f, 0.5f);
        b2FixtureDef2D definition;
        definition.shape = &box;
        definition.restitution = 1.0f;
        body->CreateFixture(definition, true);
    };
    wall(-1.05f);
    wall(1.05f);
    b2Body2D* ball = AddBody(kDynamicBody, 0.0f, 0.0f);
    ball->SetBullet(true);
    b2CircleShape circle;
    circle.m_Radius = 0.25f;
    b2FixtureDef2D definition;
    definition.shape = &circle;
    definition.density = 1.0f;
    definition.restitution = 1.0f;
    ball->CreateFixture(definition, true);
    world.Step(0.0f, 8, 3);
    ball->SetLinearVelocity({0.0f, 3000.0f});
    Step();

    int most = 0;
    for (b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        most = std::max(most, contact->m_TimeOfImpactCount);
    // A contact is passed over once its count is greater than 8, so the ninth event still happens
    // and the tenth does not.
    EXPECT_EQ(most, 9);
}

// Sensor contacts wake a sleeping body when created only if the sensor rides a static body. The
// kinematic carrier moves 1 unit a step and is on top of the sleeper after three, yet must leave
// it asleep.
TEST_F(WorldTest, SensorsWakeSleepersOnlyFromStaticBodies)
{
    for (bool staticSensor : {false, true})
    {
        b2World2D local(b2Vector2D(0.0f, 0.0f));
        b2BodyDef2D definition;
        definition.type = kDynamicBody;
        definition.awake = true;
        b2Body2D* sleeper = local.CreateBody(definition);
        b2CircleShape circle;
        circle.m_Radius = 0.5f;
        b2FixtureDef2D fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        sleeper->CreateFixture(fixture, true);
        local.Step(1.0f / 60.0f, 8, 3);
        sleeper->SetAwake(false);

        definition.type = staticSensor ? kStaticBody : kKinematicBody;
        definition.position = {3.0f, 0.0f};
        b2Body2D* carrier = local.CreateBody(definition);
        fixture.sensor = true;
        carrier->CreateFixture(fixture, true);
        // A static carrier does not move by itself, so here the sleeper is placed 0.5 from it
        // instead.
        if (staticSensor)
            sleeper->SetPositionAndAngle({2.5f, 0.0f}, 0.0f);
        else
            carrier->SetLinearVelocity({-60.0f, 0.0f});
        for (int i = 0; i < 3; ++i)
            local.Step(1.0f / 60.0f, 8, 3);
        EXPECT_EQ(sleeper->IsAwake(), staticSensor) << staticSensor;
    }
}

// The ball starts exactly one step of travel above its resting height of 1.0: 0.015 higher for a
// speed of 0.9 and about 0.083 for 5. Without gravity, its speed after four steps comes from the
// contact alone.
TEST_F(WorldTest, RestitutionAppliesOnlyAboveTheVelocityThreshold)
{
    struct Case
    {
        float speed;
        bool bounces;
    };
    for (const Case& c : {Case{0.9f, false}, Case{5.0f, true}})
    {
        b2World2D local(b2Vector2D(0.0f, 0.0f));
        b2BodyDef2D definition;
        b2Body2D* ground = local.CreateBody(definition);
        b2PolygonShape box;
        box.SetAsBox(5.0f, 0.5f);
        b2FixtureDef2D fixture;
        fixture.shape = &box;
        fixture.restitution = 1.0f;
        ground->CreateFixture(fixture, true);

        definition.type = kDynamicBody;
        definition.position = {0.0f, 1.0f + c.speed / 60.0f};
        b2Body2D* ball = local.CreateBody(definition);
        b2CircleShape circle;
        circle.m_Radius = 0.5f;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        ball->CreateFixture(fixture, true);
        ball->SetLinearVelocity({0.0f, -c.speed});
        for (int i = 0; i < 4; ++i)
            local.Step(1.0f / 60.0f, 8, 3);
        if (c.bounces)
            EXPECT_GT(ball->m_LinearVelocity.y, 0.9f * c.speed);
        else
            EXPECT_LT(std::fabs(ball->m_LinearVelocity.y), 0.05f);
    }
}

// One step of gravity is 9.81 / 60 ≈ 0.16 of speed. Added to the arrival speed of about 9.4, it
// would lift an apex by roughly 0.16, far outside the tolerance of 0.01.
TEST_F(WorldTest, AFullyElasticBallBouncesBackToItsDropHeight)
{
    // The bounce answers the speed of arrival, not that speed plus the gravity of the step
    // the contact is solved in: each apex stays at the drop height.
    world.SetGravity({0.0f, -9.81f});
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, -0.5f);
    b2PolygonShape box;
    box.SetAsBox(5.0f, 0.5f);
    b2FixtureDef2D fixture;
    fixture.shape = &box;
    fixture.restitution = 1.0f;
    ground->CreateFixture(fixture, true);
    b2Body2D* ball = AddBody(kDynamicBody, 0.0f, 5.0f);
    b2CircleShape circle;
    circle.m_Radius = 0.5f;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    fixture.restitution = 1.0f;
    ball->CreateFixture(fixture, true);

    std::vector<float> apexes;
    float previousVelocity = 0.0f;
    for (int i = 0; i < 600; ++i)
    {
        Step();
        float velocity = ball->m_LinearVelocity.y;
        // An apex is the step in which the velocity turns from rising to falling. The start from
        // rest does not count, because the previous velocity is then 0.
        if (previousVelocity > 0.0f && velocity <= 0.0f)
            apexes.push_back(ball->GetPosition().y);
        previousVelocity = velocity;
    }
    // A drop of 4.5 takes about 0.96 s, so a full bounce takes 1.92 s and the 10 s simulated here
    // hold about five.
    ASSERT_GE(apexes.size(), 4u);
    for (float apex : apexes)
        EXPECT_NEAR(apex, 5.0f, 0.01f);
}

// The gap of 0.015 is less than the two radii of 0.01 together, so the box has contact points from
// the start, and ten steps under gravity build up impulses on both.
TEST_F(WorldTest, ImpulsesCarryOverOnlyForUnchangedFeatureKeys)
{
    world.SetGravity({0.0f, -10.0f});
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, 0.0f);
    AddBox(ground, 5.0f, 0.5f);
    b2Body2D* box = AddBody(kDynamicBody, 0.0f, 1.015f);
    AddBox(box, 0.5f, 0.5f);
    Step(10);
    b2Contact* contact = world.GetContactList();
    ASSERT_NE(contact, nullptr);
    b2ContactManifold& manifold = contact->GetManifold();
    ASSERT_EQ(manifold.pointCount, 2);
    float kept = manifold.points[1].normalImpulse;
    EXPECT_GT(kept, 0.0f);

    b2ContactFeatureKey key = manifold.points[0].key;
    // Alters one key so that it matches nothing in the next manifold. The other point keeps its
    // key and serves as the control.
    key.indexB = static_cast<uint8_t>(key.indexB + 5);
    manifold.points[0].key = key;
    // The manifold is a reference into the contact, so the checks below read the recomputed
    // points.
    UpdateContact(contact, nullptr);
    EXPECT_EQ(manifold.points[0].normalImpulse, 0.0f);
    EXPECT_EQ(manifold.points[1].normalImpulse, kept);

    CountingListener listener;
    world.SetContactListener(&listener);
    world.GetContactManager().RemoveAllContacts();
    EXPECT_EQ(world.GetContactCount(), 0);
    // Removing a touching contact must report its end even outside a step.
    EXPECT_EQ(listener.ends, 1);
    world.SetContactListener(nullptr);
}

// Stacks on the ground and on two moving kinematic platforms, one of them with velocities
// of -0, pinned to the bit, velocities too: with bodies that no impulse moves, every body
// must end as the island's contact order leaves it, whatever order the passes take the
// contacts in.
TEST_F(WorldTest, StacksOnStaticAndKinematicBodiesKeepTheirPosesToTheBit)
{
    world.SetGravity({0.0f, -10.0f});
    b2Body2D* ground = AddBody(kStaticBody, 0.0f, -0.5f);
    AddBox(ground, 12.0f, 0.5f);
    b2Body2D* drifting = AddBody(kKinematicBody, -4.0f, 1.0f);
    AddBox(drifting, 1.5f, 0.25f);
    // The sign of a zero shows only in its bits, so only a comparison like the hash below can
    // notice it being lost.
    drifting->SetLinearVelocity({0.5f, -0.0f});
    drifting->SetAngularVelocity(-0.0f);
    b2Body2D* rising = AddBody(kKinematicBody, 4.0f, 1.0f);
    AddBox(rising, 1.5f, 0.25f);
    rising->SetLinearVelocity({0.0f, 0.25f});
    std::vector<b2Body2D*> bodies{ground, drifting, rising};
    for (float x : {-4.0f, 0.0f, 4.0f})
    {
        // Ground top is at 0 and platform tops are at 1.25, so each lowest box starts with a gap
        // of 0.02, the two radii together. Rows are 1.02 apart for the same reason.
        const float base = x == 0.0f ? 0.52f : 1.77f;
        for (int row = 0; row < 3; ++row)
        {
            b2Body2D* box = AddBody(kDynamicBody, x + 0.1f * static_cast<float>(row), base + 1.02f * static_cast<float>(row));
            AddBox(box, 0.5f, 0.5f);
            bodies.push_back(box);
        }
    }
    Step(240);
    // Folds the values in one by one, so their order counts. The bit pattern is used because 0 and
    // −0 compare equal as floats but differ here.
    uint64_t hash = 1469598103934665603ull;
    for (const b2Body2D* body : bodies)
    {
        for (float value : {body->GetPosition().x, body->GetPosition().y, body->GetAngle(), body->m_LinearVelocity.x,
                            body->m_LinearVelocity.y, body->m_AngularVelocity})
            hash = (hash ^ std::bit_cast<uint32_t>(value)) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 0xe65514b29e7b4840ull);
}
