/*
 * Converts strings between the host and the engine, fills string dictionaries and releases what
 * notification records hold. The checked string conversions share one UTF-8 test, which turns bad
 * input into an empty string.
 */
#include "PlatformDependent/iPhonePlayer/PlatformConversions.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
// Runs a real conversion and keeps just its verdict. One unit per byte is enough, since no UTF-8
// sequence gives more UTF-16 units than it has bytes.
bool IsValidUTF8(const char* text, size_t length)
{
    std::vector<uint16_t> units(length);
    int32_t count = 0;
    return ConvertUTF8toUTF16(text, static_cast<int32_t>(length), units.data(), count);
}
}

// Copies the bytes without the UTF-8 check that PlatformStringToEngineString makes.
core::string StringFromNSString(const std::string& text)
{
    return core::string(text.c_str(), text.size());
}

core::string PlatformStringToEngineString(const std::string* text)
{
    if (text == nullptr || !IsValidUTF8(text->data(), text->size()))
        return core::string();
    return core::string(text->c_str(), text->size());
}

std::string EngineStringToPlatformString(const char* text)
{
    if (text == nullptr)
        return std::string();
    const size_t length = std::strlen(text);
    return IsValidUTF8(text, length) ? std::string(text, length) : std::string();
}

std::string EngineStringToPlatformString(const core::string& text)
{
    return IsValidUTF8(text.c_str(), text.size()) ? std::string(text.c_str(), text.size()) : std::string();
}

std::unique_ptr<SystemStringDictionary> NewMutableDictionary(size_t)
{
    // An ordered map reserves nothing ahead.
    return std::make_unique<SystemStringDictionary>();
}

void SetDictionaryString(SystemStringDictionary* dictionary, const core::string& key, const core::string& value)
{
    // Key and value are copied by length, so a NUL inside either one is kept.
    if (dictionary != nullptr)
        (*dictionary)[std::string(key.c_str(), key.size())] = std::string(value.c_str(), value.size());
}

void DestroyLocalNotificationRecord(LocalNotificationRecord* record)
{
    if (record != nullptr)
        record->notification.reset();
}

// Empties the record but does not free it; that is left to the caller. Both strings must come from
// kMemDefault, and their pointers are nulled so none is left dangling.
void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record)
{
    if (record == nullptr)
        return;
    record->userInfo.reset();
    FENRA_FREE(kMemDefault, record->alertBody);
    FENRA_FREE(kMemDefault, record->soundName);
    record->alertBody = nullptr;
    record->soundName = nullptr;
}
