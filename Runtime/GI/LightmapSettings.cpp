#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/GI/LightProbes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"

constinit ClassTypeRecord LightmapSettings::s_ClassTypeRecord{.base = &LevelGameManager::s_ClassTypeRecord,
                                                              .factory = &ObjectFactory<LightmapSettings>,
                                                              .className = "LightmapSettings",
                                                              .persistentTypeID = 157,
                                                              .size = sizeof(LightmapSettings)};

namespace
{
constexpr int16_t kGISettingsVersion = 2;
}

template<typename TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(kGISettingsVersion); })
        transfer.SetVersion(kGISettingsVersion);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    uint32_t mode = m_EnvironmentLightingMode;
    // Baked environment lighting without baked lightmaps is stored as realtime.
    if constexpr (std::is_same_v<TransferFunction, StreamWriteTransfer>)
    {
        if (mode == 1 && !m_EnableBakedLightmaps)
            mode = 0;
    }
    transfer.Transfer(mode, "m_EnvironmentLightingMode");
    m_EnvironmentLightingMode = mode;
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps", kAlignBytesFlag);
}

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

void RegisterClass_LightmapSettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&LightmapSettings::s_ClassTypeRecord});
}

void LightmapSettings::ResetToDefaults()
{
    LevelGameManager::ResetToDefaults();
    m_UseShadowmask = true;
    m_GISettings = GISettings();
}

LightProbes* LightmapSettings::GetLightProbes() const
{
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
    return probes != nullptr && probes->GetCellCount() > 0;
}

template<typename TransferFunction>
void LightmapSettings::TransferFields(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(kVersion); })
        transfer.SetVersion(kVersion);
    PPtr<LightProbes> probes(m_LightProbes);
    transfer.Transfer(probes, "m_LightProbes");
    m_LightProbes = probes.GetInstanceID();
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode", kAlignBytesFlag);
        transfer.Transfer(m_GISettings, "m_GISettings");
        transfer.Transfer(m_UseShadowmask, "m_UseShadowmask");
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(LightmapSettings, LevelGameManager)

LightmapSettings* GetLightmapSettings()
{
    Object* manager = GetGameManagerAt(kLightmapSettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom(LightmapSettings::s_ClassTypeRecord)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}
