/*
 * Turns the collider's stored paths into convex solver polygons. CreateShapes passes the paths on
 * as they are or, when tiling is active, first repeats them and unites the copies; both routes end
 * in CreatePolygonShapes, which transforms, welds, tessellates and validates. The offset and the
 * matrix are applied there and nowhere earlier. Edited paths reach the solver only through a
 * rebuild, which SanitizeAndRecreate requests after cleaning the points.
 */
#include "Modules/Physics2D/Public/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Public/ColliderPaths2D.h"
#include "Modules/Physics2D/Public/ColliderTiling2D.h"
#include "Modules/Physics2D/Public/ConvexPolygon2D.h"
#include "Modules/Physics2D/Solver/Shapes.h"
#include "Runtime/2D/Geometry/Tessellator.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord PolygonCollider2D::s_ClassTypeRecord{.base = &Collider2D::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<PolygonCollider2D>,
                                                               .className = "PolygonCollider2D",
                                                               .persistentTypeID = 60,
                                                               .size = sizeof(PolygonCollider2D)};

void RegisterClass_PolygonCollider2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&PolygonCollider2D::s_ClassTypeRecord, &PolygonCollider2D::InitializeClass});
}

void PolygonCollider2D::InitializeClass()
{
    RegisterFieldRename("PolygonCollider2D", "m_Poly", "m_Points");
    GetEngineMessageHandler().SetMessageHandler(
        s_ClassTypeRecord, kSpriteTilingPropertyChangeMessage,
        [](Object* receiver, int, MessageData& data) {
            if (const auto* property = data.GetData<const SpriteTilingProperties*>())
                static_cast<PolygonCollider2D*>(receiver)->SetTilingProperty(*property);
        },
        nullptr);
}

namespace
{
constexpr float kSmallestCoordinate = 1.1920929e-6f;
// The square of 1e6, compared with a squared length so that no root is taken.
constexpr float kLargestSquaredDistance = 1e12f;
// Also the row length of the tessellator's element table, so the Tessellate call and the index
// reads in CreatePolygonShapes must use the same value.
constexpr int kMaxVertices = b2MaxPolygonVertices;
constexpr int kTiledMinPoints = 3;
constexpr uint32_t kTilingPropertyMetaFlags = 0x800011u;
constexpr uint32_t kAutoTilingMetaFlags = 0x800000u;
// Paths needing fewer bytes are carried on the stack.
constexpr size_t kStackPathBytes = 2000;
// How a reset traces the sprite renderer's sprite.
constexpr int kOutlineAlphaTolerance = 200;
constexpr float kOutlineDetail = 0.25f;
}

PolygonCollider2D::PolygonCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode), m_Points(label) {}

void PolygonCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Points.SanitizePoints();
}

void PolygonCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    ColliderTilingExtension::ResetToDefaults();
    m_Points.Clear();
}

void PolygonCollider2D::ResetWithContext()
{
    const SpriteRenderer* renderer = FindSpriteRenderer(*this);
    if (const Sprite* sprite = renderer != nullptr ? renderer->GetCachedSprite() : nullptr)
    {
        m_Points.GenerateFromSprite(*sprite, Vector2f(0.0f, 0.0f), kOutlineAlphaTolerance, true, kOutlineDetail);
        // A sprite whose outline yields no path falls through to the pentagon.
        if (m_Points.GetPathCount() != 0)
        {
            CopyTilingFromRenderer(*this);
            return;
        }
    }
    // Without a sprite outline a pentagon fits the renderer's bounds.
    float size = 1.0f;
    Vector2f centre(0.0f, 0.0f);
    AABB bounds;
    if (const GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds))
    {
        size = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // The larger half-extent serves both axes, so extents of 2 and 0.5 give a size of 2. The
        // negated comparison also sends a NaN to 1, as it does a flat box.
        if (!(size > 0.0f))
            size = 1.0f;
        centre = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    m_Points.GenerateRegularPolygon(5, Vector2f(size, size), centre);
    CopyTilingFromRenderer(*this);
}

template<typename TransferFunction>
void PolygonCollider2D::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_TilingProperty, "m_SpriteTilingProperty", kTilingPropertyMetaFlags);
    transfer.Transfer(m_AutoTiling, "m_AutoTiling", kAutoTilingMetaFlags);
    transfer.Align();
    transfer.Transfer(m_Points, "m_Points");
    transfer.Align();
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(PolygonCollider2D, Collider2D)

bool PolygonCollider2D::CreateShapes(Shape2DList& shapes, const Matrix4x4f& matrix)
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // Path 0 decides for the whole collider: with fewer than three points there, no shape is made
    // even if later paths are usable.
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() < 3)
        return false;
    if (!IsTilingActive())
        return CreatePolygonShapes(shapes, m_Points.GetPaths(), matrix, m_Offset, kPolygonWeldTolerance);

    Polygon2D tiled(kMemDefault);
    JobWaitHandle handle;
    // The tiling works under the job handle, so tiled must not be read before the wait returns.
    TileColliderPaths(handle, m_TilingProperty, kTiledMinPoints, m_Points, tiled, kPolygonWeldTolerance);
    WaitForJob(handle);
    IntegerPaths2D integerPaths(kMemTempAlloc), united(kMemTempAlloc);
    // Identity and a zero offset, because CreatePolygonShapes applies the real ones below; using
    // them here too would move the shape twice.
    PathsToIntegerPaths(tiled.GetPaths(), integerPaths, Matrix4x4f::identity, Vector2f(0.0f, 0.0f));
    // Overlapping copies would cancel each other under the even-odd rule of the tessellation, so
    // they are merged into common outlines first.
    UnionIntegerPaths(integerPaths, united);
    PointPaths2D unitedPaths(kMemTempAlloc);
    IntegerPathsToPaths(united, unitedPaths, kIntegerPathInverseScale);
    if (unitedPaths.empty())
        return false;
    return CreatePolygonShapes(shapes, unitedPaths, matrix, m_Offset, kPolygonWeldTolerance);
}

bool PolygonCollider2D::CreateCompositePaths(dynamic_array<dynamic_array<Vector2f>>&, const Matrix4x4f&)
{
    // No composite collider exists in this build to ask for the paths.
    return false;
}

void PolygonCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() == 0)
        return;
    m_Points.SetPath(0, polygon.GetPath(0));
    SanitizeAndRecreate();
}

void PolygonCollider2D::SanitizeAndRecreate()
{
    // Cleaning comes first, since the rebuild reads the points straight away.
    m_Points.SanitizePoints();
    Recreate(nullptr);
}

// Each point is compared with the last kept one, not with its direct predecessor, so a run of
// close points is thinned and does not vanish: at a tolerance of 0.0025, x = 0, 0.002, 0.004 keeps
// 0 and 0.004.
size_t TransformPathPoints(const Vector2f* path, size_t count, const Matrix4x4f& matrix, const Vector2f& offset,
                           Vector2f* out, float weldToleranceSquared)
{
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2f q = path[i] + offset;
        float x = matrix.Get(0, 0) * q.x + matrix.Get(0, 1) * q.y + matrix.Get(0, 3);
        float y = matrix.Get(1, 0) * q.x + matrix.Get(1, 1) * q.y + matrix.Get(1, 3);
        // The depth counts only in the range test and is then dropped.
        const float z = matrix.Get(2, 0) * q.x + matrix.Get(2, 1) * q.y + matrix.Get(2, 3);
        // One bad point rejects the whole path, as leaving out a corner would change the outline;
        // the caller skips a path with fewer than three points.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x * x + y * y + z * z > kLargestSquaredDistance)
            return 0;
        if (std::fabs(x) < kSmallestCoordinate)
            x = 0.0f;
        if (std::fabs(y) < kSmallestCoordinate)
            y = 0.0f;
        const Vector2f point(x, y);
        if (kept == 0 || SqrMagnitude(point - out[kept - 1]) > weldToleranceSquared)
            out[kept++] = point;
    }
    return kept;
}

bool CreatePolygonShapes(Shape2DList& shapes, const Polygon2DPathList& paths, const Matrix4x4f& matrix,
                         const Vector2f& offset, float tolerance)
{
    const float weldSquared = tolerance * tolerance;
    // Owned by this function: each return below has to destroy it first.
    Tessellator* tessellator = Tessellator::Create(nullptr);
    if (tessellator == nullptr)
        return false;
    bool anyContour = false;
    for (const Polygon2DPath& path : paths)
    {
        if (path.size() < 3)
            continue;
        Vector2f onStack[kStackPathBytes / sizeof(Vector2f)];
        dynamic_array<Vector2f> onHeap(kMemTempAlloc);
        Vector2f* transformed = onStack;
        // With 8-byte points the stack buffer has room for 250; a path of 249 stays on the stack
        // and one of 250 goes to the heap.
        if (path.size() * sizeof(Vector2f) >= kStackPathBytes)
        {
            onHeap.resize_uninitialized(path.size());
            transformed = onHeap.data();
        }
        const size_t kept = TransformPathPoints(path.data(), path.size(), matrix, offset, transformed, weldSquared);
        if (kept < 3)
            continue;
        // The buffer ends with this iteration, so the contour has to be taken in during the call
        // and not read later.
        tessellator->AddContour(2, transformed, int(sizeof(Vector2f)), int(kept));
        anyContour = true;
    }
    // Without a contour the tessellator is not run at all.
    if (!anyContour || !tessellator->Tessellate(kTessWindingOdd, kTessPolygons, kMaxVertices, 2, nullptr) ||
        tessellator->GetElementCount() == 0)
    {
        Tessellator::Destroy(tessellator);
        return false;
    }

    // The list may already hold shapes, so the result is judged by what is added after this index.
    const size_t firstShape = shapes.size();
    shapes.reserve(shapes.size() + size_t(tessellator->GetElementCount()));
    const float* vertices = tessellator->GetVertices();
    for (int element = 0; element < tessellator->GetElementCount(); ++element)
    {
        // Rows have a fixed length whatever the polygon's vertex count: with eight per row,
        // element 2 starts at index 16.
        const int* indices = tessellator->GetElements() + element * kMaxVertices;
        b2Vector2D accepted[kMaxVertices];
        int acceptedCount = 0;
        // Polygons of fewer vertices are padded with -1.
        for (int i = 0; i < kMaxVertices && indices[i] >= 0; ++i)
        {
            const b2Vector2D vertex(vertices[2 * indices[i]], vertices[2 * indices[i] + 1]);
            // Tessellation can create vertices of its own, so closeness is checked again although
            // the contours were welded before.
            if (acceptedCount == 0 || (vertex - accepted[acceptedCount - 1]).LengthSquared() > weldSquared)
                accepted[acceptedCount++] = vertex;
        }
        // A degenerate piece is left out alone; the remaining pieces still become shapes.
        if (acceptedCount < 3 || !IsValidConvexPolygon(accepted, size_t(acceptedCount), weldSquared))
            continue;
        b2PolygonShape* polygon = NewPolygonShape(nullptr);
        // When no polygon can be made the loop stops, but the shapes already appended stay in the
        // list and count as success.
        if (polygon == nullptr)
            break;
        // The new polygon's radius is the default contact offset.
        polygon->SetFromPoints(accepted, acceptedCount);
        shapes.push_back(polygon);
    }
    Tessellator::Destroy(tessellator);
    return shapes.size() > firstShape;
}
