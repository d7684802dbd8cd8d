#pragma once

// How the graphics device comes into being: the threading mode from the
// process options, the player setting and the processor count; the real
// device for the selected rendering API from the back ends' factories; and
// the recording client in front of it when rendering is threaded.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// The mode in effect (GfxThreadingMode), and the one the options forced (6: none).
GfxThreadingMode GetGfxThreadingMode();
GfxThreadingMode GetForcedGfxThreadingMode();
// "force-gfx-direct", "force-gfx-st" and "force-gfx-mt", the first present wins.
void SetGraphicsThreadingModeFromCommandLine();

// What the start-up knows when it creates the device.
struct GfxDeviceStartInfo
{
    // The rendering API the platform layer selected: 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
    int renderingAPI;
    bool interactive;
    // Whether player settings exist, and their "mobileMTRenderingBaked" value.
    bool hasPlayerSettings;
    bool multithreadedRendering;
    int processorCount;
};

GfxThreadingMode ChooseGfxThreadingMode(const GfxDeviceStartInfo& info);
GfxDeviceRenderer GetRendererFromRenderingAPI(int renderingAPI);
// Only renderers that can run threaded keep a threaded mode, and the OpenGL ES
// ones the threaded mode when "-force-gfx-mt" is given.
GfxThreadingMode AdjustThreadingModeForRenderer(GfxThreadingMode mode, GfxDeviceRenderer renderer);

// The back ends register their factories (allocating with the GfxDevice label);
// the recording client's (the default) wraps a real device.
using RealGfxDeviceFactory = GfxDevice* (*)(GfxDeviceRenderer renderer);
using GfxDeviceClientFactory = GfxDevice* (*)(GfxDeviceRenderer renderer, GfxThreadingMode mode);
void RegisterRealGfxDeviceFactory(GfxDeviceRenderer renderer, RealGfxDeviceFactory factory);
void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory);

// Records the calling thread as the real device's and makes the renderer's device, or null.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer);
// Direct modes make the real device; the others the client (null while no client exists).
GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, GfxThreadingMode mode);

// The player loop's graphics frame step, which InitializeGfxDevice installs: for
// a device that does not step its geometry frames itself, releases the
// geometry-job fences, steps the dynamic vertex buffer and completes the
// finished asynchronous GPU requests.
void DeviceFrameCallback();

// The process-wide vertex declaration cache that the threaded clients share:
// the device's start creates it (holding one reference), its end destroys it.
void CreateVertexDeclarationCache();
void DestroyVertexDeclarationCache();

// Main thread, at graphics start: the device, or null (the mode is then restored).
GfxDevice* InitializeGfxDevice(const GfxDeviceStartInfo& info);
// The device the main thread uses, with the texture id map and the capabilities' strings.
void DestroyGfxDevice();
// The back-end device behind a client.
void DestroyRealGfxDevice();

enum GfxResourceReloadFlags
{
    kReloadRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
};
// After the device's context had to be recreated.
void ReloadGraphicsResources(int flags);

// The shader level (20 to 50) of a mask of shader feature bits.
int ShaderLevelFromRequirements(uint32_t requirements);
// The largest rectangle of the source's aspect inside the target, centred.
RectInt FitRectCentered(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
