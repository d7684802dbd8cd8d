#pragma once

// Objects that must outlive the frame in which they were given up, because
// other threads may still read them (a lookup table replaced by a new one,
// for instance), go to the deferred release queue. The player loop drains it
// once per frame in its clean-up phase.

// Base of objects released through the queue. Destroy ends the object and
// frees its memory with the label it was allocated with.
class DelayedDeletor
{
public:
    virtual void Destroy() = 0;

protected:
    ~DelayedDeletor() = default;
};

// Queues the object for the end of this frame, or with nextFrame for the end
// of the next one. Safe from any thread.
void ScheduleDeferredRelease(DelayedDeletor* object, bool nextFrame);
// Main thread, once per frame: destroys what the current queue holds, then
// makes the other queue current.
void ProcessDeferredReleases();
// At graphics shutdown: destroys what both queues hold, while the device that
// made their resources still exists.
void DrainDeferredReleases();
