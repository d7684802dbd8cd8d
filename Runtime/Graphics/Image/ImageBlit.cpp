/*
 * Copies, converts and scales images between pixel formats. BlitImage sends a filtered resample to
 * FilteredResample and the other modes to CoreBlit, which chooses between a raw row copy, a row
 * conversion, the float path and ScaleRows with an integer kernel. ScaleRows works out 16.16
 * fixed-point positions, fetches source rows through SourceRows in a working format and fills a
 * BlitRowJob, from which the kernel makes one destination row. Where a side has another format
 * than the working one, a PixelConverter translates its rows.
 */
#include "Runtime/Graphics/Image/ImageBlit.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/ResampleImage.h"
#include "Runtime/Graphics/Image/PixelConverter.h"
#include "Runtime/Graphics/Image/PixelLayout.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Row kernels -------------------------------------------------------------------------

template<int bytes>
void PointRow(const BlitRowJob& job)
{
    // The column x >> 16 is not clamped here; PointAxis keeps the positions inside the row. From 4
    // to 2 pixels the start is 0x10000 and the step 0x20000, which reads columns 1 and 3.
    uint8_t* out = job.destination;
    uint32_t x = job.x;
    for (int i = 0; i < job.count; ++i, x += job.step, out += bytes)
        std::memcpy(out, job.sourceRow0 + size_t(x >> 16) * bytes, bytes);
}

constexpr BlitRowFunction kPointKernels[5] = {nullptr, &PointRow<1>, &PointRow<2>, &PointRow<3>, &PointRow<4>};

// a x (2^n - w) + b x w, over 2^n.
template<int n>
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w)
{
    // The weights sum to 2^n, so equal inputs come back unchanged and the result never exceeds the
    // larger input. The shift rounds down: with n = 8, blending 0 and 255 at w = 128 gives 32640
    // >> 8 = 127.
    return (a * ((1u << n) - w) + b * w) >> n;
}

// The four pixels around a sample and its weights of n bits.
template<int n>
struct BilinearSample
{
    size_t x0, x1;
    uint32_t w, v;
};

template<int n>
inline BilinearSample<n> Sample(const BlitRowJob& job, uint32_t x)
{
    // The right neighbour is held at the last column, so the final pixel blends with itself. The
    // weights are the top n bits of the 16-bit fractions: for n = 8, x = 0x18000 gives column 1
    // and w = 0x80, half way to column 2.
    const size_t x0 = x >> 16;
    const size_t x1 = std::min<size_t>(x0 + 1, size_t(job.sourceLastColumn));
    return {x0, x1, (x >> (16 - n)) & ((1u << n) - 1), (job.fraction >> (16 - n)) & ((1u << n) - 1)};
}

// Byte channels: one, three or four per pixel.
template<int channels>
void BilinearBytesRow(const BlitRowJob& job)
{
    uint8_t* out = job.destination;
    uint32_t x = job.x;
    for (int i = 0; i < job.count; ++i, x += job.step, out += channels)
    {
        const BilinearSample<8> s = Sample<8>(job, x);
        const uint8_t* a = job.sourceRow0 + s.x0 * channels;
        const uint8_t* b = job.sourceRow0 + s.x1 * channels;
        const uint8_t* c = job.sourceRow1 + s.x0 * channels;
        const uint8_t* d = job.sourceRow1 + s.x1 * channels;
        for (int k = 0; k < channels; ++k)
            out[k] = uint8_t(Lerp<8>(Lerp<8>(a[k], b[k], s.w), Lerp<8>(c[k], d[k], s.w), s.v));
    }
}

// Four byte channels, two at a time in the even and odd bytes of a word.
void BilinearFourBytesRow(const BlitRowJob& job)
{
    // Each byte gets a 16-bit lane. As the two weights sum to 256, a lane holds at most 255 x 256
    // = 65280 and never carries into its neighbour; the mask after the shift drops the bits that
    // slid down from the lane above.
    constexpr uint32_t kEven = 0x00FF00FF;
    uint8_t* out = job.destination;
    uint32_t x = job.x;
    for (int i = 0; i < job.count; ++i, x += job.step, out += 4)
    {
        const BilinearSample<8> s = Sample<8>(job, x);
        uint32_t a, b, c, d;
        std::memcpy(&a, job.sourceRow0 + s.x0 * 4, 4);
        std::memcpy(&b, job.sourceRow0 + s.x1 * 4, 4);
        std::memcpy(&c, job.sourceRow1 + s.x0 * 4, 4);
        std::memcpy(&d, job.sourceRow1 + s.x1 * 4, 4);
        const uint32_t w0 = 256 - s.w, v0 = 256 - s.v;
        const uint32_t topEven = (((a & kEven) * w0 + (b & kEven) * s.w) >> 8) & kEven;
        const uint32_t topOdd = ((((a >> 8) & kEven) * w0 + ((b >> 8) & kEven) * s.w) >> 8) & kEven;
        const uint32_t bottomEven = (((c & kEven) * w0 + (d & kEven) * s.w) >> 8) & kEven;
        const uint32_t bottomOdd = ((((c >> 8) & kEven) * w0 + ((d >> 8) & kEven) * s.w) >> 8) & kEven;
        const uint32_t even = ((topEven * v0 + bottomEven * s.v) >> 8) & kEven;
        const uint32_t odd = ((topOdd * v0 + bottomOdd * s.v) >> 8) & kEven;
        const uint32_t result = even | (odd << 8);
        std::memcpy(out, &result, 4);
    }
}

// 16-bit packed pixels, field by field with weights of n bits.
template<int n, int fieldCount, int... fields>
void BilinearPackedRow(const BlitRowJob& job)
{
    // (shift, bits) pairs.
    constexpr int kFields[] = {fields...};
    uint8_t* out = job.destination;
    uint32_t x = job.x;
    for (int i = 0; i < job.count; ++i, x += job.step, out += 2)
    {
        const BilinearSample<n> s = Sample<n>(job, x);
        uint16_t a, b, c, d;
        std::memcpy(&a, job.sourceRow0 + s.x0 * 2, 2);
        std::memcpy(&b, job.sourceRow0 + s.x1 * 2, 2);
        std::memcpy(&c, job.sourceRow1 + s.x0 * 2, 2);
        std::memcpy(&d, job.sourceRow1 + s.x1 * 2, 2);
        uint32_t result = 0;
        for (int f = 0; f < fieldCount; ++f)
        {
            // Each field is brought down to bit 0, blended on its own and put back. Lerp cannot
            // exceed the field's largest value, so no field spills into the next. With n = 5, a
            // field going from 31 to 0 at w = 16 gives 31 x 16 >> 5 = 15.
            const int shift = kFields[2 * f];
            const uint32_t mask = (1u << kFields[2 * f + 1]) - 1;
            const uint32_t top = Lerp<n>((a >> shift) & mask, (b >> shift) & mask, s.w);
            const uint32_t bottom = Lerp<n>((c >> shift) & mask, (d >> shift) & mask, s.w);
            result |= Lerp<n>(top, bottom, s.v) << shift;
        }
        const uint16_t packed = uint16_t(result);
        std::memcpy(out, &packed, 2);
    }
}

// The integer bilinear kernel of a working format, or null.
BlitRowFunction FindBilinearKernel(TextureFormat format)
{
    // Formats that differ only in channel order share a kernel, as their channels are blended
    // alike. Null makes CoreBlit work in ARGB32 instead.
    switch (format)
    {
        case kTexFormatAlpha8: return &BilinearBytesRow<1>;
        case kTexFormatRGB565: return &BilinearPackedRow<5, 3, 11, 5, 5, 6, 0, 5>;
        case kTexFormatRGB24:
        case kTexFormatBGR24: return &BilinearBytesRow<3>;
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444: return &BilinearPackedRow<4, 4, 0, 4, 4, 4, 8, 4, 12, 4>;
        case kTexFormatARGB32:
        case kTexFormatABGR32:
        case kTexFormatBGRA32:
        case kTexFormatRGBA32: return &BilinearFourBytesRow;
        default: return nullptr;
    }
}

template<bool half>
inline float LoadFloat(const uint8_t* p)
{
    if constexpr (half)
    {
        uint16_t bits;
        std::memcpy(&bits, p, 2);
        return HalfToFloat(bits);
    }
    else
    {
        float value;
        std::memcpy(&value, p, 4);
        return value;
    }
}

template<bool half>
inline void StoreFloat(uint8_t* p, float value)
{
    if constexpr (half)
    {
        const uint16_t bits = FloatToHalf(value);
        std::memcpy(p, &bits, 2);
    }
    else
        std::memcpy(p, &value, 4);
}

template<int components, bool half>
void BilinearFloatRow(const BlitRowJob& job)
{
    constexpr int kComponentBytes = half ? 2 : 4;
    constexpr int kPixelBytes = components * kComponentBytes;
    // The float kernels keep all 16 bits of the fraction: 0x4000 becomes 0.25. Results are not
    // clamped to the range 0 to 1.
    const float v = float(job.fraction) / 65536.0f;
    uint8_t* out = job.destination;
    uint32_t x = job.x;
    for (int i = 0; i < job.count; ++i, x += job.step, out += kPixelBytes)
    {
        const size_t x0 = x >> 16;
        const size_t x1 = std::min<size_t>(x0 + 1, size_t(job.sourceLastColumn));
        const float w = float(x & 0xFFFF) / 65536.0f;
        for (int k = 0; k < components; ++k)
        {
            const size_t offset = size_t(k) * kComponentBytes;
            const float a = LoadFloat<half>(job.sourceRow0 + x0 * kPixelBytes + offset);
            const float b = LoadFloat<half>(job.sourceRow0 + x1 * kPixelBytes + offset);
            const float c = LoadFloat<half>(job.sourceRow1 + x0 * kPixelBytes + offset);
            const float d = LoadFloat<half>(job.sourceRow1 + x1 * kPixelBytes + offset);
            StoreFloat<half>(out + offset, (1 - v) * ((1 - w) * a + w * b) + v * ((1 - w) * c + w * d));
        }
    }
}

BlitRowFunction FindFloatBilinearKernel(TextureFormat format)
{
    // ScaleFloat passes the result on without a null test, so a format that IsFloatImageFormat
    // accepts needs a case here.
    switch (format)
    {
        case kTexFormatRHalf: return &BilinearFloatRow<1, true>;
        case kTexFormatRGHalf: return &BilinearFloatRow<2, true>;
        case kTexFormatRGBAHalf: return &BilinearFloatRow<4, true>;
        case kTexFormatRFloat: return &BilinearFloatRow<1, false>;
        case kTexFormatRGFloat: return &BilinearFloatRow<2, false>;
        case kTexFormatRGBFloat: return &BilinearFloatRow<3, false>;
        case kTexFormatARGBFloat:
        case kTexFormatRGBAFloat: return &BilinearFloatRow<4, false>;
        default: return nullptr;
    }
}

// Geometry ----------------------------------------------------------------------------

struct AxisStep
{
    uint32_t start;
    uint32_t step;
};

AxisStep PointAxis(int source, int destination)
{
    // Starting half a step in samples the middle of each destination pixel and keeps the last
    // position below the source size. From 2 to 4 pixels the step is 0x8000 and the start 0x4000,
    // giving columns 0, 0, 1, 1.
    const uint32_t step = uint32_t((uint64_t(source) << 16) / uint64_t(destination));
    return {step >> 1, step};
}

AxisStep BilinearAxis(int source, int destination)
{
    if (destination < source)
    {
        // Shrinking lines up pixel centres; half a pixel is taken off because position 0 stands
        // for the centre of pixel 0. The step is at least 0x10000 here, so the start cannot go
        // below zero. From 4 to 2 pixels it is 0x8000 with a step of 0x20000, which blends pixels
        // 0 and 1, then 2 and 3.
        const uint32_t step = uint32_t((uint64_t(source) << 16) / uint64_t(destination));
        return {(step >> 1) - 0x8000, step};
    }
    // Enlarging pins the outer destination pixels to the ends of the source. From 2 to 4 pixels
    // the step is 65536 / 3 = 21845 and the positions are 0, 21845, 43690 and 65535, just short of
    // pixel 1 through rounding. The max avoids a division by zero when the destination side is 1.
    const uint64_t span = (uint64_t(source) << 16) - 0x10000;
    return {0, uint32_t(span / uint64_t(std::max(destination - 1, 1)))};
}

// 16.16 positions hold sources of up to 65535 pixels per side.
bool CheckScalableSize(const ImageReference& source)
{
    constexpr int kMaxScalableSide = 0xFFFF;
    if (source.GetWidth() <= kMaxScalableSide && source.GetHeight() <= kMaxScalableSide)
        return true;
    ErrorString(FormatString("Scaling an image of %d x %d pixels is not supported", source.GetWidth(),
                             source.GetHeight()));
    return false;
}

// A row buffer of the temporary allocator, freed on every path.
class RowBuffer
{
public:
    RowBuffer() = default;
    explicit RowBuffer(size_t bytes)
        : m_Data(bytes != 0 ? static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, bytes)) : nullptr)
    {
    }
    ~RowBuffer() { FENRA_FREE(kMemTempAlloc, m_Data); }
    // A copy would free the same memory a second time.
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    uint8_t* Get() const { return m_Data; }

private:
    uint8_t* m_Data = nullptr;
};

// Source rows in the working format: the source's own rows, or rows
// converted once each into two buffers that swap roles going down.
class SourceRows
{
public:
    SourceRows(const ImageReference& source, PixelConverter* converter, int bufferCount, size_t bufferBytes)
        : m_Source(source), m_Converter(converter)
    {
        // Without a converter no buffer is allocated and Get returns the source's own rows.
        // Bilinear scaling asks for two buffers, as both rows of a sample must be readable at
        // once.
        if (converter != nullptr)
            for (int k = 0; k < bufferCount; ++k)
                m_Buffers[k] = static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, bufferBytes));
    }
    ~SourceRows()
    {
        FENRA_FREE(kMemTempAlloc, m_Buffers[1]);
        FENRA_FREE(kMemTempAlloc, m_Buffers[0]);
    }
    SourceRows(const SourceRows&) = delete;
    SourceRows& operator=(const SourceRows&) = delete;

    // Row r, keeping row `keep` cached when it is.
    const uint8_t* Get(int row, int keep)
    {
        if (m_Converter == nullptr)
            return m_Source.GetRowPtr(row);
        for (int k = 0; k < 2; ++k)
            if (m_Buffers[k] != nullptr && m_CachedRow[k] == row)
                return m_Buffers[k];
        // The row named by keep must survive, as the job may already point at it. Going down, rows
        // 0 and 1 fill slots 0 and 1; the next pair, 1 and 2, finds row 1 in slot 1 and converts
        // row 2 over row 0.
        const int slot = m_Buffers[1] != nullptr && m_CachedRow[0] == keep ? 1 : 0;
        m_Converter->ConvertRow(m_Buffers[slot], m_Source.GetRowPtr(row), m_Source.GetWidth());
        m_CachedRow[slot] = row;
        return m_Buffers[slot];
    }

private:
    // Held by reference, so the image must outlive this object.
    const ImageReference& m_Source;
    PixelConverter* m_Converter;
    uint8_t* m_Buffers[2] = {nullptr, nullptr};
    // -1 matches no row, so an unfilled buffer is never taken for a cached one.
    int m_CachedRow[2] = {-1, -1};
};

// Scales the source into the destination row by row with the kernel, which
// works in the format `working`; rows are converted into and out of it when
// a side has another format.
void ScaleRows(const ImageReference& destination, const ImageReference& source, TextureFormat working,
               BlitRowFunction kernel, bool bilinear)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();
    const bool convertSource = source.GetFormat() != working;
    const bool convertDestination = destination.GetFormat() != working;
    // Both converters are resolved before anything is written.
    std::optional<PixelConverter> toWorking, fromWorking;
    if (convertSource && !toWorking.emplace(source.GetFormat(), working).IsValid())
        return;
    if (convertDestination && !fromWorking.emplace(working, destination.GetFormat()).IsValid())
        return;

    const int workingBytes = TextureFormatPixelBytes(working);
    // One size serves the source and destination buffers, so it follows the wider of the rows that
    // need converting.
    const int convertedWidth = std::max(convertSource ? sw : 0, convertDestination ? dw : 0);
    const size_t bufferBytes = size_t(convertedWidth + 1) * workingBytes;
    SourceRows rows(source, toWorking ? &*toWorking : nullptr, bilinear ? 2 : 1, bufferBytes);
    RowBuffer destinationRow(convertDestination ? bufferBytes : 0);

    const AxisStep horizontal = bilinear ? BilinearAxis(sw, dw) : PointAxis(sw, dw);
    const AxisStep vertical = bilinear ? BilinearAxis(sh, dh) : PointAxis(sh, dh);
    BlitRowJob job = {};
    job.count = dw;
    job.x = horizontal.start;
    job.step = horizontal.step;
    job.sourceLastColumn = sw - 1;
    for (int j = 0; j < dh; ++j)
    {
        // With 2 source and 4 destination rows in bilinear mode, j = 1 gives y = 21845: rows 0 and
        // 1 with fraction 21845, of which an 8-bit kernel uses 85. Both rows are held at the last
        // one, so the bottom edge blends with itself.
        const uint32_t y = vertical.start + uint32_t(j) * vertical.step;
        const int r0 = std::min(int(y >> 16), sh - 1);
        const int r1 = std::min(r0 + 1, sh - 1);
        // Each call names the other's row to keep, so fetching r1 cannot overwrite the buffer that
        // sourceRow0 points to.
        job.sourceRow0 = rows.Get(r0, r1);
        job.sourceRow1 = bilinear ? rows.Get(r1, r0) : job.sourceRow0;
        job.fraction = y & 0xFFFF;
        job.destination = convertDestination ? destinationRow.Get() : destination.GetRowPtr(j);
        kernel(job);
        if (convertDestination)
            fromWorking->ConvertRow(destination.GetRowPtr(j), destinationRow.Get(), dw);
    }
}

// Whole-image steps -------------------------------------------------------------------

void CopyRows(const ImageReference& destination, const ImageReference& source)
{
    // Only the area common to both images is written, from row 0 and column 0; the rest of a
    // larger destination keeps its content. Rows go one at a time because the pitches may differ,
    // and memmove lets the two ranges of a row overlap.
    const int rows = std::min(source.GetHeight(), destination.GetHeight());
    const size_t bytes = size_t(std::min(source.GetWidth(), destination.GetWidth())) *
                         TextureFormatPixelBytes(source.GetFormat());
    for (int y = 0; y < rows; ++y)
        std::memmove(destination.GetRowPtr(y), source.GetRowPtr(y), bytes);
}

void ConvertRows(const ImageReference& destination, const ImageReference& source)
{
    PixelConverter converter(source.GetFormat(), destination.GetFormat());
    if (!converter.IsValid())
        return;
    const int rows = std::min(source.GetHeight(), destination.GetHeight());
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    for (int y = 0; y < rows; ++y)
        converter.ConvertRow(destination.GetRowPtr(y), source.GetRowPtr(y), width);
}

// Bilinear scaling between two images of one float format.
void ScaleFloat(const ImageReference& destination, const ImageReference& source)
{
    ScaleRows(destination, source, source.GetFormat(), FindFloatBilinearKernel(source.GetFormat()), true);
}

// Handles blits with a float format on at least one side. The mode is not passed in: once the
// sizes differ the scaling is bilinear, also for a point-scale request.
void FloatBlit(const ImageReference& destination, const ImageReference& source, bool scaling)
{
    const TextureFormat sourceFormat = source.GetFormat();
    const TextureFormat destinationFormat = destination.GetFormat();
    const bool floatSource = IsFloatImageFormat(sourceFormat);
    const bool floatDestination = IsFloatImageFormat(destinationFormat);
    if (!scaling)
    {
        ConvertRows(destination, source);
        return;
    }
    if (floatSource && floatDestination)
    {
        if (sourceFormat != destinationFormat)
        {
            ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
            return;
        }
        ScaleFloat(destination, source);
        return;
    }
    if (!CanConvertPixels(sourceFormat, destinationFormat))
    {
        // Constructed only for its side effect; the object is not used.
        PixelConverter logsTheRefusal(sourceFormat, destinationFormat);
        return;
    }
    // The float kernels need one format on both sides, so scaling happens on the float side: a
    // float source is scaled and then converted, while another source is converted first and then
    // scaled.
    if (floatSource)
    {
        Image scaled(destination.GetWidth(), destination.GetHeight(), sourceFormat);
        ScaleFloat(scaled, source);
        ConvertRows(destination, scaled);
    }
    else
    {
        Image converted(source.GetWidth(), source.GetHeight(), destinationFormat);
        ConvertRows(converted, source);
        ScaleFloat(destination, converted);
    }
}

void CoreBlit(const ImageReference& destination, const ImageReference& source, ImageBlitMode mode)
{
    const TextureFormat sourceFormat = source.GetFormat();
    const TextureFormat destinationFormat = destination.GetFormat();
    // A scaling mode with equal sizes counts as a plain copy, and kImageBlitCopy with different
    // sizes copies the common area unscaled.
    const bool scaling = (mode == kImageBlitPointScale || mode == kImageBlitBilinearScale) &&
                         (source.GetWidth() != destination.GetWidth() ||
                          source.GetHeight() != destination.GetHeight());
    if (scaling && !CheckScalableSize(source))
        return;
    // Tested before the float branch, so equal float formats are copied as bytes too.
    if (sourceFormat == destinationFormat && !scaling)
    {
        CopyRows(destination, source);
        return;
    }
    if (IsFloatImageFormat(sourceFormat) || IsFloatImageFormat(destinationFormat))
    {
        FloatBlit(destination, source, scaling);
        return;
    }
    if (!scaling)
    {
        ConvertRows(destination, source);
        return;
    }

    TextureFormat working = kTexFormatNone;
    BlitRowFunction kernel = nullptr;
    const bool bilinear = mode == kImageBlitBilinearScale;
    if (!bilinear)
    {
        // Conversion is left to the narrower row. Shrinking 256 pixels to 64 scales in the source
        // format and converts 64 results a row; widening 64 to 256 converts 64 source pixels and
        // scales in the destination format.
        working = destination.GetWidth() < source.GetWidth() ? sourceFormat : destinationFormat;
        const int bytes = TextureFormatPixelBytes(working);
        kernel = bytes >= 1 && bytes <= 4 ? kPointKernels[bytes] : nullptr;
    }
    else
    {
        // The list is in order of preference: the first entry that is one of the two formats
        // becomes the working format, so at most one side needs converting. Without a match it
        // stays kTexFormatNone.
        for (TextureFormat candidate : {5, 1000, 14, 4, 3, 8, 7, 2, 13, 1})
            if (candidate == sourceFormat || candidate == destinationFormat)
            {
                working = candidate;
                break;
            }
        kernel = FindBilinearKernel(working);
    }
    // ARGB32 has a kernel in both modes, so the kernel is set from here on; both sides may then
    // need converting.
    if (kernel == nullptr)
    {
        working = kTexFormatARGB32;
        kernel = bilinear ? FindBilinearKernel(working) : kPointKernels[4];
    }
    ScaleRows(destination, source, working, kernel, bilinear);
}

// Filtered resample -------------------------------------------------------------------

TextureFormat ResampleWorkingFormat(TextureFormat source, TextureFormat destination)
{
    // Filtering in a destination format without alpha would drop the source's alpha before the
    // filter runs, so such a destination is passed over as the working format.
    const bool destinationKeepsAlpha = !TextureFormatHasAlpha(source) || TextureFormatHasAlpha(destination);
    for (TextureFormat candidate : {1, 3, 8, 4, 14, 5, 23, 6, 20})
        if (candidate == source || (candidate == destination && destinationKeepsAlpha))
            return candidate;
    if (source == kTexFormatARGB4444 || destination == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (source == kTexFormatRGBA4444 || destination == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (source == kTexFormatRGB565 || destination == kTexFormatRGB565)
        return kTexFormatRGB24;
    return kTexFormatNone;
}

void FilteredResample(const ImageReference& destination, const ImageReference& source)
{
    if (source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight())
    {
        CoreBlit(destination, source, kImageBlitCopy);
        return;
    }
    const TextureFormat working = ResampleWorkingFormat(source.GetFormat(), destination.GetFormat());
    // Without a working format the destination is left as it is.
    if (working == kTexFormatNone)
        return;
    // Declared outside the branch because from may point at it until the resample is done.
    Image convertedSource;
    const ImageReference* from = &source;
    if (source.GetFormat() != working)
    {
        convertedSource.ReformatImage(source.GetWidth(), source.GetHeight(), working, false);
        CoreBlit(convertedSource, source, kImageBlitCopy);
        from = &convertedSource;
    }
    if (destination.GetFormat() == working)
    {
        ResampleImage(*from, destination, false);
        return;
    }
    // The destination is written only if the resample into this temporary image succeeds.
    Image resampled(destination.GetWidth(), destination.GetHeight(), working);
    if (ResampleImage(*from, resampled, false))
        CoreBlit(destination, resampled, kImageBlitCopy);
}
} // namespace

void BlitImage(const ImageReference& destination, const ImageReference& source, ImageBlitMode mode)
{
    if (!destination.HasData() || !source.HasData())
        return;
    switch (mode)
    {
        case kImageBlitCopy:
        case kImageBlitPointScale:
        case kImageBlitBilinearScale: CoreBlit(destination, source, mode); break;
        case kImageBlitFilteredResample: FilteredResample(destination, source); break;
    }
}

// Pastes the source with its origin at (x, y) of the destination, converting the format but not
// scaling. Parts outside the destination are cut off, so x and y may be negative.
void BlitImage(const ImageReference& destination, int x, int y, const ImageReference& source)
{
    if (!destination.HasData() || !source.HasData())
        return;
    // The overlap in destination coordinates, in 64 bits so that x plus the width cannot overflow.
    // A source 10 pixels wide at x = -3 covers columns 0 to 6 of a wider destination: 7 pixels are
    // copied, starting at source column 0 - (-3) = 3.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t bottom = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + source.GetWidth(), destination.GetWidth());
    const int64_t top = std::min<int64_t>(int64_t(y) + source.GetHeight(), destination.GetHeight());
    if (left >= right || bottom >= top)
        return;
    const int width = int(right - left), height = int(top - bottom);
    BlitImage(destination.ClipImage(int(left), int(bottom), width, height),
              source.ClipImage(int(left - x), int(bottom - y), width, height), kImageBlitCopy);
}
