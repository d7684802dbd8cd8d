/*
 * Turns a size, an offset and an optional sprite tiling into convex polygon shapes for the solver.
 * CreateShapes asks BuildBoxPaths for the local rectangles, one when untiled or those of a tiling
 * job, then transforms, checks and appends each. Size setters and tiling changes end in Recreate,
 * whereas the reset and consistency methods write the fields directly. The transfer methods share
 * one field list, so the stored layout is defined in a single place.
 */
#include "Modules/Physics2D/Public/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Public/ColliderTiling2D.h"
#include "Modules/Physics2D/Public/ConvexPolygon2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Solver/SolverState.h"
#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord BoxCollider2D::s_ClassTypeRecord{.base = &Collider2D::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<BoxCollider2D>,
                                                           .className = "BoxCollider2D",
                                                           .persistentTypeID = 61,
                                                           .size = sizeof(BoxCollider2D)};

void RegisterClass_BoxCollider2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&BoxCollider2D::s_ClassTypeRecord, &BoxCollider2D::InitializeClass});
}

namespace
{
constexpr int16_t kBoxVersion = 2;
constexpr float kMinimumSize = 0.0001f;
// Squared length, to be compared without a square root: 0.00001 * 0.00001 is about 1e-10.
constexpr float kSizeChangeSquared = 9.9999994e-11f;
constexpr float kWeldDistance = 0.0025f;
constexpr uint32_t kTilingPropertyMetaFlags = 0x800011u;
constexpr uint32_t kAutoTilingMetaFlags = 0x800000u;

// A NaN counts as too small.
Vector2f AtLeastMinimumSize(const Vector2f& size)
{
    return Vector2f(size.x >= kMinimumSize ? size.x : kMinimumSize, size.y >= kMinimumSize ? size.y : kMinimumSize);
}
}

void BoxCollider2D::InitializeClass()
{
    GetEngineMessageHandler().SetMessageHandler(
        s_ClassTypeRecord, kSpriteTilingPropertyChangeMessage,
        [](Object* receiver, int, MessageData& data) {
            // The message carries a pointer to the properties, which may be null; the tiling then
            // stays as it was.
            if (const auto* property = data.GetData<const SpriteTilingProperties*>())
                static_cast<BoxCollider2D*>(receiver)->SetTilingProperty(*property);
        },
        nullptr);
}

void BoxCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    ColliderTilingExtension::ResetToDefaults();
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // One infinite or NaN component discards both: (3, NaN) becomes (1, 1), while (3, -2) keeps
    // its width and becomes (3, 0.0001).
    m_Size = std::isfinite(m_Size.x) && std::isfinite(m_Size.y) ? AtLeastMinimumSize(m_Size) : Vector2f(1.0f, 1.0f);
    m_EdgeRadius = SanitizedEdgeRadius(m_EdgeRadius);
}

void BoxCollider2D::ResetWithContext()
{
    // Comes before the bounds test, so the tiling is copied even when there are no bounds and size
    // and offset stay unchanged.
    CopyTilingFromRenderer(*this);
    AABB bounds;
    if (!GetSpriteBounds(*this, bounds))
        return;
    // Extents are half sizes: an extent of 0.5 gives a size of 1.
    m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
    m_Offset = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const Vector2f change = size - m_Size;
    // The requested size is compared before it is raised to the minimum. A NaN makes this
    // comparison false, so it goes on to AtLeastMinimumSize, which replaces it.
    if (change.x * change.x + change.y * change.y <= kSizeChangeSquared)
        return;
    m_Size = AtLeastMinimumSize(size);
    Recreate(nullptr);
}

void BoxCollider2D::BuildBoxPaths(Polygon2D& paths) const
{
    const Vector2f half = m_Size * 0.5f;
    // With offset (1, 0) and size (2, 4) the corners are (0, -2), (2, -2), (2, 2) and (0, 2). The
    // tiling call below relies on this order, taking entries 0 and 2 as the minimum and maximum.
    const Vector2f corners[4] = {Vector2f(m_Offset.x - half.x, m_Offset.y - half.y),
                                 Vector2f(m_Offset.x + half.x, m_Offset.y - half.y),
                                 Vector2f(m_Offset.x + half.x, m_Offset.y + half.y),
                                 Vector2f(m_Offset.x - half.x, m_Offset.y + half.y)};
    if (!IsTilingActive())
    {
        paths.SetPath(0, corners, 4);
        return;
    }
    JobWaitHandle handle;
    TileColliderBox(handle, m_TilingProperty, corners[0], corners[2], paths, kWeldDistance);
    // The job fills the caller's paths, which CreateShapes reads as soon as this returns, so the
    // wait can't be dropped or moved out.
    WaitForJob(handle);
}

bool BoxCollider2D::CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // Written by a job when tiled: not from the calling thread's temporary allocator.
    Polygon2D paths(kMemDefault);
    BuildBoxPaths(paths);
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        const Polygon2DPath& path = paths.GetPath(p);
        if (path.size() < 4)
            continue;
        b2Vector2D points[4];
        for (int i = 0; i < 4; ++i)
        {
            // Corners are transformed in the z = 0 plane and the resulting z is dropped. Scale or
            // shear can flatten a good rectangle, which is why validity is checked on the
            // transformed points and not on the path.
            const Vector3f point = matrix.MultiplyPoint3(Vector3f(path[i].x, path[i].y, 0.0f));
            points[i] = b2Vector2D(point.x, point.y);
        }
        // A rejected rectangle is skipped on its own and the other tiles still get shapes. A
        // failed allocation below ends the loop instead, keeping the shapes appended so far.
        if (!IsValidConvexPolygon(points, 4, kWeldDistance * kWeldDistance))
            continue;
        b2PolygonShape* polygon = NewPolygonShape(nullptr);
        if (polygon == nullptr)
            break;
        polygon->SetFromPoints(points, 4);
        // The contact offset is added even when the edge radius is 0.
        polygon->m_Radius = m_EdgeRadius + GetDefaultContactOffset();
        AppendShape(shapes, polygon);
    }
    return !shapes.empty();
}

void BoxCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    // Without any points the infinities below would survive and their sum would give a NaN offset.
    if (polygon.GetTotalPointCount() == 0)
        return;
    Vector2f minimum(INFINITY, INFINITY);
    Vector2f maximum(-INFINITY, -INFINITY);
    for (const Polygon2DPath& path : polygon.GetPaths())
    {
        for (const Vector2f& point : path)
        {
            minimum = Vector2f(std::min(minimum.x, point.x), std::min(minimum.y, point.y));
            maximum = Vector2f(std::max(maximum.x, point.x), std::max(maximum.y, point.y));
        }
    }
    // Points (0, 0), (4, 0) and (1, 2) give offset (2, 1) and size (4, 2). A polygon with no width
    // or height gets the minimum size from SetSize.
    SetOffset((minimum + maximum) * 0.5f);
    SetSize(maximum - minimum);
}

template<typename TransferFunction>
void BoxCollider2D::TransferFields(TransferFunction& transfer)
{
    // Compiled in just for transfers that offer SetVersion. The field order below is shared by
    // writing and reading, so reordering or inserting a field changes the layout of the stored
    // data.
    if constexpr (requires { transfer.SetVersion(kBoxVersion); })
        transfer.SetVersion(kBoxVersion);
    transfer.Transfer(m_TilingProperty, "m_SpriteTilingProperty", kTilingPropertyMetaFlags);
    transfer.Transfer(m_AutoTiling, "m_AutoTiling", kAutoTilingMetaFlags);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size", kFlowMappedMetaFlag);
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
}

void BoxCollider2D::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    Collider2D::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferStreamRead(StreamReadTransfer& transfer)
{
    Collider2D::TransferStreamRead(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    Collider2D::TransferPPtrRemap(transfer);
}

void BoxCollider2D::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void BoxCollider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Runs after the regular fields and belongs to the converting read alone; the plain stream
    // read has no such step.
    ReadLegacyCentre(transfer);
}
