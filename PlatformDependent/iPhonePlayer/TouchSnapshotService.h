#pragma once

// The frame's touch snapshot, as the input bindings read it: implemented by
// TouchSnapshot (Classes/TouchInput.cpp) and installed while the platform's
// touch input runs (ResetTouchInput to ShutdownTouchInput). The methods here
// hold no touches.

#include <cstdint>

#include "PlatformDependent/iPhonePlayer/PlatformInputHooks.h"
#include "Runtime/Core/Services/ServiceRegistry.h"

class TouchSnapshotService
{
public:
    static constexpr const char* kServiceName = "TouchSnapshotService";
    // The managed API's tests read input without the platform layer: no touches.
    static constexpr bool kMayBeAbsent = true;

    virtual ~TouchSnapshotService() = default;

    virtual uint32_t TouchCount() { return 0; }
    // False, and nothing copied, for an index not below the count.
    virtual bool Touch(uint32_t /*index*/, TouchRecord& /*out*/) { return false; }
};
