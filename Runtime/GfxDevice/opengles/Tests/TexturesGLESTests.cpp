// Texture operations of the OpenGL ES device on the fake GL: level walks of
// uploads, sparse tiles, copies and their messages, deletion with bound units,
// native textures and callback updates.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GfxTextureUpdate.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr GfxFormat kBC7 = 106;

// Remembers the texture IDs a test takes, so TearDown can delete them even when an ASSERT ends the
// test early.
class TexturesOnFakeGL : public DeviceOnFakeGL
{
protected:
    // Also passes IDs that a test has already deleted or that never got an upload, so
    // DeleteTexture has to accept an ID without a texture behind it.
    void TearDown() override
    {
        for (TextureID id : textures)
            device->DeleteTexture(id);
    }
    TextureID NewTexture()
    {
        textures.push_back(device->AllocateTextureID());
        return textures.back();
    }
    // (level, width, height) of every level upload since the last ClearCalls
    // (into storage allocated first: the formats are immutable on this GL).
    std::vector<std::vector<double>> Levels(int targetIndex = -1) const
    {
        // The recorded arguments follow glTexSubImage2D: 0 is the target, 1 the level, 4 the
        // width, 5 the height and the last one the pixel pointer. A negative targetIndex takes
        // uploads to every target; 0 to 5 picks one cube face.
        std::vector<std::vector<double>> levels;
        for (const auto& call : fakeGL->ArgumentsOf("glTexSubImage2D"))
            if (targetIndex < 0 || call[0] == GL_TEXTURE_CUBE_MAP_POSITIVE_X + targetIndex)
                levels.push_back({call[1], call[4], call[5]});
        return levels;
    }
    std::vector<TextureID> textures;
};

TEST_F(TexturesOnFakeGL, Upload2DWalksEveryLevelAndStopsAtTheEndOfTheData)
{
    const TextureID id = NewTexture();
    // 131072 bytes, more than the 87388 the nine levels take together, so the first upload is
    // never cut short.
    std::vector<uint8_t> data(256 * 64 * 4 * 2, 0);
    device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 256, 64, kGfxFormatRGBA8UNorm, 9, 0);
    // Each side halves on its own and stops at 1: 256x64 reaches 4x1 at level 6, and only the
    // width shrinks after that.
    const std::vector<std::vector<double>> expected = {{0, 256, 64}, {1, 128, 32}, {2, 64, 16}, {3, 32, 8},
                                                       {4, 16, 4},   {5, 8, 2},    {6, 4, 1},   {7, 2, 1},
                                                       {8, 1, 1}};
    EXPECT_EQ(Levels(), expected);

    GL().ClearCalls();
    LogCapture log;
    // Level 0 takes 65536 bytes and leaves 100, while level 1 needs 128 * 32 * 4 = 16384, so the
    // walk ends after one level.
    device->UploadTexture2D(id, kTexDim2D, data.data(), 256 * 64 * 4 + 100, 256, 64, kGfxFormatRGBA8UNorm, 9, 0);
    EXPECT_EQ(Levels().size(), 1u) << "the second level does not fit the data given";
    ASSERT_EQ(log.GetEntries().size(), 1u) << "reported once per upload";
}

TEST_F(TexturesOnFakeGL, CubeUploadWalksSixFacesEachWithItsChain)
{
    const TextureID id = NewTexture();
    // Bytes of one face with both its levels, (64 + 16) * 4 = 320, which is also the stride from
    // one face to the next.
    const int faceBytes = (8 * 8 + 4 * 4) * 4;
    std::vector<uint8_t> data(size_t(faceBytes) * 6, 0);
    device->UploadTextureCube(id, data.data(), int(data.size()), faceBytes, 8, kGfxFormatRGBA8UNorm, 2, 0);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Levels(face), (std::vector<std::vector<double>>{{0, 8, 8}, {1, 4, 4}})) << "face " << face;
    const auto uploads = GL().ArgumentsOf("glTexSubImage2D");
    ASSERT_EQ(uploads.size(), 12u);
    // With two levels per face, upload 0 is level 0 of the first face and upload 2 level 0 of the
    // second. This holds only while the walk finishes a face before it starts the next.
    EXPECT_EQ(uploads[2].back() - uploads[0].back(), faceBytes) << "the next face starts one stride on";
    EXPECT_EQ(device->GetNativeTexturePointer(id) != nullptr, true);
}

TEST_F(TexturesOnFakeGL, CompressedUploadWithoutADecoderUploadsNothing)
{
    const TextureID id = NewTexture();
    std::vector<uint8_t> data(16 * 16, 0);
    // The capabilities are global, so the old value is put back before the check and later tests
    // see the format as it was.
    const uint32_t savedBC7 = GetGraphicsCaps().formatUsage[kBC7];
    GetGraphicsCaps().formatUsage[kBC7] = 0;
    LogCapture log;
    device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 16, 16, kBC7, 1, 0);
    GetGraphicsCaps().formatUsage[kBC7] = savedBC7;
    // Both upload functions are counted, so neither the compressed data nor a converted copy may
    // reach GL.
    EXPECT_EQ(GL().CallCount("glTexSubImage2D") + GL().CallCount("glCompressedTexSubImage2D"), 0);
}

TEST_F(TexturesOnFakeGL, SparseTilesCommitReleaseAndClipToTheLevel)
{
    const TextureID failed = NewTexture();
    // The page size the fake GL reports for the format, which becomes the tile size once a sparse
    // texture can be created.
    GL().internalFormatAnswers[GL_VIRTUAL_PAGE_SIZE_X_EXT] = 128;
    GL().internalFormatAnswers[GL_VIRTUAL_PAGE_SIZE_Y_EXT] = 128;
    {
        LogCapture log;
        // Creation fails here and answers with a tile of 1x1, although GL reports pages of 128.
        // The width of 200 is no multiple of the page, and the extension is added only further
        // down.
        const SparseTextureInfo info = device->CreateSparseTexture(failed, 200, 256, kGfxFormatRGBA8UNorm, 9);
        EXPECT_EQ(info.tileWidth, 1);
        EXPECT_EQ(info.tileHeight, 1);
    }
    std::vector<uint8_t> tile(128 * 128 * 4, 0);
    GL().ClearCalls();
    device->UploadSparseTextureTile(failed, 0, 0, 0, tile.data(), int(tile.size()), 128 * 4);
    EXPECT_EQ(GL().CallCount("glTexSubImage2D") + GL().CallCount("glTexPageCommitment"), 0) << "no entry, no work";

    // Kept so that the end of the test can restore the list and load the entry points again
    // without the sparse extension.
    const std::vector<std::string> extensions = GL().extensions;
    GL().extensions.push_back("GL_EXT_sparse_texture");
    Api().LoadEntryPoints(kGfxLevelES3);
    const TextureID sparse = NewTexture();
    // Levels 0 to 2 are sparse, which makes level 3 the first one that is not.
    GL().textureParameters[GL_NUM_SPARSE_LEVELS_EXT] = 3;
    const SparseTextureInfo info = device->CreateSparseTexture(sparse, 256, 256, kGfxFormatRGBA8UNorm, 9);
    EXPECT_EQ(info.tileWidth, 128);
    EXPECT_EQ(info.tileHeight, 128);

    GL().ClearCalls();
    // Tile coordinates count pages, not pixels: tile (1, 1) starts at pixel (128, 128). The page
    // is committed and then filled.
    device->UploadSparseTextureTile(sparse, 1, 1, 0, tile.data(), int(tile.size()), 128 * 4);
    EXPECT_EQ(GL().ArgumentsOf("glTexPageCommitment").at(0),
              (std::vector<double>{GL_TEXTURE_2D, 0, 128, 128, 0, 128, 128, 1, GL_TRUE}));
    EXPECT_EQ(GL().ArgumentsOf("glTexSubImage2D").at(0)[4], 128);

    GL().ClearCalls();
    // Level 2 of 256 is 256 >> 2 = 64 wide, so the 128x128 tile is clipped to 64x64 while its rows
    // still lie 512 bytes apart.
    device->UploadSparseTextureTile(sparse, 0, 0, 2, tile.data(), int(tile.size()), 128 * 4);
    const auto narrow = GL().ArgumentsOf("glTexSubImage2D").at(0);
    EXPECT_EQ(narrow[4], 64) << "level 2 is 64 wide, narrower than a page";
    EXPECT_EQ(narrow[5], 64);

    GL().ClearCalls();
    // Null data turns the call into a release: the same commitment call with GL_FALSE as its last
    // argument.
    device->UploadSparseTextureTile(sparse, 0, 0, 1, nullptr, 0, 0);
    EXPECT_EQ(GL().ArgumentsOf("glTexPageCommitment").at(0).back(), GL_FALSE) << "null data releases";
    GL().ClearCalls();
    device->UploadSparseTextureTile(sparse, 0, 0, 3, nullptr, 0, 0);
    EXPECT_TRUE(GL().calls.empty()) << "levels from the first non-sparse one are never released";
    // Undoes the answers given to the fake GL; the extension list has to be back before the entry
    // points are loaded again.
    GL().textureParameters.erase(GL_NUM_SPARSE_LEVELS_EXT);
    GL().internalFormatAnswers.clear();
    GL().extensions = extensions;
    Api().LoadEntryPoints(kGfxLevelES3);
}

TEST_F(TexturesOnFakeGL, CopiesCheckBothTexturesAndTheirFormatGroups)
{
    GetGraphicsCaps().copyTextureSupport = 1;
    std::vector<uint8_t> data(256 * 128 * 8, 0);
    const TextureID source = NewTexture();
    const TextureID destination = NewTexture();
    const TextureID half = NewTexture();
    // Ten levels are one more than 256x128 needs to reach 1x1 at level 8. Level 9 is therefore a
    // size that shifts to zero and has to be raised to 1.
    device->UploadTexture2D(source, kTexDim2D, data.data(), int(data.size()), 256, 128, kGfxFormatRGBA8UNorm, 10, 0);
    device->UploadTexture2D(destination, kTexDim2D, data.data(), int(data.size()), 256, 128, kGfxFormatRGBA8UNorm, 10,
                            0);
    device->UploadTexture2D(half, kTexDim2D, data.data(), int(data.size()), 4, 4, kGfxFormatRGBA16SFloat, 1, 0);

    GL().ClearCalls();
    device->CopyTextureSlice(source, 0, 9, destination, 0, 9);
    // In glCopyImageSubData six arguments describe the source and six the destination, so the
    // width is argument 12 and the height 13.
    const auto copy = GL().ArgumentsOf("glCopyImageSubData").at(0);
    EXPECT_EQ(copy[12], 1) << "mip 9 of 256 is 1 wide";
    EXPECT_EQ(copy[13], 1) << "and of 128 at least 1 high";

    struct Case
    {
        TextureID from, to;
        const char* message;
    };
    // In turn: an ID that was allocated but never uploaded, an ID that was never allocated, and
    // two existing textures whose pixels take 4 and 8 bytes. The two numbers in the last message
    // are GL_RGBA8 and GL_RGBA16F.
    const Case cases[] = {
        {NewTexture(), destination, "could not find source GL texture object"},
        {source, 999999, "could not find destination GL texture object"},
        {source, half, "OpenGL internal formats: src=32856, blockSize=4 ; dst=34842, blockSize=8"},
    };
    for (const Case& c : cases)
    {
        GL().ClearCalls();
        LogCapture log;
        device->CopyTexture(c.from, c.to);
        // A refused copy leaves exactly one message and never reaches GL.
        ASSERT_EQ(log.GetEntries().size(), 1u) << c.message;
        EXPECT_NE(log.GetEntries()[0].message.find(c.message), std::string::npos) << log.GetEntries()[0].message;
        EXPECT_EQ(GL().CallCount("glCopyImageSubData"), 0);
    }
}

TEST_F(TexturesOnFakeGL, DeletedTexturesRebindTheirUnitsAndNativeOnesStayAlive)
{
    std::vector<uint8_t> data(4 * 4 * 4, 0);
    const TextureID first = NewTexture();
    device->UploadTexture2D(first, kTexDim2D, data.data(), int(data.size()), 4, 4, kGfxFormatRGBA8UNorm, 1, 0);
    // The native pointer is the GL name cast to a pointer, not an address to read from.
    const uint32_t name = uint32_t(uintptr_t(device->GetNativeTexturePointer(first)));
    const GfxTextureBinding bound[] = {{0, first}, {3, first}};
    device->SetTextures(0, 2, bound);
    // The device must forget that units 0 and 3 hold this name. If it kept them, binding another
    // texture with the same name would look redundant and be skipped.
    device->DeleteTexture(first);

    const TextureID second = NewTexture();
    // Gives the deleted name to a new ID, as happens when GL hands out a freed name again.
    device->RegisterNativeTexture(second, intptr_t(name));
    GL().ClearCalls();
    const GfxTextureBinding again[] = {{0, second}, {3, second}};
    device->SetTextures(0, 2, again);
    EXPECT_EQ(GL().CallCount("glBindTexture"), 2) << "both units bind the reused name again";

    GL().ClearCalls();
    device->UnregisterNativeTexture(second);
    EXPECT_EQ(GL().CallCount("glDeleteTextures"), 0) << "the native texture belongs to its creator";
    EXPECT_EQ(device->GetNativeTexturePointer(second), nullptr);
}

// Passed to the callback as user data; it also owns the pixels the callback supplies, so it has to
// live until the update returns.
struct CallbackLog
{
    std::vector<int> events;
    GfxTextureUpdateParams seen = {};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(8 * 2 * 4, 7);
};

void UpdateTexture(int event, void* data)
{
    GfxTextureUpdateParams& params = *static_cast<GfxTextureUpdateParams*>(data);
    CallbackLog& log = *static_cast<CallbackLog*>(params.userData);
    log.events.push_back(event);
    // Copied on every event, so after the update seen holds the block of the last event.
    log.seen = params;
    if (event == kGfxTextureUpdateBegin)
        params.texData = log.pixels.data();
}

TEST_F(TexturesOnFakeGL, CallbackUpdatesFillTheBlockAndUploadMipZero)
{
    std::vector<uint8_t> data(8 * 2 * 4, 0);
    const TextureID id = NewTexture();
    device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 8, 2, kGfxFormatRGBA8UNorm, 1, 0);
    CallbackLog log;
    GL().ClearCalls();
    device->UpdateTextureFromCallback(UpdateTexture, id, &log);
    EXPECT_EQ(log.events, (std::vector<int>{7, 8}));
    EXPECT_EQ(log.seen.width, 8);
    EXPECT_EQ(log.seen.height, 2);
    EXPECT_EQ(log.seen.bytesPerPixel, 4);
    const auto upload = GL().ArgumentsOf("glTexSubImage2D").at(0);
    // The upload reads straight from the buffer the callback supplied.
    EXPECT_EQ(upload.back(), double(uintptr_t(log.pixels.data())));

    CallbackLog none;
    device->UpdateTextureFromCallback(UpdateTexture, 999999, &none);
    EXPECT_TRUE(none.events.empty()) << "no record, no callback";
}
} // namespace

TEST_F(TexturesOnFakeGL, GenerateMipsRegeneratesTheSurfaceTexture)
{
    RenderSurfaceBase* surface =
        device->CreateRenderColorSurface(device->AllocateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, kSurfaceMipmaps);
    GL().ClearCalls();
    device->GenerateMips(surface);
    // A null surface is ignored, so the single glGenerateMipmap counted below comes from the first
    // call.
    device->GenerateMips(nullptr);
    EXPECT_EQ(GL().CallCount("glGenerateMipmap"), 1);
    device->DestroyRenderSurface(surface);
}
