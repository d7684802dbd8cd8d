#pragma once

// The base of the 3D colliders. A collider owns at most one kit shape, on the
// actor of the nearest active Rigidbody on its GameObject or above it, or
// else on a static actor of its own in the scene. It keeps the shape's flags,
// filter words, material and pose in step with its fields, its Transform and
// its GameObject's layer and script messages; the kinds give the geometry.
// A shape exists only while the GameObject is active in the hierarchy and the
// collider enabled. Main thread only.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics/PhysicsLists.h"
#include "Runtime/Serialization/PPtr.h"

class ClassTypeRegistry;
class PhysicMaterial;
class Rigidbody;
class Transform;

// The own fields of a capsule-shaped collider, in their stored order:
// direction 0 is x, 1 y and 2 z.
struct CapsuleFields
{
    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1;
    Vector3f centre = Vector3f::zero;
};

class Collider : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    // The handlers of "OnLayersChanged" and "ForceRecreateCollider".
    static void InitializeClass();

    // The kit refuses more shapes than this.
    static constexpr uint32_t kMaximumShapes = 0x3FFFF;

    Collider(MemLabelId label, ObjectCreationMode mode);
    ~Collider() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesChanged(uint32_t mask) override;
    void Deactivate(int operation) override;
    bool HasEnabledProperty() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsIsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // The body whose actor holds the shape; null without a shape or on a static actor.
    Rigidbody* GetAttachedRigidbody() const;
    // The world box of the shape, or the Transform's position with no extent.
    AABB GetBounds() const;

    // Builds the shape (releasing an old one) away from ignoredRigidbody.
    virtual void Create(const Rigidbody* ignoredRigidbody) = 0;
    // Releases the shape.
    virtual void Cleanup();
    void ReCreate();
    void CreateIfNeeded();
    void CreateIfActiveAndEnabled(const Rigidbody* ignoredRigidbody);
    void OnHierarchyChanged();
    virtual void ScaleChanged() {}
    virtual void TransformChanged(bool /*centreChanged*/) {}
    // The shape's frame in the world: the Transform's position and rotation, no scale.
    virtual Matrix4x4f GetShapeWorldMatrix() const;
    virtual void UpdateStaticActorPose();

    void SetMaterial(int materialInstanceID);
    PPtr<PhysicMaterial> GetMaterialReference() const { return m_Material; }
    void SetCollisionDetectionMode(int32_t mode);
    void SetCollisionsDisabled(bool disabled);
    // Pairs with other are dropped by the pair filter while ignored.
    void SetIgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoring(const Collider& other) const;

    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignoredRigidbody) const;
    // The shape frame in the body's frame; false (reported) when not finite.
    bool ComputeShapeLocalPose(const Transform& bodyTransform, Matrix4x4f& matrix) const;
    void ApplyShapeLocalPose(physkit::Shape& shape, physkit::Actor& actor, const Matrix4x4f& matrix);
    void UpdateAttachedBodyMass();

    // A capsule-shaped kind's own fields; null for the other kinds.
    virtual CapsuleFields* GetCapsuleFields() { return nullptr; }
    const CapsuleFields* GetCapsuleFields() const { return const_cast<Collider*>(this)->GetCapsuleFields(); }
    // The kit capsule's radius and cylinder height under the world scale times
    // scaleMultiplier, each at least 1e-5. Capsule-shaped kinds only.
    void GetCapsuleRadiusAndHeight(const Vector3f& scaleMultiplier, float& radius, float& height) const;
    // Stores the height and refits the shape's capsule; nothing for other kinds.
    void SetCapsuleHeight(float height);
    Vector3f GetCapsuleWorldCenter() const;

    physkit::Shape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }
    bool IsRegistered() const { return m_Registered; }
    Transform* GetTransformPtr() const;
    bool IsActiveAndEnabled() const;

    void OnLayersChanged();
    void OnForceRecreate();

protected:
    // Builds the shape on the right actor; reports failures and leaves none.
    void FinalizeCreate(const physkit::Geometry& geometry, const Rigidbody* ignoredRigidbody);
    void CreateShape(const physkit::Geometry& geometry, physkit::Actor& actor, int32_t collisionDetectionMode,
                     bool collisionsDisabled);
    // The shape flags for the trigger setting, the geometry and the actor.
    uint32_t ComputeShapeFlags(uint32_t current, const physkit::Geometry& geometry, const physkit::Actor& actor) const;
    // Records of subclasses queued until the next step.
    void QueueMessage(DeferredPhysicsMessage& message, const char* text, bool isWarning);
    // The kinds' transform change: a static actor moves, a body's shape takes
    // its new local pose, and the body recomputes its mass when asked.
    void MoveShape(bool centreChanged);
    // The frame at a local centre: its world position and the world rotation.
    Matrix4x4f CentredWorldMatrix(const Vector3f& centre) const;
    void SetStaticActorPoseAt(const Vector3f& centre);
    // The local bounds of the GameObject's Renderer, when it has one with a non-zero extent.
    bool GetRendererLocalBounds(AABB& bounds, bool* staticBatched = nullptr) const;

    PPtr<PhysicMaterial> m_Material;
    physkit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;

private:
    physkit::Material& ResolveMaterial() const;
    void SetTransformInterest(bool on);

    dynamic_array<Collider*> m_IgnoredColliders;
    float m_ContactOffset = 0.0f;
    bool m_Registered = false;
};

// Withdraws a queued record; nothing when it is not queued.
void WithdrawMessage(DeferredPhysicsMessage& message);
// The kit's shape's geometry type is a mesh or a height field.
bool IsMeshGeometry(const physkit::Geometry& geometry);

void RegisterClass_Collider(ClassTypeRegistry& registry);
