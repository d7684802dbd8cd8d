#pragma once

// The engine services client: follows the analytics session states, runs a
// state machine over them (uninitialised, initialised, configuring, running,
// paused, stopped) and hands its events, as JSON, to the analytics cloud
// service handler, which archives and posts them. Events sent before the
// client runs wait in a pending list. The configuration it runs with
// (on or off, endpoints, batching) arrives through ApplyConfig.

#include <atomic>
#include <cstdint>

#include "Modules/FenraWebRequest/Public/CloudServiceEvent.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"
#include "Runtime/FenraConnect/ConnectConfig.h"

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

// The analytics session states, as the session tracker announces them.
enum SessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

// The members of "common" that the client fills.
struct CommonHeader
{
    core::string appid{kMemString};
    core::string sdk_ver{kMemString};
    core::string platform{kMemString};
    int32_t platformid = 0;
    core::string localprojectid{kMemString};
    bool debug_device = false;
    core::string userid{kMemString};
    bool service_disabled = false;
    core::string sessionid{kMemString};
    uint64_t session_count = 0;
    core::string deviceid{kMemString};
    core::string build_guid{kMemString};

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The transition a request resolves to from a state; false when refused.
bool ResolveTransition(int32_t current, int32_t requested, bool configEnabled, bool configured, bool newSession,
                       int32_t& resolved);

class FenraConnectClient : public CloudWebService::ICloudServiceHandlerListener
{
public:
    FenraConnectClient();
    // Stops and gives the handler back.
    ~FenraConnectClient() override;
    FenraConnectClient(const FenraConnectClient&) = delete;
    FenraConnectClient& operator=(const FenraConnectClient&) = delete;

    void OnFileDownloaded(const core::string& fileName, const core::string& etag, bool contentChanged,
                          int32_t responseCode) override;
    void OnFileRead(const core::string& fileName, const core::string& contents, bool ok) override;

    // The tracker's announcement (main thread).
    void OnSessionStateChanged(int32_t sessionState, uint64_t sessionId);
    // From the services settings; false without them or in an unattended run without test mode.
    bool InitializeFromSettings();
    void Initialize(const core::string& cloudProjectId, const core::string& localProjectId, int32_t initFlags);
    // False when refused or while another transition runs.
    bool RequestState(int32_t requested);
    // Records the configuration of a configuring cycle and, while configuring, runs.
    void ApplyConfig(const ConfigValue& config);
    // Stops and gives the handler back; false when there is nothing to stop.
    bool Shutdown();

    // Drops the event unless a service and the configuration are on; flags 1 queues it even before running.
    bool SendEvent(CloudWebService::CloudServiceEvent& event, int32_t flags);
    bool PostEvent(CloudWebService::QueuedEvent* event, int32_t flags);
    void SetServiceEnabled(const char* name, bool enabled);
    bool IsAnyServiceEnabled() const { return m_EnabledServiceCount != 0; }
    // The services phase of the frame.
    void PlayerLoopStep();
    // The periodic running report's clock, whole seconds since engine start.
    void UpdateRunningTimer(uint32_t now);
    uint64_t GetWallClockMilliseconds();
    // "unknown" while user tracking is limited.
    core::string GetDeviceIdentifier() const;

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    const CommonHeader& GetCommonHeader() const { return m_CommonHeader; }
    const CloudWebService::DispatchConfig& GetDispatchConfig() const { return m_DispatchConfig; }
    CloudWebService::CloudServiceHandler* GetHandler() const { return m_Handler; }
    size_t GetPendingEventCount();
    int32_t GetRunningIntervalSeconds() const { return m_RunningIntervalSeconds; }
    void SetPeriodicRunningReport(bool on) { m_PeriodicRunningReport = on; }

private:
    void SetState(int32_t state);
    void EnterState(int32_t state);
    void OnEnterInitialized();
    void OnEnterConfiguring();
    void OnEnterRunning();
    void OnLeaveRunning();
    void OnEnterPaused();
    void OnEnterStopped();
    void FillDispatchConfig();
    void SendAppRunningEvent();
    void SendNamedEvent(const char* name, int32_t flags);
    void ReleasePendingEvents(bool queue);
    void UpdateDeviceStatsService();

    std::atomic<int32_t> m_State{kUninitialized};
    int32_t m_BaseProtocolVersion = 0;
    int32_t m_ProtocolVersion = 1;
    uint64_t m_StartTimeMicroseconds = 0;
    const char* m_ServiceName = "analytics";
    core::string m_AppId{kMemString};
    core::string m_CloudProjectId{kMemString};
    core::string m_LocalProjectId{kMemString};
    uint32_t m_LastRunningReportSeconds = 0;
    uint32_t m_RunningIntervalIndex = 0;
    int32_t m_RunningIntervalSeconds = 3600;
    bool m_PeriodicRunningReport = false;
    bool m_NewSession = false;
    bool m_UseFileStorage = false;
    bool m_Configured = false;
    bool m_ConfigEnabled = true;
    bool m_InTransition = false;
    bool m_AppInstalled = false;
    core::string m_ConfigUrlOverride{kMemString};
    core::string m_EventUrlOverride{kMemString};
    core::string m_NewEventUrlOverride{kMemString};
    CloudWebService::DispatchConfig m_DispatchConfig;
    CloudWebService::CloudServiceHandler* m_Handler = nullptr;
    Mutex m_PendingLock;
    int32_t m_InitFlags = 0;
    CommonHeader m_CommonHeader;
    ConfigValue m_Config;
    dynamic_array<CloudWebService::QueuedEvent*> m_PendingEvents{kMemCloudService};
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
