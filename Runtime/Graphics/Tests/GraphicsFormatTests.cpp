// The device pixel formats: descriptor rows, descriptions, fallback chains, image sizes and mip counts.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/VertexChannels.h"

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
    // Bare numbers are rows in the order of kDescriptions further down: 94 is DXT1, 108 PVRTC at 2
    // bits, 139 ASTC 12 x 12 and 140 YUV. A PVRTC block is 16 x 8 pixels at 2 bits, thus 32 bytes,
    // with 16 as its longer side. S8 is stencil but not depth, and YUV has a block side of 2
    // without being compressed, so neither flag can be derived from another column.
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
        EXPECT_EQ(GfxFormatBlockSize(c.format), c.bytes) << c.format;
        EXPECT_EQ(GfxFormatLargestBlockSide(c.format), c.blockSide) << c.format;
        EXPECT_EQ(GfxFormatIsCompressed(c.format), c.compressed) << c.format;
        EXPECT_EQ(GfxFormatIsDepth(c.format), c.depth) << c.format;
        EXPECT_EQ(GfxFormatIsStencil(c.format), c.stencil) << c.format;
        EXPECT_EQ(GfxFormatIsSRGB(c.format), c.srgb) << c.format;
    }
    // Rows 48 and 52 are RGBA16 and RGBA32 SFloat, rows 7 and 8 are RGB8 and RGBA8 UNorm: here the
    // fallback is a wider format of the same kind. A fallback of 0 means there is none.
    EXPECT_EQ(GetGfxFormatDesc(48).fallbackFormat, 52u);
    EXPECT_EQ(GetGfxFormatDesc(40).fallbackFormat, 0u) << "32-bit integer families have no fallback";
    EXPECT_EQ(GetGfxFormatDesc(7).fallbackFormat, 8u);
    EXPECT_EQ(GetGfxFormatDesc(61).swizzle[3], 0u) << "alpha 8 samples its stored red as alpha";
    EXPECT_TRUE(IsSizedAllocationFormat(45));
    EXPECT_FALSE(IsSizedAllocationFormat(kGfxFormatRGBA8UNorm));
}

TEST(GraphicsFormat, MipCountsAndChannelLayoutOrder)
{
    // The largest side decides: 1024 halves ten times before it reaches 1, so there are 11 levels.
    // Sizes of 0 still count as one level.
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(4, 4, 4), 3);
    EXPECT_EQ(CalculateMipMapCount3D(1024, 3, 1), 11);
    EXPECT_EQ(CalculateMipMapCount3D(0, 0, 0), 1);

    // One layout has only its first channel set, the other only its last. Comparing from the front
    // would reverse the result, since channel 0 of b is empty, so the test tells the two
    // directions apart.
    VertexChannelsLayout a = {}, b = {};
    a.channels[0] = {0, 0, kChannelFormatFloat, 3};
    b.channels[7] = {0, 0, kChannelFormatFloat, 1};
    // The last word decides first.
    EXPECT_TRUE(ChannelLayoutLess()(a, b));
    EXPECT_FALSE(ChannelLayoutLess()(b, a));
    // A layout must not come before itself, or the comparison could not serve as the order of a
    // set or map.
    EXPECT_FALSE(ChannelLayoutLess()(a, a));
    EXPECT_EQ(GetVertexFormatSize(kChannelFormatFloat16), 2);
    EXPECT_EQ(GetVertexFormatSize(13), 0);
}

namespace
{
// The description of every row, by format value.
const char* const kDescriptions[kGfxFormatCount] = {
    "None",
    "R8 sRGB",
    "RG8 sRGB",
    "RGB8 sRGB",
    "RGBA8 sRGB",
    "R8 UNorm",
    "RG8 UNorm",
    "RGB8 UNorm",
    "RGBA8 UNorm",
    "R8 SNorm",
    "RG8 SNorm",
    "RGB8 SNorm",
    "RGBA8 SNorm",
    "R8 UInt",
    "RG8 UInt",
    "RGB8 UInt",
    "RGBA8 UInt",
    "R8 SInt",
    "RG8 SInt",
    "RGB8 SInt",
    "RGBA8 SInt",
    "R16 UNorm",
    "RG16 UNorm",
    "RGB16 UNorm",
    "RGBA16 UNorm",
    "R16 SNorm",
    "RG16 SNorm",
    "RGB16 SNorm",
    "RGBA16 SNorm",
    "R16 UInt",
    "RG16 UInt",
    "RGB16 UInt",
    "RGBA16 UInt",
    "R16 SInt",
    "RG16 SInt",
    "RGB16 SInt",
    "RGBA16 SInt",
    "R32 UInt",
    "RG32 UInt",
    "RGB32 UInt",
    "RGBA32 UInt",
    "R32 SInt",
    "RG32 SInt",
    "RGB32 SInt",
    "RGBA32 SInt",
    "R16 SFloat",
    "RG16 SFloat",
    "RGB16 SFloat",
    "RGBA16 SFloat",
    "R32 SFloat",
    "RG32 SFloat",
    "RGB32 SFloat",
    "RGBA32 SFloat",
    "R5G6B5 UNorm",
    "RGB5A1 UNorm",
    "RGBA4 UNorm",
    "RGB10A2 UNorm",
    "RGB10A2 UInt",
    "RGB10A2 SInt",
    "RGB9E5 UFloat",
    "RG11B10 UFloat",
    "Alpha8 UNorm",
    "Alpha16 UNorm",
    "BGR8 sRGB",
    "BGRA8 sRGB",
    "BGR8 UNorm",
    "BGRA8 UNorm",
    "BGR8 SNorm",
    "BGRA8 SNorm",
    "BGR8 UInt",
    "BGRA8 UInt",
    "BGR8 SInt",
    "BGRA8 SInt",
    "B5G6B5 UNorm",
    "BGR5A1 UNorm",
    "BGRA4 UNorm",
    "BGR10A2 UNorm",
    "BGR10A2 UInt",
    "BGR10A2XR sRGB",
    "BGR10A2XR UNorm",
    "BGR10XR sRGB",
    "BGR10XR UNorm",
    "BGRA10XR sRGB",
    "BGRA10XR UNorm",
    "ARGB8 sRGB",
    "ARGB8 UNorm",
    "ARGB32 SFloat",
    "D16 UInt",
    "D24 UInt",
    "D24 UInt S8 UInt",
    "D32 SFloat",
    "D32 SFloat S8 UInt",
    "S8 UInt",
    "RGB Compressed DXT1 sRGB",
    "RGB Compressed DXT1 UNorm",
    "RGBA Compressed DXT3 sRGB",
    "RGBA Compressed DXT3 UNorm",
    "RGBA Compressed DXT5 sRGB",
    "RGBA Compressed DXT5 UNorm",
    "R Compressed BC4 UNorm",
    "R Compressed BC4 SNorm",
    "RG Compressed BC5 UNorm",
    "RG Compressed BC5 SNorm",
    "RGB Compressed BC6H UFloat",
    "RGB Compressed BC6H SFloat",
    "RGBA Compressed BC7 sRGB",
    "RGBA Compressed BC7 UNorm",
    "RGB Compressed PVRTC 2BPP sRGB",
    "RGB Compressed PVRTC 2BPP UNorm",
    "RGB Compressed PVRTC 4BPP sRGB",
    "RGB Compressed PVRTC 4BPP UNorm",
    "RGBA Compressed PVRTC 2BPP sRGB",
    "RGBA Compressed PVRTC 2BPP UNorm",
    "RGBA Compressed PVRTC 4BPP sRGB",
    "RGBA Compressed PVRTC 4BPP UNorm",
    "RGB Compressed ATC UNorm",
    "RGBA Compressed ATC UNorm",
    "RGB Compressed ETC UNorm",
    "RGB Compressed ETC2 sRGB",
    "RGB Compressed ETC2 UNorm",
    "RGBA Compressed ETC2 punchthrough sRGB",
    "RGBA Compressed ETC2 punchthrough UNorm",
    "RGBA Compressed ETC2 sRGB",
    "RGBA Compressed ETC2 UNorm",
    "R Compressed EAC UNorm",
    "R Compressed EAC SNorm",
    "RG Compressed EAC UNorm",
    "RG Compressed EAC SNorm",
    "RGBA Compressed ASTC4X4 sRGB",
    "RGBA Compressed ASTC4X4 UNorm",
    "RGBA Compressed ASTC5X5 sRGB",
    "RGBA Compressed ASTC5X5 UNorm",
    "RGBA Compressed ASTC6X6 sRGB",
    "RGBA Compressed ASTC6X6 UNorm",
    "RGBA Compressed ASTC8X8 sRGB",
    "RGBA Compressed ASTC8X8 UNorm",
    "RGBA Compressed ASTC10X10 sRGB",
    "RGBA Compressed ASTC10X10 UNorm",
    "RGBA Compressed ASTC12X12 sRGB",
    "RGBA Compressed ASTC12X12 UNorm",
    "YUV",
    "RGBA4 UNorm",
    "RGBA4 UNorm",
    "RGBA4",
    "RGBA4",
    "YUV"};

// Follows fallbackFormat from the given format until 0, with both ends in the result: 73 gives 73,
// 53, 8, 0. A chain without repeats has at most kGfxFormatCount entries, so the size limit stops a
// loop in the table. The last entry is then not 0, which is what the caller checks.
std::vector<GfxFormat> FallbackChain(GfxFormat format)
{
    std::vector<GfxFormat> chain = {format};
    while (chain.back() != 0 && chain.size() <= kGfxFormatCount)
        chain.push_back(GetGfxFormatDesc(chain.back()).fallbackFormat);
    return chain;
}
} // namespace

TEST(GraphicsFormat, EveryRowHasItsDescriptionAndAFallbackChainThatEnds)
{
    for (GfxFormat format = 0; format < kGfxFormatCount; ++format)
    {
        EXPECT_EQ(GfxFormatDescription(format), kDescriptions[format]) << format;
        const std::vector<GfxFormat> chain = FallbackChain(format);
        EXPECT_EQ(chain.back(), 0u) << "the chain from " << format << " never ends";
        for (GfxFormat step : chain)
            EXPECT_LT(step, GfxFormat(kGfxFormatCount)) << format;
        const GfxFormatDesc& desc = GetGfxFormatDesc(format);
        EXPECT_LT(desc.alphaFormat, GfxFormat(kGfxFormatCount)) << format;
        // alphaFormat may be 0 or the format itself; if it names another row, that row must have
        // exactly one alpha channel.
        if (desc.alphaFormat != 0 && desc.alphaFormat != format)
        {
            EXPECT_EQ(GfxFormatAlphaCount(desc.alphaFormat), 1) << format;
        }
    }
    using Chain = std::vector<GfxFormat>;
    // Spot checks, named as in kDescriptions: R8 sRGB goes to RGBA8 sRGB, BC6H UFloat through
    // RGBA16 SFloat to RGBA32 SFloat, and B5G6B5 through R5G6B5 to RGBA8 UNorm.
    EXPECT_EQ(FallbackChain(1), (Chain{1, 4, 0}));
    EXPECT_EQ(FallbackChain(103), (Chain{103, 48, 52, 0}));
    EXPECT_EQ(FallbackChain(73), (Chain{73, 53, 8, 0}));
    EXPECT_EQ(FallbackChain(93), (Chain{93, 4, 0}));
    EXPECT_EQ(FallbackChain(44), (Chain{44, 0})) << "32-bit integer families have no fallback";
}

TEST(GraphicsFormat, ChannelQueries)
{
    struct Case
    {
        GfxFormat format;
        bool half, float32, alphaOnly, unnormalized;
        int minimumExtent;
    };
    // Floats, integers and the row without channels count as unnormalized; formats whose stored
    // values stand for fractions do not. The minimum extent is separate from the block size: PVRTC
    // has 16 at 2 bits and 8 at 4 bits, and ETC has 4.
    const Case cases[] = {
        {45, true, false, false, true, 1},   // R16 SFloat
        {52, false, true, false, true, 1},   // RGBA32 SFloat
        {86, false, true, false, true, 1},   // ARGB32 SFloat
        {59, false, false, false, true, 1},  // RGB9E5: float, but 4 bytes over 3 channels
        {61, false, false, true, false, 1},  // Alpha8 UNorm
        {16, false, false, false, true, 1},  // RGBA8 UInt
        {8, false, false, false, false, 1},  // RGBA8 UNorm
        {0, false, false, false, true, 1},   // no channels
        {108, false, false, false, false, 16},
        {110, false, false, false, false, 8},
        {117, false, false, false, false, 4},
        {94, false, false, false, false, 1}, // DXT1 has no minimum extent
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GfxFormatIsHalf(c.format), c.half) << c.format;
        EXPECT_EQ(GfxFormatIs32BitFloat(c.format), c.float32) << c.format;
        EXPECT_EQ(GfxFormatIsAlphaOnly(c.format), c.alphaOnly) << c.format;
        EXPECT_EQ(GfxFormatIsUnnormalized(c.format), c.unnormalized) << c.format;
        EXPECT_EQ(GfxFormatMinimumExtent(c.format), c.minimumExtent) << c.format;
    }
    // 66 is BGRA8 UNorm in the device numbering, and 14 is its number in the separate texture
    // format numbering.
    EXPECT_EQ(GfxFormatToTextureFormat(66), 14u);
    // 89 is D24 with S8; depth and stencil count as one component each.
    EXPECT_EQ(GfxFormatComponentCount(89), 2);
}

TEST(GraphicsFormat, ImageSizes)
{
    struct Case
    {
        int width, height;
        GfxFormat format;
        // 64 bits wide, because the largest case, 32768 x 32768 pixels of 16 bytes, comes to 2^34
        // bytes.
        uint64_t bytes;
    };
    // Zero or negative sides give 0 bytes. Block formats round each side up to whole blocks: 5 x 5
    // in DXT1 takes 2 x 2 blocks of 8 bytes, 32 in all, and 25 x 25 in ETC takes 7 x 7, or 392.
    // PVRTC first raises the sides to its minimum, so 2 x 2 at 2 bits is counted as 16 x 8, or 32
    // bytes. YUV comes to 2 bytes for each pixel, not for each block.
    const Case cases[] = {
        {0, 4, 8, 0},
        {4, -1, 8, 0},
        {3, 5, 8, 60},
        {3, 5, 7, 45},
        {5, 5, 94, 32},     // DXT1: 2 x 2 blocks
        {1, 1, 94, 8},
        {5, 5, 117, 32},    // ETC: whole blocks, the last partial block kept
        {25, 25, 117, 392},
        {5, 5, 126, 64},    // RG EAC: 16-byte blocks
        {2, 2, 117, 8},
        {2, 2, 108, 32},    // PVRTC 2 bpp: at least 16 x 8 at 2 bits
        {32, 32, 108, 256},
        {2, 2, 110, 32},    // PVRTC 4 bpp: at least 8 x 8 at 4 bits
        {6, 6, 131, 64},    // ASTC 5x5
        {4, 4, 140, 32},    // YUV
        {1 << 15, 1 << 15, 52, uint64_t(1) << 34}, // beyond 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(GfxFormatImageSize(c.width, c.height, c.format), c.bytes)
            << c.width << " x " << c.height << " of " << c.format;
    // Depth multiplies the size of one slice, 32 x 3 = 96, and is not rounded up to blocks; a
    // depth of 0 gives 0.
    EXPECT_EQ(GfxFormatImageSize3D(5, 5, 3, 117), 96u);
    EXPECT_EQ(GfxFormatImageSize3D(5, 5, 0, 117), 0u);
}
