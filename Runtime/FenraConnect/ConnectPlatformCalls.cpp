/*
 * Forwards preference and device-fact requests to one process-wide table of function pointers.
 * Each entry is tested on its own, so a table may be partly filled: a null entry falls back to the
 * default, to empty facts or to doing nothing.
 */
#include "Runtime/FenraConnect/ConnectPlatformCalls.h"

#include <cstdlib>

#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::Connect
{
namespace
{
ConnectPlatformCalls s_Calls;
}

void SetConnectPlatformCalls(const ConnectPlatformCalls& calls)
{
    // Replaces the whole table, so entries left null also drop calls installed before.
    s_Calls = calls;
}

const ConnectPlatformCalls& GetConnectPlatformCalls()
{
    return s_Calls;
}

core::string GetPrefString(const core::string& key, const core::string& defaultValue)
{
    return s_Calls.getPrefString != nullptr ? s_Calls.getPrefString(key, defaultValue) : defaultValue;
}

void SetPrefString(const core::string& key, const core::string& value)
{
    if (s_Calls.setPrefString != nullptr)
        s_Calls.setPrefString(key, value);
}

void SyncPrefs()
{
    if (s_Calls.syncPrefs != nullptr)
        s_Calls.syncPrefs();
}

uint64_t GetPrefUInt64(const core::string& key, uint64_t defaultValue)
{
    // The default travels as text too: 42 becomes "42" and is parsed back when nothing is stored.
    const core::string text = GetPrefString(key, FormatString("%llu", static_cast<unsigned long long>(defaultValue)));
    return std::strtoull(text.c_str(), nullptr, 10);
}

void SetPrefUInt64(const core::string& key, uint64_t value)
{
    SetPrefString(key, FormatString("%llu", static_cast<unsigned long long>(value)));
}

ConnectDeviceFacts GetConnectDeviceFacts()
{
    return s_Calls.getDeviceFacts != nullptr ? s_Calls.getDeviceFacts() : ConnectDeviceFacts();
}
}
