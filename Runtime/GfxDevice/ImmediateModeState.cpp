/*
 * Builds primitives in a current-vertex record that each Vertex call copies into dynamic-buffer
 * memory. Begin opens a chunk and then resets the record, so attributes set before it are lost;
 * those set afterwards apply to every later vertex until changed. A chunk that fills up is drawn
 * through End and replaced while the primitive goes on. A null write pointer means closed, and
 * Vertex and End then do nothing.
 */
#include "Runtime/GfxDevice/ImmediateModeState.h"

#include <cstddef>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"

namespace
{
// The vertex program's stage in IsShaderStageActive.
constexpr int kVertexProgramStage = 1;

// Leftover vertices do not count: 5 vertices give 1 triangle, or 3 as a strip. The strip cases
// compare first because the unsigned subtraction would wrap on short input.
uint32_t PrimitiveCount(int primitive, uint32_t vertices)
{
    switch (primitive)
    {
    case kPrimitiveTriangles: return vertices / 3;
    case kPrimitiveTriangleStrip: return vertices > 2 ? vertices - 2 : 0;
    case kPrimitiveQuads: return vertices / 4;
    case kPrimitiveLines: return vertices / 2;
    case kPrimitiveLineStrip: return vertices > 1 ? vertices - 1 : 0;
    default: return vertices;
    }
}
} // namespace

ImmediateModeState::ImmediateModeState(GfxDevice& device) : m_Device(device)
{
    ResetCurrentVertex();
    m_RestartVertex = m_Current;
}

VertexChannelsLayout ImmediateModeState::GetLayout(uint32_t channelMask)
{
    // Masked-out channels keep their zeroed entry, but the offsets of the others do not close up,
    // since the chunk holds whole 88-byte vertices whatever the mask.
    VertexChannelsLayout layout = {};
    auto set = [&](int channel, size_t offset, uint8_t dimension) {
        if (channelMask & (1u << channel))
            layout.channels[channel] = {0, uint8_t(offset), kChannelFormatFloat, dimension};
    };
    set(kShaderChannelVertex, offsetof(ImmediateVertex, position), 3);
    set(kShaderChannelNormal, offsetof(ImmediateVertex, normal), 3);
    set(kShaderChannelColor, offsetof(ImmediateVertex, color), 4);
    // The units lie 12 bytes apart from byte 40, so unit 3 starts at 76.
    for (int unit = 0; unit < 4; ++unit)
        set(kShaderChannelTexCoord0 + unit, offsetof(ImmediateVertex, texCoords) + size_t(unit) * 12, 3);
    return layout;
}

void ImmediateModeState::ResetCurrentVertex()
{
    m_Current = {};
    for (float& component : m_Current.color)
        component = 1.0f;
}

void ImmediateModeState::AcquireChunk()
{
    // No indices; 16-bit ones are named so that quads can become triangles.
    m_Device.GetDynamicVBO().GetChunk16(sizeof(ImmediateVertex), kChunkVertices, 0, m_Primitive, m_Chunk);
    m_WritePointer = static_cast<ImmediateVertex*>(m_Chunk.vertexPointer);
}

void ImmediateModeState::Begin(int primitive, int channelMask, bool passSet)
{
    if (m_WritePointer != nullptr)
        return;
    m_ChannelMask = channelMask == -1 ? kAllChannels : uint32_t(channelMask);
    m_Primitive = primitive;
    m_PassSet = passSet;
    AcquireChunk();
    ResetCurrentVertex();
}

void ImmediateModeState::Vertex(float x, float y, float z)
{
    if (m_WritePointer == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    *m_WritePointer++ = m_Current;
    ++m_VertexCount;
    const bool strip = m_Primitive == kPrimitiveTriangleStrip;
    // Keeps the vertex with index 766. The next chunk then opens with 766 and 767, so triangle
    // 766-767-768 is not lost, and the even start keeps the strip's alternating winding.
    if (m_VertexCount == kChunkVertices - 1 && strip)
        m_RestartVertex = m_Current;
    if (m_VertexCount < kChunkVertices)
        return;
    // End leaves m_Current alone, and AcquireChunk is used instead of Begin so that the attributes
    // survive. As 768 divides by 2, 3 and 4, separate lines, triangles and quads do not straddle
    // chunks.
    End();
    AcquireChunk();
    if (m_WritePointer != nullptr && strip)
    {
        m_WritePointer[0] = m_RestartVertex;
        m_WritePointer[1] = m_Current;
        m_WritePointer += 2;
        m_VertexCount = 2;
    }
}

void ImmediateModeState::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeState::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeState::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeState::TexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

void ImmediateModeState::End()
{
    if (m_WritePointer == nullptr)
        return;
    const uint32_t primitives = PrimitiveCount(m_Primitive, m_VertexCount);
    bool failed = false;
    if (!m_PassSet && !m_Device.IsShaderStageActive(kVertexProgramStage))
    {
        ErrorString("GL.End requires material.SetPass before!");
        failed = true;
    }
    VertexDeclaration* declaration = m_Device.GetVertexDeclaration(GetLayout(m_ChannelMask));
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    // The chunk goes back with the count actually written even when the draw below is skipped.
    vbo.ReleaseChunk(m_Chunk, m_VertexCount, 0);
    if (primitives != 0 && !failed)
        vbo.DrawChunk(m_Chunk, m_ChannelMask, m_ChannelMask, declaration, nullptr, 0);
    m_Chunk = DynamicVBOChunkHandle();
    m_WritePointer = nullptr;
    m_VertexCount = 0;
}
