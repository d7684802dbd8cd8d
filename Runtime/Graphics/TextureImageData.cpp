/*
 * Creates, shares and frees a reference-counted pixel block, and finds images and mip levels
 * inside it. Create starts a record with one reference, and Release deletes it when the last
 * reference goes. A writer swaps its pointer for the result of MakeExclusive, then reaches the
 * bytes through GetMipData or the bounds-checked GetImageReference.
 */
#include "Runtime/Graphics/TextureImageData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageSizes.h"

TextureImageData* TextureImageData::Create(MemLabelId label, int width, int height, TextureFormat format,
                                           uint64_t imageSize, int imageCount, int mipCount, uint32_t flags)
{
    TextureImageData* data = FENRA_NEW(TextureImageData, label)(label);
    data->m_Width = width;
    data->m_Height = height;
    data->m_Format = format;
    data->m_ImageSize = imageSize;
    data->m_ImageCount = imageCount;
    data->m_MipCount = mipCount;
    // Without this flag the record carries sizes and format only, HasBytes is false and
    // GetImageReference refuses.
    if (flags & kAllocateBytes)
    {
        // Computed in 64 bits, so large images do not overflow an int. Two images of 1000 bytes
        // with a 4-byte pixel give 2004.
        const uint64_t size = imageSize * uint64_t(imageCount) + uint64_t(TextureFormatUncompressedPixelBytes(format));
        if (flags & kFillBytes)
            data->m_Bytes.resize_fill(size_t(size), 0xCD);
        else
            data->m_Bytes.resize_uninitialized(size_t(size));
    }
    return data;
}

void TextureImageData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other holders' writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // Copied out first, because the delete destroys the member.
        const MemLabelId label = m_Label;
        FENRA_DELETE(this, label);
    }
}

TextureImageData* TextureImageData::MakeExclusive(TextureImageData* data, MemLabelId label)
{
    if (data == nullptr || data->GetReferenceCount() == 1)
        return data;
    TextureImageData* copy = FENRA_NEW(TextureImageData, label)(label);
    copy->m_Bytes.assign(data->m_Bytes.begin(), data->m_Bytes.end());
    copy->m_Width = data->m_Width;
    copy->m_Height = data->m_Height;
    copy->m_Format = data->m_Format;
    copy->m_ImageSize = data->m_ImageSize;
    copy->m_ImageCount = data->m_ImageCount;
    copy->m_MipCount = data->m_MipCount;
    // Released only after the copy: until then the caller's reference keeps the source bytes
    // alive.
    data->Release();
    return copy;
}

int TextureImageData::GetMipWidth(int mip) const
{
    // A width of 5 gives 5, 2, 1, and from mip 3 on the shift yields 0, which is raised to 1.
    return std::max(1, m_Width >> mip);
}

int TextureImageData::GetMipHeight(int mip) const
{
    return std::max(1, m_Height >> mip);
}

uint8_t* TextureImageData::GetMipData(int image, int mip)
{
    return GetImageData(image) + CalculateImageMipMapSize(m_Width, m_Height, m_Format, mip);
}

bool TextureImageData::GetImageReference(ImageReference& view, int image, int mip)
{
    // A mip count of 0 still admits mip 0, hence the max.
    if (!HasBytes() || TextureFormatIsCompressed(m_Format) || image < 0 || image >= m_ImageCount || mip < 0 ||
        mip >= std::max(1, m_MipCount))
        return false;
    const int width = GetMipWidth(mip);
    view = ImageReference(width, GetMipHeight(mip), GetRowBytesFromWidthAndFormat(width, m_Format), m_Format,
                          GetMipData(image, mip));
    return true;
}
