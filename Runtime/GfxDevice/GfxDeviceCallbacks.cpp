/*
 * Provides one shared callback registry, constructed on the first call.
 */
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"

GfxDeviceCallbacks& GfxDeviceCallbacks::Get()
{
    static GfxDeviceCallbacks s_Callbacks;
    return s_Callbacks;
}
