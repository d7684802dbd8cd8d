// A cloud service handler's data dispatcher against an HTTP server on the
// loopback address: archived containers and the producer's containers posted
// in batches with their request headers, failed posts sent again after the
// retry waits (on the virtual clock), client errors taken as delivered,
// expired containers dropped and counted, the pause after a run of posts, and
// a stop while a post is in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/WWWConnection.h"
#include "Modules/FenraWebRequest/Tests/WebRequestTestSupport.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

namespace data_dispatcher_test
{
using namespace FenraEngine::CloudWebService;
namespace fs = std::filesystem;

namespace
{
// Where the virtual clock starts. Retry waits run on this clock, while the creation times of
// archived containers come from the system's real time.
constexpr double kClockStart = 1000.0;

// Reads in binary so that line ends compare exactly. A file that cannot be opened reads as empty
// text.
std::string FileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Events {"n":first} .. {"n":first+count-1}, one a line.
std::string EventLines(int first, int count)
{
    std::string lines;
    for (int n = first; n < first + count; ++n)
        lines += "{\"n\":" + std::to_string(n) + "}\n";
    return lines;
}

// Exactly 32 hexadecimal digits, lower case only.
bool IsBlockId(const std::string& id)
{
    if (id.size() != 32)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Runs a real handler against a real loopback server. Each test plans the answers, fills the
// archive or queues events, then pumps frames with RunUntil and checks which requests the server
// received.
class DataDispatcherTest : public WebRequestModuleTest
{
protected:
    void SetUp() override
    {
        WebRequestModuleTest::SetUp();
        InstallWWWConnectionService();
        // The folder root is redirected before the handler is initialised, so that its archive
        // lies in the temporary folder where Archive() looks for it.
        PlatformHost::SetFolderRoot(m_Root.Path().c_str());
        PlatformHost::SetVirtualClock(kClockStart);
        ASSERT_TRUE(m_Server.Start());
        // Each post takes the next planned answer; 200 when none is left.
        m_Server.Route("/events", [this](const LoopbackHttpRequest&) {
            // PlanAnswer fills the same queue under this lock, since requests are answered while
            // the test goes on running.
            std::lock_guard<std::mutex> lock(m_AnswersLock);
            LoopbackHttpResponse response;
            if (!m_Answers.empty())
            {
                response = m_Answers.front();
                m_Answers.pop_front();
            }
            return response;
        });
        m_Handler = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
        // "p1" is also the folder name that Archive() expects in its path.
        ASSERT_TRUE(m_Handler->Initialize(core::string("p1"), 0));
        // Both protocols post to the same route, so a test can switch protocol without touching
        // the server.
        m_Config.protocol1Url = m_Server.Url("/events").c_str();
        m_Config.protocol2Url = m_Server.Url("/events").c_str();
        m_Config.maxEventsInGroup = 10;
    }
    void TearDown() override
    {
        // The handler shuts down while the server is still there to answer it. The clock and
        // folder root are process-wide settings and are put back for the tests that follow.
        m_Handler->Shutdown();
        m_Server.Stop();
        PlatformHost::ClearVirtualClock();
        PlatformHost::SetFolderRoot(nullptr);
        WebRequestModuleTest::TearDown();
    }

    // Answers are used in the order planned, one a post. A stalled answer is held before its
    // headers until ReleaseStalls, which keeps the post in flight.
    void PlanAnswer(int status, bool closeWithoutAnswer = false, bool stall = false)
    {
        std::lock_guard<std::mutex> lock(m_AnswersLock);
        LoopbackHttpResponse response;
        response.status = status;
        response.closeWithoutAnswer = closeWithoutAnswer;
        response.stallBeforeHeaders = stall;
        response.stallAfterBytes = stall ? 0 : -1;
        m_Answers.push_back(response);
    }
    fs::path Archive() const { return fs::path(m_Root.Path()) / "Documents/Fenra/p1/Analytics/ArchivedEvents"; }
    // An archived container made createdSecondsAgo (Unix time) ago.
    std::string ArchiveContainer(const std::string& events, int64_t createdSecondsAgo = 0, int counter = 0)
    {
        // The folder name carries the age: created at 1700000000 with counter 2 it begins
        // 170000000000002. The counter keeps containers of the same second apart and has to stay
        // below 100000, or it would run into the seconds.
        const uint64_t created = uint64_t(int64_t(std::time(nullptr)) - createdSecondsAgo);
        const std::string name = std::to_string(created * 100000 + uint64_t(counter)) + ".00000000";
        fs::create_directories(Archive() / name);
        // "s" holds the session header and "e" the events, one a line. Each temporary stream
        // closes at the end of its statement, so both files are complete when this returns.
        std::ofstream(Archive() / name / "s", std::ios::binary) << "{\"h\":1}";
        std::ofstream(Archive() / name / "e", std::ios::binary) << events;
        return name;
    }
    // Frames of the cloud services phase until the condition holds (at most a minute).
    bool RunUntil(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < 60000; ++frame)
        {
            // Jobs handed back to the main thread run before the manager's update, so the update
            // already sees their results in the same frame.
            GetBackgroundJobQueue().ExecuteMainThreadJobs();
            m_Manager->Update();
            if (condition())
                return true;
            // A real sleep, because the server works in real time while the virtual clock stands
            // still until a test advances it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Time ran out. Callers wrap this in ASSERT_TRUE, so a condition that is never met fails
        // the test instead of hanging it.
        return false;
    }
    // Counts every request since the server started, so a test that dispatches twice has to count
    // the earlier posts as well.
    size_t Posts() { return m_Server.Requests().size(); }
    // Both halves are needed: the post count is reached while the last answer is still pending,
    // and the dispatcher may be idle before it has sent anything. More posts than asked for also
    // pass, so tests that need an exact number check it separately.
    bool Delivered(size_t posts)
    {
        return RunUntil([&] { return Posts() >= posts && m_Handler->GetDispatcher().IsIdle(); });
    }
    // The pause after a run of posts shows up as the same wait, so this serves for both. It is
    // true at once if an earlier wait is still set.
    bool WaitingToRetry()
    {
        return RunUntil([&] { return m_Handler->GetDispatcher().GetRetryWaitSeconds() != 0; });
    }
    // One value for each request, in the order of the server's list, so an index here matches the
    // same index in Requests().
    std::vector<std::string> HeaderOfPosts(const char* name)
    {
        std::vector<std::string> values;
        for (const LoopbackHttpRequest& request : m_Server.Requests())
            values.push_back(request.Header(name));
        return values;
    }
    // The archive folder has to exist, since is_empty throws on a missing path.
    bool ArchiveIsEmpty() const { return fs::is_empty(Archive()); }
    void StartDispatching() { ASSERT_TRUE(m_Handler->StartDispatching(m_Config, dynamic_array<HeaderHelper::Entry>(kMemTest))); }

    // Members are destroyed in reverse order, so the temporary folder outlives the server and the
    // manager declared after it.
    TemporaryFolder m_Root;
    LoopbackHttpServer m_Server;
    std::mutex m_AnswersLock;
    std::deque<LoopbackHttpResponse> m_Answers;
    ScopedManager<CloudWebServicesManager> m_Manager{kCloudWebServicesManagerSlot};
    CloudServiceHandler* m_Handler = nullptr;
    DispatchConfig m_Config;
};
}

TEST_F(DataDispatcherTest, AnEmptyArchiveLeavesTheDispatcherIdle)
{
    StartDispatching();
    // Running means that dispatching is switched on; the dispatcher can be running and idle at
    // once, as the next steps show.
    EXPECT_EQ(m_Handler->GetDispatcher().GetState(), DataDispatcher::kRunning);
    ASSERT_TRUE(m_Handler->Flush());
    ASSERT_TRUE(RunUntil([&] { return m_Handler->GetDispatcher().IsIdle(); }));
    EXPECT_EQ(Posts(), 0u);
}

TEST_F(DataDispatcherTest, AContainerIsPostedInBatchesWithTheirHeaders)
{
    // With groups of 10, the 25 events need three posts of 10, 10 and 5.
    const std::string name = ArchiveContainer(EventLines(1, 25));
    dynamic_array<HeaderHelper::Entry> extra(kMemTest);
    extra.emplace_back();
    extra.back().name = "debug_device";
    extra.back().value = "true";
    ASSERT_TRUE(m_Handler->StartDispatching(m_Config, extra));
    ASSERT_TRUE(Delivered(3));

    EXPECT_EQ(HeaderOfPosts("event_count"), (std::vector<std::string>{"10", "10", "5"}));
    // Counts the posts of one uninterrupted run, whereas the retry count below starts at 1 for
    // every new body.
    EXPECT_EQ(HeaderOfPosts("continuous_request"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(HeaderOfPosts("data_retry_count"), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(HeaderOfPosts("expired_session_dropped"), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(HeaderOfPosts("Accept"), (std::vector<std::string>{"*/*", "*/*", "*/*"}));
    EXPECT_EQ(HeaderOfPosts("Content-Type"),
              (std::vector<std::string>{"application/json", "application/json", "application/json"}));
    EXPECT_EQ(HeaderOfPosts("debug_device"), (std::vector<std::string>{"true", "true", "true"}));
    const std::vector<std::string> ids = HeaderOfPosts("data_block_id");
    for (const std::string& id : ids)
        EXPECT_TRUE(IsBlockId(id)) << id;
    EXPECT_NE(ids[0], ids[1]);

    // Every event exactly once, in order, under the session header.
    std::string events;
    for (const LoopbackHttpRequest& request : m_Server.Requests())
    {
        EXPECT_EQ(request.method, "POST");
        ASSERT_EQ(request.body.rfind("{\"header\":{\"h\":1},\"events\":[", 0), 0u) << request.body;
        // The opening checked above is 28 characters long and the closing "]}" adds 2, so dropping
        // 30 leaves the bare events. The added comma joins the batches the way the expected text
        // is built.
        events += request.body.substr(28, request.body.size() - 30) + ",";
    }
    std::string expected;
    for (int n = 1; n <= 25; ++n)
        expected += "{\"n\":" + std::to_string(n) + "},";
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(fs::exists(Archive() / name)) << "a delivered container's folder goes";
}

TEST_F(DataDispatcherTest, AFailedPostIsSentAgainAfterTheWaitAndAClientErrorIsNot)
{
    ArchiveContainer(EventLines(1, 2));
    // The first attempt gets a server error, the retry a client error.
    PlanAnswer(503);
    PlanAnswer(400);
    StartDispatching();
    ASSERT_TRUE(WaitingToRetry());
    EXPECT_EQ(m_Handler->GetDispatcher().GetRetryWaitSeconds(), 60) << "no retry list: a minute";

    // One second short of the wait. The getter reports the whole wait, not what is left of it, so
    // it still says 60.
    PlatformHost::AdvanceVirtualClock(59.0);
    m_Manager->Update();
    EXPECT_EQ(m_Handler->GetDispatcher().GetRetryWaitSeconds(), 60) << "not yet due";
    PlatformHost::AdvanceVirtualClock(1.0);
    ASSERT_TRUE(Delivered(2));
    EXPECT_EQ(HeaderOfPosts("data_retry_count"), (std::vector<std::string>{"1", "2"}));
    const std::vector<std::string> ids = HeaderOfPosts("data_block_id");
    EXPECT_EQ(ids[0], ids[1]) << "the same body";
    // The 400 counted as delivered: nothing is sent again and the folder is gone.
    EXPECT_EQ(m_Handler->GetDispatcher().GetRetryWaitSeconds(), 0);
    // Idle alone would not prove that the container was dealt with; its folder must be gone too.
    EXPECT_TRUE(ArchiveIsEmpty());
    EXPECT_EQ(Posts(), 2u);
}

TEST_F(DataDispatcherTest, RetryWaitsFollowTheListFromItsSecondValue)
{
    ArchiveContainer(EventLines(1, 1));
    m_Config.retryWaitSeconds = {5, 10, 30};
    // A server error, a connection closed without an answer, another server error, then the answer.
    PlanAnswer(500);
    PlanAnswer(0, true);
    PlanAnswer(502);
    StartDispatching();
    // The first failure takes the list's second value, 10, and the next one 30. The third stays at
    // 30 because the list has no further value.
    for (int wait : {10, 30, 30})
    {
        ASSERT_TRUE(WaitingToRetry()) << wait;
        EXPECT_EQ(m_Handler->GetDispatcher().GetRetryWaitSeconds(), wait);
        // The retry goes out once the wait has passed (its answer may already have set the next wait).
        const size_t posts = Posts();
        // Advancing by exactly the wait is enough to make the retry due.
        PlatformHost::AdvanceVirtualClock(double(wait));
        // Waiting for the new post keeps the next round's WaitingToRetry from being satisfied by
        // the wait that has just passed.
        ASSERT_TRUE(RunUntil([&] { return Posts() > posts; }));
    }
    ASSERT_TRUE(Delivered(4));
    EXPECT_EQ(HeaderOfPosts("data_retry_count"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(ArchiveIsEmpty());

    // After a reset the pending wait is the list's first.
    ArchiveContainer(EventLines(2, 1), 0, 1);
    PlanAnswer(503);
    ASSERT_TRUE(m_Handler->Flush());
    ASSERT_TRUE(WaitingToRetry());
    m_Handler->ResetDispatchRetry();
    EXPECT_EQ(m_Handler->GetDispatcher().GetRetryWaitSeconds(), 5);
}

TEST_F(DataDispatcherTest, AnExpiredArchivedContainerIsDroppedUnsentAndCounted)
{
    // 31 days is 2678400 seconds, old enough to expire. The lower counter goes to this container
    // and the higher one to the fresh container.
    const std::string old = ArchiveContainer(EventLines(1, 3), 31 * 24 * 3600, 1);
    const std::string fresh = ArchiveContainer(EventLines(4, 1), 0, 2);
    StartDispatching();
    ASSERT_TRUE(Delivered(1));
    // Delivered accepts more posts than asked for; this makes sure that nothing was sent for the
    // expired container.
    ASSERT_EQ(Posts(), 1u);
    // The drop is reported in a header of the next post that does go out.
    EXPECT_EQ(HeaderOfPosts("expired_session_dropped"), (std::vector<std::string>{"1"}));
    EXPECT_NE(m_Server.Requests()[0].body.find("{\"n\":4}"), std::string::npos);
    EXPECT_TRUE(ArchiveIsEmpty());
}

TEST_F(DataDispatcherTest, ARunOfPostsPausesAtTheContinuousLimit)
{
    ArchiveContainer(EventLines(1, 3));
    // One event a post and at most two posts in a run: the three events give two posts, a pause of
    // 5 seconds, then the third.
    m_Config.maxEventsInGroup = 1;
    m_Config.maxContinuousRequests = 2;
    m_Config.continuousRequestTimeoutSeconds = 5;
    StartDispatching();
    ASSERT_TRUE(WaitingToRetry()) << "the third post is held";
    EXPECT_EQ(Posts(), 2u);
    EXPECT_EQ(m_Handler->GetDispatcher().GetRetryWaitSeconds(), 5);
    PlatformHost::AdvanceVirtualClock(5.0);
    ASSERT_TRUE(Delivered(3));
    // The count starts again at 1 after the pause.
    EXPECT_EQ(HeaderOfPosts("continuous_request"), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_TRUE(ArchiveIsEmpty());
}

TEST_F(DataDispatcherTest, AStopWhileAPostIsInFlightPutsTheRestBackInTheArchive)
{
    const std::string name = ArchiveContainer(EventLines(1, 3));
    m_Config.maxEventsInGroup = 1;
    PlanAnswer(200);
    // The second post is received but its answer is held back, so the stop below happens while it
    // is in flight.
    PlanAnswer(200, false, true);
    StartDispatching();
    ASSERT_TRUE(RunUntil([&] { return Posts() == 2; }));
    // The stop has to come before ReleaseStalls; otherwise the second post could finish and the
    // third go out first.
    ASSERT_TRUE(m_Handler->StopDispatching());
    m_Server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([&] { return m_Handler->GetDispatcher().IsIdle(); }));
    // Event 1 was delivered and event 2 was already on its way, so the archive keeps only event 3.
    EXPECT_EQ(FileText(Archive() / name / "e"), EventLines(3, 1)) << "only the batch never sent is kept";

    StartDispatching();
    // Two posts from before the stop and one after it; the new one is at index 2.
    ASSERT_TRUE(Delivered(3));
    EXPECT_NE(m_Server.Requests()[2].body.find("{\"n\":3}"), std::string::npos);
    EXPECT_TRUE(ArchiveIsEmpty());
}

TEST_F(DataDispatcherTest, QueuedEventsArePackedArchivedAndAllPosted)
{
    m_Config.protocol = 2;
    // How the events are split over posts is left open here, so the checks below add up all the
    // requests instead of expecting a set number.
    m_Config.maxEventsInGroup = 0;
    StartDispatching();
    ASSERT_TRUE(m_Handler->StartEventSession(core::string("{\"s\":7}"), 5, 600));
    for (int n = 1; n <= 12; ++n)
    {
        QueuedEvent* event = QueuedEvent::Create();
        event->eventText = ("{\"n\":" + std::to_string(n) + "}").c_str();
        ASSERT_TRUE(m_Handler->QueueEvent(event));
        // Gives up the test's own reference once the event has been queued.
        event->Release();
    }
    ASSERT_TRUE(m_Handler->Flush());
    ASSERT_TRUE(RunUntil([&] {
        size_t lines = 0;
        // Every body starts with one line of common data, which is not an event. A single post
        // with all 12 events has 13 line ends and counts as 12.
        for (const LoopbackHttpRequest& request : m_Server.Requests())
            lines += size_t(std::count(request.body.begin(), request.body.end(), '\n')) - 1;
        return lines == 12 && m_Handler->GetDispatcher().IsIdle() && ArchiveIsEmpty();
    }));
    std::string events;
    for (const LoopbackHttpRequest& request : m_Server.Requests())
    {
        ASSERT_EQ(request.body.rfind("{\"common\":{\"s\":7}}\n", 0), 0u) << request.body;
        // The common line is 19 characters long with its line end; what follows are the event
        // lines alone.
        events += request.body.substr(19);
    }
    EXPECT_EQ(events, EventLines(1, 12)) << "every event once, in order";
}
}
