// The game's own data played in an SDL2 window on an Xvfb display, through
// the real start-up and player loop: the window system's keys, mouse and a
// (virtual) game controller, pushed as SDL events, drive the game's states
// as a player's would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>

#include "Game/Flow/GameController.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/GameInputRouter.h"
#include "Platform/Host/GameControllers.h"
#include "Platform/Host/HostWindow.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/Input.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

int32_t CurrentState()
{
    return GameController::GetStatics().state;
}

// The pause of a run: its own state, or the mode's while a game mode holds the run (level1's classic mode does).
bool IsPaused()
{
    return CurrentState() == State::kPaused || CurrentState() == State::kModePaused;
}

// The one window the game opened; 0 when there is none.
uint32_t OpenWindowID()
{
    for (uint32_t id = 1; id < 64; ++id)
        if (SDL_GetWindowFromID(id) != nullptr)
            return id;
    return 0;
}

class GameWindowUnderXvfb : public ManualMixingPlayerTest
{
protected:
    void SetUp() override
    {
        ManualMixingPlayerTest::SetUp();
        // Preferences of its own: the run saves progress that would change other runs of the game.
        UsePlayerPrefsFile((m_Prefs / "PlayerPrefs").c_str());
        if (!m_Xvfb.found)
            GTEST_SKIP() << kXvfbMissing;
        ASSERT_FALSE(m_Xvfb.display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", m_Xvfb.display.c_str(), 1);
        const char* arguments[] = {"player"};
        ASSERT_TRUE(PlatformHost::StartHostWindowing(1, arguments));
    }

    void TearDown() override
    {
        if (m_Joystick != nullptr)
            SDL_JoystickClose(m_Joystick);
        if (m_VirtualController >= 0)
            SDL_JoystickDetachVirtual(m_VirtualController);
        ManualMixingPlayerTest::TearDown();
        UsePlayerPrefsFile((m_Prefs / "unused").c_str());
        PlatformHost::StopHostWindowing();
        unsetenv("DISPLAY");
    }

    // Runs frames until the condition holds, at most `limit`; whether it came to hold.
    bool RunUntil(const std::function<bool()>& condition, int limit)
    {
        for (int frame = 0; frame < limit && !condition(); ++frame)
            m_Game.RunFrames(1);
        return condition();
    }

    bool RunUntilState(int32_t state, int limit = 600)
    {
        return RunUntil([state] { return CurrentState() == state; }, limit);
    }

    void Push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void PushKey(SDL_Keycode key, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_WindowID;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        Push(event);
    }

    // A key pressed for one frame, then let go: the game acts on its release.
    void TapKey(SDL_Keycode key)
    {
        PushKey(key, true);
        m_Game.RunFrames(1);
        PushKey(key, false);
        m_Game.RunFrames(1);
    }

    void PushMouseButton(bool down, int x, int y)
    {
        SDL_Event event = {};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = m_WindowID;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }

    void SetControllerButton(SDL_GameControllerButton button, bool down)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(m_Joystick, button, down ? 1 : 0), 0) << SDL_GetError();
    }

    // Boots the game's data with its window up to the menu, then starts a
    // run as the main menu's play request does.
    void PlayToARun()
    {
        ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
        ASSERT_TRUE(m_Game.Start());
        m_WindowID = OpenWindowID();
        ASSERT_NE(m_WindowID, 0u) << "the game opened no window";
        ASSERT_TRUE(RunUntilState(State::kMenu)) << "state " << CurrentState();
        GameController* controller = GameController::get_Instance();
        ASSERT_NE(controller, nullptr);
        controller->SetState(State::kPlaying, -1.0f);
        m_Game.RunFrames(2);
        ASSERT_EQ(CurrentState(), State::kPlaying);
    }

    TemporaryFolder m_Prefs;
    ScopedXvfb m_Xvfb;
    uint32_t m_WindowID = 0;
    int m_VirtualController = -1;
    SDL_Joystick* m_Joystick = nullptr;
};

// Escape pauses the run and resumes it, each on its release; space and the
// left mouse button (a touch of the window's view) hold the rider's press
// while they are down.
TEST_F(GameWindowUnderXvfb, TheKeyboardAndTheMousePauseResumeAndHoldTheRidersPress)
{
    PlayToARun();
    GameInputRouter* router = GameInputRouter::get_Instance();
    ASSERT_NE(router, nullptr);

    PushKey(SDLK_ESCAPE, true);
    m_Game.RunFrames(1);
    EXPECT_EQ(CurrentState(), State::kPlaying) << "a pause follows the key's release";
    PushKey(SDLK_ESCAPE, false);
    m_Game.RunFrames(1);
    EXPECT_TRUE(IsPaused()) << "state " << CurrentState();
    m_Game.RunFrames(3);
    EXPECT_FALSE(router->IsPressHeld()) << "nothing holds the rider while paused";
    TapKey(SDLK_ESCAPE);
    EXPECT_EQ(CurrentState(), State::kPlaying);

    EXPECT_FALSE(router->IsPressHeld());
    PushKey(SDLK_SPACE, true);
    m_Game.RunFrames(1);
    for (int frame = 0; frame < 10; ++frame)
    {
        EXPECT_TRUE(router->IsPressHeld()) << "held frame " << frame;
        m_Game.RunFrames(1);
    }
    PushKey(SDLK_SPACE, false);
    m_Game.RunFrames(1);
    EXPECT_FALSE(router->IsPressHeld());

    PushMouseButton(true, 20, 710);
    m_Game.RunFrames(1);
    EXPECT_EQ(FenraEngine::Input::get_touchCount(), 1) << "the click is a touch";
    EXPECT_TRUE(router->IsPressHeld());
    PushMouseButton(false, 20, 710);
    m_Game.RunFrames(2);
    EXPECT_FALSE(router->IsPressHeld());
    EXPECT_EQ(CurrentState(), State::kPlaying);
}

// A game controller plugged in while the run is on becomes the active device:
// its A button holds the rider's press, its start button pauses and resumes.
TEST_F(GameWindowUnderXvfb, AGameControllerHoldsTheRidersPressAndItsStartButtonPausesAndResumes)
{
    PlayToARun();
    GameInputRouter* router = GameInputRouter::get_Instance();
    ASSERT_NE(router, nullptr);

    m_VirtualController = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(m_VirtualController, 0) << SDL_GetError();
    ASSERT_TRUE(RunUntil([] { return !PlatformHost::GetGameControllers().empty(); }, 30));
    m_Joystick = SDL_JoystickOpen(m_VirtualController);
    ASSERT_NE(m_Joystick, nullptr) << SDL_GetError();

    SetControllerButton(SDL_CONTROLLER_BUTTON_A, true);
    m_Game.RunFrames(2);
    EXPECT_EQ(GameInputRouter::get_ActiveDevice()->get_kind(), FenraInput::DeviceKind::Gamepad);
    EXPECT_TRUE(router->IsPressHeld());
    SetControllerButton(SDL_CONTROLLER_BUTTON_A, false);
    m_Game.RunFrames(2);
    EXPECT_FALSE(router->IsPressHeld());

    for (const bool pause : {true, false})
    {
        SetControllerButton(SDL_CONTROLLER_BUTTON_START, true);
        m_Game.RunFrames(1);
        SetControllerButton(SDL_CONTROLLER_BUTTON_START, false);
        EXPECT_TRUE(RunUntil([pause] { return IsPaused() == pause; }, 5)) << "state " << CurrentState();
    }
    EXPECT_EQ(CurrentState(), State::kPlaying);
}
}
}
