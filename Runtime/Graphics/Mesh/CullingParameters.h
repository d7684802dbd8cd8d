#pragma once

// What the scene culling, the light and shadow culling and the level-of-
// detail selection read of the camera they cull for: one record per culling,
// filled by Camera::GetCullingParameters (CameraCulling.cpp).

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3.h"

struct AABB;
struct SceneNode;

inline constexpr int kCullingLayerCount = 32;
inline constexpr int kMaxCullingPlanes = 10;
inline constexpr int kFrustumPlaneCount = 6;

// Culling flags of a cull request.
enum CullingFlags : uint32_t
{
    // Cull even when the pre-cull callbacks left the camera disabled.
    kCullFlagIgnoreDisabled = 1u << 0,
    kCullFlagOcclusionCulling = 1u << 1,
    kCullFlagCullLightsAndShadows = 1u << 2,
    // Handed on to the shadow culling (its variant).
    kCullFlagShadowCullingVariant = 1u << 3,
};

// The flags word of the parameters: always 4, with 2 for occlusion culling
// and 8 when one combined view culled both stereo eyes.
enum CullingParameterFlags : uint32_t
{
    kCullingParametersOcclusion = 2,
    kCullingParametersBase = 4,
    kCullingParametersStereoCombined = 8,
};

enum LayerCullMode : int32_t
{
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct LODParameters
{
    int32_t isOrthographic;
    Vector3f cameraPosition;
    float fieldOfView;
    float orthographicSize;
    int32_t cameraPixelHeight;
};

// A filter the culling jobs run last over each range's survivors: it may
// shorten the index list (count in and out). Runs on job workers.
using CullingCallback = void (*)(const SceneNode* nodes, const AABB* bounds, int32_t* indices, int& count,
                                 void* userData);

struct CullingParameters
{
    LODParameters lodParameters;
    // The frustum of the culling matrix: left, right, bottom, top, near, far.
    Plane cullingPlanes[kMaxCullingPlanes];
    int32_t cullingPlaneCount;
    uint32_t cullingMask;
    uint64_t sceneCullingMask;
    // Planar mode: per layer the distance term of its far plane (the far
    // plane's base term plus the layer's distance, or the far distance for
    // a layer without one); spherical mode: the layers' own distances.
    float layerCullDistances[kCullingLayerCount];
    int32_t layerCullMode;
    // The normal of the planes of the planar layer distances: the far plane's.
    Vector3f layerCullPlaneNormal;
    // With combined stereo culling: the combined view-projection.
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Vector3f position;
    // The camera's forward axis, normalized.
    Vector3f viewDirection;
    float nearClip;
    float farClip;
    float projectionNear;
    float projectionFar;
    float fieldOfView;
    float aspect;
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    // The world-to-clip matrix, or the camera's own projection times the
    // world-to-camera matrix when the culling frustum is not a plain
    // perspective pyramid from the camera position (an oblique culling matrix).
    Matrix4x4f shadowCullingMatrix;
    Matrix4x4f inverseShadowCullingMatrix;
    Vector3f cameraUp;
    Vector3f cameraRight;
    float farPlaneWorldWidth;
    Vector3f cameraVelocity;
    // The camera frustum with its far plane at the shadow distance; the
    // second copy stays as culling made it while the shadow culling narrows the first.
    Plane shadowCullingPlanes[kFrustumPlaneCount];
    Plane cameraShadowCullingPlanes[kFrustumPlaneCount];
    float shadowCullingDistance;
    float layerCullDistancesForShadows[kCullingLayerCount];
    bool sphericalLayerCulling;
    Matrix4x4f stereoEyeViewProjection[2];
    int32_t cameraType;
    uint32_t flags;
    // The owner fields of the level-of-detail selection.
    uint32_t lodCullingMask;
    int32_t cameraInstanceID;
    int32_t lodReserved;
    CullingCallback cullingCallback;
    void* cullingCallbackUserData;
};
