#pragma once

// A collider whose geometry is a multi-path polygon: closed paths that may be
// concave, overlap or nest as holes (even-odd). Every shape build tessellates
// the paths into convex pieces of at most eight vertices and hands the valid
// ones to the base as solver polygons.

#include <cstddef>

#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/ColliderTilingExtension.h"
#include "Runtime/2D/Geometry/Polygon2D.h"

class PolygonCollider2D : public Collider2D, public ColliderTilingExtension
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    // Class start-up: the older name of the paths, "m_Poly", and the sprite tiling message handler.
    static void InitializeClass();

    PolygonCollider2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // A sprite outline when the renderer has a sprite, else a pentagon fitted to the renderer's bounds.
    void ResetWithContext() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    int GetCompositeKind() const override { return 2; }
    bool CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix) override;
    bool CreateCompositePaths(dynamic_array<dynamic_array<Vector2f>>& paths, const Matrix4x4f& matrix) override;
    // Path 0 becomes the polygon's first path.
    void OnSetPolygon2D(const Polygon2D& polygon) override;
    void OnTilingChanged() override { Recreate(nullptr); }

    // After the paths changed: bad points become (0, 0) and the shapes are rebuilt.
    void SanitizeAndRecreate();

    Polygon2D& GetPoints() { return m_Points; }
    const Polygon2D& GetPoints() const { return m_Points; }

private:
    // Collider-local paths, before the offset.
    Polygon2D m_Points;
};

// Points within this distance of the previous one are welded.
inline constexpr float kPolygonWeldTolerance = 0.0025f;

// Carries the path's points, shifted by offset, through matrix into out
// (room for count points), dropping points within the weld tolerance of the
// last kept one; 0 when any point ends non-finite or farther than 1e6 from
// the origin.
size_t TransformPathPoints(const Vector2f* path, size_t count, const Matrix4x4f& matrix, const Vector2f& offset,
                           Vector2f* out, float weldToleranceSquared);
// Appends a solver polygon for each valid convex piece of the paths
// tessellated under the even-odd rule; false when none is made.
bool CreatePolygonShapes(Shape2DList& shapes, const Polygon2DPathList& paths, const Matrix4x4f& matrix,
                         const Vector2f& offset, float tolerance);
