#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GfxDevice* s_GfxDevice = nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *s_GfxDevice;
}

bool IsGfxDeviceCreated()
{
    return s_GfxDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
}
