// Distance, pulley, mouse, gear, weld, friction, rope and motor joints.
#include "Modules/Physics2D/Solver/JointSupport.h"

namespace
{
// The point-to-point effective mass of two bodies at lever arms rA and rB.
b2Matrix2x2 PointMass(float mA, float mB, float iA, float iB, const b2Vector2D& rA, const b2Vector2D& rB)
{
    // K maps an impulse at the shared point to the change in relative velocity there. It is
    // symmetric, so ey.x simply copies ex.y. With mA = mB = 1, iA = 1, iB = 0 and rA = (1, 0),
    // ex.x is 2 and ey.y is 3: the lever arm makes the point easier to move sideways.
    b2Matrix2x2 K;
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    return K;
}

// The point-and-angle effective mass.
b2Matrix3x3 WeldMass(float mA, float mB, float iA, float iB, const b2Vector2D& rA, const b2Vector2D& rB)
{
    // The upper left 2x2 block equals PointMass; the third row and column couple the point to the
    // relative angle. ez.z is iA + iB, so it is zero exactly when neither body can rotate, which
    // the weld code tests before it uses a 3x3 solve.
    b2Matrix3x3 K;
    K.ex.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
    K.ey.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
    K.ez.x = -rA.y * iA - rB.y * iB;
    K.ex.y = K.ey.x;
    K.ey.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
    K.ez.y = rA.x * iA + rB.x * iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = iA + iB;
    return K;
}

// A zero result switches the constraint row off, because an impulse multiplied by it vanishes.
// This covers two bodies that cannot move, or a zero time step.
float InverseOrZero(float value)
{
    return value != 0.0f ? 1.0f / value : 0.0f;
}

// P pushes B forwards and A backwards by the same amount, which conserves momentum. Only the
// caller's local copies change, so each caller must follow with WriteVelocity for both bodies.
void ApplyLinear(b2JointBodyState& A, b2JointBodyState& B, const b2JointBodyCache& k, const b2Vector2D& rA, const b2Vector2D& rB,
    const b2Vector2D& P)
{
    A.v -= k.invMassA * P;
    A.w -= k.invIA * Cross(rA, P);
    B.v += k.invMassB * P;
    B.w += k.invIB * Cross(rB, P);
}

// The same distribution as ApplyLinear, but P is a mass-weighted displacement and moves centres
// and angles directly. Rotations and lever arms computed before the call are out of date
// afterwards.
void ApplyLinearPosition(b2JointBodyState& A, b2JointBodyState& B, const b2JointBodyCache& k, const b2Vector2D& rA,
    const b2Vector2D& rB, const b2Vector2D& P)
{
    A.c -= k.invMassA * P;
    A.a -= k.invIA * Cross(rA, P);
    B.c += k.invMassB * P;
    B.a += k.invIB * Cross(rB, P);
}
}

// ---- distance

b2DistanceJoint::b2DistanceJoint(const b2DistanceJointDef& definition)
    : b2Joint(definition)
    , m_FrequencyHz(definition.frequencyHz)
    , m_DampingRatio(definition.dampingRatio)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_Length(definition.length)
{
}

// Fixes the geometry, effective mass and spring terms for the whole step. SolveVelocities reads
// them on each iteration without recomputing, so this has to run first.
void b2DistanceJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    // State positions are centres of mass, so the arm runs from the local centre, not from the
    // body origin. A local anchor (2, 0) with centre (0.5, 0) on a body turned by 90 degrees gives
    // the arm (0, 1.5).
    m_RA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    m_RB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    m_U = B.c + m_RB - A.c - m_RA;
    float length = m_U.Length();
    // Nearly coincident anchors have no dependable direction, and dividing by a tiny length would
    // blow up. The zero vector makes the joint apply no velocity impulse during this step.
    if (length > b2LinearSlop)
        m_U = (1.0f / length) * m_U;
    else
        m_U = {};

    // The inverse effective mass along m_U adds each body's inverse mass and the share from its
    // rotation. Two unit masses with no lever effect give 2, so m_Mass becomes 0.5.
    float crAu = Cross(m_RA, m_U);
    float crBu = Cross(m_RB, m_U);
    float invMass = k.invMassA + k.invIA * crAu * crAu + k.invMassB + k.invIB * crBu * crBu;
    m_Mass = InverseOrZero(invMass);

    if (m_FrequencyHz > 0.0f)
    {
        float C = length - m_Length;
        float omega = b2TwoPi * m_FrequencyHz;
        // Damping and stiffness come from the mass without softness, so both must be computed
        // before m_Mass is replaced below. With mass 1, omega 10 and damping ratio 0.5, d is 10
        // and stiffness is 100.
        float d = 2.0f * m_Mass * m_DampingRatio * omega;
        float stiffness = m_Mass * omega * omega;
        float h = data.step.dt;
        // Turns the spring into an implicit velocity constraint. Continuing with d = 10, stiffness
        // = 100 and h = 0.01, the denominator is 0.01 * (10 + 1) = 0.11 and gamma about 9.09. A
        // length error of 0.1 then gives a bias of about 0.909, and the softened mass falls from 1
        // to about 0.099.
        m_Gamma = InverseOrZero(h * (d + h * stiffness));
        m_Bias = C * h * stiffness * m_Gamma;
        invMass += m_Gamma;
        m_Mass = InverseOrZero(invMass);
    }
    else
    {
        // With both terms zero SolveVelocities acts as a rigid constraint on velocity alone, and
        // the length error is left to SolvePositions.
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        // An impulse is force times time, so the total kept from the last step is rescaled when
        // the step length changes. With a ratio of 0.5 a stored 4 becomes 2 before it is applied.
        m_Impulse *= data.step.dtRatio;
        ApplyLinear(A, B, k, m_RA, m_RB, m_Impulse * m_U);
    }
    else
    {
        // The total has to be cleared, since SolveVelocities adds to it and feeds it back through
        // m_Gamma.
        m_Impulse = 0.0f;
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2DistanceJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Vector2D vpA = A.v + Cross(A.w, m_RA);
    b2Vector2D vpB = B.v + Cross(B.w, m_RB);
    float Cdot = Dot(m_U, vpB - vpA);
    // The gamma term uses the accumulated impulse, so the spring yields to the total load and not
    // just to this iteration's share. In the rigid case with two unit masses, m_Mass 0.5 and Cdot
    // 2 give -1: each body changes by 1 and the anchors stop separating.
    float impulse = -m_Mass * (Cdot + m_Bias + m_Gamma * m_Impulse);
    m_Impulse += impulse;
    ApplyLinear(A, B, k, m_RA, m_RB, impulse * m_U);
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

bool b2DistanceJoint::SolvePositions(const b2SolverData2D& data)
{
    // A spring is meant to stretch, and its error is already fed in through m_Bias. Correcting
    // positions as well would make it rigid, so it reports convergence at once.
    if (m_FrequencyHz > 0.0f)
        return true;
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    // Arms and direction are rebuilt on each call, because earlier position corrections may have
    // moved the bodies. m_Mass is still the value from PrepareVelocities.
    b2Rotation2D qA(A.a), qB(B.a);
    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D u = B.c + rB - A.c - rA;
    float length = u.Normalize();
    const float maxCorrection = GetSolverTunables().maxLinearCorrection;
    // The cap spreads a large error over several iterations instead of moving the bodies in one
    // jump. With a cap of 0.2, a length of 3 against a target of 2 is corrected as 0.2, not 1.
    float C = b2Clamp(length - m_Length, -maxCorrection, maxCorrection);
    float impulse = -m_Mass * C;
    ApplyLinearPosition(A, B, k, rA, rB, impulse * u);
    WritePosition(data, k.indexA, A);
    WritePosition(data, k.indexB, B);
    // C was measured before the correction above, so a call that repairs a large error still
    // returns false and asks for another pass.
    return std::fabs(C) < b2LinearSlop;
}

void b2DistanceJoint::DumpDefinition() const
{
    DumpHead("b2DistanceJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpScalar("length", m_Length);
    DumpScalar("frequencyHz", m_FrequencyHz);
    DumpScalar("dampingRatio", m_DampingRatio);
    DumpTail();
}

// ---- pulley

b2PulleyJoint::b2PulleyJoint(const b2PulleyJointDef& definition)
    : b2Joint(definition)
    , m_GroundAnchorA(definition.groundAnchorA)
    , m_GroundAnchorB(definition.groundAnchorB)
    , m_LengthA(definition.lengthA)
    , m_LengthB(definition.lengthB)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_Constant(definition.lengthA + definition.ratio * definition.lengthB)
    , m_Ratio(definition.ratio)
{
}

namespace
{
// A rope direction, zero when the rope is shorter than ten linear slops.
float RopeDirection(b2Vector2D* u)
{
    // The full length is returned even when the direction is zeroed, so the position solver can
    // still measure the rope error for a very short segment.
    float length = u->Length();
    if (length > 10.0f * b2LinearSlop)
        *u = (1.0f / length) * *u;
    else
        *u = {};
    return length;
}
}

void b2PulleyJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    m_RA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    m_RB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    // The ground anchors are world points and need no rotation. Each vector runs from the ground
    // anchor to the body anchor, so moving along it lengthens that side.
    m_UA = A.c + m_RA - m_GroundAnchorA;
    m_UB = B.c + m_RB - m_GroundAnchorB;
    RopeDirection(&m_UA);
    RopeDirection(&m_UB);

    float ruA = Cross(m_RA, m_UA);
    float ruB = Cross(m_RB, m_UB);
    float mA = k.invMassA + k.invIA * ruA * ruA;
    float mB = k.invMassB + k.invIB * ruB * ruB;
    // The ratio enters squared: once because B receives ratio times the impulse, and once because
    // its speed is weighted by the ratio. With mA = mB = 1 and ratio 2 the sum is 5 and the
    // effective mass 0.2.
    m_Mass = mA + m_Ratio * m_Ratio * mB;
    // If neither side can move the sum stays zero, which then gives a zero impulse.
    if (m_Mass > 0.0f)
        m_Mass = 1.0f / m_Mass;

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        // The minus sign makes a positive impulse pull A towards its ground anchor; B is pulled by
        // ratio times as much.
        b2Vector2D PA = -m_Impulse * m_UA;
        b2Vector2D PB = (-m_Ratio * m_Impulse) * m_UB;
        A.v += k.invMassA * PA;
        A.w += k.invIA * Cross(m_RA, PA);
        B.v += k.invMassB * PB;
        B.w += k.invIB * Cross(m_RB, PB);
    }
    else
    {
        m_Impulse = 0.0f;
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2PulleyJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Vector2D vpA = A.v + Cross(A.w, m_RA);
    b2Vector2D vpB = B.v + Cross(B.w, m_RB);
    // This is the rate of change of m_Constant - lengthA - ratio * lengthB. With ratio 2 and unit
    // masses, A leaving at 5 while B rests gives Cdot -5 and impulse 1. A slows to 4, B moves
    // inwards at 2, and -4 + 2 * 2 is zero.
    float Cdot = -Dot(m_UA, vpA) - m_Ratio * Dot(m_UB, vpB);
    float impulse = -m_Mass * Cdot;
    m_Impulse += impulse;
    b2Vector2D PA = -impulse * m_UA;
    b2Vector2D PB = (-m_Ratio * impulse) * m_UB;
    A.v += k.invMassA * PA;
    A.w += k.invIA * Cross(m_RA, PA);
    B.v += k.invMassB * PB;
    B.w += k.invIB * Cross(m_RB, PB);
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

bool b2PulleyJoint::SolvePositions(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D uA = A.c + rA - m_GroundAnchorA;
    b2Vector2D uB = B.c + rB - m_GroundAnchorB;
    float lengthA = RopeDirection(&uA);
    float lengthB = RopeDirection(&uB);

    // Unlike the distance joint, the effective mass is recomputed here, because it depends on both
    // rope directions and these shift as the bodies are corrected.
    float ruA = Cross(rA, uA);
    float ruB = Cross(rB, uB);
    float mA = k.invMassA + k.invIA * ruA * ruA;
    float mB = k.invMassB + k.invIB * ruB * ruB;
    float mass = mA + m_Ratio * m_Ratio * mB;
    if (mass > 0.0f)
        mass = 1.0f / mass;
    // Negative when the rope is too long. With constant 10, ratio 2, lengthA 4 and lengthB 3.5, C
    // is 10 - 4 - 7 = -1, so the impulse is positive and both bodies are pulled in.
    float C = m_Constant - lengthA - m_Ratio * lengthB;
    // Taken before the correction, so the return value describes the state at entry.
    float linearError = std::fabs(C);
    float impulse = -mass * C;
    b2Vector2D PA = -impulse * uA;
    b2Vector2D PB = (-m_Ratio * impulse) * uB;
    A.c += k.invMassA * PA;
    A.a += k.invIA * Cross(rA, PA);
    B.c += k.invMassB * PB;
    B.a += k.invIB * Cross(rB, PB);
    WritePosition(data, k.indexA, A);
    WritePosition(data, k.indexB, B);
    return linearError < b2LinearSlop;
}

void b2PulleyJoint::DumpDefinition() const
{
    DumpHead("b2PulleyJointDef");
    DumpVector("groundAnchorA", m_GroundAnchorA);
    DumpVector("groundAnchorB", m_GroundAnchorB);
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpScalar("lengthA", m_LengthA);
    DumpScalar("lengthB", m_LengthB);
    // The constant need not be written, since the constructor derives it from lengthA, lengthB and
    // this ratio.
    DumpScalar("ratio", m_Ratio);
    DumpTail();
}

// ---- mouse

b2MouseJoint::b2MouseJoint(const b2MouseJointDef& definition)
    : b2Joint(definition)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_TargetA(definition.target)
    , m_FrequencyHz(definition.frequencyHz)
    , m_DampingRatio(definition.dampingRatio)
    , m_MaxForce(definition.maxForce)
{
}

// Pulls one point of body B towards a world target with a soft spring. Body A's state is neither
// read nor written.
void b2MouseJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState B = ReadBodyState(data, k.indexB);
    b2Rotation2D qB(B.a);

    // The spring is tuned to the body's own mass, not to the effective mass at the grabbed point.
    float mass = m_BodyB->m_Mass;
    // A frequency of 0 acts as a very soft spring; a vanishing stiffness is floored.
    float omega = b2TwoPi * std::fmax(m_FrequencyHz, 0.0001f);
    float d = 2.0f * mass * m_DampingRatio * omega;
    float stiffness = mass * omega * omega;
    float h = data.step.dt;
    // A body mass of zero makes both d and stiffness zero. The floor keeps the denominator of
    // m_Gamma above zero for an ordinary step length.
    if (!(d + h * stiffness > b2Epsilon))
        stiffness = b2Epsilon;
    m_Gamma = InverseOrZero(h * (d + h * stiffness));
    m_Beta = h * stiffness * m_Gamma;

    m_RB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    float mB = k.invMassB, iB = k.invIB;
    b2Matrix2x2 K;
    // Adding gamma to the diagonal softens the constraint. It also keeps K invertible when B has
    // no inverse mass or inertia, as long as gamma is above zero.
    K.ex.x = mB + iB * m_RB.y * m_RB.y + m_Gamma;
    K.ex.y = -iB * m_RB.x * m_RB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mB + iB * m_RB.x * m_RB.x + m_Gamma;
    m_Mass = K.GetInverse();
    // The position error becomes a velocity bias here and stays fixed for all iterations of this
    // step.
    m_C = m_Beta * (B.c + m_RB - m_TargetA);
    // Takes a little spin off the held body in each step, whatever the step length: 10 becomes
    // 9.8. It comes before the warm start, so the stored impulse is not damped.
    B.w *= 0.98f;

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        B.v += mB * m_Impulse;
        B.w += iB * Cross(m_RB, m_Impulse);
    }
    else
    {
        m_Impulse = {};
    }
    WriteVelocity(data, k.indexB, B);
}

void b2MouseJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState B = ReadBodyState(data, k.indexB);
    b2Vector2D Cdot = B.v + Cross(B.w, m_RB);
    b2Vector2D impulse = Multiply(m_Mass, -(Cdot + m_C + m_Gamma * m_Impulse));
    b2Vector2D oldImpulse = m_Impulse;
    m_Impulse += impulse;
    // The force limit becomes an impulse limit for this step, and it applies to the running total,
    // not to one iteration. With a limit of 5, a total of (6, 8) has length 10 and is scaled to
    // (3, 4).
    float maxImpulse = data.step.dt * m_MaxForce;
    if (m_Impulse.LengthSquared() > maxImpulse * maxImpulse)
        m_Impulse *= maxImpulse / m_Impulse.Length();
    // Only the difference from the old total is applied, since the old part already acted on the
    // body. It may point backwards when the clamp shortens the total.
    impulse = m_Impulse - oldImpulse;
    B.v += k.invMassB * impulse;
    B.w += k.invIB * Cross(m_RB, impulse);
    WriteVelocity(data, k.indexB, B);
}

void b2MouseJoint::DumpDefinition() const
{
    SolverLog("Mouse joint dumping is not supported.\n");
}

// ---- gear

namespace
{
// One side of a gear: the revolute angle or the prismatic translation of its joint.
struct GearSide
{
    // The fixed body is body A of the geared joint, and the other fields are copied from that
    // joint. localAxis stays zero for a revolute joint, where the angle alone is the coordinate.
    b2Body2D* fixedBody;
    b2Vector2D localAnchorFixed, localAnchorMoving, localAxis;
    float referenceAngle;
};

GearSide ReadGearSide(const b2Joint* joint)
{
    // Every type other than revolute is cast to prismatic without a check, so a gear must be built
    // only from these two kinds.
    if (joint->GetType() == kRevoluteJoint)
    {
        const auto* revolute = static_cast<const b2RevoluteJoint*>(joint);
        return {joint->GetBodyA(), revolute->m_LocalAnchorA, revolute->m_LocalAnchorB, {}, revolute->m_ReferenceAngle};
    }
    const auto* prismatic = static_cast<const b2PrismaticJoint*>(joint);
    return {joint->GetBodyA(), prismatic->m_LocalAnchorA, prismatic->m_LocalAnchorB, prismatic->m_LocalXAxisA, prismatic->m_ReferenceAngle};
}

// Used when the gear is built, so it reads the bodies' own sweeps and transforms and not solver
// state.
float GearCoordinate(b2JointKind type, const GearSide& side, const b2Body2D* moving)
{
    const b2Body2D* fixed = side.fixedBody;
    if (type == kRevoluteJoint)
        return moving->m_Sweep.a - fixed->m_Sweep.a - side.referenceAngle;
    const b2Transform2D& xfFixed = fixed->GetTransform();
    const b2Transform2D& xfMoving = moving->GetTransform();
    // Brings the moving anchor into the fixed body's frame. For a fixed body at the origin without
    // rotation, zero anchors, a moving body at (3, 1) and axis (1, 0), the translation is 3.
    b2Vector2D pMoving = InverseRotate(xfFixed.q, Rotate(xfMoving.q, side.localAnchorMoving) + (xfMoving.p - xfFixed.p));
    return Dot(pMoving - side.localAnchorFixed, side.localAxis);
}

// The Jacobian of one side at the current rotations; returns its mass contribution.
float GearJacobian(b2JointKind type, float scale, const b2Rotation2D& qFixed, const b2Rotation2D& qMoving, const b2Vector2D& localAxis,
    const b2Vector2D& anchorFixed, const b2Vector2D& anchorMoving, const b2Vector2D& centreFixed, const b2Vector2D& centreMoving,
    float mFixed, float mMoving, float iFixed, float iMoving, b2Vector2D* jv, float* jwMoving, float* jwFixed)
{
    // An angle does not depend on the positions of the bodies, so the linear part is zero and only
    // the inertias count. With scale 2 and both inverse inertias 1 the contribution is 8.
    if (type == kRevoluteJoint)
    {
        *jv = {};
        *jwMoving = scale;
        *jwFixed = scale;
        return scale * scale * (iMoving + iFixed);
    }
    // The slide axis belongs to the fixed body and turns with it.
    b2Vector2D u = Rotate(qFixed, localAxis);
    b2Vector2D rFixed = Rotate(qFixed, anchorFixed - centreFixed);
    b2Vector2D rMoving = Rotate(qMoving, anchorMoving - centreMoving);
    *jv = scale * u;
    *jwFixed = scale * Cross(rFixed, u);
    *jwMoving = scale * Cross(rMoving, u);
    // The angular terms already contain scale, so only the linear part is multiplied by scale
    // squared. That part counts the axis as having unit length.
    return scale * scale * (mFixed + mMoving) + iFixed * *jwFixed * *jwFixed + iMoving * *jwMoving * *jwMoving;
}
}

// Both joints are dereferenced while the members are initialised, so neither may be null. The
// pointers are kept and read again by DumpDefinition.
b2GearJoint::b2GearJoint(const b2GearJointDef& definition)
    : b2Joint(definition)
    , m_Joint1(definition.joint1)
    , m_Joint2(definition.joint2)
    , m_TypeA(definition.joint1->GetType())
    , m_TypeB(definition.joint2->GetType())
    , m_Ratio(definition.ratio)
{
    GearSide sideA = ReadGearSide(m_Joint1);
    GearSide sideB = ReadGearSide(m_Joint2);
    m_BodyC = sideA.fixedBody;
    // The gear drives the second body of each geared joint as its A and B, while the first bodies
    // become C and D. These assignments replace whatever pair the base class was given, and must
    // be in place before CacheBodies runs.
    m_BodyA = m_Joint1->GetBodyB();
    m_BodyD = sideB.fixedBody;
    m_BodyB = m_Joint2->GetBodyB();
    m_LocalAnchorC = sideA.localAnchorFixed;
    m_LocalAnchorA = sideA.localAnchorMoving;
    m_LocalAxisC = sideA.localAxis;
    m_ReferenceAngleA = sideA.referenceAngle;
    m_LocalAnchorD = sideB.localAnchorFixed;
    m_LocalAnchorB = sideB.localAnchorMoving;
    m_LocalAxisD = sideB.localAxis;
    m_ReferenceAngleB = sideB.referenceAngle;
    float coordinateA = GearCoordinate(m_TypeA, sideA, m_BodyA);
    float coordinateB = GearCoordinate(m_TypeB, sideB, m_BodyB);
    // The gear keeps coordinateA + ratio * coordinateB at its value from creation. With 0.5, ratio
    // 2 and 0.25 the constant is 1; if A's coordinate later reaches 0.7, B's must be 0.15.
    m_Constant = coordinateA + m_Ratio * coordinateB;
}

void b2GearJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    // The shared cache holds only A and B, so the island index, centre and inverse masses of C and
    // D are copied here on each step for use by both solvers.
    m_IndexC = m_BodyC->m_IslandIndex;
    m_IndexD = m_BodyD->m_IslandIndex;
    m_LocalCenterC = m_BodyC->m_Sweep.localCenter;
    m_LocalCenterD = m_BodyD->m_Sweep.localCenter;
    m_InvMassC = m_BodyC->m_InvMass;
    m_InvMassD = m_BodyD->m_InvMass;
    m_InvIC = m_BodyC->m_InvInertia;
    m_InvID = m_BodyD->m_InvInertia;

    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2JointBodyState C = ReadBodyState(data, m_IndexC), D = ReadBodyState(data, m_IndexD);
    b2Rotation2D qA(A.a), qB(B.a), qC(C.a), qD(D.a);

    // The first joint enters with scale 1 and the second with the ratio. From here on the ratio is
    // contained in m_JvBD, m_JwB and m_JwD and must not be multiplied in again.
    float mass = GearJacobian(m_TypeA, 1.0f, qC, qA, m_LocalAxisC, m_LocalAnchorC, m_LocalAnchorA, m_LocalCenterC, k.localCenterA,
        m_InvMassC, k.invMassA, m_InvIC, k.invIA, &m_JvAC, &m_JwA, &m_JwC);
    mass += GearJacobian(m_TypeB, m_Ratio, qD, qB, m_LocalAxisD, m_LocalAnchorD, m_LocalAnchorB, m_LocalCenterD, k.localCenterB,
        m_InvMassD, k.invMassB, m_InvID, k.invIB, &m_JvBD, &m_JwB, &m_JwD);
    m_Mass = mass > 0.0f ? 1.0f / mass : 0.0f;

    if (data.step.warmStarting)
        m_Impulse *= data.step.dtRatio;
    else
        m_Impulse = 0.0f;
    // The code below runs in either case; without warm starting the impulse is zero and leaves the
    // velocities as they are.
    float impulse = m_Impulse;
    A.v += (k.invMassA * impulse) * m_JvAC;
    A.w += k.invIA * impulse * m_JwA;
    B.v += (k.invMassB * impulse) * m_JvBD;
    B.w += k.invIB * impulse * m_JwB;
    // The fixed bodies take the opposite sign, because each coordinate is measured as moving minus
    // fixed.
    C.v -= (m_InvMassC * impulse) * m_JvAC;
    C.w -= m_InvIC * impulse * m_JwC;
    D.v -= (m_InvMassD * impulse) * m_JvBD;
    D.w -= m_InvID * impulse * m_JwD;
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
    WriteVelocity(data, m_IndexC, C);
    WriteVelocity(data, m_IndexD, D);
}

void b2GearJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2JointBodyState C = ReadBodyState(data, m_IndexC), D = ReadBodyState(data, m_IndexD);
    // Two revolute joints with ratio 2, C and D immovable, and inverse inertias 1 for A and B give
    // a mass of 1 / (1 + 4) = 0.2. If A and B both spin at 1, Cdot is 3 and the impulse -0.6: A
    // drops to 0.4, B to -0.2, and 0.4 + 2 * -0.2 is zero.
    float Cdot = Dot(m_JvAC, A.v - C.v) + Dot(m_JvBD, B.v - D.v);
    Cdot += (m_JwA * A.w - m_JwC * C.w) + (m_JwB * B.w - m_JwD * D.w);
    float impulse = -m_Mass * Cdot;
    m_Impulse += impulse;
    A.v += (k.invMassA * impulse) * m_JvAC;
    A.w += k.invIA * impulse * m_JwA;
    B.v += (k.invMassB * impulse) * m_JvBD;
    B.w += k.invIB * impulse * m_JwB;
    C.v -= (m_InvMassC * impulse) * m_JvAC;
    C.w -= m_InvIC * impulse * m_JwC;
    D.v -= (m_InvMassD * impulse) * m_JvBD;
    D.w -= m_InvID * impulse * m_JwD;
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
    WriteVelocity(data, m_IndexC, C);
    WriteVelocity(data, m_IndexD, D);
}

bool b2GearJoint::SolvePositions(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2JointBodyState C = ReadBodyState(data, m_IndexC), D = ReadBodyState(data, m_IndexD);
    b2Rotation2D qA(A.a), qB(B.a), qC(C.a), qD(D.a);

    // Local copies, so correcting positions does not disturb the Jacobian stored for the velocity
    // solver.
    b2Vector2D JvAC, JvBD;
    float JwA, JwB, JwC, JwD;
    float mass = GearJacobian(m_TypeA, 1.0f, qC, qA, m_LocalAxisC, m_LocalAnchorC, m_LocalAnchorA, m_LocalCenterC, k.localCenterA,
        m_InvMassC, k.invMassA, m_InvIC, k.invIA, &JvAC, &JwA, &JwC);
    mass += GearJacobian(m_TypeB, m_Ratio, qD, qB, m_LocalAxisD, m_LocalAnchorD, m_LocalAnchorB, m_LocalCenterD, k.localCenterB,
        m_InvMassD, k.invMassB, m_InvID, k.invIB, &JvBD, &JwB, &JwD);

    // The solver-state counterpart of GearCoordinate. It starts from centres of mass, so the local
    // centres are subtracted from both anchors, whereas the transform version works from body
    // origins.
    auto coordinate = [](b2JointKind type, float angleMoving, float angleFixed, float referenceAngle, const b2Rotation2D& qFixed,
                          const b2Rotation2D& qMoving, const b2Vector2D& cFixed, const b2Vector2D& cMoving, const b2Vector2D& anchorFixed,
                          const b2Vector2D& anchorMoving, const b2Vector2D& centreFixed, const b2Vector2D& centreMoving,
                          const b2Vector2D& axis) {
        if (type == kRevoluteJoint)
            return angleMoving - angleFixed - referenceAngle;
        b2Vector2D rMoving = Rotate(qMoving, anchorMoving - centreMoving);
        b2Vector2D pFixed = anchorFixed - centreFixed;
        b2Vector2D pMoving = InverseRotate(qFixed, rMoving + (cMoving - cFixed));
        return Dot(pMoving - pFixed, axis);
    };
    float coordinateA = coordinate(m_TypeA, A.a, C.a, m_ReferenceAngleA, qC, qA, C.c, A.c, m_LocalAnchorC, m_LocalAnchorA, m_LocalCenterC,
        k.localCenterA, m_LocalAxisC);
    float coordinateB = coordinate(m_TypeB, B.a, D.a, m_ReferenceAngleB, qD, qB, D.c, B.c, m_LocalAnchorD, m_LocalAnchorB, m_LocalCenterD,
        k.localCenterB, m_LocalAxisD);

    float error = (coordinateA + m_Ratio * coordinateB) - m_Constant;
    // Here mass is still the inverse effective mass, hence the division, with a guard for four
    // bodies that cannot move.
    float impulse = mass > 0.0f ? -error / mass : 0.0f;
    A.c += (k.invMassA * impulse) * JvAC;
    A.a += k.invIA * impulse * JwA;
    B.c += (k.invMassB * impulse) * JvBD;
    B.a += k.invIB * impulse * JwB;
    C.c -= (m_InvMassC * impulse) * JvAC;
    C.a -= m_InvIC * impulse * JwC;
    D.c -= (m_InvMassD * impulse) * JvBD;
    D.a -= m_InvID * impulse * JwD;
    WritePosition(data, k.indexA, A);
    WritePosition(data, k.indexB, B);
    WritePosition(data, m_IndexC, C);
    WritePosition(data, m_IndexD, D);
    // Reports success whatever error remains, so a gear never asks for further position
    // iterations.
    return true;
}

void b2GearJoint::DumpDefinition() const
{
    DumpHead("b2GearJointDef");
    // The geared joints are written as indices into a joints array, so m_Index of both must be
    // assigned before the dump.
    SolverLog("  jd.joint1 = joints[%d];\n", m_Joint1->m_Index);
    SolverLog("  jd.joint2 = joints[%d];\n", m_Joint2->m_Index);
    DumpScalar("ratio", m_Ratio);
    DumpTail();
}

// ---- weld

b2WeldJoint::b2WeldJoint(const b2WeldJointDef& definition)
    : b2Joint(definition)
    , m_FrequencyHz(definition.frequencyHz)
    , m_DampingRatio(definition.dampingRatio)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_ReferenceAngle(definition.referenceAngle)
{
}

void b2WeldJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    m_RA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    m_RB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    float iA = k.invIA, iB = k.invIB;
    b2Matrix3x3 K = WeldMass(k.invMassA, k.invMassB, iA, iB, m_RA, m_RB);

    m_Gamma = 0.0f;
    m_Bias = 0.0f;
    if (m_FrequencyHz > 0.0f)
    {
        // In the soft case only the angle is a spring and the point stays rigid. The two parts are
        // solved apart: the 2x2 block handles the point, and ez.z is filled in below as the mass
        // of the angular spring.
        K.GetInverse22(&m_Mass);
        float invM = iA + iB;
        float m = invM > 0.0f ? 1.0f / invM : 0.0f;
        float C = B.a - A.a - m_ReferenceAngle;
        float omega = b2TwoPi * m_FrequencyHz;
        float d = 2.0f * m * m_DampingRatio * omega;
        float stiffness = m * omega * omega;
        float h = data.step.dt;
        // The same spring formula as in the distance joint, with inverse inertias in place of
        // inverse masses and an angle error in place of a length error.
        m_Gamma = InverseOrZero(h * (d + h * stiffness));
        m_Bias = C * h * stiffness * m_Gamma;
        invM += m_Gamma;
        m_Mass.ez.z = InverseOrZero(invM);
    }
    else if (K.ez.z == 0.0f)
    {
        // Neither body can rotate, so the 3x3 matrix has a zero row and no inverse. Only the point
        // part is inverted.
        K.GetInverse22(&m_Mass);
    }
    else
    {
        K.GetSymInverse33(&m_Mass);
    }

    if (data.step.warmStarting)
    {
        // x and y hold the linear impulse and z the angular one; all three are rescaled together.
        m_Impulse = data.step.dtRatio * m_Impulse;
        b2Vector2D P(m_Impulse.x, m_Impulse.y);
        A.v -= k.invMassA * P;
        A.w -= iA * (Cross(m_RA, P) + m_Impulse.z);
        B.v += k.invMassB * P;
        B.w += iB * (Cross(m_RB, P) + m_Impulse.z);
    }
    else
    {
        m_Impulse = {};
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2WeldJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    float iA = k.invIA, iB = k.invIB;
    if (m_FrequencyHz > 0.0f)
    {
        // The angular spring goes first, so the linear part below sees the new spins and the rigid
        // point constraint has the last word.
        float Cdot2 = B.w - A.w;
        float impulse2 = -m_Mass.ez.z * (Cdot2 + m_Bias + m_Gamma * m_Impulse.z);
        m_Impulse.z += impulse2;
        A.w -= iA * impulse2;
        B.w += iB * impulse2;

        b2Vector2D Cdot1 = B.v + Cross(B.w, m_RB) - A.v - Cross(A.w, m_RA);
        b2Vector2D impulse1 = -Multiply22(m_Mass, Cdot1);
        m_Impulse.x += impulse1.x;
        m_Impulse.y += impulse1.y;
        ApplyLinear(A, B, k, m_RA, m_RB, impulse1);
    }
    else
    {
        b2Vector2D Cdot1 = B.v + Cross(B.w, m_RB) - A.v - Cross(A.w, m_RA);
        float Cdot2 = B.w - A.w;
        // The point and the angle are solved in one system, so satisfying one does not disturb the
        // other.
        b2Vector3D impulse = -Multiply(m_Mass, b2Vector3D(Cdot1.x, Cdot1.y, Cdot2));
        m_Impulse += impulse;
        b2Vector2D P(impulse.x, impulse.y);
        A.v -= k.invMassA * P;
        A.w -= iA * (Cross(m_RA, P) + impulse.z);
        B.v += k.invMassB * P;
        B.w += iB * (Cross(m_RB, P) + impulse.z);
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

bool b2WeldJoint::SolvePositions(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    float iA = k.invIA, iB = k.invIB;
    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Matrix3x3 K = WeldMass(k.invMassA, k.invMassB, iA, iB, rA, rB);
    b2Vector2D C1 = B.c + rB - A.c - rA;
    float positionError = C1.Length();
    float angularError = 0.0f;

    if (m_FrequencyHz > 0.0f)
    {
        // The angle is left to the spring. angularError stays zero, so a bent soft weld does not
        // hold back convergence.
        b2Vector2D P = -K.Solve22(C1);
        ApplyLinearPosition(A, B, k, rA, rB, P);
    }
    else
    {
        // The difference is not wrapped, so a full turn away from the reference angle counts as an
        // error and not as a match.
        float C2 = B.a - A.a - m_ReferenceAngle;
        angularError = std::fabs(C2);
        b2Vector3D impulse;
        if (K.ez.z > 0.0f)
        {
            impulse = -K.Solve33({C1.x, C1.y, C2});
        }
        else
        {
            // Without any inverse inertia the 3x3 system cannot be solved, so only the anchors are
            // pulled together and the angular part is set to zero.
            b2Vector2D impulse2 = -K.Solve22(C1);
            impulse = {impulse2.x, impulse2.y, 0.0f};
        }
        b2Vector2D P(impulse.x, impulse.y);
        A.c -= k.invMassA * P;
        A.a -= iA * (Cross(rA, P) + impulse.z);
        B.c += k.invMassB * P;
        B.a += iB * (Cross(rB, P) + impulse.z);
    }
    WritePosition(data, k.indexA, A);
    WritePosition(data, k.indexB, B);
    // Both errors were measured before the correction, so this call succeeds only if the weld was
    // already within tolerance at entry.
    return positionError <= b2LinearSlop && angularError <= b2AngularSlop;
}

void b2WeldJoint::DumpDefinition() const
{
    DumpHead("b2WeldJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpScalar("referenceAngle", m_ReferenceAngle);
    DumpScalar("frequencyHz", m_FrequencyHz);
    DumpScalar("dampingRatio", m_DampingRatio);
    DumpTail();
}

// ---- friction and motor share their clamped impulses

namespace
{
// Limits the running total and returns the part that may still be applied. With a limit of 1, a
// total of 0.8 and an impulse of 0.5, the total becomes 1 and 0.2 is returned. Clamping each
// impulse by itself would let iterations add up beyond the limit.
float ClampAngularImpulse(float* accumulated, float impulse, float maxImpulse)
{
    float old = *accumulated;
    *accumulated = b2Clamp(old + impulse, -maxImpulse, maxImpulse);
    return *accumulated - old;
}

b2Vector2D ClampLinearImpulse(b2Vector2D* accumulated, const b2Vector2D& impulse, float maxImpulse)
{
    b2Vector2D old = *accumulated;
    *accumulated += impulse;
    // The limit is on the length of the vector, so it is equal in all directions. Comparing
    // squares avoids a square root while the total is within bounds.
    if (accumulated->LengthSquared() > maxImpulse * maxImpulse)
    {
        accumulated->Normalize();
        *accumulated *= maxImpulse;
    }
    return *accumulated - old;
}

// Scales the accumulated impulses by the dt ratio and applies them, or resets them without warm starting.
void WarmStartLinearAngular(const b2SolverData2D& data, b2JointBodyState& A, b2JointBodyState& B, const b2JointBodyCache& k,
    const b2Vector2D& rA, const b2Vector2D& rB, b2Vector2D* linear, float* angular)
{
    // The bodies are left untouched on this path; the callers still write their states back.
    if (!data.step.warmStarting)
    {
        *linear = {};
        *angular = 0.0f;
        return;
    }
    *linear *= data.step.dtRatio;
    *angular *= data.step.dtRatio;
    // P refers to the total that has just been rescaled, so the scaling has to come before the
    // velocity updates.
    const b2Vector2D& P = *linear;
    A.v -= k.invMassA * P;
    A.w -= k.invIA * (Cross(rA, P) + *angular);
    B.v += k.invMassB * P;
    B.w += k.invIB * (Cross(rB, P) + *angular);
}
}

b2FrictionJoint::b2FrictionJoint(const b2FrictionJointDef& definition)
    : b2Joint(definition)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_MaxForce(definition.maxForce)
    , m_MaxTorque(definition.maxTorque)
{
}

void b2FrictionJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    m_RA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    m_RB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    // The friction joint resists relative motion at the anchors. It stores no position error, so
    // sliding that has already happened is not undone.
    m_LinearMass = PointMass(k.invMassA, k.invMassB, k.invIA, k.invIB, m_RA, m_RB).GetInverse();
    m_AngularMass = InverseOrZero(k.invIA + k.invIB);

    WarmStartLinearAngular(data, A, B, k, m_RA, m_RB, &m_LinearImpulse, &m_AngularImpulse);
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2FrictionJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    float h = data.step.dt;

    // The impulse that would stop the relative spin, limited to the torque available in this step.
    // It is applied before Cdot is computed below, so the linear part works with the new spins.
    float angular = ClampAngularImpulse(&m_AngularImpulse, -m_AngularMass * (B.w - A.w), h * m_MaxTorque);
    A.w -= k.invIA * angular;
    B.w += k.invIB * angular;

    b2Vector2D Cdot = B.v + Cross(B.w, m_RB) - A.v - Cross(A.w, m_RA);
    b2Vector2D linear = ClampLinearImpulse(&m_LinearImpulse, -Multiply(m_LinearMass, Cdot), h * m_MaxForce);
    ApplyLinear(A, B, k, m_RA, m_RB, linear);
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2FrictionJoint::DumpDefinition() const
{
    DumpHead("b2FrictionJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpScalar("maxForce", m_MaxForce);
    DumpScalar("maxTorque", m_MaxTorque);
    DumpTail();
}

// ---- rope

b2RopeJoint::b2RopeJoint(const b2RopeJointDef& definition)
    : b2Joint(definition)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_MaxLength(definition.maxLength)
{
}

void b2RopeJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    m_RA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    m_RB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    m_U = B.c + m_RB - A.c - m_RA;
    m_Length = m_U.Length();
    // Strictly longer than the maximum counts as at the limit; a rope of exactly the maximum
    // length is inactive.
    m_State = m_Length - m_MaxLength > 0.0f ? kAtUpperLimit : kInactiveLimit;
    if (m_Length > b2LinearSlop)
    {
        m_U = (1.0f / m_Length) * m_U;
    }
    else
    {
        m_U = {};
        // A zero mass makes both solvers produce a zero impulse for this step, and the cleared
        // total leaves nothing to warm start from later.
        m_Mass = 0.0f;
        m_Impulse = 0.0f;
        // Leaving without a write is fine here, since no velocity has been changed yet.
        return;
    }

    float crA = Cross(m_RA, m_U);
    float crB = Cross(m_RB, m_U);
    m_Mass = InverseOrZero(k.invMassA + k.invIA * crA * crA + k.invMassB + k.invIB * crB * crB);

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        ApplyLinear(A, B, k, m_RA, m_RB, m_Impulse * m_U);
    }
    else
    {
        m_Impulse = 0.0f;
    }
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2RopeJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Vector2D vpA = A.v + Cross(A.w, m_RA);
    b2Vector2D vpB = B.v + Cross(B.w, m_RB);
    // Negative C is slack, measured once in PrepareVelocities. With a maximum of 5, a length of
    // 4.9 and inverseDt 60, the allowance is 6: separating at 8 leaves a Cdot of 2 to remove,
    // while separating at 4 gives -2 and needs no pull.
    float C = m_Length - m_MaxLength;
    float Cdot = Dot(m_U, vpB - vpA);
    // Predictive: only the slack that this step would take up.
    if (C < 0.0f)
        Cdot += data.step.inverseDt * C;
    float impulse = -m_Mass * Cdot;
    float oldImpulse = m_Impulse;
    // The total may not rise above zero, because a negative impulse along m_U draws the bodies
    // together and a rope can only pull. A single iteration may still be positive when it gives
    // back part of an earlier pull.
    m_Impulse = std::fmin(0.0f, m_Impulse + impulse);
    impulse = m_Impulse - oldImpulse;
    ApplyLinear(A, B, k, m_RA, m_RB, impulse * m_U);
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

bool b2RopeJoint::SolvePositions(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D u = B.c + rB - A.c - rA;
    float length = u.Normalize();
    // The lower bound of zero leaves a slack rope alone; the upper bound limits how far one pass
    // may pull.
    float C = b2Clamp(length - m_MaxLength, 0.0f, GetSolverTunables().maxLinearCorrection);
    float impulse = -m_Mass * C;
    ApplyLinearPosition(A, B, k, rA, rB, impulse * u);
    WritePosition(data, k.indexA, A);
    WritePosition(data, k.indexB, B);
    // Uses the unclamped length, so a slack rope gives a negative value and counts as solved.
    return length - m_MaxLength < b2LinearSlop;
}

void b2RopeJoint::DumpDefinition() const
{
    DumpHead("b2RopeJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpScalar("maxLength", m_MaxLength);
    DumpTail();
}

// ---- motor

b2MotorJoint::b2MotorJoint(const b2MotorJointDef& definition)
    : b2Joint(definition)
    , m_LinearOffset(definition.linearOffset)
    , m_AngularOffset(definition.angularOffset)
    , m_MaxForce(definition.maxForce)
    , m_MaxTorque(definition.maxTorque)
    , m_CorrectionFactor(definition.correctionFactor)
{
}

void b2MotorJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    b2Rotation2D qA(A.a), qB(B.a);
    // The motor acts at the body origins: a local anchor of zero minus the local centre leaves
    // just the negated centre.
    m_RA = Rotate(qA, -k.localCenterA);
    m_RB = Rotate(qB, -k.localCenterB);
    m_LinearMass = PointMass(k.invMassA, k.invMassB, k.invIA, k.invIB, m_RA, m_RB).GetInverse();
    m_AngularMass = InverseOrZero(k.invIA + k.invIB);
    // The target offset is given in A's frame, so it is rotated with A before it is compared with
    // the distance between the origins.
    m_LinearError = B.c + m_RB - A.c - m_RA - Rotate(qA, m_LinearOffset);
    m_AngularError = B.a - A.a - m_AngularOffset;

    WarmStartLinearAngular(data, A, B, k, m_RA, m_RB, &m_LinearImpulse, &m_AngularImpulse);
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2MotorJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    b2JointBodyState A = ReadBodyState(data, k.indexA), B = ReadBodyState(data, k.indexB);
    float h = data.step.dt;
    float inverseH = data.step.inverseDt;

    // Adds a speed that removes part of the angle error during this step. With factor 0.3, error
    // 0.1 and inverseH 60 the bias is 1.8, which over one step of 1/60 turns back 0.03, or 30
    // percent.
    float angularCdot = B.w - A.w + inverseH * m_CorrectionFactor * m_AngularError;
    float angular = ClampAngularImpulse(&m_AngularImpulse, -m_AngularMass * angularCdot, h * m_MaxTorque);
    A.w -= k.invIA * angular;
    B.w += k.invIB * angular;

    // Read after the angular update, so the new spins are included. The linear error is fed back
    // with the same factor as the angle.
    b2Vector2D Cdot = B.v + Cross(B.w, m_RB) - A.v - Cross(A.w, m_RA) + (inverseH * m_CorrectionFactor) * m_LinearError;
    // The force limit makes the motor lag behind its target when the load is too great, instead of
    // forcing the bodies into place.
    b2Vector2D linear = ClampLinearImpulse(&m_LinearImpulse, -Multiply(m_LinearMass, Cdot), h * m_MaxForce);
    ApplyLinear(A, B, k, m_RA, m_RB, linear);
    WriteVelocity(data, k.indexA, A);
    WriteVelocity(data, k.indexB, B);
}

void b2MotorJoint::DumpDefinition() const
{
    DumpHead("b2MotorJointDef");
    DumpVector("linearOffset", m_LinearOffset);
    DumpScalar("angularOffset", m_AngularOffset);
    DumpScalar("maxForce", m_MaxForce);
    DumpScalar("maxTorque", m_MaxTorque);
    DumpScalar("correctionFactor", m_CorrectionFactor);
    DumpTail();
}
