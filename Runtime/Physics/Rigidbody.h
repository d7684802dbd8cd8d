#pragma once

// The component that makes a GameObject a 3D body. It keeps its serialized
// settings (mass, drags, gravity, kinematic, interpolation, constraints,
// collision detection) and takes the scripts' operations on bodies: velocity
// with the freeze constraints applied, forces and torques by force mode.
// While its GameObject is active in the hierarchy and the physics kit runs,
// the body owns a dynamic kit actor in the scene, which the physics manager
// steps and whose pose it writes back to the transform; the loads scripts
// add go to the actor and stay summed on the body, where readers find them. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics/PhysicsLists.h"

namespace physkit
{
class RigidDynamic;
}

class ClassTypeRegistry;
class Collider;

// The managed ForceMode values.
enum ForceMode : int32_t
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

// Bits of the constraints: frozen position axes, then frozen rotation axes.
enum RigidbodyConstraints : int32_t
{
    kFreezePositionX = 0x2,
    kFreezePositionY = 0x4,
    kFreezePositionZ = 0x8,
    kFreezeRotationX = 0x10,
    kFreezeRotationY = 0x20,
    kFreezeRotationZ = 0x40,
    kFreezeRotation = 0x70,
};

// The interpolation modes.
enum RigidbodyInterpolation : uint8_t
{
    kRigidbodyInterpolateNone = 0,
    kRigidbodyInterpolate = 1,
    kRigidbodyExtrapolate = 2,
};

class MeshCollider;
class Transform;
struct RootMotionData;

class Rigidbody : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    // The handler of the animator's root motion, "OnAnimatorMoveBuiltin".
    static void InitializeClass();

    // Sums of what scripts added, by the kind of load the force mode makes.
    struct Loads
    {
        Vector3f force = Vector3f::zero;
        Vector3f impulse = Vector3f::zero;
        Vector3f torque = Vector3f::zero;
        Vector3f angularImpulse = Vector3f::zero;
    };

    static constexpr float kMinimumMass = 1e-7f;
    static constexpr float kMaximumMass = 1e9f;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesChanged(uint32_t mask) override;
    void Deactivate(int operation) override;
    void CleanupBeforeDestroy() override;

    // A new actor in or out of the scene, with the old one's state; nothing when it is there already.
    void CreateActor(bool inScene);
    // The colliders leave the actor (rebuilt elsewhere when asked) and it is released.
    void ReleaseActor(bool recreateColliders);
    // Mass, centre of mass and inertia from the shapes, as far as they are implicit.
    void UpdateMassDistribution();

    float GetMass() const { return m_Mass; }
    // Held to [1e-7, 1e9].
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    // A mode other than none joins the manager's interpolation list.
    void SetInterpolation(uint8_t mode);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int32_t mode);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    void SetCenterOfMass(const Vector3f& position);
    // Every component above 2^-23, else reported and not applied.
    void SetInertiaTensor(const Vector3f& tensor);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Vector3f GetCenterOfMass() const;
    Vector3f GetInertiaTensor() const;

    // The actor's velocity (pending transform changes pushed first).
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    // The components along frozen position (rotation) axes become 0.
    void SetVelocity(const Vector3f& velocity);
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPose(Vector3f& position, Quaternionf& rotation) const;
    void SetPosition(const Vector3f& position);
    // A rotation that is not of unit length is reported and not applied.
    void SetRotation(const Quaternionf& rotation);
    void MoveKinematicPosition(const Vector3f& position);
    void MoveKinematicRotation(const Quaternionf& rotation);
    bool IsSleeping() const;
    static void WakeUpIfSleeping(physkit::RigidDynamic* actor);

    // Nothing for a zero vector, a kinematic body or one outside the scene.
    // Impulse and velocity change add impulses, the others forces; velocity
    // change and acceleration are scaled by the mass.
    void AddForce(const Vector3f& force, int32_t mode);
    // The same guards and modes, without scaling.
    void AddTorque(const Vector3f& torque, int32_t mode);
    const Loads& GetLoads() const { return m_Loads; }

    // The kit actor; null only before the first load or without the kit.
    physkit::RigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    Transform* GetTransformPtr() const;
    void SetPoseFromTransform();
    // The transform's pose to the actor: teleported, or as a kinematic body's target.
    void SyncPoseFromTransform(bool teleport);
    bool IsKinematicTargetSet() const { return m_KinematicTargetSet; }
    // Pins frozen position axes to the transform and gives frozen rotation axes infinite inertia.
    void ApplyConstraints();
    const InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }
    // A concave mesh collider that asked for this body.
    void AddNonConvexMeshCollider(PhysicsListNode<MeshCollider>& node);
    // The animator's motion of this frame, as velocity or, kinematic, as a move.
    void OnAnimatorMoveBuiltin(RootMotionData& motion);

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    // Whether a load may act on the body now.
    bool TakesLoad(const Vector3f& load) const;
    void UpdateInterpolationRegistration();
    void UpdateDepthRegistration();
    void FreeInterpolationRecord();
    // The colliders of the actor's shapes.
    void CollectColliders(dynamic_array<Collider*>& colliders) const;

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_ImplicitTensor = true;
    bool m_ImplicitCom = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    int32_t m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    bool m_KinematicTargetSet = false;
    uint8_t m_Interpolate = 0;
    // The velocity kept while no kit actor exists.
    Vector3f m_Velocity = Vector3f::zero;
    Loads m_Loads;

    physkit::RigidDynamic* m_Actor = nullptr;
    PhysicsListNode<Rigidbody> m_DepthNode;
    PhysicsListNode<MeshCollider> m_NonConvexMeshColliders;
    InterpolationRecord* m_InterpolationRecord = nullptr;
};

void RegisterClass_Rigidbody(ClassTypeRegistry& registry);
