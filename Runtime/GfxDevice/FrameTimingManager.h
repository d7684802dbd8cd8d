#pragma once

// The engine-wide object through which per-frame CPU and GPU timings would be
// captured and read back. This platform wires in no timing source: every
// operation does nothing or answers zero. One exists between graphics
// start-up and shutdown.

#include <cstdint>

struct FrameTimingValue
{
    uint64_t values[2];
};

class FrameTimingManager
{
public:
    virtual ~FrameTimingManager() = default;
    virtual void FrameTimingHookA() {}
    virtual void FrameTimingHookB() {}
    virtual FrameTimingValue GetFrameTimingValue() const { return {}; }
    virtual uint32_t GetFrameTimingCountA() const { return 0; }
    virtual uint32_t GetFrameTimingCountB() const { return 0; }

private:
    uint32_t m_Value = 0;
};

void CreateFrameTimingManager();
void DestroyFrameTimingManager();
// Null outside graphics start-up and shutdown.
FrameTimingManager* GetFrameTimingManager();
