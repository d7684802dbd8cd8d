#pragma once

// The player's shadow on the terrain's curled lip: every sprite, mesh and
// ribbon below the behaviour's object merged into one mesh whose vertices are
// moved each frame onto the ground under them, higher ones pushed farther
// back in depth, coloured by one texture coordinate of the lighting and
// stretched by its shadow length.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/SurfaceHit.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class CurveStripMesh;
class RibbonMesh;

// One sprite, mesh or ribbon of the player's rig.
class SilhouettePart : public orrery::Object
{
public:
    enum Kind : int32_t
    {
        kSprite = 0,
        kMesh = 1,
        kRibbon = 2,
    };

    int32_t kind;
    FenraEngine::SpriteRenderer* spriteRenderer;
    FenraEngine::MeshFilter* meshFilter;
    // Builds the mesh part's vertices at run time, when it has one.
    CurveStripMesh* vertexSource;
    RibbonMesh* ribbon;
    // The part's current local vertices.
    orrery::ArrayOf<FenraEngine::Vector3>* vertices;

    FenraEngine::Transform* GetTransform();
    // A ribbon re-reads its points, a built mesh its builder's vertices.
    void RefreshVertices();
    bool IsVisible();
    // Whether its vertices follow a builder rather than the ones captured at start.
    bool IsLive();
};

class PlayerSilhouette : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

    static constexpr int32_t kLayer = 21;
    // Height above the ground line over which a vertex's height blends to the hit point's.
    static constexpr float kHeightBlendRange = 5.0f;

#define GAME_PLAYER_SILHOUETTE_FIELDS(FIELD)                       \
    FIELD(FenraEngine::Transform*, source, nullptr)                \
    /* Frames between rebuilds; 0 or less rebuilds every frame. */ \
    FIELD(int32_t, updateInterval, 0)                              \
    FIELD(FenraEngine::Material*, material, nullptr)               \
    FIELD(float, shadowLengthScale, 1.0f)                          \
    FIELD(float, depthScale, 0.0f)                                 \
    FIELD(float, lipDepthScale, 1.0f)                              \
    FIELD(float, lipLiftScale, 1.0f)
    GAME_CONTENT_FIELDS(PlayerSilhouette, GAME_PLAYER_SILHOUETTE_FIELDS)
    int32_t frameCounter;
    orrery::List<SilhouettePart*>* parts;
    orrery::List<orrery::ArrayOf<Vector3>*>* partVertices;
    orrery::ArrayOf<Vector3>* previousVertices;
    orrery::ArrayOf<Vector3>* blendedVertices;
    orrery::ArrayOf<Vector3>* worldVertices;
    orrery::ArrayOf<Vector3>* projectedVertices;
    orrery::ArrayOf<Vector2>* uvs;
    float shadowLength;
    float lipDepth;
    float lipLift;
    SurfaceHit surfaceHit;
    Vector3 hitPoint;
    Vector2 shadowUv;
    FenraEngine::Transform* silhouetteTransform;
    FenraEngine::MeshFilter* silhouetteFilter;
    FenraEngine::MeshRenderer* silhouetteRenderer;
    float groundAtMinX;
    float groundAtMaxX;
    float minX;
    float maxX;

    void Construct();
    void Start() { Build(); }
    void LateUpdate();
    void NoOp() {}

    void Build();
    void UpdateSilhouette();
    // False, changing nothing, without a surface hit.
    bool Rebuild();
    bool CheckSurface();
    // The vertex on the ground under it, at depth z x depthScale - height x shadowLength, along the lip (held at
    // its foot past it).
    Vector3 Project(Vector3 vertex, float t);

private:
    void CollectParts();
    void MergeParts();
    FenraEngine::Mesh* Mesh() { return silhouetteFilter->get_sharedMesh(); }
    void ResetPlacement();
    // The part's local vertex k: refreshed for live parts, else captured at start.
    Vector3 LocalVertex(SilhouettePart* part, int32_t partIndex, int32_t k);
};
}
