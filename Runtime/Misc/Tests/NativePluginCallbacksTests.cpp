/*
 * Calls the plug-in entry points with an empty plug-in list and checks what still happens: device
 * events reach the global callback list, the renderer type is remembered and the queries answer
 * zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/NativePluginCallbacks.h"

namespace
{
std::vector<int> s_DeviceEvents;
void RecordDeviceEvent(int event)
{
    s_DeviceEvents.push_back(event);
}
}

TEST(NativePluginCallbacks, AnEmptyListStillRecordsTheRendererAndRunsTheDeviceEventList)
{
    s_DeviceEvents.clear();
    GlobalCallbacks::Get().graphicsDeviceEvent.Register(&RecordDeviceEvent);
    InvokePluginDeviceEvent(nullptr, 11, kGfxDeviceEventInitialize);
    EXPECT_EQ(11, GetPluginRendererType());
    EXPECT_EQ(std::vector<int>{kGfxDeviceEventInitialize}, s_DeviceEvents);

    // The 16 passed along with the shutdown is not taken over, so the type is still the 11 of the
    // initialize event.
    InvokePluginDeviceEvent(nullptr, 16, kGfxDeviceEventShutdown);
    EXPECT_EQ(11, GetPluginRendererType()) << "a shutdown keeps the renderer";
    EXPECT_EQ((std::vector<int>{kGfxDeviceEventInitialize, kGfxDeviceEventShutdown}), s_DeviceEvents);
    // The callback list is shared by the process; an entry left behind would keep recording in
    // later tests.
    GlobalCallbacks::Get().graphicsDeviceEvent.Unregister(&RecordDeviceEvent);

    EXPECT_EQ(0, GetPluginCount());
    EXPECT_EQ(0, GetPluginAudioEffectDefinitions(GetPluginCount(), nullptr));
    EXPECT_EQ(0, GetPluginAudioEffectDefinitions(-1, nullptr));
    InvokePluginRenderEvent(3);  // no device: nothing to bracket
}
