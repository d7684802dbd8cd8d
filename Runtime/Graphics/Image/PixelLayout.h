#pragma once

// Where the channels of each CPU image format live. Integer pixels are read
// as little-endian words of 1 to 4 bytes; a float or half format names the
// component index of each channel instead.

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

struct ChannelField
{
    // Integer formats: bit count and shift in the word; float formats: 1 and
    // the component index. 0 bits: the format lacks the channel.
    uint8_t bits;
    uint8_t shift;
    uint32_t mask;
};

struct PixelLayout
{
    uint8_t isInteger;
    uint8_t is32BitFloat;
    uint8_t isHalf;
    uint8_t bytesPerPixel;
    ChannelField luminance, alpha, red, green, blue;
};

namespace PixelLayouts
{
constexpr ChannelField Bits(int bits, int shift)
{
    return {uint8_t(bits), uint8_t(shift), ((1u << bits) - 1u) << shift};
}
constexpr ChannelField Component(int index)
{
    return {1, uint8_t(index), 1u << index};
}
constexpr ChannelField kNone = {0, 0, 0};

constexpr PixelLayout Integer(int bytes, ChannelField alpha, ChannelField red, ChannelField green, ChannelField blue)
{
    return {1, 0, 0, uint8_t(bytes), kNone, alpha, red, green, blue};
}
constexpr PixelLayout Float(int components, ChannelField alpha, ChannelField red, ChannelField green,
                            ChannelField blue)
{
    return {0, 1, 0, uint8_t(components * 4), kNone, alpha, red, green, blue};
}
constexpr PixelLayout Half(int components, ChannelField alpha, ChannelField red, ChannelField green,
                           ChannelField blue)
{
    return {0, 0, 1, uint8_t(components * 2), kNone, alpha, red, green, blue};
}

// The layout of a format; any format without one of its own reads RGBA32's
// (among the image formats only RGB9e5).
constexpr PixelLayout Of(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return Integer(1, Bits(8, 0), kNone, kNone, kNone);
        case kTexFormatARGB4444: return Integer(2, Bits(4, 12), Bits(4, 8), Bits(4, 4), Bits(4, 0));
        case kTexFormatRGB24: return Integer(3, kNone, Bits(8, 0), Bits(8, 8), Bits(8, 16));
        case kTexFormatARGB32: return Integer(4, Bits(8, 0), Bits(8, 8), Bits(8, 16), Bits(8, 24));
        case kTexFormatARGBFloat: return Float(4, Component(0), Component(1), Component(2), Component(3));
        case kTexFormatRGB565: return Integer(2, kNone, Bits(5, 11), Bits(6, 5), Bits(5, 0));
        case kTexFormatBGR24: return Integer(3, kNone, Bits(8, 16), Bits(8, 8), Bits(8, 0));
        case kTexFormatRGBA4444: return Integer(2, Bits(4, 0), Bits(4, 12), Bits(4, 8), Bits(4, 4));
        case kTexFormatBGRA32: return Integer(4, Bits(8, 24), Bits(8, 16), Bits(8, 8), Bits(8, 0));
        case kTexFormatRHalf: return Half(1, kNone, Component(0), kNone, kNone);
        case kTexFormatRGHalf: return Half(2, kNone, Component(0), Component(1), kNone);
        case kTexFormatRGBAHalf: return Half(4, Component(3), Component(0), Component(1), Component(2));
        case kTexFormatRFloat: return Float(1, kNone, Component(0), kNone, kNone);
        case kTexFormatRGFloat: return Float(2, kNone, Component(0), Component(1), kNone);
        case kTexFormatRGBAFloat: return Float(4, Component(3), Component(0), Component(1), Component(2));
        case kTexFormatYUY2:
        case kTexFormatRG16: return Integer(2, kNone, Bits(8, 0), Bits(8, 8), kNone);
        case kTexFormatRGBFloat: return Float(3, kNone, Component(0), Component(1), Component(2));
        case kTexFormatR8: return Integer(1, kNone, Bits(8, 0), kNone, kNone);
        case kTexFormatABGR32: return Integer(4, Bits(8, 0), Bits(8, 24), Bits(8, 16), Bits(8, 8));
        case kTexFormatARGB1555: return Integer(2, Bits(1, 15), Bits(5, 10), Bits(5, 5), Bits(5, 0));
        default: return Integer(4, Bits(8, 24), Bits(8, 0), Bits(8, 8), Bits(8, 16));
    }
}
} // namespace PixelLayouts

const PixelLayout& GetPixelLayout(TextureFormat format);

// The formats a CPU image view can hold: 1 to 8, 13 to 23, 62, 63 and the
// internal layouts 1000 and 1002.
bool IsImageFormat(TextureFormat format);
// Half or 32-bit float channels (6, 15 to 20, 23).
bool IsFloatImageFormat(TextureFormat format);
