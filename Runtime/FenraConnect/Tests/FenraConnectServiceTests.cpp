// The session tracker: when a session begins (the 30-minute resume rule),
// what it counts and keeps in the preferences, which changes it announces,
// the user id's sources and the ids kept across a delete-all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/FenraConnect/AdsIdRequest.h"
#include "Runtime/FenraConnect/ConnectPlatformService.h"
#include "Runtime/FenraConnect/FenraConnectService.h"
#include "Tests/Support/TemporaryFolder.h"

namespace connect_service_test
{
using namespace FenraEngine::Connect;

namespace
{
// These stand at namespace scope because the callback is a plain function with no object to reach;
// each test must therefore start by clearing them.
std::map<std::string, std::string> s_Prefs;
std::vector<int32_t> s_Announced;

class MapPrefs final : public ConnectPlatformService
{
public:
    core::string GetPrefString(const core::string& key, const core::string& defaultValue) override
    {
        // The lookup uses find so that reading a missing key does not create it; the tests check
        // which keys exist.
        auto found = s_Prefs.find(key.c_str());
        return found != s_Prefs.end() ? core::string(found->second.c_str()) : defaultValue;
    }
    void SetPrefString(const core::string& key, const core::string& value) override
    {
        s_Prefs[key.c_str()] = value.c_str();
    }
};
// Only the state is recorded; the two numbers passed with it are ignored.
void Announce(int32_t state, uint64_t, uint64_t)
{
    s_Announced.push_back(state);
}

// The preferences in a map, the announcements in a list.
class SessionTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Prefs.clear();
        s_Announced.clear();
        // The preferences are installed before a test constructs its service, so that service
        // reads and writes this map.
        ServiceRegistry::Install<ConnectPlatformService>(m_Prefs);
        GlobalCallbacks::Get().sessionStateChanged.Register(&Announce);
    }
    void TearDown() override
    {
        // The callback and the service are taken out again, so that later tests in the same
        // process neither announce into the list nor find this fixture's preferences.
        GlobalCallbacks::Get().sessionStateChanged.Unregister(&Announce);
        ServiceRegistry::Uninstall<ConnectPlatformService>(m_Prefs);
    }
    static constexpr uint64_t kMinute = 60000;
    MapPrefs m_Prefs;
};
}

TEST_F(SessionTrackerTest, AResumeAfterMoreThanThirtyMinutesBeginsANewSession)
{
    struct Case
    {
        uint64_t resumeAt;
        bool newSession;
    };
    // The pause comes at minute 10, so a resume at minute 40 is exactly 30 minutes later and keeps
    // the session; one millisecond more begins a new one.
    const Case cases[] = {{40 * kMinute, false}, {40 * kMinute + 1, true}};
    for (const Case& test : cases)
    {
        // Each case starts like a new installation, so the session count begins at 1 again.
        s_Prefs.clear();
        FenraConnectService service;
        service.SetSessionStateAt(kSessionStarted, 1000);
        EXPECT_EQ(s_Prefs[kSessionCountPref], "1") << "the first start after installation";
        const uint64_t first = service.GetSessionId();
        EXPECT_EQ(s_Prefs[kSessionIdPref], std::to_string(first));
        service.SetSessionStateAt(kSessionPaused, 10 * kMinute);
        // Time runs from the start at 1000 to the pause: 600000 - 1000 = 599000 milliseconds.
        EXPECT_EQ(service.GetSessionElapsedMilliseconds(), 10 * kMinute - 1000);
        service.SetSessionStateAt(kSessionResumed, test.resumeAt);
        EXPECT_EQ(service.GetSessionId() != first, test.newSession) << test.resumeAt;
        EXPECT_EQ(service.GetSessionCount(), test.newSession ? 2u : 1u);
        EXPECT_EQ(s_Prefs[kSessionCountPref], test.newSession ? "2" : "1");
        service.SetSessionStateAt(kSessionStopped, test.resumeAt + 5000);
        // The time spent paused is not counted. A kept session adds 5000 to the earlier 599000,
        // giving 604000, while a new session has only its own 5000.
        EXPECT_EQ(service.GetSessionElapsedMilliseconds(), test.newSession ? 5000 : 10 * kMinute - 1000 + 5000);
    }
}

TEST_F(SessionTrackerTest, RepeatedAndOutOfOrderStatesAreIgnoredAndNotAnnounced)
{
    FenraConnectService service;
    service.SetSessionStateAt(kSessionResumed, 5);
    service.SetSessionStateAt(kSessionPaused, 6);
    EXPECT_EQ(service.GetSessionState(), kSessionStopped) << "nothing but a start leaves stopped";
    EXPECT_TRUE(s_Announced.empty());
    service.SetSessionStateAt(kSessionStarted, 10);
    service.SetSessionStateAt(kSessionPaused, 20);
    // The second pause is neither announced nor timed: the elapsed time stays 20 - 10 = 10, not
    // 20.
    service.SetSessionStateAt(kSessionPaused, 30);
    EXPECT_EQ(s_Announced, (std::vector<int32_t>{kSessionStarted, kSessionPaused}));
    EXPECT_EQ(service.GetSessionElapsedMilliseconds(), 10u);
}

TEST_F(SessionTrackerTest, TheSessionIdIsOneXorshiftStepOfTheSeed)
{
    // x = 1, w = 1790253981 + 1900727103, t = 1 ^ (1 << 11), r = w ^ (w >> 19) ^ t ^ (t >> 8).
    const uint32_t w = 1790253981u + 1900727103u;
    // This gives 1 ^ 2048 = 2049, and 2049 >> 8 is 8 in the next step.
    const uint32_t t = 1u ^ (1u << 11);
    const uint32_t r = w ^ (w >> 19) ^ t ^ (t >> 8);
    // The same 32-bit result fills both halves of the id; the upper half loses its top bit, so the
    // id stays positive when read as a signed 64-bit number.
    EXPECT_EQ(GenerateSessionId(1), (uint64_t(r & 0x7fffffffu) << 32) | r);
    EXPECT_EQ(GenerateSessionId(0xdeadbeef) >> 63, 0u) << "the top bit stays clear";
}

TEST_F(SessionTrackerTest, TheUserIdComesFromThePreferenceTheLegacyFileOrANewGuid)
{
    {
        s_Prefs[kUserIdPref] = "stored";
        FenraConnectService service;
        EXPECT_EQ(service.GetUserId(), "stored");
    }
    {
        // A stored id of 32 zeros is treated as no id: a new one of 32 lowercase hex digits is
        // made and written back to the preference.
        s_Prefs[kUserIdPref] = "00000000000000000000000000000000";
        FenraConnectService service;
        const core::string id = service.GetUserId();
        EXPECT_EQ(id.size(), 32u) << "zeros count as missing";
        EXPECT_EQ(std::string(id.c_str()).find_first_not_of("0123456789abcdef"), std::string::npos) << id.c_str();
        EXPECT_EQ(s_Prefs[kUserIdPref], id.c_str());
    }
    TemporaryFolder folder;
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "Fenra/p1/Cloud/Analytics");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read below.
    std::ofstream(std::filesystem::path(folder.Path()) / "Fenra/p1/Cloud/Analytics/values") << R"({"x":1,"userid":"abc","y":2})";
    EXPECT_EQ(ReadLegacyUserId(core::string(folder.Path().c_str()), core::string("p1")), "abc");
    // A project without a file gives an empty id, as does an empty folder path.
    EXPECT_EQ(ReadLegacyUserId(core::string(folder.Path().c_str()), core::string("p2")), "");
    EXPECT_EQ(ReadLegacyUserId(core::string(), core::string("p1")), "");
}

TEST(LegacyUserIdTest, TheIdIsTheTextAfterTheMarkerUpToTheNextQuote)
{
    // The first marker wins when there are two. An id with no closing quote gives an empty result
    // instead of the rest of the text, so a truncated file yields no partial id.
    const std::pair<const char*, const char*> cases[] = {
        {R"("userid":"abc")", "abc"}, {R"({"a":"b","userid":"x1","userid":"x2"})", "x1"},
        {R"("userid":"unterminated)", ""}, {R"("user":"abc")", ""}, {"", ""}, {R"("userid":"")", ""}};
    for (const auto& [text, id] : cases)
        EXPECT_EQ(ExtractLegacyUserId(core::string(text)), id) << text;
}

TEST_F(SessionTrackerTest, ADeleteAllKeepsTheUserAndSessionIdsButNotTheCount)
{
    FenraConnectService service;
    service.SetSessionStateAt(kSessionStarted, 10);
    const std::string userId = service.GetUserId().c_str();
    const std::string sessionId = s_Prefs[kSessionIdPref];
    // The call comes in two halves around the wipe, false before it and true after it. The clear
    // between them plays the part of the actual deletion, and the second call writes the two ids
    // back.
    service.OnPlayerPrefsDeleteAll(false);
    s_Prefs.clear();
    service.OnPlayerPrefsDeleteAll(true);
    EXPECT_EQ(s_Prefs[kUserIdPref], userId);
    EXPECT_EQ(s_Prefs[kSessionIdPref], sessionId);
    // Counted rather than read with the index operator, which would create the missing key.
    EXPECT_EQ(s_Prefs.count(kSessionCountPref), 0u);
    // The next new session continues from the count held in memory.
    service.SetSessionStateAt(kSessionStopped, 20);
    // A start after a stop begins a new session, and the count goes from the 1 in memory to 2
    // although the preference was deleted.
    service.SetSessionStateAt(kSessionStarted, 30);
    EXPECT_EQ(s_Prefs[kSessionCountPref], "2");
}
}

namespace connect_service_test
{
namespace
{
// Keeps the answers in order as copies, so a test can count them and inspect them after the
// request has returned.
struct AnswerRecorder : IAdsIdListener
{
    void OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error) override
    {
        answers.push_back({adsId.c_str(), trackingEnabled, error.c_str()});
    }
    struct Answer
    {
        std::string id;
        bool tracking;
        std::string error;
    };
    std::vector<Answer> answers;
};
// Always answers with an identifier and tracking on, and leaves the error text untouched.
class AdvertisingPlatform final : public ConnectPlatformService
{
public:
    bool GetAdvertisingId(core::string& identifier, bool& trackingEnabled, core::string&) override
    {
        identifier = "ad-1";
        trackingEnabled = true;
        return true;
    }
};
}

TEST(AdsIdRequestTest, EachPendingListenerHearsTheAnswerOnce)
{
    AnswerRecorder recorder;
    // The answer has arrived by the time Request returns, so it can be checked without waiting;
    // with no platform service it is an error.
    AdsIdRequest::Get().Request(recorder);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_FALSE(recorder.answers[0].error.empty()) << "no platform service installed";

    AdvertisingPlatform platform;
    ServiceRegistry::Install<ConnectPlatformService>(platform);
    AdsIdRequest::Get().Request(recorder);
    ServiceRegistry::Uninstall<ConnectPlatformService>(platform);
    // Two answers for two requests: the listener of the first request was no longer pending, or
    // the second would have reached it twice and made three.
    ASSERT_EQ(recorder.answers.size(), 2u);
    EXPECT_EQ(recorder.answers[1].id, "ad-1");
    EXPECT_TRUE(recorder.answers[1].tracking);
    EXPECT_TRUE(recorder.answers[1].error.empty());
}
}
