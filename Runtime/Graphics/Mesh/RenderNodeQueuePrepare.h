#pragma once

// Filling a render-node queue from one culling's visible lists. The five
// lists count as one sequence, split into ranges, one job each; a job calls
// its renderer types' job flatten functions (RendererTypes.h), which flatten
// what they can without the main thread and defer the rest. A combine job
// closes the gaps between the jobs' nodes; the main-thread pass then
// flattens every deferred entry after them and adds the projectors' nodes.
// The renderer scene stays locked from the preparation to its finish.

#include <cstdint>

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Core/Allocator/PageAllocator.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"

class BaseRenderer;
class RenderNodeQueue;
class SharedMaterialData;
struct LODDataArray;
struct RenderNode;

enum RenderNodePrepareFlags : int
{
    // Add the callback nodes of the projectors.
    kPrepareProjectorNodes = 1 << 0,
    // Flatten lighting data.
    kPrepareLightingData = 1 << 1,
};

// The least visible entries per flattening job.
inline constexpr int kMinRenderNodesPerJob = 128;

// An entry left to the main thread: its list and its position in it.
struct RenderNodeDeferredEntry
{
    int32_t list;
    int32_t position;
};

// What a flatten function works with: the entry it starts at, where its next
// node goes and the page memory of its per-node data. A function flattens the
// run of entries of its own type from the current one: per entry it writes
// the node at nextNode (CommitNode) or defers it, then moves on (Next).
// Empty slots and entries queued for removal are never shown.
struct RenderNodeQueuePrepareThreadContext
{
    RenderNode* nodes = nullptr;
    int nextNode = 0;
    PageCursor pageCursor;
    const VisibleNodeList* lists = nullptr;
    const LODDataArray* lodData = nullptr;
    // Shared data of the default material, for the job-safe material flattening; may be null.
    SharedMaterialData* defaultMaterial = nullptr;
    // The user data of each renderer type (those with a create function).
    void* const* typeUserData = nullptr;
    int flags = 0;
    dynamic_array<RenderNodeDeferredEntry>* deferred = nullptr;

    bool HasEntry() const { return m_List < kVisibleListCount; }
    const SceneNode& GetSceneNode() const;
    BaseRenderer& GetRenderer() const { return *GetSceneNode().renderer; }
    int GetEntryRendererType() const;
    // The current entry's LOD cross-fade (0 without LOD data or group).
    float GetLODFade() const;
    // The current entry's renderer flattened through BaseRenderer::Flatten
    // into nextNode. Main thread: it may build material data.
    void FlattenEntry();
    // The job-safe flattening of the current entry into nextNode: basic data,
    // lighting data (with kPrepareLightingData) and ready materials, no draw
    // functions. False, writing nothing, when a material is not ready.
    bool TryFlattenEntry();
    // A type's flatten step into nextNode: basic data, lighting data (with
    // kPrepareLightingData) and material data, built on the main thread and
    // taken only when ready on a job. False when a job deferred the entry
    // (its property-block reference dropped); the caller then moves on.
    bool FlattenRendererData(bool mainThread);
    // nextNode was written: the next node goes after it.
    void CommitNode() { ++nextNode; }
    // Records the current entry for the main thread.
    void DeferEntry();
    // Moves to the next entry that has a live renderer.
    void Next();

    // The entries [start, start + count) of the concatenated lists.
    void BeginRange(int start, int count);
    // The given deferred entries, in order.
    void BeginDeferred(const RenderNodeDeferredEntry* entries, int count);
    // Whether both stand at the same entry of the same walk.
    bool IsAt(const RenderNodeQueuePrepareThreadContext& other) const;

private:
    void Step();
    void SeekLiveEntry();

    int m_List = kVisibleListCount;
    int m_Position = 0;
    // Range mode: the entries left; deferred mode: the entries still to visit.
    int m_Remaining = 0;
    const RenderNodeDeferredEntry* m_DeferredEntries = nullptr;
};

// The default flatten functions of types that register none: the job form
// defers the run, the main-thread form flattens it through BaseRenderer::Flatten.
void DeferRenderNodeRun(RenderNodeQueuePrepareThreadContext& context);
void FlattenRenderNodeRun(RenderNodeQueuePrepareThreadContext& context);

struct RenderNodePrepareJobData;

// Schedules the flattening of the visible lists into the queue (after the
// dependency); null when the lists are empty. Lists not used stay count 0.
RenderNodePrepareJobData* PrepareRenderNodes(RenderNodeQueue& queue, const VisibleNodeList* lists,
                                             const LODDataArray* lodData, int flags, JobFence dependency = {});
// The main-thread pass; answers whether it added nodes to the jobs' ones.
// Frees the job data; null does nothing.
bool FinishPrepareRenderNodes(RenderNodePrepareJobData* data);

// The flattening jobs of a preparation and the entries of each.
int GetRenderNodePrepareJobCount(const RenderNodePrepareJobData& data);
JobRange GetRenderNodePrepareJobRange(const RenderNodePrepareJobData& data, int job);
