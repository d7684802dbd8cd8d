/*
 * Turns the engine's analytics events and the common request header into JSON members, and fills
 * the device description from platform, build, screen and graphics facts. A WriteMembers override
 * lets CloudServiceEvent write first and then appends its own members. The device description
 * grows in two steps: its constructor takes the few values the hash is made of, and
 * GatherDeviceInfo adds the rest when a full report is wanted. WriteMembers reads the
 * advertisingForm and gathered flags to decide how far to go.
 */
#include "Runtime/FenraConnect/ConnectEvents.h"

#include <xxhash.h>

#include <cstring>

#include "Runtime/FenraConnect/ConnectPlatformService.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialization/JsonTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::Connect
{
namespace
{
// CheckDeviceInfo in the client compares this hash with the one saved by an earlier run, so
// another seed would make each known device look changed once.
constexpr uint32_t kDeviceInfoHashSeed = 0x8F37154B;

template<typename T>
void Write(JsonWriteTransfer& transfer, const T& value, const char* name)
{
    // The copy gives Transfer a modifiable object, so const members and literals such as the 0u of
    // cpu_freq can be written too.
    T copy = value;
    transfer.Transfer(copy, name);
}

void WriteIfNotEmpty(JsonWriteTransfer& transfer, const core::string& value, const char* name)
{
    // An empty string leaves out the key altogether instead of writing an empty value.
    if (!value.empty())
        Write(transfer, value, name);
}

// Bit i set for every supported entry among the first 32.
template<size_t Count>
uint32_t BitsOf(const bool (&supported)[Count])
{
    // For example, {true, false, true} gives 1 | 4 = 5. The limit of 32 also keeps the shift
    // inside the width of uint32_t; entries beyond it are not reported.
    uint32_t bits = 0;
    for (size_t i = 0; i < Count && i < 32; ++i)
        if (supported[i])
            bits |= 1u << i;
    return bits;
}
}

void CommonHeader::Transfer(JsonWriteTransfer& transfer)
{
    // These six go out even when empty or zero. For the members below, a missing key stands for
    // zero, false or empty.
    transfer.Transfer(appid, "appid");
    transfer.Transfer(userid, "userid");
    transfer.Transfer(sessionid, "sessionid");
    transfer.Transfer(platform, "platform");
    transfer.Transfer(platformid, "platformid");
    transfer.Transfer(sdk_ver, "sdk_ver");
    if (session_count != 0)
        transfer.Transfer(session_count, "session_count");
    if (debug_device)
        transfer.Transfer(debug_device, "debug_device");
    WriteIfNotEmpty(transfer, localprojectid, "localprojectid");
    WriteIfNotEmpty(transfer, build_guid, "build_guid");
    WriteIfNotEmpty(transfer, deviceid, "deviceid");
    if (service_disabled)
        transfer.Transfer(service_disabled, "service_disabled");
}

void AppInstallEvent::WriteMembers(JsonWriteTransfer& transfer) const
{
    CloudServiceEvent::WriteMembers(transfer);
    // For an update, CheckDeviceInfo fills just the versions that differ, and the one left empty
    // is omitted here.
    WriteIfNotEmpty(transfer, fenraVersion, "fenra_ver");
    WriteIfNotEmpty(transfer, appVersion, "app_ver");
}

void AppRunningEvent::WriteMembers(JsonWriteTransfer& transfer) const
{
    CloudServiceEvent::WriteMembers(transfer);
    Write(transfer, m_Duration, "duration");
    // The total duration is written even at 0, while the three partial durations are left out at
    // 0.
    if (m_Focus != 0)
        Write(transfer, m_Focus, "focus_duration");
    if (m_Play != 0)
        Write(transfer, m_Play, "play_duration");
    if (m_User != 0)
        Write(transfer, m_User, "user_duration");
    // The offset is signed and 0 is a valid value, so it is written without a test.
    Write(transfer, localTimeOffset, "local_time_offset");
}

DeviceInfoEvent::DeviceInfoEvent() : CloudServiceEvent("deviceInfo", kSaveContainer)
{
    const ConnectDeviceFacts facts = ServiceRegistry::Get<ConnectPlatformService>().GetDeviceFacts();
    os_ver = facts.operatingSystem;
    app_ver = facts.applicationVersion;
    engineVersion = kConnectEngineVersion;
    const BuildSettings* build = GetBuildSettingsIfExists();
    debug_build = build != nullptr && build->GetValues().isDebugBuild;
    // No external (XR) device interface exists: its names stay empty.
    ar_plugin_loaded = facts.arPluginLoaded;
    // The hash must come last because it reads the versions and the debug flag set above. The two
    // VR names are still empty here and add nothing to it.
    device_info_hash = ComputeHash();
}

// Leaves the description members at their defaults and the hash at 0; WriteMembers returns before
// it reaches them.
DeviceInfoEvent::DeviceInfoEvent(const core::string& advertisingId, bool trackingEnabled)
    : CloudServiceEvent("deviceInfo", kSaveContainer), advertisingForm(true), adsid(advertisingId),
      adsTracking(trackingEnabled)
{
}

uint32_t DeviceInfoEvent::ComputeHash() const
{
    // The order of the parts is part of the result. With os_ver "OS 1.0", app_ver "2.3" and a
    // debug build the hashed text is "OS 1.02.37.4.10d11".
    core::string text = os_ver;
    text += app_ver;
    text += engineVersion;
    text += debug_build ? "1" : "0";
    text += vr_device_name;
    text += vr_device_model;
    return XXH32(text.data(), text.size(), kDeviceInfoHashSeed);
}

// Fills the long form. It changes none of the values the hash is made of, so the hash from the
// constructor stays valid and need not be computed again.
void DeviceInfoEvent::GatherDeviceInfo()
{
    gathered = true;
    const ConnectDeviceFacts facts = ServiceRegistry::Get<ConnectPlatformService>().GetDeviceFacts();
    if (const BuildSettings* build = GetBuildSettingsIfExists())
    {
        vr_devices = build->GetValues().enabledVRDevices;
        build_tags = build->GetValues().buildTags;
        app_build_ver = build->GetValues().version;
    }
    model = facts.model;
    device_name = facts.deviceName;
    cpu = facts.processorType;
    cpu_count = facts.processorCount;
    ram = facts.physicalMemory;
    if (const ScreenManager* screenManager = GetScreenManager())
    {
        // A screen of 800 by 600 becomes "800 x 600". Without a screen manager the text is "0 x 0"
        // and dpi keeps its default of 0.
        screen = FormatString("%u x %u", uint32_t(screenManager->GetWidth()), uint32_t(screenManager->GetHeight()));
        dpi = uint32_t(screenManager->GetDPI());
    }
    else
        screen = FormatString("%u x %u", 0u, 0u);
    lang = facts.languageCode;
    // Bits 0x2, 0x4 and 0x80 are set on every device. An "iPhone" model with gyroscope, compass
    // and multiple touch but no force touch gives 0xBF. The model test compares the first six
    // characters only, so any suffix matches.
    sensors = (facts.gyroscope ? 1u : 0u) | 0x2u | 0x4u | 0x80u | (facts.compass ? 0x8u : 0u) |
              (facts.multipleTouch ? 0x10u : 0u) | (std::strncmp(facts.model.c_str(), "iPhone", 6) == 0 ? 0x20u : 0u) |
              (facts.forceTouch ? 0x40u : 0u);
    app_name = facts.bundleIdentifier;
    app_install_mode = InstallModeName(facts.installKind);
    // Only kind 1 names a store; the other kinds send an empty text.
    app_install_store = facts.installKind == 1 ? "Apple Store" : "";

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Bits 6, 11, 30 and 31 are constant, bits 24 and 25 follow the capabilities. The unsigned 1u
    // matters for bit 31, which would be the sign bit of an int.
    flags = (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31) | (caps.hasMSAA ? 1u << 24 : 0u) |
            (caps.usesReverseZ ? 1u << 25 : 0u);
    vram = uint32_t(caps.videoMemoryMB);
    gfx_name = caps.rendererString;
    gfx_vendor = caps.vendorString;
    gfx_driver = caps.driverVersionDetail;
    gfx_ver = RemoveDriverText(caps.versionString, caps.driverVersionDetail);
    gfx_shader = caps.shaderCaps;
    // The renderer is asked for only once a device has been created; until then 0 is reported.
    gfx_api = IsGfxDeviceCreated() ? uint32_t(GetGfxDevice().GetRenderer()) : 0;
    gfx_tex = BitsOf(caps.supportsTextureFormat);
    gfx_rt = BitsOf(caps.supportsRenderTextureFormat);
    // For example, anisotropic filtering, MSAA and 3D textures alone give 1 + 4 + 128 = 133.
    gfx_flags = (caps.hasAnisoFilter ? 1u : 0u) | (caps.hasMipMaxLevel ? 2u : 0u) | (caps.hasMSAA ? 4u : 0u) |
                (caps.hasBlendPerMRT ? 8u : 0u) | (caps.has32BitIndices ? 16u : 0u) | (caps.hasTimerQuery ? 32u : 0u) |
                (caps.hasMirrorOnce ? 64u : 0u) | (caps.has3DTextures ? 128u : 0u);
    max_texture_size = caps.maxTextureSize;
    copy_texture_support = uint32_t(caps.copyTextureSupport);
    max_cubemap_size = caps.maxCubeMapSize;
    render_target_count = caps.maxMRTs;
}

void DeviceInfoEvent::WriteMembers(JsonWriteTransfer& transfer) const
{
    CloudServiceEvent::WriteMembers(transfer);
    // The advertising form ends here whatever it holds. With an empty identifier the tracking flag
    // is left out as well, so only the base members remain.
    if (advertisingForm)
    {
        if (!adsid.empty())
        {
            Write(transfer, adsid, "adsid");
            Write(transfer, adsTracking, "ads_tracking");
        }
        return;
    }
    Write(transfer, os_ver, "os_ver");
    Write(transfer, app_ver, "app_ver");
    Write(transfer, debug_build, "debug_build");
    WriteIfNotEmpty(transfer, vr_device_name, "vr_device_name");
    WriteIfNotEmpty(transfer, vr_device_model, "vr_device_model");
    if (!vr_devices.empty())
        Write(transfer, vr_devices, "vr_devices");
    if (!build_tags.empty())
        Write(transfer, build_tags, "build_tags");
    if (ar_plugin_loaded)
        Write(transfer, ar_plugin_loaded, "ar_plugin_loaded");
    Write(transfer, device_info_hash, "device_info_hash");
    // The quick form stops after the hash; the members below have real values only after
    // GatherDeviceInfo.
    if (!gathered)
        return;
    Write(transfer, model, "model");
    Write(transfer, device_name, "device_name");
    Write(transfer, cpu, "cpu");
    Write(transfer, cpu_count, "cpu_count");
    Write(transfer, 0u, "cpu_freq");
    Write(transfer, ram, "ram");
    Write(transfer, vram, "vram");
    Write(transfer, screen, "screen");
    // The screen text serves both keys; no separate application resolution is kept.
    Write(transfer, screen, "app_resolution");
    Write(transfer, dpi, "dpi");
    Write(transfer, lang, "lang");
    Write(transfer, sensors, "sensors");
    Write(transfer, flags, "flags");
    Write(transfer, app_name, "app_name");
    Write(transfer, app_install_mode, "app_install_mode");
    Write(transfer, app_install_store, "app_install_store");
    Write(transfer, app_build_ver, "app_build_ver");
    Write(transfer, gfx_device_id, "gfx_device_id");
    Write(transfer, gfx_device_vendor_id, "gfx_device_vendor_id");
    Write(transfer, gfx_name, "gfx_name");
    Write(transfer, gfx_vendor, "gfx_vendor");
    Write(transfer, gfx_ver, "gfx_ver");
    Write(transfer, gfx_driver, "gfx_driver");
    Write(transfer, gfx_shader, "gfx_shader");
    Write(transfer, gfx_api, "gfx_api");
    Write(transfer, gfx_tex, "gfx_tex");
    Write(transfer, gfx_rt, "gfx_rt");
    Write(transfer, gfx_flags, "gfx_flags");
    Write(transfer, max_texture_size, "max_texture_size");
    Write(transfer, copy_texture_support, "copy_texture_support");
    Write(transfer, max_cubemap_size, "max_cubemap_size");
    Write(transfer, render_target_count, "render_target_count");
}

// Cuts the first occurrence of the driver text. "ES 3.0 D7 x" with driver "D7" finds it at 7,
// keeps the first 6 characters and appends what follows position 9, giving "ES 3.0 x".
core::string RemoveDriverText(const core::string& version, const core::string& driver)
{
    if (driver.empty())
        return version;
    const size_t found = version.find(driver);
    if (found == core::string::npos || found < 2)
        return version;
    core::string result = version.substr(0, found - 1);
    result += version.substr(found + driver.size());
    return result;
}

// The table starts at kind 1, so kind 1 reads entry 0. Kinds outside 1 to 5 give an empty text,
// never null, and the returned text is static and needs no freeing.
const char* InstallModeName(int32_t installKind)
{
    static const char* const kNames[] = {"store", "dev_release", "adhoc", "enterprise", "editor"};
    return installKind >= 1 && installKind <= 5 ? kNames[installKind - 1] : "";
}
}
