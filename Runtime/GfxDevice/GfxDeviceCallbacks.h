#pragma once

// The device layer's two callback lists: systems that must rebuild device
// resources after a device reset register here. Nothing in this build
// invokes them.

#include "Runtime/Core/Callbacks/CallbackArray.h"

struct GfxDeviceCallbacks
{
    CallbackArray<> recreateResources;
    CallbackArray<> recreateResourcesLate;

    static GfxDeviceCallbacks& Get();
};
