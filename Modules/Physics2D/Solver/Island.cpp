/*
 * Advances a group of bodies, with the contacts and joints between them, through one step or one
 * time-of-impact sub-step. Body state is copied into arena arrays indexed like m_Bodies, the
 * contact solver and the joints work on those shared arrays, and the results are then written back
 * to the bodies. A full step solves velocities, moves the bodies, corrects positions and may put
 * the group to sleep; a sub-step corrects positions first and applies no forces. Both end their
 * solving by reporting contact impulses to the listener.
 */
#include "Modules/Physics2D/Solver/Island.h"

#include "Modules/Physics2D/Solver/Joints.h"
#include "Modules/Physics2D/Solver/SolverMemory.h"

b2Island2D::b2Island2D(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, b2StackArena* arena,
    b2ContactListener* listener)
    : m_Arena(arena)
    , m_Listener(listener)
    , m_BodyCount(0)
    , m_JointCount(0)
    , m_ContactCount(0)
    , m_BodyCapacity(bodyCapacity)
    , m_ContactCapacity(contactCapacity)
    , m_JointCapacity(jointCapacity)
{
    // The velocity, position and approach arrays take bodyCapacity because they share the body
    // index.
    m_Bodies = arena->AllocateArray<b2Body2D*>(bodyCapacity);
    m_Contacts = arena->AllocateArray<b2Contact*>(contactCapacity);
    m_Joints = arena->AllocateArray<b2Joint*>(jointCapacity);
    m_Velocities = arena->AllocateArray<b2IslandVelocity>(bodyCapacity);
    m_Positions = arena->AllocateArray<b2IslandPosition>(bodyCapacity);
    m_ApproachVelocities = arena->AllocateArray<b2IslandVelocity>(bodyCapacity);
}

// Frees in the reverse order of the constructor's allocations, as a stack arena expects. An array
// added there needs its free in the mirrored place here.
b2Island2D::~b2Island2D()
{
    m_Arena->ArenaFree(m_ApproachVelocities);
    m_Arena->ArenaFree(m_Positions);
    m_Arena->ArenaFree(m_Velocities);
    m_Arena->ArenaFree(m_Joints);
    m_Arena->ArenaFree(m_Contacts);
    m_Arena->ArenaFree(m_Bodies);
}

// Limits how far a body moves and turns in one step by lowering the velocity itself, so the lower
// speed also reaches the body afterwards. With a limit of 2, h 0.5 and speed 10, the move would be
// 5; speed becomes 4 and the move 2.
void b2Island2D::IntegratePositions(float h)
{
    const b2SolverTunables& tunables = GetSolverTunables();
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Vector2D& v = m_Velocities[i].v;
        float& w = m_Velocities[i].w;
        b2Vector2D translation = h * v;
        float translationSquared = Dot(translation, translation);
        if (translationSquared > tunables.maxTranslationSquared)
            v *= tunables.maxTranslation / std::sqrt(translationSquared);
        float rotation = h * w;
        if (rotation * rotation > tunables.maxRotationSquared)
            w *= tunables.maxRotation / std::fabs(rotation);
        m_Positions[i].c += h * v;
        m_Positions[i].a += h * w;
    }
}

void b2Island2D::SolveIsland(const b2StepInfo& step, const b2Vector2D& gravity, bool allowSleep)
{
    float h = step.dt;
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body2D* body = m_Bodies[i];
        b2Vector2D c = body->m_Sweep.c;
        float a = body->m_Sweep.a;
        b2Vector2D v = body->m_LinearVelocity;
        float w = body->m_AngularVelocity;
        // Taken before gravity, forces and damping, so the contact solver also gets the speed with
        // which the bodies entered the step.
        m_ApproachVelocities[i] = {v, w};
        // Keeps the pose at the start of the step; c and a receive the new pose after solving.
        body->m_Sweep.c0 = body->m_Sweep.c;
        body->m_Sweep.a0 = body->m_Sweep.a;
        if (body->IsDynamic())
        {
            // Gravity is an acceleration, so only the force is scaled by inverse mass.
            v += h * (body->m_GravityScale * gravity + body->m_InvMass * body->m_Force);
            w += h * body->m_InvInertia * body->m_Torque;
            // Dividing by 1 + h·d keeps strong damping stable: h 0.5 and damping 2 halve the
            // speed, and no positive damping can reverse it.
            v *= 1.0f / (1.0f + h * body->m_LinearDamping);
            w *= 1.0f / (1.0f + h * body->m_AngularDamping);
        }
        m_Positions[i] = {c, a};
        // Between steps a body's transform holds the rotation of its angle.
        m_Positions[i].KeepRotation(a, body->m_Transform.q);
        m_Velocities[i] = {v, w};
    }

    b2SolverData2D solverData{step, m_Positions, m_Velocities};
    b2ContactSolverDef definition{step, m_Contacts, m_ContactCount, m_Positions, m_Velocities, m_ApproachVelocities, m_Arena, m_BodyCount};
    b2ContactImpulseSolver contactSolver(definition);
    contactSolver.InitializeVelocityConstraints();
    if (step.warmStarting)
        contactSolver.WarmStart();
    for (int32_t i = 0; i < m_JointCount; ++i)
        m_Joints[i]->PrepareVelocities(solverData);

    for (int32_t iteration = 0; iteration < step.velocityIterations; ++iteration)
    {
        // Joints go first, so contacts have the last word in each pass. Both change the same
        // velocities, which is why several passes are needed to settle them.
        for (int32_t j = 0; j < m_JointCount; ++j)
            m_Joints[j]->SolveVelocities(solverData);
        contactSolver.SolveVelocityConstraints();
    }
    contactSolver.StoreImpulses();

    IntegratePositions(h);

    bool positionSolved = false;
    for (int32_t iteration = 0; iteration < step.positionIterations; ++iteration)
    {
        bool contactsOkay = contactSolver.SolvePositionConstraints();
        bool jointsOkay = true;
        // The call stands left of && so that every joint is solved in each pass; with the operands
        // swapped, one unfinished joint would skip the rest.
        for (int32_t j = 0; j < m_JointCount; ++j)
            jointsOkay = m_Joints[j]->SolvePositions(solverData) && jointsOkay;
        if (contactsOkay && jointsOkay)
        {
            positionSolved = true;
            break;
        }
    }

    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body2D* body = m_Bodies[i];
        if (body->IsStatic())
            continue;
        body->m_Sweep.c = m_Positions[i].c;
        body->m_Sweep.a = m_Positions[i].a;
        body->m_LinearVelocity = m_Velocities[i].v;
        body->m_AngularVelocity = m_Velocities[i].w;
        body->SynchronizeTransform();
    }

    // Runs after the write-back, so a listener that looks at the bodies sees their new poses and
    // velocities.
    ReportImpulses(contactSolver);

    if (!allowSleep)
        return;
    const b2SolverTunables& tunables = GetSolverTunables();
    const float linearToleranceSquared = tunables.linearSleepTolerance * tunables.linearSleepTolerance;
    const float angularToleranceSquared = tunables.angularSleepTolerance * tunables.angularSleepTolerance;
    // The group sleeps as a whole, so the least rested body decides. With rest times 0.6 and 0.2
    // and a limit of 0.5, the minimum is 0.2 and all stay awake. One moving body, or one without
    // auto sleep, makes it 0.
    float minSleepTime = b2MaxFloat;
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body2D* body = m_Bodies[i];
        if (body->IsStatic())
            continue;
        if (!body->HasFlag(b2Body2D::kAutoSleepFlag) || body->m_AngularVelocity * body->m_AngularVelocity > angularToleranceSquared ||
            Dot(body->m_LinearVelocity, body->m_LinearVelocity) > linearToleranceSquared)
        {
            body->m_SleepTime = 0.0f;
            minSleepTime = 0.0f;
        }
        else
        {
            body->m_SleepTime += h;
            if (body->m_SleepTime < minSleepTime)
                minSleepTime = body->m_SleepTime;
        }
    }
    // Without a position pass that satisfied both contacts and joints, the group stays awake, so
    // it does not freeze with unresolved overlap.
    if (minSleepTime >= tunables.timeToSleep && positionSolved)
    {
        for (int32_t i = 0; i < m_BodyCount; ++i)
            m_Bodies[i]->SetAwake(false);
    }
}

// toiIndexA and toiIndexB are indices into m_Bodies. Joints, warm starting, stored impulses and
// the sleep test have no part in a sub-step.
void b2Island2D::SolveIslandTimeOfImpact(const b2StepInfo& subStep, int32_t toiIndexA, int32_t toiIndexB)
{
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body2D* body = m_Bodies[i];
        m_Positions[i] = {body->m_Sweep.c, body->m_Sweep.a};
        m_Velocities[i] = {body->m_LinearVelocity, body->m_AngularVelocity};
        m_ApproachVelocities[i] = m_Velocities[i];
    }

    b2ContactSolverDef definition{subStep, m_Contacts, m_ContactCount, m_Positions, m_Velocities, m_ApproachVelocities, m_Arena, m_BodyCount};
    b2ContactImpulseSolver contactSolver(definition);
    for (int32_t i = 0; i < subStep.positionIterations; ++i)
    {
        if (contactSolver.SolveTimeOfImpactPositionConstraints(toiIndexA, toiIndexB))
            break;
    }

    // The corrected pose becomes the start of these two bodies' sweeps, so a later sweep begins
    // from there and not from the pose before the correction.
    m_Bodies[toiIndexA]->m_Sweep.c0 = m_Positions[toiIndexA].c;
    m_Bodies[toiIndexA]->m_Sweep.a0 = m_Positions[toiIndexA].a;
    m_Bodies[toiIndexB]->m_Sweep.c0 = m_Positions[toiIndexB].c;
    m_Bodies[toiIndexB]->m_Sweep.a0 = m_Positions[toiIndexB].a;

    // Must follow the position passes, so that the velocity constraints are set up from the
    // corrected m_Positions.
    contactSolver.InitializeVelocityConstraints();
    for (int32_t i = 0; i < subStep.velocityIterations; ++i)
        contactSolver.SolveVelocityConstraints();

    IntegratePositions(subStep.dt);
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        b2Body2D* body = m_Bodies[i];
        body->m_Sweep.c = m_Positions[i].c;
        body->m_Sweep.a = m_Positions[i].a;
        body->m_LinearVelocity = m_Velocities[i].v;
        body->m_AngularVelocity = m_Velocities[i].w;
        body->SynchronizeTransform();
    }

    ReportImpulses(contactSolver);
}

void b2Island2D::ReportImpulses(const b2ContactImpulseSolver& contactSolver)
{
    if (m_Listener == nullptr)
        return;
    // Constraint i belongs to m_Contacts[i], so the contact order must not change while the solver
    // is in use. The report is a local, valid only during the call; a listener must copy what it
    // wants to keep.
    for (int32_t i = 0; i < m_ContactCount; ++i)
    {
        const b2ContactVelocityConstraint& vc = contactSolver.VelocityConstraintOf(i);
        b2ContactImpulseReport report;
        report.count = vc.pointCount;
        for (int32_t j = 0; j < vc.pointCount; ++j)
        {
            report.normalImpulses[j] = vc.points[j].normalImpulse;
            report.tangentImpulses[j] = vc.points[j].tangentImpulse;
        }
        m_Listener->PostSolve(m_Contacts[i], report);
    }
}
