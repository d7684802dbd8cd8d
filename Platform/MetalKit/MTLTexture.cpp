/*
 * Creates textures, texture views and samplers over Vulkan, and moves texel data between them and
 * host memory. A texture pairs one image view with storage that it shares with the views made from
 * it, and the image dies with the last of them. Each image is moved to the GENERAL layout at
 * creation and the code here keeps it there, so copies and barriers need no layout tracking. Host
 * copies pass through a staging buffer in a submission that is waited for, and turn rows over for
 * textures stored bottom up. The device's placeholder resources are built together on first
 * request.
 */
#include "Platform/MetalKit/MTLTexture.h"

#include <algorithm>
#include <cstring>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"

namespace
{
// Values 0 to 5 choose a constant or a source channel. Another value leaves the channel as it is,
// which is why the caller passes the channel's own component as identity.
VkComponentSwizzle ChannelSwizzle(uint8_t swizzle, VkComponentSwizzle identity)
{
    switch (swizzle)
    {
    case 0: return VK_COMPONENT_SWIZZLE_ZERO;
    case 1: return VK_COMPONENT_SWIZZLE_ONE;
    case 2: return VK_COMPONENT_SWIZZLE_R;
    case 3: return VK_COMPONENT_SWIZZLE_G;
    case 4: return VK_COMPONENT_SWIZZLE_B;
    case 5: return VK_COMPONENT_SWIZZLE_A;
    default: return identity;
    }
}

VkComponentMapping ComponentMapping(const MTLTextureSwizzleChannels& swizzle)
{
    return {ChannelSwizzle(swizzle.red, VK_COMPONENT_SWIZZLE_R), ChannelSwizzle(swizzle.green, VK_COMPONENT_SWIZZLE_G),
            ChannelSwizzle(swizzle.blue, VK_COMPONENT_SWIZZLE_B), ChannelSwizzle(swizzle.alpha, VK_COMPONENT_SWIZZLE_A)};
}
}  // namespace

// Owns the image and its memory on behalf of a texture and its views. The handles start null, so
// newTextureWithDescriptor can return at any step and leave the destructor to free just what was
// created.
struct MTLTextureStorage
{
    std::shared_ptr<MTLDevice> device;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    // Guards only views that change the pixel format. Views in the image's own format are allowed
    // without it.
    bool allowsViews = false;

    ~MTLTextureStorage()
    {
        // The image is destroyed before the memory bound to it is freed.
        if (image != VK_NULL_HANDLE)
            vkDestroyImage(device->vkDevice(), image, nullptr);
        if (memory != VK_NULL_HANDLE)
            vkFreeMemory(device->vkDevice(), memory, nullptr);
    }
};

namespace
{
VkImageAspectFlags AspectOfFormat(uint16_t pixelFormat)
{
    switch (pixelFormat)
    {
    case MTLPixelFormatDepth16Unorm:
    case MTLPixelFormatDepth32Float: return VK_IMAGE_ASPECT_DEPTH_BIT;
    case MTLPixelFormatStencil8: return VK_IMAGE_ASPECT_STENCIL_BIT;
    case MTLPixelFormatDepth24Unorm_Stencil8:
    case MTLPixelFormatDepth32Float_Stencil8: return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    default: return VK_IMAGE_ASPECT_COLOR_BIT;
    }
}

// The aspect a view samples or a copy moves: depth of a depth-stencil image.
VkImageAspectFlags SingleAspect(VkImageAspectFlags aspect)
{
    // Vulkan allows a sampled view or a buffer copy only one of depth and stencil. A stencil-only
    // format keeps its stencil aspect.
    if ((aspect & VK_IMAGE_ASPECT_DEPTH_BIT) != 0)
        return VK_IMAGE_ASPECT_DEPTH_BIT;
    return aspect;
}

VkImageViewType ViewTypeOf(int textureType)
{
    switch (textureType)
    {
    case MTLTextureType1D: return VK_IMAGE_VIEW_TYPE_1D;
    case MTLTextureType1DArray: return VK_IMAGE_VIEW_TYPE_1D_ARRAY;
    case MTLTextureType2DArray: return VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    case MTLTextureTypeCube: return VK_IMAGE_VIEW_TYPE_CUBE;
    case MTLTextureTypeCubeArray: return VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
    case MTLTextureType3D: return VK_IMAGE_VIEW_TYPE_3D;
    default: return VK_IMAGE_VIEW_TYPE_2D;
    }
}

// Vulkan counts a cube as six layers, so an array of 3 cubes spans 18. Slice counts are turned
// into layer counts with this factor.
uint32_t LayersPerSlice(int textureType)
{
    return textureType == MTLTextureTypeCube || textureType == MTLTextureTypeCubeArray ? 6 : 1;
}

// The caller owns the returned view, and null means creation failed. The default components are
// all zero, which is Vulkan's identity swizzle.
VkImageView CreateView(VkDevice device, VkImage image, VkFormat format, VkImageViewType type,
                       VkImageAspectFlags aspect, uint32_t baseLevel, uint32_t levels, uint32_t baseLayer,
                       uint32_t layers, VkComponentMapping components = {})
{
    VkImageViewCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    info.image = image;
    info.viewType = type;
    info.format = format;
    info.components = components;
    info.subresourceRange = {aspect, baseLevel, levels, baseLayer, layers};
    VkImageView view;
    return vkCreateImageView(device, &info, nullptr, &view) == VK_SUCCESS ? view : VK_NULL_HANDLE;
}

}

// Makes all earlier device writes visible to later commands and to host reads of mapped memory. A
// global memory barrier is enough because no image changes layout here.
void EncodeFullBarrier(VkCommandBuffer commands)
{
    VkMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT | VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                         VK_PIPELINE_STAGE_ALL_COMMANDS_BIT | VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &barrier, 0,
                         nullptr, 0, nullptr);
}

std::shared_ptr<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor)
{
    const VkFormat format = VulkanFormatFromPixelFormat(descriptor.pixelFormat);
    // Checked before anything is created. A zero extent or level count is invalid in Vulkan, and a
    // pixel format without a Vulkan counterpart cannot be made.
    if (format == VK_FORMAT_UNDEFINED || descriptor.width == 0 || descriptor.height == 0 ||
        descriptor.mipmapLevelCount == 0 || !supportsTextureSampleCount(static_cast<int>(descriptor.sampleCount)))
        return nullptr;
    auto storage = std::make_shared<MTLTextureStorage>();
    storage->device = shared_from_this();
    storage->aspect = AspectOfFormat(descriptor.pixelFormat);
    storage->allowsViews = (descriptor.usage & MTLTextureUsagePixelFormatView) != 0;

    VkImageCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    const bool is3D = descriptor.textureType == MTLTextureType3D;
    const bool is1D = descriptor.textureType == MTLTextureType1D || descriptor.textureType == MTLTextureType1DArray;
    info.imageType = is3D ? VK_IMAGE_TYPE_3D : is1D ? VK_IMAGE_TYPE_1D : VK_IMAGE_TYPE_2D;
    info.format = format;
    // Vulkan requires height 1 for 1D images and depth 1 for all but 3D ones. A 3D texture with
    // depth 0 gets one plane.
    info.extent = {descriptor.width, is1D ? 1 : descriptor.height, is3D ? std::max(descriptor.depth, 1u) : 1};
    info.mipLevels = descriptor.mipmapLevelCount;
    // An array length of 0 counts as 1. A cube array of length 4 gets 4 * 6 = 24 layers.
    info.arrayLayers = std::max(descriptor.arrayLength, 1u) * LayersPerSlice(descriptor.textureType);
    // Vulkan's sample-count bits have the value of the count itself, so 4 samples is the bit with
    // value 4.
    info.samples = static_cast<VkSampleCountFlagBits>(descriptor.sampleCount);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Transfer use in both directions is added whatever the descriptor asks for, because
    // replaceRegion and getBytes copy through a staging buffer.
    info.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.usage |= storage->aspect == VK_IMAGE_ASPECT_COLOR_BIT ? VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT
                                                               : VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    // Shader writes where the format has a single-sampled storage form (not
    // BGRA8 on most drivers); elsewhere the texture is made readable only.
    VkFormatProperties formatProperties{};
    vkGetPhysicalDeviceFormatProperties(m_PhysicalDevice, format, &formatProperties);
    const bool writable = (descriptor.usage & MTLTextureUsageShaderWrite) != 0 && descriptor.sampleCount <= 1 &&
                          (formatProperties.optimalTilingFeatures & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) != 0;
    if (writable)
        info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (LayersPerSlice(descriptor.textureType) == 6)
        info.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    // Lets NewAttachmentView make a 2D view of a single depth plane, which Vulkan otherwise
    // refuses on a 3D image.
    if (is3D)
        info.flags |= VK_IMAGE_CREATE_2D_ARRAY_COMPATIBLE_BIT;
    // Without this flag a view must have the image's own format, so newTextureViewWithPixelFormat
    // checks the same setting.
    if (storage->allowsViews)
        info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(m_Device, &info, nullptr, &storage->image) != VK_SUCCESS)
    {
        // After a failed call the handle is not to be relied on. Null keeps the storage's
        // destructor from destroying it.
        storage->image = VK_NULL_HANDLE;
        return nullptr;
    }
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(m_Device, storage->image, &requirements);
    VkMemoryAllocateInfo allocation{};
    allocation.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    allocation.allocationSize = requirements.size;
    allocation.memoryTypeIndex = FindMemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    // Device-local memory is preferred, but any type the image accepts will do. UINT32_MAX stands
    // for no match.
    if (allocation.memoryTypeIndex == UINT32_MAX)
        allocation.memoryTypeIndex = FindMemoryType(requirements.memoryTypeBits, 0);
    if (allocation.memoryTypeIndex == UINT32_MAX ||
        vkAllocateMemory(m_Device, &allocation, nullptr, &storage->memory) != VK_SUCCESS)
    {
        storage->memory = VK_NULL_HANDLE;
        return nullptr;
    }
    // Memory has to be bound before the image is used in the barrier or a view is made of it.
    if (vkBindImageMemory(m_Device, storage->image, storage->memory, 0) != VK_SUCCESS)
        return nullptr;

    const VkImage image = storage->image;
    // The image enters the GENERAL layout here, once, for its whole life. Starting from UNDEFINED
    // discards the contents, which is fine for a new image. The barrier names the full aspect,
    // since the depth and stencil parts of a combined format change layout together.
    const bool moved = RunImmediately([&](VkCommandBuffer commands) {
        VkImageMemoryBarrier barrier{};
        barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {storage->aspect, 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
    });
    const VkImageAspectFlags viewAspect = SingleAspect(storage->aspect);
    // An A8 texture keeps its one channel in red, so the view returns it as alpha and zero for the
    // colours. The descriptor's own swizzle is not applied to this format.
    const VkComponentMapping components =
        descriptor.pixelFormat == MTLPixelFormatA8Unorm
            ? VkComponentMapping{VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO,
                                 VK_COMPONENT_SWIZZLE_R}
            : ComponentMapping(descriptor.swizzle);
    const VkImageView view = CreateView(m_Device, image, format, ViewTypeOf(descriptor.textureType), viewAspect, 0,
                                        VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS, components);
    if (!moved || view == VK_NULL_HANDLE)
        return nullptr;
    // The kept descriptor states what was really made: shader write is dropped if the image has no
    // storage use, and an array length of 0 becomes 1. View creation checks its slice range
    // against this length, so a 0 would turn down every view.
    MTLTextureDescriptor kept = descriptor;
    if (!writable)
        kept.usage &= ~uint32_t(MTLTextureUsageShaderWrite);
    kept.depth = is3D ? std::max(descriptor.depth, 1u) : 1;
    kept.arrayLength = std::max(descriptor.arrayLength, 1u);
    return std::make_shared<MTLTexture>(std::move(storage), kept, view, 0, 0);
}

MTLTexture::MTLTexture(std::shared_ptr<MTLTextureStorage> storage, const MTLTextureDescriptor& descriptor,
                       VkImageView view, uint32_t baseLevel, uint32_t baseLayer)
    : m_Storage(std::move(storage)), m_Descriptor(descriptor), m_View(view), m_BaseLevel(baseLevel),
      m_BaseLayer(baseLayer)
{
}

MTLTexture::~MTLTexture()
{
    // The storage member is released after this body runs, so the image and device still exist
    // while the view is destroyed.
    vkDestroyImageView(m_Storage->device->vkDevice(), m_View, nullptr);
}

VkImage MTLTexture::vkImage() const
{
    return m_Storage->image;
}

VkImageAspectFlags MTLTexture::vkAspect() const
{
    return m_Storage->aspect;
}

MTLDevice& MTLTexture::device() const
{
    return *m_Storage->device;
}

// Turns the top row of a region counted from the top into the lowest stored row it covers. With a
// level height of 64, y 10 and height 16, the result is 64 - 10 - 16 = 38, so the region fills
// stored rows 38 to 53. The level counts from this texture's own first level, whose height the
// descriptor holds. The comparison keeps the unsigned subtraction from wrapping.
uint32_t MTLTexture::storedRow(uint32_t y, uint32_t height, uint32_t level) const
{
    if (!m_Descriptor.rowsBottomUp)
        return y;
    const uint32_t levelHeight = std::max(m_Descriptor.height >> level, 1u);
    return y + height <= levelHeight ? levelHeight - y - height : 0;
}

uint32_t MTLTexture::layersPerSlice() const
{
    return LayersPerSlice(m_Descriptor.textureType);
}

// The first retain makes the texture hold a shared pointer to itself, so it lives on without other
// owners until releases balance retains. It must already be owned by a shared_ptr.
void MTLTexture::retain()
{
    if (m_RetainCount.fetch_add(1) == 0)
        m_Retained = shared_from_this();
}

void MTLTexture::release()
{
    // A previous count of 1 means this was the last retain. The self-reference is moved out first
    // because dropping it may destroy this object together with the member. Nothing may touch the
    // texture afterwards.
    if (m_RetainCount.fetch_sub(1) == 1)
        std::shared_ptr<MTLTexture>(std::move(m_Retained)).reset();
}

// The whole-texture form: same type, all levels and all slices, with only the format changed.
std::shared_ptr<MTLTexture> MTLTexture::newTextureViewWithPixelFormat(uint16_t pixelFormat)
{
    return newTextureViewWithPixelFormat(pixelFormat, m_Descriptor.textureType, 0, m_Descriptor.mipmapLevelCount,
                                         0, m_Descriptor.arrayLength);
}

std::shared_ptr<MTLTexture> MTLTexture::newTextureViewWithPixelFormat(uint16_t pixelFormat, int textureType,
                                                                      uint32_t firstLevel, uint32_t levelCount,
                                                                      uint32_t firstSlice, uint32_t sliceCount)
{
    const VkFormat format = VulkanFormatFromPixelFormat(pixelFormat);
    // Level and slice ranges are relative to this texture, not to the image. The new format must
    // match the old in bytes per block and in aspect, and a different format also needs the
    // storage to allow it. The layer counts let a cube array of 2 be viewed as a 2D array of 12,
    // since 12 * 1 does not exceed 2 * 6.
    if (format == VK_FORMAT_UNDEFINED || levelCount == 0 || sliceCount == 0 ||
        firstLevel + levelCount > m_Descriptor.mipmapLevelCount ||
        (firstSlice + sliceCount) * LayersPerSlice(textureType) > m_Descriptor.arrayLength * layersPerSlice() ||
        PixelFormatBytesPerBlock(pixelFormat) != PixelFormatBytesPerBlock(m_Descriptor.pixelFormat) ||
        (pixelFormat != m_Descriptor.pixelFormat && !m_Storage->allowsViews) ||
        AspectOfFormat(pixelFormat) != m_Storage->aspect)
        return nullptr;
    const uint32_t baseLayer = m_BaseLayer + firstSlice * layersPerSlice();
    const uint32_t layers = sliceCount * LayersPerSlice(textureType);
    const VkImageAspectFlags aspect = SingleAspect(m_Storage->aspect);
    // Offsets add up through nested views: first level 2 of a view that itself starts at image
    // level 1 is image level 3. A 3D image has a single layer, so its view must ask for exactly 1.
    const VkImageView view = CreateView(m_Storage->device->vkDevice(), m_Storage->image, format,
                                        ViewTypeOf(textureType), aspect, m_BaseLevel + firstLevel, levelCount,
                                        baseLayer, textureType == MTLTextureType3D ? 1 : layers);
    if (view == VK_NULL_HANDLE)
        return nullptr;
    MTLTextureDescriptor descriptor = m_Descriptor;
    descriptor.pixelFormat = pixelFormat;
    descriptor.textureType = textureType;
    // The view's size is that of its first level: 256 wide with first level 2 gives 64. Later
    // level arguments, as in storedRow, then count from the view's own level 0.
    descriptor.width = std::max(m_Descriptor.width >> firstLevel, 1u);
    descriptor.height = std::max(m_Descriptor.height >> firstLevel, 1u);
    descriptor.mipmapLevelCount = levelCount;
    descriptor.arrayLength = sliceCount;
    // The new texture shares the storage, so it stays usable after the texture it was made from is
    // gone.
    return std::make_shared<MTLTexture>(m_Storage, descriptor, view, m_BaseLevel + firstLevel, baseLayer);
}

// Covers exactly one level and one layer, as a render target needs. Unlike the sampled view it
// keeps both depth and stencil aspects and has no swizzle, which attachments do not allow. The
// view is not stored here, so the caller must destroy it, and null means failure.
VkImageView MTLTexture::NewAttachmentView(uint32_t level, uint32_t slice, uint32_t depthPlane) const
{
    const bool is3D = m_Descriptor.textureType == MTLTextureType3D;
    // A 3D image's depth planes are the layers of a 2D array view of it.
    const uint32_t layer = is3D ? depthPlane : m_BaseLayer + slice;
    return CreateView(m_Storage->device->vkDevice(), m_Storage->image,
                      VulkanFormatFromPixelFormat(m_Descriptor.pixelFormat), VK_IMAGE_VIEW_TYPE_2D,
                      m_Storage->aspect, m_BaseLevel + level, 1, layer, 1);
}

namespace
{
// A copy between a texture's region and a host-visible buffer, recorded and waited for.
bool CopyThroughStaging(MTLTexture& texture, const MTLRegion& region, uint32_t level, uint32_t slice, void* bytes,
                        size_t bytesPerRow, size_t bytesPerImage, bool toTexture)
{
    MTLDevice& device = texture.device();
    const uint32_t pixelBytes = PixelFormatBytesPerBlock(texture.pixelFormat());
    const size_t rowBytes = static_cast<size_t>(region.size.width) * pixelBytes;
    const uint32_t depth = std::max(region.size.depth, 1u);
    const size_t imageBytes = rowBytes * region.size.height;
    // Empty regions are turned away, as is a row stride shorter than a row, with which
    // neighbouring rows would overlap in host memory.
    if (rowBytes == 0 || imageBytes == 0 || bytesPerRow < rowBytes)
        return false;
    // A plane stride of 0 means the planes follow one another: a stride of 20 bytes and 2 rows
    // give 40 bytes per plane.
    if (bytesPerImage == 0)
        bytesPerImage = bytesPerRow * region.size.height;
    // The staging buffer is packed tight whatever the caller's strides are. A region 4 wide and 2
    // high at 4 bytes a pixel takes 16 bytes a row and 32 a plane, which matches the copy's zero
    // row length and image height.
    std::shared_ptr<MTLBuffer> staging = device.newBufferWithLength(imageBytes * depth);
    if (staging == nullptr)
        return false;
    uint8_t* packed = static_cast<uint8_t*>(staging->contents());
    uint8_t* host = static_cast<uint8_t*>(bytes);
    // The staging rows run as the image stores them; the caller's run top down.
    const auto stagedRow = [&](uint32_t row) {
        return texture.rowsBottomUp() ? region.size.height - 1 - row : row;
    };
    if (toTexture)
        for (uint32_t z = 0; z < depth; ++z)
            for (uint32_t row = 0; row < region.size.height; ++row)
                std::memcpy(packed + z * imageBytes + stagedRow(row) * rowBytes,
                            host + z * bytesPerImage + row * bytesPerRow, rowBytes);
    const bool is3D = texture.textureType() == MTLTextureType3D;
    // Depth-stencil images copy one aspect at a time: the depth one.
    const VkImageAspectFlags aspect = SingleAspect(texture.vkAspect());
    VkBufferImageCopy copy{};
    // The copy addresses the image itself, so the texture's base level and layer are added. For a
    // 3D texture the layer stays 0 and the plane is chosen by the z offset.
    copy.imageSubresource = {aspect, texture.baseLevel() + level, is3D ? 0 : texture.baseLayer() + slice, 1};
    copy.imageOffset = {static_cast<int32_t>(region.origin.x),
                        static_cast<int32_t>(texture.storedRow(region.origin.y, region.size.height, level)),
                        static_cast<int32_t>(is3D ? region.origin.z : 0)};
    copy.imageExtent = {region.size.width, region.size.height, is3D ? depth : 1};
    // The first barrier orders the copy after earlier writes to the image. The second makes its
    // result visible to later commands and, for a read, to the host.
    const bool copied = device.RunImmediately([&](VkCommandBuffer commands) {
        EncodeFullBarrier(commands);
        if (toTexture)
            vkCmdCopyBufferToImage(commands, staging->vkBuffer(), texture.vkImage(), VK_IMAGE_LAYOUT_GENERAL, 1,
                                   &copy);
        else
            vkCmdCopyImageToBuffer(commands, texture.vkImage(), VK_IMAGE_LAYOUT_GENERAL, staging->vkBuffer(), 1,
                                   &copy);
        EncodeFullBarrier(commands);
    });
    // The staging memory holds the texels only once the submission has finished. If it failed, the
    // caller's bytes are left untouched.
    if (copied && !toTexture)
        for (uint32_t z = 0; z < depth; ++z)
            for (uint32_t row = 0; row < region.size.height; ++row)
                std::memcpy(host + z * bytesPerImage + row * bytesPerRow,
                            packed + z * imageBytes + stagedRow(row) * rowBytes, rowBytes);
    return copied;
}
}

void MTLTexture::replaceRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const void* bytes,
                               size_t bytesPerRow, size_t bytesPerImage)
{
    // The const_cast is sound because the upload direction only reads from the pointer. The result
    // is dropped, so a rejected or failed upload leaves no sign to the caller.
    if (bytes != nullptr)
        CopyThroughStaging(*this, region, level, slice, const_cast<void*>(bytes), bytesPerRow, bytesPerImage, true);
}

// Has no plane stride, so the planes of a 3D region are written one after another, each
// bytesPerRow times the region's height.
void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, uint32_t level, uint32_t slice)
{
    if (bytes != nullptr)
        CopyThroughStaging(*this, region, level, slice, bytes, bytesPerRow, 0, false);
}

// Each state owns two samplers with equal filtering and addressing, one plain and one that
// compares depth.
MTLSamplerState::~MTLSamplerState()
{
    vkDestroySampler(m_Device->vkDevice(), m_Sampler, nullptr);
    vkDestroySampler(m_Device->vkDevice(), m_CompareSampler, nullptr);
}

std::shared_ptr<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor)
{
    // Modes other than 2 and 3 fall back to clamping at the edge.
    auto address = [](int mode) {
        switch (mode)
        {
        case 2: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case 3: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        default: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        }
    };
    VkSamplerCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = descriptor.magFilter == 1 ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = descriptor.minFilter == 1 ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode = descriptor.mipFilter == 2 ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = address(descriptor.sAddressMode);
    info.addressModeV = address(descriptor.tAddressMode);
    info.addressModeW = address(descriptor.rAddressMode);
    info.maxAnisotropy = static_cast<float>(std::max(descriptor.maxAnisotropy, 1u));
    // Anisotropy is enabled only if more than 1 is asked for and the device has the feature.
    // Enabling it without the feature is invalid in Vulkan.
    info.anisotropyEnable = descriptor.maxAnisotropy > 1 && m_HasAnisotropy ? VK_TRUE : VK_FALSE;
    // With mip filter 0 the level of detail is held at 0, so only the view's first level is
    // sampled. Vulkan has no "no mipmaps" mode, and the nearest mode alone would still pick
    // smaller levels.
    info.maxLod = descriptor.mipFilter == 0 ? 0.0f : VK_LOD_CLAMP_NONE;
    VkSampler sampler;
    if (vkCreateSampler(m_Device, &info, nullptr, &sampler) != VK_SUCCESS)
        return nullptr;
    // Metal's compare functions are in Vulkan's order.
    info.compareEnable = VK_TRUE;
    // Out-of-range values are clamped, so 9 becomes 7, which always passes.
    info.compareOp = static_cast<VkCompareOp>(std::clamp(descriptor.compareFunction, 0, 7));
    // Vulkan fixes comparison when a sampler is created, and one that compares cannot serve
    // ordinary sampling, hence the second object from the same settings.
    VkSampler compareSampler;
    if (vkCreateSampler(m_Device, &info, nullptr, &compareSampler) != VK_SUCCESS)
    {
        // No state owns the first sampler yet, so it has to be destroyed by hand.
        vkDestroySampler(m_Device, sampler, nullptr);
        return nullptr;
    }
    auto state = std::make_shared<MTLSamplerState>(shared_from_this(), sampler, compareSampler);
    state->setLabel(descriptor.label);
    // Records the value requested, at least 1, even if the device lacks anisotropy and the
    // samplers were made without it.
    state->setMaxAnisotropy(std::max(descriptor.maxAnisotropy, 1u));
    return state;
}

// The result is never 0. A format outside the ranges and the listed values gives 1: 188 gives 5,
// while 187 gives 1.
uint32_t PixelFormatBlockSize(uint16_t pixelFormat)
{
    if (pixelFormat >= 160 && pixelFormat <= 161)
        return 16;
    if (pixelFormat >= 162 && pixelFormat <= 163)
        return 8;
    if (pixelFormat >= 164 && pixelFormat <= 165)
        return 16;
    if (pixelFormat >= 166 && pixelFormat <= 167)
        return 8;
    if (pixelFormat >= 170 && pixelFormat <= 183)
        return 4;
    switch (pixelFormat)
    {
    case 186: case 204: return 4;
    case 188: case 206: return 5;
    case 190: case 208: return 6;
    case 194: case 212: return 8;
    case 198: case 216: return 10;
    case 200: case 218: return 12;
    default: return 1;
    }
}

void MTLDevice::MakePlaceholders()
{
    // call_once lets several threads ask at the same time: one builds the resources while the
    // others wait.
    std::call_once(m_PlaceholdersMade, [this] {
        const uint8_t zeros[256] = {};
        m_PlaceholderBuffer = newBufferWithBytes(zeros, sizeof(zeros));
        MTLTextureDescriptor descriptor;
        descriptor.pixelFormat = MTLPixelFormatRGBA8Unorm;
        m_PlaceholderTexture = newTextureWithDescriptor(descriptor);
        // The one texel takes the first four zero bytes, so it reads as 0 in all channels.
        if (m_PlaceholderTexture != nullptr)
            m_PlaceholderTexture->replaceRegion({{0, 0, 0}, {1, 1, 1}}, 0, zeros, 4);
        m_PlaceholderSampler = newSamplerStateWithDescriptor({});
        // The descriptor is reused with shader write added, so this must come after the sampled
        // texture has been made from it.
        descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite;
        m_PlaceholderStorageTexture = newTextureWithDescriptor(descriptor);
    });
}

// The first call to any of these accessors builds all the placeholders, and later calls only check
// the once flag. The device keeps ownership, so callers must not free what they get.
const MTLBuffer* MTLDevice::placeholderBuffer()
{
    MakePlaceholders();
    return m_PlaceholderBuffer.get();
}

const MTLTexture& MTLDevice::placeholderTexture()
{
    MakePlaceholders();
    return *m_PlaceholderTexture;
}

// Kept apart from the sampled placeholder because a storage binding needs an image with storage
// use, which is added only for shader-write textures.
const MTLTexture& MTLDevice::placeholderStorageTexture()
{
    MakePlaceholders();
    return *m_PlaceholderStorageTexture;
}

// Made from a default descriptor by the ordinary path, so it too carries a plain and a comparing
// sampler.
const MTLSamplerState& MTLDevice::placeholderSampler()
{
    MakePlaceholders();
    return *m_PlaceholderSampler;
}
