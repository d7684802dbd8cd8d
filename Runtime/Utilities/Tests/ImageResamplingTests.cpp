/*
 * Checks ResizeImage against the stb resampler when that header is found, then against its refusal
 * and allocation rules and against known properties of particular filters, edge modes and alpha
 * settings. Most images travel as raw byte vectors, so one generator, one reader and one call
 * wrapper serve four data types. The allocation tests hand in callbacks that lead back to a
 * counting object, which must outlive the calls that use them. Inputs come from fixed seeds or
 * literals, so a failure repeats with the same values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Utilities/ImageResampling.h"
#include "Tests/Support/LogCapture.h"

// The reference resampler for the kernels both share, when installed.
#if __has_include(<stb/stb_image_resize.h>)
#define FENRA_HAS_REFERENCE_RESIZER 1
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop
#else
// With 0 the comparison test skips itself and the rest of the tests still run.
#define FENRA_HAS_REFERENCE_RESIZER 0
#endif

namespace
{
// Heap callbacks that count their use and can be told to fail. A refused request returns before
// the increment, so allocations counts the requests passed on to the heap.
struct CountingAllocator
{
    int allocations = 0;
    int frees = 0;
    bool fail = false;

    // Static because the callback is a plain function pointer; the object comes back through
    // userData.
    static void* Allocate(size_t size, void* userData)
    {
        CountingAllocator* self = static_cast<CountingAllocator*>(userData);
        if (self->fail)
            return nullptr;
        ++self->allocations;
        return FENRA_MALLOC(kMemTest, size);
    }

    // Counts each call, including one that passes a null pointer.
    static void Free(void* pointer, void* userData)
    {
        ++static_cast<CountingAllocator*>(userData)->frees;
        FENRA_FREE(kMemTest, pointer);
    }

    // The result stores the address of this object, so the object must stay in place while the
    // callbacks are in use. Changing fail later takes effect through callbacks already handed out.
    ImageResizeMemoryCallbacks Callbacks() { return {Allocate, Free, this}; }
};

// Anything but the two smaller integer types counts as four bytes, which covers both the 32-bit
// integer and float.
size_t TypeSize(ImageResizeDataType type)
{
    return type == kImageResizeUInt8 ? 1 : (type == kImageResizeUInt16 ? 2 : 4);
}

// A deterministic pseudo-random image of the type.
std::vector<unsigned char> MakeImage(int width, int height, int channels, ImageResizeDataType type, uint32_t seed)
{
    // The cast comes first so the whole product is computed in size_t and not in int.
    const size_t count = size_t(width) * height * channels;
    std::vector<unsigned char> bytes(count * TypeSize(type));
    uint32_t state = seed;
    for (size_t i = 0; i < count; ++i)
    {
        // A linear congruential step that wraps modulo 2^32. The low bits of such a generator
        // repeat after short periods, so the next line drops the lowest eight.
        state = state * 1664525u + 1013904223u;
        const uint32_t r = state >> 8;
        switch (type)
        {
            case kImageResizeUInt8: bytes[i] = uint8_t(r); break;
            case kImageResizeUInt16: { uint16_t v = uint16_t(r); std::memcpy(&bytes[i * 2], &v, 2); break; }
            // r has 24 bits; multiplying by 257 adds r to r shifted left by 8, which spreads the
            // value over all 32 bits. The product may wrap, which is well defined for unsigned
            // values.
            case kImageResizeUInt32: { uint32_t v = r * 257u; std::memcpy(&bytes[i * 4], &v, 4); break; }
            // The float lies from 0 to 1 with both ends possible: 0xFFFF / 65535 gives exactly 1.
            default: { float v = (r & 0xFFFF) / 65535.0f; std::memcpy(&bytes[i * 4], &v, 4); break; }
        }
    }
    return bytes;
}

// Reads one channel value; index counts values, not bytes. memcpy avoids reading a wider type
// through a byte pointer, and a double holds each 32-bit integer exactly, which a float would not,
// so small differences stay visible.
double ValueAt(const std::vector<unsigned char>& bytes, size_t index, ImageResizeDataType type)
{
    switch (type)
    {
        case kImageResizeUInt8: return bytes[index];
        case kImageResizeUInt16: { uint16_t v; std::memcpy(&v, &bytes[index * 2], 2); return v; }
        case kImageResizeUInt32: { uint32_t v; std::memcpy(&v, &bytes[index * 4], 4); return v; }
        default: { float v; std::memcpy(&v, &bytes[index * 4], 4); return v; }
    }
}

// One geometry and alpha setup. An alphaChannel of -1 means the image has no alpha; otherwise it
// is the zero-based position within a pixel.
struct ResizeCase
{
    int inputWidth, inputHeight, outputWidth, outputHeight;
    int channels;
    int alphaChannel;
    int flags;
};

// Uses the same edge mode and filter on both axes, with zero strides for tightly packed rows. Only
// the data pointer of output is passed on, so the caller must size it beforehand.
bool Resize(const std::vector<unsigned char>& input, std::vector<unsigned char>& output, const ResizeCase& c,
            ImageResizeDataType type, ImageResizeEdge edge, ImageResizeFilter filter, ImageResizeColorSpace space,
            const ImageResizeMemoryCallbacks* callbacks)
{
    return ResizeImage(input.data(), c.inputWidth, c.inputHeight, 0, output.data(), c.outputWidth, c.outputHeight, 0, type,
                       c.channels, c.alphaChannel, c.flags, edge, edge, filter, filter, space, callbacks);
}

// Fills a one-channel image row by row, so in an image 37 wide pixel (2, 1) lands at index 39. The
// parameter is a plain function pointer, so a lambda passed here cannot capture.
std::vector<float> MakeFloatImage(int width, int height, float (*value)(int x, int y))
{
    std::vector<float> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = value(x, y);
    return pixels;
}
}

// Resizes each image with both resamplers and compares value by value. Filter, edge, colour space,
// data type and flags go to stb as the same numbers, so the test relies on both sets of constants
// having equal values.
TEST(ImageResampling, MatchesTheReferenceResamplerForTheSharedKernels)
{
#if !FENRA_HAS_REFERENCE_RESIZER
    GTEST_SKIP() << "reference resampler not installed";
#else
    const ResizeCase cases[] = {
        {5, 4, 13, 11, 1, -1, 0},                           // enlarged
        {23, 19, 6, 5, 3, -1, 0},                           // shrunk
        {8, 8, 8, 8, 4, 3, 0},                              // same size, straight alpha
        {7, 9, 15, 4, 4, 3, kImageResizeFlagAlphaUsesColorSpace}, // mixed axes
        {11, 6, 4, 14, 5, 0, 0},                            // generic channel count, alpha first
        {12, 10, 5, 7, 2, 1, kImageResizeFlagAlphaPremultiplied},
    };
    const ImageResizeDataType types[] = {kImageResizeUInt8, kImageResizeUInt16, kImageResizeUInt32, kImageResizeFloat};
    // Runs parallel to types. The 32-bit tolerance of 131072 is about 3e-5 of the full range,
    // close to the relative bound used for floats.
    const double tolerances[] = {1.0, 2.0, 65536.0 * 2.0, 2e-5};
    int compared = 0;
    for (const ResizeCase& c : cases)
    {
        for (int t = 0; t < 4; ++t)
        {
            const ImageResizeDataType type = types[t];
            // Each type gets its own seed, 7 to 10, and one input serves the whole sweep of
            // filters, edges and colour spaces.
            const std::vector<unsigned char> input = MakeImage(c.inputWidth, c.inputHeight, c.channels, type, 7u + t);
            const size_t outputBytes = size_t(c.outputWidth) * c.outputHeight * c.channels * TypeSize(type);
            // stb has no counterpart for the non-negative Mitchell filter, so the sweep ends at
            // plain Mitchell.
            for (int filter = kImageResizeFilterDefault; filter <= kImageResizeFilterMitchell; ++filter)
            {
                for (int edge = kImageResizeEdgeClamp; edge <= kImageResizeEdgeZero; ++edge)
                {
                    for (int space = 0; space <= 1; ++space)
                    {
                        std::vector<unsigned char> ours(outputBytes), reference(outputBytes);
                        // ASSERT ends the test at the first failure, which keeps one broken kernel
                        // from flooding the log with a message per value.
                        ASSERT_TRUE(Resize(input, ours, c, type, ImageResizeEdge(edge), ImageResizeFilter(filter),
                                           ImageResizeColorSpace(space), nullptr));
                        ASSERT_EQ(1, stbir_resize(input.data(), c.inputWidth, c.inputHeight, 0, reference.data(), c.outputWidth,
                                                  c.outputHeight, 0, stbir_datatype(type), c.channels, c.alphaChannel, c.flags,
                                                  stbir_edge(edge), stbir_edge(edge), stbir_filter(filter), stbir_filter(filter),
                                                  stbir_colorspace(space), nullptr));
                        // The reference writes a 32-bit straight alpha beside sRGB colour through a signed
                        // conversion that overflows; that channel is checked on its own below.
                        const bool skipAlpha = type == kImageResizeUInt32 && space == kImageResizeColorSpaceSRGB &&
                                               c.alphaChannel >= 0 && !(c.flags & kImageResizeFlagAlphaUsesColorSpace);
                        const size_t values = outputBytes / TypeSize(type);
                        for (size_t i = 0; i < values; ++i)
                        {
                            // Channels are interleaved and rows are packed, so the remainder is
                            // the channel within the pixel: with four channels and alpha at 3,
                            // values 3, 7, 11 and so on are left out.
                            if (skipAlpha && int(i % c.channels) == c.alphaChannel)
                                continue;
                            const double expected = ValueAt(reference, i, type);
                            // Integers use an absolute bound. For floats the bound grows with the
                            // value: an expected 0 allows 2e-5 and an expected 1 allows 4e-5.
                            const double tolerance = type == kImageResizeFloat ? tolerances[t] * (1.0 + std::fabs(expected)) : tolerances[t];
                            // c refers to an element of cases, so subtracting the array start
                            // gives the case number.
                            ASSERT_NEAR(ValueAt(ours, i, type), expected, tolerance)
                                << "case " << (&c - cases) << " type " << type << " filter " << filter << " edge " << edge
                                << " space " << space << " value " << i;
                        }
                        ++compared;
                    }
                }
            }
        }
    }
    // Cases, types, filters, edges and colour spaces multiply to 1152, so a changed enumeration
    // range or a shortened table shows up here.
    EXPECT_EQ(compared, 6 * 4 * 6 * 4 * 2);
#endif
}

// Sends invalid requests one after another into the same output buffer, then a valid request whose
// allocation fails. The buffer is compared at the end.
TEST(ImageResampling, RefusesBadArgumentsWithoutTouchingTheOutput)
{
    LogCapture log("Image resize refused");
    std::vector<unsigned char> input(64 * 4 * 4, 100);
    // Holds a 4 by 4 image of 65 one-byte channels, 1040 bytes, so output written by the
    // 65-channel request would fit and show up in the final comparison.
    std::vector<unsigned char> output(65 * 4 * 4, 0xCD);
    const std::vector<unsigned char> untouched = output;
    CountingAllocator allocator;
    const ImageResizeMemoryCallbacks callbacks = allocator.Callbacks();

    // Enumerated arguments are kept as int so that the table can hold values outside the
    // enumerations; they are cast at the call.
    struct Refusal
    {
        const char* what;
        int channels;
        int alpha;
        int filter;
        int type;
        int edge;
        int space;
        int inputStride;
    };
    // Each row departs in a single field from a request with 4 channels, no alpha and edge 1.
    // Edges 0 and 5 sit just outside the valid range of 1 to 4. A row takes 4 pixels times 4
    // bytes, 16 in all, so a stride of 15 is one byte short, and -16 is refused although its
    // magnitude would fit.
    const Refusal refusals[] = {
        {"65 channels", 65, -1, 0, 0, 1, 0, 0},
        {"filter 7", 4, -1, 7, 0, 1, 0, 0},
        {"negative filter", 4, -1, -1, 0, 1, 0, 0},
        {"alpha 4 of 4", 4, 4, 0, 0, 1, 0, 0},
        {"alpha -2", 4, -2, 0, 0, 1, 0, 0},
        {"no channels", 0, -1, 0, 0, 1, 0, 0},
        {"data type 4", 4, -1, 0, 4, 1, 0, 0},
        {"edge 0", 4, -1, 0, 0, 0, 0, 0},
        {"edge 5", 4, -1, 0, 0, 5, 0, 0},
        {"colour space 2", 4, -1, 0, 0, 1, 2, 0},
        {"stride below the row", 4, -1, 0, 0, 1, 0, 15},
        {"negative stride", 4, -1, 0, 0, 1, 0, -16},
    };
    for (const Refusal& r : refusals)
    {
        EXPECT_FALSE(ResizeImage(input.data(), 4, 4, r.inputStride, output.data(), 4, 4, 0, ImageResizeDataType(r.type), r.channels,
                                 r.alpha, 0, ImageResizeEdge(r.edge), ImageResizeEdge(r.edge), ImageResizeFilter(r.filter),
                                 ImageResizeFilter(r.filter), ImageResizeColorSpace(r.space), &callbacks))
            << r.what;
    }
    // A zero width and, after it, a null input are refused although the other arguments are valid.
    EXPECT_FALSE(ResizeImage(input.data(), 0, 4, 0, output.data(), 4, 4, 0, kImageResizeUInt8, 4, -1, 0, kImageResizeEdgeClamp,
                             kImageResizeEdgeClamp, kImageResizeFilterDefault, kImageResizeFilterDefault,
                             kImageResizeColorSpaceLinear, &callbacks));
    EXPECT_FALSE(ResizeImage(nullptr, 4, 4, 0, output.data(), 4, 4, 0, kImageResizeUInt8, 4, -1, 0, kImageResizeEdgeClamp,
                             kImageResizeEdgeClamp, kImageResizeFilterDefault, kImageResizeFilterDefault,
                             kImageResizeColorSpaceLinear, &callbacks));
    // A shrink so strong that the filter would span more pixels than can be indexed.
    EXPECT_FALSE(ResizeImage(input.data(), 1 << 30, 1, 0, output.data(), 1, 1, 0, kImageResizeUInt8, 1, -1, 0, kImageResizeEdgeClamp,
                             kImageResizeEdgeClamp, kImageResizeFilterDefault, kImageResizeFilterDefault,
                             kImageResizeColorSpaceLinear, &callbacks));
    // The refusals so far must come before memory is requested. The request 1 << 30 pixels wide
    // claims far more than the 1024-byte input holds, so it also has to be refused before pixels
    // are read.
    EXPECT_EQ(allocator.allocations, 0);
    EXPECT_TRUE(log.HasMessage("unknown filter"));
    EXPECT_TRUE(log.HasMessage("row stride shorter than a row"));
    EXPECT_TRUE(log.HasMessage("filter too wide for the image"));

    // The next request has valid arguments, so the failing allocation is what makes it return
    // false.
    allocator.fail = true;
    EXPECT_FALSE(ResizeImage(input.data(), 4, 4, 0, output.data(), 4, 4, 0, kImageResizeUInt8, 4, 3, 0, kImageResizeEdgeClamp,
                             kImageResizeEdgeClamp, kImageResizeFilterDefault, kImageResizeFilterDefault,
                             kImageResizeColorSpaceLinear, &callbacks));
    // The buffer was not reset between calls, so this one comparison covers every refusal above.
    EXPECT_EQ(output, untouched);
}

// Enlarges the width from 9 to 20 and shrinks the height from 7 to 3 with a different filter on
// each axis, so the working memory for both axes has to share one block, freed before the call
// returns.
TEST(ImageResampling, UsesOneBlockPerCall)
{
    const std::vector<unsigned char> input = MakeImage(9, 7, 4, kImageResizeUInt8, 3);
    std::vector<unsigned char> output(20 * 3 * 4);
    CountingAllocator allocator;
    const ImageResizeMemoryCallbacks callbacks = allocator.Callbacks();
    ASSERT_TRUE(ResizeImage(input.data(), 9, 7, 0, output.data(), 20, 3, 0, kImageResizeUInt8, 4, 3, kImageResizeFlagAlphaPremultiplied,
                            kImageResizeEdgeClamp, kImageResizeEdgeClamp, kImageResizeFilterCubicBSpline,
                            kImageResizeFilterMitchell, kImageResizeColorSpaceSRGB, &callbacks));
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(allocator.frees, 1);
}

// A resize to the same size is still filtered and is not a plain copy. At scale one Mitchell
// weighs a pixel 8/9 and each neighbour along the axis 1/18, so it smooths, while Catmull-Rom
// weighs neighbours 0 and keeps the pixel.
TEST(ImageResampling, SameSizeDefaultIsMitchellSmoothing)
{
    const std::vector<unsigned char> input = MakeImage(4, 4, 1, kImageResizeUInt8, 11);
    std::vector<unsigned char> byDefault(16), mitchell(16), catmullRom(16);
    const ResizeCase c = {4, 4, 4, 4, 1, -1, 0};
    ASSERT_TRUE(Resize(input, byDefault, c, kImageResizeUInt8, kImageResizeEdgeClamp, kImageResizeFilterDefault,
                       kImageResizeColorSpaceLinear, nullptr));
    ASSERT_TRUE(Resize(input, mitchell, c, kImageResizeUInt8, kImageResizeEdgeClamp, kImageResizeFilterMitchell,
                       kImageResizeColorSpaceLinear, nullptr));
    ASSERT_TRUE(Resize(input, catmullRom, c, kImageResizeUInt8, kImageResizeEdgeClamp, kImageResizeFilterCatmullRom,
                       kImageResizeColorSpaceLinear, nullptr));
    EXPECT_EQ(byDefault, mitchell);
    EXPECT_NE(byDefault, input);
    EXPECT_NE(byDefault, catmullRom);

    // A flat image stays flat.
    const std::vector<unsigned char> flat(16, 77);
    ASSERT_TRUE(Resize(flat, byDefault, c, kImageResizeUInt8, kImageResizeEdgeClamp, kImageResizeFilterDefault,
                       kImageResizeColorSpaceLinear, nullptr));
    // The weights 1/18, 8/9 and 1/18 sum to one, so 77 stays 77.
    EXPECT_EQ(byDefault, flat);
}

// Float output is not clamped to the range of an integer type, so undershoot from negative filter
// weights can be seen directly.
TEST(ImageResampling, NonNegativeMitchellKeepsShrunkFloatImagesInRange)
{
    // An image of ones shows whether the weights still sum to one: each of the 70 outputs then has
    // to be 1.
    const std::vector<float> ones = MakeFloatImage(37, 29, [](int, int) { return 1.0f; });
    std::vector<float> output(10 * 7);
    ASSERT_TRUE(ResizeImage(ones.data(), 37, 29, 0, output.data(), 10, 7, 0, kImageResizeFloat, 1, -1, 0, kImageResizeEdgeClamp,
                            kImageResizeEdgeClamp, kImageResizeFilterMitchellNonNegative, kImageResizeFilterMitchellNonNegative,
                            kImageResizeColorSpaceLinear, nullptr));
    for (float value : output)
        EXPECT_NEAR(value, 1.0f, 1e-5f);

    // A step from 0 to 1 between columns 17 and 18. The three rows are alike and the height stays
    // 3, so undershoot comes from the horizontal direction.
    const std::vector<float> edge = MakeFloatImage(37, 3, [](int x, int) { return x < 18 ? 0.0f : 1.0f; });
    // Returns the lowest output value for a filter. It uses EXPECT_TRUE because the ASSERT macros
    // need a function that returns void.
    const auto smallest = [&](ImageResizeFilter filter) {
        std::vector<float> shrunk(10 * 3);
        EXPECT_TRUE(ResizeImage(edge.data(), 37, 3, 0, shrunk.data(), 10, 3, 0, kImageResizeFloat, 1, -1, 0, kImageResizeEdgeClamp,
                                kImageResizeEdgeClamp, filter, filter, kImageResizeColorSpaceLinear, nullptr));
        float low = 1.0f;
        for (float value : shrunk)
            low = value < low ? value : low;
        return low;
    };
    // Near the step, on its zero side, Mitchell's negative lobes reach pixels of value 1 and pull
    // the result below zero.
    EXPECT_LT(smallest(kImageResizeFilterMitchell), 0.0f);
    EXPECT_GE(smallest(kImageResizeFilterMitchellNonNegative), 0.0f);
}

TEST(ImageResampling, FullThirtyTwoBitAlphaBesideSRGBColourSurvives)
{
    // The alpha 0xFFFFFFFF has no exact float; the nearest is 4294967296, one past the range of
    // uint32_t, so a round trip through float must be bounded before converting back.
    const uint32_t pixel[4] = {0x80000000u, 0x40000000u, 0x20000000u, 0xFFFFFFFFu};
    // Nine equal pixels form the 3 by 3 input, so the expected alpha does not depend on the filter
    // weights.
    std::vector<uint32_t> input;
    for (int i = 0; i < 9; ++i)
        input.insert(input.end(), pixel, pixel + 4);
    std::vector<uint32_t> output(5 * 5 * 4);
    ASSERT_TRUE(ResizeImage(input.data(), 3, 3, 0, output.data(), 5, 5, 0, kImageResizeUInt32, 4, 3, 0, kImageResizeEdgeClamp,
                            kImageResizeEdgeClamp, kImageResizeFilterTriangle, kImageResizeFilterTriangle,
                            kImageResizeColorSpaceSRGB, nullptr));
    // Visits indices 3, 7 and so on up to 99, the alpha of each of the 25 output pixels.
    for (size_t i = 3; i < output.size(); i += 4)
        EXPECT_EQ(output[i], 0xFFFFFFFFu);
}

TEST(ImageResampling, ReflectOnTinyImagesStaysInside)
{
    // Margins far wider than the image: every fetch must still land on its pixel.
    const std::vector<unsigned char> input = {10, 20, 30, 40};
    // This single byte serves the two-pixel case at the end; the loop uses its own four-byte
    // buffer.
    std::vector<unsigned char> output(1);
    const ResizeCase c = {1, 1, 1, 1, 4, 3, 0};
    for (int filter = kImageResizeFilterBox; filter <= kImageResizeFilterMitchellNonNegative; ++filter)
    {
        std::vector<unsigned char> one(4);
        ASSERT_TRUE(Resize(input, one, c, kImageResizeUInt8, kImageResizeEdgeReflect, ImageResizeFilter(filter),
                           kImageResizeColorSpaceLinear, nullptr));
        // Straight alpha of 40 weights the colours and is divided out again, so 10, 20 and 30 must
        // return unchanged.
        EXPECT_EQ(one, input) << "filter " << filter;
    }
    const std::vector<unsigned char> row = {0, 255};
    ASSERT_TRUE(ResizeImage(row.data(), 2, 1, 0, output.data(), 1, 1, 0, kImageResizeUInt8, 1, -1, 0, kImageResizeEdgeReflect,
                            kImageResizeEdgeReflect, kImageResizeFilterBox, kImageResizeFilterBox, kImageResizeColorSpaceLinear, nullptr));
    // The box filter averages 0 and 255 to 127.5, so the tolerance accepts either rounding.
    EXPECT_NEAR(output[0], 128, 1);
}

// Enlarges two pixels to eight, which places blends of the opaque and the transparent pixel in the
// middle of the row.
TEST(ImageResampling, StraightAlphaKeepsTransparentColourOut)
{
    // Red opaque beside green fully transparent: no green reaches a visible pixel.
    const std::vector<unsigned char> input = {255, 0, 0, 255, 0, 255, 0, 0};
    std::vector<unsigned char> output(8 * 4);
    ASSERT_TRUE(ResizeImage(input.data(), 2, 1, 0, output.data(), 8, 1, 0, kImageResizeUInt8, 4, 3, 0, kImageResizeEdgeClamp,
                            kImageResizeEdgeClamp, kImageResizeFilterTriangle, kImageResizeFilterTriangle,
                            kImageResizeColorSpaceLinear, nullptr));
    for (int x = 0; x < 8; ++x)
    {
        // Where alpha is 0 the colour cannot be seen, so the test asks nothing of it.
        if (output[x * 4 + 3] > 0)
        {
            EXPECT_EQ(output[x * 4 + 1], 0) << x;
        }
    }
    // Output x is centred at (x + 0.5) / 4 - 0.5 in input pixels. Output 0 falls at -0.375 and
    // output 7 at 1.375, both beyond the outer pixel centres, so with clamping each takes its
    // alpha from one input pixel.
    EXPECT_EQ(output[3], 255);
    EXPECT_EQ(output[7 * 4 + 3], 0);
}
