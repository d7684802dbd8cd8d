/*
 * Turns the contact manifolds of one island into velocity and position constraints, then changes
 * the island's shared velocity and position arrays until the bodies stop approaching and
 * overlapping. The constructor sorts the contacts into slots and copies masses, radii and old
 * impulses into two parallel arrays, which the passes walk in slot order.
 * InitializeVelocityConstraints has to come before WarmStart and SolveVelocityConstraints, because
 * it fills in the normals, arms and effective masses they read. StoreImpulses then writes the
 * accumulated impulses back to the manifolds. The position passes need the constructor's data
 * alone and work out the geometry afresh from the current poses.
 */
#include "Modules/Physics2D/Solver/ContactSolver.h"

#include "Modules/Physics2D/Solver/SolverMemory.h"

#include <algorithm>

namespace
{
// Above this condition number the two-point system falls back to one point.
constexpr float kMaxConditionNumber = 1000.0f;

// x - y, with the subtraction left out where y is +0 and it would give x to the bit: the
// common case (no surface speed, no restitution bias) keeps it off the iterations' chain.
inline float LessUnlessPositiveZero(float x, float y)
{
    // The bits are compared because y == 0 would also accept -0. With x = -0, x - (+0) stays -0,
    // but x - (-0) gives +0, so a y of -0 has to go through the subtraction.
    if (__builtin_expect(std::bit_cast<uint32_t>(y) == 0u, 1))
        return x;
    return x - y;
}

// The body transform as far as the constraint reads it: a turn-free one reads no rotation.
b2Transform2D TransformAt(const b2ContactPositionConstraint& pc, const b2Vector2D& c, const b2Rotation2D& q,
                          const b2Vector2D& localCenter)
{
    // The pose is stored by its centre of mass, while shapes are placed from the body origin, so
    // the turned local centre is taken off. With c = (5, 0), localCenter = (1, 0) and a quarter
    // turn counter-clockwise, the turned centre is (0, 1) and the origin lands at (5, -1).
    b2Transform2D xf;
    if (pc.turnFree)
    {
        // A turn-free constraint has a zero local centre, so origin and centre of mass coincide
        // and q can keep its default.
        xf.p = c;
        return xf;
    }
    xf.q = q;
    xf.p = c - Rotate(q, localCenter);
    return xf;
}

// This overload asks the position for its rotation only when the constraint turns, so a turn-free
// contact costs no sine or cosine.
b2Transform2D TransformAt(const b2ContactPositionConstraint& pc, b2IslandPosition& position, const b2Vector2D& localCenter)
{
    return pc.turnFree ? TransformAt(pc, position.c, b2Rotation2D(), localCenter)
                       : TransformAt(pc, position.c, position.Rotation(), localCenter);
}

// A body's pose while a position constraint moves it, with the rotation of its angle
// taken again only once the angle has changed.
struct MovingPose
{
    // Without needsRotation, q is a mere default while rotationAngle already equals a, so
    // Rotation() would return that default. Callers must ask for the rotation only if they passed
    // true here.
    explicit MovingPose(b2IslandPosition& position, bool needsRotation)
        : c(position.c), a(position.a), q(needsRotation ? position.Rotation() : b2Rotation2D()), rotationAngle(a)
    {
    }
    const b2Rotation2D& Rotation()
    {
        // Comparing bits tells -0 from +0, and lets a NaN angle match itself instead of being
        // worked out again on each call.
        if (!b2IslandPosition::SameBits(rotationAngle, a))
        {
            q.Set(a);
            rotationAngle = a;
        }
        return q;
    }
    // The rotation is handed back with the angle it was made for, which can be older than a when
    // the last correction turned the body. The position then sees that the two angles differ and
    // makes a new rotation at its next use, so a stale one is never returned.
    void Store(b2IslandPosition& position, bool hasRotation) const
    {
        position.c = c;
        position.a = a;
        if (hasRotation)
            position.KeepRotation(rotationAngle, q);
    }

    // Members are initialised in declaration order, and rotationAngle is initialised from a, so a
    // has to stay above it.
    b2Vector2D c;
    float a;
    b2Rotation2D q;
    float rotationAngle;
};

// World-space normal, point and separation of one contact point, taken from the poses of the
// moment. The position solver builds a new one for each point, since the bodies move between
// points.
struct PositionSolverManifold
{
    b2Vector2D normal;
    b2Vector2D point;
    float separation = 0.0f;

    void Initialize(const b2ContactPositionConstraint& pc, const b2Transform2D& xfA, const b2Transform2D& xfB, int32_t index)
    {
        switch (pc.kind)
        {
            case kManifoldCircles:
            {
                b2Vector2D pointA = Apply(xfA, pc.localPoint);
                b2Vector2D pointB = Apply(xfB, pc.localPoints[0]);
                normal = pointB - pointA;
                normal.Normalize();
                point = 0.5f * (pointA + pointB);
                // Negative means overlap. With centres 1.4 apart and radii 1 and 0.5 the
                // separation is 1.4 - 1 - 0.5 = -0.1. Only the centres are turned into world
                // space, so the radii have to come off here.
                separation = Dot(pointB - pointA, normal) - pc.radiusA - pc.radiusB;
                break;
            }
            case kManifoldFaceA:
            {
                normal = Rotate(xfA.q, pc.localNormal);
                b2Vector2D planePoint = Apply(xfA, pc.localPoint);
                b2Vector2D clipPoint = Apply(xfB, pc.localPoints[index]);
                // The face lies on A and the clip point on B, so the distance is measured along
                // A's normal from a point of A's face, less both radii.
                separation = Dot(clipPoint - planePoint, normal) - pc.radiusA - pc.radiusB;
                point = clipPoint;
                break;
            }
            case kManifoldFaceB:
            {
                normal = Rotate(xfB.q, pc.localNormal);
                b2Vector2D planePoint = Apply(xfB, pc.localPoint);
                b2Vector2D clipPoint = Apply(xfA, pc.localPoints[index]);
                separation = Dot(clipPoint - planePoint, normal) - pc.radiusA - pc.radiusB;
                point = clipPoint;
                // The solver pushes A against the normal and B along it, so the normal must point
                // from A to B. The flip has to follow the separation, which is measured along B's
                // own outward normal.
                normal = -normal;
                break;
            }
        }
    }
};
}

// The passes sweep the contacts in the island's order, each reading and writing the
// velocities (positions) of its two bodies, so a body's contacts form a chain of
// dependent arithmetic; consecutive contacts of the island's order mostly share a body
// (they are added body by body), so the processor waits on one chain at a time. Any
// order that keeps every body's own contacts in the island's order gives the same
// results to the bit: each contact reads exactly what the island's order would have
// left in its bodies. The contacts are taken level by level, a contact's level being
// one more than the highest level among the earlier contacts sharing a moving body with
// it: the contacts of one level share no moving body, and come one after another.
//
// A body that no impulse moves (zero inverse mass and inertia: static and kinematic
// bodies) orders nothing: a pass leaves its velocity and position as they were, to the
// bit (x - 0 * P is x), unless one of them is -0, which x - (+0) keeps but x - (-0)
// turns into +0; such a body orders its contacts like any other. (A non-finite impulse,
// 0 * P being NaN, would write NaN into such a body in either order; which of its
// contacts read that NaN then differs. Results then are NaN either way.)
void b2ContactImpulseSolver::ScheduleContacts(int32_t bodyCount)
{
    // With no contact or a single one the order is already settled, and no scratch memory is
    // needed.
    if (m_Count <= 1)
    {
        for (int32_t i = 0; i < m_Count; ++i)
            m_SlotOfContact[i] = i;
        return;
    }
    auto isNegativeZero = [](float x) { return std::bit_cast<uint32_t>(x) == 0x80000000u; };
    // Per body: the level of its latest contact, or -1 for a body that orders nothing.
    int32_t* lastLevel = m_Arena->AllocateArray<int32_t>(bodyCount);
    // An entry of 0 or more is the lowest level the body's next contact may take. Every body
    // starts as one that orders its contacts, and noteBody then takes out those that cannot be
    // moved.
    for (int32_t i = 0; i < bodyCount; ++i)
        lastLevel[i] = 0;
    auto noteBody = [&](const b2Body2D* body) {
        const int32_t index = body->m_IslandIndex;
        // Mass and inertia are both tested, since a body with zero inverse mass can still be
        // turned by an impulse if its inverse inertia is not zero.
        if (body->m_InvMass != 0.0f || body->m_InvInertia != 0.0f)
            return;
        const b2IslandPosition& p = m_Positions[index];
        const b2IslandVelocity& v = m_Velocities[index];
        if (!isNegativeZero(v.v.x) && !isNegativeZero(v.v.y) && !isNegativeZero(v.w) && !isNegativeZero(p.c.x) &&
            !isNegativeZero(p.c.y) && !isNegativeZero(p.a))
            lastLevel[index] = -1;
    };
    for (int32_t i = 0; i < m_Count; ++i)
    {
        noteBody(m_Contacts[i]->m_FixtureA->GetBody());
        noteBody(m_Contacts[i]->m_FixtureB->GetBody());
    }
    // Levels from 0, kept in the slot array until they are turned into slots.
    int32_t levelCount = 0;
    // Take contacts AB, BC, CD and AE between moving bodies. AB gets level 0 and raises A and B to
    // 1, BC gets 1, CD gets 2, and AE gets 1 because A is still at 1. The levels are 0, 1, 2, 1.
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const int32_t indexA = m_Contacts[i]->m_FixtureA->GetBody()->m_IslandIndex;
        const int32_t indexB = m_Contacts[i]->m_FixtureB->GetBody()->m_IslandIndex;
        const int32_t level = std::max(lastLevel[indexA], lastLevel[indexB]);
        // The level is negative only when neither body orders anything, and such a contact can go
        // into the first level.
        const int32_t next = level < 0 ? 0 : level;
        // An entry of -1 must stay -1. Raising it would chain together all the contacts that rest
        // on one static body.
        if (lastLevel[indexA] >= 0)
            lastLevel[indexA] = next + 1;
        if (lastLevel[indexB] >= 0)
            lastLevel[indexB] = next + 1;
        m_SlotOfContact[i] = next;
        levelCount = std::max(levelCount, next + 1);
    }
    m_Arena->ArenaFree(lastLevel);
    // A counting sort by level, stable within a level.
    int32_t* firstSlot = m_Arena->AllocateArray<int32_t>(levelCount);
    for (int32_t level = 0; level < levelCount; ++level)
        firstSlot[level] = 0;
    for (int32_t i = 0; i < m_Count; ++i)
        ++firstSlot[m_SlotOfContact[i]];
    // Turns the sizes of the levels into their first slots. In the example above the sizes 1, 2, 1
    // become the starts 0, 1, 3.
    int32_t start = 0;
    for (int32_t level = 0; level < levelCount; ++level)
    {
        const int32_t size = firstSlot[level];
        firstSlot[level] = start;
        start += size;
    }
    // Reads a contact's level and overwrites it with its slot, moving the level's next free slot
    // on by one. Going through i upwards keeps the island's order within a level: the example ends
    // with slots 0, 1, 3, 2.
    for (int32_t i = 0; i < m_Count; ++i)
        m_SlotOfContact[i] = firstSlot[m_SlotOfContact[i]]++;
    m_Arena->ArenaFree(firstSlot);
}

b2ContactImpulseSolver::b2ContactImpulseSolver(const b2ContactSolverDef& definition)
    : m_Step(definition.step)
    , m_Positions(definition.positions)
    , m_Velocities(definition.velocities)
    , m_ApproachVelocities(definition.approachVelocities)
    , m_Arena(definition.arena)
    , m_Contacts(definition.contacts)
    , m_Count(definition.count)
{
    // The destructor gives these three arrays back in reverse order, and the scratch arrays of
    // ScheduleContacts are returned before it ends, so the arena is used strictly as a stack.
    m_PositionConstraints = m_Arena->AllocateArray<b2ContactPositionConstraint>(m_Count);
    m_VelocityConstraints = m_Arena->AllocateArray<b2ContactVelocityConstraint>(m_Count);
    m_SlotOfContact = m_Arena->AllocateArray<int32_t>(m_Count);
    // Has to run before the loop below, which places each contact's constraints in the slot chosen
    // here.
    ScheduleContacts(definition.bodyCount);

    for (int32_t i = 0; i < m_Count; ++i)
    {
        b2Contact* contact = m_Contacts[i];
        b2Body2D* bodyA = contact->m_FixtureA->GetBody();
        b2Body2D* bodyB = contact->m_FixtureB->GetBody();
        const b2ContactManifold& manifold = contact->m_Manifold;
        int32_t pointCount = manifold.pointCount;
        const int32_t slot = m_SlotOfContact[i];

        b2ContactVelocityConstraint& vc = m_VelocityConstraints[slot];
        vc.friction = contact->m_Friction;
        vc.restitution = contact->m_Restitution;
        vc.tangentSpeed = contact->m_TangentSpeed;
        vc.indexA = bodyA->m_IslandIndex;
        vc.indexB = bodyB->m_IslandIndex;
        vc.invMassA = bodyA->m_InvMass;
        vc.invMassB = bodyB->m_InvMass;
        vc.invIA = bodyA->m_InvInertia;
        vc.invIB = bodyB->m_InvInertia;
        // The constraint arrays are in slot order and m_Contacts is not, so this index is the way
        // back from a constraint to its contact.
        vc.contactIndex = i;
        // The count is held in both constraints on purpose: InitializeVelocityConstraints may
        // lower this one to 1, while the position constraint goes on using all the points.
        vc.pointCount = pointCount;
        vc.K.SetZero();
        vc.normalMass.SetZero();

        b2ContactPositionConstraint& pc = m_PositionConstraints[slot];
        pc.indexA = bodyA->m_IslandIndex;
        pc.indexB = bodyB->m_IslandIndex;
        pc.invMassA = bodyA->m_InvMass;
        pc.invMassB = bodyB->m_InvMass;
        pc.localCenterA = bodyA->m_Sweep.localCenter;
        pc.localCenterB = bodyB->m_Sweep.localCenter;
        pc.invIA = bodyA->m_InvInertia;
        pc.invIB = bodyB->m_InvInertia;
        pc.localNormal = manifold.localNormal;
        pc.localPoint = manifold.localPoint;
        pc.pointCount = pointCount;
        pc.radiusA = manifold.radiusA;
        pc.radiusB = manifold.radiusB;
        pc.kind = manifold.kind;

        for (int32_t j = 0; j < pointCount; ++j)
        {
            const b2ManifoldPoint& cp = manifold.points[j];
            b2VelocityConstraintPoint& vcp = vc.points[j];
            // Last step's impulse is scaled by dtRatio before it is used as the first guess: a
            // stored 2.0 with a ratio of 0.5 starts at 1.0. Without warm starting the accumulated
            // impulses must still start at zero, because the solver adds to them.
            vcp.normalImpulse = m_Step.warmStarting ? m_Step.dtRatio * cp.normalImpulse : 0.0f;
            vcp.tangentImpulse = m_Step.warmStarting ? m_Step.dtRatio * cp.tangentImpulse : 0.0f;
            vcp.rA = {};
            vcp.rB = {};
            vcp.normalMass = 0.0f;
            vcp.tangentMass = 0.0f;
            vcp.velocityBias = 0.0f;
            pc.localPoints[j] = cp.localPoint;
        }
        const b2Vector2D zero;
        // These are all the vectors that a rotation would act on for this manifold kind. If even
        // one is not zero, the body's angle shifts a circle's centre and the rotation is needed.
        pc.turnFree = pc.kind == kManifoldCircles && pc.localCenterA == zero && pc.localCenterB == zero &&
                      pc.localPoint == zero && pc.localPoints[0] == zero;
    }
}

b2ContactImpulseSolver::~b2ContactImpulseSolver()
{
    m_Arena->ArenaFree(m_SlotOfContact);
    m_Arena->ArenaFree(m_VelocityConstraints);
    m_Arena->ArenaFree(m_PositionConstraints);
}

// Fills in what depends on the bodies' poses. It reads the approach velocities and leaves
// m_Velocities alone, so the restitution targets don't depend on what the solver has already done.
void b2ContactImpulseSolver::InitializeVelocityConstraints()
{
    const float velocityThreshold = GetSolverTunables().velocityThreshold;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        // Here and in the passes below, i is a slot and not the contact's place in m_Contacts.
        b2ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        const b2ContactPositionConstraint& pc = m_PositionConstraints[i];
        const b2Contact* contact = m_Contacts[vc.contactIndex];
        const b2ContactManifold& manifold = contact->m_Manifold;

        float mA = vc.invMassA, mB = vc.invMassB, iA = vc.invIA, iB = vc.invIB;
        b2Vector2D cA = m_Positions[vc.indexA].c;
        b2Vector2D cB = m_Positions[vc.indexB].c;
        // Restitution answers the approach speed the bodies brought into the step,
        // before this step's gravity and forces were added.
        const b2Vector2D approachVA = m_ApproachVelocities[vc.indexA].v, approachVB = m_ApproachVelocities[vc.indexB].v;
        const float approachWA = m_ApproachVelocities[vc.indexA].w, approachWB = m_ApproachVelocities[vc.indexB].w;

        b2Transform2D xfA = TransformAt(pc, m_Positions[vc.indexA], pc.localCenterA);
        b2Transform2D xfB = TransformAt(pc, m_Positions[vc.indexB], pc.localCenterB);
        b2WorldContactPoints world;
        BuildWorldContactPoints(&world, manifold, xfA, pc.radiusA, xfB, pc.radiusB);
        vc.normal = world.normal;

        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            b2VelocityConstraintPoint& vcp = vc.points[j];
            // The arms run from the centres of mass, not the body origins, because the angular
            // velocity w turns a body about its centre of mass.
            vcp.rA = world.points[j] - cA;
            vcp.rB = world.points[j] - cB;
            float rnA = Cross(vcp.rA, vc.normal);
            float rnB = Cross(vcp.rB, vc.normal);
            // This is the change in normal speed at the point per unit of impulse. With inverse
            // masses of 0.5 each, iA = 0.25, rnA = 2 and iB = 0 it is 1 + 0.25 * 4 = 2, so
            // normalMass is 0.5.
            float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            // If neither body can respond the sum is zero. A mass of zero then yields zero impulse
            // instead of a division by zero.
            vcp.normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

            // WarmStart and SolveVelocityConstraints build the tangent in the same way. The stored
            // tangentImpulse is a signed amount along it, so the three have to agree.
            b2Vector2D tangent = Cross(vc.normal, 1.0f);
            float rtA = Cross(vcp.rA, tangent);
            float rtB = Cross(vcp.rB, tangent);
            float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
            vcp.tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

            vcp.velocityBias = 0.0f;
            float vRel = Dot(vc.normal, approachVB + Cross(approachWB, vcp.rB) - approachVA - Cross(approachWA, vcp.rA));
            // A negative vRel means the bodies approach. With a threshold of 1, restitution 0.5
            // and vRel = -4, the bias is 2 and the solver aims for a separating speed of 2. At
            // vRel = -0.5 the bias stays 0, so slow contacts settle instead of bouncing.
            if (vRel < -velocityThreshold)
                vcp.velocityBias = -vc.restitution * vRel;
        }

        // An impulse at one point also changes the normal speed at the other, by k12 per unit, so
        // two points are solved together through the symmetric matrix K.
        if (vc.pointCount == 2)
        {
            const b2VelocityConstraintPoint& vcp1 = vc.points[0];
            const b2VelocityConstraintPoint& vcp2 = vc.points[1];
            float rn1A = Cross(vcp1.rA, vc.normal);
            float rn1B = Cross(vcp1.rB, vc.normal);
            float rn2A = Cross(vcp2.rA, vc.normal);
            float rn2B = Cross(vcp2.rB, vc.normal);
            float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
            float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
            float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;
            // Rejects a matrix that is close to singular before it is inverted. If both points
            // have the same arms, say k11 = k22 = k12 = 2, the determinant is 0 and the test 4 < 0
            // fails. With k12 = 0 it is 4 < 4000 and the block solver is used.
            if (k11 * k11 < kMaxConditionNumber * (k11 * k22 - k12 * k12))
            {
                vc.K.ex = {k11, k12};
                vc.K.ey = {k12, k22};
                vc.normalMass = vc.K.GetInverse();
            }
            else
            {
                // From here on the velocity passes handle points[0] alone for this contact.
                vc.pointCount = 1;
            }
        }
    }
}

// Applies the starting impulses to the velocities once, before the iterations. The accumulated
// values in the points and the velocities must match, since SolveVelocityConstraints applies
// differences from those values. With warm starting off the impulses are zero.
void b2ContactImpulseSolver::WarmStart()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const b2ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        float mA = vc.invMassA, mB = vc.invMassB, iA = vc.invIA, iB = vc.invIB;
        b2IslandVelocity& velocityA = m_Velocities[vc.indexA];
        b2IslandVelocity& velocityB = m_Velocities[vc.indexB];
        b2Vector2D tangent = Cross(vc.normal, 1.0f);
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            const b2VelocityConstraintPoint& vcp = vc.points[j];
            b2Vector2D P = vcp.normalImpulse * vc.normal + vcp.tangentImpulse * tangent;
            // A takes the impulse with a minus sign and B with a plus sign, so the pair's total
            // momentum is kept when both can move.
            velocityA.w -= iA * Cross(vcp.rA, P);
            velocityA.v -= mA * P;
            velocityB.w += iB * Cross(vcp.rB, P);
            velocityB.v += mB * P;
        }
    }
}

void b2ContactImpulseSolver::SolveVelocityConstraints()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        b2ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        float mA = vc.invMassA, mB = vc.invMassB, iA = vc.invIA, iB = vc.invIB;
        // The velocities are worked on as local copies and written back at the end of the contact,
        // so the next contact that shares a body starts from this one's result.
        b2Vector2D vA = m_Velocities[vc.indexA].v;
        float wA = m_Velocities[vc.indexA].w;
        b2Vector2D vB = m_Velocities[vc.indexB].v;
        float wB = m_Velocities[vc.indexB].w;
        b2Vector2D normal = vc.normal;
        b2Vector2D tangent = Cross(normal, 1.0f);

        // Captures the local velocities by reference, so the relative speed at the next point
        // already includes the impulse just applied.
        auto apply = [&](const b2VelocityConstraintPoint& vcp, const b2Vector2D& P) {
            vA -= mA * P;
            wA -= iA * Cross(vcp.rA, P);
            vB += mB * P;
            wB += iB * Cross(vcp.rB, P);
        };

        // Friction goes first and is limited by the normal impulse accumulated so far. The normal
        // constraints come last, so that friction can't undo their result within the same contact.
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            b2VelocityConstraintPoint& vcp = vc.points[j];
            b2Vector2D dv = vB + Cross(wB, vcp.rB) - vA - Cross(wA, vcp.rA);
            float vt = LessUnlessPositiveZero(Dot(dv, tangent), vc.tangentSpeed);
            float lambda = vcp.tangentMass * (-vt);
            float maxFriction = vc.friction * vcp.normalImpulse;
            // The accumulated impulse is clamped, not the increment. With friction 0.5 and a
            // normal impulse of 4 the limit is 2: an accumulated 1.8 plus 0.5 is cut to 2, and 0.2
            // is what gets applied.
            float newImpulse = b2Clamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vcp.tangentImpulse;
            vcp.tangentImpulse = newImpulse;
            apply(vcp, lambda * tangent);
        }

        if (vc.pointCount == 1)
        {
            b2VelocityConstraintPoint& vcp = vc.points[0];
            b2Vector2D dv = vB + Cross(wB, vcp.rB) - vA - Cross(wA, vcp.rA);
            float vn = Dot(dv, normal);
            float lambda = -vcp.normalMass * LessUnlessPositiveZero(vn, vcp.velocityBias);
            float newImpulse = vcp.normalImpulse + lambda;
            // Contacts push and never pull, so the total may not drop below zero, though a single
            // increment may be negative. A total of 1 with a lambda of -1.5 becomes 0, and -1 is
            // applied to take back the earlier push.
            if (newImpulse < 0.0f)
                newImpulse = 0.0f;
            lambda = newImpulse - vcp.normalImpulse;
            vcp.normalImpulse = newImpulse;
            apply(vcp, lambda * normal);
        }
        else if (vc.pointCount == 2)
        {
            // The linear complementarity problem of two points, by enumeration.
            b2VelocityConstraintPoint& cp1 = vc.points[0];
            b2VelocityConstraintPoint& cp2 = vc.points[1];
            b2Vector2D a(cp1.normalImpulse, cp2.normalImpulse);
            b2Vector2D dv1 = vB + Cross(wB, cp1.rB) - vA - Cross(wA, cp1.rA);
            b2Vector2D dv2 = vB + Cross(wB, cp2.rB) - vA - Cross(wA, cp2.rA);
            b2Vector2D b(Dot(dv1, normal) - cp1.velocityBias, Dot(dv2, normal) - cp2.velocityBias);
            // The unknown x is the new total impulse, not an increment. Taking K * a off removes
            // the share of the old totals, so the normal speeds less their bias after the solve
            // are K * x + b.
            b -= Multiply(vc.K, a);

            // Applies the difference between the new totals and the old ones in a, then stores the
            // new totals. a is a copy, so it stays valid while the points are overwritten.
            auto resolve = [&](const b2Vector2D& x) {
                b2Vector2D d = x - a;
                b2Vector2D P1 = d.x * normal;
                b2Vector2D P2 = d.y * normal;
                vA -= mA * (P1 + P2);
                wA -= iA * (Cross(cp1.rA, P1) + Cross(cp2.rA, P2));
                vB += mB * (P1 + P2);
                wB += iB * (Cross(cp1.rB, P1) + Cross(cp2.rB, P2));
                cp1.normalImpulse = x.x;
                cp2.normalImpulse = x.y;
            };

            // Each point needs an impulse and a resulting speed that are not negative, with at
            // least one of the two at zero. The first guess is that both points push and both
            // speeds become zero, which holds only if neither impulse comes out negative.
            b2Vector2D x = -Multiply(vc.normalMass, b);
            if (x.x >= 0.0f && x.y >= 0.0f)
            {
                resolve(x);
            }
            else
            {
                // Second guess: point 1 pushes alone. With K = [2 1; 1 2] and b = (-4, 1) the
                // first guess gives (3, -2) and fails. Here x.x = 4 / 2 = 2 and vn2 = 1 * 2 + 1 =
                // 3, so point 2 separates by itself and the guess holds.
                x = {-cp1.normalMass * b.x, 0.0f};
                float vn2 = vc.K.ex.y * x.x + b.y;
                if (x.x >= 0.0f && vn2 >= 0.0f)
                {
                    resolve(x);
                }
                else
                {
                    // Third guess: point 2 pushes alone, and point 1 must not be left approaching.
                    x = {0.0f, -cp2.normalMass * b.y};
                    float vn1 = vc.K.ey.x * x.y + b.x;
                    // The last guess is no impulse at all, valid when b shows both points
                    // separating without one. If no guess holds, the velocities and accumulated
                    // impulses stay as they are for this iteration.
                    if (x.y >= 0.0f && vn1 >= 0.0f)
                        resolve(x);
                    else if (b.x >= 0.0f && b.y >= 0.0f)
                        resolve({0.0f, 0.0f});
                }
            }
        }

        m_Velocities[vc.indexA].v = vA;
        m_Velocities[vc.indexA].w = wA;
        m_Velocities[vc.indexB].v = vB;
        m_Velocities[vc.indexB].w = wB;
    }
}

// Leaves the totals in the manifolds, where UpdateContact passes them on to matching points and
// the next solver's constructor picks them up.
void b2ContactImpulseSolver::StoreImpulses()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const b2ContactVelocityConstraint& vc = m_VelocityConstraints[i];
        b2ContactManifold& manifold = m_Contacts[vc.contactIndex]->m_Manifold;
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            manifold.points[j].normalImpulse = vc.points[j].normalImpulse;
            manifold.points[j].tangentImpulse = vc.points[j].tangentImpulse;
        }
    }
}

// One sweep over all contacts that moves poses directly and leaves velocities alone. Returns
// whether the deepest overlap it met was small enough, so that the caller can stop iterating.
bool b2ContactImpulseSolver::SolvePositions(int32_t toiIndexA, int32_t toiIndexB, bool timeOfImpact)
{
    const b2SolverTunables& tunables = GetSolverTunables();
    const float baumgarte = timeOfImpact ? tunables.baumgarteTimeOfImpactScale : tunables.baumgarteScale;
    const float maxCorrection = tunables.maxLinearCorrection;
    // Starts at zero, so separated contacts have no effect on the result and an empty contact list
    // returns true.
    float minSeparation = 0.0f;

    for (int32_t i = 0; i < m_Count; ++i)
    {
        const b2ContactPositionConstraint& pc = m_PositionConstraints[i];
        int32_t indexA = pc.indexA, indexB = pc.indexB;
        float mA = pc.invMassA, iA = pc.invIA, mB = pc.invMassB, iB = pc.invIB;
        // In the time of impact case only the two named bodies may move. The others get zero
        // inverse mass and inertia, so they act as immovable for this sweep. Otherwise both
        // indices are ignored.
        if (timeOfImpact)
        {
            bool movesA = indexA == toiIndexA || indexA == toiIndexB;
            bool movesB = indexB == toiIndexA || indexB == toiIndexB;
            mA = movesA ? mA : 0.0f;
            iA = movesA ? iA : 0.0f;
            mB = movesB ? mB : 0.0f;
            iB = movesB ? iB : 0.0f;
        }

        const bool turns = !pc.turnFree;
        MovingPose A(m_Positions[indexA], turns), B(m_Positions[indexB], turns);

        for (int32_t j = 0; j < pc.pointCount; ++j)
        {
            // The transforms are rebuilt inside the loop because the correction for the first
            // point has already moved the bodies when the second is measured.
            b2Transform2D xfA = TransformAt(pc, A.c, turns ? A.Rotation() : b2Rotation2D(), pc.localCenterA);
            b2Transform2D xfB = TransformAt(pc, B.c, turns ? B.Rotation() : b2Rotation2D(), pc.localCenterB);
            PositionSolverManifold psm;
            psm.Initialize(pc, xfA, xfB, j);
            b2Vector2D rA = psm.point - A.c;
            b2Vector2D rB = psm.point - B.c;
            // Measured before this point's correction, so the result describes the overlap the
            // sweep found and not the one it leaves.
            if (psm.separation < minSeparation)
                minSeparation = psm.separation;

            // A slop of overlap is left in place so that touching bodies keep their contact. With
            // slop 0.005 and a factor of 0.2, a separation of -0.105 gives C = -0.02, while -0.003
            // gives a positive value that is clamped to 0, so nothing moves. The lower bound keeps
            // a deep overlap from being thrown apart in one sweep.
            float C = b2Clamp(baumgarte * (psm.separation + b2LinearSlop), -maxCorrection, 0.0f);
            float rnA = Cross(rA, psm.normal);
            float rnB = Cross(rB, psm.normal);
            float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            float impulse = K > 0.0f ? -C / K : 0.0f;
            b2Vector2D P = impulse * psm.normal;
            A.c -= mA * P;
            A.a -= iA * Cross(rA, P);
            B.c += mB * P;
            B.a += iB * Cross(rB, P);
        }

        A.Store(m_Positions[indexA], turns);
        B.Store(m_Positions[indexB], turns);
    }
    // The limit is looser than the single slop the correction aims for, since that target is
    // approached by fractions and may not be reached. With a slop of 0.005 the limits are -0.015,
    // and -0.0075 for time of impact.
    return minSeparation >= (timeOfImpact ? -1.5f : -3.0f) * b2LinearSlop;
}

bool b2ContactImpulseSolver::SolvePositionConstraints()
{
    // The body indices aren't read when timeOfImpact is false.
    return SolvePositions(-1, -1, false);
}

bool b2ContactImpulseSolver::SolveTimeOfImpactPositionConstraints(int32_t toiIndexA, int32_t toiIndexB)
{
    return SolvePositions(toiIndexA, toiIndexB, true);
}
