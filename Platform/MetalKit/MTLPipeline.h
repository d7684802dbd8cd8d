#pragma once

// The render pipeline description and state over a Vulkan graphics pipeline
// made for dynamic rendering: viewport, scissor, culling, depth bias and the
// depth-stencil tests stay dynamic, set by the render encoder.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <vulkan/vulkan.h>

class MTLDevice;
class MTLFunction;
struct MTLBindingLayout;

inline constexpr int kMTLMaxColorAttachments = 8;

// Metal pixel formats the layer maps to Vulkan formats (0: invalid, none).
enum MTLPixelFormat : uint16_t
{
    MTLPixelFormatInvalid = 0,
    // Stored as one red byte; sampled as alpha with zero colour.
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Unorm_sRGB = 11,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatRG8Unorm = 30,
    MTLPixelFormatRG8Unorm_sRGB = 31,
    MTLPixelFormatR32Uint = 53,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Unorm = 60,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRGB9E5Float = 93,
    MTLPixelFormatRG32Uint = 103,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Unorm = 110,
    MTLPixelFormatRGBA16Uint = 113,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Uint = 123,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatDepth16Unorm = 250,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
    MTLPixelFormatDepth24Unorm_Stencil8 = 255,
    MTLPixelFormatDepth32Float_Stencil8 = 260,
};

// VK_FORMAT_UNDEFINED for a format the layer does not know.
VkFormat VulkanFormatFromPixelFormat(uint16_t pixelFormat);
// Whether colour attachments of the format can blend.
bool PixelFormatSupportsBlending(uint16_t pixelFormat);
// The bytes of one pixel; 0 for a format the layer does not know.
uint32_t PixelFormatBytesPerBlock(uint16_t pixelFormat);
// Metal vertex formats (1 to 39) to Vulkan; VK_FORMAT_UNDEFINED for 0 and unknown ones.
VkFormat VulkanFormatFromVertexFormat(int vertexFormat);

struct MTLRenderPipelineColorAttachmentDescriptor
{
    uint16_t pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    // Metal blend operations (0 add ... 4 max) and factors (0 zero ... 10 source alpha saturated).
    int rgbBlendOperation = 0;
    int alphaBlendOperation = 0;
    int sourceRGBBlendFactor = 1;
    int sourceAlphaBlendFactor = 1;
    int destinationRGBBlendFactor = 0;
    int destinationAlphaBlendFactor = 0;
    // Bit 3 red, 2 green, 1 blue, 0 alpha.
    uint8_t writeMask = 15;
};

struct MTLVertexAttributeDescriptor
{
    int format = 0;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};

// Step function 0 constant (every vertex reads the first element), 1 per vertex.
struct MTLVertexBufferLayoutDescriptor
{
    uint32_t stride = 0;
    int stepFunction = 1;
    uint32_t stepRate = 1;
};

struct MTLVertexDescriptor
{
    // By attribute index and by buffer index.
    std::map<uint32_t, MTLVertexAttributeDescriptor> attributes;
    std::map<uint32_t, MTLVertexBufferLayoutDescriptor> layouts;
};

struct MTLRenderPipelineDescriptor
{
    std::shared_ptr<MTLFunction> vertexFunction;
    std::shared_ptr<MTLFunction> fragmentFunction;
    MTLVertexDescriptor vertexDescriptor;
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[kMTLMaxColorAttachments];
    // Attachments 0 to colorAttachmentCount - 1 are used.
    int colorAttachmentCount = 0;
    uint16_t depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    uint16_t stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    int sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    std::string label;
};

class MTLRenderPipelineState : public std::enable_shared_from_this<MTLRenderPipelineState>
{
public:
    MTLRenderPipelineState(std::shared_ptr<MTLDevice> device, VkPipeline pipeline, std::string label,
                           const MTLBindingLayout& bindingLayout, uint32_t depthComparedTextures)
        : m_Device(std::move(device)), m_Pipeline(pipeline), m_Label(std::move(label)),
          m_BindingLayout(bindingLayout), m_DepthComparedTextures(depthComparedTextures)
    {
    }
    ~MTLRenderPipelineState();
    MTLRenderPipelineState(const MTLRenderPipelineState&) = delete;
    MTLRenderPipelineState& operator=(const MTLRenderPipelineState&) = delete;

    VkPipeline vkPipeline() const { return m_Pipeline; }
    const std::string& label() const { return m_Label; }
    // The descriptor sets its stages read (the device's, MTLBindingLayouts.h).
    const MTLBindingLayout& bindingLayout() const { return m_BindingLayout; }
    // The texture indices either stage samples with a depth comparison (MTLFunction).
    uint32_t depthComparedTextures() const { return m_DepthComparedTextures; }

private:
    std::shared_ptr<MTLDevice> m_Device;
    VkPipeline m_Pipeline;
    std::string m_Label;
    const MTLBindingLayout& m_BindingLayout;
    uint32_t m_DepthComparedTextures;
};

// The layer gives a kernel its threadgroup size when the pipeline is made:
// the source declares "layout(local_size_x_id = 0, local_size_y_id = 1,
// local_size_z_id = 2) in;" (a fixed local size ignores these).
struct MTLComputePipelineDescriptor
{
    std::shared_ptr<MTLFunction> computeFunction;
    uint32_t threadsPerThreadgroup[3] = {1, 1, 1};
};

// A compute pipeline reads set 0 (storage buffers, binding n for buffer index
// n), set 1 (textures with their samplers, binding n for texture index n) and
// set 2 (the first texture indices as storage images).
class MTLComputePipelineState : public std::enable_shared_from_this<MTLComputePipelineState>
{
public:
    MTLComputePipelineState(std::shared_ptr<MTLDevice> device, VkPipeline pipeline, uint32_t maxThreads)
        : m_Device(std::move(device)), m_Pipeline(pipeline), m_MaxThreads(maxThreads)
    {
    }
    ~MTLComputePipelineState();
    MTLComputePipelineState(const MTLComputePipelineState&) = delete;
    MTLComputePipelineState& operator=(const MTLComputePipelineState&) = delete;

    VkPipeline vkPipeline() const { return m_Pipeline; }
    uint32_t maxTotalThreadsPerThreadgroup() const { return m_MaxThreads; }

private:
    std::shared_ptr<MTLDevice> m_Device;
    VkPipeline m_Pipeline;
    uint32_t m_MaxThreads;
};
