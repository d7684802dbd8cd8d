// The engine services in the running player, from the real start-up: the
// first scene's load starts an analytics session, the services client runs
// its configuring cycle against the configuration endpoint on the loopback
// address (the answer's "prefs" reach managed code through "CallOnUpdate"),
// then posts its session events; a pause and a resume reach managed code
// through "CallSessionStateChanged". Across two starts the session
// preferences and the persistent values carry over, and events whose post
// failed wait in "ArchivedEvents" and are sent by the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/PlatformSessionStateListener.h"
#include "Platform/Host/PlatformFolders.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/FenraConnect/AnalyticsSessionInfo.h"
#include "Runtime/FenraConnect/FenraConnectClient.h"
#include "Runtime/Misc/PlayerPause.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

namespace fenra_connect_player_test
{
using namespace FenraEngine::Connect;
using FenraEngine::RemoteSettings;
using FenraEngine::Analytics::AnalyticsSessionInfo;
using FenraEngine::Analytics::AnalyticsSessionState;

namespace
{
struct SessionCall
{
    int32_t state;
    int64_t sessionId;
    int64_t elapsedMs;
    bool changed;
};
std::vector<SessionCall> s_SessionCalls;
int s_RemoteUpdates = 0;

// Listens to both services callbacks from its Awake.
class ServicesProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Awake()
    {
        const orrery::Method* session = orrery_api_find_method(orrery::ClassOf<ServicesProbe>(), "OnSession", 4);
        AnalyticsSessionInfo::add_sessionStateChanged(static_cast<AnalyticsSessionInfo::SessionStateHandler*>(
            orrery::Delegate::Create(orrery::ClassOf<AnalyticsSessionInfo::SessionStateHandler>(), this, session)));
        const orrery::Method* update = orrery_api_find_method(orrery::ClassOf<ServicesProbe>(), "OnRemoteUpdate", 0);
        RemoteSettings::add_Updated(static_cast<RemoteSettings::RemoteSettingsHandler*>(
            orrery::Delegate::Create(orrery::ClassOf<RemoteSettings::RemoteSettingsHandler>(), this, update)));
    }
    void OnDestroy()
    {
        AnalyticsSessionInfo::GetStatics().s_SessionStateHandlers = nullptr;
        RemoteSettings::GetStatics().s_UpdateHandlers = nullptr;
    }
    void OnSession(AnalyticsSessionState state, int64_t sessionId, int64_t elapsedMs, bool changed)
    {
        s_SessionCalls.push_back({int32_t(state), sessionId, elapsedMs, changed});
    }
    void OnRemoteUpdate() { ++s_RemoteUpdates; }
};
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(ServicesProbe, Awake), ORRERY_METHOD(ServicesProbe, OnDestroy),
    ORRERY_METHOD(ServicesProbe, OnSession), ORRERY_METHOD(ServicesProbe, OnRemoteUpdate)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ServicesProbe", ORRERY_CLASS(ServicesProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"FenraConnectPlayerTests", kClasses};

constexpr const char* kConfigAnswer =
    R"({"connect":{"session":{"grouping":{"max_num_in_group":0}}},"prefs":{"level":7,"ratio":2.5,"name":"7","level":8}})";

class FenraConnectPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_SessionCalls.clear();
        s_RemoteUpdates = 0;
        UsePlayerPrefsFile((std::filesystem::path(m_Root.Path()) / "prefs").c_str());
        ASSERT_TRUE(m_Server.Start());
        m_Server.Route("/config", [](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            response.headers.push_back({"ETag", "\"v1\""});
            response.body = kConfigAnswer;
            return response;
        });
        m_Server.Route("/events", [this](const LoopbackHttpRequest&) {
            LoopbackHttpResponse response;
            std::lock_guard<std::mutex> lock(m_Lock);
            if (m_FailEvents)
                response.status = 503;
            return response;
        });
    }
    void TearDown() override
    {
        m_Game.reset();
        m_Server.Stop();
        UsePlayerPrefsFile((std::filesystem::path(m_Root.Path()) / "unused").c_str());
    }
    // A player on a scene with the probe, its services settings in test mode on the loopback server.
    // The persistent data kept by KeepDocuments is the new player's (each player has folders of its own).
    void StartGame(int initMode)
    {
        m_Game.reset();
        m_Game = std::make_unique<GameTestScene>(std::vector<std::string>{"FenraConnectPlayerTests.dll"});
        if (std::filesystem::exists(KeptDocuments()))
            std::filesystem::copy(KeptDocuments(), PlatformHost::GetDocumentsDirectoryPath(),
                                  std::filesystem::copy_options::recursive);
        m_Game->SetManagerFields("FenraConnectSettings",
                                 R"({"m_Enabled": true, "m_TestMode": true, "m_TestInitMode": )" +
                                     std::to_string(initMode) + R"(, "m_TestConfigUrl": ")" + m_Server.Url("/config") +
                                     R"(", "m_TestEventUrl": ")" + m_Server.Url("/events") + "\"}");
        SceneDocument scene;
        scene.AddGameObject("Probe", {SceneDocument::Script("FenraConnectPlayerTests.dll:ServicesProbe")});
        ASSERT_TRUE(m_Game->Build(scene.Text()));
        ASSERT_TRUE(m_Game->Start());
    }
    std::filesystem::path KeptDocuments() const { return std::filesystem::path(m_Root.Path()) / "Documents"; }
    // Stops the player and keeps its persistent data for the next.
    void StopAndKeepDocuments()
    {
        m_Game->Stop();
        std::filesystem::copy(PlatformHost::GetDocumentsDirectoryPath(), KeptDocuments(),
                              std::filesystem::copy_options::recursive);
    }
    bool RunUntil(const std::function<bool()>& condition, int limit)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            m_Game->RunFrames(1);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<LoopbackHttpRequest> Requests(const std::string& path)
    {
        std::vector<LoopbackHttpRequest> found;
        for (const LoopbackHttpRequest& request : m_Server.Requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    // The bodies posted to /events holding the text.
    int Posted(const std::string& text)
    {
        int count = 0;
        for (const LoopbackHttpRequest& request : Requests("/events"))
            count += request.body.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    TemporaryFolder m_Root;
    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    bool m_FailEvents = false;
    std::unique_ptr<GameTestScene> m_Game;
};
}

TEST_F(FenraConnectPlayerTest, AStartConfiguresPostsItsEventsAndTellsManagedCodeOfSettingsAndSessions)
{
    StartGame(2);
    FenraConnectClient* client = GetFenraConnectClient();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(RunUntil([&] { return client->GetState() == kRunning; }, 3000));

    // The configuration request carries the common header; its answer's "prefs" reached managed code.
    const auto configRequests = Requests("/config");
    ASSERT_FALSE(configRequests.empty());
    const std::string body = configRequests.front().body;
    EXPECT_EQ(configRequests.front().method, "POST");
    EXPECT_EQ(body.rfind("{\"common\":{\"appid\":\"local.", 0), 0u) << body;
    const std::string sessionText = "\"sessionid\":" + std::to_string(client->GetCommonHeader().sessionid);
    EXPECT_NE(body.find(sessionText), std::string::npos) << body;
    EXPECT_EQ(configRequests.front().Header("Content-Type"), "application/json");
    ASSERT_TRUE(RunUntil([&] { return s_RemoteUpdates > 0; }, 100));
    RemoteSettingValue value;
    ASSERT_TRUE(client->GetRemoteSettings().TryGet(core::string("level"), value));
    EXPECT_EQ(value.kind, RemoteSettingValue::kInt);
    EXPECT_EQ(value.intValue, 7) << "the first of a repeated key";
    ASSERT_TRUE(client->GetRemoteSettings().TryGet(core::string("ratio"), value));
    EXPECT_EQ(value.kind, RemoteSettingValue::kDouble);
    ASSERT_TRUE(client->GetRemoteSettings().TryGet(core::string("name"), value));
    EXPECT_EQ(value.kind, RemoteSettingValue::kString);
    EXPECT_EQ(client->GetConfig().session.grouping.max_num_in_group, 0u) << "the answer's connect section";
    EXPECT_EQ(client->GetPersistentValues().m_ConfigETag, "\"v1\"");

    // The first start's events reach the events endpoint.
    ASSERT_TRUE(RunUntil([&] { return Posted("analytics.appInstall.v1") > 0; }, 3000));
    EXPECT_EQ(Posted("analytics.appStart.v1"), 1);
    EXPECT_EQ(Posted("analytics.appInstall.v1"), 1);
    EXPECT_NE(Requests("/events").front().body.find(sessionText), std::string::npos);
    EXPECT_EQ(::PlayerPrefs::GetString(kSessionIdPref, ""),
              std::to_string(client->GetCommonHeader().sessionid).c_str());
    EXPECT_EQ(::PlayerPrefs::GetString(kSessionCountPref, ""), "1");
    EXPECT_EQ(::PlayerPrefs::GetString(kUserIdPref, "").size(), 32u);
    // The platform's entry on the session-state list took the session's identity at its start.
    const PlatformSessionIdentity& identity = GetPlatformSessionIdentity();
    EXPECT_EQ(identity.sessionId, client->GetCommonHeader().sessionid);
    EXPECT_EQ(identity.userId, ::PlayerPrefs::GetString(kUserIdPref, ""));
    EXPECT_EQ(identity.deviceIdentifier, client->GetCommonHeader().deviceid);
    EXPECT_FALSE(identity.deviceIdentifier.empty());
    EXPECT_EQ(identity.buildGUID, client->GetCommonHeader().build_guid);
    EXPECT_EQ(identity.buildGUID.size(), 32u);
    // A managed delete-all of the preferences keeps the user id and the session id, not the count.
    const core::string userId = ::PlayerPrefs::GetString(kUserIdPref, "");
    FenraEngine::PlayerPrefs::DeleteAll();
    EXPECT_EQ(::PlayerPrefs::GetString(kUserIdPref, ""), userId);
    EXPECT_EQ(::PlayerPrefs::GetString(kSessionIdPref, ""),
              std::to_string(client->GetCommonHeader().sessionid).c_str());
    EXPECT_FALSE(::PlayerPrefs::HasKey(kSessionCountPref));

    // The player's pause and resume are a paused and a resumed state of the same session.
    SetPlayerPauseState(kPlayerFullyPaused, true);
    EXPECT_EQ(client->GetState(), kPaused);
    m_Game->RunFrames(1);
    SetPlayerPauseState(kPlayerRunning, true);
    EXPECT_EQ(client->GetState(), kRunning);
    ASSERT_EQ(s_SessionCalls.size(), 2u);
    EXPECT_EQ(s_SessionCalls[0].state, kSessionPaused);
    EXPECT_EQ(s_SessionCalls[1].state, kSessionResumed);
    EXPECT_EQ(uint64_t(s_SessionCalls[1].sessionId), client->GetCommonHeader().sessionid);
    EXPECT_FALSE(s_SessionCalls[1].changed);
    EXPECT_GE(s_SessionCalls[1].elapsedMs, 0);
    // The pause closed the container of the device description and the running report.
    ASSERT_TRUE(RunUntil([&] { return Posted("analytics.appRunning.v1") > 0; }, 3000));
    EXPECT_EQ(Posted("analytics.deviceInfo.v1"), 1);
}

TEST_F(FenraConnectPlayerTest, TheNextStartSendsWhatTheFirstCouldNotAndKeepsTheSessionValues)
{
    m_FailEvents = true;
    StartGame(2);
    FenraConnectClient* client = GetFenraConnectClient();
    ASSERT_TRUE(RunUntil([&] { return Requests("/events").size() >= 1 && client->GetState() == kRunning; }, 3000));
    const uint64_t firstSession = client->GetCommonHeader().sessionid;
    const std::string userId = ::PlayerPrefs::GetString(kUserIdPref, "").c_str();
    const std::string archive = client->GetHandler()->GetArchiveFolder().c_str();
    StopAndKeepDocuments();

    // The failed posts left their containers in the archive.
    int archivedStarts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(archive))
    {
        std::ifstream events(entry.path() / "e");
        const std::string text((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
        archivedStarts += text.find("analytics.appStart.v1") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(archivedStarts, 1);

    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_FailEvents = false;
    }
    const size_t failedPosts = Requests("/events").size();
    StartGame(0);
    client = GetFenraConnectClient();
    const std::string firstSessionText = "\"sessionid\":" + std::to_string(firstSession);
    // The posts of this start: the first start's containers from the archive, then its own.
    auto postedNow = [&](const std::string& text, const std::string& also) {
        const auto requests = Requests("/events");
        int count = 0;
        for (size_t i = failedPosts; i < requests.size(); ++i)
            count += requests[i].body.find(text) != std::string::npos && requests[i].body.find(also) != std::string::npos;
        return count;
    };
    ASSERT_TRUE(RunUntil([&] { return postedNow("\"session_count\":2", "analytics.appStart.v1") == 1; }, 3000));
    // The archive is looked through once no container is filling: the pause closes the current one.
    SetPlayerPauseState(kPlayerFullyPaused, true);
    m_Game->RunFrames(1);
    SetPlayerPauseState(kPlayerRunning, true);
    ASSERT_TRUE(RunUntil([&] { return postedNow(firstSessionText, "analytics.appInstall.v1") == 1; }, 3000));
    EXPECT_NE(client->GetCommonHeader().sessionid, firstSession);
    EXPECT_EQ(::PlayerPrefs::GetString(kSessionCountPref, ""), "2");
    EXPECT_EQ(::PlayerPrefs::GetString(kUserIdPref, "").c_str(), userId) << "the user id carries over";
    EXPECT_TRUE(client->GetPersistentValues().m_AppInstalled);
    EXPECT_EQ(postedNow(firstSessionText, "analytics.appStart.v1"), 1) << "the first start's, from the archive";
    EXPECT_EQ(postedNow("\"session_count\":2", "analytics.appInstall.v1"), 0) << "installed before";
    // The pause's running report closes the container a device description would share: the same device sent none.
    ASSERT_TRUE(RunUntil([&] { return postedNow("\"session_count\":2", "analytics.appRunning.v1") == 1; }, 3000));
    EXPECT_EQ(postedNow("\"session_count\":2", "analytics.deviceInfo.v1"), 0);
}
}

namespace fenra_connect_player_test
{
TEST_F(FenraConnectPlayerTest, AConfigurationRequestThatCannotBeQueuedStillEndsTheCycle)
{
    // A folder where the "config" file belongs: the download has no file to write into.
    std::filesystem::create_directories(KeptDocuments() / "Fenra/local.00000000000000000000000000000000/Analytics/config");
    StartGame(0);
    FenraConnectClient* client = GetFenraConnectClient();
    ASSERT_TRUE(RunUntil([&] { return client->GetState() == kRunning; }, 3000));
    EXPECT_TRUE(Requests("/config").empty());
    EXPECT_TRUE(client->GetConfig().enabled) << "the defaults apply";
}
}
