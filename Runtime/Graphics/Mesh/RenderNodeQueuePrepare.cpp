/*
 * Turns one culling's visible lists into render nodes in three stages. PrepareRenderNodes sets
 * aside a node slot per visible entry, locks the scene and schedules the jobs; each job fills
 * slots from the start of its own range and lists the entries it can't finish. CombineFlattenJobs
 * packs the written nodes together. FinishPrepareRenderNodes waits, flattens the deferred entries
 * behind them, trims the queue, undoes the lock and frees the job data, so a non-null preparation
 * must be finished exactly once.
 */
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/LODData.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeLighting.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"

namespace
{
// Bounds the fixed arrays of jobs, ranges and written counts; the number of ranges must stay
// within it.
constexpr int kMaxRenderNodeJobs = 16;
} // namespace

// One job's private state. Its range counts entries and node slots alike, relative to the
// preparation's first node; written is how many slots from the range's start hold nodes.
struct RenderNodePrepareJob
{
    RenderNodeQueuePrepareThreadContext context;
    dynamic_array<RenderNodeDeferredEntry> deferred{kMemTempJobAlloc};
    JobRange range{};
    int written = 0;
};

// Shared by the jobs, the combine step and the finish. The contexts point into it (lists, user
// data, deferred arrays), so it must stay at its address until FinishPrepareRenderNodes deletes
// it.
struct RenderNodePrepareJobData
{
    RenderNodeQueue* queue = nullptr;
    VisibleNodeList lists[kVisibleListCount];
    const LODDataArray* lodData = nullptr;
    int flags = 0;
    // Where the preparation's nodes begin in the queue.
    int firstNode = 0;
    int jobCount = 0;
    RenderNodePrepareJob jobs[kMaxRenderNodeJobs];
    void* typeUserData[kRendererTypeCount] = {};
    SharedMaterialData* defaultMaterial = nullptr;
    bool lockedScene = false;
    JobFence fence;
};

// The context's walk ------------------------------------------------------------------------

const SceneNode& RenderNodeQueuePrepareThreadContext::GetSceneNode() const
{
    const VisibleNodeList& list = lists[m_List];
    return list.nodes[list.indices[m_Position]];
}

int RenderNodeQueuePrepareThreadContext::GetEntryRendererType() const
{
    return GetRenderer().GetRendererType();
}

float RenderNodeQueuePrepareThreadContext::GetLODFade() const
{
    const SceneNode& node = GetSceneNode();
    return ComputeSceneNodeLODFade(lodData, node.lodGroupManagerIndex, node.GetLODGroupIndex(), node.lodMask);
}

void RenderNodeQueuePrepareThreadContext::FlattenEntry()
{
    BaseRenderer& renderer = GetRenderer();
    const RenderNodeFlattenArguments arguments{&renderer, GetLODFade(), nextNode, &pageCursor};
    // A negative answer means no node was made; nextNode then stays, and the next entry reuses the
    // slot.
    if (renderer.Flatten(nodes, arguments) >= 0)
        CommitNode();
}

bool RenderNodeQueuePrepareThreadContext::TryFlattenEntry()
{
    BaseRenderer& renderer = GetRenderer();
    RenderNode& node = nodes[nextNode];
    renderer.FlattenBasicData(node, GetLODFade());
    // Slots come from resize_uninitialized, so without lighting data the probe sample still has to
    // be written, as zero weights and tetrahedron -1.
    if ((flags & kPrepareLightingData) != 0)
        renderer.FlattenLightingData(node);
    else
        node.lightProbeSample = RenderNodeLightProbeSample{{0, 0, 0, 0}, -1};
    if (!renderer.TryFlattenSharedMaterialData(pageCursor, node, defaultMaterial))
    {
        // The slot isn't committed and the next entry will overwrite it, so the reference taken by
        // the basic data has to be dropped here or it leaks.
        if (node.customProperties != nullptr)
            node.customProperties->Release();
        return false;
    }
    // The queue's destructor calls any non-null release function, so the uninitialized slot must
    // not keep stray pointers.
    ClearNodeDrawData(node);
    CommitNode();
    return true;
}

// Returns true without committing, so the caller can add its type's own data to the node and then
// call CommitNode. On the main thread it never defers.
bool RenderNodeQueuePrepareThreadContext::FlattenRendererData(bool mainThread)
{
    BaseRenderer& renderer = GetRenderer();
    RenderNode& node = nodes[nextNode];
    renderer.FlattenBasicData(node, GetLODFade());
    if ((flags & kPrepareLightingData) != 0)
        renderer.FlattenLightingData(node);
    if (mainThread)
    {
        renderer.FlattenSharedMaterialData(pageCursor, node);
        return true;
    }
    if (renderer.TryFlattenSharedMaterialData(pageCursor, node, defaultMaterial))
        return true;
    // The basic data took a reference to the property block; the deferred pass takes its own.
    if (node.customProperties != nullptr)
        node.customProperties->Release();
    DeferEntry();
    return false;
}

void RenderNodeQueuePrepareThreadContext::DeferEntry()
{
    // The main-thread pass defers to nobody: it flattens the entry itself.
    if (deferred == nullptr)
        FlattenEntry();
    else
        deferred->push_back({m_List, m_Position});
}

void RenderNodeQueuePrepareThreadContext::BeginRange(int start, int count)
{
    m_DeferredEntries = nullptr;
    m_Remaining = count;
    m_List = 0;
    // Finds the list that holds the start. With counts 100, 0 and 50, start 120 becomes 20 after
    // the first list, passes the empty second one and lands at position 20 of the third.
    while (m_List < kVisibleListCount && start >= lists[m_List].count)
        start -= lists[m_List++].count;
    m_Position = start;
    if (m_Remaining <= 0)
        m_List = kVisibleListCount;
    // The first entry may be a dead slot; skipping it uses up part of the range's count.
    SeekLiveEntry();
}

// Leaves nextNode alone, so the finish can call this once per job and keep appending nodes behind
// the earlier ones.
void RenderNodeQueuePrepareThreadContext::BeginDeferred(const RenderNodeDeferredEntry* entries, int count)
{
    m_DeferredEntries = entries;
    m_Remaining = count;
    if (count > 0)
    {
        m_List = entries[0].list;
        m_Position = entries[0].position;
    }
    else
    {
        m_List = kVisibleListCount;
    }
    SeekLiveEntry();
}

void RenderNodeQueuePrepareThreadContext::Step()
{
    // Tested before anything advances, so the deferred pointer is never read past its last entry.
    // Dead entries count too, which keeps a job inside its own range.
    if (--m_Remaining <= 0)
    {
        m_List = kVisibleListCount;
        return;
    }
    if (m_DeferredEntries != nullptr)
    {
        ++m_DeferredEntries;
        m_List = m_DeferredEntries->list;
        m_Position = m_DeferredEntries->position;
        return;
    }
    ++m_Position;
    // A loop rather than a single step, because the following lists may be empty.
    while (m_List < kVisibleListCount && m_Position >= lists[m_List].count)
    {
        ++m_List;
        m_Position = 0;
    }
}

// Skipped entries take no node slot. Along with deferred ones they leave the gaps at the end of a
// job's range that CombineFlattenJobs closes.
void RenderNodeQueuePrepareThreadContext::SeekLiveEntry()
{
    while (HasEntry())
    {
        const SceneNode& node = GetSceneNode();
        if (node.renderer != nullptr && !node.IsRemovalPending())
            return;
        Step();
    }
}

void RenderNodeQueuePrepareThreadContext::Next()
{
    Step();
    SeekLiveEntry();
}

// The context must stand at an entry on the call, since the type is read before the loop tests
// HasEntry. The walk may cross from one list into the next while the type stays the same.
void DeferRenderNodeRun(RenderNodeQueuePrepareThreadContext& context)
{
    const int type = context.GetEntryRendererType();
    while (context.HasEntry() && context.GetEntryRendererType() == type)
    {
        context.DeferEntry();
        context.Next();
    }
}

void FlattenRenderNodeRun(RenderNodeQueuePrepareThreadContext& context)
{
    const int type = context.GetEntryRendererType();
    while (context.HasEntry() && context.GetEntryRendererType() == type)
    {
        context.FlattenEntry();
        context.Next();
    }
}

// The jobs ------------------------------------------------------------------------------------

namespace
{
// Runs the flatten functions over the context's entries, one run of a type at a time.
void FlattenEntries(RenderNodeQueuePrepareThreadContext& context, bool onMainThread)
{
    // Each pass hands over one run; the flatten function itself moves the context on, so the next
    // pass starts at an entry of another type or wherever the function stopped.
    while (context.HasEntry())
    {
        const RendererTypeCallbacks& callbacks = GetRendererTypeCallbacks(context.GetEntryRendererType());
        RendererFlattenFunction flatten = onMainThread ? callbacks.mainThreadFlatten : callbacks.jobFlatten;
        if (flatten == nullptr)
            flatten = onMainThread ? &FlattenRenderNodeRun : &DeferRenderNodeRun;
        // A copy of the position before the call, to tell whether the function moved on.
        const RenderNodeQueuePrepareThreadContext before = context;
        flatten(context);
        // A function that took nothing would stall the walk: its entry goes the default way.
        if (context.IsAt(before))
        {
            context.DeferEntry();
            context.Next();
        }
    }
}

void RunFlattenJob(void* userData, unsigned index)
{
    RenderNodePrepareJob& job = static_cast<RenderNodePrepareJobData*>(userData)->jobs[index];
    FlattenEntries(job.context, false);
    // nextNode began at the range's start, so the difference is the number of nodes committed.
    job.written = job.context.nextNode - job.range.start;
}

// Closes the gaps between the jobs' nodes with nodes from the end of the last jobs.
void CombineFlattenJobs(void* userData)
{
    RenderNodePrepareJobData& data = *static_cast<RenderNodePrepareJobData*>(userData);
    RenderNode* nodes = data.queue->GetNodes().data() + data.firstNode;
    int written[kMaxRenderNodeJobs];
    int total = 0;
    for (int job = 0; job < data.jobCount; ++job)
    {
        written[job] = data.jobs[job].written;
        total += written[job];
    }
    // Two jobs of 128 entries that wrote 100 and 120 nodes leave slots 100 to 127 open. They are
    // filled from slots 247 down to 220, and slots 0 to 219 end up in use without a gap. Moved
    // nodes change their order, so nothing may rely on node order following the visible lists.
    int lastJob = data.jobCount - 1;
    for (int job = 0; job < data.jobCount - 1; ++job)
    {
        int hole = data.jobs[job].range.start + written[job];
        const int holeEnd = data.jobs[job + 1].range.start;
        while (hole < holeEnd)
        {
            // A donor job that has run out gives way to the one before it. Once the donor is the
            // job being filled, no later nodes are left and its hole is simply the end of the
            // packed nodes.
            while (lastJob > job && written[lastJob] == 0)
                --lastJob;
            if (lastJob <= job)
                break;
            // The copy takes over the node's references. The old slot lies past the packed total
            // and is overwritten or trimmed later, never released.
            nodes[hole++] = nodes[data.jobs[lastJob].range.start + --written[lastJob]];
        }
        written[job] = hole - data.jobs[job].range.start;
    }
    data.queue->jobNodeCount = total;
}

// firstNode is relative to the preparation, not to the queue. Must run after the node array got
// its size, since resizing could move the storage the context points at.
void InitializeContext(RenderNodePrepareJobData& data, RenderNodeQueuePrepareThreadContext& context, int firstNode)
{
    context.nodes = data.queue->GetNodes().data() + data.firstNode;
    context.nextNode = firstNode;
    context.pageCursor.allocator = &data.queue->GetPageMemory();
    context.lists = data.lists;
    context.lodData = data.lodData;
    context.defaultMaterial = data.defaultMaterial;
    context.typeUserData = data.typeUserData;
    context.flags = data.flags;
}

bool AnyTypeFlattensOnJobs()
{
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        if (GetRendererTypeCallbacks(type).jobFlatten != nullptr)
            return true;
    }
    return false;
}
} // namespace

bool RenderNodeQueuePrepareThreadContext::IsAt(const RenderNodeQueuePrepareThreadContext& other) const
{
    return m_List == other.m_List && m_Position == other.m_Position && m_Remaining == other.m_Remaining;
}

RenderNodePrepareJobData* PrepareRenderNodes(RenderNodeQueue& queue, const VisibleNodeList* lists,
                                             const LODDataArray* lodData, int flags, JobFence dependency)
{
    int total = 0;
    for (int list = 0; list < kVisibleListCount; ++list)
        total += lists[list].count;
    if (total == 0)
        return nullptr;

    RenderNodePrepareJobData* data = FENRA_NEW(RenderNodePrepareJobData, kMemTempJobAlloc)();
    data->queue = &queue;
    // Copied because the contexts keep a pointer to the lists; the caller's array may go once this
    // returns, but the node and index arrays the lists point to must last until the finish.
    for (int list = 0; list < kVisibleListCount; ++list)
        data->lists[list] = lists[list];
    data->lodData = lodData;
    data->flags = flags;
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        if (RendererCreateUserDataFunction create = GetRendererTypeCallbacks(type).createUserData)
            data->typeUserData[type] = create();
    }
    // The default material's shared data serves the job-side material flattening, so it is
    // acquired only if some type flattens on jobs. The finish releases it.
    if (AnyTypeFlattensOnJobs())
    {
        if (Material* material = Material::GetDefaultRendererMaterial())
            data->defaultMaterial = material->AcquireSharedMaterialData();
    }
    if (RendererScene* scene = GetRendererScenePtr())
    {
        // The jobs and the later main-thread pass find scene nodes by index, so the scene has to
        // stay locked until the finish.
        scene->SetLocked(true);
        data->lockedScene = true;
    }

    const int projectors =
        (flags & kPrepareProjectorNodes) != 0 ? ServiceRegistry::Get<ProjectorNodeService>().ProjectorCount() : 0;
    data->firstNode = static_cast<int>(queue.GetNodes().size());
    // An entry yields at most one node, so a slot per entry is enough for the jobs and the
    // deferred pass together. Nodes already in the queue stay in front.
    queue.GetNodes().resize_uninitialized(data->firstNode + total + projectors);

    JobRange ranges[kMaxRenderNodeJobs];
    data->jobCount = ComputeJobRanges(ranges, total, ComputeJobCount(total, kMinRenderNodesPerJob));
    for (int job = 0; job < data->jobCount; ++job)
    {
        RenderNodePrepareJob& prepareJob = data->jobs[job];
        prepareJob.range = ranges[job];
        InitializeContext(*data, prepareJob.context, ranges[job].start);
        prepareJob.context.deferred = &prepareJob.deferred;
        prepareJob.context.BeginRange(ranges[job].start, ranges[job].count);
    }
    // Scheduled last, when every context is set up: from here on the jobs may read the data at any
    // time.
    ScheduleParallelJobAfter(data->fence, &RunFlattenJob, data, data->jobCount, dependency, &CombineFlattenJobs);
    return data;
}

bool FinishPrepareRenderNodes(RenderNodePrepareJobData* data)
{
    if (data == nullptr)
        return false;
    WaitForJob(data->fence);
    RenderNodeQueue& queue = *data->queue;

    RenderNodeQueuePrepareThreadContext context;
    // Starts right behind the packed nodes. This context has no deferred list, so DeferEntry
    // flattens at once instead of recording.
    InitializeContext(*data, context, queue.jobNodeCount);
    for (int job = 0; job < data->jobCount; ++job)
    {
        const dynamic_array<RenderNodeDeferredEntry>& deferred = data->jobs[job].deferred;
        context.BeginDeferred(deferred.data(), static_cast<int>(deferred.size()));
        FlattenEntries(context, true);
    }
    queue.extraNodeCount = context.nextNode - queue.jobNodeCount;
    // Cuts off the slots of skipped entries. It has to come before the projectors, whose nodes are
    // appended to the queue's end. With 220 job nodes and 10 deferred ones, 230 slots remain after
    // firstNode.
    queue.GetNodes().resize_uninitialized(data->firstNode + context.nextNode);

    if ((data->flags & kPrepareProjectorNodes) != 0)
    {
        ProjectorNodeService& projectors = ServiceRegistry::Get<ProjectorNodeService>();
        const int count = projectors.ProjectorCount();
        for (int projector = 0; projector < count; ++projector)
        {
            if (projectors.AppendProjectorNode(projector, queue))
                ++queue.extraNodeCount;
        }
    }

    // The main-thread flatten functions may still read the user data, so it goes after their pass.
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        if (data->typeUserData[type] != nullptr)
        {
            if (RendererDestroyUserDataFunction destroy = GetRendererTypeCallbacks(type).destroyUserData)
                destroy(data->typeUserData[type]);
        }
    }
    if (data->defaultMaterial != nullptr)
        data->defaultMaterial->Release();
    // Unlocks only what this preparation locked; the scene is looked up again because it may be
    // gone by now.
    if (data->lockedScene)
    {
        if (RendererScene* scene = GetRendererScenePtr())
            scene->SetLocked(false);
    }
    const bool added = queue.extraNodeCount > 0;
    FENRA_DELETE(data, kMemTempJobAlloc);
    return added;
}

int GetRenderNodePrepareJobCount(const RenderNodePrepareJobData& data)
{
    return data.jobCount;
}

JobRange GetRenderNodePrepareJobRange(const RenderNodePrepareJobData& data, int job)
{
    return data.jobs[job].range;
}
