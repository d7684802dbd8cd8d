// The game's own data played in an SDL2 window on an Xvfb display, through
// the real start-up and player loop: the window system's keys, mouse and a
// (virtual) game controller, pushed as SDL events, drive the game's states
// as a player's would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/FeedbackPanel.h"
#include "Platform/Host/GameControllers.h"
#include "Platform/Host/HostWindow.h"
#include "Kits/UIKit/EventCamera.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/QualitySettings.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"
#include "Tests/Support/SDLTestEvents.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/ScreenPointer.h"
#include "Tests/Support/ShownWindowPixels.h"
#include "Tests/Support/XvfbWindowing.h"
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
        StartWindowingOnXvfb(m_Xvfb);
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

    // One frame; a state it enters is recorded.
    void RunFrame()
    {
        m_Game.RunFrames(1);
        if (m_States.empty() || m_States.back() != CurrentState())
            m_States.push_back(CurrentState());
    }

    // Runs frames until the condition holds, at most `limit`; whether it came to hold.
    bool RunUntil(const std::function<bool()>& condition, int limit)
    {
        for (int frame = 0; frame < limit && !condition(); ++frame)
            RunFrame();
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

    // `repeat`: the window system's repeat of a held key.
    void PushKey(SDL_Keycode key, bool down, bool repeat = false)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_WindowID;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        Push(event);
    }

    // A key pressed for one frame, then let go: the game acts on its release. While text input is on, a
    // printable key's press also brings its text, as the window system sends it.
    void TapKey(SDL_Keycode key)
    {
        PushKey(key, true);
        if (SDL_IsTextInputActive() && key >= SDLK_SPACE && key < SDLK_DELETE)
        {
            const char text[2] = {char(key), 0};
            Push(TextInputEvent(m_WindowID, text));
        }
        m_Game.RunFrames(1);
        PushKey(key, false);
        m_Game.RunFrames(1);
    }

    void PushMouseButton(bool down, int x, int y) { Push(LeftMouseButtonEvent(m_WindowID, down, x, y)); }

    // A click of the window at an interface point (one unit a screen point from the centre of the
    // 1280 x 720 screen): the button goes down before the next frame and up before the one after.
    void ClickInterfacePoint(float x, float y)
    {
        int width = 0, height = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(m_WindowID), &width, &height);
        ASSERT_EQ(width, 1280);
        ASSERT_EQ(height, 720);
        const int pixelX = int(width / 2 + x), pixelY = int(height / 2 - y);
        PushMouseButton(true, pixelX, pixelY);
        RunFrame();
        PushMouseButton(false, pixelX, pixelY);
        RunFrame();
        RunFrame();
    }

    // The space key pressed and let go at frames counted from the next one (1), for `frames` frames;
    // while it is held the window system repeats it every other frame.
    struct SpaceChange
    {
        int frame;
        bool down;
    };
    void PlaySpaceKey(const std::vector<SpaceChange>& changes, int frames)
    {
        bool held = false;
        for (int frame = 1; frame <= frames; ++frame)
        {
            const bool repeats = held && frame % 2 == 0;
            for (const SpaceChange& change : changes)
                if (change.frame == frame)
                    PushKey(SDLK_SPACE, held = change.down);
            if (repeats && held)
                PushKey(SDLK_SPACE, true, true);
            RunFrame();
        }
    }

    void SetControllerButton(SDL_GameControllerButton button, bool down)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(m_Joystick, button, down ? 1 : 0), 0) << SDL_GetError();
    }

    // Boots the game's data with its window up to the menu.
    void PlayToTheMenu()
    {
        ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
        ASSERT_TRUE(m_Game.Start());
        m_WindowID = OpenWindowID();
        ASSERT_NE(m_WindowID, 0u) << "the game opened no window";
        ASSERT_TRUE(RunUntilState(State::kMenu, 900)) << "state " << CurrentState();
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

    std::vector<int32_t> m_States;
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
    // The run goes on after the HUD's 3-2-1 countdown, which stops the game's time while it counts.
    EXPECT_EQ(FenraEngine::Time::get_timeScale(), 0.0f) << "the countdown runs";
    EXPECT_TRUE(RunUntil([] { return FenraEngine::Time::get_timeScale() > 0.0f; }, 600)) << "and ends";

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

// The run a player rides in the window, by its mouse and keyboard only: the menu's play button clicked,
// short jumps and a flip on the space key, a flip held until the board lands far over and crashes, the
// game-over controls clicked to the results, and the results' replay clicked back to the menu.
TEST_F(GameWindowUnderXvfb, ClicksAndTheSpaceKeyRideARunToItsCrashTheResultsAndTheReplay)
{
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    ASSERT_TRUE(m_Game.Start());
    m_WindowID = OpenWindowID();
    ASSERT_NE(m_WindowID, 0u) << "the game opened no window";
    ASSERT_TRUE(RunUntilState(State::kMenu, 900)) << "state " << CurrentState();
    // A returning player: the guided first run (a run in which the rider cannot crash) is done.
    GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
    ASSERT_NE(firstRun, nullptr);
    firstRun->SetUnlocked(1);
    firstRun->queued = false;
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    ClickInterfacePoint(0.0f, -150.0f);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";

    PlayerController* player = PlayerController::get_Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(RunUntil([player] { return player->state == BoardState::Stopped || player->state == BoardState::Riding; }, 600))
        << "the intro lands the rider";
    for (int jump = 0; jump < 4 && CurrentState() == State::kPlaying; ++jump)
        PlaySpaceKey({{1, true}, {3, false}}, 90);
    ASSERT_EQ(CurrentState(), State::kPlaying) << "short jumps land well";

    RunRecord* run = RunStats::get_Instance()->run;
    const int32_t flipsBefore = run->flips;
    PlaySpaceKey({{1, true}, {3, false}, {8, true}, {38, false}}, 150);
    ASSERT_EQ(CurrentState(), State::kPlaying) << "the flip lands upright";
    EXPECT_EQ(run->flips - flipsBefore, 1);
    EXPECT_GT(ScoreManager::get_Instance()->runPoints, 0);

    for (int i = 0; i < 20 && CurrentState() == State::kPlaying; ++i)
        PlaySpaceKey({{1, true}, {3, false}, {12, true}, {40 + 4 * i, false}}, 150);
    ASSERT_EQ(CurrentState(), State::kCrashed) << "a flip held too long lands far over";
    EXPECT_GT(run->distance, 30);

    ASSERT_TRUE(RunUntil([] { return FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f, 360.0f)) != nullptr; }, 900))
        << "the game-over controls show once the rider is at rest";
    EXPECT_EQ(FenraUI::EventCamera::Raycast(FenraEngine::Vector2(640.0f, 360.0f))->get_name()->ToUtf8(), "Game Over");
    ClickInterfacePoint(0.0f, 0.0f);
    ASSERT_EQ(CurrentState(), State::kRunOver);
    EXPECT_GT(run->ComputeTotal(), 0) << "the run scored";

    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    ClickInterfacePoint(0.0f, 0.0f);
    // The replay asks a new player to sign in to the Game Center: a click on No, then on the notice's button.
    DialogBox* dialog = DialogBox::get_Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(RunUntil([dialog] { return dialog->root->get_activeInHierarchy(); }, 120)) << "the sign-in question shows";
    ClickInterfacePoint(150.0f, -90.0f);
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    ClickInterfacePoint(0.0f, -90.0f);
    ASSERT_TRUE(RunUntil([dialog] { return !dialog->root->get_activeInHierarchy(); }, 60)) << "declined, and the notice read";
    ASSERT_TRUE(RunUntilState(State::kMenu, 600)) << "the replay returns to the menu";

    // The title may show before the menu, or be skipped.
    for (size_t i = 0; i + 1 < m_States.size(); ++i)
        if (m_States[i] == State::kTitle)
        {
            EXPECT_EQ(m_States[i + 1], State::kMenu) << "the title at state " << i << " passes to the menu";
        }
    std::vector<int32_t> states = m_States;
    states.erase(std::remove_if(states.begin(), states.end(), [](int32_t s) { return s == State::kNone || s == State::kTitle; }),
                 states.end());
    EXPECT_EQ(states, (std::vector<int32_t>{State::kMenu, State::kPlaying, State::kCrashed, State::kRunOver, State::kMenu}));
}
// Losing the window's focus lets go of what the window system will no longer report: the held space key
// and the held mouse button release the rider's press; their late releases change nothing.
TEST_F(GameWindowUnderXvfb, LosingTheFocusLetsGoOfTheHeldKeyAndMouseButton)
{
    PlayToARun();
    GameInputRouter* router = GameInputRouter::get_Instance();
    ASSERT_NE(router, nullptr);
    const auto pushFocus = [this](bool gained) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = m_WindowID;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Push(event);
    };

    PushKey(SDLK_SPACE, true);
    m_Game.RunFrames(2);
    ASSERT_TRUE(router->IsPressHeld());
    pushFocus(false);
    m_Game.RunFrames(2);
    EXPECT_FALSE(router->IsPressHeld()) << "the key was let go with the focus";
    EXPECT_FALSE(FenraEngine::Input::GetKey(FenraEngine::KeyCode::Space));
    pushFocus(true);
    PushKey(SDLK_SPACE, false);
    m_Game.RunFrames(2);
    EXPECT_FALSE(router->IsPressHeld());

    PushMouseButton(true, 20, 710);
    m_Game.RunFrames(2);
    ASSERT_TRUE(router->IsPressHeld());
    pushFocus(false);
    m_Game.RunFrames(2);
    EXPECT_FALSE(router->IsPressHeld()) << "the touch was cancelled with the focus";
    EXPECT_EQ(FenraEngine::Input::get_touchCount(), 0);
    pushFocus(true);
    PushMouseButton(false, 20, 710);
    m_Game.RunFrames(2);
    EXPECT_FALSE(router->IsPressHeld());
    EXPECT_EQ(FenraEngine::Input::get_touchCount(), 0);
    EXPECT_EQ(CurrentState(), State::kPlaying);
}

// A resized window scales the interface and keeps its clicks on it: the play button is found at its
// scaled pixel in the smaller window, its rows counted from the window's new top.
TEST_F(GameWindowUnderXvfb, AClickInAResizedWindowPressesTheButtonUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(PlayToTheMenu());
    SDL_SetWindowSize(SDL_GetWindowFromID(m_WindowID), 1024, 576);
    ASSERT_TRUE(RunUntil([] { return FenraEngine::Screen::get_height() == 576; }, 30));
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    // The interface scales with the window's height (720 units high): the button at (0, -150), 100 units
    // high, spans 80 to 160 pixels under the window's centre (288). The click, 87 pixels under it, is on
    // the scaled button and above where an unscaled one (100 to 200 pixels) would begin.
    PushMouseButton(true, 512, 375);
    RunFrame();
    PushMouseButton(false, 512, 375);
    RunFrame();
    EXPECT_TRUE(RunUntilState(State::kPlaying, 30)) << "state " << CurrentState();
}

// The window shows the frame the display presents (as the frame capture reads it before the swap), whole and
// at every pixel: at its first size, after a resize, and resolved from four samples.
TEST_F(GameWindowUnderXvfb, TheWindowShowsEachFrameTheDisplayPresents)
{
    ASSERT_NO_FATAL_FAILURE(PlayToTheMenu());
    SDL_Window* window = SDL_GetWindowFromID(m_WindowID);
    struct Shape
    {
        int width, height, samples;
    };
    for (const auto& [width, height, samples] : {Shape{1280, 720, 0}, Shape{800, 600, 0}, Shape{1280, 720, 4}})
    {
        SDL_SetWindowSize(window, width, height);
        FenraEngine::QualitySettings::set_antiAliasing(samples);
        ASSERT_TRUE(RunUntil([height = height] { return FenraEngine::Screen::get_height() == height; }, 30));
        RunFrame();
        const auto* display = static_cast<const FenraDisplaySurfaceGLES*>(GetMainDisplaySurface());
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->msaaFB != 0, samples > 1) << "the display's buffers follow the sample count";
        EXPECT_EQ(SystemDrawFramebufferGLES(*display), 0u) << "the system buffers draw into the window itself";
        const PresentedFrame presented = RunFramesCapturingTheLast(m_Game, 3);
        std::vector<uint8_t> shown;
        int shownWidth = 0, shownHeight = 0;
        ASSERT_TRUE(ReadShownWindowPixels(window, shown, shownWidth, shownHeight));
        ASSERT_EQ(presented.width, shownWidth);
        ASSERT_EQ(presented.height, shownHeight);
        size_t differing = 0, lit = 0;
        for (size_t pixel = 0; pixel < shown.size(); pixel += 4)
        {
            differing += std::equal(&shown[pixel], &shown[pixel] + 3, &presented.rgba[pixel]) ? 0 : 1;
            lit += shown[pixel] + shown[pixel + 1] + shown[pixel + 2] > 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << width << " x " << height << ", " << samples << " samples";
        EXPECT_GT(lit, shown.size() / 8) << "the window shows the menu, not a black screen";
    }
}

// A run goes on whatever shape the window takes mid-run (a tall one, 4:3, wider than the screen's): the camera
// keeps the rider inside its view and the terrain under it.
TEST_F(GameWindowUnderXvfb, AResizedWindowKeepsTheRiderInViewOnItsTerrain)
{
    ASSERT_NO_FATAL_FAILURE(PlayToTheMenu());
    ASSERT_NO_FATAL_FAILURE(ClickInterfacePoint(0.0f, -150.0f));
    ASSERT_TRUE(RunUntilState(State::kPlaying, 60)) << "state " << CurrentState();
    PlayerController* rider = PlayerController::get_Instance();
    const auto riderInView = [rider] {
        const FenraEngine::Vector3 at =
            FenraEngine::Camera::get_main()->WorldToViewportPoint(rider->get_transform()->get_position());
        return at.x > 0.0f && at.x < 1.0f && at.y > 0.0f && at.y < 1.0f;
    };
    CameraController* camera = CameraController::get_Instance();
    ASSERT_TRUE(RunUntil([&] { return camera->following && riderInView(); }, 600)) << "the camera never takes up the rider";
    LogCapture log(player_texts::kNoTerrainBelow);
    for (const auto& [width, height] : {std::pair{600, 1000}, std::pair{800, 600}, std::pair{1920, 1080}, std::pair{1280, 720}})
    {
        SDL_SetWindowSize(SDL_GetWindowFromID(m_WindowID), width, height);
        ASSERT_TRUE(RunUntil([height] { return FenraEngine::Screen::get_height() == height; }, 30));
        // The framing eases to the new aspect's fields of view within a second, then holds the rider.
        for (int frame = 0; frame < 60; ++frame)
            RunFrame();
        for (int frame = 0; frame < 120; ++frame)
        {
            RunFrame();
            ASSERT_TRUE(riderInView()) << width << " x " << height << ", frame " << frame;
        }
        EXPECT_EQ(CurrentState(), State::kPlaying) << width << " x " << height;
    }
    EXPECT_FALSE(log.HasMessage(player_texts::kNoTerrainBelow));
}

// The feedback form's field, clicked and typed into from the window's keys: the on-screen keyboard's line edits
// as a desktop text line, its arrow keys moving the caret, and the field takes what it holds.
TEST_F(GameWindowUnderXvfb, TheFeedbackFormsTypedLineMovesItsCaretWithTheArrowKeys)
{
    ASSERT_NO_FATAL_FAILURE(PlayToTheMenu());
    FeedbackPanel* panel = FeedbackPanel::get_Instance();
    ASSERT_NE(panel, nullptr);
    panel->Open();
    ASSERT_TRUE(RunUntil([panel] { return panel->fadeProgress == 1.0f; }, 120));
    // The form's canvas overlays the window: its world units are the window's pixels, rows counted from the bottom.
    FenraEngine::UI::InputField* field = panel->secondInput;
    auto* corners = orrery::ArrayOf<FenraEngine::Vector3>::New(4);
    static_cast<FenraEngine::RectTransform*>(field->get_transform())->GetWorldCorners(corners);
    const int x = int(((*corners)[0].x + (*corners)[2].x) / 2), y = 720 - int(((*corners)[0].y + (*corners)[2].y) / 2);
    PushMouseButton(true, x, y);
    RunFrame();
    PushMouseButton(false, x, y);
    ASSERT_TRUE(RunUntil([field] { return field->get_isFocused(); }, 10));
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    for (SDL_Keycode key : {SDLK_h, SDLK_e, SDLK_l, SDLK_l, SDLK_o, SDLK_SPACE, SDLK_w, SDLK_BACKSPACE, SDLK_x, SDLK_LEFT,
                            SDLK_y})
        TapKey(key);
    RunFrame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "hello yx") << "y typed left of the x";
    EXPECT_EQ(field->get_caretPosition(), 7) << "the field's caret follows the keyboard's";
    TapKey(SDLK_HOME);
    TapKey(SDLK_DELETE);
    RunFrame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "ello yx");
    EXPECT_EQ(field->get_caretPosition(), 0);
}

// Clicks of the display's own pointer at the screen places of the menu's pixels, with the window moved on the
// screen: the window's events give the pointer's place in the window wherever the window stands. The play button
// spans rows 460 to 560 of the 1280 x 720 window; a click at row 445 (the gap above it) starts nothing and one at
// row 475 starts a run, so a click taken 40 rows too low starts a run from the first and one 40 rows too high
// misses with the second. Column 470 is left of the row of buttons above.
class MovedWindowUnderXvfb : public GameWindowUnderXvfb, public testing::WithParamInterface<std::pair<int, int>>
{
protected:
    // A click of the window's pixel (x, y) at its screen place, the window's top left at `origin`.
    void ClickWindowPixel(ScreenPointer& pointer, std::pair<int, int> origin, int x, int y)
    {
        pointer.SetLeftButtonAt(origin.first + x, origin.second + y, true);
        RunFrame();
        pointer.SetLeftButtonAt(origin.first + x, origin.second + y, false);
        RunFrame();
    }
};

TEST_P(MovedWindowUnderXvfb, AClickAtAButtonsScreenPlacePressesIt)
{
    // On the test's display, which the fixture's set-up names.
    ScreenPointer pointer;
    ASSERT_TRUE(pointer.IsReady()) << "the display has no XTEST extension";
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    ASSERT_TRUE(m_Game.Start());
    m_WindowID = OpenWindowID();
    ASSERT_NE(m_WindowID, 0u);
    ASSERT_TRUE(RunUntilState(State::kMenu, 900)) << "state " << CurrentState();
    SDL_Window* window = SDL_GetWindowFromID(m_WindowID);
    const auto [x, y] = GetParam();
    SDL_SetWindowPosition(window, x, y);
    std::pair<int, int> origin;
    ASSERT_TRUE(RunUntil(
        [&] { return pointer.ScreenOriginOf(window, origin.first, origin.second) && origin == GetParam(); }, 30))
        << "the window stands at " << origin.first << ", " << origin.second;
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    ClickWindowPixel(pointer, origin, 470, 445);
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    EXPECT_EQ(CurrentState(), State::kMenu) << "the click above the play button pressed it";
    ClickWindowPixel(pointer, origin, 470, 475);
    EXPECT_TRUE(RunUntilState(State::kPlaying, 30)) << "state " << CurrentState();
}

INSTANTIATE_TEST_SUITE_P(WindowPositions, MovedWindowUnderXvfb,
                         testing::Values(std::make_pair(0, 0), std::make_pair(0, 40), std::make_pair(200, 150)));

// A press that begins and ends between two frames, as a quick click or key tap gives it, on the menu
// starts a run: the left mouse button on the play button, Return, keypad Enter and a controller's A on the
// selected button.
class ShortPressUnderXvfb : public GameWindowUnderXvfb
{
protected:
    void PressInTheMenu(const std::function<void()>& press)
    {
        ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
        ASSERT_TRUE(m_Game.Start());
        m_WindowID = OpenWindowID();
        ASSERT_NE(m_WindowID, 0u);
        ASSERT_TRUE(RunUntilState(State::kMenu, 900)) << "state " << CurrentState();
        for (int frame = 0; frame < 30; ++frame)
            RunFrame();
        press();
        EXPECT_TRUE(RunUntilState(State::kPlaying, 30)) << "state " << CurrentState();
    }
};

TEST_F(ShortPressUnderXvfb, AClickStartsARun)
{
    PressInTheMenu([this] { PushMouseButton(true, 640, 510), PushMouseButton(false, 640, 510); });
}

TEST_F(ShortPressUnderXvfb, ReturnStartsARun)
{
    PressInTheMenu([this] { PushKey(SDLK_RETURN, true), PushKey(SDLK_RETURN, false); });
}

TEST_F(ShortPressUnderXvfb, KeypadEnterStartsARun)
{
    PressInTheMenu([this] { PushKey(SDLK_KP_ENTER, true), PushKey(SDLK_KP_ENTER, false); });
}

TEST_F(ShortPressUnderXvfb, AControllersAStartsARun)
{
    m_VirtualController = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(m_VirtualController, 0) << SDL_GetError();
    m_Joystick = SDL_JoystickOpen(m_VirtualController);
    ASSERT_NE(m_Joystick, nullptr) << SDL_GetError();
    PressInTheMenu([this] {
        // SDL reads the virtual button as it pumps: down at this pump, up at the frame's own.
        SetControllerButton(SDL_CONTROLLER_BUTTON_A, true);
        SDL_PumpEvents();
        SetControllerButton(SDL_CONTROLLER_BUTTON_A, false);
    });
}
}
}
