#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

namespace
{
class MetalScratchBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetMetalFrameNumbers();
        device = MTLDevice::CreateSystemDefaultDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        SweepRetiredScratchChunks(true);
        ResetMetalFrameNumbers();
    }
    // The next frame, with the GPU done up to the given frame.
    static void NextFrame(uint32_t completed)
    {
        AdvanceMetalCurrentFrameNumber();
        SetMetalCompletedFrameNumber(completed);
    }

    std::shared_ptr<MTLDevice> device;
};
}

TEST_F(MetalScratchBufferTest, AllocationsOfOneFrameShareAChunkAndTheNextFrameTakesAnother)
{
    MetalScratchBuffer scratch(device, kMetalScratchShared, 4096, 16, 4);
    MetalBufferSlice first, second, third;
    ASSERT_NE(scratch.Allocate(10, &first, 0), nullptr);
    ASSERT_NE(scratch.Allocate(20, &second, 16), nullptr);
    EXPECT_EQ(second.buffer, first.buffer);
    EXPECT_EQ(second.offset, 16u) << "the first's end rounded up to the alignment";
    EXPECT_EQ(second.lastUseFrame, 1u);
    EXPECT_EQ(first.buffer->label(), "ScratchBuffer0_0");

    NextFrame(0);
    ASSERT_NE(scratch.Allocate(10, &third, 0), nullptr);
    EXPECT_NE(third.buffer, first.buffer) << "a chunk serves one frame even with room left";
    EXPECT_EQ(third.offset, 0u);
    EXPECT_EQ(scratch.GetFreeChunkCount(), 1u);
}

TEST_F(MetalScratchBufferTest, ALargeRequestGetsTheNextPowerOfTwo)
{
    MetalScratchBuffer scratch(device, kMetalScratchShared, 4194304, 16, 4);
    MetalBufferSlice slice;
    ASSERT_NE(scratch.Allocate(5 * 1024 * 1024, &slice, 0), nullptr);
    EXPECT_EQ(slice.buffer->length(), 8u * 1024 * 1024);
}

TEST_F(MetalScratchBufferTest, ChunksInFlightAreNeverHandedOutAgain)
{
    // Three frames in flight: each frame's bytes stay as written until the GPU completed that frame.
    MetalScratchBuffer scratch(device, kMetalScratchShared, 256, 16, 4);
    MetalBufferSlice slices[4];
    for (uint32_t frame = 0; frame < 3; ++frame)
    {
        uint8_t* bytes = scratch.Allocate(64, &slices[frame], 0);
        ASSERT_NE(bytes, nullptr);
        std::fill(bytes, bytes + 64, uint8_t(frame + 1));
        NextFrame(0);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_NE(slices[i].buffer, slices[j].buffer);
    ASSERT_NE(scratch.Allocate(64, &slices[3], 0), nullptr);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(slices[3].buffer, slices[i].buffer) << "frame " << i + 1 << " is still in flight";
        EXPECT_EQ(slices[i].contents[slices[i].offset], uint8_t(i + 1));
    }
    // Frame 1's chunk comes back once a later frame has completed.
    NextFrame(2);
    MetalBufferSlice reused;
    ASSERT_NE(scratch.Allocate(64, &reused, 0), nullptr);
    EXPECT_EQ(reused.buffer, slices[0].buffer);
}

TEST_F(MetalScratchBufferTest, ASingleChunkRewrittenInFlightGetsANewMetalBuffer)
{
    MetalScratchBuffer scratch(device, kMetalScratchGeometry, 128, 1, 1);
    MetalBufferSlice first, second;
    ASSERT_NE(scratch.Allocate(128, &first, 1), nullptr);
    const MetalScratchChunk* record = scratch.GetCurrentChunk();
    NextFrame(0);
    ASSERT_NE(scratch.Allocate(128, &second, 1), nullptr);
    EXPECT_EQ(scratch.GetCurrentChunk(), record) << "the same record";
    EXPECT_NE(second.buffer, first.buffer) << "with a new Metal buffer";
    EXPECT_EQ(second.buffer->label(), "ScratchBuffer1_1");
    EXPECT_EQ(first.buffer.use_count(), 1) << "the slice still holds the old one alive";
}

TEST_F(MetalScratchBufferTest, AReusedChunkTooSmallIsGivenALargerBufferInPlace)
{
    MetalScratchBuffer scratch(device, kMetalScratchShared, 256, 16, 4);
    MetalBufferSlice slice;
    ASSERT_NE(scratch.Allocate(64, &slice, 0), nullptr);
    const MetalScratchChunk* record = scratch.GetCurrentChunk();
    NextFrame(0);
    ASSERT_NE(scratch.Allocate(64, &slice, 0), nullptr);
    NextFrame(2);
    ASSERT_NE(scratch.Allocate(1000, &slice, 0), nullptr);
    EXPECT_EQ(scratch.GetCurrentChunk(), record);
    EXPECT_EQ(slice.buffer->length(), 1024u);
    EXPECT_EQ(scratch.GetFreeChunkCount(), 1u) << "no record was dropped";
}

TEST_F(MetalScratchBufferTest, TrimmingFreesOnlyCompletedChunksAndKeepsMoreThanTheMinimum)
{
    MetalScratchBuffer scratch(device, kMetalScratchShared, 256, 16, 4);
    // Twelve frames of one chunk each while the GPU completes none, then a quiet spell.
    MetalBufferSlice slice;
    for (int frame = 1; frame <= 12; ++frame)
    {
        ASSERT_NE(scratch.Allocate(256, &slice, 0), nullptr);
        scratch.FrameStep();
        NextFrame(0);
    }
    ASSERT_NE(scratch.Allocate(256, &slice, 0), nullptr);
    ASSERT_EQ(scratch.GetFreeChunkCount(), 12u);
    EXPECT_EQ(scratch.GetTargetChunks(), 3u) << "three frames of one chunk";
    // Frames 1 to 11 are done; frame 12's chunk is still in flight.
    size_t before = scratch.GetFreeChunkCount();
    for (int step = 0; step < 60 * 20; ++step)
    {
        scratch.FrameStep();
        NextFrame(12);
        EXPECT_LE(before - scratch.GetFreeChunkCount(), 3u) << "at most a third of the idle chunks per trim";
        before = scratch.GetFreeChunkCount();
    }
    ASSERT_EQ(scratch.GetFreeChunkCount(), 5u) << "never down to the minimum kept";
    bool inFlightKept = false;
    for (size_t i = 0; i < scratch.GetFreeChunkCount(); ++i)
        inFlightKept = inFlightKept || scratch.GetFreeChunk(i)->frame == 12u;
    EXPECT_TRUE(inFlightKept);
}

TEST_F(MetalScratchBufferTest, AResetKeepsTheChunkInFlightUntilTheGpuIsDone)
{
    // The queue is the process's: start from an empty one.
    SweepRetiredScratchChunks(true);
    {
        MetalScratchBuffer scratch(device, kMetalScratchCompute, 64, 16, 4);
        MetalBufferSlice slice;
        ASSERT_NE(scratch.Allocate(64, &slice, 0), nullptr);
    }
    EXPECT_EQ(GetRetiredScratchChunkCount(), 1u);
    SweepRetiredScratchChunks(false);
    EXPECT_EQ(GetRetiredScratchChunkCount(), 1u) << "frame 1 is not a tenth frame";
    for (int frame = 0; frame < 9; ++frame)
        NextFrame(2);
    SweepRetiredScratchChunks(false);
    EXPECT_EQ(GetRetiredScratchChunkCount(), 0u);
}

// A buffer drawn every frame, four frames in flight, rewritten on a schedule of its own: no write may change the
// bytes of a slice that a frame not yet completed drew. Static buffers are held to it as dynamic ones are, and
// rewrites spaced a few frames apart (whose chunks were handed out long before their slices' last draws) too.
TEST_F(MetalScratchBufferTest, ABufferRewrittenWhileEarlierFramesMayDrawItKeepsWhatTheyDraw)
{
    struct Case
    {
        const char* name;
        uint32_t usage;
        std::vector<uint32_t> writeFrames;  // a frame given twice is written twice
    };
    const Case cases[] = {
        {"static, every frame", kGfxBufferUsageStatic, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"dynamic, now and then", kGfxBufferUsageDynamic, {4, 9, 10, 11, 12, 12, 13, 16, 20}},
        {"static, now and then", kGfxBufferUsageStatic, {5, 5, 9, 10, 11, 12, 17}},
    };
    constexpr uint32_t kFramesInFlight = 4, kFrames = 24, kSize = 32;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ResetMetalFrameNumbers();
        GfxBufferDesc desc = {};
        desc.size = kSize;
        desc.usage = test.usage;
        desc.target = kGfxBufferTargetVertex;
        uint8_t value = 1;
        std::vector<uint8_t> bytes(kSize, value);
        BufferMetal buffer(device, desc, bytes.data(), false);
        // What each frame drew: its slice and the byte it held.
        std::vector<std::pair<MetalBufferSlice, uint8_t>> drawn;
        for (uint32_t frame = 1; frame <= kFrames; ++frame)
        {
            const uint32_t completed = GetMetalCompletedFrameNumber();
            for (uint32_t write : test.writeFrames)
                if (write == frame)
                {
                    std::fill(bytes.begin(), bytes.end(), ++value);
                    buffer.WriteAll(bytes.data());
                }
            MetalBufferSlice& slice = buffer.GetSlice();
            slice.lastUseFrame = frame;
            drawn.emplace_back(slice, value);
            // Frames after the completed one are in flight, this one included.
            for (uint32_t earlier = completed; earlier < drawn.size(); ++earlier)
            {
                const auto& [seen, held] = drawn[earlier];
                ASSERT_EQ(seen.contents[seen.offset + kSize - 1], held)
                    << "frame " << earlier + 1 << " is in flight at frame " << frame;
            }
            NextFrame(frame > kFramesInFlight ? frame - kFramesInFlight : 0);
        }
    }
}
