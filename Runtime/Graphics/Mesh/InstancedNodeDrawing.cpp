/*
 * Draws a batch of render nodes with instancing, splitting it into runs that share a mesh and
 * sub-mesh. DrawInstancedNodeBatch walks the runs in order: a run with base instance 0 starts a
 * new buffer fill, and the runs after it draw from the same fill at higher base instances. The
 * fill is done by a job that owns copies of the layout entries and instance references but reads
 * the nodes in place, so the queue and the upload both receive its fence.
 * FillInstanceDataFromNodes writes the buffers property by property, taking values from built-ins,
 * the node's own property sheet or the defaults.
 */
#include "Runtime/Graphics/Mesh/InstancedNodeDrawing.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"

namespace
{
// Writes 4 floats for the colour, 2 for the flip, or 6 for both together, so out must have room
// for 6. A node without type data gives a zero colour and no flip.
void InstancedSpriteValues(const RenderNode& node, int builtin, float* out)
{
    const InstancedSpriteData* sprite = static_cast<const InstancedSpriteData*>(node.typeData);
    float color[4] = {};
    float flip[2] = {1.0f, 1.0f};
    if (sprite != nullptr)
    {
        std::memcpy(color, sprite->color, sizeof(color));
        // Maps the flag to a sign: 0 gives 1 and 1 gives -1.
        flip[0] = 1.0f - 2.0f * sprite->flipX;
        flip[1] = 1.0f - 2.0f * sprite->flipY;
    }
    if (builtin == kInstancingSpriteFlip)
        std::memcpy(out, flip, sizeof(flip));
    else if (builtin == kInstancingSpriteColor)
        std::memcpy(out, color, sizeof(color));
    else
    {
        std::memcpy(out, color, sizeof(color));
        std::memcpy(out + 4, flip, sizeof(flip));
    }
}

// Where the previous instance's value came from, reused while the sheets' hashes match.
struct LookupCache
{
    // Needed because a hash of 0 could also be a node's real hash; the first lookup must not match
    // by accident.
    bool valid = false;
    uint32_t hash = 0;
    const ShaderPropertySheet* sheet = nullptr;
    int index = -1;
};

// A node fill job's own copies; the job frees the block when it ends.
struct NodeFillJob
{
    NodeFillJob(const InstanceDataLayout& layout, void* const* buffers, uint32_t first, uint32_t count)
        : copies(layout, buffers, first, count)
    {
    }

    InstanceFillCopies copies;
    dynamic_array<InstanceNodeRef> instances{kMemTempJobAlloc};
    // Not a copy: the queue's nodes must stay in place until the job has ended.
    const RenderNodeQueue* queue = nullptr;
};

// Runs on a job thread and frees its own job block at the end, so the scheduling code must not
// touch the block once the job is scheduled.
void RunNodeFill(void* userData)
{
    NodeFillJob* job = static_cast<NodeFillJob*>(userData);
    const InstanceFillCopies& copies = job->copies;
    FillInstanceDataFromNodes(copies.entries.data(), int(copies.entries.size()), copies.data.data(), copies.first,
                              copies.count, copies.defaultSheet, *job->queue, job->instances.data());
    FENRA_DELETE(job, kMemTempJobAlloc);
}
} // namespace

void FillInstanceDataFromNodes(const InstancePropertyEntry* entries, int entryCount, void* const* data, uint32_t first,
                               uint32_t count, const ShaderPropertySheet* defaultSheet, const RenderNodeQueue& queue,
                               const InstanceNodeRef* instances)
{
    // Also protects the sprite check below, which reads the instance at first.
    if (count == 0)
        return;
    float values[kMaxInstanceComponents];
    for (int e = 0; e < entryCount; ++e)
    {
        const InstancePropertyEntry& entry = entries[e];
        if (entry.IsHidden())
            continue;
        const InstanceEntryAction action = ClassifyInstanceEntry(entry);
        if (ReportIfNotFillable(entry, action))
            continue;
        const int builtin = entry.Builtin();
        if (action == InstanceEntryAction::kBuiltin && IsSpriteInstancingBuiltin(builtin))
        {
            // Only the first node's renderer type is tested, which relies on a batch holding one
            // type. On a mismatch the property is skipped and its part of the buffer stays
            // unwritten, because another renderer's type data cannot be read as
            // InstancedSpriteData.
            const RenderNode& firstNode = queue.GetNode(instances[first].nodeIndex);
            if (firstNode.GetRendererType() != kSpriteRendererType)
            {
                WarningStringWithInstanceID("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined.",
                                            firstNode.rendererInstanceID);
                continue;
            }
        }

        // The data pointers address the slot of instance first, not of instance 0: the write
        // position starts here whatever first is, while the node references are indexed from
        // first.
        uint8_t* destination = static_cast<uint8_t*>(data[entry.bufferSlot]) + entry.offset;
        const int type = entry.ElementType();
        const int components = entry.components;
        const int kind = entry.Kind();
        // Made anew for each property, since the cached index belongs to one property name.
        LookupCache cache;
        for (uint32_t i = first; i < first + count; ++i, destination += entry.stride)
        {
            const RenderNode& node = queue.GetNode(instances[i].nodeIndex);
            // The colour-flip built-in is excluded because it comes from the sprite data, not from
            // the matrix, and goes through the values array below.
            if (action == InstanceEntryAction::kBuiltin && builtin >= kInstancingObjectToWorld && builtin != kInstancingColorFlip)
            {
                // Float-only built-ins: straight into the buffer.
                WriteInstanceMatrixValues(node.worldMatrix, builtin, destination);
                continue;
            }
            if (action == InstanceEntryAction::kBuiltin)
            {
                if (builtin == kInstancingLODFade)
                    values[0] = InstanceLODFadeValue(node.lodFade);
                else if (IsSpriteInstancingBuiltin(builtin))
                    InstancedSpriteValues(node, builtin, values);
                else
                    WriteInstanceMatrixValues(node.worldMatrix, builtin, values);
            }
            else
            {
                const ShaderPropertySheet* own = node.customProperties;
                // Nodes with equal hashes are taken to have the same sheet layout, so the index
                // found for one serves the next. Only the position is reused; the value is read
                // from each node's own sheet.
                if (!cache.valid || cache.hash != node.customPropertiesHash)
                {
                    cache.valid = true;
                    cache.hash = node.customPropertiesHash;
                    cache.index = own != nullptr ? own->FindPropertyIndex(entry.nameId, ShaderPropertyKind(kind)) : -1;
                    // Used as a found flag only: null sends this node and those after it with the
                    // same hash to the default value.
                    cache.sheet = cache.index >= 0 ? own : nullptr;
                }
                if (cache.sheet != nullptr && own != nullptr)
                    ReadInstanceSheetValue(*own, cache.index, 0, kind, values, components);
                else
                    ReadInstanceDefault(defaultSheet, entry.nameId, kind, values, components);
            }
            WriteInstanceElements(destination, type, values, components);
        }
    }
}

// Cuts the batch where the mesh or sub-mesh changes and where a fill is full. With maxInstances 4
// and meshes A A B B B B the runs are start 0 length 2 base 0, start 2 length 2 base 2, and start
// 4 length 2 base 0. The last needs no setup, as the mesh stays the same.
void SplitInstanceRuns(const RenderNodeQueue& queue, const InstanceNodeRef* instances, uint32_t count,
                       uint32_t maxInstances, dynamic_array<InstanceBatchRun>& runs)
{
    runs.clear();
    if (count == 0)
        return;
    runs.push_back({0, 0, 0, true});
    for (uint32_t i = 1; i < count; ++i)
    {
        InstanceBatchRun& current = runs.back();
        const uint32_t position = current.baseInstance + (i - current.start);
        const bool geometryChanged = queue.GetNode(instances[i].nodeIndex).meshId != queue.GetNode(instances[current.start].nodeIndex).meshId ||
                                     instances[i].subMeshIndex != instances[current.start].subMeshIndex;
        // The position counts from the start of the fill, not of the run, so several short runs
        // can share one fill.
        const bool full = position == maxInstances;
        if (!geometryChanged && !full)
            continue;
        // A run's length is known only when the next one starts; the last run gets its length
        // after the loop.
        current.length = i - current.start;
        runs.push_back({i, 0, full ? 0 : position, geometryChanged});
    }
    runs.back().length = count - runs.back().start;
}

void DrawInstancedNodeBatch(GfxDevice& device, const InstanceDataLayout& layout, RenderNodeQueue& queue,
                            const InstanceNodeRef* instances, uint32_t count, int passArgument,
                            InstancedDrawSetupFunction setup)
{
    if (count == 0 || !layout.CanInstance())
        return;
    // Set once from the first node, so the nodes of a batch must agree on mirroring.
    device.SetFrontFaceFlip(queue.GetNode(instances[0].nodeIndex).IsMirrored());
    dynamic_array<InstanceBatchRun> runs(kMemTempAlloc);
    SplitInstanceRuns(queue, instances, count, layout.maxInstances, runs);

    ShaderPropertySheet baseInstanceSheet(kMemTempAlloc);
    const int baseInstanceId = GetBaseInstanceIdProperty();
    baseInstanceSheet.SetFloat(baseInstanceId, 0, 0.0f);
    InstanceUpload upload(layout);
    InstancedDrawSetup drawSetup;
    uint32_t setupFlags = 0;
    for (const InstanceBatchRun& run : runs)
    {
        if (run.baseInstance == 0)
        {
            // The fill covers the following runs too, up to the next one with base instance 0. In
            // a batch of 6 with room for 4, the fills hold 4 and 2 instances.
            const uint32_t n = std::min(layout.maxInstances, count - run.start);
            upload.Prepare(layout, device, n);
            NodeFillJob* job = FENRA_NEW(NodeFillJob, kMemTempJobAlloc)(layout, upload.data.data(), 0, n);
            // The references are copied because the job may still run after the caller's array is
            // gone.
            job->instances.assign(instances + run.start, instances + run.start + n);
            job->queue = &queue;
            JobFence fence;
            ScheduleJob(fence, &RunNodeFill, job);
            // The job reads the nodes through the queue pointer, so the queue has to know the
            // fence before it can let go of them.
            queue.AddJobFence(fence);
            upload.Submit(device, fence);
        }
        // A run split only because the fill was full keeps the setup and flags of the run before
        // it.
        if (run.needsSetup)
        {
            const RenderNode& node = queue.GetNode(instances[run.start].nodeIndex);
            drawSetup = InstancedDrawSetup{};
            setupFlags = setup(node.typeData, passArgument, instances[run.start].subMeshIndex, drawSetup);
        }
        // Checked after the fill on purpose: a later run may draw from the same fill even when
        // this one draws nothing.
        if ((setupFlags & kInstancedSetupDraw) == 0)
            continue;
        // Base instance 2 is passed as 2.5, which still truncates to 2 if the float comes out
        // slightly low.
        baseInstanceSheet.SetFloat(baseInstanceId, 0, float(run.baseInstance) + 0.5f);
        device.ApplyShaderPrograms(&baseInstanceSheet);
        DrawInstancedSetup(device, drawSetup, run.length);
    }
    upload.Restore(layout, device);
}
