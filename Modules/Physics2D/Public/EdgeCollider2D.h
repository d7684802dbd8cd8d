#pragma once

// A collider of one open chain of segments through m_Points (collider-local,
// before the offset); points closer than about 0.0071 after the collider
// matrix merge into the earlier one.

#include "Modules/Physics2D/Public/Collider2D.h"

struct b2Vector2D;

class EdgeCollider2D : public Collider2D
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    EdgeCollider2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // A level segment across the renderer's local bounds.
    void ResetWithContext() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    int GetCompositeKind() const override { return 0; }
    bool CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix) override;
    // The first path's points become the edge.
    void OnSetPolygon2D(const Polygon2D& polygon) override;

    // False, changing nothing, for fewer than two points; non-finite points become (0, 0).
    bool SetPoints(const Vector2f* points, size_t count);
    // SetPoints for a script: refused points are reported.
    void SetPointsFromScript(const Vector2f* points, size_t count);

    float m_EdgeRadius = 0.0f;
    dynamic_array<Vector2f> m_Points;

private:
    // The points with the offset through the matrix into out (room for every
    // point), those too near the last used one merged into it; their count.
    int32_t GatherBodyPoints(const Matrix4x4f& matrix, b2Vector2D* out) const;
};
