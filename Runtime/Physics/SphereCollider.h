#pragma once

// The sphere collider: a sphere of m_Radius centred at m_Center in the
// GameObject's space; the world scale's largest component scales the radius,
// so a stretched sphere stays a sphere around the scaled one. Zero gives the
// smallest radius of 1e-5, negative values their size, without a message.

#include "Runtime/Physics/Collider.h"

class SphereCollider final : public Collider
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr float kMinimumRadius = 1e-5f;

    SphereCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override;
    void CheckConsistency() override;
    // Fits the sphere to the renderer's local bounds.
    void ResetWithContext() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void Create(const Rigidbody* ignoredRigidbody) override;
    void ScaleChanged() override;
    void TransformChanged(bool centreChanged) override { MoveShape(centreChanged); }
    Matrix4x4f GetShapeWorldMatrix() const override { return CentredWorldMatrix(m_Center); }
    void UpdateStaticActorPose() override { SetStaticActorPoseAt(m_Center); }

    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetCenter(const Vector3f& centre);
    float GetScaledRadius() const;
    Vector3f GetWorldCenter() const;

private:
    void RefitGeometry();

    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f::zero;
};

void RegisterClass_SphereCollider(ClassTypeRegistry& registry);
