#pragma once

// The engine services' project settings (manager-table slot 21, class 310):
// the services client's master switch, its test overrides, and one record per
// engine service. The services client reads the switch, the overrides and
// the advertising record's switch; the other members are loaded and kept.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"

class FenraConnectSettings;

// The base of the per-service records: "m_Enabled" and the owner.
class BaseConnectSettings
{
public:
    virtual ~BaseConnectSettings() = default;
    virtual void SetOwner(FenraConnectSettings* owner) { m_Owner = owner; }
    // The record's defaults.
    virtual void Reset() {}
    // Before the owner is destroyed.
    virtual void Cleanup() {}

    FenraConnectSettings* GetOwner() const { return m_Owner; }

    bool m_Enabled = false;

private:
    FenraConnectSettings* m_Owner = nullptr;
};

class CrashReportingSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "CrashReportingSettings"; }
    void Reset() override { m_Enabled = false; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_EventUrl;
    core::string m_NativeEventUrl;
};

class FenraPurchasingSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "FenraPurchasingSettings"; }
    void Reset() override;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_TestMode = false;
};

class FenraAnalyticsSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "FenraAnalyticsSettings"; }
    // The three switches; the URLs stay.
    void Reset() override;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
};

class FenraAdsSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "FenraAdsSettings"; }
    void Reset() override;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_GameId;
};

class PerformanceReportingSettings : public BaseConnectSettings
{
public:
    static const char* GetTypeString() { return "PerformanceReportingSettings"; }
    void Reset() override { m_Enabled = false; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class FenraConnectSettings : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // What "m_TestInitMode" asks of the analytics service folder when its handler starts.
    enum TestInitMode : int32_t
    {
        kKeepServiceFolder = 0,
        kDeleteArchivedEvents = 1,
        kDeleteServiceFolder = 2,
    };

    FenraConnectSettings(MemLabelId label, ObjectCreationMode mode);
    // Cleanup on every record first.
    ~FenraConnectSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode) override {}
    // The switches and the init mode; the test URLs stay; then every record's Reset.
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // "m_TestInitMode", other values counting as kKeepServiceFolder.
    TestInitMode GetTestInitMode() const;

    CrashReportingSettings m_CrashReportingSettings;
    FenraPurchasingSettings m_PurchasingSettings;
    FenraAnalyticsSettings m_AnalyticsSettings;
    FenraAdsSettings m_AdsSettings;
    PerformanceReportingSettings m_PerformanceReportingSettings;
    // The five records above, in that order.
    dynamic_array<BaseConnectSettings*> m_ServiceSettings;
    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
    int32_t m_TestInitMode = 0;
};

// The settings of the manager table, or null before the global managers are loaded.
FenraConnectSettings* GetFenraConnectSettings();
