// The OpenGL ES device's draws: the per-draw set-up (pending render targets,
// program values, built-in matrices, memory barriers), DrawBuffers through
// the single-pass stereo support, indirect and null-geometry draws, and the
// frame statistics of every draw.

#include <algorithm>
#include <climits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DrawStateKeyGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Every draw here runs BeforeDrawCall, issues its GL call and ends with AfterDrawCall.
// BeforeDrawCall applies pending framebuffer changes, prepares the program and its matrices, and
// issues the memory barriers the draw needs. StereoDraw issues the ranges that DrawBuffers packs
// into a StereoDrawCall, while indirect and null-geometry draws call the API object directly. The
// shared state is mostly in m_DeviceState: dirty flags for matrices, and pending and needed
// barrier bits that an indirect draw must set before the set-up consumes them.
constexpr int kGeometryStage = 3;

// Primitives of n indices (or vertices) in a topology.
int PrimitiveCount(uint32_t topology, int n)
{
    // Topology 2 yields two primitives for each whole group of four: 10 indices give 10 / 2 = 5,
    // and clearing the low bit leaves 4. The strips in cases 1 and 4 are held at 0, because too
    // few vertices would give a negative count.
    switch (topology)
    {
    case 0: return n / 3;
    case 1: return std::max(n - 2, 0);
    case 2: return (n / 2) & ~1;
    case 3: return n / 2;
    case 4: return std::max(n - 1, 0);
    default: return n;
    }
}

int IndexSizeOf(const GfxBuffer* indexBuffer)
{
    // Without an index buffer, or with a stride other than 4, indices count as 2 bytes.
    return indexBuffer != nullptr && indexBuffer->GetDesc().stride == 4 ? 4 : 2;
}

// The vertices a draw reads from its streams, default streams included.
int HighestVertex(const DrawBuffersRange* ranges, int rangeCount)
{
    // The result is one past the last vertex: base vertex 100, first vertex 0 and 24 vertices give
    // 124. Sums are made in 64 bits and capped at INT_MAX, a negative base vertex counts as 0, and
    // no ranges give 0.
    int64_t highest = 0;
    for (int i = 0; i < rangeCount; ++i)
        highest = std::max<int64_t>(highest, int64_t(std::max(ranges[i].baseVertex, 0)) + ranges[i].firstVertex +
                                                 ranges[i].vertexCount);
    return int(std::min<int64_t>(highest, INT_MAX));
}
}  // namespace

// Per-draw set-up ---------------------------------------------------------------------

void GfxDeviceGLES::BeforeDrawCall()
{
    // Render target changes are collected until a draw needs them, so they must reach GL before
    // anything else here.
    if (FramebufferGLES& framebuffer = GetContextState(); framebuffer.IsPending())
        framebuffer.ApplyPending();
    DeviceStateGLES& state = m_DeviceState;
    if (m_CurrentProgram != nullptr)
    {
        m_CurrentProgram->PrepareForDraw(m_ProgramApplyCounter, state.constantBufferLayout);
        // Read after PrepareForDraw, so the matrices go to the variant that call leaves current.
        const GlslProgramVariant* variant = m_CurrentProgram->GetCurrentVariant();
        const uint32_t changed = GetMatricesChanged();
        const bool all = state.builtinViewProjectionDirty;
        // Without a program or variant the dirty flags and change bits stay set, and a later draw
        // sends the matrices.
        if (variant != nullptr && (state.builtinMatricesDirty || changed != 0 || all))
        {
            const BuiltinParamValues& builtins = GetBuiltinParamValues();
            Matrix4x4f inverseWorld;
            // The program keeps what it was given: unchanged matrices are not sent again.
            auto upload = [&](int entry, const Matrix4x4f& matrix) {
                // The entries are 0 world, 1 inverse world, 2 view, 3 inverse view, 4 projection
                // and 5 view-projection. A matrix the program does not declare is skipped.
                const BuiltinMatrixUniformGLES& uniform = m_BuiltinMatrixUniforms[entry];
                if (uniform.present)
                    m_CurrentProgram->UploadBuiltinMatrix(entry, matrix.m_Data, uniform.vectorized);
            };
            if (state.builtinMatricesDirty || all)
            {
                upload(0, GetWorldMatrix());
                // The inverse is computed here and not taken from the built-in values, so the work
                // is done only for a program that uses it.
                if (m_BuiltinMatrixUniforms[1].present)
                {
                    InvertMatrix4x4(GetWorldMatrix(), inverseWorld);
                    upload(1, inverseWorld);
                }
            }
            if ((changed & kGfxViewMatrixChanged) || all)
            {
                upload(2, GetViewMatrix());
                upload(3, builtins.matrices[kShaderMatInvView]);
            }
            if ((changed & kGfxProjectionMatrixChanged) || all)
                upload(4, builtins.matrices[kShaderMatProj]);
            // The product depends on both the view and the projection, so a change to either one
            // sends it again.
            if (changed != 0 || all)
                upload(5, builtins.matrices[kShaderMatViewProj]);
            // Cleared only after all uploads, since the conditions above still read these flags.
            ClearMatricesChanged();
            state.builtinMatricesDirty = false;
            state.builtinViewProjectionDirty = false;
        }
    }
    GetStereoSupport().BeforeDraw();
    if (GetGraphicsCaps().shaderCaps & kGfxCapsRandomWrite)
    {
        // Barriers come after the random-write targets are bound and are the last step before the
        // draw itself.
        BindRandomWriteTargets();
        IssuePendingBarriers();
    }
}

void GfxDeviceGLES::AfterDrawCall()
{
    GetStereoSupport().AfterDraw();
}

void GfxDeviceGLES::IssuePendingBarriers()
{
    DeviceStateGLES& state = m_DeviceState;
    if (state.pendingBarriers != 0)
    {
        // Only kinds that are both pending and needed are issued. With A and B pending and only A
        // needed, A goes out and B waits for a draw that reads it.
        const uint32_t bits = state.pendingBarriers & state.neededBarriers;
        if (bits != 0 && m_Api.gl.glMemoryBarrier)
            m_Api.gl.glMemoryBarrier(bits);
        // A stamp records the counter's value at the barrier, before the increment below.
        // IssueBarrierIfNeeded compares these stamps with the time of a write.
        for (int kind = 0; kind < kBarrierKindCount; ++kind)
            if (bits & kBarrierBitsGLES[kind])
                state.barrierStamps[kind] = state.barrierCounter;
        state.pendingBarriers &= ~bits;
        ++state.barrierCounter;
    }
    // A draw's special needs hold for that draw only; the next one starts from the usual set
    // again.
    state.neededBarriers = kDrawBarriersGLES;
}

void GfxDeviceGLES::IssueBarrierIfNeeded(int kind, uint64_t lastWrite)
{
    DeviceStateGLES& state = m_DeviceState;
    // With a barrier at counter 7 the stamp is 7 and the counter becomes 8. A write marked 7 is
    // covered, while one marked 8 needs a new barrier. A kind outside the table is ignored.
    if (kind < 0 || kind >= kBarrierKindCount || state.barrierStamps[kind] >= lastWrite)
        return;
    if (m_Api.gl.glMemoryBarrier)
        m_Api.gl.glMemoryBarrier(kBarrierBitsGLES[kind]);
    state.barrierStamps[kind] = state.barrierCounter++;
    // This kind is no longer pending, so the next draw does not issue it a second time.
    state.pendingBarriers &= ~kBarrierBitsGLES[kind];
}

bool GfxDeviceGLES::BindVertexStreams(const VertexStreamSource* streams, int streamCount,
                                      VertexDeclaration* declaration, uint32_t channelMask, int baseVertex,
                                      int vertexCount)
{
    // Without a declaration nothing is bound, and the caller learns it from the false result. With
    // base-vertex support callers pass base vertex 0 and the draw call adds the real one;
    // otherwise the range's base vertex has to be passed here.
    if (declaration == nullptr)
        return false;
    SetupVertexAttributes(m_Api, *this, channelMask, *static_cast<VertexDeclarationGLES*>(declaration), streams,
                          baseVertex, streamCount, vertexCount);
    return true;
}

void GfxDeviceGLES::RecordStreamUse(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount)
{
    // Called after the draw has been issued. A buffer without a data buffer is passed over, and
    // callers without streams pass null and a count of 0.
    if (indexBuffer != nullptr)
        if (DataBufferGLES* data = static_cast<BufferGLES*>(indexBuffer)->GetDataBuffer())
            data->RecordUse();
    RecordConstantBufferUse();
    for (int i = 0; i < streamCount; ++i)
        if (streams[i].buffer != nullptr)
            if (DataBufferGLES* data = static_cast<BufferGLES*>(streams[i].buffer)->GetDataBuffer())
                data->RecordUse();
}

BufferGLES* GfxDeviceGLES::FindComputeBuffer(int id) const
{
    // Id 0 stands for no buffer and never reaches the map.
    if (id == 0)
        return nullptr;
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

GfxBuffer* GfxDeviceGLES::GetComputeBufferByID(int id) const
{
    return FindComputeBuffer(id);
}

void GfxDeviceGLES::CheckGeometryTopology(uint32_t topology)
{
    // Reported once per device, because the same mismatch would otherwise fill the log on every
    // draw. Programs without a geometry stage accept any topology.
    if (m_ReportedTopologyMismatch || m_CurrentProgram == nullptr || !m_CurrentProgram->IsStageActive(kGeometryStage) ||
        uint32_t(m_CurrentProgram->GetGeometryInputTopology()) == topology)
        return;
    m_ReportedTopologyMismatch = true;
    ErrorString("The given primitive topology does not match with the topology expected by the geometry shader");
}

void GfxDeviceGLES::CountDraw(uint32_t topology, int count, int vertexCount, int instances)
{
    GfxDeviceStats& stats = GetFrameStats();
    // An instance count of 0 or less counts as one copy. 36 indices of topology 0 with 24 vertices
    // and 2 instances add 24 primitives and 48 vertices.
    const int64_t copies = std::max(instances, 1);
    const int primitives = int(copies * PrimitiveCount(topology, count));
    ++stats.drawCalls;
    stats.triangles += primitives;
    stats.primitives += primitives;
    stats.vertices += int(copies * vertexCount);
}

// Draws ------------------------------------------------------------------------------

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams,
                                int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                VertexDeclaration* declaration, uint32_t channelMask)
{
    if (declaration == nullptr)
        return;
    // With base-vertex support one binding serves all ranges, so it is sized for the highest
    // vertex of any of them. Otherwise StereoDraw binds per base vertex.
    if (GetGraphicsCaps().gles.hasDrawElementsBaseVertex)
        BindVertexStreams(streams, streamCount, declaration, channelMask, 0, HighestVertex(ranges, rangeCount));
    BeforeDrawCall();
    // Only pointers to the caller's arrays are stored, so the struct must not outlive this call.
    const StereoDrawCall draw = {indexBuffer, indexStride, streams,     streamCount,
                                 ranges,      rangeCount,  declaration, channelMask};
    GetStereoSupport().DrawStereo(draw);
    RecordStreamUse(indexBuffer, streams, streamCount);
    AfterDrawCall();
}

void GfxDeviceGLES::StereoDraw(const StereoDrawCall& draw, bool instanced)
{
    // An empty call also leaves the batch count unchanged.
    if (draw.rangeCount <= 0)
        return;
    const bool baseVertexSupported = GetGraphicsCaps().gles.hasDrawElementsBaseVertex;
    const int indexSize = draw.indexStride == 4 ? 4 : 2;
    const uint32_t indexName = draw.indexBuffer != nullptr ? static_cast<BufferGLES*>(draw.indexBuffer)->GetGLName() : 0;
    const int highest = baseVertexSupported ? 0 : HighestVertex(draw.ranges, draw.rangeCount);
    // The first sub-draw always binds: the attributes may be another draw's.
    int64_t boundBaseVertex = INT64_MIN;
    for (int i = 0; i < draw.rangeCount; ++i)
    {
        const DrawBuffersRange& range = draw.ranges[i];
        // Ranges in a row with the same base vertex share a binding: base vertices 0, 0 and 100
        // bind twice.
        if (!baseVertexSupported && range.baseVertex != boundBaseVertex)
        {
            BindVertexStreams(draw.streams, draw.streamCount, draw.declaration, draw.channelMask, range.baseVertex,
                              highest);
            boundBaseVertex = range.baseVertex;
        }
        CheckGeometryTopology(range.topology);
        // Recorded once the attributes for this range are bound, just before the draw they belong
        // to.
        if (m_DrawStateRecorder != nullptr)
            m_DrawStateRecorder->RecordDraw(*this);
        // Instanced stereo needs each instance twice, once for each eye: 3 becomes 6, and 0 is
        // first raised to 1 and becomes 2. Without it the range's own count is passed on.
        const int instances = instanced ? std::max(int(range.instanceCount), 1) * 2 : int(range.instanceCount);
        if (draw.indexBuffer != nullptr)
        {
            m_Api.BindElementArrayBuffer(indexName);
            // Where base vertices are not supported the offset is already in the bound attributes,
            // so 0 is passed and it is not applied twice.
            m_Api.DrawElements(int(range.topology), range.firstIndexByte, int(range.indexCount),
                               baseVertexSupported ? range.baseVertex : 0, instances, indexSize);
            CountDraw(range.topology, int(range.indexCount), int(range.vertexCount), instances);
        }
        else
        {
            m_Api.DrawArrays(int(range.topology), int(range.firstVertex), int(range.vertexCount), instances);
            CountDraw(range.topology, int(range.vertexCount), int(range.vertexCount), instances);
        }
    }
    // All ranges of one call make up a single batch, while CountDraw adds a draw call for each of
    // them.
    ++GetFrameStats().batches;
}

void GfxDeviceGLES::DrawBuffersEx(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                  VertexDeclaration* declaration, uint32_t channelMask, uint32_t topology,
                                  uint32_t argumentsBufferID, uint32_t byteOffset)
{
    // The arguments are found by id, and an unknown id ends the call before any state is changed.
    BufferGLES* arguments = FindComputeBuffer(int(argumentsBufferID));
    if (arguments == nullptr)
        return;
    // Must precede BeforeDrawCall, which issues the barriers and resets this set. Set later, it
    // would apply to the following draw instead.
    m_DeviceState.neededBarriers = kIndirectDrawBarriersGLES;
    // Bound for base vertex 0 with or without base-vertex support, so that no earlier draw's attributes remain.
    BindVertexStreams(streams, streamCount, declaration, channelMask, 0, 0);
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    if (indexBuffer != nullptr)
    {
        m_Api.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
        m_Api.DrawElementsIndirect(int(topology), arguments->GetGLName(), byteOffset, IndexSizeOf(indexBuffer));
    }
    else
        m_Api.DrawArraysIndirect(int(topology), arguments->GetGLName(), byteOffset);
    RecordStreamUse(indexBuffer, streams, streamCount);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    // No vertex streams are bound, so this suits shaders that make their positions from the vertex
    // index.
    BeforeDrawCall();
    m_Api.DrawArrays(topology, 0, vertexCount, instanceCount);
    CountDraw(uint32_t(topology), vertexCount, vertexCount, instanceCount);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset)
{
    // The buffer is looked up again by its id, so one that is not in the compute buffer map draws
    // nothing.
    BufferGLES* buffer = arguments != nullptr ? FindComputeBuffer(arguments->GetDesc().id) : nullptr;
    if (buffer == nullptr)
        return;
    m_DeviceState.neededBarriers = kIndirectDrawBarriersGLES;
    BeforeDrawCall();
    m_Api.DrawArraysIndirect(topology, buffer->GetGLName(), offset);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                            int startIndex)
{
    if (indexBuffer == nullptr)
        return;
    BeforeDrawCall();
    const int indexSize = IndexSizeOf(indexBuffer);
    m_Api.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    // DrawElements takes a byte offset: start index 6 with 4-byte indices becomes 24. A negative
    // start index is treated as 0.
    m_Api.DrawElements(topology, size_t(std::max(startIndex, 0)) * indexSize, indexCount, 0, instanceCount, indexSize);
    // The number of distinct vertices is not known here, so the index count stands in for it.
    CountDraw(uint32_t(topology), indexCount, indexCount, instanceCount);
    RecordStreamUse(indexBuffer, nullptr, 0);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, GfxBuffer* arguments,
                                                    uint32_t offset)
{
    BufferGLES* buffer = arguments != nullptr ? FindComputeBuffer(arguments->GetDesc().id) : nullptr;
    // Both buffers are checked before the barrier needs are changed, so a refused draw leaves no
    // trace in the next one.
    if (buffer == nullptr || indexBuffer == nullptr)
        return;
    m_DeviceState.neededBarriers = kIndirectDrawBarriersGLES;
    BeforeDrawCall();
    m_Api.BindElementArrayBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    m_Api.DrawElementsIndirect(topology, buffer->GetGLName(), offset, IndexSizeOf(indexBuffer));
    // With no streams to record, this marks only the index buffer and the constant buffers as
    // used.
    RecordStreamUse(indexBuffer, nullptr, 0);
    AfterDrawCall();
}
