#pragma once

// The component that moves a GameObject under 2D physics. Its serialized
// fields are mirrored into one solver body, which exists only while the
// GameObject is active in the hierarchy; colliders on the GameObject and on
// descendants without a nearer Rigidbody2D put their shapes on it. Position
// freezing is made of wheel joints to the ground body at the centre of mass.
// Main thread only.

#include <cstdint>

#include "Modules/Physics2D/Public/PhysicsMaterial2D.h"
#include "Modules/Physics2D/ListNode2D.h"
#include "Modules/Physics2D/Solver/Body.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Serialization/PPtr.h"

class b2Joint;
class Collider2D;
struct RootMotionData;

enum RigidbodyType2D : int32_t
{
    kRigidbodyDynamic = 0,
    kRigidbodyKinematic = 1,
    kRigidbodyStatic = 2,
};

enum RigidbodyConstraints2D : int32_t
{
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
};

enum ForceMode2D : int32_t
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
};

class Rigidbody2D : public Component, public b2BodyOwner
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    struct Pose
    {
        Vector3f position{0.0f, 0.0f, 0.0f};
        Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    };

    // The rotation about z alone of a body angle, kept with the angle it was made from.
    struct TurnOfAngle
    {
        float angle = 0.0f;
        Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
        bool known = false;
    };

    // The poses around the manager's steps and a rotation move in progress.
    struct InterpolationState
    {
        // Clears has-previous; with resetPoses the previous and step poses become the synced pose.
        void Reset(bool resetPoses);
        void StorePrevious();

        Pose previous;
        Pose synced;
        Pose step;
        float savedAngularVelocity = 0.0f;
        bool hasPreviousPose = false;
        bool rotationMovePending = false;
    };

    // Class start-up: the layer and root-motion message handlers.
    static void InitializeClass();

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);
    // The manager's contacts forget the body on the main thread: the destructor runs on the batch-delete thread.
    void CleanupBeforeDestroy() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int kind) override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The solver body from the fields; nothing when one exists.
    void Create();
    b2Body2D* GetBody() const { return m_Body; }

    void SetBodyType(RigidbodyType2D type, bool force);
    void SetSimulated(bool simulated, bool teleport);
    void SetDrag(float drag);
    void SetGravityScale(float scale);
    void SetInterpolation(int32_t mode);
    void SetSleepMode(int32_t mode);
    void SetAsleep(bool sleep);
    bool IsSleeping() const;
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(const Vector2f& force, ForceMode2D mode);
    void AddTorque(float torque, ForceMode2D mode);
    // Turns the body to the angle (degrees) over the next fixed step.
    void MoveRotation(float degrees);
    // Ends a rotation move: the saved angular velocity and the drag come back.
    void EndRotationMove();
    void ResetInvalidPose();
    int GetMaterial() const { return m_Material.GetInstanceID(); }
    InterpolationState& GetInterpolation() { return m_Interpolation; }
    // The write-back's last turn of the body angle: a body whose angle holds keeps its rotation.
    TurnOfAngle& GetWrittenTurn() { return m_WrittenTurn; }
    // The manager's transform sync (its count) that found the body's transform moved without
    // turning or scaling: the colliders on its GameObject kept their poses on the body.
    uint32_t m_TranslatedOnlyAtSync = 0;
    RigidbodyListNode2D& GetDepthNode() { return m_DepthNode; }
    RigidbodyListNode2D& GetInterpolationNode() { return m_InterpolationNode; }
    // The nearest ancestor Rigidbody2D (none for static bodies).
    Rigidbody2D* GetParentBody() const { return m_ParentBody; }
    void FindParentBody(const Rigidbody2D* excluded);
    // The nearest Rigidbody2D below in each branch of the hierarchy looks for its parent body again.
    void RelinkChildBodies(const Rigidbody2D* excluded);
    // An animator's root motion moves the body instead of the Transform.
    void ApplyAnimatorMotion(RootMotionData& motion);
    bool IsStaticType() const { return m_BodyType == kRigidbodyStatic; }

    // Appends the distinct colliders owning the body's fixtures; their count.
    size_t GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const;
    // Every registered collider of the GameObject and its active descendants moves to this body.
    void AttachColliders();
    void SetMaterial(int materialInstanceID);
    // Refilters and re-mixes the attached colliders' fixtures, then wakes the body.
    void RefreshColliders();

    // The GameObject's own Rigidbody2D, else the nearest ancestor's, whose
    // GameObject is active and that is not the excluded one.
    static Rigidbody2D* FindAttachedBody(GameObject& gameObject, const Rigidbody2D* excluded);

    // b2BodyOwner
    float GetMass() const override { return m_Mass; }
    void SetMass(float mass) override;
    bool GetUseAutoMass() const override { return m_UseAutoMass; }
    void UpdateConstraints(bool destroyOnly) override;

    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_Simulated = true;
    bool m_UseAutoMass = false;
    bool m_UseFullKinematicContacts = false;
    int32_t m_Constraints = 0;
    int32_t m_Interpolate = 0;
    int32_t m_SleepingMode = 1;
    int32_t m_CollisionDetection = 0;
    int32_t m_BodyType = kRigidbodyDynamic;
    PPtr<PhysicsMaterial2D> m_Material;

private:
    bool IsRotationFrozen() const { return (m_Constraints & kFreezeRotation) != 0; }
    b2Joint* MakeFreezeJoint(const b2Vector2D& axis);
    void DestroyBody();
    // The after-load pass over the stored fields into the body.
    void ApplyStoredFields(AwakeFromLoadMode mode);

    b2Body2D* m_Body = nullptr;
    b2Joint* m_FreezeXJoint = nullptr;
    b2Joint* m_FreezeYJoint = nullptr;
    InterpolationState m_Interpolation;
    TurnOfAngle m_WrittenTurn;
    RigidbodyListNode2D m_DepthNode;
    RigidbodyListNode2D m_InterpolationNode;
    Rigidbody2D* m_ParentBody = nullptr;
};

// The rotation about z of a world rotation, in radians (tilt about x and y is ignored).
float ZAngleOfRotation(const Quaternionf& rotation);
