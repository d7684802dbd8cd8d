/*
 * Supplies the device's own shaders and the objects needed to draw with them, for clearing and for
 * the final blit. Both pairs are compiled through CreateBuiltinProgram from a single source text
 * per pair. The clear programs and their parameter tables belong to a MetalClearResources object,
 * which makes them on the first Ensure and drops them in Release. The blit objects sit in one
 * static helper shared by all callers; PrepareMetalBlit fills it once and afterwards only remakes
 * the pipeline when the destination format changes.
 */
#include "Runtime/GfxDevice/metal/MetalBuiltinShaders.h"

#include <cstring>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The clear quad: its position by the two matrices, its colour to every target.
const char* kClearSource = R"(#version 450
#ifdef VERTEX
layout(std140, set = 0, binding = 0) uniform VGlobals
{
    mat4 fenra_ObjectToWorld;
    mat4 fenra_MatrixVP;
};
layout(location = 0) in vec4 in_POSITION0;
layout(location = 1) in vec4 in_COLOR0;
layout(location = 0) out vec4 color;
void main()
{
    gl_Position = fenra_MatrixVP * (fenra_ObjectToWorld * in_POSITION0);
    color = in_COLOR0;
}
#endif
#ifdef FRAGMENT
layout(location = 0) in vec4 color;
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
    target0 = target1 = target2 = target3 = target4 = target5 = target6 = target7 = color;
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

// Four vertices of four floats: xy in clip space, zw the texture coordinate. The v coordinate runs
// against y, so the corner (-1, 1) samples (0, 0) and (1, -1) samples (1, 1).
const float kBlitQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
// Two triangles, 0-1-2 and 2-3-0, share the diagonal between vertices 0 and 2.
const uint16_t kBlitIndices[6] = {0, 1, 2, 2, 3, 0};
}

namespace
{
// A built-in program, null (with the compiler's messages printed) when its function cannot be made.
std::unique_ptr<GpuProgramMetal> MakeBuiltinProgram(MTLDevice& device, int stage, const char* source,
                                                    const char* entryPoint, const char* name)
{
    // shared_from_this needs a device that is already owned by a shared_ptr. The program then
    // shares that ownership and keeps the device alive.
    auto program = std::make_unique<GpuProgramMetal>(device.shared_from_this());
    if (!CreateBuiltinProgram(*program, stage, source, std::strlen(source), entryPoint))
        return nullptr;
    program->SetName(name);
    return program;
}
} // namespace

MetalClearResources::MetalClearResources() = default;
MetalClearResources::~MetalClearResources()
{
    Release();
}

MetalBlitHelper& GetMetalBlitHelper()
{
    // Built on the first call and kept until the process exits.
    static MetalBlitHelper s_Helper;
    return s_Helper;
}

// Does its work once and afterwards only reports whether both programs exist. The device matters
// only on that first call, so Release must come before use with another device.
bool MetalClearResources::Ensure(MTLDevice& device)
{
    if (!m_Tried)
    {
        // Set before compiling, so a failure is not compiled and logged again at each clear; only
        // Release allows another try.
        m_Tried = true;
        m_VertexProgram = MakeBuiltinProgram(device, 1, kClearSource, "vertex", "Hidden/InternalClearMetal");
        m_FragmentProgram = MakeBuiltinProgram(device, 2, kClearSource, "fragment", "Hidden/InternalClearMetal");
        if (m_VertexProgram != nullptr)
        {
            // Indices follow the locations in kClearSource: channel 0 feeds in_POSITION0 at
            // location 0, channel 2 feeds in_COLOR0 at location 1.
            m_VertexProgram->SetInputIndex(0, 0);
            m_VertexProgram->SetInputIndex(2, 1);
        }
        m_VertexParams = FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)();
        // The block is two 4x4 float matrices of 64 bytes, 128 in all. The offsets 0 and 64 below
        // must keep the order in which the shader's VGlobals declares them.
        const int globals = m_VertexParams->AddConstantBuffer("VGlobals", 128, 0, 2, nullptr);
        m_VertexParams->AddMatrixParam("fenra_ObjectToWorld", 0, 0, 0, 4, 4, globals, -1, nullptr);
        m_VertexParams->AddMatrixParam("fenra_MatrixVP", 64, 0, 0, 4, 4, globals, -1, nullptr);
        m_VertexParams->Finalize();
        // The fragment shader has no parameters, but it still gets a finalized, empty table.
        m_FragmentParams = FENRA_NEW(GpuProgramParamTable, kMemGfxDevice)();
        m_FragmentParams->Finalize();
    }
    return m_VertexProgram != nullptr && m_FragmentProgram != nullptr;
}

void MetalClearResources::Release()
{
    m_VertexProgram.reset();
    m_FragmentProgram.reset();
    FENRA_DELETE(m_VertexParams, kMemGfxDevice);
    FENRA_DELETE(m_FragmentParams, kMemGfxDevice);
    // Clearing the pointers keeps a second Release, such as the destructor's after an explicit
    // one, from deleting the tables twice. Resetting m_Tried lets Ensure build everything anew.
    m_VertexParams = m_FragmentParams = nullptr;
    m_Tried = false;
}

// Makes the helper ready to draw into a target of the given format. Shaders, buffers and sampler
// do not depend on the format, so only the pipeline is tied to it.
bool PrepareMetalBlit(MTLDevice& device, uint16_t destinationFormat)
{
    MetalBlitHelper& helper = GetMetalBlitHelper();
    if (helper.vertexFunction == nullptr)
    {
        // The helper outlives devices: it keeps the functions, not the programs.
        std::unique_ptr<GpuProgramMetal> vertex = MakeBuiltinProgram(device, 1, kBlitSource, "vertex", "Hidden/BlitCopy");
        std::unique_ptr<GpuProgramMetal> fragment =
            MakeBuiltinProgram(device, 2, kBlitSource, "fragment", "Hidden/BlitCopy");
        // The default function was compiled when the program was made, so this only fetches it.
        // The helper's shared pointer keeps it alive after the program is destroyed at the end of
        // this block.
        helper.vertexFunction = vertex != nullptr ? vertex->GetFunction(kDefaultRemapKey) : nullptr;
        helper.fragmentFunction = fragment != nullptr ? fragment->GetFunction(kDefaultRemapKey) : nullptr;
        helper.vertexBuffer = device.newBufferWithBytes(kBlitQuad, sizeof(kBlitQuad));
        helper.indexBuffer = device.newBufferWithBytes(kBlitIndices, sizeof(kBlitIndices));
        MTLSamplerDescriptor sampler;
        sampler.minFilter = sampler.magFilter = 1;
        helper.sampler = device.newSamplerStateWithDescriptor(sampler);
    }
    // Only the last format's pipeline is kept, so alternating between two formats makes a new one
    // on each call.
    if (helper.pipeline != nullptr && helper.destinationFormat == destinationFormat)
        return helper.vertexFunction != nullptr;
    MTLRenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = helper.vertexFunction;
    descriptor.fragmentFunction = helper.fragmentFunction;
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments[0].pixelFormat = destinationFormat;
    descriptor.vertexDescriptor.attributes[0] = {31, 0, 0};
    // The 16 is the size in bytes of one kBlitQuad vertex, four floats, and must change with it.
    descriptor.vertexDescriptor.layouts[0] = {16, 1, 1};
    descriptor.label = "Final Blit";
    MTLError error;
    helper.pipeline = device.newRenderPipelineStateWithDescriptor(descriptor, &error);
    ++helper.pipelinesMade;
    if (helper.pipeline == nullptr)
        LogString(FormatString("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                               error.localizedFailureReason.c_str()));
    // Stored even when creation failed; the null pipeline still fails the test above, so the next
    // call tries again.
    helper.destinationFormat = destinationFormat;
    return helper.vertexFunction != nullptr;
}
