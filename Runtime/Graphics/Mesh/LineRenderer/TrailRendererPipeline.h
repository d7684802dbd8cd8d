#pragma once

// A trail renderer's frame: the transform-change system that records points
// as trails move, the renderer updater's bounds, the per-camera scheduler that
// ages the points and starts one strip job per trail into a shared dynamic
// chunk, and the render nodes (drawn by the line renderer's strip draws).

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Transform/TransformAccess.h"

class BaseRenderer;
class Renderer;
class RendererScene;
class TrailRenderer;
class Transform;
struct CullingParameters;
struct PageCursor;
struct RenderNode;
struct RenderNodeQueuePrepareThreadContext;
struct RendererUpdateContext;

// Nodes of equal callbacks, flag and key draw in one batch.
inline constexpr uint32_t kTrailBatchKey = 12;
inline constexpr uint32_t kLitTrailBatchKey = 13;
inline constexpr const char* kTrailAddPointSystemName = "gTrailRendererAddPointSystem";

// The class hooks: the add-point system, node builders, the updater's type 6,
// the scheduler in the type's culling-finished list and the width binding
// (kind 30) when the animation module answers.
void RegisterTrailPipeline();
void UnregisterTrailPipeline();
int GetTrailAddPointSystem();
void SetTrailAddPointInterest(Transform& transform, bool interested);

RendererUpdateContext* BeginTrailUpdateAll(RendererScene& scene, MemLabelId label);
RendererUpdateContext* BeginTrailUpdateOne(RendererScene& scene, Renderer& renderer, MemLabelId label);
// Each trail of each moved transform records the transform's world position and ages its points.
void ProcessMovedTrailTransforms(const TransformAccess* accesses, int count);
void UpdateTrailTransformInfo(RendererUpdateContext* context, int jobIndex, const TransformAccess* accesses,
                              const uint64_t* changeMasks, int count);

void ScheduleTrailGeometry(BaseRenderer* const* renderers, int count, const CullingParameters& context,
                           const Matrix4x4f& worldToCamera);
void RunTrailGeometryJob(void* jobBlock, unsigned jobIndex);
void FreeTrailGeometryJobs(void* jobBlock);

// The node's record for a trail with points; false when the queue's pages are exhausted.
bool AttachTrailNodeData(const TrailRenderer& renderer, RenderNode& node, PageCursor& pageCursor);
void AddTrailRenderNodes(RenderNodeQueuePrepareThreadContext& context);
void AddTrailRenderNodesNoBuild(RenderNodeQueuePrepareThreadContext& context);
