#pragma once

// What the Metal device asks of the platform layer above it: the Metal
// device of the main display, the rendering start and the frame's end and
// start around a present, the present callback with the frame's statistics,
// the drawable's present to a window, and the back buffer's size. The platform layer installs the calls it
// answers; while a call is null the device does without it (the Metal device
// then comes from MetalKit's system default device).

#include <memory>

class MTLDevice;
class MTLTexture;
struct GfxDeviceStats;

struct MetalPlatformCalls
{
    void (*initializeRendering)() = nullptr;
    std::shared_ptr<MTLDevice> (*metalDevice)() = nullptr;
    void (*mainSurfaceSize)(int& width, int& height) = nullptr;
    void (*presentCallback)(const GfxDeviceStats& stats) = nullptr;
    void (*endFrameRendering)() = nullptr;
    void (*startFrameRendering)() = nullptr;
    // Shows the frame's drawable once its command buffer is committed (on the device's thread).
    void (*presentDrawable)(const MTLTexture& drawable) = nullptr;
    // Whether the main display's drawables are only to be drawn into (the player setting of the restricted back
    // buffer): reading or grabbing their pixels is then refused.
    bool (*mainSurfaceFramebufferOnly)() = nullptr;
};

const MetalPlatformCalls& GetMetalPlatformCalls();
void SetMetalPlatformCalls(const MetalPlatformCalls& calls);
