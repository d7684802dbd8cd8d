#pragma once

// Textures, texture views and samplers over Vulkan images. Every image lives
// in the general layout for its whole life, so that rendering, sampling and
// copies need only the barriers the encoders put between passes. CPU writes
// and reads of a texture (replaceRegion, getBytes) go through a staging
// buffer on the device's queue and are done when the call returns.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <vulkan/vulkan.h>

class MTLDevice;

enum MTLTextureType
{
    MTLTextureType1D = 0,
    MTLTextureType1DArray = 1,
    MTLTextureType2D = 2,
    MTLTextureType2DArray = 3,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureTypeCubeArray = 6,
    MTLTextureType3D = 7,
};

enum MTLTextureUsage : uint32_t
{
    MTLTextureUsageShaderRead = 1,
    MTLTextureUsageShaderWrite = 2,
    MTLTextureUsageRenderTarget = 4,
    MTLTextureUsagePixelFormatView = 16,
};

enum MTLStorageMode
{
    MTLStorageModeShared = 0,
    MTLStorageModeManaged = 1,
    MTLStorageModePrivate = 2,
    MTLStorageModeMemoryless = 3,
};

// Metal's channel swizzles: 0 zero, 1 one, 2 red, 3 green, 4 blue, 5 alpha.
struct MTLTextureSwizzleChannels
{
    uint8_t red = 2, green = 3, blue = 4, alpha = 5;
};

struct MTLTextureDescriptor
{
    int textureType = MTLTextureType2D;
    uint16_t pixelFormat = 0;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
    uint32_t usage = MTLTextureUsageShaderRead;
    int storageMode = MTLStorageModePrivate;
    // What a shader reads in each channel (an A8 texture reads its one channel as alpha).
    MTLTextureSwizzleChannels swizzle;
    // The kit's own: the image keeps its rows bottom row first, as OpenGL's default framebuffer does, so that
    // the rasterizer's tie rule on a pixel centre lying on an edge matches OpenGL's. Draws, copies, reads and
    // presents still see Metal's rows (row 0 at the top); a shader sampling such a texture sees it upside down.
    bool rowsBottomUp = false;
    // Only drawn into and presented, as a layer's drawables may be: the device reads and copies no pixels of it.
    bool framebufferOnly = false;
};

struct MTLOrigin
{
    uint32_t x = 0, y = 0, z = 0;
};

struct MTLSize
{
    uint32_t width = 0, height = 0, depth = 1;
};

struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};

// The image and memory a texture and its views share.
struct MTLTextureStorage;

class MTLTexture : public std::enable_shared_from_this<MTLTexture>
{
public:
    // Use MTLDevice::newTextureWithDescriptor and newTextureViewWithPixelFormat.
    MTLTexture(std::shared_ptr<MTLTextureStorage> storage, const MTLTextureDescriptor& descriptor, VkImageView view,
               uint32_t baseLevel, uint32_t baseLayer);
    ~MTLTexture();
    MTLTexture(const MTLTexture&) = delete;
    MTLTexture& operator=(const MTLTexture&) = delete;

    int textureType() const { return m_Descriptor.textureType; }
    uint16_t pixelFormat() const { return m_Descriptor.pixelFormat; }
    uint32_t width() const { return m_Descriptor.width; }
    uint32_t height() const { return m_Descriptor.height; }
    uint32_t depth() const { return m_Descriptor.depth; }
    uint32_t mipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    uint32_t sampleCount() const { return m_Descriptor.sampleCount; }
    uint32_t arrayLength() const { return m_Descriptor.arrayLength; }
    int storageMode() const { return m_Descriptor.storageMode; }
    uint32_t usage() const { return m_Descriptor.usage; }
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }
    bool rowsBottomUp() const { return m_Descriptor.rowsBottomUp; }
    bool isFramebufferOnly() const { return m_Descriptor.framebufferOnly; }
    // The first stored row of `height` Metal rows from `y` down, at a level: `y` itself unless the rows are
    // kept bottom up.
    uint32_t storedRow(uint32_t y, uint32_t height, uint32_t level) const;

    // A view of the same image in another compatible format; null when the
    // formats differ in size or the texture was not made for views.
    std::shared_ptr<MTLTexture> newTextureViewWithPixelFormat(uint16_t pixelFormat);
    std::shared_ptr<MTLTexture> newTextureViewWithPixelFormat(uint16_t pixelFormat, int textureType,
                                                              uint32_t firstLevel, uint32_t levelCount,
                                                              uint32_t firstSlice, uint32_t sliceCount);

    // Rows of bytesPerRow bytes; bytesPerImage separates the depth planes of a 3D region.
    void replaceRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const void* bytes,
                       size_t bytesPerRow, size_t bytesPerImage);
    void replaceRegion(const MTLRegion& region, uint32_t level, const void* bytes, size_t bytesPerRow)
    {
        replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    // Waits for the queue's work, then copies the region out (level and slice of this texture).
    void getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, uint32_t level, uint32_t slice = 0);

    // Counted references for records that are copied bytewise (render surfaces):
    // a retained texture stays alive until released as often as retained.
    void retain();
    void release();

    // The Vulkan image, the view of this texture's levels and slices, and where they start in the image.
    VkImage vkImage() const;
    VkImageView vkImageView() const { return m_View; }
    VkImageAspectFlags vkAspect() const;
    uint32_t baseLevel() const { return m_BaseLevel; }
    uint32_t baseLayer() const { return m_BaseLayer; }
    // Layers of the image per slice of this texture: 6 for cubes, else 1.
    uint32_t layersPerSlice() const;
    // A view of one level and slice (one depth plane of a 3D texture) for rendering; the caller destroys it.
    VkImageView NewAttachmentView(uint32_t level, uint32_t slice, uint32_t depthPlane) const;
    MTLDevice& device() const;

private:
    std::shared_ptr<MTLTextureStorage> m_Storage;
    MTLTextureDescriptor m_Descriptor;
    VkImageView m_View;
    uint32_t m_BaseLevel;
    uint32_t m_BaseLayer;
    std::string m_Label;
    std::atomic<int> m_RetainCount{0};
    std::shared_ptr<MTLTexture> m_Retained;
};

// Metal sampler filters 0 nearest, 1 linear; address modes 0 clamp to edge, 2 repeat, 3 mirror repeat.
struct MTLSamplerDescriptor
{
    int minFilter = 0;
    int magFilter = 0;
    // 0 no mipmaps, 1 nearest, 2 linear.
    int mipFilter = 0;
    int sAddressMode = 0;
    int tAddressMode = 0;
    int rAddressMode = 0;
    uint32_t maxAnisotropy = 1;
    // A Metal compare function (0 never ... 7 always), used where a shader
    // samples a depth texture with a comparison.
    int compareFunction = 0;
    std::string label;
};

// A sampler holds two Vulkan samplers: the plain one, and one comparing with
// its compare function for the shaders' depth-compared textures.
class MTLSamplerState
{
public:
    MTLSamplerState(std::shared_ptr<MTLDevice> device, VkSampler sampler, VkSampler compareSampler)
        : m_Device(std::move(device)), m_Sampler(sampler), m_CompareSampler(compareSampler)
    {
    }
    ~MTLSamplerState();
    MTLSamplerState(const MTLSamplerState&) = delete;
    MTLSamplerState& operator=(const MTLSamplerState&) = delete;
    VkSampler vkSampler() const { return m_Sampler; }
    VkSampler vkCompareSampler() const { return m_CompareSampler; }
    const std::string& label() const { return m_Label; }
    void setLabel(std::string label) { m_Label = std::move(label); }
    uint32_t maxAnisotropy() const { return m_MaxAnisotropy; }
    void setMaxAnisotropy(uint32_t value) { m_MaxAnisotropy = value; }

private:
    std::shared_ptr<MTLDevice> m_Device;
    VkSampler m_Sampler;
    VkSampler m_CompareSampler;
    std::string m_Label;
    uint32_t m_MaxAnisotropy = 1;
};

// The edge in pixels of one block of the format: 1 for uncompressed formats.
uint32_t PixelFormatBlockSize(uint16_t pixelFormat);

// Makes every earlier command's writes visible to every later command (and the host).
void EncodeFullBarrier(VkCommandBuffer commands);
