/*
 * Translates Metal-style pipeline descriptions into Vulkan pipelines. Lookup tables and small
 * converters turn Metal's numbers for formats, blending and write masks into Vulkan's, and the two
 * MTLDevice factory methods use them to fill the create structures. Both validate the descriptor
 * first, report a refusal through MTLError with a null result, and otherwise return a shared state
 * object that owns the pipeline. Those objects hold the device by shared pointer, so it outlives
 * each pipeline made from it.
 */
#include "Platform/MetalKit/MTLPipeline.h"

#include <vector>

#include "Platform/MetalKit/MTLBindingLayouts.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"

namespace
{
// One row of the format table; the three public pixel format queries below each read one column of
// it.
struct PixelFormatEntry
{
    // Needs 16 bits: the largest key, MTLPixelFormatDepth32Float_Stencil8, is 260.
    uint16_t metal;
    VkFormat vulkan;
    bool blends;
    uint8_t bytes;
};

// Keys are unique, but Vulkan formats are not: A8 and R8 both map to VK_FORMAT_R8_UNORM, so the
// table cannot be read backwards. They differ in the blend column, where A8 says no. Vulkan names
// packed formats from the highest bit down, which is why RGB10A2 pairs with A2B10G10R10: red sits
// in the lowest bits in both.
constexpr PixelFormatEntry kPixelFormats[] = {
    {MTLPixelFormatA8Unorm, VK_FORMAT_R8_UNORM, false, 1},
    {MTLPixelFormatR8Unorm, VK_FORMAT_R8_UNORM, true, 1},
    {MTLPixelFormatR8Unorm_sRGB, VK_FORMAT_R8_SRGB, true, 1},
    {MTLPixelFormatR16Unorm, VK_FORMAT_R16_UNORM, true, 2},
    {MTLPixelFormatR16Float, VK_FORMAT_R16_SFLOAT, true, 2},
    {MTLPixelFormatRG8Unorm, VK_FORMAT_R8G8_UNORM, true, 2},
    {MTLPixelFormatRG8Unorm_sRGB, VK_FORMAT_R8G8_SRGB, true, 2},
    {MTLPixelFormatR32Uint, VK_FORMAT_R32_UINT, false, 4},
    {MTLPixelFormatR32Float, VK_FORMAT_R32_SFLOAT, true, 4},
    {MTLPixelFormatRG16Unorm, VK_FORMAT_R16G16_UNORM, true, 4},
    {MTLPixelFormatRG16Float, VK_FORMAT_R16G16_SFLOAT, true, 4},
    {MTLPixelFormatRGBA8Unorm, VK_FORMAT_R8G8B8A8_UNORM, true, 4},
    {MTLPixelFormatRGBA8Unorm_sRGB, VK_FORMAT_R8G8B8A8_SRGB, true, 4},
    {MTLPixelFormatBGRA8Unorm, VK_FORMAT_B8G8R8A8_UNORM, true, 4},
    {MTLPixelFormatBGRA8Unorm_sRGB, VK_FORMAT_B8G8R8A8_SRGB, true, 4},
    {MTLPixelFormatRGB10A2Unorm, VK_FORMAT_A2B10G10R10_UNORM_PACK32, true, 4},
    {MTLPixelFormatRG11B10Float, VK_FORMAT_B10G11R11_UFLOAT_PACK32, true, 4},
    {MTLPixelFormatRGB9E5Float, VK_FORMAT_E5B9G9R9_UFLOAT_PACK32, true, 4},
    {MTLPixelFormatRG32Uint, VK_FORMAT_R32G32_UINT, false, 8},
    {MTLPixelFormatRG32Float, VK_FORMAT_R32G32_SFLOAT, true, 8},
    {MTLPixelFormatRGBA16Unorm, VK_FORMAT_R16G16B16A16_UNORM, true, 8},
    {MTLPixelFormatRGBA16Uint, VK_FORMAT_R16G16B16A16_UINT, false, 8},
    {MTLPixelFormatRGBA16Float, VK_FORMAT_R16G16B16A16_SFLOAT, true, 8},
    {MTLPixelFormatRGBA32Uint, VK_FORMAT_R32G32B32A32_UINT, false, 16},
    {MTLPixelFormatRGBA32Float, VK_FORMAT_R32G32B32A32_SFLOAT, false, 16},
    {MTLPixelFormatDepth16Unorm, VK_FORMAT_D16_UNORM, false, 2},
    {MTLPixelFormatDepth32Float, VK_FORMAT_D32_SFLOAT, false, 4},
    {MTLPixelFormatStencil8, VK_FORMAT_S8_UINT, false, 1},
    {MTLPixelFormatDepth24Unorm_Stencil8, VK_FORMAT_D24_UNORM_S8_UINT, false, 4},
    {MTLPixelFormatDepth32Float_Stencil8, VK_FORMAT_D32_SFLOAT_S8_UINT, false, 4},
};

// A linear search that returns a pointer into the constant table, valid for the program's
// lifetime. Null covers both unknown numbers and MTLPixelFormatInvalid, which has no row.
const PixelFormatEntry* FindPixelFormat(uint16_t pixelFormat)
{
    for (const PixelFormatEntry& entry : kPixelFormats)
        if (entry.metal == pixelFormat)
            return &entry;
    return nullptr;
}

// Metal vertex formats 0 to 39 in Metal's numbering.
constexpr VkFormat kVertexFormats[40] = {
    VK_FORMAT_UNDEFINED,
    VK_FORMAT_R8G8_UINT, VK_FORMAT_R8G8B8_UINT, VK_FORMAT_R8G8B8A8_UINT,
    VK_FORMAT_R8G8_SINT, VK_FORMAT_R8G8B8_SINT, VK_FORMAT_R8G8B8A8_SINT,
    VK_FORMAT_R8G8_UNORM, VK_FORMAT_R8G8B8_UNORM, VK_FORMAT_R8G8B8A8_UNORM,
    VK_FORMAT_R8G8_SNORM, VK_FORMAT_R8G8B8_SNORM, VK_FORMAT_R8G8B8A8_SNORM,
    VK_FORMAT_R16G16_UINT, VK_FORMAT_R16G16B16_UINT, VK_FORMAT_R16G16B16A16_UINT,
    VK_FORMAT_R16G16_SINT, VK_FORMAT_R16G16B16_SINT, VK_FORMAT_R16G16B16A16_SINT,
    VK_FORMAT_R16G16_UNORM, VK_FORMAT_R16G16B16_UNORM, VK_FORMAT_R16G16B16A16_UNORM,
    VK_FORMAT_R16G16_SNORM, VK_FORMAT_R16G16B16_SNORM, VK_FORMAT_R16G16B16A16_SNORM,
    VK_FORMAT_R16G16_SFLOAT, VK_FORMAT_R16G16B16_SFLOAT, VK_FORMAT_R16G16B16A16_SFLOAT,
    VK_FORMAT_R32_SFLOAT, VK_FORMAT_R32G32_SFLOAT, VK_FORMAT_R32G32B32_SFLOAT, VK_FORMAT_R32G32B32A32_SFLOAT,
    VK_FORMAT_R32_SINT, VK_FORMAT_R32G32_SINT, VK_FORMAT_R32G32B32_SINT, VK_FORMAT_R32G32B32A32_SINT,
    VK_FORMAT_R32_UINT, VK_FORMAT_R32G32_UINT, VK_FORMAT_R32G32B32_UINT, VK_FORMAT_R32G32B32A32_UINT,
};

// Metal blend factors 0 to 10 in Vulkan's numbering.
constexpr VkBlendFactor kBlendFactors[11] = {
    VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_SRC_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_DST_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR, VK_BLEND_FACTOR_DST_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
    VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
};

// A table is needed because the numberings part ways after 3: Metal's 4 is source alpha, while
// Vulkan's 4 is destination colour. A number outside 0 to 10 becomes a factor of one instead of
// reading past the table.
VkBlendFactor BlendFactor(int metal)
{
    return metal >= 0 && metal <= 10 ? kBlendFactors[metal] : VK_BLEND_FACTOR_ONE;
}

// Metal's blend operations and Vulkan's share their numbers 0 to 4.
VkBlendOp BlendOperation(int metal)
{
    // The cast holds just for the shared range, so 3 becomes the minimum operation, while 5 or -1
    // falls back to add.
    return metal >= 0 && metal <= 4 ? static_cast<VkBlendOp>(metal) : VK_BLEND_OP_ADD;
}

// The bit order is reversed between the two: Metal keeps red in bit 3, Vulkan in bit 0. A mask of
// 12, red and green, becomes 3, and the default 15 stays 15. Bits above the lowest four are
// ignored.
VkColorComponentFlags WriteMask(uint8_t metal)
{
    VkColorComponentFlags mask = 0;
    if (metal & 8) mask |= VK_COLOR_COMPONENT_R_BIT;
    if (metal & 4) mask |= VK_COLOR_COMPONENT_G_BIT;
    if (metal & 2) mask |= VK_COLOR_COMPONENT_B_BIT;
    if (metal & 1) mask |= VK_COLOR_COMPONENT_A_BIT;
    return mask;
}

// Returns nothing, so callers write it before a comma and nullptr to report and leave in one
// statement. A null error pointer drops the message, and the caller then sees just the null
// result.
void Fail(MTLError* error, const std::string& description, const std::string& reason)
{
    if (error != nullptr)
        *error = {description, reason};
}
}

// An undefined result can mean an unknown format or the deliberate "no attachment" value; a caller
// that must tell them apart has to test for MTLPixelFormatInvalid itself, as the render pipeline
// factory does.
VkFormat VulkanFormatFromPixelFormat(uint16_t pixelFormat)
{
    const PixelFormatEntry* entry = FindPixelFormat(pixelFormat);
    return entry != nullptr ? entry->vulkan : VK_FORMAT_UNDEFINED;
}

bool PixelFormatSupportsBlending(uint16_t pixelFormat)
{
    const PixelFormatEntry* entry = FindPixelFormat(pixelFormat);
    return entry != nullptr && entry->blends;
}

uint32_t PixelFormatBytesPerBlock(uint16_t pixelFormat)
{
    const PixelFormatEntry* entry = FindPixelFormat(pixelFormat);
    return entry != nullptr ? entry->bytes : 0;
}

// The range check guards the table index. For example, 30 gives three 32-bit floats, while 40 and
// negative numbers give the same undefined format as entry 0.
VkFormat VulkanFormatFromVertexFormat(int vertexFormat)
{
    return vertexFormat >= 0 && vertexFormat < 40 ? kVertexFormats[vertexFormat] : VK_FORMAT_UNDEFINED;
}

MTLRenderPipelineState::~MTLRenderPipelineState()
{
    // Nothing waits for the GPU here. Vulkan requires that submitted work using the pipeline has
    // finished, so the last reference must be held until then.
    vkDestroyPipeline(m_Device->vkDevice(), m_Pipeline, nullptr);
}

// Checks run before any Vulkan object is made, so the early returns have nothing to release. The
// create structures point at locals of this method, which must stay alive and unmoved until
// vkCreateGraphicsPipelines returns.
std::shared_ptr<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(
    const MTLRenderPipelineDescriptor& descriptor, MTLError* error)
{
    const char* kInvalid = "Invalid pipeline descriptor";
    if (descriptor.vertexFunction == nullptr || descriptor.vertexFunction->functionType() != MTLFunctionTypeVertex)
        return Fail(error, kInvalid, "the vertex function is missing or not a vertex function"), nullptr;
    // A missing fragment function is allowed and gives a pipeline with a vertex stage alone, for
    // example for depth-only passes.
    if (descriptor.fragmentFunction != nullptr &&
        descriptor.fragmentFunction->functionType() != MTLFunctionTypeFragment)
        return Fail(error, kInvalid, "the fragment function is not a fragment function"), nullptr;
    // The count bounds the loops and the fixed arrays below, so it has to be checked before they
    // are used.
    if (descriptor.colorAttachmentCount < 0 || descriptor.colorAttachmentCount > kMTLMaxColorAttachments)
        return Fail(error, kInvalid, "too many colour attachments"), nullptr;
    // The count is later cast straight to VkSampleCountFlagBits. That works because each Vulkan
    // flag has the value of its count, so 4 is VK_SAMPLE_COUNT_4_BIT.
    if (!supportsTextureSampleCount(descriptor.sampleCount))
        return Fail(error, kInvalid, "the sample count is not supported"), nullptr;

    std::string layoutError;
    // The layout is derived from what both stages bind; an absent fragment stage contributes an
    // empty set of bindings. On failure the text in layoutError becomes the reason handed to the
    // caller.
    const MTLBindingLayout* bindingLayout = m_BindingLayouts->LayoutFor(
        descriptor.vertexFunction->bindings(),
        descriptor.fragmentFunction != nullptr ? descriptor.fragmentFunction->bindings() : MTLStageBindings{},
        layoutError);
    if (bindingLayout == nullptr)
        return Fail(error, kInvalid, layoutError), nullptr;

    VkPipelineShaderStageCreateInfo stages[2] = {};
    uint32_t stageCount = 0;
    // Fills the array without gaps, vertex first, so stageCount ends as 1 or 2 and matches the
    // entries in use.
    for (const std::shared_ptr<MTLFunction>& function : {descriptor.vertexFunction, descriptor.fragmentFunction})
    {
        if (function == nullptr)
            continue;
        VkPipelineShaderStageCreateInfo& stage = stages[stageCount++];
        stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        stage.stage = function->functionType() == MTLFunctionTypeVertex ? VK_SHADER_STAGE_VERTEX_BIT
                                                                         : VK_SHADER_STAGE_FRAGMENT_BIT;
        stage.module = function->vkShaderModule();
        // The entry point name is fixed, so each shader module must export a function called main.
        stage.pName = "main";
    }

    std::vector<VkVertexInputAttributeDescription> attributes;
    for (const auto& [location, attribute] : descriptor.vertexDescriptor.attributes)
    {
        // Format 0, the default of an attribute that was never given one, is refused here too,
        // with the attribute's index in the message.
        const VkFormat format = VulkanFormatFromVertexFormat(attribute.format);
        if (format == VK_FORMAT_UNDEFINED)
            return Fail(error, kInvalid, "attribute " + std::to_string(location) + " has an invalid format"), nullptr;
        // The buffer index doubles as the Vulkan binding number, so an attribute finds its stride
        // through the layout entry with the same index.
        attributes.push_back({location, attribute.bufferIndex, format, attribute.offset});
    }
    // A constant step reads the first element for every vertex: a per-vertex binding of stride 0.
    std::vector<VkVertexInputBindingDescription> bindings;
    for (const auto& [index, layout] : descriptor.vertexDescriptor.layouts)
        bindings.push_back({index, layout.stepFunction == 0 ? 0u : layout.stride, VK_VERTEX_INPUT_RATE_VERTEX});
    VkPipelineVertexInputStateCreateInfo vertexInput{};
    vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(bindings.size());
    // The pointers are taken after both vectors are complete; growing either one later could
    // reallocate it and leave them dangling.
    vertexInput.pVertexBindingDescriptions = bindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo assembly{};
    assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    // The topology is also dynamic, so this value sets the topology class. Draws may switch
    // between triangle lists and strips, while lines or points depend on the device allowing
    // unrestricted dynamic topology.
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo viewport{};
    viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    // Only the counts are fixed. The pointers may stay null because viewport and scissor are
    // dynamic states.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{};
    raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // Line width is not in the dynamic list, so it must be valid here; the zero left by
    // initialisation would not be.
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{};
    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    multisample.rasterizationSamples = static_cast<VkSampleCountFlagBits>(descriptor.sampleCount);
    multisample.alphaToCoverageEnable = descriptor.alphaToCoverageEnabled ? VK_TRUE : VK_FALSE;
    // The depth and stencil tests are dynamic, so their zeros here are ignored. The depth bounds
    // test is not in that list and stays off.
    VkPipelineDepthStencilStateCreateInfo depthStencil{};
    depthStencil.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;

    // Left uninitialised on purpose of the loop below: entries up to the attachment count are
    // written there, and the same count tells Vulkan how many to read.
    VkFormat colorFormats[kMTLMaxColorAttachments];
    VkPipelineColorBlendAttachmentState blends[kMTLMaxColorAttachments] = {};
    for (int i = 0; i < descriptor.colorAttachmentCount; ++i)
    {
        const MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        colorFormats[i] = VulkanFormatFromPixelFormat(attachment.pixelFormat);
        // An invalid format marks an unused slot, not an error. It keeps its place as
        // VK_FORMAT_UNDEFINED, so with attachments 0 and 2 in use, attachment 2 is still fed by
        // fragment output 2. A nonzero number missing from the table is refused.
        if (attachment.pixelFormat != MTLPixelFormatInvalid && colorFormats[i] == VK_FORMAT_UNDEFINED)
            return Fail(error, kInvalid, "colour attachment " + std::to_string(i) + " has an unknown pixel format"),
                   nullptr;
        VkPipelineColorBlendAttachmentState& blend = blends[i];
        blend.blendEnable = attachment.blendingEnabled ? VK_TRUE : VK_FALSE;
        blend.srcColorBlendFactor = BlendFactor(attachment.sourceRGBBlendFactor);
        blend.dstColorBlendFactor = BlendFactor(attachment.destinationRGBBlendFactor);
        blend.colorBlendOp = BlendOperation(attachment.rgbBlendOperation);
        blend.srcAlphaBlendFactor = BlendFactor(attachment.sourceAlphaBlendFactor);
        blend.dstAlphaBlendFactor = BlendFactor(attachment.destinationAlphaBlendFactor);
        blend.alphaBlendOp = BlendOperation(attachment.alphaBlendOperation);
        blend.colorWriteMask = WriteMask(attachment.writeMask);
    }
    VkPipelineColorBlendStateCreateInfo colorBlend{};
    colorBlend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    colorBlend.attachmentCount = static_cast<uint32_t>(descriptor.colorAttachmentCount);
    colorBlend.pAttachments = blends;

    // Whatever is listed here is ignored in the structures above and has to be set on the command
    // buffer before a draw. Leaving these out of the pipeline lets one pipeline serve many depth,
    // stencil and culling setups. Adding an entry therefore also obliges the encoding side to set
    // it.
    const VkDynamicState dynamicStates[] = {
        VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_CULL_MODE, VK_DYNAMIC_STATE_FRONT_FACE,
        VK_DYNAMIC_STATE_DEPTH_BIAS, VK_DYNAMIC_STATE_DEPTH_BIAS_ENABLE, VK_DYNAMIC_STATE_DEPTH_TEST_ENABLE,
        VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE, VK_DYNAMIC_STATE_DEPTH_COMPARE_OP, VK_DYNAMIC_STATE_STENCIL_TEST_ENABLE,
        VK_DYNAMIC_STATE_STENCIL_OP, VK_DYNAMIC_STATE_STENCIL_COMPARE_MASK, VK_DYNAMIC_STATE_STENCIL_WRITE_MASK,
        VK_DYNAMIC_STATE_STENCIL_REFERENCE, VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY,
    };
    VkPipelineDynamicStateCreateInfo dynamic{};
    dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamic.dynamicStateCount = static_cast<uint32_t>(std::size(dynamicStates));
    dynamic.pDynamicStates = dynamicStates;

    // Takes the place of a render pass: the formats given here must agree with the attachments of
    // the rendering scope the pipeline is drawn in. An absent depth or stencil attachment comes
    // out as VK_FORMAT_UNDEFINED, which is what Vulkan expects for none.
    VkPipelineRenderingCreateInfo rendering{};
    rendering.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
    rendering.colorAttachmentCount = static_cast<uint32_t>(descriptor.colorAttachmentCount);
    rendering.pColorAttachmentFormats = colorFormats;
    rendering.depthAttachmentFormat = VulkanFormatFromPixelFormat(descriptor.depthAttachmentPixelFormat);
    rendering.stencilAttachmentFormat = VulkanFormatFromPixelFormat(descriptor.stencilAttachmentPixelFormat);

    VkGraphicsPipelineCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    // With renderPass left null, this chained structure is where Vulkan finds the attachment
    // formats.
    info.pNext = &rendering;
    info.stageCount = stageCount;
    info.pStages = stages;
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depthStencil;
    info.pColorBlendState = &colorBlend;
    info.pDynamicState = &dynamic;
    info.layout = bindingLayout->pipelineLayout;
    VkPipeline pipeline;
    if (vkCreateGraphicsPipelines(m_Device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) != VK_SUCCESS)
        return Fail(error, "Pipeline creation failed", "the driver refused the pipeline"), nullptr;
    // Merges the masks of both stages, so a texture index counts as depth compared when either one
    // does so. Masks of 1 and 4 give 5.
    const uint32_t depthCompared = descriptor.vertexFunction->depthComparedTextures() |
                                   (descriptor.fragmentFunction != nullptr
                                        ? descriptor.fragmentFunction->depthComparedTextures()
                                        : 0u);
    // The state keeps a reference to the binding layout, not a copy, so the layout must stay in
    // place as long as the state lives. shared_from_this needs the device itself to be owned by a
    // shared pointer and throws otherwise.
    return std::make_shared<MTLRenderPipelineState>(shared_from_this(), pipeline, descriptor.label, *bindingLayout,
                                                    depthCompared);
}

MTLComputePipelineState::~MTLComputePipelineState()
{
    // As with render pipelines, the GPU must be done with the pipeline before the last reference
    // goes.
    vkDestroyPipeline(m_Device->vkDevice(), m_Pipeline, nullptr);
}

// Simpler than the render path: there is one stage, and the layout is the device's
// m_ComputePipelineLayout instead of one looked up from the function's bindings.
std::shared_ptr<MTLComputePipelineState> MTLDevice::newComputePipelineStateWithDescriptor(
    const MTLComputePipelineDescriptor& descriptor, MTLError* error)
{
    if (descriptor.computeFunction == nullptr || descriptor.computeFunction->functionType() != MTLFunctionTypeKernel)
        return Fail(error, "Invalid compute pipeline descriptor", "the function is missing or not a kernel"), nullptr;
    // Vulkan forbids a pipeline whose threadgroup exceeds the device's limits.
    const uint32_t* threads = descriptor.threadsPerThreadgroup;
    const VkPhysicalDeviceLimits& limits = m_Properties.limits;
    // The product is widened to 64 bits before multiplying; 65536 by 65537 by 1 would wrap to
    // 65536 in 32 bits and could look acceptable. The limits on each axis are separate from the
    // limit on the product, so 8 by 8 by 1 must fit both as 64 threads and along each axis. A zero
    // on any axis passes the upper bounds and is caught by the last test.
    if (uint64_t(threads[0]) * threads[1] * threads[2] > limits.maxComputeWorkGroupInvocations ||
        threads[0] > limits.maxComputeWorkGroupSize[0] || threads[1] > limits.maxComputeWorkGroupSize[1] ||
        threads[2] > limits.maxComputeWorkGroupSize[2] || threads[0] * threads[1] * threads[2] == 0)
        return Fail(error, "Invalid compute pipeline descriptor", "the threadgroup size exceeds the device's limits"),
               nullptr;
    // Each entry is a constant id, a byte offset and a size: ids 0, 1 and 2 read the x, y and z
    // counts at bytes 0, 4 and 8. The ids must match the local_size ids in the kernel source.
    const VkSpecializationMapEntry entries[3] = {{0, 0, 4}, {1, 4, 4}, {2, 8, 4}};
    VkSpecializationInfo specialization{};
    specialization.mapEntryCount = 3;
    specialization.pMapEntries = entries;
    // Taken from the array member, which gives 12 bytes; the size of the local pointer to it would
    // be that of a pointer.
    specialization.dataSize = sizeof(descriptor.threadsPerThreadgroup);
    specialization.pData = descriptor.threadsPerThreadgroup;
    VkComputePipelineCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
    info.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = descriptor.computeFunction->vkShaderModule();
    info.stage.pName = "main";
    info.stage.pSpecializationInfo = &specialization;
    info.layout = m_ComputePipelineLayout;
    VkPipeline pipeline;
    if (vkCreateComputePipelines(m_Device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) != VK_SUCCESS)
        return Fail(error, "Compute pipeline creation failed", "the driver refused the pipeline"), nullptr;
    // Reports the device's limit on threads in a group, not the size this pipeline was made with:
    // a group of 8 by 8 by 1 does not make maxTotalThreadsPerThreadgroup return 64.
    return std::make_shared<MTLComputePipelineState>(shared_from_this(), pipeline,
                                                     m_Properties.limits.maxComputeWorkGroupInvocations);
}
