// Dynamic batching: small meshes copied, transformed, into one dynamic chunk
// and drawn with one call.

#include <cstring>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DeviceGeometryState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformBatchVertices.h"
#include "Runtime/GfxDevice/MeshTopology.h"

namespace
{
// Two bytes, matching the uint16_t cursor through which the indices are written.
constexpr uint32_t kIndexStride = 2;

uint32_t ChannelBytes(const ChannelInfo& channel)
{
    return uint32_t(GetVertexFormatSize(channel.format)) * channel.dimension;
}

// The primitives of a drawn index count; quads were written as triangles.
uint32_t BatchedPrimitives(int topology, uint32_t indices)
{
    // A strip's count also takes in the repeated indices that join meshes, so the result is what
    // was submitted, not what is visible. The comparisons keep short strips from wrapping below
    // zero: 2 strip indices give 0.
    switch (topology)
    {
    case kPrimitiveTriangles:
    case kPrimitiveQuads: return indices / 3;
    case kPrimitiveTriangleStrip: return indices > 2 ? indices - 2 : 0;
    case kPrimitiveLines: return indices / 2;
    case kPrimitiveLineStrip: return indices > 1 ? indices - 1 : 0;
    default: return indices;
    }
}

// The source of one mesh's vertices as the copy mask wants them: position,
// normal and tangent from the position's stream, colour and texture
// coordinates as one block from the first wanted one. False when the mesh's
// layout cannot be copied that way.
bool BuildBatchSource(const DynamicBatchVertices& vertices, uint32_t firstVertex, uint32_t copyMask,
                      BatchVertexSource& source)
{
    const ChannelInfo* channels = vertices.channels.channels;
    const ChannelInfo& position = channels[kShaderChannelVertex];
    // Position must be three floats from a bound stream, because the normal and tangent offsets
    // are measured from it.
    if (position.dimension != 3 || position.format != kChannelFormatFloat || vertices.streams[position.stream] == nullptr)
        return false;
    // The cast widens the product before it is computed. With first vertex 10, stride 32 and
    // offset 12, the pointer lies 332 bytes into the stream.
    auto pointerOf = [&](const ChannelInfo& channel) {
        return vertices.streams[channel.stream] + size_t(firstVertex) * vertices.strides[channel.stream] +
               channel.offset;
    };
    source = {};
    source.vertices = pointerOf(position);
    source.stride = vertices.strides[position.stream];
    // True also covers a channel that is unwanted or absent, whose offset then stays as the reset
    // above left it. The offset is signed because a channel may lie before the position in the
    // vertex.
    auto offsetInPositionStream = [&](int channel, int32_t& offset) {
        if (!(copyMask & (1u << channel)) || channels[channel].dimension == 0)
            return true;
        if (channels[channel].stream != position.stream || channels[channel].format != kChannelFormatFloat)
            return false;
        offset = int32_t(channels[channel].offset) - int32_t(position.offset);
        return true;
    };
    if (!offsetInPositionStream(kShaderChannelNormal, source.normalOffset) ||
        !offsetInPositionStream(kShaderChannelTangent, source.tangentOffset))
        return false;

    int first = -1, last = -1;
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((copyMask & (1u << channel)) && channels[channel].dimension != 0)
        {
            if (first < 0)
                first = channel;
            last = channel;
        }
    }
    if (first >= 0)
    {
        const ChannelInfo& begin = channels[first];
        const ChannelInfo& end = channels[last];
        // One pointer and one stride describe the whole block, so its first and last channels must
        // share a stream.
        if (end.stream != begin.stream || vertices.streams[begin.stream] == nullptr)
            return false;
        source.extra = pointerOf(begin);
        source.extraStride = vertices.strides[begin.stream];
        // The size runs from the start of the first channel to the end of the last, gaps included:
        // a block from offset 24 whose last channel is 8 bytes at 28 takes 12 bytes.
        source.extraBytes = uint32_t(end.offset) + ChannelBytes(end) - begin.offset;
    }
    return true;
}
} // namespace

// Computes where each channel lands in the batched vertex: position, normal, the colour and
// texture coordinate block, then tangent, all in stream 0. Position is placed whatever the mask
// says; channels not copied stay zeroed.
VertexChannelsLayout GetBatchedVertexLayout(const VertexChannelsLayout& source, uint32_t copyMask)
{
    const ChannelInfo* channels = source.channels;
    const auto copied = [&](int channel) {
        return channel == kShaderChannelVertex || ((copyMask & (1u << channel)) && channels[channel].dimension != 0);
    };
    VertexChannelsLayout layout = {};
    uint32_t offset = 0;
    const auto place = [&](int channel, uint32_t at) {
        // The offset is narrowed to 8 bits, so every channel must start below byte 256 of the
        // batched vertex.
        layout.channels[channel] = {0, uint8_t(at), channels[channel].format, channels[channel].dimension};
    };
    for (int channel : {int(kShaderChannelVertex), int(kShaderChannelNormal)})
        if (copied(channel))
        {
            place(channel, offset);
            offset += ChannelBytes(channels[channel]);
        }
    int first = -1, last = -1;
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
        if (copied(channel))
        {
            first = first < 0 ? channel : first;
            last = channel;
        }
    if (first >= 0)
    {
        // The block is copied whole, so its channels keep their distances.
        for (int channel = first; channel <= last; ++channel)
            if (copied(channel))
                place(channel, offset + channels[channel].offset - channels[first].offset);
        // Advances by the block's full span, the same sum that BuildBatchSource uses for
        // extraBytes, so that the tangent follows the copied bytes.
        offset += channels[last].offset + ChannelBytes(channels[last]) - channels[first].offset;
    }
    if (copied(kShaderChannelTangent))
        place(kShaderChannelTangent, offset);
    return layout;
}

// Opens a batch: resets the shared state and asks the dynamic buffer for a chunk big enough for
// the stated maxima. DynamicBatchMesh then appends to it and EndDynamicBatching draws it; when
// this returns false, both do nothing.
bool GfxDevice::BeginDynamicBatching(uint32_t channels, uint32_t copyMask, uint32_t vertexStride,
                                     VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                                     int topology)
{
    DynamicBatchState& batch = m_Geometry->batch;
    batch = DynamicBatchState();
    batch.startTime = PlatformHost::GetTimeSinceStartup();
    batch.channels = channels;
    batch.copyMask = copyMask;
    batch.vertexStride = vertexStride;
    batch.vertexDeclaration = declaration;
    batch.topology = topology;
    batch.maxVertices = maxVertices;
    // Each quad of 4 indices becomes two triangles of 6. Dividing first drops an incomplete quad:
    // 10 indices reserve 12, not 15.
    batch.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    const int chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    batch.active = GetDynamicVBO().GetChunk(vertexStride, maxVertices, kIndexStride, batch.maxIndices, chunkTopology,
                                            batch.chunk);
    batch.vertexCursor = static_cast<uint8_t*>(batch.chunk.vertexPointer);
    batch.indexCursor = static_cast<uint16_t*>(batch.chunk.indexPointer);
    return batch.active;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags,
                                 uint32_t color)
{
    DynamicBatchState& batch = m_Geometry->batch;
    if (!batch.active)
        return;
    const bool quads = batch.topology == kPrimitiveQuads;
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    const bool join = strip && batch.indicesWritten > 0 && indexCount > 0;
    // Must equal exactly what the code below writes. A strip of 5 indices joined to an earlier one
    // needs 5 + 2 + 1 = 8.
    const uint32_t indicesToWrite =
        quads ? indexCount / 4 * 6 : indexCount + (join ? 2 : 0) + (strip && (indexCount & 1) ? 1 : 0);
    BatchVertexSource source;
    // All checks come before the first write, so a rejected mesh leaves cursors and counts
    // untouched and the batch can go on.
    if (batch.verticesWritten + vertexCount > batch.maxVertices ||
        batch.indicesWritten + indicesToWrite > batch.maxIndices)
    {
        ErrorString("Dynamic batching: the mesh does not fit the batch's chunk; it is left out");
        return;
    }
    // The flags take part in the vertex size, so a mesh is accepted only if its output fills
    // exactly the stride the chunk was requested with.
    if (!BuildBatchSource(vertices, firstVertex, batch.copyMask, source) ||
        GetBatchVertexSize(source, flags) != batch.vertexStride)
    {
        ErrorString("Dynamic batching: the mesh's vertex layout does not match the batch; it is left out");
        return;
    }
    // An index outside the copied vertices would make the draw read other meshes' or no vertices.
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        // The first test keeps the unsigned subtraction in the second from wrapping.
        if (indices[i] < firstVertex || indices[i] - firstVertex >= vertexCount)
        {
            ErrorString("Dynamic batching: the mesh has an index outside its vertex range; it is left out");
            return;
        }
    }

    // Rebases indices from the mesh's range to its place in the chunk, and may be negative: with
    // 40 vertices written and first vertex 100 the shift is -60, so index 103 becomes 43.
    const int32_t shift = int32_t(batch.verticesWritten) - int32_t(firstVertex);
    uint16_t* out = batch.indexCursor;
    auto shifted = [shift](uint16_t index) { return uint16_t(int32_t(index) + shift); };
    if (quads)
    {
        for (uint32_t quad = 0; quad + 4 <= indexCount; quad += 4)
        {
            const uint16_t a = shifted(indices[quad]), b = shifted(indices[quad + 1]);
            const uint16_t c = shifted(indices[quad + 2]), d = shifted(indices[quad + 3]);
            // Splits the quad along its a-c diagonal; both triangles keep the quad's winding.
            const uint16_t triangles[6] = {a, b, c, a, c, d};
            std::memcpy(out, triangles, sizeof(triangles));
            out += 6;
        }
    }
    else
    {
        if (join)
        {
            // Repeating the last index written and the new strip's first makes only zero-area
            // triangles between the two: a strip ending in 7 and one starting with 8 give 7, 7, 8,
            // 8. Reading out[-1] is valid because join requires earlier indices.
            out[0] = out[-1];
            out[1] = shifted(indices[0]);
            out += 2;
        }
        for (uint32_t i = 0; i < indexCount; ++i)
            *out++ = shifted(indices[i]);
        // An odd strip would flip the winding of the strip joined after it.
        if (strip && (indexCount & 1))
        {
            *out = out[-1];
            ++out;
        }
    }
    batch.indexCursor = out;
    batch.indicesWritten += indicesToWrite;

    // Writes the vertices at the cursor and returns the position for the next mesh. The count is
    // raised only afterwards, since the shift above relies on the vertices that came before this
    // mesh.
    batch.vertexCursor = TransformBatchVertices(batch.vertexCursor, matrix, vertexCount, source, flags, color);
    batch.verticesWritten += vertexCount;
    ++batch.meshesBatched;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicBatchState& batch = m_Geometry->batch;
    if (!batch.active)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    // The chunk is released with the counts really written, which may be below the reserved
    // maxima, before it is drawn.
    vbo.ReleaseChunk(batch.chunk, batch.verticesWritten, batch.indicesWritten);
    // The vertices were already transformed by their own matrices when copied, so the draw must
    // not apply another world matrix.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(batch.chunk, batch.channels, batch.copyMask, batch.vertexDeclaration, nullptr, 0);
    batch.chunk = DynamicVBOChunkHandle();

    ++m_Stats.dynamicBatches;
    m_Stats.dynamicBatchedDrawCalls += int32_t(batch.meshesBatched);
    // Measured from BeginDynamicBatching, so it includes the caller's work between the calls as
    // well as the draw submission.
    m_Stats.dynamicBatchingTime += float(PlatformHost::GetTimeSinceStartup() - batch.startTime);
    m_Stats.dynamicBatchedTriangles += int32_t(BatchedPrimitives(batch.topology, batch.indicesWritten));
    m_Stats.dynamicBatchedVertices += int32_t(batch.verticesWritten);
    // Further meshes or a second end are ignored until a new batch begins.
    batch.active = false;
}
