#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord Rigidbody::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Rigidbody>,
                                                       .className = "Rigidbody",
                                                       .persistentTypeID = 54,
                                                       .size = sizeof(Rigidbody)};

namespace
{
constexpr int16_t kRigidbodyVersion = 2;
constexpr int16_t kLastVersionWithFreezeRotation = 1;
constexpr uint32_t kConstraintsMetaFlags = 0xC00001u;
constexpr uint32_t kCollisionDetectionMetaFlags = 0x800000u;

physkit::Vec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

Vector3f FromKit(const physkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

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

Transform* TransformOfBody(const Rigidbody& body)
{
    const GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

physkit::Pose PoseOf(const Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    return {ToKit(position), {rotation.x, rotation.y, rotation.z, rotation.w}};
}

void SyncIfAuto()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SyncTransformsIfAuto();
}
}

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode) : Component(label, mode)
{
    m_DepthNode.owner = this;
}

// The actor and the list links are gone by now (CleanupBeforeDestroy).
Rigidbody::~Rigidbody() = default;

void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Actor == nullptr)
        CreateActor();
    else if (m_Actor != nullptr)
        ApplySettingsToActor();
}

void Rigidbody::Deactivate(int kind)
{
    Component::Deactivate(kind);
    DestroyActor();
}

void Rigidbody::CleanupBeforeDestroy()
{
    DestroyActor();
    Component::CleanupBeforeDestroy();
}

void Rigidbody::CreateActor()
{
    physkit::Physics* physics = GetPhysicsObject();
    physkit::Scene* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManager();
    Transform* transform = TransformOfBody(*this);
    if (physics == nullptr || scene == nullptr || manager == nullptr || transform == nullptr)
        return;
    m_Actor = physics->CreateRigidDynamic(PoseOf(*transform));
    if (m_Actor == nullptr)
        return;
    m_Actor->userData = this;
    ApplySettingsToActor();
    scene->AddActor(*m_Actor);
    m_Actor->SetLinearVelocity(ToKit(m_Velocity));
    manager->SetBodyDepth(m_DepthNode, transform->GetDepth());
    manager->SetBodyTransformInterest(*this, true);
    UpdateInterpolationRecord();
}

void Rigidbody::DestroyActor()
{
    if (m_InterpolationRecord != nullptr)
    {
        m_InterpolationRecord->Unlink();
        FENRA_DELETE(m_InterpolationRecord, kMemPhysics);
        m_InterpolationRecord = nullptr;
    }
    m_DepthNode.Unlink();
    if (m_Actor == nullptr)
        return;
    m_Velocity = FromKit(m_Actor->GetLinearVelocity());
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SetBodyTransformInterest(*this, false);
    m_Actor->Release();
    m_Actor = nullptr;
    m_KinematicTargetSet = false;
}

void Rigidbody::ApplySettingsToActor()
{
    m_Actor->SetMass(m_Mass);
    m_Actor->SetKinematic(m_IsKinematic);
    m_Actor->SetGravityEnabled(m_UseGravity);
    m_Actor->SetDamping(m_Drag, m_AngularDrag);
    if (const PhysicsManager* manager = GetPhysicsManager())
    {
        m_Actor->SetSleepThreshold(manager->GetSleepThreshold());
        m_Actor->SetSolverIterationCounts(uint32_t(manager->GetDefaultSolverIterations()),
                                          uint32_t(manager->GetDefaultSolverVelocityIterations()));
    }
}

void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManager();
    if (m_Interpolate == kRigidbodyInterpolateNone || m_Actor == nullptr || manager == nullptr)
    {
        if (m_InterpolationRecord != nullptr)
        {
            m_InterpolationRecord->Unlink();
            FENRA_DELETE(m_InterpolationRecord, kMemPhysics);
            m_InterpolationRecord = nullptr;
        }
        return;
    }
    if (m_InterpolationRecord != nullptr)
        return;
    m_InterpolationRecord = FENRA_NEW(InterpolationRecord, kMemPhysics)();
    m_InterpolationRecord->body = this;
    manager->AddToInterpolation(*m_InterpolationRecord);
}

void Rigidbody::SyncPoseFromTransform(bool teleport)
{
    const Transform* transform = TransformOfBody(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const physkit::Pose pose = PoseOf(*transform);
    if (teleport || !m_IsKinematic)
    {
        m_Actor->SetGlobalPose(pose);
        m_KinematicTargetSet = false;
        if (m_InterpolationRecord != nullptr)
            m_InterpolationRecord->skipThisFrame = 1;
        return;
    }
    m_Actor->SetKinematicTarget(pose);
    m_KinematicTargetSet = true;
}

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    Vector3f linear = FromKit(m_Actor->GetLinearVelocity());
    Vector3f angular = FromKit(m_Actor->GetAngularVelocity());
    const int32_t axes[3][2] = {{kFreezePositionX, kFreezeRotationX},
                                {kFreezePositionY, kFreezeRotationY},
                                {kFreezePositionZ, kFreezeRotationZ}};
    float* linearParts[3] = {&linear.x, &linear.y, &linear.z};
    float* angularParts[3] = {&angular.x, &angular.y, &angular.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (m_Constraints & axes[axis][0])
            *linearParts[axis] = 0.0f;
        if (m_Constraints & axes[axis][1])
            *angularParts[axis] = 0.0f;
    }
    m_Actor->SetLinearVelocity(ToKit(linear));
    m_Actor->SetAngularVelocity(ToKit(angular));
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor != nullptr)
        m_Actor->SetKinematic(kinematic);
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    m_UseGravity = useGravity;
    if (m_Actor != nullptr)
        m_Actor->SetGravityEnabled(useGravity);
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationRecord();
}

Vector3f Rigidbody::GetVelocity() const
{
    if (m_Actor == nullptr)
        return m_Velocity;
    SyncIfAuto();
    return FromKit(m_Actor->GetLinearVelocity());
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    SyncIfAuto();
    return FromKit(m_Actor->GetAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetPosition() const
{
    if (m_Actor != nullptr)
    {
        SyncIfAuto();
        return FromKit(m_Actor->GetGlobalPose().position);
    }
    const Transform* transform = TransformOfBody(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor != nullptr)
    {
        SyncIfAuto();
        const physkit::Quat q = m_Actor->GetGlobalPose().rotation;
        return Quaternionf(q.x, q.y, q.z, q.w);
    }
    const Transform* transform = TransformOfBody(*this);
    return transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    physkit::Pose pose = m_Actor->GetGlobalPose();
    pose.position = ToKit(position);
    m_Actor->SetGlobalPose(pose);
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skipThisFrame = 1;
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    physkit::Pose pose = m_Actor->GetGlobalPose();
    pose.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
    m_Actor->SetGlobalPose(pose);
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skipThisFrame = 1;
}

void Rigidbody::CheckConsistency()
{
    Component::CheckConsistency();
    m_Mass = std::max(m_Mass, kMinimumMass);
}

void Rigidbody::SetMass(float mass)
{
    // A NaN counts as too small.
    m_Mass = mass >= kMinimumMass ? std::min(mass, kMaximumMass) : kMinimumMass;
    if (m_Actor != nullptr)
        m_Actor->SetMass(m_Mass);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    m_Velocity = velocity;
    if (m_Constraints & kFreezePositionX)
        m_Velocity.x = 0.0f;
    if (m_Constraints & kFreezePositionY)
        m_Velocity.y = 0.0f;
    if (m_Constraints & kFreezePositionZ)
        m_Velocity.z = 0.0f;
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(ToKit(m_Velocity));
}

bool Rigidbody::TakesLoad(const Vector3f& load) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return load != Vector3f::zero && !m_IsKinematic && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    if (!TakesLoad(force))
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
    if (m_Actor != nullptr)
        m_Actor->AddForce(ToKit(force), ToKitForceMode(mode));
}

void Rigidbody::AddTorque(const Vector3f& torque, int32_t mode)
{
    if (!TakesLoad(torque))
        return;
    if (mode == kForceModeImpulse || mode == kForceModeVelocityChange)
        m_Loads.angularImpulse += torque;
    else
        m_Loads.torque += torque;
    if (m_Actor != nullptr)
        m_Actor->AddTorque(ToKit(torque), ToKitForceMode(mode));
}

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
    if (transfer.IsVersionAtMost(kLastVersionWithFreezeRotation) &&
        transfer.TransferIfPresent(freezeRotation, "m_FreezeRotation"))
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
}

void RegisterClass_Rigidbody(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Rigidbody::s_ClassTypeRecord});
}
