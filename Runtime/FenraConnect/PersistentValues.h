#pragma once

// What the services client remembers across runs: whether the application
// was installed, the engine and application versions and the device
// description it last reported, and the ETag of the last configuration. Kept
// as one JSON object, in the analytics service folder's "values" file, or in
// the preference "fenra.analytics_values" without a persistent data folder.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

namespace FenraEngine::Connect
{
inline constexpr const char* kAnalyticsValuesPref = "fenra.analytics_values";
inline constexpr const char* kValuesFileName = "values";

class BasePersistentValues
{
public:
    virtual ~BasePersistentValues() = default;
    virtual void Reset()
    {
        m_AppInfoHash = 0;
        m_AppInstalled = false;
        m_ConfigETag.clear();
    }
    // A missing member keeps the field.
    virtual void ReadFromJson(const core::string& text) = 0;
    virtual void WriteToJson(core::string& text) = 0;

    core::string m_ConfigETag{kMemString};
    core::string m_EngineVersion{kMemString};
    core::string m_AppVersion{kMemString};
    uint32_t m_AppInfoHash = 0;
    bool m_AppInstalled = false;
};

class PersistentValues : public BasePersistentValues
{
public:
    void Reset() override
    {
        BasePersistentValues::Reset();
        m_CustomEventTime = 0;
        m_CustomEventCount = 0;
    }
    void ReadFromJson(const core::string& text) override;
    void WriteToJson(core::string& text) override;

    // The stored form's members, in order.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConfigETag, "config_etag");
        transfer.Transfer(m_AppInfoHash, "app_info_hash");
        transfer.Transfer(m_AppInstalled, "app_installed");
        transfer.Transfer(m_EngineVersion, "engine_ver");
        transfer.Transfer(m_AppVersion, "app_ver");
        transfer.Transfer(m_CustomEventTime, "custom_event_time");
        transfer.Transfer(m_CustomEventCount, "custom_event_count");
    }

    uint64_t m_CustomEventTime = 0;
    uint32_t m_CustomEventCount = 0;
};
}
