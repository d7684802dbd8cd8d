#pragma once

// Bends a copy of a source mesh (and optionally the points of the object's
// edge collider) so that the object follows the generated terrain under it.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
struct TerrainSegment;

// Vertices that move together, taking the terrain height at one local anchor.
class ConformVertexGroup : public orrery::Object
{
public:
#define GAME_CONFORM_VERTEX_GROUP_FIELDS(FIELD)                          \
    FIELD(FenraEngine::Vector3, anchor, {})                              \
    FIELD(orrery::List<int32_t>*, indices, orrery::List<int32_t>::New())
    GAME_CONTENT_FIELDS(ConformVertexGroup, GAME_CONFORM_VERTEX_GROUP_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class TerrainConformMesh : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

#define GAME_TERRAIN_CONFORM_MESH_FIELDS(FIELD)                         \
    FIELD(FenraEngine::Mesh*, sourceMesh, nullptr)                      \
    FIELD(bool, applyDepthProfile, false)                               \
    FIELD(bool, followSlope, false)                                     \
    FIELD(bool, updateCollider, false)                                  \
    FIELD(bool, conformOnEnable, false)                                 \
    FIELD(bool, conformEveryFrame, false)                               \
    FIELD(bool, segmentPerVertex, false)                                \
    FIELD(Vector3, vertexOffset, {})                                    \
    FIELD(bool, useVertexGroups, false)                                 \
    FIELD(orrery::ArrayOf<ConformVertexGroup*>*, vertexGroups, nullptr)
    GAME_CONTENT_FIELDS(TerrainConformMesh, GAME_TERRAIN_CONFORM_MESH_FIELDS)
    void Construct() { SetContentDefaults(); }

    FenraEngine::GameObject* cachedObject;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Mesh* targetMesh;
    orrery::ArrayOf<Vector3>* sourceVertices;
    orrery::ArrayOf<Vector3>* workVertices;
    FenraEngine::EdgeCollider2D* edgeCollider;
    orrery::ArrayOf<Vector2>* sourcePoints;
    orrery::ArrayOf<Vector2>* workPoints;

    void Start();
    void OnEnable();
    void Update();
    void Init();
    void Conform();
    // Every source point of the collider at the top of the bent mesh's bounds.
    void FlattenColliderToTop();

private:
    bool IsStale();
    // The terrain height at world x above the object's height y, on the segment (or the one at x).
    float RelativeHeight(const TerrainSegment& segment, float x, float objectY);
    // The depth profile of the terrain's lip at the vertex's z.
    float DepthDrop(float z);
};
}
