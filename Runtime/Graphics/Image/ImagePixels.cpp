/*
 * Converts pixels between their stored layouts and two colour types, one float and one 8-bit. The
 * four single-pixel codecs at the centre each try a shared helper for the byte formats or the
 * float formats and unpack the 16-bit packed formats themselves. Rectangle reads check their
 * bounds first, then either run a codec over the rows or, for compressed images, decode whole
 * blocks to RGBA bytes and pick out the texels asked for. Bilinear sampling builds on both ways of
 * reading, while writes go through the float encoder alone. No state is kept between calls, and
 * scratch memory is freed before the call that took it returns.
 */
#include "Runtime/Graphics/Image/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/PixelLayout.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kEncodeMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
constexpr const char* kDecodeMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                                       "RGBAFloat, RGBAHalf or one of supported compressed formats.";

// Puts the low byte first whatever the byte order of the machine, and needs no alignment of p.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Stores just the low 16 bits of v, which lets the RGB9e5 encoder pass its whole 32-bit word for
// the lower half.
void Write16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// index counts floats, not bytes. The copy through memcpy avoids an unaligned or wrongly typed
// access, since pixel data is only a byte pointer.
float ReadFloat(const uint8_t* p, int index)
{
    float value;
    std::memcpy(&value, p + 4 * index, 4);
    return value;
}
void WriteFloat(uint8_t* p, int index, float value) { std::memcpy(p + 4 * index, &value, 4); }
float ReadHalf(const uint8_t* p, int index) { return HalfToFloat(Read16(p + 2 * index)); }
void WriteHalf(uint8_t* p, int index, float value) { Write16(p + 2 * index, FloatToHalf(value)); }

// Clamped to 0..1, times the n-bit maximum, plus 0.5, truncated.
uint32_t Quantize(float value, uint32_t maximum) { return uint32_t(Clamp01(value) * float(maximum) + 0.5f); }
// Repeats the top bits in the empty low ones so that the full range is reached: 31 gives 248 | 7 =
// 255 and 16 gives 128 | 4 = 132. v must already be masked to 5 bits.
uint8_t Expand5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }
// The same for 6 bits: 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130.
uint8_t Expand6(uint32_t v) { return uint8_t(v << 2 | v >> 4); }

// Gates FloatFormatToColor and ColorToFloatFormat. A format added here needs a case in both,
// because the first reads anything it does not list as three floats and the second writes nothing
// for it.
bool IsFloatCodecFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatARGBFloat:
        case kTexFormatRHalf:
        case kTexFormatRGHalf:
        case kTexFormatRGBAHalf:
        case kTexFormatRFloat:
        case kTexFormatRGFloat:
        case kTexFormatRGBAFloat:
        case kTexFormatRGB9e5Float:
        case kTexFormatRGBFloat: return true;
        default: return false;
    }
}

// Three 9-bit mantissas, red lowest, share the 5-bit exponent in the top bits. The 24 is the
// exponent bias of 15 plus the 9 mantissa bits. A mantissa of 256 with a stored exponent of 16
// gives 256 x 2^-8 = 1.0.
ColorRGBAf DecodeRGB9e5(uint32_t word)
{
    const float scale = std::ldexp(1.0f, int(word >> 27) - 24);
    return {float(word & 511) * scale, float(word >> 9 & 511) * scale, float(word >> 18 & 511) * scale, 1.0f};
}

uint32_t EncodeRGB9e5(const ColorRGBAf& color)
{
    // Negative values cannot be stored and become 0. The upper limit is 511 x 128, the largest
    // value the format holds, and it keeps the stored exponent within 31.
    const float r = std::clamp(color.r, 0.0f, 65408.0f), g = std::clamp(color.g, 0.0f, 65408.0f);
    const float b = std::clamp(color.b, 0.0f, 65408.0f);
    const float largest = std::max({r, g, b});
    // Black skips the logarithm, which would be minus infinity. The floor of -16 makes the
    // smallest stored exponent 0.
    int exponent = largest > 0.0f ? std::max(int(std::floor(std::log2(largest))), -16) : -16;
    float f = std::ldexp(1.0f, exponent - 8);
    // Rounding can push the largest mantissa to 512, which does not fit in 9 bits. For 1.9995, f =
    // 1/256 gives 511.87, which rounds to 512, so f doubles to 1/128 and the mantissa becomes 256.
    if (std::floor(largest / f + 0.5f) == 512.0f)
    {
        f *= 2.0f;
        ++exponent;
    }
    auto mantissa = [f](float c) { return std::min(uint32_t(std::floor(c / f + 0.5f)), 511u); };
    return mantissa(r) | mantissa(g) << 9 | mantissa(b) << 18 | uint32_t(exponent + 16) << 27;
}

// Channels the format does not store read as 1. The default case serves kTexFormatRGBFloat, so
// callers must check IsFloatCodecFormat first.
ColorRGBAf FloatFormatToColor(const uint8_t* p, TextureFormat format)
{
    switch (format)
    {
        case kTexFormatARGBFloat: return {ReadFloat(p, 1), ReadFloat(p, 2), ReadFloat(p, 3), ReadFloat(p, 0)};
        case kTexFormatRHalf: return {ReadHalf(p, 0), 1, 1, 1};
        case kTexFormatRGHalf: return {ReadHalf(p, 0), ReadHalf(p, 1), 1, 1};
        case kTexFormatRGBAHalf: return {ReadHalf(p, 0), ReadHalf(p, 1), ReadHalf(p, 2), ReadHalf(p, 3)};
        case kTexFormatRFloat: return {ReadFloat(p, 0), 1, 1, 1};
        case kTexFormatRGFloat: return {ReadFloat(p, 0), ReadFloat(p, 1), 1, 1};
        case kTexFormatRGBAFloat: return {ReadFloat(p, 0), ReadFloat(p, 1), ReadFloat(p, 2), ReadFloat(p, 3)};
        case kTexFormatRGB9e5Float:
            return DecodeRGB9e5(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        default: return {ReadFloat(p, 0), ReadFloat(p, 1), ReadFloat(p, 2), 1};
    }
}

// Writes the values without clamping them to 0..1. Channels the format has no room for are
// dropped.
void ColorToFloatFormat(uint8_t* p, const ColorRGBAf& c, TextureFormat format)
{
    switch (format)
    {
        case kTexFormatARGBFloat:
            WriteFloat(p, 0, c.a), WriteFloat(p, 1, c.r), WriteFloat(p, 2, c.g), WriteFloat(p, 3, c.b);
            break;
        // The cases run from the widest format down, each writing its last channel and falling
        // through to the narrower one, so their order matters. RGBAHalf writes a, b, g and r,
        // while RGHalf enters at g.
        case kTexFormatRGBAHalf: WriteHalf(p, 3, c.a); WriteHalf(p, 2, c.b); [[fallthrough]];
        case kTexFormatRGHalf: WriteHalf(p, 1, c.g); [[fallthrough]];
        case kTexFormatRHalf: WriteHalf(p, 0, c.r); break;
        case kTexFormatRGBAFloat: WriteFloat(p, 3, c.a); [[fallthrough]];
        case kTexFormatRGBFloat: WriteFloat(p, 2, c.b); [[fallthrough]];
        case kTexFormatRGFloat: WriteFloat(p, 1, c.g); [[fallthrough]];
        case kTexFormatRFloat: WriteFloat(p, 0, c.r); break;
        case kTexFormatRGB9e5Float:
        {
            // The word is stored low half first, matching the byte order that FloatFormatToColor
            // assembles.
            const uint32_t word = EncodeRGB9e5(c);
            Write16(p, word);
            Write16(p + 2, word >> 16);
            break;
        }
        default: break;
    }
}

// The 8-bit formats; false for any other.
bool DecodeBytes(const uint8_t* p, TextureFormat format, ColorRGBA32& c)
{
    switch (format)
    {
        case kTexFormatAlpha8: c = {255, 255, 255, p[0]}; return true;
        case kTexFormatRGB24: c = {p[0], p[1], p[2], 255}; return true;
        case kTexFormatRGBA32: c = {p[0], p[1], p[2], p[3]}; return true;
        case kTexFormatARGB32: c = {p[1], p[2], p[3], p[0]}; return true;
        case kTexFormatBGR24: c = {p[2], p[1], p[0], 255}; return true;
        case kTexFormatBGRA32: c = {p[2], p[1], p[0], p[3]}; return true;
        case kTexFormatABGR32: c = {p[3], p[2], p[1], p[0]}; return true;
        case kTexFormatInternal8: c = {p[0], p[0], p[0], 255}; return true;
        default: return false;
    }
}

// The counterpart of DecodeBytes, with the same formats; p is not written when it returns false.
bool EncodeBytes(uint8_t* p, ColorRGBA32 c, TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8: p[0] = c.a; return true;
        case kTexFormatRGB24: p[0] = c.r, p[1] = c.g, p[2] = c.b; return true;
        case kTexFormatRGBA32: p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a; return true;
        case kTexFormatARGB32: p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b; return true;
        case kTexFormatBGR24: p[0] = c.b, p[1] = c.g, p[2] = c.r; return true;
        case kTexFormatBGRA32: p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a; return true;
        case kTexFormatABGR32: p[0] = c.a, p[1] = c.b, p[2] = c.g, p[3] = c.r; return true;
        // One byte has to stand for three channels, so a weighted brightness is stored and
        // truncated: pure red 255 gives 76. Decoding returns it as grey.
        case kTexFormatInternal8: p[0] = uint8_t(0.299f * c.r + 0.587f * c.g + 0.114f * c.b); return true;
        default: return false;
    }
}

// Coordinate c in a side of n pixels.
int Address(int c, int n, bool clamp)
{
    // Coordinates already inside take the quick way out, the usual case, without a division.
    if (c >= 0 && c < n)
        return c;
    if (clamp)
        return c < 0 || n < 1 ? 0 : n - 1;
    if (n <= 0)
        return 0;
    // In C++ the remainder takes the sign of c, so negative ones are moved up by n: with n = 4, -1
    // gives -1 and then 3, while 5 gives 1.
    const int wrapped = c % n;
    return wrapped < 0 ? wrapped + n : wrapped;
}

// Checks no bounds: x and y must already lie inside the image, and the format must be uncompressed
// because a block has no address for a single pixel. The casts to size_t come before the products
// so that large images do not overflow int.
uint8_t* PixelAt(const TextureImagePixels& image, int x, int y)
{
    return image.data + size_t(y) * size_t(GetRowBytesFromWidthAndFormat(image.width, image.format)) +
           size_t(x) * size_t(TextureFormatPixelBytes(image.format));
}

// A range test, which relies on the PVRTC formats being neighbours in the enumeration.
bool IsPVRTC(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

// These formats store each block independently, so a few blocks can be decoded without the rest of
// the image. PVRTC is left out because its texels also depend on neighbouring blocks.
bool IsPartiallyDecodable(TextureFormat format)
{
    return format == kTexFormatETC_RGB4 || (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8) ||
           IsASTCFormat(format);
}

bool CheckReadRectangle(const TextureImagePixels& image, int x, int y, int width, int height)
{
    if (width < 1 || height < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The last check that fails is the one reported.
    core::string message;
    if (x < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is taken in 64 bits, since x + width could overflow int and slip past the
    // comparison.
    if (int64_t(x) + width > image.width)
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", x, width, image.width);
    if (int64_t(y) + height > image.height)
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", y, height, image.height);
    if (!message.empty())
    {
        ErrorString(message);
        return false;
    }
    return true;
}

// Decodes the blocks covering the rectangle one block row at a time and hands
// each covered texel (RGBA bytes) to emit in output order.
template<typename Emit>
bool ReadCompressed(const TextureImagePixels& image, int x, int y, int width, int height, Emit emit)
{
    // The rectangle must have passed CheckReadRectangle; the block arithmetic below does not check
    // it again.
    const TextureFormat format = image.format;
    if (!IsPartiallyDecodable(format) && !(IsPVRTC(format) && x == 0 && y == 0 && width == image.width &&
                                           height == image.height))
    {
        ErrorString("Cannot access pixel data of compressed texture formats which cannot be partially decompressed "
                    "(such as Crunch).");
        return false;
    }
    // The whole image is decoded at once, and since the rectangle is the image, the texels are
    // already in output order.
    if (IsPVRTC(format))
    {
        uint8_t* rgba = static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, size_t(width) * height * 4));
        const bool decoded = DecompressTextureImage(format, kTexFormatRGBA32, width, height, image.data, width,
                                                    height, rgba);
        for (int row = 0; decoded && row < height; ++row)
            for (int column = 0; column < width; ++column)
                emit(rgba + (size_t(row) * width + column) * 4);
        FENRA_FREE(kMemTempAlloc, rgba);
        return decoded;
    }
    const int side = CompressedBlockSide(format);
    const int blocksPerRow = (image.width + side - 1) / side;
    const uint64_t blockBytes = CalculateImageSize(side, side, format);
    // The strip covers every block column the rectangle touches. With side 4, x = 3 and width 6,
    // the columns are 0 to 2 and the strip is 12 texels wide.
    const int firstColumn = x / side, lastColumn = (x + width - 1) / side;
    const int columns = lastColumn - firstColumn + 1, stripWidth = columns * side;
    uint8_t* strip = static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, size_t(stripWidth) * side * 4));
    bool decoded = true;
    // No block row has this number, so the first pass through the loop always decodes.
    int decodedBlockRow = -1;
    for (int row = y; decoded && row < y + height; ++row)
    {
        // Rows within the same block row reuse the strip. With side 4, y = 2 and height 4, rows 2
        // and 3 share one decode and rows 4 and 5 the next.
        const int blockRow = row / side;
        if (blockRow != decodedBlockRow)
        {
            // Blocks of one block row lie next to each other, so the decoder can take the touched
            // ones as a small image of their own, one block high.
            const uint8_t* blocks = image.data + (uint64_t(blockRow) * blocksPerRow + firstColumn) * blockBytes;
            decoded = DecompressTextureImage(format, kTexFormatRGBA32, stripWidth, side, blocks, stripWidth, side, strip);
            decodedBlockRow = blockRow;
        }
        // Skips the rows above this one in the strip and the texels left of x in the first block.
        const uint8_t* line = strip + (size_t(row - blockRow * side) * stripWidth + (x - firstColumn * side)) * 4;
        for (int column = 0; decoded && column < width; ++column)
            emit(line + size_t(column) * 4);
    }
    FENRA_FREE(kMemTempAlloc, strip);
    return decoded;
}

// Must agree with the switch in ReadPixels, whose default case reads RGB9e5: a format added only
// here would be decoded as that. The list is shorter than what the single-pixel decoders accept;
// BGR24, for one, is refused.
bool HasDirectReadPath(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatRGB565:
        case kTexFormatBGRA32:
        case kTexFormatRGBAHalf:
        case kTexFormatRGBAFloat:
        case kTexFormatRGB9e5Float: return true;
        default: return false;
    }
}

// The start of each row is computed afresh because the stored row size comes from
// GetRowBytesFromWidthAndFormat, while out is filled without gaps.
template<TextureFormat Format, typename Color, typename Decode>
void ReadRows(const TextureImagePixels& image, int x, int y, int width, int height, Color* out, Decode decode)
{
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* pixel = PixelAt(image, x, y + row);
        for (int column = 0; column < width; ++column, pixel += TextureFormatPixelBytes(Format))
            *out++ = decode(pixel, Format);
    }
}

// Shared by the float and the 8-bit readers, which differ in the two functions they pass: decode
// for stored pixels and fromBytes for the RGBA bytes that come out of decompression. out needs
// room for width x height colours.
template<typename Color, typename Decode, typename FromBytes>
bool ReadPixels(const TextureImagePixels& image, int x, int y, int width, int height, Color* out, Decode decode,
                FromBytes fromBytes)
{
    if (!CheckReadRectangle(image, x, y, width, height) || image.data == nullptr)
        return false;
    if (TextureFormatIsCompressed(image.format))
    {
        // The lambda advances this pointer by reference, so it relies on ReadCompressed handing
        // over texels row by row, left to right.
        Color* next = out;
        return ReadCompressed(image, x, y, width, height, [&](const uint8_t* rgba) { *next++ = fromBytes(rgba); });
    }
    if (!HasDirectReadPath(image.format))
    {
        ErrorString(kDecodeMessage);
        return false;
    }
    // One loop a format, the decode inlined with the format constant.
    switch (image.format)
    {
        case kTexFormatAlpha8: ReadRows<kTexFormatAlpha8>(image, x, y, width, height, out, decode); break;
        case kTexFormatRGB24: ReadRows<kTexFormatRGB24>(image, x, y, width, height, out, decode); break;
        case kTexFormatRGBA32: ReadRows<kTexFormatRGBA32>(image, x, y, width, height, out, decode); break;
        case kTexFormatARGB32: ReadRows<kTexFormatARGB32>(image, x, y, width, height, out, decode); break;
        case kTexFormatRGB565: ReadRows<kTexFormatRGB565>(image, x, y, width, height, out, decode); break;
        case kTexFormatBGRA32: ReadRows<kTexFormatBGRA32>(image, x, y, width, height, out, decode); break;
        case kTexFormatRGBAHalf: ReadRows<kTexFormatRGBAHalf>(image, x, y, width, height, out, decode); break;
        case kTexFormatRGBAFloat: ReadRows<kTexFormatRGBAFloat>(image, x, y, width, height, out, decode); break;
        default: ReadRows<kTexFormatRGB9e5Float>(image, x, y, width, height, out, decode); break;
    }
    return true;
}

// Also called with the address of a ColorRGBA32's r member, so it relies on that type keeping r,
// g, b and a in consecutive bytes.
ColorRGBAf BytesToColor(const uint8_t* rgba)
{
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

ColorRGBA32 BytesToColor32(const uint8_t* rgba)
{
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}
} // namespace

// Tries the byte formats first, then the packed ones, then the float ones, which are converted
// down to 8 bits and lose precision.
ColorRGBA32 DecodePixelToColor32(const uint8_t* p, TextureFormat format)
{
    ColorRGBA32 c;
    if (DecodeBytes(p, format, c))
        return c;
    switch (format)
    {
        case kTexFormatARGB4444:
        {
            // Multiplying by 17 repeats the four bits in both halves of the byte: 15 becomes 255
            // and 8 becomes 136.
            const uint16_t w = Read16(p);
            return {uint8_t((w >> 8 & 15) * 17), uint8_t((w >> 4 & 15) * 17), uint8_t((w & 15) * 17),
                    uint8_t((w >> 12) * 17)};
        }
        case kTexFormatRGBA4444:
        {
            const uint16_t w = Read16(p);
            return {uint8_t((w >> 12) * 17), uint8_t((w >> 8 & 15) * 17), uint8_t((w >> 4 & 15) * 17),
                    uint8_t((w & 15) * 17)};
        }
        case kTexFormatRGB565:
        {
            const uint16_t w = Read16(p);
            return {Expand5(w >> 11), Expand6(w >> 5 & 63), Expand5(w & 31), 255};
        }
        case kTexFormatARGB1555:
        {
            const uint16_t w = Read16(p);
            return {Expand5(w >> 10 & 31), Expand5(w >> 5 & 31), Expand5(w & 31), uint8_t(w & 0x8000 ? 255 : 0)};
        }
        default: break;
    }
    if (IsFloatCodecFormat(format))
        return ColorRGBAfToRGBA32(FloatFormatToColor(p, format));
    ErrorString(kDecodeMessage);
    return {255, 255, 255, 255};
}

// Float formats are returned as stored, so values above 1 survive here, unlike in the 8-bit
// decoder.
ColorRGBAf DecodePixelToColor(const uint8_t* p, TextureFormat format)
{
    if (IsFloatCodecFormat(format))
        return FloatFormatToColor(p, format);
    switch (format)
    {
        case kTexFormatARGB4444:
        {
            // Packed channels are divided by their own maximum instead of passing through 8 bits.
            // A 5-bit 16 gives 16 / 31 = 0.516, where the widened byte 132 would give 0.518.
            const uint16_t w = Read16(p);
            return {(w >> 8 & 15) / 15.0f, (w >> 4 & 15) / 15.0f, (w & 15) / 15.0f, (w >> 12) / 15.0f};
        }
        case kTexFormatRGBA4444:
        {
            const uint16_t w = Read16(p);
            return {(w >> 12) / 15.0f, (w >> 8 & 15) / 15.0f, (w >> 4 & 15) / 15.0f, (w & 15) / 15.0f};
        }
        case kTexFormatRGB565:
        {
            const uint16_t w = Read16(p);
            return {(w >> 11) / 31.0f, (w >> 5 & 63) / 63.0f, (w & 31) / 31.0f, 1.0f};
        }
        case kTexFormatARGB1555:
        {
            const uint16_t w = Read16(p);
            return {(w >> 10 & 31) / 31.0f, (w >> 5 & 31) / 31.0f, (w & 31) / 31.0f, w & 0x8000 ? 1.0f : 0.0f};
        }
        default: break;
    }
    ColorRGBA32 c;
    if (DecodeBytes(p, format, c))
        return BytesToColor(&c.r);
    ErrorString(kDecodeMessage);
    return ColorRGBAf::white;
}

// Packed formats keep the top bits of each channel and drop the rest without rounding. Values
// widened by DecodePixelToColor32 therefore come back unchanged: 5-bit 16 becomes 132, and 132 >>
// 3 is 16 again.
void EncodePixelFromColor32(uint8_t* p, ColorRGBA32 c, TextureFormat format)
{
    if (EncodeBytes(p, c, format))
        return;
    switch (format)
    {
        case kTexFormatARGB4444: Write16(p, uint32_t(c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4); return;
        case kTexFormatRGBA4444: Write16(p, uint32_t(c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | c.a >> 4); return;
        case kTexFormatRGB565: Write16(p, uint32_t(c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); return;
        // One bit of alpha is left, so 128 and above count as opaque.
        case kTexFormatARGB1555: Write16(p, uint32_t(c.a >> 7) << 15 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3); return;
        default: break;
    }
    if (IsFloatCodecFormat(format))
    {
        ColorToFloatFormat(p, BytesToColor(&c.r), format);
        return;
    }
    ErrorString(kEncodeMessage);
}

// Rounds to the nearest step where EncodePixelFromColor32 truncates, so the two can differ by one
// for similar colours. In 4 bits, 0.5 gives 7.5 + 0.5 = 8. Float formats take the colour
// unclamped.
void EncodePixelFromColor(uint8_t* p, const ColorRGBAf& c, TextureFormat format)
{
    if (IsFloatCodecFormat(format))
    {
        ColorToFloatFormat(p, c, format);
        return;
    }
    switch (format)
    {
        case kTexFormatARGB4444:
            Write16(p, Quantize(c.a, 15) << 12 | Quantize(c.r, 15) << 8 | Quantize(c.g, 15) << 4 | Quantize(c.b, 15));
            return;
        case kTexFormatRGBA4444:
            Write16(p, Quantize(c.r, 15) << 12 | Quantize(c.g, 15) << 8 | Quantize(c.b, 15) << 4 | Quantize(c.a, 15));
            return;
        case kTexFormatRGB565: Write16(p, Quantize(c.r, 31) << 11 | Quantize(c.g, 63) << 5 | Quantize(c.b, 31)); return;
        case kTexFormatARGB1555:
            // Alpha is set from 0.5 upwards. The comparison yields 0 or 1, so values outside 0..1
            // cannot spill into other bits.
            Write16(p, uint32_t(c.a + 0.5f >= 1.0f) << 15 | Quantize(c.r, 31) << 10 | Quantize(c.g, 31) << 5 |
                           Quantize(c.b, 31));
            return;
        default: break;
    }
    if (!EncodeBytes(p, ColorRGBAfToRGBA32(c), format))
        ErrorString(kEncodeMessage);
}

void SetImagePixel(const TextureImagePixels& image, int x, int y, bool clampX, bool clampY, const ColorRGBAf& color)
{
    // Empty images are refused here because Address returns 0 for them, and there is no pixel 0 to
    // write.
    if (image.data == nullptr || image.width < 1 || image.height < 1 || !IsImageFormat(image.format))
    {
        ErrorString(kEncodeMessage);
        return;
    }
    EncodePixelFromColor(PixelAt(image, Address(x, image.width, clampX), Address(y, image.height, clampY)), color,
                         image.format);
}

ColorRGBAf SampleImageBilinear(const TextureImagePixels& image, bool clampU, bool clampV, float u, float v)
{
    if (image.data == nullptr || image.width < 1 || image.height < 1)
        return ColorRGBAf::white;
    // There is no half-pixel shift: a pixel's own value is returned at its left edge. With width
    // 4, u = 0.5 is exactly pixel 2, and u = 0.625 is halfway between pixels 2 and 3.
    const float fxAll = u * float(image.width), fyAll = v * float(image.height);
    // floor, not a cast, keeps the fraction in the right direction below zero. With width 4, u =
    // -0.125 gives -0.5, so x0 is -1 and fx is 0.5, and wrapping blends pixels 3 and 0.
    const float fx0 = std::floor(fxAll), fy0 = std::floor(fyAll);
    const float fx = fxAll - fx0, fy = fyAll - fy0;
    const int x0 = int(fx0), y0 = int(fy0);
    const int xs[2] = {Address(x0, image.width, clampU), Address(x0 + 1, image.width, clampU)};
    const int ys[2] = {Address(y0, image.height, clampV), Address(y0 + 1, image.height, clampV)};
    ColorRGBAf c[2][2];
    if (!TextureFormatIsCompressed(image.format))
    {
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                c[j][i] = DecodePixelToColor(PixelAt(image, xs[i], ys[j]), image.format);
    }
    else if (IsPartiallyDecodable(image.format))
    {
        // Away from the edges the four pixels form a 2 x 2 square and one read fetches them. At an
        // edge the neighbour may wrap to 0 or repeat the same pixel, so each is read alone.
        const bool inside = xs[1] == xs[0] + 1 && ys[1] == ys[0] + 1;
        if (inside)
        {
            ColorRGBAf block[4];
            if (!ReadImagePixels(image, xs[0], ys[0], 2, 2, block))
                return ColorRGBAf::white;
            c[0][0] = block[0], c[0][1] = block[1], c[1][0] = block[2], c[1][1] = block[3];
        }
        else
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    if (!ReadImagePixels(image, xs[i], ys[j], 1, 1, &c[j][i]))
                        return ColorRGBAf::white;
    }
    else
    {
        ErrorString(kDecodeMessage);
        return ColorRGBAf::white;
    }
    // Blends along x within both rows first, then between the rows by fy.
    return (c[0][0] * (1 - fx) + c[0][1] * fx) * (1 - fy) + (c[1][0] * (1 - fx) + c[1][1] * fx) * fy;
}

bool ReadImagePixels(const TextureImagePixels& image, int x, int y, int width, int height, ColorRGBAf* out)
{
    return ReadPixels(image, x, y, width, height, out, &DecodePixelToColor, &BytesToColor);
}

bool ReadImagePixels32(const TextureImagePixels& image, int x, int y, int width, int height, ColorRGBA32* out)
{
    return ReadPixels(image, x, y, width, height, out, &DecodePixelToColor32, &BytesToColor32);
}

// The checks all come before the first write, so a rejected call changes no pixel.
bool WriteImagePixels(const TextureImagePixels& image, int x, int y, int width, int height, int arrayLength,
                      const ColorRGBAf* colors)
{
    if (TextureFormatIsCompressed(image.format))
    {
        ErrorString(kEncodeMessage);
        return false;
    }
    if (width < 1 || height < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is taken in 64 bits: 65536 x 65536 would overflow int and could let a short
    // array through.
    if (int64_t(arrayLength) < int64_t(width) * height)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + width > image.width || int64_t(y) + height > image.height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    // Narrower than what EncodePixelFromColor can store, and not the same as the readable list:
    // RHalf can be written but not read by ReadImagePixels, while BGRA32 is the reverse.
    switch (image.format)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatRGB565:
        case kTexFormatRHalf:
        case kTexFormatRGHalf:
        case kTexFormatRGBAHalf:
        case kTexFormatRFloat:
        case kTexFormatRGFloat:
        case kTexFormatRGBAFloat:
        case kTexFormatRGB9e5Float: break;
        default: ErrorString(kEncodeMessage); return false;
    }
    if (image.data == nullptr)
        return false;
    const int pixelBytes = TextureFormatPixelBytes(image.format);
    for (int row = 0; row < height; ++row)
    {
        // colors runs on without gaps from row to row, while the image pointer is set anew for
        // each row because the rectangle may be narrower than the image.
        uint8_t* pixel = PixelAt(image, x, y + row);
        for (int column = 0; column < width; ++column, pixel += pixelBytes)
            EncodePixelFromColor(pixel, *colors++, image.format);
    }
    return true;
}
