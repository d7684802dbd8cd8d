#pragma once

// The engine's real-time clock: seconds of the system's monotonic clock,
// counted from the first reading. A virtual clock can take its place for
// deterministic runs and tests; while one is set, every reading gives the
// virtual time instead.
namespace PlatformHost
{
// Seconds since the first call (which answers 0), or the virtual time while one is set.
double GetTimeSinceStartup();

// Readings give `seconds` until the virtual clock is advanced, set again or cleared.
void SetVirtualClock(double seconds);
// Moves a set virtual clock on; sets it to `seconds` when none is set.
void AdvanceVirtualClock(double seconds);
// Back to the monotonic clock, which continues from its own start.
void ClearVirtualClock();
bool IsVirtualClockSet();
}
