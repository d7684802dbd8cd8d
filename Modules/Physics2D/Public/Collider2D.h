#pragma once

// The base of the 2D colliders: which solver body the shapes belong to (the
// nearest active Rigidbody2D up the hierarchy, else the world's ground body),
// the matrix carrying the collider's geometry into that body's frame, and the
// fixtures made from the shapes a concrete kind produces. Fixtures are always
// rebuilt as a whole; layer and material changes only refresh them.
// Main thread only.

#include <cstdint>

#include "Modules/Physics2D/Public/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Solver/Body.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Serialization/PPtr.h"

class Effector2D;
class Polygon2D;
class Rigidbody2D;

using Shape2DList = dynamic_array<b2Shape*>;

class Collider2D : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // Why fixtures are destroyed.
    enum DestroyMode
    {
        kDestroyForRebuild = 0,
        kDestroyForDeactivation = 1,
        kDestroyForDisable = 2,
        kDestroyAwayFromIgnoredBody = 3,
    };

    // Class start-up: the handlers of the layer, component, polygon and composite messages.
    static void InitializeClass();

    Collider2D(MemLabelId label, ObjectCreationMode mode);
    ~Collider2D() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int operation) override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void DestroyFixtures(DestroyMode mode, bool sendCallbacks);
    // Destroys and builds the fixtures again, away from bodyToIgnore when given.
    void Recreate(Rigidbody2D* bodyToIgnore);
    void SetOffset(const Vector2f& offset);
    // 0 none, 1 polygon shapes, 2 paths.
    virtual int GetCompositeKind() const = 0;
    // Appends new solver shapes describing the collider in the body's frame; false when none.
    virtual bool CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix) = 0;
    // The paths a composite would merge; none by default.
    virtual bool CreateCompositePaths(dynamic_array<dynamic_array<Vector2f>>& paths, const Matrix4x4f& matrix);
    // A polygon was set on the GameObject; nothing by default.
    virtual void OnSetPolygon2D(const Polygon2D& polygon);

    bool CreateFixtures(Rigidbody2D* bodyToIgnore);
    // The body the collider attaches to and the collider-to-body matrix.
    void ComputeBodyRelativeMatrix(b2Body2D*& body, Matrix4x4f& matrix, const Rigidbody2D* bodyToIgnore) const;
    void ReattachToBody();
    void OnBodyChanged(Rigidbody2D& body);
    Rigidbody2D* GetAttachedRigidbody(bool searchIfNoFixtures) const;
    void RefreshFixtures();
    void UpdateFixtureMaterials();
    void WakeContactBodies();
    bool OverlapPoint(const Vector2f& point) const;
    // Friction and bounciness from the collider's, the rigid body's or the default material.
    void GetFrictionAndBounciness(float& friction, float& bounciness) const;

    void SetIsTrigger(bool isTrigger);
    void SetMaterial(int materialInstanceID);

    const dynamic_array<b2Fixture2D*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetBodyRelativeMatrix() const { return m_BodyRelativeMatrix; }
    const Vector3f& GetBodyScale() const { return m_BodyScale; }
    // The effector on the same GameObject, or null.
    Effector2D* GetEffector() const { return m_Effector; }

    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset{0.0f, 0.0f};
    float m_Density = 1.0f;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    bool m_UsedByComposite = false;

protected:
    // Data of version 1 or older held the offset as "m_Center"; a non-finite one becomes (0, 0).
    void ReadLegacyCentre(ConvertingReadTransfer& transfer);

private:
    b2Body2D* GetFixtureBody() const { return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody(); }

    dynamic_array<b2Fixture2D*> m_Fixtures;
    Matrix4x4f m_BodyRelativeMatrix;
    Vector3f m_BodyScale{1.0f, 1.0f, 1.0f};
    Effector2D* m_Effector = nullptr;
};

// A stored edge radius: not finite or negative gives 0, at most 1000000.
float SanitizedEdgeRadius(float radius);

// Appends a shape, doubling the list's capacity (first 1).
void AppendShape(Shape2DList& shapes, b2Shape* shape);
// A polygon shape in the world's small-block pool (radius the default contact
// offset, no vertices), or a copy of source; null without a world.
b2PolygonShape* NewPolygonShape(const b2PolygonShape* source);
// Destroys a temporary shape made in the world's small-block pool.
void DestroyTemporaryShape(b2Shape* shape);
