#include "Runtime/GI/Enlighten/ShadowMapSetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/SphereUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The devices here neither compare cube-map depths in the sampler nor encode
// distances in 8-bit colour cubes: point-light shadows are float distances.
constexpr bool kDeviceComparesCubeDepths = false;
constexpr bool kDeviceEncodesCubeShadows = false;

bool IsEmptyBounds(const MinMaxAABB& box)
{
    return (box.m_Min.x == kInfinity && box.m_Min.y == kInfinity && box.m_Min.z == kInfinity) ||
           (box.m_Max.x == -kInfinity && box.m_Max.y == -kInfinity && box.m_Max.z == -kInfinity);
}

int NextPowerOfTwo(int n)
{
    if (n <= 0)
        return 0;
    uint32_t v = uint32_t(n) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}

// Scales x, y and z by 0.5 and offsets them by 0.5: clip space to texture space.
Matrix4x4f TextureBias()
{
    Matrix4x4f bias = Matrix4x4f::identity;
    for (int i = 0; i < 3; ++i)
    {
        bias.Get(i, i) = 0.5f;
        bias.Get(i, 3) = 0.5f;
    }
    return bias;
}

float ShadowNearOfRange(float shadowNearPlane, float range)
{
    return std::max(shadowNearPlane, std::min(0.01f * range, 0.1f));
}

void Grow(MinMaxAABB& box, const AABB& bounds)
{
    box.m_Min = Min(box.m_Min, bounds.GetMin());
    box.m_Max = Max(box.m_Max, bounds.GetMax());
}

void RunSetupJob(void* data)
{
    ShadowMapSetupJob(*static_cast<ShadowMapJobHeader*>(data));
}

// The caster and draw lists of the queue's nodes, with the fitted caster bounds.
void BuildCasterLists(ShadowMapJobHeader& header)
{
    const RenderNodeQueue& queue = *header.nodes;
    const ShadowCullData& cull = header.cull;
    const GloamtexShader* replacement =
        cull.replacementShader != nullptr ? cull.replacementShader->GetGloamtexShader() : nullptr;
    MinMaxAABB outside;
    const int count = int(queue.GetNodes().size());
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        if (node.nodeKind != kRenderNodeRenderer || node.materials == nullptr)
            continue;
        const bool insideRange = header.lightType != kLightDirectional || TestPlanesAABB(node.worldBounds, cull.planes);
        const int64_t first = int64_t(header.draws.size());
        for (int j = 0; j < node.materialCount; ++j)
        {
            const SharedMaterialData* material = node.materials[j].material;
            Shader* shader = material != nullptr ? material->shader : nullptr;
            const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
            if (runtime == nullptr)
                continue;
            int subShader = runtime->m_ActiveSubShader;
            const GloamtexShader* drawn = runtime;
            Shader* drawnShader = shader;
            if (replacement != nullptr)
            {
                subShader = SelectReplacementSubShader(*runtime, replacement, cull.replacementTagID, material);
                drawn = replacement;
                drawnShader = cull.replacementShader;
            }
            if (subShader < 0 || size_t(subShader) >= drawn->m_SubShaders.size() ||
                drawn->m_SubShaders[size_t(subShader)]->FindShadowCasterPass() < 0)
                continue;
            const int subMeshCount = int(node.staticBatchSubMeshCount);
            const int slot = subMeshCount == 0 || j < subMeshCount ? j : subMeshCount - 1;
            header.draws.push_back({int32_t(node.staticBatchFirstSubMesh) + slot, int32_t(subShader), drawnShader,
                                    material});
        }
        const int64_t end = int64_t(header.draws.size());
        if (end == first)
            continue;
        header.casters.push_back({&node.worldBounds, int32_t(i), 1, first, end});
        Grow(insideRange ? header.fittedBounds : outside, node.worldBounds);
    }
    // Casters outside the shadow-distance frustum count only when none lies inside.
    if (IsEmptyBounds(header.fittedBounds))
    {
        header.fittedBounds.m_Min = Min(header.fittedBounds.m_Min, outside.m_Min);
        header.fittedBounds.m_Max = Max(header.fittedBounds.m_Max, outside.m_Max);
    }
}

Matrix4x4f Perspective(float fieldOfView, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    projection.SetPerspective(fieldOfView, 1.0f, nearPlane, farPlane);
    return projection;
}

void SetupPointFaces(ShadowMapJobHeader& header)
{
    const float nearPlane = ShadowNearOfRange(header.shadowNearPlane, header.range);
    const Matrix4x4f projection = Perspective(90.0f, nearPlane, 1.01f * header.range);
    for (int face = 0; face < 6; ++face)
    {
        Vector3f right, up, back;
        GetPointLightFaceAxes(face, right, up, back);
        Matrix4x4f rotation;
        rotation.SetRows(right, up, back);
        Matrix4x4f translate;
        translate.SetTranslate(-header.lightPosition);
        header.faceViews[face] = rotation * translate;
        header.faceProjections[face] = projection;
        header.faceDirections[face] = -back;
    }
}

void SetupSpot(ShadowMapJobHeader& header)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    header.spotView = flip * header.light->worldToLight;
    header.spotProjection =
        Perspective(header.light->m_SpotAngle, ShadowNearOfRange(header.shadowNearPlane, header.range), header.range);
    header.worldToShadow[0] = ShadowTextureMatrix(header, header.spotProjection, header.spotView);
}

Vector3f ToLightSpace(const Vector3f& point, const Vector3f& right, const Vector3f& up, const Vector3f& forward)
{
    return Vector3f(Dot(point, right), Dot(point, up), Dot(point, forward));
}

// One cascade of a directional light (step 2 of the cascade set-up).
void SetupCascade(ShadowMapJobHeader& header, int m, const Vector3f corners[8], float usable)
{
    ShadowCascadeRecord& record = header.cascades[m];
    record = ShadowCascadeRecord();
    record.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    if (usable <= 1e-5f || IsEmptyBounds(header.fittedBounds))
        return;
    const ShadowCullData& cull = header.cull;
    const bool stable = header.shadowProjection == 1;
    const float nearPlane = cull.projectionNear;
    const float span = cull.projectionFar - nearPlane;
    record.splitNear = nearPlane + span * usable * header.splitFractions[m];
    record.splitFar = nearPlane + span * usable * header.splitFractions[m + 1];
    Vector3f slice[8];
    GetFrustumSlice(corners, usable * header.splitFractions[m], usable * header.splitFractions[m + 1], slice);

    const Vector3f right = header.light->lightToWorld.GetAxisX();
    const Vector3f up = header.light->lightToWorld.GetAxisY();
    const Vector3f forward = header.lightDirection;
    const Vector3f centre = header.fittedBounds.GetCenter();
    const float radius = Magnitude(header.fittedBounds.GetExtent());
    Vector3f eye = centre - forward * (radius * 1.2f);

    Vector3f boxMin, boxMax;
    if (stable)
    {
        const Sphere sphere = GetFrustumBoundingSphere(slice);
        record.splitFar = std::min(cull.shadowRange, sphere.m_Radius + std::fabs(sphere.m_Center.z));
        const Vector3f worldCentre = header.cameraToWorld.MultiplyPoint3(sphere.m_Center);
        record.sphereCenter = worldCentre;
        record.sphereRadius = sphere.m_Radius;
        const Vector3f local = ToLightSpace(worldCentre - eye, right, up, forward);
        const Vector3f extent(sphere.m_Radius, sphere.m_Radius, sphere.m_Radius);
        boxMin = local - extent;
        boxMax = local + extent;
    }
    else
    {
        dynamic_array<Vector3f> hull(kMemTempJobAlloc);
        GetFrustumBoxExtrusionPoints(slice, forward, header.fittedBounds, hull);
        if (hull.empty())
            return;
        boxMin = Vector3f(kInfinity, kInfinity, kInfinity);
        boxMax = -boxMin;
        for (const Vector3f& point : hull)
        {
            const Vector3f local = ToLightSpace(point - eye, right, up, forward);
            boxMin = Min(boxMin, local);
            boxMax = Max(boxMax, local);
        }
    }
    float rangeX = boxMax.x - boxMin.x;
    float rangeY = boxMax.y - boxMin.y;
    const float rangeZ = boxMax.z - boxMin.z;
    if (header.cascadeCount >= 2)
    {
        rangeX += rangeX / float(header.tileWidth) * 10.0f;
        rangeY += rangeY / float(header.tileHeight) * 10.0f;
    }
    record.texelSize[0] = rangeX / float(header.tileWidth);
    record.texelSize[1] = rangeY / float(header.tileHeight);

    // Snap the eye to whole texels so the map does not swim as the camera moves.
    const Vector3f boxCentreLocal = (boxMin + boxMax) * 0.5f;
    const Vector3f boxCentre = eye + right * boxCentreLocal.x + up * boxCentreLocal.y + forward * boxCentreLocal.z;
    const double offsetX = record.texelSize[0] > 0.0f ? std::fmod(double(Dot(boxCentre, right)), double(record.texelSize[0])) : 0.0;
    const double offsetY = record.texelSize[1] > 0.0f ? std::fmod(double(Dot(boxCentre, up)), double(record.texelSize[1])) : 0.0;
    const float halfDepth = rangeZ * 0.5f;
    eye = boxCentre - right * float(offsetX) - up * float(offsetY) - forward * (halfDepth * 1.2f);
    record.lightToWorld.SetAxesAndPosition(eye, right, up, forward);

    record.nearPlane = 0.1f * halfDepth - 10.0f * std::max(header.nearPlaneOffset, 0.0f);
    record.farPlane = 2.3f * halfDepth;
    record.projection.SetOrtho(-rangeX * 0.5f, rangeX * 0.5f, -rangeY * 0.5f, rangeY * 0.5f, record.nearPlane,
                               record.farPlane);
    Matrix4x4f lookingAlong;
    lookingAlong.SetAxesAndPosition(eye, right, up, -forward);
    InvertAffineMatrix4x4(lookingAlong, record.view);
    Matrix4x4f device;
    ApplyReversedDepthToProjection(header.reversedDepth, record.projection, device);
    record.deviceViewProjection = device * record.view;
    record.worldToShadowTexture = ShadowTextureMatrix(header, record.projection, record.view);
    record.valid = true;
}

void SetupCascades(ShadowMapJobHeader& header)
{
    static constexpr int kColumns[5] = {1, 1, 2, 1, 2};
    static constexpr int kRows[5] = {1, 1, 1, 1, 2};
    const int count = header.cascadeCount;
    const bool inTable = count >= 1 && count <= 4;
    header.gridColumns = inTable ? kColumns[count] : 1;
    header.gridRows = inTable ? kRows[count] : 1;
    header.tileWidth = header.width / header.gridColumns;
    header.tileHeight = header.height / header.gridRows;

    // The share of the camera frustum the shadow distance covers, and its corners.
    const ShadowCullData& cull = header.cull;
    const bool stable = header.shadowProjection == 1;
    float a = 1.0f;
    Vector3f corners[8];
    bool closeFitCorners = !stable;
    if (stable)
    {
        Matrix4x4f inverse;
        InvertMatrix4x4(header.cameraProjection, inverse);
        Vector4f far(inverse.Get(0, 0) + inverse.Get(0, 1) + inverse.Get(0, 2) + inverse.Get(0, 3),
                     inverse.Get(1, 0) + inverse.Get(1, 1) + inverse.Get(1, 2) + inverse.Get(1, 3),
                     inverse.Get(2, 0) + inverse.Get(2, 1) + inverse.Get(2, 2) + inverse.Get(2, 3),
                     inverse.Get(3, 0) + inverse.Get(3, 1) + inverse.Get(3, 2) + inverse.Get(3, 3));
        if (std::fabs(far.w) <= 1e-7f)
        {
            closeFitCorners = true;
        }
        else
        {
            const Vector3f corner(far.x / far.w, far.y / far.w, far.z / far.w);
            const float ratio = Magnitude(corner) / cull.projectionFar;
            const float d = ratio * ratio;
            const float v = cull.orthographic ? 0.4f : 0.4f * std::clamp(1.0f - cull.fieldOfView / 180.0f, 0.0f, 1.0f);
            a = (v + std::sqrt(std::max(0.0f, v * v + d * (1.0f - v) * (1.0f - v) - d * v * v))) / d;
            GetFrustumCorners(inverse, corners);
        }
    }
    if (closeFitCorners)
        GetFrustumCorners(cull.clipToWorld, corners);
    const float usable = (cull.shadowRange * a - cull.projectionNear) / (cull.projectionFar - cull.projectionNear);

    int m = 0;
    for (int row = 0; row < header.gridRows; ++row)
    {
        for (int column = 0; column < header.gridColumns && m < count; ++column, ++m)
        {
            SetupCascade(header, m, corners, usable);
            ShadowCascadeRecord& record = header.cascades[m];
            header.splitSpheres[m] = record.valid && stable ? Vector4f(record.sphereCenter.x, record.sphereCenter.y,
                                                                       record.sphereCenter.z,
                                                                       record.sphereRadius * record.sphereRadius)
                                                            : Vector4f(0.0f, 0.0f, 0.0f, 1e18f);
        }
    }
    header.cascadesSetUp = m;
    CalculateCascadeCasterMasks(header);
    m = 0;
    for (int row = 0; row < header.gridRows; ++row)
    {
        for (int column = 0; column < header.gridColumns && m < count; ++column, ++m)
        {
            if (!header.cascades[m].valid)
                continue;
            Matrix4x4f tile = Matrix4x4f::identity;
            tile.Get(0, 0) = 1.0f / float(header.gridColumns);
            tile.Get(1, 1) = 1.0f / float(header.gridRows);
            tile.Get(0, 3) = float(column) / float(header.gridColumns);
            tile.Get(1, 3) = float(row) / float(header.gridRows);
            header.worldToShadow[m] = tile * header.cascades[m].worldToShadowTexture;
        }
    }
}

// How far a caster's shadow reaches along the light before it leaves the camera frustum.
float ExtrudeCasterAlongLight(const AABB& bounds, const Vector3f& direction, const Plane (&planes)[6])
{
    float t = 0.0f;
    int plane = -1;
    for (int i = 0; i < 6; ++i)
    {
        const float facing = Dot(planes[i].m_Normal, direction);
        if (facing >= 0.0f)
            continue;
        const float distance = -planes[i].GetDistanceToPoint(bounds.m_Center) / facing;
        if (distance >= 0.0f && (plane < 0 || distance < t))
        {
            t = distance;
            plane = i;
        }
    }
    if (plane < 0)
        return 0.0f;
    const float e = Magnitude(bounds.m_Extent);
    const float cosine = std::fabs(planes[plane].GetDistanceToPoint(bounds.m_Center)) / (t + 1e-4f);
    const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    return t + e / (cosine / std::max(sine, 1e-6f) + 1e-4f);
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return Dot(d, d);
}
}  // namespace

ShadowMapJobHeader::ShadowMapJobHeader(SharedLightData& lightData, const MinMaxAABB& bounds,
                                       const ShadowCullData& cullData)
    : AsyncCommandArg(kMemTempJobAlloc), light(&lightData), casterBounds(bounds), cull(cullData)
{
    light->AddRef();
    for (int i = 0; i < kMaxShadowCascades; ++i)
    {
        splitSpheres[i] = Vector4f(0.0f, 0.0f, 0.0f, -kInfinity);
        worldToShadow[i] = Matrix4x4f();
        std::fill(worldToShadow[i].GetPtr(), worldToShadow[i].GetPtr() + 16, 0.0f);
    }
    for (int face = 0; face < 6; ++face)
    {
        std::fill(faceViews[face].GetPtr(), faceViews[face].GetPtr() + 16, 0.0f);
        std::fill(faceProjections[face].GetPtr(), faceProjections[face].GetPtr() + 16, 0.0f);
        faceDirections[face] = Vector3f(0, 0, 0);
    }
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    WaitForJob(setupFence);
    if (nodes != nullptr)
        FENRA_DELETE(nodes, kMemTempJobAlloc);
    light->Release();
}

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    if (header != nullptr)
        header->Release();
}

int GetShadowMapMaxSize(int lightType, int customResolution, int shift)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool large = caps.videoMemoryMB >= 480;
    const bool custom = customResolution > 0;
    if (lightType == kLightPoint)
    {
        const int cap = std::min(caps.maxCubeMapSize, 8192);
        return custom ? cap : std::min(cap, large ? 1024 : 512);
    }
    const int cap = std::min(caps.maxRenderTextureSize, 8192);
    if (lightType == kLightSpot)
        return custom ? cap : std::min(cap, large ? 2048 : 1024);
    if (lightType == kLightDirectional)
    {
        if (custom)
            return cap;
        if (shift == 0)
            return std::min(cap, large ? 4096 : 2048);
        return std::min(cap, large ? 2048 : 1024);
    }
    return 8192;
}

int CalculateShadowMapSize(int lightType, const float projectedSize[2], int viewportWidth, int viewportHeight,
                           int shift, int customResolution)
{
    int size = 0;
    const float w = float(viewportWidth);
    const float h = float(viewportHeight);
    if (customResolution > 0)
        size = NextPowerOfTwo(customResolution);
    else if (lightType == kLightSpot)
        size = NextPowerOfTwo(int(2.0f * std::max(projectedSize[0] * w, projectedSize[1] * h))) >> shift;
    else if (lightType == kLightDirectional)
        size = NextPowerOfTwo(int(float(int(std::max(w, h))) * 3.8f)) >> shift;
    else if (lightType == kLightPoint)
        size = NextPowerOfTwo(int(std::max(projectedSize[0] * w, projectedSize[1] * h))) >> shift;
    else
        return 128;
    const int maximum = GetShadowMapMaxSize(lightType, customResolution, shift);
    const int minimum = lightType == kLightDirectional ? 32 : 16;
    return size < minimum ? minimum : std::min(size, maximum);
}

void ComputeShadowSplits(int lightType, bool orthographic, int cascadeCount, float split2, const Vector3f& split4,
                         float nearPlane, float shadowFar, float distances[kMaxShadowCascades + 1],
                         float fractions[kMaxShadowCascades + 1])
{
    int count = 1;
    if (lightType == kLightDirectional && !orthographic)
        count = std::clamp(cascadeCount, 1, kMaxShadowCascades);
    fractions[0] = 0.0f;
    fractions[count] = 1.0f;
    if (count == 4)
    {
        fractions[1] = split4.x;
        fractions[2] = split4.y;
        fractions[3] = split4.z;
    }
    else if (count == 2)
    {
        fractions[1] = split2;
    }
    else if (count == 3)
    {
        // Only one and four cascades have splits of their own: three split evenly.
        fractions[1] = 1.0f / 3.0f;
        fractions[2] = 2.0f / 3.0f;
    }
    for (int k = 0; k <= count; ++k)
        distances[k] = nearPlane + (shadowFar - nearPlane) * fractions[k];
    for (int k = count + 1; k <= kMaxShadowCascades; ++k)
    {
        distances[k] = distances[k - 1] * 1.01f;
        fractions[k] = fractions[k - 1] * 1.01f;
    }
}

Matrix4x4f ShadowTextureMatrix(const ShadowMapJobHeader& header, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    Matrix4x4f device;
    ApplyReversedDepthToProjection(header.reversedDepth, projection, device);
    if (header.clipDepthZeroToOne)
    {
        for (int column = 0; column < 4; ++column)
            device.Get(2, column) = 0.5f * device.Get(2, column) + 0.5f * device.Get(3, column);
    }
    Matrix4x4f bias = TextureBias();
    if (!header.windowDepthFromMinusOne)
    {
        bias.Get(2, 2) = 1.0f;
        bias.Get(2, 3) = 0.0f;
    }
    return bias * device * view;
}

void ApplyReversedDepthToProjection(bool reversed, const Matrix4x4f& source, Matrix4x4f& destination)
{
    destination = source;
    if (!reversed)
        return;
    for (int index : {2, 6, 10, 14})
        destination[index] = -destination[index];
}

void GetPointLightFaceAxes(int face, Vector3f& right, Vector3f& up, Vector3f& back)
{
    static const float kFaces[6][9] = {
        {0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, -1, 0},
        {1, 0, 0, 0, 0, -1, 0, 1, 0},   {1, 0, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
    };
    const float* f = kFaces[std::clamp(face, 0, 5)];
    right = Vector3f(f[0], f[1], f[2]);
    up = Vector3f(f[3], f[4], f[5]);
    back = Vector3f(f[6], f[7], f[8]);
}

void CalculateCascadeCasterMasks(ShadowMapJobHeader& header)
{
    const int count = header.cascadesSetUp;
    const bool stable = header.shadowProjection == 1;
    if (count <= 1 && !stable)
        return;
    const ShadowCullData& cull = header.cull;
    const Vector3f right = header.light->lightToWorld.GetAxisX();
    const Vector3f up = header.light->lightToWorld.GetAxisY();
    const Vector3f forward = header.lightDirection;

    // Each cascade's culling volume: its near and far planes and the silhouette along their edges.
    struct Volume
    {
        Plane planes[kMaxShadowCasterPlanes];
        int count = 0;
    } volumes[kMaxShadowCascades];
    Vector3f sphereLocal[kMaxShadowCascades];
    for (int m = 0; m < count; ++m)
    {
        const ShadowCascadeRecord& record = header.cascades[m];
        if (!record.valid)
            continue;
        sphereLocal[m] = ToLightSpace(record.sphereCenter, right, up, forward);
        if (count < 2)
            continue;
        Plane planes[6];
        std::copy(cull.planes, cull.planes + 6, planes);
        planes[4].m_Distance = -Dot(planes[4].m_Normal, cull.position + cull.forward * record.splitNear);
        planes[5].m_Distance = -Dot(planes[5].m_Normal, cull.position + cull.forward * record.splitFar);
        const bool excluded[6] = {true, true, true, true, m == 0, m == count - 1};
        volumes[m].count = CalculateShadowCasterCullingPlanes(
            cull.orthographic, planes, cull.clipToWorld, cull.position, kLightDirectional, forward, volumes[m].planes,
            excluded, cull.projectionNear > 0.0f ? record.splitNear / cull.projectionNear : 1.0f,
            cull.projectionFar > 0.0f ? record.splitFar / cull.projectionFar : 1.0f);
    }

    const int allBits = (1 << count) - 1;
    for (ShadowCasterRecord& caster : header.casters)
    {
        int mask = allBits;
        if (stable)
        {
            mask = 0;
            const AABB& bounds = *caster.bounds;
            const float e = Magnitude(bounds.m_Extent);
            const float reach = ExtrudeCasterAlongLight(bounds, forward, cull.planes);
            const Vector3f start = bounds.m_Center;
            const Vector3f end = start + forward * reach;
            const Vector3f startLocal = ToLightSpace(start, right, up, forward);
            for (int j = 0; j < count; ++j)
            {
                const ShadowCascadeRecord& record = header.cascades[j];
                if (!record.valid)
                    continue;
                const float dx = startLocal.x - sphereLocal[j].x;
                const float dy = startLocal.y - sphereLocal[j].y;
                const float r = record.sphereRadius;
                if (dx * dx + dy * dy > (e + r) * (e + r) || startLocal.z - e > sphereLocal[j].z + r)
                    continue;
                mask |= 1 << j;
                const float r2 = r * r;
                if (r2 > e * e + SquaredDistance(record.sphereCenter, start) &&
                    r2 > e * e + SquaredDistance(record.sphereCenter, end))
                    break;
            }
        }
        if (count > 1)
        {
            for (int j = 0; j < count; ++j)
            {
                if ((mask & (1 << j)) != 0 && volumes[j].count > 0 &&
                    !TestPlanesAABB(*caster.bounds, volumes[j].planes, volumes[j].count))
                    mask &= ~(1 << j);
            }
        }
        caster.cascadeMask = mask;
    }
}

void ShadowMapSetupJob(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    header.lightPosition = light.GetPosition();
    header.lightDirection = light.GetForward();
    header.lightType = light.m_Type;
    header.range = light.GetRange();
    header.shadowType = light.m_Shadows.m_Type;
    header.shadowBias = light.m_Shadows.m_Bias;
    header.normalBias = light.m_Shadows.m_NormalBias;
    header.shadowNearPlane = light.m_Shadows.m_NearPlane;

    BuildCasterLists(header);
    SetupShadowMatrices(header);
}

void SetupShadowMatrices(ShadowMapJobHeader& header)
{
    for (Matrix4x4f& matrix : header.worldToShadow)
    {
        std::fill(matrix.GetPtr(), matrix.GetPtr() + 16, 0.0f);
        matrix.Get(3, 3) = 1.0f;
        if (header.reversedDepth)
            matrix.Get(2, 3) = 1.0f;
    }
    if (header.casters.empty())
        return;
    if (header.lightType == kLightDirectional)
        SetupCascades(header);
    else if (header.lightType == kLightPoint)
        SetupPointFaces(header);
    else
        SetupSpot(header);
}

void PrepareShadowCasterCustomRenderers(const CullResults& results, const ShadowCasterSet& set,
                                        const SharedLightData& light)
{
    dynamic_array<BaseRenderer*> gathered[kNamedRendererTypeCount];
    bool any = false;
    for (int type = 0; type < kNamedRendererTypeCount; ++type)
        any |= GetRendererCullingCallbacks(type)->GetCount() > 0;
    if (!any)
        return;
    const CullingOutput& output = results.GetOutput();
    for (int k = 0; k < kShadowCasterListCount && k < kVisibleListCount; ++k)
    {
        for (int32_t index : set.indices[k])
        {
            BaseRenderer* renderer = output.lists[k].nodes[index].renderer;
            const int type = renderer != nullptr ? int(renderer->GetRendererType() & 0x3F) : -1;
            if (type >= 0 && type < kNamedRendererTypeCount && GetRendererCullingCallbacks(type)->GetCount() > 0)
                gathered[type].push_back(renderer);
        }
    }
    for (int type = 0; type < kNamedRendererTypeCount; ++type)
    {
        if (!gathered[type].empty())
            GetRendererCullingCallbacks(type)->Invoke(gathered[type].data(), int(gathered[type].size()),
                                                      results.GetParameters(), light.worldToLight);
    }
}

ShadowMapJobHeader* PrepareShadowMap(CullResults& results, const ActiveLight& active, const ShadowCasterSet& set,
                                     const ShadowCullData& cull)
{
    if (active.lightData == nullptr || IsEmptyBounds(set.bounds))
        return nullptr;
    JobFence casterFence = set.fence;
    WaitForJob(casterFence);
    const SharedLightData& light = *active.lightData;
    const CullingOutput& output = results.GetOutput();
    PrepareShadowCasterCustomRenderers(results, set, light);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting level = quality != nullptr ? quality->GetCurrent() : QualitySetting();
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool cascaded = graphics != nullptr && graphics->GetActiveTierSettings().useCascadedShadowMaps;
    const bool prefer32 = graphics != nullptr && graphics->GetActiveTierSettings().prefer32BitShadowMaps;
    const BuildSettings* build = GetBuildSettingsIfExists();

    auto* header = FENRA_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(*active.lightData, set.bounds, cull);
    header->customResolution = light.m_Shadows.m_CustomResolution;
    const int resolution = light.m_Shadows.m_Resolution == -1 ? level.shadowResolution : light.m_Shadows.m_Resolution;
    header->resolutionShift = 3 - std::clamp(resolution, 0, 3);
    header->cascadeCount = light.m_Type == kLightDirectional && !cull.orthographic && cascaded
                               ? std::clamp(level.shadowCascades, 1, kMaxShadowCascades)
                               : 1;
    ComputeShadowSplits(light.m_Type, cull.orthographic, header->cascadeCount, level.shadowCascade2Split,
                        level.shadowCascade4Split, cull.projectionNear, cull.shadowRange, header->splitDistances,
                        header->splitFractions);
    header->shadowProjection = level.shadowProjection;
    if (header->shadowProjection == 1)
    {
        header->cameraProjection = cull.cameraProjection;
        header->cameraToWorld = cull.cameraToWorld;
    }
    header->useCascadedShadowMaps = cascaded;
    header->hasShadows = build == nullptr || build->GetValues().hasShadows;
    header->hasSoftShadows = build == nullptr || build->GetValues().hasSoftShadows;
    header->qualityShadows = level.shadows;
    header->shadowDistance = level.shadowDistance;
    header->nearPlaneOffset = level.shadowNearPlaneOffset;

    // The casters' render nodes, from the light's culled lists.
    header->nodes = FENRA_NEW(RenderNodeQueue, kMemTempJobAlloc)(kMemTempJobAlloc);
    VisibleNodeList lists[kVisibleListCount];
    for (int k = 0; k < kVisibleListCount && k < kShadowCasterListCount; ++k)
        lists[k] = {output.lists[k].nodes, set.indices[k].data(), int(set.indices[k].size())};
    RenderNodePrepareJobData* prepare = PrepareRenderNodes(*header->nodes, lists, nullptr, 0);
    if (prepare == nullptr)
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    header->depthSetting = prefer32 ? 2 : 1;

    float projected[2] = {active.screenRects[0].width, active.screenRects[0].height};
    if (active.stereo)
    {
        projected[0] = std::max(projected[0], active.screenRects[1].width);
        projected[1] = std::max(projected[1], active.screenRects[1].height);
    }
    const int size = CalculateShadowMapSize(light.m_Type, projected, int(cull.viewportWidth), int(cull.viewportHeight),
                                            header->resolutionShift, header->customResolution);
    header->width = header->height = size;

    const GraphicsCaps& caps = GetGraphicsCaps();
    bool usable = true;
    if (light.m_Type == kLightPoint)
    {
        header->isCube = true;
        if (!caps.hasDepthTextures)
            usable = false;
        else if (kDeviceComparesCubeDepths)
            header->textureFormat = kShadowMapFormatShadowMap;
        else if (kDeviceEncodesCubeShadows)
        {
            header->textureFormat = kShadowMapFormatARGB32;
            usable = caps.supportsRenderTextureFormat[kShadowMapFormatARGB32];
        }
        else
        {
            usable = false;
            for (int format : {kShadowMapFormatRFloat, kShadowMapFormatRGFloat, kShadowMapFormatRHalf})
            {
                if (caps.supportsRenderTextureFormat[format])
                {
                    header->textureFormat = format;
                    usable = true;
                    break;
                }
            }
        }
    }
    else
    {
        if (header->cascadeCount == 2)
            header->height = size / 2;
        header->textureFormat = caps.hasNativeShadowMaps ? kShadowMapFormatShadowMap : kShadowMapFormatDepth;
    }
    const bool added = FinishPrepareRenderNodes(prepare);
    (void)added;
    if (!usable || header->nodes->GetNodes().empty())
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    header->reversedDepth = caps.usesReverseZ;
    header->clipDepthZeroToOne = !caps.usesMinusOneToOneClipDepth;
    const int renderer = GetRunningRenderer();
    header->windowDepthFromMinusOne = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                                      renderer == kGfxRendererOpenGLCore;
    ScheduleJob(header->setupFence, &RunSetupJob, header);
    return header;
}
