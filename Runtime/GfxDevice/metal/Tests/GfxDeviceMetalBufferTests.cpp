/*
 * Exercises the Metal device's buffers from creation to drawn pixels. The first tests look at
 * slices, counter words, log messages and frame statistics directly. The later ones draw into an 8
 * x 8 target with small shader pairs from FlatPrograms and read the pixels back, choosing colours
 * and positions so that a wrong offset, program or state shows as a wrong pixel. They follow one
 * order: ClearedTarget makes the target current, Apply sets programs and constants, a draw
 * follows, and ReadTarget reads whatever target is current. The dynamic vertex buffer's test
 * builds its own device, which records draws instead of encoding them.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records the draws that reach the device instead of encoding them.
class RecordingDeviceMetal : public GfxDeviceMetal
{
public:
    using GfxDeviceMetal::GfxDeviceMetal;
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration*, uint32_t) override
    {
        // Each call overwrites the last one's record, so a test looks at a draw before making the
        // next.
        drawnIndexed = indexBuffer != nullptr;
        drawnStreams = streamCount;
        // Copied, as the caller's ranges need not outlive the call.
        drawnRanges.assign(ranges, ranges + rangeCount);
        // Where the first range's first vertex lies in the stream's Metal buffer.
        drawnVertexOffset = 0;
        if (streamCount > 0 && rangeCount > 0)
        {
            // An indexed range places its vertices by baseVertex, a plain one by firstVertex.
            const uint32_t vertex = drawnIndexed ? uint32_t(ranges[0].baseVertex) : ranges[0].firstVertex;
            // The slice's own offset counts too: a slice at 0 with stride 32 and vertex 130 gives
            // 4160.
            drawnVertexOffset = static_cast<BufferMetal*>(streams[0].buffer)->GetSlice().offset + vertex * streams[0].stride;
        }
    }
    bool drawnIndexed = false;
    int drawnStreams = 0;
    uint32_t drawnVertexOffset = 0;
    std::vector<DrawBuffersRange> drawnRanges;
};

class GfxDeviceMetalBufferTest : public MetalDeviceTest
{
protected:
    BufferMetal* Create(uint32_t size, uint32_t usage, uint32_t target, const void* data = nullptr)
    {
        GfxBufferDesc desc = {};
        desc.size = size;
        desc.usage = usage;
        desc.target = target;
        // Compute buffers get an id, because GetComputeBufferByID finds them by it; the others
        // carry 0.
        desc.id = (target & kGfxBufferTargetComputeMask) != 0 ? device->AllocateBufferID() : 0;
        return static_cast<BufferMetal*>(device->CreateBuffer(desc, data, 0));
    }
    static constexpr int kSize = 8;
    // A kSize x kSize colour target, made current with its whole viewport and cleared to opaque black.
    RenderSurfaceHandle ClearedTarget()
    {
        // Render texture format 0 without flags, so the linear format is used and 0 and 255 read
        // back as they were written.
        RenderSurfaceHandle target =
            device->CreateRenderColorSurface(device->AllocateTextureID(), kSize, kSize, 1, 1, 2, 0, 0);
        RenderTargetSetup setup = {};
        setup.color[0] = target;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        device->SetViewport({0, 0, kSize, kSize});
        const float black[4] = {0, 0, 0, 1};
        // Clear acts on the current target, so it has to follow SetRenderTargets.
        device->Clear(kGfxClearColor, black, 1.0f, 0);
        return target;
    }
    // The current target's RGBA pixels, the bottom row first; empty when they cannot be read.
    std::vector<uint8_t> ReadTarget()
    {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        // The image writes straight into the vector's memory, 32 bytes a row and 256 in all.
        ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
        // An empty result lets a test stop at its ASSERT before it indexes into pixels that were
        // never read.
        if (!device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0))
            pixels.clear();
        return pixels;
    }
    void Present()
    {
        // One whole frame, in the order the device expects: begin, end, present.
        device->BeginFrame();
        device->EndFrame();
        device->PresentFrameImpl();
    }
};
}

TEST_F(GfxDeviceMetalBufferTest, AnEmptyBufferIsReportedAndGetsOneByte)
{
    // A compute buffer's counter word is padded to the device's storage-view alignment.
    const uint32_t counterSpace =
        std::max<uint32_t>(4, uint32_t(device->GetMetalDevice().minStorageBufferOffsetAlignment()));
    struct Case
    {
        uint32_t target;
        uint32_t storage;
    } cases[] = {{kGfxBufferTargetVertex, 1}, {kGfxBufferTargetStructured, 1 + counterSpace}};
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so the count of one belongs to that case's buffer.
        LogCapture log("Metal: buffer with 0 size was requested");
        BufferMetal* buffer = Create(0, kGfxBufferUsageStatic, c.target);
        EXPECT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(buffer->GetStorageSize(), c.storage);
        EXPECT_EQ(buffer->GetSlice().size, c.storage);
        // The maximum with 1 avoids a division by zero when the counter offset is 0; the check
        // then holds for every offset.
        EXPECT_EQ(buffer->GetSlice().offset % std::max(buffer->GetCounterOffset(), 1u), 0u) << "the data aligned too";
        device->DeleteBuffer(buffer);
    }
}

TEST_F(GfxDeviceMetalBufferTest, BuffersTheGpuMayReadMoveToANewSlice)
{
    BufferMetal* dynamic = Create(64, kGfxBufferUsageDynamic, kGfxBufferTargetVertex);
    device->SetBufferName(dynamic, "Sprites");
    uint8_t* first = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 0, 64));
    ASSERT_NE(first, nullptr);
    std::memset(first, 7, 64);
    device->EndBufferWrite(dynamic, 64);
    // A copy, because GetSlice returns a reference to the slice the next write replaces.
    const MetalBufferSlice before = dynamic->GetSlice();
    uint8_t* second = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 32, 0));
    ASSERT_NE(second, nullptr);
    // The write begins at byte 32, so this lands on byte 32 of the buffer and bytes 0 to 31 must
    // come from the first write.
    second[0] = 9;
    device->EndBufferWrite(dynamic, 32);
    const MetalBufferSlice& after = dynamic->GetSlice();
    // A new slice may lie in the same Metal buffer at another place, so a change in either one is
    // enough.
    EXPECT_TRUE(after.buffer != before.buffer || after.offset != before.offset) << "the GPU may read the old slice";
    EXPECT_EQ(after.contents[after.offset], 7) << "the first write's bytes came along";
    EXPECT_EQ(after.contents[after.offset + 32], 9);
    EXPECT_EQ(before.contents[before.offset + 32], 7) << "the old slice is untouched";
    EXPECT_EQ(after.buffer->label(), "Sprites");
    // 64 bytes from the first write and 32 from the second: what was written counts, not the bytes
    // carried over.
    EXPECT_EQ(device->GetFrameStats().vertexBufferUploadBytes, 96);

    // A static buffer too: a frame in flight may read what it held.
    std::vector<uint8_t> fives(64, 5), sixes(64, 6);
    BufferMetal* fixed = Create(64, kGfxBufferUsageStatic, kGfxBufferTargetIndex, fives.data());
    const MetalBufferSlice fixedBefore = fixed->GetSlice();
    device->UpdateBuffer(fixed, sixes.data(), 0);
    const MetalBufferSlice& fixedAfter = fixed->GetSlice();
    EXPECT_TRUE(fixedAfter.buffer != fixedBefore.buffer || fixedAfter.offset != fixedBefore.offset);
    // The last byte, which shows that the update reached the end of the buffer.
    EXPECT_EQ(fixedAfter.contents[fixedAfter.offset + 63], 6);
    EXPECT_EQ(fixedBefore.contents[fixedBefore.offset + 63], 5) << "the old slice is untouched";
    device->DeleteBuffer(dynamic);
    device->DeleteBuffer(fixed);
}

TEST_F(GfxDeviceMetalBufferTest, BuffersInFlightOverThreeFramesAreNotOverwritten)
{
    BufferMetal* buffer = Create(16, kGfxBufferUsageDynamic, kGfxBufferTargetVertex);
    std::vector<MetalBufferSlice> slices;
    // Each frame fills the buffer with its own number and is presented before the next update.
    for (uint8_t frame = 1; frame <= 3; ++frame)
    {
        std::vector<uint8_t> data(16, frame);
        device->UpdateBuffer(buffer, data.data(), 0);
        slices.push_back(buffer->GetSlice());
        Present();
    }
    // Checked after the three frames, so a slice reused too early would show a later frame's
    // number.
    for (size_t i = 0; i < slices.size(); ++i)
        EXPECT_EQ(slices[i].contents[slices[i].offset + 15], uint8_t(i + 1)) << "frame " << i + 1;
    device->DeleteBuffer(buffer);
}

TEST_F(GfxDeviceMetalBufferTest, ComputeBuffersKeepTheirCounterWordApart)
{
    const uint32_t initial[4] = {1, 2, 3, 4};
    BufferMetal* filled = Create(16, kGfxBufferUsageStatic, kGfxBufferTargetStructured, initial);
    EXPECT_EQ(device->GetComputeBufferByID(filled->GetDesc().id), filled);
    EXPECT_EQ(filled->GetLabel(), "Compute_" + std::to_string(filled->GetDesc().id));
    uint32_t read[4] = {};
    device->GetComputeBufferData(filled, read, 0, sizeof(read));
    EXPECT_EQ(std::memcmp(read, initial, sizeof(read)), 0);
    // Starts at 1, so that the 0 expected below must have been read from the buffer. The counter
    // word lies at the slice's start, ahead of the data.
    uint32_t counter = 1;
    std::memcpy(&counter, filled->GetSlice().contents + filled->GetSlice().offset, 4);
    EXPECT_EQ(counter, 0u);

    // Near the end only what remains is copied.
    uint32_t tail[4] = {0, 0, 0, 0};
    // From byte 8 of 16 only two words remain, so tail[2] and tail[3] keep their zeros although 16
    // bytes were asked for.
    device->GetComputeBufferData(filled, tail, 8, sizeof(tail));
    EXPECT_EQ(tail[0], 3u);
    EXPECT_EQ(tail[1], 4u);
    EXPECT_EQ(tail[2], 0u);

    const uint32_t update[2] = {8, 9};
    // Byte 4 is the data's second word: {1, 2, 3, 4} becomes {1, 8, 9, 4}.
    device->UpdateComputeBuffer(filled, update, 4, sizeof(update));
    device->GetComputeBufferData(filled, read, 0, sizeof(read));
    EXPECT_EQ(read[0], 1u);
    EXPECT_EQ(read[1], 8u);
    EXPECT_EQ(read[2], 9u);

    // Without a counter, setting it does nothing; with one it is the first word.
    device->SetComputeBufferCounter(filled, 5);
    std::memcpy(&counter, filled->GetSlice().contents + filled->GetSlice().offset, 4);
    EXPECT_EQ(counter, 0u);
    BufferMetal* append = Create(8, kGfxBufferUsageStatic, kGfxBufferTargetAppend);
    // Filled with ones first, so that reading zeros proves that a buffer made without data is
    // cleared.
    uint32_t zeros[2] = {1, 1};
    device->GetComputeBufferData(append, zeros, 0, sizeof(zeros));
    EXPECT_EQ(zeros[0] | zeros[1], 0u);
    device->SetComputeBufferCounter(append, 5);
    std::memcpy(&counter, append->GetSlice().contents + append->GetSlice().offset, 4);
    EXPECT_EQ(counter, 5u);

    // The counter lands in another buffer's data on the GPU; what cannot go is refused.
    device->CopyComputeBufferCount(append, filled, 8);
    device->GetComputeBufferData(filled, read, 0, sizeof(read));
    EXPECT_EQ((std::vector<uint32_t>(read, read + 4)), (std::vector<uint32_t>{1, 8, 5, 4}));
    {
        // The data is 16 bytes long, so a word at offset 16 would lie wholly past its end.
        LogCapture log("Metal: cannot copy a buffer count to offset 16");
        device->CopyComputeBufferCount(append, filled, 16);
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
    // The other way round: the source has no counter, so the destination's first word must stay 0.
    device->CopyComputeBufferCount(filled, append, 0);
    device->GetComputeBufferData(filled, read, 0, sizeof(read));
    device->GetComputeBufferData(append, zeros, 0, sizeof(zeros));
    EXPECT_EQ(read[3], 4u);
    EXPECT_EQ(zeros[0], 0u) << "a source without a counter copies nothing";

    // Read before the deletion, since the description goes with the buffer.
    const int id = filled->GetDesc().id;
    device->DeleteBuffer(filled);
    EXPECT_EQ(device->GetComputeBufferByID(id), nullptr);
    device->DeleteBuffer(append);
}

TEST_F(GfxDeviceMetalBufferTest, ReadingBackAGpuWrittenBufferCommitsAndWaitsFirst)
{
    BufferMetal* buffer = Create(16, kGfxBufferUsageStatic, kGfxBufferTargetRaw);
    // Holding a reference keeps the command buffer alive after the device moves on, so its status
    // can be read and its address cannot be reused by the new one.
    std::shared_ptr<MTLCommandBuffer> recording = device->GetCurrentCommandBuffer()->shared_from_this();
    // Marks the buffer as a GPU write would, without encoding one; the read must then submit the
    // work and wait for it.
    device->MarkGpuWritten(*buffer);
    uint32_t read[4];
    device->GetComputeBufferData(buffer, read, 0, sizeof(read));
    EXPECT_EQ(recording->status(), MTLCommandBufferStatusCompleted);
    EXPECT_NE(device->GetCurrentCommandBuffer(), recording.get()) << "a new command buffer was begun";
    EXPECT_FALSE(buffer->gpuWritePending);
    EXPECT_EQ(buffer->dataWriter, nullptr);
    device->DeleteBuffer(buffer);
}

TEST_F(GfxDeviceMetalBufferTest, IndirectDrawArgumentsPastTheirBufferAreRefused)
{
    const uint32_t arguments[5] = {3, 1, 0, 0, 0};
    // 20 bytes: an indexed draw's five words fit at offset 0 alone, and a plain draw's four words
    // at offset 0 or 4.
    BufferMetal* buffer = Create(sizeof(arguments), kGfxBufferUsageStatic, kGfxBufferTargetIndirectArgs, arguments);
    const uint16_t indices[3] = {0, 1, 2};
    BufferMetal* index = Create(sizeof(indices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, indices);
    LogCapture log("Metal: indirect draw arguments at offset");
    // Four values fit after offset 4; five (indexed) do not.
    device->DrawIndexedNullGeometryIndirect(2, index, buffer, 4);
    // 8 + 16 = 24 bytes, past the end as well.
    device->DrawNullGeometryIndirect(2, buffer, 8);
    EXPECT_EQ(log.GetEntries().size(), 2u);
    // Not a compute buffer: nothing, quietly.
    device->DrawNullGeometryIndirect(2, index, 0);
    EXPECT_EQ(log.GetEntries().size(), 2u);
    device->DeleteBuffer(buffer);
    device->DeleteBuffer(index);
}

TEST_F(GfxDeviceMetalBufferTest, VertexDeclarationsAreOnePerLayout)
{
    VertexChannelsLayout layout = {};
    // The members are in the order PackMetalChannel takes them, as the checks below show.
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[3] = {0, 12, 2, 4};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    ASSERT_NE(declaration, nullptr);
    // The same layout gives the same pointer, so declarations can be compared by address.
    EXPECT_EQ(device->GetVertexDeclaration(layout), declaration);
    const auto* metal = static_cast<const VertexDeclarationMetal*>(declaration);
    EXPECT_EQ(metal->channels[0], PackMetalChannel(0, 0, 0, 3));
    EXPECT_EQ(metal->channels[3], PackMetalChannel(0, 12, 2, 4));
    // Moving one channel by four bytes is enough to make another layout.
    layout.channels[3].offset = 16;
    EXPECT_NE(device->GetVertexDeclaration(layout), declaration);
}

TEST(MetalDynamicVBO, ChunksDrawFromTheirSlicesAndLiveUntilTheirTableEmpties)
{
    std::shared_ptr<MTLDevice> metal = MTLDevice::CreateSystemDefaultDevice();
    ASSERT_NE(metal, nullptr);
    // Made and deleted by hand, because the fixture's device would encode the draws instead of
    // recording them.
    RecordingDeviceMetal* device = FENRA_NEW_ALIGNED(RecordingDeviceMetal, kMemGfxDevice, 16)(metal);
    {
        // The scratch buffer and the dynamic vertex buffer sit in an inner scope, so that both are
        // gone before the device they use is deleted.
        MetalScratchBuffer scratch(metal, kMetalScratchShared, 4194304, 16, 4);
        MetalDynamicVBO vbo(*device, scratch);
        // Another chunk takes the first 4096 bytes, so this one's vertices start at 4096.
        DynamicVBOChunkHandle before, indexed, plain;
        // 128 vertices of 32 bytes fill exactly the first 4096 bytes.
        ASSERT_TRUE(vbo.GetChunk(32, 128, 0, 0, 0, before));
        vbo.ReleaseChunk(before, 128, 0);
        ASSERT_TRUE(vbo.GetChunk(32, 4, 2, 6, 0, indexed));
        vbo.ReleaseChunk(indexed, 4, 6);
        // Without ranges the whole chunk is drawn as one.
        vbo.DrawChunk(indexed, 1, 1, nullptr, nullptr, 0);
        ASSERT_EQ(device->drawnRanges.size(), 1u);
        EXPECT_TRUE(device->drawnIndexed);
        EXPECT_EQ(device->drawnVertexOffset, 4096u);
        // The chunk's start is given in whole vertices: 4096 / 32 = 128.
        EXPECT_EQ(device->drawnRanges[0].baseVertex, 128);
        // A range's own base vertex adds whole vertices to the slice's start.
        DynamicVBOChunkRange second = {};
        second.vertexStride = 32;
        second.firstVertex = 2;
        second.vertexCount = 2;
        second.indexStride = 2;
        second.indexCount = 3;
        vbo.DrawChunk(indexed, 1, 1, nullptr, &second, 1);
        ASSERT_EQ(device->drawnRanges.size(), 1u);
        // 128 from the chunk's start and 2 from the range; in bytes 4096 + 64 = 4160.
        EXPECT_EQ(device->drawnRanges[0].baseVertex, 130);
        EXPECT_EQ(device->drawnVertexOffset, 4096u + 2 * 32);

        ASSERT_TRUE(vbo.GetChunk(32, 3, 0, 0, 0, plain));
        vbo.ReleaseChunk(plain, 3, 0);
        vbo.DrawChunk(plain, 1, 1, nullptr, nullptr, 0);
        ASSERT_EQ(device->drawnRanges.size(), 1u);
        EXPECT_FALSE(device->drawnIndexed);
        // The indexed chunk's four vertices alone reach from vertex 128 to 132, so a chunk placed
        // after them must start later than 128.
        EXPECT_GT(device->drawnRanges[0].firstVertex, 128u) << "after the indexed chunk's vertices and indices";

        // A far handle grows its table with empty records.
        DynamicVBOChunkHandle far = plain;
        // The id is an index into the table, so id 70 needs 71 entries.
        far.id = 70;
        // Table 2 belongs to the other thread kind; the main thread's handles go to table 0 or 1
        // by the parity of their stamp.
        const size_t table = (far.stamp & DynamicVBO::kOtherThreadKind) != 0 ? 2 : far.stamp & 1;
        const DynamicVBOChunk* record = vbo.GetChunkRecord(far, true);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(vbo.GetTableSize(int(table)), 71u);
        // The marks of an empty record: topology -1 and no vertices.
        EXPECT_EQ(record->topology, -1);
        EXPECT_EQ(record->vertexCount, 0u);

        // Main-thread tables alternate by parity; the other kind's table empties every frame.
        DynamicVBOChunkHandle odd = far, even = far;
        // Stamp 1 goes to table 1 and stamp 2 to table 0, so both main-thread tables hold 71
        // records before the new frame.
        odd.stamp = 1;
        even.stamp = 2;
        vbo.GetChunkRecord(odd, true);
        vbo.GetChunkRecord(even, true);
        // Frame 3 is odd, so it empties table 1 and leaves table 0, whose chunks stay usable for
        // one more frame.
        vbo.NewFrame(3);
        EXPECT_EQ(vbo.GetTableSize(1), 0u);
        EXPECT_EQ(vbo.GetTableSize(0), 71u);
        EXPECT_EQ(vbo.GetTableSize(2), 0u);
    }
    FENRA_DELETE(device, kMemGfxDevice);
}

namespace
{
// One text serves both stages, each taking the part under its own macro. The vertex constants are
// in set 0 and the fragment constants in set 1, each a single vec4 at binding 0.
const char* kFlatSource = R"(#version 450
#ifdef VERTEX
layout(std140, set = 0, binding = 0) uniform VGlobals { vec4 offset; };
layout(location = 0) in vec4 in_POSITION0;
void main() { gl_Position = vec4(in_POSITION0.xy + offset.xy, 0.5, 1.0); }
#endif
#ifdef FRAGMENT
layout(std140, set = 1, binding = 0) uniform FGlobals { vec4 color; };
layout(location = 0) out vec4 fragColor;
void main() { fragColor = color; }
#endif
)";

// Vertices from their index alone: 0 to 5 cover the target with two triangles.
const std::string kCornersVertex = R"(#version 450
#ifdef VERTEX
layout(std140, set = 0, binding = 0) uniform VGlobals { vec4 offset; };
const vec2 corners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() { gl_Position = vec4(corners[gl_VertexIndex % 6] + offset.xy, 0.5, 1.0); }
#endif
)";
// Fills the corners with "color"; `extra` declares and does what else the fragments do.
std::string CornersSource(const std::string& declarations = "", const std::string& extra = "")
{
    // `extra` runs before the colour is written. This function is called while the file's globals
    // are being initialised and reads kCornersVertex, so that string must stay defined above its
    // callers.
    return kCornersVertex + "#ifdef FRAGMENT\nlayout(std140, set = 1, binding = 0) uniform FGlobals { vec4 color; };\n" +
           declarations + "layout(location = 0) out vec4 fragColor;\nvoid main() { " + extra +
           "fragColor = color; }\n#endif\n";
}
const std::string kCornersSource = CornersSource();

// The corners, whose fragments also write the random-write buffer at slot 1:
// word 0 becomes word 1 plus 5.
const std::string kWritingSource = CornersSource("layout(std430, set = 3, binding = 1) buffer Hits { uint hits[]; };\n",
                                                 "hits[0] = hits[1] + 5u; ");
// The corners, whose fragments also store green into the random-write texture at slot 2.
const std::string kImageWritingSource =
    CornersSource("layout(set = 4, binding = 2, rgba8) uniform writeonly image2D written;\n",
                  "imageStore(written, ivec2(gl_FragCoord.xy), vec4(0.0, 1.0, 0.0, 1.0)); ");

// A program pair that places its vertices by "offset" and fills them with "color".
struct FlatPrograms
{
    // The same source is compiled twice, as stage 1 for vertices and stage 2 for fragments.
    explicit FlatPrograms(GfxDeviceMetal& device, const char* source = kFlatSource) : device(device)
    {
        vertex = FENRA_NEW(GpuProgramMetal, kMemGfxDevice)(device.GetMetalDeviceShared());
        fragment = FENRA_NEW(GpuProgramMetal, kMemGfxDevice)(device.GetMetalDeviceShared());
        EXPECT_TRUE(vertex->CreateFromSource(1, "vertex", source, std::strlen(source)));
        EXPECT_TRUE(fragment->CreateFromSource(2, "fragment", source, std::strlen(source)));
        // Compares the pointers, not the text: the flat source has a vertex attribute to place,
        // while the corners take their positions from the vertex index.
        if (source == kFlatSource)
            vertex->SetInputIndex(0, 0);
        vertexTable = FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)();
        // 16 bytes hold the one vec4, which the vector parameter below places at offset 0. The
        // fragment table is built the same way.
        vertexTable->AddConstantBuffer("VGlobals", 16, 0, 0, nullptr);
        vertexTable->AddVectorParam("offset", 0, 0, 0, 4, 0, -1, nullptr);
        vertexTable->Finalize();
        fragmentTable = FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)();
        fragmentTable->AddConstantBuffer("FGlobals", 16, 0, 0, nullptr);
        fragmentTable->AddVectorParam("color", 0, 0, 0, 4, 0, -1, nullptr);
        fragmentTable->Finalize();
    }
    ~FlatPrograms()
    {
        // Programs and tables go back through the device, so a FlatPrograms must end before its
        // device does.
        device.DestroyGpuProgram(vertex);
        device.DestroyGpuProgram(fragment);
        device.DestroyGpuProgramParameters(vertexTable);
        device.DestroyGpuProgramParameters(fragmentTable);
    }
    // The values stream of one vec4 in the program's constant buffer.
    static std::vector<uint8_t> Stream(const float (&value)[4])
    {
        // The stream comes to 40 bytes: two words, the vec4's 16 bytes and four closing words.
        std::vector<uint8_t> stream;
        auto word = [&stream](uint32_t value) {
            stream.insert(stream.end(), reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4);
        };
        word(0xFFFF);
        word(1u << 16);
        // The value is copied as raw bytes, right behind the two opening words.
        stream.insert(stream.end(), reinterpret_cast<const uint8_t*>(value), reinterpret_cast<const uint8_t*>(value) + 16);
        word(0xFFFF);
        word(0);
        word(0xFFFFFFFFu);
        word(0);
        return stream;
    }
    void Apply(const float (&offset)[4], const float (&color)[4])
    {
        // These vectors own the bytes handed to the device below, so they must live until the call
        // returns.
        const std::vector<uint8_t> vertexValues = Stream(offset), fragmentValues = Stream(color);
        // Indexed by stage: 1 is the vertex stage and 2 the fragment stage, with stage 0 left
        // empty.
        GpuProgram* programs[kShaderStageCount] = {nullptr, vertex, fragment};
        const GpuProgramParamTable* tables[kShaderStageCount] = {nullptr, vertexTable, fragmentTable};
        const uint8_t* data[kShaderStageCount] = {nullptr, vertexValues.data(), fragmentValues.data()};
        device.SetShadersThreadable(programs, tables, data);
    }

    GfxDeviceMetal& device;
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GpuProgramParamTable* vertexTable = nullptr;
    GpuProgramParamTable* fragmentTable = nullptr;
};
}

TEST_F(GfxDeviceMetalBufferTest, BuffersAndTheDynamicVertexBufferDrawThroughThePipelines)
{
    RenderSurfaceHandle target = ClearedTarget();

    FlatPrograms programs(*device);
    VertexChannelsLayout layout = {};
    // Two components from offset 0, matching the quad's x and y pairs and the stream's stride of
    // 8.
    layout.channels[0] = {0, 0, 0, 2};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    // The left half from a vertex and an index buffer: two triangles from x -1 to 0.
    const float quad[8] = {-1, -1, 0, -1, 0, 1, -1, 1};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    BufferMetal* vertices = Create(sizeof(quad), kGfxBufferUsageStatic, kGfxBufferTargetVertex, quad);
    BufferMetal* index = Create(sizeof(indices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, indices);
    const float noOffset[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1};
    programs.Apply(noOffset, red);
    const VertexStreamSource stream = {vertices, 8};
    DrawBuffersRange range = {};
    range.indexCount = 6;
    range.vertexCount = 4;
    // Reset after the target's clear and the setup, so that the numbers below belong to the one
    // draw.
    device->ResetFrameStats();
    device->DrawBuffers(index, 2, &stream, 1, &range, 1, declaration, 1);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 1);
    // Six indices make two triangles.
    EXPECT_EQ(device->GetFrameStats().triangles, 2);

    // The right half through the dynamic vertex buffer, moved by the offset.
    const float green[4] = {0, 1, 0, 1}, right[4] = {1, 0, 0, 0};
    // An offset of 1 in x moves the same quad from -1..0 to 0..1, the right half.
    programs.Apply(right, green);
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // Room for 4 vertices of 8 bytes and 6 indices. The chunk's pointers are written before
    // ReleaseChunk, which is told how much was used, and the draw comes after it.
    ASSERT_TRUE(vbo.GetChunk16(8, 4, 6, 0, chunk));
    std::memcpy(chunk.vertexPointer, quad, sizeof(quad));
    std::memcpy(chunk.indexPointer, indices, sizeof(indices));
    vbo.ReleaseChunk(chunk, 4, 6);
    vbo.DrawChunk(chunk, 1, 1, declaration, nullptr, 0);

    const std::vector<uint8_t> pixels = ReadTarget();
    ASSERT_FALSE(pixels.empty());
    // One row near the bottom and one near the top, each with a pixel in the left half (x 1) and
    // one in the right half (x 6), away from the edge between the halves.
    for (int y : {1, 6})
    {
        const uint8_t* left = &pixels[(y * kSize + 1) * 4];
        const uint8_t* rightPixel = &pixels[(y * kSize + 6) * 4];
        EXPECT_EQ(left[0], 255) << y;
        EXPECT_EQ(left[1], 0) << y;
        EXPECT_EQ(rightPixel[0], 0) << y;
        EXPECT_EQ(rightPixel[1], 255) << y;
    }
    device->DeleteBuffer(vertices);
    device->DeleteBuffer(index);
    device->DestroyRenderSurface(target);
}

TEST_F(GfxDeviceMetalBufferTest, IndirectNullGeometryDrawsTakeTheirCountsFromTheBuffer)
{
    RenderSurfaceHandle target = ClearedTarget();

    FlatPrograms programs(*device, kCornersSource.c_str());
    const float noOffset[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    // Six vertices: the whole target red. Then indices 0 to 2, one triangle, green.
    const uint32_t arguments[9] = {6, 1, 0, 0, 3, 1, 0, 0, 0};
    BufferMetal* buffer = Create(sizeof(arguments), kGfxBufferUsageStatic, kGfxBufferTargetIndirectArgs, arguments);
    const uint16_t indices[3] = {0, 1, 2};
    BufferMetal* index = Create(sizeof(indices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, indices);
    programs.Apply(noOffset, red);
    device->DrawNullGeometryIndirect(0, buffer, 0);
    programs.Apply(noOffset, green);
    // Drawn after the red and over it, so green must appear in the lower right triangle while the
    // upper left one stays red.
    device->DrawIndexedNullGeometryIndirect(0, index, buffer, 16);

    const std::vector<uint8_t> pixels = ReadTarget();
    ASSERT_FALSE(pixels.empty());
    // One corner on each side of the diagonal from (-1, -1) to (1, 1).
    const uint8_t* inTriangle = &pixels[(size_t(1) * kSize + 6) * 4];
    const uint8_t* outside = &pixels[(size_t(6) * kSize + 1) * 4];
    EXPECT_EQ(int(outside[0]), 255);
    EXPECT_EQ(int(inTriangle[1]), 255);
    EXPECT_EQ(int(inTriangle[0]), 0);
    device->DeleteBuffer(buffer);
    device->DeleteBuffer(index);
    device->DestroyRenderSurface(target);
}

// A buffer's slice need not start its Metal buffer: every draw counts from the slice.
TEST_F(GfxDeviceMetalBufferTest, DrawsReadVerticesAndIndicesFromTheirSlicesStart)
{
    RenderSurfaceHandle target = ClearedTarget();
    const float noOffset[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};

    // Indices 3 to 5 (the upper left triangle) lie before the slice's start, 0 to 2 after it.
    const uint16_t cornerIndices[8] = {3, 4, 5, 3, 0, 1, 2, 0};
    BufferMetal* corners = Create(sizeof(cornerIndices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, cornerIndices);
    // 8 bytes are four 16-bit indices, so the slice now begins with 0, 1, 2. GetSlice returns the
    // buffer's own slice, so moving it here moves what the draws use.
    corners->GetSlice().offset += 8;
    {
        FlatPrograms programs(*device, kCornersSource.c_str());
        programs.Apply(noOffset, red);
        // Three indices: the lower right triangle if counted from the slice, the upper left one if
        // counted from the Metal buffer's start.
        device->DrawIndexedNullGeometry(0, corners, 3, 1, 0);
    }
    // The lower left quarter's quad after a quad far off the target, drawn from the slice's start.
    const float quads[16] = {5, 5, 6, 5, 6, 6, 5, 6, -1, -1, 0, -1, 0, 0, -1, 0};
    const uint16_t quadIndices[10] = {9, 9, 0, 1, 2, 0, 2, 3, 0, 0};
    BufferMetal* vertices = Create(sizeof(quads), kGfxBufferUsageStatic, kGfxBufferTargetVertex, quads);
    BufferMetal* index = Create(sizeof(quadIndices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, quadIndices);
    // 32 bytes are four vertices of two floats, the whole quad that lies off the target.
    vertices->GetSlice().offset += 32;
    // 4 bytes skip the two nines, which leaves 0, 1, 2, 0, 2, 3.
    index->GetSlice().offset += 4;
    {
        FlatPrograms programs(*device);
        VertexChannelsLayout layout = {};
        layout.channels[0] = {0, 0, 0, 2};
        programs.Apply(noOffset, green);
        const VertexStreamSource stream = {vertices, 8};
        DrawBuffersRange range = {};
        range.indexCount = 6;
        range.vertexCount = 4;
        device->DrawBuffers(index, 2, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), 1);
    }

    const std::vector<uint8_t> pixels = ReadTarget();
    ASSERT_FALSE(pixels.empty());
    // x counts from the left and y from the bottom row, at four bytes a pixel.
    auto at = [&pixels](int x, int y) { return &pixels[(size_t(y) * kSize + x) * 4]; };
    EXPECT_EQ(int(at(6, 1)[0]), 255) << "the lower right triangle from the slice's indices";
    EXPECT_EQ(int(at(1, 6)[0]), 0) << "nothing from the indices before the slice";
    EXPECT_EQ(int(at(1, 1)[1]), 255) << "the quad from the slice's vertices";
    // Untouched by either draw, so green must be missing here as red is above.
    EXPECT_EQ(int(at(1, 6)[1]), 0);
    EXPECT_EQ(int(at(6, 1)[1]), 0);
    device->DeleteBuffer(corners);
    device->DeleteBuffer(vertices);
    device->DeleteBuffer(index);
    device->DestroyRenderSurface(target);
}

// A clear inside an open pass draws a quad with the device's own programs and puts the
// caller's programs, constants and state objects back.
TEST_F(GfxDeviceMetalBufferTest, AClearInsideAPassLeavesTheCallersProgramsConstantsAndStateInPlace)
{
    RenderSurfaceHandle target = ClearedTarget();
    const float blue[4] = {0, 0, 1, 1};

    // The left half's quad moved right, yellow, through a blend state that writes red and alpha only.
    FlatPrograms programs(*device);
    const float right[4] = {1, 0, 0, 0}, yellow[4] = {1, 1, 0, 1};
    // Programs, constants and the blend state are set before the clear and not again after it, so
    // the draw below works only if the clear restored them.
    programs.Apply(right, yellow);
    GfxBlendState redOnly = {};
    for (GfxBlendTargetState& blendTarget : redOnly.targets)
        blendTarget = {9, 1, 0, 1, 0, 0, 0, 0};
    device->SetBlendState(device->CreateBlendState(redOnly));
    // The second clear of this target. It must fill all of it with blue, although the caller's
    // blend state would let only red and alpha through.
    device->Clear(kGfxClearColor, blue, 1.0f, 0);

    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 2};
    const float quad[8] = {-1, -1, 0, -1, 0, 1, -1, 1};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    BufferMetal* vertices = Create(sizeof(quad), kGfxBufferUsageStatic, kGfxBufferTargetVertex, quad);
    BufferMetal* index = Create(sizeof(indices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, indices);
    const VertexStreamSource stream = {vertices, 8};
    DrawBuffersRange range = {};
    range.indexCount = 6;
    range.vertexCount = 4;
    device->DrawBuffers(index, 2, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), 1);

    const std::vector<uint8_t> pixels = ReadTarget();
    ASSERT_FALSE(pixels.empty());
    const uint8_t* leftPixel = &pixels[(size_t(3) * kSize + 1) * 4];
    const uint8_t* rightPixel = &pixels[(size_t(3) * kSize + 6) * 4];
    // The draw does not reach the left half. Blue here shows that the clear did not use the
    // caller's write mask.
    EXPECT_EQ(std::vector<int>(leftPixel, leftPixel + 3), (std::vector<int>{0, 0, 255})) << "the clear's colour";
    // Yellow is (255, 255, 0), but the mask lets only its red in: blue's (0, 0, 255) becomes (255,
    // 0, 255). With the blend state lost it would be (255, 255, 0).
    EXPECT_EQ(std::vector<int>(rightPixel, rightPixel + 3), (std::vector<int>{255, 0, 255}))
        << "the quad with the caller's offset and colour, red written over the clear's blue";
    device->DeleteBuffer(vertices);
    device->DeleteBuffer(index);
    device->DestroyRenderSurface(target);
}

// Side by side, each active eye gets the draw in its own viewport; instanced, one draw carries
// both eyes' instances.
TEST_F(GfxDeviceMetalBufferTest, SinglePassStereoDrawsOncePerEyeOrWithDoubledInstances)
{
    RenderSurfaceHandle target = ClearedTarget();

    FlatPrograms programs(*device, kCornersSource.c_str());
    const float noOffset[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1};
    programs.Apply(noOffset, red);
    // Columns 0 and 1 for the left eye and 6 and 7 for the right one, which leaves 2 to 5 free to
    // show a draw that went outside.
    device->SetStereoViewport(0, {0, 0, 2, kSize});
    device->SetStereoViewport(1, {6, 0, 2, kSize});
    // One bit per eye, so 3 turns on both.
    device->SetStereoActiveEyes(3);
    device->SetSinglePassStereo(1);
    device->ResetFrameStats();
    device->DrawNullGeometry(0, 6, 1);
    // Mode 1 repeats the draw, once for each eye.
    EXPECT_EQ(device->GetFrameStats().drawCalls, 2);

    device->SetSinglePassStereo(2);
    // Reset again, so that the count below is the instanced draw's alone.
    device->ResetFrameStats();
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    BufferMetal* index = Create(sizeof(indices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, indices);
    device->DrawIndexedNullGeometry(0, index, 6, 1, 0);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 1);
    // Stereo is switched off before the target is read back.
    device->SetSinglePassStereo(0);

    const std::vector<uint8_t> pixels = ReadTarget();
    ASSERT_FALSE(pixels.empty());
    auto redAt = [&pixels](int x, int y) { return int(pixels[(size_t(y) * kSize + x) * 4]); };
    EXPECT_EQ(redAt(1, 4), 255) << "the left eye's viewport";
    EXPECT_EQ(redAt(6, 4), 255) << "the right eye's viewport";
    EXPECT_EQ(redAt(4, 4), 0) << "between the eyes";
    device->DeleteBuffer(index);
    device->DestroyRenderSurface(target);
}

// Indirect draws take their instances from the GPU, so both stereo modes draw them once per enabled eye:
// side by side in each eye's viewport (by pixels), instanced with the eye switched between the draws.
TEST_F(GfxDeviceMetalBufferTest, IndirectDrawsInSinglePassStereoDrawOncePerEnabledEye)
{
    struct Case
    {
        int mode;
        int activeEyes;
        bool left, right;
    };
    // Bit 0 of the eyes is the left eye and bit 1 the right one, so {1, 2} expects the right
    // viewport alone.
    const Case cases[] = {{1, 3, true, true}, {1, 2, false, true}, {1, 1, true, false}, {2, 3, true, true}, {2, 1, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", eyes " << c.activeEyes);
        RenderSurfaceHandle target = ClearedTarget();
        FlatPrograms programs(*device, kCornersSource.c_str());
        const float noOffset[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1};
        programs.Apply(noOffset, red);
        // Both draws have six vertices or indices and cover the whole viewport; the indexed
        // arguments start at byte 16.
        const uint32_t arguments[9] = {6, 1, 0, 0, 6, 1, 0, 0, 0};
        BufferMetal* buffer = Create(sizeof(arguments), kGfxBufferUsageStatic, kGfxBufferTargetIndirectArgs, arguments);
        const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
        BufferMetal* index = Create(sizeof(indices), kGfxBufferUsageStatic, kGfxBufferTargetIndex, indices);
        device->SetStereoViewport(0, {0, 0, 2, kSize});
        device->SetStereoViewport(1, {6, 0, 2, kSize});
        device->SetStereoActiveEyes(c.activeEyes);
        device->SetSinglePassStereo(c.mode);
        // A draw switches to the other eye when that one is on.
        const int eyeBefore = device->GetStereoSupport().GetCurrentEye() == 1 ? 1 : 0;
        device->DrawNullGeometryIndirect(0, buffer, 0);
        const int eyeBetween = device->GetStereoSupport().GetCurrentEye() == 1 ? 1 : 0;
        // With eye 0 current the other eye's bit is 2: eyes 3 must switch, eyes 1 must not. With
        // eye 1 current the bit is 1.
        EXPECT_EQ(eyeBetween != eyeBefore, (c.activeEyes & (1 << (1 - eyeBefore))) != 0);
        device->DrawIndexedNullGeometryIndirect(0, index, buffer, 16);
        device->SetSinglePassStereo(0);

        const std::vector<uint8_t> pixels = ReadTarget();
        ASSERT_FALSE(pixels.empty());
        auto redAt = [&pixels](int x, int y) { return int(pixels[(size_t(y) * kSize + x) * 4]); };
        // Pixels are checked in mode 1 only; for mode 2 the eye switch above is the check.
        if (c.mode == 1)
        {
            EXPECT_EQ(redAt(1, 4), c.left ? 255 : 0) << "the left eye's viewport";
            EXPECT_EQ(redAt(6, 4), c.right ? 255 : 0) << "the right eye's viewport";
            EXPECT_EQ(redAt(4, 4), 0) << "between the eyes";
        }
        device->DeleteBuffer(buffer);
        device->DeleteBuffer(index);
        device->DestroyRenderSurface(target);
    }
}

TEST_F(GfxDeviceMetalBufferTest, ADrawWritesTheRandomWriteBufferAtItsSlot)
{
    // The fragments write to a buffer, which the device must be able to do before the rest means
    // anything.
    ASSERT_TRUE(device->GetMetalDevice().hasFragmentStores());
    RenderSurfaceHandle target = ClearedTarget();
    FlatPrograms programs(*device, kWritingSource.c_str());
    const float noOffset[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1};
    // The shader reads word 1 and writes word 0: 7 + 5 = 12. Every fragment writes the same value,
    // so their order does not matter.
    const uint32_t initial[4] = {0, 7, 0, 0};
    BufferMetal* hits = Create(sizeof(initial), kGfxBufferUsageStatic, kGfxBufferTargetStructured, initial);
    programs.Apply(noOffset, red);
    // Slot 1 matches the buffer's binding in kWritingSource.
    device->SetRandomWriteTargetBuffer(1, hits);
    device->DrawNullGeometry(0, 6, 1);
    uint32_t values[4] = {};
    // The read has to wait for the draw, since the data was written on the GPU.
    device->GetComputeBufferData(hits, values, 0, sizeof(values));
    EXPECT_EQ(values[0], 12u) << "written by the draw from the data after the counter word";
    EXPECT_EQ(values[1], 7u);
    const std::vector<uint8_t> pixels = ReadTarget();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(int(pixels[0]), 255) << "the draw's colour as well";

    // Cleared targets are not bound: the draw writes nothing.
    device->UpdateComputeBuffer(hits, initial, 0, sizeof(initial));
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    programs.Apply(noOffset, red);
    device->DrawNullGeometry(0, 6, 1);
    device->GetComputeBufferData(hits, values, 0, sizeof(values));
    EXPECT_EQ(values[0], 0u);
    device->DeleteBuffer(hits);
    device->DestroyRenderSurface(target);
}

TEST_F(GfxDeviceMetalBufferTest, ADrawWritesTheRandomWriteTextureAtItsSlot)
{
    // SetTextureForID keeps a record only when there is an id map, and the written texture is
    // bound by its id. Declared first, so the map outlives what the test creates below it.
    ScopedTextureIdMap textureIds;
    // RGBA8 (render texture format 7), a format every driver can store to.
    const TextureID writtenID = device->AllocateTextureID();
    // The random-write flag adds shader writing to the texture's usage.
    RenderSurfaceHandle written = device->CreateRenderColorSurface(writtenID, kSize, kSize, 1, 1, 2, 7,
                                                                   kColorSurfaceRandomWrite);
    // Made second, so this target is the current one for the draw, and the written texture is
    // reached through its slot alone.
    RenderSurfaceHandle target = ClearedTarget();
    FlatPrograms programs(*device, kImageWritingSource.c_str());
    const float noOffset[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1};
    programs.Apply(noOffset, red);
    // Slot 2 matches the image's binding in the shader.
    device->SetRandomWriteTargetTexture(2, writtenID);
    device->DrawNullGeometry(0, 6, 1);
    // Unbound before the texture becomes a render target below.
    device->ClearRandomWriteTargets();
    EXPECT_EQ(int(ReadTarget()[0]), 255) << "the draw's own colour";

    RenderTargetSetup setup = {};
    setup.color[0] = written;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    // ReadTarget reads the current target, so the written surface is made current. It was never
    // cleared, so green can come only from the stores.
    device->SetRenderTargets(setup);
    const std::vector<uint8_t> pixels = ReadTarget();
    ASSERT_FALSE(pixels.empty());
    // The first and last of the 64 pixels, in opposite corners, one in each of the two triangles'
    // reach.
    for (size_t pixel : {size_t(0), size_t(kSize * kSize - 1)})
        EXPECT_EQ(std::vector<int>(pixels.begin() + 4 * pixel, pixels.begin() + 4 * pixel + 4),
                  (std::vector<int>{0, 255, 0, 255}))
            << "stored by the fragments, pixel " << pixel;
    device->DestroyRenderSurface(target);
    device->DestroyRenderSurface(written);
}
