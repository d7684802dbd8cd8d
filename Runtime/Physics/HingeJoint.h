#pragma once

// The hinge joint: rotation about the joint's axis with an optional spring,
// motor and limits, angles in degrees. It rides on a kit revolute joint, or
// on a six-axis joint when it needs a spring without a motor. Every hinge
// angle reaches the kit negated and in radians.

#include "Runtime/Physics/Joint.h"

struct JointLimits
{
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    static const char* GetTypeString() { return "JointSpring"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The kit's limit pair for hinge limits in degrees.
physkit::JointAngularLimitPair ToKitLimits(const JointLimits& limits);

namespace Fenra
{
class HingeJoint final : public Joint
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    HingeJoint(MemLabelId label, ObjectCreationMode mode) : Joint(label, mode) {}

    void CheckConsistency() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void Create() override;
    void UpdateFrames(int flags) override;

    // These store only; Create applies them.
    void SetLimits(const JointLimits& limits) { m_Limits = limits; }
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    void SetUseLimits(bool use) { m_UseLimits = use; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    void SetUseSpring(bool use) { m_UseSpring = use; }
    const JointLimits& GetLimits() const { return m_Limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    const JointMotor& GetMotor() const { return m_Motor; }
    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseSpring() const { return m_UseSpring; }
    bool UsesSixAxisJoint() const { return m_UsesSixAxisJoint; }
    const Quaternionf& GetInitialRelativeRotation() const { return m_InitialRelativeRotation; }

protected:
    void RepairStoredFloats(StoredFloatRepair& repair) override;

private:
    void ApplyHingeSettings(const physkit::Pose& frame0, const physkit::Pose& frame1);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    Quaternionf m_InitialRelativeRotation = Quaternionf::identity;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
    bool m_UsesSixAxisJoint = false;
};
}

void RegisterClass_HingeJoint(ClassTypeRegistry& registry);
