/*
 * Carries lines from culling to drawing. For each camera, ScheduleLineGeometry takes references to
 * the points and style of each drawable line, reserves a vertex range for it and starts one job
 * per line, which builds the strip in world space. The resulting chunk handle and offset are left
 * on the renderer, where node building copies them into render node data. The draws then turn that
 * data into vertex ranges of the chunk. The strip helpers in between know nothing of lines: they
 * take the renderer type, job function and callbacks as arguments.
 */
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineStrip.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
constexpr uint32_t kLineChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
constexpr uint32_t kLitLineChannels = kLineChannels | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
constexpr int kLineWidthBindingKind = 29;

// A function-local static is built on first use, so the registration object below can rely on it
// during static initialisation, whatever order the files are initialised in.
StaticVertexFormat& LineFormat()
{
    static StaticVertexFormat format;
    return format;
}

StaticVertexFormat& LitLineFormat()
{
    static StaticVertexFormat format;
    return format;
}

const struct LineFormatRegistration
{
    LineFormatRegistration()
    {
        StaticVertexFormat::Register(LineFormat(), kLineChannels);
        StaticVertexFormat::Register(LitLineFormat(), kLitLineChannels);
    }
} s_LineFormatRegistration;

// The casts are unchecked: the caller must pass only line renderers. ScheduleLineGeometry may do
// so because it is registered under kRendererLine alone.
LineRenderer& AsLineRenderer(BaseRenderer& renderer)
{
    return static_cast<LineRenderer&>(static_cast<Renderer&>(renderer));
}

// Robust inverse ---------------------------------------------------------------------------

// The pseudo-inverse of the 3x3 with columns a[0..2], as rows: from the
// eigenvectors of AᵀA (Jacobi rotations), singular values below 1e-6 dropped.
void PseudoInverseRows(const Vector3f (&a)[3], Vector3f (&rows)[3])
{
    // s starts as AᵀA, the dot products of the columns. The rotations drive its off-diagonal
    // entries towards zero, which leaves the squared singular values on the diagonal and their
    // vectors in the columns of v.
    float s[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s[i][j] = Dot(a[i], a[j]);
    float v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each sweep visits the pairs (0,1), (0,2) and (1,2) once. A fixed number of sweeps bounds the
    // cost instead of testing for convergence.
    for (int sweep = 0; sweep < 5; ++sweep)
    {
        for (int p = 0; p < 2; ++p)
        {
            for (int q = p + 1; q < 3; ++q)
            {
                // An entry this small is as good as zero already, and theta below would divide by
                // it.
                if (std::fabs(s[p][q]) < 1e-30f)
                    continue;
                const float theta = (s[q][q] - s[p][p]) / (2.0f * s[p][q]);
                // This is the smaller of the two possible tangents, so the turn is at most 45
                // degrees. With both diagonal entries 1 and s[p][q] 1, theta is 0, t is 1, c and
                // sn are about 0.707, and the diagonal becomes 0 and 2.
                const float t = (theta >= 0 ? 1.0f : -1.0f) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
                const float c = 1.0f / std::sqrt(t * t + 1.0f);
                const float sn = t * c;
                // Columns first, then rows: together they apply the rotation from both sides and
                // keep s symmetric. Both old values are saved first because each new one needs the
                // two.
                for (int k = 0; k < 3; ++k)
                {
                    const float skp = s[k][p];
                    const float skq = s[k][q];
                    s[k][p] = c * skp - sn * skq;
                    s[k][q] = sn * skp + c * skq;
                }
                for (int k = 0; k < 3; ++k)
                {
                    const float spk = s[p][k];
                    const float sqk = s[q][k];
                    s[p][k] = c * spk - sn * sqk;
                    s[q][k] = sn * spk + c * sqk;
                }
                // v takes the column step only, so it gathers the product of all rotations.
                for (int k = 0; k < 3; ++k)
                {
                    const float vkp = v[k][p];
                    const float vkq = v[k][q];
                    v[k][p] = c * vkp - sn * vkq;
                    v[k][q] = sn * vkp + c * vkq;
                }
            }
        }
    }
    // A⁺ = Σ over kept values of v vᵀ Aᵀ / σ²; row r of Aᵀ is column r of A.
    for (int r = 0; r < 3; ++r)
        rows[r] = Vector3f(0, 0, 0);
    for (int k = 0; k < 3; ++k)
    {
        const float squared = s[k][k];
        // Clamping keeps a slightly negative rounding result out of the square root, and the
        // negated comparison drops NaN as well. A dropped direction adds nothing to the rows,
        // where dividing by its tiny square would blow them up.
        if (!(std::sqrt(std::max(squared, 0.0f)) >= 1e-6f))
            continue;
        const Vector3f vk(v[0][k], v[1][k], v[2][k]);
        // vᵀAᵀ as a row: its entry c is v · (row c of A) = Σ_j v_j a[j][c].
        const Vector3f projected(vk.x * a[0].x + vk.y * a[1].x + vk.z * a[2].x,
                                 vk.x * a[0].y + vk.y * a[1].y + vk.z * a[2].y,
                                 vk.x * a[0].z + vk.y * a[1].z + vk.z * a[2].z);
        const float weights[3] = {vk.x / squared, vk.y / squared, vk.z / squared};
        for (int r = 0; r < 3; ++r)
            rows[r] = rows[r] + projected * weights[r];
    }
}

// Geometry jobs ------------------------------------------------------------------------------

struct LineGeometryJob
{
    // The job owns one reference to each block, taken when it is scheduled and given back by
    // RunLineGeometryJob.
    LineParametersBlock* parameters;
    LinePositions* positions;
    // Starts from whatever space the points are stored in, world or local, while fromLineSpace
    // leads to world space in both cases.
    Matrix4x4f toLineSpace;
    Matrix4x4f fromLineSpace;
    // One more than the stored points when the line is closed: a loop of 3 points has 4 here.
    // Readers of the positions must therefore not take it for the array's length.
    int32_t pointCount;
    bool closed;
};

// A schedule's job block: this header, the device's descriptors (the jobs' user data), then the job records.
struct alignas(16) StripJobBlockHeader
{
    // Stored because the block doesn't record how many descriptors precede the jobs, so their
    // start couldn't be worked out later.
    void* jobs;
    std::atomic<int32_t> jobsLeft;
};

StripJobBlockHeader& HeaderOf(void* descriptors)
{
    // Works only for a pointer returned by AllocateStripJobBlock, where the descriptors directly
    // follow the header.
    return *reinterpret_cast<StripJobBlockHeader*>(static_cast<uint8_t*>(descriptors) - sizeof(StripJobBlockHeader));
}

uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    // The multiple needn't be a power of two, which vertex strides may not be: 100 rounded to 24
    // is 123 / 24 = 5, times 24 = 120.
    return (value + multiple - 1) / multiple * multiple;
}

// The line frame of a TransformXY line: the renderer's axes around a point
// beyond its box along Z.
Matrix4x4f TransformXYFrame(const RendererTransformInfo& info)
{
    const Matrix4x4f& world = info.worldMatrix;
    const Vector3f& extents = info.worldBounds.m_Extent;
    // Extents of (2, 0.5, 1) give a reach of 3. The added 1 keeps the frame's origin off the
    // centre even for a box of no size.
    const float reach = 1.0f + std::max(extents.x, std::max(extents.y, extents.z));
    Matrix4x4f frame;
    frame.SetAxesAndPosition(info.worldBounds.m_Center + world.GetAxisZ() * reach, world.GetAxisX(), world.GetAxisY(),
                             world.GetAxisZ());
    return frame;
}

// Node building ----------------------------------------------------------------------------

void DrawLineNodeWithArguments(const RenderNodeQueue& queue, int nodeIndex, void* context)
{
    DrawLineRenderNode(queue, nodeIndex, static_cast<const RenderNodeDrawArguments*>(context)->channels);
}

void DrawLineNodesWithArguments(const RenderNodeQueue& queue, const int* nodeIndices, int count, void* context)
{
    DrawLineRenderNodes(queue, nodeIndices, count, static_cast<const RenderNodeDrawArguments*>(context)->channels);
}

bool LineHasStrip(const Renderer& renderer)
{
    // The same limit of two points as in ScheduleLineGeometry, so a line that got no job in a
    // schedule gets no node either.
    return static_cast<const LineRenderer&>(renderer).GetPositionCount() >= 2;
}

bool AttachLineNode(const Renderer& renderer, RenderNode& node, PageCursor& pageCursor)
{
    return AttachLineNodeData(static_cast<const LineRenderer&>(renderer), node, pageCursor);
}

// Width binding ------------------------------------------------------------------------------

GenericPropertyBinding* s_WidthBinding = nullptr;

float GetLineWidthMultiplier(Object& target, const BoundCurve&)
{
    return static_cast<LineRenderer&>(target).GetParameters().widthMultiplier;
}

void SetLineWidthMultiplier(Object& target, const BoundCurve&, float value)
{
    // Writing through the exclusive accessor lets an animation change the width while a job still
    // reads the previous style.
    static_cast<LineRenderer&>(target).GetWritableParameters().widthMultiplier = value;
}
} // namespace

// Class hooks --------------------------------------------------------------------------------

void RegisterLinePipeline()
{
    RegisterRendererTypeCallbacks(kRendererLine, &AddLineRenderNodes, &AddLineRenderNodesNoBuild);
    // Only the transform update is specific to lines; the updater's default begin and end steps
    // serve for the rest.
    GetRendererUpdater().RegisterRendererType(kRendererLine, &UpdateLineTransformInfo,
                                              &RendererUpdater::DefaultBeginBatch, &RendererUpdater::DefaultBeginSingle,
                                              &RendererUpdater::DefaultEnd);
    GetRendererCullingCallbacks(kRendererLine)->RegisterOnce(&ScheduleLineGeometry);
}

void UnregisterLinePipeline()
{
    GetRendererCullingCallbacks(kRendererLine)->Unregister(&ScheduleLineGeometry);
}

void RegisterLineWidthBinding()
{
    IAnimation* animation = GetIAnimation();
    // Does nothing without the animation module, and a second call keeps the existing binding
    // instead of allocating another.
    if (animation == nullptr || s_WidthBinding != nullptr)
        return;
    s_WidthBinding = FENRA_NEW(GenericPropertyBinding, kMemAnimation)();
    s_WidthBinding->Register("m_Parameters.widthMultiplier", PlainType::Float, &GetLineWidthMultiplier,
                             &SetLineWidthMultiplier);
    animation->RegisterAnimationBinding(LineRenderer::s_ClassTypeRecord, kLineWidthBindingKind, s_WidthBinding);
}

void UnregisterLineWidthBinding()
{
    if (s_WidthBinding == nullptr)
        return;
    // The module is told to forget the binding before it is deleted, or it would be left with a
    // dangling pointer. If the module is gone already, only the deletion remains.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(LineRenderer::s_ClassTypeRecord, kLineWidthBindingKind, nullptr);
    FENRA_DELETE(s_WidthBinding, kMemAnimation);
    s_WidthBinding = nullptr;
}

// Robust inverse ---------------------------------------------------------------------------

Matrix4x4f InvertAffineRobust(const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    inverse.SetIdentity();
    Vector3f axes[3] = {matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ()};
    const float meanSquared = (Dot(axes[0], axes[0]) + Dot(axes[1], axes[1]) + Dot(axes[2], axes[2])) * 0.333333f;
    // Axes that are practically zero have no usable scale, so the result is all zero rather than a
    // division by almost nothing.
    if (meanSquared < 1e-30f)
    {
        inverse.SetAxesAndPosition(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return inverse;
    }
    // Bringing the axes to a mean length of about 1 makes the thresholds that follow independent
    // of the object's size. A tiny but well-shaped matrix would otherwise look singular.
    const float scale = LineReciprocalSqrt(meanSquared);
    for (Vector3f& axis : axes)
        axis = axis * scale;
    const float determinant = Dot(axes[0], Cross(axes[1], axes[2]));
    Vector3f rows[3];
    if (std::fabs(determinant) > 1e-6f)
    {
        // Each row is perpendicular to two of the axes and has dot product 1 with the third, which
        // is what the rows of an inverse must do.
        rows[0] = Cross(axes[1], axes[2]) / determinant;
        rows[1] = Cross(axes[2], axes[0]) / determinant;
        rows[2] = Cross(axes[0], axes[1]) / determinant;
    }
    else
    {
        // Reached when the axes are nearly in one plane, for instance after scaling one of them to
        // zero. The remaining directions are still inverted properly.
        PseudoInverseRows(axes, rows);
    }
    // The inverse of a scaled matrix is too small or large by the same factor, so it is applied
    // once more. For a uniform scale of 4, the factor 0.25 yields unit axes and unit rows, and the
    // rows then become 0.25.
    for (Vector3f& row : rows)
        row = row * scale;
    inverse.SetRows(rows[0], rows[1], rows[2]);
    const Vector3f translation = matrix.GetPosition();
    // The inverse has to undo the translation after rotation and scale, hence the negated
    // translation is passed through the finished rows.
    inverse.SetPosition(-Vector3f(Dot(rows[0], translation), Dot(rows[1], translation), Dot(rows[2], translation)));
    return inverse;
}

// Geometry scheduling ------------------------------------------------------------------------

void ScheduleLineGeometry(BaseRenderer* const* renderers, int count, const CullingParameters&,
                          const Matrix4x4f& worldToCamera)
{
    if (count <= 0)
        return;
    DynamicVBOJobInstruction* descriptors = AllocateStripJobBlock(count, sizeof(LineGeometryJob));
    auto* jobs = static_cast<LineGeometryJob*>(GetStripJobs(descriptors));

    // Where the chunk handle goes: on the stack up to 1992 bytes.
    constexpr int kStackDestinations = 1992 / sizeof(LineRenderer*);
    LineRenderer* stackDestinations[kStackDestinations];
    // The list of renderers is needed because the chunk handle exists only after dispatch, and
    // because skipped lines make job numbers differ from positions in the input.
    LineRenderer** destinations = count <= kStackDestinations
                                      ? stackDestinations
                                      : static_cast<LineRenderer**>(FENRA_MALLOC(kMemTempAlloc, sizeof(LineRenderer*) * count));

    const Matrix4x4f cameraToWorld = InvertCameraMatrix(worldToCamera);

    // Counts accepted lines only, so descriptors, jobs and destinations stay dense and share one
    // index. The block was sized for the full count, which is the upper limit.
    int jobCount = 0;
    uint32_t offset = 0;
    for (int r = 0; r < count; ++r)
    {
        LineRenderer& renderer = AsLineRenderer(*renderers[r]);
        if (renderer.GetPositionCount() < 2)
            continue;
        LineGeometryJob& job = jobs[jobCount];
        job.positions = renderer.GetPositionsBlock();
        job.parameters = renderer.GetParametersBlock();
        // The references must be taken before the jobs are dispatched: from here on an edit on the
        // main thread copies the block instead of changing it under the job.
        job.positions->AddRef();
        job.parameters->AddRef();
        job.closed = renderer.GetLoop();
        // The repeated first point closes the loop. The vertex estimate below gets the plain count
        // and the closed flag instead.
        job.pointCount = renderer.GetPositionCount() + (job.closed ? 1 : 0);
        const LineParameters& parameters = job.parameters->Get();
        const RendererTransformInfo& info = renderer.GetTransformInfo();
        if (parameters.alignment == kLineFaceCamera)
        {
            job.toLineSpace = worldToCamera;
            job.fromLineSpace = cameraToWorld;
        }
        else
        {
            job.fromLineSpace = TransformXYFrame(info);
            // The robust inverse is used because the frame takes the renderer's own axes, which a
            // scale of zero can collapse.
            job.toLineSpace = InvertAffineRobust(job.fromLineSpace);
        }
        if (!renderer.GetUseWorldSpace())
        {
            Matrix4x4f toLineSpace;
            // Local points go through the world matrix first and then into line space.
            // fromLineSpace isn't touched, since the vertices are wanted in world space either
            // way.
            MultiplyMatrices3x4(job.toLineSpace, info.worldMatrix, toLineSpace);
            job.toLineSpace = toLineSpace;
        }
        const uint32_t stride = parameters.generateLightingData ? kLitLineVertexStride : kLineVertexStride;
        const uint32_t vertexCount = uint32_t(EstimateLineVertexCount(renderer.GetPositionCount(), job.closed, parameters));
        // The format is recorded with the offset, so a later change of generateLightingData can't
        // make a draw read these vertices with the wrong stride.
        renderer.SetGeometryLayout(AddStripDescriptor(descriptors[jobCount], vertexCount, stride, offset),
                                   parameters.generateLightingData);
        destinations[jobCount] = &renderer;
        ++jobCount;
    }

    const DynamicVBOChunkHandle chunk = DispatchStripJobs(descriptors, jobCount, &RunLineGeometryJob);
    // The handle covers the whole schedule; the lines differ only in their offsets. A later
    // schedule, such as one for another camera, overwrites handle and layout on the renderer.
    for (int j = 0; j < jobCount; ++j)
        destinations[j]->SetChunkHandle(chunk);
    if (destinations != stackDestinations)
        FENRA_FREE(kMemTempAlloc, destinations);
}

void RunLineGeometryJob(void* jobBlock, unsigned jobIndex)
{
    auto* descriptors = static_cast<DynamicVBOJobInstruction*>(jobBlock);
    LineGeometryJob& job = static_cast<LineGeometryJob*>(GetStripJobs(descriptors))[jobIndex];
    // Without vertex memory there is nothing to build, but the releases and the countdown below
    // must still happen, or the references and the job block would leak.
    if (descriptors[jobIndex].vertexData != nullptr)
    {
        auto* cursor = static_cast<uint8_t*>(descriptors[jobIndex].vertexData);
        BuildLineStrip(cursor, job.parameters->Get(), job.toLineSpace, job.fromLineSpace,
                       job.positions->Get().data(), job.pointCount, job.closed);
    }
    job.positions->Release();
    job.parameters->Release();
    // Must come last: the job record lies inside the block, which the final job frees here.
    FinishStripJob(jobBlock, &FreeLineGeometryJobs);
}

void FreeLineGeometryJobs(void* jobBlock)
{
    FreeStripJobBlock(jobBlock);
}

// Strip job blocks ------------------------------------------------------------------------------

DynamicVBOJobInstruction* AllocateStripJobBlock(int count, size_t jobBytes)
{
    // Padding the descriptors to 16 bytes lets the job records start on a 16-byte boundary, as the
    // header's size and the allocation itself are aligned too. Example: 100 bytes of descriptors
    // take up 112. The job records are left unconstructed, so the scheduler has to fill in each
    // field.
    const size_t descriptorBytes = RoundUp(uint32_t(sizeof(DynamicVBOJobInstruction) * size_t(count)), 16);
    void* memory = FENRA_MALLOC_ALIGNED(kMemTempJobAlloc,
                                        sizeof(StripJobBlockHeader) + descriptorBytes + jobBytes * size_t(count), 16);
    auto* header = new (memory) StripJobBlockHeader();
    auto* descriptors = reinterpret_cast<DynamicVBOJobInstruction*>(header + 1);
    header->jobs = reinterpret_cast<uint8_t*>(descriptors) + descriptorBytes;
    return descriptors;
}

void* GetStripJobs(void* descriptors)
{
    return HeaderOf(descriptors).jobs;
}

uint32_t AddStripDescriptor(DynamicVBOJobInstruction& descriptor, uint32_t vertexCount, uint32_t stride,
                            uint32_t& offset)
{
    descriptor = {nullptr, nullptr, vertexCount, 0, stride, 2};
    // Starting on a multiple of the stride lets a draw name the range by its first vertex. With
    // stride 24, offset 100 and 10 vertices, the strip begins at byte 120, vertex 5, and offset
    // moves on to 360.
    const uint32_t vertexOffset = RoundUp(offset, stride);
    offset = vertexOffset + stride * vertexCount;
    return vertexOffset;
}

DynamicVBOChunkHandle DispatchStripJobs(DynamicVBOJobInstruction* descriptors, int jobCount, StripJobFunction run,
                                        int topology, DynamicVBOJobCompletion completion)
{
    DynamicVBOChunkHandle chunk;
    // No job will run to free the block, so it is freed here, and the caller gets a default
    // handle.
    if (jobCount == 0)
    {
        FreeStripJobBlock(descriptors);
        return chunk;
    }
    // Set before scheduling, because a job may finish before the schedule call returns. The order
    // can be relaxed since no job exists yet.
    HeaderOf(descriptors).jobsLeft.store(jobCount, std::memory_order_relaxed);
    GetGfxDevice().ScheduleDynamicVBOGeometryJobs(run, completion, descriptors, jobCount, topology, &chunk, JobFence());
    return chunk;
}

// fetch_sub returns the value before the subtraction, so three jobs see 3, 2 and 1, and only the
// one that sees 1 frees. The acquire-release order makes the other jobs' use of the block happen
// before that. A caller may not touch the block after this call.
void FinishStripJob(void* descriptors, void (*freeBlock)(void* descriptors))
{
    // The last job frees the block: the device reads no descriptor once the jobs run.
    if (HeaderOf(descriptors).jobsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
        freeBlock(descriptors);
}

void FreeStripJobBlock(void* descriptors)
{
    StripJobBlockHeader& header = HeaderOf(descriptors);
    // The header was made with placement new, so it is destroyed by hand. It sits at the front of
    // the block, which makes its address the one the allocator returned.
    header.~StripJobBlockHeader();
    FENRA_FREE(kMemTempJobAlloc, &header);
}

Matrix4x4f InvertCameraMatrix(const Matrix4x4f& worldToCamera)
{
    Matrix4x4f cameraToWorld;
    // A matrix that can't be inverted gives zero axes and a zero position, so the jobs still work
    // with defined values.
    if (!InvertAffineMatrix4x4(worldToCamera, cameraToWorld))
        cameraToWorld.SetAxesAndPosition(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return cameraToWorld;
}

// Render nodes ----------------------------------------------------------------------------------

void FillLineRenderNodeData(const LineRenderer& renderer, LineRenderNodeData& data)
{
    data.chunk = renderer.GetChunkHandle();
    data.vertexOffset = renderer.GetVertexOffset();
    data.hasLightingData = renderer.GetHasLightingData();
    // The count isn't stored on the renderer but estimated again, by the same function and from
    // the same kinds of input as when the range was reserved.
    data.vertexCount = EstimateLineVertexCount(renderer.GetPositionCount(), renderer.GetLoop(), renderer.GetParameters());
}

bool AttachLineNodeData(const LineRenderer& renderer, RenderNode& node, PageCursor& pageCursor)
{
    auto* data = static_cast<LineRenderNodeData*>(pageCursor.Allocate(int(sizeof(LineRenderNodeData))));
    if (data == nullptr)
        return false;
    FillLineRenderNodeData(renderer, *data);
    // Lit and plain lines get different keys, because a batch is drawn with the stride and vertex
    // format of its first node.
    SetStripNodeData(node, *data, data->hasLightingData ? kLitLineBatchKey : kLineBatchKey);
    return true;
}

void SetStripNodeData(RenderNode& node, LineRenderNodeData& data, uint32_t batchKey)
{
    node.typeData = &data;
    node.singleDraw = &DrawLineNodeWithArguments;
    node.batchDraw = &DrawLineNodesWithArguments;
    node.customDraw = nullptr;
    // The node data lives in the page cursor's memory, so the node has nothing of its own to free.
    node.release = nullptr;
    node.drawFlags = kRenderNodeBatchable;
    node.drawCompatibility = batchKey;
}

void AddStripRenderNodes(RenderNodeQueuePrepareThreadContext& context, bool mainThread, int rendererType,
                         StripRendererTest hasStrip, StripNodeAttach attach)
{
    for (; context.HasEntry(); context.Next())
    {
        if (context.GetEntryRendererType() != rendererType)
            return;
        const SceneNode& sceneNode = context.GetSceneNode();
        Renderer& renderer = static_cast<Renderer&>(context.GetRenderer());
        // Tested before flattening, so a node pending removal or a line without a segment costs no
        // further work.
        if (sceneNode.IsRemovalPending() || !hasStrip(renderer))
            continue;
        if (!context.FlattenRendererData(mainThread))
            continue;
        RenderNode& node = context.nodes[context.nextNode];
        if (!attach(renderer, node, context.pageCursor))
        {
            // The flattened node may already hold a property sheet. Since it is never committed,
            // its reference has to be given back here.
            if (node.customProperties != nullptr)
                node.customProperties->Release();
            continue;
        }
        context.CommitNode();
    }
}

void AddLineRenderNodes(RenderNodeQueuePrepareThreadContext& context)
{
    AddStripRenderNodes(context, true, kRendererLine, &LineHasStrip, &AttachLineNode);
}

// Differs from AddLineRenderNodes only in the flag handed to FlattenRendererData, which tells it
// that this isn't the main thread.
void AddLineRenderNodesNoBuild(RenderNodeQueuePrepareThreadContext& context)
{
    AddStripRenderNodes(context, false, kRendererLine, &LineHasStrip, &AttachLineNode);
}

// Draws ------------------------------------------------------------------------------------------

namespace
{
void DrawLineRanges(const LineRenderNodeData& first, const DynamicVBOChunkRange* ranges, int count, uint32_t channels)
{
    const StaticVertexFormat& format = first.hasLightingData ? LitLineFormat() : LineFormat();
    // The formats are registered at static initialisation but may have no vertex format behind
    // them yet; then nothing is drawn.
    if (format.format == nullptr)
        return;
    VertexDeclaration* declaration = format.format->GetVertexDeclaration(channels, nullptr, kVertexDefaultData16);
    // One chunk and one declaration serve all ranges, so the nodes of a batch must share both with
    // the first.
    GetGfxDevice().GetDynamicVBO().DrawChunk(first.chunk, channels, format.channelMask, declaration, ranges, count);
}

DynamicVBOChunkRange RangeOf(const LineRenderNodeData& data, uint32_t stride)
{
    // The division is exact because AddStripDescriptor rounded the offset up to the same stride:
    // byte 120 with stride 24 is vertex 5. A negative count becomes 0 instead of wrapping to a
    // huge unsigned one.
    return {stride, data.vertexOffset / stride, uint32_t(std::max(data.vertexCount, 0)), 0, 0, 0};
}
} // namespace

void DrawLineRenderNode(const RenderNodeQueue& queue, int nodeIndex, uint32_t channels)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const auto* data = static_cast<const LineRenderNodeData*>(node.typeData);
    if (data == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The jobs have already written world-space vertices, so applying an object's matrix would
    // move them a second time.
    device.SetWorldMatrix(Matrix4x4f::identity);
    if (node.customProperties != nullptr)
        device.ApplyShaderPrograms(node.customProperties);
    const DynamicVBOChunkRange range = RangeOf(*data, data->hasLightingData ? kLitLineVertexStride : kLineVertexStride);
    DrawLineRanges(*data, &range, 1, channels);
}

void DrawLineRenderNodes(const RenderNodeQueue& queue, const int* nodeIndices, int count, uint32_t channels)
{
    if (count <= 0)
        return;
    const auto* first = static_cast<const LineRenderNodeData*>(queue.GetNode(nodeIndices[0]).typeData);
    // The first node decides chunk, stride and format for the batch. Leaving here, before the
    // allocation below, also means there is nothing to free.
    if (first == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(Matrix4x4f::identity);
    constexpr int kStackRanges = 84;
    DynamicVBOChunkRange stackRanges[kStackRanges];
    // Up to 83 ranges use the stack; from 84 on they come from temporary memory, which the end of
    // the function frees.
    DynamicVBOChunkRange* ranges = count < kStackRanges ? stackRanges
                                                        : static_cast<DynamicVBOChunkRange*>(FENRA_MALLOC(
                                                              kMemTempAlloc, sizeof(DynamicVBOChunkRange) * count));
    const uint32_t stride = first->hasLightingData ? kLitLineVertexStride : kLineVertexStride;
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.GetNode(nodeIndices[i]);
        const auto* data = static_cast<const LineRenderNodeData*>(node.typeData);
        if (node.customProperties != nullptr)
            device.ApplyShaderPrograms(node.customProperties);
        if (data != nullptr)
            ranges[drawn++] = RangeOf(*data, stride);
    }
    DrawLineRanges(*first, ranges, drawn, channels);
    if (ranges != stackRanges)
        FENRA_FREE(kMemTempAlloc, ranges);
}
