// PNG and JPEG files into textures, the placeholder, and PNG encoding. The
// files are written here with libpng and libjpeg from known pixels.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using EncodedBytes = std::vector<uint8_t>;

// libpng hands over the encoded file in many small pieces, so the callback has to append;
// overwriting would leave only the last chunk.
void AppendBytes(png_structp png, png_bytep data, size_t count)
{
    // The I/O pointer is whatever was given to png_set_write_fn, here the vector that Encode
    // returns.
    auto* out = static_cast<EncodedBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Describes a PNG by its header fields and raw rows. Nothing checks that they agree: there must be
// height rows, each with the byte count that width, bit depth and colour type imply, because
// libpng reads that much from each row pointer.
struct PngFile
{
    // Flat relies on these defaults: 4 pixels of 3 one-byte channels make its 12-byte rows, and a
    // height of 3 needs three of them.
    int width = 4, height = 3, bitDepth = 8, colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    // Rows top-down as the file stores them.
    std::vector<EncodedBytes> rows;
    // Stays empty except for palette files; Encode writes a PLTE chunk when it has entries.
    std::vector<png_color> palette;

    // A file of the shape with no rows yet.
    static PngFile Of(int width, int height, int bitDepth, int colorType, bool interlaced = false)
    {
        PngFile file;
        file.width = width;
        file.height = height;
        file.bitDepth = bitDepth;
        file.colorType = colorType;
        file.interlaced = interlaced;
        return file;
    }
    // A 4 x 3 RGB file of rows of one byte value.
    static PngFile Flat(uint8_t value)
    {
        PngFile file;
        file.rows.assign(3, EncodedBytes(12, value));
        return file;
    }

    // Writes header, optional palette, pixel rows and end chunk into memory, in the order libpng
    // requires. The rows go in as stored, so 16-bit samples must already be big-endian and 4-bit
    // ones packed two to a byte.
    EncodedBytes Encode() const
    {
        EncodedBytes out;
        // Without error callbacks libpng uses its default handler, which does not return to the
        // caller, so the calls below need no result checks.
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, &AppendBytes, nullptr);
        png_set_IHDR(png, info, width, height, bitDepth, colorType,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // The palette has to be set before png_write_info, which writes the chunks that precede
        // the pixel data.
        if (!palette.empty())
            png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_write_info(png, info);
        std::vector<png_bytep> pointers;
        // libpng takes non-const row pointers even for writing; it reads the rows and leaves them
        // unchanged, so the cast keeps Encode const.
        for (const EncodedBytes& row : rows)
            pointers.push_back(const_cast<png_bytep>(row.data()));
        // Takes one pointer per row of the declared height and makes the seven Adam7 passes itself
        // when the file is interlaced.
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }
};

// What a file's pixel (x, y from the top) is expected to decode to, as ARGB.
using ExpectedPixel = ColorRGBA32 (*)(int x, int y);

// Within 4 x 3 no channel wraps: red runs 10 to 190, green 20 to 180, blue 0 to 90. Each pixel
// gets its own colour, so swapped channels, mirrored columns or flipped rows show up as
// mismatches.
ColorRGBA32 Gradient(int x, int y)
{
    return ColorRGBA32(uint8_t(x * 60 + 10), uint8_t(y * 80 + 20), uint8_t(x * 10 + y * 30), 255);
}

// Compresses a picture of one colour, which JPEG keeps almost exactly at quality 100; the tests
// can then compare decoded bytes with a small tolerance.
EncodedBytes Jpeg(int width, int height, const ColorRGBA32& color, int quality = 100)
{
    jpeg_compress_struct info;
    // The error manager must be attached before jpeg_create_compress, which can already report
    // through it.
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one with malloc and grows it as needed. The final
    // address and size are valid only after jpeg_finish_compress, and the caller must release the
    // memory with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // All rows are the same, so one row of width times 3 bytes is built and written again for each
    // scanline.
    EncodedBytes row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), {color.r, color.g, color.b});
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    EncodedBytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// Decodes a PNG with libpng's simplified reader into RGBA rows, top-down.
bool ReadPng(const EncodedBytes& file, int& width, int& height, EncodedBytes& rgba, png_uint_32* sourceFormat = nullptr)
{
    // The simplified API needs the structure zeroed and its version set before the first call;
    // otherwise it refuses to read.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return false;
    // After the header is read, format describes the file itself. It has to be copied out now,
    // since the next assignment replaces it with the wanted output format.
    if (sourceFormat != nullptr)
        *sourceFormat = image.format;
    // Asking for RGBA lets callers compare one layout: a file without alpha comes back with 255
    // there.
    image.format = PNG_FORMAT_RGBA;
    width = int(image.width);
    height = int(image.height);
    // The size macro uses the format as well as the dimensions, so it must follow the format
    // change: 4 x 3 in RGBA gives 48 bytes.
    rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

class ImageConversionTest : public TextureTest
{
protected:
    // The texture's level 0 as colours, bottom row first.
    std::vector<ColorRGBA32> Pixels(Texture2D& texture)
    {
        // One factor is widened first so that the product is computed as size_t and not as int.
        std::vector<ColorRGBA32> colors(size_t(texture.GetDataWidth()) * texture.GetDataHeight());
        EXPECT_TRUE(texture.GetPixels32(0, 0, texture.GetDataWidth(), texture.GetDataHeight(), 0, colors.data(), 0));
        return colors;
    }
    // Takes expectations in file order, y counted from the top, and compares them with texture
    // memory, whose first row is the bottom one. The size assertions come first because a wrong
    // size would make the index run outside the pixels; they leave this helper only, not the
    // calling test.
    void ExpectPixels(Texture2D& texture, int width, int height, ExpectedPixel expected, const char* what)
    {
        ASSERT_EQ(width, texture.GetDataWidth()) << what;
        ASSERT_EQ(height, texture.GetDataHeight()) << what;
        const std::vector<ColorRGBA32> colors = Pixels(texture);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const ColorRGBA32 want = expected(x, y);
                // Flips the row: in a 4 x 3 picture file row 0 is memory row 2, so its first pixel
                // is at index 8.
                const ColorRGBA32 got = colors[size_t(height - 1 - y) * width + x];
                EXPECT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b && want.a == got.a)
                    << what << " at " << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " "
                    << int(got.b) << " " << int(got.a);
            }
    }
};

TEST_F(ImageConversionTest, UnknownOrEmptyDataBecomesThePlaceholder)
{
    // Starts with 'G', which begins neither a PNG (0x89) nor a JPEG (0xFF).
    const EncodedBytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    // Apart from the changed first byte this is a complete PNG, so a loader that fell back to
    // trying PNG after a failed JPEG could still decode it and the case would fail.
    EncodedBytes failedJpeg = PngFile::Flat(7).Encode();
    failedJpeg[0] = 0xFF;
    struct Case
    {
        const char* what;
        const uint8_t* data;
        size_t length;
    };
    const Case cases[] = {{"another first byte", gif.data(), gif.size()},
                          {"an empty array", gif.data(), 0},
                          {"no array", nullptr, 0},
                          {"a PNG whose first byte says JPEG is not tried as PNG", failedJpeg.data(),
                           failedJpeg.size()}};
    for (const Case& c : cases)
    {
        // Starts each case with another size, another format and a mip chain, so the expectations
        // below cannot hold by leaving the texture as it was.
        Texture2D& texture = MakeTexture2D(16, 16, kTexFormatRGBA32, true);
        // The call reports success even for the placeholder, so callers cannot tell bad data from
        // the return value.
        EXPECT_TRUE(LoadImageIntoTexture(texture, c.data, c.length, false)) << c.what;
        ASSERT_EQ(kTexFormatRGB24, texture.GetTextureFormat()) << c.what;
        EXPECT_EQ(8, texture.GetDataWidth()) << c.what;
        EXPECT_EQ(1, texture.GetMipmapCount()) << c.what;
        // 192 bytes are 8 x 8 pixels of 3 bytes, with no padding between rows.
        EXPECT_EQ(0, std::memcmp(GetImagePlaceholderPixels(), texture.GetImageData()->GetBytes(), 192)) << c.what;
        EXPECT_TRUE(texture.IsUploaded()) << c.what;
    }
    // Row 7 (the top of the picture) is "..RRRR..", row 2 all white.
    const uint8_t* top = GetImagePlaceholderPixels() + 7 * 24;
    // Green tells the two colours apart: 255 in a white pixel, 0 in a red one. Pixel 1 is white, 2
    // and 5 are the ends of the red run.
    EXPECT_EQ(255, top[1 * 3 + 1]);
    EXPECT_EQ(0, top[2 * 3 + 1]);
    EXPECT_EQ(0, top[5 * 3 + 1]);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(255, GetImagePlaceholderPixels()[2 * 24 + i]);
}

// Stores nearly the same gradient in several PNG kinds and expects each to arrive as ARGB32,
// whatever its depth or channel count, with the rows flipped.
TEST_F(ImageConversionTest, PngKindsLoadAsEightBitColourWithTheFileTopRowLast)
{
    // 16-bit RGB, palette, 8-bit and 4-bit grey, grey with alpha, interlaced RGBA.
    PngFile rgb16 = PngFile::Of(4, 3, 16, PNG_COLOR_TYPE_RGB);
    PngFile palette = PngFile::Of(4, 3, 8, PNG_COLOR_TYPE_PALETTE);
    PngFile grey = PngFile::Of(4, 3, 8, PNG_COLOR_TYPE_GRAY);
    PngFile grey4 = PngFile::Of(4, 3, 4, PNG_COLOR_TYPE_GRAY);
    PngFile greyAlpha = PngFile::Of(4, 3, 8, PNG_COLOR_TYPE_GRAY_ALPHA);
    PngFile interlaced = PngFile::Of(9, 9, 8, PNG_COLOR_TYPE_RGB_ALPHA, true);
    for (int y = 0; y < 3; ++y)
    {
        EncodedBytes r16, p, g, g4, ga;
        for (int x = 0; x < 4; ++x)
        {
            const ColorRGBA32 c = Gradient(x, y);
            // Each 16-bit sample repeats its byte, for example 70 as 0x4646, so reducing it to 8
            // bits gives 70 by dropping the low byte or by scaling.
            r16.insert(r16.end(), {c.r, c.r, c.g, c.g, c.b, c.b});
            // Indices run from 0 to 11 in the order the palette entries are added, so each pixel
            // refers to its own gradient colour.
            p.push_back(uint8_t(y * 4 + x));
            palette.palette.push_back(png_color{c.r, c.g, c.b});
            g.push_back(c.r);
            ga.insert(ga.end(), {c.r, uint8_t(x * 50)});
            // Two 4-bit pixels share a byte, the left one in the high half: x = 0 gives 0x04 and x
            // = 2 gives 0x8C, so a row reads 0, 4, 8, 12.
            if (x % 2 == 0)
                g4.push_back(uint8_t((x * 4) << 4 | (x + 1) * 4));
        }
        rgb16.rows.push_back(r16);
        palette.rows.push_back(p);
        grey.rows.push_back(g);
        grey4.rows.push_back(g4);
        greyAlpha.rows.push_back(ga);
    }
    // A 9 x 9 picture reaches one pixel past the 8 x 8 Adam7 pattern in both directions, so the
    // passes also meet partial blocks.
    for (int y = 0; y < 9; ++y)
    {
        EncodedBytes row;
        for (int x = 0; x < 9; ++x)
            row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y), uint8_t(100 + x)});
        interlaced.rows.push_back(row);
    }
    struct Case
    {
        const char* what;
        const PngFile& file;
        ExpectedPixel expected;
    };
    // The lambdas capture nothing and so convert to plain function pointers. For 4-bit grey,
    // multiplying by 17 spreads 0..15 over 0..255: 12 becomes 204.
    const Case cases[] = {
        {"16-bit", rgb16, &Gradient},
        {"palette", palette, &Gradient},
        {"grey", grey, [](int x, int y) { const uint8_t v = Gradient(x, y).r; return ColorRGBA32(v, v, v, 255); }},
        {"4-bit grey", grey4, [](int x, int) { const uint8_t v = uint8_t(x * 4 * 17); return ColorRGBA32(v, v, v, 255); }},
        {"grey with alpha", greyAlpha,
         [](int x, int y) { const uint8_t v = Gradient(x, y).r; return ColorRGBA32(v, v, v, uint8_t(x * 50)); }},
        {"interlaced", interlaced,
         [](int x, int y) { return ColorRGBA32(uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y), uint8_t(100 + x)); }},
    };
    for (const Case& c : cases)
    {
        // Neither the size nor the format matches any case, so both must come from the file.
        Texture2D& texture = MakeTexture2D(2, 2, kTexFormatRGBA32, false);
        const EncodedBytes file = c.file.Encode();
        EXPECT_TRUE(LoadImageIntoTexture(texture, file.data(), file.size(), false)) << c.what;
        EXPECT_EQ(kTexFormatARGB32, texture.GetTextureFormat()) << c.what;
        ExpectPixels(texture, c.file.width, c.file.height, c.expected, c.what);
    }
}

TEST_F(ImageConversionTest, AnImageOfTheSameSizeAndFormatIsReusedAndMipsAreKept)
{
    Texture2D& texture = MakeTexture2D(4, 4, kTexFormatARGB32, true);
    // Kept to compare addresses: the same image object afterwards means the load wrote into the
    // existing storage.
    const TextureImageData* before = texture.GetImageData();
    PngFile file = PngFile::Of(4, 4, 8, PNG_COLOR_TYPE_RGB);
    // The rows hold 0, 60, 120 and 180 from the top down.
    for (int y = 0; y < 4; ++y)
        file.rows.push_back(EncodedBytes(12, uint8_t(y * 60)));
    const EncodedBytes bytes = file.Encode();
    ASSERT_TRUE(LoadImageIntoTexture(texture, bytes.data(), bytes.size(), false));
    EXPECT_EQ(before, texture.GetImageData()) << "neither re-created nor copied";
    // 4 x 4 has levels of 4, 2 and 1 pixels.
    EXPECT_EQ(3, texture.GetMipmapCount());
    const std::vector<ColorRGBA32> colors = Pixels(texture);
    EXPECT_EQ(180, colors[0].r) << "the file's last row is the first in memory";
    EXPECT_EQ(255, colors[0].a) << "no alpha in the file: opaque";
}

TEST_F(ImageConversionTest, JpegLoadsAsRGB24AndATruncatedOneAsThePlaceholder)
{
    const EncodedBytes file = Jpeg(16, 8, ColorRGBA32(200, 40, 90, 255));
    Texture2D& texture = MakeTexture2D(2, 2, kTexFormatRGBA32, false);
    // The last argument gives up CPU access after the upload, so the pixels have to be checked on
    // the device side.
    ASSERT_TRUE(LoadImageIntoTexture(texture, file.data(), file.size(), true));
    EXPECT_EQ(kTexFormatRGB24, texture.GetTextureFormat());
    EXPECT_EQ(16, texture.GetDataWidth());
    EXPECT_FALSE(texture.IsReadable());
    EXPECT_EQ(nullptr, texture.GetImageData()) << "not readable: the CPU image went with the upload";
    const TextureTestDevice::Upload& upload = device.uploads[texture.GetTextureID()];
    ASSERT_GE(upload.bytes.size(), 3u);
    // The colour passes through YCbCr and rounding, so a few steps of difference are allowed.
    EXPECT_NEAR(200, upload.bytes[0], 3);
    EXPECT_NEAR(40, upload.bytes[1], 3);
    EXPECT_NEAR(90, upload.bytes[2], 3);

    // The first byte still says JPEG, but 20 bytes end before the frame header, so there is no
    // picture size to decode with.
    const EncodedBytes cut(file.begin(), file.begin() + 20);
    Texture2D& other = MakeTexture2D(2, 2, kTexFormatRGBA32, false);
    EXPECT_TRUE(LoadImageIntoTexture(other, cut.data(), cut.size(), false));
    EXPECT_EQ(8, other.GetDataWidth());
}

TEST_F(ImageConversionTest, ATextureWantingCompressionLoadsUncompressed)
{
    // The PNG has the texture's width but not its height, and no alpha; the result is still ARGB32
    // instead of DXT5.
    Texture2D& texture = MakeTexture2D(4, 4, kTexFormatDXT5, false);
    const EncodedBytes file = PngFile::Flat(9).Encode();
    EXPECT_TRUE(LoadImageIntoTexture(texture, file.data(), file.size(), false));
    EXPECT_EQ(kTexFormatARGB32, texture.GetTextureFormat());
    EXPECT_EQ(9, Pixels(texture)[0].r);
}

TEST_F(ImageConversionTest, EncodingWritesTopDownRowsInRGBOrRGBA)
{
    // A loaded PNG encodes back to its own rows.
    PngFile source = PngFile::Of(4, 3, 8, PNG_COLOR_TYPE_RGB_ALPHA);
    for (int y = 0; y < 3; ++y)
    {
        EncodedBytes row;
        for (int x = 0; x < 4; ++x)
        {
            const ColorRGBA32 c = Gradient(x, y);
            // Alpha starts at 0 in the first column, so the colour of fully transparent pixels
            // must survive the trip too.
            row.insert(row.end(), {c.r, c.g, c.b, uint8_t(x * 60)});
        }
        source.rows.push_back(row);
    }
    const EncodedBytes file = source.Encode();
    Texture2D& loaded = MakeTexture2D(2, 2, kTexFormatRGBA32, false);
    ASSERT_TRUE(LoadImageIntoTexture(loaded, file.data(), file.size(), false));
    ImageOutputBuffer encoded(kMemTest);
    ASSERT_TRUE(EncodeTextureToPNG(loaded, encoded));
    int width = 0, height = 0;
    EncodedBytes rgba;
    png_uint_32 storedFormat = 0;
    ASSERT_TRUE(ReadPng(EncodedBytes(encoded.GetBytes().begin(), encoded.GetBytes().end()), width, height, rgba,
                        &storedFormat));
    // ReadPng converts to RGBA in any case, so the channel count the encoder chose is visible only
    // in the stored format.
    EXPECT_EQ(PNG_FORMAT_RGBA, storedFormat);
    EncodedBytes expected;
    for (const EncodedBytes& row : source.rows)
        expected.insert(expected.end(), row.begin(), row.end());
    // Loading puts the bottom row first and encoding turns it back, so equality holds only when
    // both flip.
    EXPECT_EQ(expected, rgba);

    // RGB565 gives an RGB file; RGBAHalf a clamped RGBA one.
    Texture2D& rgb565 = MakeTexture2D(2, 1, kTexFormatRGB565, false);
    // 0xF800 sets the five red bits and 0x07E0 the six green ones: a full red pixel, then a full
    // green one.
    const uint16_t red565[2] = {0xF800, 0x07E0};
    std::memcpy(rgb565.GetUnsharedImageData()->GetBytes(), red565, sizeof(red565));
    ImageOutputBuffer rgbFile(kMemTest);
    ASSERT_TRUE(EncodeTextureToPNG(rgb565, rgbFile));
    ASSERT_TRUE(ReadPng(EncodedBytes(rgbFile.GetBytes().begin(), rgbFile.GetBytes().end()), width, height, rgba,
                        &storedFormat));
    EXPECT_EQ(PNG_FORMAT_RGB, storedFormat);
    // The 255s in the fourth places are filled in by ReadPng, as the file has no alpha.
    EXPECT_EQ((EncodedBytes{255, 0, 0, 255, 0, 255, 0, 255}), rgba);

    Texture2D& half = MakeTexture2D(1, 1, kTexFormatRGBAHalf, false);
    // 2.0 is clamped to 255 and -1.0 to 0; 0.5 falls at 127.5, so either neighbour is accepted.
    const uint16_t values[4] = {FloatToHalf(2.0f), FloatToHalf(0.5f), FloatToHalf(-1.0f), FloatToHalf(1.0f)};
    std::memcpy(half.GetUnsharedImageData()->GetBytes(), values, sizeof(values));
    ImageOutputBuffer halfFile(kMemTest);
    ASSERT_TRUE(EncodeTextureToPNG(half, halfFile));
    ASSERT_TRUE(ReadPng(EncodedBytes(halfFile.GetBytes().begin(), halfFile.GetBytes().end()), width, height, rgba,
                        &storedFormat));
    EXPECT_EQ(PNG_FORMAT_RGBA, storedFormat);
    EXPECT_EQ(255, rgba[0]);
    EXPECT_NEAR(128, rgba[1], 1);
    EXPECT_EQ(0, rgba[2]);
    EXPECT_EQ(255, rgba[3]);
}

TEST_F(ImageConversionTest, CompressedTexturesAndTexturesWithoutPixelsAreNotEncoded)
{
    LogCapture log;
    Texture2D& dxt1 = MakeTexture2D(4, 4, kTexFormatDXT1, false);
    ImageOutputBuffer output(kMemTest);
    EXPECT_FALSE(EncodeTextureToPNG(dxt1, output));
    EXPECT_TRUE(log.HasMessage(
        "Unsupported texture format - Texture2D::EncodeTo functions do not support compressed texture formats."));
    // A refused texture leaves the buffer untouched, which lets the next call use it again.
    EXPECT_TRUE(output.GetBytes().empty());

    Texture2D& empty = Make<Texture2D>();
    EXPECT_FALSE(EncodeTextureToPNG(empty, output));
    EXPECT_TRUE(log.HasMessage("Unable to retrieve image reference"));
}

// Follows the capacity through three appends: one that fits, one that grows by half, and one that
// needs more than half.
TEST(ImageOutputBufferTest, GrowsByHalfItsCapacity)
{
    ImageOutputBuffer buffer(kMemTest);
    buffer.Reserve(8);
    const uint8_t bytes[20] = {1, 2, 3};
    buffer.Append(bytes, 6);
    EXPECT_EQ(8u, buffer.GetBytes().capacity());
    // 6 + 4 = 10 bytes exceed 8, so the capacity grows to 8 + 4 = 12.
    buffer.Append(bytes, 4);
    EXPECT_EQ(12u, buffer.GetBytes().capacity());
    // 10 + 20 = 30 bytes exceed even 12 + 6 = 18, so the capacity becomes exactly what is needed.
    buffer.Append(bytes, 20);
    EXPECT_EQ(30u, buffer.GetBytes().capacity());
    EXPECT_EQ(30u, buffer.GetBytes().size());
    // The last append starts at offset 10, so index 12 holds its third byte.
    EXPECT_EQ(3, buffer.GetBytes()[12]);
}
}
