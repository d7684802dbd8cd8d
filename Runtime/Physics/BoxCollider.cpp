/*
 * Turns a stored size and centre into the half extents and pose of a kit box shape, and keeps that
 * shape in step when either value or the world scale changes. Create builds the geometry and hands
 * it to Collider::FinalizeCreate; later size and scale changes go through RefitGeometry, which
 * edits the live shape, while a new centre moves it through TransformChanged. The two deferred
 * messages are members that can sit in the physics manager's queue, so they are withdrawn when the
 * shape is cleaned up and before the object goes away.
 */
#include "Runtime/Physics/BoxCollider.h"

#include <cmath>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord BoxCollider::s_ClassTypeRecord{.base = &Collider::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<BoxCollider>,
                                                         .className = "BoxCollider",
                                                         .persistentTypeID = 65,
                                                         .size = sizeof(BoxCollider)};

void RegisterClass_BoxCollider(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&BoxCollider::s_ClassTypeRecord});
}

namespace
{
constexpr int16_t kBoxColliderVersion = 2;

const char* const kNegativeScaleText =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is "
    "likely to give unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the "
    "convex MeshCollider.";
const char* const kStaticBatchText =
    "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined meshes "
    "cannot be expected to have the same size as the original Mesh.\nPlease either add the BoxColliders in the Editor "
    "or avoid setting the GameObject to Static.";
}

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode)
{
    // The owner is the message itself; the collider is recorded separately, as the context, when
    // QueueMessage fills the message in.
    m_NegativeScaleMessage.owner = &m_NegativeScaleMessage;
    m_StaticBatchMessage.owner = &m_StaticBatchMessage;
}

BoxCollider::~BoxCollider()
{
    WithdrawMessage(m_NegativeScaleMessage);
    WithdrawMessage(m_StaticBatchMessage);
}

void BoxCollider::CleanupBeforeDestroy()
{
    WithdrawMessage(m_NegativeScaleMessage);
    WithdrawMessage(m_StaticBatchMessage);
    Collider::CleanupBeforeDestroy();
}

void BoxCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // A load can change the fields without going through the setters, so an existing shape is
    // brought up to date by setting each value to itself. This depends on both setters pushing to
    // the shape even when the value is unchanged.
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Collider::AwakeAfterLoad(mode);
}

void BoxCollider::ResetToDefaults()
{
    Collider::ResetToDefaults();
    m_Center = Vector3f::zero;
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::CheckConsistency()
{
    Collider::CheckConsistency();
    StoredFloatRepair repair(*this);
    repair.Finite(m_Size, Vector3f(1.0f, 1.0f, 1.0f), "m_Size");
    repair.Finite(m_Center, Vector3f::zero, "m_Center");
}

void BoxCollider::ResetWithContext()
{
    AABB bounds;
    bool staticBatched = false;
    if (!GetRendererLocalBounds(bounds, &staticBatched))
    {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        SetCenter(Vector3f::zero);
        return;
    }
    // m_Extent is a half size: extents of (1, 2, 3) give a size of (2, 4, 6).
    SetSize(bounds.m_Extent * 2.0f);
    SetCenter(bounds.m_Center);
    WithdrawMessage(m_StaticBatchMessage);
    if (m_Shape != nullptr && staticBatched)
        QueueMessage(m_StaticBatchMessage, kStaticBatchText, true);
}

Vector3f BoxCollider::GetEffectiveHalfExtents()
{
    const Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f half;
    bool negative = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        // With size 2 and scale -3 the product is -3, so the half extent becomes 3 and the warning
        // is due. Size -2 with scale -3 gives 3 directly, as the two signs cancel, and no warning.
        half[axis] = m_Size[axis] * scale[axis] * 0.5f;
        if (half[axis] < 0.0f)
        {
            half[axis] = m_Size[axis] * scale[axis] * -0.5f;
            negative = true;
        }
    }
    // Withdrawing first means that a size or scale that has become positive again also cancels a
    // warning still waiting in the queue.
    WithdrawMessage(m_NegativeScaleMessage);
    if (m_Shape != nullptr && negative)
        QueueMessage(m_NegativeScaleMessage, kNegativeScaleText, true);
    // A flat axis is raised to the minimum. fmax returns its other operand for a NaN, so a NaN
    // product also ends as the minimum instead of reaching the kit.
    for (int axis = 0; axis < 3; ++axis)
        half[axis] = std::fmax(half[axis], kMinimumHalfExtent);
    return half;
}

Vector3f BoxCollider::GetWorldCenter() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void BoxCollider::Create(const Rigidbody* ignoredRigidbody)
{
    // Collider::OnForceRecreate and CreateIfActiveAndEnabled call this without checking for a live
    // shape, and CreateShape overwrites m_Shape, so the old shape has to go first.
    if (m_Shape != nullptr)
        Cleanup();
    physkit::Geometry geometry;
    geometry.type = physkit::kGeometryBox;
    geometry.halfExtents = ToKit(GetEffectiveHalfExtents());
    FinalizeCreate(geometry, ignoredRigidbody);
    // The extents were checked before the shape existed.
    if (m_Shape != nullptr)
        GetEffectiveHalfExtents();
}

void BoxCollider::Cleanup()
{
    WithdrawMessage(m_NegativeScaleMessage);
    WithdrawMessage(m_StaticBatchMessage);
    Collider::Cleanup();
}

void BoxCollider::RefitGeometry()
{
    if (m_Shape == nullptr)
        return;
    physkit::Geometry geometry = m_Shape->GetGeometry();
    geometry.halfExtents = ToKit(GetEffectiveHalfExtents());
    m_Shape->SetGeometry(geometry);
    UpdateAttachedBodyMass();
}

void BoxCollider::ScaleChanged()
{
    RefitGeometry();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size != m_Size)
        m_Size = size;
    RefitGeometry();
}

void BoxCollider::SetCenter(const Vector3f& centre)
{
    if (centre != m_Center)
        m_Center = centre;
    // Passing true makes MoveShape recompute the attached body's mass even when the collider sits
    // on the body's own GameObject.
    if (m_Shape != nullptr)
        TransformChanged(true);
}

template<typename TransferFunction>
void BoxCollider::TransferFields(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(kBoxColliderVersion); })
        transfer.SetVersion(kBoxColliderVersion);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}

FENRA_IMPLEMENT_OBJECT_TRANSFER(BoxCollider, Collider, TransferStreamWrite, StreamWriteTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(BoxCollider, Collider, TransferStreamRead, StreamReadTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(BoxCollider, Collider, TransferPPtrRemap, PPtrRemapTransfer)
FENRA_IMPLEMENT_OBJECT_TRANSFER(BoxCollider, Collider, TransferTypeTree, TypeTreeBuildTransfer)

void BoxCollider::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider::TransferConvertingRead(transfer);
    transfer.SetVersion(kBoxColliderVersion);
    // Before version 2 the box was stored by its half extents.
    if (!transfer.IsVersion(kBoxColliderVersion))
    {
        // Stored extents of (0.5, 1, 2) become a size of (1, 2, 4). When the old field is absent
        // too, m_Size keeps the value it had.
        Vector3f extents = m_Size * 0.5f;
        if (transfer.TransferIfPresent(extents, "m_Extents"))
            m_Size = extents * 2.0f;
    }
    else
        transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}
