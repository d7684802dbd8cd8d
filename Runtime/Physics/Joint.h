#pragma once

// The base of 3D joints: it ties the Rigidbody on its own GameObject to an
// optional connected Rigidbody (or to the world) through a kit joint, with an
// anchor and an axis in the GameObject's local space, break force and
// torque, collision between the two bodies, preprocessing and mass scales.
// A kit joint that broke stays attached until it is released; the setters
// then only store their fields. The physics manager reports broken joints
// and destroys them.

#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"

class ClassTypeRegistry;
class Rigidbody;
class StoredFloatRepair;
class Transform;

namespace Fenra
{
class Joint : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // SetupFrames flags.
    static constexpr int kFrameAxes = 1;
    static constexpr int kFrameAnchors = 2;

    Joint(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    ~Joint() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;
    void Deactivate(int operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool automatic);
    virtual void SetEnableCollision(bool enable);
    virtual void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // Builds the kit joint afresh.
    virtual void Create() = 0;
    virtual void UpdateFrames(int flags) = 0;

    void ReleaseJoint();
    void ApplyCommonSettings(int ownIndex);
    void SetupFrames(int flags);
    void SetEnablePreprocessing(bool enable);
    void SetMassScale(float scale);
    void SetConnectedMassScale(float scale);
    void SetBreakForce(float force) { m_BreakForce = force; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    void SetConnectedBody(int32_t bodyInstanceID) { m_ConnectedBody = PPtr<Rigidbody>(bodyInstanceID); }
    // The kit constraint's force and torque of the last step, zeros without a joint.
    void GetConstraintForces(Vector3f& linear, Vector3f& angular) const;

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    float GetMassScale() const { return m_MassScale; }
    float GetConnectedMassScale() const { return m_ConnectedMassScale; }
    int32_t GetConnectedBodyID() const { return m_ConnectedBody.GetInstanceID(); }
    physkit::Joint* GetKitJoint() const { return m_Joint; }
    bool IsKitJointBroken() const;

protected:
    // Replaces the stored floats that hold NaN or an infinity the joint allows not; one repair reports a joint's.
    virtual void RepairStoredFloats(StoredFloatRepair& repair);
    // An unbroken kit joint, or null.
    physkit::Joint* LiveJoint() const { return IsKitJointBroken() ? nullptr : m_Joint; }
    Rigidbody* GetOwnBody() const;
    Rigidbody* GetConnectedBody() const;
    // The connected body when it exists and its GameObject is active in the hierarchy.
    Rigidbody* GetActiveConnectedBody() const;
    bool IsActiveInHierarchy() const;
    // The transfers of the joint's fields around those of the concrete joint.
    template<typename TransferFunction>
    void TransferFrameFields(TransferFunction& transfer);
    template<typename TransferFunction>
    void TransferBreakFields(TransferFunction& transfer);

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    physkit::Joint* m_Joint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor = Vector3f::zero;
    Vector3f m_ConnectedAnchor = Vector3f::zero;
    Vector3f m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    bool m_FramesDirty = true;
    float m_BreakForce = kInfinity;
    float m_BreakTorque = kInfinity;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
    float m_MassScale = 1.0f;
    float m_ConnectedMassScale = 1.0f;
    PPtr<Rigidbody> m_ConnectedBody;
};
}

void RegisterClass_Joint(ClassTypeRegistry& registry);
