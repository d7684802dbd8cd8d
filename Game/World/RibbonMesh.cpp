/*
 * Turns an ordered list of points into a triangle strip that faces the camera. SetPointCount sizes
 * the point list, the vertex arrays and the triangles together, and Rebuild relies on those sizes
 * agreeing. The single-point setters, SetWidths and SetColors only change the points; Rebuild, run
 * from LateUpdate or SetPoints, computes the vertices from them in the shared arrays and hands
 * these to the mesh.
 */
#include "Game/World/RibbonMesh.h"

#include <algorithm>

#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
FenraEngine::Transform* MainCameraTransform()
{
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    return Live(camera) ? camera->get_transform() : nullptr;
}

// The position of point i of count along 0..1 (a single point sits at 0).
float AlongRibbon(int32_t i, int32_t count)
{
    // Of 5 points, index 1 gives 1 / 4 = 0.25 and index 4 gives 1. The count check keeps a single
    // point from dividing by zero.
    return count > 1 ? std::clamp(static_cast<float>(i) / static_cast<float>(count - 1), 0.0f, 1.0f) : 0.0f;
}
}

void RibbonPoint::Construct()
{
    SetContentDefaults();
}

void RibbonMesh::Construct()
{
    SetContentDefaults();
}

// Starts with an empty point list, so a second call drops the points set before it.
void RibbonMesh::Awake()
{
    // The engine added the filter and renderer it requires.
    meshFilter = get_gameObject()->GetComponent<FenraEngine::MeshFilter>();
    cameraTransform = MainCameraTransform();
    mesh = meshFilter->get_mesh();
    mesh->MarkDynamic();
    points = orrery::List<RibbonPoint*>::New();
}

void RibbonMesh::LateUpdate()
{
    if (!manualRebuild)
        Rebuild();
}

void RibbonMesh::OnDestroy()
{
    // The mesh is an object of its own that does not go away with the component.
    if (Live(mesh))
        Object::Destroy(mesh);
}

void RibbonMesh::OnDrawGizmos()
{
    if (points == nullptr)
        return;
    FenraEngine::Transform* transform = get_transform();
    for (RibbonPoint* point : *points)
        FenraEngine::Gizmos::DrawWireCube(transform->TransformPoint(point->position), Vector3(0.1f, 0.1f, 0.1f));
}

void RibbonMesh::SetPointCount(int32_t count)
{
    // A caller may come before the engine has run Awake, so the list and mesh are set up on
    // demand.
    if (!Live(mesh) || points == nullptr)
        Awake();
    // 32767 points make 65534 vertices, so every index still fits in 16 bits.
    count = std::clamp(count, 0, kMaxPoints);
    // Shrinking drops points from the end and growing appends default ones, so the points that
    // remain keep their position, width and colour.
    while (points->get_Count() > count)
        points->RemoveAt(points->get_Count() - 1);
    while (points->get_Count() < count)
    {
        auto* point = orrery::New<RibbonPoint>();
        point->Construct();
        points->Add(point);
    }
    const int32_t vertexCount = 2 * count;
    // The old triangles go first: fewer vertices than they use would be refused.
    mesh->Clear();
    mesh->set_vertices(orrery::ArrayOf<Vector3>::New(vertexCount));
    mesh->set_normals(orrery::ArrayOf<Vector3>::New(vertexCount));
    mesh->set_colors(orrery::ArrayOf<Color>::New(vertexCount));
    uvs = orrery::ArrayOf<Vector2>::New(vertexCount);
    for (int32_t i = 0; i < count; ++i)
    {
        (*uvs)[2 * i] = Vector2(uvScale.x * i, 0.0f);
        (*uvs)[2 * i + 1] = Vector2(uvScale.x * i, uvScale.y);
    }
    // Taken at the new size, two entries per point, for Rebuild to fill in place.
    positions = mesh->get_vertices();
    normals = mesh->get_normals();
    colors = mesh->get_colors();
    indices = BuildStripIndices(0, vertexCount, false);
    mesh->set_triangles(indices);
}

// An index out of range is ignored. The point list must exist before this is called, since
// HasPoint reads its count.
void RibbonMesh::SetPoint(int32_t index, float x, float y, float z)
{
    if (HasPoint(index))
        points->get_Item(index)->position = Vector3(x, y, z);
}

// Does not resize the ribbon: positions past the point count are dropped, and a shorter array
// leaves the remaining points where they were. It rebuilds even when manualRebuild is set.
void RibbonMesh::SetPoints(orrery::ArrayOf<Vector3>* newPositions)
{
    const int32_t count = orrery::NullCheck(newPositions)->GetLength();
    for (int32_t i = 0; i < count; ++i)
        SetPoint(i, (*newPositions)[i].x, (*newPositions)[i].y, (*newPositions)[i].z);
    Rebuild();
}

// An index out of range gives a default vector, which a caller cannot tell from a real point
// there.
Vector3 RibbonMesh::GetPoint(int32_t index)
{
    return HasPoint(index) ? points->get_Item(index)->position : Vector3();
}

void RibbonMesh::SetPointWidth(int32_t index, float width)
{
    if (HasPoint(index))
        points->get_Item(index)->width = width;
}

void RibbonMesh::SetPointColor(int32_t index, float r, float g, float b, float a)
{
    if (HasPoint(index))
        points->get_Item(index)->colour = Color(r, g, b, a);
}

// Three points from 1 to 3 get the widths 1, 2 and 3, or 0, 2 and 0 with zeroEnds. Two points are
// left alone by zeroEnds, as the whole ribbon would have no width.
void RibbonMesh::SetWidths(float startWidth, float endWidth, bool zeroEnds)
{
    const int32_t count = points->get_Count();
    for (int32_t i = 0; i < count; ++i)
        points->get_Item(i)->width = startWidth + (endWidth - startWidth) * AlongRibbon(i, count);
    if (zeroEnds && count >= 3)
    {
        points->get_Item(0)->width = 0.0f;
        points->get_Item(count - 1)->width = 0.0f;
    }
}

void RibbonMesh::SetColors(Color start, Color end)
{
    const int32_t count = points->get_Count();
    for (int32_t i = 0; i < count; ++i)
        points->get_Item(i)->colour = start + (end - start) * AlongRibbon(i, count);
}

// Each vertex after the second adds one triangle, hence 3 * vertexCount - 6 indices. Four vertices
// from 0 give (0, 1, 2) and (2, 1, 3).
orrery::ArrayOf<int32_t>* RibbonMesh::BuildStripIndices(int32_t firstVertex, int32_t vertexCount, bool startOdd)
{
    if (vertexCount < 3)
        return orrery::ArrayOf<int32_t>::New(0);
    auto* strip = orrery::ArrayOf<int32_t>::New(3 * vertexCount - 6);
    bool odd = startOdd;
    for (int32_t k = 0; k + 2 < vertexCount; ++k, odd = !odd)
    {
        const int32_t f = firstVertex + k;
        (*strip)[3 * k] = odd ? f + 1 : f;
        (*strip)[3 * k + 1] = odd ? f : f + 1;
        (*strip)[3 * k + 2] = f + 2;
    }
    return strip;
}

// Sets just one of the two outputs, so the caller must choose by the result which one to read.
bool RibbonMesh::FindView(Vector3* viewPoint, Vector3* viewDirection)
{
    if (!Live(cameraTransform))
        cameraTransform = MainCameraTransform();
    FenraEngine::Transform* transform = get_transform();
    if (Live(cameraTransform))
    {
        *viewPoint = transform->InverseTransformPoint(cameraTransform->get_position());
        return true;
    }
    *viewDirection = Vector3::Normalize(transform->InverseTransformDirection(Vector3(0.0f, 0.0f, -1.0f)));
    return false;
}

void RibbonMesh::Rebuild()
{
    if (points == nullptr || points->get_Count() == 0)
        return;
    const int32_t n = points->get_Count();
    Vector3 viewPoint, viewDirection;
    const bool hasCamera = FindView(&viewPoint, &viewDirection);
    Vector3 previousSide(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < n; ++i)
    {
        if (i < n - 1)
        {
            const RibbonPoint* point = points->get_Item(i);
            const RibbonPoint* next = points->get_Item(i + 1);
            const Vector3 toView = hasCamera ? Vector3::Normalize(viewPoint - point->position) : viewDirection;
            const Vector3 side = Vector3::Normalize(Vector3::Cross(next->position - point->position, toView));
            // Where two segments meet, the offset lies midway between their sides, so both share
            // one vertex pair and no gap opens. At the first point previousSide is zero, which
            // leaves the segment's own side.
            const Vector3 offset = Vector3::Normalize(previousSide + side);
            (*positions)[2 * i] = point->position - offset * (point->width / 2.0f);
            (*positions)[2 * i + 1] = point->position + offset * (point->width / 2.0f);
            (*normals)[2 * i] = (*normals)[2 * i + 1] = toView;
            (*colors)[2 * i] = (*colors)[2 * i + 1] = point->colour;
            // The last point starts no segment, so the last segment also places that point's pair,
            // straight across itself.
            if (i == n - 2)
            {
                (*positions)[2 * i + 2] = next->position - side * (next->width / 2.0f);
                (*positions)[2 * i + 3] = next->position + side * (next->width / 2.0f);
                (*normals)[2 * i + 2] = (*normals)[2 * i + 3] = toView;
                (*colors)[2 * i + 2] = (*colors)[2 * i + 3] = next->colour;
            }
            previousSide = side;
        }
        (*uvs)[2 * i] = Vector2(uvScale.x * i, 0.0f);
        (*uvs)[2 * i + 1] = Vector2(uvScale.x * i, uvScale.y);
    }
    mesh->set_vertices(positions);
    mesh->set_normals(normals);
    mesh->set_colors(colors);
    mesh->set_uv(uvs);
    indices = BuildStripIndices(0, positions->GetLength(), false);
    // The engine culls by these bounds, so they must follow the moved vertices.
    mesh->RecalculateBounds();
}
}
