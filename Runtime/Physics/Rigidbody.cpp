#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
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
}

void Rigidbody::AddTorque(const Vector3f& torque, int32_t mode)
{
    if (!TakesLoad(torque))
        return;
    if (mode == kForceModeImpulse || mode == kForceModeVelocityChange)
        m_Loads.angularImpulse += torque;
    else
        m_Loads.torque += torque;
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
