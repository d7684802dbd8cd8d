// Texture2DArray, Texture3D and CubemapArray: creation checks, mip rebuilds,
// uploads, stored forms with their refusals, and streamed requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The fields after the Texture part of the three stored forms, any of them
// left out; so that a test can store any header.
struct StoredVolume
{
    enum Kind
    {
        kArray,
        kVolume,
        kCubeArray
    };
    // The defaults describe a consistent array: 4 x 4 RGBA32 is 64 bytes a layer, and two layers
    // give the 128 of both dataSize and bytes. A test that changes the size, format or mip count
    // has to adjust those two as well, unless the mismatch is what it tests.
    Kind kind = kArray;
    core::string name{"Stored", kMemTest};
    int32_t width = 4, height = 4, depth = 2, format = kTexFormatRGBA32, mipCount = 1;
    bool mipMap = false;
    uint32_t dataSize = 128;
    bool readable = true;
    // Used for volumes only; the other two kinds are written as version 1 whatever this holds.
    int16_t version = 2;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(128, 0x22);
    StreamingInfo stream;

    // Writes the fields in stored order, branching where the three kinds differ. A field added to
    // one of the real classes has to be added here at the same place for the records to keep
    // describing that class.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kind == kVolume ? version : 1);
        int32_t fallback = kTexFormatRGBA32;
        bool downscale = false;
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(fallback, "m_ForcedFallbackFormat");
        transfer.Transfer(downscale, "m_DownscaleFallback");
        transfer.Align();
        transfer.Transfer(width, "m_Width");
        // A cube array stores no height, as its faces are square, and its depth field is written
        // as the number of cubes. Whatever height holds is ignored for that kind.
        if (kind != kCubeArray)
        {
            transfer.Transfer(height, "m_Height");
            transfer.Transfer(depth, "m_Depth");
        }
        else
            transfer.Transfer(depth, "m_CubemapCount");
        transfer.Transfer(format, "m_Format");
        // A version 1 volume stores only whether it has mips, so the reader must work out the
        // count itself; version 2 stores the count. The flag is a single byte, hence the alignment
        // before the next 32-bit field.
        if (kind == kVolume && version == 1)
            transfer.Transfer(mipMap, "m_MipMap", kAlignBytesFlag);
        else
            transfer.Transfer(mipCount, "m_MipCount", kind == kVolume ? kAlignBytesFlag : kNoTransferMetaFlags);
        transfer.Transfer(dataSize, "m_DataSize");
        GLTextureSettings settings;
        transfer.Transfer(settings, "m_TextureSettings");
        int32_t colorSpace = 0;
        // Volumes carry no colour space field.
        if (kind != kVolume)
            transfer.Transfer(colorSpace, "m_ColorSpace");
        transfer.Transfer(readable, "m_IsReadable", kAlignBytesFlag);
        // The length comes from the bytes themselves and not from dataSize, so a test can store a
        // header that promises more than the record holds.
        int32_t length = int32_t(bytes.size());
        transfer.TransferTypelessDataHeader(length, "image data");
        transfer.TransferTypelessData(length, bytes.data());
        transfer.TransferStreamingInfo("m_StreamData", stream);
    }
};

// Capabilities of a device with 2D arrays, cube arrays and volumes, 2048 layers.
class TextureArraysTest : public TextureTest
{
protected:
    // With 2048 layers a cube array can hold 2048 / 6 = 341 cubes, the limit that the cube tests
    // rely on. Tests that switch a capability off do so after this has run.
    TextureArraysTest()
    {
        Caps().shaderCaps |= kGfxCaps2DArrays | kGfxCapsCubeArrays;
        Caps().maxTextureArraySlices = 2048;
        Caps().has3DTextures = true;
    }
    // Stores the header under the class name that fits its kind and reads it into a new T through
    // the converting reader. T has to match stored.kind, since nothing here checks it. The cube
    // array's class record has no registered name, so the placeholder that the record reports is
    // used.
    template<typename T>
    T& Read(StoredVolume& stored)
    {
        const char* typeName = stored.kind == StoredVolume::kArray    ? "Texture2DArray"
                               : stored.kind == StoredVolume::kVolume ? "Texture3D"
                                                                      : "[UNREGISTERED]";
        T& texture = Make<T>();
        ConvertingReadObject(StoreRecord(stored, typeName), texture);
        return texture;
    }
    // The count is the caller's and may go past GetDataSize, as the volume test does to reach the
    // spare pixel. The texture must still have its buffer.
    static bool AllBytesAre(const BufferedTexture& texture, uint64_t count, uint8_t value)
    {
        return std::all_of(texture.GetData(), texture.GetData() + count, [=](uint8_t b) { return b == value; });
    }
};

TEST_F(TextureArraysTest, ArrayCreationChecksInOrderAndFillsWithFF)
{
    struct Case
    {
        int width, height, depth;
        TextureFormat format;
        const char* message;
    };
    // Each row breaks at least one rule, and the message shows which check comes first: 0 x 0 x 0
    // is reported for its width, not its height or depth. The last row has valid dimensions, but
    // 2048 * 2048 * 16 bytes * 32 layers is 2^31, so exactly 2GB is already refused.
    const Case cases[] = {
        {4, 4, 0, kTexFormatRGBA32, "Texture2DArray has out of range depth (got 0 max supported 2048)"},
        {4, 4, 2049, kTexFormatRGBA32, "Texture2DArray has out of range depth (got 2049 max supported 2048)"},
        {0, 0, 0, kTexFormatRGBA32, "Texture2DArray has out of range width (got 0 max supported 4096)"},
        {4, 4097, 1, kTexFormatRGBA32, "Texture2DArray has out of range height (got 4097 max supported 4096)"},
        {4, 4, 1, 37, "Invalid texture format (37) for Texture2DArray"},
        {2048, 2048, 32, kTexFormatRGBAFloat, "Texture2DArray is too large; only support up to 2GB sizes"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Texture2DArray& array = Make<Texture2DArray>();
        EXPECT_FALSE(array.InitTexture(c.width, c.height, c.depth, c.format, false)) << c.message;
        EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
        // A refused creation leaves no buffer behind.
        EXPECT_EQ(nullptr, array.GetData());
    }
    Texture2DArray& array = Make<Texture2DArray>();
    ASSERT_TRUE(array.InitTexture(4, 4, 3, kTexFormatRGBA32, true));
    EXPECT_EQ(3, array.GetMipmapCount());
    // Levels of 4 x 4, 2 x 2 and 1 x 1 take 64 + 16 + 4 = 84 bytes. The slice size covers the
    // whole mip chain of one layer, and three layers make 252.
    EXPECT_EQ(84u, array.GetSliceSize());
    EXPECT_EQ(252u, array.GetDataSize());
    EXPECT_TRUE(AllBytesAre(array, 252, 0xFF));

    // The capability is removed only now because the cases above need it: without it this
    // otherwise valid 4 x 4 x 1 request fails with the support message.
    Caps().shaderCaps &= ~kGfxCaps2DArrays;
    LogCapture log;
    EXPECT_FALSE(Make<Texture2DArray>().InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.HasMessage("Texture2DArray is not supported on this platform/GPU"));
}

TEST_F(TextureArraysTest, VolumeCreationChecksInOrderAndFillsWithCD)
{
    struct Case
    {
        int npotSupport;
        int width, height, depth;
        TextureFormat format;
        const char* message;
    };
    // The first row is both non-power-of-two and compressed and is reported for its size, so that
    // check precedes the format checks. The second row turns NPOT support on to get past it. The
    // last one is 1024 * 1024 * 512 * 4 = 2^31 bytes, again exactly the refused 2GB.
    const Case cases[] = {
        {0, 12, 16, 16, kTexFormatDXT1, "NPOT Texture3D is not supported (12x16x16)"},
        {2, 12, 16, 16, 37, "Invalid texture format (37) for Texture3D"},
        {2, 12, 16, 16, kTexFormatDXT1, "Texture3D does not support compressed formats (format 10)"},
        {2, 16, 16, 4096, kTexFormatRGBA32, "Texture3D has out of range width / height / depth (16x16x4096, max "
                                            "allowed 2048)"},
        {2, 16, 16, -1, kTexFormatRGBA32, "Texture3D has out of range width / height / depth (16x16x-1, max allowed "
                                          "2048)"},
        {2, 1024, 1024, 512, kTexFormatRGBA32, "Texture3D (1024x1024x512) is too large, currently up to 2GB is "
                                               "allowed"},
    };
    for (const Case& c : cases)
    {
        // The capability belongs to the fixture and outlives the loop, so the creation after it
        // runs with the last row's value.
        Caps().npotSupport = c.npotSupport;
        LogCapture log;
        Texture3D& volume = Make<Texture3D>();
        EXPECT_FALSE(volume.InitTexture(c.width, c.height, c.depth, c.format, false)) << c.message;
        // One entry means that creation stops at its first failed check.
        EXPECT_EQ(1u, log.GetEntries().size()) << c.message;
        EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
    }
    Texture3D& volume = Make<Texture3D>();
    ASSERT_TRUE(volume.InitTexture(16, 16, 16, kTexFormatRGBA32, true));
    EXPECT_EQ(5, volume.GetMipmapCount());
    // Five levels from 16 to 1 in all three dimensions: 16384 + 2048 + 256 + 32 + 4 = 18724. Depth
    // halves along with width and height, unlike in an array.
    EXPECT_EQ(18724u, volume.GetDataSize());
    // Reads four bytes past GetDataSize on purpose: the allocation has room for one more RGBA32
    // pixel, which is filled as well.
    EXPECT_TRUE(AllBytesAre(volume, 18728, 0xCD)) << "one spare pixel after the chain";
}

TEST_F(TextureArraysTest, CubeArrayCreationChecksAndSquareFaces)
{
    struct Case
    {
        int width, height, count;
        bool mipmaps;
        const char* message;
        int mipCount;
        uint64_t faceSize;
    };
    // A 64 x 32 request succeeds with 64 x 64 faces: the height must be in range but the width
    // sets the size. An 8 x 8 face with mips takes 256 + 64 + 16 + 4 = 340 bytes. 341 cubes need
    // 2046 layers and fit in 2048; 342 would need 2052. Rows with a message leave the last two
    // values at 0, as they are not compared.
    const Case cases[] = {
        {1, 1, 1, false, nullptr, 1, 4},
        {8, 8, 2, true, nullptr, 4, 340},
        {64, 32, 1, false, nullptr, 1, 64 * 64 * 4},
        {1, 1, 341, false, nullptr, 1, 4},
        {1, 1, 342, false, "TextureCubeArray has out of range cubemap count (got 342 max supported 341)", 0, 0},
        {0, 1, 1, false, "TextureCubeArray has out of range width (got 0 max supported 4096)", 0, 0},
        {4, 0, 1, false, "TextureCubeArray has out of range height (got 0 max supported 4096)", 0, 0},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        CubemapArray& cubes = Make<CubemapArray>();
        // Success is expected exactly for the rows without a message.
        EXPECT_EQ(c.message == nullptr, cubes.InitTexture(c.width, c.height, c.count, kTexFormatRGBA32, c.mipmaps));
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
            continue;
        }
        EXPECT_EQ(c.mipCount, cubes.GetMipmapCount()) << c.width << " " << c.count;
        EXPECT_EQ(c.faceSize, cubes.GetFaceSize()) << c.width << " " << c.count;
        EXPECT_EQ(c.faceSize * 6 * uint64_t(c.count), cubes.GetDataSize());
        EXPECT_TRUE(AllBytesAre(cubes, cubes.GetDataSize(), 0xFF));
        EXPECT_EQ(c.width, cubes.GetDataHeight()) << "faces are width x width";
    }
    // Read stores cube arrays under this same name, so the two have to change together.
    EXPECT_STREQ("[UNREGISTERED]", Make<CubemapArray>().GetClassTypeRecord()->className);
    EXPECT_EQ(-1, Make<CubemapArray>().GetClassTypeRecord()->persistentTypeID);
}

TEST_F(TextureArraysTest, CompressedDataIsNotRebuiltAndOneLevelIsLeftAlone)
{
    // One capture spans the three rebuilds, so the count at the end also shows that loading the
    // compressed volume logs nothing.
    LogCapture log;
    Texture2DArray& array = Make<Texture2DArray>();
    ASSERT_TRUE(array.InitTexture(8, 8, 2, kTexFormatETC2_RGBA8, true));
    array.RebuildMipMap();
    EXPECT_TRUE(log.HasMessage("Rebuilding mipmaps of compressed 2DArray textures is not supported"));
    CubemapArray& cubes = Make<CubemapArray>();
    ASSERT_TRUE(cubes.InitTexture(8, 8, 1, kTexFormatETC2_RGBA8, true));
    cubes.RebuildMipMap();
    EXPECT_TRUE(log.HasMessage("Rebuilding mipmaps of compressed CubemapArray textures is not supported"));
    // Only loaded data can give a compressed volume.
    StoredVolume stored;
    // Texture3D::InitTexture refuses compressed formats, so the volume has to come from a stored
    // record. DXT1 takes 8 bytes per 4 x 4 block: 32 for 8 x 8 and 8 for 4 x 4, which gives the 40
    // bytes of the two levels.
    stored.kind = StoredVolume::kVolume;
    stored.width = stored.height = 8;
    stored.depth = 1;
    stored.format = kTexFormatDXT1;
    stored.mipCount = 2;
    stored.dataSize = 40;
    stored.bytes.assign(40, 0);
    Read<Texture3D>(stored).RebuildMipMap();
    EXPECT_TRUE(log.HasMessage("Rebuilding mipmaps of compressed textures is not supported"));
    EXPECT_EQ(3u, log.GetEntries().size());

    Texture2DArray& single = Make<Texture2DArray>();
    ASSERT_TRUE(single.InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    // With a single level there is nothing to rebuild, so the creation fill of 0xFF must survive.
    single.RebuildMipMap();
    EXPECT_TRUE(AllBytesAre(single, single.GetDataSize(), 0xFF));
}

TEST_F(TextureArraysTest, MipsAreRebuiltPerSliceAndFace)
{
    Texture2DArray& array = Make<Texture2DArray>();
    ASSERT_TRUE(array.InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    // A 2 x 2 Alpha8 slice is four bytes of level 0 followed by one byte of level 1, five in all.
    // Only level 0 of slice 1 is set to 40, so its level 1 at offset 5 + 4 = 9 has to change from
    // 0xFF while slice 0's at offset 4 stays.
    std::fill(array.GetData() + array.GetSliceSize(), array.GetData() + array.GetSliceSize() + 4, uint8_t(40));
    array.RebuildMipMap();
    EXPECT_EQ(0xFF, array.GetData()[4]) << "slice 0 keeps its own level 1";
    EXPECT_EQ(40, array.GetData()[array.GetSliceSize() + 4]);

    Texture3D& volume = Make<Texture3D>();
    ASSERT_TRUE(volume.InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    // The eight bytes are level 0 and byte 8 is the single texel of level 1, which holds the 0xCD
    // of creation until the rebuild makes it 100.
    std::fill(volume.GetData(), volume.GetData() + 8, uint8_t(100));
    volume.RebuildMipMap();
    EXPECT_EQ(100, volume.GetData()[8]) << "the 1 x 1 x 1 level averages the volume";
}

TEST_F(TextureArraysTest, UploadsSendTheBufferAndDropItUnlessReadable)
{
    Texture2DArray& array = Make<Texture2DArray>();
    ASSERT_TRUE(array.InitTexture(4, 4, 3, kTexFormatRGBA32, false));
    // Has to be set before Apply, because the buffer is dropped as part of the upload.
    array.SetIsReadable(false);
    array.Apply(false);
    EXPECT_TRUE(array.IsUploaded());
    EXPECT_EQ(nullptr, array.GetData());
    EXPECT_EQ(64u, array.GetSliceSize()) << "the slice size stays";
    // The entry is asserted before it is indexed, since operator[] on a map would otherwise create
    // an empty one.
    ASSERT_EQ(1u, device.arrayUploads.count(array.GetTextureID()));
    EXPECT_EQ(64, device.arrayUploads[array.GetTextureID()].sliceSize) << "the device gets one slice's size";
    EXPECT_EQ(3, device.arrayUploads[array.GetTextureID()].layers);

    CubemapArray& cubes = Make<CubemapArray>();
    ASSERT_TRUE(cubes.InitTexture(2, 2, 1, kTexFormatRGBA32, false));
    cubes.Apply(false);
    EXPECT_TRUE(cubes.IsUploaded());
    // Nothing made this texture unreadable, so its buffer outlives the upload.
    EXPECT_NE(nullptr, cubes.GetData());
    ASSERT_EQ(1u, device.arrayUploads.count(cubes.GetTextureID()));
    EXPECT_EQ(16, device.arrayUploads[cubes.GetTextureID()].sliceSize) << "the device gets one face's size";
    // The device sees one cube as six layers of 2 * 2 * 4 = 16 bytes.
    EXPECT_EQ(6, device.arrayUploads[cubes.GetTextureID()].layers);

    // Without volume support: neither uploaded nor dropped, even when not readable.
    Caps().has3DTextures = false;
    Texture3D& volume = Make<Texture3D>();
    // Creation does not depend on volume support; only the upload does.
    ASSERT_TRUE(volume.InitTexture(4, 4, 4, kTexFormatRGBA32, false));
    volume.SetIsReadable(false);
    volume.Apply(false);
    EXPECT_FALSE(volume.IsUploaded());
    EXPECT_NE(nullptr, volume.GetData());
    EXPECT_EQ(0, device.GetCallCount("UploadTexture3D"));
}

// Stores one object of each class and reads it back through both readers, the streamed one and the
// converting one. Sizes and formats differ between the three, and the array is 4 x 2, so that
// swapped dimensions would show.
TEST_F(TextureArraysTest, StoredFormsRoundTripBothWays)
{
    Texture2DArray& array = Make<Texture2DArray>();
    ASSERT_TRUE(array.InitTexture(4, 2, 3, kTexFormatRGBA32, true));
    Texture3D& volume = Make<Texture3D>();
    ASSERT_TRUE(volume.InitTexture(4, 4, 2, kTexFormatRGB24, true));
    CubemapArray& cubes = Make<CubemapArray>();
    ASSERT_TRUE(cubes.InitTexture(4, 4, 2, kTexFormatAlpha8, true));
    for (BufferedTexture* texture : std::vector<BufferedTexture*>{&array, &volume, &cubes})
    {
        // 13 is odd, so the pattern repeats only after 256 bytes and shifted data does not compare
        // equal.
        for (uint64_t i = 0; i < texture->GetDataSize(); ++i)
            texture->GetData()[i] = uint8_t(i * 13);
        texture->GetSettings().m_FilterMode = kTexFilterPoint;
        // The settings and bytes must be in place before this line, as both readers work from this
        // form.
        const StoredForm form = StoreObject(*texture);
        BufferedTexture* streamed = nullptr;
        BufferedTexture* converted = nullptr;
        if (texture == &array)
        {
            streamed = &Make<Texture2DArray>();
            converted = &Make<Texture2DArray>();
        }
        else if (texture == &volume)
        {
            streamed = &Make<Texture3D>();
            converted = &Make<Texture3D>();
        }
        else
        {
            streamed = &Make<CubemapArray>();
            converted = &Make<CubemapArray>();
        }
        // The streamed reader has to consume exactly the bytes that were written; a field read in
        // a different size or left over would change the count.
        EXPECT_EQ(form.bytes.size(), StreamReadObject(form, *streamed));
        ConvertingReadObject(form, *converted);
        for (BufferedTexture* read : {streamed, converted})
        {
            EXPECT_EQ(texture->GetDataWidth(), read->GetDataWidth());
            EXPECT_EQ(texture->GetDataHeight(), read->GetDataHeight());
            EXPECT_EQ(texture->GetImageCount(), read->GetImageCount());
            EXPECT_EQ(texture->GetMipmapCount(), read->GetMipmapCount());
            EXPECT_EQ(texture->GetTextureFormat(), read->GetTextureFormat());
            EXPECT_EQ(kTexFilterPoint, read->GetSettings().m_FilterMode);
            // Asserted because the comparison after it reads this many bytes from both buffers.
            ASSERT_EQ(texture->GetDataSize(), read->GetDataSize());
            EXPECT_TRUE(std::equal(texture->GetData(), texture->GetData() + texture->GetDataSize(), read->GetData()));
        }
    }
    EXPECT_EQ(cubes.GetFaceSize(), static_cast<CubemapArray&>(cubes).GetFaceSize());
}

TEST_F(TextureArraysTest, LoadedSizesFollowTheHeaderAndShortOrInvalidDataIsRefused)
{
    // 5 x 5 RGB24 slices of 75 bytes.
    StoredVolume stored;
    stored.width = stored.height = 5;
    stored.depth = 4;
    stored.format = kTexFormatRGB24;
    stored.dataSize = 300;
    stored.bytes.assign(300, 1);
    Texture2DArray& array = Read<Texture2DArray>(stored);
    // 5 * 5 * 3 = 75 bytes, so rows are packed without padding to a multiple of four.
    EXPECT_EQ(75u, array.GetSliceSize());
    // Depth 0 with 300 bytes still in the record: the slice size must come out as 0 and the upload
    // must do nothing. The zero stays in stored and is copied into the refused cases below, so
    // those that need layers set their own depth.
    stored.depth = 0;
    Texture2DArray& empty = Read<Texture2DArray>(stored);
    EXPECT_EQ(0u, empty.GetSliceSize());
    empty.UploadTexture();
    EXPECT_FALSE(empty.IsUploaded());

    StoredVolume cubes;
    cubes.kind = StoredVolume::kCubeArray;
    // Only the width is set, because a cube array's record has no height. Two cubes of six
    // 340-byte faces give 4080 bytes.
    cubes.width = 8;
    cubes.depth = 2;
    cubes.mipCount = 4;
    cubes.dataSize = 4080;
    cubes.bytes.assign(4080, 3);
    EXPECT_EQ(340u, Read<CubemapArray>(cubes).GetFaceSize());
    cubes.depth = 0;
    CubemapArray& none = Read<CubemapArray>(cubes);
    EXPECT_EQ(0u, none.GetFaceSize());
    none.UploadTexture();
    EXPECT_FALSE(none.IsUploaded());

    StoredVolume volume;
    volume.kind = StoredVolume::kVolume;
    volume.version = 1;
    volume.width = 32;
    volume.height = 8;
    volume.depth = 4;
    // Version 1 gives no count, so the reader takes the full chain of the longest side: 32, 16, 8,
    // 4, 2, 1 is six levels.
    volume.mipMap = true;
    volume.dataSize = uint32_t(CalculateVolumeMipChainSize(32, 8, 4, kTexFormatRGBA32, 6));
    volume.bytes.assign(volume.dataSize, 5);
    EXPECT_EQ(6, Read<Texture3D>(volume).GetMipmapCount()) << "version 1: the chain of 32 x 8 x 4";

    struct Refused
    {
        const char* what;
        StoredVolume stored;
    };
    std::vector<Refused> refused(4);
    // Four layers need only the 300 bytes present, but the header claims 400, so the mismatch with
    // m_DataSize alone is enough to refuse it.
    refused[0] = {"fewer bytes than m_DataSize", stored};
    refused[0].stored.depth = 4;
    refused[0].stored.dataSize = 400;
    // Here the header and the bytes agree on 300, but eight layers of 75 bytes need 600.
    refused[1] = {"fewer bytes than the chains", stored};
    refused[1].stored.depth = 8;
    refused[2] = {"an invalid format", stored};
    refused[2].stored.format = 37;
    refused[3] = {"a volume's mip count beyond its chain", volume};
    // Version 2 is needed for the count to be stored at all; 9 exceeds the six levels that 32 x 8
    // x 4 has.
    refused[3].stored.version = 2;
    refused[3].stored.mipCount = 9;
    for (Refused& r : refused)
    {
        LogCapture log("is refused");
        // The casts give both branches the same base type, which the conditional needs to bind one
        // reference.
        BufferedTexture& texture = r.stored.kind == StoredVolume::kVolume
                                       ? static_cast<BufferedTexture&>(Read<Texture3D>(r.stored))
                                       : static_cast<BufferedTexture&>(Read<Texture2DArray>(r.stored));
        EXPECT_EQ(1u, log.GetEntries().size()) << r.what;
        EXPECT_EQ(nullptr, texture.GetData()) << r.what;
        // Uploading a refused texture has to be harmless, as it has no buffer to send.
        texture.UploadTexture();
        EXPECT_FALSE(texture.IsUploaded()) << r.what;
    }
}

// Loads a record of each kind whose texels lie in a separate stream and checks the read request
// the texture fills in. An array asks for one image per layer, a cube array one per face, and a
// volume a single image that holds all its slices.
TEST_F(TextureArraysTest, StreamedArraysReadOneSliceOrFacePerImage)
{
    for (StoredVolume::Kind kind : {StoredVolume::kArray, StoredVolume::kVolume, StoredVolume::kCubeArray})
    {
        StoredVolume stored;
        stored.kind = kind;
        stored.depth = kind == StoredVolume::kCubeArray ? 1 : 4;
        stored.mipCount = 3;
        // No texels in the record itself; the size in the stream information is filled in below,
        // once it is known.
        stored.bytes.clear();
        stored.stream = {64, 0, core::string("/data/stream.resS", kMemTest)};
        // Array layers and faces each have a 2D chain of 64 + 16 + 4 = 84 bytes. A volume has one
        // chain whose depth shrinks too: 256 + 32 + 4 = 292.
        const uint64_t chain = kind == StoredVolume::kVolume ? CalculateVolumeMipChainSize(4, 4, 4, kTexFormatRGBA32, 3)
                                                             : CalculateImageMipMapSize(4, 4, kTexFormatRGBA32, 3);
        const int images = kind == StoredVolume::kArray ? 4 : kind == StoredVolume::kVolume ? 1 : 6;
        // The stream holds 4 * 84 = 336 bytes for the array, 292 for the volume and 6 * 84 = 504
        // for the cube.
        stored.stream.size = uint32_t(chain * uint64_t(images));
        stored.dataSize = stored.stream.size;
        BufferedTexture& texture = kind == StoredVolume::kArray    ? static_cast<BufferedTexture&>(Read<Texture2DArray>(stored))
                                   : kind == StoredVolume::kVolume ? static_cast<BufferedTexture&>(Read<Texture3D>(stored))
                                                                   : static_cast<BufferedTexture&>(Read<CubemapArray>(stored));
        AsyncUploadRequest request;
        // The mip count and base size are put into the request by hand before the call, and match
        // the record's three levels of 4 x 4.
        request.SetSettingsField(kUploadSettingsMipCountShift, 8, 3);
        request.dataWidth = request.dataHeight = 4;
        texture.PrepareAsyncUpload(request, 0);
        // dataSize is per image, so it must be multiplied by the image count to give the length of
        // the read. A larger product would run past the texture's part of the stream, a smaller
        // one would leave texels unread.
        EXPECT_EQ(uint64_t(stored.stream.size), request.dataSize * uint64_t(request.imageCount))
            << "the read is exactly the stream, kind " << kind;
        EXPECT_EQ(images, request.imageCount) << kind;
        EXPECT_NE(0, request.flags & kUploadHasMipMaps);
        if (kind != StoredVolume::kVolume)
        {
            EXPECT_EQ(chain, request.sliceDataSize) << kind;
        }
        // For a volume, depth is its four slices although it is read as one image; for the other
        // two it equals the number of images.
        EXPECT_EQ(kind == StoredVolume::kVolume ? 4 : images, request.depth) << kind;
        // The texture counts as uploaded as soon as the request is prepared.
        EXPECT_TRUE(texture.IsUploaded());
    }
}
}
