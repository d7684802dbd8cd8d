/*
 * Finds the visible nodes of each scene list with parallel jobs, and sets up and tears down the GI
 * module. Scheduling splits every list that has nodes into ranges; each range job filters its
 * nodes by flags and masks, frustum planes, layer distance and an optional callback, and a combine
 * job packs the survivors into one ordered index array and stores the count. The jobs read the
 * culling output and its parameters through pointers, so both must stay in place until the fence
 * completes. The camera culling reaches this code through the service installed at module start.
 */
#include "Runtime/GI/VisibilityCulling.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDebugViews.h"
#include "Runtime/GI/LightProbeProxyVolume.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/GI/CullingGroup.h"
#include "Runtime/GI/ForwardLighting.h"
#include "Runtime/GI/Projector.h"
#include "Runtime/GI/ReflectionProbeCapture.h"
#include "Runtime/GI/LightProbeProxyVolume.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/CullingServices.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
constexpr int kMinNodesPerJob = 256;

bool IsShadowMaskActive()
{
    // Either settings object may be absent, which counts as inactive, as does a quality level with
    // shadows turned off.
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const QualitySettings* quality = GetQualitySettingsPtr();
    return lightmaps != nullptr && lightmaps->GetUseShadowmask() && quality != nullptr &&
           quality->GetCurrent().shadows != 0;
}

// Sizes the two per-range arrays of a job, so a list must not be split into more ranges than this.
constexpr int kMaxRanges = 16;
constexpr int kShadowsOnlyMode = 3;

// One list's culling: its range jobs write their survivors at their range's
// start, the combine job packs them. Lives in temporary job memory until the
// combine job frees it.
struct ListCullingJob
{
    VisibilityCullingState state;
    CullingNodeList list;
    // One array for the whole list, with room for every node, as all of them may survive. Ranges
    // do not overlap, so the range jobs write to it without locking.
    int32_t* indices;
    int* visibleCount;
    JobRange ranges[kMaxRanges];
    // Each range job writes only its own entry, and the combine job reads them once all ranges are
    // done.
    int survivors[kMaxRanges];
    int rangeCount;
};

void CullRange(void* userData, unsigned index)
{
    ListCullingJob& job = *static_cast<ListCullingJob*>(userData);
    const JobRange& range = job.ranges[index];
    const CullingParameters& parameters = *job.state.parameters;
    int32_t* indices = job.indices + range.start;
    // This step produces the indices and the later ones shrink them in place, so it has to come
    // first. The indices count from the start of the list, not of the range.
    int count = CullNodeRangeBasic(job.list.nodes, range.start, range.start + range.count, job.state, indices);
    count = CullByPlanes(job.list.bounds, indices, count, job.state);
    count = CullByLayerDistance(job.list.nodes, job.list.bounds, indices, count, parameters);
    // Runs once per range inside the job, possibly for several ranges at once and with a count of
    // 0. It may lower the count but not raise it, or it would write into the next range's part of
    // the array.
    if (parameters.cullingCallback != nullptr)
        parameters.cullingCallback(job.list.nodes, job.list.bounds, indices, count, parameters.cullingCallbackUserData);
    job.survivors[index] = count;
}

void CombineRanges(void* userData)
{
    ListCullingJob* job = static_cast<ListCullingJob*>(userData);
    // Relies on at least one range, which holds because empty lists get no job.
    int count = job->survivors[0];
    for (int i = 1; i < job->rangeCount; ++i)
    {
        // Source and target can overlap, hence memmove: with ranges starting at 0 and 1000 and 900
        // and 300 survivors, entries 1000 to 1299 move to 900 to 1199. Going upwards, the target
        // cannot pass the source, so no range is overwritten before it is moved.
        std::memmove(job->indices + count, job->indices + job->ranges[i].start, sizeof(int32_t) * job->survivors[i]);
        count += job->survivors[i];
    }
    *job->visibleCount = count;
    FENRA_FREE(kMemTempJobAlloc, job);
}

inline bool NodeVisibleBasic(const SceneNode& node, const VisibilityCullingState& state)
{
    const CullingParameters& parameters = *state.parameters;
    if ((parameters.cullingMask & (1u << (uint32_t(node.layer) & 31))) == 0)
        return false;
    if ((node.sceneCullingMask & parameters.sceneCullingMask) == 0)
        return false;
    if (node.renderer == nullptr || node.IsRemovalPending())
        return false;
    // Group 0 means no LOD choice, and a manager without data for this camera cannot make one;
    // both leave the node visible.
    const uint32_t group = node.GetLODGroupIndex();
    if (group == 0 || node.lodGroupManagerIndex >= state.lodData->count)
        return true;
    const LODManagerCameraData& lod = state.lodData->managers[node.lodGroupManagerIndex];
    // The group is compared with the count first, so the mask array is not read past its end; a
    // group beyond it passes.
    return group >= uint32_t(lod.count) || (lod.activeMasks[group] & node.lodMask) != 0;
}

// A layer distance of 0 does not cull.
inline bool WithinSphericalDistance(const AABB& bounds, float distance, const Vector3f& position)
{
    // Measures to the centre and ignores the extent, so a large box goes as soon as its centre is
    // too far away. Comparing squares saves the root.
    return distance == 0.0f || SqrMagnitude(bounds.m_Center - position) <= distance * distance;
}

inline bool IsBoxInFrontOfPlane(const AABB& bounds, const Vector3f& normal, float distance)
{
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Adds the box's reach along the normal to the centre's signed distance, so a box passes if
    // any part is in front. With normal (0, 0, -1), distance 50, centre z = 52 and extent 3 the
    // sum is -52 + 50 + 3 = 1, and it is kept.
    return Dot(normal, c) + distance + std::fabs(normal.x) * e.x + std::fabs(normal.y) * e.y +
               std::fabs(normal.z) * e.z >=
           0.0f;
}
}

// Keeps the addresses of both arguments, so they must outlive the state.
VisibilityCullingState MakeVisibilityCullingState(const CullingParameters& parameters, const LODDataArray& lodData)
{
    VisibilityCullingState state;
    state.parameters = &parameters;
    state.lodData = &lodData;
    const int planeCount = parameters.cullingPlaneCount < kMaxCullingPlanes ? parameters.cullingPlaneCount
                                                                            : kMaxCullingPlanes;
    state.paddedPlaneCount = TransposePlanes(parameters.cullingPlanes, planeCount, state.planes);
    return state;
}

// Leaves out the shadows-only test that CullNodeRangeBasic makes, so a node that only casts
// shadows can pass here.
bool IsNodeVisibleBasic(const SceneNode& node, const VisibilityCullingState& state)
{
    return NodeVisibleBasic(node, state);
}

bool PassesLayerCullDistance(const AABB& bounds, int layer, const CullingParameters& parameters)
{
    const float distance = parameters.layerCullDistances[uint32_t(layer) & 31];
    switch (parameters.layerCullMode)
    {
    case kLayerCullSpherical:
        return WithinSphericalDistance(bounds, distance, parameters.position);
    case kLayerCullPlanar:
        // Here 0 is an ordinary plane distance, not an exemption as in the spherical mode; a layer
        // without its own limit has to hold the far plane's distance.
        return IsBoxInFrontOfPlane(bounds, parameters.layerCullPlaneNormal, distance);
    default:
        return true;
    }
}

int CullNodeRangeBasic(const SceneNode* nodes, int start, int end, const VisibilityCullingState& state,
                       int32_t* indices)
{
    int count = 0;
    for (int i = start; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if (node.GetCastShadows() != kShadowsOnlyMode && NodeVisibleBasic(node, state))
            indices[count++] = i;
    }
    return count;
}

int CullByPlanes(const AABB* bounds, int32_t* indices, int count, const VisibilityCullingState& state)
{
    return FilterTransposedPlanesAABB(bounds, indices, count, state.planes, state.paddedPlaneCount);
}

// Applies the tests of PassesLayerCullDistance to a whole index list, choosing the mode once
// outside the loops. Compacting in place works because the write position never gets ahead of the
// read position.
int CullByLayerDistance(const SceneNode* nodes, const AABB* bounds, int32_t* indices, int count,
                        const CullingParameters& parameters)
{
    const float* distances = parameters.layerCullDistances;
    int kept = 0;
    switch (parameters.layerCullMode)
    {
    case kLayerCullSpherical:
        for (int i = 0; i < count; ++i)
        {
            const int index = indices[i];
            if (WithinSphericalDistance(bounds[index], distances[uint32_t(nodes[index].layer) & 31], parameters.position))
                indices[kept++] = index;
        }
        return kept;
    case kLayerCullPlanar:
        for (int i = 0; i < count; ++i)
        {
            const int index = indices[i];
            if (IsBoxInFrontOfPlane(bounds[index], parameters.layerCullPlaneNormal,
                                    distances[uint32_t(nodes[index].layer) & 31]))
                indices[kept++] = index;
        }
        return kept;
    default:
        return count;
    }
}

void ScheduleVisibilityCulling(CullingOutput& output, JobFence& fence)
{
    int listsWithNodes = 0;
    for (const CullingNodeList& list : output.lists)
        listsWithNodes += list.count > 0 ? 1 : 0;
    // Comes before the early return, so counts from a previous culling do not survive when there
    // is nothing to cull.
    for (int& count : output.visibleCounts)
        count = 0;
    if (listsWithNodes == 0)
        return;

    // Takes the number of jobs to expect, which must match the lists given a job below; that is
    // why they are counted beforehand.
    JobFenceRecord* combined = JobFenceCombiner::Begin(fence, listsWithNodes);
    for (int k = 0; k < kVisibleListCount; ++k)
    {
        const CullingNodeList& list = output.lists[k];
        if (list.count == 0)
            continue;
        // Raw memory, no constructor runs: every field is assigned here except the survivors,
        // which the range jobs fill in.
        auto* job = static_cast<ListCullingJob*>(FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ListCullingJob), 16));
        job->state = MakeVisibilityCullingState(*output.parameters, output.lodData);
        job->list = list;
        job->indices = output.visibleIndices[k];
        job->visibleCount = &output.visibleCounts[k];
        job->rangeCount = ComputeJobRanges(job->ranges, list.count, ComputeJobCount(list.count, kMinNodesPerJob));
        // From this call on the combine job may run and free the job, so it must not be touched
        // again here.
        JobFenceCombiner::AddParallelJob(combined, &CullRange, job, job->rangeCount, JobFence(), &CombineRanges);
    }
    JobFenceCombiner::End(combined);
}

// Changes only the bits of flag, and only for spheres from first up to but not including end.
// Without clear, results add up over several calls; with it, the flag of a sphere outside is
// removed.
void CullSpheresByPlanes(const TransposedPlanes* planes, int paddedPlaneCount, const Sphere* spheres, int first,
                         int end, uint8_t* stateBytes, uint8_t flag, bool clear)
{
    for (int i = first; i < end; ++i)
    {
        if (TestTransposedPlanesSphere(spheres[i], planes, paddedPlaneCount))
            stateBytes[i] |= flag;
        else if (clear)
            stateBytes[i] &= uint8_t(~flag);
    }
}

// The module ---------------------------------------------------------------------

namespace
{
// What the camera culling, below, asks of the scene: the visibility jobs, the
// shadow-mask option and the culling groups.
class SceneCulling final : public SceneCullingService
{
public:
    void ScheduleSceneCulling(CullingOutput& output, JobFence& fence) override
    {
        ScheduleVisibilityCulling(output, fence);
    }

    // The leading :: picks the free function above; without it the method would call itself.
    bool IsShadowMaskActive() override { return ::IsShadowMaskActive(); }

    void ProcessCullingGroups(const CullingParameters& parameters, JobFence dependency, JobFence& fence) override
    {
        CullingGroupManager::Process(parameters, parameters.cameraInstanceID, dependency, fence);
    }
};

SceneCulling s_SceneCulling;
}

void RegisterModule_GI()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&GIModuleInitialize);
    callbacks.bindings.Register([] {});
    callbacks.cleanup.Register(&GIModuleCleanup);
}

void GIModuleInitialize()
{
    ServiceRegistry::Install<SceneCullingService>(s_SceneCulling);
    InstallLightingServices();
    CullingGroupManager::Create();
    InstallReflectionProbeCapture();
    InstallProjectors();
    ProxyVolumeManager::Create();
    // Registered after the manager is created, and before realtime GI starts, so changes signalled
    // during that start reach it. Both events share one handler.
    GlobalCallbacks::Get().realtimeGIChanged.Register(&ProxyVolumeManager::OnRealtimeGIChanged);
    GlobalCallbacks::Get().lightProbesChanged.Register(&ProxyVolumeManager::OnRealtimeGIChanged);
    InitializeRealtimeGI();
}

void GIModuleCleanup()
{
    ServiceRegistry::Uninstall<SceneCullingService>(s_SceneCulling);
    // Runs while the proxy volumes still listen, so a change signalled during this cleanup finds
    // their manager alive. The handlers are then removed before the manager is destroyed, or a
    // later event would reach a manager that is gone.
    CleanupRealtimeGI();
    CleanupGIDebugMaterials();
    GlobalCallbacks::Get().realtimeGIChanged.Unregister(&ProxyVolumeManager::OnRealtimeGIChanged);
    GlobalCallbacks::Get().lightProbesChanged.Unregister(&ProxyVolumeManager::OnRealtimeGIChanged);
    ProxyVolumeManager::Destroy();
    CullingGroupManager::Destroy();
    RemoveReflectionProbeCapture();
    RemoveProjectors();
    RemoveLightingServices();
}
