#pragma once

// The culling of shadow casters while a camera is culled: the camera's
// shadow culling data (built once per cull), for each shadow-casting light a
// convex set of caster culling planes from the camera frustum and the light,
// and jobs that keep, per renderer list, the nodes that can cast a shadow
// into the view, with their joint bounds. The same data answers whether a
// receiver lies within the shadow distance.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Plane.h"

class Shader;
struct CullingParameters;
struct SceneNode;
class CullResults;

inline constexpr int kMaxShadowCasterPlanes = 10;
inline constexpr int kShadowCasterListCount = 5;

struct ShadowCullData
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f clipToWorld;
    Matrix4x4f worldToClip;
    uint32_t cullingMask = 0;
    Vector3f position;
    Vector3f forward;
    float forwardPlaneOffset = 0.0f;
    bool orthographic = false;
    // Left, right, bottom, top, near, far; the far plane lies at the shadow range.
    Plane planes[6];
    Vector3f fadeCenter;
    float fadeRadius = 1e15f;
    float fadeRadiusSquared = 1e30f;
    bool fadeEnabled = false;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float shadowRange = 0.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    float rangeOverFar = 1.0f;
    float layerCullDistances[32] = {};
    bool sphericalLayerCulling = false;
    // Filled when the camera renders: its projection, viewport in pixels and replacement shader.
    Matrix4x4f cameraProjection = Matrix4x4f::identity;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    bool stereo = false;
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
};

// The camera's data at the shadow range; stable fit (projection mode
// non-zero) gets the fade sphere.
void SetupShadowCullData(const CullingParameters& parameters, bool orthographic, int shadowProjection, float range,
                         ShadowCullData& out);

// Up to ten planes a caster must lie in front of to cast into the view.
// lightType 1 (directional) reads lightVector as its direction, others as
// the light's position.
int CalculateShadowCasterCullingPlanes(bool orthographic, const Plane (&frustum)[6], const Matrix4x4f& clipToWorld,
                                       const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                       Plane (&out)[kMaxShadowCasterPlanes], const bool (&excluded)[6],
                                       float nearFraction, float farFraction);

struct ShadowCasterContext
{
    const ShadowCullData* cull;
    bool excludeLightmapped;
    // The light's culling mask ANDed with the camera's.
    uint32_t cullingMask;
};
bool IsShadowCaster(const ShadowCasterContext& context, const SceneNode& node, const AABB& bounds);
bool IsInShadowRange(const ShadowCullData& cull, const AABB& bounds);

// Appends to kept the indices of the nodes [0, count) that lie in front of
// the planes and pass IsShadowCaster.
void CullCasterNodes(const ShadowCasterContext& context, const Plane* planes, int planeCount, const SceneNode* nodes,
                     const AABB* bounds, int count, dynamic_array<int32_t>& kept);

void MergeBounds(const MinMaxAABB* boxes, int count, MinMaxAABB* out);
MinMaxAABB BoundsOfIndices(const AABB* bounds, const int32_t* indices, int count);

// One light's casters: per renderer list the kept node indices, and their bounds.
struct ShadowCasterSet
{
    int32_t lightIndex = -1;
    int32_t planeCount = 0;
    Plane planes[kMaxShadowCasterPlanes];
    dynamic_array<int32_t> indices[kShadowCasterListCount] = {
        dynamic_array<int32_t>(kMemTempJobAlloc), dynamic_array<int32_t>(kMemTempJobAlloc),
        dynamic_array<int32_t>(kMemTempJobAlloc), dynamic_array<int32_t>(kMemTempJobAlloc),
        dynamic_array<int32_t>(kMemTempJobAlloc)};
    MinMaxAABB bounds;
    JobFence fence;
};

// The camera's shadow culling: its data and one caster set per shadow-casting active light.
struct ShadowCulling
{
    ShadowCullData data;
    dynamic_array<ShadowCasterSet*> casters{kMemTempJobAlloc};
    ~ShadowCulling();
};

// Schedules the caster jobs of every shadow-casting light of the results'
// active lights that casts this frame (directional; local in view, within
// the shadow distance and reaching the fade sphere), and gives each light
// its set's slot; each set's fence ends with its job.
void CullShadowCasters(CullResults& results, ShadowCulling& culling);
// The set of the light at that active-light index, or null.
const ShadowCasterSet* FindShadowCasters(const ShadowCulling& culling, int lightIndex);

// Whether a caster's bounds can shadow any part of the receivers' box. A
// directional light (lightType 1, lightVector its direction): the caster
// meets the box swept back toward the light (exact). Other lights
// (lightVector their position): the caster meets the hull of the light's
// position and the box, tested on the box axes and the axes across the
// light's ray to the box (never drops a caster that can shadow it).
bool CanShadowReceivers(const AABB& caster, const MinMaxAABB& receivers, int lightType, const Vector3f& lightVector);
// The set's casters that can shadow the receivers, with their bounds, in a
// new set (TempJob memory, the caller's to free), once the set's job is done;
// the set's planes are kept.
ShadowCasterSet* CullShadowCastersForReceivers(const ShadowCasterSet& set, const CullResults& results, int lightType,
                                               const Vector3f& lightVector, const MinMaxAABB& receivers);

