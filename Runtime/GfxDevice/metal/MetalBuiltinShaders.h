#pragma once

// The Metal device's two built-in shaders, compiled at run time: the clear
// shader, which clears the targets of a pass already open with a quad over
// the viewport, and the blit shader, which draws one level of a 2D texture
// into a render target with a full-screen quad.

#include <cstdint>
#include <map>
#include <memory>

class GpuProgramMetal;
class MTLBuffer;
class MTLDevice;
class MTLFunction;
class MTLRenderCommandEncoder;
class MTLRenderPipelineState;
class MTLSamplerState;
struct MTLRenderPassDescriptor;

// The blit shader's objects: one process-wide instance, made on first use.
struct MetalBlitHelper
{
    std::shared_ptr<MTLFunction> vertexFunction;
    std::shared_ptr<MTLFunction> fragmentFunction;
    std::shared_ptr<MTLBuffer> vertexBuffer;
    std::shared_ptr<MTLBuffer> indexBuffer;
    std::shared_ptr<MTLSamplerState> sampler;
    std::shared_ptr<MTLRenderPipelineState> pipeline;
    // The pixel format of the last prepared destination.
    uint16_t destinationFormat = 0;
    // Pipelines made, for the caches' tests.
    int pipelinesMade = 0;
};
MetalBlitHelper& GetMetalBlitHelper();
// Compiles the blit shader on first use and makes the pipeline for the
// destination's format when it changed; false when the shader does not build.
bool PrepareMetalBlit(MTLDevice& device, uint16_t destinationFormat);

// The clear shader's objects on one device: its functions and a pipeline per
// attachment format set and clear flags.
class MetalClearResources
{
public:
    MetalClearResources();
    ~MetalClearResources();
    MetalClearResources(const MetalClearResources&) = delete;
    MetalClearResources& operator=(const MetalClearResources&) = delete;

    // Compiles the clear shader on first use; false when it does not build.
    bool Ensure(MTLDevice& device);
    // Draws the clear into the open pass over the viewport it has: colour (to every
    // colour target) with flag bit 0, far depth with bit 1, stencil 0 with bit 2.
    void Draw(MTLDevice& device, MTLRenderCommandEncoder& encoder, uint32_t flags, const float color[4]);
    void Release();

private:
    std::shared_ptr<MTLRenderPipelineState> Pipeline(MTLDevice& device, const MTLRenderPassDescriptor& pass,
                                                     uint32_t flags);

    // Built-in programs of the device, named "Hidden/InternalClearMetal".
    std::unique_ptr<GpuProgramMetal> m_VertexProgram;
    std::unique_ptr<GpuProgramMetal> m_FragmentProgram;
    std::shared_ptr<MTLFunction> m_VertexFunction;
    std::shared_ptr<MTLFunction> m_FragmentFunction;
    bool m_Tried = false;
    std::map<uint64_t, std::shared_ptr<MTLRenderPipelineState>> m_Pipelines;
};
