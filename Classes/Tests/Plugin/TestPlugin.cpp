// A native plug-in of the tests: at load it registers an interface of its
// own, finds the graphics interface and listens to the device's events; the
// test reads what it saw through its exported queries.
#include <cstdint>

#include "Runtime/GfxDevice/PluginInterfaces.h"

namespace
{
constexpr uint64_t kProbeInterfaceHigh = 0x5445535450524F42ULL, kProbeInterfaceLow = 0x45494E5445524641ULL;

struct ProbeInterface
{
    int (*Answer)();
};

int Answer()
{
    return 42;
}

ProbeInterface s_Probe = {&Answer};
GraphicsPluginInterface* s_Graphics = nullptr;
// The device events heard, in order, and the renderer the interface gave at each.
int s_Events[16];
int s_Renderers[16];
int s_EventCount = 0;
int s_FirstEventID = 0;

void OnDeviceEvent(int eventType)
{
    if (s_EventCount < 16)
    {
        s_Renderers[s_EventCount] = s_Graphics->GetRenderer();
        s_Events[s_EventCount++] = eventType;
    }
}
}

extern "C" __attribute__((visibility("default"))) void FenraPluginLoad(const PluginInterfaceRegistry* registry)
{
    registry->RegisterInterfaceSplit(kProbeInterfaceHigh, kProbeInterfaceLow, &s_Probe);
    s_Graphics = static_cast<GraphicsPluginInterface*>(registry->GetInterface(&kGraphicsPluginInterfaceGUID));
    if (s_Graphics == nullptr)
        return;
    s_FirstEventID = s_Graphics->ReserveEventIDRange(2);
    s_Graphics->RegisterDeviceEventCallback(&OnDeviceEvent);
}

extern "C" __attribute__((visibility("default"))) void FenraPluginUnload()
{
    if (s_Graphics != nullptr)
        s_Graphics->UnregisterDeviceEventCallback(&OnDeviceEvent);
    s_Graphics = nullptr;
}

extern "C" __attribute__((visibility("default"))) int TestPluginEventCount()
{
    return s_EventCount;
}

extern "C" __attribute__((visibility("default"))) int TestPluginEvent(int index, int* renderer)
{
    *renderer = s_Renderers[index];
    return s_Events[index];
}

extern "C" __attribute__((visibility("default"))) int TestPluginFirstEventID()
{
    return s_FirstEventID;
}

extern "C" __attribute__((visibility("default"))) bool TestPluginFoundGraphics()
{
    return s_Graphics != nullptr;
}
