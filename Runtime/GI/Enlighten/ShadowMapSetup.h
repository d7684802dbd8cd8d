#pragma once

// Preparing one light's shadow map for a camera's frame: on the main thread
// PrepareShadowMap turns the light's culled casters into a render-node
// queue, picks the map's size and format and the cascade splits, and makes
// a ShadowMapJobHeader; a worker job then builds the caster and draw lists,
// the caster bounds and the light's matrices (a cascade grid for
// directional lights, six cube faces for point lights, one frustum for spot
// lights) with the world-to-shadow matrices receivers read. The header is
// what RenderShadowMap (ShadowMapRendering.h) draws.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Vector4.h"

class CullResults;
class RenderNodeQueue;
class Shader;
class SharedMaterialData;
struct ActiveLight;
struct SharedLightData;

inline constexpr int kMaxShadowCascades = 4;

// Render-texture formats the shadow maps use.
enum ShadowMapFormat : int32_t
{
    kShadowMapFormatARGB32 = 0,
    kShadowMapFormatDepth = 1,
    kShadowMapFormatShadowMap = 3,
    kShadowMapFormatRGFloat = 12,
    kShadowMapFormatRFloat = 14,
    kShadowMapFormatRHalf = 15,
};

struct ShadowCascadeRecord
{
    bool valid = false;
    // Columns: the light's right, up and forward axes and the eye.
    Matrix4x4f lightToWorld = Matrix4x4f::identity;
    Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Matrix4x4f deviceViewProjection = Matrix4x4f::identity;
    // Texture bias x device projection x view.
    Matrix4x4f worldToShadowTexture = Matrix4x4f::identity;
    Vector3f sphereCenter{0, 0, 0};
    float sphereRadius = -1e9f;
    float texelSize[2] = {0.0f, 0.0f};
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

struct ShadowCasterRecord
{
    const AABB* bounds;
    int32_t nodeIndex;
    // Bit i: drawn into cascade i (spot and point lights keep 1).
    int32_t cascadeMask;
    int64_t firstDraw;
    int64_t endDraw;
};

struct ShadowDrawRecord
{
    int32_t subMesh;
    // Its shadow-caster pass is drawn.
    int32_t subShader;
    Shader* shader;
    const SharedMaterialData* material;
};

struct ShadowMapJobHeader : AsyncCommandArg
{
    // Takes a reference on the light's record; the destructor drops it.
    ShadowMapJobHeader(SharedLightData& light, const MinMaxAABB& casterBounds, const ShadowCullData& cull);
    ~ShadowMapJobHeader() override;

    SharedLightData* light;
    MinMaxAABB casterBounds;
    // The quality level's "shadowProjection": 0 close fit, 1 stable fit.
    int32_t shadowProjection = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool isCube = false;
    int32_t resolutionShift = 0;
    int32_t customResolution = 0;
    float nearPlaneOffset = 0.0f;
    int32_t textureFormat = kShadowMapFormatShadowMap;
    // 2 with 32-bit shadow maps preferred, else 1.
    int32_t depthSetting = 1;
    // Stable fit only.
    Matrix4x4f cameraProjection = Matrix4x4f::identity;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    MinMaxAABB fittedBounds;
    ShadowCullData cull;
    dynamic_array<ShadowCasterRecord> casters{kMemTempJobAlloc};
    dynamic_array<ShadowDrawRecord> draws{kMemTempJobAlloc};
    // Copied from the light by the set-up job.
    int32_t lightType = 0;
    float range = 0.0f;
    int32_t shadowType = 0;
    float shadowBias = 0.0f;
    float normalBias = 0.0f;
    float shadowNearPlane = 0.0f;
    Vector3f lightPosition{0, 0, 0};
    Vector3f lightDirection{0, 0, 1};
    // The casters' render nodes; owned by the header.
    RenderNodeQueue* nodes = nullptr;
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    JobFence setupFence;
    ShadowCascadeRecord cascades[kMaxShadowCascades];
    // Centre and squared radius.
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    int32_t gridColumns = 1;
    int32_t gridRows = 1;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t cascadesSetUp = 0;
    int32_t cascadeCount = 1;
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;
    bool useCascadedShadowMaps = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool reversedDepth = false;
    // How the device turns a projection's depth into the depth it stores:
    // clip depth remapped to 0..w, and window depth from -1..1 (the GL devices).
    bool clipDepthZeroToOne = false;
    bool windowDepthFromMinusOne = true;
    int32_t qualityShadows = 0;
    float shadowDistance = 0.0f;
};

// Null when nothing casts, the caster queue is empty or a point light finds
// no usable format; else the header with its set-up job scheduled. The
// header holds one reference, released with ReleaseShadowMapJobHeader.
ShadowMapJobHeader* PrepareShadowMap(CullResults& results, const ActiveLight& light, const ShadowCasterSet& casters,
                                     const ShadowCullData& cull);
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);
// The worker job's body: the light's values, the caster and draw lists, then the matrices.
void ShadowMapSetupJob(ShadowMapJobHeader& header);
// From the caster list and fitted bounds: the cascades (with their caster
// masks), the cube faces or the spot frustum, and the world-to-shadow matrices.
void SetupShadowMatrices(ShadowMapJobHeader& header);

// Per renderer type with culling-finished callbacks, the light's casters of
// that type handed to its callbacks with the light's world-to-light matrix.
void PrepareShadowCasterCustomRenderers(const CullResults& results, const ShadowCasterSet& casters,
                                        const SharedLightData& light);
// Power-of-two map size by the light type, its projected size on the
// viewport (fractions) and the viewport in pixels.
int CalculateShadowMapSize(int lightType, const float projectedSize[2], int viewportWidth, int viewportHeight,
                           int shift, int customResolution);
int GetShadowMapMaxSize(int lightType, int customResolution, int shift);
// Cascade splits of a directional light (others: one cascade).
void ComputeShadowSplits(int lightType, bool orthographic, int cascadeCount, float split2, const Vector3f& split4,
                         float nearPlane, float shadowFar, float distances[kMaxShadowCascades + 1],
                         float fractions[kMaxShadowCascades + 1]);
void CalculateCascadeCasterMasks(ShadowMapJobHeader& header);
// Copies the projection; with reversed depth its third row is negated.
void ApplyReversedDepthToProjection(bool reversed, const Matrix4x4f& source, Matrix4x4f& destination);
// World to shadow-map texture coordinates (x, y and stored depth in 0..1) of a light's projection and view.
Matrix4x4f ShadowTextureMatrix(const ShadowMapJobHeader& header, const Matrix4x4f& projection, const Matrix4x4f& view);
// The point light's face table: right, up and back axes of faces +x, -x, +y, -y, +z, -z.
void GetPointLightFaceAxes(int face, Vector3f& right, Vector3f& up, Vector3f& back);
