// The remote configuration: the "connect" section's reading rules, the
// section readers' dispatch, the "prefs" store and the persistent values'
// stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/FenraConnect/ConnectConfig.h"
#include "Runtime/FenraConnect/PersistentValues.h"
#include "Runtime/FenraConnect/RemoteConfig.h"
#include "Runtime/Serialization/JsonTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace remote_config_test
{
using namespace FenraEngine::Connect;

namespace
{
// Reads one "connect" section over a copy of the start value, so a member absent from the text
// shows the start's value in the result. The caller passes just the section, and the enclosing
// object is added here.
ConfigValue Read(const std::string& connect, const ConfigValue& start = ConfigValue())
{
    ConfigValue config = start;
    // The text is held in a named local so that its buffer stays alive while the reader works on
    // it.
    std::string text = "{\"connect\":" + connect + "}";
    JsonReadTransfer reader(text.data(), 0, kMemTempAlloc, false);
    reader.Transfer(config, "connect");
    return config;
}

std::vector<int32_t> Retries(const ConfigValue& config)
{
    return std::vector<int32_t>(config.session.dispatch_retry_in_sec.begin(), config.session.dispatch_retry_in_sec.end());
}
}

TEST(ConnectConfigTest, ListsKeepTheirValuesUnlessANonZeroEntryArrivesAmongTheFirstTwenty)
{
    struct Case
    {
        const char* list;
        std::vector<int32_t> expected;
    };
    // Builds the list from 1 to 30, ten more than are considered. The expected result holds 1 to
    // 20.
    std::string thirty = "[";
    for (int i = 1; i <= 30; ++i)
        thirty += std::to_string(i) + (i < 30 ? "," : "]");
    std::vector<int32_t> firstTwenty;
    for (int i = 1; i <= 20; ++i)
        firstTwenty.push_back(i);
    // The list 1, 2, 30, 60, 120, 300 is the default. It survives null, an empty list and a list
    // of zeros, because none of them yields a usable entry. Otherwise the zeros are dropped and
    // the rest replaces the default, so [5, 0, 10] gives 5 and 10. Fractions are cut and numeric
    // strings converted.
    const Case cases[] = {
        {"[0, 0]", {1, 2, 30, 60, 120, 300}}, {"[5, 0, 10]", {5, 10}}, {thirty.c_str(), firstTwenty},
        {"null", {1, 2, 30, 60, 120, 300}},   {"[]", {1, 2, 30, 60, 120, 300}}, {"[2.9, \"7\"]", {2, 7}}};
    for (const Case& test : cases)
    {
        const ConfigValue config =
            Read(std::string(R"({"session":{"dispatch_retry_in_sec":)") + test.list + "}}");
        EXPECT_EQ(Retries(config), test.expected) << test.list;
    }
    LogCapture log("Unexpected node type.");
    // A plain number is not taken as a list with one entry: the default stays and an error is
    // logged.
    EXPECT_EQ(Retries(Read(R"({"session":{"dispatch_retry_in_sec":5}})")),
              (std::vector<int32_t>{1, 2, 30, 60, 120, 300}));
    EXPECT_TRUE(log.HasMessage("Unexpected node type."));
}

TEST(ConnectConfigTest, MembersConvertByTheirKindsAndMissingOnesKeepTheirValues)
{
    EXPECT_TRUE(Read(R"({"enabled":"TRUE"})").enabled);
    EXPECT_FALSE(Read(R"({"enabled":0})").enabled);
    EXPECT_FALSE(Read(R"({"enabled":"yes"})").enabled);
    EXPECT_EQ(Read(R"({"protocol_version":-1})").protocol_version, -1);
    EXPECT_EQ(Read(R"({"protocol_version":"2"})").protocol_version, 2);
    // A list has no conversion to a number, so the field keeps its initial 0.
    EXPECT_EQ(Read(R"({"protocol_version":[1]})").protocol_version, 0);
    EXPECT_EQ(Read(R"({"config_end_point":12})").config_end_point, "12");
    // A zero timeout is not accepted and the field ends up at 1800, while 60 on the next line is
    // taken as it is.
    EXPECT_EQ(Read(R"({"session":{"resume_timeout_in_sec":0}})").session.resume_timeout_in_sec, 1800);
    EXPECT_EQ(Read(R"({"session":{"resume_timeout_in_sec":60}})").session.resume_timeout_in_sec, 60);
    EXPECT_EQ(Read(R"({"session":{"grouping":{"max_num_in_group":"12","max_timeout_in_sec":9.7}}})")
                  .session.grouping.max_num_in_group,
              12u);
    // A value set beforehand tells a kept field from one that was reset to its default.
    ConfigValue start;
    start.events_end_point = "kept";
    const ConfigValue read = Read(R"({"limit_user_tracking":true})", start);
    EXPECT_EQ(read.events_end_point, "kept");
    EXPECT_TRUE(read.limit_user_tracking);
    EXPECT_EQ(Read("[1]", start).events_end_point, "kept") << "a section that is no object reads nothing";
}

TEST(ConfigListenerMapTest, SectionsReachTheirReadersInNameOrderOnlyWhenPresent)
{
    std::vector<std::string> calls;
    // The reader captures nothing and reaches the call list through the user pointer. Unregister
    // below is given the same section, function and pointer that Register received.
    auto reader = [](void* user, const char* section, JsonReadTransfer&) {
        static_cast<std::vector<std::string>*>(user)->push_back(section);
    };
    ConfigListenerMap map;
    // Registered in an order that is neither alphabetical nor that of the text, so the result
    // below shows that names decide the order.
    map.Register("prefs", reader, &calls);
    map.Register("connect", reader, &calls);
    map.Register("absent", reader, &calls);
    // "other" has no reader and "absent" has no section, and neither leads to a call.
    map.Dispatch(core::string(R"({"prefs":{},"connect":{},"other":1})"));
    EXPECT_EQ(calls, (std::vector<std::string>{"connect", "prefs"}));
    calls.clear();
    // Three dispatches that must reach no one: text that does not parse, a root that is not an
    // object, and a section whose reader has just been removed.
    map.Dispatch(core::string("not json"));
    map.Dispatch(core::string("[1]"));
    map.Unregister("connect", reader, &calls);
    map.Dispatch(core::string(R"({"connect":{}})"));
    EXPECT_TRUE(calls.empty());
}

TEST(RemoteSettingsStoreTest, PrefsAreStoredByKindAndTheFirstOfARepeatedKeyWins)
{
    ConfigListenerMap map;
    RemoteSettingsStore store;
    store.Register(map);
    // The key "a" comes twice, with 7 and then 9, and the first one counts. 5000000000 does not
    // fit in 32 bits, where the largest value is 2147483647, so "f" is stored as a double.
    map.Dispatch(core::string(R"({"prefs":{"a":7,"b":2.5,"c":"7","d":true,"a":9,"e":null,"f":5000000000}})"));
    struct Case
    {
        const char* key;
        int32_t kind;
    };
    // The kind follows the JSON value and not what its text looks like: "7" in quotes stays a
    // string. Null is stored as a string too, not left out.
    const Case cases[] = {{"a", RemoteSettingValue::kInt},    {"b", RemoteSettingValue::kDouble},
                          {"c", RemoteSettingValue::kString}, {"d", RemoteSettingValue::kBool},
                          {"e", RemoteSettingValue::kString}, {"f", RemoteSettingValue::kDouble}};
    for (const Case& test : cases)
    {
        RemoteSettingValue value;
        ASSERT_TRUE(store.TryGet(core::string(test.key), value)) << test.key;
        EXPECT_EQ(value.kind, test.kind) << test.key;
    }
    RemoteSettingValue value;
    store.TryGet(core::string("a"), value);
    EXPECT_EQ(value.intValue, 7);
    store.TryGet(core::string("c"), value);
    EXPECT_EQ(value.stringValue, "7");
    // A "prefs" that is no object changes nothing; a new object replaces the store.
    map.Dispatch(core::string(R"({"prefs":[1]})"));
    // Seven members were sent, but the repeated "a" takes one entry, which leaves six.
    EXPECT_EQ(store.GetCount(), 6u);
    map.Dispatch(core::string(R"({"prefs":{"z":1}})"));
    // The new object is not merged in: "a" to "f" are gone and only "z" remains.
    EXPECT_EQ(store.GetCount(), 1u);
    store.Unregister(map);
    EXPECT_FALSE(store.IsRegistered());
}

TEST(PersistentValuesTest, TheStoredFormKeepsItsOrderAndAMissingMemberKeepsTheField)
{
    PersistentValues values;
    values.m_ConfigETag = "e1";
    values.m_AppInfoHash = 17;
    values.m_AppInstalled = true;
    values.m_EngineVersion = "7.4.10d1";
    values.m_AppVersion = "1.0";
    core::string text;
    values.WriteToJson(text);
    // The whole text is compared, so the keys, their order and the number form are all fixed. The
    // two custom event members were not set and are still written, as 0.
    EXPECT_EQ(text, R"({"config_etag":"e1","app_info_hash":17,"app_installed":true,"engine_ver":"7.4.10d1",)"
                    R"("app_ver":"1.0","custom_event_time":0,"custom_event_count":0})");
    PersistentValues read;
    read.ReadFromJson(text);
    EXPECT_TRUE(read.m_AppInstalled);
    EXPECT_EQ(read.m_AppInfoHash, 17u);

    PersistentValues partial;
    // Only one member is present, so the installed flag keeps the false it started with.
    partial.ReadFromJson(core::string(R"({"app_ver":"2.0"})"));
    EXPECT_FALSE(partial.m_AppInstalled) << "appInstall is sent again";
    EXPECT_EQ(partial.m_AppVersion, "2.0");
    // A second read into the same object builds on the first. "TRUE" and 2.9 are converted to true
    // and 2, and m_AppVersion stays "2.0" because this text does not mention it.
    partial.ReadFromJson(core::string(R"({"app_installed":"TRUE","app_info_hash":2.9})"));
    EXPECT_TRUE(partial.m_AppInstalled);
    EXPECT_EQ(partial.m_AppInfoHash, 2u);
    partial.ReadFromJson(core::string("not json"));
    EXPECT_EQ(partial.m_AppVersion, "2.0");
}
}
