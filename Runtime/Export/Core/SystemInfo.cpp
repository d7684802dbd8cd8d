/*
 * Answers device queries by forwarding each one to a native internal call, found by its full
 * managed name and held in a function-local static, so the set-up happens on the first query only.
 * Results are passed on unchanged and nothing is cached on this side. The clock is different: its
 * time comes from the class library, and its epoch is a class static filled on first use.
 */
#include "Runtime/Export/Core/SystemInfo.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
namespace
{
// Ticks of 100 nanoseconds from the start of year 1 to 1970: 719162 days of 864000000000 ticks
// each.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
}

orrery::String* SystemInfo::get_operatingSystem()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.SystemInfo::get_operatingSystem()");
    return s_Call();
}

OperatingSystemFamily SystemInfo::get_operatingSystemFamily()
{
    static orrery::InternalCall<OperatingSystemFamily()> s_Call("FenraEngine.SystemInfo::get_operatingSystemFamily()");
    return s_Call();
}

orrery::String* SystemInfo::get_processorType()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.SystemInfo::get_processorType()");
    return s_Call();
}

int32_t SystemInfo::get_systemMemorySize()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.SystemInfo::get_systemMemorySize()");
    return s_Call();
}

orrery::String* SystemInfo::get_graphicsDeviceVersion()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.SystemInfo::get_graphicsDeviceVersion()");
    return s_Call();
}

int32_t SystemInfo::get_graphicsShaderLevel()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.SystemInfo::get_graphicsShaderLevel()");
    return s_Call();
}

bool SystemInfo::get_supportsImageEffects()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.SystemInfo::get_supportsImageEffects()");
    return s_Call();
}

bool SystemInfo::get_supportsComputeShaders()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.SystemInfo::get_supportsComputeShaders()");
    return s_Call();
}

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format)
{
    static orrery::InternalCall<bool(RenderTextureFormat)> s_Call(
        "FenraEngine.SystemInfo::SupportsRenderTextureFormat(FenraEngine.RenderTextureFormat)");
    // The format goes on unchecked; the range test and its exception are the native side's.
    return s_Call(format);
}

orrery::String* SystemInfo::get_deviceModel()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.SystemInfo::get_deviceModel()");
    return s_Call();
}

orrery::DateTime SystemClock::get_now()
{
    return orrery::DateTime::get_Now();
}

orrery::DateTime SystemClock::GetEpoch()
{
    // The static initializer's work, on first use.
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<SystemClock>()));
    // Zero ticks mean that the field was not filled yet. The epoch itself is not zero, so the test
    // is enough, and filling it twice would store the same value.
    if (statics->s_Epoch.m_Ticks == 0)
        statics->s_Epoch.m_Ticks = kUnixEpochTicks;
    return statics->s_Epoch;
}
}

namespace FenraEngine::iOS
{
int32_t Device::get_generation()
{
    static orrery::InternalCall<int32_t()> s_Call("FenraEngine.iOS.Device::get_generation()");
    return s_Call();
}
}
