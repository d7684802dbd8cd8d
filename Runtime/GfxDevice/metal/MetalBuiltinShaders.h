#pragma once

// The Metal device's two built-in shaders, compiled at run time: the clear
// shader, which clears the targets of a pass already open with a quad over
// the viewport, and the blit shader, which draws one level of a 2D texture
// into a render target with a full-screen quad.

#include <cstdint>
#include <memory>

class GpuProgramMetal;
class GpuProgramParamTable;
class MTLBuffer;
class MTLDevice;
class MTLFunction;
class MTLRenderPipelineState;
class MTLSamplerState;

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

// The clear shader's programs on one device, drawn with the immediate mode's
// quads by the device's in-pass clear: a position and a colour per vertex,
// placed by the object-to-world and view-projection matrices.
class MetalClearResources
{
public:
    // Vertex channels 0 (position) and 2 (colour).
    static constexpr int kChannelMask = 5;

    MetalClearResources();
    ~MetalClearResources();
    MetalClearResources(const MetalClearResources&) = delete;
    MetalClearResources& operator=(const MetalClearResources&) = delete;

    // Builds the programs and their parameters on first use; false when either program does not build.
    bool Ensure(MTLDevice& device);
    GpuProgramMetal* GetVertexProgram() const { return m_VertexProgram.get(); }
    GpuProgramMetal* GetFragmentProgram() const { return m_FragmentProgram.get(); }
    const GpuProgramParamTable* GetVertexParams() const { return m_VertexParams; }
    const GpuProgramParamTable* GetFragmentParams() const { return m_FragmentParams; }
    void Release();

private:
    // Built-in programs of the device, named "Hidden/InternalClearMetal".
    std::unique_ptr<GpuProgramMetal> m_VertexProgram;
    std::unique_ptr<GpuProgramMetal> m_FragmentProgram;
    GpuProgramParamTable* m_VertexParams = nullptr;
    GpuProgramParamTable* m_FragmentParams = nullptr;
    bool m_Tried = false;
};
