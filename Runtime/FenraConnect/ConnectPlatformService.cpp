/*
 * Stores unsigned 64-bit numbers as decimal text through the string preferences of the registered
 * platform service.
 */
#include "Runtime/FenraConnect/ConnectPlatformService.h"

#include <cstdlib>

#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::Connect
{
uint64_t GetPrefUInt64(const core::string& key, uint64_t defaultValue)
{
    const core::string text = ServiceRegistry::Get<ConnectPlatformService>().GetPrefString(
        key, FormatString("%llu", static_cast<unsigned long long>(defaultValue)));
    // Parsing stops at the first character that is no digit, so "12x" reads as 12.
    return std::strtoull(text.c_str(), nullptr, 10);
}

void SetPrefUInt64(const core::string& key, uint64_t value)
{
    ServiceRegistry::Get<ConnectPlatformService>().SetPrefString(
        key, FormatString("%llu", static_cast<unsigned long long>(value)));
}
}
