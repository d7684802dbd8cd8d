#pragma once

// The Metal device's samplers and texture bindings: one sampler state per
// distinct sampler key for the whole run, and per program stage the texture
// id and sampler key last bound at each slot, so that the encoder is sent a
// texture or sampler only when it changes. A texture id without a record
// binds a transparent black default texture.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

class MTLDevice;
class MTLRenderCommandEncoder;
class MTLSamplerState;
struct GfxTextureSamplingParams;

// Bytes 4 filter mode, 5 to 7 the U, V, W wrap modes, 8 anisotropy, 9 flags,
// 10 the Metal compare function of a shadow map's depth comparison (0 none);
// the rest zero.
struct MetalSamplerKey
{
    uint8_t bytes[12] = {};
    bool operator==(const MetalSamplerKey& other) const { return std::memcmp(bytes, other.bytes, 12) == 0; }
};

// Compared as three 32-bit words, the last first.
struct MetalSamplerKeyLess
{
    bool operator()(const MetalSamplerKey& a, const MetalSamplerKey& b) const;
};

class MetalTextureBindings
{
public:
    static constexpr int kTextureSlots = 64;
    static constexpr int kSamplerSlots = 16;

    explicit MetalTextureBindings(std::shared_ptr<MTLDevice> device) : m_Device(std::move(device)) {}

    std::shared_ptr<MTLSamplerState> GetSamplerState(const MetalSamplerKey& key);
    // stage 1 vertex, 2 fragment (0, compute, is bound by the compute encoder); false when nothing was bound.
    bool SetTexture(int stage, int textureSlot, int samplerSlot, TextureID id, MTLRenderCommandEncoder* encoder);
    // Restores the recorded bindings on a new render encoder.
    void RebindAll(MTLRenderCommandEncoder& encoder);
    // Forgets what the encoder holds, so that the next binds are sent.
    void Reset();
    void ReleaseSamplers() { m_Samplers.clear(); }
    size_t GetSamplerCount() const { return m_Samplers.size(); }
    TextureID GetBoundTexture(int stage, int slot) const;

private:
    struct StageBindings
    {
        TextureID textures[kTextureSlots] = {};
        MetalSamplerKey samplerKeys[kSamplerSlots];
        bool samplerBound[kSamplerSlots] = {};
    };
    const MetalTextureEntry* DefaultEntry();

    std::shared_ptr<MTLDevice> m_Device;
    std::map<MetalSamplerKey, std::shared_ptr<MTLSamplerState>, MetalSamplerKeyLess> m_Samplers;
    StageBindings m_Vertex;
    StageBindings m_Fragment;
    MetalTextureEntry m_DefaultEntry;
};

// Writes the sampling parameters into the id's sampler key; nothing for an id without a record.
void SetMetalTextureParams(TextureID id, const GfxTextureSamplingParams& params);
