#pragma once

// The CPU image of 2D textures and cubemaps: imageCount images of imageSize
// bytes each, every image a mip chain below width x height, in one
// reference-counted block that an upload in flight may share. Writers make
// it exclusive first (TextureImageData::MakeExclusive).

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class ImageReference;

class TextureImageData
{
public:
    enum CreationFlags : uint32_t
    {
        // Fills the bytes with 0xCD (with kAllocateBytes).
        kFillBytes = 1u << 0,
        kAllocateBytes = 1u << 8,
    };

    // A record with one reference; with kAllocateBytes it holds imageSize x
    // imageCount bytes plus one uncompressed pixel of spare bytes.
    static TextureImageData* Create(MemLabelId label, int width, int height, TextureFormat format,
                                    uint64_t imageSize, int imageCount, int mipCount, uint32_t flags);
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one frees the record.
    void Release();
    // The record itself when only the caller holds it; else a copy (the
    // label, the bytes and fields, one reference) and the shared one loses
    // the caller's reference.
    static TextureImageData* MakeExclusive(TextureImageData* data, MemLabelId label);

    bool HasBytes() const { return !m_Bytes.empty(); }
    uint8_t* GetBytes() { return m_Bytes.data(); }
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    // imageSize x imageCount; the spare bytes are not counted.
    uint64_t GetDataSize() const { return m_ImageSize * uint64_t(m_ImageCount); }
    uint8_t* GetImageData(int image) { return m_Bytes.data() + uint64_t(image) * m_ImageSize; }
    // The first byte of mip level mip of the image.
    uint8_t* GetMipData(int image, int mip);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetMipWidth(int mip) const;
    int GetMipHeight(int mip) const;
    TextureFormat GetFormat() const { return m_Format; }
    uint64_t GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    int GetReferenceCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // A view of one mip level of one image; false without bytes or for compressed formats.
    bool GetImageReference(ImageReference& view, int image, int mip);

private:
    TextureImageData(MemLabelId label) : m_Label(label), m_Bytes(label) {}

    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<uint8_t> m_Bytes;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_Format = kTexFormatNone;
    uint64_t m_ImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_MipCount = 0;
};
