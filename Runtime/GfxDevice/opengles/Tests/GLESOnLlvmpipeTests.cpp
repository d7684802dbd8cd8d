// The GL layer's allocation, blits and buffer renaming on llvmpipe, with one
// device for the suite.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

namespace
{
// Runs the GL layer against a real software driver, with one device created for the suite and
// shared by its tests. Some tests call the GLESApi directly to make framebuffers and textures;
// others go through the device's buffers and dynamic VBO, then look at GL names, fences or mapped
// bytes. Because GL state and the buffer pool outlive a test, each one starts with a drained error
// queue and frees the objects it made.
class GLESOnLlvmpipe : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LogCapture quiet;
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    }
    static void TearDownTestSuite()
    {
        FENRA_DELETE(device, kMemGfxDevice);
        // Cleared so that SetUp's null check can't pass on a deleted device.
        device = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(device, nullptr);
        // GL may hold several error flags and glGetError clears one per call. Draining them here
        // keeps an error left by one test from failing the next.
        while (Api().gl.glGetError() != GL_NO_ERROR)
        {
        }
    }
    static GLESApi& Api() { return device->GetApi(); }

    // A framebuffer with one colour renderbuffer.
    GLESContextName Framebuffer(int samples, int size, uint32_t& renderbuffer)
    {
        renderbuffer = Api().CreateRenderbuffer(samples, kGfxFormatRGBA8UNorm, size, size);
        const GLESContextName framebuffer = Api().GenFramebuffer();
        // Slot 0 is the draw binding, the one the attachment call below works on. The framebuffer
        // stays bound on return, so a caller can clear it at once; the caller also deletes both it
        // and the renderbuffer.
        Api().BindFramebuffer(0, framebuffer);
        Api().gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        EXPECT_EQ(Api().gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        return framebuffer;
    }

    static inline GfxDeviceGLES* device = nullptr;
};
} // namespace

TEST_F(GLESOnLlvmpipe, ScaledMultisampleBlitResolvesThroughTheIntermediate)
{
    ASSERT_FALSE(GetGraphicsCaps().gles.hasScaledResolve) << "ES 3 resolves only at the same size";
    uint32_t sourceStorage = 0, intermediateStorage = 0, destinationStorage = 0;
    GLESContextName source = Framebuffer(4, 512, sourceStorage);
    // This must come before the next Framebuffer() call, which would take over the draw binding
    // and so the clear.
    Api().gl.glClearColor(1, 0, 0, 1);
    Api().gl.glClear(GL_COLOR_BUFFER_BIT);
    GLESContextName intermediate = Framebuffer(1, 512, intermediateStorage);
    GLESContextName destination = Framebuffer(1, 256, destinationStorage);
    // The helper left the destination bound. Going back to the default framebuffer means the blit
    // has to bind what it needs itself.
    Api().BindFramebuffer(0, {0, Api().contextHandle});

    // Four samples at 512 go to one sample at 256. ES 3 demands equal rectangles for a resolve, so
    // the samples are first resolved at 512 into the intermediate, and that single-sample image is
    // then scaled to 256.
    Api().BlitFramebuffer(source, kGLESReadBufferColor0, destination, intermediate, {0, 0, 512, 512},
                          {0, 0, 256, 256}, kGLESBlitColor);
    EXPECT_EQ(Api().gl.glGetError(), GLenum(GL_NO_ERROR));

    Api().BindFramebuffer(1, destination);
    uint8_t pixel[4] = {};
    Api().gl.glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);
    // The destination is unbound from the read slot before it is deleted.
    Api().BindFramebuffer(1, {0, Api().contextHandle});
    for (GLESContextName* framebuffer : {&source, &intermediate, &destination})
        Api().DeleteFramebuffer(*framebuffer, {0, Api().contextHandle});
    for (uint32_t* renderbuffer : {&sourceStorage, &intermediateStorage, &destinationStorage})
        Api().DeleteRenderbuffer(*renderbuffer);
}

TEST_F(GLESOnLlvmpipe, AllocationUploadsAndTargets)
{
    // Ten levels are the full chain of a 512 texture, from 512 down to 1.
    uint32_t etc = Api().CreateTexture(GL_TEXTURE_2D, 119, 10, 1, 512, 512, 1);
    GLint immutableLevels = 0;
    Api().BindTextureOnActiveUnit(etc, GL_TEXTURE_2D);
    Api().gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &immutableLevels);
    // Without max level control the chain is expected to stop at eight levels: 512 >> 7 = 4, the
    // size of one compressed block.
    EXPECT_EQ(immutableLevels, GetGraphicsCaps().gles.hasMaxLevelControl ? 10 : 8);
    EXPECT_EQ(Api().gl.glGetError(), GLenum(GL_NO_ERROR));

    uint32_t cube = Api().CreateTexture(GL_TEXTURE_CUBE_MAP, kGfxFormatRGBA8UNorm, 1, 1, 4, 4, 1);
    const uint8_t face[4 * 4 * 4] = {};
    // One whole cube face, 4 * 4 texels of 4 bytes, which is the 64 bytes of the array.
    Api().UploadTextureLevel(cube, GL_TEXTURE_CUBE_MAP, 3, kGfxFormatRGBA8UNorm, 0, 4, 4, 1, sizeof(face), face);
    // A compressed region must start on a block boundary and cover whole blocks. This one is the
    // single 4x4 block at (4, 4), whose 8 bytes come from the start of the same zeroed array.
    Api().UploadTextureRegion(etc, GL_TEXTURE_2D, 119, 0, 4, 4, 0, 4, 4, 1, 8, face);
    Api().GenerateMipmaps(cube, GL_TEXTURE_CUBE_MAP);
    EXPECT_EQ(Api().gl.glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(Api().GetTextureTarget(kTexDimCube, cube), GLenum(GL_TEXTURE_CUBE_MAP));
    Api().DeleteTexture(etc);
    Api().DeleteTexture(cube);
    EXPECT_EQ(Api().gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLESOnLlvmpipe, DynamicBuffersRenameWhileTheGPUReads)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasSyncObjects);
    GfxBuffer* buffer = device->CreateBuffer({4096, kGfxBufferUsageDynamic, 16, 0, kGfxBufferTargetVertex}, nullptr, 0);
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    void* data = device->BeginBufferWrite(buffer, 0, 0);
    ASSERT_NE(data, nullptr);
    std::memset(data, 1, 4096);
    device->EndBufferWrite(buffer, 4096);
    const uint32_t first = gles->GetGLName();
    // No draw is issued, so the use is recorded by hand. From here the buffer counts as read by
    // the GPU, and the next write may not touch its storage.
    gles->GetDataBuffer()->RecordUse();
    data = device->BeginBufferWrite(buffer, 0, 0);
    ASSERT_NE(data, nullptr);
    std::memset(data, 2, 4096);
    device->EndBufferWrite(buffer, 4096);
    EXPECT_NE(gles->GetGLName(), first) << "the second write in the frame takes another GL buffer";
    EXPECT_EQ(Api().gl.glGetError(), GLenum(GL_NO_ERROR));

    BufferManagerGLES& pool = BufferManagerGLES::Get();
    // Taken before the loop: the check asks whether this frame has completed after three more, not
    // whether the GPU has caught up with the newest one.
    const uint32_t usedIn = pool.GetCurrentFrame();
    for (int frame = 0; frame < 3; ++frame)
    {
        Api().Submit(1);
        pool.AdvanceFrame();
    }
    EXPECT_GE(pool.GetCompletedFrame(), usedIn) << "the fences of finished frames are signalled";
    device->DeleteBuffer(buffer);
}

namespace
{
// The bytes of a GL buffer range, mapped for reading.
std::vector<uint8_t> ReadBack(GLESApi& api, GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    // If mapping fails the bytes stay zero at the requested size, so the comparison with a pattern
    // fails instead of reading a null pointer. The copy-read target is used because it leaves the
    // vertex and index bindings alone.
    std::vector<uint8_t> bytes(size);
    api.gl.glBindBuffer(GL_COPY_READ_BUFFER, static_cast<BufferGLES*>(buffer)->GetGLName());
    if (const void* mapped = api.gl.glMapBufferRange(GL_COPY_READ_BUFFER, offset, size, GL_MAP_READ_BIT))
    {
        std::memcpy(bytes.data(), mapped, size);
        api.gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
    }
    api.gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

// Bytes step by 7 and wrap at 256, for example 50, 57, 64 for seed 50. As 7 shares no factor with
// 256, no value repeats within 256 bytes, so data read at a wrong offset shows up.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}
} // namespace

TEST_F(GLESOnLlvmpipe, DynamicVBOChunksInSharedBuffersReadBackAsWritten)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.useSharedDynamicBuffers);
    GenericDynamicVBO& vbo = static_cast<GenericDynamicVBO&>(device->GetDynamicVBO());
    ASSERT_EQ(vbo.GetMode(), kDynamicVBOSharedBuffers);

    uint64_t allocationsAfterFirstFrame = 0;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Seeds 0, 50 and 100 give each frame other bytes, so contents left from an earlier frame
        // can't pass as this frame's.
        const uint8_t seed = uint8_t(frame * 50);
        DynamicVBOChunkHandle indexed, plain;
        // Five vertices of 12 bytes and six 16-bit indices: 60 and 12 bytes, the sizes of the
        // patterns below.
        ASSERT_TRUE(vbo.GetChunk16(12, 5, 6, kPrimitiveTriangles, indexed));
        const std::vector<uint8_t> vertices = Pattern(60, seed), indices = Pattern(12, seed + 1);
        std::memcpy(indexed.vertexPointer, vertices.data(), vertices.size());
        std::memcpy(indexed.indexPointer, indices.data(), indices.size());
        // The chunk is released with the counts really written, before its record is looked up and
        // its buffer mapped for reading.
        vbo.ReleaseChunk(indexed, 5, 6);
        ASSERT_TRUE(vbo.GetChunk(16, 3, 0, 0, kPrimitiveTriangles, plain));
        const std::vector<uint8_t> more = Pattern(48, seed + 2);
        std::memcpy(plain.vertexPointer, more.data(), more.size());
        vbo.ReleaseChunk(plain, 3, 0);

        const DynamicVBOChunk* first = vbo.GetChunkRecord(indexed, false);
        const DynamicVBOChunk* second = vbo.GetChunkRecord(plain, false);
        ASSERT_EQ(first->vertexBuffer, second->vertexBuffer) << "both chunks share one buffer";
        // Offset 64 is vertex 4 at stride 16, so the chunk can be addressed by a whole base
        // vertex; 60 could not.
        EXPECT_EQ(second->vertexOffset, 64u) << "60 bytes rounded up to the stride 16";
        EXPECT_EQ(ReadBack(Api(), first->vertexBuffer, first->vertexOffset, 60), vertices);
        EXPECT_EQ(ReadBack(Api(), first->indexBuffer, first->indexOffset, 12), indices);
        EXPECT_EQ(ReadBack(Api(), second->vertexBuffer, second->vertexOffset, 48), more);
        EXPECT_EQ(Api().gl.glGetError(), GLenum(GL_NO_ERROR));

        // The step comes after the read-back, while the chunk handles still belong to the current
        // frame.
        device->DynamicVBOFrameStep(DynamicVBO::AdvanceMainThreadFrame());
        // The first frame may have to create its buffers, so the baseline is taken after it. Both
        // counts are read after a frame step, and the two later frames must live on pooled
        // buffers.
        if (frame == 0)
            allocationsAfterFirstFrame = BufferManagerGLES::Get().GetAllocationCount();
    }
    EXPECT_EQ(BufferManagerGLES::Get().GetAllocationCount(), allocationsAfterFirstFrame)
        << "steady frames make no GL buffer";
}
