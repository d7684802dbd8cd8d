/*
 * Ties a body's stored settings and its transform to a dynamic actor of the physics kit. Waking,
 * deactivating and destroying the component create, replace or release that actor, and CreateActor
 * carries the old state over, partly by calling the setters again. Setters for stored settings
 * write the member and reach the actor only when there is one, so the members bridge the time
 * without an actor. Mass, centre of mass, inertia and constraints meet in UpdateMassDistribution,
 * which lets ApplyConstraints lock the frozen axes again after it derives new values. Separate
 * "applied" copies record which collision settings the shapes already have.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Animation/RootMotion.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ColliderFilterData.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMessages.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

// Constant initialisation makes the record complete before any dynamic initialiser runs, so other
// classes can take its address without depending on start-up order.
constinit ClassTypeRecord Rigidbody::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Rigidbody>,
                                                       .className = "Rigidbody",
                                                       .persistentTypeID = 54,
                                                       .size = sizeof(Rigidbody)};

void RegisterClass_Rigidbody(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Rigidbody::s_ClassTypeRecord, &Rigidbody::InitializeClass});
}

// Routes the animator's move message to OnAnimatorMoveBuiltin. The handler is registered for this
// class's record, which is what permits the static_cast; a message with a null payload is ignored.
void Rigidbody::InitializeClass()
{
    GetEngineMessageHandler().SetMessageHandler(
        s_ClassTypeRecord, kAnimatorMoveBuiltinMessage,
        [](Object* receiver, int, MessageData& data) {
            if (auto* motion = data.GetData<RootMotionData*>())
                static_cast<Rigidbody*>(receiver)->OnAnimatorMoveBuiltin(*motion);
        },
        &PlainType::RootMotionData);
}

namespace
{
// Must be raised when the stored fields change meaning. Data at version 1 or below takes the extra
// step in TransferConvertingRead.
constexpr int16_t kRigidbodyVersion = 2;
constexpr int16_t kLastVersionWithFreezeRotation = 1;
constexpr uint32_t kConstraintsMetaFlags = 0xC00001u;
constexpr uint32_t kCollisionDetectionMetaFlags = 0x800000u;
// Compared with squared differences, so it allows about 0.00001 of actual distance: the square
// root of 1e-10 is 1e-5.
constexpr float kPoseEpsilon = 9.9999994e-11f;
constexpr float kSmallestInertia = 1.1920929e-7f;
constexpr uint32_t kMaximumSolverIterations = 255;
// Shapes are read through a fixed array of this size. A body with 20 shapes is read from offsets
// 0, 8 and 16.
constexpr int kShapeBatch = 8;

// Modes it does not list count as a plain force. AddTorque uses it; AddForce picks its kit mode
// itself because it scales by mass first.
physkit::ForceMode ToKitForceMode(int32_t mode)
{
    switch (mode)
    {
    case kForceModeImpulse:
        return physkit::kForceModeImpulse;
    case kForceModeVelocityChange:
        return physkit::kForceModeVelocityChange;
    case kForceModeAcceleration:
        return physkit::kForceModeAcceleration;
    default:
        return physkit::kForceModeForce;
    }
}

physkit::Pose PoseOf(const Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    return ToKitPose(position, rotation);
}

// A quaternion and its negation are the same rotation, so both the difference and the sum are
// tested. Without the sum, q and -q would look like a movement.
bool SamePose(const physkit::Pose& a, const physkit::Pose& b)
{
    const Vector3f d = ToVector(a.position) - ToVector(b.position);
    const Quaternionf q = ToQuaternion(a.rotation), r = ToQuaternion(b.rotation);
    return SqrMagnitude(d) <= kPoseEpsilon && (SqrMagnitude(q - r) <= kPoseEpsilon || SqrMagnitude(q + r) <= kPoseEpsilon);
}

void SyncIfAuto()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SyncTransformsIfAuto();
}

// Expects the y and z bits to follow xBit directly, so one routine serves position and rotation.
// With only xBit << 1 set, (3, 4, 5) becomes (3, 0, 5).
Vector3f WithoutFrozen(Vector3f v, int32_t constraints, int32_t xBit)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (constraints & (xBit << axis))
            v[axis] = 0.0f;
    }
    return v;
}

// Brings a count into 1 to 255: 0 becomes 1 and 300 becomes 255.
uint32_t ClampedIterations(uint32_t count)
{
    return std::clamp(count, 1u, kMaximumSolverIterations);
}

// Accepts lengths strictly between 0.99 and 1.01, which leaves room for rounding. A zero
// quaternion is refused, as is one with a NaN.
bool IsUnitQuaternion(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           std::fabs(Magnitude(q) - 1.0f) < 0.01f;
}

// A vector with a NaN or infinite component would spread into the actor's pose; it is refused with an error.
bool IsFiniteArgument(const Vector3f& v, const char* what, const Rigidbody& body)
{
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
        return true;
    ErrorStringWithInstanceID(FormatString("Rigidbody %s (%g, %g, %g) is not finite; it is ignored.", what, v.x, v.y, v.z),
                              body.GetInstanceID());
    return false;
}
}

// The list head must be made empty before first use: SetIsKinematic walks from the head until it
// meets the head again.
Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode) : Component(label, mode)
{
    m_DepthNode.owner = this;
    m_NonConvexMeshColliders.MakeEmptyHead();
}

// The nodes come in by reference from the mesh colliders and are not owned here. One left linked
// would point into a destroyed list head.
Rigidbody::~Rigidbody()
{
    m_NonConvexMeshColliders.UnlinkAll();
}

Transform* Rigidbody::GetTransformPtr() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

void Rigidbody::ResetToDefaults()
{
    Component::ResetToDefaults();
    // With an actor the setters have to run, since they also update the kit and the mass
    // distribution. Without one the fields are enough, and the applied copies are set along with
    // them so the pairs stay equal.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Actor->SetDamping(m_Drag, m_AngularDrag);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
    }
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Component::CheckConsistency();
    {
        StoredFloatRepair repair(*this);
        repair.Finite(m_Mass, 1.0f, "m_Mass");
        repair.Finite(m_Drag, 0.0f, "m_Drag");
        repair.Finite(m_AngularDrag, 0.05f, "m_AngularDrag");
    }
    // Comes after the repair because std::max returns its first argument when the comparison
    // fails, so a NaN mass would pass through it. The upper limit is applied in SetMass.
    m_Mass = std::max(m_Mass, kMinimumMass);
}

// An inactive object gets an actor too, but one outside the scene. The order matters: the actor
// first, then its settings, then the pose, and last the colliders and the depth list, which build
// on it.
void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr)
        manager->SetBodyTransformInterest(*this, active);
    CreateActor(active);
    if (m_Actor == nullptr)
        return;
    // CreateActor returns at once when an actor with the same scene state exists, so newly read
    // fields would not reach it; these calls push them. Passing a member to its own setter works
    // because the setters compare with the actor's flag or the applied copy, not with the member.
    if ((mode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        m_Actor->SetDamping(m_Drag, m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationRegistration();
    if (active)
        SetPoseFromTransform();
    // A dynamic body has no kinematic target, so a flag left from an earlier kinematic state is
    // dropped.
    if (!m_IsKinematic)
        m_KinematicTargetSet = false;
    // Sent only now that the actor exists and has its pose, so colliders in the hierarchy are not
    // rebuilt ahead of the body they belong to.
    if ((mode & kAwakeOnActivation) != 0)
    {
        if (Transform* transform = GetTransformPtr())
        {
            MessageData none;
            transform->SendEngineMessageToHierarchy(kForceRecreateColliderMessage, none);
        }
    }
    // Has to follow CreateActor: releasing an old actor unlinks the depth node, and registration
    // depends on m_InScene.
    UpdateDepthRegistration();
}

// Touching trigger pairs are marked first, while the actor and its shapes are still in place.
// Except for operation 2, the actor is then exchanged for one outside the scene, which keeps its
// velocities and settings.
void Rigidbody::Deactivate(int operation)
{
    if (PhysicsManager* manager = GetPhysicsManager())
    {
        manager->MarkPairsOfBody(*this);
        manager->SetBodyTransformInterest(*this, false);
    }
    if (operation != 2)
        CreateActor(false);
    m_DepthNode.Unlink();
    Component::Deactivate(operation);
}

// Passing false cleans up the attached colliders without creating them again, since this body is
// going away.
void Rigidbody::CleanupBeforeDestroy()
{
    ReleaseActor(false);
    m_NonConvexMeshColliders.UnlinkAll();
    Component::CleanupBeforeDestroy();
}

// Gives callers a copy they can walk while they change or remove shapes. Shapes without userData
// are skipped, and a collider that owns several shapes appears once for each. Without an actor the
// list comes back empty.
void Rigidbody::CollectColliders(dynamic_array<Collider*>& colliders) const
{
    colliders.clear();
    if (m_Actor == nullptr)
        return;
    physkit::Shape* batch[kShapeBatch];
    for (uint32_t start = 0; start < m_Actor->GetNbShapes(); start += kShapeBatch)
    {
        const uint32_t count = m_Actor->GetShapes(batch, kShapeBatch, start);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (batch[i]->userData != nullptr)
                colliders.push_back(static_cast<Collider*>(batch[i]->userData));
        }
    }
}

// Ensures an actor whose scene state equals inScene. A matching actor is left alone, a missing one
// is built from the members, and one in the other state is replaced. The new actor is created
// before the old one is released, so a failed creation leaves the body as it was.
void Rigidbody::CreateActor(bool inScene)
{
    if (m_Actor != nullptr && m_InScene == inScene)
        return;
    physkit::Physics* physics = GetPhysicsObject();
    physkit::Scene* scene = GetPhysicsScene();
    const PhysicsManager* manager = GetPhysicsManager();
    if (physics == nullptr || scene == nullptr)
        return;
    physkit::RigidDynamic* actor = physics->CreateRigidDynamic(physkit::Pose());
    if (actor == nullptr)
        return;
    if (manager != nullptr)
    {
        actor->SetSolverIterationCounts(uint32_t(manager->GetDefaultSolverIterations()),
                                        uint32_t(manager->GetDefaultSolverVelocityIterations()));
        actor->SetSleepThreshold(manager->GetSleepThreshold());
    }
    actor->userData = this;
    actor->SetContinuousCollision(m_CollisionDetection != 0);

    // These values must be read before ReleaseActor gives up the old actor. Angular velocity,
    // iteration counts, the sleep threshold and the two limits are not kept in members here, so
    // they would be lost.
    if (physkit::RigidDynamic* old = m_Actor)
    {
        const physkit::Pose massPose = old->GetCMassLocalPose();
        const physkit::Vec3 tensor = old->GetMassSpaceInertiaTensor();
        const Vector3f velocity = ToVector(old->GetLinearVelocity());
        const Vector3f angular = ToVector(old->GetAngularVelocity());
        uint32_t positionIterations = 0, velocityIterations = 0;
        old->GetSolverIterationCounts(positionIterations, velocityIterations);
        const float sleepThreshold = old->GetSleepThreshold();
        const float maxAngular = old->GetMaxAngularVelocity();
        const float maxDepenetration = old->GetMaxDepenetrationVelocity();
        ReleaseActor(true);
        m_InScene = inScene;
        m_Actor = actor;
        // Only a tensor or centre set by hand is carried over. The setters clear the implicit
        // flags, so passing derived values through them would stop the body from following its
        // shapes afterwards.
        if (!m_ImplicitTensor)
        {
            SetInertiaTensorRotation(ToQuaternion(massPose.rotation));
            SetInertiaTensor(ToVector(tensor));
        }
        if (!m_ImplicitCom)
            SetCenterOfMass(ToVector(massPose.position));
        SetVelocity(velocity);
        SetAngularVelocity(angular);
        m_Actor->SetSolverIterationCounts(ClampedIterations(positionIterations), ClampedIterations(velocityIterations));
        m_Actor->SetSleepThreshold(sleepThreshold);
        // A fresh actor's flag is clear: push the setting through.
        const bool kinematic = m_IsKinematic;
        m_IsKinematic = !kinematic;
        SetIsKinematic(kinematic);
        SetMass(m_Mass);
        m_Actor->SetDamping(m_Drag, m_AngularDrag);
        SetUseGravity(m_UseGravity);
        // The setter returns early when the applied copy equals the mode. With -1 there the call
        // goes through and reaches the new actor's shapes; the detection flag is inverted below
        // for the same reason.
        m_AppliedCollisionDetection = -1;
        SetCollisionDetectionMode(m_CollisionDetection);
        m_AppliedDetectCollisions = !m_DetectCollisions;
        SetDetectCollisions(m_DetectCollisions);
        m_Actor->SetMaxAngularVelocity(maxAngular);
        m_Actor->SetMaxDepenetrationVelocity(maxDepenetration);
    }
    else
    {
        m_InScene = inScene;
        m_Actor = actor;
        // Unit inertia serves until solid shapes are attached. UpdateMassDistribution falls back
        // to the same value for an implicit tensor without solid shapes.
        m_Actor->SetMassSpaceInertiaTensor({1.0f, 1.0f, 1.0f});
        m_Actor->SetMass(m_Mass);
        m_Actor->SetDamping(m_Drag, m_AngularDrag);
        m_Actor->SetGravityEnabled(m_UseGravity);
        m_Actor->SetKinematic(m_IsKinematic);
        m_AppliedCollisionDetection = m_CollisionDetection;
        // m_Velocity holds what was set while there was no actor or what ReleaseActor saved, so
        // linear motion survives the gap. Angular velocity has no such store.
        m_Actor->SetLinearVelocity(ToKit(WithoutFrozen(m_Velocity, m_Constraints, kFreezePositionX)), false);
    }
    // The actor enters the scene only when fully set up. The shapes then get the contact flags
    // that match the messages the game object handles.
    if (inScene)
    {
        scene->AddActor(*m_Actor);
        const GameObject* gameObject = GetGameObjectPtr();
        SupportedMessagesChanged(gameObject != nullptr ? gameObject->GetSupportedMessageMask() : 0);
    }
    UpdateInterpolationRegistration();
}

void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        // Listed before any Cleanup call, because cleaning up may take shapes off the actor while
        // CollectColliders reads them by index. The same list serves to create the colliders again
        // below.
        dynamic_array<Collider*> colliders(kMemTempAlloc);
        CollectColliders(colliders);
        for (Collider* collider : colliders)
            collider->Cleanup();
        if (m_InScene)
        {
            if (physkit::Scene* scene = m_Actor->GetScene())
                scene->RemoveActor(*m_Actor);
        }
        // The last chance to read the velocity, as the actor must not be touched after Release.
        m_Velocity = ToVector(m_Actor->GetLinearVelocity());
        m_Actor->Release();
        m_Actor = nullptr;
        m_InScene = false;
        if (recreateColliders)
        {
            for (Collider* collider : colliders)
                collider->CreateIfActiveAndEnabled(this);
        }
        FreeInterpolationRecord();
        // Without an actor no change is outstanding, so the applied copies follow the settings.
        // The replacement path of CreateActor makes them differ again to force an update.
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    // Runs even when there was no actor, so a released body never stays in the depth list.
    m_DepthNode.Unlink();
}

// Derives from the shapes whatever was not set by hand: the centre of mass, the inertia tensor
// with its rotation, or both.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body needs just the mass here. SetIsKinematic calls this again after a switch,
    // and the inertia is worked out then if the body became dynamic.
    if (m_IsKinematic)
    {
        m_Actor->SetMass(m_Mass);
        return;
    }
    if (!m_ImplicitTensor && !m_ImplicitCom)
        return;
    // Trigger shapes give a body no mass, so the search stops at the first shape that is not a
    // trigger.
    bool hasSolidShape = false;
    physkit::Shape* batch[kShapeBatch];
    for (uint32_t start = 0; start < m_Actor->GetNbShapes() && !hasSolidShape; start += kShapeBatch)
    {
        const uint32_t count = m_Actor->GetShapes(batch, kShapeBatch, start);
        for (uint32_t i = 0; i < count && !hasSolidShape; ++i)
            hasSolidShape = (batch[i]->GetFlags() & physkit::kShapeTrigger) == 0;
    }
    if (hasSolidShape)
    {
        // Saved first because the kit call below overwrites both. A centre set by hand goes in as
        // the point to compute about; a tensor set by hand is put back afterwards with its
        // rotation, while the centre of mass from the new computation stays.
        const physkit::Pose massPose = m_Actor->GetCMassLocalPose();
        const physkit::Vec3 tensor = m_Actor->GetMassSpaceInertiaTensor();
        physkit::SetMassAndUpdateInertia(*m_Actor, m_Mass, m_ImplicitCom ? nullptr : &massPose.position, false);
        if (!m_ImplicitTensor)
        {
            physkit::Pose pose = m_Actor->GetCMassLocalPose();
            pose.rotation = massPose.rotation;
            m_Actor->SetCMassLocalPose(pose);
            m_Actor->SetMassSpaceInertiaTensor(tensor);
        }
    }
    else
    {
        // With nothing solid to measure, an implicit centre goes to the actor's origin and an
        // implicit tensor to one on each axis.
        if (m_ImplicitCom)
        {
            physkit::Pose pose = m_Actor->GetCMassLocalPose();
            pose.position = {};
            m_Actor->SetCMassLocalPose(pose);
        }
        if (m_ImplicitTensor)
        {
            m_Actor->SetMass(m_Mass);
            m_Actor->SetMassSpaceInertiaTensor({1.0f, 1.0f, 1.0f});
        }
    }
    // A newly derived tensor has inertia on its frozen axes again, so they must be locked once
    // more.
    if (m_Constraints != 0)
        ApplyConstraints();
}

void Rigidbody::SetMass(float mass)
{
    // A NaN counts as too small.
    m_Mass = mass >= kMinimumMass ? std::min(mass, kMaximumMass) : kMinimumMass;
    if (m_Actor == nullptr)
        return;
    // A derived tensor depends on the mass and is computed anew. One set by hand stays, and only
    // the mass changes.
    if (m_ImplicitTensor)
        UpdateMassDistribution();
    else
        m_Actor->SetMass(m_Mass);
}

// The centre is kept only in the actor, so without one the call has no effect. The implicit flag
// must be cleared before UpdateMassDistribution, which would otherwise replace the given point
// with a derived one.
void Rigidbody::SetCenterOfMass(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    physkit::Pose pose = m_Actor->GetCMassLocalPose();
    pose.position = ToKit(position);
    m_Actor->SetCMassLocalPose(pose);
    m_ImplicitCom = false;
    UpdateMassDistribution();
}

// Shares its flag with the tensor: setting either stops both from being derived from the shapes.
void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    physkit::Pose pose = m_Actor->GetCMassLocalPose();
    pose.rotation = ToKit(rotation);
    m_Actor->SetCMassLocalPose(pose);
    m_ImplicitTensor = false;
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitTensor = false;
    // Written as a negated "greater than" so that a NaN component is refused as well.
    if (!(tensor.x > kSmallestInertia && tensor.y > kSmallestInertia && tensor.z > kSmallestInertia))
    {
        ErrorStringWithInstanceID("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->SetMassSpaceInertiaTensor(ToKit(tensor));
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? ToVector(m_Actor->GetCMassLocalPose().position) : Vector3f::zero;
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? ToVector(m_Actor->GetMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    // Compares with the actor's flag rather than the member, so a value that loading put straight
    // into the member still reaches the kit.
    if (m_Actor == nullptr || m_Actor->IsKinematic() == kinematic)
        return;
    // Copied first, because a collider that is recreated may unlink or append its node while the
    // list is being walked.
    dynamic_array<MeshCollider*> concave(kMemTempAlloc);
    for (PhysicsListNode<MeshCollider>* node = m_NonConvexMeshColliders.next; node != &m_NonConvexMeshColliders;
         node = node->next)
        concave.push_back(node->owner);
    // In both directions the concave meshes are rebuilt while the actor is kinematic: here before
    // the flag is cleared, below after it is set. m_IsKinematic already holds the new value during
    // either rebuild.
    if (!kinematic && m_InScene)
    {
        for (MeshCollider* collider : concave)
            collider->OnForceRecreate();
    }
    m_Actor->SetKinematic(kinematic);
    if (kinematic && m_InScene)
    {
        for (MeshCollider* collider : concave)
            collider->OnForceRecreate();
    }
    UpdateInterpolationRegistration();
    UpdateMassDistribution();
    // Read back from the kit, so the member reports the state the actor really has.
    m_IsKinematic = m_Actor->IsKinematic();
    m_KinematicTargetSet = kinematic;
    if (!m_IsKinematic)
        WakeUpIfSleeping(m_Actor);
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    // Only turning gravity on wakes the body, since a sleeping one would otherwise hang in place.
    // The test needs the old value, so m_UseGravity is written last.
    if (useGravity && !m_UseGravity)
        WakeUpIfSleeping(m_Actor);
    if (m_Actor != nullptr)
        m_Actor->SetGravityEnabled(useGravity);
    m_UseGravity = useGravity;
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // True when a bit set before is now gone. Going from 6 to 4 releases bit 2 and wakes the body;
    // going from 4 to 6 only adds one and lets it sleep.
    if ((m_Constraints & ~constraints) != 0)
        WakeUpIfSleeping(m_Actor);
    m_Constraints = constraints;
    // Deriving an implicit tensor again gives released axes back the inertia that ApplyConstraints
    // had set to zero.
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // The actor only distinguishes off from on, while each collider below receives the exact mode.
    m_Actor->SetContinuousCollision(mode != 0);
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectColliders(colliders);
    for (Collider* collider : colliders)
        collider->SetCollisionDetectionMode(mode);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    CollectColliders(colliders);
    for (Collider* collider : colliders)
        collider->SetCollisionsDisabled(!detect);
}

void Rigidbody::SupportedMessagesChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    // Pairs already in touch move to the stay map when stay messages become wanted; otherwise they
    // would send none until they touched anew.
    const uint32_t contactFlags = ContactReportFlags(mask);
    if (MaskHasMessage(mask, kTriggerStayMessage))
    {
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->PromotePairsOfBody(*this);
    }
    physkit::Shape* batch[kShapeBatch];
    for (uint32_t start = 0; start < m_Actor->GetNbShapes(); start += kShapeBatch)
    {
        const uint32_t count = m_Actor->GetShapes(batch, kShapeBatch, start);
        for (uint32_t i = 0; i < count; ++i)
        {
            physkit::FilterData data = batch[i]->GetSimulationFilterData();
            // Replaces the contact flags and keeps the layer bits that share the same word.
            data.word0 = contactFlags | (data.word0 & kFilterLayerMask);
            batch[i]->SetSimulationFilterData(data);
        }
    }
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationRegistration();
}

void Rigidbody::FreeInterpolationRecord()
{
    if (m_InterpolationRecord == nullptr)
        return;
    // The manager's list still refers to the record, so it is unlinked before its memory is freed.
    m_InterpolationRecord->Unlink();
    FENRA_DELETE(m_InterpolationRecord, kMemPhysics);
    m_InterpolationRecord = nullptr;
}

// Can be called after any change of mode or scene state. A record exists only with a mode other
// than none, an actor in the scene and a manager; a second call keeps the present record.
void Rigidbody::UpdateInterpolationRegistration()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (m_Interpolate == kRigidbodyInterpolateNone || !m_InScene || manager == nullptr)
    {
        FreeInterpolationRecord();
        return;
    }
    if (m_InterpolationRecord != nullptr)
        return;
    m_InterpolationRecord = FENRA_NEW(InterpolationRecord, kMemPhysics)();
    m_InterpolationRecord->body = this;
    manager->AddToInterpolation(*m_InterpolationRecord);
}

// The node leaves its old depth list before it joins the one for the transform's current depth. A
// body outside the scene stays in none.
void Rigidbody::UpdateDepthRegistration()
{
    m_DepthNode.Unlink();
    PhysicsManager* manager = GetPhysicsManager();
    const Transform* transform = GetTransformPtr();
    if (m_InScene && manager != nullptr && transform != nullptr)
        manager->SetBodyDepth(m_DepthNode, transform->GetDepth());
}

void Rigidbody::AddNonConvexMeshCollider(PhysicsListNode<MeshCollider>& node)
{
    m_NonConvexMeshColliders.Append(node);
}

Vector3f Rigidbody::GetVelocity() const
{
    if (m_Actor == nullptr)
        return m_Velocity;
    SyncIfAuto();
    return ToVector(m_Actor->GetLinearVelocity());
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    SyncIfAuto();
    return ToVector(m_Actor->GetAngularVelocity());
}

// Frozen axes are cleared before storing, so the member and the actor receive the same vector. A
// refused value leaves both unchanged.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (!IsFiniteArgument(velocity, "velocity", *this))
        return;
    m_Velocity = WithoutFrozen(velocity, m_Constraints, kFreezePositionX);
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(ToKit(m_Velocity), true);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (!IsFiniteArgument(velocity, "angular velocity", *this))
        return;
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(ToKit(WithoutFrozen(velocity, m_Constraints, kFreezeRotationX)), true);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

// Accepts null, which lets callers pass m_Actor unchecked. Kinematic actors and those outside a
// scene are left alone.
void Rigidbody::WakeUpIfSleeping(physkit::RigidDynamic* actor)
{
    if (actor != nullptr && !actor->IsKinematic() && actor->GetScene() != nullptr && actor->IsSleeping())
        actor->WakeUp();
}

Vector3f Rigidbody::GetPosition() const
{
    if (m_Actor == nullptr)
    {
        const Transform* transform = GetTransformPtr();
        return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    }
    SyncIfAuto();
    return ToVector(m_Actor->GetGlobalPose().position);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor == nullptr)
    {
        const Transform* transform = GetTransformPtr();
        return transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    }
    SyncIfAuto();
    return ToQuaternion(m_Actor->GetGlobalPose().rotation);
}

// Unlike GetPosition and GetRotation, reads the actor without syncing transforms first and gives a
// default pose when there is none.
void Rigidbody::GetPose(Vector3f& position, Quaternionf& rotation) const
{
    const physkit::Pose pose = m_Actor != nullptr ? m_Actor->GetGlobalPose() : physkit::Pose();
    position = ToVector(pose.position);
    rotation = ToQuaternion(pose.rotation);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr || !IsFiniteArgument(position, "position", *this))
        return;
    physkit::Pose pose = m_Actor->GetGlobalPose();
    pose.position = ToKit(position);
    // The kinematic target moves along with the pose, or a target set earlier would pull the body
    // back in the next step. An interpolated dynamic body skips a frame so that the jump is not
    // smoothed.
    if (m_IsKinematic)
    {
        MoveKinematicPosition(position);
        m_KinematicTargetSet = false;
    }
    else if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skipThisFrame = 1;
    m_Actor->SetGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!IsUnitQuaternion(rotation))
    {
        ErrorStringWithInstanceID("Rotation quaternions must be unit length.", GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    physkit::Pose pose = m_Actor->GetGlobalPose();
    pose.rotation = ToKit(rotation);
    if (m_IsKinematic)
    {
        MoveKinematicRotation(rotation);
        m_KinematicTargetSet = false;
    }
    else if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skipThisFrame = 1;
    m_Actor->SetGlobalPose(pose, true);
}

void Rigidbody::MoveKinematicPosition(const Vector3f& position)
{
    if (m_Actor == nullptr || !m_InScene)
        return;
    physkit::Pose target;
    // Builds on a pending target when there is one, so a position move and a rotation move before
    // the same step combine in either order. MoveKinematicRotation does the same.
    if (!m_Actor->GetKinematicTarget(target))
        target = m_Actor->GetGlobalPose();
    target.position = ToKit(position);
    m_Actor->SetKinematicTarget(target);
}

void Rigidbody::MoveKinematicRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !m_InScene)
        return;
    physkit::Pose target;
    if (!m_Actor->GetKinematicTarget(target))
        target = m_Actor->GetGlobalPose();
    target.rotation = ToKit(rotation);
    m_Actor->SetKinematicTarget(target);
}

void Rigidbody::SetPoseFromTransform()
{
    const Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const physkit::Pose pose = PoseOf(*transform);
    // A kinematic body gets the pose as its target too, so the next step does not move it towards
    // an older one.
    if (m_IsKinematic && m_InScene)
    {
        m_Actor->SetKinematicTarget(pose);
        m_KinematicTargetSet = true;
    }
    m_Actor->SetGlobalPose(pose, true);
}

// Without teleport a kinematic body only gets a new target, to be reached in the step, and a
// dynamic one keeps its pose. Poses that match within tolerance are not written again.
void Rigidbody::SyncPoseFromTransform(bool teleport)
{
    const Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const physkit::Pose pose = PoseOf(*transform);
    if (m_IsKinematic)
    {
        physkit::Pose target;
        if (!m_Actor->GetKinematicTarget(target))
            target = m_Actor->GetGlobalPose();
        if (!SamePose(pose, target) && m_InScene)
            m_Actor->SetKinematicTarget(pose);
        m_KinematicTargetSet = true;
    }
    else if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skipThisFrame = 1;
    if (teleport && !SamePose(pose, m_Actor->GetGlobalPose()))
        m_Actor->SetGlobalPose(pose, true);
}

void Rigidbody::ApplyConstraints()
{
    const Transform* transform = GetTransformPtr();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const physkit::Pose massPose = m_Actor->GetCMassLocalPose();
    const physkit::Pose actorPose = m_Actor->GetGlobalPose();
    // Position constraints hold the centre of mass, not the origin. This is where the transform
    // would put that centre in the world; frozen axes take it and the others keep the actor's own
    // value.
    const Vector3f fromTransform = ToVector(physkit::Compose(PoseOf(*transform), massPose).position);
    Vector3f centre = ToVector(physkit::Compose(actorPose, massPose).position);
    Vector3f linear = ToVector(m_Actor->GetLinearVelocity());
    for (int axis = 0; axis < 3; ++axis)
    {
        if (m_Constraints & (kFreezePositionX << axis))
        {
            centre[axis] = fromTransform[axis];
            linear[axis] = 0.0f;
        }
    }
    if (!m_IsKinematic)
        m_Actor->SetLinearVelocity(ToKit(linear), false);
    if (m_Constraints & kFreezeRotation)
    {
        // The tensor belongs to the mass frame, so the angular velocity is turned into that frame,
        // cleared on the frozen axes and turned back.
        const Quaternionf frame = ToQuaternion(actorPose.rotation) * ToQuaternion(massPose.rotation);
        Vector3f angular = RotateVectorByQuat(Inverse(frame), ToVector(m_Actor->GetAngularVelocity()));
        Vector3f tensor = ToVector(m_Actor->GetMassSpaceInertiaTensor());
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            // An axis already at zero is skipped, so repeated calls write nothing when all frozen
            // axes are locked.
            if ((m_Constraints & (kFreezeRotationX << axis)) && tensor[axis] > 0.0f)
            {
                tensor[axis] = 0.0f;
                angular[axis] = 0.0f;
                changed = true;
            }
        }
        if (changed)
        {
            m_Actor->SetMassSpaceInertiaTensor(ToKit(tensor));
            if (!m_IsKinematic)
                m_Actor->SetAngularVelocity(ToKit(RotateVectorByQuat(frame, angular)), true);
        }
    }
    // The actor's origin that puts the centre of mass where it must be.
    const Vector3f offset = RotateVectorByQuat(ToQuaternion(actorPose.rotation), ToVector(massPose.position));
    // With the centre held at y = 2 and a turned offset of 0.5 in y, the origin goes to y = 1.5.
    m_Actor->SetGlobalPose({ToKit(centre - offset), actorPose.rotation}, false);
}

// Without an actor the active state of the game object stands in for m_InScene, because
// AwakeAfterLoad uses that state to decide whether the actor joins the scene.
bool Rigidbody::TakesLoad(const Vector3f& load) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const bool inScene = m_Actor != nullptr ? m_InScene : gameObject != nullptr && gameObject->IsActiveInHierarchy();
    return load != Vector3f::zero && !m_IsKinematic && inScene;
}

// Records the load in m_Loads and also hands it to the actor. With a mass of 2, a velocity change
// of 3 is recorded as an impulse of 6 and an acceleration of 3 as a force of 6.
void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    if (!TakesLoad(force) || !IsFiniteArgument(force, "force", *this))
        return;
    switch (mode)
    {
    case kForceModeImpulse:
        m_Loads.impulse += force;
        break;
    case kForceModeVelocityChange:
        m_Loads.impulse += force * m_Mass;
        break;
    case kForceModeAcceleration:
        m_Loads.force += force * m_Mass;
        break;
    default:
        m_Loads.force += force;
        break;
    }
    if (m_Actor == nullptr)
        return;
    // Velocity change and acceleration are the impulse and force of the body's mass.
    const bool scaled = mode == kForceModeVelocityChange || mode == kForceModeAcceleration;
    const physkit::ForceMode kitMode = mode == kForceModeImpulse || mode == kForceModeVelocityChange
                                           ? physkit::kForceModeImpulse
                                           : physkit::kForceModeForce;
    // The mass is multiplied in here, so the kit receives the same amount that was recorded, as
    // either an impulse or a force.
    m_Actor->AddForce(ToKit(scaled ? force * m_Mass : force), kitMode);
}

void Rigidbody::AddTorque(const Vector3f& torque, int32_t mode)
{
    if (!TakesLoad(torque) || !IsFiniteArgument(torque, "torque", *this))
        return;
    if (mode == kForceModeImpulse || mode == kForceModeVelocityChange)
        m_Loads.angularImpulse += torque;
    else
        m_Loads.torque += torque;
    // The mode goes to the kit unchanged, because turning an angular acceleration into a torque
    // takes the inertia tensor, not the mass.
    if (m_Actor != nullptr)
        m_Actor->AddTorque(ToKit(torque), ToKitForceMode(mode));
}

// Applies the animation's root motion once. A kinematic body is placed directly; a dynamic one
// gets a velocity that covers the movement within the frame, so collisions can still stop it.
void Rigidbody::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.applied)
        return;
    if (m_IsKinematic)
    {
        SyncIfAuto();
        SetPosition(ToVector(m_Actor->GetGlobalPose().position) + motion.deltaPosition);
        SetRotation(motion.rotation);
    }
    else
    {
        const TimeManager* time = GetTimeManagerPtr();
        const float inverseFrameTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Quaternionf rotation = ToQuaternion(m_Actor->GetGlobalPose().rotation);
        // Dividing by the frame time turns distance into speed: 0.05 units at an inverse time of
        // 50 give 2.5 units per second. Working in the body's own space singles out its vertical
        // axis for the blend.
        const Vector3f wanted = RotateVectorByQuat(Inverse(rotation), motion.deltaPosition * inverseFrameTime);
        const Vector3f current = RotateVectorByQuat(Inverse(rotation), ToVector(m_Actor->GetLinearVelocity()));
        Vector3f local = wanted;
        // A weight of 1 keeps the present vertical speed and 0 takes the animation's. With weight
        // 0.25, a current -4 and a wanted 2, the result is -1 + 1.5 = 0.5.
        local.y = current.y * motion.gravityWeight + wanted.y * (1.0f - motion.gravityWeight);
        if (m_Actor->IsGravityEnabled())
        {
            const PhysicsManager* manager = GetPhysicsManager();
            const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f::zero;
            AddForce(-(1.0f - motion.gravityWeight) * gravity, kForceModeForce);
        }
        SetVelocity(RotateVectorByQuat(rotation, local));
        if (IsUnitQuaternion(motion.rotation))
        {
            physkit::Pose pose = m_Actor->GetGlobalPose();
            pose.rotation = ToKit(motion.rotation);
            m_Actor->SetGlobalPose(pose, true);
        }
        else
            ErrorStringWithInstanceID("Rotation quaternions must be unit length.", GetInstanceID());
    }
    // Stops a second receiver of the same message from applying the motion again.
    motion.applied = true;
}

// The order of these calls is the stored layout, and the names are the stored field names, so
// changing either affects existing data. The version is set only for transfer types that support
// it.
template<typename TransferFunction>
void Rigidbody::TransferFields(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(kRigidbodyVersion); })
        transfer.SetVersion(kRigidbodyVersion);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads after the single-byte fields so that the wider ones that follow start aligned.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMetaFlags);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection", kCollisionDetectionMetaFlags);
}

FENRA_IMPLEMENT_OBJECT_TRANSFER(Rigidbody, Component, TransferStreamWrite, StreamWriteTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(Rigidbody, Component, TransferStreamRead, StreamReadTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(Rigidbody, Component, TransferPPtrRemap, PPtrRemapTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(Rigidbody, Component, TransferTypeTree, TypeTreeBuildTransfer)

void Rigidbody::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Component::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Version 1 had one switch for all rotations.
    bool freezeRotation = false;
    // Comes after TransferFields, so the old switch replaces whatever m_Constraints held. If the
    // data has no such field, the constraints stay as they are.
    if (transfer.IsVersionAtMost(kLastVersionWithFreezeRotation) &&
        transfer.TransferIfPresent(freezeRotation, "m_FreezeRotation"))
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
}
