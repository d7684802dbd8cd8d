#pragma once

// The display link's stand-in: a ticker that calls its target once per frame
// from the application loop while it is added and not paused. Headless, a
// tick is one loop pass and moves the virtual clock on by one frame; with a
// window, the ticker sleeps on the monotonic clock to absolute frame times.

#include <functional>

namespace PlatformHost
{
class FrameTicker
{
public:
    explicit FrameTicker(std::function<void()> target);
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    // Joins the application loop; "invalidate" leaves it for good.
    void addToRunLoop();
    void invalidate();
    bool isValid() const { return m_Added; }

    void setPaused(bool paused) { m_Paused = paused; }
    bool isPaused() const { return m_Paused; }

    void setPreferredFramesPerSecond(int framesPerSecond);
    int preferredFramesPerSecond() const { return m_FramesPerSecond; }

    // One tick: headless, advances the virtual clock one frame; with a window,
    // sleeps to the next frame time. Then the target, unless paused.
    void tick();

private:
    std::function<void()> m_Target;
    int m_FramesPerSecond = 60;
    bool m_Paused = false;
    bool m_Added = false;
    double m_NextFrameTime = -1.0;
};

// The tickers added to the loop, each ticked once; the number ticked.
int TickAllFrameTickers();
int GetFrameTickerCount();
// The ticks of all tickers since the start.
long GetTotalTickCount();
void ResetTotalTickCount();

// Sleeps until the monotonic clock reads `deadline` seconds (GetTimeSinceStartup's scale).
void SleepUntilMonotonic(double deadline);
}
