/*
 * Exercises the conversions between platform and engine strings, the string dictionary helpers and
 * the destroy calls of the two notification records. Shared ownership is checked through use
 * counts, and null input is passed to most of the helpers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlatformDependent/iPhonePlayer/PlatformConversions.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace
{
// The extra byte holds the terminator that strcpy writes.
char* EngineCopy(const char* text)
{
    char* copy = static_cast<char*>(FENRA_MALLOC(kMemDefault, std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}
}

TEST(PlatformConversions, StringsAndDictionaries)
{
    // Six bytes take in the NUL but not the x, so the conversion must go by length and not stop at
    // the NUL.
    EXPECT_EQ(StringFromNSString(std::string("caf\xC3\xA9\0x", 6)), core::string("caf\xC3\xA9\0x", 6));
    std::unique_ptr<SystemStringDictionary> dictionary = NewMutableDictionary(4);
    SetDictionaryString(dictionary.get(), "Accept", "text/html");
    // Setting a key again replaces its value, so the size stays 1. The null dictionary below is
    // ignored.
    SetDictionaryString(dictionary.get(), "Accept", "application/json");
    SetDictionaryString(nullptr, "ignored", "value");
    ASSERT_EQ(dictionary->size(), 1u);
    EXPECT_EQ(dictionary->at("Accept"), "application/json");
}

TEST(PlatformConversions, NotificationRecordsReleaseWhatTheyHold)
{
    auto notification = std::make_shared<const std::string>("alarm");
    LocalNotificationRecord local{notification};
    DestroyLocalNotificationRecord(&local);
    EXPECT_EQ(local.notification, nullptr);
    // Back to 1: the record has dropped its share and only the test's pointer is left.
    EXPECT_EQ(notification.use_count(), 1);

    auto userInfo = std::make_shared<const SystemStringDictionary>();
    RemoteNotificationRecord remote{userInfo, EngineCopy("hello"), EngineCopy("default")};
    DestroyRemoteNotificationRecord(&remote);
    EXPECT_EQ(userInfo.use_count(), 1);
    EXPECT_EQ(remote.alertBody, nullptr);
    EXPECT_EQ(remote.soundName, nullptr);

    DestroyLocalNotificationRecord(nullptr);
    DestroyRemoteNotificationRecord(nullptr);
}

TEST(PlatformConversions, NullAndInvalidUTF8GiveTheEmptyString)
{
    // C0 AF is an overlong form of a slash, and 80 is a continuation byte with no lead byte. One
    // bad sequence empties the whole result: the leading "a" and the trailing "z" are not kept.
    const std::string valid = "caf\xC3\xA9", overlong = "a\xC0\xAF", stray = "\x80z";
    EXPECT_EQ(PlatformStringToEngineString(&valid), core::string("caf\xC3\xA9"));
    EXPECT_EQ(PlatformStringToEngineString(nullptr), core::string());
    EXPECT_EQ(PlatformStringToEngineString(&overlong), core::string());
    EXPECT_EQ(EngineStringToPlatformString("caf\xC3\xA9"), valid);
    EXPECT_EQ(EngineStringToPlatformString(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(EngineStringToPlatformString(stray.c_str()), "");
    EXPECT_EQ(EngineStringToPlatformString(core::string(overlong.c_str())), "");
}
