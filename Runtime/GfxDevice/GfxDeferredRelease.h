#pragma once

// Objects of the device layer that other threads may still read when they
// are given up (a replaced lookup table) are released a frame later through
// the engine's deferred release queue, which a higher layer installs here.

class GfxRetiredObject
{
public:
    // Ends the object and frees its memory.
    virtual void Destroy() = 0;

protected:
    ~GfxRetiredObject() = default;
};

// Schedules the object for the end of this frame, or with nextFrame for the end of the next one.
using GfxDeferredReleaseFunction = void (*)(GfxRetiredObject* object, bool nextFrame);
void SetGfxDeferredReleaseFunction(GfxDeferredReleaseFunction function);
GfxDeferredReleaseFunction GetGfxDeferredReleaseFunction();
