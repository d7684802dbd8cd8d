#pragma once

// Single pixels and rectangles of pixels of one texture image, between each
// format's stored layout and the float and 8-bit colours. Compressed images
// can be read (ETC, ETC2 and ASTC any rectangle, PVRTC only whole), not written.

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Math/Color.h"

// One mip level of one image: pixel (x, y) of an uncompressed format starts
// at y x GetRowBytesFromWidthAndFormat (width, format) + x x pixel bytes;
// compressed data is one packed level.
struct TextureImagePixels
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    TextureFormat format = kTexFormatNone;
};

void EncodePixelFromColor32(uint8_t* pixel, ColorRGBA32 color, TextureFormat format);
void EncodePixelFromColor(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format);
// White for formats the codec does not decode (logged).
ColorRGBA32 DecodePixelToColor32(const uint8_t* pixel, TextureFormat format);
ColorRGBAf DecodePixelToColor(const uint8_t* pixel, TextureFormat format);

// The clamp flags wrap (false) or clamp (true) coordinates outside the image.
void SetImagePixel(const TextureImagePixels& image, int x, int y, bool clampX, bool clampY, const ColorRGBAf& color);
// White (logged) for compressed formats that cannot be read piecewise.
ColorRGBAf SampleImageBilinear(const TextureImagePixels& image, bool clampU, bool clampV, float u, float v);

// Rows from y up, width colours a row; false (logged) leaves out untouched.
bool ReadImagePixels(const TextureImagePixels& image, int x, int y, int width, int height, ColorRGBAf* out);
bool ReadImagePixels32(const TextureImagePixels& image, int x, int y, int width, int height, ColorRGBA32* out);
// Colours taken row by row, width a row; false (logged) leaves the image unchanged.
bool WriteImagePixels(const TextureImagePixels& image, int x, int y, int width, int height, int arrayLength,
                      const ColorRGBAf* colors);
