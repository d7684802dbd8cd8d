/*
 * Finds, for each shadowed light, the renderers that may cast a shadow into the camera's view.
 * SetupShadowCullData must fill the shared camera data first; CullShadowCasters then builds a
 * plane set per light on the calling thread and schedules one job per light. The job filters the
 * culling output's node lists by planes, layers and light volume, and writes the surviving indices
 * and their bounds into a ShadowCasterSet. A set may be read only after its fence, which
 * FindShadowCasters waits for. CullShadowCastersForReceivers can then narrow a set to the casters
 * able to shadow a given receiver box.
 */
#include "Runtime/GI/Enlighten/ShadowCasterCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/LightShaderConstants.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"

namespace
{
// Walks the four side planes so that neighbours in the ring share an edge. Planes 0 and 1 face
// each other, as do 2 and 3, so counting straight from 0 to 3 would pair planes without a common
// edge.
constexpr int kRing[4] = {0, 2, 1, 3};
// The clip-space direction of each frustum plane.
const Vector3f kClipDirections[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

Vector3f ClipToWorld(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const float x = clipToWorld.Get(0, 0) * clip.x + clipToWorld.Get(0, 1) * clip.y + clipToWorld.Get(0, 2) * clip.z +
                    clipToWorld.Get(0, 3);
    const float y = clipToWorld.Get(1, 0) * clip.x + clipToWorld.Get(1, 1) * clip.y + clipToWorld.Get(1, 2) * clip.z +
                    clipToWorld.Get(1, 3);
    const float z = clipToWorld.Get(2, 0) * clip.x + clipToWorld.Get(2, 1) * clip.y + clipToWorld.Get(2, 2) * clip.z +
                    clipToWorld.Get(2, 3);
    const float w = clipToWorld.Get(3, 0) * clip.x + clipToWorld.Get(3, 1) * clip.y + clipToWorld.Get(3, 2) * clip.z +
                    clipToWorld.Get(3, 3);
    // A point with zero w has no finite position; the origin stands in for it and avoids the
    // division by zero.
    if (w == 0.0f)
        return Vector3f(0, 0, 0);
    return Vector3f(x / w, y / w, z / w);
}

// What EdgePlane needs about camera and light. For a directional light lightVector is the unit
// direction the light travels in, otherwise the light's position. The two fractions shorten the
// camera-to-corner distance of near and far corners and apply to perspective cameras only.
struct PlaneInputs
{
    bool orthographic;
    const Plane* frustum;
    const Matrix4x4f* clipToWorld;
    Vector3f cameraPosition;
    bool directional;
    Vector3f lightVector;
    float nearFraction;
    float farFraction;
};

// The plane through the common edge of planes a and b (c the third plane that ends it).
bool EdgePlane(const PlaneInputs& in, int a, int b, int c, Plane& out)
{
    const Vector3f base = kClipDirections[a] + kClipDirections[b];
    // Adding two plane directions gives the middle of their shared edge in clip space, and c moves
    // to its two ends. For a = 0, b = 2, c = 5 the middle is (-1, -1, 0) and the ends are (-1, -1,
    // -1) and (-1, -1, 1).
    Vector3f ends[2] = {base - kClipDirections[c], base + kClipDirections[c]};
    const Vector3f clipEnds[2] = {ends[0], ends[1]};
    for (int k = 0; k < 2; ++k)
    {
        ends[k] = ClipToWorld(*in.clipToWorld, clipEnds[k]);
        if (!in.orthographic)
        {
            // The sign of the clip z tells a near corner from a far one, so the clip positions are
            // kept aside while ends is overwritten with world positions.
            const float f = clipEnds[k].z < 0.0f ? in.nearFraction : in.farFraction;
            // Perspective corners lie on rays through the camera, so scaling the distance slides a
            // corner along its own side edge. With a far fraction of 0.15, a far corner at depth
            // 1000 moves to depth 150.
            ends[k] = in.cameraPosition + (ends[k] - in.cameraPosition) * f;
        }
    }
    const Vector3f edge = ends[1] - ends[0];
    Vector3f normal;
    if (in.directional)
    {
        const float edgeLength = Magnitude(edge);
        if (edgeLength <= 0.0f)
            return false;
        // The plane holds the edge and the light direction. Both are unit vectors, so the length
        // of the product is the sine of their angle; below 0.001, about 0.06 degrees, they are
        // nearly parallel and give no dependable plane.
        normal = Cross(edge / edgeLength, in.lightVector);
        if (Magnitude(normal) < 0.001f)
            return false;
    }
    else
    {
        // For a local light the plane goes through the edge and the light's position. The product
        // shrinks to zero when the light lies on the line of the edge or the edge has no length.
        normal = Cross(edge, in.lightVector - ends[0]);
        if (Magnitude(normal) < 1e-5f)
            return false;
    }
    normal = Normalize(normal);
    // The cross product's sign depends on the order of the edge's ends, so the normal is turned to
    // the side that the two frustum planes keep.
    if (Dot(normal, in.frustum[a].m_Normal + in.frustum[b].m_Normal) < 0.0f)
        normal = normal * -1.0f;
    out = Plane(normal, -Dot(normal, ends[0]));
    return true;
}

// True only when the whole box is on the negative side; a box that straddles the plane is not
// behind it.
bool BehindForwardPlane(const AABB& bounds, const Vector3f& forward, float distance)
{
    const Plane plane(forward, distance);
    return !TestPlanesAABB(bounds, &plane, 1);
}

// Whether the light's casters leave out lightmapped renderers.
bool ExcludesLightmapped(const CullResults& results, const SharedLightData& light)
{
    // Channel -1 means the light has no occlusion mask channel. In that case, or without an active
    // shadow mask, the light's bake state alone decides.
    if (results.GetOutput().shadowMaskActive && light.m_BakingOutput.occlusionMaskChannel != -1)
        return true;
    return GetLightBakeState(light) != 0;
}

// Input of one light's job. It borrows the results, cull data, light and set, so these must stay
// in place until the set's fence completes; the job object itself is deleted by FreeCasterJob. The
// spot frustum is filled in for spot and area lights only.
struct CasterJob
{
    const CullResults* results;
    const ShadowCullData* cull;
    const ActiveLight* light;
    ShadowCasterSet* set;
    Matrix4x4f spotFrustum;
};

// The box must be in the space the matrix maps from: world space for the light's own matrix,
// object space once a renderer's world matrix is multiplied in.
bool InsideSpotFrustum(const Matrix4x4f& frustum, const AABB& bounds)
{
    Plane planes[kProjectionPlaneCount];
    ExtractProjectionPlanes(frustum, planes);
    return TestPlanesAABB(bounds, planes, kProjectionPlaneCount);
}

bool ReachesLocalLight(const CasterJob& job, const SharedLightData& light, const SceneNode& node, const AABB& bounds)
{
    if (light.m_Type == kLightSpot || light.m_Type == kLightArea)
    {
        if (!InsideSpotFrustum(job.spotFrustum, bounds) || node.renderer == nullptr)
            return false;
        Matrix4x4f local;
        // Second, tighter test with the renderer's local box in object space. A thin beam 10 units
        // long turned by 45 degrees has a world box of about 7 by 7 units, mostly empty, which can
        // touch the cone when the beam does not.
        MultiplyMatrices4x4(&job.spotFrustum, &node.renderer->GetTransformInfo().worldMatrix, &local);
        return InsideSpotFrustum(local, node.renderer->GetTransformInfo().localBounds);
    }
    const Vector3f toCenter = bounds.m_Center - light.GetPosition();
    // Per-axis gap between the light and the box, zero where the light lies within the box's span.
    // A box centred 5 units away with extent 1 leaves a gap of 4 and is still kept at a range of
    // 4, since touching counts.
    const Vector3f nearest(std::max(std::fabs(toCenter.x) - bounds.m_Extent.x, 0.0f),
                           std::max(std::fabs(toCenter.y) - bounds.m_Extent.y, 0.0f),
                           std::max(std::fabs(toCenter.z) - bounds.m_Extent.z, 0.0f));
    return SqrMagnitude(nearest) <= light.m_Range * light.m_Range;
}

// Writes the set's indices and bounds, so nothing else may read them before the fence completes.
// The kept values are positions in the culling output's node lists, not renderer IDs.
void RunCasterJob(void* data)
{
    auto& job = *static_cast<CasterJob*>(data);
    const CullingOutput& output = job.results->GetOutput();
    const SharedLightData& light = *job.light->lightData;
    // A caster's layer has to be in both the light's and the camera's culling mask.
    ShadowCasterContext context{job.cull, ExcludesLightmapped(*job.results, light),
                                uint32_t(light.m_CullingMask.m_Bits) & job.cull->cullingMask};
    MinMaxAABB lists[kShadowCasterListCount];
    for (int list = 0; list < kShadowCasterListCount; ++list)
    {
        const CullingNodeList& nodes = output.lists[list];
        dynamic_array<int32_t>& kept = job.set->indices[list];
        kept.clear();
        CullCasterNodes(context, job.set->planes, job.set->planeCount, nodes.nodes, nodes.bounds, nodes.count, kept);
        if (light.m_Type != kLightDirectional)
        {
            // Local lights: the casters must also reach the light's volume.
            size_t at = 0;
            for (int32_t i : kept)
            {
                // Compacts in place: the write position cannot pass the read position, so no
                // unread index is overwritten and the ascending order is kept.
                if (ReachesLocalLight(job, light, nodes.nodes[i], nodes.bounds[i]))
                    kept[at++] = i;
            }
            kept.resize_uninitialized(at);
        }
        lists[list] = BoundsOfIndices(nodes.bounds, kept.data(), int(kept.size()));
    }
    // Merging grows the set's existing box, so it counts on the new set starting with an empty
    // one.
    MergeBounds(lists, kShadowCasterListCount, &job.set->bounds);
}

// The scheduled entry point: it runs the job and then deletes its input. The set outlives it and
// belongs to ShadowCulling.
void FreeCasterJob(void* data)
{
    RunCasterJob(data);
    FENRA_DELETE(static_cast<CasterJob*>(data), kMemTempJobAlloc);
}
} // namespace

void SetupShadowCullData(const CullingParameters& parameters, bool orthographic, int shadowProjection, float range,
                         ShadowCullData& out)
{
    out.cameraToWorld = parameters.cameraToWorld;
    out.clipToWorld = parameters.inverseShadowCullingMatrix;
    out.worldToClip = parameters.shadowCullingMatrix;
    out.cullingMask = parameters.cullingMask;
    out.position = parameters.position;
    out.forward = parameters.viewDirection;
    // With this offset, dot(point, forward) + offset is the point's depth in front of the camera.
    out.forwardPlaneOffset = -Dot(parameters.position, parameters.viewDirection);
    out.orthographic = orthographic;
    std::copy(parameters.shadowCullingPlanes, parameters.shadowCullingPlanes + 6, out.planes);
    out.projectionNear = parameters.projectionNear;
    out.projectionFar = parameters.projectionFar;
    out.nearClip = parameters.nearClip;
    out.farClip = parameters.farClip;
    out.shadowRange = range;
    out.fieldOfView = parameters.fieldOfView;
    out.aspect = parameters.aspect;
    // Used as the far fraction of the edge planes: a range of 150 with a far clip of 1000 gives
    // 0.15. A far clip of zero or less gives 1, which leaves the far corners where they are.
    out.rangeOverFar = parameters.farClip > 0.0f ? range / parameters.farClip : 1.0f;
    std::copy(std::begin(parameters.layerCullDistancesForShadows), std::end(parameters.layerCullDistancesForShadows),
              out.layerCullDistances);
    out.sphericalLayerCulling = parameters.sphericalLayerCulling;
    if (shadowProjection != 0)
    {
        // Centre offset and radius add up to the range, so the sphere ends exactly at the shadow
        // range ahead of the camera. A 60 degree view gives v = 0.267: at range 150 the centre is
        // 40 units ahead and the radius 110. A wider view moves the centre back toward the camera.
        const float v = orthographic ? 0.4f : 0.4f * std::clamp(1.0f - parameters.fieldOfView / 180.0f, 0.0f, 1.0f);
        out.fadeCenter = parameters.position + parameters.viewDirection * (v * range);
        out.fadeRadius = (1.0f - v) * range;
        out.fadeRadiusSquared = out.fadeRadius * out.fadeRadius;
        out.fadeEnabled = true;
    }
    else
    {
        out.fadeCenter = parameters.position;
        // Without a fade sphere the radius is set out of reach, and IsInShadowRange goes by the
        // flag and tests the far plane instead.
        out.fadeRadius = 1e15f;
        out.fadeRadiusSquared = 1e30f;
        out.fadeEnabled = false;
    }
}

// Builds the volume that holds the possible casters: the frustum stretched toward the light.
// Frustum planes through which a shadow could enter are dropped, and each gap is closed by planes
// through the edges between dropped and kept planes. Planes only remove casters, so stopping at
// the array's limit keeps more casters and loses none.
int CalculateShadowCasterCullingPlanes(bool orthographic, const Plane (&frustum)[6], const Matrix4x4f& clipToWorld,
                                       const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                       Plane (&out)[kMaxShadowCasterPlanes], const bool (&excluded)[6],
                                       float nearFraction, float farFraction)
{
    const bool directional = lightType == kLightDirectional;
    bool facing[6];
    bool usable[6];
    int count = 0;
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        if (directional)
        {
            // The plane stays when light travels against its inward normal. With light going
            // straight down, the bottom plane stays, as nothing beneath it can shadow the view;
            // the top plane is dropped, as casters above it can.
            facing[i] = Dot(plane.m_Normal, lightVector) < 0.0f;
            usable[i] = true;
            if (!facing[i])
                continue;
        }
        else
        {
            const float s = plane.GetDistanceToPoint(lightVector);
            // A light clearly outside the plane can throw shadows in through it, so the plane is
            // dropped but still takes part in the edge search.
            if (s <= -0.01f)
            {
                facing[i] = false;
                usable[i] = true;
                continue;
            }
            facing[i] = true;
            // Within 0.01 of the plane the light is nearly in it, and a plane through the light
            // and one of its edges would be ill-defined, so it is left out of the edge search.
            usable[i] = s >= 0.01f;
            if (s < 0.0f)
                plane.m_Distance -= s;
        }
        if (!excluded[i] && count < kMaxShadowCasterPlanes)
            out[count++] = plane;
    }
    // The direction is normalized because EdgePlane reads the product's length as a sine; a
    // position must stay as it is.
    const PlaneInputs inputs{orthographic, frustum, &clipToWorld, cameraPosition, directional,
                             directional ? Normalize(lightVector) : lightVector, nearFraction, farFraction};
    // The four edges between neighbouring side planes, which run from near to far. An edge is an
    // outline seen from the light only where one plane is kept and the other dropped.
    for (int k = 0; k < 4 && count < kMaxShadowCasterPlanes; ++k)
    {
        const int a = kRing[k];
        const int b = kRing[(k + 1) % 4];
        if (excluded[a] || facing[a] == facing[b] || !usable[a] || !usable[b])
            continue;
        if (EdgePlane(inputs, a, b, 5, out[count]))
            ++count;
    }
    // The eight edges of the near and far planes with the sides. The next side in the ring ends
    // such an edge at one corner, and the minus sign in EdgePlane reaches the opposite corner.
    for (int a : {4, 5})
    {
        if (excluded[a])
            continue;
        for (int k = 0; k < 4 && count < kMaxShadowCasterPlanes; ++k)
        {
            const int b = kRing[k];
            if (facing[a] == facing[b] || !usable[a] || !usable[b])
                continue;
            // A failed edge leaves count alone, so its slot goes to the next one.
            if (EdgePlane(inputs, a, b, kRing[(k + 1) % 4], out[count]))
                ++count;
        }
    }
    return count;
}

bool IsShadowCaster(const ShadowCasterContext& context, const SceneNode& node, const AABB& bounds)
{
    if (node.GetCastShadows() == 0)
        return false;
    // Lightmap indices from 0xFFFE up mean no lightmap, so this rejects renderers that have a
    // static one.
    if (context.excludeLightmapped && node.renderer != nullptr && node.renderer->GetLightmapIndex() < 0xFFFE)
        return false;
    // Masking to 0..31 keeps the shift below within the 32 bits of the mask.
    const int layer = node.layer & 31;
    if ((context.cullingMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& cull = *context.cull;
    const float distance = cull.layerCullDistances[layer];
    // A zero distance means that the layer has no cull distance of its own.
    if (distance == 0.0f)
        return true;
    // The spherical test measures the box's centre only, whereas the planar one below keeps a box
    // that reaches into range with some part.
    if (cull.sphericalLayerCulling)
        return SqrMagnitude(bounds.m_Center - cull.position) <= distance * distance;
    // The reversed plane is positive at depths below the layer distance. With the camera at z = 10
    // looking along +z and a distance of 50, the offset is -10 and the plane value is 60 - z, so a
    // box wholly beyond z = 60 is dropped.
    return !BehindForwardPlane(bounds, cull.forward * -1.0f, distance - cull.forwardPlaneOffset) ;
}

bool IsInShadowRange(const ShadowCullData& cull, const AABB& bounds)
{
    if (!cull.fadeEnabled)
        return TestPlanesAABB(bounds, &cull.planes[5], 1);
    const Vector3f offset = bounds.m_Center - cull.fadeCenter;
    // A shortcut for boxes whose centre is inside the sphere; the others are judged by their
    // nearest point, so a large box that merely reaches in still counts.
    if (SqrMagnitude(offset) <= cull.fadeRadiusSquared)
        return true;
    const Vector3f nearest(std::max(std::fabs(offset.x) - bounds.m_Extent.x, 0.0f),
                           std::max(std::fabs(offset.y) - bounds.m_Extent.y, 0.0f),
                           std::max(std::fabs(offset.z) - bounds.m_Extent.z, 0.0f));
    return SqrMagnitude(nearest) <= cull.fadeRadiusSquared;
}

// Appends to kept without clearing it, in ascending order. Nodes without a renderer are skipped,
// and with no planes at all the plane test is left out, not failed.
void CullCasterNodes(const ShadowCasterContext& context, const Plane* planes, int planeCount, const SceneNode* nodes,
                     const AABB* bounds, int count, dynamic_array<int32_t>& kept)
{
    TransposedPlanes groups[3];
    const int padded = TransposePlanes(planes, planeCount, groups);
    for (int i = 0; i < count; ++i)
    {
        if (nodes[i].renderer == nullptr || (padded > 0 && !TestTransposedPlanesAABB(bounds[i], groups, padded)))
            continue;
        if (IsShadowCaster(context, nodes[i], bounds[i]))
            kept.push_back(int32_t(i));
    }
}

// Grows out and does not reset it, so the caller must pass a box that is empty or already
// meaningful. A null out is ignored.
void MergeBounds(const MinMaxAABB* boxes, int count, MinMaxAABB* out)
{
    if (out == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        out->m_Min = Min(out->m_Min, boxes[i].m_Min);
        out->m_Max = Max(out->m_Max, boxes[i].m_Max);
    }
}

// With no indices the result is the default box, which MergeBounds takes in like the others.
MinMaxAABB BoundsOfIndices(const AABB* bounds, const int32_t* indices, int count)
{
    MinMaxAABB box;
    for (int i = 0; i < count; ++i)
    {
        box.m_Min = Min(box.m_Min, bounds[indices[i]].GetMin());
        box.m_Max = Max(box.m_Max, bounds[indices[i]].GetMax());
    }
    return box;
}

ShadowCulling::~ShadowCulling()
{
    for (ShadowCasterSet* set : casters)
    {
        // The job writes into the set and reads this object's cull data through a pointer, so both
        // must outlive it.
        WaitForJob(set->fence);
        FENRA_DELETE(set, kMemTempJobAlloc);
    }
}

// Jobs keep pointers into the light array, the results and culling.data, so none of these may move
// or change until the fences complete. Lights without shadows get no set, and their shadow slot is
// not touched.
void CullShadowCasters(CullResults& results, ShadowCulling& culling)
{
    ActiveLights* lights = results.activeLights;
    const CullingOutput& output = results.GetOutput();
    if (lights == nullptr || output.renderingPath == 0)
        return;
    const CullingParameters& parameters = results.GetParameters();
    for (size_t index = 0; index < lights->lights.size(); ++index)
    {
        ActiveLight& light = lights->lights[index];
        if (light.lightData == nullptr || light.lightData->m_Shadows.m_Type == 0 || !light.castsShadows)
            continue;
        const SharedLightData& data = *light.lightData;
        auto* set = FENRA_NEW(ShadowCasterSet, kMemTempJobAlloc)();
        set->lightIndex = int32_t(index);
        const bool directional = data.m_Type == kLightDirectional;
        const bool none[6] = {};
        // Near corners stay where they are while far ones are pulled in to the shadow range, so
        // that edge planes are fitted to the part of the view that shows shadows.
        set->planeCount = CalculateShadowCasterCullingPlanes(
            culling.data.orthographic, culling.data.planes, culling.data.clipToWorld, culling.data.position, data.m_Type,
            directional ? data.GetForward() : data.GetPosition(), set->planes, none, 1.0f, culling.data.rangeOverFar);
        auto* job = FENRA_NEW(CasterJob, kMemTempJobAlloc)(CasterJob{&results, &culling.data, &light, set, {}});
        if (data.m_Type == kLightSpot || data.m_Type == kLightArea)
        {
            Matrix4x4f projection;
            projection.SetPerspectiveCotan(data.spotCotangent, 1e-4f, data.GetRange());
            Matrix4x4f flip;
            // The light looks along +z in its own space while the projection expects -z, so z is
            // negated between the two. Applied to a point, the order is worldToLight, flip,
            // projection.
            flip.SetScale(Vector3f(1, 1, -1));
            Matrix4x4f view;
            MultiplyMatrices4x4(&flip, &data.worldToLight, &view);
            MultiplyMatrices4x4(&projection, &view, &job->spotFrustum);
        }
        (void)parameters;
        // The slot is the set's position in casters, so it has to be taken before the push.
        light.shadowSlot = int32_t(culling.casters.size());
        culling.casters.push_back(set);
        // Scheduled last, since the job may start at once and reads the planes and spot matrix
        // written above.
        ScheduleJob(set->fence, &FreeCasterJob, job);
    }
}

const ShadowCasterSet* FindShadowCasters(const ShadowCulling& culling, int lightIndex)
{
    for (const ShadowCasterSet* set : culling.casters)
    {
        if (set->lightIndex == lightIndex)
        {
            // The set is const here, so the wait goes through a copy of its fence. After it the
            // indices and bounds are final.
            JobFence fence = set->fence;
            WaitForJob(fence);
            return set;
        }
    }
    return nullptr;
}

namespace
{
// The interval of the box [centre +- extent] projected on the axis.
void ProjectBox(const Vector3f& center, const Vector3f& extent, const Vector3f& axis, float& low, float& high)
{
    const float middle = Dot(center, axis);
    // The axis need not have unit length: both boxes are scaled alike on it, so comparing their
    // intervals still holds.
    const float radius = extent.x * std::fabs(axis.x) + extent.y * std::fabs(axis.y) + extent.z * std::fabs(axis.z);
    low = middle - radius;
    high = middle + radius;
}
}  // namespace

// A separating axis test between the caster and the receiver box extended toward the light. A gap
// on one axis proves that no shadow can fall on the receivers; without a gap the caster is kept,
// which may include some that cast none.
bool CanShadowReceivers(const AABB& caster, const MinMaxAABB& receivers, int lightType, const Vector3f& lightVector)
{
    if (!receivers.IsValid())
        return false;
    const Vector3f center = receivers.GetCenter();
    const Vector3f extent = receivers.GetExtent();
    const bool directional = lightType == kLightDirectional;
    // Toward the light: the sweep of a directional light, the ray from the box to a local light.
    const Vector3f toLight = directional ? lightVector * -1.0f : lightVector - center;
    // The boxes' shared face axes, then the light direction crossed with each of them. On the
    // crossed axes the direction projects to zero, so the sweep does not widen the interval there.
    const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Cross(toLight, Vector3f(1, 0, 0)),
                              Cross(toLight, Vector3f(0, 1, 0)), Cross(toLight, Vector3f(0, 0, 1))};
    for (const Vector3f& axis : axes)
    {
        // The product vanishes when the light direction runs along that box axis, and such an axis
        // cannot separate anything.
        if (SqrMagnitude(axis) < 1e-12f)
            continue;
        float casterLow, casterHigh, low, high;
        ProjectBox(caster.m_Center, caster.m_Extent, axis, casterLow, casterHigh);
        ProjectBox(center, extent, axis, low, high);
        if (directional)
        {
            // The box swept without end toward the light.
            const float along = Dot(toLight, axis);
            // With light going straight down, toLight is +y and the interval on the y axis has no
            // upper end: a caster above the receivers passes at whatever height, while one wholly
            // beneath them is rejected.
            if (along > 0.0f)
                high = std::numeric_limits<float>::infinity();
            else if (along < 0.0f)
                low = -std::numeric_limits<float>::infinity();
        }
        else
        {
            const float light = Dot(lightVector, axis);
            // Stretches the interval to the light's own projection, so casters between the
            // receivers and the light overlap it and those beyond the light can be rejected.
            low = std::min(low, light);
            high = std::max(high, light);
        }
        if (casterHigh < low || casterLow > high)
            return false;
    }
    return true;
}

// Leaves the source set as it is and returns a new one. That set is not added to ShadowCulling's
// list, so the caller has to delete it with the kMemTempJobAlloc label.
ShadowCasterSet* CullShadowCastersForReceivers(const ShadowCasterSet& set, const CullResults& results, int lightType,
                                               const Vector3f& lightVector, const MinMaxAABB& receivers)
{
    JobFence casterFence = set.fence;
    // The indices read below are written by the set's job.
    WaitForJob(casterFence);
    auto* culled = FENRA_NEW(ShadowCasterSet, kMemTempJobAlloc)();
    culled->lightIndex = set.lightIndex;
    culled->planeCount = set.planeCount;
    std::copy(set.planes, set.planes + kMaxShadowCasterPlanes, culled->planes);
    const CullingOutput& output = results.GetOutput();
    MinMaxAABB lists[kShadowCasterListCount];
    for (int list = 0; list < kShadowCasterListCount; ++list)
    {
        const AABB* bounds = output.lists[list].bounds;
        dynamic_array<int32_t>& kept = culled->indices[list];
        for (const int32_t index : set.indices[list])
        {
            // The index is checked against the list's count before it is used to read the bounds.
            if (index < output.lists[list].count && CanShadowReceivers(bounds[index], receivers, lightType, lightVector))
                kept.push_back(index);
        }
        lists[list] = BoundsOfIndices(bounds, kept.data(), int(kept.size()));
    }
    // The bounds are computed again from the casters that are left, so they can be tighter than
    // those of the source set.
    MergeBounds(lists, kShadowCasterListCount, &culled->bounds);
    return culled;
}

