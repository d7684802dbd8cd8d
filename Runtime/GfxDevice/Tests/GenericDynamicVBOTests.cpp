// The dynamic vertex buffer over a recording device: acquiring, releasing
// and drawing chunks, quads turned into triangles, appending into shared
// buffers and the frame step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/Tests/DrawCapturingDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Drives the buffer through its acquire, write, release and draw steps, and reads the results from
// chunk records, captured draws and the device log.
class GenericDynamicVBOTest : public DrawCapturingTest
{
protected:
    // The global frame number is advanced first and then handed to the buffer. Handles are checked
    // against the global number, so both have to move together.
    static void NextFrame(DynamicVBO& vbo) { vbo.NewFrame(DynamicVBO::AdvanceMainThreadFrame()); }

    // Acquires, fills every vertex byte with its vertex number and releases with `written` vertices.
    static DynamicVBOChunkHandle Write(DynamicVBO& vbo, uint32_t stride, uint32_t maxVertices, uint32_t written)
    {
        DynamicVBOChunkHandle handle;
        // Not an ASSERT, because those return without a value and this function has a result. The
        // loop therefore checks the pointer itself before writing.
        EXPECT_TRUE(vbo.GetChunk(stride, maxVertices, 0, 0, kPrimitiveTriangles, handle));
        // Vertex numbers start at 1, so a written vertex can be told from zeroed memory.
        for (uint32_t vertex = 0; handle.vertexPointer != nullptr && vertex < written; ++vertex)
            std::memset(static_cast<uint8_t*>(handle.vertexPointer) + vertex * stride, int(vertex + 1), stride);
        // Released with the number written, which may be below the number reserved.
        vbo.ReleaseChunk(handle, written, 0);
        return handle;
    }
};
} // namespace

TEST_F(GenericDynamicVBOTest, NonIndexedChunkDrawsEveryWrittenVertex)
{
    GenericDynamicVBO vbo(device, kDynamicVBOSharedBuffers, 0, 0);
    // Reserves 8 vertices but writes 3; the draw must cover the 3.
    DynamicVBOChunkHandle handle = Write(vbo, 12, 8, 3);
    const DynamicVBOChunk* record = vbo.GetChunkRecord(handle, false);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->indexed);
    EXPECT_EQ(record->vertexCount, 3u);

    // No ranges means the whole chunk is drawn.
    vbo.DrawChunk(handle, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    const CapturedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.indexBuffer, nullptr);
    ASSERT_EQ(draw.streams.size(), 1u);
    EXPECT_EQ(draw.streams[0].stride, 12u);
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].topology, uint32_t(kPrimitiveTriangles));
    EXPECT_EQ(draw.ranges[0].firstVertex, 0u);
    EXPECT_EQ(draw.ranges[0].vertexCount, 3u);
    const std::vector<uint8_t>& bytes = device.BytesOf(draw.streams[0].buffer);
    EXPECT_EQ(bytes[0], 1);
    // Byte 35 is the last of the third vertex, 3 * 12 - 1.
    EXPECT_EQ(bytes[35], 3);
}

TEST_F(GenericDynamicVBOTest, QuadsBecomeTrianglesOnDevicesWithoutQuads)
{
    GenericDynamicVBO vbo(device, kDynamicVBOSharedBuffers, 0, 64);
    DynamicVBOChunkHandle plain;
    // No indices are asked for, yet the chunk ends up indexed: the conversion makes 6 for the 4
    // vertices, and the record then says triangles.
    ASSERT_TRUE(vbo.GetChunk16(12, 4, 0, kPrimitiveQuads, plain));
    vbo.ReleaseChunk(plain, 4, 0);
    const DynamicVBOChunk* record = vbo.GetChunkRecord(plain, false);
    EXPECT_TRUE(record->indexed);
    EXPECT_EQ(record->topology, kPrimitiveTriangles);
    EXPECT_EQ(record->indexCount, 6u);
    std::vector<uint16_t> indices(6);
    std::memcpy(indices.data(), device.BytesOf(record->indexBuffer).data() + record->indexOffset, 12);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk16(12, 8, 8, kPrimitiveQuads, indexed));
    // The values are not in rising order, so the test shows that the quads' own indices are
    // converted and not just vertices counted. Eight indices become twelve.
    const uint16_t quads[8] = {10, 11, 12, 13, 4, 5, 6, 7};
    std::memcpy(indexed.indexPointer, quads, sizeof(quads));
    vbo.ReleaseChunk(indexed, 8, 8);
    record = vbo.GetChunkRecord(indexed, false);
    ASSERT_EQ(record->indexCount, 12u);
    indices.resize(12);
    std::memcpy(indices.data(), device.BytesOf(record->indexBuffer).data() + record->indexOffset, 24);
    EXPECT_EQ(indices, (std::vector<uint16_t>{10, 11, 12, 10, 12, 13, 4, 5, 6, 4, 6, 7}));
    // Six 16-bit indices of the first chunk take 12 bytes.
    EXPECT_EQ(record->indexOffset, 12u) << "appended after the first chunk's indices";

    DynamicVBOChunkHandle wide;
    EXPECT_FALSE(vbo.GetChunk(12, 4, 4, 4, kPrimitiveQuads, wide)) << "32-bit quad indices cannot be converted";
    // A failed acquire leaves both pointers null, so a caller can test either the result or the
    // pointers.
    EXPECT_EQ(wide.vertexPointer, nullptr);
    EXPECT_EQ(wide.indexPointer, nullptr);
    EXPECT_FALSE(vbo.LastAcquireSucceeded());

    // With native quads nothing has to be converted, so the same request with 32-bit indices
    // succeeds and keeps its topology.
    GetGraphicsCaps().hasNativeQuads = true;
    DynamicVBOChunkHandle native;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 4, 4, kPrimitiveQuads, native));
    vbo.ReleaseChunk(native, 4, 4);
    EXPECT_EQ(vbo.GetChunkRecord(native, false)->topology, kPrimitiveQuads);
}

TEST_F(GenericDynamicVBOTest, SharedBuffersAlignChunksToTheirStrideAndPlaceTheirRanges)
{
    GenericDynamicVBO vbo(device, kDynamicVBOSharedBuffers, 1024, 256);
    // Leaves the write position at byte 50, which is no multiple of the next chunk's stride.
    Write(vbo, 10, 5, 5);
    DynamicVBOChunkHandle second;
    ASSERT_TRUE(vbo.GetChunk(12, 8, 0, 0, kPrimitiveTriangles, second));
    // The start must be a whole number of strides, because a draw names its first vertex by count
    // and not in bytes: 60 / 12 = 5.
    EXPECT_EQ(log.back(), "BeginBufferWrite(b0,60,96)") << "50 bytes rounded up to the stride 12";
    vbo.ReleaseChunk(second, 8, 0);
    EXPECT_EQ(vbo.GetChunkRecord(second, false)->vertexOffset, 60u);
    EXPECT_EQ(vbo.GetVertexBufferCount(), 1u);

    const DynamicVBOChunkRange range = {12, 2, 3, 0, 0, 0};
    vbo.DrawChunk(second, 1, 1, nullptr, &range, 1);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].firstVertex, 7u) << "60 / 12 vertices into the buffer, plus 2";

    // An indexed chunk: its index bytes move by the chunk's index offset, its base vertex by its vertex offset.
    DynamicVBOChunkHandle indexed;
    // Takes vertex bytes from 156 (60 + 96) and the first 12 index bytes, so the chunk after it
    // has offsets other than zero in both buffers.
    ASSERT_TRUE(vbo.GetChunk16(12, 4, 6, kPrimitiveTriangles, indexed));
    vbo.ReleaseChunk(indexed, 4, 6);
    DynamicVBOChunkHandle more;
    ASSERT_TRUE(vbo.GetChunk16(12, 4, 3, kPrimitiveTriangles, more));
    vbo.ReleaseChunk(more, 4, 3);
    const DynamicVBOChunkRange indexedRange = {12, 1, 3, 2, 2, 3};
    vbo.DrawChunk(more, 1, 1, nullptr, &indexedRange, 1);
    const DrawBuffersRange& drawn = device.draws.back().ranges[0];
    // The 12 index bytes of the chunk before, plus the range's own 2.
    EXPECT_EQ(drawn.firstIndexByte, 14u);
    // The chunk starts at byte 156 + 48 = 204, which is vertex 17, and the range adds 1, giving
    // 18.
    EXPECT_EQ(drawn.baseVertex, (156 + 48) / 12 + 1);
    EXPECT_NE(device.draws.back().indexBuffer, nullptr);
}

TEST_F(GenericDynamicVBOTest, WriteOffsetsAdvanceByTheBytesWritten)
{
    GenericDynamicVBO vbo(device, kDynamicVBOSharedBuffers, 1024, 0);
    // Reserves 120 bytes and writes 48. The next chunk starts at 48, so the unused rest of a
    // reservation is given back at release.
    Write(vbo, 12, 10, 4);
    DynamicVBOChunkHandle next = Write(vbo, 12, 2, 2);
    EXPECT_EQ(vbo.GetChunkRecord(next, false)->vertexOffset, 48u);
    EXPECT_EQ(CountLog("EndBufferWrite(b0,48)"), 1);
}

TEST_F(GenericDynamicVBOTest, HandlesFromAnEarlierFrameAreRenewed)
{
    GenericDynamicVBO vbo(device, kDynamicVBOSharedBuffers, 0, 0);
    // Takes the frame's first id, so that the kept handle has the second one and differs from the
    // first id of the next frame.
    Write(vbo, 12, 1, 1);
    DynamicVBOChunkHandle kept = Write(vbo, 12, 1, 1);
    // A copy for comparing, since the acquire below overwrites the handle.
    const DynamicVBOChunkHandle old = kept;
    NextFrame(vbo);
    EXPECT_FALSE(DynamicVBO::IsHandleValid(kept));
    vbo.DrawChunk(kept, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(device.draws.empty()) << "a stale chunk draws nothing";

    // A stale handle may be passed in again: the acquire gives it a new stamp and id.
    ASSERT_TRUE(vbo.GetChunk(12, 1, 0, 0, kPrimitiveTriangles, kept));
    EXPECT_TRUE(DynamicVBO::IsHandleValid(kept));
    EXPECT_NE(kept.stamp, old.stamp);
    EXPECT_NE(kept.id, old.id) << "ids restart with the frame";
    vbo.ReleaseChunk(kept, 1, 0);
    EXPECT_EQ(vbo.GetChunkRecord(kept, false)->vertexOffset, 0u) << "the frame step rewinds the buffers";
}

TEST_F(GenericDynamicVBOTest, BufferPerChunkModeSizesEachBufferExactly)
{
    GenericDynamicVBO vbo(device, kDynamicVBOBufferPerChunk, 0, 0);
    // 3 * 12 = 36 and 2 * 8 = 16 bytes: a buffer of its own for each chunk, with no rounding up
    // and no smallest size.
    Write(vbo, 12, 3, 3);
    Write(vbo, 8, 2, 2);
    EXPECT_EQ(vbo.GetVertexBufferCount(), 2u);
    EXPECT_EQ(CountLog("CreateBuffer(0,36,"), 1);
    EXPECT_EQ(CountLog("CreateBuffer(0,16,"), 1);
    // The mode value is passed on as the buffers' usage, so the two have to keep the same
    // numbering.
    EXPECT_EQ(vbo.GetVertexBuffer(0)->GetDesc().usage, uint32_t(kDynamicVBOBufferPerChunk));
}

TEST_F(GenericDynamicVBOTest, SteadyFramesReuseTheirBuffers)
{
    GenericDynamicVBO vbo(device, kDynamicVBOSharedBuffers, 64, 0);
    for (int frame = 0; frame < 3; ++frame)
    {
        // The first two frames may still create buffers; only the third is measured, including the
        // frame step that ends it.
        if (frame == 2)
            log.clear();
        Write(vbo, 16, 3, 3);
        // The first chunk fills 48 of the 64 bytes, so these 32 more need a second buffer. That
        // makes the reuse cover two buffers.
        Write(vbo, 16, 2, 2);
        NextFrame(vbo);
    }
    EXPECT_EQ(CountLog("CreateBuffer"), 0);
    EXPECT_EQ(CountLog("DeleteBuffer"), 0);
    EXPECT_EQ(vbo.GetVertexBufferCount(), 2u) << "the second chunk did not fit into the first 64 bytes";
}

TEST_F(GenericDynamicVBOTest, MissingListedChannelsGetTheDefaultStream)
{
    GetGraphicsCaps().defaultChannelMask = 1u << kShaderChannelColor;
    GenericDynamicVBO vbo(device, kDynamicVBOSharedBuffers, 0, 0);
    DynamicVBOChunkHandle handle = Write(vbo, 12, 3, 3);
    // The draw wants position and normal, and the chunk has only the position. A missing channel
    // gets the default stream only if the capability mask lists it.
    vbo.DrawChunk(handle, 0x3, 0x1, nullptr, nullptr, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].streams.size(), 1u) << "normals are not listed";
    // Bit 2 is the colour, which is missing from the chunk but listed, so a second stream is
    // bound.
    vbo.DrawChunk(handle, 0x5, 0x1, nullptr, nullptr, 0);
    EXPECT_EQ(device.draws[1].streams.size(), 2u) << "colour is listed";
    // The mask is read at draw time, so the same chunk goes back to one stream.
    GetGraphicsCaps().defaultChannelMask = 0;
    vbo.DrawChunk(handle, 0x5, 0x1, nullptr, nullptr, 0);
    EXPECT_EQ(device.draws[2].streams.size(), 1u);
    device.ReleaseDeviceResources();
}
