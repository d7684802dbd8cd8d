// Revolute and prismatic joints: a shared point or a line, with limits and motors.
#include "Modules/Physics2D/Solver/JointSupport.h"

// ---- revolute

b2RevoluteJoint::b2RevoluteJoint(const b2RevoluteJointDef& definition)
    : b2Joint(definition)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_EnableMotor(definition.enableMotor)
    , m_MaxMotorTorque(definition.maxMotorTorque)
    , m_MotorSpeed(definition.motorSpeed)
    , m_EnableLimit(definition.enableLimit)
    , m_ReferenceAngle(definition.referenceAngle)
    , m_LowerAngle(definition.lowerAngle)
    , m_UpperAngle(definition.upperAngle)
{
}

// Fills the lever arms, effective masses and limit state that SolveVelocities reads, so it has to
// run first. m_LimitState and the impulses survive from the previous call, and both the limit
// tests and warm starting depend on that.
void b2RevoluteJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA = RotationOf(data, k.indexA, A.a), qB = RotationOf(data, k.indexB, B.a);
    m_RA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    m_RB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    bool fixedRotation = iA + iB == 0.0f;

    // Effective mass matrix of the combined constraint: rows x and y hold the shared point, row z
    // holds the relative angle. It is symmetric, so the mirrored entries are copied instead of
    // recomputed.
    m_Mass.ex.x = mA + mB + m_RA.y * m_RA.y * iA + m_RB.y * m_RB.y * iB;
    m_Mass.ey.x = -m_RA.y * m_RA.x * iA - m_RB.y * m_RB.x * iB;
    m_Mass.ez.x = -m_RA.y * iA - m_RB.y * iB;
    m_Mass.ex.y = m_Mass.ey.x;
    m_Mass.ey.y = mA + mB + m_RA.x * m_RA.x * iA + m_RB.x * m_RB.x * iB;
    m_Mass.ez.y = m_RA.x * iA + m_RB.x * iB;
    m_Mass.ex.z = m_Mass.ez.x;
    m_Mass.ey.z = m_Mass.ez.y;
    m_Mass.ez.z = iA + iB;
    // Computed once the upper 2x2 block is filled, because SolveVelocities hands it to each
    // Solve22 call on that same block.
    m_PointMassReciprocal = m_Mass.Reciprocal22();

    m_MotorMass = iA + iB;
    // With iA = 0.5 and iB = 1.5 the angular mass is 1 / 2 = 0.5. When neither body can rotate the
    // sum is zero and stays zero, which avoids the division.
    if (m_MotorMass > 0.0f)
        m_MotorMass = 1.0f / m_MotorMass;
    if (!m_EnableMotor || fixedRotation)
        m_MotorImpulse = 0.0f;

    if (m_EnableLimit && !fixedRotation)
    {
        float jointAngle = B.a - A.a - m_ReferenceAngle;
        // A range narrower than two slops is treated as a fixed angle. Otherwise the state could
        // flip between lower and upper on tiny movements.
        if (std::fabs(m_UpperAngle - m_LowerAngle) < 2.0f * b2AngularSlop)
        {
            m_LimitState = kEqualLimits;
        }
        else if (jointAngle <= m_LowerAngle)
        {
            // The accumulated limit impulse is kept at or above zero at the lower limit and at or
            // below zero at the upper one. A value left from another state could have the wrong
            // sign, so it is dropped on a change. The old state must be tested before it is
            // overwritten.
            if (m_LimitState != kAtLowerLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = kAtLowerLimit;
        }
        else if (jointAngle >= m_UpperAngle)
        {
            if (m_LimitState != kAtUpperLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = kAtUpperLimit;
        }
        else
        {
            m_LimitState = kInactiveLimit;
            m_Impulse.z = 0.0f;
        }
    }
    else
    {
        m_LimitState = kInactiveLimit;
    }

    if (data.step.warmStarting)
    {
        // An impulse is force times step length, so the stored values are rescaled when the step
        // changes: a ratio of 0.5 halves them. Applying them up front lets the iterations start
        // near the last solution.
        m_Impulse = data.step.dtRatio * m_Impulse;
        m_MotorImpulse *= data.step.dtRatio;
        b2Vector2D P(m_Impulse.x, m_Impulse.y);
        A.v -= mA * P;
        // Motor and limit impulses are pure torques and add to the turning effect of the point
        // impulse. A receives the opposite of what B receives.
        A.w -= iA * (Cross(m_RA, P) + m_MotorImpulse + m_Impulse.z);
        B.v += mB * P;
        B.w += iB * (Cross(m_RB, P) + m_MotorImpulse + m_Impulse.z);
    }
    else
    {
        // Without warm starting the accumulators must begin at zero, since the clamps in
        // SolveVelocities act on running totals.
        m_Impulse = {};
        m_MotorImpulse = 0.0f;
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

// One velocity pass: motor first, then the point together with any active limit. The point comes
// last so that the motor cannot leave the anchors drifting apart at the end of the pass. Each row
// adds to an accumulated impulse and applies only the increment.
void b2RevoluteJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    bool fixedRotation = iA + iB == 0.0f;

    // With equal limits the angle is held fixed, so a motor would only fight the limit.
    if (m_EnableMotor && m_LimitState != kEqualLimits && !fixedRotation)
    {
        float Cdot = B.w - A.w - m_MotorSpeed;
        float impulse = -m_MotorMass * Cdot;
        float oldImpulse = m_MotorImpulse;
        float maxImpulse = data.step.dt * m_MaxMotorTorque;
        // The running total is clamped, not the increment, so a later pass can take back what an
        // earlier one added. With a maximum of 5, a total of 4 and a new impulse of 3, the total
        // becomes 5 and only 1 is applied.
        m_MotorImpulse = b2Clamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;
        A.w -= iA * impulse;
        B.w += iB * impulse;
    }

    if (m_EnableLimit && m_LimitState != kInactiveLimit && !fixedRotation)
    {
        b2Vector2D Cdot1 = B.v + Cross(B.w, m_RB) - A.v - Cross(A.w, m_RA);
        float Cdot2 = B.w - A.w;
        b2Vector3D impulse = -m_Mass.Solve33({Cdot1.x, Cdot1.y, Cdot2});

        // Used when the limit would have to pull. The total limit impulse is forced to zero, which
        // makes its increment -m_Impulse.z, and the point rows are solved again with that known
        // part moved to the right-hand side. At the lower limit, a total of 0.3 with an increment
        // of -0.5 would reach -0.2, so the increment becomes -0.3.
        auto reduceToPoint = [&] {
            b2Vector2D rhs = -Cdot1 + m_Impulse.z * b2Vector2D(m_Mass.ez.x, m_Mass.ez.y);
            b2Vector2D reduced = m_Mass.Solve22(rhs, m_PointMassReciprocal);
            impulse = {reduced.x, reduced.y, -m_Impulse.z};
            m_Impulse.x += reduced.x;
            m_Impulse.y += reduced.y;
            // Cleared last, because the right-hand side and the returned increment both need the
            // old value.
            m_Impulse.z = 0.0f;
        };
        if (m_LimitState == kEqualLimits)
            m_Impulse += impulse;
        else if (m_LimitState == kAtLowerLimit)
        {
            // A positive z impulse raises B's angular velocity relative to A's, so the lower limit
            // may only push that way. The upper limit mirrors this, while equal limits accept
            // either sign.
            if (m_Impulse.z + impulse.z < 0.0f)
                reduceToPoint();
            else
                m_Impulse += impulse;
        }
        else if (m_LimitState == kAtUpperLimit)
        {
            if (m_Impulse.z + impulse.z > 0.0f)
                reduceToPoint();
            else
                m_Impulse += impulse;
        }

        b2Vector2D P(impulse.x, impulse.y);
        A.v -= mA * P;
        A.w -= iA * (Cross(m_RA, P) + impulse.z);
        B.v += mB * P;
        B.w += iB * (Cross(m_RB, P) + impulse.z);
    }
    else
    {
        // No limit row is active, so the 2x2 point block is enough and m_Impulse.z is left alone.
        b2Vector2D Cdot = B.v + Cross(B.w, m_RB) - A.v - Cross(A.w, m_RA);
        b2Vector2D impulse = m_Mass.Solve22(-Cdot, m_PointMassReciprocal);
        m_Impulse.x += impulse.x;
        m_Impulse.y += impulse.y;
        A.v -= mA * impulse;
        A.w -= iA * Cross(m_RA, impulse);
        B.v += mB * impulse;
        B.w += iB * Cross(m_RB, impulse);
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

// Corrects positions directly: the limit angle first, then the anchor separation. Returns true
// when both measured errors are within their slops. The errors are taken before the matching
// correction, so a large one reports false even if this call removes it.
bool b2RevoluteJoint::SolvePositions(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    const float maxAngularCorrection = GetSolverTunables().maxAngularCorrection;
    float angularError = 0.0f;
    bool fixedRotation = iA + iB == 0.0f;

    if (m_EnableLimit && m_LimitState != kInactiveLimit && !fixedRotation)
    {
        float angle = B.a - A.a - m_ReferenceAngle;
        float limitImpulse = 0.0f;
        if (m_LimitState == kEqualLimits)
        {
            float C = b2Clamp(angle - m_LowerAngle, -maxAngularCorrection, maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
            angularError = std::fabs(C);
        }
        else if (m_LimitState == kAtLowerLimit)
        {
            float C = angle - m_LowerAngle;
            // The limit state dates from PrepareVelocities while the angle is current, so C may
            // already have crossed back. The error is then negative and passes the final test.
            angularError = -C;
            // One slop of violation is left in place so that the limit stays in contact between
            // steps. An angle one slop below the limit gets no correction; three slops below gives
            // two slops of correction, subject to the cap.
            C = b2Clamp(C + b2AngularSlop, -maxAngularCorrection, 0.0f);
            limitImpulse = -m_MotorMass * C;
        }
        else if (m_LimitState == kAtUpperLimit)
        {
            float C = angle - m_UpperAngle;
            angularError = C;
            C = b2Clamp(C - b2AngularSlop, 0.0f, maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
        }
        A.a -= iA * limitImpulse;
        B.a += iB * limitImpulse;
    }

    // Rotations are built after the limit correction so that the anchors are measured with the
    // adjusted angles.
    b2Rotation2D qA(A.a), qB(B.a);
    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D C = B.c + rB - A.c - rA;
    float positionError = C.Length();
    b2Matrix2x2 K;
    // Rebuilt here because the lever arms have moved since m_Mass was filled.
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    b2Vector2D impulse = -K.Solve(C);
    A.c -= mA * impulse;
    A.a -= iA * Cross(rA, impulse);
    B.c += mB * impulse;
    B.a += iB * Cross(rB, impulse);

    WritePosition(data, k.indexA, A);
    WritePosition(data, k.indexB, B);
    return positionError <= b2LinearSlop && angularError <= b2AngularSlop;
}

// Writes out the settings the constructor copied, leaving out solver state such as impulses. A new
// definition field needs a line here as well.
void b2RevoluteJoint::DumpDefinition() const
{
    DumpHead("b2RevoluteJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpScalar("referenceAngle", m_ReferenceAngle);
    DumpFlag("enableLimit", m_EnableLimit);
    DumpScalar("lowerAngle", m_LowerAngle);
    DumpScalar("upperAngle", m_UpperAngle);
    DumpFlag("enableMotor", m_EnableMotor);
    DumpScalar("motorSpeed", m_MotorSpeed);
    DumpScalar("maxMotorTorque", m_MaxMotorTorque);
    DumpTail();
}

// ---- prismatic

b2PrismaticJoint::b2PrismaticJoint(const b2PrismaticJointDef& definition)
    : b2Joint(definition)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_LocalXAxisA(definition.localAxisA)
    , m_ReferenceAngle(definition.referenceAngle)
    , m_LowerTranslation(definition.lowerTranslation)
    , m_UpperTranslation(definition.upperTranslation)
    , m_MaxMotorForce(definition.maxMotorForce)
    , m_MotorSpeed(definition.motorSpeed)
    , m_EnableLimit(definition.enableLimit)
    , m_EnableMotor(definition.enableMotor)
{
    // The axis must have unit length for dot products with it to be distances. The perpendicular
    // is derived afterwards and so is unit length too: an axis of (3, 4) becomes (0.6, 0.8), with
    // perpendicular (-0.8, 0.6).
    m_LocalXAxisA.Normalize();
    m_LocalYAxisA = Cross(1.0f, m_LocalXAxisA);
}

// Caches the world axes, lever arms and constraint matrix for SolveVelocities, then picks the
// limit state and applies the stored impulses. The impulse components are x for the perpendicular,
// y for the angle and z for the limit along the axis.
void b2PrismaticJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D d = (B.c - A.c) + rB - rA;
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;

    m_Axis = Rotate(qA, m_LocalXAxisA);
    // The axis turns with A, so A's lever arm reaches all the way to B's anchor, hence d + rA.
    // With d = (3, 0), rA = (0, 1) and axis (1, 0), m_A1 is -1 and m_S1 is 3.
    m_A1 = Cross(d + rA, m_Axis);
    m_A2 = Cross(rB, m_Axis);
    m_MotorMass = mA + mB + iA * m_A1 * m_A1 + iB * m_A2 * m_A2;
    if (m_MotorMass > 0.0f)
        m_MotorMass = 1.0f / m_MotorMass;

    m_Perp = Rotate(qA, m_LocalYAxisA);
    m_S1 = Cross(d + rA, m_Perp);
    m_S2 = Cross(rB, m_Perp);
    float k11 = mA + mB + iA * m_S1 * m_S1 + iB * m_S2 * m_S2;
    float k12 = iA * m_S1 + iB * m_S2;
    float k13 = iA * m_S1 * m_A1 + iB * m_S2 * m_A2;
    float k22 = iA + iB;
    // Both bodies have fixed rotation. The diagonal must be nonzero for the matrix to be solvable,
    // and any value will do because iA and iB are zero and cancel the resulting angular impulse.
    if (k22 == 0.0f)
        k22 = 1.0f;
    float k23 = iA * m_A1 + iB * m_A2;
    float k33 = mA + mB + iA * m_A1 * m_A1 + iB * m_A2 * m_A2;
    m_K.ex = {k11, k12, k13};
    m_K.ey = {k12, k22, k23};
    m_K.ez = {k13, k23, k33};

    if (m_EnableLimit)
    {
        float translation = Dot(m_Axis, d);
        if (std::fabs(m_UpperTranslation - m_LowerTranslation) < 2.0f * b2LinearSlop)
        {
            m_LimitState = kEqualLimits;
        }
        else if (translation <= m_LowerTranslation)
        {
            // The impulse is cleared only on entering the limit. While the same limit holds, it is
            // kept for warm starting.
            if (m_LimitState != kAtLowerLimit)
            {
                m_LimitState = kAtLowerLimit;
                m_Impulse.z = 0.0f;
            }
        }
        else if (translation >= m_UpperTranslation)
        {
            if (m_LimitState != kAtUpperLimit)
            {
                m_LimitState = kAtUpperLimit;
                m_Impulse.z = 0.0f;
            }
        }
        else
        {
            m_LimitState = kInactiveLimit;
            m_Impulse.z = 0.0f;
        }
    }
    else
    {
        m_LimitState = kInactiveLimit;
        // A stale limit impulse would otherwise be applied by the warm start below.
        m_Impulse.z = 0.0f;
    }
    if (!m_EnableMotor)
        m_MotorImpulse = 0.0f;

    if (data.step.warmStarting)
    {
        m_Impulse = data.step.dtRatio * m_Impulse;
        m_MotorImpulse *= data.step.dtRatio;
        // Motor and limit both act along the axis, so their impulses are summed before being
        // applied. The angular component has no direction in the plane and appears only in LA and
        // LB.
        b2Vector2D P = m_Impulse.x * m_Perp + (m_MotorImpulse + m_Impulse.z) * m_Axis;
        float LA = m_Impulse.x * m_S1 + m_Impulse.y + (m_MotorImpulse + m_Impulse.z) * m_A1;
        float LB = m_Impulse.x * m_S2 + m_Impulse.y + (m_MotorImpulse + m_Impulse.z) * m_A2;
        A.v -= mA * P;
        A.w -= iA * LA;
        B.v += mB * P;
        B.w += iB * LB;
    }
    else
    {
        m_Impulse = {};
        m_MotorImpulse = 0.0f;
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

// One velocity pass: motor first, then the perpendicular and angle rows, joined by the axis row
// when a limit is active. It relies on the lever arms and matrix cached by PrepareVelocities.
void b2PrismaticJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    // Captures A and B by reference, so rows solved later see the velocities changed by earlier
    // ones.
    auto apply = [&](const b2Vector2D& P, float LA, float LB) {
        A.v -= mA * P;
        A.w -= iA * LA;
        B.v += mB * P;
        B.w += iB * LB;
    };

    if (m_EnableMotor && m_LimitState != kEqualLimits)
    {
        // Speed of B's anchor relative to A along the axis, including the part caused by both
        // bodies' rotation.
        float Cdot = Dot(m_Axis, B.v - A.v) + m_A2 * B.w - m_A1 * A.w;
        float impulse = m_MotorMass * (m_MotorSpeed - Cdot);
        float oldImpulse = m_MotorImpulse;
        // The force limit becomes an impulse limit for the step: 30 units of force over a step of
        // 0.1 allows totals from -3 to 3.
        float maxImpulse = data.step.dt * m_MaxMotorForce;
        m_MotorImpulse = b2Clamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;
        apply(impulse * m_Axis, impulse * m_A1, impulse * m_A2);
    }

    // Measured after the motor has been applied, so that these rows also correct whatever the
    // motor disturbed.
    b2Vector2D Cdot1(Dot(m_Perp, B.v - A.v) + m_S2 * B.w - m_S1 * A.w, B.w - A.w);
    if (m_EnableLimit && m_LimitState != kInactiveLimit)
    {
        float Cdot2 = Dot(m_Axis, B.v - A.v) + m_A2 * B.w - m_A1 * A.w;
        b2Vector3D f1 = m_Impulse;
        m_Impulse += m_K.Solve33(-b2Vector3D(Cdot1.x, Cdot1.y, Cdot2));
        // A positive z impulse pushes B along the axis, so the lower limit keeps only positive
        // totals and the upper limit only negative ones. Equal limits are left unclamped.
        if (m_LimitState == kAtLowerLimit)
            m_Impulse.z = m_Impulse.z > 0.0f ? m_Impulse.z : 0.0f;
        else if (m_LimitState == kAtUpperLimit)
            m_Impulse.z = m_Impulse.z < 0.0f ? m_Impulse.z : 0.0f;
        // Clamping z invalidates the x and y found with it, so those two rows are solved again
        // using the z increment that was really accepted. Adding f1 turns the solved increment
        // back into a total.
        b2Vector2D b = -Cdot1 - (m_Impulse.z - f1.z) * b2Vector2D(m_K.ez.x, m_K.ez.y);
        b2Vector2D f2r = m_K.Solve22(b) + b2Vector2D(f1.x, f1.y);
        m_Impulse.x = f2r.x;
        m_Impulse.y = f2r.y;
        // Only the change since the start of the pass is applied; the earlier total is already in
        // the velocities.
        b2Vector3D df = m_Impulse - f1;
        apply(df.x * m_Perp + df.z * m_Axis, df.x * m_S1 + df.y + df.z * m_A1, df.x * m_S2 + df.y + df.z * m_A2);
    }
    else
    {
        b2Vector2D df = m_K.Solve22(-Cdot1);
        m_Impulse.x += df.x;
        m_Impulse.y += df.y;
        apply(df.x * m_Perp, df.x * m_S1 + df.y, df.x * m_S2 + df.y);
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

// Recomputes axes, arms and matrix from the current positions and decides again whether a limit is
// active, without consulting m_LimitState. The returned verdict describes the errors found on
// entry, not those left after the correction.
bool b2PrismaticJoint::SolvePositions(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    const float maxCorrection = GetSolverTunables().maxLinearCorrection;
    b2Rotation2D qA(A.a), qB(B.a);
    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D d = B.c + rB - A.c - rA;

    b2Vector2D axis = Rotate(qA, m_LocalXAxisA);
    float a1 = Cross(d + rA, axis);
    float a2 = Cross(rB, axis);
    b2Vector2D perp = Rotate(qA, m_LocalYAxisA);
    float s1 = Cross(d + rA, perp);
    float s2 = Cross(rB, perp);

    b2Vector2D C1(Dot(perp, d), B.a - A.a - m_ReferenceAngle);
    float linearError = std::fabs(C1.x);
    float angularError = std::fabs(C1.y);
    bool active = false;
    float C2 = 0.0f;
    if (m_EnableLimit)
    {
        float translation = Dot(axis, d);
        if (std::fabs(m_UpperTranslation - m_LowerTranslation) < 2.0f * b2LinearSlop)
        {
            C2 = b2Clamp(translation, -maxCorrection, maxCorrection);
            linearError = std::fmax(linearError, std::fabs(translation));
            active = true;
        }
        else if (translation <= m_LowerTranslation)
        {
            // The limit row aims one slop short of the limit, so a translation exactly one slop
            // below it yields zero correction. The cap keeps a deep violation from being removed
            // in one jump.
            C2 = b2Clamp(translation - m_LowerTranslation + b2LinearSlop, -maxCorrection, 0.0f);
            // The error uses the uncapped distance, so a capped correction is not mistaken for
            // convergence.
            linearError = std::fmax(linearError, m_LowerTranslation - translation);
            active = true;
        }
        else if (translation >= m_UpperTranslation)
        {
            C2 = b2Clamp(translation - m_UpperTranslation - b2LinearSlop, 0.0f, maxCorrection);
            linearError = std::fmax(linearError, translation - m_UpperTranslation);
            active = true;
        }
    }

    b2Vector3D impulse;
    float k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
    float k12 = iA * s1 + iB * s2;
    float k22 = iA + iB;
    // Same guard as in PrepareVelocities: it keeps the matrix solvable when neither body can
    // rotate.
    if (k22 == 0.0f)
        k22 = 1.0f;
    if (active)
    {
        float k13 = iA * s1 * a1 + iB * s2 * a2;
        float k23 = iA * a1 + iB * a2;
        float k33 = mA + mB + iA * a1 * a1 + iB * a2 * a2;
        b2Matrix3x3 K({k11, k12, k13}, {k12, k22, k23}, {k13, k23, k33});
        impulse = K.Solve33(-b2Vector3D(C1.x, C1.y, C2));
    }
    else
    {
        b2Matrix2x2 K({k11, k12}, {k12, k22});
        b2Vector2D impulse1 = K.Solve(-C1);
        // A zero axis component lets both cases share the code below that applies the impulse.
        impulse = {impulse1.x, impulse1.y, 0.0f};
    }

    b2Vector2D P = impulse.x * perp + impulse.z * axis;
    float LA = impulse.x * s1 + impulse.y + impulse.z * a1;
    float LB = impulse.x * s2 + impulse.y + impulse.z * a2;
    A.c -= mA * P;
    A.a -= iA * LA;
    B.c += mB * P;
    B.a += iB * LB;
    WritePosition(data, k.indexA, A);
    WritePosition(data, k.indexB, B);
    return linearError <= b2LinearSlop && angularError <= b2AngularSlop;
}

// Writes the axis as normalised by the constructor, so its length may differ from the one in the
// original definition.
void b2PrismaticJoint::DumpDefinition() const
{
    DumpHead("b2PrismaticJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpVector("localAxisA", m_LocalXAxisA);
    DumpScalar("referenceAngle", m_ReferenceAngle);
    DumpFlag("enableLimit", m_EnableLimit);
    DumpScalar("lowerTranslation", m_LowerTranslation);
    DumpScalar("upperTranslation", m_UpperTranslation);
    DumpFlag("enableMotor", m_EnableMotor);
    DumpScalar("motorSpeed", m_MotorSpeed);
    DumpScalar("maxMotorForce", m_MaxMotorForce);
    DumpTail();
}
