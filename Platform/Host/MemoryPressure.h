#pragma once

// The kernel's memory-pressure notices (pressure stall information, PSI), as
// the system's memory warnings: a trigger on /proc/pressure/memory fires when
// tasks stall on memory for kStallMicroseconds within a window of
// kWindowMicroseconds. The loop polls it at each pass (no thread), so that a
// notice becomes the memory-warning event of that pass.

namespace PlatformHost
{
inline constexpr const char* kMemoryPressureFile = "/proc/pressure/memory";
// An unprivileged trigger's window is a multiple of two seconds.
inline constexpr long kStallMicroseconds = 200000;
inline constexpr long kWindowMicroseconds = 2000000;

// Arms the trigger on the file; false, with a logged line naming the file and
// the reason, where the kernel offers none (or the file refuses the trigger).
bool StartMemoryPressureWatch(const char* path = kMemoryPressureFile);
// Watches a descriptor the caller owns instead: each byte written to it is a notice (tests, with a pipe).
void WatchMemoryPressureDescriptor(int descriptor);
// Whether a notice arrived since the last call; never waits. Main thread.
bool TakeMemoryPressureNotice();
// Closes the trigger; a watched descriptor of the caller's is left open.
void StopMemoryPressureWatch();
}
