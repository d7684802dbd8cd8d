/*
 * Paces and runs per-frame callbacks. TickAllFrameTickers walks the list of added tickers; each
 * tick first waits for its frame time, or advances the virtual clock when headless, and then calls
 * its target. The list, the counters and the frame limit are plain globals without a lock, so they
 * belong to one thread.
 */
#include "Platform/Host/FrameTicker.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"

namespace PlatformHost
{
namespace
{
std::vector<FrameTicker*> s_Tickers;
long s_TotalTicks = 0;
long s_FrameLimit = 0;
long s_CountedFrames = 0;
FrameLimitHandler s_FrameLimitHandler = nullptr;

// The monotonic clock's reading that GetTimeSinceStartup calls 0.
timespec s_MonotonicStart;
bool s_MonotonicStartKnown = false;
}

FrameTicker::FrameTicker(std::function<void()> target)
    : m_Target(std::move(target))
{
}

FrameTicker::~FrameTicker()
{
    // The list holds raw pointers, so a ticker must leave it before its memory goes.
    invalidate();
}

void FrameTicker::addToRunLoop()
{
    if (m_Added)
        return;
    m_Added = true;
    s_Tickers.push_back(this);
}

void FrameTicker::invalidate()
{
    if (!m_Added)
        return;
    m_Added = false;
    s_Tickers.erase(std::remove(s_Tickers.begin(), s_Tickers.end(), this), s_Tickers.end());
}

void FrameTicker::setPreferredFramesPerSecond(int framesPerSecond)
{
    // Zero and negative rates become 60, which keeps the division in tick valid.
    m_FramesPerSecond = framesPerSecond > 0 ? framesPerSecond : 60;
}

void FrameTicker::tick()
{
    const double frameTime = 1.0 / m_FramesPerSecond;
    if (IsHeadless())
        AdvanceVirtualClock(frameTime);
    else
    {
        const double now = GetTimeSinceStartup();
        // More than one frame late, the schedule restarts at now instead of rushing through the
        // missed frames. At 60 per second with a frame due at 1.000, a reading of 1.010 keeps the
        // schedule, while 1.050 moves it to 1.050.
        if (m_NextFrameTime < 0.0 || m_NextFrameTime < now - frameTime)
            m_NextFrameTime = now;
        SleepUntilMonotonic(m_NextFrameTime);
        // Counted from the planned time, not the wake-up time, so small delays do not add up.
        m_NextFrameTime += frameTime;
    }
    // Paused tickers are paced and counted too; only the target is skipped.
    ++s_TotalTicks;
    if (!m_Paused && m_Target)
        m_Target();
}

void SetFrameLimit(long frames, FrameLimitHandler handler)
{
    s_FrameLimit = frames;
    s_FrameLimitHandler = handler;
    s_CountedFrames = 0;
}

void CountFrameTowardsLimit()
{
    // Equality fires the handler once per SetFrameLimit. A limit of 0 never fires, as the count is
    // already 1 at the first test.
    if (++s_CountedFrames == s_FrameLimit && s_FrameLimitHandler != nullptr)
        s_FrameLimitHandler();
}

long GetFrameLimit()
{
    return s_FrameLimit;
}

FrameLimitHandler GetFrameLimitHandler()
{
    return s_FrameLimitHandler;
}

int TickAllFrameTickers()
{
    // A copy: a target may invalidate its own ticker or another.
    const std::vector<FrameTicker*> tickers = s_Tickers;
    int ticked = 0;
    // Only the pointer is compared before the call, because an earlier target may have destroyed
    // this ticker. Tickers added during the pass wait for the next one.
    for (FrameTicker* ticker : tickers)
        if (std::find(s_Tickers.begin(), s_Tickers.end(), ticker) != s_Tickers.end())
        {
            ticker->tick();
            ++ticked;
        }
    return ticked;
}

int GetFrameTickerCount()
{
    return static_cast<int>(s_Tickers.size());
}

long GetTotalTickCount()
{
    return s_TotalTicks;
}

void ResetTotalTickCount()
{
    s_TotalTicks = 0;
}

void SleepUntilMonotonic(double deadline)
{
    if (!s_MonotonicStartKnown)
    {
        // Pair a monotonic reading with the engine clock's own.
        const double engineNow = GetTimeSinceStartup();
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // A monotonic reading of 100.5 with an engine time of 2.25 gives a start of 98.25; a
        // deadline of 3.0 then means 101.25.
        const double start = static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - engineNow;
        s_MonotonicStart.tv_sec = static_cast<time_t>(start);
        s_MonotonicStart.tv_nsec = static_cast<long>((start - static_cast<double>(s_MonotonicStart.tv_sec)) * 1e9);
        s_MonotonicStartKnown = true;
    }
    const double absolute = static_cast<double>(s_MonotonicStart.tv_sec) + s_MonotonicStart.tv_nsec * 1e-9 + deadline;
    timespec target;
    target.tv_sec = static_cast<time_t>(absolute);
    target.tv_nsec = static_cast<long>((absolute - static_cast<double>(target.tv_sec)) * 1e9);
    // The target time is absolute, so an interrupted sleep resumes with the same value, and a time
    // already past returns at once.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR)
    {
    }
}
}
