#pragma once

// The platform's answers to the display bindings: implemented by
// DisplayQueries (Classes/DisplayManager.cpp) and installed from the
// platform's start-up (InstallDisplayQueryService, Classes/PlatformStartup.cpp).
// The methods here leave the sizes untouched and put the mouse on no display
// at (0, 0).

#include "Runtime/Core/Services/ServiceRegistry.h"

class DisplayQueryService
{
public:
    static constexpr const char* kServiceName = "DisplayQueryService";
    // The managed API's tests run the bindings without the platform layer.
    static constexpr bool kMayBeAbsent = true;

    virtual ~DisplayQueryService() = default;

    // Nothing for a null or unknown native display.
    virtual void SystemSize(const void* /*nativeDisplay*/, int* /*width*/, int* /*height*/) {}
    virtual void RenderingSize(const void* /*nativeDisplay*/, int* /*width*/, int* /*height*/) {}
    // The display under the mouse; the position relative to it through the outputs.
    virtual int RelativeMouseAt(float /*x*/, float /*y*/, float* relativeX, float* relativeY)
    {
        *relativeX = 0.0f;
        *relativeY = 0.0f;
        return 0;
    }
};
