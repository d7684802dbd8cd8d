#pragma once

// A GPU fence that command buffers hand to the device's two fence
// operations (commands 37 and 38). Reference counted: each buffer that
// names it holds one reference, and so does the threaded client's command
// until the render thread has run it. Allocate it with FENRA_NEW under the
// label it is given; the last Release frees it. Neither device here has
// fence objects of its own, so nothing more is attached to it.

#include "Runtime/GfxDevice/GfxGeometryJobs.h"

struct GpuFence : GfxSharedRecord
{
    using GfxSharedRecord::GfxSharedRecord;
};
