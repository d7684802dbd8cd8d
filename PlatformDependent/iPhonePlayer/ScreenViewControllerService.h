#pragma once

// What the screen manager asks of the view controllers in the platform layer
// above: implemented by ScreenViewControllers
// (Classes/FenraAppControllerViewHandling.cpp) and installed from the
// platform's start-up (InstallScreenViewControllerService,
// Classes/PlatformStartup.cpp). The methods here do nothing.

#include "Runtime/Core/Services/ServiceRegistry.h"

class ScreenViewControllerService
{
public:
    static constexpr const char* kServiceName = "ScreenViewControllerService";
    // The engine's and the managed API's tests run the screen manager without the platform layer.
    static constexpr bool kMayBeAbsent = true;

    virtual ~ScreenViewControllerService() = default;

    // An auto-rotating controller takes up the allowed orientations.
    virtual void RefreshEnabledOrientations() {}
    // The view controllers take up the home-indicator preference.
    virtual void NotifyHideHomeButtonChange() {}
    // The view controllers take up the deferred-gesture preference.
    virtual void NotifyDeferSystemGesturesChange() {}
};
