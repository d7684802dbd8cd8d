#pragma once

// The system heap's growth backed by transparent huge pages: before main the
// heap grows by a large first stretch, marked for them while still untouched,
// and later it grows in steps of several huge pages, each marked as the
// default allocator finds it. Data spread over many small blocks (the
// objects of hundreds of scene components) is then reached through a few
// page-table entries instead of one per 4 KiB.

#include <cstddef>
#include <cstdint>

namespace system_heap_pages
{
// The first stretch (address space: only the pages touched are backed).
constexpr size_t kStartReserve = size_t(256) << 20;

// The stretch grown since the last call is marked; cheap when the heap did not grow.
void AdviseGrowth();
// The lowest and highest address marked so far (0, 0 before the first growth, where the system has no huge
// pages, or where the heap does not grow by the break).
void GetAdvisedRange(uintptr_t& begin, uintptr_t& end);
}
