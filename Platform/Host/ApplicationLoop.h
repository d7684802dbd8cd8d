#pragma once

// The application loop of the host, in place of the system's: it delivers the
// application events to the delegate (launch, activation, backgrounding,
// memory warnings, termination, opened URLs, local notifications), runs the
// main-thread tasks and ticks the frame tickers until something asks it to
// end. Events can be injected from tests or other code; SIGTERM and SIGINT
// become the terminate event, and one that the loop does not take within 3
// seconds (a stuck frame) ends the process as the signal does by default. Headless by default: the clock is virtual and every pass
// ticks each running frame ticker once.

#include <optional>
#include <string>

namespace PlatformHost
{
// Posted through the notification centre (no sender) after the delegate has
// handled the event.
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationWillFinishLaunching() { return true; }
    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    virtual void applicationWillTerminate() {}
    virtual bool applicationOpenURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                                    const std::optional<std::string>& annotation)
    {
        (void)url, (void)sourceApplication, (void)annotation;
        return false;
    }
    virtual void applicationDidReceiveLocalNotification(const std::string& notification) { (void)notification; }
};

enum class ApplicationEvent
{
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kDidReceiveMemoryWarning,
    kWillTerminate,
    kOpenURL,
    kLocalNotification,
};

struct ApplicationEventRecord
{
    ApplicationEvent event;
    // kOpenURL: the URL; kLocalNotification: the notification's text.
    std::string text;
    std::optional<std::string> sourceApplication;
    std::optional<std::string> annotation;
};

// Queues an event for the delegate; delivered at the start of the next loop pass. Main thread.
void InjectApplicationEvent(const ApplicationEventRecord& record);
void InjectApplicationEvent(ApplicationEvent event);
// Delivers the queued events (and a pending SIGTERM as kWillTerminate) now;
// false once kWillTerminate was delivered.
bool DeliverApplicationEvents(ApplicationDelegate& delegate);

// The exit status of a run refused for its arguments.
inline constexpr int kBadArgumentsStatus = 2;

// The largest "-frames" count: the engine counts its frames in 32 bits.
inline constexpr long kLargestFrameLimit = 2147483647;

// Launches (will-finish, did-finish, did-become-active), then loops until
// StopApplicationLoop or the terminate event; the exit status 0. The arguments
// are the process's: "-frames N" sets the frame limit; a count that is missing,
// not a whole number above 0 or above kLargestFrameLimit is reported and the
// run ends at once with kBadArgumentsStatus, launching nothing. Given more
// than once, the first count is used and each later one reported.
// A URL among the arguments (IsOpenableUrl: as the desktop's URL activation
// hands one to the program) is delivered as kOpenURL after the launch, before
// the first activation. With a window, the kernel's memory-pressure notices become
// memory warnings (MemoryPressure.h).
int RunApplicationLoop(int argc, const char* const* argv, ApplicationDelegate& delegate);
// One pass: events, due tasks, one tick of every running ticker. False when the loop should end.
bool RunApplicationLoopPass(ApplicationDelegate& delegate);
void StopApplicationLoop();
// Called by RunApplicationLoop before each of its passes, the first pass 1
// (the player's "-input-script" feeds its events there); null removes it.
using LoopPassHandler = void (*)(long pass);
void SetLoopPassHandler(LoopPassHandler handler);

// Headless runs (the default) keep a virtual clock that each tick moves on by
// one frame; with a window the tickers wait on the monotonic clock.
bool IsHeadless();
void SetHeadless(bool headless);

// The application's idle timer: while it is disabled the screen never sleeps.
bool IsIdleTimerDisabled();
void SetIdleTimerDisabled(bool disabled);

// The host's stand-in feature "-frames N": the application counts each frame
// it runs, the frames of its launch included, as the frame begins; the N-th
// runs the handler first, so that the frame can see its request. Setting a
// limit starts the count again.
using FrameLimitHandler = void (*)();
void SetFrameLimit(long frames, FrameLimitHandler handler);
void CountFrameTowardsLimit();
long GetFrameLimit();
FrameLimitHandler GetFrameLimitHandler();

// The host's stand-in feature "-capture-frames DIR": the folder that each
// presented frame is written to. Without the argument the folder is empty;
// a folder that is missing (the argument last, or an option after it) is
// reported and gives false, as a bad "-frames" count does.
bool CaptureFramesFolderFromArguments(int argc, const char* const* argv, std::string& folder);

// Uncaught C++ exceptions: the handler gets the exception's text before the
// previous terminate handler ends the process.
using UncaughtExceptionHandler = void (*)(const char* name, const char* reason);
void InstallUncaughtExceptionHandler(UncaughtExceptionHandler handler);

// Forgets queued events, the stop request, the pass handler, the frame limit and the idle-timer switch (tests).
void ResetApplicationLoop();
}
