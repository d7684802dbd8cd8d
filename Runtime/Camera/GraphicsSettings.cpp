/*
 * Holds the serialized rendering settings and hands them to the code that asks for them. Class
 * setup installs a service through which the default materials read the loaded settings. A load
 * runs TransferFields, which also deals with older data, and then AwakeAfterLoad, which checks the
 * render pipeline reference. SelectActiveTier and CacheCurrentPlatformDefines then choose which of
 * the loaded tiers and defines are in use; neither choice is part of the transferred data.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include <type_traits>

#include "Runtime/Graphics/Mesh/DefaultMaterialSettingsService.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord GraphicsSettings::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                              .factory = &ObjectFactory<GraphicsSettings>,
                                                              .className = "GraphicsSettings",
                                                              .persistentTypeID = 30,
                                                              .size = sizeof(GraphicsSettings)};

namespace
{
// The loaded settings' answers to the default materials; 0 while none are loaded.
class GraphicsSettingsForMaterials final : public DefaultMaterialSettingsService
{
public:
    // The settings are looked up on each call and not kept, so the service can be installed before
    // they are loaded and follows whatever object the slot holds.
    int CustomRenderPipeline() override
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        return settings != nullptr ? settings->GetCustomRenderPipeline() : 0;
    }
    int SpritesDefaultMaterial() override
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        return settings != nullptr ? settings->GetSpritesDefaultMaterial(false) : 0;
    }
};

// The service keeps no state, so this one static object serves for both installing and
// uninstalling.
GraphicsSettingsForMaterials s_GraphicsSettingsForMaterials;
}  // namespace

void RegisterClass_GraphicsSettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&GraphicsSettings::s_ClassTypeRecord, &GraphicsSettings::InitializeClass, nullptr,
                            &GraphicsSettings::CleanupClass});
}

void GraphicsSettings::InitializeClass()
{
    ServiceRegistry::Install<DefaultMaterialSettingsService>(s_GraphicsSettingsForMaterials);
}

void GraphicsSettings::CleanupClass()
{
    ServiceRegistry::Uninstall<DefaultMaterialSettingsService>(s_GraphicsSettingsForMaterials);
}

// The cast is unchecked: the slot must hold a GraphicsSettings or nothing.
GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetGameManagerAt(kGraphicsSettingsSlot));
}

namespace
{
// Passed to SetVersion in TransferFields. A change to the stored fields that old data must be
// converted for needs a higher number here and a version test there.
constexpr int16_t kGraphicsSettingsVersion = 12;
// Data of this version or older predates the light switches.
constexpr int16_t kLastVersionWithoutLightSwitches = 10;
}

// The strings name the fields in the stored data and are independent of the member names, so
// renaming a member must leave them alone.
template<typename TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(mode, "m_Mode");
    transfer.Transfer(shader, "m_Shader");
}

template<typename TransferFunction>
void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderingPath, "renderingPath");
    transfer.Transfer(hdrMode, "hdrMode");
    transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage");
    transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
    transfer.Transfer(prefer32BitShadowMaps, "prefer32BitShadowMaps");
    transfer.Transfer(enableLPPV, "enableLPPV");
    transfer.Transfer(useHDR, "useHDR", kAlignBytesFlag);
}

// The mask travels as an array of words, not as a plain integer. Bits of 5 are written as the
// array {5}; reading {5, 9} gives 5 and ignores the second word, and reading an empty array gives
// 0.
template<typename TransferFunction>
void ShaderDefineMask::Transfer(TransferFunction& transfer)
{
    dynamic_array<uint32_t> words(kMemTempAlloc);
    words.push_back(bits);
    transfer.TransferSTLStyleArray(words);
    // The mask is stored back only by reading transfers; for the others the member is left
    // untouched.
    if constexpr (TransferFunction::IsReading())
        bits = words.empty() ? 0u : words[0];
}

template<typename TransferFunction>
void PlatformShaderDefines::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(shaderPlatform, "shaderPlatform");
    transfer.Transfer(definesTier[0], "defines_Tier1");
    transfer.Transfer(definesTier[1], "defines_Tier2");
    transfer.Transfer(definesTier[2], "defines_Tier3", kAlignBytesFlag);
}

// The three arrays take the object's memory label; the remaining members start from the defaults
// in the class.
GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(label), m_PreloadedShaders(label),
      m_ShaderDefinesPerShaderCompiler(label)
{
}

GraphicsSettings::~GraphicsSettings() = default;

// The render pipeline reference and the active tier are not touched here either, so a reset object
// keeps both.
void GraphicsSettings::ResetWithContext()
{
    // Only the mode is written, which is why a shader assigned to a feature outlives the reset.
    for (BuiltinShaderSettings* setting : {&m_Deferred, &m_DeferredReflections, &m_ScreenSpaceShadows, &m_LegacyDeferred,
                                           &m_MotionVectors, &m_DepthNormals, &m_LightHalo, &m_LensFlare})
        setting->mode = 1;
    m_PreloadedShaders.clear();
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

// The switches are read into temporaries and stored when they change; the
// lights that read them refresh their colours once the light class exists.
template<typename TransferFunction>
void GraphicsSettings::TransferLightSwitches(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        // The temporaries start from the current values, so a transfer that leaves one unfilled
        // leaves that switch as it was.
        bool linearIntensity = m_LightsUseLinearIntensity;
        bool colorTemperature = m_LightsUseColorTemperature;
        transfer.Transfer(linearIntensity, "m_LightsUseLinearIntensity");
        transfer.Transfer(colorTemperature, "m_LightsUseColorTemperature");
        m_LightsUseLinearIntensity = linearIntensity;
        m_LightsUseColorTemperature = colorTemperature;
    }
    else
    {
        transfer.Transfer(m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
        transfer.Transfer(m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
    }
}

template<typename TransferFunction>
void GraphicsSettings::TransferFields(TransferFunction& transfer)
{
    // Decided at compile time, so the other transfer types need no SetVersion at all.
    constexpr bool kVersioned = std::is_same_v<TransferFunction, TypeTreeBuildTransfer> ||
                                std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    if constexpr (kVersioned)
        transfer.SetVersion(kGraphicsSettingsVersion);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_ScreenSpaceShadows, "m_ScreenSpaceShadows");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    // Depth-normals come before motion vectors here, the reverse of the members. The calls fix the
    // stored order: a reader that goes by position would exchange the two settings if these lines
    // were swapped to match the class.
    transfer.Transfer(m_DepthNormals, "m_DepthNormals");
    transfer.Transfer(m_MotionVectors, "m_MotionVectors");
    transfer.Transfer(m_LightHalo, "m_LightHalo");
    transfer.Transfer(m_LensFlare, "m_LensFlare");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders", kAlignBytesFlag);
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders", kAlignBytesFlag);
    transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
    transfer.Transfer(m_CustomRenderPipeline, "m_CustomRenderPipeline");
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
    transfer.Transfer(m_TransparencySortAxis, "m_TransparencySortAxis");
    // The stored names count from one and the array from zero, so index 0 is Tier1.
    transfer.Transfer(m_TierSettings[0], "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings[1], "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings[2], "m_TierSettings_Tier3");
    transfer.Transfer(m_ShaderDefinesPerShaderCompiler, "m_ShaderDefinesPerShaderCompiler", kAlignBytesFlag);
    TransferLightSwitches(transfer);
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // Runs after the switches were transferred, so that it has the last word: data of version
        // 10 ends with both off whatever they held before, while data of version 11 keeps what was
        // read.
        if (transfer.IsVersionAtMost(kLastVersionWithoutLightSwitches))
        {
            m_LightsUseLinearIntensity = false;
            m_LightsUseColorTemperature = false;
        }
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(GraphicsSettings, GlobalGameManager)

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSetting(int kind) const
{
    // The kind is no index into the members: legacy deferred is kind 2 and screen-space shadows
    // kind 3, but the members stand the other way round. The deferred kind, 0, has no case of its
    // own and arrives through the default.
    switch (kind)
    {
    case kBuiltinShaderDeferredReflections: return m_DeferredReflections;
    case kBuiltinShaderLegacyDeferred: return m_LegacyDeferred;
    case kBuiltinShaderScreenSpaceShadows: return m_ScreenSpaceShadows;
    case kBuiltinShaderDepthNormals: return m_DepthNormals;
    case kBuiltinShaderMotionVectors: return m_MotionVectors;
    case kBuiltinShaderLightHalo: return m_LightHalo;
    case kBuiltinShaderLensFlare: return m_LensFlare;
    default: return m_Deferred;
    }
}

// The answer is an instance id; the material itself is neither resolved nor loaded here.
int GraphicsSettings::GetSpritesDefaultMaterial(bool noDefault) const
{
    return noDefault ? 0 : m_SpritesDefaultMaterial.instanceID;
}

const TierGraphicsSettings& GraphicsSettings::GetTierSettings(int tier) const
{
    // An out-of-range tier falls back to the first one and not to the nearest: 3 gives tier 0, not
    // tier 2.
    return m_TierSettings[tier >= 0 && tier < 3 ? tier : 0];
}

// The base class awakes first. The reference is then judged by class alone, and an id of 0 means
// that no pipeline is set, so there is nothing to check.
void GraphicsSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    const int pipeline = m_CustomRenderPipeline.instanceID;
    if (pipeline == 0)
        return;
    // The class as loaded, else as stored: the check loads nothing.
    PathNamePersistentManager* persistent = GetPathNamePersistentManagerPtr();
    // A live object tells its own class. For one that is not loaded, the persistent manager is
    // asked for the class stored under the id.
    const Object* live = Object::FindLiveObject(pipeline);
    const ClassTypeRecord* type = live != nullptr         ? live->GetClassTypeRecord()
                                  : persistent != nullptr ? persistent->GetSerializedClassType(pipeline)
                                                          : nullptr;
    // A reference whose class cannot be found out is kept, since nothing shows it to be wrong.
    // Deriving from ScriptBehaviour is all that is asked of a pipeline here.
    if (type == nullptr || type->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
        return;
    // The file asked for is the one holding these settings, not the one holding the referenced
    // object. Without a persistent manager the name in the message is empty.
    const core::string file = persistent != nullptr ? persistent->GetFileNameInMessagesOf(GetInstanceID()) : core::string();
    ErrorStringWithInstanceID(FormatString("The graphics settings of '%s' name a %s as their render pipeline, which is "
                                           "no render pipeline asset: the built-in render loops draw.",
                                           file.c_str(), type->className),
                              GetInstanceID());
    // From here on GetCustomRenderPipeline answers 0, the same as if no pipeline had been set.
    m_CustomRenderPipeline.instanceID = 0;
}

void GraphicsSettings::SetTierSettings(int tier, const TierGraphicsSettings& settings)
{
    m_TierSettings[tier >= 0 && tier < 3 ? tier : 0] = settings;
}

// The range is enforced when storing, so m_ActiveTier always holds 0, 1 or 2 after this call.
void GraphicsSettings::SelectActiveTier(int tier)
{
    m_ActiveTier = tier >= 0 && tier < 3 ? tier : 0;
}

// The entry is copied, so later changes to the list do not reach the defines in use until this is
// called again. With two entries for one platform the earlier one counts.
void GraphicsSettings::CacheCurrentPlatformDefines(int32_t shaderPlatform)
{
    for (const PlatformShaderDefines& defines : m_ShaderDefinesPerShaderCompiler)
    {
        if (defines.shaderPlatform == shaderPlatform)
        {
            m_CurrentDefines = defines;
            return;
        }
    }
}

void GraphicsSettings::WarmUpPreloadedShaders()
{
    for (const auto& reference : m_PreloadedShaders)
    {
        Object* collection = reference.Resolve();
        // The class check comes before the cast; a reference that resolves to nothing or to
        // another class is passed over and the loop goes on.
        if (collection != nullptr && collection->IsDerivedFrom(ShaderVariantCollection::s_ClassTypeRecord))
            static_cast<ShaderVariantCollection*>(collection)->WarmUp();
    }
}
