/*
 * Finds the lights that reach each render node and packs them into one pair array with offsets.
 * ScheduleObjectLightLists splits the nodes into ranges, and each RunListJob fills its own pair
 * list and writes the entries of its own nodes, so the jobs share no written element.
 * CombineListJobs then rebases the job-local starts and frees the job data. Nodes, lights and
 * output are held by pointer, so they must stay alive and unchanged until the fence is done.
 */
#include "Runtime/GI/Enlighten/ObjectLightLists.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/SphereUtility.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/LightFalloff.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"

namespace
{
// Both 0xFFFE and 0xFFFF mean that a node has no lightmap; lower values are real indices.
constexpr uint16_t kFirstNotLightmappedIndex = 0xFFFE;
constexpr int kTestsPerJob = 500;
constexpr int kMaxJobs = 16;
// This is only a first guess for the reservation; a list with more hits per node still grows.
constexpr size_t kPairsReservedPerNode = 5;

bool IsBakedForLightmapped(const ActiveLight& light)
{
    return light.bakeState != 0;
}

struct ListJob
{
    JobRange range;
    dynamic_array<ObjectLightPair> pairs{kMemTempJobAlloc};
};

struct ListJobData
{
    const RenderNodeQueue* nodes;
    const ActiveLights* lights;
    ObjectLightLists* output;
    // One entry per node: the index of its first pair in its job's list.
    dynamic_array<uint32_t> entries{kMemTempJobAlloc};
    // Both arrays have a fixed size, so the job count must never exceed kMaxJobs.
    JobRange ranges[kMaxJobs];
    ListJob jobs[kMaxJobs];
    int jobCount = 0;
};

void AddTouchingLights(const ActiveLights& lights, const RenderNode& node, dynamic_array<ObjectLightPair>& pairs,
                       bool& offScreen)
{
    // The remainder keeps the shift within 32 bits: layer 5 gives bit value 32, and a value of 35
    // wraps to layer 3.
    const uint32_t layerBit = 1u << (uint32_t(node.layerOrQueue) % 32u);
    const bool lightmapped = node.lightmapIndex < kFirstNotLightmappedIndex;
    const Vector3f centre = node.worldBounds.m_Center;
    // The light array must be grouped in this order: directional, spot, point, off-screen spot,
    // off-screen point. Counts of 1, 2, 3, 1 and 1 give the ends 1, 3, 6, 7 and 8.
    const int directionalEnd = lights.directionalCount;
    const int spotEnd = directionalEnd + lights.spotCount;
    const int pointEnd = spotEnd + lights.pointCount;
    const int offSpotEnd = pointEnd + lights.offScreenSpotCount;
    const int offPointEnd = offSpotEnd + lights.offScreenPointCount;
    // The list already holds the hits of the job's earlier nodes, so only the part from here on is
    // sorted below.
    const size_t first = pairs.size();
    for (int i = 0; i < directionalEnd; ++i)
    {
        const ActiveLight& light = lights.lights[size_t(i)];
        if (lightmapped && IsBakedForLightmapped(light))
            continue;
        if ((light.cullingMask & layerBit) != 0)
            AddLightToObject(lights, centre, i, pairs);
    }
    for (int i = directionalEnd; i < offPointEnd; ++i)
    {
        const ActiveLight& light = lights.lights[size_t(i)];
        const bool spot = i < spotEnd || (i >= pointEnd && i < offSpotEnd);
        if (spot)
        {
            if (IsSpotLightOutsideObject(light, layerBit, lightmapped, node))
                continue;
        }
        else
        {
            if ((lightmapped && IsBakedForLightmapped(light)) || (light.cullingMask & layerBit) == 0)
                continue;
            // The world box is tested first; the node's own oriented box then drops lights that
            // reach only the empty corners of the world box.
            const Sphere sphere(light.position, light.range);
            if (!IntersectSphereAABB(node.worldBounds, sphere) ||
                !IntersectSphereTransformedAABB(node.localBounds, node.worldMatrix, node.transformType, sphere))
                continue;
        }
        AddLightToObject(lights, centre, i, pairs);
        if (i >= pointEnd)
            offScreen = true;
    }
    // The sort is not stable, so lights of equal importance may come out in either order.
    std::sort(pairs.begin() + first, pairs.end(),
              [](const ObjectLightPair& a, const ObjectLightPair& b) { return a.importance > b.importance; });
}

void RunListJob(void* userData, unsigned index)
{
    auto& data = *static_cast<ListJobData*>(userData);
    ListJob& job = data.jobs[index];
    job.pairs.reserve(size_t(job.range.count) * kPairsReservedPerNode);
    const dynamic_array<RenderNode>& nodes = data.nodes->GetNodes();
    for (int i = job.range.start; i < job.range.start + job.range.count; ++i)
    {
        bool offScreen = false;
        const uint32_t start = uint32_t(job.pairs.size());
        AddTouchingLights(*data.lights, nodes[size_t(i)], job.pairs, offScreen);
        // The start index and the off-screen flag share one word, so a start must stay clear of
        // the flag bit.
        data.entries[size_t(i)] = start | (offScreen ? ObjectLightLists::kOffScreenLights : 0u);
    }
}

void CombineListJobs(void* userData)
{
    auto* data = static_cast<ListJobData*>(userData);
    ObjectLightLists& output = *data->output;
    size_t total = 0;
    for (int j = 0; j < data->jobCount; ++j)
        total += data->jobs[j].pairs.size();
    output.pairs.clear();
    output.pairs.reserve(total);
    output.offsets.clear();
    output.offsets.reserve(data->entries.size() + 1);
    for (int j = 0; j < data->jobCount; ++j)
    {
        const ListJob& job = data->jobs[j];
        // Starts are relative to the job's own list: if earlier jobs stored 7 pairs, a start of 3
        // becomes 10. The flag is masked off before the addition and put back afterwards. Offsets
        // are appended, so offset i belongs to node i only while the job ranges follow node order.
        const uint32_t base = uint32_t(output.pairs.size());
        for (int i = job.range.start; i < job.range.start + job.range.count; ++i)
        {
            const uint32_t entry = data->entries[size_t(i)];
            output.offsets.push_back(((entry & ~ObjectLightLists::kOffScreenLights) + base) |
                                     (entry & ObjectLightLists::kOffScreenLights));
        }
        output.pairs.insert(output.pairs.end(), job.pairs.begin(), job.pairs.end());
    }
    // The closing offset lets the last node's list end like the others, at the next node's offset.
    output.offsets.push_back(uint32_t(output.pairs.size()));
    // The combine step is the last user of the shared data, so it frees it here.
    FENRA_DELETE(data, kMemTempJobAlloc);
}
}  // namespace

// The bias outweighs ordinary scores: an important light of luminance 0.1 gets about 1000, ahead
// of an automatic one that scores 50.
float GetLightImportanceBias(int renderMode)
{
    switch (renderMode)
    {
    case kLightRenderModeImportant:
        return 1000.0f;
    case kLightRenderModeNotImportant:
        return -1000.0f;
    default:
        return 0.0f;
    }
}

void AddLightToObject(const ActiveLights& lights, const Vector3f& nodeCentre, int lightIndex,
                      dynamic_array<ObjectLightPair>& pairs)
{
    const ActiveLight& light = lights.lights[size_t(lightIndex)];
    float importance = light.luminance;
    if (light.type == kLightDirectional)
    {
        if (light.lightData->m_Shadows.m_Type != 0)
            importance *= 16.0f;
    }
    else
    {
        // Only the first lane is used; the others get range 1 so that they do not divide by zero.
        // Luminance 2 at distance 5 with range 10 gives 2 / (1 + 6.25), about 0.28.
        const float squaredDistance[4] = {SqrMagnitude(nodeCentre - light.position), 0.0f, 0.0f, 0.0f};
        const float squaredRange[4] = {light.range * light.range, 1.0f, 1.0f, 1.0f};
        float attenuation[4];
        LightAttenuation4(squaredDistance, squaredRange, attenuation);
        importance *= attenuation[0];
    }
    importance += GetLightImportanceBias(light.renderMode);
    pairs.push_back({int32_t(lightIndex), importance});
}

// The mask and box tests come first because they are cheap and spare most of the work of building
// the frustum for lights they reject.
bool IsSpotLightOutsideObject(const ActiveLight& light, uint32_t layerBit, bool lightmapped, const RenderNode& node)
{
    if ((lightmapped && IsBakedForLightmapped(light)) || (light.cullingMask & layerBit) == 0 ||
        !IntersectAABBAABB(node.worldBounds, light.bounds))
        return true;
    const SharedLightData& data = *light.lightData;
    const float range = data.GetRange();
    // The near plane follows the range but stays at 1e-4 or more, and the far plane lies beyond
    // it, so the frustum keeps some depth. Range 100 gives near 0.001; range 0 gives 0.0001 and
    // 0.0002.
    const float nearDistance = std::max(range * 1e-5f, 1e-4f);
    const float farDistance = std::max(range, nearDistance + 1e-4f);
    Matrix4x4f perspective;
    perspective.SetPerspectiveCotan(data.spotCotangent, nearDistance, farDistance);
    // The light looks along positive z while the projection looks along negative z, so z is
    // mirrored in between.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    // Because the node's world matrix is part of the product, the planes come out in the node's
    // local space and can be tested against its local box directly.
    const Matrix4x4f toClip = perspective * flip * data.worldToLight * node.worldMatrix;
    Plane planes[kProjectionPlaneCount];
    ExtractProjectionPlanes(toClip, planes);
    return !TestPlanesAABB(node.localBounds, planes, kProjectionPlaneCount);
}

void ScheduleObjectLightLists(int renderingPath, const RenderNodeQueue& nodes, const ActiveLights& lights,
                              ObjectLightLists& output, JobFence& fence)
{
    // Forward paths list every node; the deferred loops are not built, so
    // their cameras draw every node forward and list every node too.
    (void)renderingPath;
    // The output is cleared before the early return, so a camera without nodes or lights ends with
    // no offsets at all, not even the closing one.
    output.offsets.clear();
    output.pairs.clear();
    const int nodeCount = int(nodes.GetNodes().size());
    const int lightCount = int(lights.lights.size());
    if (nodeCount == 0 || lightCount == 0)
        return;
    auto* data = FENRA_NEW(ListJobData, kMemTempJobAlloc)();
    data->nodes = &nodes;
    data->lights = &lights;
    data->output = &output;
    data->entries.resize_fill(size_t(nodeCount), 0u);
    // The product is taken in 64 bits so that large scenes do not overflow. 100 nodes and 12
    // lights make 1200 tests, which round up to 3 jobs; the clamp then keeps between one job and
    // the smaller of 16 and the node count.
    const int64_t tests = int64_t(nodeCount) * int64_t(lightCount);
    int jobs = int((tests + kTestsPerJob - 1) / kTestsPerJob);
    jobs = std::clamp(jobs, 1, std::min(kMaxJobs, nodeCount));
    data->jobCount = ComputeJobRanges(data->ranges, nodeCount, jobs);
    for (int j = 0; j < data->jobCount; ++j)
        data->jobs[j].range = data->ranges[j];
    ScheduleParallelJob(fence, &RunListJob, data, data->jobCount, &CombineListJobs);
}
