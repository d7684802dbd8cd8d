#include "PlatformDependent/iPhonePlayer/PlatformConversions.h"

#include "Runtime/Core/Allocator/Memory.h"

core::string StringFromNSString(const std::string& text)
{
    return core::string(text.c_str(), text.size());
}

std::unique_ptr<SystemStringDictionary> NewMutableDictionary(size_t)
{
    // An ordered map reserves nothing ahead.
    return std::make_unique<SystemStringDictionary>();
}

void SetDictionaryString(SystemStringDictionary* dictionary, const core::string& key, const core::string& value)
{
    if (dictionary != nullptr)
        (*dictionary)[std::string(key.c_str(), key.size())] = std::string(value.c_str(), value.size());
}

void DestroyLocalNotificationRecord(LocalNotificationRecord* record)
{
    if (record != nullptr)
        record->notification.reset();
}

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
