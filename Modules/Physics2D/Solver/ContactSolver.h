#pragma once

// Sequential impulses over an island's contacts, with friction, restitution
// and a block solver for two-point manifolds.

#include <bit>
#include <cstdint>

#include "Modules/Physics2D/Solver/Contacts.h"

class b2StackArena;

struct b2StepInfo
{
    float dt = 0.0f;
    float inverseDt = 0.0f;
    float dtRatio = 1.0f;
    int32_t velocityIterations = 8;
    int32_t positionIterations = 3;
    bool warmStarting = true;
};

struct b2IslandPosition
{
    b2IslandPosition() = default;
    b2IslandPosition(const b2Vector2D& centre, float angle) : c(centre), a(angle) {}

    b2Vector2D c;
    float a = 0.0f;

    // The rotation of a, made when first asked for and again once a has changed: a body
    // read by several constraints in a row has its sine and cosine taken once.
    const b2Rotation2D& Rotation()
    {
        if (!hasRotation || !SameBits(rotationAngle, a))
            KeepRotation(a, b2Rotation2D(a));
        return rotation;
    }
    void KeepRotation(float angle, const b2Rotation2D& q)
    {
        rotationAngle = angle;
        rotation = q;
        hasRotation = true;
    }
    static bool SameBits(float x, float y) { return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y); }

    bool hasRotation = false;
    float rotationAngle = 0.0f;
    b2Rotation2D rotation;
};

struct b2IslandVelocity
{
    b2Vector2D v;
    float w;
};

struct b2SolverData2D
{
    b2StepInfo step;
    b2IslandPosition* positions;
    b2IslandVelocity* velocities;
};

struct b2VelocityConstraintPoint
{
    b2Vector2D rA, rB;
    float normalImpulse, tangentImpulse;
    float normalMass, tangentMass;
    float velocityBias;
};

struct b2ContactVelocityConstraint
{
    b2VelocityConstraintPoint points[b2MaxManifoldPoints];
    b2Vector2D normal;
    b2Matrix2x2 normalMass;
    b2Matrix2x2 K;
    int32_t indexA, indexB;
    float invMassA, invMassB;
    float invIA, invIB;
    float friction, restitution, tangentSpeed;
    int32_t pointCount;
    int32_t contactIndex;
};

struct b2ContactPositionConstraint
{
    b2Vector2D localPoints[b2MaxManifoldPoints];
    b2Vector2D localNormal;
    b2Vector2D localPoint;
    int32_t indexA, indexB;
    float invMassA, invMassB;
    b2Vector2D localCenterA, localCenterB;
    float invIA, invIB;
    int32_t kind;
    float radiusA, radiusB;
    int32_t pointCount;
    // Two circles about their bodies' centres: every vector the bodies' rotations
    // would turn is zero, so the solver leaves the angles' sines and cosines out.
    bool turnFree;
};

struct b2ContactSolverDef
{
    b2StepInfo step;
    b2Contact** contacts;
    int32_t count;
    b2IslandPosition* positions;
    b2IslandVelocity* velocities;
    // The velocities the island's bodies brought into the step, before its gravity and
    // forces: restitution answers these.
    const b2IslandVelocity* approachVelocities;
    b2StackArena* arena;
    // The island's bodies: the positions and velocities arrays hold this many.
    int32_t bodyCount;
};

class b2ContactImpulseSolver
{
public:
    explicit b2ContactImpulseSolver(const b2ContactSolverDef& definition);
    ~b2ContactImpulseSolver();
    b2ContactImpulseSolver(const b2ContactImpulseSolver&) = delete;
    b2ContactImpulseSolver& operator=(const b2ContactImpulseSolver&) = delete;

    void InitializeVelocityConstraints();
    void WarmStart();
    void SolveVelocityConstraints();
    void StoreImpulses();
    bool SolvePositionConstraints();
    bool SolveTimeOfImpactPositionConstraints(int32_t toiIndexA, int32_t toiIndexB);

    // The velocity constraint of the island's contact (its index among the solver's contacts).
    const b2ContactVelocityConstraint& VelocityConstraintOf(int32_t contact) const
    {
        return m_VelocityConstraints[m_SlotOfContact[contact]];
    }

private:
    bool SolvePositions(int32_t toiIndexA, int32_t toiIndexB, bool timeOfImpact);
    void ScheduleContacts(int32_t bodyCount);

    b2StepInfo m_Step;
    b2IslandPosition* m_Positions;
    b2IslandVelocity* m_Velocities;
    const b2IslandVelocity* m_ApproachVelocities;
    b2StackArena* m_Arena;
    b2ContactPositionConstraint* m_PositionConstraints;
    b2ContactVelocityConstraint* m_VelocityConstraints;
    // Where each contact's constraints lie in the two arrays, which hold them in the order
    // the passes take them (ScheduleContacts).
    int32_t* m_SlotOfContact;
    b2Contact** m_Contacts;
    int32_t m_Count;
};
