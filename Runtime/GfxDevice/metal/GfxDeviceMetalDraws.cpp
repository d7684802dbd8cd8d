// The Metal device's draws: the per-draw preparation (pipeline, constants,
// depth-stencil and raster state), the vertex streams (a base vertex moves
// the streams' offsets) and the draw statistics.

#include <algorithm>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Maps the engine's topology code to Metal's primitive type through a table. Codes 0 and 2 both
// draw as triangle lists, and a code of 6 or more falls back to triangles instead of reading past
// the table.
int PrimitiveTypeOf(uint32_t topology)
{
    constexpr int kTypes[6] = {MTLPrimitiveTypeTriangle, MTLPrimitiveTypeTriangleStrip, MTLPrimitiveTypeTriangle,
                               MTLPrimitiveTypeLine,     MTLPrimitiveTypeLineStrip,     MTLPrimitiveTypePoint};
    return topology < 6 ? kTypes[topology] : MTLPrimitiveTypeTriangle;
}

uint32_t PrimitiveCount(uint32_t topology, uint32_t count)
{
    // Incomplete primitives are dropped by integer division. Strips guard against underflow
    // because the count is unsigned: 2 strip vertices give 0, not a huge number. Code 2 yields two
    // triangles per four vertices, so 4 and 6 both give 2 and 8 gives 4.
    switch (topology)
    {
    case 0: return count / 3;
    case 1: return count > 2 ? count - 2 : 0;
    case 2: return (count / 2) & ~1u;
    case 3: return count / 2;
    case 4: return count > 1 ? count - 1 : 0;
    default: return count;
    }
}

bool IsDepthPixelFormat(uint16_t format)
{
    return format == MTLPixelFormatDepth16Unorm || format == MTLPixelFormatDepth32Float ||
           format == MTLPixelFormatDepth24Unorm_Stencil8 || format == MTLPixelFormatDepth32Float_Stencil8;
}

// The packed depth-stencil formats pass both this test and IsDepthPixelFormat, so a single texture
// can set both flags in PrepareDraw.
bool IsStencilPixelFormat(uint16_t format)
{
    return format == MTLPixelFormatStencil8 || format == MTLPixelFormatDepth24Unorm_Stencil8 ||
           format == MTLPixelFormatDepth32Float_Stencil8;
}
}

// Builds the pipeline key from the device's current state, looks the pipeline up, then sends the
// encoder only what changed. On false nothing may be drawn: either the pipeline or the encoder is
// missing. On true GetRenderEncoder() has an encoder, and the caller reads the vertex buffer slots
// from the filled key.
bool GfxDeviceMetal::PrepareDraw(const VertexDeclaration* declaration, const VertexStreamSource* streams,
                                 int streamCount, uint32_t channelMask, MetalPipelineKey& key)
{
    bool hasDepth = false, hasStencil = false;
    if (const RenderSurfaceMetalDepth* depth = AsMetalDepth(m_ActiveTargets.depth))
    {
        const uint16_t depthFormat = depth->texture != nullptr ? depth->texture->pixelFormat() : 0;
        // Stencil may live in a texture of its own. Without one the depth texture's format
        // decides, so a packed format still reports stencil.
        const uint16_t stencilFormat =
            depth->secondaryTexture != nullptr ? depth->secondaryTexture->pixelFormat() : depthFormat;
        hasDepth = IsDepthPixelFormat(depthFormat);
        hasStencil = IsStencilPixelFormat(stencilFormat);
    }

    const auto* layout = static_cast<const VertexDeclarationMetal*>(declaration);
    key = {};
    key.vertexProgram = static_cast<const GpuProgramMetal*>(m_StagePrograms[1]);
    key.fragmentProgram = static_cast<const GpuProgramMetal*>(m_StagePrograms[2]);
    key.vertexLayout = layout;
    key.blendState = m_BlendState;
    key.remapKey = m_RemapKey;
    // 255 marks a slot without a stream, so a real stride is capped at 254 to keep the two apart
    // in one byte. With two streams of strides 32 and 12 the key holds 32, 12, 255, 255.
    for (int i = 0; i < 4; ++i)
        key.streamStrides[i] = i < streamCount ? static_cast<uint8_t>(std::min<uint32_t>(streams[i].stride, 254)) : 255;
    // A channel the program wants but the layout does not supply (its top byte is zero) is fed
    // from the ones buffer. With no layout, any requested channel needs it.
    bool needsOnesBuffer = false;
    for (int channel = 0; channel < kMetalVertexChannelCount; ++channel)
        if ((channelMask & (1u << channel)) != 0 && (layout == nullptr || (layout->channels[channel] >> 24) == 0))
            needsOnesBuffer = true;
    // The vertex program's own buffers and constant buffers take the first slots, and the vertex
    // streams follow. With 1 buffer and 3 constant buffers the streams start at slot 4. The mask
    // keeps the index within 0 to 31.
    int firstVertexBufferIndex = 0;
    if (const GpuProgramParamTable* vertexParams = m_StageParams[1])
        firstVertexBufferIndex =
            static_cast<int>(vertexParams->buffers.size() + vertexParams->constantBuffers.size()) & 31;
    key.packed = MetalPipelineKey::Pack(needsOnesBuffer, firstVertexBufferIndex, channelMask, SelectTargetFormatSet());

    // The lookup comes before any encoder work, so a draw without a pipeline leaves the encoder's
    // state and the dirty flags as they were.
    MTLRenderPipelineState* pipeline = m_Caches.GetRenderPipelineState(key);
    if (pipeline == nullptr)
        return false;
    BeforeDrawCall();
    MTLRenderCommandEncoder* encoder = GetRenderEncoder();
    if (encoder == nullptr)
        return false;
    m_ConstantBuffers.BindAll(&GfxDeviceMetal::BindBufferOn, this);
    // Setting a pipeline again is skipped while the cached pointer matches. The cache describes
    // one encoder only, so it must not outlive that encoder.
    if (pipeline != m_LastRenderPipeline)
    {
        m_LastRenderPipeline = pipeline;
        encoder->setRenderPipelineState(pipeline->shared_from_this());
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        // The key carries the projection flip and the presence of depth and stencil besides the
        // state objects, so the same depth state can lead to different Metal objects on different
        // targets.
        const MetalDepthStencilKey depthKey = {m_DepthState,
                                               m_StencilState,
                                               static_cast<uint8_t>(GetInvertProjectionMatrix() ? 1 : 0),
                                               static_cast<uint8_t>(hasDepth ? 1 : 0),
                                               static_cast<uint8_t>(hasStencil ? 1 : 0),
                                               {}};
        if (hasDepth)
            encoder->setDepthStencilState(m_Caches.GetDepthStencilState(depthKey, true));
        encoder->setStencilReferenceValue(static_cast<uint32_t>(m_StencilRef));
    }
    // Force cull mode, culling inversion, projection flip and user depth bias are read only inside
    // this block, so a change to one of them reaches the encoder only when m_RasterDirty is set as
    // well. With no raster state the flag stays set for a later draw.
    if (m_RasterDirty && m_RasterState != nullptr)
    {
        m_RasterDirty = false;
        const GfxRasterState& raster = m_RasterState->sourceState;
        const int cull = GetForceCullMode() != -1 ? GetForceCullMode() : raster.cullMode;
        int metalCull = MTLCullModeNone;
        if (cull == 1 || cull == 2)
        {
            // Two flips cancel out: if the front face flip and the inverted culling are both on or
            // both off, the mode stands. Otherwise 3 - cull swaps the two faces, so 1 becomes 2
            // and 2 becomes 1.
            const bool same = m_FrontFaceFlip == (GetStateFlags().invertCulling != 0);
            metalCull = same ? cull : 3 - cull;
        }
        encoder->setCullMode(metalCull);
        encoder->setFrontFacingWinding(GetInvertProjectionMatrix() ? 1 : 0);
        float userBias = 0.0f, userSlope = 0.0f;
        GetUserDepthBias(userBias, userSlope);
        // Both biases are negated because depth is stored reversed: pushing a surface away from
        // the viewer means lowering its stored depth.
        encoder->setDepthBias(-(static_cast<float>(raster.depthBias) + userBias),
                              -(raster.slopeScaledDepthBias + userSlope), 0.0f);
    }
    return true;
}

void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const VertexStreamSource* streams,
                                 int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                 VertexDeclaration* declaration, uint32_t channelMask)
{
    if (declaration == nullptr || rangeCount <= 0)
        return;
    // The draw only borrows the caller's stream and range arrays, so they must stay alive until
    // DrawStereo returns.
    const StereoDrawCall draw = {indexBuffer, indexStride, streams,     streamCount,
                                 ranges,      rangeCount,  declaration, channelMask};
    GetStereoSupport().DrawStereo(draw);
    AfterDrawCall();
}

void GfxDeviceMetal::StereoDraw(const StereoDrawCall& draw, bool instanced)
{
    // A null declaration is the mark of null geometry: DrawBuffers refuses one, while
    // DrawNullGeometry and DrawIndexedNullGeometry pass one on purpose. Instanced stereo becomes a
    // shift of 1, which doubles the instance count.
    if (draw.declaration != nullptr)
        DrawBuffersStereo(draw, instanced ? 1 : 0);
    else
        DrawNullGeometryStereo(draw, instanced ? 1 : 0);
}

void GfxDeviceMetal::DrawBuffersStereo(const StereoDrawCall& draw, int instanceShift)
{
    MetalPipelineKey key;
    if (!PrepareDraw(draw.declaration, draw.streams, draw.streamCount, draw.channelMask, key))
        return;
    MTLRenderCommandEncoder* encoder = GetRenderEncoder();
    const uint32_t frame = GetMetalCurrentFrameNumber();
    const uint32_t firstBuffer = static_cast<uint32_t>(key.FirstVertexBufferIndex());
    auto* index = static_cast<BufferMetal*>(draw.indexBuffer);
    GfxDeviceStats& stats = GetFrameStats();
    for (int i = 0; i < draw.rangeCount; ++i)
    {
        const DrawBuffersRange& range = draw.ranges[i];
        // The streams are bound again only when the base vertex differs from the previous range's,
        // so sorting ranges by base vertex saves binds.
        if (i == 0 || range.baseVertex != draw.ranges[i - 1].baseVertex)
        {
            for (int j = 0; j < draw.streamCount && j < 4; ++j)
            {
                auto* stream = static_cast<BufferMetal*>(draw.streams[j].buffer);
                if (stream == nullptr)
                    continue;
                // Base vertices count from the start of the stream's slice.
                MetalBufferSlice& slice = stream->GetSlice();
                slice.lastUseFrame = frame;
                // The sum is done in 64 bits because a base vertex can be negative. A slice at
                // 1024 with base vertex 10 and stride 32 binds at 1344. Metal takes an unsigned
                // offset, hence the clamp at zero.
                const int64_t offset = int64_t(slice.offset) + int64_t(range.baseVertex) * draw.streams[j].stride;
                encoder->setVertexBuffer(slice.buffer.get(), static_cast<uint32_t>(std::max<int64_t>(offset, 0)),
                                         firstBuffer + static_cast<uint32_t>(j));
            }
        }
        // The ones buffer has the slot right after the four stream slots, whether or not all four
        // are in use.
        if (key.NeedsOnesBuffer())
            encoder->setVertexBuffer(m_OnesBuffer.get(), 0, firstBuffer + 4);
        // An instance count of zero means a plain draw of one instance. A count of 3 becomes 6
        // under instanced stereo, and 0 becomes 2.
        const uint32_t instances = (range.instanceCount != 0 ? range.instanceCount : 1) << instanceShift;
        const int primitiveType = PrimitiveTypeOf(range.topology);
        uint32_t primitives = 0;
        if (index != nullptr)
        {
            MetalBufferSlice& slice = index->GetSlice();
            slice.lastUseFrame = frame;
            // No base vertex is passed here, since the stream offsets already include it. The
            // first index is given in bytes and is added to the slice's own offset.
            encoder->drawIndexedPrimitives(primitiveType, range.indexCount,
                                           draw.indexStride == 4 ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16,
                                           slice.buffer.get(), slice.offset + range.firstIndexByte, instances);
            primitives = PrimitiveCount(range.topology, range.indexCount);
        }
        else
        {
            encoder->drawPrimitives(primitiveType, range.firstVertex, range.vertexCount, instances);
            primitives = PrimitiveCount(range.topology, range.vertexCount);
        }
        stats.drawCalls++;
        stats.triangles += static_cast<int32_t>(instances * primitives);
        stats.primitives += static_cast<int32_t>(instances * primitives);
        stats.vertices += static_cast<int32_t>(instances * range.vertexCount);
        // All ranges of one call count as a single batch, but each range counts as a draw call.
        if (i == 0)
            stats.batches++;
    }
}

// The null geometry's one range: its topology, vertex or index count, instances and first index byte.
void GfxDeviceMetal::DrawNullGeometryStereo(const StereoDrawCall& draw, int instanceShift)
{
    MetalPipelineKey key;
    // Null geometry has no streams and an empty channel mask, so the key holds 255 for each stride
    // and asks for no ones buffer. The vertex program has to make its vertices without vertex
    // input.
    if (draw.rangeCount != 1 || !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    const DrawBuffersRange& range = draw.ranges[0];
    const uint32_t instances = (range.instanceCount != 0 ? range.instanceCount : 1) << instanceShift;
    const int primitiveType = PrimitiveTypeOf(range.topology);
    if (auto* index = static_cast<BufferMetal*>(draw.indexBuffer))
    {
        MetalBufferSlice& slice = index->GetSlice();
        slice.lastUseFrame = GetMetalCurrentFrameNumber();
        GetRenderEncoder()->drawIndexedPrimitives(primitiveType, range.indexCount,
                                                  draw.indexStride == 4 ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16,
                                                  slice.buffer.get(), slice.offset + range.firstIndexByte, instances);
    }
    else
        GetRenderEncoder()->drawPrimitives(primitiveType, 0, range.vertexCount, instances);
    GetFrameStats().drawCalls++;
    GetFrameStats().batches++;
}

void GfxDeviceMetal::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    DrawBuffersRange range = {};
    range.topology = static_cast<uint32_t>(topology);
    // Negative counts become zero. For instances that zero is then drawn as one by
    // DrawNullGeometryStereo.
    range.vertexCount = static_cast<uint32_t>(std::max(vertexCount, 0));
    range.instanceCount = static_cast<uint32_t>(std::max(instanceCount, 0));
    const StereoDrawCall draw = {nullptr, 0, nullptr, 0, &range, 1, nullptr, 0};
    GetStereoSupport().DrawStereo(draw);
    AfterDrawCall();
}

void GfxDeviceMetal::DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                             int firstIndex)
{
    if (indexBuffer == nullptr)
        return;
    const bool wide = indexBuffer->GetDesc().stride == 4;
    DrawBuffersRange range = {};
    range.topology = static_cast<uint32_t>(topology);
    range.indexCount = static_cast<uint32_t>(std::max(indexCount, 0));
    range.instanceCount = static_cast<uint32_t>(std::max(instanceCount, 0));
    // The first index turns into a byte offset here: index 6 is byte 12 with 16-bit indices and
    // byte 24 with 32-bit ones.
    range.firstIndexByte = static_cast<uint32_t>(std::max(firstIndex, 0)) * (wide ? 4u : 2u);
    const StereoDrawCall draw = {indexBuffer, wide ? 4u : 2u, nullptr, 0, &range, 1, nullptr, 0};
    GetStereoSupport().DrawStereo(draw);
    AfterDrawCall();
}

// The draws' counts come from a compute buffer on the GPU, after its counter word.
const MTLBuffer* GfxDeviceMetal::IndirectArguments(GfxBuffer* arguments, uint32_t offset, uint32_t size,
                                                   uint32_t& at)
{
    auto* buffer = static_cast<BufferMetal*>(arguments);
    if (buffer == nullptr || !buffer->IsCompute())
        return nullptr;
    MetalBufferSlice& slice = buffer->GetSlice();
    // The result is absolute in the Metal buffer, while the check below is relative to the slice.
    // With a slice at 256, a counter offset of 16 and an offset of 32, the arguments start at 304,
    // and 16 bytes of them need a slice of at least 64. The check adds in 64 bits so that a large
    // offset cannot wrap around and pass.
    at = slice.offset + buffer->GetCounterOffset() + offset;
    if (slice.buffer == nullptr || uint64_t(buffer->GetCounterOffset()) + offset + size > slice.size)
    {
        ErrorString(FormatString("Metal: indirect draw arguments at offset %u lie past the end of their buffer",
                                 offset));
        return nullptr;
    }
    slice.lastUseFrame = GetMetalCurrentFrameNumber();
    return slice.buffer.get();
}

// An indirect draw's instance count lies on the GPU, so no mode doubles it: side by side and instanced
// stereo draw once for each eye the stereo support enables, switching eyes between them; the others once.
template <typename Draw>
void GfxDeviceMetal::DrawIndirectForEachEye(Draw&& draw)
{
    const int mode = GetSinglePassStereo();
    if (mode != 1 && mode != 2)
    {
        draw();
        return;
    }
    SinglePassStereoSupport& stereo = GetStereoSupport();
    // Bit 0 and bit 1 of the mask enable the two eyes. The current eye goes first to avoid a
    // needless switch: with mask 3 and eye 1 current, eye 1 draws, then eye 0. There is no switch
    // back, so the next call starts from whichever eye is current then.
    const int eyes = GetStereoActiveEyes();
    const int current = stereo.GetCurrentEye() == 1 ? 1 : 0;
    if ((eyes & (1 << current)) != 0)
        draw();
    if ((eyes & (1 << (1 - current))) != 0)
    {
        stereo.SwitchEye();
        draw();
    }
}

void GfxDeviceMetal::DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset)
{
    uint32_t at = 0;
    // 16 bytes are the four 32-bit words of Metal's non-indexed indirect arguments. The arguments
    // are checked before PrepareDraw, so a bad offset changes no encoder state.
    const MTLBuffer* buffer = IndirectArguments(arguments, offset, 16, at);
    MetalPipelineKey key;
    if (buffer == nullptr || !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    DrawIndirectForEachEye([&] {
        // The encoder is fetched inside the lambda, so each eye's draw asks for it anew and no
        // pointer is held across the switch.
        GetRenderEncoder()->drawPrimitivesWithIndirectBuffer(PrimitiveTypeOf(static_cast<uint32_t>(topology)), buffer,
                                                             at);
    });
    AfterDrawCall();
}

void GfxDeviceMetal::DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, GfxBuffer* arguments,
                                                     uint32_t offset)
{
    auto* index = static_cast<BufferMetal*>(indexBuffer);
    uint32_t at = 0;
    // The indexed form has five 32-bit words, hence 20 bytes. A missing index buffer gives null
    // arguments and leaves through the same test below.
    const MTLBuffer* buffer = index != nullptr ? IndirectArguments(arguments, offset, 20, at) : nullptr;
    MetalPipelineKey key;
    if (buffer == nullptr || !PrepareDraw(nullptr, nullptr, 0, 0, key))
        return;
    // The lambda captures this slice by reference and runs before the method returns, so the
    // reference stays valid for both eyes.
    MetalBufferSlice& slice = index->GetSlice();
    slice.lastUseFrame = GetMetalCurrentFrameNumber();
    const bool wide = index->GetDesc().stride == 4;
    DrawIndirectForEachEye([&] {
        GetRenderEncoder()->drawIndexedPrimitivesWithIndirectBuffer(PrimitiveTypeOf(static_cast<uint32_t>(topology)),
                                                                    wide ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16,
                                                                    slice.buffer.get(), slice.offset, buffer, at);
    });
    AfterDrawCall();
}
