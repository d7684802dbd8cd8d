/*
 * SetTexture looks up the id's record, notes the id and the record's sampler key in its stage's
 * slot tables, and sends the encoder what differs from what they held. GetSamplerState fills the
 * sampler map the first time a key is asked for. Without an encoder the tables are still updated,
 * and RebindAll can send them to one later. SetMetalTextureParams changes the key in a record and
 * touches no encoder, so the change reaches a slot at the id's next SetTexture.
 */
#include "Runtime/GfxDevice/metal/MetalTextureBindings.h"

#include <algorithm>
#include <cstdio>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"

namespace
{
uint32_t Word(const MetalSamplerKey& key, int index)
{
    // Copied out because reading the byte array through a wider pointer would break the alignment
    // and aliasing rules; index runs from 0 to 2.
    uint32_t word;
    std::memcpy(&word, key.bytes + 4 * index, 4);
    return word;
}

int MetalAddressMode(int wrap)
{
    // Wraps 2 and 3 share mode 3, and wraps 1 and 4 share mode 0, which a value outside the table
    // gets too.
    constexpr int kModes[5] = {2, 0, 3, 3, 0};
    return wrap >= 0 && wrap <= 4 ? kModes[wrap] : 0;
}

MetalSamplerKey KeyOf(const MetalTextureEntry& entry)
{
    MetalSamplerKey key;
    std::memcpy(key.bytes, entry.samplerKey, sizeof(key.bytes));
    return key;
}
}

bool MetalSamplerKeyLess::operator()(const MetalSamplerKey& a, const MetalSamplerKey& b) const
{
    // Equal keys must compare false both ways, or the map would store a second sampler for the
    // same key.
    for (int word = 2; word >= 0; --word)
        if (Word(a, word) != Word(b, word))
            return Word(a, word) < Word(b, word);
    return false;
}

std::shared_ptr<MTLSamplerState> MetalTextureBindings::GetSamplerState(const MetalSamplerKey& key)
{
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    const int filter = key.bytes[4];
    MTLSamplerDescriptor descriptor;
    // Filter 0 gives 0 for min and mag and 1 for mip, filter 1 gives 1 and 1, filter 2 gives 1 and
    // 2.
    descriptor.minFilter = descriptor.magFilter = filter == 0 ? 0 : 1;
    descriptor.mipFilter = filter == 2 ? 2 : 1;
    // Zero leaves the descriptor's own default; a level of 200 is cut to 16.
    if (key.bytes[8] != 0)
        descriptor.maxAnisotropy = std::min<uint32_t>(key.bytes[8], 16);
    descriptor.sAddressMode = MetalAddressMode(key.bytes[5]);
    descriptor.tAddressMode = MetalAddressMode(key.bytes[6]);
    descriptor.rAddressMode = MetalAddressMode(key.bytes[7]);
    descriptor.compareFunction = key.bytes[kMetalSamplerKeyCompare];
    char label[48];
    // Three digits for each of the four bytes make at most 28 characters and the terminator, so
    // the label is never cut.
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%i%i", filter, key.bytes[5], key.bytes[6], key.bytes[7]);
    descriptor.label = label;
    std::shared_ptr<MTLSamplerState> sampler = m_Device->newSamplerStateWithDescriptor(descriptor);
    m_Samplers.emplace(key, sampler);
    return sampler;
}

const MetalTextureEntry* MetalTextureBindings::DefaultEntry()
{
    // Made on first need and kept by Reset. If the device returns no texture, the next call tries
    // again.
    if (m_DefaultEntry.texture == nullptr)
    {
        MTLTextureDescriptor descriptor;
        descriptor.pixelFormat = MTLPixelFormatRGBA8Unorm;
        descriptor.width = descriptor.height = 4;
        m_DefaultEntry.texture = m_Device->newTextureWithDescriptor(descriptor);
        // 4 x 4 pixels of 4 bytes, in rows of 16.
        const uint8_t black[64] = {};
        if (m_DefaultEntry.texture != nullptr)
            m_DefaultEntry.texture->replaceRegion({{0, 0, 0}, {4, 4, 1}}, 0, black, 16);
        // Nearest filtering, clamped to the edge.
        std::fill(std::begin(m_DefaultEntry.samplerKey), std::end(m_DefaultEntry.samplerKey), uint8_t(0));
        m_DefaultEntry.samplerKey[5] = m_DefaultEntry.samplerKey[6] = m_DefaultEntry.samplerKey[7] = 1;
    }
    return &m_DefaultEntry;
}

bool MetalTextureBindings::SetTexture(int stage, int textureSlot, int samplerSlot, TextureID id,
                                      MTLRenderCommandEncoder* encoder)
{
    if (stage != 1 && stage != 2)
        return false;
    const MetalTextureEntry* entry = GetMetalTextureEntry(id);
    if (entry == nullptr)
    {
        // Id 0 stands for no texture and leaves the slot as it was; another id without a record
        // gets the default.
        if (id == 0)
            return false;
        entry = DefaultEntry();
    }
    if (textureSlot < 0 || textureSlot >= kTextureSlots)
        return false;
    StageBindings& bindings = stage == 2 ? m_Fragment : m_Vertex;
    // Compared by id, not by texture object. Without an encoder the id is still recorded for
    // RebindAll.
    if (bindings.textures[textureSlot] != id)
    {
        bindings.textures[textureSlot] = id;
        if (encoder != nullptr)
        {
            if (stage == 2)
                encoder->setFragmentTexture(entry->texture, static_cast<uint32_t>(textureSlot));
            else
                encoder->setVertexTexture(entry->texture, static_cast<uint32_t>(textureSlot));
        }
    }
    // A sampler slot out of range skips the sampler alone; the texture stays bound and the result
    // is true.
    if (samplerSlot >= 0 && samplerSlot < kSamplerSlots)
    {
        const MetalSamplerKey key = KeyOf(*entry);
        // The flag is needed beside the key, since a slot never set holds a default key that a
        // record may have too. The key is checked even when the id is unchanged, so new sampling
        // parameters get through.
        if (!bindings.samplerBound[samplerSlot] || !(bindings.samplerKeys[samplerSlot] == key))
        {
            bindings.samplerKeys[samplerSlot] = key;
            bindings.samplerBound[samplerSlot] = true;
            std::shared_ptr<MTLSamplerState> sampler = GetSamplerState(key);
            if (encoder != nullptr)
            {
                if (stage == 2)
                    encoder->setFragmentSamplerState(std::move(sampler), static_cast<uint32_t>(samplerSlot));
                else
                    encoder->setVertexSamplerState(std::move(sampler), static_cast<uint32_t>(samplerSlot));
            }
        }
    }
    return true;
}

void MetalTextureBindings::RebindAll(MTLRenderCommandEncoder& encoder)
{
    for (int stage = 1; stage <= 2; ++stage)
    {
        StageBindings& bindings = stage == 2 ? m_Fragment : m_Vertex;
        for (int slot = 0; slot < kTextureSlots; ++slot)
        {
            const TextureID id = bindings.textures[slot];
            if (id == 0)
                continue;
            const MetalTextureEntry* entry = GetMetalTextureEntry(id);
            if (entry == nullptr)
            {
                // Forgetting the id makes its next SetTexture count as a change, so it is sent
                // again.
                bindings.textures[slot] = 0;
                continue;
            }
            if (stage == 2)
                encoder.setFragmentTexture(entry->texture, static_cast<uint32_t>(slot));
            else
                encoder.setVertexTexture(entry->texture, static_cast<uint32_t>(slot));
        }
        // Samplers are kept by key, so they return even when their texture's record is gone, and
        // are made anew after ReleaseSamplers.
        for (int slot = 0; slot < kSamplerSlots; ++slot)
        {
            if (!bindings.samplerBound[slot])
                continue;
            if (stage == 2)
                encoder.setFragmentSamplerState(GetSamplerState(bindings.samplerKeys[slot]), static_cast<uint32_t>(slot));
            else
                encoder.setVertexSamplerState(GetSamplerState(bindings.samplerKeys[slot]), static_cast<uint32_t>(slot));
        }
    }
}

void MetalTextureBindings::Reset()
{
    m_Vertex = {};
    m_Fragment = {};
}

TextureID MetalTextureBindings::GetBoundTexture(int stage, int slot) const
{
    // A stage other than 2 reads the vertex slots; a slot out of range gives 0, as an empty one
    // does.
    const StageBindings& bindings = stage == 2 ? m_Fragment : m_Vertex;
    return slot >= 0 && slot < kTextureSlots ? bindings.textures[slot] : 0;
}

void SetMetalTextureParams(TextureID id, const GfxTextureSamplingParams& params)
{
    MetalTextureEntry* entry = GetMetalTextureEntry(id);
    if (entry == nullptr)
        return;
    entry->samplerKey[4] = static_cast<uint8_t>(params.filter);
    entry->samplerKey[5] = static_cast<uint8_t>(params.wrapU);
    entry->samplerKey[6] = static_cast<uint8_t>(params.wrapV);
    entry->samplerKey[7] = static_cast<uint8_t>(params.wrapW);
    // Clamped before the cast, or 256 would wrap to 0; GetSamplerState later caps the level at 16.
    entry->samplerKey[8] = static_cast<uint8_t>(std::clamp(params.anisoLevel, 0, 255));
    entry->samplerKey[9] = params.hasMipmaps ? 1 : 0;
    // Compare mode 0 compares, 1 turns the comparison off, other values leave it.
    if (params.compareMode == 0)
        entry->samplerKey[kMetalSamplerKeyCompare] = kMetalShadowCompareFunction;
    else if (params.compareMode == 1)
        entry->samplerKey[kMetalSamplerKeyCompare] = 0;
}
