#pragma once

// The silhouette of an engine sprite built from the sprite's own outline and
// triangles: a mesh on a child object of the silhouette layer, drawn with the
// silhouette material, every vertex laid onto the terrain surface below the
// object like the quad silhouettes. Each sprite's geometry is taken once and
// cached; nothing is computed while the object is out of view.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/SpriteMeshData.h"
#include "Game/World/SilhouetteSteps.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Sprite.h"

namespace Game
{
class SpriteMeshSilhouette : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;
    using Quaternion = FenraEngine::Quaternion;
    using Sprite = FenraEngine::Sprite;

#define GAME_SPRITE_MESH_SILHOUETTE_FIELDS(FIELD)                                                          \
    FIELD(orrery::ArrayOf<Sprite*>*, preloadSprites, orrery::ArrayOf<Sprite*>::New(0))                     \
    FIELD(int32_t, anchor, 0)                                                                              \
    FIELD(float, lengthScale, 1.0f)                                                                        \
    FIELD(float, depthScale, 1.0f)                                                                         \
    FIELD(float, depthSlopeScale, 1.0f)                                                                    \
    FIELD(bool, smoothSurface, false)                                                                      \
    FIELD(float, smoothingRate, 20.0f)                                                                     \
    /* The sample of the ParentHit anchor; the TerrainBelow anchor writes the terrain's sample into it. */ \
    FIELD(SurfaceHit, groundHit, {})                                                                       \
    /* The band offset is applied along it and the slope correction taken across it. */                    \
    FIELD(Vector3, projectionUp, Vector3(0.0f, 1.0f, 0.0f))
    GAME_CONTENT_FIELDS(SpriteMeshSilhouette, GAME_SPRITE_MESH_SILHOUETTE_FIELDS)

    bool initialized;
    float restHeight;
    Vector3 position;
    Vector3 lastPosition;
    Quaternion rotation;
    Quaternion lastRotation;
    bool lastFlip;
    Sprite* lastSprite;
    SurfaceHit surface;
    float lengthFactor;
    float skew;
    float lastLengthFactor;
    float lastSkew;
    float bandDepth;
    float bandSlope;
    FenraEngine::GameObject* cachedGameObject;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::SpriteRenderer* spriteRenderer;
    FenraEngine::GameObject* childObject;
    FenraEngine::Transform* childTransform;
    FenraEngine::Mesh* mesh;
    FenraEngine::MeshFilter* meshFilter;
    FenraEngine::MeshRenderer* meshRenderer;
    orrery::Dictionary<Sprite*, SpriteMeshData*>* geometryCache;
    bool dirty;

    void Construct();
    void Start();
    void PreloadGeometry();
    void Initialize();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    void LateUpdate();
    void Project();
    void RebuildMesh();

private:
    // The child is shown and the object's position lies in the camera's view.
    bool ShownInView();
    SpriteMeshData* GeometryOf(Sprite* sprite);
};
}
