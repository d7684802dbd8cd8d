#pragma once

#include <cstdint>

// Fixed facts of the host machine, in the form the device layer asks for
// them: the model text, the system's name and version, the processor
// architecture, the physical memory and the user's preferred language.
namespace PlatformHost
{
// The hardware model text: this host is no device of the model tables.
inline constexpr const char* kHostDeviceModel = "LinuxHost";
// The model the device layer reports: kHostDeviceModel, unless a device's
// model text stands in for it (the host's stand-in "-device-model MODEL").
const char* GetHostDeviceModel();
// Null or empty: back to kHostDeviceModel.
void SetHostDeviceModel(const char* model);
// Takes "-device-model MODEL" from the arguments; false (reported) when the model is missing.
bool DeviceModelFromArguments(int argc, const char* const* argv);
inline constexpr const char* kHostSystemName = "Linux";

// The kernel release ("6.1.0-13-amd64"), read once; empty when unknown.
const char* GetHostSystemVersion();
// The machine architecture ("x86_64"), read once; empty when unknown.
const char* GetHostProcessorArchitecture();
// Bytes of physical memory (`sysconf`), 0 when unknown.
uint64_t GetHostPhysicalMemoryBytes();
// The language code of the user's locale ("en", "ko", "zh-Hans" style texts
// begin with the two-letter code): LC_ALL, LC_MESSAGES or LANG, in that
// order, up to the first '.' or '@', '_' turned into '-'. Null when none is
// set or the locale is "C" or "POSIX". Read anew on every call.
const char* GetHostLanguageCode();
// The machine's identifier (systemd's "/etc/machine-id", else D-Bus's
// "/var/lib/dbus/machine-id": 32 hexadecimal digits) as an upper-case UUID
// text "8-4-4-4-12", read once; null when neither file holds one.
const char* GetHostMachineIdentifier();
}
