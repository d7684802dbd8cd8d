/*
 * Builds and destroys joint objects in allocator blocks, supplies the default behaviour of the
 * joint base class, and implements the wheel joint. A definition's type tag picks the concrete
 * class, and the joint keeps that tag so that destruction can pick the same class and block size.
 * In a step the wheel joint caches its body data and applies stored impulses in PrepareVelocities,
 * refines them in SolveVelocities, and then moves the bodies in SolvePositions. The later two rely
 * on the cache, so the order matters.
 */
#include <cstdarg>
#include <cstdio>
#include <new>

#include "Modules/Physics2D/Solver/JointSupport.h"
#include "Modules/Physics2D/Solver/SolverMemory.h"

void SolverLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

b2Joint::b2Joint(const b2JointDefBase& definition)
    : m_Type(definition.type)
    , m_BodyA(definition.bodyA)
    , m_BodyB(definition.bodyB)
    , m_CollideConnected(definition.collideConnected)
    , m_UserData(definition.userData)
{
}

b2Vector2D b2Joint::AnchorA() const
{
    return m_BodyA->GetPosition();
}

b2Vector2D b2Joint::AnchorB() const
{
    return m_BodyB->GetPosition();
}

void b2Joint::DumpDefinition() const
{
    SolverLog("// Dump is not supported for this joint type.\n");
}

// Copies what the solver needs, so the iterations need not follow the body pointers. The indices
// come from b2Island2D::Add, so both bodies must be in the current island first, and the copy must
// be renewed whenever the island is refilled.
void b2Joint::CacheBodies()
{
    m_Cache.indexA = m_BodyA->m_IslandIndex;
    m_Cache.indexB = m_BodyB->m_IslandIndex;
    m_Cache.localCenterA = m_BodyA->m_Sweep.localCenter;
    m_Cache.localCenterB = m_BodyB->m_Sweep.localCenter;
    m_Cache.invMassA = m_BodyA->m_InvMass;
    m_Cache.invMassB = m_BodyB->m_InvMass;
    m_Cache.invIA = m_BodyA->m_InvInertia;
    m_Cache.invIB = m_BodyB->m_InvInertia;
}

void b2Joint::DumpHead(const char* definitionName) const
{
    SolverLog("  %s jd;\n", definitionName);
    SolverLog("  jd.bodyA = bodies[%d];\n", m_BodyA->m_IslandIndex);
    SolverLog("  jd.bodyB = bodies[%d];\n", m_BodyB->m_IslandIndex);
    SolverLog("  jd.collideConnected = bool(%d);\n", m_CollideConnected ? 1 : 0);
}

void b2Joint::DumpTail() const
{
    SolverLog("  joints[%d] = m_world->CreateJoint(&jd);\n", m_Index);
}

namespace
{
// Placement new builds the joint in a block of exactly sizeof(Joint) bytes. The static_cast does
// no check at run time, so the definition must really be a Definition.
template<typename Joint, typename Definition>
b2Joint* Construct(const b2JointDefBase& definition, b2SmallBlockAllocator* allocator)
{
    return new (allocator->AllocateBlock(sizeof(Joint))) Joint(static_cast<const Definition&>(definition));
}

// Runs the destructor explicitly, because the object was built with placement new, then returns
// the block with the same size that Construct asked for.
template<typename Joint>
void Destroy(b2Joint* joint, b2SmallBlockAllocator* allocator)
{
    static_cast<Joint*>(joint)->~Joint();
    allocator->FreeBlock(joint, sizeof(Joint));
}
}

b2Joint* CreateJointObject(const b2JointDefBase& definition, b2SmallBlockAllocator* allocator)
{
    switch (definition.type)
    {
        case kRevoluteJoint: return Construct<b2RevoluteJoint, b2RevoluteJointDef>(definition, allocator);
        case kPrismaticJoint: return Construct<b2PrismaticJoint, b2PrismaticJointDef>(definition, allocator);
        case kDistanceJoint: return Construct<b2DistanceJoint, b2DistanceJointDef>(definition, allocator);
        case kPulleyJoint: return Construct<b2PulleyJoint, b2PulleyJointDef>(definition, allocator);
        case kMouseJoint: return Construct<b2MouseJoint, b2MouseJointDef>(definition, allocator);
        case kGearJoint: return Construct<b2GearJoint, b2GearJointDef>(definition, allocator);
        case kWheelJoint: return Construct<b2WheelJoint, b2WheelJointDef>(definition, allocator);
        case kWeldJoint: return Construct<b2WeldJoint, b2WeldJointDef>(definition, allocator);
        case kFrictionJoint: return Construct<b2FrictionJoint, b2FrictionJointDef>(definition, allocator);
        case kRopeJoint: return Construct<b2RopeJoint, b2RopeJointDef>(definition, allocator);
        case kMotorJoint: return Construct<b2MotorJoint, b2MotorJointDef>(definition, allocator);
        case kNoJoint: break;
    }
    return nullptr;
}

// The type must still be the one the joint was built with, since it decides the size handed back
// to the allocator. A new joint kind needs a case here and in CreateJointObject.
void DestroyJointObject(b2Joint* joint, b2SmallBlockAllocator* allocator)
{
    switch (joint->GetType())
    {
        case kRevoluteJoint: Destroy<b2RevoluteJoint>(joint, allocator); break;
        case kPrismaticJoint: Destroy<b2PrismaticJoint>(joint, allocator); break;
        case kDistanceJoint: Destroy<b2DistanceJoint>(joint, allocator); break;
        case kPulleyJoint: Destroy<b2PulleyJoint>(joint, allocator); break;
        case kMouseJoint: Destroy<b2MouseJoint>(joint, allocator); break;
        case kGearJoint: Destroy<b2GearJoint>(joint, allocator); break;
        case kWheelJoint: Destroy<b2WheelJoint>(joint, allocator); break;
        case kWeldJoint: Destroy<b2WeldJoint>(joint, allocator); break;
        case kFrictionJoint: Destroy<b2FrictionJoint>(joint, allocator); break;
        case kRopeJoint: Destroy<b2RopeJoint>(joint, allocator); break;
        case kMotorJoint: Destroy<b2MotorJoint>(joint, allocator); break;
        case kNoJoint: break;
    }
}

// ---- wheel joint

void b2WheelJointDef::InitFromAnchorAndAxis(b2Body2D* a, b2Body2D* b, const b2Vector2D& anchor, const b2Vector2D& axis)
{
    bodyA = a;
    bodyB = b;
    localAnchorA = InverseApply(a->GetTransform(), anchor);
    localAnchorB = InverseApply(b->GetTransform(), anchor);
    // Only A's frame holds the axis, so the axis turns with A. With A turned a quarter turn
    // counterclockwise, world axis (0, 1) becomes local (1, 0). The length is kept as given, so
    // pass a unit vector: later dot products with the axis are read as distances and speeds.
    localAxisA = InverseRotate(a->GetTransform().q, axis);
}

// The second axis is the first turned a quarter turn counterclockwise, so (1, 0) gives (0, 1).
// Both are stored, so a change to one must be made to the other.
b2WheelJoint::b2WheelJoint(const b2WheelJointDef& definition)
    : b2Joint(definition)
    , m_FrequencyHz(definition.frequencyHz)
    , m_DampingRatio(definition.dampingRatio)
    , m_LocalAnchorA(definition.localAnchorA)
    , m_LocalAnchorB(definition.localAnchorB)
    , m_LocalXAxisA(definition.localAxisA)
    , m_LocalYAxisA(-definition.localAxisA.y, definition.localAxisA.x)
    , m_MaxMotorTorque(definition.maxMotorTorque)
    , m_MotorSpeed(definition.motorSpeed)
    , m_EnableMotor(definition.enableMotor)
{
}

void b2WheelJoint::PrepareVelocities(const b2SolverData2D& data)
{
    CacheBodies();
    const b2JointBodyCache& k = m_Cache;
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    b2Vector2D cA = data.positions[k.indexA].c;
    b2Vector2D cB = data.positions[k.indexB].c;
    b2Vector2D vA = data.velocities[k.indexA].v;
    float wA = data.velocities[k.indexA].w;
    b2Vector2D vB = data.velocities[k.indexB].v;
    float wB = data.velocities[k.indexB].w;
    b2Rotation2D qA(data.positions[k.indexA].a), qB(data.positions[k.indexB].a);

    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D d = cB + rB - cA - rA;

    m_Ay = Rotate(qA, m_LocalYAxisA);
    // The axis turns with A, so A's lever arm reaches to B's anchor instead of its own. With rA =
    // (0, 0), d = (0.5, 0) and m_Ay = (0, 1), m_SAy is 0.5.
    m_SAy = Cross(d + rA, m_Ay);
    m_SBy = Cross(rB, m_Ay);
    // Inverse mass seen by the row across the axis, inverted just below. If neither body can move
    // it stays 0, and the row's impulses come out as 0 without a division by zero.
    m_Mass = mA + mB + iA * m_SAy * m_SAy + iB * m_SBy * m_SBy;
    if (m_Mass > 0.0f)
        m_Mass = 1.0f / m_Mass;

    m_SpringMass = 0.0f;
    m_Bias = 0.0f;
    m_Gamma = 0.0f;
    if (m_FrequencyHz > 0.0f)
    {
        m_Ax = Rotate(qA, m_LocalXAxisA);
        m_SAx = Cross(d + rA, m_Ax);
        m_SBx = Cross(rB, m_Ax);
        float invMass = mA + mB + iA * m_SAx * m_SAx + iB * m_SBx * m_SBx;
        if (invMass > 0.0f)
        {
            m_SpringMass = 1.0f / invMass;
            float C = Dot(d, m_Ax);
            // Turns frequency and damping ratio into a softened velocity constraint. With invMass
            // 1, 1 Hz, ratio 0.7, h 0.02 and C 0.1, damping is about 8.80 and stiffness 39.5,
            // which gives m_Gamma 5.22, m_Bias 0.41 and a final m_SpringMass of 0.16.
            float omega = b2TwoPi * m_FrequencyHz;
            float damping = 2.0f * m_SpringMass * m_DampingRatio * omega;
            float stiffness = m_SpringMass * omega * omega;
            float h = data.step.dt;
            m_Gamma = h * (damping + h * stiffness);
            if (m_Gamma > 0.0f)
                m_Gamma = 1.0f / m_Gamma;
            m_Bias = C * h * stiffness * m_Gamma;
            m_SpringMass = invMass + m_Gamma;
            if (m_SpringMass > 0.0f)
                m_SpringMass = 1.0f / m_SpringMass;
        }
    }
    else
    {
        // m_Ax is not refreshed without a spring, so a zero impulse keeps the old axis out of the
        // warm start when just the motor is on.
        m_SpringImpulse = 0.0f;
    }

    if (m_EnableMotor)
    {
        m_MotorMass = iA + iB;
        if (m_MotorMass > 0.0f)
            m_MotorMass = 1.0f / m_MotorMass;
    }
    else
    {
        m_MotorMass = 0.0f;
        m_MotorImpulse = 0.0f;
    }

    // Warm starting only with a spring or a motor: the position-freezing joints start from zero.
    if (data.step.warmStarting && (m_FrequencyHz > 0.0f || m_EnableMotor))
    {
        // An impulse is force times time, so it is rescaled when the step length changes; 2 with a
        // dtRatio of 0.5 becomes 1.
        m_Impulse *= data.step.dtRatio;
        m_SpringImpulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;
        b2Vector2D P = m_Impulse * m_Ay + m_SpringImpulse * m_Ax;
        float LA = m_Impulse * m_SAy + m_SpringImpulse * m_SAx + m_MotorImpulse;
        float LB = m_Impulse * m_SBy + m_SpringImpulse * m_SBx + m_MotorImpulse;
        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }
    else
    {
        m_Impulse = 0.0f;
        m_SpringImpulse = 0.0f;
        m_MotorImpulse = 0.0f;
    }

    data.velocities[k.indexA].v = vA;
    data.velocities[k.indexA].w = wA;
    data.velocities[k.indexB].v = vB;
    data.velocities[k.indexB].w = wB;
}

// Each row computes the impulse that removes its velocity error and applies it at once, so the
// next row sees the result. The rigid row comes last, so its own error is gone on return, up to
// rounding, whenever the bodies can move.
void b2WheelJoint::SolveVelocities(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    b2Vector2D vA = data.velocities[k.indexA].v;
    float wA = data.velocities[k.indexA].w;
    b2Vector2D vB = data.velocities[k.indexB].v;
    float wB = data.velocities[k.indexB].w;

    if (m_FrequencyHz > 0.0f)
    {
        float Cdot = Dot(m_Ax, vB - vA) + m_SBx * wB - m_SAx * wA;
        float impulse = -m_SpringMass * (Cdot + m_Bias + m_Gamma * m_SpringImpulse);
        m_SpringImpulse += impulse;
        vA -= (mA * impulse) * m_Ax;
        wA -= iA * impulse * m_SAx;
        vB += (mB * impulse) * m_Ax;
        wB += iB * impulse * m_SBx;
    }

    if (m_EnableMotor)
    {
        float Cdot = wB - wA - m_MotorSpeed;
        float impulse = -m_MotorMass * Cdot;
        float oldImpulse = m_MotorImpulse;
        float maxImpulse = data.step.dt * m_MaxMotorTorque;
        // The limit holds for the running total, not for one iteration. With a limit of 0.2 and
        // 0.15 stored, a request of 0.1 stores 0.2 and applies just 0.05.
        m_MotorImpulse = b2Clamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    float Cdot = Dot(m_Ay, vB - vA) + m_SBy * wB - m_SAy * wA;
    float impulse = -m_Mass * Cdot;
    m_Impulse += impulse;
    vA -= (mA * impulse) * m_Ay;
    wA -= iA * impulse * m_SAy;
    vB += (mB * impulse) * m_Ay;
    wB += iB * impulse * m_SBy;

    data.velocities[k.indexA].v = vA;
    data.velocities[k.indexA].w = wA;
    data.velocities[k.indexB].v = vB;
    data.velocities[k.indexB].w = wB;
}

// Corrects drift across the axis only; the spring and motor act through velocities alone. Anchors
// and axis are rebuilt from the current positions, as other constraints may have moved the bodies
// since the last pass.
bool b2WheelJoint::SolvePositions(const b2SolverData2D& data)
{
    const b2JointBodyCache& k = m_Cache;
    float mA = k.invMassA, mB = k.invMassB, iA = k.invIA, iB = k.invIB;
    b2Vector2D cA = data.positions[k.indexA].c;
    float aA = data.positions[k.indexA].a;
    b2Vector2D cB = data.positions[k.indexB].c;
    float aB = data.positions[k.indexB].a;
    b2Rotation2D qA(aA), qB(aB);

    b2Vector2D rA = Rotate(qA, m_LocalAnchorA - k.localCenterA);
    b2Vector2D rB = Rotate(qB, m_LocalAnchorB - k.localCenterB);
    b2Vector2D d = (cB - cA) + rB - rA;
    b2Vector2D ay = Rotate(qA, m_LocalYAxisA);
    float sAy = Cross(d + rA, ay);
    float sBy = Cross(rB, ay);
    float C = Dot(d, ay);
    float kMass = mA + mB + iA * m_SAy * m_SAy + iB * m_SBy * m_SBy;
    float impulse = kMass != 0.0f ? -C / kMass : 0.0f;

    b2Vector2D P = impulse * ay;
    cA -= mA * P;
    aA -= iA * impulse * sAy;
    cB += mB * P;
    aB += iB * impulse * sBy;

    data.positions[k.indexA].c = cA;
    data.positions[k.indexA].a = aA;
    data.positions[k.indexB].c = cB;
    data.positions[k.indexB].a = aB;
    // C was measured before the correction above, so a pass that had to fix a large error still
    // returns false.
    return std::fabs(C) <= b2LinearSlop;
}

void b2WheelJoint::DumpDefinition() const
{
    DumpHead("b2WheelJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpVector("localAxisA", m_LocalXAxisA);
    DumpFlag("enableMotor", m_EnableMotor);
    DumpScalar("motorSpeed", m_MotorSpeed);
    DumpScalar("maxMotorTorque", m_MaxMotorTorque);
    DumpScalar("frequencyHz", m_FrequencyHz);
    DumpScalar("dampingRatio", m_DampingRatio);
    DumpTail();
}
