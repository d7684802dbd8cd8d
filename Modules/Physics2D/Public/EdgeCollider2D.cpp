/*
 * Turns a list of points into one solver chain shape. Points enter through SetPoints, a polygon's
 * first path or deserialization, and are kept unmerged in m_Points. CreateShapes then applies
 * offset and matrix, merges close neighbours and allocates the chain from the physics world.
 * Merging happens on each build, so the stored points survive a change of scale that brings them
 * together for a while.
 */
#include "Modules/Physics2D/Public/EdgeCollider2D.h"

#include <cmath>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Modules/Physics2D/Solver/SolverState.h"
#include "Runtime/2D/Geometry/Polygon2D.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord EdgeCollider2D::s_ClassTypeRecord{.base = &Collider2D::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<EdgeCollider2D>,
                                                            .className = "EdgeCollider2D",
                                                            .persistentTypeID = 68,
                                                            .size = sizeof(EdgeCollider2D)};

void RegisterClass_EdgeCollider2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&EdgeCollider2D::s_ClassTypeRecord});
}

namespace
{
// Points nearer than about 0.0070887 to the last used one merge into it.
constexpr float kMergeDistanceSquared = 5.0249997e-5f;
// Gathered points beyond this count go to the temporary allocator.
constexpr size_t kStackPointCount = 248;

// One bad coordinate replaces the whole point: (NaN, 3) becomes (0, 0), not (0, 3).
Vector2f FinitePoint(const Vector2f& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) ? point : Vector2f::zero;
}

void SetDefaultPoints(dynamic_array<Vector2f>& points)
{
    points.clear();
    points.push_back(Vector2f(-0.5f, 0.0f));
    points.push_back(Vector2f(0.5f, 0.0f));
}
}

EdgeCollider2D::EdgeCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode), m_Points(label)
{
    SetDefaultPoints(m_Points);
}

void EdgeCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    m_EdgeRadius = 0.0f;
    SetDefaultPoints(m_Points);
}

// Repairs fields that were filled without SetPoints, such as by a read. The number of points is
// not checked here; CreateShapes refuses fewer than two.
void EdgeCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_EdgeRadius = SanitizedEdgeRadius(m_EdgeRadius);
    for (Vector2f& point : m_Points)
        point = FinitePoint(point);
}

void EdgeCollider2D::ResetWithContext()
{
    AABB bounds;
    // Without a GameObject or renderer bounds the current points stay as they are.
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(*GetGameObjectPtr(), bounds))
        return;
    if (bounds.m_Extent.x < kMergeDistanceSquared)
    {
        SetDefaultPoints(m_Points);
        return;
    }
    // The ends sit at the centre's height, one extent to each side: centre (1, 2) with extent x 3
    // gives (-2, 2) and (4, 2).
    const Vector2f ends[2] = {Vector2f(bounds.m_Center.x - bounds.m_Extent.x, bounds.m_Center.y),
                              Vector2f(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.y)};
    SetPoints(ends, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (points == nullptr || count < 2)
        return false;
    // The list is cleared before the copy, so points must not refer to m_Points itself.
    m_Points.clear();
    for (size_t i = 0; i < count; ++i)
        m_Points.push_back(FinitePoint(points[i]));
    // The stored points have no effect on the solver until the shapes are built again, so this
    // comes after the whole list is in place.
    Recreate(nullptr);
    return true;
}

void EdgeCollider2D::SetPointsFromScript(const Vector2f* points, size_t count)
{
    if (!SetPoints(points, count))
        ErrorStringWithInstanceID("Invalid points assigned to 2D edge collider.", GetInstanceID());
}

// Further paths are ignored. A polygon without paths, or whose first path has fewer than two
// points, leaves the edge unchanged, and no error is logged, unlike the script entry.
void EdgeCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() != 0)
        SetPoints(polygon.GetPath(0).data(), polygon.GetPath(0).size());
}

bool EdgeCollider2D::CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix)
{
    GameObject* gameObject = GetGameObjectPtr();
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || m_Points.size() < 2 || manager == nullptr ||
        manager->GetWorld() == nullptr)
        return false;
    b2Vector2D stackPoints[kStackPointCount];
    dynamic_array<b2Vector2D> heapPoints(kMemTempAlloc);
    b2Vector2D* used = stackPoints;
    // Merging can only shrink the list, so room for m_Points.size() entries is enough in either
    // buffer.
    if (m_Points.size() > kStackPointCount)
    {
        heapPoints.resize_uninitialized(m_Points.size());
        used = heapPoints.data();
    }
    const int32_t usedCount = GatherBodyPoints(matrix, used);
    // Distinct points can still collapse to one here, for example under a matrix that scales them
    // to almost nothing. The test comes before the chain is allocated, so a refusal leaves nothing
    // to free.
    if (usedCount < 2)
        return false;
    auto* chain = NewInPool<b2ChainShape>(&manager->GetWorld()->GetBlockAllocator());
    chain->SetChainVertices(used, usedCount);
    // The contact offset is added on top of the authored radius, so an edge of radius 0 still gets
    // a chain with the offset as its radius.
    chain->m_Radius = m_EdgeRadius + GetDefaultContactOffset();
    AppendShape(shapes, chain);
    return true;
}

int32_t EdgeCollider2D::GatherBodyPoints(const Matrix4x4f& matrix, b2Vector2D* out) const
{
    int32_t count = 0;
    for (const Vector2f& point : m_Points)
    {
        // The offset is in collider space and is therefore added before the matrix, which scales
        // and rotates it with the point.
        const Vector3f body = matrix.MultiplyPoint3(Vector3f(point.x + m_Offset.x, point.y + m_Offset.y, 0.0f));
        const b2Vector2D candidate(body.x, body.y);
        if (count > 0)
        {
            const b2Vector2D step = candidate - out[count - 1];
            // Measured from the last kept point, not the previous input, so a run of tiny steps
            // cannot vanish entirely. With x at 0, 0.005 and 0.010, the second is merged
            // (0.000025) and the third is kept (0.0001).
            if (step.x * step.x + step.y * step.y <= kMergeDistanceSquared)
                continue;
        }
        out[count++] = candidate;
    }
    return count;
}

// The stream, type tree and converting transfers share this list, which keeps the names and order
// of the fields the same in all three.
template<typename TransferFunction>
void EdgeCollider2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    transfer.Transfer(m_Points, "m_Points");
}

void EdgeCollider2D::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    Collider2D::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void EdgeCollider2D::TransferStreamRead(StreamReadTransfer& transfer)
{
    Collider2D::TransferStreamRead(transfer);
    TransferFields(transfer);
}

void EdgeCollider2D::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    // The edge's own fields are a float and plain vectors, with no object references to remap, so
    // only the base has work here.
    Collider2D::TransferPPtrRemap(transfer);
}

void EdgeCollider2D::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    Collider2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void EdgeCollider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Collider2D::TransferConvertingRead(transfer);
    TransferFields(transfer);
}
