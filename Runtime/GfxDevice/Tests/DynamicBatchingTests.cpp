// Dynamic batching and immediate mode over a recording device: what goes
// into the dynamic chunks and how they are drawn.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/Tests/DrawCapturingDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Reads back what a captured draw would fetch, by following its range into the bytes the recording
// device holds for the buffer.
class DynamicGeometryTest : public DrawCapturingTest
{
protected:
    // Looks at the first range only and takes the indices as 16-bit, two bytes each. The range's
    // start is already a byte offset, so it is added unscaled.
    std::vector<uint16_t> DrawnIndices(const CapturedDraw& draw)
    {
        const std::vector<uint8_t>& bytes = device.BytesOf(draw.indexBuffer);
        const DrawBuffersRange& range = draw.ranges[0];
        std::vector<uint16_t> indices(range.indexCount);
        std::memcpy(indices.data(), bytes.data() + range.firstIndexByte, indices.size() * 2);
        return indices;
    }
    // The drawn vertex of a non-indexed draw.
    ImmediateVertex DrawnVertex(const CapturedDraw& draw, uint32_t vertex)
    {
        ImmediateVertex result;
        // firstVertex counts vertices, so it is scaled by the vertex size, unlike the index start
        // above, which is in bytes.
        const size_t offset = size_t(draw.ranges[0].firstVertex + vertex) * sizeof(ImmediateVertex);
        std::memcpy(&result, device.BytesOf(draw.streams[0].buffer).data() + offset, sizeof(result));
        return result;
    }
};

// Positions only, one stream of 12-byte vertices.
DynamicBatchVertices PositionsOnly(const float* positions)
{
    // The zero fill leaves the other channels with dimension 0, which marks them as absent.
    DynamicBatchVertices vertices = {};
    vertices.streams[0] = reinterpret_cast<const uint8_t*>(positions);
    vertices.strides[0] = 12;
    vertices.channels.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    return vertices;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    // Row 0, column 3 holds the x translation, so a point's x grows by exactly this amount.
    matrix.Get(0, 3) = x;
    return matrix;
}
} // namespace

TEST_F(DynamicGeometryTest, BatchedQuadMeshesBecomeSixIndicesEachAndAreDrawnOnce)
{
    const float quad[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const uint16_t indices[4] = {0, 1, 2, 3};
    // Room for 8 vertices and 8 source indices: just the two quads below. The 12 indices they turn
    // into are not counted against it.
    ASSERT_TRUE(device.BeginDynamicBatching(1, 1, 12, nullptr, 8, 8, kPrimitiveQuads));
    device.DynamicBatchMesh(Translation(10), PositionsOnly(quad), 0, 4, indices, 4);
    device.DynamicBatchMesh(Translation(20), PositionsOnly(quad), 0, 4, indices, 4);
    // Adding meshes only fills the chunk; the draw is issued when the batch ends.
    EXPECT_TRUE(device.draws.empty());
    device.EndDynamicBatching(0);

    ASSERT_EQ(device.draws.size(), 1u);
    const CapturedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.ranges[0].topology, uint32_t(kPrimitiveTriangles));
    // Each quad a, b, c, d becomes a, b, c and a, c, d. The second mesh follows 4 copied vertices,
    // so its indices 0 to 3 become 4 to 7.
    EXPECT_EQ(DrawnIndices(draw), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    float positions[24];
    std::memcpy(positions, device.BytesOf(draw.streams[0].buffer).data(), sizeof(positions));
    // The copy applies each mesh's matrix. Floats 0 and 3 are the x of vertices 0 and 1: 0 + 10
    // and 1 + 10. Float 12 is the x of vertex 4, 0 + 20, and float 22 the y of vertex 7, which the
    // x translation leaves at 1.
    EXPECT_EQ(positions[0], 10.0f);
    EXPECT_EQ(positions[3], 11.0f);
    EXPECT_EQ(positions[12], 20.0f);
    EXPECT_EQ(positions[22], 1.0f);
    // The copied positions are already in world space, so the world matrix has to be identity or
    // the meshes would be moved twice.
    EXPECT_EQ(std::memcmp(&device.GetWorldMatrix(), &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);

    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedDrawCalls, 2);
    // Counted after the conversion: two quads of two triangles.
    EXPECT_EQ(stats.dynamicBatchedTriangles, 4);
    EXPECT_EQ(stats.dynamicBatchedVertices, 8);
    // The batch is over: more meshes or another end do nothing.
    device.DynamicBatchMesh(Translation(30), PositionsOnly(quad), 0, 4, indices, 4);
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.draws.size(), 1u);
}

TEST_F(DynamicGeometryTest, BatchedStripsAreJoinedByDegenerateTriangles)
{
    // Five vertices with distinct positions, so a copy that starts at the wrong vertex can be told
    // from the right one.
    const float strip[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0};
    const uint16_t odd[3] = {0, 1, 2};
    const uint16_t even[4] = {1, 2, 3, 4};
    ASSERT_TRUE(device.BeginDynamicBatching(1, 1, 12, nullptr, 7, 16, kPrimitiveTriangleStrip));
    device.DynamicBatchMesh(Matrix4x4f::identity, PositionsOnly(strip), 0, 3, odd, 3);
    // Vertices 1 to 4 of the second mesh become batch vertices 3 to 6.
    device.DynamicBatchMesh(Matrix4x4f::identity, PositionsOnly(strip), 1, 4, even, 4);
    device.EndDynamicBatching(0);
    ASSERT_EQ(device.draws.size(), 1u);
    // The joint repeats the last index 2 and the first new index 3, and 2 once more because the
    // first strip has an odd length. The second strip then starts at position 3 + 3 = 6, an even
    // one, so its triangles keep their winding.
    EXPECT_EQ(DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}));
    float second[3];
    // Batch vertex 3 is the first one copied from the second mesh. That mesh starts at source
    // vertex 1, whose x is 1.
    std::memcpy(second, device.BytesOf(device.draws[0].streams[0].buffer).data() + 3 * 12, sizeof(second));
    EXPECT_EQ(second[0], 1.0f);
    // The joined strip has 10 indices and so 10 - 2 = 8 triangles; the degenerate ones are counted
    // too.
    EXPECT_EQ(device.GetFrameStats().dynamicBatchedTriangles, 8);
}

TEST_F(DynamicGeometryTest, AMeshBeyondTheBatchOrOfAnotherLayoutIsLeftOut)
{
    const float quad[12] = {};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    LogCapture capture("Dynamic batching");
    // Room for 6 vertices and 12 indices. The first quad takes 4 and 6, so the second would need 8
    // vertices and is refused, although its indices would still fit.
    ASSERT_TRUE(device.BeginDynamicBatching(1, 1, 12, nullptr, 6, 12, kPrimitiveTriangles));
    device.DynamicBatchMesh(Matrix4x4f::identity, PositionsOnly(quad), 0, 4, indices, 6);
    device.DynamicBatchMesh(Matrix4x4f::identity, PositionsOnly(quad), 0, 4, indices, 6);
    DynamicBatchVertices halfPositions = PositionsOnly(quad);
    halfPositions.channels.channels[kShaderChannelVertex].format = kChannelFormatFloat16;
    // One vertex and no indices would fit after the first quad (4 + 1 of 6), so only the differing
    // position format can be the reason for leaving this mesh out.
    device.DynamicBatchMesh(Matrix4x4f::identity, halfPositions, 0, 1, indices, 0);
    // Indices 1 and 2 lie outside the one vertex copied.
    device.DynamicBatchMesh(Matrix4x4f::identity, PositionsOnly(quad), 0, 1, indices, 3);
    // One message for each mesh refused: the one too many, the one of another format and the one
    // with indices out of range.
    EXPECT_EQ(capture.GetEntries().size(), 3u);
    device.EndDynamicBatching(0);
    // The refused meshes do not spoil the batch: the one accepted mesh is still drawn, and it
    // alone is counted.
    EXPECT_EQ(device.GetFrameStats().dynamicBatchedDrawCalls, 1);
}

TEST_F(DynamicGeometryTest, ImmediateQuadsAreDrawnInChunksOf768Vertices)
{
    // As a channel mask, -1 has all bits set.
    device.ImmediateBegin(kPrimitiveQuads, -1);
    for (int quad = 0; quad < 1000; ++quad)
        for (int corner = 0; corner < 4; ++corner)
            device.ImmediateVertex(float(corner & 1), float(corner >> 1), 0);
    device.ImmediateEnd();
    // 1000 quads are 4000 vertices: five chunks of 768 and one of 160. 768 is a multiple of 4, so
    // no quad is split between chunks.
    ASSERT_EQ(device.draws.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        const uint32_t vertices = i < 5 ? 768 : 160;
        EXPECT_EQ(device.draws[i].ranges[0].vertexCount, vertices) << i;
        // Six indices for four vertices: 1152 in a full chunk, 240 in the last.
        EXPECT_EQ(device.draws[i].ranges[0].indexCount, vertices / 4 * 6) << i;
    }
}

TEST_F(DynamicGeometryTest, AnImmediateStripContinuesIntoItsNextChunk)
{
    device.ImmediateBegin(kPrimitiveTriangleStrip, -1);
    for (int vertex = 0; vertex < 800; ++vertex)
        device.ImmediateVertex(float(vertex), 0, 0);
    device.ImmediateEnd();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 768u);
    // The 32 vertices left of 800 - 768, plus the last two of the first chunk written again.
    // Without those two, the triangles spanning the chunk border would be lost.
    EXPECT_EQ(device.draws[1].ranges[0].vertexCount, 34u);
    EXPECT_EQ(DrawnVertex(device.draws[1], 0).position[0], 766.0f);
    EXPECT_EQ(DrawnVertex(device.draws[1], 1).position[0], 767.0f);
    EXPECT_EQ(DrawnVertex(device.draws[1], 2).position[0], 768.0f);
    // The second chunk starts at vertex 766, so its vertex 33 is 766 + 33 = 799.
    EXPECT_EQ(DrawnVertex(device.draws[1], 33).position[0], 799.0f);
}

TEST_F(DynamicGeometryTest, ImmediateBeginResetsTheCurrentVertex)
{
    // Set before the begin, so neither value may reach the vertices: the colour read below is back
    // at 1.
    device.ImmediateColor(0, 0, 0, 0);
    device.ImmediateTexCoord(1, 5, 5, 5);
    device.ImmediateBegin(kPrimitiveTriangles, 0x1F);
    device.ImmediateNormal(0, 0, 1);
    // A vertex has texture coordinate sets 0 to 3, the last at byte 76 of 88, so 4 names none of
    // them.
    device.ImmediateTexCoord(4, 9, 9, 9);
    // Writes the same coordinates to the sets at once, which is why sets 1 and 3 are read below.
    device.ImmediateTexCoordAll(0.5f, 0.25f, 0);
    for (int vertex = 0; vertex < 3; ++vertex)
        device.ImmediateVertex(float(vertex), 0, 0);
    // A begin while open is ignored.
    device.ImmediateBegin(kPrimitiveLines, -1);
    device.ImmediateEnd();
    ASSERT_EQ(device.draws.size(), 1u);
    // The last vertex is read because normal and coordinates were set only once: they stay current
    // for the vertices that follow.
    const ImmediateVertex vertex = DrawnVertex(device.draws[0], 2);
    EXPECT_EQ(vertex.position[0], 2.0f);
    EXPECT_EQ(vertex.normal[2], 1.0f);
    EXPECT_EQ(vertex.color[0], 1.0f);
    EXPECT_EQ(vertex.color[3], 1.0f);
    EXPECT_EQ(vertex.texCoords[1][0], 0.5f);
    EXPECT_EQ(vertex.texCoords[3][1], 0.25f);
    // Still triangles, so the ignored begin changed neither the topology nor the vertices gathered
    // so far.
    EXPECT_EQ(device.draws[0].ranges[0].topology, uint32_t(kPrimitiveTriangles));
}

TEST_F(DynamicGeometryTest, AnImmediateEndWithoutPrimitivesOrProgramDrawsNothingButReleasesTheChunk)
{
    LogCapture capture("GL.End");
    device.ImmediateBegin(kPrimitiveTriangles, -1);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(device.draws.empty());
    // Too few vertices for a triangle is no error: the draw is dropped silently.
    EXPECT_TRUE(capture.GetEntries().empty());
    // Two vertices of 88 bytes. The chunk mapped for writing has to be released even when nothing
    // is drawn, and as this is the last log line, no draw followed it.
    EXPECT_EQ(log.back(), "EndBufferWrite(b0,176)");

    // With a whole triangle gathered, only the absent program can stop the draw, and this case
    // does report an error.
    device.vertexProgramBound = false;
    device.ImmediateBegin(kPrimitiveTriangles, -1);
    for (int vertex = 0; vertex < 3; ++vertex)
        device.ImmediateVertex(float(vertex), 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(device.draws.empty());
    ASSERT_EQ(capture.GetEntries().size(), 1u);
    EXPECT_EQ(capture.GetEntries()[0].message, "GL.End requires material.SetPass before!");
    EXPECT_EQ(capture.GetEntries()[0].logType, kLogTypeError);
    // Closed: vertices and ends do nothing.
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    // Still the one error from before: an end without an open begin returns before the program is
    // checked.
    EXPECT_EQ(capture.GetEntries().size(), 1u);
}

TEST(ImmediateModeLayout, TheImmediateVertexLayoutHasTheMaskedChannels)
{
    // 0x0D sets bits 0, 2 and 3: position, colour and the first texture coordinates. Normal (bit
    // 1) and the second coordinates (bit 4) are left out.
    const VertexChannelsLayout layout = ImmediateModeState::GetLayout(0x0D);
    EXPECT_EQ(layout.channels[kShaderChannelVertex].dimension, 3);
    EXPECT_EQ(layout.channels[kShaderChannelNormal].dimension, 0);
    // The mask only hides channels and never moves them: the colour stays at byte 24 behind the 12
    // bytes of the absent normal, because the written vertices keep their full size.
    EXPECT_EQ(layout.channels[kShaderChannelColor].offset, 24);
    EXPECT_EQ(layout.channels[kShaderChannelColor].dimension, 4);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord0].offset, 40);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord1].dimension, 0);
    // The coordinate sets take 12 bytes each from byte 40, so set 3 lies at 40 + 3 * 12 = 76.
    EXPECT_EQ(ImmediateModeState::GetLayout(0xFF).channels[kShaderChannelTexCoord3].offset, 76);
    // The immediate vertex carries no tangent, so no mask can turn one on.
    EXPECT_EQ(ImmediateModeState::GetLayout(0xFF).channels[kShaderChannelTangent].dimension, 0);
}
