/*
 * Resizes an image in two separable passes over linear floats. ResizeImage checks its arguments,
 * plans both axes, takes one work block and lets a Resizer do the rest. Input rows are decoded
 * with margins, filtered horizontally and then combined vertically through a ring of rows before
 * being encoded. An enlarged axis gathers input pixels for each output pixel, while a shrunk or
 * unchanged axis scatters each input pixel onto output pixels. The coefficients must be calculated
 * before the first row is processed, because both passes read them from the plans.
 */
#include "Runtime/Utilities/ImageResampling.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// ---- Filter kernels: value at distance x from the sample centre; scale is
// the axis scale seen by the kernel (at most 1).

float BoxKernel(float x, float scale)
{
    // A unit box with its edges softened over the width scale, giving a flat top with sloping
    // sides. With scale 0.5 it is 1 up to distance 0.25, falls to 0.5 at distance 0.5 and reaches
    // 0 at 0.75, which matches BoxSupport.
    const float halfScale = scale / 2;
    const float outer = 0.5f + halfScale;
    x = std::fabs(x);
    if (x >= outer)
        return 0.0f;
    if (x <= 0.5f - halfScale)
        return 1.0f;
    return (outer - x) / scale;
}

float TriangleKernel(float x, float)
{
    x = std::fabs(x);
    return x <= 1.0f ? 1.0f - x : 0.0f;
}

// Cubic B-spline in two pieces that meet at distance 1 with the value 1/6. It is never negative,
// so it cannot overshoot, but it is 2/3 at the centre and therefore blurs.
float CubicBSplineKernel(float x, float)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (4 + x * x * (3 * x - 6)) / 6;
    if (x < 2.0f)
        return (8 + x * (-12 + x * (6 - x))) / 6;
    return 0.0f;
}

// Is 1 at the centre and 0 at distances 1 and 2, so at an input pixel's exact position it
// reproduces that pixel. Between 1 and 2 it is negative, which sharpens edges and can overshoot
// the input range.
float CatmullRomKernel(float x, float)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return 1 - x * x * (2.5f - 1.5f * x);
    if (x < 2.0f)
        return 2 - x * (4 + x * (0.5f * x - 2.5f));
    return 0.0f;
}

// The Mitchell-Netravali cubic, a compromise between blur and ringing: 8/9 at the centre, 1/18 at
// distance 1 and slightly negative between 8/7 and 2.
float MitchellKernel(float x, float)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (16 + x * x * (21 * x - 36)) / 18;
    if (x < 2.0f)
        return (32 + x * (-60 + x * (36 - 7 * x))) / 18;
    return 0.0f;
}

// Mitchell lifted by 2/27 so that it stays non-negative, rescaled to keep its integral 1.
float MitchellNonNegativeKernel(float x, float scale)
{
    // Tested before the lift, because the added constant would otherwise give weight to pixels at
    // any distance. The lift adds 2/27 over a width of 4, so the integral grows to 35/27, which
    // the last factor undoes.
    if (std::fabs(x) >= 2.0f)
        return 0.0f;
    return (MitchellKernel(x, scale) + 0.074074075f) * (27.0f / 35.0f);
}

float BoxSupport(float scale) { return 0.5f + scale / 2; }
float SupportOne(float) { return 1.0f; }
float SupportTwo(float) { return 2.0f; }

// A kernel and the distance beyond which it is zero. Both take the scale because the box changes
// its width with it.
struct FilterInfo
{
    float (*kernel)(float x, float scale);
    float (*support)(float scale);
};

// Indexed directly by ImageResizeFilter, so the order must follow that enumeration.
const FilterInfo kFilters[] = {
    {nullptr, nullptr}, // the default, replaced before use
    {BoxKernel, BoxSupport},
    {TriangleKernel, SupportOne},
    {CubicBSplineKernel, SupportTwo},
    {CatmullRomKernel, SupportTwo},
    {MitchellKernel, SupportTwo},
    {MitchellNonNegativeKernel, SupportTwo},
};
const int kFilterCount = sizeof(kFilters) / sizeof(kFilters[0]);

// ---- Colour space conversions.

float SRGBToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    return static_cast<float>(std::pow(static_cast<double>((value + 0.055f) / 1.055f), static_cast<double>(2.4f)));
}

float LinearToSRGB(float value)
{
    // The curve is linear near black and a power above it. Negative values, which a filter with
    // negative lobes can produce, take the linear branch and so never reach pow.
    if (value <= 0.0031308f)
        return value * 12.92f;
    return 1.055f * static_cast<float>(std::pow(static_cast<double>(value), static_cast<double>(1 / 2.4f))) - 0.055f;
}

struct ByteToLinearTable
{
    float values[256];
};

ByteToLinearTable BuildByteToLinearTable()
{
    ByteToLinearTable table;
    for (int i = 0; i < 256; ++i)
    {
        const double encoded = i / 255.0;
        const double linear = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        table.values[i] = static_cast<float>(linear);
    }
    return table;
}

const ByteToLinearTable& GetByteToLinearTable()
{
    static const ByteToLinearTable table = BuildByteToLinearTable();
    return table;
}

// [0, 1]; NaN becomes 0.
float Saturate(float value)
{
    // Testing value > 0 first is what sends NaN to 0, since that comparison is false for NaN.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Keeps the colour of fully transparent integer pixels through premultiplication.
const float kAlphaEpsilon = 1.0f / (1 << 20) / (1 << 20);
// A double holds this exactly; a float would round it up to 4294967296.
const double kMaxUInt32 = 4294967295.0;

// ---- Per-axis sampling.

bool IsUpsampling(float scale)
{
    // A scale of exactly 1 counts as shrinking, so an axis that keeps its size is still filtered,
    // by default with Mitchell.
    return scale > 1.0f;
}

// An inclusive range: input pixels when enlarging, output pixels when shrinking. Coefficient i
// belongs to pixel n0 + i, so a change of n0 must also shift the coefficients.
struct Contributor
{
    int n0; // first contributing pixel
    int n1; // last contributing pixel (n1 < n0: none)
};

// What one axis needs: the filter's extent and the contributors with their
// coefficients. Upsampling gathers, for each output pixel, the input pixels
// around it; downsampling scatters each input pixel (margin included) onto
// the output pixels it covers.
struct AxisPlan
{
    int inputSize;
    int outputSize;
    float scale;
    const FilterInfo* filter;
    int filterPixelWidth; // in input pixels
    int margin;           // input pixels fetched beyond each edge
    int coefficientWidth;
    int coefficientStride; // one spare slot against rounding of the ranges
    int contributorCount;

    Contributor* contributors;
    float* coefficients;

    float* Coefficients(int contributor) const { return coefficients + static_cast<size_t>(contributor) * coefficientStride; }
};

// False when the filter would span more pixels than the buffers can index.
bool MakeAxisPlan(int filterIndex, int inputSize, int outputSize, AxisPlan& plan)
{
    plan = {};
    plan.inputSize = inputSize;
    plan.outputSize = outputSize;
    plan.scale = static_cast<float>(outputSize) / inputSize;
    // The default is resolved per axis, so an image made wider but lower uses Catmull-Rom across
    // and Mitchell down.
    if (filterIndex == kImageResizeFilterDefault)
        filterIndex = IsUpsampling(plan.scale) ? kImageResizeFilterCatmullRom : kImageResizeFilterMitchell;
    plan.filter = &kFilters[filterIndex];

    double pixelWidth;
    double coefficientWidth;
    if (IsUpsampling(plan.scale))
    {
        // From 4 to 8 pixels with Catmull-Rom: support 2 gives a width of 4 input pixels and as
        // many coefficients, a margin of 2 and 8 contributors, one per output pixel.
        pixelWidth = std::ceil(plan.filter->support(1 / plan.scale) * 2);
        coefficientWidth = pixelWidth;
    }
    else
    {
        // The kernel is measured in output pixels, so its reach in input pixels grows as the scale
        // falls. From 8 to 4 pixels with Mitchell: 8 input pixels wide, 4 coefficients, a margin
        // of 4 and 8 + 2 * 4 = 16 contributors.
        pixelWidth = std::ceil(plan.filter->support(plan.scale) * 2 / plan.scale);
        coefficientWidth = std::ceil(plan.filter->support(plan.scale) * 2);
    }
    // The limit keeps the casts to int and the sums below in range; the negated comparisons also
    // refuse NaN.
    const double kMaxWidth = 1 << 28;
    if (!(pixelWidth <= kMaxWidth) || !(coefficientWidth <= kMaxWidth) || inputSize + pixelWidth > 0x7FFFFFFF)
        return false;
    plan.filterPixelWidth = static_cast<int>(pixelWidth);
    plan.coefficientWidth = static_cast<int>(coefficientWidth);
    plan.margin = plan.filterPixelWidth / 2;
    plan.contributorCount = IsUpsampling(plan.scale) ? outputSize : inputSize + plan.margin * 2;
    plan.coefficientStride = plan.coefficientWidth + 1;
    return true;
}

struct SampleRange
{
    int first;
    int last;
    float center;
};

// The input pixels that output pixel n reaches, and its centre in input space.
SampleRange SampleRangeUpsample(int n, float outRadius, float scale)
{
    // A pixel counts when its centre lies in the interval, which the shifts by 0.5 achieve. At
    // scale 2 with outRadius 4, output pixel 0 spans -1.75 to 2.25 in input space and reaches
    // pixels -2 to 1 around centre 0.25.
    const float outCenter = static_cast<float>(n) + 0.5f;
    const float inLower = (outCenter - outRadius) / scale;
    const float inUpper = (outCenter + outRadius) / scale;
    return {static_cast<int>(std::floor(inLower + 0.5)), static_cast<int>(std::floor(inUpper - 0.5)), outCenter / scale};
}

// The output pixels that input pixel n reaches, and its centre in output space.
SampleRange SampleRangeDownsample(int n, float inRadius, float scale)
{
    // The same rounding in the other direction. At scale 0.5 with inRadius 2, input pixel 0 spans
    // -0.75 to 1.25 in output space, so it reaches output pixels -1 and 0 around centre 0.25.
    const float inCenter = static_cast<float>(n) + 0.5f;
    const float outLower = (inCenter - inRadius) * scale;
    const float outUpper = (inCenter + inRadius) * scale;
    return {static_cast<int>(std::floor(outLower + 0.5)), static_cast<int>(std::floor(outUpper - 0.5)), inCenter * scale};
}

// Drops trailing zero coefficients from the contributor.
void TrimTrailingZeros(Contributor& contributor, const float* coefficients, int count)
{
    // Each trailing zero pulls n1 back by one. If all slots are zero, n1 ends at n0 - 1, the empty
    // range.
    for (int i = count - 1; i >= 0; --i)
    {
        if (coefficients[i] != 0.0f)
            break;
        contributor.n1 = contributor.n0 + i - 1;
    }
}

void CalculateUpsampleCoefficients(const AxisPlan& plan, const SampleRange& range, Contributor& contributor, float* coefficients)
{
    contributor.n0 = range.first;
    contributor.n1 = range.last;
    // Keep the range within the pixels the decoded row holds.
    if (contributor.n0 < -plan.margin)
        contributor.n0 = -plan.margin;
    if (contributor.n1 > plan.inputSize + plan.margin - 1)
        contributor.n1 = plan.inputSize + plan.margin - 1;

    float total = 0.0f;
    int count = 0;
    const int last = contributor.n1;
    for (int pixel = contributor.n0; pixel <= last && count < plan.coefficientStride; ++pixel)
    {
        const float pixelCenter = static_cast<float>(pixel) + 0.5f;
        const float weight = plan.filter->kernel(range.center - pixelCenter, 1 / plan.scale);
        // Leading zero weights are skipped by moving n0 while count stays 0, so slot 0 still
        // belongs to n0.
        if (count == 0 && weight == 0.0f)
        {
            contributor.n0 = pixel + 1;
            continue;
        }
        coefficients[count++] = weight;
        total += weight;
    }
    // With no weight at all, n0 has moved just past the last pixel, so the range is already empty;
    // returning also avoids dividing by a zero total.
    if (count == 0)
        return;
    contributor.n1 = contributor.n0 + count - 1;

    // The weights of each output pixel sum to 1.
    const float normalize = 1 / total;
    for (int i = 0; i < count; ++i)
        coefficients[i] *= normalize;
    TrimTrailingZeros(contributor, coefficients, count);
}

void CalculateDownsampleCoefficients(const AxisPlan& plan, const SampleRange& range, Contributor& contributor, float* coefficients)
{
    contributor.n0 = range.first;
    contributor.n1 = range.last;
    int count = range.last - range.first + 1;
    // A range wider than the slots is cut at its far end, so it cannot run into the next
    // contributor's coefficients.
    if (count > plan.coefficientStride)
    {
        count = plan.coefficientStride;
        contributor.n1 = contributor.n0 + count - 1;
    }
    for (int i = 0; i < count; ++i)
    {
        const float outCenter = static_cast<float>(i + range.first) + 0.5f;
        // The factor scale makes up for the input samples lying 1 / scale times denser than the
        // output pixels. With the triangle at scale 0.5, input pixel 0 gives 0.25 * 0.5 = 0.125 to
        // output pixel -1 and 0.75 * 0.5 = 0.375 to pixel 0.
        coefficients[i] = plan.filter->kernel(outCenter - range.center, plan.scale) * plan.scale;
    }
    TrimTrailingZeros(contributor, coefficients, count);
}

// Makes the weights reaching each output pixel sum to 1, then drops leading
// zero weights and contributions to pixels before the first.
void NormalizeDownsampleCoefficients(const AxisPlan& plan)
{
    // Output pixels form the outer loop because their weights are spread over many contributors.
    // The contributors are ordered by n0, so the search can stop at the first one that starts
    // beyond i; n0 must therefore stay unchanged until this loop is done.
    for (int i = 0; i < plan.outputSize; ++i)
    {
        float total = 0.0f;
        for (int j = 0; j < plan.contributorCount; ++j)
        {
            const Contributor& c = plan.contributors[j];
            if (i >= c.n0 && i <= c.n1)
                total += plan.Coefficients(j)[i - c.n0];
            else if (i < c.n0)
                break;
        }
        if (total == 0.0f)
            continue;
        const float scale = 1 / total;
        for (int j = 0; j < plan.contributorCount; ++j)
        {
            const Contributor& c = plan.contributors[j];
            if (i >= c.n0 && i <= c.n1)
                plan.Coefficients(j)[i - c.n0] *= scale;
            else if (i < c.n0)
                break;
        }
    }

    for (int j = 0; j < plan.contributorCount; ++j)
    {
        Contributor& c = plan.contributors[j];
        float* coefficients = plan.Coefficients(j);
        int skip = 0;
        // For a contributor without any weight the scan ends at the stride, which leaves n0 beyond
        // n1.
        while (skip < plan.coefficientStride && coefficients[skip] == 0.0f)
            ++skip;
        c.n0 += skip;
        // Output pixels before 0 do not exist. In the triangle example at scale 0.5, input pixel 0
        // goes from the range -1..0 to 0..0 and its weight 0.375 moves to slot 0.
        while (c.n0 < 0)
        {
            ++c.n0;
            ++skip;
        }
        const int range = c.n1 - c.n0 + 1;
        const int kept = range < plan.coefficientWidth ? range : plan.coefficientWidth;
        // n0 has already moved, so the weights move down by skip to keep slot 0 in step with it.
        for (int i = 0; i < kept && i + skip < plan.coefficientStride; ++i)
            coefficients[i] = coefficients[i + skip];
    }
    for (int j = 0; j < plan.contributorCount; ++j)
    {
        if (plan.contributors[j].n1 > plan.outputSize - 1)
            plan.contributors[j].n1 = plan.outputSize - 1;
    }
}

void CalculateFilters(const AxisPlan& plan)
{
    if (IsUpsampling(plan.scale))
    {
        const float outRadius = plan.filter->support(1 / plan.scale) * plan.scale;
        for (int n = 0; n < plan.contributorCount; ++n)
            CalculateUpsampleCoefficients(plan, SampleRangeUpsample(n, outRadius, plan.scale), plan.contributors[n], plan.Coefficients(n));
        return;
    }
    const float inRadius = plan.filter->support(plan.scale) / plan.scale;
    for (int n = 0; n < plan.contributorCount; ++n)
    {
        // Contributor 0 is input pixel -margin, so n - margin turns the index into a pixel
        // position.
        const SampleRange range = SampleRangeDownsample(n - plan.margin, inRadius, plan.scale);
        CalculateDownsampleCoefficients(plan, range, plan.contributors[n], plan.Coefficients(n));
    }
    NormalizeDownsampleCoefficients(plan);
}

int WrapIndex(ImageResizeEdge edge, int n, int size)
{
    if (n >= 0 && n < size)
        return n;
    switch (edge)
    {
        case kImageResizeEdgeClamp:
            return n < 0 ? 0 : size - 1;
        case kImageResizeEdgeReflect:
            if (n < 0)
                return -n < size ? -n : size - 1;
            return n < size * 2 ? size * 2 - n - 1 : 0;
        case kImageResizeEdgeWrap:
        {
            // The remainder of a negative number is negative or 0 in C++: for size 4, -1 % 4 is -1
            // and becomes 3.
            const int m = n % size;
            return m < 0 ? m + size : m;
        }
        default:
            return 0; // zero: read any pixel, then cleared
    }
}

// ---- Rows ring: filtered rows held by row index (input rows when the
// vertical axis is enlarged, output rows being accumulated otherwise).

struct RowRing
{
    // Rows first to last are live, and both indices mean something only while empty is false.
    // capacity must be at least the number of live rows, or a new row would overwrite one still in
    // use.
    float* storage;
    int capacity;
    size_t rowFloats;
    bool empty;
    int first;
    int last;

    float* Row(int n) const
    {
        // Row indices can be negative: with capacity 6, row -2 gives remainder -2 and slot 4.
        int slot = n % capacity;
        if (slot < 0)
            slot += capacity;
        return storage + static_cast<size_t>(slot) * rowFloats;
    }

    float* AddEmptyRow(int n)
    {
        if (empty)
        {
            empty = false;
            first = n;
        }
        // n must directly follow the previous last, since first and last describe an unbroken run;
        // callers pass last + 1. Clearing the row is needed because slots are reused and the
        // filters only add.
        last = n;
        float* row = Row(n);
        std::memset(row, 0, rowFloats * sizeof(float));
        return row;
    }
};

// ---- The resize.

struct Resizer
{
    const unsigned char* input;
    size_t inputStride;
    unsigned char* output;
    size_t outputStride;
    ImageResizeDataType type;
    int channels;
    int alphaChannel;
    int flags;
    ImageResizeEdge edgeHorizontal;
    ImageResizeEdge edgeVertical;
    ImageResizeColorSpace colorSpace;

    AxisPlan horizontal;
    AxisPlan vertical;

    float* decodeBuffer; // input pixels -margin .. width + margin, offset so that index 0 is pixel 0
    float* rowBuffer;    // one output-width row: the vertical sum, or the horizontally filtered row
    RowRing ring;

    bool ConvertsAlphaWithColor() const { return (flags & kImageResizeFlagAlphaUsesColorSpace) != 0; }
    bool IsPremultiplied() const { return (flags & kImageResizeFlagAlphaPremultiplied) != 0; }
    bool IsSRGBChannel(int c) const
    {
        // Alpha stays linear in an sRGB image unless its flag asks for conversion with the
        // colours.
        return colorSpace == kImageResizeColorSpaceSRGB && (c != alphaChannel || ConvertsAlphaWithColor());
    }

    float DecodeValue(const unsigned char* row, int index, bool srgb) const
    {
        switch (type)
        {
            case kImageResizeUInt8:
            {
                const uint8_t value = row[index];
                return srgb ? GetByteToLinearTable().values[value] : value / 255.0f;
            }
            case kImageResizeUInt16:
            {
                uint16_t value;
                // memcpy reads the value without requiring the row to be aligned for its type.
                std::memcpy(&value, row + index * sizeof(uint16_t), sizeof(value));
                const float f = value / 65535.0f;
                return srgb ? SRGBToLinear(f) : f;
            }
            case kImageResizeUInt32:
            {
                uint32_t value;
                std::memcpy(&value, row + index * sizeof(uint32_t), sizeof(value));
                // The division runs in double, because a float has only 24 significant bits.
                const float f = static_cast<float>(static_cast<double>(value) / kMaxUInt32);
                return srgb ? SRGBToLinear(f) : f;
            }
            default:
            {
                float value;
                std::memcpy(&value, row + index * sizeof(float), sizeof(value));
                return srgb ? SRGBToLinear(value) : value;
            }
        }
    }

    void EncodeValue(unsigned char* row, int index, float value, bool srgb) const
    {
        switch (type)
        {
            case kImageResizeUInt8:
            {
                // Saturate comes first because filters with negative lobes can overshoot and the
                // cast needs a value in range. Adding 0.5 rounds to nearest: 0.5 becomes 128.
                const float f = srgb ? LinearToSRGB(Saturate(value)) : Saturate(value);
                row[index] = static_cast<uint8_t>(static_cast<int>(f * 255.0f + 0.5));
                break;
            }
            case kImageResizeUInt16:
            {
                const float f = srgb ? LinearToSRGB(Saturate(value)) : Saturate(value);
                const uint16_t encoded = static_cast<uint16_t>(static_cast<int>(f * 65535.0f + 0.5));
                std::memcpy(row + index * sizeof(uint16_t), &encoded, sizeof(encoded));
                break;
            }
            case kImageResizeUInt32:
            {
                const float f = srgb ? LinearToSRGB(Saturate(value)) : Saturate(value);
                // The largest value stays in range: 1.0 gives 4294967295.5, which the cast cuts to
                // 4294967295.
                const uint32_t encoded = static_cast<uint32_t>(static_cast<double>(f) * kMaxUInt32 + 0.5);
                std::memcpy(row + index * sizeof(uint32_t), &encoded, sizeof(encoded));
                break;
            }
            default:
            {
                // Float output is not clamped, so values below 0 or above 1 survive.
                const float encoded = srgb ? LinearToSRGB(value) : value;
                std::memcpy(row + index * sizeof(float), &encoded, sizeof(encoded));
                break;
            }
        }
    }

    // Input row n (any index; fetched by the vertical edge mode) into the decode buffer, as linear floats.
    void DecodeRow(int n)
    {
        // decodeBuffer points past its left margin, so negative pixel indices are valid down to
        // -margin.
        const int first = -horizontal.margin;
        const int end = horizontal.inputSize + horizontal.margin;
        if (edgeVertical == kImageResizeEdgeZero && (n < 0 || n >= vertical.inputSize))
        {
            std::memset(decodeBuffer + first * channels, 0, static_cast<size_t>(end - first) * channels * sizeof(float));
            return;
        }

        const unsigned char* row = input + static_cast<size_t>(WrapIndex(edgeVertical, n, vertical.inputSize)) * inputStride;
        bool srgb[kImageResizeMaxChannels];
        for (int c = 0; c < channels; ++c)
            srgb[c] = IsSRGBChannel(c);

        for (int x = first; x < end; ++x)
        {
            float* pixel = decodeBuffer + x * channels;
            const int source = WrapIndex(edgeHorizontal, x, horizontal.inputSize) * channels;
            for (int c = 0; c < channels; ++c)
                pixel[c] = DecodeValue(row, source + c, srgb[c]);

            if (!IsPremultiplied())
            {
                // alphaChannel is a real index here, because ResizeImage sets the premultiplied
                // flag when there is none. Weighting by alpha keeps the colours of transparent
                // pixels from bleeding into visible neighbours.
                float alpha = pixel[alphaChannel];
                if (type != kImageResizeFloat)
                {
                    // The offset of 2^-40 vanishes beside an alpha such as 1/255, yet lets
                    // EncodeRow divide by an alpha that was zero. Float images get no offset, so
                    // their fully transparent pixels lose the colour.
                    alpha += kAlphaEpsilon;
                    pixel[alphaChannel] = alpha;
                }
                for (int c = 0; c < channels; ++c)
                {
                    if (c != alphaChannel)
                        pixel[c] *= alpha;
                }
            }
        }

        // WrapIndex returned pixel 0 for the margins in this mode; the values read there are
        // replaced now.
        if (edgeHorizontal == kImageResizeEdgeZero)
        {
            std::memset(decodeBuffer + first * channels, 0, static_cast<size_t>(horizontal.margin) * channels * sizeof(float));
            std::memset(decodeBuffer + horizontal.inputSize * channels, 0,
                        static_cast<size_t>(horizontal.margin) * channels * sizeof(float));
        }
    }

    // The decode buffer filtered horizontally and added into out (output width).
    void FilterRowHorizontally(float* out) const
    {
        // out is only added to, so it must be cleared beforehand; AddEmptyRow and the memset in
        // ResizeDownsamplingVertically do that.
        if (IsUpsampling(horizontal.scale))
        {
            for (int x = 0; x < horizontal.outputSize; ++x)
            {
                const Contributor& contributor = horizontal.contributors[x];
                const float* coefficients = horizontal.Coefficients(x);
                float* target = out + x * channels;
                for (int k = contributor.n0; k <= contributor.n1; ++k)
                {
                    const float coefficient = coefficients[k - contributor.n0];
                    const float* source = decodeBuffer + k * channels;
                    for (int c = 0; c < channels; ++c)
                        target[c] += source[c] * coefficient;
                }
            }
            return;
        }
        // Contributor x stands for input pixel x - margin, and its range was cut to 0..outputSize
        // - 1, so target stays inside the row.
        for (int x = 0; x < horizontal.contributorCount; ++x)
        {
            const Contributor& contributor = horizontal.contributors[x];
            const float* coefficients = horizontal.Coefficients(x);
            const float* source = decodeBuffer + (x - horizontal.margin) * channels;
            for (int k = contributor.n0; k <= contributor.n1; ++k)
            {
                const float coefficient = coefficients[k - contributor.n0];
                float* target = out + k * channels;
                for (int c = 0; c < channels; ++c)
                    target[c] += source[c] * coefficient;
            }
        }
    }

    // Converts a row of linear floats back to the pixel format.
    void EncodeRow(int outputRow, float* values) const
    {
        const int width = horizontal.outputSize;
        if (!IsPremultiplied())
        {
            for (int x = 0; x < width; ++x)
            {
                float* pixel = values + x * channels;
                const float alpha = pixel[alphaChannel];
                // Undoes the premultiplication after filtering. An alpha of 0 gives a factor of 0
                // instead of a division by zero. The values change in place, so the row cannot
                // serve as filter input afterwards.
                const float reciprocal = alpha != 0.0f ? 1.0f / alpha : 0.0f;
                for (int c = 0; c < channels; ++c)
                {
                    if (c != alphaChannel)
                        pixel[c] *= reciprocal;
                }
            }
        }

        bool srgb[kImageResizeMaxChannels];
        for (int c = 0; c < channels; ++c)
            srgb[c] = IsSRGBChannel(c);
        unsigned char* row = output + static_cast<size_t>(outputRow) * outputStride;
        for (int x = 0; x < width; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                const int index = x * channels + c;
                EncodeValue(row, index, values[index], srgb[c]);
            }
        }
    }

    void AddFilteredInputRow(int n)
    {
        DecodeRow(n);
        FilterRowHorizontally(ring.AddEmptyRow(n));
    }

    // The vertical axis enlarged: each output row gathers filtered input rows.
    void ResizeUpsamplingVertically()
    {
        // The same radius as in CalculateFilters, so that the rows loaded here cover the
        // contributor ranges computed there.
        const float outRadius = vertical.filter->support(1 / vertical.scale) * vertical.scale;
        for (int y = 0; y < vertical.outputSize; ++y)
        {
            const SampleRange range = SampleRangeUpsample(y, outRadius, vertical.scale);
            // range.first does not decrease with y, so rows before it are no longer needed.
            // Dropping them first frees the slots for the rows loaded next.
            while (!ring.empty && range.first > ring.first)
            {
                if (ring.first == ring.last)
                    ring.empty = true;
                else
                    ++ring.first;
            }
            if (ring.empty)
                AddFilteredInputRow(range.first);
            // Rows already in the ring are reused. At scale 2 with a support of 2, output row 0
            // loads input rows -2 to 1, and output row 1 drops row -2 and adds only row 2.
            while (range.last > ring.last)
                AddFilteredInputRow(ring.last + 1);

            const size_t rowFloats = ring.rowFloats;
            std::memset(rowBuffer, 0, rowFloats * sizeof(float));
            const Contributor& contributor = vertical.contributors[y];
            const float* coefficients = vertical.Coefficients(y);
            for (int k = contributor.n0; k <= contributor.n1; ++k)
            {
                const float coefficient = coefficients[k - contributor.n0];
                const float* source = ring.Row(k);
                for (size_t i = 0; i < rowFloats; ++i)
                    rowBuffer[i] += source[i] * coefficient;
            }
            EncodeRow(y, rowBuffer);
        }
    }

    // Encodes and drops the accumulated output rows before firstNeeded.
    void FlushOutputRows(int firstNeeded)
    {
        while (!ring.empty && firstNeeded > ring.first)
        {
            // Rows outside the image are held to keep the run unbroken, but not written.
            if (ring.first >= 0 && ring.first < vertical.outputSize)
                EncodeRow(ring.first, ring.Row(ring.first));
            if (ring.first == ring.last)
                ring.empty = true;
            else
                ++ring.first;
        }
    }

    // The vertical axis shrunk or kept: each input row is scattered onto the output rows it covers.
    void ResizeDownsamplingVertically()
    {
        const float inRadius = vertical.filter->support(vertical.scale) / vertical.scale;
        for (int y = -vertical.margin; y < vertical.inputSize + vertical.margin; ++y)
        {
            const SampleRange range = SampleRangeDownsample(y, inRadius, vertical.scale);
            if (range.last < 0 || range.first >= vertical.outputSize)
                continue;

            // Later input rows start at range.first or beyond, so earlier output rows have all
            // their contributions and can be encoded.
            FlushOutputRows(range.first);
            DecodeRow(y);
            const size_t rowFloats = ring.rowFloats;
            std::memset(rowBuffer, 0, rowFloats * sizeof(float));
            FilterRowHorizontally(rowBuffer);

            if (ring.empty)
                ring.AddEmptyRow(range.first);
            while (range.last > ring.last)
                ring.AddEmptyRow(ring.last + 1);

            const int contributorIndex = y + vertical.margin;
            const Contributor& contributor = vertical.contributors[contributorIndex];
            const float* coefficients = vertical.Coefficients(contributorIndex);
            for (int k = contributor.n0; k <= contributor.n1; ++k)
            {
                const float coefficient = coefficients[k - contributor.n0];
                float* target = ring.Row(k);
                for (size_t i = 0; i < rowFloats; ++i)
                    target[i] += rowBuffer[i] * coefficient;
            }
        }
        // The rows still in the ring have no input left to wait for.
        FlushOutputRows(vertical.outputSize);
    }
};

// size += count * elementSize, failing on overflow.
bool AddBytes(size_t& size, size_t count, size_t elementSize)
{
    // The padding turns 20 bytes into 32 and leaves 32 unchanged.
    size_t bytes;
    if (__builtin_mul_overflow(count, elementSize, &bytes) || __builtin_add_overflow(size, bytes, &size))
        return false;
    // Keep every buffer 16-byte aligned.
    return !__builtin_add_overflow(size, (16 - size % 16) % 16, &size);
}

size_t TypeSize(ImageResizeDataType type)
{
    return type == kImageResizeUInt8 ? 1 : (type == kImageResizeUInt16 ? 2 : 4);
}

// Checks a row stride (0: packed) against the row's bytes.
bool ResolveStride(int strideBytes, int width, int channels, ImageResizeDataType type, size_t& stride)
{
    // For 3 pixels of 4 UInt16 channels a row has 24 bytes: stride 0 becomes 24, 32 is kept and 20
    // is refused.
    const size_t rowBytes = static_cast<size_t>(width) * channels * TypeSize(type);
    if (strideBytes < 0 || (strideBytes != 0 && static_cast<size_t>(strideBytes) < rowBytes))
        return false;
    stride = strideBytes == 0 ? rowBytes : static_cast<size_t>(strideBytes);
    return true;
}

void* AllocateFromEngineHeap(size_t size, void*)
{
    return FENRA_MALLOC_NULL(kMemUtility, size);
}

void FreeToEngineHeap(void* pointer, void*)
{
    FENRA_FREE(kMemUtility, pointer);
}

const ImageResizeMemoryCallbacks kEngineHeapCallbacks = {AllocateFromEngineHeap, FreeToEngineHeap, nullptr};

bool RefuseResize(const char* reason)
{
    ErrorString(reason);
    return false;
}
}

bool ResizeImage(const void* inputPixels, int inputWidth, int inputHeight, int inputStrideBytes,
                 void* outputPixels, int outputWidth, int outputHeight, int outputStrideBytes,
                 ImageResizeDataType dataType, int channelCount, int alphaChannel, int flags,
                 ImageResizeEdge edgeModeHorizontal, ImageResizeEdge edgeModeVertical,
                 ImageResizeFilter filterHorizontal, ImageResizeFilter filterVertical,
                 ImageResizeColorSpace colorSpace, const ImageResizeMemoryCallbacks* memoryCallbacks)
{
    // The checks come before the work block is taken and before any output is written, so a
    // refused call leaves the output as it was and has nothing to free.
    if (inputPixels == nullptr || outputPixels == nullptr || inputWidth <= 0 || inputHeight <= 0 ||
        outputWidth <= 0 || outputHeight <= 0)
        return RefuseResize("Image resize refused: missing pixels or an empty image.");
    if (channelCount < 1 || channelCount > kImageResizeMaxChannels || alphaChannel < -1 || alphaChannel >= channelCount)
        return RefuseResize("Image resize refused: invalid channel count or alpha channel.");
    if (dataType < kImageResizeUInt8 || dataType > kImageResizeFloat)
        return RefuseResize("Image resize refused: unknown data type.");
    if (filterHorizontal < 0 || filterHorizontal >= kFilterCount || filterVertical < 0 || filterVertical >= kFilterCount)
        return RefuseResize("Image resize refused: unknown filter.");
    const auto validEdge = [](ImageResizeEdge edge) { return edge >= kImageResizeEdgeClamp && edge <= kImageResizeEdgeZero; };
    if (!validEdge(edgeModeHorizontal) || !validEdge(edgeModeVertical))
        return RefuseResize("Image resize refused: unknown edge mode.");
    if (colorSpace != kImageResizeColorSpaceLinear && colorSpace != kImageResizeColorSpaceSRGB)
        return RefuseResize("Image resize refused: unknown colour space.");

    Resizer resizer = {};
    if (!ResolveStride(inputStrideBytes, inputWidth, channelCount, dataType, resizer.inputStride) ||
        !ResolveStride(outputStrideBytes, outputWidth, channelCount, dataType, resizer.outputStride))
        return RefuseResize("Image resize refused: row stride shorter than a row.");
    resizer.input = static_cast<const unsigned char*>(inputPixels);
    resizer.output = static_cast<unsigned char*>(outputPixels);
    resizer.type = dataType;
    resizer.channels = channelCount;
    resizer.alphaChannel = alphaChannel;
    // Without an alpha channel every channel is colour.
    resizer.flags = alphaChannel < 0 ? flags | kImageResizeFlagAlphaPremultiplied | kImageResizeFlagAlphaUsesColorSpace : flags;
    resizer.edgeHorizontal = edgeModeHorizontal;
    resizer.edgeVertical = edgeModeVertical;
    resizer.colorSpace = colorSpace;
    if (!MakeAxisPlan(filterHorizontal, inputWidth, outputWidth, resizer.horizontal) ||
        !MakeAxisPlan(filterVertical, inputHeight, outputHeight, resizer.vertical))
        return RefuseResize("Image resize refused: filter too wide for the image.");

    const AxisPlan& h = resizer.horizontal;
    const AxisPlan& v = resizer.vertical;
    const size_t rowFloats = static_cast<size_t>(outputWidth) * channelCount;
    // Room for one vertical range with two rows to spare, since the ring holds the rows of one
    // range at a time. Enlarging with a support of 2 gives 4 + 2 = 6 rows.
    const int ringRows = (IsUpsampling(v.scale) ? v.filterPixelWidth : v.coefficientWidth) + 2;
    size_t size = 0;
    // The same buffers in the same order as the take calls below. A change to one list must be
    // made in the other, or the buffers could run past the block.
    const bool sized = AddBytes(size, h.contributorCount, sizeof(Contributor)) &&
                       AddBytes(size, static_cast<size_t>(h.contributorCount) * h.coefficientStride, sizeof(float)) &&
                       AddBytes(size, v.contributorCount, sizeof(Contributor)) &&
                       AddBytes(size, static_cast<size_t>(v.contributorCount) * v.coefficientStride, sizeof(float)) &&
                       AddBytes(size, (static_cast<size_t>(inputWidth) + h.margin * 2) * channelCount, sizeof(float)) &&
                       AddBytes(size, rowFloats, sizeof(float)) &&
                       AddBytes(size, rowFloats * ringRows, sizeof(float));
    if (!sized)
        return RefuseResize("Image resize refused: work memory size overflows.");

    const ImageResizeMemoryCallbacks& memory = memoryCallbacks != nullptr ? *memoryCallbacks : kEngineHeapCallbacks;
    if (memory.allocate == nullptr || memory.free == nullptr)
        return RefuseResize("Image resize refused: incomplete memory callbacks.");
    unsigned char* block = static_cast<unsigned char*>(memory.allocate(size, memory.userData));
    // A failed allocation returns false without logging here, unlike the refusals above.
    if (block == nullptr)
        return false;
    // NormalizeDownsampleCoefficients reads coefficient slots that may not have been written and
    // expects 0 there.
    std::memset(block, 0, size);

    size_t offset = 0;
    // Hands out the next part of the block and moves offset by the same padded size that the sum
    // used. The result of AddBytes can be ignored, because the same steps succeeded above.
    const auto take = [&](size_t count, size_t elementSize) {
        unsigned char* pointer = block + offset;
        AddBytes(offset, count, elementSize);
        return pointer;
    };
    resizer.horizontal.contributors = reinterpret_cast<Contributor*>(take(h.contributorCount, sizeof(Contributor)));
    resizer.horizontal.coefficients = reinterpret_cast<float*>(take(static_cast<size_t>(h.contributorCount) * h.coefficientStride, sizeof(float)));
    resizer.vertical.contributors = reinterpret_cast<Contributor*>(take(v.contributorCount, sizeof(Contributor)));
    resizer.vertical.coefficients = reinterpret_cast<float*>(take(static_cast<size_t>(v.contributorCount) * v.coefficientStride, sizeof(float)));
    resizer.decodeBuffer = reinterpret_cast<float*>(take((static_cast<size_t>(inputWidth) + h.margin * 2) * channelCount, sizeof(float))) +
                           static_cast<size_t>(h.margin) * channelCount;
    resizer.rowBuffer = reinterpret_cast<float*>(take(rowFloats, sizeof(float)));
    resizer.ring = {reinterpret_cast<float*>(take(rowFloats * ringRows, sizeof(float))), ringRows, rowFloats, true, 0, 0};

    CalculateFilters(resizer.horizontal);
    CalculateFilters(resizer.vertical);
    if (IsUpsampling(resizer.vertical.scale))
        resizer.ResizeUpsamplingVertically();
    else
        resizer.ResizeDownsamplingVertically();

    // One call releases everything, since all work buffers are parts of this block.
    memory.free(block, memory.userData);
    return true;
}
