#pragma once

// The visible ground: each strip is a front mesh whose top edge curls back in
// depth with a rounded lip, a flat back mesh drawing the more distant ground's
// silhouette, and an edge collider along the ground that drops into a pit
// under every gap. Strips fill a small ring of pooled slots in turn, so a new
// strip never touches the one the player is on; the last built point, the
// back strip's smoothing mark and the texture u carry over to join them.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/World/TerrainSegment.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class TerrainMeshGenerator : public Singleton<TerrainMeshGenerator>
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using MeshFilter = FenraEngine::MeshFilter;
    using EdgeCollider2D = FenraEngine::EdgeCollider2D;

    static constexpr int32_t kFrontLayer = 11;
    static constexpr int32_t kBackLayer = 22;
    // Where the back strips stand: 2 below the ground and 25 beyond it, since the game camera looks along +z
    // (a strip nearer than the ground would stand between the camera and the ground, out of its sight).
    static constexpr FenraEngine::Vector3 kBackStripPosition{0.0f, -2.0f, 25.0f};
    static constexpr float kGapFalloffWidth = 50.0f;

#define GAME_TERRAIN_MESH_GENERATOR_FIELDS(FIELD)                               \
    FIELD(bool, simpleLook, false)                                              \
    FIELD(FenraEngine::PhysicsMaterial2D*, colliderMaterial, nullptr)           \
    FIELD(FenraEngine::Material*, detailMaterial, nullptr)                      \
    FIELD(FenraEngine::Material*, simpleMaterial, nullptr)                      \
    FIELD(Vector2, simpleUV, Vector2(0.7f, 0.7f))                               \
    FIELD(Vector2, backUV, Vector2(0.9f, 0.7f))                                 \
    FIELD(int32_t, slotCount, 5)                                                \
    /* Height of the strips below the ground line. */                           \
    FIELD(int32_t, depth, 50)                                                   \
    FIELD(int32_t, pointSpacing, 2)                                             \
    /* Vertical lift of the lip rows per unit of depth offset. */               \
    FIELD(float, lipLift, 0.3f)                                                 \
    /* How far the lip curls back in z, and the range of its height profile. */ \
    FIELD(float, lipDepth, 12.0f)                                               \
    FIELD(int32_t, upperRows, 2)                                                \
    FIELD(int32_t, lowerRows, 4)
    GAME_CONTENT_FIELDS(TerrainMeshGenerator, GAME_TERRAIN_MESH_GENERATOR_FIELDS)
    int32_t slotIndex;
    orrery::ArrayOf<MeshFilter*>* frontFilters;
    orrery::ArrayOf<MeshFilter*>* backFilters;
    orrery::ArrayOf<EdgeCollider2D*>* colliders;
    Vector3 lastBuiltPoint;
    // Vertices per front column: upperRows + lowerRows + 2.
    int32_t columnSize;
    // The height drop of each lip row.
    orrery::ArrayOf<float>* rowDepths;
    orrery::List<Vector3>* frontVertices;
    orrery::List<Vector2>* frontUVs;
    orrery::List<int32_t>* frontTriangles;
    orrery::List<Vector3>* backVertices;
    orrery::List<Vector2>* backUVs;
    orrery::List<int32_t>* backTriangles;
    // Height where the last rise of the back silhouette began.
    float backLowMark;
    // Texture u carried from strip to strip, in [0, 1).
    float uOffset;

    void Construct();
    void Awake();
    void SetSimpleLook(bool value);
    // The ground points of the list's segments first to last, built into the next slot.
    void BuildSegments(int32_t first, int32_t last);
    void BuildAll(orrery::ArrayOf<TerrainSegment>* segments);
    // Null targets fill the next slot. A backgroundOffset of 0 takes the biome list's.
    void BuildStripMesh(orrery::List<Vector3>* points, MeshFilter* frontFilter, MeshFilter* backFilter,
                        EdgeCollider2D* collider, float backgroundOffset);
    // The box of every front strip, grown by the gap segments that touch it.
    FenraEngine::Bounds GetTerrainBounds();
    // Depth lost near gaps: amount at a gap's edge, 0 halfWidth away from it.
    static float GapFalloff(float halfWidth, float amount, float x);
    // Adds the pit points of every gap point to the list, then gives the collider all of them.
    void SetColliderPoints(EdgeCollider2D* collider, orrery::List<Vector3>* points);

private:
    void ComputeRowDepths();
    void MakeSlot(int32_t index);
    // The lip rows and the bottom vertex.
    int32_t VerticesPerColumn() const;
    // One column of VerticesPerColumn() vertices and UVs; c: the gap falloff at the point.
    void WriteColumn(Vector3 point, float firstX, float c, Vector3* vertices, Vector2* uvs);
    void WriteTriangles(orrery::List<Vector3>* points);
    static void FillMesh(FenraEngine::Mesh* mesh, orrery::List<Vector3>* vertices, orrery::List<Vector2>* uvs,
                         orrery::List<int32_t>* triangles, bool opaqueWhite);
};
}
