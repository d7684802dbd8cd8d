// The realtime GI manager's solver systems: loading their data files,
// registering them with the solver over their realtime lightmap atlases,
// drawing and sending their albedo and emission, uploading the atlases and
// publishing their texture ids.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "Platform/GISolver/UpdateManager.h"
#include "Platform/Host/Clock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/FenraGPUTexture.h"
#include "Runtime/GI/GIInputHashes.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Utilities/HexString.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const EnlightenSceneMapping* ActiveMapping()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

Texture2D* ResolveTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::FindLiveObject(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Texture2D::s_ClassTypeRecord) ? static_cast<Texture2D*>(object)
                                                                                     : nullptr;
}

uint8_t* TexturePixels(Texture2D* texture)
{
    TextureImageData* pixels = texture != nullptr ? texture->GetUnsharedImageData() : nullptr;
    return pixels != nullptr ? static_cast<uint8_t*>(pixels->GetBytes()) : nullptr;
}

void InsertSorted(std::vector<Hash128>& queue, const Hash128& guid)
{
    const auto at = std::lower_bound(queue.begin(), queue.end(), guid);
    if (at == queue.end() || *at != guid)
        queue.insert(at, guid);
}

void EraseSorted(std::vector<Hash128>& queue, const Hash128& guid)
{
    const auto at = std::lower_bound(queue.begin(), queue.end(), guid);
    if (at != queue.end() && *at == guid)
        queue.erase(at);
}

int ElapsedMilliseconds(double start)
{
    return int((PlatformHost::GetTimeSinceStartup() - start) * 1000.0);
}

// Whole or per-scene wanted systems of the mapping.
void CollectWantedSystems(const EnlightenSceneMapping& mapping, int32_t sceneHandle, bool sceneOnly, HashList& wanted)
{
    const auto& systems = mapping.GetSystems();
    int32_t first = 0, count = int32_t(systems.size());
    if (sceneOnly)
    {
        const SceneRange* range = mapping.FindSceneRange(sceneHandle);
        first = range != nullptr ? range->first : 0;
        count = range != nullptr ? range->count : 0;
    }
    for (int32_t i = first; i < first + count && i < int32_t(systems.size()); ++i)
        wanted.Add(systems[size_t(i)].radiositySystemHash);
}

void CollectWantedProbeSets(const EnlightenSceneMapping& mapping, HashList& wanted)
{
    for (const Hash128& hash : mapping.GetProbesets())
        wanted.Add(hash);
}
}  // namespace

// AtlasedSystem --------------------------------------------------------------------------------------

AtlasedSystem::~AtlasedSystem()
{
    if (m_Atlas != nullptr)
        m_Atlas->references.fetch_sub(2);
}

void AtlasedSystem::OnOutputWritten()
{
    if (m_Atlas == nullptr)
        return;
    for (int index = 0; index < 2; ++index)
    {
        m_Atlas->dirty[index].store(1);
        m_Atlas->valid[index].store(1);
    }
}

// Scene data folders ---------------------------------------------------------------------------------

core::string GetGIDataFolder(const core::string& scenePath)
{
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), "GI"),
                          DeletePathNameExtension(GetLastPathNameComponent(scenePath)));
}

core::string GetScenePathForGI(int32_t sceneHandle)
{
    Scene* scene = GetRuntimeSceneManager().GetSceneByHandle(sceneHandle);
    if (scene == nullptr)
        return core::string();
    const BuildSettings* build = GetBuildSettingsIfExists();
    if (scene->GetBuildIndex() < 0 || build == nullptr)
        return scene->GetPath();
    return build->GetScenePathAt(scene->GetBuildIndex());
}

// Loading --------------------------------------------------------------------------------------------

int EnlightenRuntimeManager::LoadSystemData(const core::string& folder, const HashList& hashes, int budgetMs)
{
    const double start = PlatformHost::GetTimeSinceStartup();
    for (const Hash128& hash : hashes.Get())
    {
        if (m_RadiosityData.FindSystem(hash) != nullptr)
            continue;
        const bool workspace = m_RadiosityData.LoadInputWorkspace(folder, hash);
        const bool visibility = m_RadiosityData.LoadVisibility(folder, hash);
        const bool core = m_RadiosityData.LoadSystemCore(folder, hash);
        const bool albedo = m_RadiosityData.LoadClusterAlbedo(folder, hash);
        if (ElapsedMilliseconds(start) >= budgetMs)
            return -1;
        if (!workspace || !visibility || !core || !albedo)
            ErrorString(FormatString("Failed loading Enlighten system data for hash: 0x%s (from the GI files in '%s')",
                                     Hash128ToHexString(hash).c_str(), folder.c_str()));
    }
    return budgetMs - ElapsedMilliseconds(start);
}

int EnlightenRuntimeManager::LoadProbeSetData(const core::string& folder, const HashList& hashes, int budgetMs)
{
    const double start = PlatformHost::GetTimeSinceStartup();
    for (const Hash128& hash : hashes.Get())
    {
        if (m_RadiosityData.FindProbeSet(hash) == nullptr)
            m_RadiosityData.LoadProbeSet(folder, hash);
        if (ElapsedMilliseconds(start) >= budgetMs)
            return -1;
    }
    return budgetMs - ElapsedMilliseconds(start);
}

bool EnlightenRuntimeManager::PreloadSceneGIData(int timeBudgetMs, int32_t sceneHandle, Object& sceneLightmapSettings)
{
    if (!sceneLightmapSettings.IsDerivedFrom(LightmapSettings::s_ClassTypeRecord))
        return true;
    const EnlightenSceneMapping& mapping = static_cast<LightmapSettings&>(sceneLightmapSettings).GetEnlightenSceneMapping();
    const core::string folder = GetGIDataFolder(GetScenePathForGI(sceneHandle));
    HashList systems(kMemTempAlloc), probeSets(kMemTempAlloc);
    CollectWantedSystems(mapping, sceneHandle, false, systems);
    CollectWantedProbeSets(mapping, probeSets);
    int left = LoadSystemData(folder, systems, timeBudgetMs);
    if (left >= 1)
        left = LoadProbeSetData(folder, probeSets, left);
    if (left < 1)
        return false;
    m_SceneLoadPending.store(false);
    return true;
}

void EnlightenRuntimeManager::OnSceneLightingLoaded(int32_t sceneHandle, int32_t loadMode)
{
    const core::string folder = GetGIDataFolder(GetScenePathForGI(sceneHandle));
    UpdateSceneSystems(sceneHandle, (loadMode & ~4) == 1, folder.c_str());
}

void EnlightenRuntimeManager::UpdateSceneSystems(int32_t sceneHandle, bool additive, const char* giDataFolder)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    const EnlightenSceneMapping* mapping = ActiveMapping();
    HashList systems(kMemTempAlloc), probeSets(kMemTempAlloc);
    if (mapping != nullptr)
    {
        CollectWantedSystems(*mapping, sceneHandle, additive, systems);
        CollectWantedProbeSets(*mapping, probeSets);
    }
    const core::string folder(giDataFolder != nullptr ? giDataFolder : "");
    LoadSystemData(folder, systems, INT_MAX);
    LoadProbeSetData(folder, probeSets, INT_MAX);
    LightProbeSetList list(kMemTempAlloc);
    RefreshProbeOutput(list);
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    UpdateSystems(systems, !additive, mapping, additive);
    UpdateProbeSets(probeSets, !additive, list);
    m_RadiosityData.CommitNewlyLoaded();
    if (!additive)
    {
        m_RadiosityData.UnloadSystemsNotIn(systems);
        m_RadiosityData.UnloadProbeSetsNotIn(probeSets);
    }
    SyncWithLoadedData(list);
    HandOverProbeOutput();
    PublishRealtimeLightmaps();
}

// Systems --------------------------------------------------------------------------------------------

bool EnlightenRuntimeManager::IsSystemRegistered(const Hash128& dataHash) const
{
    const auto found = m_SystemGuids.find(dataHash);
    return found != m_SystemGuids.end() && m_UpdateManager != nullptr &&
           m_UpdateManager->IsSystemRegistered(found->second);
}

void EnlightenRuntimeManager::SyncWithLoadedData(const LightProbeSetList& list)
{
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    UpdateSystems(m_RadiosityData.GetLoadedSystems(), true, ActiveMapping(), false);
    UpdateProbeSets(m_RadiosityData.GetLoadedProbeSets(), true, list);
}

void EnlightenRuntimeManager::UpdateSystems(const HashList& wanted, bool releaseRemovedData,
                                            const EnlightenSceneMapping* mapping, bool addOnly)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    if (DiffHashLists(m_SystemSet, wanted, added, removed) == 0)
        return;
    if (!addOnly)
        for (const Hash128& hash : removed)
            RemoveSystem(hash);
    if (mapping != nullptr)
        for (const Hash128& hash : added)
            AddSystem(hash);
    if (!addOnly && releaseRemovedData)
        for (const Hash128& hash : removed)
        {
            m_UpdateManager->Flush();
            m_RadiosityData.UnloadSystem(hash);
        }
}

bool EnlightenRuntimeManager::AddSystem(const Hash128& dataHash)
{
    const core::string hex = Hash128ToHexString(dataHash);
    RadiosityData* data = m_RadiosityData.FindSystem(dataHash);
    if (data == nullptr || data->systemCore == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten system data: %s. RadiosityData is missing.", hex.c_str()));
        return false;
    }
    const Hash128 guid = data->systemCore->GetGuid();
    gisolver::RadiosityData solverData;
    if (data->inputWorkspace == nullptr ||
        !gisolver::DecodeRadiosityData(*data->inputWorkspace, data->visibilityData, *data->systemCore, solverData))
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to allocate system.", hex.c_str()));
        return false;
    }
    if (m_Systems.count(guid) != 0)
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to add system to manager.", hex.c_str()));
        return false;
    }
    const EnlightenSceneMapping* mapping = ActiveMapping();
    const EnlightenSystemAtlasInformation* atlas = mapping != nullptr ? mapping->FindSystemAtlas(guid) : nullptr;
    const EnlightenSystemInformation* placement = mapping != nullptr ? mapping->FindSystem(guid) : nullptr;
    // The solver writes the system's output rectangle into its atlas's texels: it must lie inside them.
    if (atlas != nullptr && placement != nullptr &&
        (placement->atlasOffsetX < 0 || placement->atlasOffsetY < 0 ||
         int64_t(placement->atlasOffsetX) + solverData.outputWidth > atlas->atlasSize ||
         int64_t(placement->atlasOffsetY) + solverData.outputHeight > atlas->atlasSize))
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to allocate system solution space.",
                                 hex.c_str()));
        return false;
    }
    auto system = std::make_unique<AtlasedSystem>(guid, solverData);
    const int32_t rowBytes = atlas != nullptr ? atlas->atlasSize * 4 : 0;
    const int irradianceFormat =
        GetGIOutputFormat() == kTexFormatRGB9e5Float ? gisolver::kTextureFormatRGB9E5 : gisolver::kTextureFormatRGBA8;
    gisolver::IGpuTexture* textures[2] = {};
    for (int kind = 0; kind < 2; ++kind)
        textures[kind] = CreateFenraGPUTexture(CreateFenraGPUTextureUpdater(
            kind == 0 ? irradianceFormat : gisolver::kTextureFormatRGBA8, rowBytes,
            AcquireAtlasPixels(guid, *system, kind), solverData.outputWidth, solverData.outputHeight,
            int32_t(GetActiveColorSpace()), kind));
    system->SetOutputTextures(textures[0], textures[1], irradianceFormat);
    // The systems' precomputed RGBX images share the atlas's third texture.
    AtlasEntry* entry = system->GetAtlasEntry();
    if (entry != nullptr && placement != nullptr && data->rgbxTexture != nullptr)
    {
        Texture2D* rgbx = ResolveTexture(entry->textureIDs[2]);
        if (rgbx == nullptr)
        {
            rgbx = BuildSystemTexture(atlas->atlasSize, atlas->atlasSize, kGITextureDirectionality);
            entry->textureIDs[2] = rgbx != nullptr ? rgbx->GetInstanceID() : 0;
        }
        if (uint8_t* pixels = TexturePixels(rgbx))
        {
            const gisolver::GeoRGBXTexture& source = *data->rgbxTexture;
            for (int32_t y = 0; y < source.GetHeight() && placement->atlasOffsetY + y < atlas->atlasSize; ++y)
                for (int32_t x = 0; x < source.GetWidth() && placement->atlasOffsetX + x < atlas->atlasSize; ++x)
                    std::memcpy(pixels + (size_t(placement->atlasOffsetY + y) * size_t(atlas->atlasSize) +
                                          size_t(placement->atlasOffsetX + x)) * 4,
                                &source.Texels()[size_t(y) * size_t(source.GetWidth()) + size_t(x)], 4);
            entry->dirty[2].store(1);
            entry->valid[2].store(1);
        }
    }
    m_Systems[guid] = system.get();
    m_UpdateManager->AddSystem(std::move(system));
    m_SystemSet.Add(dataHash);
    m_SystemGuids[dataHash] = guid;
    m_GuidToDataHash[guid] = dataHash;
    InsertSorted(m_AlbedoRenderQueue, guid);
    return true;
}

void EnlightenRuntimeManager::RemoveSystem(const Hash128& dataHash)
{
    const auto found = m_SystemGuids.find(dataHash);
    if (found == m_SystemGuids.end())
        return;
    const Hash128 guid = found->second;
    if (m_UpdateManager != nullptr)
        m_UpdateManager->RemoveSystem(guid);
    m_GuidToDataHash.erase(guid);
    m_Systems.erase(guid);
    m_SystemGuids.erase(found);
    m_SystemSet.Erase(dataHash);
    EraseSorted(m_AlbedoApplyQueue, guid);
}

void EnlightenRuntimeManager::RemoveAllSystemsAndProbeSets(bool releaseData)
{
    const HashList none(kMemTempAlloc);
    if (m_UpdateManager == nullptr)
        return;
    UpdateSystems(none, releaseData, nullptr, false);
    UpdateProbeSets(none, releaseData, LightProbeSetList(kMemTempAlloc));
}

// Atlases --------------------------------------------------------------------------------------------

uint8_t* EnlightenRuntimeManager::AcquireAtlasPixels(const Hash128& guid, AtlasedSystem& system, int kind)
{
    const int index = kind == 1 ? 1 : 0;
    const EnlightenSceneMapping* mapping = ActiveMapping();
    const EnlightenSystemInformation* information = mapping != nullptr ? mapping->FindSystem(guid) : nullptr;
    const EnlightenSystemAtlasInformation* atlas = mapping != nullptr ? mapping->FindSystemAtlas(guid) : nullptr;
    if (information == nullptr || atlas == nullptr)
    {
        system.SetAtlasEntry(nullptr);
        return nullptr;
    }
    AtlasEntry*& entry = m_Atlases[atlas->atlasHash];
    if (entry == nullptr)
        entry = new AtlasEntry();
    else
        entry->references.fetch_add(1);
    system.SetAtlasEntry(entry);
    Texture2D* texture = ResolveTexture(entry->textureIDs[index]);
    if (texture == nullptr)
    {
        texture = BuildSystemTexture(atlas->atlasSize, atlas->atlasSize,
                                     index == 0 ? kGITextureIrradiance : kGITextureDirectionality);
        entry->textureIDs[index] = texture != nullptr ? texture->GetInstanceID() : 0;
        entry->dirty[index].store(1);
        entry->valid[index].store(0);
    }
    uint8_t* pixels = TexturePixels(texture);
    if (pixels == nullptr)
        return nullptr;
    return pixels + (size_t(information->atlasOffsetY) * size_t(atlas->atlasSize) + size_t(information->atlasOffsetX)) * 4;
}

Texture2D* EnlightenRuntimeManager::GetSystemAtlasTexture(const Hash128& dataHash, int index) const
{
    const auto guid = m_SystemGuids.find(dataHash);
    const auto system = guid != m_SystemGuids.end() ? m_Systems.find(guid->second) : m_Systems.end();
    if (system == m_Systems.end() || system->second->GetAtlasEntry() == nullptr || index < 0 || index > 2)
        return nullptr;
    return ResolveTexture(system->second->GetAtlasEntry()->textureIDs[index]);
}

bool EnlightenRuntimeManager::AreRealtimeTexturesReady() const
{
    for (const auto& [hash, entry] : m_Atlases)
        for (int index = 0; index < 3; ++index)
        {
            // Non-directional lightmaps never read the directionality.
            if ((index == 1 && m_CreationLightmapsMode == 0) || ResolveTexture(entry->textureIDs[index]) == nullptr)
                continue;
            if (entry->dirty[index].load() != 0 || entry->valid[index].load() == 0)
                return false;
        }
    return true;
}

bool EnlightenRuntimeManager::UploadAtlases()
{
    bool uploaded = false;
    for (const auto& [hash, entry] : m_Atlases)
        for (int index = 0; index < 3; ++index)
        {
            if (entry->dirty[index].exchange(0) == 0)
                continue;
            uploaded = true;
            if (Texture2D* texture = ResolveTexture(entry->textureIDs[index]))
                texture->Apply(false, false);
        }
    if (uploaded)
        ++m_AtlasUploadCounter;
    return uploaded;
}

bool EnlightenRuntimeManager::ReleaseAtlasEntry(AtlasEntry& entry)
{
    if (entry.references.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (int32_t id : entry.textureIDs)
        if (Texture2D* texture = ResolveTexture(id))
            DestroyAndFreeObject(texture);
    return true;
}

void EnlightenRuntimeManager::ReleaseAtlases(AtlasRelease which)
{
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        AtlasEntry* entry = it->second;
        if (which == AtlasRelease::Unused && entry->references.load() > 0)
        {
            ++it;
            continue;
        }
        // An entry still held keeps its textures and, while the solver lives, its place: its holders
        // point at it, and a later frame releases it once they let go.
        if (!ReleaseAtlasEntry(*entry) && which != AtlasRelease::AllAtEnd)
        {
            ++it;
            continue;
        }
        delete entry;
        it = m_Atlases.erase(it);
    }
}

void EnlightenRuntimeManager::PublishRealtimeLightmaps()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    dynamic_array<LightmapTextureIDs> table(kMemTempAlloc);
    for (const EnlightenSystemAtlasInformation& atlas : mapping.GetSystemAtlases())
    {
        const auto& systems = mapping.GetSystems();
        const bool known = atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < systems.size();
        const Hash128 dataHash = known ? systems[size_t(atlas.firstSystemId)].radiositySystemHash : Hash128();
        const Texture2D* irradiance = known ? GetSystemAtlasTexture(dataHash, 0) : nullptr;
        if (irradiance == nullptr)
            WarningString(FormatString(
                "GI output for inputsystem: %s (%s) is missing.",
                known ? Hash128ToHexString(systems[size_t(atlas.firstSystemId)].inputSystemHash).c_str() : "",
                Hash128ToHexString(dataHash).c_str()));
        LightmapTextureIDs ids;
        ids.colorTexture = GetTextureIDOrBlack(irradiance);
        ids.directionalTexture = GetTextureIDOrBlack(known ? GetSystemAtlasTexture(dataHash, 1) : nullptr);
        ids.shadowMaskTexture = GetTextureIDOrBlack(known ? GetSystemAtlasTexture(dataHash, 2) : nullptr);
        table.push_back(ids);
    }
    settings->SetRealtimeLightmapTextureIDs(table.data(), int(table.size()));
}

// Albedo and emission --------------------------------------------------------------------------------

bool EnlightenRuntimeManager::UpdateRendererAlbedo(int32_t rendererInstanceID)
{
    const EnlightenSceneMapping* mapping = ActiveMapping();
    const EnlightenRendererInformation* renderer = mapping != nullptr ? mapping->FindRenderer(rendererInstanceID) : nullptr;
    if (renderer == nullptr || renderer->systemId < 0 || size_t(renderer->systemId) >= mapping->GetSystems().size())
        return false;
    InsertSorted(m_AlbedoRenderQueue, mapping->GetSystems()[size_t(renderer->systemId)].inputSystemHash);
    return true;
}

void EnlightenRuntimeManager::UpdateAllAlbedo()
{
    for (const auto& [guid, system] : m_Systems)
        InsertSorted(m_AlbedoRenderQueue, guid);
}

bool EnlightenRuntimeManager::UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& emission)
{
    const EnlightenSceneMapping* mapping = ActiveMapping();
    const EnlightenRendererInformation* renderer = mapping != nullptr ? mapping->FindRenderer(rendererInstanceID) : nullptr;
    if (renderer == nullptr || renderer->systemId < 0 || size_t(renderer->systemId) >= mapping->GetSystems().size())
        return false;
    const EnlightenSystemInformation& system = mapping->GetSystems()[size_t(renderer->systemId)];
    RadiosityData* data = m_RadiosityData.FindSystem(system.radiositySystemHash);
    if (data == nullptr || data->GetDynamicMaterialWorkspace() == nullptr || data->GetEmissiveTextureData() == nullptr ||
        data->GetEmissiveBuffer() == nullptr || data->materialData == nullptr)
        return false;
    const gisolver::Rgb linear{SRGBToLinear(emission.r), SRGBToLinear(emission.g), SRGBToLinear(emission.b)};
    const size_t lookupSize = gisolver::CalcMaterialGuidsLookupWorkspaceSize(*data->materialData);
    void* lookup = gisolver::GeoAllocate(lookupSize, 16,
                                         "Enlighten::CalcMaterialGuidsLookupWorkspaceSize(radData->materialData) 16");
    const bool dynamic = gisolver::InitialiseMaterialEmissiveAsDynamic(data->dynamicMaterialWorkspace, *data->materialData,
                                                                        renderer->instanceHash, lookup);
    const bool coloured = gisolver::SetMaterialEmissiveColour(data->dynamicMaterialWorkspace, *data->materialData,
                                                              renderer->instanceHash, linear, lookup);
    gisolver::GeoFree(lookup, "emissiveWorkspaceMemory");
    if (!dynamic || !coloured)
        return false;
    int32_t width = 0, height = 0;
    data->GetTextureDataSize(width, height);
    const gisolver::TextureDesc emissionImage{data->emissiveTextureData, width, height, width * 8};
    if (!gisolver::InitialiseEmissiveBufferFromTexture(data->dynamicMaterialWorkspace, *data->materialData,
                                                       emissionImage, 1, data->emissiveBuffer))
        return false;
    InsertSorted(m_AlbedoApplyQueue, system.inputSystemHash);
    return true;
}

bool EnlightenRuntimeManager::RenderSystemAlbedo(const Hash128& guid, const EnlightenSceneMapping& mapping,
                                                 bool renderEmission)
{
    const auto hash = m_GuidToDataHash.find(guid);
    RadiosityData* data = hash != m_GuidToDataHash.end() ? m_RadiosityData.FindSystem(hash->second) : nullptr;
    if (data == nullptr || data->GetAlbedoTextureData() == nullptr || data->GetEmissiveTextureData() == nullptr ||
        data->GetAlbedoBuffer() == nullptr || data->GetEmissiveBuffer() == nullptr ||
        data->GetDynamicMaterialWorkspace() == nullptr || data->materialData == nullptr)
        return false;
    int32_t width = 0, height = 0;
    data->GetTextureDataSize(width, height);
    const EnlightenSystemInformation* system = mapping.FindSystem(guid);
    if (system == nullptr || width < 1 || height < 1)
        return false;
    dynamic_array<MetaPassObject> objects(kMemTempAlloc);
    const auto& renderers = mapping.GetRenderers();
    for (uint32_t i = system->rendererIndex; i < system->rendererIndex + system->rendererSize && i < renderers.size(); ++i)
    {
        MetaPassObject object;
        object.renderer = renderers[i].renderer;
        object.uvScaleOffset = renderers[i].dynamicLightmapSTInSystem;
        objects.push_back(object);
    }
    const size_t texels = size_t(width) * size_t(height);
    dynamic_array<uint8_t> albedo(kMemTempAlloc);
    if (!RenderAlbedo(2 * width, 2 * height, objects.data(), objects.size(), albedo, 1, 1, kMetaAlbedo, true,
                      data->chartMap) ||
        albedo.size() < texels * 4)
        return false;
    std::memcpy(data->albedoTextureData, albedo.data(), texels * 4);
    if (renderEmission)
    {
        dynamic_array<uint16_t> emission(kMemTempAlloc);
        if (!RenderEmission(2 * width, 2 * height, objects.data(), objects.size(), emission, 1, 1,
                            kMetaRealtimeEmission, true, data->chartMap) ||
            emission.size() < texels * 4)
            return false;
        std::memcpy(data->emissiveTextureData, emission.data(), texels * 8);
    }
    else
    {
        std::memset(data->emissiveTextureData, 0, texels * 8);
    }
    const gisolver::TextureDesc albedoImage{data->albedoTextureData, width, height, width * 4};
    const gisolver::TextureDesc emissionImage{data->emissiveTextureData, width, height, width * 8};
    return gisolver::InitialiseAlbedoBufferFromTexture(data->dynamicMaterialWorkspace, *data->materialData, albedoImage,
                                                       1, data->albedoBuffer) &&
           gisolver::InitialiseEmissiveBufferFromTexture(data->dynamicMaterialWorkspace, *data->materialData,
                                                         emissionImage, 1, data->emissiveBuffer);
}

bool EnlightenRuntimeManager::ProcessAlbedoRenderQueue(int budgetMs)
{
    const EnlightenSceneMapping* mapping = ActiveMapping();
    const LightmapSettings* settings = GetLightmapSettings();
    const bool realtime = settings == nullptr || settings->GetGISettings().m_EnableRealtimeLightmaps;
    const double start = PlatformHost::GetTimeSinceStartup();
    while (!m_AlbedoRenderQueue.empty())
    {
        const Hash128 guid = m_AlbedoRenderQueue.front();
        if (mapping != nullptr && RenderSystemAlbedo(guid, *mapping, realtime))
            InsertSorted(m_AlbedoApplyQueue, guid);
        // A failed system waits until something queues it again.
        EraseSorted(m_AlbedoRenderQueue, guid);
        if (ElapsedMilliseconds(start) >= budgetMs)
            return m_AlbedoRenderQueue.empty();
    }
    return true;
}

bool EnlightenRuntimeManager::ApplyAlbedo(const Hash128& guid)
{
    const auto hash = m_GuidToDataHash.find(guid);
    const Hash128 dataHash = hash != m_GuidToDataHash.end() ? hash->second : Hash128();
    RadiosityData* data = m_RadiosityData.FindSystem(dataHash);
    if (data == nullptr)
    {
        ErrorString(FormatString("Failed to apply albedo. SystemCoreData %s not found.",
                                 Hash128ToHexString(dataHash).c_str()));
        return false;
    }
    gisolver::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    gisolver::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    gisolver::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || data->materialData == nullptr)
    {
        ErrorString(FormatString("ApplyAlbedo: missing buffer... albedo:%p emissive:%p materialWS:%p materialData:%p.",
                                 static_cast<void*>(albedo), static_cast<void*>(emissive),
                                 static_cast<void*>(workspace), static_cast<void*>(data->materialData)));
        return false;
    }
    uint32_t albedoCount = 0, emissiveCount = 0;
    const gisolver::Rgb* albedoValues = gisolver::GetAlbedoValues(albedo, albedoCount);
    const gisolver::Rgb* emissiveValues = gisolver::GetEmissiveValues(emissive, emissiveCount);
    std::vector<gisolver::Rgb> albedoCopy(albedoValues, albedoValues + albedoCount);
    std::vector<gisolver::Rgb> emissiveCopy(emissiveValues, emissiveValues + emissiveCount);
    m_UpdateManager->Post([guid, albedoCopy, emissiveCopy](gisolver::UpdateManager& manager) {
        if (gisolver::RadiositySystem* system = manager.FindSystem(guid))
        {
            system->SetAlbedo(albedoCopy);
            system->SetEmission(emissiveCopy);
        }
    });
    return true;
}

void EnlightenRuntimeManager::ApplyAlbedoQueue()
{
    const double start = PlatformHost::GetTimeSinceStartup();
    while (!m_AlbedoApplyQueue.empty())
    {
        const Hash128 guid = m_AlbedoApplyQueue.front();
        if (!ApplyAlbedo(guid))
        {
            // Tried again next frame rather than again and again within this one.
            ErrorString("Failed to issue albedo update.");
            break;
        }
        m_AlbedoApplyQueue.erase(m_AlbedoApplyQueue.begin());
        if ((PlatformHost::GetTimeSinceStartup() - start) * 1e9 >= 8000000.0)
            break;
    }
    ++m_AlbedoUpdateCounter;
}
