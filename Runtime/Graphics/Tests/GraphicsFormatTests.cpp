// The device pixel formats: descriptor rows, block sizes and mip counts.

#include <gtest/gtest.h>

#include "Runtime/Graphics/GraphicsFormat.h"
#include "Runtime/Graphics/Mesh/VertexChannels.h"

TEST(GraphicsFormat, RowsBlockSizesAndFlags)
{
    struct Case
    {
        GfxFormat format;
        int bytes;
        int blockSide;
        bool compressed;
        bool depth;
        bool stencil;
        bool srgb;
    };
    const Case cases[] = {{kGfxFormatRGBA8SRGB, 4, 1, false, false, false, true},
                          {kGfxFormatRGBA16SFloat, 8, 1, false, false, false, false},
                          {kGfxFormatD24UIntS8UInt, 4, 1, false, true, true, false},
                          {kGfxFormatS8UInt, 1, 1, false, false, true, false},
                          {94, 8, 4, true, false, false, false},
                          {108, 32, 16, true, false, false, false},
                          {139, 16, 12, true, false, false, false},
                          {140, 2, 2, false, false, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetBytesPerPixel(c.format), c.bytes) << c.format;
        EXPECT_EQ(GetFormatBlockSize(c.format), c.blockSide) << c.format;
        EXPECT_EQ(IsCompressedFormat(c.format), c.compressed) << c.format;
        EXPECT_EQ(IsDepthFormat(c.format), c.depth) << c.format;
        EXPECT_EQ(IsStencilFormat(c.format), c.stencil) << c.format;
        EXPECT_EQ(IsSRGBFormat(c.format), c.srgb) << c.format;
    }
    EXPECT_EQ(GetGfxFormatDesc(48).fallbackFormat, 52u);
    EXPECT_EQ(GetGfxFormatDesc(40).fallbackFormat, 0u) << "32-bit integer families have no fallback";
    EXPECT_EQ(GetGfxFormatDesc(7).fallbackFormat, 8u);
    EXPECT_EQ(GetGfxFormatDesc(61).swizzle[3], 0u) << "alpha 8 samples its stored red as alpha";
    EXPECT_TRUE(IsSizedAllocationFormat(45));
    EXPECT_FALSE(IsSizedAllocationFormat(kGfxFormatRGBA8UNorm));
}

TEST(GraphicsFormat, MipCountsAndChannelLayoutOrder)
{
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(4, 4, 4), 3);
    EXPECT_EQ(CalculateMipMapCount3D(1024, 3, 1), 11);
    EXPECT_EQ(CalculateMipMapCount3D(0, 0, 0), 1);

    VertexChannelsLayout a = {}, b = {};
    a.channels[0] = {0, 0, kChannelFormatFloat, 3};
    b.channels[7] = {0, 0, kChannelFormatFloat, 1};
    // The last word decides first.
    EXPECT_TRUE(ChannelLayoutLess()(a, b));
    EXPECT_FALSE(ChannelLayoutLess()(b, a));
    EXPECT_FALSE(ChannelLayoutLess()(a, a));
    EXPECT_EQ(GetVertexFormatSize(kChannelFormatFloat16), 2);
    EXPECT_EQ(GetVertexFormatSize(13), 0);
}
