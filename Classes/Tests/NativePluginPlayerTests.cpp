// Native plug-ins in the running player: the test plug-in, put into the
// bundle's plug-in folder, is loaded by the real start-up, registers its own
// interface, finds the graphics interface with the device's renderer and
// hears the device's initialisation and shutdown.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include "Classes/NativePlugins.h"
#include "Runtime/FenraConnect/VRDeviceRegistration.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace fs = std::filesystem;

constexpr uint64_t kProbeInterfaceHigh = 0x5445535450524F42ULL, kProbeInterfaceLow = 0x45494E5445524641ULL;
constexpr int kRendererOpenGLES3 = 11;

struct ProbeInterface
{
    int (*Answer)();
};

// The test plug-in as the test reads it; held open so that it outlives the engine's unload.
struct TestPluginQueries
{
    explicit TestPluginQueries(const std::string& path) : library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~TestPluginQueries()
    {
        if (library != nullptr)
            dlclose(library);
    }
    template <typename F>
    F* Entry(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(library, name));
    }
    void* library;
};

class NativePluginPlayerTest : public testing::Test
{
protected:
    // The bundle's plug-in folder, beside its "Data".
    fs::path PluginFolder() const { return fs::path(m_Game.DataFolder()).parent_path() / kNativePluginFolder; }

    GameTestScene m_Game;
};

TEST_F(NativePluginPlayerTest, APluginGetsTheRegistryTheGraphicsInterfaceAndTheDeviceEvents)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    fs::create_directories(PluginFolder());
    const fs::path plugin = PluginFolder() / "libprobe.so";
    fs::copy_file(FENRA_TEST_PLUGIN_PATH, plugin);
    TestPluginQueries queries(plugin.string());
    ASSERT_NE(queries.library, nullptr) << dlerror();

    ASSERT_TRUE(m_Game.Start());
    EXPECT_EQ(GetLoadedNativePluginCount(), 1);
    auto* probe = static_cast<ProbeInterface*>(GetPluginInterfaceSplit(kProbeInterfaceHigh, kProbeInterfaceLow));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Answer(), 42);
    EXPECT_TRUE(queries.Entry<bool()>("TestPluginFoundGraphics")());
    EXPECT_GT(queries.Entry<int()>("TestPluginFirstEventID")(), 0);
    // The player's other published table.
    EXPECT_NE(GetPluginInterfaceSplit(kVRDeviceRegistrationHigh, kVRDeviceRegistrationLow), nullptr);
    m_Game.RunFrames(3);
    m_Game.Stop();
    EXPECT_EQ(GetLoadedNativePluginCount(), 0);

    const int count = queries.Entry<int()>("TestPluginEventCount")();
    ASSERT_EQ(count, 2);
    auto* event = queries.Entry<int(int, int*)>("TestPluginEvent");
    int renderer = 0;
    EXPECT_EQ(event(0, &renderer), 0);  // initialise
    EXPECT_EQ(renderer, kRendererOpenGLES3);
    EXPECT_EQ(event(1, &renderer), 1);  // shutdown
}

TEST_F(NativePluginPlayerTest, LibrariesThatCannotLoadAreNamedAndTheStartGoesOn)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    ASSERT_TRUE(m_Game.Build(scene.Text()));
    fs::create_directories(PluginFolder());
    std::ofstream(PluginFolder() / "broken.so") << "not a shared library";
    // A shared library without the load entry: the C library's math library is one.
    fs::copy_file("/lib/x86_64-linux-gnu/libm.so.6", PluginFolder() / "libm.so");
    std::ofstream(PluginFolder() / "notes.txt") << "not a plug-in";

    LogCapture log;
    ASSERT_TRUE(m_Game.Start());
    EXPECT_EQ(GetLoadedNativePluginCount(), 0);
    EXPECT_TRUE(log.HasMessage("Native plug-in could not be loaded"));
    EXPECT_TRUE(log.HasMessage("has no FenraPluginLoad entry"));
    m_Game.RunFrames(1);
}
}
