// Buffers, the frame-fenced pool, vertex declarations and the attribute
// set-up of the device, on the fake GL.

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"

namespace
{
// Covers the life of a GL buffer from the pool through writes, renaming and release, and then the
// binding of vertex channels to attribute locations. Calls go to a fake GL that records them, so
// tests read back arguments and call counts instead of pixels. Most pool tests turn sync objects
// off, which makes completion depend on AdvanceFrame alone. Pool counts are compared with a value
// taken earlier in the same test, since the pool may already hold other buffers.
GfxBufferDesc VertexDesc(uint32_t size, uint32_t usage)
{
    return {size, usage, 16, 0, kGfxBufferTargetVertex};
}

// Frames pass without sync objects: the GPU is taken to finish one frame per frame.
void AdvanceFrames(int count)
{
    for (int i = 0; i < count; ++i)
        BufferManagerGLES::Get().AdvanceFrame();
}
} // namespace

using GfxDeviceGLESBuffers = DeviceOnFakeGL;

TEST_F(GfxDeviceGLESBuffers, PoolReuseLimits)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    // Each case frees a buffer of one size and then asks for another. For usage 0-style general
    // buffers the limit is half as much again: 150 serves a request for 100 but 151 doesn't. 64
    // serves 20 because of the minimum size checked at the end. For compute, 260 is refused for
    // 256 and the exact size is taken.
    struct Case
    {
        int usage;
        size_t freeSize;
        size_t request;
        bool reused;
    };
    // Usage 7 has no other producer, so its free map holds only what a case puts there.
    const Case cases[] = {{kDataBufferUnused, 151, 100, false},
                          {kDataBufferUnused, 150, 100, true},
                          {kDataBufferUnused, 64, 20, true},
                          {kDataBufferCompute, 260, 256, false},
                          {kDataBufferCompute, 256, 256, true}};
    for (const Case& c : cases)
    {
        DataBufferGLES* freed = pool.AcquireBuffer(c.freeSize, c.usage, false);
        EXPECT_EQ(freed->GetSize(), c.freeSize);
        // No use was recorded, so the buffer is free at once and the next request can already find
        // it.
        pool.ReleaseBuffer(freed);
        DataBufferGLES* taken = pool.AcquireBuffer(c.request, c.usage, false);
        EXPECT_EQ(taken == freed, c.reused) << c.usage << ": " << c.request << " from " << c.freeSize;
        // Neither goes back, so the next case starts from the same free map.
        if (taken != freed)
        {
            // After a refusal the freed buffer still sits in the free map. Asking for its exact
            // size takes it out again; deleting it while it is listed would leave the pool with a
            // dangling pointer.
            EXPECT_EQ(pool.AcquireBuffer(c.freeSize, c.usage, false), freed);
            FENRA_DELETE(taken, kMemGfxDevice);
        }
        FENRA_DELETE(freed, kMemGfxDevice);
    }
    DataBufferGLES* small = pool.AcquireBuffer(20, kDataBufferUniform, false);
    EXPECT_EQ(small->GetSize(), 64u) << "requests are raised to the minimum buffer size";
    pool.ReleaseBuffer(small);
}

TEST_F(GfxDeviceGLESBuffers, BuffersStayInUseUntilTheirFrameCompletes)
{
    // Without fences the pool takes frames as finished by counting them, so the loop below ends
    // after a fixed number of AdvanceFrame calls.
    GetGraphicsCaps().gles.hasSyncObjects = false;
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    DataBufferGLES* buffer = pool.AcquireBuffer(128, kDataBufferUnused, false);
    buffer->RecordUse();
    const uint32_t used = buffer->GetLastUseFrame();
    // The buffer must report itself in use on every pass until the completed frame reaches the one
    // it was used in.
    while (pool.GetCompletedFrame() < used)
    {
        EXPECT_TRUE(buffer->IsInUse()) << "completed " << pool.GetCompletedFrame() << ", used " << used;
        pool.AdvanceFrame();
    }
    EXPECT_FALSE(buffer->IsInUse());
    pool.ReleaseBuffer(buffer);
}

TEST_F(GfxDeviceGLESBuffers, RewritingABufferInFlightRenamesIt)
{
    GetGraphicsCaps().gles.hasSyncObjects = false;
    uint8_t data[256] = {};
    GfxBuffer* buffer = device->CreateBuffer(VertexDesc(256, kGfxBufferUsageDynamic), data, 0);
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    DataBufferGLES* first = gles->GetDataBuffer();
    device->UpdateBuffer(buffer, data, 0);
    EXPECT_EQ(gles->GetDataBuffer(), first) << "a buffer the GPU has not used is rewritten in place";
    // Stands in for a draw: from now on the GPU may be reading this storage, so the next update
    // must go elsewhere.
    first->RecordUse();
    const size_t pending = BufferManagerGLES::Get().GetPendingCount();
    device->UpdateBuffer(buffer, data, 0);
    EXPECT_NE(gles->GetDataBuffer(), first);
    // The old pointer is still good here, because the replaced buffer waits in the pool as pending
    // and isn't deleted.
    EXPECT_NE(gles->GetGLName(), first->GetName()) << "a second GL buffer";
    EXPECT_EQ(BufferManagerGLES::Get().GetPendingCount(), pending + 1);
    // Enough frames for the recorded one to complete, which moves the old buffer out of the
    // pending list.
    AdvanceFrames(6);
    EXPECT_EQ(BufferManagerGLES::Get().GetPendingCount(), pending) << "freed once the GPU finished the frame";
    // Three uploads are this test's own: the initial data and the two updates.
    EXPECT_EQ(device->GetFrameStats().vertexBufferUploads >= 3, true);
    device->DeleteBuffer(buffer);
}

TEST_F(GfxDeviceGLESBuffers, WritesMapTheRangeByUsage)
{
    GfxBuffer* dynamic = device->CreateBuffer(VertexDesc(256, kGfxBufferUsageDynamic), nullptr, 0);
    GL().ClearCalls();
    EXPECT_NE(device->BeginBufferWrite(dynamic, 64, 0), nullptr);
    const std::vector<double> map = NthCall(GL(), "glMapBufferRange");
    // NthCall gives an empty vector when there was no such call, so the size is asserted before
    // indexing. The order is that of glMapBufferRange: target, offset, length, access.
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[1], 64);
    // 256 - 64 = 192 bytes remain after the offset.
    EXPECT_EQ(map[2], 192) << "size 0 maps to the end";
    // By GL's access bits this is 32 + 16 + 8 + 2: unsynchronized, explicit flush, invalidate
    // buffer and write. The stream case below expects 50, the same without the 8, so data written
    // earlier in the buffer is kept.
    EXPECT_EQ(map[3], 58);
    device->EndBufferWrite(dynamic, 32);
    // GL counts the flush offset from the start of the mapping, so a write begun at byte 64 is
    // flushed from 0. Just the 32 bytes reported as written are flushed, not all 192 mapped.
    EXPECT_EQ(NthCall(GL(), "glFlushMappedBufferRange")[1], 0) << "flushed relative to the mapping";
    EXPECT_EQ(NthCall(GL(), "glFlushMappedBufferRange")[2], 32);
    EXPECT_EQ(GL().CallCount("glUnmapBuffer"), 1);

    GfxBuffer* stream = device->CreateBuffer(VertexDesc(256, kGfxBufferUsageStream), nullptr, 0);
    GL().ClearCalls();
    device->BeginBufferWrite(stream, 128, 64);
    EXPECT_EQ(NthCall(GL(), "glMapBufferRange")[3], 50) << "stream writes append without invalidating";
    device->EndBufferWrite(stream, 64);

    GfxBuffer* fixed = device->CreateBuffer(VertexDesc(256, kGfxBufferUsageStatic), nullptr, 0);
    EXPECT_EQ(device->BeginBufferWrite(fixed, 0, 0), nullptr) << "static buffers are rewritten with UpdateBuffer";

    // Without range mapping a write goes through CPU memory instead, and then even the static
    // buffer that was refused above can be written.
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    uint8_t* staging = static_cast<uint8_t*>(device->BeginBufferWrite(fixed, 16, 16));
    ASSERT_NE(staging, nullptr);
    std::memset(staging, 7, 16);
    GL().ClearCalls();
    device->EndBufferWrite(fixed, 16);
    EXPECT_EQ(NthCall(GL(), "glBufferSubData")[1], 16) << "the staging copy goes up at the write offset";
    // Put back before the buffers are deleted, so the rest of the test runs with the capability it
    // began with.
    GetGraphicsCaps().gles.hasMapBufferRange = true;
    for (GfxBuffer* buffer : {dynamic, stream, fixed})
        device->DeleteBuffer(buffer);
}

TEST_F(GfxDeviceGLESBuffers, AnInvalidUsageIsDeletedOnRelease)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    LogCapture log;
    // An unknown usage is logged, not refused: the caller still gets a working buffer, with
    // GL_DYNAMIC_DRAW as its hint.
    DataBufferGLES* buffer = pool.AcquireBuffer(16, 11, false);
    EXPECT_NE(log.GetConsoleText().find("ERROR: Invalid DataBufferGLES usage: 11"), std::string::npos);
    EXPECT_EQ(buffer->GetGLUsage(), GLenum(GL_DYNAMIC_DRAW));
    buffer->EnsureStorage(16);
    const size_t pending = pool.GetPendingCount();
    GL().ClearCalls();
    // Release deletes the buffer immediately, so the pointer must not be used after this line.
    pool.ReleaseBuffer(buffer);
    EXPECT_EQ(GL().CallCount("glDeleteBuffers"), 1) << "it has no free map to go back to";
    EXPECT_EQ(pool.GetPendingCount(), pending);
}

TEST_F(GfxDeviceGLESBuffers, IdleBuffersAreCollectedSoonerWhenLarge)
{
    GetGraphicsCaps().gles.hasSyncObjects = false;
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    DataBufferGLES* large = pool.AcquireBuffer(300000, kDataBufferVertexGPUWritten, false);
    DataBufferGLES* tiny = pool.AcquireBuffer(16, kDataBufferVertexGPUWritten, false);
    // With a use recorded, both buffers are pending after release and become free only once that
    // frame completes.
    large->RecordUse();
    tiny->RecordUse();
    pool.ReleaseBuffer(large);
    pool.ReleaseBuffer(tiny);
    // Free and pending are added so that a buffer moving from one to the other leaves the sum
    // unchanged; a drop means one was deleted.
    const size_t before = pool.GetFreeCount(kDataBufferVertexGPUWritten) + pool.GetPendingCount();
    int largeGone = -1, tinyGone = -1;
    for (int frame = 1; frame <= 80 && tinyGone < 0; ++frame)
    {
        pool.AdvanceFrame();
        const size_t now = pool.GetFreeCount(kDataBufferVertexGPUWritten) + pool.GetPendingCount();
        // Counts don't name a buffer, so the first drop is taken for the large one and the second
        // for the tiny one. If both went in the same frame, largeGone would stay -1 and the check
        // for at least 9 would fail.
        if (now + 1 == before && largeGone < 0)
            largeGone = frame;
        if (now + 2 == before)
            tinyGone = frame;
    }
    // The lower bounds also catch a buffer that was never collected, as -1 fails them.
    EXPECT_GE(largeGone, 9);
    EXPECT_LE(largeGone, 19);
    EXPECT_GE(tinyGone, 59);
}

using GfxDeviceGLESVertexInput = DeviceOnFakeGL;

namespace
{
// Stream 0 packs position at 0, UV at 12 and tangent at 20, 36 bytes in all. Leaving out the UV
// doesn't move the tangent, so both layouts fit the same vertices. Colour comes from stream 1.
VertexChannelsLayout PositionUVTangent(bool withUV)
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    if (withUV)
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTangent] = {0, 20, kChannelFormatFloat, 4};
    layout.channels[kShaderChannelColor] = {1, 0, kChannelFormatColor, 4};
    return layout;
}
} // namespace

TEST_F(GfxDeviceGLESVertexInput, ChannelsTakeLocationsInOrder)
{
    GfxBuffer* vertices = device->CreateBuffer(VertexDesc(3600, kGfxBufferUsageStatic), nullptr, 0);
    const VertexStreamSource streams[] = {{vertices, 36}};
    auto* full = static_cast<VertexDeclarationGLES*>(device->GetVertexDeclaration(PositionUVTangent(true)));
    auto* noUV = static_cast<VertexDeclarationGLES*>(device->GetVertexDeclaration(PositionUVTangent(false)));

    // 137 = 128 + 8 + 1, so three channels are wanted. They take locations 0, 1 and 2 in rising
    // bit order, not their bit numbers as locations.
    SetupVertexAttributes(Api(), *device, 137, *full, streams, 0, 1, 0);
    EXPECT_EQ(Api().enabledVertexAttribs, 0b111u) << "mask 137 feeds attributes 0, 1 and 2";
    // Locations follow the mask and not the declaration. If the tangent moved down to 1 when the
    // UV is absent, it would feed the wrong shader input.
    SetupVertexAttributes(Api(), *device, 137, *noUV, streams, 0, 1, 0);
    EXPECT_EQ(Api().enabledVertexAttribs, 0b101u) << "an absent channel keeps its location, which is disabled";

    GL().ClearCalls();
    const VertexStreamSource narrow[] = {{vertices, 32}};
    SetupVertexAttributes(Api(), *device, 1, *full, narrow, 10, 1, 0);
    // The base vertex is folded into the pointer: 10 * 32 = 320, using the stream's stride and not
    // the 36 bytes of the layout.
    EXPECT_EQ(NthCall(GL(), "glVertexAttribPointer")[5], 320) << "base vertex 10 at stride 32";
    device->DeleteBuffer(vertices);
}

TEST_F(GfxDeviceGLESVertexInput, DefaultStreamAndTooManyChannels)
{
    GfxBuffer* vertices = device->CreateBuffer(VertexDesc(320, kGfxBufferUsageStatic), nullptr, 0);
    // One stream is passed, while the colour channel names stream 1. That index just past the
    // given streams stands for the default vertex buffer.
    const VertexStreamSource streams[] = {{vertices, 32}};
    auto* declaration = static_cast<VertexDeclarationGLES*>(device->GetVertexDeclaration(PositionUVTangent(true)));
    GetGraphicsCaps().fixedSizeDefaultVertexBuffers = false;
    const uint32_t positionAndColor = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    SetupVertexAttributes(Api(), *device, positionAndColor, *declaration, streams, 0, 1, 0);
    EXPECT_EQ(Api().enabledVertexAttribs, 0b1u) << "the default stream with no default vertices is skipped";
    // The last argument now asks for 100 default vertices, so the colour attribute has something
    // to read and is enabled.
    SetupVertexAttributes(Api(), *device, positionAndColor, *declaration, streams, 0, 1, 100);
    EXPECT_EQ(Api().enabledVertexAttribs, 0b11u);
    EXPECT_EQ(Api().vertexAttrib[1].stride, 16) << "read from the default vertex buffer";

    VertexChannelsLayout five = {};
    for (int channel = 0; channel < 5; ++channel)
        five.channels[channel] = {0, uint8_t(channel * 4), kChannelFormatFloat, 1};
    auto* wide = static_cast<VertexDeclarationGLES*>(device->GetVertexDeclaration(five));
    const int saved = GetGraphicsCaps().maxVertexAttributes;
    // Five channels against a limit of four: locations 0 to 3 fit and the fifth is refused. The 4
    // printed as "got" matches its zero-based location.
    GetGraphicsCaps().maxVertexAttributes = 4;
    LogCapture log;
    SetupVertexAttributes(Api(), *device, 0x1f, *wide, streams, 0, 1, 0);
    // The capability record is global, so the limit is restored before the check, whatever its
    // outcome.
    GetGraphicsCaps().maxVertexAttributes = saved;
    EXPECT_NE(log.GetConsoleText().find("OpenGL warning: Trying to bind too many vertex attributes (got 4 max is 4)."),
              std::string::npos);
    device->DeleteBuffer(vertices);
}

TEST_F(GfxDeviceGLESVertexInput, DeclarationsMergeAtTheEndOfTheFrame)
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelNormal] = {2, 8, kChannelFormatSNorm8, 4};
    VertexDeclarationCacheGLES& cache = device->GetVertexDeclarationCache();
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    // At least one, since other declarations may be waiting as well.
    EXPECT_GE(cache.GetPendingCount(), 1u);
    device->EndFrame();
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    // The merge must keep the object itself: a pointer handed out before EndFrame has to stay
    // valid, and an equal layout must find it again.
    EXPECT_EQ(device->GetVertexDeclaration(layout), declaration);
}
