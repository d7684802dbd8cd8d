/*
 * Keeps one FrameTimingManager behind a file-local pointer: creating it again does nothing, and
 * destroying it resets the pointer so that it can be created anew.
 */
#include "Runtime/GfxDevice/FrameTimingManager.h"

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
FrameTimingManager* s_FrameTimingManager = nullptr;
}

void CreateFrameTimingManager()
{
    if (s_FrameTimingManager == nullptr)
        s_FrameTimingManager = FENRA_NEW(FrameTimingManager, kMemDefault)();
}

void DestroyFrameTimingManager()
{
    FENRA_DELETE(s_FrameTimingManager, kMemDefault);
    s_FrameTimingManager = nullptr;
}

FrameTimingManager* GetFrameTimingManager()
{
    return s_FrameTimingManager;
}
