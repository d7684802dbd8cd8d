// Streamed textures on llvmpipe, directly and from the render thread: a
// Texture2D and a Cubemap whose pixels lie in a stream file are read through
// the asynchronous upload when awoken, and their device textures read back
// those pixels.
#include <gtest/gtest.h>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Tests/TextureObjectsThroughTheDevice.h"
#include "Tests/Support/ScopedAsyncReadManager.h"

namespace
{
constexpr const char* kLlvmpipeStreamPath = "mem:/streams/llvmpipe.resS";

using StreamedTexturesThroughTheDevice = TextureObjectsThroughTheDevice;

TEST_F(StreamedTexturesThroughTheDevice, Texture2DAndCubemapReadBackTheirStreamedPixels)
{
    ScopedAsyncReadManager reads;
    std::vector<uint8_t> stream(4096 + 6 * 4 * 4 * 4);
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = uint8_t(i * 29 + 3);
    GetFileSystem()->GetMemoryFileSystem().Create(kLlvmpipeStreamPath, false)->data->Write(0, stream.size(), stream.data());

    Texture2D& texture = Make<Texture2D>();
    Cubemap& cube = Make<Cubemap>();
    struct Streamed
    {
        Texture2D* texture;
        int side;
        int images;
        uint64_t offset;
    };
    for (const Streamed& s : {Streamed{&texture, 8, 1, 0}, Streamed{&cube, 4, 6, 4096}})
    {
        StoredTexture2D stored;
        stored.width = stored.height = s.side;
        stored.imageCount = s.images;
        stored.dimension = s.images == 6 ? kTexDimCube : kTexDim2D;
        stored.completeImageSize = s.side * s.side * 4;
        stored.bytes.clear();
        stored.stream = {uint32_t(s.offset), uint32_t(s.side * s.side * 4 * s.images), core::string(kLlvmpipeStreamPath, kMemTest)};
        ConvertingReadObject(StoreRecord(stored, "Texture2D"), *s.texture);
        s.texture->PrepareAfterLoad();
        s.texture->AwakeAfterLoad(kAwakeAfterLoad);
        // A render thread waits for the upload in its own time.
        device->FinishCommands();
        ASSERT_TRUE(AsyncUploadManager::IsRequestDone(s.texture->GetUploadRequest(), s.texture->GetUploadTicket()));
    }
    const auto bytes = [&](uint64_t offset, size_t size) {
        return std::vector<uint8_t>(stream.begin() + offset, stream.begin() + offset + size);
    };
    EXPECT_EQ(bytes(0, 8 * 8 * 4), ReadTexture(texture.GetNativeTexturePointer(), 8, 8, -1, -1));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(bytes(4096 + face * 64, 64), ReadTexture(cube.GetNativeTexturePointer(), 4, 4, face, -1)) << face;
    // Idle again: the ring is gone.
    EXPECT_FALSE(GetAsyncUploadManager().GetRing().HasBuffer());
    GetFileSystem()->DeletePath(kLlvmpipeStreamPath, false);
}
}
