#pragma once

// Device queries: FenraEngine.SystemInfo (the system, the processor, memory
// and the graphics device), FenraEngine.iOS.Device (the device generation)
// and FenraEngine.SystemClock (the wall clock). The values are the native side's.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace FenraEngine
{
// FenraEngine.RenderTextureFormat: 28 formats, 0 to 27, passed through to the device.
enum class RenderTextureFormat : int32_t
{
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    // The device's default format, and its default high-dynamic-range one.
    Default = 7,
    DefaultHDR = 9,
};

// No family is reported on this platform.
enum class OperatingSystemFamily : int32_t
{
    Other = 0,
};

class SystemInfo : public orrery::Object
{
public:
    // "name version".
    static orrery::String* get_operatingSystem();
    static OperatingSystemFamily get_operatingSystemFamily();
    // The architecture name, or "UNKNOWN".
    static orrery::String* get_processorType();
    // Megabytes of physical memory, read once.
    static int32_t get_systemMemorySize();
    static orrery::String* get_graphicsDeviceVersion();
    // One of 20, 25, 30, 35, 40, 45, 46, 50.
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsImageEffects();
    static bool get_supportsComputeShaders();
    // ArgumentException for a format outside 0 to 27.
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
    static orrery::String* get_deviceModel();
};

class SystemClock : public orrery::Object
{
public:
    // The class library's current local time.
    static orrery::DateTime get_now();
    // 1970-01-01 00:00:00 UTC.
    static orrery::DateTime GetEpoch();

    struct Statics
    {
        orrery::DateTime s_Epoch;
    };
};
}

namespace FenraEngine::iOS
{
class Device : public orrery::Object
{
public:
    // The platform's number for the hardware model, computed once.
    static int32_t get_generation();
};
}
