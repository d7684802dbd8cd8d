#pragma once

// A world object's silhouette on the terrain's front lip: one mesh of the
// object copied into a child drawn with the lighting's silhouette material,
// its vertices bent onto the terrain surface below, higher parts pushed
// farther back in depth. It shows only while the object is close enough
// above a surface and is projected again only when the object moves.

#include <cstdint>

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

    bool useOwnMesh;
    FenraEngine::Mesh* mesh;
    bool projectOnce;
    bool alignToParent;
    float angleX;
    float angleY;
    float angleZ;
    float shadowLengthScale;
    float depthScale;
    float lipDepthScale;
    float lipLiftScale;
    float maxHeight;
    bool followRenderer;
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
