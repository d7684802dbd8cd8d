#pragma once

// A collider of one circle at its offset. The radius grows with the larger of
// the Transform's world scale in x and y, so a circle stays a circle under
// non-uniform scale.

#include "Modules/Physics2D/Public/Collider2D.h"

class CircleCollider2D : public Collider2D
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    CircleCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // The radius and offset from the renderer's local bounds.
    void ResetWithContext() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    int GetCompositeKind() const override { return 0; }
    bool CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix) override;

    float m_Radius = 0.5f;
};
