#pragma once

// What the Metal device asks of the platform layer above it: the Metal
// device of the main display, the rendering start and the frame's end and
// start around a present, the present callback with the frame's statistics,
// and the back buffer's size. The platform layer installs the calls it
// answers; while a call is null the device does without it (the Metal device
// then comes from MetalKit's system default device).

#include <memory>

class MTLDevice;
struct GfxDeviceStats;

struct MetalPlatformCalls
{
    void (*initializeRendering)() = nullptr;
    std::shared_ptr<MTLDevice> (*metalDevice)() = nullptr;
    void (*mainSurfaceSize)(int& width, int& height) = nullptr;
    void (*presentCallback)(const GfxDeviceStats& stats) = nullptr;
    void (*endFrameRendering)() = nullptr;
    void (*startFrameRendering)() = nullptr;
};

const MetalPlatformCalls& GetMetalPlatformCalls();
void SetMetalPlatformCalls(const MetalPlatformCalls& calls);
