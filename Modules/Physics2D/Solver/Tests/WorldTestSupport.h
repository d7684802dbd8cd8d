/*
 * Support for tests of the physics world: a body owner and a contact listener that record calls,
 * and a gtest fixture holding a world without gravity. Tests build a scene from the AddBody,
 * AddBox, AddCircle and AddEdge helpers, advance it with Step and then read bodies, contacts or
 * counters.
 */
#pragma once

#include <vector>

#include "Modules/Physics2D/Solver/Tests/SolverTestSupport.h"
#include "Modules/Physics2D/Solver/World.h"

// A rigid body stand-in that owns a solver body.
struct TestBodyOwner : b2BodyOwner
{
    float mass = 1.0f;
    bool useAutoMass = false;
    int constraintUpdates = 0;

    float GetMass() const override { return mass; }
    void SetMass(float value) override { mass = value; }
    bool GetUseAutoMass() const override { return useAutoMass; }
    void UpdateConstraints(bool) override { ++constraintUpdates; }
};

// Counts the events a world reports.
struct CountingListener : b2ContactListener
{
    int begins = 0;
    int ends = 0;
    int preSolves = 0;
    int postSolves = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
    void PreSolve(b2Contact*, const b2ContactManifold&) override { ++preSolves; }
    void PostSolve(b2Contact*, const b2ContactImpulseReport&) override { ++postSolves; }
};

// The world is a member, so it is constructed before SetUp resets the process-wide state and
// destroyed after TearDown.
class WorldTest : public SolverTest
{
protected:
    b2World2D world{b2Vector2D(0.0f, 0.0f)};

    b2Body2D* AddBody(b2BodyType type, float x, float y, b2BodyOwner* owner = nullptr)
    {
        b2BodyDef2D definition;
        definition.type = type;
        definition.position = {x, y};
        definition.userData = owner;
        return world.CreateBody(definition);
    }

    // The radius argument is written after SetAsBox so that it is the value the fixture is created
    // with. The tests lean on it: two boxes at 0.01 keep 0.02 between their cores.
    b2Fixture2D* AddBox(b2Body2D* body, float halfWidth, float halfHeight, float density = 1.0f, float radius = 0.01f)
    {
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        box.m_Radius = radius;
        b2FixtureDef2D definition;
        definition.shape = &box;
        definition.density = density;
        return body->CreateFixture(definition, true);
    }

    b2Fixture2D* AddCircle(b2Body2D* body, float radius, bool sensor = false, float density = 1.0f)
    {
        b2CircleShape circle;
        circle.m_Radius = radius;
        b2FixtureDef2D definition;
        definition.shape = &circle;
        definition.density = density;
        definition.sensor = sensor;
        return body->CreateFixture(definition, true);
    }

    b2Fixture2D* AddEdge(b2Body2D* body, const b2Vector2D& a, const b2Vector2D& b)
    {
        b2EdgeShape edge;
        edge.Set(a, b);
        b2FixtureDef2D definition;
        definition.shape = &edge;
        return body->CreateFixture(definition, true);
    }

    // Runs fixed steps with 8 velocity and 3 position iterations. A count of 0 does nothing, while
    // a dt of 0 still runs the step and refreshes contacts.
    void Step(int count = 1, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            world.Step(dt, 8, 3);
    }
};
