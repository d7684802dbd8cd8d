/*
 * Sets an object onto the terrain height at its x, then shifts each mesh vertex by how much the
 * terrain there differs from that height. Init caches the source vertices and collider points
 * beside work arrays of equal length, and Conform writes its results to the work arrays, so
 * repeated passes over the same cache do not add up. Conform checks the cache first and rebuilds
 * it when something is missing. Optional steps tilt the vertices with the slope, lower them by
 * depth, keep groups rigid and bend the edge collider.
 */
#include "Game/World/TerrainConformMesh.h"

#include <cmath>
#include <string>

#include "Game/Util/Easing.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
constexpr float kSlopeStep = 0.01f;
constexpr int32_t kCircularInEase = 4;
constexpr float kDefaultDepthExtent = 12.0f;
constexpr float kDefaultDepthSlope = 0.3f;

template<class T>
bool SameLength(orrery::ArrayOf<T>* a, orrery::ArrayOf<T>* b)
{
    return a != nullptr && b != nullptr && a->GetLength() == b->GetLength();
}
}

void TerrainConformMesh::Start()
{
    if (conformOnEnable && FenraEngine::Application::get_isPlaying())
        Conform();
}

void TerrainConformMesh::OnEnable()
{
    if (conformOnEnable && FenraEngine::Application::get_isPlaying())
        Conform();
}

void TerrainConformMesh::Update()
{
    if (conformEveryFrame)
        Conform();
}

void TerrainConformMesh::Init()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    FenraEngine::MeshFilter* filter = cachedObject->GetComponent<FenraEngine::MeshFilter>();
    // This mesh receives the bent vertices. It must differ from the source mesh, and IsStale
    // refuses the pair if they are the same.
    targetMesh = Live(filter) ? filter->get_mesh() : nullptr;
    if (Live(targetMesh) && Live(sourceMesh))
        targetMesh->set_name(Text(sourceMesh->get_name()->ToUtf8() + world_texts::kConformedMeshSuffix));
    sourceVertices = Live(sourceMesh) ? sourceMesh->get_vertices() : nullptr;
    workVertices = sourceVertices != nullptr ? orrery::ArrayOf<Vector3>::New(sourceVertices->GetLength()) : nullptr;
    if (updateCollider)
    {
        edgeCollider = cachedObject->GetComponent<FenraEngine::EdgeCollider2D>();
        if (!Live(edgeCollider))
        {
            // Without a collider the option is switched off, so IsStale stops asking for one and
            // the mesh alone can still conform.
            updateCollider = false;
            return;
        }
        sourcePoints = edgeCollider->get_points();
        workPoints = orrery::ArrayOf<Vector2>::New(sourcePoints->GetLength());
    }
}

bool TerrainConformMesh::IsStale()
{
    // Null arrays fail the length test as well, so a component that was never set up counts as
    // stale.
    if (!Live(sourceMesh) || !Live(targetMesh) || sourceMesh == targetMesh ||
        !Live(cachedTransform) || !SameLength(sourceVertices, workVertices))
        return true;
    return updateCollider && (!Live(edgeCollider) || !SameLength(sourcePoints, workPoints));
}

float TerrainConformMesh::RelativeHeight(const TerrainSegment& segment, float x, float objectY)
{
    // The result is 0 at the object's own x. With segmentPerVertex the segment is looked up for
    // each x, which matters for a mesh reaching past the end of the object's segment.
    const TerrainSegment& at = segmentPerVertex ? TerrainManager::GetSegmentAt(x) : segment;
    return at.HeightAt(x) - objectY;
}

float TerrainConformMesh::DepthDrop(float z)
{
    TerrainMeshGenerator* generator = Live(TerrainMeshGenerator::get_Instance());
    const float extent = generator != nullptr ? generator->lipDepth : kDefaultDepthExtent;
    const float slope = generator != nullptr ? generator->lipLift : kDefaultDepthSlope;
    // The drop is an eased part plus a linear one. The linear part grows with negative z: at z -2
    // and slope 0.3 it adds 0.6.
    return Easing::Evaluate(kCircularInEase, 0.0f, extent, -z, extent) - z * slope;
}

void TerrainConformMesh::Conform()
{
    if (IsStale())
        Init();
    // Init may not have found what it needs, for example when no source mesh is set. Then nothing
    // is moved or written.
    if (IsStale())
        return;
    Vector3 position = cachedTransform->get_position();
    const TerrainSegment segment = TerrainManager::GetSegmentAt(position.x);
    if (segment.sizeX == 0.0f)
        return;
    const float objectY = segment.HeightAt(position.x);
    // Leaves before the transform is touched, as a NaN height would otherwise spread to the
    // position and to the vertices.
    if (std::isnan(objectY))
        return;
    position.y = objectY;
    cachedTransform->set_position(position);

    for (int32_t i = 0; i < sourceVertices->GetLength(); ++i)
    {
        const Vector3 source = (*sourceVertices)[i];
        const float worldX = cachedTransform->TransformPoint(source).x;
        // With terrain at 7 under the vertex and 5 under the object, h is 2, and a source y of 1
        // becomes 3.
        const float h = RelativeHeight(segment, worldX, objectY);
        Vector3 vertex = source;
        vertex.y += h;
        if (followSlope)
        {
            const float behind = RelativeHeight(segment, worldX - kSlopeStep, objectY);
            const Vector3 tangent = Vector3(kSlopeStep, h - behind, 0.0f).get_normalized();
            // This normal points down: a flat tangent (1, 0, 0) gives (0, -1, 0). Subtracting it
            // times the lift therefore raises the vertex.
            const Vector3 normal = Vector3::Cross(tangent, Vector3(0.0f, 0.0f, 1.0f));
            // Recovers the vertex's source height, which is then laid off along the slope's normal
            // from the terrain instead of straight up. On flat ground both ways give the same
            // vertex.
            const float lift = vertex.y - h;
            vertex.y = h;
            vertex = vertex - normal * lift;
        }
        if (applyDepthProfile)
            vertex.y -= DepthDrop(vertex.z);
        (*workVertices)[i] = vertex + vertexOffset;
    }
    if (useVertexGroups && vertexGroups != nullptr)
        for (ConformVertexGroup* group : *vertexGroups)
        {
            if (group == nullptr || group->indices == nullptr)
                continue;
            // One height for the whole group keeps its shape rigid. It replaces what the loop
            // above wrote, so slope, depth profile and vertexOffset do not affect these vertices.
            const float m = RelativeHeight(segment, cachedTransform->TransformPoint(group->anchor).x, objectY);
            for (int32_t index : *group->indices)
                if (index >= 0 && index < workVertices->GetLength())
                    (*workVertices)[index] = (*sourceVertices)[index] + Vector3(0.0f, m, 0.0f);
        }
    if (updateCollider)
    {
        for (int32_t i = 0; i < sourcePoints->GetLength(); ++i)
        {
            const Vector2 source = (*sourcePoints)[i];
            // Collider points take the terrain height and the offset only, not the slope or the
            // depth profile.
            const float worldX = cachedTransform->TransformPoint(Vector3(source.x, source.y, 0.0f)).x;
            (*workPoints)[i] = {source.x + vertexOffset.x,
                                source.y + RelativeHeight(segment, worldX, objectY) + vertexOffset.y};
        }
        edgeCollider->set_points(workPoints);
    }
    targetMesh->set_vertices(workVertices);
    targetMesh->RecalculateBounds();
}

void TerrainConformMesh::FlattenColliderToTop()
{
    // Init can switch updateCollider off, so the flag is tested after it.
    Init();
    if (!updateCollider || !Live(targetMesh))
        return;
    const float top = targetMesh->get_bounds().get_max().y;
    // Overwrites the cached source points themselves, so a later Conform bends the flattened
    // outline until Init reads the collider again.
    for (Vector2& point : *sourcePoints)
        point.y = top;
    edgeCollider->set_points(sourcePoints);
}
}
