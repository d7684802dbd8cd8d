/*
 * Records render, blit and compute work into the Vulkan command buffer of an MTLCommandBuffer. The
 * render encoder begins rendering in its constructor; its setters either record dynamic state at
 * once or remember a binding and mark what it touches dirty, and each draw first writes and binds
 * the dirty sets its pipeline reads. The compute encoder remembers bindings too, but writes all
 * its sets anew for each dispatch. Images stay in the general layout throughout, and full barriers
 * at the borders of encoders order their work. What the commands use is handed to the command
 * buffer, which has to outlive its encoders because they hold a reference to it.
 */
#include "Platform/MetalKit/MTLCommandEncoders.h"

#include <algorithm>
#include <vector>

#include "Platform/MetalKit/MTLBindingLayouts.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"

namespace
{
VkAttachmentLoadOp LoadOp(int loadAction)
{
    switch (loadAction)
    {
    case MTLLoadActionLoad: return VK_ATTACHMENT_LOAD_OP_LOAD;
    case MTLLoadActionClear: return VK_ATTACHMENT_LOAD_OP_CLEAR;
    // Any other action, known or not, lets the driver drop the old contents.
    default: return VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    }
}

bool Stores(int storeAction)
{
    // An undecided action counts as storing, so nothing is lost by it. A plain multisample resolve
    // does not store: only the resolved texture keeps the picture.
    return storeAction == MTLStoreActionStore || storeAction == MTLStoreActionStoreAndMultisampleResolve ||
           storeAction == MTLStoreActionUnknown;
}

bool Resolves(const MTLRenderPassAttachmentDescriptor& attachment)
{
    // A resolving action without a target resolves nothing. The caller still has to check that the
    // source has more than one sample.
    return attachment.resolveTexture != nullptr &&
           (attachment.storeAction == MTLStoreActionMultisampleResolve ||
            attachment.storeAction == MTLStoreActionStoreAndMultisampleResolve);
}

VkPrimitiveTopology Topology(int primitiveType)
{
    switch (primitiveType)
    {
    case MTLPrimitiveTypePoint: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case MTLPrimitiveTypeLine: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case MTLPrimitiveTypeLineStrip: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case MTLPrimitiveTypeTriangleStrip: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    default: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

// Metal compare functions and Vulkan's share their numbers 0 (never) to 7 (always).
VkCompareOp CompareOp(int function)
{
    // The cast holds only inside the shared range; any other number lets everything pass.
    return function >= 0 && function <= 7 ? static_cast<VkCompareOp>(function) : VK_COMPARE_OP_ALWAYS;
}

// Metal's stencil operations 0 keep, 1 zero, 2 replace, 3 increment-clamp, 4 decrement-clamp,
// 5 invert, 6 increment-wrap, 7 decrement-wrap.
VkStencilOp StencilOp(int operation)
{
    constexpr VkStencilOp kOps[8] = {
        VK_STENCIL_OP_KEEP, VK_STENCIL_OP_ZERO, VK_STENCIL_OP_REPLACE, VK_STENCIL_OP_INCREMENT_AND_CLAMP,
        VK_STENCIL_OP_DECREMENT_AND_CLAMP, VK_STENCIL_OP_INVERT, VK_STENCIL_OP_INCREMENT_AND_WRAP,
        VK_STENCIL_OP_DECREMENT_AND_WRAP,
    };
    // An operation out of range leaves the stencil value as it is.
    return operation >= 0 && operation <= 7 ? kOps[operation] : VK_STENCIL_OP_KEEP;
}

// One descriptor of the set at the binding; the caller points it at its buffer or image.
VkWriteDescriptorSet DescriptorWrite(VkDescriptorSet set, uint32_t binding, VkDescriptorType type)
{
    // Zeroed first, so the pointers the caller does not fill stay null.
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = set;
    write.dstBinding = binding;
    write.descriptorCount = 1;
    write.descriptorType = type;
    return write;
}

uint32_t LevelSize(uint32_t size, uint32_t level)
{
    // A level halves the size, rounding down, but never reaches 0: size 5 gives 2 at level 1, 1 at
    // level 2 and, from a shifted 0, 1 again at level 3. The level must be below 32 for the shift
    // to be defined.
    return std::max(size >> level, 1u);
}
}

// Collects the attachments, checks that they can form one pass, and begins rendering. Without a
// command buffer, without any attachment, or with attachments that do not go together it returns
// before m_Open is set, and the state setters and draws that test m_Open then record nothing.
MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLCommandBuffer& commandBuffer,
                                                 const MTLRenderPassDescriptor& descriptor)
    : m_CommandBuffer(commandBuffer), m_Descriptor(descriptor), m_Commands(commandBuffer.vkCommandBuffer())
{
    if (m_Commands == VK_NULL_HANDLE)
        return;
    VkRenderingAttachmentInfo colors[8] = {};
    uint32_t colorCount = 0;
    uint32_t samples = 0;
    bool consistent = true;
    // The pass is as large as its smallest attachment, so the size starts at the maximum and
    // shrinks: level 1 of a 1024 wide texture gives 512, and a 300 wide one beside it then gives
    // 300.
    m_Width = m_Height = UINT32_MAX;
    // Fills one attachment and narrows the shared size, sample count and consistency as it goes.
    // Without a texture it leaves the image view null, which Vulkan takes as an unused attachment.
    auto attach = [&](const MTLRenderPassAttachmentDescriptor& attachment, VkRenderingAttachmentInfo& info,
                      VkResolveModeFlagBits resolveMode) {
        info.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        info.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        if (attachment.texture == nullptr)
            return;
        MTLTexture& texture = *attachment.texture;
        m_CommandBuffer.Keep(attachment.texture);
        m_CommandBuffer.Keep(attachment.resolveTexture);
        // The view covers just this level, slice and depth plane. It goes to the command buffer
        // because Vulkan needs it alive until the recorded commands have run, long after this
        // constructor.
        info.imageView = m_CommandBuffer.KeepImageView(
            texture.NewAttachmentView(attachment.level, attachment.slice, attachment.depthPlane));
        info.loadOp = LoadOp(attachment.loadAction);
        info.storeOp = Stores(attachment.storeAction) ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        // Vulkan resolves only from a multisampled image, so for a single sample texture the
        // resolve is left out.
        if (Resolves(attachment) && texture.sampleCount() > 1)
        {
            info.resolveMode = resolveMode;
            info.resolveImageView = m_CommandBuffer.KeepImageView(attachment.resolveTexture->NewAttachmentView(
                attachment.resolveLevel, attachment.resolveSlice, attachment.resolveDepthPlane));
            info.resolveImageLayout = VK_IMAGE_LAYOUT_GENERAL;
        }
        // A count of 0 means no attachment came before. Once two counts differ, as 4 and then 1,
        // the flag stays false whatever follows.
        consistent = consistent && (samples == 0 || samples == texture.sampleCount());
        samples = texture.sampleCount();
        m_Width = std::min(m_Width, LevelSize(texture.width(), attachment.level));
        m_Height = std::min(m_Height, LevelSize(texture.height(), attachment.level));
    };
    for (int i = 0; i < 8; ++i)
    {
        const MTLRenderPassColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        // The count reaches to the highest used index, as Vulkan finds colour attachments by
        // position: textures at 0 and 3 give 4, with null views at 1 and 2.
        if (attachment.texture != nullptr)
            colorCount = static_cast<uint32_t>(i) + 1;
        attach(attachment, colors[i], VK_RESOLVE_MODE_AVERAGE_BIT);
        const MTLClearColor& clear = attachment.clearColor;
        colors[i].clearValue.color = {{static_cast<float>(clear.red), static_cast<float>(clear.green),
                                       static_cast<float>(clear.blue), static_cast<float>(clear.alpha)}};
    }
    VkRenderingAttachmentInfo depth = {};
    VkRenderingAttachmentInfo stencil = {};
    // Depth and stencil values are not averaged over samples; sample 0 stands for the pixel, a
    // mode offered wherever Vulkan can resolve depth at all.
    attach(descriptor.depthAttachment, depth, VK_RESOLVE_MODE_SAMPLE_ZERO_BIT);
    attach(descriptor.stencilAttachment, stencil, VK_RESOLVE_MODE_SAMPLE_ZERO_BIT);
    // Both attachments get the same pair; Vulkan reads the depth value from one and the stencil
    // value from the other.
    depth.clearValue.depthStencil = {static_cast<float>(descriptor.depthAttachment.clearDepth),
                                     descriptor.stencilAttachment.clearStencil};
    stencil.clearValue.depthStencil = depth.clearValue.depthStencil;
    // One combined texture as depth and stencil: Vulkan wants one view for both.
    if (descriptor.depthAttachment.texture != nullptr &&
        descriptor.depthAttachment.texture == descriptor.stencilAttachment.texture)
    {
        // The stencil call above made a view of its own, but two views of the same image would not
        // do, so the depth view replaces it here.
        stencil.imageView = depth.imageView;
        stencil.resolveImageView = stencil.resolveMode != VK_RESOLVE_MODE_NONE ? depth.resolveImageView
                                                                                : VK_NULL_HANDLE;
    }
    else if (descriptor.depthAttachment.texture != nullptr && descriptor.stencilAttachment.texture != nullptr)
        consistent = false;
    // A sample count of 0 tells that no attachment had a texture. Nothing has been recorded yet,
    // so the command buffer is unchanged by a refused pass.
    if (!consistent || samples == 0)
    {
        m_Width = m_Height = 0;
        return;
    }

    // The pass's rows run as its first attachment keeps them.
    const MTLTexture* first = descriptor.depthAttachment.texture != nullptr ? descriptor.depthAttachment.texture.get()
                                                                             : descriptor.stencilAttachment.texture.get();
    // Counting down leaves the colour attachment with the lowest index in first. A colour
    // attachment thus wins over depth, and depth over stencil; the row order of the winner then
    // holds for the whole pass.
    for (int i = 7; i >= 0; --i)
        if (descriptor.colorAttachments[i].texture != nullptr)
            first = descriptor.colorAttachments[i].texture.get();
    m_RowsBottomUp = first != nullptr && first->rowsBottomUp();

    // Comes before rendering begins, since a general barrier like this does not belong inside it.
    // It makes earlier writes visible to the attachments and to the shaders.
    EncodeFullBarrier(m_Commands);
    VkRenderingInfo rendering{};
    rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
    rendering.renderArea = {{0, 0}, {m_Width, m_Height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachments = colors;
    const uint16_t depthFormat =
        descriptor.depthAttachment.texture != nullptr ? descriptor.depthAttachment.texture->pixelFormat() : 0;
    const uint16_t stencilFormat =
        descriptor.stencilAttachment.texture != nullptr ? descriptor.stencilAttachment.texture->pixelFormat() : 0;
    // A texture is passed on only for an aspect its format has: a stencil-only format is no depth
    // attachment, and a stencil attachment needs one of the three formats with stencil below.
    if (depthFormat != 0 && depthFormat != MTLPixelFormatStencil8)
        rendering.pDepthAttachment = &depth;
    if (stencilFormat == MTLPixelFormatStencil8 || stencilFormat == MTLPixelFormatDepth32Float_Stencil8 ||
        stencilFormat == MTLPixelFormatDepth24Unorm_Stencil8)
        rendering.pStencilAttachment = &stencil;
    vkCmdBeginRendering(m_Commands, &rendering);
    // Must be set before the defaults that follow, because each of those setters does nothing
    // while the encoder is closed. They also need m_Width, m_Height and m_RowsBottomUp, which are
    // final by now.
    m_Open = true;

    // Every dynamic state the pipelines leave open gets Metal's default.
    setViewport({0.0, 0.0, static_cast<double>(m_Width), static_cast<double>(m_Height), 0.0, 1.0});
    setScissorRect({0, 0, m_Width, m_Height});
    setCullMode(MTLCullModeNone);
    setFrontFacingWinding(0);
    setDepthBias(0.0f, 0.0f, 0.0f);
    setDepthStencilState(nullptr);
    // The primitive topology is not among these defaults; PrepareDraw records it once a draw names
    // its type.
    setStencilReferenceValue(0);
}

// Closes a pass the caller left open, as a Vulkan command buffer cannot be ended while rendering
// is active.
MTLRenderCommandEncoder::~MTLRenderCommandEncoder()
{
    endEncoding();
}

// Clearing m_Open makes a second call, such as the destructor's after an explicit one, do nothing.
// The barrier has to follow the end of rendering so that later commands see what the attachments
// received.
void MTLRenderCommandEncoder::endEncoding()
{
    if (!m_Open)
        return;
    vkCmdEndRendering(m_Commands);
    EncodeFullBarrier(m_Commands);
    m_Open = false;
}

// Binds the pipeline at once but leaves descriptor sets to the next draw, marking dirty only those
// the change of pipeline invalidates. Binding the same pipeline again costs nothing.
void MTLRenderCommandEncoder::setRenderPipelineState(std::shared_ptr<MTLRenderPipelineState> pipeline)
{
    if (!m_Open || pipeline == nullptr || pipeline == m_Pipeline)
        return;
    vkCmdBindPipeline(m_Commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->vkPipeline());
    m_CommandBuffer.Keep(pipeline);
    if (m_Pipeline != nullptr)
    {
        // Bound sets stay valid up to the first set whose layout differs (Vulkan's layout compatibility).
        const MTLBindingLayout& before = m_Pipeline->bindingLayout();
        const MTLBindingLayout& after = pipeline->bindingLayout();
        int set = 0;
        // Comparing handles is enough, since MTLBindingLayouts gives equal declarations the same
        // set layout. If sets 0 and 1 match and 2 differs, the shift marks sets 2, 3 and 4. If all
        // five match, it touches only bits above the sets, which PrepareDraw does not look at.
        while (set < MTLBindingLayout::kSetCount && before.sets[set] == after.sets[set])
            ++set;
        m_DirtySets |= ~0u << set;
        // The texture set's samplers follow the pipeline's depth-compared indices.
        if (m_Pipeline->depthComparedTextures() != pipeline->depthComparedTextures())
            m_DirtySets |= 1u << 2;
    }
    // Replaced last, because the comparisons above need both the old and the new pipeline.
    m_Pipeline = std::move(pipeline);
}

void MTLRenderCommandEncoder::setViewport(const MTLViewport& viewport)
{
    if (!m_Open)
        return;
    // Metal's clip space has y up and its viewport y down; a Vulkan viewport of
    // negative height gives the same mapping. Over rows kept bottom up, the
    // viewport's rows turn and clip space maps onto them with y up.
    const double height = m_RowsBottomUp ? viewport.height : -viewport.height;
    const double top = m_RowsBottomUp ? m_Height - viewport.originY - viewport.height
                                      : viewport.originY + viewport.height;
    // In a pass 100 high, a viewport at y 10 with height 50 becomes top 60 and height -50, which
    // covers rows 10 to 60. Over turned rows it becomes top 40 and height 50: rows 40 to 90, the
    // mirror image of the same area.
    const VkViewport vk = {static_cast<float>(viewport.originX), static_cast<float>(top),
                           static_cast<float>(viewport.width), static_cast<float>(height),
                           static_cast<float>(viewport.znear), static_cast<float>(viewport.zfar)};
    vkCmdSetViewport(m_Commands, 0, 1, &vk);
}

// Clamps the origin before the size, so the unsigned subtractions cannot wrap. In a pass 100 high,
// y 120 becomes 100 and leaves height 0, a rectangle that lets nothing through. Over turned rows,
// y 10 with height 50 is stored from row 40, in step with setViewport.
void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& rect)
{
    if (!m_Open)
        return;
    // Clipped to the pass, as Metal requires of its rectangles.
    const uint32_t x = std::min(rect.x, m_Width), y = std::min(rect.y, m_Height);
    const uint32_t height = std::min(rect.height, m_Height - y);
    const uint32_t storedY = m_RowsBottomUp ? m_Height - y - height : y;
    const VkRect2D vk = {{static_cast<int32_t>(x), static_cast<int32_t>(storedY)},
                         {std::min(rect.width, m_Width - x), height}};
    vkCmdSetScissor(m_Commands, 0, 1, &vk);
}

// A mode that is neither front nor back culls nothing.
void MTLRenderCommandEncoder::setCullMode(int cullMode)
{
    if (m_Open)
        vkCmdSetCullMode(m_Commands, cullMode == MTLCullModeFront  ? VK_CULL_MODE_FRONT_BIT
                                     : cullMode == MTLCullModeBack ? VK_CULL_MODE_BACK_BIT
                                                                   : VK_CULL_MODE_NONE);
}

void MTLRenderCommandEncoder::setFrontFacingWinding(int winding)
{
    if (m_Open)
    {
        // Turned rows mirror the triangles on the attachment, and with them their winding.
        const bool counterClockwise = (winding == 1) != m_RowsBottomUp;
        // Winding 1 is counter-clockwise. Clockwise, 0, over turned rows gives false != true, so
        // the driver is told counter-clockwise and the same triangles still face front.
        vkCmdSetFrontFace(m_Commands, counterClockwise ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE);
    }
}

void MTLRenderCommandEncoder::setDepthBias(float depthBias, float slopeScale, float clamp)
{
    if (!m_Open)
        return;
    // The clamp alone does not switch the bias on, since without an amount or a slope there is
    // nothing to clamp.
    const bool enabled = depthBias != 0.0f || slopeScale != 0.0f;
    vkCmdSetDepthBiasEnable(m_Commands, enabled ? VK_TRUE : VK_FALSE);
    // Vulkan takes the clamp before the slope factor, the other way round from this method's
    // parameters.
    vkCmdSetDepthBias(m_Commands, depthBias, clamp, slopeScale);
}

// Records the whole depth and stencil state every time, so nothing of an earlier state lingers. A
// null state stands for a default-constructed descriptor.
void MTLRenderCommandEncoder::setDepthStencilState(const MTLDepthStencilState* state)
{
    if (!m_Open)
        return;
    const MTLDepthStencilDescriptor defaults;
    const MTLDepthStencilDescriptor& description = state != nullptr ? state->descriptor() : defaults;
    // Vulkan writes no depth while the depth test is off, so a state that writes but compares with
    // 7, always, still needs the test on.
    const bool testsDepth = description.depthCompareFunction != 7 || description.depthWriteEnabled;
    vkCmdSetDepthTestEnable(m_Commands, testsDepth ? VK_TRUE : VK_FALSE);
    vkCmdSetDepthWriteEnable(m_Commands, description.depthWriteEnabled ? VK_TRUE : VK_FALSE);
    vkCmdSetDepthCompareOp(m_Commands, CompareOp(description.depthCompareFunction));
    const bool stencil = description.frontFaceStencil.has_value() || description.backFaceStencil.has_value();
    vkCmdSetStencilTestEnable(m_Commands, stencil ? VK_TRUE : VK_FALSE);
    const MTLStencilDescriptor off;
    // A missing front side takes the defaults, and a missing back side takes the front's values.
    // value_or returns a copy, which these references keep alive to the end of the method.
    const MTLStencilDescriptor& front = description.frontFaceStencil.value_or(off);
    const MTLStencilDescriptor& back = description.backFaceStencil.value_or(front);
    for (const auto& [face, side] : {std::pair{VK_STENCIL_FACE_FRONT_BIT, &front}, {VK_STENCIL_FACE_BACK_BIT, &back}})
    {
        vkCmdSetStencilOp(m_Commands, face, StencilOp(side->stencilFailureOperation),
                          StencilOp(side->depthStencilPassOperation), StencilOp(side->depthFailureOperation),
                          CompareOp(side->stencilCompareFunction));
        vkCmdSetStencilCompareMask(m_Commands, face, side->readMask);
        vkCmdSetStencilWriteMask(m_Commands, face, side->writeMask);
    }
}

// One value serves both faces, as setDepthStencilState has no reference of its own to record.
void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    if (m_Open)
        vkCmdSetStencilReference(m_Commands, VK_STENCIL_FACE_FRONT_AND_BACK, value);
}

// A vertex buffer is bound in two roles: as vertex input at its index, and for the lower indices
// also as a storage buffer in set 0. Each role has its own dirty mask, and the work waits for
// PrepareDraw. Repeating the same buffer and offset marks nothing, which spares a new descriptor
// set.
void MTLRenderCommandEncoder::setVertexBuffer(const MTLBuffer* buffer, uint32_t offset, uint32_t index)
{
    if (index >= kMTLMaxBufferBindings ||
        (m_VertexBuffers[index].buffer == buffer && m_VertexBuffers[index].offset == offset))
        return;
    BindBuffer(m_VertexBuffers, buffer, offset, index);
    m_DirtyVertexBuffers |= 1u << index;
    if (index < kMTLMaxConstantBufferBindings)
        m_DirtySets |= 1u << 0;
}

// Sets 1 and 3 both read from this one table, so an index below both limits marks both of them
// dirty.
void MTLRenderCommandEncoder::setFragmentBuffer(const MTLBuffer* buffer, uint32_t offset, uint32_t index)
{
    if (index >= kMTLMaxBufferBindings ||
        (m_FragmentBuffers[index].buffer == buffer && m_FragmentBuffers[index].offset == offset))
        return;
    BindBuffer(m_FragmentBuffers, buffer, offset, index);
    if (index < kMTLMaxConstantBufferBindings)
        m_DirtySets |= 1u << 1;
    if (index < kMTLMaxRandomWriteBindings)
        m_DirtySets |= 1u << 3;
}

// Stores a plain pointer, which stays valid because the command buffer was given shared ownership.
// A new offset into the same buffer needs no second Keep. Since shared_from_this is used, every
// buffer passed in must be owned by a shared_ptr; null empties the slot.
void MTLRenderCommandEncoder::BindBuffer(BufferBinding (&bindings)[kMTLMaxBufferBindings], const MTLBuffer* buffer,
                                         uint32_t offset, uint32_t index)
{
    // The command buffer keeps what it reads, so its owner may let it go meanwhile.
    if (buffer != nullptr && buffer != bindings[index].buffer)
        m_CommandBuffer.Keep(buffer->shared_from_this());
    bindings[index] = {buffer, offset};
}

// The table itself holds the texture until WriteMTLTextureSet hands it to the command buffer, so a
// texture replaced before any draw is not kept. The lower indices can also be storage images,
// hence set 4.
void MTLRenderCommandEncoder::setFragmentTexture(std::shared_ptr<MTLTexture> texture, uint32_t index)
{
    if (index >= kMTLMaxTextureBindings || m_Textures[index].texture == texture)
        return;
    m_Textures[index].texture = std::move(texture);
    m_DirtySets |= 1u << 2;
    if (index < kMTLMaxRandomWriteBindings)
        m_DirtySets |= 1u << 4;
}

// Marks only the set of sampled textures: storage images are written without a sampler, so set 4
// does not change.
void MTLRenderCommandEncoder::setFragmentSamplerState(std::shared_ptr<MTLSamplerState> sampler, uint32_t index)
{
    if (index >= kMTLMaxTextureBindings || m_Textures[index].sampler == sampler)
        return;
    m_Textures[index].sampler = std::move(sampler);
    m_DirtySets |= 1u << 2;
}

// Fills a newly allocated set, as one already bound by a recorded draw must not be changed while
// that draw may still read it. Only the bindings in the mask are written, since the layout has no
// others. A null result means that the allocation failed.
VkDescriptorSet MTLRenderCommandEncoder::WriteBufferSet(VkDescriptorSetLayout layout,
                                                        const BufferBinding (&bindings)[kMTLMaxBufferBindings],
                                                        uint32_t bindingMask)
{
    MTLDevice& device = m_CommandBuffer.device();
    const VkDescriptorSet set = m_CommandBuffer.AllocateDescriptorSet(layout);
    if (set == VK_NULL_HANDLE)
        return set;
    // The writes point into infos, so both arrays have to live, unmoved, until
    // vkUpdateDescriptorSets has read them. They are as large as the binding table, so count
    // cannot pass their end.
    VkDescriptorBufferInfo infos[kMTLMaxBufferBindings];
    VkWriteDescriptorSet writes[kMTLMaxBufferBindings];
    uint32_t count = 0;
    for (uint32_t i = 0; i < kMTLMaxBufferBindings; ++i)
    {
        if ((bindingMask >> i & 1u) == 0)
            continue;
        // A copy, so that falling back to the placeholder leaves the caller's binding as it was
        // set.
        BufferBinding binding = bindings[i];
        // A storage view must start on the device's alignment.
        if (binding.buffer == nullptr || binding.offset >= binding.buffer->length() ||
            binding.offset % device.minStorageBufferOffsetAlignment() != 0)
            binding = {device.placeholderBuffer(), 0};
        // The offset is below the length here, so the range is never 0: a buffer of 1000 bytes at
        // offset 256 shows 744 of them, or fewer if the device's limit is lower.
        infos[count] = {binding.buffer->vkBuffer(), binding.offset,
                        std::min<VkDeviceSize>(binding.buffer->length() - binding.offset, device.maxStorageBufferRange())};
        writes[count] = DescriptorWrite(set, i, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
        writes[count].pBufferInfo = &infos[count];
        ++count;
    }
    vkUpdateDescriptorSets(device.vkDevice(), count, writes, 0, nullptr);
    return set;
}

// Writes sampled textures or, with storage set, storage images into a new set; the render and the
// compute encoder share it. Bindings in the mask with nothing usable get the device's
// placeholders, so each binding the layout declares has a descriptor. It returns null, with
// nothing written, when no set can be allocated.
VkDescriptorSet WriteMTLTextureSet(MTLCommandBuffer& commandBuffer, VkDescriptorSetLayout layout,
                                   const MTLEncoderTextureBinding (&bindings)[kMTLMaxTextureBindings],
                                   uint32_t bindingMask, uint32_t depthCompared, bool storage)
{
    MTLDevice& device = commandBuffer.device();
    const VkDescriptorSet set = commandBuffer.AllocateDescriptorSet(layout);
    if (set == VK_NULL_HANDLE)
        return set;
    // Caps the loop for storage images whatever the mask holds, which lets the compute encoder
    // pass the same mask for both kinds.
    const uint32_t limit = storage ? kMTLMaxRandomWriteBindings : kMTLMaxTextureBindings;
    VkDescriptorImageInfo infos[kMTLMaxTextureBindings];
    VkWriteDescriptorSet writes[kMTLMaxTextureBindings];
    uint32_t count = 0;
    for (uint32_t i = 0; i < limit; ++i)
    {
        if ((bindingMask >> i & 1u) == 0)
            continue;
        const MTLEncoderTextureBinding& binding = bindings[i];
        // A storage image needs a texture made for shader writes; a sampled one its sampler.
        const bool bound = binding.texture != nullptr &&
                           (storage ? (binding.texture->usage() & MTLTextureUsageShaderWrite) != 0
                                    : binding.sampler != nullptr);
        // Kept here rather than when it was set, so the command buffer holds only the textures
        // that reach a descriptor set.
        if (bound)
            commandBuffer.Keep(binding.texture);
        if (bound && !storage)
            commandBuffer.Keep(binding.sampler);
        const MTLTexture& placeholder = storage ? device.placeholderStorageTexture() : device.placeholderTexture();
        // Texture and sampler fall back together: a sampled texture without a sampler shows the
        // placeholder texture, not its own pixels.
        const MTLTexture& texture = bound ? *binding.texture : placeholder;
        VkSampler vkSampler = VK_NULL_HANDLE;
        if (!storage)
        {
            const MTLSamplerState& sampler = bound ? *binding.sampler : device.placeholderSampler();
            // A shader that compares against depth needs a sampler with comparison enabled, so bit
            // i of depthCompared picks that variant. With the default mask of no bits, every
            // sampler is the plain one.
            vkSampler = (depthCompared >> i & 1u) != 0 ? sampler.vkCompareSampler() : sampler.vkSampler();
        }
        infos[count] = {vkSampler, texture.vkImageView(), VK_IMAGE_LAYOUT_GENERAL};
        writes[count] = DescriptorWrite(set, i, storage ? VK_DESCRIPTOR_TYPE_STORAGE_IMAGE
                                                        : VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER);
        writes[count].pImageInfo = &infos[count];
        ++count;
    }
    vkUpdateDescriptorSets(device.vkDevice(), count, writes, 0, nullptr);
    return set;
}

// Ties each set number to its source: sets 1 and 3 are two views of the fragment buffers, and sets
// 2 and 4 two views of the textures, told apart by the layout's masks. It needs a pipeline, which
// PrepareDraw has checked.
VkDescriptorSet MTLRenderCommandEncoder::WriteSet(int set)
{
    const MTLBindingLayout& layout = m_Pipeline->bindingLayout();
    const VkDescriptorSetLayout setLayout = layout.sets[set];
    const uint32_t bindings = layout.bindings[set];
    switch (set)
    {
    case 0: return WriteBufferSet(setLayout, m_VertexBuffers, bindings);
    case 1: return WriteBufferSet(setLayout, m_FragmentBuffers, bindings);
    case 2:
        return WriteMTLTextureSet(m_CommandBuffer, setLayout, m_Textures, bindings,
                                  m_Pipeline->depthComparedTextures());
    case 3: return WriteBufferSet(setLayout, m_FragmentBuffers, bindings);
    default: return WriteMTLTextureSet(m_CommandBuffer, setLayout, m_Textures, bindings, 0, true);
    }
}

// Brings the command buffer up to date for one draw, recording only what changed since the last.
// False means that the draw must be dropped: the encoder is closed, there is no pipeline, or a
// descriptor set could not be allocated.
bool MTLRenderCommandEncoder::PrepareDraw(int primitiveType)
{
    if (!m_Open || m_Pipeline == nullptr)
        return false;
    if (primitiveType != m_Topology)
    {
        // The type is a dynamic state here, so draws of different types can follow each other
        // under one pipeline.
        vkCmdSetPrimitiveTopology(m_Commands, Topology(primitiveType));
        m_Topology = primitiveType;
    }
    for (uint32_t i = 0; i < kMTLMaxBufferBindings; ++i)
    {
        const BufferBinding& binding = m_VertexBuffers[i];
        // An empty slot is passed over, as Vulkan takes no null vertex buffer without an extra
        // feature.
        if ((m_DirtyVertexBuffers >> i & 1u) == 0 || binding.buffer == nullptr)
            continue;
        const VkBuffer buffer = binding.buffer->vkBuffer();
        const VkDeviceSize offset = binding.offset;
        vkCmdBindVertexBuffers(m_Commands, i, 1, &buffer, &offset);
    }
    m_DirtyVertexBuffers = 0;
    // Only the sets the pipeline has bindings in; the others wait, dirty, for a pipeline that reads them.
    const MTLBindingLayout& layout = m_Pipeline->bindingLayout();
    for (int set = 0; set < MTLBindingLayout::kSetCount; ++set)
    {
        if ((m_DirtySets >> set & 1u) == 0 || layout.bindings[set] == 0)
            continue;
        const VkDescriptorSet written = WriteSet(set);
        // The set stays dirty, so the next draw tries it again; sets bound earlier in this loop
        // are already marked as done.
        if (written == VK_NULL_HANDLE)
            return false;
        // Binds this one set and leaves lower ones in place, which holds because
        // setRenderPipelineState marks every set from the first differing layout on.
        vkCmdBindDescriptorSets(m_Commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout.pipelineLayout,
                                static_cast<uint32_t>(set), 1, &written, 0, nullptr);
        m_DirtySets &= ~(1u << set);
    }
    return true;
}

void MTLRenderCommandEncoder::drawPrimitives(int primitiveType, uint32_t vertexStart, uint32_t vertexCount,
                                             uint32_t instanceCount)
{
    // Vulkan puts the count before the start, unlike this method. The last argument makes
    // instances count from 0.
    if (PrepareDraw(primitiveType))
        vkCmdDraw(m_Commands, vertexCount, instanceCount, vertexStart, 0);
}

// PrepareDraw stands last in the test, so a call without an index buffer records nothing and
// leaves the dirty marks alone.
void MTLRenderCommandEncoder::drawIndexedPrimitives(int primitiveType, uint32_t indexCount, int indexType,
                                                    const MTLBuffer* indexBuffer, uint32_t indexBufferOffset,
                                                    uint32_t instanceCount)
{
    if (indexBuffer == nullptr || !PrepareDraw(primitiveType))
        return;
    m_CommandBuffer.Keep(indexBuffer->shared_from_this());
    // Any type other than the 32 bit one is read as 16 bit indices. The offset is in bytes, not in
    // indices.
    vkCmdBindIndexBuffer(m_Commands, indexBuffer->vkBuffer(), indexBufferOffset,
                         indexType == MTLIndexTypeUInt32 ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16);
    vkCmdDrawIndexed(m_Commands, indexCount, instanceCount, 0, 0, 0);
}

// Takes the counts of the draw from a buffer when the GPU reaches it. The arguments have the same
// layout in Metal and Vulkan, four 32 bit values, so the buffer is used as it is.
void MTLRenderCommandEncoder::drawPrimitivesWithIndirectBuffer(int primitiveType, const MTLBuffer* indirectBuffer,
                                             uint32_t indirectBufferOffset)
{
    // The sum is made in 64 bits, as a 32 bit offset near its maximum would wrap to a small number
    // and pass. The command has 16 bytes, so in a buffer of 64 bytes the last accepted offset is
    // 48.
    if (indirectBuffer == nullptr || uint64_t(indirectBufferOffset) + sizeof(VkDrawIndirectCommand) >
                                         indirectBuffer->length() || !PrepareDraw(primitiveType))
        return;
    m_CommandBuffer.Keep(indirectBuffer->shared_from_this());
    vkCmdDrawIndirect(m_Commands, indirectBuffer->vkBuffer(), indirectBufferOffset, 1, 0);
}

void MTLRenderCommandEncoder::drawIndexedPrimitivesWithIndirectBuffer(int primitiveType, int indexType, const MTLBuffer* indexBuffer,
                                                    uint32_t indexBufferOffset, const MTLBuffer* indirectBuffer,
                                                    uint32_t indirectBufferOffset)
{
    if (indexBuffer == nullptr || indirectBuffer == nullptr ||
        uint64_t(indirectBufferOffset) + sizeof(VkDrawIndexedIndirectCommand) > indirectBuffer->length() ||
        !PrepareDraw(primitiveType))
        return;
    m_CommandBuffer.Keep(indexBuffer->shared_from_this());
    m_CommandBuffer.Keep(indirectBuffer->shared_from_this());
    vkCmdBindIndexBuffer(m_Commands, indexBuffer->vkBuffer(), indexBufferOffset,
                         indexType == MTLIndexTypeUInt32 ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16);
    // One command is read, so the stride between commands does not matter and is 0.
    vkCmdDrawIndexedIndirect(m_Commands, indirectBuffer->vkBuffer(), indirectBufferOffset, 1, 0);
}

MTLBlitCommandEncoder::MTLBlitCommandEncoder(MTLCommandBuffer& commandBuffer)
    : m_CommandBuffer(commandBuffer), m_Commands(commandBuffer.vkCommandBuffer())
{
    // Copies have to see what earlier passes and kernels wrote. This encoder has no open flag; its
    // methods test the command buffer handle instead.
    if (m_Commands != VK_NULL_HANDLE)
        EncodeFullBarrier(m_Commands);
}

// Copies a region between two textures, clipping its width and height to both levels. The aspects
// must match, as colour cannot be copied to depth this way. Textures may cover only part of their
// image, so their base level and base layer are added to the caller's numbers.
void MTLBlitCommandEncoder::copyFromTexture(MTLTexture& source, uint32_t sourceSlice, uint32_t sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize, MTLTexture& destination,
                                            uint32_t destinationSlice, uint32_t destinationLevel,
                                            MTLOrigin destinationOrigin)
{
    if (m_Commands == VK_NULL_HANDLE || sourceLevel >= source.mipmapLevelCount() ||
        destinationLevel >= destination.mipmapLevelCount() || source.vkAspect() != destination.vkAspect())
        return;
    m_CommandBuffer.Keep(source.shared_from_this());
    m_CommandBuffer.Keep(destination.shared_from_this());
    const bool source3D = source.textureType() == MTLTextureType3D;
    const bool destination3D = destination.textureType() == MTLTextureType3D;
    VkImageCopy copy{};
    // A 3D image has a single layer, so its slices are reached through the z offset. For other
    // types the slice becomes a layer and z stays 0.
    copy.srcSubresource = {source.vkAspect(), source.baseLevel() + sourceLevel,
                           source3D ? 0 : source.baseLayer() + sourceSlice, 1};
    copy.srcOffset = {static_cast<int32_t>(sourceOrigin.x), static_cast<int32_t>(sourceOrigin.y),
                      static_cast<int32_t>(source3D ? sourceOrigin.z : 0)};
    copy.dstSubresource = {destination.vkAspect(), destination.baseLevel() + destinationLevel,
                           destination3D ? 0 : destination.baseLayer() + destinationSlice, 1};
    copy.dstOffset = {static_cast<int32_t>(destinationOrigin.x), static_cast<int32_t>(destinationOrigin.y),
                      static_cast<int32_t>(destination3D ? destinationOrigin.z : 0)};
    // Clipped to both levels, as a copy past a level's edge is not defined.
    const uint32_t width = std::min({sourceSize.width, LevelSize(source.width(), sourceLevel) - sourceOrigin.x,
                                     LevelSize(destination.width(), destinationLevel) - destinationOrigin.x});
    // For a level 256 high, an origin at 200 and a requested height of 100, 56 rows remain.
    const uint32_t height = std::min({sourceSize.height, LevelSize(source.height(), sourceLevel) - sourceOrigin.y,
                                      LevelSize(destination.height(), destinationLevel) - destinationOrigin.y});
    // A depth of 0 is read as 1, so a caller with a flat region may leave it out.
    copy.extent = {width, height, std::max(sourceSize.depth, 1u)};
    // Past an edge, the unsigned subtractions above wrap or give 0. Returning here keeps those
    // sizes from reaching the command, so this test must stay ahead of the copy.
    if (sourceOrigin.x >= LevelSize(source.width(), sourceLevel) ||
        sourceOrigin.y >= LevelSize(source.height(), sourceLevel) ||
        destinationOrigin.x >= LevelSize(destination.width(), destinationLevel) ||
        destinationOrigin.y >= LevelSize(destination.height(), destinationLevel))
        return;
    // Between images that keep their rows in the same order, one block; else row by row, turned.
    std::vector<VkImageCopy> copies;
    if (source.rowsBottomUp() == destination.rowsBottomUp())
    {
        copy.srcOffset.y = static_cast<int32_t>(source.storedRow(sourceOrigin.y, height, sourceLevel));
        copy.dstOffset.y = static_cast<int32_t>(destination.storedRow(destinationOrigin.y, height, destinationLevel));
        copies.push_back(copy);
    }
    else
        for (uint32_t row = 0; row < height; ++row)
        {
            // A copy region cannot flip, so each row becomes a region of its own, with its place
            // looked up separately in source and destination. A region of 50 rows thus gives 50
            // copies in one command.
            VkImageCopy line = copy;
            line.extent.height = 1;
            line.srcOffset.y = static_cast<int32_t>(source.storedRow(sourceOrigin.y + row, 1, sourceLevel));
            line.dstOffset.y =
                static_cast<int32_t>(destination.storedRow(destinationOrigin.y + row, 1, destinationLevel));
            copies.push_back(line);
        }
    // The general layout serves for reading and writing alike, so no transitions are needed around
    // the copy.
    vkCmdCopyImage(m_Commands, source.vkImage(), VK_IMAGE_LAYOUT_GENERAL, destination.vkImage(),
                   VK_IMAGE_LAYOUT_GENERAL, static_cast<uint32_t>(copies.size()), copies.data());
}

// Reads one slice of an uncompressed colour texture into a buffer. Unlike the copy between
// textures it does not clip: a region that does not fit the level or the buffer is dropped whole.
// The buffer receives its rows from the top down, whichever way the texture stores them.
void MTLBlitCommandEncoder::copyFromTexture(MTLTexture& source, uint32_t sourceSlice, uint32_t sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize, MTLBuffer& destination,
                                            size_t destinationOffset, size_t destinationBytesPerRow)
{
    const uint32_t pixelBytes = PixelFormatBytesPerBlock(source.pixelFormat());
    const size_t rowBytes = size_t(sourceSize.width) * pixelBytes;
    // The order of the tests matters: pixelBytes is known not to be 0 before the remainders divide
    // by it, the height before 1 is taken from it, and the offset not to pass the buffer's end
    // before it is subtracted. The last row needs only its pixels, not a full stride: 3 rows of 40
    // bytes at a stride of 64 take 2 * 64 + 40 = 168 bytes.
    if (m_Commands == VK_NULL_HANDLE || source.vkAspect() != VK_IMAGE_ASPECT_COLOR_BIT ||
        PixelFormatBlockSize(source.pixelFormat()) != 1 || pixelBytes == 0 || rowBytes == 0 ||
        sourceSize.height == 0 || sourceLevel >= source.mipmapLevelCount() ||
        sourceSlice >= source.arrayLength() * source.layersPerSlice() ||
        sourceOrigin.x + sourceSize.width > LevelSize(source.width(), sourceLevel) ||
        sourceOrigin.y + sourceSize.height > LevelSize(source.height(), sourceLevel) ||
        destinationBytesPerRow < rowBytes || destinationBytesPerRow % pixelBytes != 0 ||
        destinationOffset % pixelBytes != 0 || destinationOffset % 4 != 0 ||
        destinationOffset > destination.length() ||
        (sourceSize.height - 1) * destinationBytesPerRow + rowBytes > destination.length() - destinationOffset)
        return;
    m_CommandBuffer.Keep(source.shared_from_this());
    m_CommandBuffer.Keep(destination.shared_from_this());
    VkBufferImageCopy copy{};
    copy.bufferOffset = destinationOffset;
    // Vulkan counts the stride in pixels: 256 bytes at 4 bytes a pixel make 64. That is why the
    // stride has to be a multiple of the pixel size.
    copy.bufferRowLength = static_cast<uint32_t>(destinationBytesPerRow / pixelBytes);
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, source.baseLevel() + sourceLevel,
                             source.textureType() == MTLTextureType3D ? 0 : source.baseLayer() + sourceSlice, 1};
    copy.imageOffset = {static_cast<int32_t>(sourceOrigin.x), static_cast<int32_t>(sourceOrigin.y),
                        static_cast<int32_t>(source.textureType() == MTLTextureType3D ? sourceOrigin.z : 0)};
    copy.imageExtent = {sourceSize.width, sourceSize.height, 1};
    // An image that keeps its rows bottom up is copied a row at a time, turned.
    std::vector<VkBufferImageCopy> copies;
    if (!source.rowsBottomUp())
        copies.push_back(copy);
    else
        for (uint32_t row = 0; row < sourceSize.height; ++row)
        {
            VkBufferImageCopy line = copy;
            // The buffer side moves forward by one stride a row while the image side is looked up
            // in stored order, and that difference turns the picture.
            line.bufferOffset = destinationOffset + row * destinationBytesPerRow;
            line.imageOffset.y = static_cast<int32_t>(source.storedRow(sourceOrigin.y + row, 1, sourceLevel));
            line.imageExtent.height = 1;
            copies.push_back(line);
        }
    vkCmdCopyImageToBuffer(m_Commands, source.vkImage(), VK_IMAGE_LAYOUT_GENERAL, destination.vkBuffer(),
                           static_cast<uint32_t>(copies.size()), copies.data());
}

void MTLBlitCommandEncoder::copyFromBuffer(MTLBuffer& source, size_t sourceOffset, MTLBuffer& destination,
                                           size_t destinationOffset, size_t size)
{
    // Each size is compared with what remains after the offset, since adding the two could wrap.
    // In a buffer of 100 bytes, offset 60 leaves 40, so a size of 50 is refused. Vulkan does not
    // allow an empty copy, so size 0 ends here too.
    if (m_Commands == VK_NULL_HANDLE || size == 0 || sourceOffset > source.length() ||
        size > source.length() - sourceOffset || destinationOffset > destination.length() ||
        size > destination.length() - destinationOffset)
        return;
    m_CommandBuffer.Keep(source.shared_from_this());
    m_CommandBuffer.Keep(destination.shared_from_this());
    VkBufferCopy copy{};
    copy.srcOffset = sourceOffset;
    copy.dstOffset = destinationOffset;
    copy.size = size;
    vkCmdCopyBuffer(m_Commands, source.vkBuffer(), destination.vkBuffer(), 1, &copy);
}

// Fills each level from the one above it by a linear blit, beginning with the contents of level 0.
// A texture of 256 by 100 gets 128 by 50, then 64 by 25. With a single level there is nothing to
// do, and row order plays no part because both sides belong to the same image.
void MTLBlitCommandEncoder::generateMipmapsForTexture(MTLTexture& texture)
{
    if (m_Commands == VK_NULL_HANDLE || texture.vkAspect() != VK_IMAGE_ASPECT_COLOR_BIT)
        return;
    m_CommandBuffer.Keep(texture.shared_from_this());
    const bool is3D = texture.textureType() == MTLTextureType3D;
    // Array slices and cube faces are layers and are scaled together in one blit. A 3D texture has
    // one layer, and its depth shrinks with the level instead.
    const uint32_t layers = is3D ? 1 : texture.arrayLength() * texture.layersPerSlice();
    for (uint32_t level = 1; level < texture.mipmapLevelCount(); ++level)
    {
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, texture.baseLevel() + level - 1, texture.baseLayer(), layers};
        // Only the far corner is set; the near one stays at 0 from the initialiser, so the blit
        // spans the whole level.
        blit.srcOffsets[1] = {static_cast<int32_t>(LevelSize(texture.width(), level - 1)),
                              static_cast<int32_t>(LevelSize(texture.height(), level - 1)),
                              static_cast<int32_t>(is3D ? LevelSize(texture.depth(), level - 1) : 1)};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, texture.baseLevel() + level, texture.baseLayer(), layers};
        blit.dstOffsets[1] = {static_cast<int32_t>(LevelSize(texture.width(), level)),
                              static_cast<int32_t>(LevelSize(texture.height(), level)),
                              static_cast<int32_t>(is3D ? LevelSize(texture.depth(), level) : 1)};
        vkCmdBlitImage(m_Commands, texture.vkImage(), VK_IMAGE_LAYOUT_GENERAL, texture.vkImage(),
                       VK_IMAGE_LAYOUT_GENERAL, 1, &blit, VK_FILTER_LINEAR);
        // The next round reads the level just written, so it has to wait for this blit.
        EncodeFullBarrier(m_Commands);
    }
}

void MTLBlitCommandEncoder::endEncoding()
{
    // Makes the copies visible to later commands. Calling it again only adds another barrier.
    if (m_Commands != VK_NULL_HANDLE)
        EncodeFullBarrier(m_Commands);
}

// m_Open is initialised from m_Commands, so it has to be declared after it in the class; members
// are initialised in the order of their declaration.
MTLComputeCommandEncoder::MTLComputeCommandEncoder(MTLCommandBuffer& commandBuffer)
    : m_CommandBuffer(commandBuffer), m_Commands(commandBuffer.vkCommandBuffer()), m_Open(m_Commands != VK_NULL_HANDLE)
{
    if (m_Open)
        EncodeFullBarrier(m_Commands);
}

MTLComputeCommandEncoder::~MTLComputeCommandEncoder()
{
    endEncoding();
}

void MTLComputeCommandEncoder::endEncoding()
{
    // What the kernels wrote is seen by every later command.
    if (m_Open)
        EncodeFullBarrier(m_Commands);
    // Stops the destructor from recording a second barrier after an explicit call, and later
    // dispatches from recording anything.
    m_Open = false;
}

// No set becomes dirty here: all compute pipelines are used with the device's one compute layout,
// and PrepareDispatch binds every set again anyway.
void MTLComputeCommandEncoder::setComputePipelineState(std::shared_ptr<MTLComputePipelineState> pipeline)
{
    if (!m_Open || pipeline == nullptr)
        return;
    m_CommandBuffer.Keep(pipeline);
    vkCmdBindPipeline(m_Commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline->vkPipeline());
    m_Pipeline = std::move(pipeline);
}

// Only remembers the binding. A bad offset is not refused here but replaced by the placeholder
// when a dispatch writes its sets.
void MTLComputeCommandEncoder::setBuffer(const MTLBuffer* buffer, uint32_t offset, uint32_t index)
{
    if (index >= kMTLMaxBufferBindings)
        return;
    if (buffer != nullptr && buffer != m_Buffers[index].buffer)
        m_CommandBuffer.Keep(buffer->shared_from_this());
    m_Buffers[index] = {buffer, offset};
}

void MTLComputeCommandEncoder::setTexture(std::shared_ptr<MTLTexture> texture, uint32_t index)
{
    // Kept alive by the table until a dispatch writes it into a set. An index past the table is
    // ignored.
    if (index < kMTLMaxTextureBindings)
        m_Textures[index].texture = std::move(texture);
}

void MTLComputeCommandEncoder::setSamplerState(std::shared_ptr<MTLSamplerState> sampler, uint32_t index)
{
    if (index < kMTLMaxTextureBindings)
        m_Textures[index].sampler = std::move(sampler);
}

// Allocates, writes and binds three new sets for each dispatch, so a binding changed between two
// dispatches cannot reach the earlier one. The layouts are fixed by the device and not fitted to
// the kernel, so every slot gets a descriptor, with placeholders where nothing is bound. False
// means that nothing may be dispatched.
bool MTLComputeCommandEncoder::PrepareDispatch()
{
    if (!m_Open || m_Pipeline == nullptr)
        return false;
    MTLDevice& device = m_CommandBuffer.device();
    const VkDescriptorSet buffers = m_CommandBuffer.AllocateDescriptorSet(device.computeBufferSetLayout());
    // One bit for each binding: 4 bindings would give 16 - 1 = 0b1111. The number of bindings must
    // stay below 32.
    constexpr uint32_t kEveryTexture = (1u << kMTLMaxTextureBindings) - 1;
    const VkDescriptorSet textures =
        WriteMTLTextureSet(m_CommandBuffer, device.computeTextureSetLayout(), m_Textures, kEveryTexture);
    // The same table again, now as storage images. Only textures made for shader writes appear
    // here; the others leave a placeholder.
    const VkDescriptorSet images = WriteMTLTextureSet(m_CommandBuffer, device.computeStorageTextureSetLayout(),
                                                      m_Textures, kEveryTexture, 0, true);
    if (buffers == VK_NULL_HANDLE || textures == VK_NULL_HANDLE || images == VK_NULL_HANDLE)
        return false;
    VkDescriptorBufferInfo bufferInfos[kMTLMaxBufferBindings];
    VkWriteDescriptorSet writes[kMTLMaxBufferBindings];
    for (uint32_t i = 0; i < kMTLMaxBufferBindings; ++i)
    {
        BufferBinding binding = m_Buffers[i];
        if (binding.buffer == nullptr || binding.offset >= binding.buffer->length())
            binding = {device.placeholderBuffer(), 0};
        // Shows the buffer from the offset to its end. That range cannot be empty, as an offset at
        // or past the end was replaced above.
        bufferInfos[i] = {binding.buffer->vkBuffer(), binding.offset, VK_WHOLE_SIZE};
        writes[i] = DescriptorWrite(buffers, i, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
        writes[i].pBufferInfo = &bufferInfos[i];
    }
    vkUpdateDescriptorSets(device.vkDevice(), kMTLMaxBufferBindings, writes, 0, nullptr);
    // The position in this array is the set number the kernels use: buffers 0, sampled textures 1,
    // storage images 2.
    const VkDescriptorSet sets[3] = {buffers, textures, images};
    vkCmdBindDescriptorSets(m_Commands, VK_PIPELINE_BIND_POINT_COMPUTE, device.computePipelineLayout(), 0, 3, sets, 0,
                            nullptr);
    return true;
}

// The second size, the threads in a group, goes unused: in Vulkan it belongs to the compiled
// kernel and cannot be given with the dispatch.
void MTLComputeCommandEncoder::dispatchThreadgroups(MTLSize threadgroups, MTLSize)
{
    if (PrepareDispatch())
        vkCmdDispatch(m_Commands, threadgroups.width, threadgroups.height, threadgroups.depth);
}

// The GPU reads the three group counts from the buffer when it reaches the command, so the buffer
// must be kept although no descriptor set refers to it.
void MTLComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer(const MTLBuffer* buffer, uint32_t offset, MTLSize)
{
    if (buffer == nullptr || !PrepareDispatch())
        return;
    m_CommandBuffer.Keep(buffer->shared_from_this());
    vkCmdDispatchIndirect(m_Commands, buffer->vkBuffer(), offset);
}
