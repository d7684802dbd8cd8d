#pragma once

// The Metal device's interned state objects and the caches of the objects
// Metal bakes from them: render-target format sets, render pipeline states
// keyed by everything a pipeline holds, and depth-stencil states.

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/MetalKit/MTLPipeline.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"

class GpuProgramMetal;
class MTLDevice;
class MTLDepthStencilState;
class MTLRenderPipelineState;
struct VertexDeclarationMetal;

// The formats of a pass's targets, compared as eleven 16-bit words from the last to the first.
struct TargetFormatSet
{
    uint16_t colorFormats[8];
    uint16_t depthFormat;
    uint16_t stencilFormat;
    uint8_t sampleCount;
    uint8_t colorCount;
};
static_assert(sizeof(TargetFormatSet) == 22);

struct TargetFormatSetLess
{
    bool operator()(const TargetFormatSet& a, const TargetFormatSet& b) const;
};

struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclarationMetal* vertexLayout;
    const DeviceBlendState* blendState;
    uint64_t remapKey;
    // Bit 0 needsOnesBuffer, bits 1..5 firstVertexBufferIndex, bits 6..13
    // channelMask, bits 14..21 the target format set index.
    uint32_t packed;
    // 255 for a stream that is not bound.
    uint8_t streamStrides[4];

    static uint32_t Pack(bool needsOnesBuffer, int firstVertexBufferIndex, uint32_t channelMask, int formatSet)
    {
        return (needsOnesBuffer ? 1u : 0u) | uint32_t(firstVertexBufferIndex & 31) << 1 |
               (channelMask & 0xFF) << 6 | uint32_t(formatSet & 0xFF) << 14;
    }
    bool NeedsOnesBuffer() const { return (packed & 1) != 0; }
    int FirstVertexBufferIndex() const { return (packed >> 1) & 31; }
    uint32_t ChannelMask() const { return (packed >> 6) & 0xFF; }
    int FormatSetIndex() const { return (packed >> 14) & 0xFF; }
    bool operator==(const MetalPipelineKey& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};
static_assert(sizeof(MetalPipelineKey) == 48);

struct MetalPipelineKeyHash
{
    size_t operator()(const MetalPipelineKey& key) const;
};

struct MetalDepthStencilKey
{
    const DeviceDepthState* depthState;
    const DeviceStencilState* stencilState;
    uint8_t invertProjection;
    uint8_t hasDepth;
    uint8_t hasStencil;
    uint8_t zero[5];
};
static_assert(sizeof(MetalDepthStencilKey) == 24);

// The engine's values in Metal's numbering.
int MetalBlendFactor(int engine);
int MetalBlendOperation(int engine);
// Reversed depth: "less" becomes "greater".
int MetalDepthCompare(int engine);
int MetalStencilCompare(int engine);
int MetalStencilOperation(int engine);
// 0 (invalid) for the one-component forms the capabilities forbid.
int MetalVertexFormat(int engineFormat, int componentCount);

class MetalStateCaches
{
public:
    explicit MetalStateCaches(std::shared_ptr<MTLDevice> device);
    ~MetalStateCaches();
    MetalStateCaches(const MetalStateCaches&) = delete;
    MetalStateCaches& operator=(const MetalStateCaches&) = delete;

    // Equal descriptors give the same object for the life of the caches.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state);

    // The index of the set (made on first sight); current until the targets change.
    int SelectTargetFormatSet(const TargetFormatSet& set);
    int GetCurrentTargetFormatSet() const { return m_CurrentTargetFormatSet; }
    void ResetCurrentTargetFormatSet() { m_CurrentTargetFormatSet = -1; }
    const TargetFormatSet& GetTargetFormatSet(int index) const { return *m_TargetFormatSets[index]; }
    size_t GetTargetFormatSetCount() const { return m_TargetFormatSets.size(); }

    // Null when a program is missing (not cached) or when creation failed (cached, logged once).
    MTLRenderPipelineState* GetRenderPipelineState(const MetalPipelineKey& key);
    MTLDepthStencilState* GetDepthStencilState(const MetalDepthStencilKey& key, bool swapStencilFaces);
    // The description a key's pipeline is made from (logs the targets that cannot blend).
    MTLRenderPipelineDescriptor BuildPipelineDescriptor(const MetalPipelineKey& key) const;
    // Erases every pipeline made with the program.
    void ForgetProgram(const GpuProgramMetal* program);
    size_t GetPipelineCount() const { return m_Pipelines.size(); }
    size_t GetDepthStencilCount() const { return m_DepthStencils.size(); }

private:
    std::shared_ptr<MTLRenderPipelineState> CreatePipeline(const MetalPipelineKey& key);

    std::shared_ptr<MTLDevice> m_Device;
    std::map<GfxBlendState, DeviceBlendState, BytewiseLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState, BytewiseLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState, BytewiseLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState, BytewiseLess<GfxRasterState>> m_RasterStates;
    std::map<TargetFormatSet, uint16_t, TargetFormatSetLess> m_TargetFormatSetMap;
    std::vector<const TargetFormatSet*> m_TargetFormatSets;
    int m_CurrentTargetFormatSet = -1;
    std::unordered_map<MetalPipelineKey, std::shared_ptr<MTLRenderPipelineState>, MetalPipelineKeyHash> m_Pipelines;
    std::map<MetalDepthStencilKey, std::shared_ptr<MTLDepthStencilState>, BytewiseLess<MetalDepthStencilKey>>
        m_DepthStencils;
};

// The packed description of a channel the vertex data lacks: stream 4 (the ones buffer), float, 4 components.
inline constexpr uint32_t kMetalDefaultChannelInfo = 4u | 4u << 24;
