#pragma once

// A world object's silhouette on the terrain's front lip: one mesh of the
// object copied into a child drawn with the lighting's silhouette material,
// its vertices bent onto the terrain surface below, higher parts pushed
// farther back in depth. It shows only while the object is close enough
// above a surface and is projected again only when the object moves.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class ObjectSilhouette : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    // Objects behind the play layer show no silhouette.
    static constexpr float kBehindPlayLayer = -0.5f;
    static constexpr int32_t kLipEase = 4;

#define GAME_OBJECT_SILHOUETTE_FIELDS(FIELD) \
    FIELD(bool, useOwnMesh, false)           \
    FIELD(FenraEngine::Mesh*, mesh, nullptr) \
    FIELD(bool, projectOnce, false)          \
    FIELD(bool, alignToParent, false)        \
    FIELD(float, angleX, 0.0f)               \
    FIELD(float, angleY, 0.0f)               \
    FIELD(float, angleZ, 0.0f)               \
    FIELD(float, shadowLengthScale, 1.0f)    \
    FIELD(float, depthScale, 0.0f)           \
    FIELD(float, lipDepthScale, 1.0f)        \
    FIELD(float, lipLiftScale, 1.0f)         \
    FIELD(float, maxHeight, 5.0f)            \
    FIELD(bool, followRenderer, false)
    GAME_CONTENT_FIELDS(ObjectSilhouette, GAME_OBJECT_SILHOUETTE_FIELDS)
    bool projected;
    bool dirty;
    SurfaceHit surfaceHit;
    float heightAboveSurface;
    Vector3 position;
    Vector3 lastPosition;
    float shadowLength;
    float lightingValue;
    float appliedShadowLength;
    float appliedLightingValue;
    float lipDepth;
    float lipLift;
    bool created;
    FenraEngine::GameObject* ownObject;
    FenraEngine::Transform* ownTransform;
    FenraEngine::GameObject* silhouetteObject;
    FenraEngine::Transform* silhouetteTransform;
    FenraEngine::MeshRenderer* silhouetteRenderer;
    FenraEngine::MeshFilter* silhouetteFilter;
    FenraEngine::Renderer* sourceRenderer;
    orrery::ArrayOf<Vector3>* restVertices;
    orrery::ArrayOf<Vector3>* vertices;

    void Construct();
    void OnEnable();
    void OnDisable();
    void Start() { Refresh(); }
    void Update() { SyncWithRenderer(); }
    void LateUpdate() { TrackMovement(); }

    void Create();
    void Refresh();
    void UpdateVisibility();
    void Project();
    void Apply();
    void Hide();
    void SyncWithRenderer();
    void TrackMovement();
    // Negates every normal and reverses every triangle's winding in every sub-mesh.
    static void FlipMesh(FenraEngine::Mesh* target);

private:
    bool CopyActive();
    void ReadLighting();
};
}
