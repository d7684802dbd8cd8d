// Texture arrays, volumes, cube arrays and copies on llvmpipe, directly and
// from the render thread: each layer, slice or face read back from the device
// holds the texels the CPU data gave.
#include <gtest/gtest.h>

#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/Tests/TextureObjectsThroughTheDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
using TextureArraysThroughTheDevice = TextureObjectsThroughTheDevice;

// Byte i is i * 7 + seed cut to eight bits. Since 7 is odd the pattern repeats only after 256
// bytes, so four neighbouring 64-byte images all differ from one another. Callers pass different
// seeds so that two textures filled here do not hold equal bytes at the same offset.
void Number(uint8_t* bytes, uint64_t count, uint8_t seed)
{
    for (uint64_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i * 7 + seed);
}

std::vector<uint8_t> Bytes(const uint8_t* from, size_t count)
{
    return std::vector<uint8_t>(from, from + count);
}

TEST_F(TextureArraysThroughTheDevice, ArrayLayersAndVolumeSlicesReadBackTheirTexels)
{
    // Missing array or volume support fails this test, while missing cube-array support only skips
    // the next one.
    ASSERT_NE(0u, GetGraphicsCaps().shaderCaps & kGfxCaps2DArrays);
    ASSERT_TRUE(GetGraphicsCaps().has3DTextures);
    Texture2DArray& array = Make<Texture2DArray>();
    ASSERT_TRUE(array.InitTexture(4, 4, 3, kTexFormatRGBA32, false));
    Number(array.GetData(), array.GetDataSize(), 1);
    array.Apply(false);
    ASSERT_TRUE(array.IsUploaded());
    // A 4 x 4 RGBA32 layer without mips takes 64 bytes, so layer n starts at n * 64 in the CPU
    // buffer. The last argument of ReadTexture picks the layer or slice; the plain 2D textures
    // further down pass -1 there.
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(Bytes(array.GetData() + layer * 64, 64),
                  ReadTexture(array.GetNativeTexturePointer(), 4, 4, -1, layer))
            << layer;

    Texture3D& volume = Make<Texture3D>();
    ASSERT_TRUE(volume.InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    Number(volume.GetData(), volume.GetDataSize(), 5);
    volume.Apply(false);
    ASSERT_TRUE(volume.IsUploaded());
    for (int slice = 0; slice < 2; ++slice)
        EXPECT_EQ(Bytes(volume.GetData() + slice * 64, 64),
                  ReadTexture(volume.GetNativeTexturePointer(), 4, 4, -1, slice))
            << slice;
}

TEST_F(TextureArraysThroughTheDevice, CubeArrayFacesReadBackTheirTexels)
{
    if ((GetGraphicsCaps().shaderCaps & kGfxCapsCubeArrays) == 0)
        GTEST_SKIP() << "the context has no cube-map arrays";
    CubemapArray& cubes = Make<CubemapArray>();
    ASSERT_TRUE(cubes.InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    Number(cubes.GetData(), cubes.GetDataSize(), 9);
    cubes.Apply(false);
    ASSERT_TRUE(cubes.IsUploaded());
    // Two cubes of six faces are twelve consecutive 64-byte images, addressed by one running layer
    // index.
    for (int layer = 0; layer < 12; ++layer)
        EXPECT_EQ(Bytes(cubes.GetData() + layer * 64, 64),
                  ReadTexture(cubes.GetNativeTexturePointer(), 4, 4, -1, layer))
            << layer;
}

TEST_F(TextureArraysThroughTheDevice, CopiesReadBackTheCopiedTexels)
{
    Texture2DArray& source = Make<Texture2DArray>();
    ASSERT_TRUE(source.InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    Number(source.GetData(), source.GetDataSize(), 3);
    source.Apply(false);
    Texture2DArray& destination = Make<Texture2DArray>();
    ASSERT_TRUE(destination.InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    destination.Apply(false);
    // Element 1 of the source goes to element 0 of the destination, so a copy that ignored the
    // element index would show: layer 0 starts with byte 3, layer 1 with 64 * 7 + 3 = 451, which
    // is 195 in eight bits.
    ASSERT_TRUE(CopyTextureElementMip(&source, 1, 0, &destination, 0, 0));
    EXPECT_EQ(Bytes(source.GetData() + 64, 64), ReadTexture(destination.GetNativeTexturePointer(), 4, 4, -1, 0));
    EXPECT_EQ(Bytes(destination.GetData(), 64), ReadTexture(destination.GetNativeTexturePointer(), 4, 4, -1, 0))
        << "the CPU copy matches the device";

    Texture2D& flat = Make<Texture2D>();
    ASSERT_TRUE(flat.InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0, kTexDim2D));
    Number(flat.GetUnsharedImageData()->GetBytes(), 64, 11);
    flat.Apply(false, false);
    Texture2D& target = Make<Texture2D>();
    ASSERT_TRUE(target.InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0, kTexDim2D));
    // Seeds 11 and 200 make the two textures differ at each byte offset, so texels taken from the
    // wrong texture are visible.
    Number(target.GetUnsharedImageData()->GetBytes(), 64, 200);
    target.Apply(false, false);
    // Moves a 2 x 2 block from (1, 1) in flat to (2, 0) in target. The block's first byte is 20 *
    // 7 + 11 = 151, and it replaces 8 * 7 + 200 = 256, stored as 0. The check that follows reads
    // target's own CPU bytes, so the CPU and device sides must agree on both the moved block and
    // the untouched rest.
    ASSERT_TRUE(CopyTextureRegion(&flat, 0, 0, 1, 1, 2, 2, &target, 0, 0, 2, 0));
    EXPECT_EQ(Bytes(target.GetUnsharedImageData()->GetBytes(), 64),
              ReadTexture(target.GetNativeTexturePointer(), 4, 4, -1, -1));

    Texture2D& whole = Make<Texture2D>();
    ASSERT_TRUE(whole.InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0, kTexDim2D));
    whole.Apply(false, false);
    // The whole texture is compared with flat's bytes, not with its own, so the device must hold
    // the source's texels.
    ASSERT_TRUE(CopyTexture(&flat, &whole));
    EXPECT_EQ(Bytes(flat.GetUnsharedImageData()->GetBytes(), 64),
              ReadTexture(whole.GetNativeTexturePointer(), 4, 4, -1, -1));
}
} // namespace
