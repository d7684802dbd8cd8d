#include "Runtime/GfxDevice/metal/MetalBuiltinShaders.h"

#include <cstring>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The clear quad covers the viewport at the far depth of the reversed depth range (0);
// its colour comes from the fragment stage's constant buffer 0 and reaches every target.
const char* kClearSource = R"(#version 450
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexIndex & 1), float((gl_VertexIndex >> 1) & 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
layout(set = 1, binding = 0) uniform FGlobals { vec4 clearColor; };
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
layout(location = 3) out vec4 target3;
layout(location = 4) out vec4 target4;
layout(location = 5) out vec4 target5;
layout(location = 6) out vec4 target6;
layout(location = 7) out vec4 target7;
void main()
{
    target0 = target1 = target2 = target3 = target4 = target5 = target6 = target7 = clearColor;
}
#endif
)";

// Attribute 0: xy position, zw texture coordinate.
const char* kBlitSource = R"(#version 450
#ifdef VERTEX
layout(location = 0) in vec4 in_pos;
layout(location = 0) out vec2 uv;
void main() { gl_Position = vec4(in_pos.xy, 0.0, 1.0); uv = in_pos.zw; }
#endif
#ifdef FRAGMENT
layout(location = 0) in vec2 uv;
layout(set = 2, binding = 0) uniform sampler2D source;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(source, uv); }
#endif
)";

const float kBlitQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
const uint16_t kBlitIndices[6] = {0, 1, 2, 2, 3, 0};

uint16_t FormatOf(const MTLRenderPassAttachmentDescriptor& attachment)
{
    return attachment.texture != nullptr ? attachment.texture->pixelFormat() : 0;
}
}

namespace
{
// A built-in program, null (with the compiler's messages printed) when its function cannot be made.
std::unique_ptr<GpuProgramMetal> MakeBuiltinProgram(MTLDevice& device, int stage, const char* source,
                                                    const char* entryPoint, const char* name)
{
    auto program = std::make_unique<GpuProgramMetal>(device.shared_from_this());
    if (!CreateBuiltinProgram(*program, stage, source, std::strlen(source), entryPoint))
        return nullptr;
    program->SetName(name);
    return program;
}
} // namespace

MetalClearResources::MetalClearResources() = default;
MetalClearResources::~MetalClearResources() = default;

MetalBlitHelper& GetMetalBlitHelper()
{
    static MetalBlitHelper s_Helper;
    return s_Helper;
}

bool MetalClearResources::Ensure(MTLDevice& device)
{
    if (!m_Tried)
    {
        m_Tried = true;
        m_VertexProgram = MakeBuiltinProgram(device, 1, kClearSource, "vertex", "Hidden/InternalClearMetal");
        m_FragmentProgram = MakeBuiltinProgram(device, 2, kClearSource, "fragment", "Hidden/InternalClearMetal");
        m_VertexFunction = m_VertexProgram != nullptr ? m_VertexProgram->GetFunction(kDefaultRemapKey) : nullptr;
        m_FragmentFunction = m_FragmentProgram != nullptr ? m_FragmentProgram->GetFunction(kDefaultRemapKey) : nullptr;
    }
    return m_VertexFunction != nullptr && m_FragmentFunction != nullptr;
}

std::shared_ptr<MTLRenderPipelineState> MetalClearResources::Pipeline(MTLDevice& device,
                                                                      const MTLRenderPassDescriptor& pass,
                                                                      uint32_t flags)
{
    uint64_t key = flags & 1u;
    for (const MTLRenderPassColorAttachmentDescriptor& attachment : pass.colorAttachments)
        key = key * 1031 + FormatOf(attachment);
    const MTLTexture* depth = pass.depthAttachment.texture.get();
    const MTLTexture* stencil = pass.stencilAttachment.texture.get();
    const MTLTexture* any = depth != nullptr ? depth : stencil;
    for (const MTLRenderPassColorAttachmentDescriptor& attachment : pass.colorAttachments)
        if (attachment.texture != nullptr)
            any = attachment.texture.get();
    key = (key * 1031 + FormatOf(pass.depthAttachment)) * 1031 + FormatOf(pass.stencilAttachment);
    key = key * 67 + (any != nullptr ? any->sampleCount() : 1);
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second;

    MTLRenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = m_VertexFunction;
    descriptor.fragmentFunction = m_FragmentFunction;
    for (int i = 0; i < kMTLMaxColorAttachments; ++i)
    {
        descriptor.colorAttachments[i].pixelFormat = FormatOf(pass.colorAttachments[i]);
        descriptor.colorAttachments[i].writeMask = (flags & 1u) != 0 ? 15 : 0;
        if (pass.colorAttachments[i].texture != nullptr)
            descriptor.colorAttachmentCount = i + 1;
    }
    descriptor.depthAttachmentPixelFormat = FormatOf(pass.depthAttachment);
    descriptor.stencilAttachmentPixelFormat = stencil != nullptr && stencil->vkAspect() & VK_IMAGE_ASPECT_STENCIL_BIT
                                                  ? stencil->pixelFormat()
                                                  : 0;
    descriptor.sampleCount = any != nullptr ? static_cast<int>(any->sampleCount()) : 1;
    descriptor.label = "Hidden/InternalClearMetal";
    MTLError error;
    std::shared_ptr<MTLRenderPipelineState> pipeline = device.newRenderPipelineStateWithDescriptor(descriptor, &error);
    if (pipeline == nullptr)
        LogString(FormatString("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                               error.localizedFailureReason.c_str()));
    m_Pipelines[key] = pipeline;
    return pipeline;
}

void MetalClearResources::Draw(MTLDevice& device, MTLRenderCommandEncoder& encoder, uint32_t flags,
                               const float color[4])
{
    if (!Ensure(device))
        return;
    std::shared_ptr<MTLRenderPipelineState> pipeline = Pipeline(device, encoder.descriptor(), flags);
    if (pipeline == nullptr)
        return;
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::shared_ptr<MTLBuffer> constants = device.newBufferWithBytes(color != nullptr ? color : zero, 16);
    if (constants == nullptr)
        return;
    MTLDepthStencilDescriptor depthStencil;
    depthStencil.depthCompareFunction = 7;
    depthStencil.depthWriteEnabled = (flags & 2u) != 0;
    if ((flags & 4u) != 0)
    {
        MTLStencilDescriptor zeroStencil;
        zeroStencil.depthStencilPassOperation = 1;
        zeroStencil.depthFailureOperation = 1;
        depthStencil.frontFaceStencil = depthStencil.backFaceStencil = zeroStencil;
    }
    const MTLDepthStencilState state(depthStencil);
    encoder.setRenderPipelineState(pipeline);
    encoder.setCullMode(MTLCullModeNone);
    encoder.setDepthBias(0.0f, 0.0f, 0.0f);
    encoder.setDepthStencilState(&state);
    encoder.setStencilReferenceValue(0);
    encoder.setFragmentBuffer(constants.get(), 0, 0);
    encoder.commandBuffer().Keep(constants);
    encoder.drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, 4);
}

void MetalClearResources::Release()
{
    m_Pipelines.clear();
    m_VertexFunction = m_FragmentFunction = nullptr;
    m_VertexProgram.reset();
    m_FragmentProgram.reset();
    m_Tried = false;
}

bool PrepareMetalBlit(MTLDevice& device, uint16_t destinationFormat)
{
    MetalBlitHelper& helper = GetMetalBlitHelper();
    if (helper.vertexFunction == nullptr)
    {
        // The helper outlives devices: it keeps the functions, not the programs.
        std::unique_ptr<GpuProgramMetal> vertex = MakeBuiltinProgram(device, 1, kBlitSource, "vertex", "Hidden/BlitCopy");
        std::unique_ptr<GpuProgramMetal> fragment =
            MakeBuiltinProgram(device, 2, kBlitSource, "fragment", "Hidden/BlitCopy");
        helper.vertexFunction = vertex != nullptr ? vertex->GetFunction(kDefaultRemapKey) : nullptr;
        helper.fragmentFunction = fragment != nullptr ? fragment->GetFunction(kDefaultRemapKey) : nullptr;
        helper.vertexBuffer = device.newBufferWithBytes(kBlitQuad, sizeof(kBlitQuad));
        helper.indexBuffer = device.newBufferWithBytes(kBlitIndices, sizeof(kBlitIndices));
        MTLSamplerDescriptor sampler;
        sampler.minFilter = sampler.magFilter = 1;
        helper.sampler = device.newSamplerStateWithDescriptor(sampler);
    }
    if (helper.pipeline != nullptr && helper.destinationFormat == destinationFormat)
        return helper.vertexFunction != nullptr;
    MTLRenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = helper.vertexFunction;
    descriptor.fragmentFunction = helper.fragmentFunction;
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments[0].pixelFormat = destinationFormat;
    descriptor.vertexDescriptor.attributes[0] = {31, 0, 0};
    descriptor.vertexDescriptor.layouts[0] = {16, 1, 1};
    descriptor.label = "Final Blit";
    MTLError error;
    helper.pipeline = device.newRenderPipelineStateWithDescriptor(descriptor, &error);
    ++helper.pipelinesMade;
    if (helper.pipeline == nullptr)
        LogString(FormatString("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                               error.localizedFailureReason.c_str()));
    helper.destinationFormat = destinationFormat;
    return helper.vertexFunction != nullptr;
}
