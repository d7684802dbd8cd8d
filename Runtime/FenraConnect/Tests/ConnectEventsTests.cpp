// The session events' JSON: the common header's order and optional members,
// the envelope, the running report, the device description's hash and text
// rules, and the advertising form.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <string>

#include "Runtime/FenraConnect/ConnectEvents.h"
#include "Runtime/FenraConnect/JsonRecordText.h"

namespace connect_events_test
{
using namespace FenraEngine::Connect;

namespace
{
// Version 1 wraps the event: the type becomes "analytics.<name>.v1" and the members go inside
// "msg". Version 0 gives the flat form, with the bare type name and the members beside it, so both
// shapes can be checked through one helper.
std::string Json(const CloudServiceEvent& event, uint32_t version = 1)
{
    core::string text;
    event.ToJson(text, version, "analytics");
    return text.c_str();
}
}

TEST(CommonHeaderTest, MembersAreWrittenInOrderAndTheOptionalOnesOnlyWhenSet)
{
    CommonHeader header;
    header.appid = "app";
    header.userid = "u";
    header.sessionid = 12;
    header.platform = "iPhonePlayer";
    header.platformid = 8;
    header.sdk_ver = "u7.4.10d1";
    core::string text;
    FenraEngine::CloudWebService::WriteRecordToJson(header, text);
    EXPECT_EQ(text, R"({"appid":"app","userid":"u","sessionid":12,"platform":"iPhonePlayer","platformid":8,)"
                    R"("sdk_ver":"u7.4.10d1"})");
    // The text still holds the first record here. The exact match below therefore also shows that
    // the member form replaces the text instead of appending to it.
    header.session_count = 3;
    header.debug_device = true;
    header.localprojectid = "l";
    header.build_guid = "b";
    header.deviceid = "unknown";
    header.service_disabled = true;
    FenraEngine::CloudWebService::WriteRecordToJsonAsMember(header, "common", text);
    EXPECT_EQ(text, R"({"common":{"appid":"app","userid":"u","sessionid":12,"platform":"iPhonePlayer",)"
                    R"("platformid":8,"sdk_ver":"u7.4.10d1","session_count":3,"debug_device":true,)"
                    R"("localprojectid":"l","build_guid":"b","deviceid":"unknown","service_disabled":true}})");
}

TEST(ConnectEventsTest, EventsCarryTheirEnvelopeAndMembers)
{
    AppStartEvent start;
    start.SetTimes(5, 6);
    EXPECT_EQ(Json(start), R"({"type":"analytics.appStart.v1","msg":{"ts":5,"t_since_start":6}})");
    EXPECT_EQ(start.GetContainerFlags(), 1);

    // Zero durations and a zero t_since_start are left out, but local_time_offset is written even
    // at 0, since zero is a real offset.
    AppRunningEvent running(3600, 0, 0, 0);
    running.SetTimes(1, 0);
    EXPECT_EQ(Json(running), R"({"type":"analytics.appRunning.v1","msg":{"ts":1,"duration":3600,"local_time_offset":0}})");
    AppRunningEvent all(1, 2, 3, 4);
    all.localTimeOffset = -7200000;
    EXPECT_NE(Json(all).find(R"("focus_duration":2,"play_duration":3,"user_duration":4,"local_time_offset":-7200000)"),
              std::string::npos);

    AppUpdateEvent update;
    update.appVersion = "2.0";
    // An empty engine version is omitted, while ts is written even though it is 0.
    EXPECT_EQ(Json(update, 0), R"({"type":"appUpdate","ts":0,"app_ver":"2.0"})") << "only the versions that changed";
    EXPECT_EQ(update.GetContainerFlags(), 1);
}

TEST(ConnectEventsTest, TheDeviceDescriptionHashesItsQuickMembers)
{
    DeviceInfoEvent info;
    info.os_ver = "Linux 6";
    info.app_ver = "1.0";
    info.debug_build = true;
    // The hashed text is the members joined with no separator: "Linux 6", "1.0", "7.4.10d1" and
    // "1" for the debug flag. Changing their order or adding a separator changes the hash.
    const std::string text = "Linux 61.07.4.10d11";
    EXPECT_EQ(info.ComputeHash(), XXH32(text.data(), text.size(), 0x8F37154B));
    // The hash member is written as it was set, here 9; ToJson does not compute it.
    info.device_info_hash = 9;
    EXPECT_EQ(Json(info, 0), R"({"type":"deviceInfo","ts":0,"os_ver":"Linux 6","app_ver":"1.0","debug_build":true,)"
                             R"("device_info_hash":9})")
        << "the quick form before GatherDeviceInfo";
    EXPECT_EQ(info.GetContainerFlags(), 2);

    DeviceInfoEvent advertising(core::string("ad"), true);
    EXPECT_EQ(Json(advertising, 0), R"({"type":"deviceInfo","ts":0,"adsid":"ad","ads_tracking":true})");
    // Without an identifier the tracking flag is dropped too, although it was passed as true.
    DeviceInfoEvent noIdentifier(core::string(), true);
    EXPECT_EQ(Json(noIdentifier, 0), R"({"type":"deviceInfo","ts":0})");
}

TEST(ConnectEventsTest, TheDriverTextLeavesTheVersionOnlyFromItsThirdCharacterOn)
{
    // Each row pairs the renderer text and the version with the expected result; the second string
    // of the result is unused. In the first row "Mesa 22.3" is found at index 14 and the text is
    // cut at 13, so the space before it goes as well. A match at index 0 changes nothing, which
    // also covers the empty version in the last row.
    const std::pair<const char*, const char*> cases[][2] = {
        {{"OpenGL ES 3.2 Mesa 22.3", "Mesa 22.3"}, {"OpenGL ES 3.2", ""}},
        {{"Mesa 22.3", "Mesa 22.3"}, {"Mesa 22.3", ""}},
        {{"a Mesa", "Mesa"}, {"a", ""}},
        {{"3.2", ""}, {"3.2", ""}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(RemoveDriverText(core::string(test[0].first), core::string(test[0].second)), test[1].first)
            << test[0].first;
    EXPECT_STREQ(InstallModeName(1), "store");
    EXPECT_STREQ(InstallModeName(5), "editor");
    // A mode past the named ones gives an empty string, not null, so callers can use the result
    // directly.
    EXPECT_STREQ(InstallModeName(6), "");
}
}
