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
// Backs the heap's pages from its highest block in use to headroom bytes past it (within the heap's current
// stretch), so that the blocks the next allocations take there are already in memory: a huge page's first touch
// costs its allocation and clearing, and on a machine whose memory is backed lazily (a virtual machine's)
// milliseconds, which a frame must not pay. Meant for a thread that may wait (the loading thread); the pages keep
// their contents. Returns the bytes newly backed (0 where the system cannot populate pages or nothing was left).
size_t BackAhead(size_t headroom);
// The lowest and highest address marked so far (0, 0 before the first growth, where the system has no huge
// pages, or where the heap does not grow by the break).
void GetAdvisedRange(uintptr_t& begin, uintptr_t& end);
}
