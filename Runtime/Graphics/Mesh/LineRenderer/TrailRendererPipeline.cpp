/*
 * Draws trails as strips of vertices built by jobs, one for each trail that still has points.
 * RegisterTrailPipeline hooks the callbacks in; ScheduleTrailGeometry then drops expired points,
 * gathers what a job needs and stores the vertex layout and chunk handle on the renderer.
 * RunTrailGeometryJob fills the vertices, while AttachTrailNodeData copies the layout and handle
 * from the renderer into a render node. Both sides work out the vertex count from the current
 * point count, so scheduling must come before node building and the points must not change between
 * them.
 */
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRendererPipeline.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"

namespace
{
constexpr int kTrailWidthBindingKind = 30;

// -1 means that no system is registered; the transform code tests for >= 0 before it shifts a bit
// by this number.
int s_AddPointSystem = -1;
// Owned here: created on registration when there is an animation module, deleted on
// unregistration. Non-null also means that the binding is already in place.
GenericPropertyBinding* s_TrailWidthBinding = nullptr;

// Casts down in two steps, by way of Renderer, with no run-time check, so the caller must pass
// trail renderers only.
TrailRenderer& AsTrailRenderer(BaseRenderer& renderer)
{
    return static_cast<TrailRenderer&>(static_cast<Renderer&>(renderer));
}

// Geometry jobs ------------------------------------------------------------------------------

struct TrailGeometryJob
{
    // Counted references, taken by ScheduleTrailGeometry and given back by RunTrailGeometryJob, so
    // both blocks stay alive even if the renderer lets go of them before the job runs.
    LineParametersBlock* parameters;
    TrailPoints* points;
    Matrix4x4f toLineSpace;
    Matrix4x4f fromLineSpace;
    // The point count plus one, as the head goes in front of the recorded points.
    int32_t positionCount;
    // Ring position of the oldest point; the job walks forward from here and wraps at the ring's
    // end.
    int32_t oldestIndex;
    // The transform's world position at scheduling time, copied so that the job need not read the
    // renderer.
    Vector3f head;
};

// The line frame of a TransformXY trail: the renderer's axes around a point
// beyond the points' box along Z.
Matrix4x4f TransformXYFrame(const TrailRenderer& renderer)
{
    const Matrix4x4f& world = renderer.GetTransformInfo().worldMatrix;
    Vector3f centre(0, 0, 0);
    // The 1 keeps the frame's origin off the centre even when all points coincide or there are no
    // bounds. Half sizes of (2, 1, 5) give a reach of 6 along the renderer's Z axis.
    float reach = 1.0f;
    if (renderer.HasPointBounds())
    {
        const Vector3f half = (renderer.GetPointBoundsMax() - renderer.GetPointBoundsMin()) * 0.5f;
        centre = (renderer.GetPointBoundsMax() + renderer.GetPointBoundsMin()) * 0.5f;
        reach += std::max(half.x, std::max(half.y, half.z));
    }
    Matrix4x4f frame;
    frame.SetAxesAndPosition(centre + world.GetAxisZ() * reach, world.GetAxisX(), world.GetAxisY(), world.GetAxisZ());
    return frame;
}

// Counts the head as one more position, as the job does, so the reserved space and the drawn
// vertices agree. Ten points are estimated as 11 positions.
int TrailVertexCount(const TrailRenderer& renderer)
{
    return EstimateLineVertexCount(renderer.GetPointCount() + 1, false, renderer.GetParameters());
}

// Node building ----------------------------------------------------------------------------

bool TrailHasStrip(const Renderer& renderer)
{
    // A trail without points gets no node, which matches the scheduler giving it no job.
    return static_cast<const TrailRenderer&>(renderer).GetPointCount() != 0;
}

bool AttachTrailNode(const Renderer& renderer, RenderNode& node, PageCursor& pageCursor)
{
    return AttachTrailNodeData(static_cast<const TrailRenderer&>(renderer), node, pageCursor);
}

// Width binding ------------------------------------------------------------------------------

float GetTrailWidthMultiplier(Object& target, const BoundCurve&)
{
    return static_cast<TrailRenderer&>(target).GetParameters().widthMultiplier;
}

void SetTrailWidthMultiplier(Object& target, const BoundCurve&, float value)
{
    static_cast<TrailRenderer&>(target).GetWritableParameters().widthMultiplier = value;
}
} // namespace

// Class hooks --------------------------------------------------------------------------------

void RegisterTrailPipeline()
{
    // Registers the system once; a second call keeps the number already held.
    if (s_AddPointSystem == -1)
        s_AddPointSystem = GetTransformChangeDispatch().RegisterSystem(kTrailAddPointSystemName,
                                                                       kTransformInterestPositionRotationScale);
    RegisterRendererTypeCallbacks(kRendererTrail, &AddTrailRenderNodes, &AddTrailRenderNodesNoBuild);
    GetRendererUpdater().RegisterRendererType(kRendererTrail, &UpdateTrailTransformInfo, &BeginTrailUpdateAll,
                                              &BeginTrailUpdateOne, &RendererUpdater::DefaultEnd);
    GetRendererCullingCallbacks(kRendererTrail)->RegisterOnce(&ScheduleTrailGeometry);
    IAnimation* animation = GetIAnimation();
    // Without an animation module the trail still draws, but its width gets no animation binding.
    // An existing binding is kept as it is.
    if (animation == nullptr || s_TrailWidthBinding != nullptr)
        return;
    s_TrailWidthBinding = FENRA_NEW(GenericPropertyBinding, kMemAnimation)();
    s_TrailWidthBinding->Register("m_Parameters.widthMultiplier", PlainType::Float, &GetTrailWidthMultiplier,
                             &SetTrailWidthMultiplier);
    animation->RegisterAnimationBinding(TrailRenderer::s_ClassTypeRecord, kTrailWidthBindingKind, s_TrailWidthBinding);
}

void UnregisterTrailPipeline()
{
    GetTransformChangeDispatch().UnregisterSystem(s_AddPointSystem);
    GetRendererCullingCallbacks(kRendererTrail)->Unregister(&ScheduleTrailGeometry);
    if (s_TrailWidthBinding == nullptr)
        return;
    // Null replaces the binding in the animation module first, so the module is not left with a
    // pointer to the object deleted below.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(TrailRenderer::s_ClassTypeRecord, kTrailWidthBindingKind, nullptr);
    // Uses the memory label that the binding was allocated with.
    FENRA_DELETE(s_TrailWidthBinding, kMemAnimation);
    s_TrailWidthBinding = nullptr;
}

int GetTrailAddPointSystem()
{
    return s_AddPointSystem;
}

// Geometry scheduling ------------------------------------------------------------------------

void ScheduleTrailGeometry(BaseRenderer* const* renderers, int count, const CullingParameters&,
                           const Matrix4x4f& worldToCamera)
{
    if (count <= 0)
        return;
    // One block holds the descriptors and the jobs, sized as if every trail had points; empty
    // trails leave unused room at the end.
    DynamicVBOJobInstruction* descriptors = AllocateStripJobBlock(count, sizeof(TrailGeometryJob));
    auto* jobs = static_cast<TrailGeometryJob*>(GetStripJobs(descriptors));
    // Remembers which renderers got a job, because the chunk handle exists only after dispatch.
    dynamic_array<TrailRenderer*> destinations(kMemTempAlloc);
    destinations.reserve(size_t(count));

    // Computed once, as all camera-facing trails of this call use the same inverse.
    const Matrix4x4f cameraToWorld = InvertCameraMatrix(worldToCamera);

    int jobCount = 0;
    uint32_t offset = 0;
    for (int r = 0; r < count; ++r)
    {
        TrailRenderer& renderer = AsTrailRenderer(*renderers[r]);
        // Ageing comes first: a trail may lose its last points here and then needs no job.
        renderer.RemoveExpiredPoints(1);
        if (renderer.GetPointCount() == 0)
            continue;
        // Indexed by jobCount and not by r, so that jobs and descriptors stay packed. With trails
        // A, B and C where B is empty, C takes slot 1.
        TrailGeometryJob& job = jobs[jobCount];
        job.points = renderer.GetPointsBlock();
        job.parameters = renderer.GetParametersBlock();
        // Taken before dispatch, so the job has its own hold on the blocks however soon it runs.
        job.points->AddRef();
        job.parameters->AddRef();
        job.positionCount = renderer.GetPointCount() + 1;
        job.oldestIndex = renderer.GetOldestIndex();
        job.head = renderer.GetTransformInfo().worldMatrix.GetPosition();
        const LineParameters& parameters = job.parameters->Get();
        if (parameters.alignment == kLineFaceCamera)
        {
            job.toLineSpace = worldToCamera;
            job.fromLineSpace = cameraToWorld;
        }
        else
        {
            job.fromLineSpace = TransformXYFrame(renderer);
            job.toLineSpace = InvertAffineRobust(job.fromLineSpace);
        }
        // The stride and the lighting flag saved on the renderer come from the same parameter, so
        // node building picks the batch key that fits the vertices.
        const uint32_t stride = parameters.generateLightingData ? kLitLineVertexStride : kLineVertexStride;
        const uint32_t vertexCount = uint32_t(TrailVertexCount(renderer));
        renderer.SetGeometryLayout(AddStripDescriptor(descriptors[jobCount], vertexCount, stride, offset),
                                   parameters.generateLightingData);
        destinations.push_back(&renderer);
        ++jobCount;
    }

    const DynamicVBOChunkHandle chunk = DispatchStripJobs(descriptors, jobCount, &RunTrailGeometryJob);
    for (TrailRenderer* renderer : destinations)
        renderer->SetChunkHandle(chunk);
}

void RunTrailGeometryJob(void* jobBlock, unsigned jobIndex)
{
    auto* descriptors = static_cast<DynamicVBOJobInstruction*>(jobBlock);
    TrailGeometryJob& job = static_cast<TrailGeometryJob*>(GetStripJobs(descriptors))[jobIndex];
    // Without vertex memory no strip is built, but the references below are still given back and
    // the job is still finished.
    if (descriptors[jobIndex].vertexData != nullptr)
    {
        // The head, then the points from the newest to the oldest.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.resize_uninitialized(size_t(job.positionCount));
        positions[0] = job.head;
        const dynamic_array<TrailPoint>& ring = job.points->Get();
        // Walks the ring from the oldest point and fills the array from its end. With 4 positions,
        // a ring of 8 and the oldest at 6, ring slots 6, 7 and 0 go to positions 3, 2 and 1,
        // behind the head at 0.
        for (int i = 0; i < job.positionCount - 1; ++i)
            positions[size_t(job.positionCount - 1 - i)] = ring[(size_t(job.oldestIndex) + size_t(i)) % ring.size()].position;
        auto* cursor = static_cast<uint8_t*>(descriptors[jobIndex].vertexData);
        BuildLineStrip(cursor, job.parameters->Get(), job.toLineSpace, job.fromLineSpace, positions.data(),
                       job.positionCount, false);
    }
    // Both releases must come before FinishStripJob, which receives the function that frees the
    // block this job lives in.
    job.points->Release();
    job.parameters->Release();
    FinishStripJob(jobBlock, &FreeTrailGeometryJobs);
}

// The jobs need no clean-up of their own here, as RunTrailGeometryJob has already released what
// they referred to.
void FreeTrailGeometryJobs(void* jobBlock)
{
    FreeStripJobBlock(jobBlock);
}

// Render nodes ----------------------------------------------------------------------------------

bool AttachTrailNodeData(const TrailRenderer& renderer, RenderNode& node, PageCursor& pageCursor)
{
    auto* data = static_cast<LineRenderNodeData*>(pageCursor.Allocate(int(sizeof(LineRenderNodeData))));
    // The node has not been touched yet, so a failure leaves it as it was.
    if (data == nullptr)
        return false;
    data->chunk = renderer.GetChunkHandle();
    data->vertexOffset = renderer.GetVertexOffset();
    data->hasLightingData = renderer.GetHasLightingData();
    data->vertexCount = TrailVertexCount(renderer);
    // Lit and unlit strips differ in vertex stride, so they carry different keys and do not share
    // a batch.
    SetStripNodeData(node, *data, data->hasLightingData ? kLitTrailBatchKey : kTrailBatchKey);
    return true;
}

void AddTrailRenderNodes(RenderNodeQueuePrepareThreadContext& context)
{
    AddStripRenderNodes(context, true, kRendererTrail, &TrailHasStrip, &AttachTrailNode);
}

void AddTrailRenderNodesNoBuild(RenderNodeQueuePrepareThreadContext& context)
{
    AddStripRenderNodes(context, false, kRendererTrail, &TrailHasStrip, &AttachTrailNode);
}
