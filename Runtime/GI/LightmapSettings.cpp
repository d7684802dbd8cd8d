/*
 * Keeps the lightmaps, light-probe reference and GI settings of the loaded scenes, and keeps
 * renderers' lightmap indices in step as scenes come and go. Values that others may hold on to
 * live in a reference-counted shared block; each change first calls MakeSharedDataUnique, so a
 * holder goes on seeing the block it took. An additive load appends the new scene's lightmaps and
 * offsets its renderers' indices, and an unload erases that scene's range and moves later indices
 * down. When the active scene changes, the merged lists are copied to the next scene's settings.
 * The table of baked texture IDs is derived from m_Lightmaps and is rebuilt after each change to
 * that list.
 */
#include "Runtime/GI/LightmapSettings.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IEnlighten.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord LightmapSettings::s_ClassTypeRecord{.base = &LevelGameManager::s_ClassTypeRecord,
                                                              .factory = &ObjectFactory<LightmapSettings>,
                                                              .className = "LightmapSettings",
                                                              .persistentTypeID = 157,
                                                              .size = sizeof(LightmapSettings)};

namespace
{
constexpr int16_t kGISettingsVersion = 2;
constexpr int16_t kLightmapDataVersion = 2;
// These limits are the last stored versions that still need a given conversion in TransferFields.
// Raising one would run the conversion on data that is already in the newer form.
constexpr int16_t kLastVersionWithoutLightmapsMode = 3;
constexpr int16_t kLastVersionWithOldBakeMode = 1;
constexpr int16_t kLastVersionWithSeparateLightmapsModes = 8;
constexpr int16_t kLastVersionWithShadowMaskMode = 9;
constexpr int16_t kLastVersionWithUseShadowMaskName = 10;
// Indices from 0xFFFE up mean that a renderer has no lightmap. Offsetting them would turn them
// into a real index, and the baked list has to stay shorter than this value.
constexpr uint16_t kFirstNoLightmapIndex = 0xFFFE;
// A scene's own manager list is indexed from the occlusion-culling slot on, so the global slot is
// made relative to it before a scene is asked for the manager.
constexpr int kSceneManagerSlotOffset = kLightmapSettingsSlot - kOcclusionCullingSettingsSlot;

const char* LightmapsModeName(int mode)
{
    return mode == kNonDirectionalLightmapsMode ? "Non-Directional" : "Directional";
}

LightmapTextureIDs TextureIDsOf(const LightmapData& lightmap, bool& hasShadowMask)
{
    const Texture2D* shadowMask = lightmap.m_ShadowMask.Resolve();
    // The flag gathers over calls: one lightmap with a shadow mask is enough to set it, and later
    // lightmaps without one leave it set. The caller has to start it at false.
    hasShadowMask = hasShadowMask || shadowMask != nullptr;
    return {GetTextureIDOrBlack(lightmap.m_Lightmap.Resolve()), GetTextureIDOrBlack(lightmap.m_DirLightmap.Resolve()),
            GetTextureIDOrBlack(shadowMask)};
}

// Adds the high half of the shift word to a 16-bit index (wrapping, so it moves down).
uint16_t ShiftIndex(uint16_t index, uint64_t shift)
{
    // A shift of -2 is 0xFFFFFFFE in the high half. Added to index 6 it leaves 4 in the low 16
    // bits.
    return uint16_t(uint32_t(index) + uint32_t(shift >> 32));
}

LightmapSettings* SceneLightmapSettings(int32_t sceneHandle)
{
    // Handle 0 is treated as no scene. Each later step can also come up empty, and the class is
    // checked before the cast, so callers get either real lightmap settings or null.
    Scene* scene = sceneHandle != 0 ? GetRuntimeSceneManager().GetSceneByHandle(sceneHandle) : nullptr;
    Object* object = scene != nullptr ? Object::FindLiveObject(scene->GetManagerID(kSceneManagerSlotOffset)) : nullptr;
    return object != nullptr && object->IsDerivedFrom(LightmapSettings::s_ClassTypeRecord)
               ? static_cast<LightmapSettings*>(object)
               : nullptr;
}

void SceneLoadedHook(SceneHandle sceneHandle, AfterLoadQueue& loadedObjects, int loadMode)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->OnSceneLoaded(sceneHandle, loadedObjects, loadMode);
}

void SceneUnloadedHook(SceneHandle sceneHandle)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->OnSceneUnloaded(sceneHandle);
}
}  // namespace

// Shared block ---------------------------------------------------------------------------------------

LightmapSettingsSharedData::LightmapSettingsSharedData(MemLabelId label)
    : bakedTextureIDs(label), realtimeTextureIDs(label), m_Label(label)
{
}

void LightmapSettingsSharedData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means that this was the last
    // reference. The acquire-release order makes writes done by other owners before their release
    // visible before the block is destroyed.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // Copied to a local because m_Label is destroyed together with the block.
        const MemLabelId label = m_Label;
        FENRA_DELETE(this, label);
    }
}

LightmapSharedDataHolder::LightmapSharedDataHolder()
{
    const LightmapSettings* settings = GetLightmapSettings();
    // The reference keeps this block alive even if the settings object is destroyed or moves on to
    // a new block. A setter called meanwhile finds more than one reference and changes a copy, so
    // the holder's values stay as they were. Without settings the pointer is null.
    m_Data = settings != nullptr ? settings->AcquireSharedData() : nullptr;
}

LightmapSharedDataHolder::~LightmapSharedDataHolder()
{
    if (m_Data != nullptr)
        m_Data->Release();
}

// Stored forms --------------------------------------------------------------------------------------

template<typename TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    // Only some transfer kinds have SetVersion; for the others this statement is not compiled at
    // all.
    if constexpr (requires { transfer.SetVersion(kGISettingsVersion); })
        transfer.SetVersion(kGISettingsVersion);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    // Works on a local so that the adjustment for writing changes the stored value only. The
    // member keeps 1, and it takes effect again if baked lightmaps are switched on later.
    uint32_t mode = m_EnvironmentLightingMode;
    // Baked environment lighting without baked lightmaps is stored as realtime.
    if constexpr (std::is_same_v<TransferFunction, StreamWriteTransfer>)
    {
        if (mode == 1 && !m_EnableBakedLightmaps)
            mode = 0;
    }
    transfer.Transfer(mode, "m_EnvironmentLightingMode");
    if constexpr (TransferFunction::IsReading())
        m_EnvironmentLightingMode = mode;
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps", kAlignBytesFlag);
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        if (transfer.IsVersionAtMost(1))
        {
            // Version 1 and older stored a bool in place of the mode. A stored false gives mode 1;
            // a stored true, or no such field, gives mode 0. This comes after the normal read so
            // that it replaces whatever that left in the mode.
            bool dynamicEnvironment = true;
            const bool stored = transfer.TransferIfPresent(dynamicEnvironment, "m_DynamicEnv");
            m_EnvironmentLightingMode = stored && !dynamicEnvironment ? 1u : 0u;
        }
    }
}

template<typename TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(kLightmapDataVersion); })
        transfer.SetVersion(kLightmapDataVersion);
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_DirLightmap, "m_DirLightmap");
    transfer.Transfer(m_ShadowMask, "m_ShadowMask");
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // Older data has the directional texture under another name, so it is read into the same
        // member.
        if (transfer.IsVersionAtMost(1))
            transfer.TransferIfPresent(m_DirLightmap, "m_IndirectLightmap");
    }
}

// Every transfer kind of the two records.
#define FENRA_INSTANTIATE_SETTINGS_RECORD_TRANSFERS(Record)      \
    template void Record::Transfer(StreamWriteTransfer&);       \
    template void Record::Transfer(StreamReadTransfer&);        \
    template void Record::Transfer(TypeTreeBuildTransfer&);     \
    template void Record::Transfer(ConvertingReadTransfer&);    \
    template void Record::Transfer(PPtrRemapTransfer&);
FENRA_INSTANTIATE_SETTINGS_RECORD_TRANSFERS(GISettings)
FENRA_INSTANTIATE_SETTINGS_RECORD_TRANSFERS(LightmapData)
#undef FENRA_INSTANTIATE_SETTINGS_RECORD_TRANSFERS

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_SharedData(FENRA_NEW(LightmapSettingsSharedData, kMemDefault)(kMemDefault)),
      m_Lightmaps(kMemDynamicArray), m_LightmapSceneRanges(kMemDynamicArray)
{
}

LightmapSettings::~LightmapSettings()
{
    // Drops only this object's reference. The block lives on while a LightmapSharedDataHolder
    // still has it.
    m_SharedData->Release();
}

void RegisterClass_LightmapSettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&LightmapSettings::s_ClassTypeRecord});
}

void LightmapSettings::InitializeClass()
{
    // Hooks are registered once for the class, not per object. The two scene hooks look up the
    // current settings when they run, so they do nothing while there are none. CleanupClass has to
    // unregister the same three functions.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneIntegrated.Register(&SceneLoadedHook);
    callbacks.sceneUnloaded.Register(&SceneUnloadedHook);
    callbacks.activeSceneChanged.Register(&LightmapSettings::OnActiveSceneChanged);
}

void LightmapSettings::CleanupClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Unregister(&LightmapSettings::OnActiveSceneChanged);
    callbacks.sceneUnloaded.Unregister(&SceneUnloadedHook);
    callbacks.sceneIntegrated.Unregister(&SceneLoadedHook);
}

void LightmapSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    // Loading fills m_Lightmaps but not the texture ID table, which is not stored, so it is built
    // here.
    RebuildLightmapTextureIDs();
}

void LightmapSettings::ResetToDefaults()
{
    LevelGameManager::ResetToDefaults();
    // Must come before the write below, or holders of the shared block would see their GI settings
    // change. The bake mode and lightmaps mode are not reset here.
    MakeSharedDataUnique();
    m_UseShadowmask = true;
    m_SharedData->giSettings = GISettings();
}

void LightmapSettings::ApplyBakeModeRule()
{
    // Mode 2 comes from TransferFields, which sets it for the oldest data. It is turned into mode
    // 1 with baked lightmaps on and realtime lightmaps off, so a second call finds nothing to do.
    if (m_SharedData->bakeMode != 2)
        return;
    MakeSharedDataUnique();
    m_SharedData->bakeMode = 1;
    m_SharedData->giSettings.m_EnableBakedLightmaps = true;
    m_SharedData->giSettings.m_EnableRealtimeLightmaps = false;
}

template<typename TransferFunction>
void LightmapSettings::TransferFields(TransferFunction& transfer)
{
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    constexpr bool kRemap = std::is_same_v<TransferFunction, PPtrRemapTransfer>;
    // Reading writes straight into the shared block further down, so the block has to be private
    // first. Plain writing leaves it shared.
    if constexpr (TransferFunction::IsReading())
        MakeSharedDataUnique();
    if constexpr (kRemap)
    {
        if (transfer.IsWritingBack())
            MakeSharedDataUnique();
    }
    if constexpr (requires { transfer.SetVersion(kVersion); })
        transfer.SetVersion(kVersion);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    // The member holds a bare instance ID. It is wrapped in a typed reference for the transfer and
    // taken back afterwards, because reading or remapping can change the ID.
    PPtr<LightProbes> probes(m_LightProbes);
    transfer.Transfer(probes, "m_LightProbes");
    m_LightProbes = probes.GetInstanceID();
    transfer.Transfer(m_Lightmaps, "m_Lightmaps", kAlignBytesFlag);
    // The fields in this block hold no object references, so a remap pass has nothing to do in
    // them.
    if constexpr (!kRemap)
    {
        // The mode and GI settings pass through locals, so writing leaves the shared block
        // untouched; only a reading transfer stores them back below.
        int32_t lightmapsMode = m_SharedData->lightmapsMode;
        transfer.Transfer(lightmapsMode, "m_LightmapsMode", kAlignBytesFlag);
        GISettings giSettings = m_SharedData->giSettings;
        transfer.Transfer(giSettings, "m_GISettings");
        transfer.Transfer(m_UseShadowmask, "m_UseShadowmask");
        if constexpr (kConverting)
        {
            // The conversions run from specific to general on the value just read. Data of version
            // 3 or older gets the combined directional mode whatever was read; versions up to 8
            // get it only if their mode is above 1, so 0 and 1 are kept.
            if (transfer.IsVersionAtMost(kLastVersionWithoutLightmapsMode))
                lightmapsMode = kCombinedDirectionalLightmapsMode;
            if (transfer.IsVersionAtMost(kLastVersionWithOldBakeMode))
                m_SharedData->bakeMode = 2;
            if (transfer.IsVersionAtMost(kLastVersionWithSeparateLightmapsModes) && lightmapsMode > 1)
                lightmapsMode = kCombinedDirectionalLightmapsMode;
            if (transfer.IsVersionAtMost(kLastVersionWithShadowMaskMode))
            {
                // The default of 0 means that old data without this field ends up with the shadow
                // mask off. A stored mode of 1 or more turns it on.
                int32_t shadowMaskMode = 0;
                transfer.TransferIfPresent(shadowMaskMode, "m_ShadowMaskMode");
                m_UseShadowmask = shadowMaskMode > 0;
            }
            // Versions up to 10 spelt the field with a capital M in Mask. It is read last, so if
            // present it replaces the value derived from the older mode.
            if (transfer.IsVersionAtMost(kLastVersionWithUseShadowMaskName))
                transfer.TransferIfPresent(m_UseShadowmask, "m_UseShadowMask");
        }
        if constexpr (TransferFunction::IsReading())
        {
            m_SharedData->lightmapsMode = lightmapsMode;
            m_SharedData->giSettings = giSettings;
        }
    }
    // Has to follow the store of giSettings above, which would otherwise overwrite the two flags
    // that the rule sets.
    ApplyBakeModeRule();
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(LightmapSettings, LevelGameManager)

// Light probes --------------------------------------------------------------------------------------

LightProbes* LightmapSettings::GetLightProbes() const
{
    // ID 0 stands for no probes and is not resolved. An object of another class also counts as
    // none, which keeps the cast valid.
    Object* object = m_LightProbes != 0 ? ResolvePPtr(m_LightProbes) : nullptr;
    return object != nullptr && object->IsDerivedFrom(LightProbes::s_ClassTypeRecord) ? static_cast<LightProbes*>(object)
                                                                                       : nullptr;
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    // Can be false while HasLightProbes is true: LightProbes drops its cells but keeps its probes
    // when validation fails.
    return probes != nullptr && probes->GetCellCount() > 0;
}

// Shared block changes ------------------------------------------------------------------------------

LightmapSettingsSharedData* LightmapSettings::AcquireSharedData() const
{
    // The caller owns the added reference and must call Release on the block once;
    // LightmapSharedDataHolder does so in its destructor.
    m_SharedData->AddRef();
    return m_SharedData;
}

void LightmapSettings::MakeSharedDataUnique()
{
    // A count of 1 means that this object is the sole owner and may write in place.
    if (m_SharedData->GetRefCount() == 1)
        return;
    auto* copy = FENRA_NEW(LightmapSettingsSharedData, kMemDefault)(kMemDefault);
    // A field added to the shared block has to be copied here too, or it would fall back to its
    // default whenever a holder forces a copy.
    copy->bakeMode = m_SharedData->bakeMode;
    copy->lightmapsMode = m_SharedData->lightmapsMode;
    copy->hasShadowMask = m_SharedData->hasShadowMask;
    copy->bakedTextureIDs = m_SharedData->bakedTextureIDs;
    copy->realtimeTextureIDs = m_SharedData->realtimeTextureIDs;
    copy->giSettings = m_SharedData->giSettings;
    // The other owners keep the old block. References taken from m_SharedData before this call may
    // still lead to it, so take them afterwards.
    m_SharedData->Release();
    m_SharedData = copy;
}

void LightmapSettings::SetGISettings(const GISettings& settings)
{
    MakeSharedDataUnique();
    m_SharedData->giSettings = settings;
}

void LightmapSettings::SetLightmapsMode(int mode)
{
    MakeSharedDataUnique();
    m_SharedData->lightmapsMode = mode;
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    // Only the list and its texture IDs change; the scene ranges are left as they are.
    m_Lightmaps = lightmaps;
    RebuildLightmapTextureIDs();
}

void LightmapSettings::RebuildLightmapTextureIDs()
{
    MakeSharedDataUnique();
    bool hasShadowMask = false;
    // Taken after MakeSharedDataUnique, which may have replaced the block. The table gets one
    // entry per lightmap in the same order, so a renderer's baked index also works here.
    dynamic_array<LightmapTextureIDs>& table = m_SharedData->bakedTextureIDs;
    table.clear();
    table.reserve(m_Lightmaps.size());
    for (const LightmapData& lightmap : m_Lightmaps)
        table.push_back(TextureIDsOf(lightmap, hasShadowMask));
    m_SharedData->hasShadowMask = hasShadowMask;
}

void LightmapSettings::SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* entries, int count)
{
    MakeSharedDataUnique();
    m_SharedData->realtimeTextureIDs.clear();
    // A count of zero or less just empties the table, and entries is then not read, so it may be
    // null.
    if (count > 0)
        m_SharedData->realtimeTextureIDs.assign(entries, entries + count);
}

void LightmapSettings::AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    if (lightmaps.empty())
        return;
    // The whole batch is refused, not cut short. With 65530 lightmaps present, 3 more bring the
    // total to 65533 and pass, while 4 more reach 0xFFFE and are refused.
    if (m_Lightmaps.size() + lightmaps.size() >= size_t(kFirstNoLightmapIndex))
    {
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                                 int(lightmaps.size()), kMaxLightmaps));
        return;
    }
    SceneRange range;
    range.sceneHandle = sceneHandle;
    // Both numbers must be taken before the insert: the old size is the index at which this
    // scene's lightmaps start.
    range.first = int32_t(m_Lightmaps.size());
    range.count = int32_t(lightmaps.size());
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    m_LightmapSceneRanges.push_back(range);
    RebuildLightmapTextureIDs();
}

uint64_t LightmapSettings::RemoveSceneLightmaps(int32_t sceneHandle)
{
    // A scene that added no lightmaps has no range, and then nothing moves.
    auto range = std::find_if(m_LightmapSceneRanges.begin(), m_LightmapSceneRanges.end(),
                              [sceneHandle](const SceneRange& r) { return r.sceneHandle == sceneHandle; });
    if (range == m_LightmapSceneRanges.end())
        return kNoLightmapShift;
    const SceneRange removed = *range;
    const bool wasLast = range + 1 == m_LightmapSceneRanges.end();
    // Clamped because SetLightmaps can have put in a shorter list since the range was recorded. A
    // range of 2 from index 3 in a list of 4 erases index 3 alone.
    const size_t end = std::min(m_Lightmaps.size(), size_t(removed.first + removed.count));
    if (size_t(removed.first) < end)
        m_Lightmaps.erase(m_Lightmaps.begin() + removed.first, m_Lightmaps.begin() + end);
    m_LightmapSceneRanges.erase(range);
    // With ranges of 3, 2 and 4 lightmaps starting at 0, 3 and 5, removing the middle one moves
    // the last start from 5 to 3.
    for (SceneRange& later : m_LightmapSceneRanges)
        if (later.first > removed.first)
            later.first -= removed.count;
    RebuildLightmapTextureIDs();
    // In the same example the result says to move indices from 5 on by -2. After the last range
    // there are no lightmaps to move, so no shift is returned.
    return wasLast ? kNoLightmapShift : MakeLightmapShift(-removed.count, uint32_t(removed.first + removed.count));
}

// Decode values -------------------------------------------------------------------------------------

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    // The first lightmap alone decides the values for the whole list, so the others are expected
    // to share its encoding. Without a texture the values are neutral.
    const Texture2D* texture = m_Lightmaps.empty() ? nullptr : m_Lightmaps[0].m_Lightmap.Resolve();
    if (texture == nullptr)
        return Vector4f(1, 1, 0, 0);
    // The sRGB variants apply only when rendering is linear and the texture is also stored with
    // colour space 1. Usage mode 4 and the default ignore this.
    const bool sRGB = GetActiveColorSpace() == kLinearColorSpace && texture->GetStoredColorSpace() == 1;
    switch (texture->GetUsageMode())
    {
        case 2:
        case 5:
        case 9:
            return sRGB ? Vector4f(34.493244f, 2.2f, 0, 1) : Vector4f(5, 1, 0, 1);
        case 1:
        case 7:
            return sRGB ? Vector4f(4.5947938f, 1, 0, 0) : Vector4f(2, 1, 0, 0);
        case 4:
            return Vector4f(2, 1, -1, 0);
        default:
            return Vector4f(1, 1, 0, 0);
    }
}

Vector4f GetRealtimeLightmapDecodeValues()
{
    // The format support picks the first value and the colour space the second: with the format
    // and linear colour the result is (1, 1, 0, 0), without it and in gamma (5, 0.45454547, 0, 0).
    const bool sharedExponent = GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float];
    return Vector4f(sharedExponent ? 1.0f : 5.0f, GetActiveColorSpace() == kGammaColorSpace ? 0.45454547f : 1.0f, 0, 0);
}

int32_t GetTextureIDOrBlack(const Texture2D* texture)
{
    // Falling back to black gives each table entry a usable ID, so a missing texture does not
    // upset the order of the entries.
    return texture != nullptr ? int32_t(texture->GetTextureID()) : int32_t(GetBlackTextureID());
}

// Scene hooks ---------------------------------------------------------------------------------------

void LightmapSettings::OnSceneLoaded(int32_t sceneHandle, const AfterLoadQueue& loadedObjects, int loadMode)
{
    if (loadMode == kSceneLoadSingle || loadMode == kSceneLoadFirstScene)
    {
        m_EnlightenSceneMapping.SetSingleSceneRange(sceneHandle);
        // All lightmaps present now belong to the scene just loaded. Recording them as one range
        // lets a later unload of that scene find and remove them.
        if (!m_Lightmaps.empty())
        {
            SceneRange range;
            range.sceneHandle = sceneHandle;
            range.count = int32_t(m_Lightmaps.size());
            m_LightmapSceneRanges.clear();
            m_LightmapSceneRanges.push_back(range);
        }
    }
    else if (loadMode == kSceneLoadAdditive || loadMode == 5)
    {
        OnAdditiveSceneLoad(sceneHandle, loadedObjects);
    }
    // Comes last so that the GI module is told after the scene mapping has been updated. It is
    // told for each load mode, also those handled by neither branch.
    if (IEnlighten* gi = GetIEnlighten())
        gi->OnSceneLightingLoaded(sceneHandle, loadMode);
}

void LightmapSettings::OnAdditiveSceneLoad(int32_t sceneHandle, const AfterLoadQueue& loadedObjects)
{
    LightmapSettings* loaded = nullptr;
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    for (int list = 0; list < AfterLoadQueue::kListCount; ++list)
        for (const AfterLoadEntry& entry : loadedObjects.GetList(list))
        {
            // An entry may carry only an instance ID; it is then looked up, and skipped if the
            // object no longer exists.
            Object* object = entry.object != nullptr ? entry.object : Object::FindLiveObject(entry.instanceID);
            if (object == nullptr)
                continue;
            // The first settings object other than this one is taken as the loaded scene's.
            // Renderers are just collected here, since the settings may come later in the lists
            // than the renderers.
            if (loaded == nullptr && object != this && object->IsDerivedFrom(LightmapSettings::s_ClassTypeRecord))
                loaded = static_cast<LightmapSettings*>(object);
            else if (object->IsDerivedFrom(Renderer::s_ClassTypeRecord))
                renderers.push_back(static_cast<Renderer*>(object));
        }
    if (loaded == nullptr)
        return;
    EnlightenSceneMapping& loadedMapping = loaded->m_EnlightenSceneMapping;
    if (!loaded->m_Lightmaps.empty() || loadedMapping.HasSystemsOrProbesets())
    {
        if (loaded->GetLightmapsMode() != GetLightmapsMode())
            WarningString(FormatString(
                "The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. "
                "Will use: %s.",
                LightmapsModeName(GetLightmapsMode()), LightmapsModeName(loaded->GetLightmapsMode()),
                LightmapsModeName(GetLightmapsMode())));
        // Both offsets must be read before the appends below, which grow the lists. With 4
        // lightmaps present, a loaded renderer's baked index 1 becomes 5.
        const uint32_t lightmapOffset = uint32_t(m_Lightmaps.size());
        const uint32_t atlasOffset = uint32_t(m_EnlightenSceneMapping.GetSystemAtlases().size());
        if (lightmapOffset != 0 || atlasOffset != 0)
            for (Renderer* renderer : renderers)
            {
                uint16_t baked = renderer->GetLightmapIndex();
                uint16_t realtime = renderer->GetRealtimeLightmapIndex();
                if (baked < kFirstNoLightmapIndex)
                    baked = uint16_t(baked + lightmapOffset);
                if (realtime < kFirstNoLightmapIndex)
                    realtime = uint16_t(realtime + atlasOffset);
                // The baked index goes in the low 16 bits and the realtime index in the high 16,
                // so 5 and 2 give 0x00020005.
                renderer->SetLightmapIndexWord(uint32_t(baked) | uint32_t(realtime) << 16);
            }
        AppendLightmaps(sceneHandle, loaded->m_Lightmaps);
        if (loadedMapping.HasSystemsOrProbesets())
        {
            // A mapping without scene ranges is first given one for its own scene, so that the
            // appended part can be found by this handle on unload.
            if (loadedMapping.GetSceneRanges().empty())
                loadedMapping.SetSingleSceneRange(sceneHandle);
            m_EnlightenSceneMapping.Append(sceneHandle, loadedMapping);
        }
    }
    // Probes are replaced, not merged: the latest loaded scene that has any supplies them all.
    if (loaded->HasLightProbes())
        m_LightProbes = loaded->m_LightProbes;
}

void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle)
{
    uint64_t realtimeShift = kNoLightmapShift;
    // Only a scene with a range in the mapping has realtime systems to remove. The baked lightmaps
    // are handled apart from this, as a scene may have just one of the two.
    if (m_EnlightenSceneMapping.FindSceneRange(sceneHandle) != nullptr)
    {
        realtimeShift = m_EnlightenSceneMapping.RemoveScene(sceneHandle);
        // The scene's systems leave the solver and their data the store.
        if (IEnlighten* gi = GetIEnlighten())
            gi->UpdateSceneSystems(sceneHandle, false, "");
    }
    const uint64_t bakedShift = RemoveSceneLightmaps(sceneHandle);
    // The high half of each word is the distance to move. If both are zero, no index changes and
    // the search through all renderers is saved.
    if ((realtimeShift >> 32) == 0 && (bakedShift >> 32) == 0)
        return;
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfClass(Renderer::s_ClassTypeRecord, renderers, false);
    // The low half is the first index to move, counted before the removal. Lower indices belong to
    // scenes that stay where they were.
    const uint32_t bakedFirst = uint32_t(bakedShift), realtimeFirst = uint32_t(realtimeShift);
    for (Object* object : renderers)
    {
        if (object->IsPersistent())
            continue;
        auto* renderer = static_cast<Renderer*>(object);
        uint16_t baked = renderer->GetLightmapIndex();
        uint16_t realtime = renderer->GetRealtimeLightmapIndex();
        // The two indices are tested separately, since each has its own shift and start. The upper
        // bounds keep the values for no lightmap from being moved.
        if ((bakedShift >> 32) != 0 && baked >= bakedFirst && baked <= LightmapSettings::kMaxLightmaps)
            baked = ShiftIndex(baked, bakedShift);
        if ((realtimeShift >> 32) != 0 && realtime < kFirstNoLightmapIndex && realtime >= realtimeFirst)
            realtime = ShiftIndex(realtime, realtimeShift);
        renderer->SetLightmapIndexWord(uint32_t(baked) | uint32_t(realtime) << 16);
    }
}

void LightmapSettings::OnActiveSceneChanged(int32_t previousScene, int32_t nextScene)
{
    LightmapSettings* previous = SceneLightmapSettings(previousScene);
    LightmapSettings* next = SceneLightmapSettings(nextScene);
    // Without settings on both sides nothing is copied. Equal settings are left alone, since the
    // copy would have the same object as source and target.
    if (previous == nullptr || next == nullptr || previous == next)
        return;
    next->m_LightProbes = previous->m_LightProbes;
    next->m_Lightmaps = previous->m_Lightmaps;
    next->m_LightmapSceneRanges = previous->m_LightmapSceneRanges;
    next->m_EnlightenSceneMapping.CopyFrom(previous->m_EnlightenSceneMapping);
    // The ID table lives in the shared block and was not copied with the list, so it is rebuilt.
    // The next scene keeps its own lightmaps mode and GI settings.
    next->RebuildLightmapTextureIDs();
    // Realtime IDs can't be derived from m_Lightmaps, so they are copied. The reference leads into
    // the previous object's block, which the calls on next do not replace.
    const dynamic_array<LightmapTextureIDs>& realtime = previous->m_SharedData->realtimeTextureIDs;
    next->SetRealtimeLightmapTextureIDs(realtime.data(), int(realtime.size()));
}

LightmapSettings* GetLightmapSettings()
{
    Object* manager = GetGameManagerAt(kLightmapSettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom(LightmapSettings::s_ClassTypeRecord)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

EnlightenSceneMapping* GetEnlightenSceneMapping()
{
    LightmapSettings* settings = GetLightmapSettings();
    // The pointer leads into the settings object and is valid only while that object lives.
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}
