#include "Runtime/FenraConnect/FenraConnectClient.h"

#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "Platform/Host/Clock.h"
#include "Platform/Host/HostFacts.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Version.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/FenraConnect/FenraConnectSettings.h"
#include "Runtime/FenraConnect/JsonRecordText.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::Connect
{
using CloudWebService::CloudServiceEvent;
using CloudWebService::QueuedEvent;

namespace
{
FenraConnectClient* s_Client = nullptr;

constexpr int32_t kDefaultRunningIntervalSeconds = 3600;
// The iPhone player's platform name and number in the common header.
constexpr const char* kPlatformName = "iPhonePlayer";
constexpr int32_t kPlatformId = 8;

// "appInstall": the engine and application versions.
class AppInstallEvent : public CloudServiceEvent
{
public:
    AppInstallEvent() : CloudServiceEvent("appInstall", QueuedEvent::kCloseContainer) {}
    void WriteMembers(JsonWriteTransfer& transfer) const override
    {
        CloudServiceEvent::WriteMembers(transfer);
        core::string engineVersion(FENRA_VERSION);
        transfer.Transfer(engineVersion, "fenra_ver");
        core::string applicationVersion = GetPlayerSettingsIfExists() != nullptr ? GetPlayerSettings().GetValues().bundleVersion
                                                                                 : core::string();
        transfer.Transfer(applicationVersion, "app_ver");
    }
};

// "appRunning": the session's time so far and the zone's offset.
class AppRunningEvent : public CloudServiceEvent
{
public:
    explicit AppRunningEvent(uint64_t durationSeconds) : CloudServiceEvent("appRunning", 0), m_Duration(durationSeconds)
    {
    }
    void WriteMembers(JsonWriteTransfer& transfer) const override
    {
        CloudServiceEvent::WriteMembers(transfer);
        uint64_t duration = m_Duration;
        transfer.Transfer(duration, "duration");
        int32_t offset = GetLocalTimeOffsetMilliseconds();
        transfer.Transfer(offset, "local_time_offset");
    }

private:
    uint64_t m_Duration;
};

void ClientPlayerLoopStep()
{
    if (s_Client != nullptr)
        s_Client->PlayerLoopStep();
}

void InitializeConnectModule()
{
    CreateFenraConnectClient();
}

void CleanupConnectModule()
{
    DestroyFenraConnectClient();
}

void ConnectBindings()
{
}
}

template<typename TransferFunction>
void CommonHeader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(appid, "appid");
    transfer.Transfer(sdk_ver, "sdk_ver");
    transfer.Transfer(platform, "platform");
    transfer.Transfer(platformid, "platformid");
    transfer.Transfer(localprojectid, "localprojectid");
    transfer.Transfer(debug_device, "debug_device");
    transfer.Transfer(userid, "userid");
    transfer.Transfer(service_disabled, "service_disabled");
    transfer.Transfer(sessionid, "sessionid");
    transfer.Transfer(session_count, "session_count");
    transfer.Transfer(deviceid, "deviceid");
    transfer.Transfer(build_guid, "build_guid");
}

bool ResolveTransition(int32_t current, int32_t requested, bool configEnabled, bool configured, bool newSession,
                       int32_t& resolved)
{
    resolved = requested;
    if (requested == current)
        return false;
    if (current == kUninitialized || current == kStopped)
        return requested == kInitialized;
    if (current == kInitialized && requested == kPaused)
        return false;
    if (current == kInitialized && requested == kRunning)
        resolved = kConfiguring;
    else if (current == kConfiguring && requested == kRunning && !configEnabled)
        resolved = kPaused;
    else if (current == kPaused && requested == kRunning && !(configured && !newSession))
        resolved = kConfiguring;
    return true;
}

FenraConnectClient::FenraConnectClient()
{
    UpdateDeviceStatsService();
}

FenraConnectClient::~FenraConnectClient()
{
    Shutdown();
    ReleasePendingEvents(false);
}

void FenraConnectClient::SetState(int32_t state)
{
    int32_t current = m_State.load(std::memory_order_acquire);
    while (!m_State.compare_exchange_weak(current, state, std::memory_order_acq_rel))
    {
    }
}

bool FenraConnectClient::RequestState(int32_t requested)
{
    if (m_InTransition)
        return false;
    m_InTransition = true;
    int32_t resolved = requested;
    const bool accepted = ResolveTransition(GetState(), requested, m_ConfigEnabled, m_Configured, m_NewSession, resolved);
    if (accepted)
        EnterState(resolved);
    m_InTransition = false;
    return accepted;
}

void FenraConnectClient::EnterState(int32_t state)
{
    switch (state)
    {
        case kInitialized: OnEnterInitialized(); break;
        case kConfiguring: OnEnterConfiguring(); break;
        case kRunning: OnEnterRunning(); break;
        case kPaused: OnEnterPaused(); break;
        case kStopped: OnEnterStopped(); break;
        default: break;
    }
}

void FenraConnectClient::OnSessionStateChanged(int32_t sessionState, uint64_t sessionId)
{
    if (sessionState == kSessionPaused)
    {
        RequestState(kPaused);
        return;
    }
    if (sessionState == kSessionStopped)
    {
        Shutdown();
        return;
    }
    const core::string id = FormatString("%llu", static_cast<unsigned long long>(sessionId));
    m_NewSession = id != m_CommonHeader.sessionid;
    m_CommonHeader.sessionid = id;
    const int32_t state = GetState();
    if ((state == kUninitialized || state == kStopped) && !InitializeFromSettings())
        return;
    RequestState(kRunning);
}

bool FenraConnectClient::InitializeFromSettings()
{
    FenraConnectSettings* settings = GetFenraConnectSettings();
    if (settings == nullptr)
        return false;
    core::string configUrl(kMemString);
    core::string eventUrl(kMemString);
    int32_t initMode = 0;
    if (settings->m_TestMode)
    {
        configUrl = settings->m_TestConfigUrl;
        eventUrl = settings->m_TestEventUrl;
        initMode = settings->GetTestInitMode();
    }
    else if (IsBatchMode())
    {
        return false;
    }
    if (!configUrl.empty())
        m_ConfigUrlOverride = configUrl;
    if (!eventUrl.empty())
    {
        m_EventUrlOverride = eventUrl;
        m_NewEventUrlOverride = eventUrl;
    }
    PlayerSettings* player = GetPlayerSettingsIfExists();
    core::string cloudProjectId = player != nullptr ? player->GetValues().cloudProjectId : core::string();
    core::string localProjectId = player != nullptr ? GUIDToString(player->GetValues().productGUID) : core::string();
    Initialize(cloudProjectId, localProjectId, initMode);
    return true;
}

void FenraConnectClient::Initialize(const core::string& cloudProjectId, const core::string& localProjectId,
                                    int32_t initFlags)
{
    m_AppId = cloudProjectId.empty() ? FormatString("local.%s", localProjectId.c_str()) : cloudProjectId;
    m_CloudProjectId = cloudProjectId;
    m_LocalProjectId = localProjectId;
    m_InitFlags = initFlags;
    RequestState(kInitialized);
}

core::string FenraConnectClient::GetDeviceIdentifier() const
{
    if (m_Config.limit_user_tracking)
        return core::string("unknown");
    return core::string(PlatformHost::GetHostMachineIdentifier());
}

void FenraConnectClient::OnEnterInitialized()
{
    UpdateDeviceStatsService();
    m_CommonHeader.deviceid = GetDeviceIdentifier();
    BuildSettings* build = GetBuildSettingsIfExists();
    m_CommonHeader.build_guid = build != nullptr ? GUIDToString(build->GetValues().buildGUID) : core::string();

    SetState(kInitialized);
    m_Configured = false;
    m_CommonHeader.appid = m_AppId;
    m_CommonHeader.sdk_ver = FormatString("u%s", FENRA_VERSION);
    m_CommonHeader.platform = kPlatformName;
    m_CommonHeader.platformid = kPlatformId;
    m_CommonHeader.localprojectid = m_LocalProjectId;
    m_CommonHeader.debug_device = build != nullptr && build->GetValues().isDebugBuild;
    m_CommonHeader.service_disabled = !IsAnyServiceEnabled();
    m_UseFileStorage = !GetPersistentDataPath().empty();
    if (m_Handler == nullptr)
    {
        CloudWebServicesManager* manager = GetCloudWebServicesManager();
        m_Handler = manager != nullptr ? manager->GetOrCreateHandler(CloudWebService::kCloudServiceAnalytics) : nullptr;
        if (m_Handler != nullptr)
            m_Handler->Retain();
    }
    if (m_Handler != nullptr)
    {
        m_Handler->Initialize(m_AppId, uint32_t(m_InitFlags));
        m_Handler->SetListener(this);
    }
}

void FenraConnectClient::OnEnterConfiguring()
{
    const int32_t previous = GetState();
    SetState(kConfiguring);
    if (previous == kPaused && !m_Configured)
        return;
    m_Configured = false;
    if (m_Handler != nullptr)
        m_Handler->ReadFileAsync(core::string("config"));
}

void FenraConnectClient::ApplyConfig(const ConfigValue& config)
{
    if (&config != &m_Config)
        m_Config = config;
    m_ConfigEnabled = m_Config.enabled;
    if (!m_ConfigEnabled)
        ReleasePendingEvents(false);
    if (m_Config.protocol_version >= 0)
        m_ProtocolVersion = m_Config.protocol_version;
    m_RunningIntervalIndex = 0;
    m_RunningIntervalSeconds = m_Config.app_running_timeout_in_sec.empty() ? kDefaultRunningIntervalSeconds
                                                                           : m_Config.app_running_timeout_in_sec[0];
    m_Configured = true;
    if (GetState() == kConfiguring)
        RequestState(kRunning);
}

void FenraConnectClient::FillDispatchConfig()
{
    const GroupingConfig& grouping = m_Config.session.grouping;
    m_DispatchConfig.protocol1Url = !m_EventUrlOverride.empty() ? m_EventUrlOverride : m_Config.events_end_point;
    m_DispatchConfig.protocol2Url = !m_NewEventUrlOverride.empty() ? m_NewEventUrlOverride
                                                                   : m_Config.events_new_end_point;
    m_DispatchConfig.protocol = m_BaseProtocolVersion != 0 ? 2 : 1;
    m_DispatchConfig.maxEventsInGroup = int32_t(grouping.max_num_in_group);
    m_DispatchConfig.archivedSessionExpirySeconds = int32_t(grouping.archived_session_expiry_time_in_sec);
    m_DispatchConfig.maxContinuousRequests = int32_t(grouping.max_continuous_request);
    m_DispatchConfig.continuousRequestTimeoutSeconds = int32_t(grouping.max_continuous_request_timeout_in_sec);
    m_DispatchConfig.retryWaitSeconds = m_Config.session.dispatch_retry_in_sec;
}

void FenraConnectClient::OnEnterRunning()
{
    SetState(kRunning);
    const bool newSession = m_NewSession;
    if (m_Handler != nullptr)
    {
        if (newSession)
            m_Handler->ResetDispatchRetry();
        core::string header(kMemString);
        CloudWebService::WriteRecordToJson(m_CommonHeader, header);
        const GroupingConfig& grouping = m_Config.session.grouping;
        m_Handler->StartEventSession(header, int32_t(grouping.max_num_in_queue), int32_t(grouping.max_timeout_in_sec));
        dynamic_array<HeaderHelper::Entry> headers(kMemTempAlloc);
        if (m_CommonHeader.debug_device)
        {
            headers.emplace_back();
            headers.back().name = "debug_device";
            headers.back().value = "true";
        }
        FillDispatchConfig();
        m_Handler->StartDispatching(m_DispatchConfig, headers);
    }
    if (newSession)
    {
        SendNamedEvent("appStart", QueuedEvent::kCloseContainer);
        if (!m_AppInstalled)
        {
            AppInstallEvent install;
            SendEvent(install, QueuedEvent::kCloseContainer);
            m_AppInstalled = true;
        }
    }
    ReleasePendingEvents(true);
    m_NewSession = false;
}

void FenraConnectClient::OnLeaveRunning()
{
    SendAppRunningEvent();
}

void FenraConnectClient::OnEnterPaused()
{
    OnLeaveRunning();
    SetState(kPaused);
    if (m_Handler != nullptr)
    {
        m_Handler->Flush();
        m_Handler->PauseEventSession(true);
    }
}

void FenraConnectClient::OnEnterStopped()
{
    if (GetState() == kRunning)
        OnLeaveRunning();
    SendNamedEvent("appStop", QueuedEvent::kCloseContainer);
    if (m_Handler != nullptr)
        m_Handler->Flush();
    SetState(kStopped);
    if (m_Handler != nullptr)
    {
        m_Handler->StopEventSession();
        m_Handler->StopDispatching();
    }
}

bool FenraConnectClient::Shutdown()
{
    if (GetState() == kUninitialized || m_Handler == nullptr || m_InTransition)
        return false;
    RequestState(kStopped);
    m_Handler->Release();
    m_Handler = nullptr;
    return true;
}

void FenraConnectClient::SendNamedEvent(const char* name, int32_t flags)
{
    CloudServiceEvent event(name, flags);
    SendEvent(event, flags);
}

void FenraConnectClient::SendAppRunningEvent()
{
    // The session's elapsed time comes from the session tracker, which keeps it.
    AppRunningEvent event(0);
    SendEvent(event, 0);
}

bool FenraConnectClient::SendEvent(CloudServiceEvent& event, int32_t flags)
{
    if (!IsAnyServiceEnabled() || !m_Config.enabled)
        return false;
    QueuedEvent* record = QueuedEvent::Create();
    const uint64_t timeSinceStart = uint64_t(PlatformHost::GetTimeSinceStartup() * 1000000.0);
    event.SetTimes(GetWallClockMilliseconds(), timeSinceStart - m_StartTimeMicroseconds);
    event.ToJson(record->eventText, uint32_t(m_ProtocolVersion), m_ServiceName);
    record->flags = event.GetContainerFlags();
    if (m_ProtocolVersion != m_BaseProtocolVersion)
        record->formatCode = m_ProtocolVersion != 0 ? CloudWebService::kEventFormatLines
                                                    : CloudWebService::kEventFormatGrouped;
    return PostEvent(record, flags);
}

bool FenraConnectClient::PostEvent(QueuedEvent* record, int32_t flags)
{
    if (m_Handler != nullptr && ((flags & 1) != 0 || GetState() == kRunning))
    {
        const bool queued = m_Handler->QueueEvent(record);
        record->Release();
        return queued;
    }
    Mutex::AutoLock lock(m_PendingLock);
    m_PendingEvents.push_back(record);
    return true;
}

void FenraConnectClient::ReleasePendingEvents(bool queue)
{
    Mutex::AutoLock lock(m_PendingLock);
    for (QueuedEvent* record : m_PendingEvents)
    {
        if (queue && m_Handler != nullptr)
            m_Handler->QueueEvent(record);
        record->Release();
    }
    m_PendingEvents.clear();
}

size_t FenraConnectClient::GetPendingEventCount()
{
    Mutex::AutoLock lock(m_PendingLock);
    return m_PendingEvents.size();
}

uint64_t FenraConnectClient::GetWallClockMilliseconds()
{
    const double now = PlatformHost::GetTimeSinceStartup();
    if (!m_WallClockRead)
    {
        m_WallClockRead = true;
        m_WallClockStartSeconds = now;
        timeval wall{};
        m_WallClockMilliseconds = gettimeofday(&wall, nullptr) == 0
                                      ? uint64_t(wall.tv_sec) * 1000 + uint64_t(wall.tv_usec) / 1000
                                      : 0;
    }
    return m_WallClockMilliseconds + uint64_t((now - m_WallClockStartSeconds) * 1000.0);
}

void FenraConnectClient::SetServiceEnabled(const char* name, bool enabled)
{
    auto found = std::find_if(m_EnabledServices.begin(), m_EnabledServices.end(),
                              [name](const core::string& service) { return std::strcmp(service.c_str(), name) == 0; });
    if (found == m_EnabledServices.end() && enabled)
    {
        m_EnabledServices.push_back(core::string(name));
        ++m_EnabledServiceCount;
    }
    else if (found != m_EnabledServices.end() && !enabled)
    {
        m_EnabledServices.erase(found);
        if (m_EnabledServiceCount != 0)
            --m_EnabledServiceCount;
    }
}

void FenraConnectClient::UpdateDeviceStatsService()
{
    FenraConnectSettings* settings = GetFenraConnectSettings();
    SetServiceEnabled("deviceStats",
                      m_DeviceStatsWanted && m_Config.enabled && settings != nullptr && settings->m_Enabled);
}

void FenraConnectClient::PlayerLoopStep()
{
    if (m_PeriodicRunningReport && GetState() == kRunning)
        UpdateRunningTimer(uint32_t(PlatformHost::GetTimeSinceStartup()));
}

void FenraConnectClient::UpdateRunningTimer(uint32_t now)
{
    if (m_LastRunningReportSeconds == 0)
    {
        m_LastRunningReportSeconds = now;
        return;
    }
    if (int64_t(now) - int64_t(m_LastRunningReportSeconds) < m_RunningIntervalSeconds)
        return;
    const dynamic_array<int32_t>& intervals = m_Config.app_running_timeout_in_sec;
    if (m_RunningIntervalIndex + 1 < intervals.size())
        ++m_RunningIntervalIndex;
    m_RunningIntervalSeconds = intervals.empty() ? kDefaultRunningIntervalSeconds : intervals[m_RunningIntervalIndex];
    m_LastRunningReportSeconds = now;
    SendAppRunningEvent();
}

void FenraConnectClient::OnFileDownloaded(const core::string&, const core::string&, bool, int32_t)
{
}

void FenraConnectClient::OnFileRead(const core::string&, const core::string&, bool)
{
}

FenraConnectClient* GetFenraConnectClient()
{
    return s_Client;
}

void CreateFenraConnectClient()
{
    if (s_Client != nullptr)
        return;
    s_Client = FENRA_NEW(FenraConnectClient, kMemCloudService)();
    GetPlayerLoopCallbacks().slots[kPlayerLoopServicesClientUpdate] = &ClientPlayerLoopStep;
}

void DestroyFenraConnectClient()
{
    if (s_Client == nullptr)
        return;
    GetPlayerLoopCallbacks().slots[kPlayerLoopServicesClientUpdate] = nullptr;
    FENRA_DELETE(s_Client, kMemCloudService);
    s_Client = nullptr;
}

int32_t GetLocalTimeOffsetMilliseconds()
{
    const time_t now = std::time(nullptr);
    tm local{};
    tm universal{};
    localtime_r(&now, &local);
    gmtime_r(&now, &universal);
    return int32_t(std::difftime(std::mktime(&universal), std::mktime(&local)) * 1000.0);
}
}

void RegisterModule_FenraConnect()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&FenraEngine::Connect::InitializeConnectModule);
    callbacks.bindings.Register(&FenraEngine::Connect::ConnectBindings);
    callbacks.cleanup.Register(&FenraEngine::Connect::CleanupConnectModule);
}
