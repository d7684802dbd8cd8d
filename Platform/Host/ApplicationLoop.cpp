#include "Platform/Host/ApplicationLoop.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <typeinfo>

#include "Platform/Host/Clock.h"
#include "Platform/Host/FrameTicker.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/NotificationCenter.h"

namespace PlatformHost
{
namespace
{
std::deque<ApplicationEventRecord> s_Events;
volatile std::sig_atomic_t s_TerminateSignalled = 0;
bool s_StopRequested = false;
bool s_Headless = true;
bool s_IdleTimerDisabled = false;
UncaughtExceptionHandler s_ExceptionHandler = nullptr;
std::terminate_handler s_PreviousTerminate = nullptr;

void OnTerminateSignal(int)
{
    s_TerminateSignalled = 1;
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
// reporting a count that is missing or not a whole number above 0.
long FrameLimitFromArguments(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-frames") != 0)
            continue;
        const char* text = i + 1 < argc ? argv[i + 1] : "";
        char* end = nullptr;
        errno = 0;
        const long frames = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || errno == ERANGE || frames <= 0)
        {
            std::fprintf(stderr, "-frames needs a whole number of frames above 0, not \"%s\"\n", text);
            return -1;
        }
        return frames;
    }
    return 0;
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
    if (s_TerminateSignalled)
    {
        s_TerminateSignalled = 0;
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
    std::signal(SIGTERM, &OnTerminateSignal);
    std::signal(SIGINT, &OnTerminateSignal);
    if (frames > 0)
        SetFrameLimit(frames, GetFrameLimitHandler());
    if (s_Headless && !IsVirtualClockSet())
        SetVirtualClock(GetTimeSinceStartup());

    if (!delegate.applicationWillFinishLaunching() || !delegate.applicationDidFinishLaunching())
        return 0;
    Post(kApplicationDidFinishLaunchingNotification);
    InjectApplicationEvent(ApplicationEvent::kDidBecomeActive);
    while (RunApplicationLoopPass(delegate))
    {
    }
    return 0;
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
    s_TerminateSignalled = 0;
    s_StopRequested = false;
    SetFrameLimit(0, nullptr);
    ResetTotalTickCount();
}
}
