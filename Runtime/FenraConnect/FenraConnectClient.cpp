/*
 * Runs the player's analytics client: a state machine that follows the session, obtains a
 * configuration and then sends events through a service handler. Session changes ask RequestState
 * for a state; ResolveTransition accepts, redirects or refuses it, and the OnEnter methods do the
 * work. While configuring, the configuration file is read, a download is requested and the file is
 * read again, with main-thread jobs taking over after each read. SendEvent turns events into
 * records that go to the handler or wait in m_PendingEvents until the client runs. The received
 * configuration, the saved values and the pending list each have their own mutex.
 */
#include "Runtime/FenraConnect/FenraConnectClient.h"

#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Version.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/FenraConnect/ConnectPlatformService.h"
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
using CloudWebService::QueuedEvent;

namespace
{
// Owned by CreateFenraConnectClient and DestroyFenraConnectClient, and null outside that span.
FenraConnectClient* s_Client = nullptr;
// Numbers the clients of the process, so that a main-thread job queued for
// one client never runs on the next.
uintptr_t s_ClientGeneration = 0;

// One hour, used when the configuration lists no intervals.
constexpr int32_t kDefaultRunningIntervalSeconds = 3600;
// The iPhone player's platform name and number in the common header.
constexpr const char* kPlatformName = "iPhonePlayer";
constexpr uint32_t kPlatformId = 8;

FenraConnectClient* ClientOfGeneration(void* generation)
{
    // The pointer carries a number and is never dereferenced. A job queued for client 1 gets null
    // once client 2 exists, and also after client 1 is destroyed, because s_Client is null then.
    return reinterpret_cast<uintptr_t>(generation) == s_ClientGeneration ? s_Client : nullptr;
}

void ClientPlayerLoopStep()
{
    if (s_Client != nullptr)
        s_Client->PlayerLoopStep();
}

void OnSessionStateChangedEntry(void* client, int32_t state, uint64_t sessionId, uint64_t elapsedMs)
{
    static_cast<FenraConnectClient*>(client)->OnSessionStateChanged(state, sessionId, elapsedMs);
}

void InitializeConnectModule()
{
    CreateFenraConnectService();
    CreateFenraConnectClient();
}

void CleanupConnectModule()
{
    // The client goes first: if it is still running, its shutdown sends a last running report that
    // reads the elapsed time from the service.
    DestroyFenraConnectClient();
    DestroyFenraConnectService();
}

void ConnectBindings()
{
}
}

// Carries copies of the address and body, so RequestConfigJob needs no access to the client. Once
// scheduled, the job owns the request and deletes it.
struct FenraConnectClient::ConfigRequest
{
    CloudWebService::CloudServiceHandler* handler;
    core::string url;
    core::string body;
};

// Decides a transition without changing any state. The value in resolved counts only when the
// result is true, and it may differ from the requested state.
bool ResolveTransition(int32_t current, int32_t requested, bool configEnabled, bool configured, bool newSession,
                       int32_t& resolved)
{
    resolved = requested;
    if (requested == current)
        return false;
    // A client that is not initialized or has stopped must pass through kInitialized before
    // anything else.
    if (current == kUninitialized || current == kStopped)
        return requested == kInitialized;
    if (current == kInitialized && requested == kPaused)
        return false;
    // A request to run is redirected in three cases. From kInitialized a configuration must come
    // first; from kConfiguring a disabled configuration ends in kPaused; from kPaused the client
    // configures again unless a configuration was applied and the session is the same. So paused,
    // configured and same session goes straight to kRunning, while a new session goes to
    // kConfiguring.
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
    // The advertising request was given a reference to this client, so it is cancelled before
    // anything is torn down. Records still pending at the end are released without being sent.
    AdsIdRequest::Get().Cancel(*this);
    UnregisterCallbacks();
    Shutdown();
    ReleasePendingEvents(false);
}

void FenraConnectClient::RegisterCallbacks()
{
    if (m_CallbacksRegistered)
        return;
    m_CallbacksRegistered = true;
    GlobalCallbacks::Get().sessionStateChanged.Register(nullptr, &OnSessionStateChangedEntry, this);
    m_RemoteSettings.Register(m_ConfigListeners);
    // The slot takes a function without user data, so the step finds the client through s_Client.
    GetPlayerLoopCallbacks().slots[kPlayerLoopServicesClientUpdate] = &ClientPlayerLoopStep;
}

void FenraConnectClient::UnregisterCallbacks()
{
    // DestroyFenraConnectClient calls this and the destructor calls it again; the flag makes the
    // second call do nothing.
    if (!m_CallbacksRegistered)
        return;
    m_CallbacksRegistered = false;
    GetPlayerLoopCallbacks().slots[kPlayerLoopServicesClientUpdate] = nullptr;
    GlobalCallbacks::Get().sessionStateChanged.Unregister(&OnSessionStateChangedEntry, this);
    m_RemoteSettings.Unregister(m_ConfigListeners);
}

void FenraConnectClient::SetState(int32_t state)
{
    int32_t current = m_State.load(std::memory_order_acquire);
    // Stores the state whatever it was before. A failed exchange reloads current and tries again.
    // The transition rules are not checked here but in ResolveTransition.
    while (!m_State.compare_exchange_weak(current, state, std::memory_order_acq_rel))
    {
    }
}

bool FenraConnectClient::RequestState(int32_t requested)
{
    // A request made from inside an OnEnter method is refused, so transitions never nest.
    if (m_InTransition)
        return false;
    m_InTransition = true;
    // True means that some transition took place, not that the requested state was reached: asking
    // for kRunning from kInitialized returns true with the client in kConfiguring.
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

void FenraConnectClient::OnSessionStateChanged(int32_t sessionState, uint64_t sessionId, uint64_t)
{
    if (sessionState == kSessionPaused)
    {
        RequestState(kPaused);
        return;
    }
    if (sessionState == kSessionStopped)
    {
        // Stopping also gives up the handler. A later start finds kStopped, initializes from the
        // settings again and fetches a handler anew.
        Shutdown();
        return;
    }
    // The comparison must come before the new id is stored. With the default id 0, session 7
    // counts as new; a second report of 7 does not.
    m_NewSession = sessionId != m_CommonHeader.sessionid;
    m_CommonHeader.sessionid = sessionId;
    if (FenraConnectService* service = GetFenraConnectService())
        m_CommonHeader.session_count = service->GetSessionCount();
    const int32_t state = GetState();
    if ((state == kUninitialized || state == kStopped) && !InitializeFromSettings())
        return;
    // A resume within the same session only asks to run. Any other accepted start also asks for
    // the advertising identifier.
    if (sessionState == kSessionResumed && !m_NewSession)
        RequestState(kRunning);
    else if (RequestState(kRunning))
        RequestAdvertisingId();
}

bool FenraConnectClient::InitializeFromSettings()
{
    FenraConnectSettings* settings = GetFenraConnectSettings();
    if (settings == nullptr)
        return false;
    core::string configUrl(kMemString);
    core::string eventUrl(kMemString);
    int32_t initMode = 0;
    // Test mode brings its own addresses and works without an interactive session; outside test
    // mode an interactive session is required.
    if (settings->m_TestMode)
    {
        configUrl = settings->m_TestConfigUrl;
        eventUrl = settings->m_TestEventUrl;
        initMode = settings->GetTestInitMode();
    }
    else if (!IsInteractiveSession())
    {
        return false;
    }
    if (!configUrl.empty())
        m_ConfigUrlOverride = configUrl;
    // One test address overrides the event address of both protocols. An empty one leaves earlier
    // overrides in place.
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
    // Without a cloud project the id is made from the local one: "ab12" gives "local.ab12".
    m_AppId = cloudProjectId.empty() ? FormatString("local.%s", localProjectId.c_str()) : cloudProjectId;
    m_CloudProjectId = cloudProjectId;
    m_LocalProjectId = localProjectId;
    m_InitFlags = initFlags;
    // The request comes last because OnEnterInitialized copies the members set above into the
    // header and the handler.
    RequestState(kInitialized);
}

core::string FenraConnectClient::GetDeviceIdentifier() const
{
    // With tracking limited, each device reports the same fixed text and the platform is not asked
    // for its identifier.
    if (m_Config.limit_user_tracking)
        return core::string("unknown");
    return ServiceRegistry::Get<ConnectPlatformService>().GetDeviceFacts().deviceUniqueIdentifier;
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
    m_CommonHeader.sdk_ver = FormatString("u%s", kConnectEngineVersion);
    m_CommonHeader.platform = kPlatformName;
    m_CommonHeader.platformid = kPlatformId;
    m_CommonHeader.localprojectid = m_LocalProjectId;
    m_CommonHeader.debug_device = build != nullptr && build->GetValues().isDebugBuild;
    FenraConnectService* service = GetFenraConnectService();
    m_CommonHeader.userid =
        GetFenraConnectSettings() != nullptr && service != nullptr ? service->GetUserId() : core::string();
    m_CommonHeader.service_disabled = !IsAnyServiceEnabled();
    // Without a persistent data path the saved values live in a preference instead of a file.
    // Saving and restoring both follow this flag.
    m_UseFileStorage = !GetPersistentDataPath().empty();
    // The client takes its own reference to the handler and Shutdown gives it back. A handler
    // already held is kept without a second Retain.
    if (m_Handler == nullptr)
    {
        CloudWebServicesManager* manager = GetCloudWebServicesManager();
        m_Handler = manager != nullptr ? manager->GetOrCreateHandler(CloudWebService::kCloudServiceAnalytics) : nullptr;
        if (m_Handler != nullptr)
            m_Handler->Retain();
    }
    // The section reader must be registered before OnFileRead dispatches a file, or the "connect"
    // section would not reach m_ReceivedConfig.
    RegisterConnectSection();
    if (m_Handler != nullptr)
    {
        m_Handler->Initialize(m_AppId, uint32_t(m_InitFlags));
        m_Handler->SetListener(this);
    }
}

void FenraConnectClient::RegisterConnectSection()
{
    if (m_ConfigSectionRegistered)
        return;
    m_ConfigSectionRegistered = m_ConfigListeners.Register("connect", &ReadConnectSection, this);
}

void FenraConnectClient::UnregisterConnectSection()
{
    if (!m_ConfigSectionRegistered)
        return;
    m_ConfigListeners.Unregister("connect", &ReadConnectSection, this);
    m_ConfigSectionRegistered = false;
}

void FenraConnectClient::ReadConnectSection(void* client, const char*, JsonReadTransfer& reader)
{
    auto& self = *static_cast<FenraConnectClient*>(client);
    // Only the received copy is written here, under the lock. The rest of the client reads
    // m_Config, which changes when TakeReceivedConfig copies the received one over.
    Mutex::AutoLock lock(self.m_ConfigLock);
    reader.Transfer(self.m_ReceivedConfig, "connect");
}

void FenraConnectClient::TakeReceivedConfig()
{
    Mutex::AutoLock lock(m_ConfigLock);
    m_Config = m_ReceivedConfig;
}

void FenraConnectClient::OnEnterConfiguring()
{
    // Must be read before SetState overwrites it, since the test below depends on the state being
    // left.
    const int32_t previous = GetState();
    SetState(kConfiguring);
    if (previous == kPaused && !m_Configured)
        return;
    // Clearing these flags begins a new cycle: the next file read counts as the first one and
    // leads to the request.
    m_Configured = false;
    m_CommonHeaderPrepared = false;
    m_ConfigReceived = false;
    if (m_Handler != nullptr)
        m_Handler->ReadFileAsync(core::string(kConfigFileName));
}

// Serves both reads of a configuration cycle. A failed read dispatches nothing but still moves the
// cycle on, so a missing file on the first start does not block it.
void FenraConnectClient::OnFileRead(const core::string&, const core::string& contents, bool ok)
{
    if (GetState() == kStopped)
        return;
    if (ok)
        m_ConfigListeners.Dispatch(contents);
    // The saved values are restored once per client, before the jobs are scheduled, because
    // OnEnterRunning uses m_AppInstalled to decide whether to send an install event.
    if (!m_ValuesRestored)
    {
        m_ValuesRestored = true;
        RestorePersistentValues();
    }
    BackgroundJobQueue* queue = GetBackgroundJobQueueIfExists();
    void* generation = reinterpret_cast<void*>(s_ClientGeneration);
    // The exchange returns the old value: the first read of the cycle sees false and prepares the
    // request, the later one sees true and goes on to apply the configuration.
    if (!m_CommonHeaderPrepared.exchange(true))
    {
        if (queue != nullptr)
            queue->ScheduleMainThreadJob(&PrepareConfigRequestJob, generation);
        return;
    }
    m_ConfigReceived = true;
    if (GetState() == kConfiguring && queue != nullptr)
        queue->ScheduleMainThreadJob(&ApplyConfigJob, generation);
}

void FenraConnectClient::PrepareConfigRequestJob(void* generation)
{
    if (FenraConnectClient* client = ClientOfGeneration(generation))
        client->PrepareConfigRequest();
}

void FenraConnectClient::ApplyConfigJob(void* generation)
{
    if (FenraConnectClient* client = ClientOfGeneration(generation))
        client->ApplyConfig();
}

void FenraConnectClient::PrepareConfigRequest()
{
    if (m_Handler == nullptr || !m_Handler->IsStarted())
        return;
    // The sections of the last configuration file apply at once.
    TakeReceivedConfig();
    CloudWebService::WriteRecordToJsonAsMember(m_CommonHeader, m_DispatchConfig.commonKey.c_str(), m_CommonRequestBody);
    // An override wins over config_end_point. The latter may come from the file of an earlier run,
    // which is why the received configuration is taken before this point.
    auto* request = FENRA_NEW(ConfigRequest, kMemCloudService)(ConfigRequest{
        m_Handler, !m_ConfigUrlOverride.empty() ? m_ConfigUrlOverride : m_Config.config_end_point, m_CommonRequestBody});
    // If the job is not accepted, nobody else will delete the request.
    if (!m_Handler->GetScheduler().ScheduleJob(&RequestConfigJob, request))
        FENRA_DELETE(request, kMemCloudService);
}

void FenraConnectClient::RequestConfigJob(void* userData)
{
    auto* request = static_cast<ConfigRequest*>(userData);
    dynamic_array<HeaderHelper::Entry> headers(kMemTempAlloc);
    headers.resize_fill(2);
    headers[0].name = "Accept";
    headers[0].value = "*/*";
    headers[1].name = "Content-Type";
    headers[1].value = "application/json";
    // A request that cannot be queued counts as a failed download: the file is read again, so the cycle goes on.
    if (!request->handler->QueueFileDownload(core::string(kConfigFileName), request->url, headers, request->body))
        request->handler->ReadFileAsync(core::string(kConfigFileName));
    FENRA_DELETE(request, kMemCloudService);
}

// The success flag and the status are ignored: after a failed download the file is read as it
// stands and the cycle continues. An empty etag keeps the stored one.
void FenraConnectClient::OnFileDownloaded(const core::string&, const core::string& etag, bool, int32_t)
{
    if (GetState() == kStopped)
        return;
    if (!etag.empty())
    {
        Mutex::AutoLock lock(m_ValuesLock);
        m_PersistentValues.m_ConfigETag = etag;
    }
    if (m_Handler != nullptr)
        m_Handler->ReadFileAsync(core::string(kConfigFileName));
}

void FenraConnectClient::ApplyConfig(const ConfigValue& config)
{
    {
        // The inner scope ends the lock before ApplyConfig, whose TakeReceivedConfig locks the
        // same mutex.
        Mutex::AutoLock lock(m_ConfigLock);
        m_ReceivedConfig = config;
    }
    ApplyConfig();
}

void FenraConnectClient::ApplyConfig()
{
    TakeReceivedConfig();
    // Must be set before the request for kRunning below, because ResolveTransition uses it to send
    // a disabled client to kPaused.
    m_ConfigEnabled = m_Config.enabled;
    if (!m_ConfigEnabled)
        ReleasePendingEvents(false);
    // A negative version keeps the protocol version already in use.
    if (m_Config.protocol_version >= 0)
        m_ProtocolVersion = m_Config.protocol_version;
    // Each applied configuration starts again with the first interval of its list.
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
    // Base version 0 selects protocol 1, any other value protocol 2. Both addresses are filled in
    // either case.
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
    // The copy decides about the events of a new session; the member itself is cleared at the end.
    const bool newSession = m_NewSession;
    if (m_Handler != nullptr)
    {
        if (newSession)
            m_Handler->ResetDispatchRetry();
        core::string header(kMemString);
        CloudWebService::WriteRecordToJson(m_CommonHeader, header);
        const GroupingConfig& grouping = m_Config.session.grouping;
        // The session is started before the first events below, because SendEvent hands them
        // straight to the handler.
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
    // Read before the block below sets the flag: CheckDeviceInfo must know whether the application
    // was installed before this start, or a first start could count as an update.
    bool installed;
    {
        Mutex::AutoLock lock(m_ValuesLock);
        installed = m_PersistentValues.m_AppInstalled;
    }
    if (newSession)
    {
        AppStartEvent start;
        SendEvent(start, 1);
        if (!installed)
        {
            AppInstallEvent install;
            install.fenraVersion = kConnectEngineVersion;
            install.appVersion = ServiceRegistry::Get<ConnectPlatformService>().GetDeviceFacts().applicationVersion;
            SendEvent(install, 1);
            Mutex::AutoLock lock(m_ValuesLock);
            m_PersistentValues.m_AppInstalled = true;
        }
    }
    CheckDeviceInfo(installed);
    // Saved after CheckDeviceInfo so that the new hash, the versions and the install flag are all
    // included.
    SavePersistentValues();
    // Events that waited during configuration follow the start, install and device events.
    ReleasePendingEvents(true);
    // With the flag cleared, resuming the same session can go straight to kRunning and sends no
    // second start event.
    m_NewSession = false;
}

// Compares and stores in one step, so a second call with the same values returns false. The
// snapshot starts empty in each client, which makes its first check report a change.
bool FenraConnectClient::UpdateDeviceSnapshot(const DeviceInfoEvent& event)
{
    const bool changed = event.os_ver != m_DeviceSnapshot.osVersion || event.app_ver != m_DeviceSnapshot.appVersion ||
                         event.engineVersion != m_DeviceSnapshot.engineVersion ||
                         event.debug_build != m_DeviceSnapshot.debugBuild;
    m_DeviceSnapshot.osVersion = event.os_ver;
    m_DeviceSnapshot.appVersion = event.app_ver;
    m_DeviceSnapshot.engineVersion = event.engineVersion;
    m_DeviceSnapshot.debugBuild = event.debug_build;
    return changed;
}

void FenraConnectClient::CheckDeviceInfo(bool installedBefore)
{
    DeviceInfoEvent info;
    // The lock stays held while the events are sent, so SendEvent and PostEvent must not take
    // m_ValuesLock. They may take m_PendingLock inside it, and that order must be kept.
    Mutex::AutoLock lock(m_ValuesLock);
    PersistentValues& values = m_PersistentValues;
    uint32_t result = values.m_AppInfoHash;
    // The full facts are gathered only when a report is due. If the snapshot or the hash is
    // unchanged, result keeps the saved hash and the method returns below.
    if (UpdateDeviceSnapshot(info) && info.device_info_hash != values.m_AppInfoHash)
    {
        info.GatherDeviceInfo();
        result = info.device_info_hash;
    }
    if (result == values.m_AppInfoHash)
        return;
    values.m_AppInfoHash = result;
    bool updateSent = false;
    // An update is reported only for an earlier install. Going from application version "1.0" to
    // "1.1" on the same engine sends app_ver alone; a change of the system version alone sends no
    // update, just the device description.
    if (installedBefore)
    {
        AppUpdateEvent update;
        if (values.m_EngineVersion != kConnectEngineVersion)
            update.fenraVersion = kConnectEngineVersion;
        if (values.m_AppVersion != info.app_ver)
            update.appVersion = info.app_ver;
        if (!update.fenraVersion.empty() || !update.appVersion.empty())
        {
            SendEvent(update, 1);
            updateSent = true;
        }
    }
    SendEvent(info, 1);
    if (updateSent || !installedBefore)
    {
        values.m_EngineVersion = kConnectEngineVersion;
        values.m_AppVersion = info.app_ver;
    }
    // The list is filled by GatherDeviceInfo, which has run whenever this point is reached.
    if (!info.vr_devices.empty())
    {
        XRDeviceInfoEvent xr;
        SendEvent(xr, 1);
    }
}

void FenraConnectClient::SavePersistentValues()
{
    core::string text(kMemString);
    {
        // The text is made under the lock, while the slower write happens after it is released.
        Mutex::AutoLock lock(m_ValuesLock);
        m_PersistentValues.WriteToJson(text);
    }
    if (m_UseFileStorage)
    {
        if (m_Handler != nullptr)
            m_Handler->WriteFile(core::string(kValuesFileName), text.data(), uint32_t(text.size()));
    }
    else
        ServiceRegistry::Get<ConnectPlatformService>().SetPrefString(kAnalyticsValuesPref, text);
}

void FenraConnectClient::RestorePersistentValues()
{
    core::string text(kMemString);
    bool read;
    if (m_UseFileStorage)
        read = m_Handler != nullptr && m_Handler->ReadFile(core::string(kValuesFileName), text);
    else
    {
        text = ServiceRegistry::Get<ConnectPlatformService>().GetPrefString(kAnalyticsValuesPref, core::string());
        // A preference counts as read even if it was never set; the empty default is then caught
        // by the test below, which leaves the current values untouched.
        read = true;
    }
    if (!read || text.empty())
        return;
    Mutex::AutoLock lock(m_ValuesLock);
    m_PersistentValues.ReadFromJson(text);
}

PersistentValues FenraConnectClient::GetPersistentValues()
{
    // Returns a copy made under the lock, so the caller can read it without locking.
    Mutex::AutoLock lock(m_ValuesLock);
    return m_PersistentValues;
}

void FenraConnectClient::OnLeaveRunning()
{
    SendAppRunningEvent();
    SavePersistentValues();
}

void FenraConnectClient::OnEnterPaused()
{
    // Must precede SetState: the running report is sent with flag 0 and goes directly to the
    // handler only while the state is still kRunning.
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
    // Coming from kPaused, the running report was already sent on entering that state.
    if (GetState() == kRunning)
        OnLeaveRunning();
    AppStopEvent stop;
    // Flag 1 hands the stop event to the handler in any state, ahead of the flush and before
    // session and dispatching are stopped.
    SendEvent(stop, 1);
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
    // The stop event needs the handler, so the handler is released only afterwards. The listener
    // is removed before the handler shuts down, so that no callback reaches the client from then
    // on.
    RequestState(kStopped);
    UnregisterConnectSection();
    m_Handler->SetListener(nullptr);
    m_Handler->Shutdown();
    m_Handler->Release();
    m_Handler = nullptr;
    return true;
}

void FenraConnectClient::SendAppRunningEvent()
{
    FenraConnectService* service = GetFenraConnectService();
    const uint64_t elapsedMs = service != nullptr ? service->GetSessionElapsedMilliseconds() : 0;
    // Milliseconds are cut to whole seconds: 2999 becomes 2.
    AppRunningEvent event(uint32_t(elapsedMs / 1000), uint32_t(m_FocusDurationMs / 1000),
                          uint32_t(m_PlayDurationMs / 1000), uint32_t(m_UserDurationMs / 1000));
    event.localTimeOffset = GetLocalTimeOffsetMilliseconds();
    SendEvent(event, 0);
}

void FenraConnectClient::RequestAdvertisingId()
{
    const FenraConnectSettings* settings = GetFenraConnectSettings();
    if (settings == nullptr || !settings->m_AdsSettings.m_Enabled || !IsInteractiveSession() ||
        m_Config.limit_user_tracking)
        return;
    AdsIdRequest::Get().Request(*this);
}

void FenraConnectClient::OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error)
{
    if (!error.empty() || adsId.empty())
        return;
    DeviceInfoEvent event(adsId, trackingEnabled);
    // Flag 0 lets the event wait in the pending list if the answer arrives while the client is
    // still configuring.
    SendEvent(event, 0);
}

// False means the event was dropped or the handler did not queue it; true means it was queued or
// is pending.
bool FenraConnectClient::SendEvent(CloudServiceEvent& event, int32_t flags)
{
    if (!IsAnyServiceEnabled() || !m_Config.enabled)
        return false;
    QueuedEvent* record = QueuedEvent::Create();
    // Seconds are turned into microseconds, and the event gets the time passed since
    // m_StartTimeMicroseconds.
    const uint64_t timeSinceStart = uint64_t(PlatformHost::GetTimeSinceStartup() * 1000000.0);
    event.SetTimes(GetWallClockMilliseconds(), timeSinceStart - m_StartTimeMicroseconds);
    event.ToJson(record->eventText, uint32_t(m_ProtocolVersion), m_ServiceName);
    record->flags = event.GetContainerFlags();
    // The record keeps its default format while the configured version equals the base. With base
    // 0, a configured version 2 selects lines; with base 2, a configured 0 selects grouped.
    if (m_ProtocolVersion != m_BaseProtocolVersion)
        record->formatCode = m_ProtocolVersion != 0 ? CloudWebService::kEventFormatLines
                                                    : CloudWebService::kEventFormatGrouped;
    return PostEvent(record, flags);
}

// Takes over the caller's reference to the record. It is released right after queueing, or kept by
// the pending list until ReleasePendingEvents. Without a handler even flag 1 ends in the pending
// list.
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
    // Records go out in the order they were posted. Without a handler, or with queue false, they
    // are only released and so dropped.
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
    // The system clock is read once and later times are counted from it, so a clock change during
    // the run does not shift event times. Read as 1000000 ms at 10.0 s, it gives 1002500 ms at
    // 12.5 s. If the read fails, the count starts from 0.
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
    // A name is held at most once, so enabling it twice or disabling an unknown one changes
    // neither the list nor the count.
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
    // All four conditions must hold. OnEnterInitialized works this out again, since the settings
    // or the configuration may have changed since construction.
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
    // Zero means the timer has not started; the first step only notes the time and reports
    // nothing.
    if (m_LastRunningReportSeconds == 0)
    {
        m_LastRunningReportSeconds = now;
        return;
    }
    // Widening to signed 64 bits keeps the difference from wrapping if now is the smaller value.
    if (int64_t(now) - int64_t(m_LastRunningReportSeconds) < m_RunningIntervalSeconds)
        return;
    const dynamic_array<int32_t>& intervals = m_Config.app_running_timeout_in_sec;
    // Each report moves to the next interval and the last one repeats. With {60, 300, 600} the
    // reports come after 60 s, then 300 s, then every 600 s.
    if (m_RunningIntervalIndex + 1 < intervals.size())
        ++m_RunningIntervalIndex;
    m_RunningIntervalSeconds = intervals.empty() ? kDefaultRunningIntervalSeconds : intervals[m_RunningIntervalIndex];
    m_LastRunningReportSeconds = now;
    SendAppRunningEvent();
}

void PersistentValues::ReadFromJson(const core::string& text)
{
    CloudWebService::ReadRecordFromJson(text, *this);
}

void PersistentValues::WriteToJson(core::string& text)
{
    CloudWebService::WriteRecordToJson(*this, text);
}

FenraConnectClient* GetFenraConnectClient()
{
    return s_Client;
}

void CreateFenraConnectClient()
{
    if (s_Client != nullptr)
        return;
    // Raised before the client exists, so jobs it queues carry its own number.
    ++s_ClientGeneration;
    s_Client = FENRA_NEW(FenraConnectClient, kMemCloudService)();
    // Registered after s_Client is set, because the player loop step reaches the client through
    // it.
    s_Client->RegisterCallbacks();
}

void DestroyFenraConnectClient()
{
    if (s_Client == nullptr)
        return;
    s_Client->UnregisterCallbacks();
    FENRA_DELETE(s_Client, kMemCloudService);
    s_Client = nullptr;
}

// The offset is UTC minus local time, so zones ahead of UTC are negative. mktime reads both as
// local times: at 14:00 in a zone two hours ahead without daylight saving, 12:00 minus 14:00 gives
// -7200000.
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

// Only registers the entry points; the service and the client are created when the initialize
// callbacks run.
void RegisterModule_FenraConnect()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&FenraEngine::Connect::InitializeConnectModule);
    callbacks.bindings.Register(&FenraEngine::Connect::ConnectBindings);
    callbacks.cleanup.Register(&FenraEngine::Connect::CleanupConnectModule);
}
