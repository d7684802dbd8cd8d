/*
 * Turns hinge settings into a kit joint, and clamps, repairs and transfers the stored values.
 * Create picks the joint type, replaces the old joint while carrying over its two local frames,
 * and calls ApplyHingeSettings, which relies on m_UsesSixAxisJoint matching the joint just built.
 * The setters do not check their values, so ToKitLimits clamps the angles again on the way to the
 * kit. UpdateFrames leaves the settings alone and only has the frames of an existing joint set up
 * again.
 */
#include "Runtime/Physics/HingeJoint.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/MathTransfers.h"

namespace
{
constexpr float kLargestFloat = 3.4028235e38f;
// The ceiling for stored settings, kept just below kLargestFloat, which serves as the spring
// drive's force limit.
constexpr float kLargestSetting = 3.4028233e38f;
constexpr float kLimitDegrees = 177.0f;
constexpr float kMinimumContactDistance = 0.2f;
constexpr float kBouncyContactDistance = 1e-5f;
constexpr uint32_t kFreeSpinMetaFlags = 0x800100u;

float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.14159265358979f;
}

// A quaternion about x holds the sine and cosine of half the angle. A target of 90 degrees gives h
// = -0.785 and so (-0.707, 0, 0, 0.707).
physkit::Quat TwistRotation(float targetDegrees)
{
    const float h = Radians(-targetDegrees) / 2.0f;
    return {std::sin(h), 0.0f, 0.0f, std::cos(h)};
}
}

template<typename TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min");
    transfer.Transfer(max, "max");
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // Older data kept a bounce for each end.
        if (!transfer.TransferIfPresent(bounciness, "bounciness"))
        {
            // Both start at zero, so data with none of the three names loads as no bounce. With
            // two different ends the larger one wins, as there is now a single value for both.
            float minBounce = 0.0f, maxBounce = 0.0f;
            transfer.TransferIfPresent(minBounce, "minBounce");
            transfer.TransferIfPresent(maxBounce, "maxBounce");
            bounciness = std::max(minBounce, maxBounce);
        }
    }
    else
        transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
    transfer.Transfer(contactDistance, "contactDistance");
}

// Tests read older stored limits directly.
template void JointLimits::Transfer<ConvertingReadTransfer>(ConvertingReadTransfer&);

template<typename TransferFunction>
void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
    transfer.Transfer(targetPosition, "targetPosition");
}

template<typename TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity");
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", kFreeSpinMetaFlags);
}

// Negating the angles swaps the ends, so min becomes the upper limit and max the lower. For min
// -30 and max 90 the pair is upper 0.524 and lower -1.571, a range of 2.094. With no bounce and no
// contact distance set, the 0.1 chosen from that range is then raised to the 0.2 minimum.
physkit::JointAngularLimitPair ToKitLimits(const JointLimits& limits)
{
    physkit::JointAngularLimitPair pair;
    pair.upper = Radians(-std::clamp(limits.min, -kLimitDegrees, kLimitDegrees));
    pair.lower = Radians(-std::clamp(limits.max, -kLimitDegrees, kLimitDegrees));
    pair.restitution = limits.bounciness;
    pair.bounceThreshold = limits.bounceMinVelocity;
    pair.stiffness = 0.0f;
    pair.damping = 0.0f;
    const float range = pair.upper - pair.lower;
    // Limits straight from SetLimits may be in reverse order: min 10 and max -10 give a range of
    // -0.349. The inner max keeps the upper bound of std::clamp from falling below its lower
    // bound, which would be undefined.
    const float distance = limits.contactDistance > 0.0f
                               ? std::clamp(Radians(limits.contactDistance), 0.0f, std::max(range, 0.0f))
                               : std::min(0.49f * range, 0.1f);
    // Any bounce overrides the configured distance with the tiny one.
    pair.contactDistance = limits.bounciness > 0.0f ? kBouncyContactDistance : std::max(distance, kMinimumContactDistance);
    return pair;
}

namespace Fenra
{
constinit ClassTypeRecord HingeJoint::s_ClassTypeRecord{.base = &Joint::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<HingeJoint>,
                                                        .className = "HingeJoint",
                                                        .classNamespace = "Fenra",
                                                        .persistentTypeID = 59,
                                                        .size = sizeof(HingeJoint)};

// Bounds every float setting to a finite range, which also turns stored infinities into finite
// values. NaN passes through std::clamp unchanged and is left to RepairStoredFloats.
void HingeJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    m_Motor.targetVelocity = std::clamp(m_Motor.targetVelocity, -kLargestSetting, kLargestSetting);
    m_Motor.force = std::clamp(m_Motor.force, 0.0f, kLargestSetting);
    m_Limits.min = std::clamp(m_Limits.min, -kLargestSetting, kLargestSetting);
    m_Limits.max = std::clamp(m_Limits.max, -kLargestSetting, kLargestSetting);
    // Reversed limits are exchanged rather than collapsed, so 40 and -20 become -20 and 40.
    if (m_Limits.max < m_Limits.min)
        std::swap(m_Limits.min, m_Limits.max);
    for (float* value : {&m_Limits.bounciness, &m_Limits.bounceMinVelocity, &m_Limits.contactDistance,
                         &m_Spring.spring, &m_Spring.damper})
        *value = std::clamp(*value, 0.0f, kLargestSetting);
    // The target is cut off, not wrapped: 270 becomes 180, not -90.
    m_Spring.targetPosition = std::clamp(m_Spring.targetPosition, -180.0f, 180.0f);
}

void HingeJoint::RepairStoredFloats(StoredFloatRepair& repair)
{
    Joint::RepairStoredFloats(repair);
    repair.NotNaN(m_Motor.targetVelocity, 0.0f, "m_Motor.targetVelocity");
    repair.NotNaN(m_Motor.force, 0.0f, "m_Motor.force");
    repair.NotNaN(m_Limits.min, 0.0f, "m_Limits.min");
    repair.NotNaN(m_Limits.max, 0.0f, "m_Limits.max");
    repair.NotNaN(m_Limits.bounciness, 0.0f, "m_Limits.bounciness");
    // The one fallback that is not zero: the struct's own default of 0.2.
    repair.NotNaN(m_Limits.bounceMinVelocity, JointLimits().bounceMinVelocity, "m_Limits.bounceMinVelocity");
    repair.NotNaN(m_Limits.contactDistance, 0.0f, "m_Limits.contactDistance");
    repair.NotNaN(m_Spring.spring, 0.0f, "m_Spring.spring");
    repair.NotNaN(m_Spring.damper, 0.0f, "m_Spring.damper");
    repair.NotNaN(m_Spring.targetPosition, 0.0f, "m_Spring.targetPosition");
}

void HingeJoint::Create()
{
    physkit::Physics* physics = GetPhysicsObject();
    if (physics == nullptr)
        return;
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
    {
        // The joint acts on its own body; without one there is nothing to join.
        ErrorStringWithInstanceID("HingeJoint needs a Rigidbody on its GameObject; the joint does nothing without one.",
                                  GetInstanceID());
        ReleaseJoint();
        return;
    }
    // The motor wins when both are on, and the spring is then not applied. This must be settled
    // before the joint is built, since it selects both the kit type and the later cast.
    m_UsesSixAxisJoint = m_UseSpring && !m_UseMotor;

    physkit::Pose frames[2];
    physkit::Actor* oldActors[2] = {nullptr, nullptr};
    if (m_Joint != nullptr)
    {
        // The frames and actors have to be read before Release, after which the old joint may no
        // longer be touched.
        frames[0] = m_Joint->GetLocalPose(0);
        frames[1] = m_Joint->GetLocalPose(1);
        m_Joint->GetActors(oldActors[0], oldActors[1]);
        m_Joint->Release();
        m_Joint = nullptr;
    }
    own->CreateActor(true);
    physkit::RigidDynamic* ownActor = own->GetActor();
    const Rigidbody* connected = GetConnectedBody();
    physkit::RigidDynamic* connectedActor = connected != nullptr ? connected->GetActor() : nullptr;
    if (m_UsesSixAxisJoint)
        m_Joint = physics->CreateD6Joint(ownActor, physkit::Pose(), connectedActor, physkit::Pose());
    else
        m_Joint = physics->CreateRevoluteJoint(ownActor, physkit::Pose(), connectedActor, physkit::Pose());
    // After a failure m_Joint stays null, so the next Create starts with null old actors and marks
    // the frames dirty for any actor it finds.
    if (m_Joint == nullptr)
        return;
    // The carried frames are local to the old actors and mean nothing on different ones. A first
    // creation also lands here, as its old actors are null.
    if (oldActors[0] != ownActor || oldActors[1] != connectedActor)
        m_FramesDirty = true;
    Rigidbody::WakeUpIfSleeping(ownActor);
    Rigidbody::WakeUpIfSleeping(connectedActor);

    ApplyHingeSettings(frames[0], frames[1]);
    Rigidbody::WakeUpIfSleeping(ownActor);
    Rigidbody::WakeUpIfSleeping(connectedActor);
    ApplyCommonSettings(0);

    // The connected actor's rotation times the conjugate of the own one's.
    const physkit::Quat r0 = ownActor != nullptr ? ownActor->GetGlobalPose().rotation : physkit::Quat();
    const physkit::Quat r1 = connectedActor != nullptr ? connectedActor->GetGlobalPose().rotation : physkit::Quat();
    // Equal rotations give (0, 0, 0, 1). An own actor at identity and a connected one turned 90
    // degrees about x give (0.707, 0, 0, 0.707).
    m_InitialRelativeRotation = Quaternionf(r0.w * r1.x - r1.w * r0.x - r1.y * r0.z + r1.z * r0.y,
                                            r0.w * r1.y - r1.w * r0.y - r1.z * r0.x + r1.x * r0.z,
                                            r0.w * r1.z - r1.w * r0.z - r1.x * r0.y + r1.y * r0.x,
                                            r0.w * r1.w + r0.x * r1.x + r0.y * r1.y + r0.z * r1.z);
}

// Needs a non-null m_Joint of the type m_UsesSixAxisJoint says, because the casts below are
// unchecked.
void HingeJoint::ApplyHingeSettings(const physkit::Pose& frame0, const physkit::Pose& frame1)
{
    const physkit::JointAngularLimitPair limits = ToKitLimits(m_Limits);
    if (m_UsesSixAxisJoint)
    {
        auto& joint = static_cast<physkit::D6Joint&>(*m_Joint);
        // Twist is the hinge's own axis, so the other five are locked and only twist is left to
        // the limits and the spring.
        for (physkit::D6Axis axis : {physkit::kD6X, physkit::kD6Y, physkit::kD6Z, physkit::kD6Swing1,
                                     physkit::kD6Swing2})
            joint.SetMotion(axis, physkit::kD6Locked);
        if (m_UseLimits)
        {
            // Equal ends leave no room to turn, so the axis is locked. That holds for the default
            // 0 and 0, and also for 180 and 200, which both clamp to 177.
            joint.SetMotion(physkit::kD6Twist, limits.upper == limits.lower ? physkit::kD6Locked : physkit::kD6Limited);
            joint.SetTwistLimit(limits);
        }
        else
            joint.SetMotion(physkit::kD6Twist, physkit::kD6Free);
        joint.SetTwistDrive({m_Spring.spring, m_Spring.damper, kLargestFloat});
        joint.SetDrivePosition({physkit::Vec3(), TwistRotation(m_Spring.targetPosition)});
    }
    else
    {
        auto& joint = static_cast<physkit::RevoluteJoint&>(*m_Joint);
        // Each flag is written on or off from its setting, so the motor values below can be passed
        // even while the motor is disabled.
        joint.SetRevoluteJointFlag(physkit::kRevoluteLimitEnabled, m_UseLimits);
        if (m_UseLimits)
            joint.SetLimit(limits);
        joint.SetRevoluteJointFlag(physkit::kRevoluteDriveEnabled, m_UseMotor);
        // The velocity is converted like the angles, so 90 degrees per second becomes -1.571
        // radians per second. The force goes through unchanged.
        joint.SetDriveVelocity(Radians(-m_Motor.targetVelocity));
        joint.SetDriveForceLimit(m_Motor.force);
        joint.SetRevoluteJointFlag(physkit::kRevoluteDriveFreeSpin, m_Motor.freeSpin != 0);
    }
    // The joint was created with default poses, so the frames carried from the old joint are put
    // back here.
    m_Joint->SetLocalPose(0, frame0);
    m_Joint->SetLocalPose(1, frame1);
}

void HingeJoint::UpdateFrames(int flags)
{
    // Without a live joint on an active object there are no frames to move, and the call does
    // nothing.
    if (IsActiveInHierarchy() && LiveJoint() != nullptr)
        SetupFrames(flags);
}

template<typename TransferFunction>
void HingeJoint::TransferFields(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so moving one changes how existing data is
    // read. Each bool is followed by an alignment step before the struct of four-byte fields after
    // it.
    TransferFrameFields(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferBreakFields(transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(HingeJoint, Component)
}

void RegisterClass_HingeJoint(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Fenra::HingeJoint::s_ClassTypeRecord});
}
