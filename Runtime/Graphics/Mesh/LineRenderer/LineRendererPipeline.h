#pragma once

// A line renderer's frame: the renderer updater's bounds, the render nodes
// with their small record of where the strip lies, the per-camera scheduler
// that lays out one dynamic-geometry chunk for all visible lines and starts
// one strip job per line, and the draw callbacks (shared with trails).

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Transform/TransformAccess.h"

class BaseRenderer;
class LineRenderer;
class Renderer;
class RenderNodeQueue;
struct CullingParameters;
struct PageCursor;
struct RenderNode;
struct RenderNodeQueuePrepareThreadContext;
struct RendererUpdateContext;
struct DynamicVBOJobInstruction;
struct JobWaitHandle;

inline constexpr uint32_t kLineVertexStride = 24;
inline constexpr uint32_t kLitLineVertexStride = 52;
// Nodes of equal callbacks, flag and key draw in one batch.
inline constexpr uint32_t kLineBatchKey = 14;
inline constexpr uint32_t kLitLineBatchKey = 15;

// Per render node of a line or trail, in the queue's page memory.
struct LineRenderNodeData
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexOffset;
    bool hasLightingData;
    int32_t vertexCount;
};

// The class hooks: node builders, the updater's type 7, the scheduler in
// the type's culling-finished list; the width binding (kind 29) when the
// animation module answers.
void RegisterLinePipeline();
void UnregisterLinePipeline();
void RegisterLineWidthBinding();
void UnregisterLineWidthBinding();

// The inverse of an affine matrix that survives scale and degenerate axes:
// zero for a vanishing matrix, a pseudo-inverse for a singular one.
Matrix4x4f InvertAffineRobust(const Matrix4x4f& matrix);

void UpdateLineTransformInfo(RendererUpdateContext* context, int jobIndex, const TransformAccess* accesses,
                             const uint64_t* changeMasks, int count);

void ScheduleLineGeometry(BaseRenderer* const* renderers, int count, const CullingParameters& context,
                          const Matrix4x4f& worldToCamera);
// One job of a schedule (jobBlock: the schedule's descriptors); the last one
// to finish frees the schedule's block through FreeLineGeometryJobs.
void RunLineGeometryJob(void* jobBlock, unsigned jobIndex);
void FreeLineGeometryJobs(void* jobBlock);

// A schedule's job block (lines and trails): the device's descriptors for
// count jobs, then count job records of jobBytes each, in per-frame memory.
DynamicVBOJobInstruction* AllocateStripJobBlock(int count, size_t jobBytes);
void* GetStripJobs(void* descriptors);
// The next strip of vertexCount vertices of stride bytes after the strips laid
// out before (offset: their running end); answers its byte offset.
uint32_t AddStripDescriptor(DynamicVBOJobInstruction& descriptor, uint32_t vertexCount, uint32_t stride,
                            uint32_t& offset);
// Starts the first jobCount jobs (none: frees the block) and answers the chunk they write; strips unless
// another topology is named, the completion told of the jobs' fence.
using StripJobFunction = void (*)(void* jobBlock, unsigned jobIndex);
DynamicVBOChunkHandle DispatchStripJobs(DynamicVBOJobInstruction* descriptors, int jobCount, StripJobFunction run,
                                        int topology = kPrimitiveTriangleStrip,
                                        DynamicVBOJobCompletion completion = nullptr);
// The end of each job; the last one frees the block through freeBlock.
void FinishStripJob(void* descriptors, void (*freeBlock)(void* descriptors));
void FreeStripJobBlock(void* descriptors);
// The camera's world matrix; zero when the view matrix has no inverse.
Matrix4x4f InvertCameraMatrix(const Matrix4x4f& worldToCamera);

void FillLineRenderNodeData(const LineRenderer& renderer, LineRenderNodeData& data);
// The record and callbacks of a node of a line with at least two positions;
// false when the queue's pages are exhausted.
bool AttachLineNodeData(const LineRenderer& renderer, RenderNode& node, PageCursor& pageCursor);
// The record and the strip draws on a node; the batch key groups nodes of one vertex format.
void SetStripNodeData(RenderNode& node, LineRenderNodeData& data, uint32_t batchKey);
// Flattens the run of visible entries of the type (lines or trails): those
// that have a strip get their basic, lighting and material data and the
// record attach writes; false from attach drops the entry.
using StripRendererTest = bool (*)(const Renderer& renderer);
using StripNodeAttach = bool (*)(const Renderer& renderer, RenderNode& node, PageCursor& pageCursor);
void AddStripRenderNodes(RenderNodeQueuePrepareThreadContext& context, bool mainThread, int rendererType,
                         StripRendererTest hasStrip, StripNodeAttach attach);
void AddLineRenderNodes(RenderNodeQueuePrepareThreadContext& context);
void AddLineRenderNodesNoBuild(RenderNodeQueuePrepareThreadContext& context);

// The node's strip, or the batch's strips in one call; channels are the ones the pass reads.
void DrawLineRenderNode(const RenderNodeQueue& queue, int nodeIndex, uint32_t channels);
void DrawLineRenderNodes(const RenderNodeQueue& queue, const int* nodeIndices, int count, uint32_t channels);
