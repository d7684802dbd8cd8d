#pragma once

// The system heap's growth backed by transparent huge pages: the heap grows
// in steps of several huge pages, and each stretch it grew by is marked for
// them before it is touched. Data spread over many small blocks (the
// objects of hundreds of scene components) is then reached through a few
// page-table entries instead of one per 4 KiB.

#include <cstdint>

namespace system_heap_pages
{
// The stretch grown since the last call is marked; cheap when the heap did not grow.
void AdviseGrowth();
// The lowest and highest address marked so far (0, 0 before the first growth, or where the system has no
// huge pages).
void GetAdvisedRange(uintptr_t& begin, uintptr_t& end);
}
