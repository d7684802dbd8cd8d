#pragma once

// The engine's own analytics events (install, update, start, stop, running
// time, the device description and the XR device description) and the
// common header every request of the services client carries: serialized
// alone it is the session header of the event containers, as the member
// "common" the body of the configuration request.

#include <cstdint>

#include "Modules/FenraWebRequest/Public/CloudServiceEvent.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class JsonWriteTransfer;

namespace FenraEngine::Connect
{
// The engine version the events report.
inline constexpr const char* kConnectEngineVersion = "7.4.10d1";

struct CommonHeader
{
    core::string appid{kMemString};
    core::string userid{kMemString};
    uint64_t sessionid = 0;
    core::string platform{kMemString};
    uint32_t platformid = 0;
    core::string sdk_ver{kMemString};
    uint64_t session_count = 0;
    bool debug_device = false;
    core::string localprojectid{kMemString};
    core::string build_guid{kMemString};
    core::string deviceid{kMemString};
    bool service_disabled = false;

    // Writes the members in order, the optional ones only when set.
    void Transfer(JsonWriteTransfer& transfer);
};

using CloudWebService::CloudServiceEvent;

// "appInstall"; "appUpdate" shares its members.
class AppInstallEvent : public CloudServiceEvent
{
public:
    AppInstallEvent() : CloudServiceEvent("appInstall", kCloseContainer) {}
    void WriteMembers(JsonWriteTransfer& transfer) const override;

    core::string fenraVersion{kMemString};
    core::string appVersion{kMemString};

protected:
    explicit AppInstallEvent(const char* name) : CloudServiceEvent(name, kCloseContainer) {}
};

class AppUpdateEvent : public AppInstallEvent
{
public:
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

class AppStartEvent : public CloudServiceEvent
{
public:
    AppStartEvent() : CloudServiceEvent("appStart", kCloseContainer) {}
};

class AppStopEvent : public CloudServiceEvent
{
public:
    AppStopEvent() : CloudServiceEvent("appStop", kCloseContainer) {}
};

// "appRunning": durations in seconds; the zone offset is filled before sending.
class AppRunningEvent : public CloudServiceEvent
{
public:
    AppRunningEvent(uint32_t duration, uint32_t focus, uint32_t play, uint32_t user)
        : CloudServiceEvent("appRunning", 0), m_Duration(duration), m_Focus(focus), m_Play(play), m_User(user)
    {
    }
    void WriteMembers(JsonWriteTransfer& transfer) const override;

    int32_t localTimeOffset = 0;

private:
    uint32_t m_Duration;
    uint32_t m_Focus;
    uint32_t m_Play;
    uint32_t m_User;
};

// "deviceInfo": the quick form holds what the device-description hash is made
// of, GatherDeviceInfo the rest; the advertising form only the identifier.
class DeviceInfoEvent : public CloudServiceEvent
{
public:
    DeviceInfoEvent();
    DeviceInfoEvent(const core::string& advertisingId, bool trackingEnabled);
    void WriteMembers(JsonWriteTransfer& transfer) const override;
    void GatherDeviceInfo();

    // The XXH32 (seed 0x8F37154B) of os_ver, app_ver, the engine version, the debug digit and the two VR names.
    uint32_t ComputeHash() const;

    bool advertisingForm = false;
    core::string adsid{kMemString};
    bool adsTracking = false;

    core::string os_ver{kMemString};
    core::string app_ver{kMemString};
    core::string engineVersion{kMemString};
    bool debug_build = false;
    core::string vr_device_name{kMemString};
    core::string vr_device_model{kMemString};
    dynamic_array<core::string> vr_devices{kMemCloudService};
    dynamic_array<core::string> build_tags{kMemCloudService};
    bool ar_plugin_loaded = false;
    uint32_t device_info_hash = 0;

    bool gathered = false;
    core::string model{kMemString};
    core::string device_name{kMemString};
    core::string cpu{kMemString};
    uint32_t cpu_count = 0;
    uint32_t ram = 0;
    uint32_t vram = 0;
    core::string screen{kMemString};
    uint32_t dpi = 0;
    core::string lang{kMemString};
    uint32_t sensors = 0;
    uint32_t flags = 0;
    core::string app_name{kMemString};
    core::string app_install_mode{kMemString};
    core::string app_install_store{kMemString};
    core::string app_build_ver{kMemString};
    int32_t gfx_device_id = 0;
    int32_t gfx_device_vendor_id = 0;
    core::string gfx_name{kMemString};
    core::string gfx_vendor{kMemString};
    core::string gfx_ver{kMemString};
    core::string gfx_driver{kMemString};
    uint32_t gfx_shader = 0;
    uint32_t gfx_api = 0;
    uint32_t gfx_tex = 0;
    uint32_t gfx_rt = 0;
    uint32_t gfx_flags = 0;
    int32_t max_texture_size = 0;
    uint32_t copy_texture_support = 0;
    int32_t max_cubemap_size = 0;
    int32_t render_target_count = 0;
};

// "xrDeviceInfo": without an external device interface only the envelope.
class XRDeviceInfoEvent : public CloudServiceEvent
{
public:
    XRDeviceInfoEvent() : CloudServiceEvent("xrDeviceInfo", kSaveContainer) {}
};

// The versions and debug flag of the last device-description comparison.
struct DeviceSnapshot
{
    core::string osVersion{kMemString};
    core::string appVersion{kMemString};
    core::string engineVersion{kMemString};
    bool debugBuild = false;
};

// "gfx_ver": the version text without the driver text and the character before it, when found at 2 or later.
core::string RemoveDriverText(const core::string& version, const core::string& driver);
// The install kinds 1 to 5 by name; empty for others.
const char* InstallModeName(int32_t installKind);
}
