#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord SphereCollider::s_ClassTypeRecord{.base = &Collider::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<SphereCollider>,
                                                            .className = "SphereCollider",
                                                            .persistentTypeID = 135,
                                                            .size = sizeof(SphereCollider)};

void RegisterClass_SphereCollider(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&SphereCollider::s_ClassTypeRecord});
}

namespace
{
constexpr int16_t kSphereColliderVersion = 2;
constexpr uint32_t kCenterMetaFlags = 0x200000u;
}

void SphereCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Collider::AwakeAfterLoad(mode);
}

void SphereCollider::ResetToDefaults()
{
    Collider::ResetToDefaults();
    m_Radius = 0.5f;
    m_Center = Vector3f::zero;
}

void SphereCollider::CheckConsistency()
{
    Collider::CheckConsistency();
    StoredFloatRepair repair(*this);
    repair.Finite(m_Radius, 0.5f, "m_Radius");
    repair.Finite(m_Center, Vector3f::zero, "m_Center");
}

void SphereCollider::ResetWithContext()
{
    AABB bounds;
    if (!GetRendererLocalBounds(bounds))
    {
        SetRadius(0.5f);
        SetCenter(Vector3f::zero);
        return;
    }
    SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
    SetCenter(bounds.m_Center);
}

float SphereCollider::GetScaledRadius() const
{
    const Transform* transform = GetTransformPtr();
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const float radius = std::fabs(m_Radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
    return std::max(radius, kMinimumRadius);
}

Vector3f SphereCollider::GetWorldCenter() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void SphereCollider::Create(const Rigidbody* ignoredRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    physkit::Geometry geometry;
    geometry.type = physkit::kGeometrySphere;
    geometry.radius = GetScaledRadius();
    FinalizeCreate(geometry, ignoredRigidbody);
}

void SphereCollider::RefitGeometry()
{
    if (m_Shape == nullptr)
        return;
    physkit::Geometry geometry = m_Shape->GetGeometry();
    geometry.radius = GetScaledRadius();
    m_Shape->SetGeometry(geometry);
    UpdateAttachedBodyMass();
}

void SphereCollider::ScaleChanged()
{
    RefitGeometry();
}

void SphereCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    RefitGeometry();
}

void SphereCollider::SetCenter(const Vector3f& centre)
{
    if (centre != m_Center)
        m_Center = centre;
    if (m_Shape != nullptr)
        TransformChanged(true);
}

template<typename TransferFunction>
void SphereCollider::TransferFields(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(kSphereColliderVersion); })
        transfer.SetVersion(kSphereColliderVersion);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center", kCenterMetaFlags);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(SphereCollider, Collider)
