/*
 * Passes the graphics device's events to the native plug-ins and lets them render or supply audio
 * effect definitions. A device event goes first to the graphicsDeviceEvent list, then to the
 * records in s_Plugins, and an initialise event also stores the renderer that
 * GetPluginRendererType returns. The callbacks in a record are optional, and each is tested for
 * null before it is called.
 */
#include "Runtime/Misc/NativePluginCallbacks.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Misc/EngineGraphicsService.h"

namespace
{
using PluginList = dynamic_array<NativePluginRecord>;
RuntimeStatic<PluginList> s_Plugins(kMemManager, "Misc", "NativePlugins", kRuntimeStaticCreateOnRuntimeInitialize);
// No renderer (kGfxRendererNull) until a device announces one.
constinit int s_RendererType = 4;
}

void InvokePluginDeviceEvent(void* nativeDevice, int rendererType, int event)
{
    // Stored before any callback runs, so a callback can already read the new renderer. A shutdown
    // event leaves the last value in place.
    if (event == kGfxDeviceEventInitialize)
        s_RendererType = rendererType;
    GlobalCallbacks::Get().graphicsDeviceEvent.Invoke(event);
    PluginList& plugins = s_Plugins.Get();
    // A callback may change the list, so its size is read again each time.
    for (size_t i = 0; i < plugins.size(); ++i)
    {
        if (plugins[i].deviceEvent != nullptr)
            plugins[i].deviceEvent(nativeDevice, rendererType, event);
    }
}

void InvokePluginRenderEvent(int eventData)
{
    EngineGraphicsService& graphics = GetEngineGraphics();
    if (!graphics.IsRealDeviceCreated())
        return;
    PluginList& plugins = s_Plugins.Get();
    for (size_t i = 0; i < plugins.size(); ++i)
    {
        if (plugins[i].renderEvent == nullptr)
            continue;
        // The bracket is opened and closed per plug-in, not once around the loop.
        graphics.BeforePluginEvent();
        plugins[i].renderEvent(eventData);
        graphics.AfterPluginEvent();
    }
}

int GetPluginCount()
{
    return static_cast<int>(s_Plugins.Get().size());
}

int32_t GetPluginAudioEffectDefinitions(int index, void* out)
{
    PluginList& plugins = s_Plugins.Get();
    // The range tests must come before the read of the record. An index out of range and a record
    // without the callback both give 0 and leave out untouched.
    if (index < 0 || static_cast<size_t>(index) >= plugins.size() || plugins[index].audioEffectDefinitions == nullptr)
        return 0;
    return plugins[index].audioEffectDefinitions(out);
}

int GetPluginRendererType()
{
    return s_RendererType;
}
