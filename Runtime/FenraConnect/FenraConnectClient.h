#pragma once

// The engine services client: follows the analytics session states of the
// session tracker, runs a state machine over them (uninitialised,
// initialised, configuring, running, paused, stopped) and hands its events,
// as JSON, to the analytics cloud service handler, which archives and posts
// them. Events sent before the client runs wait in a pending list. Each
// configuring cycle reads the last configuration file, posts the
// configuration request, reads the answer and applies its "connect" section;
// the "prefs" section fills the remote settings. The values it keeps across
// runs (install, versions, device description) live in the service folder's
// "values" file.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/FenraConnect/AdsIdRequest.h"
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"
#include "Runtime/FenraConnect/ConnectConfig.h"
#include "Runtime/FenraConnect/ConnectEvents.h"
#include "Runtime/FenraConnect/FenraConnectService.h"
#include "Runtime/FenraConnect/PersistentValues.h"
#include "Runtime/FenraConnect/RemoteConfig.h"

namespace FenraEngine::Connect
{
enum ConnectClientState : int32_t
{
    kUninitialized = 0,
    kInitialized = 1,
    kConfiguring = 2,
    kRunning = 3,
    kPaused = 4,
    kStopped = 5,
};

inline constexpr const char* kConfigFileName = "config";

// The transition a request resolves to from a state; false when refused.
bool ResolveTransition(int32_t current, int32_t requested, bool configEnabled, bool configured, bool newSession,
                       int32_t& resolved);

class FenraConnectClient : public CloudWebService::ICloudServiceHandlerListener, public IAdsIdListener
{
public:
    FenraConnectClient();
    // Stops and gives the handler back.
    ~FenraConnectClient() override;
    FenraConnectClient(const FenraConnectClient&) = delete;
    FenraConnectClient& operator=(const FenraConnectClient&) = delete;

    // Joins the session-state list, the "prefs" section and the services phase of the frame (once).
    void RegisterCallbacks();
    void UnregisterCallbacks();

    // A queued download finished (main thread): keeps its ETag and reads the file again.
    void OnFileDownloaded(const core::string& fileName, const core::string& etag, bool contentChanged,
                          int32_t responseCode) override;
    // The configuration file was read (scheduler thread): its sections go to their readers.
    void OnFileRead(const core::string& fileName, const core::string& contents, bool ok) override;

    // The tracker's announcement (main thread).
    void OnSessionStateChanged(int32_t sessionState, uint64_t sessionId, uint64_t elapsedMs);
    // From the services settings; false without them or in an unattended run without test mode.
    bool InitializeFromSettings();
    void Initialize(const core::string& cloudProjectId, const core::string& localProjectId, int32_t initFlags);
    // False when refused or while another transition runs.
    bool RequestState(int32_t requested);
    // Stops, shuts the handler down (its worker drains, so nothing calls back
    // afterwards) and gives it back; false when there is nothing to stop.
    bool Shutdown();
    // Takes config as the received configuration and applies it, as the configuring cycle's last step does.
    void ApplyConfig(const ConfigValue& config);

    // Drops the event unless a service and the configuration are on; flags 1 queues it even before running.
    bool SendEvent(CloudServiceEvent& event, int32_t flags);
    bool PostEvent(CloudWebService::QueuedEvent* event, int32_t flags);
    void SetServiceEnabled(const char* name, bool enabled);
    bool IsAnyServiceEnabled() const { return m_EnabledServiceCount != 0; }
    // The advertising identifier's answer: a deviceInfo event of it, unless empty or failed.
    void OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error) override;
    // The services phase of the frame.
    void PlayerLoopStep();
    // The periodic running report's clock, whole seconds since engine start.
    void UpdateRunningTimer(uint32_t now);
    uint64_t GetWallClockMilliseconds();
    // "unknown" while user tracking is limited.
    core::string GetDeviceIdentifier() const;

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    const CommonHeader& GetCommonHeader() const { return m_CommonHeader; }
    const ConfigValue& GetConfig() const { return m_Config; }
    const CloudWebService::DispatchConfig& GetDispatchConfig() const { return m_DispatchConfig; }
    CloudWebService::CloudServiceHandler* GetHandler() const { return m_Handler; }
    RemoteSettingsStore& GetRemoteSettings() { return m_RemoteSettings; }
    ConfigListenerMap& GetConfigListeners() { return m_ConfigListeners; }
    // A copy, taken under the values' lock.
    PersistentValues GetPersistentValues();
    size_t GetPendingEventCount();
    int32_t GetProtocolVersion() const { return m_ProtocolVersion; }
    int32_t GetRunningIntervalSeconds() const { return m_RunningIntervalSeconds; }
    void SetPeriodicRunningReport(bool on) { m_PeriodicRunningReport = on; }

private:
    struct ConfigRequest;
    static void ReadConnectSection(void* client, const char* section, JsonReadTransfer& reader);
    static void RequestConfigJob(void* request);
    static void PrepareConfigRequestJob(void* generation);
    static void ApplyConfigJob(void* generation);

    void SetState(int32_t state);
    void EnterState(int32_t state);
    void OnEnterInitialized();
    void OnEnterConfiguring();
    void OnEnterRunning();
    void OnLeaveRunning();
    void OnEnterPaused();
    void OnEnterStopped();
    void PrepareConfigRequest();
    void ApplyConfig();
    void TakeReceivedConfig();
    void FillDispatchConfig();
    void CheckDeviceInfo(bool installedBefore);
    bool UpdateDeviceSnapshot(const DeviceInfoEvent& event);
    void SavePersistentValues();
    void RestorePersistentValues();
    void SendAppRunningEvent();
    void RequestAdvertisingId();
    void ReleasePendingEvents(bool queue);
    void UpdateDeviceStatsService();
    void RegisterConnectSection();
    void UnregisterConnectSection();

    std::atomic<int32_t> m_State{kUninitialized};
    int32_t m_BaseProtocolVersion = 0;
    int32_t m_ProtocolVersion = 1;
    uint64_t m_StartTimeMicroseconds = 0;
    const char* m_ServiceName = "analytics";
    core::string m_AppId{kMemString};
    core::string m_CloudProjectId{kMemString};
    core::string m_LocalProjectId{kMemString};
    // Set and read on the scheduler thread only.
    bool m_ValuesRestored = false;
    uint64_t m_FocusDurationMs = 0;
    uint64_t m_PlayDurationMs = 0;
    uint64_t m_UserDurationMs = 0;
    uint32_t m_LastRunningReportSeconds = 0;
    uint32_t m_RunningIntervalIndex = 0;
    int32_t m_RunningIntervalSeconds = 3600;
    bool m_PeriodicRunningReport = false;
    bool m_NewSession = false;
    std::atomic<bool> m_ConfigReceived{false};
    bool m_UseFileStorage = false;
    bool m_Configured = false;
    std::atomic<bool> m_CommonHeaderPrepared{false};
    bool m_ConfigEnabled = true;
    bool m_InTransition = false;
    core::string m_ConfigUrlOverride{kMemString};
    core::string m_EventUrlOverride{kMemString};
    core::string m_NewEventUrlOverride{kMemString};
    core::string m_CommonRequestBody{kMemString};
    CloudWebService::DispatchConfig m_DispatchConfig;
    CloudWebService::CloudServiceHandler* m_Handler = nullptr;
    Mutex m_PendingLock;
    int32_t m_InitFlags = 0;
    DeviceSnapshot m_DeviceSnapshot;
    CommonHeader m_CommonHeader;
    ConfigListenerMap m_ConfigListeners;
    bool m_ConfigSectionRegistered = false;
    // The configuration the main thread runs with; the "connect" reader fills
    // m_ReceivedConfig on the scheduler thread, taken over at the cycle's steps.
    ConfigValue m_Config;
    Mutex m_ConfigLock;
    ConfigValue m_ReceivedConfig;
    Mutex m_ValuesLock;
    PersistentValues m_PersistentValues;
    dynamic_array<CloudWebService::QueuedEvent*> m_PendingEvents{kMemCloudService};
    RemoteSettingsStore m_RemoteSettings;
    bool m_CallbacksRegistered = false;
    // Wall clock of the first reading, and the time since start it was read at.
    bool m_WallClockRead = false;
    double m_WallClockStartSeconds = 0.0;
    uint64_t m_WallClockMilliseconds = 0;
    bool m_DeviceStatsWanted = true;
    int32_t m_EnabledServiceCount = 0;
    dynamic_array<core::string> m_EnabledServices{kMemCloudService};
};

// The process's client, made by the module's initialisation.
FenraConnectClient* GetFenraConnectClient();
void CreateFenraConnectClient();
void DestroyFenraConnectClient();
// (mktime(gmtime) - mktime(localtime)) of now in milliseconds: negative ahead of UTC.
int32_t GetLocalTimeOffsetMilliseconds();
}
