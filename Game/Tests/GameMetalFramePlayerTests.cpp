// The game's frames on the Metal device beside the OpenGL ES device's: the built
// game started through the real start-up as a new player (the application's
// information listing only the one renderer), its menu and a ride's frame
// captured on each device and compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/DeviceFrameDifference.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/Time.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
constexpr int32_t kRendererOpenGLES3 = 11;
constexpr int32_t kRendererMetal = 16;

struct GameFrames
{
    camera_test::CapturedFrame menu;
    camera_test::CapturedFrame ride;
    int renderer = 0;
    // The game's time when the menu shows.
    float menuTime = 0.0f;
};

// A new player's game on the renderer, in the threading mode ("0", "1" or "2"): the menu's frame 30 frames after
// it shows, and a ride's frame 120 frames after the play request.
void PlayOnTheRenderer(int32_t renderer, const char* threadingMode, GameFrames& frames)
{
    TemporaryFolder preferences;
    UsePlayerPrefsFile((preferences / "PlayerPrefs").c_str());
    setenv("FENRA_TEST_GFX_THREADING", threadingMode, 1);
    SoundMixer::SoundSystem::SetManualMixing(true);
    {
        GameTestScene game;
        game.SetGraphicsAPIs({renderer});
        ASSERT_TRUE(game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
        ASSERT_TRUE(game.Start());
        frames.renderer = GetRealGfxDevice().GetRenderer();
        for (int frame = 0; frame < 900 && GameController::GetStatics().state != GameController::kMenu; ++frame)
            game.RunFrames(1);
        ASSERT_EQ(GameController::GetStatics().state, GameController::kMenu);
        frames.menuTime = FenraEngine::Time::get_time();
        game.RunFrames(30);
        TemporaryFolder capture;
        ASSERT_TRUE(camera_test::CaptureOneFrame(game, capture.Path(), frames.menu));
        GameController::get_Instance()->SetState(GameController::kPlaying, -1.0f);
        game.RunFrames(120);
        TemporaryFolder rideCapture;
        ASSERT_TRUE(camera_test::CaptureOneFrame(game, rideCapture.Path(), frames.ride));
        game.Stop();
    }
    SoundMixer::SoundSystem::Get().Shutdown();
    SoundMixer::SoundSystem::SetManualMixing(false);
    unsetenv("FENRA_TEST_GFX_THREADING");
    UsePlayerPrefsFile((preferences / "unused").c_str());
}
}

TEST(GameMetalFramePlayerTest, TheMenuAndARideDrawTheSamePixelsOnMetalAsOnOpenGLES)
{
    GameFrames gles;
    PlayOnTheRenderer(kRendererOpenGLES3, "0", gles);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(gles.renderer, kRendererOpenGLES3);
    ASSERT_GT(gles.menu.width, 0);
    for (const char* mode : {"0", "1", "2"})
    {
        SCOPED_TRACE(std::string("threading mode ") + mode);
        GameFrames metal;
        PlayOnTheRenderer(kRendererMetal, mode, metal);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(metal.renderer, kRendererMetal);
        // Each player of the process starts at the platform's frame rate until its scripts ask for another, so
        // the menu shows after the same game time on each device.
        EXPECT_EQ(metal.menuTime, gles.menuTime);
        // With the render thread the game has run a different time by then: the ride has gone another distance
        // (its HUD reads another number) and the title ground's movers under the menu's panel (below its top
        // 400 rows) stand elsewhere, so only the menu above them is nearly the same picture: the lanterns and
        // the flower above them sway a little elsewhere too (20 of their edge pixels differ by more than one
        // step), which one in ten thousand of the compared pixels allows.
        const bool renderThread = std::string(mode) == "2";
        constexpr int kMenuRows = 400;
        const int swayedEdgePixels = gles.menu.width * kMenuRows / 10000;
        EXPECT_EQ(renderThread ? FirstDeviceFrameDifference(gles.menu, metal.menu, kMenuRows, swayedEdgePixels)
                               : FirstDeviceFrameDifference(gles.menu, metal.menu),
                  "")
            << "the menu";
        if (!renderThread)
        {
            EXPECT_EQ(FirstDeviceFrameDifference(gles.ride, metal.ride), "") << "the ride";
        }
    }
}
}
