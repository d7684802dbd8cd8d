#pragma once

// Small conversions between the host's system values and the engine's: the
// host's strings are UTF-8 std::string, its string dictionaries ordered maps.
// The engine API's notification records hold system objects that their
// destroyers release before the record's memory is freed.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "Runtime/Core/Containers/String.h"

using SystemStringDictionary = std::map<std::string, std::string>;

core::string StringFromNSString(const std::string& text);

// The platform layer's UTF-8 conversions: a null string, or bytes that are
// not valid UTF-8, give the empty string (never null).
core::string PlatformStringToEngineString(const std::string* text);
std::string EngineStringToPlatformString(const char* text);
std::string EngineStringToPlatformString(const core::string& text);
std::unique_ptr<SystemStringDictionary> NewMutableDictionary(size_t capacity);
// A later key replaces an earlier equal one; a null dictionary is ignored.
void SetDictionaryString(SystemStringDictionary* dictionary, const core::string& key, const core::string& value);

// A local notification of the engine API and the system notification it holds.
struct LocalNotificationRecord
{
    std::shared_ptr<const std::string> notification;
};
// A remote notification: the system object it holds and two strings of its own (kMemDefault).
struct RemoteNotificationRecord
{
    std::shared_ptr<const SystemStringDictionary> userInfo;
    char* alertBody;
    char* soundName;
};
// Both accept null.
void DestroyLocalNotificationRecord(LocalNotificationRecord* record);
void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record);
