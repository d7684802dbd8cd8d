// Joints over Bullet's six-axis spring constraint: the linear axes and the
// two swings locked or free, the twist (x) locked, limited or free, with a
// velocity motor (revolute joints) or a spring towards a target angle (D6
// joints). Bullet measures the twist the other way round, so every twist
// angle and speed changes sign on its way in and out. The kit measures the constraint's force after each step and
// breaks the joint itself, so that force and torque thresholds stay apart.

#include "Platform/PhysicsKit/PhysicsKitBullet.h"

#include <algorithm>
#include <cmath>

namespace physkit
{
namespace bullet
{
namespace
{
// The largest finite float. ApplyAxes caps the motor force with it, so an unlimited drive given as
// infinity reaches the solver as a finite number.
constexpr float kMaxFloat = 3.4028235e38f;

// Accepts finite values with a rotation of nearly unit length. The length here is the squared one:
// a quaternion (0, 0, 0, 1.0004) gives about 1.0008 and passes, 1.001 gives about 1.002 and is
// refused, and so is an all-zero rotation.
bool IsPose(const Pose& pose)
{
    const float values[7] = {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x,
                             pose.rotation.y, pose.rotation.z, pose.rotation.w};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    const float length = pose.rotation.x * pose.rotation.x + pose.rotation.y * pose.rotation.y +
                         pose.rotation.z * pose.rotation.z + pose.rotation.w * pose.rotation.w;
    return std::fabs(length - 1.0f) < 1e-3f;
}

// The public joint kinds over the shared core.
template<typename Interface>
class JointImpl : public Interface
{
public:
    // The core receives a reference to this object while it is still being built, so the core's
    // constructor may store it but must not call through it.
    explicit JointImpl(JointType type) : m_Core(type, *this) {}
    JointType GetType() const override { return m_Core.m_Type; }
    // The cast is unchecked: each actor must be null or a BodyActor. A null actor fixes that side
    // of the joint to the world.
    void SetActors(Actor* actor0, Actor* actor1) override
    {
        m_Core.Attach(static_cast<BodyActor*>(actor0), static_cast<BodyActor*>(actor1));
    }
    void GetActors(Actor*& actor0, Actor*& actor1) const override
    {
        actor0 = m_Core.m_Actors[0];
        actor1 = m_Core.m_Actors[1];
    }
    void SetLocalPose(uint32_t actorIndex, const Pose& pose) override
    {
        if (actorIndex > 1 || !IsPose(pose))
        {
            Report(kErrorInvalidParameter, __LINE__, "Joint::SetLocalPose: actor %u or its pose is invalid",
                   actorIndex);
            return;
        }
        m_Core.m_Frames[actorIndex] = pose;
        // Without a constraint the pose is only stored, and RebuildConstraint picks it up when it
        // next creates one.
        if (m_Core.m_Constraint != nullptr)
            m_Core.m_Constraint->setFrames(m_Core.BulletFrame(0), m_Core.BulletFrame(1));
    }
    Pose GetLocalPose(uint32_t actorIndex) const override { return m_Core.m_Frames[actorIndex > 1 ? 1 : actorIndex]; }
    void SetBreakForce(float force, float torque) override
    {
        m_Core.m_BreakForce = force;
        m_Core.m_BreakTorque = torque;
    }
    void GetBreakForce(float& force, float& torque) const override
    {
        force = m_Core.m_BreakForce;
        torque = m_Core.m_BreakTorque;
    }
    // Only a real change of the collision or broken flag rebuilds the constraint. Bullet takes the
    // collision choice when a constraint is added to a world, and the broken flag decides whether
    // there is a constraint at all. Clearing the broken flag therefore brings the joint back,
    // provided it still has an actor.
    void SetConstraintFlag(ConstraintFlags flag, bool value) override
    {
        const uint32_t before = m_Core.m_Flags;
        m_Core.m_Flags = value ? (before | flag) : (before & ~uint32_t(flag));
        if (((before ^ m_Core.m_Flags) & (kConstraintCollisionEnabled | kConstraintBroken)) != 0)
            m_Core.RebuildConstraint();
    }
    uint32_t GetConstraintFlags() const override { return m_Core.m_Flags; }
    void SetMinResponseThreshold(float threshold) override { m_Core.m_MinResponseThreshold = threshold; }
    float GetMinResponseThreshold() const override { return m_Core.m_MinResponseThreshold; }
    void SetInvMassScale(uint32_t actorIndex, float scale) override { m_Core.m_InvMassScale[actorIndex & 1] = scale; }
    float GetInvMassScale(uint32_t actorIndex) const override { return m_Core.m_InvMassScale[actorIndex & 1]; }
    void SetInvInertiaScale(uint32_t actorIndex, float scale) override
    {
        m_Core.m_InvInertiaScale[actorIndex & 1] = scale;
    }
    float GetInvInertiaScale(uint32_t actorIndex) const override { return m_Core.m_InvInertiaScale[actorIndex & 1]; }
    // Returns what AfterStep stored last. The values are not measured at the time of the call.
    void GetConstraintForces(Vec3& linear, Vec3& angular) const override
    {
        linear = m_Core.m_Force;
        angular = m_Core.m_Torque;
    }
    float GetTwistAngle() const override
    {
        if (m_Core.m_Constraint == nullptr)
            return 0.0f;
        // Brings the angles up to date with the bodies' present transforms; without it the angle
        // would date from the last time Bullet computed them.
        m_Core.m_Constraint->calculateTransforms();
        return -float(m_Core.m_Constraint->getAngle(0));
    }
    void Release() override { KitDelete(this); }

protected:
    JointCore m_Core;
};

class RevoluteJointImpl final : public JointImpl<RevoluteJoint>
{
public:
    // A revolute joint turns freely about its x axis until kRevoluteLimitEnabled is set.
    RevoluteJointImpl() : JointImpl(kJointRevolute) { m_Core.m_Motion[kD6Twist] = kD6Free; }
    void SetLimit(const JointAngularLimitPair& limit) override
    {
        m_Core.m_TwistLimit = limit;
        m_Core.ApplyAxes();
    }
    JointAngularLimitPair GetLimit() const override { return m_Core.m_TwistLimit; }
    void SetDriveVelocity(float velocity) override
    {
        m_Core.m_DriveVelocity = velocity;
        m_Core.ApplyAxes();
    }
    float GetDriveVelocity() const override { return m_Core.m_DriveVelocity; }
    void SetDriveForceLimit(float limit) override
    {
        m_Core.m_DriveForceLimit = limit;
        m_Core.ApplyAxes();
    }
    float GetDriveForceLimit() const override { return m_Core.m_DriveForceLimit; }
    // The limit has no flag of its own: it is held as the twist's motion, and
    // GetRevoluteJointFlags reads it back from there. Turning it off frees the twist but keeps the
    // stored limit for the next time it is turned on.
    void SetRevoluteJointFlag(RevoluteJointFlags flag, bool value) override
    {
        switch (flag)
        {
        case kRevoluteLimitEnabled:
            m_Core.m_Motion[kD6Twist] = value ? kD6Limited : kD6Free;
            break;
        case kRevoluteDriveEnabled:
            m_Core.m_DriveEnabled = value;
            break;
        case kRevoluteDriveFreeSpin:
            m_Core.m_FreeSpin = value;
            break;
        }
        m_Core.ApplyAxes();
    }
    uint32_t GetRevoluteJointFlags() const override
    {
        return (m_Core.m_Motion[kD6Twist] == kD6Limited ? uint32_t(kRevoluteLimitEnabled) : 0u) |
               (m_Core.m_DriveEnabled ? uint32_t(kRevoluteDriveEnabled) : 0u) |
               (m_Core.m_FreeSpin ? uint32_t(kRevoluteDriveFreeSpin) : 0u);
    }
};

class D6JointImpl final : public JointImpl<D6Joint>
{
public:
    D6JointImpl() : JointImpl(kJointD6) {}
    void SetMotion(D6Axis axis, D6Motion motion) override
    {
        if (axis > kD6Swing2)
            return;
        m_Core.m_Motion[axis] = motion;
        m_Core.ApplyAxes();
    }
    // An axis beyond the last one reads as the second swing, which keeps the index inside the
    // array; SetMotion ignores such an axis instead.
    D6Motion GetMotion(D6Axis axis) const override { return m_Core.m_Motion[axis > kD6Swing2 ? kD6Swing2 : axis]; }
    void SetTwistLimit(const JointAngularLimitPair& limit) override
    {
        m_Core.m_TwistLimit = limit;
        m_Core.ApplyAxes();
    }
    JointAngularLimitPair GetTwistLimit() const override { return m_Core.m_TwistLimit; }
    void SetTwistDrive(const D6JointDrive& drive) override
    {
        m_Core.m_TwistDrive = drive;
        m_Core.ApplyAxes();
    }
    D6JointDrive GetTwistDrive() const override { return m_Core.m_TwistDrive; }
    // Only the turn about x in this pose has an effect, through the spring's equilibrium in
    // ApplyAxes. The pose is returned unchanged by GetDrivePosition.
    void SetDrivePosition(const Pose& pose) override
    {
        m_Core.m_DrivePose = pose;
        m_Core.ApplyAxes();
    }
    Pose GetDrivePosition() const override { return m_Core.m_DrivePose; }
};

// Both frames are checked before anything is allocated. They are set before the actors because a
// joint without actors has no constraint: SetActors then builds it once, with the right frames.
template<typename Impl>
Impl* MakeJoint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1)
{
    if (!IsPose(frame0) || !IsPose(frame1))
    {
        Report(kErrorInvalidParameter, __LINE__, "Physics::CreateJoint: a local frame is not a pose");
        return nullptr;
    }
    Impl* joint = KitNew<Impl>();
    joint->SetLocalPose(0, frame0);
    joint->SetLocalPose(1, frame1);
    joint->SetActors(actor0, actor1);
    return joint;
}
}

// The massless body is static and sits at the world's origin. It takes the place of a missing
// actor, whose local frame is thus read as world coordinates.
JointCore::JointCore(JointType type, Joint& owner)
    : m_Type(type), m_Owner(owner), m_WorldBody(new btRigidBody(0.0f, nullptr, &BodyActor::s_Empty))
{
}

// The scene's list of pending breaks must forget this joint first, or it would keep a dangling
// pointer. Attaching nothing takes the joint off its actors' lists and its constraint out of the
// world, and the world body goes last because the constraint may refer to it.
JointCore::~JointCore()
{
    if (m_BreakToReportIn != nullptr)
        m_BreakToReportIn->m_BreaksToReport.remove(this);
    Attach(nullptr, nullptr);
    delete m_Constraint;
    delete m_WorldBody;
}

// Keeps the actors' m_Joints lists in step with m_Actors: the old actors drop the joint before the
// new ones gain it. The same actor given twice fills only the first slot, which joins it to the
// world instead of to itself.
void JointCore::Attach(BodyActor* actor0, BodyActor* actor1)
{
    for (BodyActor* actor : m_Actors)
        if (actor != nullptr)
            actor->m_Joints.remove(this);
    m_Actors[0] = actor0;
    m_Actors[1] = actor1 != actor0 ? actor1 : nullptr;
    for (BodyActor* actor : m_Actors)
        if (actor != nullptr)
            actor->m_Joints.push_back(this);
    RebuildConstraint();
}

// Must run while the actor's Bullet body still exists, since taking a constraint out of a world
// touches both of its bodies. It also shortens actor.m_Joints, so a loop over that list has to
// allow for the change.
void JointCore::ActorGone(BodyActor& actor)
{
    for (BodyActor*& slot : m_Actors)
        if (slot == &actor)
            slot = nullptr;
    actor.m_Joints.remove(this);
    // A joint that loses a body breaks in the scene it was in (the body left
    // that scene before it went) or its other body's: the scene reports it
    // with the next step's broken joints, as if its forces had broken it.
    SceneImpl* scene = m_World;
    for (const BodyActor* other : m_Actors)
        if (scene == nullptr && other != nullptr)
            scene = other->m_Scene;
    // A joint that was already broken is not put on the list again. With no scene to be found the
    // joint still breaks, but nothing is queued.
    if (scene != nullptr && (m_Flags & kConstraintBroken) == 0)
    {
        m_BreakToReportIn = scene;
        scene->m_BreaksToReport.push_back(this);
    }
    // Set before the rebuild, which then only removes the old constraint and creates no new one.
    m_Flags |= kConstraintBroken;
    RebuildConstraint();
}

// Bullet places a body's origin at its centre of mass, while the joint's frames are relative to
// the actor. With the centre of mass at (0, 1, 0) and no rotation, a frame at (0, 3, 0) becomes
// (0, 2, 0).
btTransform JointCore::BulletFrame(uint32_t index) const
{
    const BodyActor* actor = m_Actors[index];
    return actor != nullptr ? ToBullet(actor->m_CMassLocalPose).inverse() * ToBullet(m_Frames[index])
                            : ToBullet(m_Frames[index]);
}

btRigidBody& JointCore::BulletBody(uint32_t index) const
{
    return m_Actors[index] != nullptr ? *m_Actors[index]->m_Body : *m_WorldBody;
}

// Starts over with a new constraint, because Bullet binds the two bodies when it constructs one.
// The old one leaves its world before it is deleted, and m_World is cleared so that Refresh sees
// the joint as being in no scene and adds it again.
void JointCore::RebuildConstraint()
{
    SceneImpl* world = m_World;
    if (world != nullptr)
    {
        world->m_World->removeConstraint(m_Constraint);
        world->m_Joints.remove(this);
        m_World = nullptr;
    }
    delete m_Constraint;
    m_Constraint = nullptr;
    if ((m_Flags & kConstraintBroken) != 0 || (m_Actors[0] == nullptr && m_Actors[1] == nullptr))
        return;
    m_Constraint = new btGeneric6DofSpring2Constraint(BulletBody(0), BulletBody(1), BulletFrame(0), BulletFrame(1));
    // Bullet writes the step's forces through this pointer, so m_Feedback must live at least as
    // long as the constraint.
    m_Constraint->setJointFeedback(&m_Feedback);
    m_Constraint->enableFeedback(true);
    // The axes are set before Refresh puts the constraint into a world, so it never takes part in
    // a step with Bullet's default limits.
    ApplyAxes();
    Refresh();
}

// Moves the constraint to the scene its actors are in. Two actors must share a scene, otherwise
// the constraint is in none; a single actor decides alone. When the scene has not changed it
// returns early, without waking the bodies.
void JointCore::Refresh()
{
    if (m_Constraint == nullptr)
        return;
    SceneImpl* wanted = nullptr;
    if (m_Actors[0] != nullptr && m_Actors[1] != nullptr)
        wanted = m_Actors[0]->m_Scene == m_Actors[1]->m_Scene ? m_Actors[0]->m_Scene : nullptr;
    else
        wanted = m_Actors[0] != nullptr ? m_Actors[0]->m_Scene : m_Actors[1]->m_Scene;
    if (wanted == m_World)
        return;
    if (m_World != nullptr)
    {
        m_World->m_World->removeConstraint(m_Constraint);
        m_World->m_Joints.remove(this);
    }
    m_World = wanted;
    if (m_World == nullptr)
        return;
    // The second argument switches off collisions between the linked bodies, hence the inverted
    // flag.
    m_World->m_World->addConstraint(m_Constraint, (m_Flags & kConstraintCollisionEnabled) == 0);
    m_World->m_Joints.push_back(this);
    for (BodyActor* actor : m_Actors)
        if (actor != nullptr)
            actor->WakeUp();
}

void JointCore::ApplyAxes()
{
    if (m_Constraint == nullptr)
        return;
    // The axis number indexes both m_Motion and Bullet's own axes, three linear ones and then
    // three angular ones, so the order of D6Axis must match Bullet's.
    for (int axis = 0; axis < 6; ++axis)
    {
        const D6Motion motion = m_Motion[axis];
        // Bullet frees an axis whose lower limit lies above its upper one.
        float lower = motion == kD6Free ? 1.0f : 0.0f;
        float upper = motion == kD6Free ? -1.0f : 0.0f;
        if (axis == kD6Twist && motion == kD6Limited)
        {
            // Changing the sign also swaps the ends: limits from -0.5 to 1.0 become -1.0 to 0.5.
            // Negated without the swap, the lower end would lie above the upper one and Bullet
            // would take the axis as free. On the other axes kD6Limited keeps the range 0 to 0,
            // which locks them.
            lower = -m_TwistLimit.upper;
            upper = -m_TwistLimit.lower;
        }
        m_Constraint->setLimit(axis, lower, upper);
    }
    m_Constraint->setBounce(kD6Twist, m_TwistLimit.restitution);
    const bool motor = m_Type == kJointRevolute && m_DriveEnabled;
    m_Constraint->enableMotor(kD6Twist, motor);
    m_Constraint->setTargetVelocity(kD6Twist, -m_DriveVelocity);
    m_Constraint->setMaxMotorForce(kD6Twist, std::min(m_DriveForceLimit, kMaxFloat));
    // A drive with neither stiffness nor damping switches the spring off. Motor and spring depend
    // on the joint's type, so one joint never has both.
    const bool spring = m_Type == kJointD6 && (m_TwistDrive.stiffness > 0.0f || m_TwistDrive.damping > 0.0f);
    m_Constraint->enableSpring(kD6Twist, spring);
    if (spring)
    {
        m_Constraint->setStiffness(kD6Twist, m_TwistDrive.stiffness);
        m_Constraint->setDamping(kD6Twist, m_TwistDrive.damping);
        const Quat& q = m_DrivePose.rotation;
        // Takes the twist about x out of the rotation. With x and w both 0.7071 the arc tangent is
        // 0.7854, so the target is a quarter turn, and Bullet gets -1.5708.
        m_Constraint->setEquilibriumPoint(kD6Twist, -2.0f * std::atan2(q.x, q.w));
    }
}

void JointCore::BeforeStep(float /*step*/)
{
    if (m_Constraint == nullptr)
        return;
    // Computed afresh for each step, so that a centre of mass that moved since the last one does
    // not shift the anchor.
    m_Constraint->setFrames(BulletFrame(0), BulletFrame(1));
    // Bullet leaves the feedback alone for a constraint it does not solve, such as one between
    // sleeping bodies. Cleared here, it cannot show AfterStep the forces of an earlier step.
    m_Feedback = btJointFeedback();
    if (m_Type != kJointRevolute || !m_DriveEnabled)
        return;
    // A free-spinning motor only drives: it does not brake a joint already turning past its target speed.
    bool drive = true;
    if (m_FreeSpin)
    {
        const btVector3 axis = (BulletBody(0).getWorldTransform() * BulletFrame(0)).getBasis().getColumn(0);
        const btScalar speed = (BulletBody(1).getAngularVelocity() - BulletBody(0).getAngularVelocity()).dot(axis);
        // With a target of 5, a joint turning at 3 is driven and one at 7 is left alone; with a
        // target of -5 the comparison turns round, and -7 is left alone. The speed is that of body
        // 1 relative to body 0, about the x axis of frame 0 in world space.
        drive = m_DriveVelocity >= 0.0f ? speed < m_DriveVelocity : speed > m_DriveVelocity;
    }
    m_Constraint->enableMotor(kD6Twist, drive);
}

// Stores the step's force and torque and returns true when the joint breaks. It only sets the
// broken flag then: the constraint stays in the world, and removing it is left to a later rebuild.
bool JointCore::AfterStep(float /*step*/)
{
    if (m_Constraint == nullptr)
        return false;
    // The force on actor 0 and its torque about the anchor.
    const bool onFirst = m_Actors[0] != nullptr;
    const btRigidBody& body = BulletBody(onFirst ? 0 : 1);
    const btVector3 force = onFirst ? m_Feedback.m_appliedForceBodyA : -m_Feedback.m_appliedForceBodyB;
    const btVector3 torque = onFirst ? m_Feedback.m_appliedTorqueBodyA : -m_Feedback.m_appliedTorqueBodyB;
    const btVector3 anchor = (body.getWorldTransform() * BulletFrame(onFirst ? 0 : 1)).getOrigin();
    const btVector3 arm = anchor - body.getCenterOfMassPosition();
    m_Force = FromBullet(force);
    // Bullet gives the torque about the centre of mass; this moves it to the anchor. With an arm
    // of (1, 0, 0) and a force of (0, 10, 0) the cross product is (0, 0, 10), so a torque of (0,
    // 0, 10) is wholly due to the arm and leaves zero.
    m_Torque = FromBullet(torque - arm.cross(force));
    const float forceSize = float(force.length());
    const float torqueSize = float((torque - arm.cross(force)).length());
    // Either threshold breaks the joint on its own, and a load exactly at the threshold still
    // holds. A NaN fails both comparisons and so breaks the joint.
    if (forceSize <= m_BreakForce && torqueSize <= m_BreakTorque)
        return false;
    m_Flags |= kConstraintBroken;
    return true;
}

ConstraintInfo JointCore::Info() const
{
    ConstraintInfo info;
    info.constraint = &m_Owner;
    info.externalReference = &m_Owner;
    info.type = m_Type;
    return info;
}

RevoluteJoint* NewRevoluteJoint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1)
{
    return MakeJoint<RevoluteJointImpl>(actor0, frame0, actor1, frame1);
}

D6Joint* NewD6Joint(Actor* actor0, const Pose& frame0, Actor* actor1, const Pose& frame1)
{
    return MakeJoint<D6JointImpl>(actor0, frame0, actor1, frame1);
}
}
}
