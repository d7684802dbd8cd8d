/*
 * Gathers bodies, contacts and joints into fixed-capacity arrays and declares the passes that
 * solve them as one group. Clear resets the counts so that the arrays can be refilled, the Add
 * overloads fill them, and the solve methods then work on what was added.
 */
#pragma once

// A set of bodies connected by touching contacts and joints, solved together.

#include <cstdint>

#include "Modules/Physics2D/Solver/ContactSolver.h"

class b2Joint;

class b2Island2D
{
public:
    b2Island2D(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, b2StackArena* arena, b2ContactListener* listener);
    ~b2Island2D();
    b2Island2D(const b2Island2D&) = delete;
    b2Island2D& operator=(const b2Island2D&) = delete;

    void Clear()
    {
        m_BodyCount = 0;
        m_ContactCount = 0;
        m_JointCount = 0;
    }
    // The body's slot is stored in the body itself, and joints use that number to find its
    // position and velocity. The third body added after Clear gets index 2. Adding the body to
    // another island overwrites it. The caller keeps the count within m_BodyCapacity.
    void Add(b2Body2D* body)
    {
        body->m_IslandIndex = m_BodyCount;
        m_Bodies[m_BodyCount++] = body;
    }
    void Add(b2Contact* contact) { m_Contacts[m_ContactCount++] = contact; }
    void Add(b2Joint* joint) { m_Joints[m_JointCount++] = joint; }

    void SolveIsland(const b2StepInfo& step, const b2Vector2D& gravity, bool allowSleep);
    void SolveIslandTimeOfImpact(const b2StepInfo& subStep, int32_t toiIndexA, int32_t toiIndexB);
    void ReportImpulses(const b2ContactImpulseSolver& contactSolver);

    b2StackArena* m_Arena;
    b2ContactListener* m_Listener;
    b2Body2D** m_Bodies;
    b2Contact** m_Contacts;
    b2Joint** m_Joints;
    b2IslandPosition* m_Positions;
    b2IslandVelocity* m_Velocities;
    // Each body's velocity as the step (or time-of-impact sub-step) found it.
    b2IslandVelocity* m_ApproachVelocities;
    int32_t m_BodyCount;
    int32_t m_JointCount;
    int32_t m_ContactCount;
    int32_t m_BodyCapacity;
    int32_t m_ContactCapacity;
    int32_t m_JointCapacity;

private:
    void IntegratePositions(float h);
};
