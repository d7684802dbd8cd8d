// The realtime GI manager's texture export: one system's albedo, emission,
// irradiance, directionality or input-workspace samples copied into a fresh
// texture for inspection, with the version that says when to export again.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/GISolver/UpdateManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Utilities/SpookyHash.h"

namespace
{
uint8_t ExportByte(float value)
{
    // Clamps to 0..1 and rounds to nearest by adding a half before the cut: 0.5 gives 128, and 2.0
    // gives 255.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Hash128 EnlightenRuntimeManager::GetGITextureVersion(const Hash128& guid, int kind) const
{
    // The guid's two halves seed the hash, and each call replaces them with its result, so guid,
    // kind and counter are chained in that order. Changing the order or the word sizes changes
    // each version, and holders would export again.
    uint64_t first = guid.u64[0], second = guid.u64[1];
    const int32_t kindWord = kind;
    SpookyHash::Hash128(&kindWord, sizeof(kindWord), &first, &second);
    // Albedo and emission follow the albedo updates, the other known kinds the atlas uploads. An
    // unknown kind gets a version without a counter, which therefore stays the same for a given
    // guid.
    int32_t counter = 0;
    if (kind == kGITextureAlbedo || kind == kGITextureEmissive)
        counter = m_AlbedoUpdateCounter;
    else if (kind == kGITextureIrradiance || kind == kGITextureDirectionality || kind == kGITextureInputWorkspace)
        counter = m_AtlasUploadCounter;
    else
        return Hash128(first, second);
    SpookyHash::Hash128(&counter, sizeof(counter), &first, &second);
    return Hash128(first, second);
}

bool EnlightenRuntimeManager::QueryExportSize(const Hash128& guid, int kind, int32_t& width, int32_t& height)
{
    // The guid leads to a data hash, and the hash to the loaded system; a miss in either lookup
    // means there is nothing to export.
    const auto hash = m_GuidToDataHash.find(guid);
    RadiosityData* data = hash != m_GuidToDataHash.end() ? m_RadiosityData.FindSystem(hash->second) : nullptr;
    if (data == nullptr)
        return false;
    switch (kind)
    {
        case kGITextureAlbedo:
        case kGITextureEmissive:
            // The core must be loaded and the buffer of the wanted kind must exist, since
            // ExportGITexture later reads that buffer without testing it again.
            if (data->systemCore == nullptr ||
                (kind == kGITextureAlbedo ? data->PeekAlbedoTextureData() : data->PeekEmissiveTextureData()) == nullptr)
                return false;
            return data->GetTextureDataSize(width, height);
        case kGITextureIrradiance:
        case kGITextureDirectionality:
            if (data->systemCore == nullptr)
                return false;
            width = data->systemCore->GetOutputWidth();
            height = data->systemCore->GetOutputHeight();
            return width > 0 && height > 0;
        case kGITextureInputWorkspace:
        {
            // The patch count is known only after decoding, so the workspace is decoded into a
            // temporary just for its size.
            gisolver::RadiosityData solver;
            if (data->inputWorkspace == nullptr || data->systemCore == nullptr ||
                !gisolver::DecodeRadiosityData(*data->inputWorkspace, data->visibilityData, *data->systemCore, solver) ||
                solver.PatchCount() < 1)
                return false;
            const int32_t points = int32_t(solver.PatchCount());
            // A nearly square layout with room for each patch: 10 points give width 3 and height
            // 10 / 3 + 1 = 4, so 12 texels. The extra row covers the division's remainder and
            // stays partly or wholly empty; 9 points also give 3 x 4.
            width = std::max(1, int32_t(std::sqrt(double(points))));
            height = points / width + 1;
            return true;
        }
        default:
            return false;
    }
}

int32_t EnlightenRuntimeManager::ExportGITexture(const Hash128& guid, int kind)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const EnlightenSystemInformation* system =
        settings != nullptr ? settings->GetEnlightenSceneMapping().FindSystem(guid) : nullptr;
    int32_t width = 0, height = 0;
    // Success here also guarantees, for the code below, that the guid is mapped and its system
    // data is loaded.
    if (system == nullptr || !QueryExportSize(guid, kind, width, height))
        return 0;
    Texture2D* source = kind == kGITextureIrradiance       ? GetSystemAtlasTexture(system->radiositySystemHash, 0)
                        : kind == kGITextureDirectionality ? GetSystemAtlasTexture(system->radiositySystemHash, 1)
                                                           : nullptr;
    if ((kind == kGITextureIrradiance || kind == kGITextureDirectionality) && source == nullptr)
        return 0;
    // The solver's worker writes the atlases during a pass: they are read between passes only.
    if (source != nullptr && m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    Texture2D* result = BuildSystemTexture(width, height, kind);
    // From here on the new texture belongs to this function, so a later failure has to destroy it.
    if (result == nullptr)
        return 0;
    const size_t count = size_t(width) * size_t(height);
    // QueryExportSize has already found this guid, so the subscript finds an entry and doesn't
    // insert one.
    RadiosityData* data = m_RadiosityData.FindSystem(m_GuidToDataHash[guid]);
    // Emission and irradiance go through float colours when the output format is RGB9e5, which
    // keeps values above 1; the other cases are handled as four bytes a texel.
    const bool floats = GetGIOutputFormat() == kTexFormatRGB9e5Float &&
                        (kind == kGITextureEmissive || kind == kGITextureIrradiance);
    bool filled = true;
    if (floats)
    {
        dynamic_array<ColorRGBAf> colours(count, ColorRGBAf(0, 0, 0, 0), kMemTempAlloc);
        if (kind == kGITextureIrradiance)
            filled = source->GetPixels(system->atlasOffsetX, system->atlasOffsetY, width, height, 0, colours.data(), 0);
        else
            for (size_t i = 0; i < count; ++i)
            {
                // Each emissive texel is 8 bytes, four half floats. They are copied out first, so
                // the buffer needs no particular alignment.
                uint16_t half[4];
                std::memcpy(half, data->emissiveTextureData + i * 8, sizeof(half));
                colours[i] = ColorRGBAf(HalfToFloat(half[0]), HalfToFloat(half[1]), HalfToFloat(half[2]), HalfToFloat(half[3]));
            }
        if (filled)
            result->SetPixels(0, 0, width, height, int(count), colours.data(), 0, 0);
    }
    else
    {
        dynamic_array<ColorRGBA32> texels(count, ColorRGBA32(0, 0, 0, 0), kMemTempAlloc);
        // The system owns just a rectangle of the shared atlas, so the read starts at its offset
        // and covers only its width and height.
        if (kind == kGITextureIrradiance || kind == kGITextureDirectionality)
            filled = source->GetPixels32(system->atlasOffsetX, system->atlasOffsetY, width, height, 0, texels.data(), 0);
        else if (kind == kGITextureAlbedo || kind == kGITextureEmissive)
            std::memcpy(texels.data(), kind == kGITextureAlbedo ? data->albedoTextureData : data->emissiveTextureData,
                        count * 4);
        else
            filled = FillInputWorkspaceSamples(guid, texels.data(), count);
        if (filled)
            result->SetPixels32(0, texels.data(), int(count));
    }
    // A texture that could not be filled is destroyed here, so the 0 returned leaves no object
    // behind.
    if (!filled)
    {
        DestroyAndFreeObject(result);
        return 0;
    }
    result->Apply(false, false);
    // The caller gets an ID, not a pointer, and is then responsible for destroying the texture.
    return result->GetInstanceID();
}

bool EnlightenRuntimeManager::FillInputWorkspaceSamples(const Hash128& guid, ColorRGBA32* texels, size_t count)
{
    if (m_UpdateManager == nullptr)
    {
        // The systems come back in atlases made anew.
        RecreateUpdateManager();
        PublishRealtimeLightmaps();
    }
    // The solver's input lighting of each sample point (its patches), copied on the solver's side.
    auto lit = std::make_shared<std::vector<gisolver::Rgb>>();
    // The result vector is held by a shared pointer that the posted function copies, so it stays
    // alive for as long as either side needs it. The guid is captured by value for the same
    // reason.
    m_UpdateManager->Post([guid, lit](gisolver::UpdateManager& manager) {
        if (gisolver::RadiositySystem* system = manager.FindSystem(guid))
            *lit = system->DirectLight();
    });
    // The posted function must have run before lit is read, so this flush can't be moved or
    // dropped. An empty result means the system was not found or has no input lighting.
    m_UpdateManager->Flush();
    if (lit->empty())
        return false;
    // Cleared first because the layout has more texels than patches; those left over stay
    // transparent black, while real samples get alpha 255.
    std::fill(texels, texels + count, ColorRGBA32(0, 0, 0, 0));
    // Bounded by both sizes, since the solver's list and the size worked out from the decoded
    // workspace come from different places.
    for (size_t i = 0; i < lit->size() && i < count; ++i)
        texels[i] = ColorRGBA32(ExportByte((*lit)[i].r), ExportByte((*lit)[i].g), ExportByte((*lit)[i].b), 255);
    return true;
}
