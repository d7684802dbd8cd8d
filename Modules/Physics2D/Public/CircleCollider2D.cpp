/*
 * Supplies the solver with a circle shape for a collider and keeps its radius usable. The radius
 * passes through one clamp wherever it is checked, derived from a renderer or scaled for the
 * solver, so a shape is not built from a zero, negative or NaN radius. The base class does the
 * rest: it calls CreateShapes while building fixtures and frees the shape afterwards. The
 * serialization overrides run the base class first and then add the radius.
 */
#include "Modules/Physics2D/Public/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord CircleCollider2D::s_ClassTypeRecord{.base = &Collider2D::s_ClassTypeRecord,
                                                              .factory = &ObjectFactory<CircleCollider2D>,
                                                              .className = "CircleCollider2D",
                                                              .persistentTypeID = 58,
                                                              .size = sizeof(CircleCollider2D)};

void RegisterClass_CircleCollider2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&CircleCollider2D::s_ClassTypeRecord});
}

namespace
{
constexpr int16_t kCircleVersion = 2;
constexpr float kMinimumRadius = 0.0001f;
constexpr float kMaximumRadius = 1000000.0f;

// A NaN counts as too small.
float ClampedRadius(float radius)
{
    return radius >= kMinimumRadius ? std::min(radius, kMaximumRadius) : kMinimumRadius;
}
}

void CircleCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Radius = ClampedRadius(m_Radius);
}

void CircleCollider2D::ResetWithContext()
{
    // Without a GameObject or renderer bounds the radius and offset stay as they were.
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(*GetGameObjectPtr(), bounds))
        return;
    m_Radius = ClampedRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

bool CircleCollider2D::CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix)
{
    GameObject* gameObject = GetGameObjectPtr();
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || manager == nullptr ||
        manager->GetWorld() == nullptr)
        return false;
    // The matrix leads from the collider's local space to the body's, so the offset is rotated and
    // scaled with the object.
    const Vector3f centre = matrix.MultiplyPoint3(Vector3f(m_Offset.x, m_Offset.y, 0.0f));
    const auto* transform = static_cast<Transform*>(gameObject->QueryTransform());
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    // The scale's sign is dropped, as a mirrored circle is still a circle. With m_Radius 0.5 and
    // scale (2, -3), largest is 3 and the solver's radius 1.5.
    const float largest = std::max(std::fabs(scale.x), std::fabs(scale.y));
    auto* circle = NewInPool<b2CircleShape>(&manager->GetWorld()->GetBlockAllocator());
    circle->m_Position = b2Vector2D(centre.x, centre.y);
    circle->m_Radius = ClampedRadius(std::max(m_Radius * largest, kMinimumRadius));
    AppendShape(shapes, circle);
    return true;
}

template<typename TransferFunction>
void CircleCollider2D::TransferFields(TransferFunction& transfer)
{
    // Only transfers that offer SetVersion are told the version; for the others this line compiles
    // to nothing.
    if constexpr (requires { transfer.SetVersion(kCircleVersion); })
        transfer.SetVersion(kCircleVersion);
    transfer.Transfer(m_Radius, "m_Radius");
}

void CircleCollider2D::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    Collider2D::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferStreamRead(StreamReadTransfer& transfer)
{
    Collider2D::TransferStreamRead(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    // The radius refers to no object, so only the base class has something to remap.
    Collider2D::TransferPPtrRemap(transfer);
}

void CircleCollider2D::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void CircleCollider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Runs after the base class has read m_Offset, so that a centre found in old data replaces it.
    ReadLegacyCentre(transfer);
}
