#include "Platform/Host/ApplicationLoop.h"

#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <thread>
#include <typeinfo>

#include "Platform/Host/Clock.h"
#include "Platform/Host/DesktopServiceEvents.h"
#include "Platform/Host/FrameTicker.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/LocalNotifications.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/MemoryPressure.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/Host/UrlOpener.h"

namespace PlatformHost
{
namespace
{
std::deque<ApplicationEventRecord> s_Events;
volatile std::sig_atomic_t s_TerminateSignalled = 0;
bool s_StopRequested = false;
LoopPassHandler s_LoopPassHandler = nullptr;
bool s_Headless = true;
bool s_IdleTimerDisabled = false;
UncaughtExceptionHandler s_ExceptionHandler = nullptr;
std::terminate_handler s_PreviousTerminate = nullptr;

// A terminate signal that the loop does not take within this time (a frame
// or the launch is stuck) ends the process as the signal would by default.
// The thread sanitizer slows every step many times over: a launch or a frame
// that takes a second takes ten there, so its builds wait ten times longer.
#if defined(__SANITIZE_THREAD__)
constexpr int kTerminateGraceSeconds = 30;
#else
constexpr int kTerminateGraceSeconds = 3;
#endif
// The watchdog's wake-up on each signal, and the loop's word that it took the terminate event.
sem_t s_TerminateArrived;
sem_t s_TerminateTaken;
volatile std::sig_atomic_t s_PendingSignal = 0;

void OnTerminateSignal(int signal)
{
    s_PendingSignal = signal;
    s_TerminateSignalled = 1;
    sem_post(&s_TerminateArrived);
}

void WriteToStandardError(const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0)
    {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

[[noreturn]] void WatchTerminateSignals()
{
    for (;;)
    {
        while (sem_wait(&s_TerminateArrived) != 0)
        {
        }
        timespec deadline;
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += kTerminateGraceSeconds;
        int waited;
        while ((waited = sem_timedwait(&s_TerminateTaken, &deadline)) != 0 && errno == EINTR)
        {
        }
        if (waited == 0)
        {
            // Signals that came together were taken as one event.
            while (sem_trywait(&s_TerminateArrived) == 0)
            {
            }
            continue;
        }
        const int signal = s_PendingSignal;
        char line[128];
        std::snprintf(line, sizeof line,
                      "%s: the application did not take the terminate event within %d seconds; it ends now\n",
                      signal == SIGINT ? "SIGINT" : "SIGTERM", kTerminateGraceSeconds);
        WriteToStandardError(line);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        _exit(128 + signal);
    }
}

// SIGTERM and SIGINT become the terminate event; a watchdog ends the process
// when the loop does not take it in time.
void InstallTerminateSignals()
{
    // Once per process: a forked child has none of its parent's threads.
    static pid_t s_WatchingProcess = 0;
    if (s_WatchingProcess != getpid())
    {
        s_WatchingProcess = getpid();
        sem_init(&s_TerminateArrived, 0, 0);
        sem_init(&s_TerminateTaken, 0, 0);
        std::thread(&WatchTerminateSignals).detach();
    }
    std::signal(SIGTERM, &OnTerminateSignal);
    std::signal(SIGINT, &OnTerminateSignal);
}

void OnUncaughtException()
{
    if (s_ExceptionHandler != nullptr)
    {
        std::exception_ptr current = std::current_exception();
        if (current)
        {
            try
            {
                std::rethrow_exception(current);
            }
            catch (const std::exception& exception)
            {
                s_ExceptionHandler(typeid(exception).name(), exception.what());
            }
            catch (...)
            {
                s_ExceptionHandler("unknown", "");
            }
        }
    }
    if (s_PreviousTerminate != nullptr)
        s_PreviousTerminate();
    std::abort();
}

void Post(const char* name)
{
    PostNotification(Notification{name, nullptr, {}});
}

void Deliver(ApplicationDelegate& delegate, const ApplicationEventRecord& record)
{
    switch (record.event)
    {
        case ApplicationEvent::kDidBecomeActive:
            delegate.applicationDidBecomeActive();
            Post(kApplicationDidBecomeActiveNotification);
            break;
        case ApplicationEvent::kWillResignActive:
            delegate.applicationWillResignActive();
            Post(kApplicationWillResignActiveNotification);
            break;
        case ApplicationEvent::kDidEnterBackground:
            delegate.applicationDidEnterBackground();
            Post(kApplicationDidEnterBackgroundNotification);
            break;
        case ApplicationEvent::kWillEnterForeground:
            delegate.applicationWillEnterForeground();
            Post(kApplicationWillEnterForegroundNotification);
            break;
        case ApplicationEvent::kDidReceiveMemoryWarning: delegate.applicationDidReceiveMemoryWarning(); break;
        case ApplicationEvent::kWillTerminate:
            delegate.applicationWillTerminate();
            Post(kApplicationWillTerminateNotification);
            break;
        case ApplicationEvent::kOpenURL:
            delegate.applicationOpenURL(record.text, record.sourceApplication, record.annotation);
            break;
        case ApplicationEvent::kLocalNotification: delegate.applicationDidReceiveLocalNotification(record.text); break;
    }
}

// The frame count of "-frames N" (0 without the argument), or -1 after
// reporting a count that is missing, not a whole number above 0 or beyond
// kLargestFrameLimit. The first count is used; a repeated one is reported.
long FrameLimitFromArguments(int argc, const char* const* argv)
{
    long frames = 0;
    const char* used = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-frames") != 0)
            continue;
        const char* text = i + 1 < argc ? argv[i + 1] : "";
        if (used != nullptr)
        {
            std::fprintf(stderr, "-frames is given more than once: the first count, %s, is used; \"%s\" is ignored\n",
                         used, text);
            continue;
        }
        char* end = nullptr;
        errno = 0;
        frames = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || (errno == ERANGE && frames < 0) || frames <= 0)
        {
            std::fprintf(stderr, "-frames needs a whole number of frames above 0, not \"%s\"\n", text);
            return -1;
        }
        if (errno == ERANGE || frames > kLargestFrameLimit)
        {
            std::fprintf(stderr, "-frames counts at most %ld frames, not \"%s\"\n", kLargestFrameLimit, text);
            return -1;
        }
        used = text;
    }
    return frames;
}
}

bool CaptureFramesFolderFromArguments(int argc, const char* const* argv, std::string& folder)
{
    folder.clear();
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-capture-frames") != 0)
            continue;
        const char* text = i + 1 < argc ? argv[i + 1] : "";
        if (text[0] == '\0' || text[0] == '-')
        {
            std::fprintf(stderr, "-capture-frames needs the folder to write the frames to, not \"%s\"\n", text);
            return false;
        }
        folder = text;
        return true;
    }
    return true;
}

void InjectApplicationEvent(const ApplicationEventRecord& record)
{
    s_Events.push_back(record);
}

void InjectApplicationEvent(ApplicationEvent event)
{
    InjectApplicationEvent(ApplicationEventRecord{event, {}, {}, {}});
}

bool DeliverApplicationEvents(ApplicationDelegate& delegate)
{
    if (TakeMemoryPressureNotice())
        s_Events.push_back(ApplicationEventRecord{ApplicationEvent::kDidReceiveMemoryWarning, {}, {}, {}});
    if (s_TerminateSignalled)
    {
        s_TerminateSignalled = 0;
        sem_post(&s_TerminateTaken);
        s_Events.clear();
        s_Events.push_back(ApplicationEventRecord{ApplicationEvent::kWillTerminate, {}, {}, {}});
    }
    while (!s_Events.empty())
    {
        ApplicationEventRecord record = s_Events.front();
        s_Events.pop_front();
        Deliver(delegate, record);
        if (record.event == ApplicationEvent::kWillTerminate)
        {
            s_Events.clear();
            return false;
        }
    }
    return true;
}

bool RunApplicationLoopPass(ApplicationDelegate& delegate)
{
    if (!DeliverApplicationEvents(delegate) || s_StopRequested)
        return false;
    PumpHostWindowEvents();
    ShowDueLocalNotifications(GetTimeSinceStartup());
    DispatchDesktopServiceEvents();
    AcceptPendingInput();
    RunDueMainQueueTasks();
    if (s_StopRequested)
        return false;
    if (GetFrameTickerCount() > 0)
    {
        TickAllFrameTickers();
        return !s_StopRequested;
    }
    // Nothing ticks: wait for the next delayed task, or end when nothing is left to run.
    const double next = NextMainQueueTaskTime();
    if (next < 0.0)
        return !s_Events.empty() || s_TerminateSignalled;
    const double now = GetTimeSinceStartup();
    if (next > now)
    {
        if (s_Headless)
            SetVirtualClock(next);
        else
            SleepUntilMonotonic(next);
    }
    return true;
}

int RunApplicationLoop(int argc, const char* const* argv, ApplicationDelegate& delegate)
{
    const long frames = FrameLimitFromArguments(argc, argv);
    if (frames < 0)
        return kBadArgumentsStatus;
    InstallTerminateSignals();
    if (frames > 0)
        SetFrameLimit(frames, GetFrameLimitHandler());
    // A headless run's clock starts on the whole second after the start-up's readings, not at the last of
    // them: how long the process took to come here varies from run to run, and the run's times (and the floats
    // made of them) must not.
    if (s_Headless && !IsVirtualClockSet())
        SetVirtualClock(std::floor(GetTimeSinceStartup()) + 1.0);

    if (!delegate.applicationWillFinishLaunching() || !delegate.applicationDidFinishLaunching())
        return 0;
    Post(kApplicationDidFinishLaunchingNotification);
    for (int i = 1; i < argc; ++i)
        if (IsOpenableUrl(argv[i]))
            InjectApplicationEvent(ApplicationEventRecord{ApplicationEvent::kOpenURL, argv[i], {}, {}});
    InjectApplicationEvent(ApplicationEvent::kDidBecomeActive);
    if (!s_Headless)
        StartMemoryPressureWatch();
    for (long pass = 1;; ++pass)
    {
        if (s_LoopPassHandler != nullptr)
            s_LoopPassHandler(pass);
        if (!RunApplicationLoopPass(delegate))
            break;
    }
    StopMemoryPressureWatch();
    return 0;
}

void SetLoopPassHandler(LoopPassHandler handler)
{
    s_LoopPassHandler = handler;
}

void StopApplicationLoop()
{
    s_StopRequested = true;
}

bool IsHeadless()
{
    return s_Headless;
}

void SetHeadless(bool headless)
{
    s_Headless = headless;
}

bool IsIdleTimerDisabled()
{
    return s_IdleTimerDisabled;
}

void SetIdleTimerDisabled(bool disabled)
{
    s_IdleTimerDisabled = disabled;
}

void InstallUncaughtExceptionHandler(UncaughtExceptionHandler handler)
{
    s_ExceptionHandler = handler;
    std::terminate_handler previous = std::set_terminate(&OnUncaughtException);
    if (previous != &OnUncaughtException)
        s_PreviousTerminate = previous;
}

void ResetApplicationLoop()
{
    ClearPendingInput();
    s_IdleTimerDisabled = false;
    s_Events.clear();
    if (s_TerminateSignalled)
    {
        // Dropped as if taken, so that the watchdog stands down.
        s_TerminateSignalled = 0;
        sem_post(&s_TerminateTaken);
    }
    s_StopRequested = false;
    s_LoopPassHandler = nullptr;
    StopMemoryPressureWatch();
    ResetLocalNotifications();
    SetFrameLimit(0, nullptr);
    ResetTotalTickCount();
}
}
