// The game on the Metal device in an SDL2 window on an Xvfb display: the
// device's drawables are shown in the view's window through its Vulkan
// surface, directly and from the render thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Classes/GLESContexts.h"
#include "Game/Flow/GameController.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/MetalKit/MTLDrawableLayer.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
constexpr int32_t kWindowRendererMetal = 16;

// The main display's window layer; null when the display is not a Metal one with a window.
MTLDrawableLayer* MainWindowLayer()
{
    FenraDisplaySurfaceBase* surface = GetMainDisplaySurface();
    return surface != nullptr && surface->api == apiMetal ? static_cast<FenraDisplaySurfaceMTL*>(surface)->windowLayer
                                                          : nullptr;
}
}

TEST(GameMetalWindowUnderXvfb, TheMetalDeviceShowsTheGamesFramesInItsWindow)
{
    ScopedXvfb xvfb;
    if (!xvfb.found)
        GTEST_SKIP() << kXvfbMissing;
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.display.c_str(), 1);
    for (const char* mode : {"0", "2"})
    {
        SCOPED_TRACE(std::string("threading mode ") + mode);
        const char* arguments[] = {"player"};
        ASSERT_TRUE(PlatformHost::StartHostWindowing(1, arguments));
        setenv("FENRA_TEST_GFX_THREADING", mode, 1);
        TemporaryFolder preferences;
        UsePlayerPrefsFile((preferences / "PlayerPrefs").c_str());
        SoundMixer::SoundSystem::SetManualMixing(true);
        {
            GameTestScene game;
            game.SetGraphicsAPIs({kWindowRendererMetal});
            ASSERT_TRUE(game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
            ASSERT_TRUE(game.Start());
            EXPECT_EQ(GetRealGfxDevice().GetRenderer(), kWindowRendererMetal);
            for (int frame = 0; frame < 900 && GameController::GetStatics().state != GameController::kMenu; ++frame)
                game.RunFrames(1);
            EXPECT_EQ(GameController::GetStatics().state, GameController::kMenu);
            MTLDrawableLayer* layer = MainWindowLayer();
            ASSERT_NE(layer, nullptr) << "the view's window has a drawable layer";
            const uint64_t before = layer->presentedCount();
            game.RunFrames(10);
            GetGfxDevice().FinishCommands();
            // With the render thread the last frame may still be on its way.
            EXPECT_GE(layer->presentedCount(), before + 9);
            game.Stop();
        }
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
        UsePlayerPrefsFile((preferences / "unused").c_str());
        unsetenv("FENRA_TEST_GFX_THREADING");
        PlatformHost::StopHostWindowing();
    }
    unsetenv("DISPLAY");
}
}
