/*
 * Evaluates the spheres of the listed culling groups for one camera and hands the changes to
 * script. Process copies each group into a job item, schedules jobs that share out the spheres,
 * and waits for them before it compares states. The jobs write current states; an event is a
 * sphere whose current state differs from its reported one, and events go only to groups that
 * target the camera. A listed group's m_ListIndex is its slot in the manager's list, and -1 means
 * unlisted. Script handlers may change that list while events are being sent.
 */
#include "Runtime/GI/CullingGroup.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/VisibilityCulling.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
CullingGroupManager* s_CullingGroupManager = nullptr;

constexpr int kMinSpheresPerJob = 256;
constexpr int kMaxCullingGroupJobs = 16;

enum CullingGroupMode : int32_t
{
    kCullVisibility = 1,
    kCullDistances = 2,
};

// One group as the jobs see it, copied so that the kernel never reads the group.
struct alignas(16) CullingGroupJobItem
{
    // Borrowed from the group, as thresholds and states are; the pointers hold because Process
    // waits for the jobs before it returns.
    const Sphere* spheres;
    int32_t sphereCount;
    int32_t mode;
    Vector4f reference;
    // Squared distances, one entry per band, each repeated in all four lanes.
    const Vector4f* thresholds;
    int32_t bandCount;
    int32_t dropBeyondLastBand;
    uint8_t* states;
};

struct CullingGroupJobData
{
    TransposedPlanes planes[3];
    int paddedPlaneCount;
    // Every job splits each group by this same count, so their slices agree and do not overlap.
    int jobCount;
    int itemCount;
    CullingGroupJobItem* items;
};

void CullingGroupJob(void* userData, unsigned jobIndex)
{
    const auto& data = *static_cast<const CullingGroupJobData*>(userData);
    JobRange ranges[kMaxCullingGroupJobs];
    for (int k = 0; k < data.itemCount; ++k)
    {
        const CullingGroupJobItem& item = data.items[k];
        const int rangeCount = ComputeJobRanges(ranges, item.sphereCount, data.jobCount);
        // A group may yield fewer ranges than there are jobs; the surplus jobs skip it and go on
        // to the next group.
        if (int(jobIndex) >= rangeCount)
            continue;
        const int first = ranges[jobIndex].start;
        const int end = first + ranges[jobIndex].count;
        // Bands come first because their kernel assigns the whole state byte. Run after the plane
        // test, it would wipe the visible bit.
        if ((item.mode & kCullDistances) != 0)
        {
            const Vector3f reference(item.reference.x, item.reference.y, item.reference.z);
            CullingGroupDistanceBands(item.spheres, first, end, reference, item.thresholds, item.bandCount,
                                      item.states);
        }
        if ((item.mode & kCullVisibility) != 0)
        {
            // No occlusion data exists in this system: the planes decide.
            CullSpheresByPlanes(data.planes, data.paddedPlaneCount, item.spheres, first, end, item.states,
                                kCullingGroupVisibleBit, true);
        }
        else if (item.mode == 0)
        {
            // Mode 0 is a group without bands seen by a camera it does not target. With bands, the
            // band kernel has already cleared the bit by overwriting the byte.
            for (int i = first; i < end; ++i)
                item.states[i] &= uint8_t(~kCullingGroupVisibleBit);
        }
        if (item.dropBeyondLastBand != 0)
            CullingGroupDropBeyondLastBand(first, end, item.bandCount, item.states);
    }
}

// Serves both as the callback given to the scheduler and as the direct clean-up when nothing is
// scheduled. The items go first, since their pointer lives in the second block.
void FreeCullingGroupJobData(void* userData)
{
    auto* data = static_cast<CullingGroupJobData*>(userData);
    FENRA_FREE(kMemTempJobAlloc, data->items);
    FENRA_FREE(kMemTempJobAlloc, data);
}

// Compares addresses only and never dereferences group, so it can be asked about a group that has
// since been destroyed.
bool IsListed(const CullingGroupManager& manager, const CullingGroup* group)
{
    const dynamic_array<CullingGroup*>& groups = manager.GetGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// One dispatch of the group's changed spheres: visible ones first or the others.
void SendCullingGroupEvents(CullingGroup& group, bool visibleOnes)
{
    dynamic_array<CullingGroupEventRecord> events(kMemTempAlloc);
    for (int32_t i = 0; i < group.GetBoundingSphereCount(); ++i)
    {
        const uint8_t state = group.GetState(i);
        const uint8_t reported = group.GetReportedState(i);
        // The current state picks the dispatch: a sphere reported as 0x81 that is now 0x01 has
        // left view, so it goes out with the second one, carrying 0x81 as its previous state.
        if (state == reported || ((state & kCullingGroupVisibleBit) != 0) != visibleOnes)
            continue;
        events.push_back({i, reported, state, {0, 0}});
    }
    // Marked before the script runs, because the handler may dispose the group. The records
    // already hold the old states, and changes count as reported even if the scripting runtime is
    // inactive.
    for (const CullingGroupEventRecord& event : events)
        group.MarkReported(event.index);

    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (!IsScriptingRuntimeActive() || classes == nullptr || classes->cullingGroupSendEvents == nullptr)
        return;
    ScriptingInvocation invocation(classes->cullingGroupSendEvents);
    invocation.AddObject(group.GetManagedObject());
    invocation.AddPointerValue(events.data());
    invocation.AddInt(int32_t(events.size()));
    invocation.Invoke();
}
}

// The group ----------------------------------------------------------------------

CullingGroup::CullingGroup(ScriptingObjectPtr managedObject)
{
    m_ManagedObject.AcquireWeak(managedObject);
}

CullingGroup::~CullingGroup()
{
    // Unlists the group while its index is still valid, so the manager keeps no pointer to a
    // destroyed group.
    SetRegistered(false);
    m_ManagedObject.Release();
}

void CullingGroup::SetRegistered(bool registered)
{
    CullingGroupManager* manager = CullingGroupManager::Get();
    // Without a manager the request is dropped, which also lets groups outlive the manager.
    if (manager == nullptr || registered == (m_ListIndex >= 0))
        return;
    dynamic_array<CullingGroup*>& groups = manager->m_Groups;
    if (registered)
    {
        m_ListIndex = int32_t(groups.size());
        groups.push_back(this);
        return;
    }
    // Removal in constant time: the last group moves into the freed slot and takes over its index.
    // Removing slot 1 of 4 puts the group from slot 3 there, so list order is not kept. If this
    // group is itself the last, the final assignment still leaves it at -1.
    CullingGroup* last = groups.back();
    groups[size_t(m_ListIndex)] = last;
    last->m_ListIndex = m_ListIndex;
    groups.pop_back();
    m_ListIndex = -1;
}

void CullingGroup::SetBoundingSpheres(const Sphere* spheres, int32_t capacity)
{
    m_Spheres = spheres;
    // A null array or a negative capacity becomes 0, so the count set next is always within range.
    m_SphereCapacity = spheres != nullptr ? std::max(capacity, 0) : 0;
    SetBoundingSphereCount(m_SphereCapacity);
}

bool CullingGroup::SetBoundingSphereCount(int32_t count)
{
    if (count < 0 || count > m_SphereCapacity)
    {
        ErrorString(FormatString("A culling group's sphere count of %d lies outside 0 and its sphere array's "
                                 "length %d.",
                                 count, m_SphereCapacity));
        return false;
    }
    m_SphereCount = count;
    // Both arrays keep the length of the sphere count, since jobs and event code index them by
    // sphere without a check.
    m_States.resize_fill(size_t(count), 0);
    m_ReportedStates.resize_fill(size_t(count), 0);
    return true;
}

bool CullingGroup::SetBoundingDistances(const float* distances, int32_t count)
{
    // A band index has to fit in the low seven bits of the state byte. Refusal leaves the earlier
    // thresholds in place.
    if (count > kCullingGroupBandMask)
    {
        ErrorString(FormatString("A culling group takes at most %d distance bands, not %d.", kCullingGroupBandMask,
                                 count));
        return false;
    }
    m_Thresholds.clear();
    for (int32_t i = 0; distances != nullptr && i < count; ++i)
    {
        // Squared once here so that the kernel needs no square root: a distance of 10 is stored as
        // 100 in each lane.
        const float squared = distances[i] * distances[i];
        m_Thresholds.push_back(Vector4f(squared, squared, squared, squared));
    }
    return true;
}

void CullingGroup::MarkReported(int32_t index)
{
    m_ReportedStates[size_t(index)] = m_States[size_t(index)];
}

Vector3f CullingGroup::ResolveReferencePoint() const
{
    if (m_ReferenceTransform != 0)
    {
        // An instance that no longer resolves, or is not a Transform, falls back to the fixed
        // point.
        if (auto* transform = dynamic_cast<Transform*>(ResolvePPtr(m_ReferenceTransform)))
            return transform->GetPosition();
    }
    return m_ReferencePoint;
}

// The kernels --------------------------------------------------------------------

void CullingGroupDistanceBands(const Sphere* spheres, int first, int end, const Vector3f& reference,
                               const Vector4f* thresholds, int bandCount, uint8_t* states)
{
    // Four spheres at a time; the last batch is padded with the final sphere.
    for (int i = first; i < end; i += 4)
    {
        float values[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            // For a slice from 0 to 6, the second batch reads spheres 4, 5, 5, 5. Clamping to end
            // - 1 keeps the reads inside this job's slice.
            const Sphere& sphere = spheres[std::min(i + lane, end - 1)];
            const Vector3f offset = sphere.m_Center - reference;
            values[lane] = Dot(offset, offset) - sphere.m_Radius * sphere.m_Radius;
        }
        uint8_t bands[4] = {0, 0, 0, 0};
        // The band is the number of thresholds exceeded. A centre 5 away with radius 3 gives 25 -
        // 9 = 16; against distances 3 and 5, stored as 9 and 25, it exceeds one and lands in band
        // 1. An exact match stays in the nearer band.
        for (int b = 0; b < bandCount; ++b)
        {
            const Vector4f& threshold = thresholds[b];
            bands[0] += values[0] > threshold.x ? 1 : 0;
            bands[1] += values[1] > threshold.y ? 1 : 0;
            bands[2] += values[2] > threshold.z ? 1 : 0;
            bands[3] += values[3] > threshold.w ? 1 : 0;
        }
        // Padded lanes are not written back, because the bytes past end may belong to another job.
        for (int lane = 0; lane < 4 && i + lane < end; ++lane)
            states[i + lane] = uint8_t(std::min<int>(bands[lane], kCullingGroupBandMask));
    }
}

void CullingGroupDropBeyondLastBand(int first, int end, int bandCount, uint8_t* states)
{
    for (int i = first; i < end; ++i)
    {
        // Two thresholds give bands 0, 1 and 2; band 2 lies beyond the last threshold and loses
        // its visible bit, while the band number itself stays.
        if ((states[i] & kCullingGroupBandMask) >= bandCount)
            states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }
}

// The manager --------------------------------------------------------------------

void CullingGroupManager::Create()
{
    if (s_CullingGroupManager == nullptr)
        s_CullingGroupManager = FENRA_NEW(CullingGroupManager, kMemCulling)();
}

void CullingGroupManager::Destroy()
{
    if (s_CullingGroupManager == nullptr)
        return;
    // Groups still alive belong to their managed objects; they are only unlisted.
    for (CullingGroup* group : s_CullingGroupManager->m_Groups)
        group->m_ListIndex = -1;
    FENRA_DELETE(s_CullingGroupManager, kMemCulling);
    s_CullingGroupManager = nullptr;
}

CullingGroupManager* CullingGroupManager::Get()
{
    return s_CullingGroupManager;
}

void CullingGroupManager::Process(const CullingParameters& parameters, int32_t cameraInstanceID, JobFence dependency,
                                  JobFence& fence)
{
    (void)fence;
    CullingGroupManager* manager = Get();
    if (manager == nullptr || manager->m_Groups.empty())
        return;

    // Raw memory without constructors, so each field that the jobs read must be assigned before
    // scheduling.
    auto* data = static_cast<CullingGroupJobData*>(
        FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullingGroupJobData), 16));
    const int planeCount = std::min<int>(parameters.cullingPlaneCount, kMaxCullingPlanes);
    data->paddedPlaneCount = TransposePlanes(parameters.cullingPlanes, planeCount, data->planes);
    data->itemCount = int(manager->m_Groups.size());
    data->items = static_cast<CullingGroupJobItem*>(
        FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullingGroupJobItem) * size_t(data->itemCount), 16));

    int totalSpheres = 0;
    for (int k = 0; k < data->itemCount; ++k)
    {
        const CullingGroup& group = *manager->m_Groups[size_t(k)];
        CullingGroupJobItem& item = data->items[k];
        // Clears the fields that the visibility-only path leaves unset; otherwise
        // dropBeyondLastBand would hold garbage and could hide spheres.
        item = {};
        item.spheres = group.m_Spheres;
        item.sphereCount = group.m_SphereCount;
        item.states = const_cast<uint8_t*>(group.m_States.data());
        item.mode = group.m_Thresholds.empty() ? kCullVisibility : (kCullVisibility | kCullDistances);
        // For a camera the group does not target, only the distance part remains: mode 3 becomes
        // 2, and mode 1 becomes 0.
        if (group.m_TargetCamera != cameraInstanceID)
            item.mode &= kCullDistances;
        if ((item.mode & kCullDistances) != 0)
        {
            const Vector3f reference = group.ResolveReferencePoint();
            item.reference = Vector4f(reference.x, reference.y, reference.z, 0.0f);
            item.thresholds = group.m_Thresholds.data();
            item.bandCount = int32_t(group.m_Thresholds.size());
            item.dropBeyondLastBand = group.m_KeepBeyondLastBandVisible ? 0 : 1;
        }
        totalSpheres += item.sphereCount;
    }
    // Nothing will be scheduled, so the callback would not run and the blocks are freed here.
    if (totalSpheres == 0)
    {
        FreeCullingGroupJobData(data);
        return;
    }
    // The cap matches the length of the ranges array on each job's stack.
    data->jobCount = std::min(ComputeJobCount(totalSpheres, kMinSpheresPerJob), kMaxCullingGroupJobs);
    JobFence handle;
    ScheduleParallelJobAfter(handle, &CullingGroupJob, data, unsigned(data->jobCount), dependency,
                             &FreeCullingGroupJobData);
    // The states are complete only after this wait. The job data now belongs to the clean-up
    // callback and is not read again.
    WaitForJob(handle);

    // A script's handler may dispose any group: each is checked to be listed before it is touched.
    dynamic_array<CullingGroup*> targeted(kMemTempAlloc);
    // Collected first because a handler that registers or disposes groups reorders m_Groups, which
    // would upset a direct walk over it.
    for (CullingGroup* group : manager->m_Groups)
    {
        if (group->m_TargetCamera == cameraInstanceID)
            targeted.push_back(group);
    }
    for (CullingGroup* group : targeted)
    {
        for (bool visibleOnes : {true, false})
        {
            // Fetched again before each dispatch, since the previous handler may have removed the
            // manager as well as the group.
            CullingGroupManager* current = Get();
            if (current == nullptr || !IsListed(*current, group))
                break;
            SendCullingGroupEvents(*group, visibleOnes);
        }
    }
}
