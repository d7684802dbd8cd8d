#include "Runtime/FenraConnect/FenraConnectSettings.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord FenraConnectSettings::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                                  .factory = &ObjectFactory<FenraConnectSettings>,
                                                                  .className = "FenraConnectSettings",
                                                                  .module = "Core",
                                                                  .persistentTypeID = 310,
                                                                  .size = sizeof(FenraConnectSettings)};

void RegisterClass_FenraConnectSettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&FenraConnectSettings::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

FenraConnectSettings* GetFenraConnectSettings()
{
    return static_cast<FenraConnectSettings*>(GetGameManagerAt(kConnectSettingsSlot));
}

template<typename TransferFunction>
void CrashReportingSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_EventUrl, "m_EventUrl");
    transfer.Transfer(m_NativeEventUrl, "m_NativeEventUrl");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

void FenraPurchasingSettings::Reset()
{
    m_Enabled = false;
    m_TestMode = false;
}

template<typename TransferFunction>
void FenraPurchasingSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
}

void FenraAnalyticsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
}

template<typename TransferFunction>
void FenraAnalyticsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    transfer.Align();
}

void FenraAdsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_GameId.clear();
}

template<typename TransferFunction>
void FenraAdsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_GameId, "m_GameId");
}

template<typename TransferFunction>
void PerformanceReportingSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

FenraConnectSettings::FenraConnectSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ServiceSettings(label)
{
    for (BaseConnectSettings* record :
         {static_cast<BaseConnectSettings*>(&m_CrashReportingSettings), static_cast<BaseConnectSettings*>(&m_PurchasingSettings),
          static_cast<BaseConnectSettings*>(&m_AnalyticsSettings), static_cast<BaseConnectSettings*>(&m_AdsSettings),
          static_cast<BaseConnectSettings*>(&m_PerformanceReportingSettings)})
    {
        m_ServiceSettings.push_back(record);
        record->SetOwner(this);
    }
}

FenraConnectSettings::~FenraConnectSettings()
{
    for (BaseConnectSettings* record : m_ServiceSettings)
        record->Cleanup();
}

void FenraConnectSettings::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = kKeepServiceFolder;
    for (BaseConnectSettings* record : m_ServiceSettings)
        record->Reset();
}

FenraConnectSettings::TestInitMode FenraConnectSettings::GetTestInitMode() const
{
    if (m_TestInitMode == kDeleteArchivedEvents || m_TestInitMode == kDeleteServiceFolder)
        return TestInitMode(m_TestInitMode);
    return kKeepServiceFolder;
}

template<typename TransferFunction>
void FenraConnectSettings::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    transfer.Transfer(m_TestInitMode, "m_TestInitMode");
    transfer.Align();
    transfer.Transfer(m_CrashReportingSettings, "CrashReportingSettings");
    transfer.Transfer(m_PurchasingSettings, "FenraPurchasingSettings");
    transfer.Transfer(m_AnalyticsSettings, "FenraAnalyticsSettings");
    transfer.Transfer(m_AdsSettings, "FenraAdsSettings");
    transfer.Transfer(m_PerformanceReportingSettings, "PerformanceReportingSettings");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(FenraConnectSettings, GlobalGameManager)
