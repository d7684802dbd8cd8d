#include "Runtime/GfxDevice/TextureFormat.h"

namespace
{
enum FormatClass : uint8_t
{
    kClassPlain,
    kClassHalf,
    kClassFloat,
    kClassHDR, // HDR, neither half nor float
    kClassCrunched,
};

struct TextureFormatInfo
{
    GfxFormat linear;
    GfxFormat sRGB; // 0: the linear format serves both
    uint8_t pixelBytes;
    bool compressed;
    uint8_t alignment;
    uint8_t minimumMipSide;
    bool alpha;
    FormatClass formatClass;
};

// Indexed by the format value; the rows of invalid values stay empty.
constexpr TextureFormatInfo kTextureFormats[kTextureFormatCount] = {
    /* 0 */ {},
    /* 1 */ {61, 0, 1, false, 1, 1, true, kClassPlain},
    /* 2 */ {75, 0, 2, false, 1, 1, true, kClassPlain},
    /* 3 */ {7, 3, 3, false, 1, 1, false, kClassPlain},
    /* 4 */ {8, 4, 4, false, 1, 1, true, kClassPlain},
    /* 5 */ {85, 84, 4, false, 1, 1, true, kClassPlain},
    /* 6 */ {86, 0, 16, false, 1, 1, true, kClassFloat},
    /* 7 */ {53, 0, 2, false, 1, 1, false, kClassPlain},
    /* 8 */ {65, 63, 3, false, 1, 1, false, kClassPlain},
    /* 9 */ {62, 0, 2, false, 1, 1, true, kClassPlain},
    /* 10 */ {94, 93, 0, true, 4, 4, false, kClassPlain},
    /* 11 */ {96, 95, 0, true, 4, 4, true, kClassPlain},
    /* 12 */ {98, 97, 0, true, 4, 4, true, kClassPlain},
    /* 13 */ {55, 0, 2, false, 1, 1, true, kClassPlain},
    /* 14 */ {66, 64, 4, false, 1, 1, true, kClassPlain},
    /* 15 */ {45, 0, 2, false, 1, 1, false, kClassHalf},
    /* 16 */ {46, 0, 4, false, 1, 1, false, kClassHalf},
    /* 17 */ {48, 0, 8, false, 1, 1, true, kClassHalf},
    /* 18 */ {49, 0, 4, false, 1, 1, false, kClassFloat},
    /* 19 */ {50, 0, 8, false, 1, 1, false, kClassFloat},
    /* 20 */ {52, 0, 16, false, 1, 1, true, kClassFloat},
    /* 21 */ {140, 0, 2, false, 1, 1, false, kClassPlain},
    /* 22 */ {59, 0, 4, false, 1, 1, false, kClassHDR},
    /* 23 */ {51, 0, 12, false, 1, 1, false, kClassFloat},
    /* 24 */ {103, 0, 0, true, 4, 4, false, kClassHDR},
    /* 25 */ {106, 105, 0, true, 4, 4, true, kClassPlain},
    /* 26 */ {99, 0, 0, true, 4, 4, false, kClassPlain},
    /* 27 */ {101, 0, 0, true, 4, 4, false, kClassPlain},
    /* 28 */ {94, 93, 0, true, 4, 1, false, kClassCrunched},
    /* 29 */ {98, 97, 0, true, 4, 1, true, kClassCrunched},
    /* 30 */ {108, 107, 0, true, 1, 16, false, kClassPlain},
    /* 31 */ {112, 111, 0, true, 1, 16, true, kClassPlain},
    /* 32 */ {110, 109, 0, true, 1, 8, false, kClassPlain},
    /* 33 */ {114, 113, 0, true, 1, 8, true, kClassPlain},
    /* 34 */ {117, 118, 0, true, 4, 4, false, kClassPlain},
    /* 35 */ {115, 0, 0, true, 4, 4, false, kClassPlain},
    /* 36 */ {116, 0, 0, true, 4, 4, true, kClassPlain},
    /* 37 */ {},
    /* 38 */ {},
    /* 39 */ {},
    /* 40 */ {},
    /* 41 */ {124, 0, 0, true, 4, 4, false, kClassPlain},
    /* 42 */ {125, 0, 0, true, 4, 4, false, kClassPlain},
    /* 43 */ {126, 0, 0, true, 4, 4, false, kClassPlain},
    /* 44 */ {127, 0, 0, true, 4, 4, false, kClassPlain},
    /* 45 */ {119, 118, 0, true, 4, 4, false, kClassPlain},
    /* 46 */ {121, 120, 0, true, 4, 4, true, kClassPlain},
    /* 47 */ {123, 122, 0, true, 4, 4, true, kClassPlain},
    /* 48 */ {129, 128, 0, true, 1, 1, false, kClassPlain},
    /* 49 */ {131, 130, 0, true, 1, 1, false, kClassPlain},
    /* 50 */ {133, 132, 0, true, 1, 1, false, kClassPlain},
    /* 51 */ {135, 134, 0, true, 1, 1, false, kClassPlain},
    /* 52 */ {137, 136, 0, true, 1, 1, false, kClassPlain},
    /* 53 */ {139, 138, 0, true, 1, 1, false, kClassPlain},
    /* 54 */ {129, 128, 0, true, 1, 1, true, kClassPlain},
    /* 55 */ {131, 130, 0, true, 1, 1, true, kClassPlain},
    /* 56 */ {133, 132, 0, true, 1, 1, true, kClassPlain},
    /* 57 */ {135, 134, 0, true, 1, 1, true, kClassPlain},
    /* 58 */ {137, 136, 0, true, 1, 1, true, kClassPlain},
    /* 59 */ {139, 138, 0, true, 1, 1, true, kClassPlain},
    /* 60 */ {117, 0, 0, false, 1, 8, false, kClassPlain},
    /* 61 */ {123, 0, 0, false, 1, 8, true, kClassPlain},
    /* 62 */ {6, 6, 2, false, 1, 1, false, kClassPlain},
    /* 63 */ {5, 5, 1, false, 1, 1, false, kClassPlain},
    /* 64 */ {117, 118, 0, true, 4, 4, false, kClassCrunched},
    /* 65 */ {123, 122, 0, true, 4, 4, true, kClassCrunched},
};

// The row of a valid format, or the empty row 0.
const TextureFormatInfo& Info(TextureFormat format)
{
    return kTextureFormats[format >= 0 && format < kTextureFormatCount ? format : 0];
}
} // namespace

bool TextureFormatIsValid(TextureFormat format)
{
    return Info(format).linear != 0;
}

bool TextureFormatIsCompressed(TextureFormat format)
{
    return Info(format).compressed;
}

int TextureFormatPixelBytes(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatABGR32: return 4;
        case kTexFormatInternal8: return 1;
        case kTexFormatARGB1555: return 2;
        default: return Info(format).pixelBytes;
    }
}

int TextureFormatUncompressedPixelBytes(TextureFormat format)
{
    return TextureFormatIsCompressed(format) ? 0 : TextureFormatPixelBytes(format);
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * TextureFormatPixelBytes(format);
}

int TextureFormatBlockAlignment(TextureFormat format)
{
    return TextureFormatIsValid(format) ? Info(format).alignment : 1;
}

int TextureFormatMinimumMipSide(TextureFormat format)
{
    return TextureFormatIsValid(format) ? Info(format).minimumMipSide : 1;
}

bool TextureFormatHasAlpha(TextureFormat format)
{
    if (format == kTexFormatABGR32 || format == kTexFormatARGB1555)
        return true;
    return Info(format).alpha;
}

bool TextureFormatIsHalf(TextureFormat format)
{
    return Info(format).formatClass == kClassHalf;
}

bool TextureFormatIsFloat(TextureFormat format)
{
    return Info(format).formatClass == kClassFloat;
}

bool TextureFormatIsHDR(TextureFormat format)
{
    const FormatClass formatClass = Info(format).formatClass;
    return formatClass == kClassHalf || formatClass == kClassFloat || formatClass == kClassHDR;
}

bool TextureFormatIsCrunched(TextureFormat format)
{
    return Info(format).formatClass == kClassCrunched;
}

GfxFormat TextureFormatToGfxFormat(TextureFormat format, bool sRGB)
{
    const TextureFormatInfo& info = Info(format);
    return sRGB && info.sRGB != 0 ? info.sRGB : info.linear;
}

bool TextureFormatReadableByReadPixels(TextureFormat format, int rendererKind)
{
    switch (format)
    {
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatARGBFloat:
        case kTexFormatRGBAHalf:
        case kTexFormatRGBAFloat: return true;
        case kTexFormatAlpha8: return rendererKind == 8 || rendererKind == 11 || rendererKind == 16;
        default: return false;
    }
}

bool RenderTextureFormatIsDepth(RenderTextureFormat format)
{
    return format == 1 || format == 3;
}

bool RenderTextureFormatIsHDR(RenderTextureFormat format)
{
    switch (format)
    {
        case 2:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 22: return true;
        default: return false;
    }
}
