#pragma once

// PNG and JPEG decoders over libpng and libjpeg-turbo, reading from a caller's
// read function (ImageDecoderMemoryStream for bytes in memory). A decoder that
// fails once sets its error flag (and its size to 0) and does nothing more.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

// Delivers up to count bytes into destination; answers how many it delivered.
using ImageReadFunction = size_t (*)(void* context, void* destination, size_t count);

// Bytes in memory, read front to back.
struct ImageDecoderMemoryStream
{
    const uint8_t* data = nullptr;
    size_t remaining = 0;

    static size_t Read(void* stream, void* destination, size_t count);
};

class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Stores the read function and reads the header.
    void SetReader(void* context, ImageReadFunction function);
    virtual void ReadHeader() = 0;
    // Writes the whole image, rows rowBytes apart (the last file row first
    // when flipped), in the format.
    virtual void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) = 0;

    bool HasError() const { return m_Error; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    size_t ReadBytes(void* destination, size_t count) { return m_Read(m_ReadContext, destination, count); }

protected:
    ImageDecoder() = default;
    void Fail()
    {
        m_Error = true;
        m_Width = m_Height = 0;
    }

    bool m_Error = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    void* m_ReadContext = nullptr;
    ImageReadFunction m_Read = nullptr;
};

// Formats 4 (RGBA32), 5 (ARGB32) and 14 (BGRA32).
class PngDecoder : public ImageDecoder
{
public:
    PngDecoder() = default;
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

private:
    void ReleaseStructures();

    void* m_Png = nullptr;
    void* m_Info = nullptr;
    // False: CRC errors are tolerated and the data used.
    bool m_StrictCRC = false;
    int m_PassCount = 0;
};

// Formats 3 (RGB24), 4 (RGBA32), 5 (ARGB32), 8 (BGR24) and 14 (BGRA32).
class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder() = default;
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

    struct State;

private:
    void Destroy();

    State* m_State = nullptr;
};
