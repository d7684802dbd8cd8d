#pragma once

// Render passes and the render and blit encoders over a command buffer's
// Vulkan commands. A render encoder is one dynamic-rendering pass: its
// descriptor's load, store and resolve actions become the attachments' load
// and store operations and resolve modes. Each encoder starts with a full
// barrier, so it sees everything encoded and committed before it.

#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLTexture.h"

class MTLBuffer;
class MTLCommandBuffer;
class MTLComputePipelineState;
class MTLDepthStencilState;
class MTLRenderPipelineState;
class MTLSamplerState;

enum MTLLoadAction
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};

enum MTLStoreAction
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
    MTLStoreActionStoreAndMultisampleResolve = 3,
    // Decided when the encoder ends; this layer stores then.
    MTLStoreActionUnknown = 4,
};

struct MTLClearColor
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
};

struct MTLRenderPassAttachmentDescriptor
{
    std::shared_ptr<MTLTexture> texture;
    uint32_t level = 0;
    uint32_t slice = 0;
    uint32_t depthPlane = 0;
    int loadAction = MTLLoadActionDontCare;
    int storeAction = MTLStoreActionDontCare;
    std::shared_ptr<MTLTexture> resolveTexture;
    uint32_t resolveLevel = 0;
    uint32_t resolveSlice = 0;
    uint32_t resolveDepthPlane = 0;
};

struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor;
};

struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};

struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};

// A combined depth-stencil texture may be both the depth and the stencil
// attachment; separate depth and stencil textures cannot share a pass here.
struct MTLRenderPassDescriptor
{
    MTLRenderPassColorAttachmentDescriptor colorAttachments[8];
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;
};

struct MTLViewport
{
    double originX = 0.0, originY = 0.0, width = 0.0, height = 0.0, znear = 0.0, zfar = 1.0;
};

struct MTLScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

enum MTLCullMode
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};

enum MTLPrimitiveType
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};

enum MTLIndexType
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};

// What an encoder has bound at one buffer index and at one texture index.
struct MTLEncoderBufferBinding
{
    const MTLBuffer* buffer = nullptr;
    uint32_t offset = 0;
};
struct MTLEncoderTextureBinding
{
    std::shared_ptr<MTLTexture> texture;
    std::shared_ptr<MTLSamplerState> sampler;
};

// A new set of the texture layout holding the bindings of the mask
// (placeholders where none is bound), kept alive by the command buffer; null
// when none can be made. The indices in depthCompared take their samplers'
// comparing form. The storage form binds textures made for shader writes as
// storage images (a placeholder where none is), at most kMTLMaxRandomWriteBindings.
VkDescriptorSet WriteMTLTextureSet(MTLCommandBuffer& commandBuffer, VkDescriptorSetLayout layout,
                                   const MTLEncoderTextureBinding (&bindings)[kMTLMaxTextureBindings],
                                   uint32_t bindingMask, uint32_t depthCompared = 0, bool storage = false);

class MTLRenderCommandEncoder
{
public:
    // Begins the pass on the command buffer; a descriptor without any
    // attachment, or with attachments of different sample counts, gives an
    // encoder that records nothing.
    MTLRenderCommandEncoder(MTLCommandBuffer& commandBuffer, const MTLRenderPassDescriptor& descriptor);
    ~MTLRenderCommandEncoder();
    MTLRenderCommandEncoder(const MTLRenderCommandEncoder&) = delete;
    MTLRenderCommandEncoder& operator=(const MTLRenderCommandEncoder&) = delete;

    const MTLRenderPassDescriptor& descriptor() const { return m_Descriptor; }
    MTLCommandBuffer& commandBuffer() const { return m_CommandBuffer; }
    // The pass's pixel size (the smallest attachment at its level).
    uint32_t width() const { return m_Width; }
    uint32_t height() const { return m_Height; }

    void setRenderPipelineState(std::shared_ptr<MTLRenderPipelineState> pipeline);
    void setViewport(const MTLViewport& viewport);
    void setScissorRect(const MTLScissorRect& rect);
    void setCullMode(int cullMode);
    // 0 clockwise, 1 counter-clockwise.
    void setFrontFacingWinding(int winding);
    void setDepthBias(float depthBias, float slopeScale, float clamp);
    void setDepthStencilState(const MTLDepthStencilState* state);
    void setStencilReferenceValue(uint32_t value);
    // The buffer at the index serves as the index's vertex buffer and, below
    // kMTLMaxConstantBufferBindings, as its constant buffer; a fragment buffer
    // below kMTLMaxRandomWriteBindings also as its storage buffer.
    void setVertexBuffer(const MTLBuffer* buffer, uint32_t offset, uint32_t index);
    void setFragmentBuffer(const MTLBuffer* buffer, uint32_t offset, uint32_t index);
    // Texture index n is binding n of the texture set, which both stages see:
    // the vertex and fragment forms bind the same slot.
    void setFragmentTexture(std::shared_ptr<MTLTexture> texture, uint32_t index);
    void setFragmentSamplerState(std::shared_ptr<MTLSamplerState> sampler, uint32_t index);
    void setVertexTexture(std::shared_ptr<MTLTexture> texture, uint32_t index)
    {
        setFragmentTexture(std::move(texture), index);
    }
    void setVertexSamplerState(std::shared_ptr<MTLSamplerState> sampler, uint32_t index)
    {
        setFragmentSamplerState(std::move(sampler), index);
    }
    void drawPrimitives(int primitiveType, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount = 1);
    void drawIndexedPrimitives(int primitiveType, uint32_t indexCount, int indexType, const MTLBuffer* indexBuffer,
                               uint32_t indexBufferOffset, uint32_t instanceCount = 1);
    // The counts from the GPU buffer at the offset: vertex count, instance count, first vertex,
    // first instance; indexed: index count, instance count, first index, base vertex, first instance.
    void drawPrimitivesWithIndirectBuffer(int primitiveType, const MTLBuffer* indirectBuffer, uint32_t indirectBufferOffset);
    void drawIndexedPrimitivesWithIndirectBuffer(int primitiveType, int indexType, const MTLBuffer* indexBuffer,
                               uint32_t indexBufferOffset, const MTLBuffer* indirectBuffer,
                               uint32_t indirectBufferOffset);
    void endEncoding();

private:
    using BufferBinding = MTLEncoderBufferBinding;
    using TextureBinding = MTLEncoderTextureBinding;
    void BindBuffer(BufferBinding (&bindings)[kMTLMaxBufferBindings], const MTLBuffer* buffer, uint32_t offset,
                    uint32_t index);
    bool PrepareDraw(int primitiveType);
    // The bindings of the mask as storage buffer descriptors (constant buffers are read as storage buffers).
    VkDescriptorSet WriteBufferSet(VkDescriptorSetLayout layout, const BufferBinding (&bindings)[kMTLMaxBufferBindings],
                                   uint32_t bindingMask);
    // A new set of the pipeline's layout for the set index from what is bound now.
    VkDescriptorSet WriteSet(int set);

    MTLCommandBuffer& m_CommandBuffer;
    MTLRenderPassDescriptor m_Descriptor;
    VkCommandBuffer m_Commands = VK_NULL_HANDLE;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    // Whether the pass's attachments keep their rows bottom up (MTLTextureDescriptor::rowsBottomUp).
    bool m_RowsBottomUp = false;
    bool m_Open = false;
    std::shared_ptr<MTLRenderPipelineState> m_Pipeline;
    BufferBinding m_VertexBuffers[kMTLMaxBufferBindings];
    BufferBinding m_FragmentBuffers[kMTLMaxBufferBindings];
    TextureBinding m_Textures[kMTLMaxTextureBindings];
    // What the next draw binds again: bit n for descriptor set n, for vertex buffer index n.
    uint32_t m_DirtySets = ~0u;
    uint32_t m_DirtyVertexBuffers = 0;
    int m_Topology = -1;
};

class MTLBlitCommandEncoder
{
public:
    explicit MTLBlitCommandEncoder(MTLCommandBuffer& commandBuffer);
    MTLBlitCommandEncoder(const MTLBlitCommandEncoder&) = delete;
    MTLBlitCommandEncoder& operator=(const MTLBlitCommandEncoder&) = delete;

    // Formats of the same size per pixel copy bit for bit.
    void copyFromTexture(MTLTexture& source, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize sourceSize, MTLTexture& destination, uint32_t destinationSlice,
                         uint32_t destinationLevel, MTLOrigin destinationOrigin);
    // A region of one level and slice of a colour texture into the buffer, its rows top down as Metal's run,
    // bytesPerRow apart (a whole number of pixels); a region past the level or the buffer's end, or a compressed
    // format, copies nothing.
    void copyFromTexture(MTLTexture& source, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize sourceSize, MTLBuffer& destination, size_t destinationOffset,
                         size_t destinationBytesPerRow);
    // Bytes between buffers; a range past either buffer's end copies nothing.
    void copyFromBuffer(MTLBuffer& source, size_t sourceOffset, MTLBuffer& destination, size_t destinationOffset,
                        size_t size);
    // Level 0 filtered down into every further level of every slice.
    void generateMipmapsForTexture(MTLTexture& texture);
    void endEncoding();

private:
    MTLCommandBuffer& m_CommandBuffer;
    VkCommandBuffer m_Commands;
};

// Compute work: a dispatch binds the pipeline's buffer and texture sets from
// what was set since the last one. Like the other encoders it starts with a
// full barrier, so it sees what was encoded before it.
class MTLComputeCommandEncoder
{
public:
    explicit MTLComputeCommandEncoder(MTLCommandBuffer& commandBuffer);
    ~MTLComputeCommandEncoder();
    MTLComputeCommandEncoder(const MTLComputeCommandEncoder&) = delete;
    MTLComputeCommandEncoder& operator=(const MTLComputeCommandEncoder&) = delete;

    void setComputePipelineState(std::shared_ptr<MTLComputePipelineState> pipeline);
    void setBuffer(const MTLBuffer* buffer, uint32_t offset, uint32_t index);
    void setTexture(std::shared_ptr<MTLTexture> texture, uint32_t index);
    void setSamplerState(std::shared_ptr<MTLSamplerState> sampler, uint32_t index);
    // The threadgroup size was given to the pipeline; here it only has to agree.
    void dispatchThreadgroups(MTLSize threadgroups, MTLSize threadsPerThreadgroup);
    void dispatchThreadgroupsWithIndirectBuffer(const MTLBuffer* buffer, uint32_t offset, MTLSize threadsPerThreadgroup);
    void endEncoding();

private:
    using BufferBinding = MTLEncoderBufferBinding;
    using TextureBinding = MTLEncoderTextureBinding;
    bool PrepareDispatch();

    MTLCommandBuffer& m_CommandBuffer;
    VkCommandBuffer m_Commands = VK_NULL_HANDLE;
    bool m_Open = false;
    std::shared_ptr<MTLComputePipelineState> m_Pipeline;
    BufferBinding m_Buffers[kMTLMaxBufferBindings];
    TextureBinding m_Textures[kMTLMaxTextureBindings];
};
