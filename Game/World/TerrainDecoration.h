#pragma once

// Mounds laid on the terrain around objects the game places: each later
// enable of the spawner takes a piece from the pool and has it build a strip
// mesh rising on the left and falling on the right along a profile, sized at
// random. A piece goes once its owner is gone and it has left the view.

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
// Height factors over the two halves of a mound.
class DecorationProfile : public orrery::Object
{
public:
#define GAME_DECORATION_PROFILE_FIELDS(FIELD)                        \
    /* From the left end (0) to the centre (1). */                   \
    FIELD(FenraEngine::AnimationCurve*, rise, (TwoKeys(0.0f, 1.0f))) \
    /* From the centre (0) to the right end (1). */                  \
    FIELD(FenraEngine::AnimationCurve*, fall, (TwoKeys(1.0f, 0.0f)))
    GAME_CONTENT_FIELDS(DecorationProfile, GAME_DECORATION_PROFILE_FIELDS)

    void Construct();
    // The straight curve from (0, first) to (1, second).
    static FenraEngine::AnimationCurve* TwoKeys(float first, float second);
};

class TerrainDecorationPiece : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TERRAIN_DECORATION_PIECE_FIELDS(FIELD)                           \
    /* Every vertex's texture coordinate: one colour of a palette texture. */ \
    FIELD(FenraEngine::Vector2, uv, FenraEngine::Vector2(0.4f, 0.5f))         \
    /* Vertex columns, two vertices each. */                                  \
    FIELD(int32_t, columns, 16)                                               \
    FIELD(orrery::ArrayOf<DecorationProfile*>*, profiles, nullptr)            \
    FIELD(FenraEngine::Transform*, centerMarker, nullptr)                     \
    FIELD(FenraEngine::MeshFilter*, meshFilter, nullptr)
    GAME_CONTENT_FIELDS(TerrainDecorationPiece, GAME_TERRAIN_DECORATION_PIECE_FIELDS)
    FenraEngine::GameObject* owner;
    FenraEngine::Mesh* mesh;
    orrery::ArrayOf<FenraEngine::Vector3>* vertices;
    orrery::ArrayOf<FenraEngine::Vector2>* uvs;
    orrery::ArrayOf<int32_t>* triangles;
    bool initialised;
    bool topologySet;

    void Build(FenraEngine::GameObject* newOwner, FenraEngine::Vector3 position, FenraEngine::Vector3 offset, float size,
               float leftFactor, float rightFactor);
    void Init();
    // The index array of a triangle strip over n vertices from first, windings alternating from flip.
    static orrery::ArrayOf<int32_t>* StripTriangles(int32_t first, int32_t vertexCount, bool flip);

    void Awake();
    void Update();
    void Construct();
};

class TerrainDecorationSpawner : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TERRAIN_DECORATION_SPAWNER_FIELDS(FIELD)      \
    /* The mound's height; also scales its extent. */      \
    FIELD(MinMaxRange, sizeRange, MinMaxRange(0.5f, 1.0f)) \
    FIELD(float, leftFactor, 0.5f)                         \
    FIELD(float, rightFactor, 1.0f)                        \
    FIELD(FenraEngine::Vector3, offset, {})                \
    FIELD(FenraEngine::GameObject*, piecePrefab, nullptr)
    GAME_CONTENT_FIELDS(TerrainDecorationSpawner, GAME_TERRAIN_DECORATION_SPAWNER_FIELDS)
    FenraEngine::Transform* cachedTransform;
    bool enabledOnce;

    void Awake() { cachedTransform = get_transform(); }
    void OnEnable();
    void OnDrawGizmos();
    void Construct();
};
}
