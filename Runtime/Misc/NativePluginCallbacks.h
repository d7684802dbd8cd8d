#pragma once

// The native plug-ins compiled into the application: they hear about the
// graphics device's life, run their own rendering on plug-in render events
// and contribute audio effect definitions. Nothing in this system adds a
// record, but the device events still reach the callbacks that plug-ins
// register on the graphicsDeviceEvent list, and the renderer is recorded.

#include <cstdint>

// The device events.
enum GfxDeviceEventType
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

struct NativePluginRecord
{
    void* reserved0;
    void (*deviceEvent)(void* nativeDevice, int rendererType, int event);
    void (*renderEvent)(int eventData);
    int32_t (*audioEffectDefinitions)(void* out);
    void* reserved[5];
};
static_assert(sizeof(NativePluginRecord) == 9 * sizeof(void*));

// Called by a device with event 0 at the end of its initialisation and 1 at the start of its shutdown.
void InvokePluginDeviceEvent(void* nativeDevice, int rendererType, int event);
// The device's plug-in event operation: each render callback between the real device's plug-in brackets.
void InvokePluginRenderEvent(int eventData);
int GetPluginCount();
int32_t GetPluginAudioEffectDefinitions(int index, void* out);
// The renderer the last initialising device reported.
int GetPluginRendererType();
