// The services client: its transition table, the session states it follows,
// what entering running hands the analytics handler, the events held until
// it runs, the services switch, the running report's intervals and the time
// stamps it puts on events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <ctime>
#include <string>

#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/FenraConnect/ConnectPlatformService.h"
#include "Runtime/FenraConnect/FenraConnectClient.h"
#include "Runtime/FenraConnect/FenraConnectSettings.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/TemporaryFolder.h"

namespace connect_client_test
{
using namespace FenraEngine::Connect;
using FenraEngine::CloudWebService::CloudServiceEvent;

namespace
{
// Gives each test a temporary folder root, enabled settings in test mode and a services manager,
// so that a client can go through its whole session cycle on local files and a loopback endpoint.
class FenraConnectClientTest : public WebRequestModuleTest
{
protected:
    void SetUp() override
    {
        WebRequestModuleTest::SetUp();
        // The root is set before a test creates its client, so the client's archive and values
        // land in the temporary folder.
        PlatformHost::SetFolderRoot(m_Root.Path().c_str());
        m_Settings->m_Enabled = true;
        m_Settings->m_TestMode = true;
        m_Settings->m_TestEventUrl = "http://127.0.0.1:1/events";
        m_Settings->m_TestInitMode = 2;
    }
    void TearDown() override
    {
        // The override is removed while m_Root still exists, so the host is not left with the path
        // of a folder that is about to go.
        PlatformHost::SetFolderRoot(nullptr);
        WebRequestModuleTest::TearDown();
    }
    // A client on the settings above, started into its configuring cycle.
    void StartSession(FenraConnectClient& client, uint64_t sessionId)
    {
        // The assertion returns only from this helper, not from the test that calls it; the
        // calling test carries on after a failure here.
        client.OnSessionStateChanged(kSessionStarted, sessionId, 0);
        ASSERT_EQ(client.GetState(), kConfiguring);
    }

    // Members are destroyed in reverse order, so both managers go before the folder they may have
    // files in.
    TemporaryFolder m_Root;
    ScopedManager<FenraConnectSettings> m_Settings{kConnectSettingsSlot};
    ScopedManager<CloudWebServicesManager> m_Manager{kCloudWebServicesManagerSlot};
};
}

TEST(ConnectClientTransitionTest, RequestsResolveAsTheTableSays)
{
    // One row is a current state, a requested state and the three conditions that can redirect the
    // request. The resolved column is compared only for accepted rows; in refused rows it merely
    // repeats the request.
    struct Case
    {
        int32_t current;
        int32_t requested;
        bool configEnabled;
        bool configured;
        bool newSession;
        bool accepted;
        int32_t resolved;
    };
    // A request for running is the one that gets redirected. From initialized it becomes
    // configuring; from configuring it becomes paused if the configuration is disabled; from
    // paused it goes straight to running only when configured and still in the same session,
    // otherwise back to configuring. Requesting the current state is refused, as are the jumps
    // from uninitialized or stopped that skip initialized.
    const Case cases[] = {
        {kRunning, kRunning, true, true, false, false, kRunning},
        {kUninitialized, kInitialized, true, false, false, true, kInitialized},
        {kStopped, kInitialized, true, false, false, true, kInitialized},
        {kUninitialized, kRunning, true, false, false, false, kRunning},
        {kStopped, kPaused, true, false, false, false, kPaused},
        {kInitialized, kPaused, true, false, false, false, kPaused},
        {kInitialized, kRunning, true, false, false, true, kConfiguring},
        {kConfiguring, kRunning, false, true, false, true, kPaused},
        {kConfiguring, kRunning, true, true, false, true, kRunning},
        {kPaused, kRunning, true, true, false, true, kRunning},
        {kPaused, kRunning, true, true, true, true, kConfiguring},
        {kPaused, kRunning, true, false, false, true, kConfiguring},
        {kRunning, kStopped, true, true, false, true, kStopped},
        {kConfiguring, kPaused, true, false, false, true, kPaused},
    };
    for (const Case& test : cases)
    {
        // Declared inside the loop, so a call that accepts without writing a result cannot pass on
        // the state left by the previous row.
        int32_t resolved = -1;
        EXPECT_EQ(ResolveTransition(test.current, test.requested, test.configEnabled, test.configured, test.newSession,
                                    resolved),
                  test.accepted)
            << test.current << " -> " << test.requested;
        if (test.accepted)
        {
            EXPECT_EQ(resolved, test.resolved) << test.current << " -> " << test.requested;
        }
    }
}

TEST_F(FenraConnectClientTest, ASessionRunsOnceTheConfigurationIsAppliedWithTheTestEndpoints)
{
    FenraConnectClient client;
    StartSession(client, 42);
    const CommonHeader& header = client.GetCommonHeader();
    EXPECT_EQ(header.sessionid, 42u);
    EXPECT_EQ(header.sdk_ver, "u7.4.10d1");
    EXPECT_EQ(header.platform, "iPhonePlayer");
    EXPECT_EQ(header.platformid, 8u);
    // Only the first six characters are compared, because the rest of the generated id is not
    // fixed by the test.
    EXPECT_EQ(header.appid.substr(0, 6), "local.") << "no cloud project id";
    ASSERT_NE(client.GetHandler(), nullptr);
    EXPECT_TRUE(client.GetHandler()->IsStarted());

    // An event of flags 0 waits until the client runs.
    CloudServiceEvent early("custom", 0);
    EXPECT_TRUE(client.SendEvent(early, 0));
    EXPECT_EQ(client.GetPendingEventCount(), 1u);

    // A default configuration is enabled, so this takes the client from configuring to running and
    // releases the event held above, which brings the pending count back to 0.
    client.ApplyConfig(ConfigValue());
    EXPECT_EQ(client.GetState(), kRunning);
    EXPECT_EQ(client.GetPendingEventCount(), 0u);
    const auto& dispatch = client.GetHandler()->GetDispatchConfig();
    // In test mode both protocol addresses are replaced by the single test address from the
    // settings, whatever the configuration says.
    EXPECT_STREQ(dispatch.protocol1Url.c_str(), "http://127.0.0.1:1/events");
    EXPECT_STREQ(dispatch.protocol2Url.c_str(), "http://127.0.0.1:1/events");
    EXPECT_EQ(dispatch.protocol, 1);
    EXPECT_EQ(dispatch.maxEventsInGroup, 30);
    EXPECT_EQ(dispatch.retryWaitSeconds.size(), 6u);
    // The qualified name is needed because the dispatcher and the producer have their own
    // kRunning, distinct from the client's state of the same name.
    EXPECT_EQ(client.GetHandler()->GetDispatcher().GetState(), FenraEngine::CloudWebService::DataDispatcher::kRunning);
    EXPECT_EQ(client.GetHandler()->GetProducer().GetState(),
              FenraEngine::CloudWebService::SessionDataProducer::kRunning);

    // A pause and a resume of the same session run again at once; a new session configures first.
    client.OnSessionStateChanged(kSessionPaused, 42, 0);
    EXPECT_EQ(client.GetState(), kPaused);
    CloudServiceEvent held("custom", 0);
    client.SendEvent(held, 0);
    EXPECT_EQ(client.GetPendingEventCount(), 1u) << "held while paused";
    // Session 42 is already configured, so the resume skips configuring and the event held during
    // the pause is released at once.
    client.OnSessionStateChanged(kSessionResumed, 42, 0);
    EXPECT_EQ(client.GetState(), kRunning);
    EXPECT_EQ(client.GetPendingEventCount(), 0u);
    client.OnSessionStateChanged(kSessionPaused, 42, 0);
    // The same pause and resume under id 43 counts as a new session, so the earlier configuration
    // no longer suffices and the client waits in configuring for another ApplyConfig.
    client.OnSessionStateChanged(kSessionResumed, 43, 0);
    EXPECT_EQ(client.GetState(), kConfiguring);

    client.OnSessionStateChanged(kSessionStopped, 43, 0);
    EXPECT_EQ(client.GetState(), kStopped);
    // Stopping drops the handler, so anything needed from it must be read before the stop.
    EXPECT_EQ(client.GetHandler(), nullptr);
}

TEST_F(FenraConnectClientTest, ADisabledConfigurationPausesAndDropsTheHeldEvents)
{
    FenraConnectClient client;
    StartSession(client, 1);
    CloudServiceEvent early("custom", 0);
    client.SendEvent(early, 0);
    ConfigValue disabled;
    disabled.enabled = false;
    // The disabled configuration resolves configuring to paused and discards the held event. This
    // differs from a session pause, where the client keeps accepting events and holds them: here
    // the later SendEvent returns false and nothing is queued.
    client.ApplyConfig(disabled);
    EXPECT_EQ(client.GetState(), kPaused);
    EXPECT_EQ(client.GetPendingEventCount(), 0u);
    CloudServiceEvent late("custom", 0);
    EXPECT_FALSE(client.SendEvent(late, 0));
}

TEST_F(FenraConnectClientTest, WithoutTheSettingsOrTheServicesNothingStartsOrIsSent)
{
    {
        // The inner scope ends this client before the settings slot is emptied below, so the two
        // cases do not overlap.
        FenraConnectClient client;
        m_Settings->m_Enabled = false;
        // The services switch is read when the client initialises.
        StartSession(client, 5);
        EXPECT_FALSE(client.IsAnyServiceEnabled());
        // With the switch off the session still reaches configuring, as StartSession asserts. The
        // header carries the disabled flag and events are refused.
        EXPECT_TRUE(client.GetCommonHeader().service_disabled);
        CloudServiceEvent event("custom", 1);
        EXPECT_FALSE(client.SendEvent(event, 1));
    }
    // With no settings manager in the slot a session start has no effect, and the client stays
    // uninitialized instead of moving to configuring.
    SetGameManagerAt(kConnectSettingsSlot, nullptr);
    FenraConnectClient client;
    client.OnSessionStateChanged(kSessionStarted, 5, 0);
    EXPECT_EQ(client.GetState(), kUninitialized);
    // The fixture's own object goes back into the slot before its ScopedManager is destroyed.
    SetGameManagerAt(kConnectSettingsSlot, m_Settings.Get());
}

TEST(ConnectClientServicesTest, ServicesCountOnceAndLeaveInOrder)
{
    FenraConnectClient client;
    client.SetServiceEnabled("a", true);
    // Enabling the same name twice registers it once, so the single disable further down is enough
    // to leave no service enabled. Disabling "b", which was never enabled, must not disturb "a",
    // and a second disable of "a" has no effect.
    client.SetServiceEnabled("a", true);
    EXPECT_TRUE(client.IsAnyServiceEnabled());
    client.SetServiceEnabled("b", false);
    client.SetServiceEnabled("a", false);
    EXPECT_FALSE(client.IsAnyServiceEnabled());
    client.SetServiceEnabled("a", false);
    EXPECT_FALSE(client.IsAnyServiceEnabled());
}

TEST(ConnectClientServicesTest, TheRunningReportWalksTheIntervalsAndStaysOnTheLast)
{
    FenraConnectClient client;
    ConfigValue config;
    config.app_running_timeout_in_sec = {10, 20};
    // The intervals are taken from the configuration even though no session was started on this
    // client.
    client.ApplyConfig(config);
    EXPECT_EQ(client.GetRunningIntervalSeconds(), 10);
    // The first call only sets the starting point. At 109 just 9 seconds have passed, so the
    // interval stays 10; at 110 the full 10 have passed and the next interval, 20, applies. At 130
    // those 20 are over too, but there is no later entry, so 20 is kept.
    client.UpdateRunningTimer(100);
    client.UpdateRunningTimer(109);
    EXPECT_EQ(client.GetRunningIntervalSeconds(), 10);
    client.UpdateRunningTimer(110);
    EXPECT_EQ(client.GetRunningIntervalSeconds(), 20);
    client.UpdateRunningTimer(130);
    EXPECT_EQ(client.GetRunningIntervalSeconds(), 20);
}

TEST(ConnectClientServicesTest, TheLocalTimeOffsetIsNegativeAheadOfUtc)
{
    const char* previous = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string kept = previous != nullptr ? previous : "";
    // In a POSIX TZ string the number is what must be added to local time to reach UTC, so "XYZ-2"
    // is a zone two hours ahead. The result has the same sign: -7200000.
    setenv("TZ", "XYZ-2", 1);
    tzset();
    EXPECT_EQ(GetLocalTimeOffsetMilliseconds(), -2 * 3600 * 1000);
    // An unset variable and an empty one are different to the C library, so a variable that was
    // not there is removed instead of being set to "".
    if (previous != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    FenraConnectClient client;
    const uint64_t first = client.GetWallClockMilliseconds();
    // The clock is compared with the system time in whole seconds, less 5 seconds of slack, so
    // rounding cannot fail the test. The second reading may equal the first but must not go back.
    EXPECT_GT(first, uint64_t(std::time(nullptr) - 5) * 1000);
    EXPECT_GE(client.GetWallClockMilliseconds(), first);
}

namespace
{
// Read at each GetDeviceFacts call, so changing it between runs looks to the next client like an
// application update.
std::string s_ApplicationVersion;
class TestDevice final : public ConnectPlatformService
{
public:
    ConnectDeviceFacts GetDeviceFacts() override
    {
        ConnectDeviceFacts facts;
        facts.operatingSystem = "TestOS 1";
        facts.applicationVersion = s_ApplicationVersion.c_str();
        return facts;
    }
};

// Waits until every job queued on the handler's worker before it has run.
void DrainWorker(FenraEngine::CloudWebService::CloudServiceHandler& handler)
{
    // The promise lives on this stack frame and the job gets only its address; the wait below
    // keeps the frame alive until the job has set it.
    std::promise<void> ran;
    auto signal = [](void* promise) { static_cast<std::promise<void>*>(promise)->set_value(); };
    // If the job is refused the assertion leaves the function here; otherwise the wait would block
    // for a job that never runs.
    ASSERT_TRUE(handler.GetScheduler().ScheduleJob(signal, &ran));
    ran.get_future().wait();
}

// The events files of the archived containers of one session, as one text.
std::string ArchivedEventsOfSession(const std::string& archive, uint64_t sessionId)
{
    std::string events;
    // The iteration order of a directory is unspecified, so the joined text may not follow the
    // order in which the containers were archived.
    for (const auto& folder : std::filesystem::directory_iterator(archive))
    {
        std::ifstream header(folder.path() / "s");
        const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
        // The comma after the number makes the match exact: looking for session 1 does not also
        // find 12. It relies on sessionid not being the last member of the header.
        if (text.find("\"sessionid\":" + std::to_string(sessionId) + ",") == std::string::npos)
            continue;
        std::ifstream file(folder.path() / "e");
        events.append((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    return events;
}
}

TEST_F(FenraConnectClientTest, ANewApplicationVersionSendsAnUpdateWithItThenTheDeviceDescription)
{
    TestDevice device;
    ServiceRegistry::Install<ConnectPlatformService>(device);
    std::string archive;
    const char* const versions[] = {"1.0", "2.0"};
    // Both runs use the same folder root but a fresh client, so the second can learn of version
    // "1.0" only from what the first one stored.
    for (uint64_t run = 1; run <= 2; ++run)
    {
        s_ApplicationVersion = versions[run - 1];
        m_Settings->m_TestInitMode = run == 1 ? 2 : 0;
        FenraConnectClient client;
        StartSession(client, run);
        // The persistent values are restored by the configuration file's first read.
        DrainWorker(*client.GetHandler());
        client.ApplyConfig(ConfigValue());
        ASSERT_EQ(client.GetState(), kRunning);
        // Copied as text because the handler is gone after the stop, while the archive is read
        // after the loop.
        archive = client.GetHandler()->GetArchiveFolder().c_str();
        // By the time the client runs, the persistent values already hold the new version, so a
        // further run with the same one has no change to report.
        EXPECT_EQ(client.GetPersistentValues().m_AppVersion, versions[run - 1]);
        client.OnSessionStateChanged(kSessionStopped, run, 0);
    }
    // The service is uninstalled while the device object still exists, as it is local to this
    // test.
    ServiceRegistry::Uninstall<ConnectPlatformService>(device);

    const std::string first = ArchivedEventsOfSession(archive, 1);
    EXPECT_NE(first.find("analytics.appInstall.v1"), std::string::npos) << first;
    EXPECT_NE(first.find("analytics.deviceInfo.v1"), std::string::npos);
    EXPECT_EQ(first.find("analytics.appUpdate.v1"), std::string::npos);
    const std::string second = ArchivedEventsOfSession(archive, 2);
    EXPECT_EQ(second.find("analytics.appInstall.v1"), std::string::npos) << second;
    const size_t update = second.find("analytics.appUpdate.v1");
    ASSERT_NE(update, std::string::npos) << second;
    // The text is cut at the end of the update's line, so members of later events cannot satisfy
    // or spoil the checks. If no newline follows, the count is still large enough to take the rest
    // of the text.
    const std::string updateLine = second.substr(update, second.find('\n', update) - update);
    EXPECT_NE(updateLine.find("\"app_ver\":\"2.0\""), std::string::npos) << updateLine;
    EXPECT_EQ(updateLine.find("fenra_ver"), std::string::npos) << "the engine version did not change";
    EXPECT_NE(second.find("analytics.deviceInfo.v1"), std::string::npos);
}
}
