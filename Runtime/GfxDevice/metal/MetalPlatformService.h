#pragma once

// What the Metal device asks of the platform layer above it: the Metal
// device of the main display, the rendering start and the frame's end and
// start around a present, the present callback with the frame's statistics,
// the drawable's present to a window, and the back buffer's size.
// Implemented by MetalPlatform (Classes/GLESContexts.cpp) and installed when
// the application controller starts rendering on Metal
// (InstallMetalPlatformService, Classes/FenraAppControllerRendering.cpp).
// Without it the device does without each step and takes MetalKit's system
// default device.

#include <memory>

#include "Runtime/Core/Services/ServiceRegistry.h"

class MTLDevice;
class MTLTexture;
struct GfxDeviceStats;

class MetalPlatformService
{
public:
    static constexpr const char* kServiceName = "MetalPlatformService";
    // The device's own tests run it without the platform layer.
    static constexpr bool kMayBeAbsent = true;

    virtual ~MetalPlatformService() = default;

    virtual void InitializeRendering() {}
    // The device to draw with; null: none (no graphics device is made). MetalKit's system default here.
    virtual std::shared_ptr<MTLDevice> MetalDevice();
    // Leaves the size as it is when there is no main surface.
    virtual void MainSurfaceSize(int& /*width*/, int& /*height*/) {}
    virtual void PresentCallback(const GfxDeviceStats& /*stats*/) {}
    virtual void EndFrameRendering() {}
    virtual void StartFrameRendering() {}
    // Shows the frame's drawable once its command buffer is committed (on the device's thread).
    virtual void PresentDrawable(const MTLTexture& /*drawable*/) {}
    // Whether the main display's drawables are only to be drawn into (the player setting of the restricted back
    // buffer): reading or grabbing their pixels is then refused.
    virtual bool MainSurfaceFramebufferOnly() { return false; }
};
