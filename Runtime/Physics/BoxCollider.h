#pragma once

// The box collider: a box of m_Size centred at m_Center in the GameObject's
// space, scaled by the world scale. Negative sizes or scales are made
// positive with a warning logged at the next step; zero extents become the
// smallest positive float. The UI kit's widgets carry these and are found by
// ray casts.

#include "Runtime/Physics/Collider.h"

class BoxCollider final : public Collider
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr float kMinimumHalfExtent = 1.1920929e-07f;

    BoxCollider(MemLabelId label, ObjectCreationMode mode);
    ~BoxCollider() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override;
    void CheckConsistency() override;
    // Fits the box to the renderer's local bounds.
    void ResetWithContext() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void Create(const Rigidbody* ignoredRigidbody) override;
    void Cleanup() override;
    void ScaleChanged() override;
    void TransformChanged(bool centreChanged) override { MoveShape(centreChanged); }
    Matrix4x4f GetShapeWorldMatrix() const override { return CentredWorldMatrix(m_Center); }
    void UpdateStaticActorPose() override { SetStaticActorPoseAt(m_Center); }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& centre);
    void SetSize(const Vector3f& size);
    Vector3f GetEffectiveHalfExtents();
    Vector3f GetWorldCenter() const;
    bool IsNegativeScaleWarningQueued() const { return m_NegativeScaleMessage.IsLinked(); }

private:
    void RefitGeometry();

    Vector3f m_Center = Vector3f::zero;
    Vector3f m_Size{1.0f, 1.0f, 1.0f};
    DeferredPhysicsMessage m_NegativeScaleMessage;
    DeferredPhysicsMessage m_StaticBatchMessage;
};

void RegisterClass_BoxCollider(ClassTypeRegistry& registry);
