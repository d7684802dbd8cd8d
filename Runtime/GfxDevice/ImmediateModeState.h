#pragma once

// Vertices emitted one at a time between a begin and an end, collected into
// dynamic-buffer chunks of 768 vertices and drawn when the primitive ends or
// a chunk is full. One state per device.

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class GfxDevice;

// The immediate vertex: position, normal, colour, four 3-float texture coordinates.
struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88);

class ImmediateModeState
{
public:
    static constexpr uint32_t kChunkVertices = 768;
    // The channels drawn when the begin call passes -1: all but the tangent.
    static constexpr uint32_t kAllChannels = 127;

    explicit ImmediateModeState(GfxDevice& device);

    // Ignored while a primitive is open.
    void Begin(int primitive, int channelMask, bool passSet);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    // Units outside 0 to 3 are ignored.
    void TexCoord(int unit, float x, float y, float z);
    void TexCoordAll(float x, float y, float z);
    // Draws and releases the chunk; nothing while closed.
    void End();
    // Position and normal 0, colour white, texture coordinates 0.
    void ResetCurrentVertex();

    bool IsOpen() const { return m_WritePointer != nullptr; }
    const ImmediateVertex& GetCurrentVertex() const { return m_Current; }
    // The immediate layout with only the masked channels.
    static VertexChannelsLayout GetLayout(uint32_t channelMask);

private:
    void AcquireChunk();

    GfxDevice& m_Device;
    uint32_t m_ChannelMask = kAllChannels;
    ImmediateVertex* m_WritePointer = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVertex m_Current;
    // The strip's second-last vertex of a full chunk, repeated at the start of the next.
    ImmediateVertex m_RestartVertex;
    int m_Primitive = 0;
    uint32_t m_VertexCount = 0;
    bool m_PassSet = false;
};
