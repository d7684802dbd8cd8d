/*
 * Declares the settings structs that describe joints, the common joint interface, and the joint
 * classes that carry solver state. CreateJointObject turns a settings struct into the class chosen
 * by its type tag. During a step the virtual methods are used in order: PrepareVelocities fills
 * per-step values, SolveVelocities accumulates impulses, and SolvePositions removes drift and says
 * whether the joint is satisfied. The accumulated impulses stay in the joint afterwards, and the
 * reaction methods scale them by the inverse time step into force and torque.
 */
#pragma once

// Joints constrain the relative motion of two solver bodies; they are solved
// in islands together with the contacts.

#include <cstdint>

#include "Modules/Physics2D/Solver/Body.h"
#include "Modules/Physics2D/Solver/ContactSolver.h"

enum b2JointKind : int32_t
{
    kNoJoint = 0,
    kRevoluteJoint = 1,
    kPrismaticJoint = 2,
    kDistanceJoint = 3,
    kPulleyJoint = 4,
    kMouseJoint = 5,
    kGearJoint = 6,
    kWheelJoint = 7,
    kWeldJoint = 8,
    kFrictionJoint = 9,
    kRopeJoint = 10,
    kMotorJoint = 11,
};

// Each derived struct sets type in its constructor, and creation casts the definition by that
// value, so type must not be changed by hand. bodyA and bodyB start null and must be filled in,
// since the joint code follows them without a test.
struct b2JointDefBase
{
    b2JointKind type = kNoJoint;
    void* userData = nullptr;
    b2Body2D* bodyA = nullptr;
    b2Body2D* bodyB = nullptr;
    bool collideConnected = false;
};

struct b2RevoluteJointDef : b2JointDefBase
{
    b2RevoluteJointDef() { type = kRevoluteJoint; }
    b2Vector2D localAnchorA, localAnchorB;
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerAngle = 0.0f, upperAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorTorque = 0.0f;
};

struct b2PrismaticJointDef : b2JointDefBase
{
    b2PrismaticJointDef() { type = kPrismaticJoint; }
    b2Vector2D localAnchorA, localAnchorB;
    b2Vector2D localAxisA{1.0f, 0.0f};
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerTranslation = 0.0f, upperTranslation = 0.0f;
    bool enableMotor = false;
    float maxMotorForce = 0.0f;
    float motorSpeed = 0.0f;
};

struct b2DistanceJointDef : b2JointDefBase
{
    b2DistanceJointDef() { type = kDistanceJoint; }
    b2Vector2D localAnchorA, localAnchorB;
    float length = 1.0f;
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

struct b2PulleyJointDef : b2JointDefBase
{
    // The base initialiser gives collideConnected false and this body runs after it, so the flag
    // ends up true here, unlike in the other definitions.
    b2PulleyJointDef() { type = kPulleyJoint; collideConnected = true; }
    b2Vector2D groundAnchorA, groundAnchorB;
    b2Vector2D localAnchorA, localAnchorB;
    float lengthA = 0.0f, lengthB = 0.0f;
    float ratio = 1.0f;
};

// The one definition whose spring settings are not 0 by default. maxForce does start at 0 and has
// to be raised for the joint to pull. The target is a world point, while the anchor is local to
// body B.
struct b2MouseJointDef : b2JointDefBase
{
    b2MouseJointDef() { type = kMouseJoint; }
    b2Vector2D target;
    b2Vector2D localAnchorB;
    float maxForce = 0.0f;
    float frequencyHz = 5.0f;
    float dampingRatio = 0.7f;
};

class b2Joint;

struct b2GearJointDef : b2JointDefBase
{
    b2GearJointDef() { type = kGearJoint; }
    b2Joint* joint1 = nullptr;
    b2Joint* joint2 = nullptr;
    float ratio = 1.0f;
};

// A frequencyHz of 0 turns the spring off and leaves B free to slide along the axis; the motor
// works with or without the spring.
struct b2WheelJointDef : b2JointDefBase
{
    b2WheelJointDef() { type = kWheelJoint; }
    // Anchors and axis from world values, in the bodies' current frames.
    void InitFromAnchorAndAxis(b2Body2D* a, b2Body2D* b, const b2Vector2D& anchor, const b2Vector2D& axis);

    b2Vector2D localAnchorA, localAnchorB;
    b2Vector2D localAxisA{1.0f, 0.0f};
    bool enableMotor = false;
    float maxMotorTorque = 0.0f;
    float motorSpeed = 0.0f;
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

struct b2WeldJointDef : b2JointDefBase
{
    b2WeldJointDef() { type = kWeldJoint; }
    b2Vector2D localAnchorA, localAnchorB;
    float referenceAngle = 0.0f;
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

struct b2FrictionJointDef : b2JointDefBase
{
    b2FrictionJointDef() { type = kFrictionJoint; }
    b2Vector2D localAnchorA, localAnchorB;
    float maxForce = 0.0f;
    float maxTorque = 0.0f;
};

struct b2RopeJointDef : b2JointDefBase
{
    b2RopeJointDef() { type = kRopeJoint; }
    b2Vector2D localAnchorA, localAnchorB;
    float maxLength = 0.0f;
};

struct b2MotorJointDef : b2JointDefBase
{
    b2MotorJointDef() { type = kMotorJoint; }
    b2Vector2D linearOffset;
    float angularOffset = 0.0f;
    float maxForce = 1.0f;
    float maxTorque = 1.0f;
    float correctionFactor = 0.3f;
};

// The island data of the two bodies, cached when velocities are prepared.
struct b2JointBodyCache
{
    // Slots in the island's position and velocity arrays. They hold for the current island only,
    // because the next one numbers its bodies from 0 again.
    int32_t indexA = 0, indexB = 0;
    b2Vector2D localCenterA, localCenterB;
    // An inverse of 0 means impulses cannot move or turn the body, which lets one formula serve
    // fixed and moving bodies alike.
    float invMassA = 0.0f, invMassB = 0.0f;
    float invIA = 0.0f, invIB = 0.0f;
};

// Common state and interface of the joints. Create them through CreateJointObject and release them
// through DestroyJointObject, since the object lives in an allocator block and plain delete would
// hand that block to the wrong heap. Anchor queries go through the bodies, while the solver passes
// work from the cache and the island arrays.
class b2Joint
{
public:
    virtual b2Vector2D AnchorA() const;
    virtual b2Vector2D AnchorB() const;
    // inverseDt is 1 divided by the step length. An impulse of 0.1 from a step of 0.02 seconds,
    // with inverseDt 50, is reported as a force of 5.
    virtual b2Vector2D ReactionForce(float inverseDt) const = 0;
    virtual float ReactionTorque(float inverseDt) const = 0;
    virtual void DumpDefinition() const;
    // Nothing to do for joints that store their anchors in body frames. The pulley and the mouse
    // joint keep world points and override this.
    virtual void ShiftWorldOrigin(const b2Vector2D&) {}
    virtual ~b2Joint() = default;
    // Must run before the other two passes in every step, as it refreshes the cache and the
    // per-step values they read.
    virtual void PrepareVelocities(const b2SolverData2D& data) = 0;
    virtual void SolveVelocities(const b2SolverData2D& data) = 0;
    virtual bool SolvePositions(const b2SolverData2D& data) = 0;

    b2JointKind GetType() const { return m_Type; }
    b2Body2D* GetBodyA() const { return m_BodyA; }
    b2Body2D* GetBodyB() const { return m_BodyB; }
    b2Joint* GetNext() const { return m_Next; }

    b2JointKind m_Type;
    b2Joint* m_Prev = nullptr;
    b2Joint* m_Next = nullptr;
    b2JointEdge m_EdgeA;
    b2JointEdge m_EdgeB;
    b2Body2D* m_BodyA;
    b2Body2D* m_BodyB;
    int32_t m_Index = 0;
    bool m_IslandFlag = false;
    bool m_CollideConnected;
    void* m_UserData;

protected:
    explicit b2Joint(const b2JointDefBase& definition);
    void CacheBodies();
    // The shared head of the definition dump, and its last line.
    void DumpHead(const char* definitionName) const;
    void DumpTail() const;
    // The anchors in world space from local anchors.
    b2Vector2D WorldPointA(const b2Vector2D& local) const { return Apply(m_BodyA->GetTransform(), local); }
    b2Vector2D WorldPointB(const b2Vector2D& local) const { return Apply(m_BodyB->GetTransform(), local); }

    b2JointBodyCache m_Cache;
};

// Writes through the standard output; the joints' definition dump uses it.
void SolverLog(const char* format, ...);

// Returns nullptr for kNoJoint and for unknown tags. The joint has to go back to
// DestroyJointObject with the same allocator.
b2Joint* CreateJointObject(const b2JointDefBase& definition, b2SmallBlockAllocator* allocator);
void DestroyJointObject(b2Joint* joint, b2SmallBlockAllocator* allocator);

// State of a limited range, shared by the revolute, prismatic and rope joints. kEqualLimits is for
// a range whose two ends practically coincide.
enum b2LimitState : int32_t
{
    kInactiveLimit,
    kAtLowerLimit,
    kAtUpperLimit,
    kEqualLimits,
};

// One three-part impulse holds the constraint: x and y are the linear part and z the angular part.
// The motor's impulse is kept apart and is not included in ReactionTorque, so read m_MotorImpulse
// for it.
class b2RevoluteJoint : public b2Joint
{
public:
    explicit b2RevoluteJoint(const b2RevoluteJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    b2Vector2D ReactionForce(float inverseDt) const override { return inverseDt * b2Vector2D(m_Impulse.x, m_Impulse.y); }
    float ReactionTorque(float inverseDt) const override { return inverseDt * m_Impulse.z; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    b2Vector3D m_Impulse;
    float m_MotorImpulse = 0.0f;
    bool m_EnableMotor;
    float m_MaxMotorTorque;
    float m_MotorSpeed;
    bool m_EnableLimit;
    float m_ReferenceAngle;
    float m_LowerAngle, m_UpperAngle;
    b2Vector2D m_RA, m_RB;
    b2Matrix3x3 m_Mass;
    // The point block's reciprocal determinant, fixed for one step's velocity iterations.
    float m_PointMassReciprocal = 0.0f;
    float m_MotorMass = 0.0f;
    b2LimitState m_LimitState = kInactiveLimit;
};

class b2PrismaticJoint : public b2Joint
{
public:
    explicit b2PrismaticJoint(const b2PrismaticJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    // The x part acts across the slide axis, while z and the motor both act along it and are
    // added. With x 0.1, z 0.2, motor 0.3 and inverseDt 50, the force is 5 along m_Perp and 25
    // along m_Axis. The y part is left out because it is torque.
    b2Vector2D ReactionForce(float inverseDt) const override
    {
        return inverseDt * (m_Impulse.x * m_Perp + (m_MotorImpulse + m_Impulse.z) * m_Axis);
    }
    float ReactionTorque(float inverseDt) const override { return inverseDt * m_Impulse.y; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    b2Vector2D m_LocalXAxisA, m_LocalYAxisA;
    float m_ReferenceAngle;
    b2Vector3D m_Impulse;
    float m_MotorImpulse = 0.0f;
    float m_LowerTranslation, m_UpperTranslation;
    float m_MaxMotorForce;
    float m_MotorSpeed;
    bool m_EnableLimit;
    bool m_EnableMotor;
    b2LimitState m_LimitState = kInactiveLimit;
    b2Vector2D m_Axis, m_Perp;
    float m_S1 = 0.0f, m_S2 = 0.0f, m_A1 = 0.0f, m_A2 = 0.0f;
    b2Matrix3x3 m_K;
    float m_MotorMass = 0.0f;
};

// A single scalar impulse acts along m_U, so the reaction force has no sideways part and the
// reported torque is always 0.
class b2DistanceJoint : public b2Joint
{
public:
    explicit b2DistanceJoint(const b2DistanceJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    b2Vector2D ReactionForce(float inverseDt) const override { return (inverseDt * m_Impulse) * m_U; }
    float ReactionTorque(float) const override { return 0.0f; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    float m_FrequencyHz, m_DampingRatio;
    float m_Bias = 0.0f;
    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    float m_Gamma = 0.0f;
    float m_Impulse = 0.0f;
    float m_Length;
    b2Vector2D m_U, m_RA, m_RB;
    float m_Mass = 0.0f;
};

class b2PulleyJoint : public b2Joint
{
public:
    explicit b2PulleyJoint(const b2PulleyJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    b2Vector2D ReactionForce(float inverseDt) const override { return (inverseDt * m_Impulse) * m_UB; }
    float ReactionTorque(float) const override { return 0.0f; }
    void DumpDefinition() const override;
    // The ground anchors are world points, so they move with the origin, while lengths and local
    // anchors do not change. A ground anchor at (12, 5) becomes (2, 5) when the new origin is (10,
    // 0).
    void ShiftWorldOrigin(const b2Vector2D& newOrigin) override
    {
        m_GroundAnchorA -= newOrigin;
        m_GroundAnchorB -= newOrigin;
    }
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    b2Vector2D m_GroundAnchorA, m_GroundAnchorB;
    float m_LengthA, m_LengthB;
    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    float m_Constant;
    float m_Ratio;
    float m_Impulse = 0.0f;
    b2Vector2D m_UA, m_UB, m_RA, m_RB;
    float m_Mass = 0.0f;
};

// Pulls a point of body B towards a world target. Body A takes no part in the anchors: AnchorA
// returns the target itself.
class b2MouseJoint : public b2Joint
{
public:
    explicit b2MouseJoint(const b2MouseJointDef& definition);
    b2Vector2D AnchorA() const override { return m_TargetA; }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    b2Vector2D ReactionForce(float inverseDt) const override { return inverseDt * m_Impulse; }
    float ReactionTorque(float) const override { return 0.0f; }
    void DumpDefinition() const override;
    void ShiftWorldOrigin(const b2Vector2D& newOrigin) override { m_TargetA -= newOrigin; }
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    // A soft pull has no position error to remove, so this joint never holds up position solving.
    bool SolvePositions(const b2SolverData2D&) override { return true; }

    b2Vector2D m_LocalAnchorB;
    b2Vector2D m_TargetA;
    float m_FrequencyHz, m_DampingRatio;
    float m_Beta = 0.0f;
    b2Vector2D m_Impulse;
    float m_MaxForce;
    float m_Gamma = 0.0f;
    b2Vector2D m_RB;
    b2Matrix2x2 m_Mass;
    b2Vector2D m_C;
};

// Couples two existing joints and so touches up to four bodies. b2JointBodyCache covers just A and
// B; the same values for C and D are kept in the members from m_IndexC to m_InvID and must be
// refreshed at the same time.
class b2GearJoint : public b2Joint
{
public:
    explicit b2GearJoint(const b2GearJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    // m_JvAC and m_JwA convert the scalar gear impulse to force and torque. With inverseDt 50,
    // impulse 0.1, m_JvAC (0, 1) and m_JwA 2, the force is (0, 5) and the torque 10.
    b2Vector2D ReactionForce(float inverseDt) const override { return (inverseDt * m_Impulse) * m_JvAC; }
    float ReactionTorque(float inverseDt) const override { return inverseDt * m_Impulse * m_JwA; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    // These joints are not owned. The gear refers to them while it exists, so it has to be
    // destroyed before either of them.
    b2Joint* m_Joint1;
    b2Joint* m_Joint2;
    b2JointKind m_TypeA, m_TypeB;
    b2Body2D* m_BodyC;
    b2Body2D* m_BodyD;
    b2Vector2D m_LocalAnchorA, m_LocalAnchorB, m_LocalAnchorC, m_LocalAnchorD;
    b2Vector2D m_LocalAxisC, m_LocalAxisD;
    float m_ReferenceAngleA, m_ReferenceAngleB;
    float m_Constant;
    float m_Ratio;
    float m_Impulse = 0.0f;
    int32_t m_IndexC = 0, m_IndexD = 0;
    b2Vector2D m_LocalCenterC, m_LocalCenterD;
    float m_InvMassC = 0.0f, m_InvMassD = 0.0f, m_InvIC = 0.0f, m_InvID = 0.0f;
    b2Vector2D m_JvAC, m_JvBD;
    float m_JwA = 0.0f, m_JwB = 0.0f, m_JwC = 0.0f, m_JwD = 0.0f;
    float m_Mass = 0.0f;
};

// Keeps B's anchor on a line fixed in A, while a spring acts along the line and a motor drives the
// spin between the bodies. Each of these has its own accumulated impulse, because each is solved
// as a separate row.
class b2WheelJoint : public b2Joint
{
public:
    explicit b2WheelJoint(const b2WheelJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    // m_Ay carries the rigid part and m_Ax the spring part. Impulses of 0.1 and 0.02 at inverseDt
    // 50 give 5 across the axis and 1 along it.
    b2Vector2D ReactionForce(float inverseDt) const override { return inverseDt * (m_Impulse * m_Ay + m_SpringImpulse * m_Ax); }
    float ReactionTorque(float inverseDt) const override { return inverseDt * m_MotorImpulse; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    float m_FrequencyHz, m_DampingRatio;
    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    b2Vector2D m_LocalXAxisA, m_LocalYAxisA;
    float m_Impulse = 0.0f, m_MotorImpulse = 0.0f, m_SpringImpulse = 0.0f;
    float m_MaxMotorTorque, m_MotorSpeed;
    bool m_EnableMotor;
    b2Vector2D m_Ax, m_Ay;
    float m_SAx = 0.0f, m_SBx = 0.0f, m_SAy = 0.0f, m_SBy = 0.0f;
    float m_Mass = 0.0f, m_MotorMass = 0.0f, m_SpringMass = 0.0f;
    float m_Bias = 0.0f, m_Gamma = 0.0f;
};

// Locks position and angle together, so one impulse serves both: x and y are reported as force and
// z as torque.
class b2WeldJoint : public b2Joint
{
public:
    explicit b2WeldJoint(const b2WeldJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    b2Vector2D ReactionForce(float inverseDt) const override { return inverseDt * b2Vector2D(m_Impulse.x, m_Impulse.y); }
    float ReactionTorque(float inverseDt) const override { return inverseDt * m_Impulse.z; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    float m_FrequencyHz, m_DampingRatio;
    float m_Bias = 0.0f;
    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    float m_ReferenceAngle;
    float m_Gamma = 0.0f;
    b2Vector3D m_Impulse;
    b2Vector2D m_RA, m_RB;
    b2Matrix3x3 m_Mass;
};

// Linear and angular friction have separate impulses, each with its own cap, so reaching one cap
// does not use up the other.
class b2FrictionJoint : public b2Joint
{
public:
    explicit b2FrictionJoint(const b2FrictionJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    b2Vector2D ReactionForce(float inverseDt) const override { return inverseDt * m_LinearImpulse; }
    float ReactionTorque(float inverseDt) const override { return inverseDt * m_AngularImpulse; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D&) override { return true; }

    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    b2Vector2D m_LinearImpulse;
    float m_AngularImpulse = 0.0f;
    float m_MaxForce, m_MaxTorque;
    b2Vector2D m_RA, m_RB;
    b2Matrix2x2 m_LinearMass;
    float m_AngularMass = 0.0f;
};

// Bounds the distance between the anchors from above. m_State uses b2LimitState to tell a slack
// rope from a taut one.
class b2RopeJoint : public b2Joint
{
public:
    explicit b2RopeJoint(const b2RopeJointDef& definition);
    b2Vector2D AnchorA() const override { return WorldPointA(m_LocalAnchorA); }
    b2Vector2D AnchorB() const override { return WorldPointB(m_LocalAnchorB); }
    b2Vector2D ReactionForce(float inverseDt) const override { return (inverseDt * m_Impulse) * m_U; }
    float ReactionTorque(float) const override { return 0.0f; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    bool SolvePositions(const b2SolverData2D& data) override;

    b2Vector2D m_LocalAnchorA, m_LocalAnchorB;
    float m_MaxLength;
    float m_Length = 0.0f;
    float m_Impulse = 0.0f;
    b2Vector2D m_U, m_RA, m_RB;
    float m_Mass = 0.0f;
    b2LimitState m_State = kInactiveLimit;
};

// Works on the relative pose of the bodies, so it stores no local anchors and reports the body
// positions in their place.
class b2MotorJoint : public b2Joint
{
public:
    explicit b2MotorJoint(const b2MotorJointDef& definition);
    b2Vector2D AnchorA() const override { return m_BodyA->GetPosition(); }
    b2Vector2D AnchorB() const override { return m_BodyB->GetPosition(); }
    b2Vector2D ReactionForce(float inverseDt) const override { return inverseDt * m_LinearImpulse; }
    float ReactionTorque(float inverseDt) const override { return inverseDt * m_AngularImpulse; }
    void DumpDefinition() const override;
    void PrepareVelocities(const b2SolverData2D& data) override;
    void SolveVelocities(const b2SolverData2D& data) override;
    // The pose errors are kept in m_LinearError and m_AngularError for the velocity pass to work
    // off, so there is no separate position pass.
    bool SolvePositions(const b2SolverData2D&) override { return true; }

    b2Vector2D m_LinearOffset;
    float m_AngularOffset;
    b2Vector2D m_LinearImpulse;
    float m_AngularImpulse = 0.0f;
    float m_MaxForce, m_MaxTorque;
    float m_CorrectionFactor;
    b2Vector2D m_RA, m_RB;
    b2Vector2D m_LinearError;
    float m_AngularError = 0.0f;
    b2Matrix2x2 m_LinearMass;
    float m_AngularMass = 0.0f;
};
