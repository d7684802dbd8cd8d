#pragma once

// A collider of one rectangle of m_Size at its offset, with corners rounded
// by m_EdgeRadius, carried into the body's frame by the collider matrix (so
// it follows scale and shear). It can follow its sprite renderer's tiling.

#include "Modules/Physics2D/Public/Collider2D.h"
#include "Modules/Physics2D/Public/ColliderTilingExtension.h"

class Polygon2D;

class BoxCollider2D : public Collider2D, public ColliderTilingExtension
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    // Class start-up: the sprite tiling message handler.
    static void InitializeClass();

    BoxCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // The tiling, size and offset from the sprite renderer's sprite, else the renderer's bounds.
    void ResetWithContext() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    int GetCompositeKind() const override { return 1; }
    bool CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix) override;
    // The bounding box of all the polygon's points becomes the box.
    void OnSetPolygon2D(const Polygon2D& polygon) override;
    void OnTilingChanged() override { Recreate(nullptr); }

    // Each component at least 0.0001; nothing for a change within 0.00001.
    void SetSize(const Vector2f& size);
    // The rectangles of the box, each a path of four corners counter-clockwise from bottom-left.
    void BuildBoxPaths(Polygon2D& paths) const;

    Vector2f m_Size{1.0f, 1.0f};
    float m_EdgeRadius = 0.0f;
};
