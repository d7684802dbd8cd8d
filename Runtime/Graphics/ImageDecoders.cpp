/*
 * Decodes PNG through libpng and JPEG through libjpeg, pulling the file through a read callback.
 * SetReader stores the callback and parses the header at once, which yields the size; Decode then
 * writes the rows into the caller's memory and releases the library state. One SetReader therefore
 * serves one Decode, and a second Decode without a new header fails. Library errors end up in the
 * shared error flag, which makes later Decode calls return at once.
 */
#include "Runtime/Graphics/ImageDecoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Core/Allocator/Memory.h"

// Both libraries report errors by a long jump back into the function that
// called them; the functions that set a jump point hold no object with a
// destructor, so the jump skips nothing.

size_t ImageDecoderMemoryStream::Read(void* stream, void* destination, size_t count)
{
    // Delivers what is left when more is asked for, then 0: with 10 bytes remaining, a request for
    // 65536 returns 10. The callers recognise the end of the data by this short count.
    ImageDecoderMemoryStream& memory = *static_cast<ImageDecoderMemoryStream*>(stream);
    const size_t delivered = std::min(count, memory.remaining);
    if (delivered != 0)
        std::memcpy(destination, memory.data, delivered);
    memory.data += delivered;
    memory.remaining -= delivered;
    return delivered;
}

// The reader must be set before ReadHeader, which reads through it immediately. The context has to
// stay alive until Decode is done.
void ImageDecoder::SetReader(void* context, ImageReadFunction function)
{
    m_ReadContext = context;
    m_Read = function;
    ReadHeader();
}

// PNG -------------------------------------------------------------------------

namespace
{
void ReadPngBytes(png_structp png, png_bytep destination, size_t count)
{
    // The io pointer was stored as an ImageDecoder pointer, so it must be cast back to exactly
    // that type.
    auto* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    // A truncated PNG is an error: png_error does not return but jumps to the current jump point.
    if (decoder->ReadBytes(destination, count) < count)
        png_error(png, "Read Error");
}
} // namespace

PngDecoder::~PngDecoder()
{
    ReleaseStructures();
}

// Can be called repeatedly, since the pointers are cleared. It also handles a read structure whose
// info structure could not be created.
void PngDecoder::ReleaseStructures()
{
    if (m_Png == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_Png = m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    ReleaseStructures();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Stored before the jump point is set, so the error branch can release both through the
    // members.
    m_Png = png;
    m_Info = info;
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        ReleaseStructures();
        Fail();
        return;
    }
    // The cast fixes the pointer type that ReadPngBytes casts back to.
    png_set_read_fn(png, static_cast<ImageDecoder*>(this), &ReadPngBytes);
    png_read_info(png, info);
    m_Width = png_get_image_width(png, info);
    m_Height = png_get_image_height(png, info);
}

namespace
{
// Sets the transformations into 8-bit four-channel rows of the format and
// reads every pass into the rows; false after a library error.
bool ReadPngRows(png_structp png, png_infop info, png_bytep* rows, size_t rowBytes, TextureFormat format,
                 bool strictCRC, int& passCount)
{
    // The jump point set by ReadHeader died when that function returned, so a new one is needed
    // before any further libpng call. The row table belongs to the caller and is not lost by a
    // jump.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int colorType = png_get_color_type(png, info);
    // A tRNS chunk counts as alpha, because it is expanded into a real alpha channel below. Adding
    // a filler is only for files with neither.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // libpng delivers R, G, B, A by default, and the other orders are requested here. Opaque red
    // as ARGB32 comes out as the bytes 255, 255, 0, 0.
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (hasAlpha)
            png_set_swap_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    else if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Together with the expansions below, this brings every bit depth and colour type to 8 bits a
    // channel: 16-bit samples are cut down, and samples under 8 bits, palettes and grey are
    // widened.
    png_set_strip_16(png);
    png_set_packing(png);
    // Without strict checking, chunks with a wrong checksum are used as they are, with no warning.
    if (!strictCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_tRNS_to_alpha(png);
    png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    // Files without a gamma entry are left alone. A file gamma of 0.5 times the 2.0 given here is
    // 1, which means no correction.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    passCount = png_set_interlace_handling(png);
    // Must follow all the transformations, because it makes the row size and channel count tested
    // next describe the converted rows.
    png_read_update_info(png, info);
    // Four bytes a pixel must fit the destination rows.
    if (png_get_rowbytes(png, info) > rowBytes || png_get_channels(png, info) != 4)
        png_error(png, "Unexpected row size");
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its last pixel still reports failure.
    png_read_end(png, nullptr);
    return true;
}
} // namespace

void PngDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error)
        return;
    if (m_Png == nullptr || destination == nullptr || rowBytes <= 0 ||
        (format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGRA32))
    {
        ReleaseStructures();
        Fail();
        return;
    }
    const uint32_t height = m_Height;
    auto** rows = static_cast<png_bytep*>(FENRA_MALLOC(kMemTempAlloc, sizeof(png_bytep) * std::max(height, 1u)));
    // When flipped, row 0 of a 4-row file goes to destination row 3. Interlaced files need the
    // whole table, as each pass revisits the rows.
    for (uint32_t row = 0; row < height; ++row)
        rows[row] = destination + size_t(flip ? height - 1 - row : row) * size_t(rowBytes);
    const bool read = ReadPngRows(static_cast<png_structp>(m_Png), static_cast<png_infop>(m_Info), rows,
                                  size_t(rowBytes), format, m_StrictCRC, m_PassCount);
    // Reached after errors too, because ReadPngRows catches the jump itself and returns false.
    FENRA_FREE(kMemTempAlloc, rows);
    ReleaseStructures();
    if (!read)
        Fail();
}

// JPEG ------------------------------------------------------------------------

namespace
{
constexpr size_t kJpegChunkBytes = 65536;

// The manager must stay the first member: ExitJpegOnError turns the library's pointer to it into a
// pointer to the whole struct. JpegMemorySource depends on the same layout.
struct JpegErrorManager
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct JpegMemorySource
{
    jpeg_source_mgr manager;
    ImageDecoder* decoder;
    JOCTET* buffer;
};

// The library calls the init and term hooks unconditionally, so they need a function even with
// nothing to do.
void IgnoreSource(j_decompress_ptr) {}

// A file of 100000 bytes arrives as 65536 bytes, then 34464 plus the 2 marker bytes. A truncated
// JPEG thus ends early instead of failing for lack of input, unlike a truncated PNG.
boolean FillJpegInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegMemorySource*>(info->src);
    size_t delivered = source->decoder->ReadBytes(source->buffer, kJpegChunkBytes);
    if (delivered < kJpegChunkBytes)
    {
        // The end of the data reads as an end-of-image marker.
        source->buffer[delivered] = 0xFF;
        source->buffer[delivered + 1] = JPEG_EOI;
        delivered += 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = delivered;
    return TRUE;
}

void SkipJpegInput(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& source = *info->src;
    // To skip 70000 with 50000 buffered, the buffer is dropped and refilled, then 20000 are
    // stepped over. The loop ends because each refill supplies at least the 2 marker bytes.
    while (count > 0 && size_t(count) > source.bytes_in_buffer)
    {
        count -= long(source.bytes_in_buffer);
        FillJpegInput(info);
    }
    if (count > 0)
    {
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }
}

// libjpeg requires that this hook never returns, hence the jump to the point set last in the
// state.
void ExitJpegOnError(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// The JCS_EXT values are libjpeg-turbo extensions. JCS_UNKNOWN tells Decode to reject the format.
J_COLOR_SPACE JpegColorSpaceOf(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatRGB24: return JCS_RGB;
        case kTexFormatRGBA32: return JCS_EXT_RGBA;
        case kTexFormatARGB32: return JCS_EXT_ARGB;
        case kTexFormatBGR24: return JCS_EXT_BGR;
        case kTexFormatBGRA32: return JCS_EXT_BGRA;
        default: return JCS_UNKNOWN;
    }
}
} // namespace

struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    JpegErrorManager error;
    bool created;
};

JpegDecoder::~JpegDecoder()
{
    Destroy();
}

void JpegDecoder::Destroy()
{
    if (m_State == nullptr)
        return;
    // An error during creation leaves the flag false, and then only the memory is freed.
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->info);
    FENRA_FREE(kMemTempJobAlloc, m_State);
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    Destroy();
    m_State = static_cast<State*>(FENRA_MALLOC(kMemTempJobAlloc, sizeof(State)));
    std::memset(m_State, 0, sizeof(State));
    jpeg_decompress_struct& info = m_State->info;
    // The error manager and the jump point must be in place before the decompressor is created,
    // since creation itself can report an error.
    info.err = jpeg_std_error(&m_State->error.manager);
    m_State->error.manager.error_exit = &ExitJpegOnError;
    if (setjmp(m_State->error.jump))
    {
        Destroy();
        Fail();
        return;
    }
    // The library's own version and structure size.
    jpeg_create_decompress(&info);
    m_State->created = true;
    // Both allocations come from the library's permanent pool and go away with
    // jpeg_destroy_decompress, so Destroy does not free them.
    auto* source = static_cast<JpegMemorySource*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    source->decoder = this;
    // Two bytes more for the end marker after a short read.
    source->buffer = static_cast<JOCTET*>((*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info),
                                                                   JPOOL_PERMANENT, kJpegChunkBytes + 2));
    source->manager.init_source = &IgnoreSource;
    source->manager.fill_input_buffer = &FillJpegInput;
    source->manager.skip_input_data = &SkipJpegInput;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &IgnoreSource;
    // An empty buffer makes the library call FillJpegInput for its first byte.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    info.src = &source->manager;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_height == 0)
    {
        Destroy();
        Fail();
        return;
    }
    m_Width = info.image_width;
    m_Height = info.image_height;
}

void JpegDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error)
        return;
    const J_COLOR_SPACE colorSpace = JpegColorSpaceOf(format);
    if (m_State == nullptr || destination == nullptr || colorSpace == JCS_UNKNOWN)
    {
        Destroy();
        Fail();
        return;
    }
    jpeg_decompress_struct& info = m_State->info;
    // Replaces the jump point of ReadHeader, whose stack frame is gone.
    if (setjmp(m_State->error.jump))
    {
        Destroy();
        Fail();
        return;
    }
    // Has to come after the header, which sets a default colour space, and before the start, which
    // fixes the output layout.
    info.out_color_space = colorSpace;
    jpeg_start_decompress(&info);
    // The output size is known only after the start. The height must match because the flip below
    // uses m_Height, and a row must fit: 100 RGB24 pixels need 300 bytes.
    if (info.output_height != m_Height ||
        size_t(info.output_width) * size_t(info.output_components) > size_t(rowBytes))
    {
        Destroy();
        Fail();
        return;
    }
    while (info.output_scanline < info.output_height)
    {
        // Taken before the read, which advances output_scanline and so also drives the loop.
        const uint32_t row = info.output_scanline;
        JSAMPROW target = destination + size_t(flip ? m_Height - 1 - row : row) * size_t(rowBytes);
        jpeg_read_scanlines(&info, &target, 1);
    }
    jpeg_finish_decompress(&info);
    Destroy();
}
