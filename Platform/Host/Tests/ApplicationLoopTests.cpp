/*
 * Exercises the application loop and the services around it: main queue, frame tickers, frame
 * limit, application events, memory pressure, notifications, preferred languages and command-line
 * arguments. The fixture sets a virtual clock, so the expected times do not depend on the
 * machine's speed; recording delegates note the callbacks they get, and the expected lists check
 * their order. The signal test needs a process that really dies, so it starts this same program
 * again on a single test and hears from it through a pipe.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/HostFacts.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/FrameTicker.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/MemoryPressure.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/Host/PreferredLanguage.h"
#include "Tests/Support/FreshProcess.h"

namespace
{
// Queue, loop state and clock outlive a test, so they are reset on both sides of it. The clock
// starts at 10.0, and the times expected below count from there.
class ApplicationLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformHost::ResetApplicationLoop();
        PlatformHost::ClearMainQueue();
        PlatformHost::SetVirtualClock(10.0);
    }
    void TearDown() override
    {
        PlatformHost::ResetApplicationLoop();
        PlatformHost::ClearMainQueue();
        PlatformHost::ClearVirtualClock();
    }
};

TEST_F(ApplicationLoopTest, TasksRunInOrderAfterTheCurrentPassAndDelayedOnesAtTheirTime)
{
    std::vector<std::string> ran;
    // Queued before the others but due at 10.0 + 0.5 = 10.5, so it runs last: the due time counts
    // before the order of queueing.
    PlatformHost::DispatchOnMainQueueAfter(0.5, [&] { ran.push_back("late"); });
    PlatformHost::DispatchOnMainQueue([&] {
        ran.push_back("first");
        PlatformHost::DispatchOnMainQueue([&] { ran.push_back("queued by a task"); });
    });
    PlatformHost::DispatchOnMainQueueAfter(0.0, [&] { ran.push_back("second"); });

    // Two tasks are due now. The one that "first" queues while this pass runs is held for the next
    // pass, which keeps a task that requeues itself from holding up the caller.
    EXPECT_EQ(2, PlatformHost::RunDueMainQueueTasks());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), ran);
    EXPECT_EQ(1, PlatformHost::RunDueMainQueueTasks());
    EXPECT_DOUBLE_EQ(10.5, PlatformHost::NextMainQueueTaskTime());
    PlatformHost::AdvanceVirtualClock(0.5);
    EXPECT_EQ(1, PlatformHost::RunDueMainQueueTasks());
    EXPECT_EQ("late", ran.back());
    // A negative time stands for an empty queue.
    EXPECT_LT(PlatformHost::NextMainQueueTaskTime(), 0.0);
}

TEST_F(ApplicationLoopTest, HeadlessTicksMoveTheVirtualClockAndPausedTickersRunNothing)
{
    int calls = 0;
    PlatformHost::FrameTicker ticker([&] { ++calls; });
    ticker.setPreferredFramesPerSecond(50);
    // A ticker is not ticked until it joins the run loop.
    EXPECT_EQ(0, PlatformHost::TickAllFrameTickers());
    ticker.addToRunLoop();
    EXPECT_EQ(1, PlatformHost::TickAllFrameTickers());
    // One tick at 50 frames per second moves the clock by 1 / 50 = 0.02 seconds.
    EXPECT_NEAR(10.02, PlatformHost::GetTimeSinceStartup(), 1e-9);
    ticker.setPaused(true);
    PlatformHost::TickAllFrameTickers();
    EXPECT_EQ(1, calls);
    ticker.invalidate();
    // The ticker object still exists here: invalidate alone takes it off the count.
    EXPECT_EQ(0, PlatformHost::GetFrameTickerCount());
}

// Lives outside the test body so that the handlers, which capture nothing, can reach it; the test
// sets it back to 0 first.
int s_LimitCalls = 0;

TEST_F(ApplicationLoopTest, TheFrameLimitHandlerRunsOnceAsTheLimitsFrameBegins)
{
    s_LimitCalls = 0;
    PlatformHost::SetFrameLimit(2, [] { ++s_LimitCalls; });
    std::vector<int> callsAtEachFrame;
    for (int i = 0; i < 4; ++i)
    {
        PlatformHost::CountFrameTowardsLimit();
        callsAtEachFrame.push_back(s_LimitCalls);
    }
    // The limit of 2 fires as the second frame begins, and the third and fourth do not fire it
    // again.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1}), callsAtEachFrame);
    // A new limit counts from its own start; ticks count nothing.
    PlatformHost::SetFrameLimit(1, [] { ++s_LimitCalls; });
    PlatformHost::FrameTicker ticker([] {});
    ticker.addToRunLoop();
    PlatformHost::TickAllFrameTickers();
    EXPECT_EQ(1, s_LimitCalls);
    // The first frame counted since the limit of 1 was set, so the handler brings the total from 1
    // to 2.
    PlatformHost::CountFrameTowardsLimit();
    EXPECT_EQ(2, s_LimitCalls);
}

struct RecordingDelegate : PlatformHost::ApplicationDelegate
{
    std::vector<std::string> events;
    bool raiseTermOnActivation = false;
    bool applicationDidFinishLaunching() override
    {
        events.push_back("launch");
        return true;
    }
    void applicationDidBecomeActive() override
    {
        events.push_back("active");
        // Raised on the loop's own thread in the middle of the activation, so the loop can act on
        // it only after this callback returns.
        if (raiseTermOnActivation)
            std::raise(SIGTERM);
    }
    void applicationWillResignActive() override { events.push_back("resign"); }
    void applicationDidReceiveMemoryWarning() override { events.push_back("memory"); }
    void applicationWillTerminate() override { events.push_back("terminate"); }
    bool applicationOpenURL(const std::string& url, const std::optional<std::string>& source,
                            const std::optional<std::string>&) override
    {
        events.push_back(url + (source ? " from " + *source : ""));
        return true;
    }
};

TEST_F(ApplicationLoopTest, SigtermBecomesTheTerminateEventAndEndsTheLoop)
{
    RecordingDelegate delegate;
    delegate.raiseTermOnActivation = true;
    // A ticker keeps the loop going until the signal ends it.
    PlatformHost::FrameTicker ticker([] {});
    ticker.addToRunLoop();
    const char* argv[] = {"player"};
    EXPECT_EQ(0, PlatformHost::RunApplicationLoop(1, argv, delegate));
    // Puts the default action back, so that a later SIGTERM ends the test program again instead of
    // meeting what the loop left installed.
    std::signal(SIGTERM, SIG_DFL);
    // No "resign" comes before "terminate" on this way out.
    EXPECT_EQ((std::vector<std::string>{"launch", "active", "terminate"}), delegate.events);
}

// Records the clock as the application launches, and ends the loop there.
struct ClockAtLaunchDelegate : PlatformHost::ApplicationDelegate
{
    // Lies below the start-up reading, so the test's greater-than check fails if the launch never
    // happens; the whole-second check alone would accept -1.0.
    double launchedAt = -1.0;
    bool applicationDidFinishLaunching() override
    {
        launchedAt = PlatformHost::GetTimeSinceStartup();
        return false;
    }
};

// However long the process took to reach the loop (its monotonic clock's reading), a headless run's virtual
// clock starts on the whole second after it, so that runs whose start-ups took different times read the same times.
TEST_F(ApplicationLoopTest, AHeadlessRunsClockStartsOnTheWholeSecondAfterTheStartUp)
{
    // The fixture has set the clock to 10.0; clearing it makes the next reading the process's own
    // monotonic time.
    PlatformHost::ClearVirtualClock();
    const double startUp = PlatformHost::GetTimeSinceStartup();
    ClockAtLaunchDelegate delegate;
    const char* argv[] = {"player"};
    PlatformHost::RunApplicationLoop(1, argv, delegate);
    EXPECT_EQ(delegate.launchedAt, std::floor(delegate.launchedAt)) << "a whole second";
    EXPECT_GT(delegate.launchedAt, startUp);
    // The loop reads the clock a little later than this test does, and a second may turn in
    // between. A reading of 3.7 normally gives 4, but 3.99 here and 4.01 in the loop give 5, which
    // is floor(3.99) + 2.
    EXPECT_LE(delegate.launchedAt, std::floor(startUp) + 2.0);
}

// A delegate stuck in its activation never returns to the loop: the signal
// still ends the process, as its default action does, once the grace time passed.
struct StuckDelegate : PlatformHost::ApplicationDelegate
{
    // The write end inherited from the parent, or -1 until the test sets it.
    int readyPipe = -1;
    void applicationDidBecomeActive() override
    {
        const char ready = 1;
        // Written from inside the activation, so the parent knows the launch has got this far
        // before it sends the signal.
        EXPECT_EQ(write(readyPipe, &ready, 1), 1);
        // pause returns whenever a signal handler has run, so the endless loop is what keeps the
        // delegate stuck after the signal.
        for (;;)
            pause();
    }
};

// The variable that names the pipe end on which the stuck launch tells it is stuck.
constexpr const char* kStuckLaunchPipeVariable = "FENRA_STUCK_LAUNCH_PIPE";

// The stuck launch, in a process of its own that the test below starts: a
// fresh process rather than a fork, since the test process has threads
// already, which a forked child would lack (and the thread sanitizer refuses).
TEST(ApplicationLoopSignals, AStuckLaunchInAProcessOfItsOwn)
{
    // In an ordinary run of the whole program the variable is unset and the test is skipped, as it
    // would never finish by itself.
    const char* readyPipe = std::getenv(kStuckLaunchPipeVariable);
    if (readyPipe == nullptr)
        GTEST_SKIP() << "started by ASignalEndsTheProcessWhileAFrameIsStuck";
    StuckDelegate delegate;
    // The descriptor keeps its number in the new process, so passing the number as text is enough.
    delegate.readyPipe = std::atoi(readyPipe);
    const char* argv[] = {"player"};
    const int status = PlatformHost::RunApplicationLoop(1, argv, delegate);
    // Reached only when the loop returned from a launch that never ends: the test that started this process then
    // sees an exit, not its signal.
    ADD_FAILURE() << "the loop returned " << status << " from a stuck launch";
    _exit(1);
}

TEST(ApplicationLoopSignals, ASignalEndsTheProcessWhileAFrameIsStuck)
{
    // The signal ends the child, so each one gets a new process and a new pipe.
    for (int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Only the write end passes to the child.
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        const pid_t child =
            fresh_process::StartTheTestProgram("ApplicationLoopSignals.AStuckLaunchInAProcessOfItsOwn",
                                               std::string(kStuckLaunchPipeVariable) + "=" + std::to_string(ready[1]),
                                               "/dev/null");
        // The parent's copy of the write end must go before the read: if the child dies early, the
        // read then sees the end of the pipe and returns 0 instead of waiting forever.
        close(ready[1]);
        ASSERT_GT(child, 0);
        char byte = 0;
        // Blocks until the child is stuck in its activation; a signal sent earlier could find it
        // still starting up and prove nothing.
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        kill(child, signal);
        int status = 0;
        // Waits through the grace time, since the child lives on until that has passed.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        // The child has to die of the very signal sent, so an exit with some status of its own
        // does not pass.
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

TEST_F(ApplicationLoopTest, AFrameCountThatIsNotAWholeNumberAboveZeroEndsTheRunWithStatusTwo)
{
    // Besides zero, signs and stray letters, the list holds numbers that are too large: 2147483648
    // is one above the largest 32-bit int, 4294967297 is 2^32 + 1 and would become 1 if cut to 32
    // bits, and the twenty-digit ones do not fit 64 bits either.
    for (const char* count : {"0", "abc", "-2", "3x", "99999999999999999999", "-99999999999999999999", "2147483648",
                              "4294967297"})
    {
        SCOPED_TRACE(count);
        RecordingDelegate delegate;
        const char* argv[] = {"player", "-frames", count};
        EXPECT_EQ(PlatformHost::kBadArgumentsStatus, PlatformHost::RunApplicationLoop(3, argv, delegate));
        // The arguments are judged before the launch, so the delegate hears nothing of a refused
        // run.
        EXPECT_TRUE(delegate.events.empty());
    }
    RecordingDelegate delegate;
    // The flag comes last here and has no value at all.
    const char* missing[] = {"player", "-frames"};
    EXPECT_EQ(PlatformHost::kBadArgumentsStatus, PlatformHost::RunApplicationLoop(2, missing, delegate));
    EXPECT_TRUE(delegate.events.empty());
}

TEST(CaptureFramesArgument, TheFolderFollowsTheFlagAndAMissingOneIsRefused)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool accepted;
        std::string folder;
    };
    // A folder is missing when the flag ends the list, when its value is empty, and when another
    // flag follows: "-frames" is not taken for a folder name.
    const Case cases[] = {
        {{"player", "-frames", "3"}, true, ""},
        {{"player", "-capture-frames", "out/frames", "-frames", "3"}, true, "out/frames"},
        {{"player", "-frames", "3", "-capture-frames", "frames"}, true, "frames"},
        {{"player", "-capture-frames"}, false, ""},
        {{"player", "-capture-frames", ""}, false, ""},
        {{"player", "-capture-frames", "-frames", "3"}, false, ""},
    };
    for (const Case& c : cases)
    {
        // A leftover value shows that the folder is written in each case: it has to come back
        // empty when the flag is absent or refused.
        std::string folder = "stale";
        EXPECT_EQ(c.accepted, PlatformHost::CaptureFramesFolderFromArguments(int(c.arguments.size()),
                                                                              c.arguments.data(), folder))
            << c.arguments.size();
        EXPECT_EQ(c.folder, folder);
    }
}

TEST(HostDeviceModelTest, TheDeviceModelArgumentStandsInForTheHostsModel)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool accepted;
        std::string model;
    };
    const Case cases[] = {
        {{"player", "-frames", "3"}, true, PlatformHost::kHostDeviceModel},
        {{"player", "-device-model", "iPhone10,3", "-frames", "3"}, true, "iPhone10,3"},
        {{"player", "-device-model"}, false, PlatformHost::kHostDeviceModel},
        {{"player", "-device-model", "-frames", "3"}, false, PlatformHost::kHostDeviceModel},
    };
    for (const Case& c : cases)
    {
        // Null returns to the host's own model. Without it the "iPhone10,3" accepted in the second
        // case would still be there in the third, which expects the host's.
        PlatformHost::SetHostDeviceModel(nullptr);
        EXPECT_EQ(c.accepted, PlatformHost::DeviceModelFromArguments(int(c.arguments.size()), c.arguments.data()))
            << c.arguments.size();
        EXPECT_EQ(c.model, PlatformHost::GetHostDeviceModel());
    }
    // The model outlasts this test, so the last case's setting is undone for those that follow.
    PlatformHost::SetHostDeviceModel(nullptr);
}

TEST_F(ApplicationLoopTest, InjectedEventsArriveInOrderWithTheirData)
{
    RecordingDelegate delegate;
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kWillResignActive);
    // The last two values are optional strings; the first of them is the source, which the
    // delegate notes as " from mail".
    PlatformHost::InjectApplicationEvent({PlatformHost::ApplicationEvent::kOpenURL, "a://b", std::string("mail"), {}});
    PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidBecomeActive);
    EXPECT_TRUE(PlatformHost::DeliverApplicationEvents(delegate));
    EXPECT_EQ((std::vector<std::string>{"resign", "a://b from mail", "active"}), delegate.events);
}

// The desktop's URL activation hands the URL to the program: it is opened after the launch, before the first
// activation.
TEST_F(ApplicationLoopTest, AURLArgumentIsOpenedBetweenTheLaunchAndTheFirstActivation)
{
    RecordingDelegate delegate;
    // Stops the loop at the first tick, which comes after the first activation. Stopping this way
    // brings no "terminate" event, as the list below shows.
    PlatformHost::FrameTicker ticker([] { PlatformHost::StopApplicationLoop(); });
    ticker.addToRunLoop();
    // "runs/first.input" belongs to the flag before it and must not be opened as a URL; only the
    // argument with a scheme is.
    const char* argv[] = {"player", "-input-script", "runs/first.input", "fenraride://goal/3", "-batchmode"};
    EXPECT_EQ(0, PlatformHost::RunApplicationLoop(5, argv, delegate));
    EXPECT_EQ((std::vector<std::string>{"launch", "fenraride://goal/3", "active"}), delegate.events);
}

// Each memory-pressure notice is a memory warning of the next delivery; a quiet trigger gives none.
TEST_F(ApplicationLoopTest, MemoryPressureNoticesBecomeMemoryWarnings)
{
    // A pipe plays the part of the pressure descriptor, so the test decides when a notice is
    // there. It does not block, so reading it empty returns at once.
    int notices[2];
    ASSERT_EQ(0, pipe2(notices, O_NONBLOCK | O_CLOEXEC));
    PlatformHost::WatchMemoryPressureDescriptor(notices[0]);
    RecordingDelegate delegate;
    EXPECT_TRUE(PlatformHost::DeliverApplicationEvents(delegate));
    EXPECT_TRUE(delegate.events.empty());
    ASSERT_EQ(3, write(notices[1], "abc", 3)) << "three bytes before one delivery are one notice";
    EXPECT_TRUE(PlatformHost::DeliverApplicationEvents(delegate));
    // Nothing was written since the last delivery, so this one must add no second "memory".
    EXPECT_TRUE(PlatformHost::DeliverApplicationEvents(delegate));
    EXPECT_EQ((std::vector<std::string>{"memory"}), delegate.events);
    // The watch ends before the descriptors close, so it never looks at a number that is closed or
    // already used for something else.
    PlatformHost::StopMemoryPressureWatch();
    close(notices[0]);
    close(notices[1]);

    // A trigger's file that reads as ready at every poll (as some kernels' pressure files do) is no notice:
    // only the trigger's priority event is.
    const std::string alwaysReady = testing::TempDir() + "always-ready-pressure";
    // Only creates the file; poll reports a regular file as readable at all times, even an empty
    // one.
    std::fclose(std::fopen(alwaysReady.c_str(), "w"));
    ASSERT_TRUE(PlatformHost::StartMemoryPressureWatch(alwaysReady.c_str()));
    // Drops the "memory" noted above, so that the emptiness checked below speaks for this watch
    // alone.
    delegate.events.clear();
    EXPECT_TRUE(PlatformHost::DeliverApplicationEvents(delegate));
    EXPECT_TRUE(PlatformHost::DeliverApplicationEvents(delegate));
    EXPECT_TRUE(delegate.events.empty());
    PlatformHost::StopMemoryPressureWatch();
    std::remove(alwaysReady.c_str());

    // The kernel's own trigger, where it offers one: armed and quiet, or refused with its reason.
    if (PlatformHost::StartMemoryPressureWatch())
        PlatformHost::StopMemoryPressureWatch();
    // A file that cannot be opened makes the start return false.
    EXPECT_FALSE(PlatformHost::StartMemoryPressureWatch("/nonexistent/pressure"));
}

TEST(NotificationCenter, ObserversGetTheirNameOnlyUntilRemoved)
{
    int seen = 0;
    const int token = PlatformHost::AddNotificationObserver("a", [&](const PlatformHost::Notification& n) {
        // Adds 1 for a notification with the right user information and 100 for a wrong value, so
        // a total of 1 means exactly one good delivery: hearing "b", or "a" after the removal,
        // would make it 2.
        seen += n.userInfo.at("n") == "1" ? 1 : 100;
    });
    PlatformHost::PostNotification({"a", nullptr, {{"n", "1"}}});
    PlatformHost::PostNotification({"b", nullptr, {{"n", "1"}}});
    PlatformHost::RemoveNotificationObserver(token);
    PlatformHost::PostNotification({"a", nullptr, {{"n", "1"}}});
    EXPECT_EQ(1, seen);
}

TEST(PreferredLanguage, LocalesBecomeLanguageCodes)
{
    EXPECT_EQ("en-US", PlatformHost::LanguageCodeFromLocale("en_US.UTF-8"));
    EXPECT_EQ("de", PlatformHost::LanguageCodeFromLocale("de@euro"));
    EXPECT_EQ("", PlatformHost::LanguageCodeFromLocale("C.UTF-8"));
    EXPECT_EQ("", PlatformHost::LanguageCodeFromLocale("POSIX"));

    const char* saved = std::getenv("LANGUAGE");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedValue = saved != nullptr ? saved : "";
    // The "C" in the middle is skipped without ending the list, and the order of the others is
    // kept.
    setenv("LANGUAGE", "fr_CA:C:pt_BR", 1);
    EXPECT_EQ((std::vector<std::string>{"fr-CA", "pt-BR"}), PlatformHost::GetPreferredLanguages());
    // An unset variable is not the same as an empty one, so the state found is restored exactly.
    if (saved != nullptr)
        setenv("LANGUAGE", savedValue.c_str(), 1);
    else
        unsetenv("LANGUAGE");
}
}
