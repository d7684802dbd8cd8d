// The game input router and the player controller in the played scene: the
// rider on the slope with the real router, fed by touches, the mouse, the
// keyboard and a controller through the input script; the shortcuts for
// pause, back, pages and the title skip; the eight player events; the
// controller's dispatch, motion step, acceleration average and looks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RiderProbes.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/UIPages.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/SurfaceRegistry.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace riding_test
{
namespace
{
using FenraEngine::Vector3;
using Game::BoardController;
using Game::GameController;
using Game::GameInputRouter;
using Game::PlayerController;
namespace BoardState = Game::BoardState;

InputScript Script(const std::string& text)
{
    // A script that doesn't parse fails the test with the parser's own message. The script is
    // still returned, so the test goes on and may report further failures caused by it.
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return script;
}

class InputRouterPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The probe types must be known before the scene is built and before any test adds one as
        // a component.
        RegisterRidingProbes();
        // Set before the game starts, and taken back in TearDown only after the sound system has
        // shut down, so the system works in one mode for its whole life.
        SoundMixer::SoundSystem::SetManualMixing(true);
        SceneDocument scene;
        AddSlope(scene, false, false);
        scene.AddGameObject("Flow", {SceneDocument::Script("GameController"), SceneDocument::Script("RunStats")});
        scene.AddGameObject("Menus", {SceneDocument::Script("MenuPages"), SceneDocument::Script("UIPages")});
        // Inactive from the start: an active root is what counts as an open dialog, and an open
        // one would take the back key in every test.
        const auto dialogRoot = scene.AddGameObject("DialogRoot", {}, "{}", false);
        scene.AddGameObject("Dialog", {SceneDocument::Script("DialogBox", R"("root": )" +
                                                                              SceneDocument::Reference(dialogRoot.gameObject))});
        scene.AddGameObject("Router", {SceneDocument::Script("GameInputRouter")});
        scene.AddGameObject("UI Camera",
                            {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true,
                                 "orthographic size": 10}})",
                             SceneDocument::Script("FenraUI.dll:FenraUI.EventCamera")},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
        // The mode is an object without a game object, referred to by id. Being the first in the
        // list, it is the one whose unlock the look options test sets.
        const int64_t firstMode = scene.AddObject(SceneDocument::Script("GameMode", R"("kind": 0)"));
        scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" +
                                                                                SceneDocument::Reference(firstMode) + "]")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        // Statics outlive a scene, so surfaces registered by an earlier test or during start-up
        // are dropped before any frame of this one.
        Game::SurfaceRegistry::GetStatics() = {};
        // The router reports a press as held only while the game is in play, so the tests start in
        // this state and the menu tests change it themselves.
        GameController::GetStatics().state = GameController::kPlaying;
        m_Player = PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
        m_Board = FenraEngine::Object::FindObjectOfType<BoardController>();
        ASSERT_NE(m_Board, nullptr);
        m_Player->board = m_Board;
        // A kinematic body is not moved by gravity or contacts, so the rider stays put unless a
        // test moves it. The test for an invalid velocity turns this off again.
        m_Player->body->set_isKinematic(true);
        m_Router = GameInputRouter::get_Instance();
        ASSERT_NE(m_Router, nullptr);
        // Lets the router and the board run before the first scripted input, so a test doesn't
        // begin in the middle of start-up.
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        Game::SurfaceRegistry::GetStatics() = {};
        // Tests set the scale to 0, and a failed assertion can leave one early, so it is restored
        // here whatever happened.
        FenraEngine::Time::set_timeScale(1.0f);
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // The script's frames count from the next frame.
    InputScript At(const std::vector<std::pair<int, std::string>>& events)
    {
        std::string text;
        for (const auto& [offset, event] : events)
            text += std::to_string(m_Game.FrameCount() + offset) + " " + event + "\n";
        return Script(text);
    }
    // Writes the static field directly, so none of the work a real change of state may involve
    // takes place. Tests use it to put the game in a state, not to test getting there.
    void SetState(int32_t state) { GameController::GetStatics().state = state; }
    int32_t State() { return GameController::GetStatics().state; }

    GameTestScene m_Game{{kRidingProbeAssemblyFile}};
    PlayerController* m_Player = nullptr;
    BoardController* m_Board = nullptr;
    GameInputRouter* m_Router = nullptr;
};

// One way of pressing: the script lines of its press, of the frames it is held and of its release.
struct PressInput
{
    const char* name;
    // held is empty for the mouse, keys and controller, which stay down until their release line.
    // A touch has to be reported again in each frame.
    std::string down, held, up;
};

class PressInputPlayerTest : public InputRouterPlayerTest, public testing::WithParamInterface<PressInput>
{
};

// A press pushes the stopped rider off (the board jumps), a hold reaches the
// board every frame it lasts, and after the release the board holds no more.
TEST_P(PressInputPlayerTest, PressesHoldsAndReleasesTheRider)
{
    const PressInput& input = GetParam();
    EXPECT_FALSE(m_Board->jumped);
    // The release stands second in the text though it happens last. The lines carry their frame
    // numbers, so the order of the list doesn't matter.
    std::vector<std::pair<int, std::string>> events = {{1, input.down}, {6, input.up}};
    for (int frame = 2; frame < 6 && !input.held.empty(); ++frame)
        events.push_back({frame, input.held});
    InputScript script = At(events);
    // Frame 1 holds just the press. The next four frames are 2 to 5, the held ones, and the last
    // two are 6, with the release, and 7.
    m_Game.RunFrames(1, script);
    EXPECT_TRUE(m_Board->jumped) << "pressed in the frame it went down";
    m_Game.RunFrames(4, script);
    EXPECT_TRUE(m_Board->wallHoldAllowed) << "held while down";
    m_Game.RunFrames(2, script);
    EXPECT_FALSE(m_Board->wallHoldAllowed) << "released";
}

// The function at the end turns each name into the suffix of its test. Google Test accepts only
// letters, digits and underscores there, so names must have no spaces and must differ.
INSTANTIATE_TEST_SUITE_P(
    EveryInput, PressInputPlayerTest,
    testing::Values(PressInput{"Touch", "touch began 0 100 200", "touch stationary 0 100 200", "touch ended 0 100 200"},
                    PressInput{"Mouse", "key down mouse 0", "", "key up mouse 0"},
                    PressInput{"Space", "key down space", "", "key up space"},
                    PressInput{"ControllerA", "controller 0 a 1", "", "controller 0 a 0"}),
    [](const testing::TestParamInfo<PressInput>& info) { return std::string(info.param.name); });

TEST_F(InputRouterPlayerTest, TheControllerBecomesTheActiveDeviceAndTurnsOnTheControllerScheme)
{
    using FenraUI::EventCamera;
    EventCamera* camera = EventCamera::get_eventHandler();
    ASSERT_NE(camera, nullptr);
    // The starting scheme and device are checked first, so the checks after the button press prove
    // a change and not a value that was there all along.
    EXPECT_EQ(m_Router->inputScheme, GameInputRouter::kTouchScheme) << "the scheme at start";
    EXPECT_EQ(GameInputRouter::get_ActiveDevice(), GameInputRouter::GetStatics().defaultDevice);
    EXPECT_EQ(EventCamera::get_currentScheme(), static_cast<int32_t>(FenraUI::ControlScheme::Touch));
    EXPECT_EQ(EventCamera::get_onCustomInput(), nullptr);
    EXPECT_FALSE(camera->useMouse);
    EXPECT_FALSE(camera->useKeyboard);
    EXPECT_TRUE(camera->useTouch);
    EXPECT_TRUE(camera->useController);
    // Opened before the input runs, because the device is attached and made active within those
    // frames.
    LogCapture log("Input device");
    InputScript script = At({{1, "controller 0 a 1"}, {2, "controller 0 a 0"}});
    m_Game.RunFrames(3, script);
    FenraInput::Device* device = GameInputRouter::get_ActiveDevice();
    // Asserted because the lines below read the device's kind and name.
    ASSERT_NE(device, GameInputRouter::GetStatics().defaultDevice);
    EXPECT_EQ(device->get_kind(), FenraInput::DeviceKind::Gamepad);
    EXPECT_TRUE(log.HasMessage("Input device attached: "));
    EXPECT_TRUE(log.HasMessage("Input device active: " + device->get_name()->ToUtf8()));
    EXPECT_EQ(m_Router->inputScheme, GameInputRouter::kControllerScheme);
    EXPECT_EQ(EventCamera::get_currentScheme(), static_cast<int32_t>(FenraUI::ControlScheme::Controller));
    EXPECT_EQ(EventCamera::get_onCustomInput(), GameInputRouter::GetStatics().customInput);
    // The comparison above would also hold if both sides were null, so this line is needed to show
    // that a handler is really set.
    EXPECT_NE(EventCamera::get_onCustomInput(), nullptr) << "the controller drives the menus";
    EXPECT_FALSE(camera->useMouse);
    EXPECT_FALSE(camera->useKeyboard);
}

TEST_F(InputRouterPlayerTest, WithTheControllerSchemeTheDPadSendsTheSelectedMenuItemItsKeys)
{
    using FenraUI::EventCamera;
    auto* item = Game::NewCarrier("Menu item");
    MenuKeyProbe* probe = item->AddComponent<MenuKeyProbe>();
    // The keys only reach the menu under the controller scheme, so a first press switches to it.
    // The item is selected after that, which keeps this press out of the probe's counts.
    InputScript activate = At({{1, "key down space"}, {2, "key up space"}});
    m_Game.RunFrames(3, activate);
    ASSERT_EQ(m_Router->inputScheme, GameInputRouter::kControllerScheme) << "the keyboard is a controller to the kit";
    EventCamera::SetSelection(item);
    struct Case
    {
        const char* key;
        int32_t code;
        float pan;
    };
    // Only left and right carry a pan, equal in size and opposite in sign. Up and down expect 0.
    const Case cases[] = {{"up", 273, 0.0f}, {"down", 274, 0.0f}, {"right", 275, 0.0666f}, {"left", 276, -0.0666f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const int32_t keys = probe->keys;
        // Reset in every round, so a pan left by the direction before can't pass for this one's.
        probe->lastPan = 0.0f;
        InputScript script = At({{1, std::string("key down ") + c.key}, {2, std::string("key up ") + c.key}});
        m_Game.RunFrames(2, script);
        // One more and no further: the press counts once, though the key goes down in one frame
        // and up in the next.
        EXPECT_EQ(probe->keys, keys + 1);
        EXPECT_EQ(probe->lastKey, c.code);
        EXPECT_FLOAT_EQ(probe->lastPan, c.pan);
    }
    // Any entry makes the list of open windows non-empty. The object used here has no meaning of
    // its own.
    Game::UIPages::get_Instance()->openWindows->Add(Game::UIPages::get_Instance()->get_gameObject());
    const int32_t keys = probe->keys;
    InputScript blocked = At({{1, "key down up"}, {2, "key up up"}});
    m_Game.RunFrames(2, blocked);
    EXPECT_EQ(probe->keys, keys) << "an open window keeps the controller from the menus";
    Game::UIPages::get_Instance()->openWindows->Clear();
}

TEST_F(InputRouterPlayerTest, ATouchOnTheInterfaceNeverPressesButTwoTouchesHeldCountAsHeld)
{
    auto* button = Game::NewCarrier("Button");
    FenraUI::HitBox* box = button->AddComponent<FenraUI::HitBox>();
    // Centred at the origin and 1000 units wide, the box covers the whole view of a camera that
    // shows 20 units in height, so any touch position lands on it.
    box->size = Vector3(1000.0f, 1000.0f, 1.0f);
    InputScript one = At({{1, "touch began 0 100 200"}, {2, "touch stationary 0 100 200"}, {3, "touch stationary 0 100 200"}});
    m_Game.RunFrames(3, one);
    // The test depends on this: if the touch missed the box, the checks below would be about an
    // ordinary touch.
    ASSERT_TRUE(FenraUI::EventCamera::get_isOverUI());
    EXPECT_FALSE(m_Board->jumped) << "no press from the interface";
    EXPECT_FALSE(m_Board->wallHoldAllowed) << "one touch on the interface is no hold";
    // The first touch was never ended, so it is listed as stationary beside the new one in both
    // frames. Two touches are needed for the hold.
    InputScript two = At({{1, "touch began 1 120 200"}, {1, "touch stationary 0 100 200"},
                          {2, "touch stationary 0 100 200"}, {2, "touch stationary 1 120 200"}});
    m_Game.RunFrames(2, two);
    EXPECT_TRUE(m_Board->wallHoldAllowed) << "two touches held";
    // The second touch began on the interface too, so its start is no press, although the pair
    // counts as a hold.
    EXPECT_FALSE(m_Board->jumped);
}

TEST_F(InputRouterPlayerTest, ASimulatedPressCountsAsHeldUntilTheNextRelease)
{
    // Acts at once, as the next line shows: the board has jumped before any frame ran.
    m_Router->SimulatePress();
    EXPECT_TRUE(m_Board->jumped);
    // This flag is what keeps the press held with no device down. The release of a real key clears
    // it, as the script below shows.
    EXPECT_TRUE(m_Router->pressInjected);
    m_Game.RunFrames(3);
    EXPECT_TRUE(m_Router->IsPressHeld()) << "without any touch";
    EXPECT_TRUE(m_Board->wallHoldAllowed);
    InputScript script = At({{1, "key down space"}, {2, "key up space"}});
    m_Game.RunFrames(2, script);
    EXPECT_FALSE(m_Router->pressInjected) << "the release clears it";
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Router->IsPressHeld());
}

TEST_F(InputRouterPlayerTest, WhilePausedOrOutsidePlayTheHoldIsFalseButAReleaseStillReachesTheRider)
{
    // Without this injected press the hold would be false anyway. With it, each false below is due
    // to the time scale or the state.
    m_Router->SimulatePress();
    FenraEngine::Time::set_timeScale(0.0f);
    EXPECT_FALSE(m_Router->IsPressHeld()) << "time scale 0";
    // Restored before the state changes, so the second check depends on the state alone.
    FenraEngine::Time::set_timeScale(1.0f);
    SetState(GameController::kMenu);
    EXPECT_FALSE(m_Router->IsPressHeld()) << "not playing";
    // Run while still in the menu state: the press is not for the rider there, yet the release has
    // to get through, or the injected press would stay set into the next run.
    InputScript script = At({{1, "key down space"}, {2, "key up space"}});
    m_Game.RunFrames(2, script);
    EXPECT_FALSE(m_Router->pressInjected) << "the release reached the router and the rider";
}

TEST_F(InputRouterPlayerTest, TheRunIntroKeepsPressesFromTheRider)
{
    m_Game.RunFrames(1);
    GameController* controller = GameController::get_Instance();
    // This flag alone blocks the press. The game is in the playing state with the time running,
    // where the same key makes the rider jump in the other tests.
    controller->respawning = true;
    InputScript script = At({{1, "key down space"}, {2, "key up space"}});
    m_Game.RunFrames(3, script);
    EXPECT_FALSE(m_Board->jumped) << "the run intro holds the rider's input";
    controller->respawning = false;
}

TEST_F(InputRouterPlayerTest, TheCommandButtonPausesAndResumesAndEscapeActsOnItsRelease)
{
    // Frames 1 and 2 hold the first press, frame 3 its release, and frames 4 to 6 contain the
    // whole second press. The three RunFrames calls stop exactly at these points.
    InputScript script = At({{1, "key down escape"}, {3, "key up escape"}, {5, "key down escape"}, {6, "key up escape"}});
    m_Game.RunFrames(2, script);
    EXPECT_EQ(State(), GameController::kPlaying) << "not on the press";
    m_Game.RunFrames(1, script);
    EXPECT_EQ(State(), GameController::kPaused);
    m_Game.RunFrames(3, script);
    EXPECT_EQ(State(), GameController::kPlaying);
}

TEST_F(InputRouterPlayerTest, BackLeadsTheMenusSubStatesHomeAndTheResultsToTheRunsEnd)
{
    struct Case
    {
        int32_t from;
        int32_t to;
    };
    using G = GameController;
    // Rows with the same state on both sides check that back does nothing there. Stores and
    // character pages lead to the menu or to the run's end, depending on where they were opened.
    const Case cases[] = {{G::kStore, G::kMenu},            {G::kCharacters, G::kMenu},
                          {G::kPagedMenu, G::kMenu},        {G::kPhotos, G::kMenu},
                          {G::kRunOverStore, G::kRunOver}, {G::kRunOverCharacters, G::kRunOver},
                          {G::kThemeShop, G::kThemeShop},   {G::kMenu, G::kMenu},
                          {G::kGoalReview, G::kGoalReview}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        // Set in each round, since the state reached by the last one would otherwise be the start
        // of this one.
        SetState(c.from);
        InputScript script = At({{1, "key down backspace"}, {2, "key up backspace"}});
        m_Game.RunFrames(2, script);
        EXPECT_EQ(State(), c.to);
    }
}

TEST_F(InputRouterPlayerTest, BackHidesAnOpenDialogAndAnswersItWithoutConfirming)
{
    Game::DialogBox* dialog = Game::DialogBox::get_Instance();
    ASSERT_NE(dialog, nullptr);
    dialog->root->SetActive(true);
    // Back would lead from the store to the menu, so finding the store unchanged afterwards shows
    // that the dialog used up the key.
    SetState(GameController::kStore);
    InputScript script = At({{1, "key down escape"}, {2, "key up escape"}});
    m_Game.RunFrames(2, script);
    EXPECT_TRUE(dialog->answered);
    EXPECT_FALSE(dialog->confirmed);
    EXPECT_EQ(State(), GameController::kStore) << "the dialog took the back";
}

TEST_F(InputRouterPlayerTest, TheBumpersTurnTheMenuPagesWhilePausedOrInThePagedMenu)
{
    Game::MenuPages* pages = Game::MenuPages::get_Instance();
    // The pages need sections to turn through. With three of them, two steps forward stay inside
    // the list.
    for (int i = 0; i < 3; ++i)
        pages->sections->Add(Game::NewCarrier("Section" + std::to_string(i))->AddComponent<Game::MenuSection>());
    SetState(GameController::kPagedMenu);
    InputScript script = At({{1, "key down page down"}, {2, "key up page down"}, {3, "key down page down"},
                             {4, "key up page down"}, {5, "key down page up"}, {6, "key up page up"}});
    m_Game.RunFrames(6, script);
    // From section 0 the two page-down presses lead to 1 and 2, and the page-up press leads back
    // to 1.
    EXPECT_EQ(pages->currentSection, 1) << "two sections on, one back";
    SetState(GameController::kMenu);
    InputScript more = At({{1, "key down page down"}, {2, "key up page down"}});
    m_Game.RunFrames(2, more);
    EXPECT_EQ(pages->currentSection, 1) << "not in the main menu";
}

TEST_F(InputRouterPlayerTest, InTheTitleAnyInputSkipsTheTitleOnlyForPlayersWhoRodeFurtherThanTen)
{
    GameController* controller = GameController::get_Instance();
    // The two sides of the limit: 10 is not more than 10 and keeps the title, 11 is the first
    // distance that skips it.
    for (int32_t distance : {10, 11})
    {
        SCOPED_TRACE(distance);
        // Cleared in each round, so a skip from one distance can't be taken for the next one's.
        controller->titleSkipped = false;
        Game::RunStats::GetData()->totalDistance = distance;
        SetState(GameController::kTitle);
        // The title skip waits for two seconds after the start.
        while (FenraEngine::Time::get_realtimeSinceStartup() < 2.0f)
            m_Game.RunFrames(1);
        InputScript script = At({{1, "key down a"}, {2, "key up a"}});
        m_Game.RunFrames(2, script);
        EXPECT_EQ(controller->titleSkipped, distance > 10);
    }
}

TEST_F(InputRouterPlayerTest, ThePlayerEventsCallTheirListenersInTheOrderAdded)
{
    using Probe = PlayerEventProbe;
    // Each probe puts its id in front of what it records, so the list shows who was called as well
    // as with what.
    Probe* first = orrery::New<Probe>();
    Probe* second = orrery::New<Probe>();
    first->id = 1;
    second->id = 2;
    using P = PlayerController;
    for (Probe* probe : {first, second})
    {
        // The last argument is the number of parameters of the named method. It has to fit both
        // the probe's method and the event's delegate type.
        P::add_onLandingEvaluated(Game::MethodDelegate<P::BoolEvent>(probe, "OnBool", 1));
        P::add_onRideResumed(Game::MethodDelegate<P::PlainEvent>(probe, "OnPlain", 0));
        P::add_onContactChanged(Game::MethodDelegate<P::PlainEvent>(probe, "OnPlain", 0));
        P::add_onTimedActionEnded(Game::MethodDelegate<P::IntEvent>(probe, "OnInt", 1));
        P::add_onTricksEvaluated(Game::MethodDelegate<P::PlainEvent>(probe, "OnPlain", 0));
        P::add_onBoostLevelChanged(Game::MethodDelegate<P::IntEvent>(probe, "OnInt", 1));
        P::add_onMovementEvent(Game::MethodDelegate<P::MovementEvent>(probe, "OnMovement", 3));
        P::add_onReleaseVector(Game::MethodDelegate<P::VectorEvent>(probe, "OnVector", 1));
    }
    Probe::Calls().clear();
    m_Player->RaiseLandingEvaluated(true);
    m_Player->RaiseRideResumed();
    m_Player->RaiseContactChanged();
    m_Player->RaiseTimedActionEnded(9);
    m_Player->RaiseTricksEvaluated();
    m_Player->RaiseBoostLevelChanged(2);
    m_Player->RaiseMovementEvent(nullptr, true, 0.15f);
    m_Player->RaiseReleaseVector(Vector3(3.0f, 0.0f, 0.0f));
    // Each event appears as a pair, first probe 1 and then probe 2, in the order the events are
    // raised below. Floats are written with six decimals, so 0.15 reads 0.150000.
    const std::vector<std::string> expected = {
        "1:bool(1)",     "2:bool(1)",     "1:plain()",  "2:plain()",  "1:plain()",
        "2:plain()",     "1:int(9)",      "2:int(9)",   "1:plain()",  "2:plain()",
        "1:int(2)",      "2:int(2)",      "1:movement(none,1,0.150000)", "2:movement(none,1,0.150000)",
        "1:vector(3.000000)", "2:vector(3.000000)"};
    EXPECT_EQ(Probe::Calls(), expected);

    // A new delegate is built for the removal, so listeners are matched by their object and method
    // and not by the delegate's identity. The caller needn't keep the one it added.
    P::remove_onTimedActionEnded(Game::MethodDelegate<P::IntEvent>(first, "OnInt", 1));
    Probe::Calls().clear();
    m_Player->RaiseTimedActionEnded(1);
    EXPECT_EQ(Probe::Calls(), std::vector<std::string>{"2:int(1)"}) << "a removed listener is not called";
    // Drops all listeners of every event at once.
    P::GetPlayerStatics() = {};
    m_Player->RaiseReleaseVector(Vector3::get_zero());
    m_Player->RaiseTricksEvaluated();
    // The one entry is the call recorded before the statics were reset, so the two raises after it
    // added nothing.
    EXPECT_EQ(Probe::Calls().size(), 1u) << "raising without listeners does nothing";
}

TEST_F(InputRouterPlayerTest, AnotherModeTakesNoInputAndTheWingsuitModeKeepsItFromTheBoard)
{
    for (int32_t mode : {2, PlayerController::kWingsuit})
    {
        SCOPED_TRACE(mode);
        // Changed on the same player in both rounds. The board's jumped flag is never reset here,
        // so a jump in the first round would fail the second as well.
        m_Player->mode = mode;
        InputScript script = At({{1, "key down space"}, {3, "key up space"}});
        m_Game.RunFrames(3, script);
        EXPECT_FALSE(m_Board->jumped);
        EXPECT_FALSE(m_Board->wallHoldAllowed);
    }
}

TEST_F(InputRouterPlayerTest, WithTimeScaleZeroTheMotionStepKeepsTheVelocity)
{
    m_Player->SetVelocity(Vector3(4.0f, 1.0f, 0.0f));
    m_Player->speed = 5.0f;
    FenraEngine::Time::set_timeScale(0.0f);
    // Moves the rider by one unit, so a motion step that ran in spite of the pause would have a
    // displacement to react to.
    m_Player->cachedTransform->set_position(m_Player->cachedTransform->get_position() + Vector3(1.0f, 0.0f, 0.0f));
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Player->get_Velocity(), Vector3(4.0f, 1.0f, 0.0f));
    EXPECT_EQ(m_Player->speed, 5.0f);
}

TEST_F(InputRouterPlayerTest, AVelocityThatIsNoNumberIsReplacedByTheLastValidOne)
{
    // The test writes the velocity to the body itself, so the body goes back to normal physics
    // first. The two frames then give the controller a valid velocity to remember.
    m_Player->body->set_isKinematic(false);
    m_Game.RunFrames(2);
    // Copied before the body is spoiled, since LateUpdate may write this field again.
    const Vector3 valid = m_Player->lastValidVelocity;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    m_Player->body->set_velocity(FenraEngine::Vector2(nan, nan));
    // Called directly, with no physics step in between that could change the body's velocity
    // first.
    m_Player->LateUpdate();
    EXPECT_EQ(m_Player->get_Velocity(), valid);
    // Checked on its own because the speed could be spoiled even where the velocity was replaced.
    EXPECT_FALSE(std::isnan(m_Player->speed));
}

TEST_F(InputRouterPlayerTest, TheAccelerationAverageTakesTheLastSixSamples)
{
    // Seven entries serve a window of six: samples go into 1 to 6 and entry 0 stays unused.
    ASSERT_EQ(m_Player->accelSamples->GetLength(), 7);
    EXPECT_EQ(m_Player->accelWindow, 6);
    struct Case
    {
        float sample;
        float average;
    };
    // Clamp(sum / 6 + 1, -40, 40) / 80.
    const Case cases[] = {{0.0f, 1.0f / 80.0f}, {30.0f, 31.0f / 80.0f}, {100.0f, 0.5f}, {-100.0f, -0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sample);
        // Starts a fresh window, so all six samples come from this case and none from the steps
        // run before it.
        m_Player->accelSampleCount = 0;
        m_Player->verticalAccel = c.sample;
        for (int step = 0; step < 6; ++step)
        {
            // Lies far outside the possible range of -0.5 to 0.5 and is put back before each step,
            // so the check passes only if the sixth step itself wrote the average.
            m_Player->accelAverage = 99.0f;
            m_Player->FixedUpdate();
        }
        EXPECT_FLOAT_EQ(m_Player->accelAverage, c.average);
        // The sixth step also starts the next window, so the count is back at 0.
        EXPECT_EQ(m_Player->accelSampleCount, 0);
        EXPECT_EQ((*m_Player->accelSamples)[0], 0.0f) << "entry 0 is never written";
    }
}

TEST_F(InputRouterPlayerTest, TheLookOptionsFollowThePlayerDataAndTheFirstModesUnlock)
{
    Game::PlayerData* data = Game::RunStats::GetData();
    m_Player->characterObject = Game::NewCarrier("Special look");
    m_Player->extraObject = Game::NewCarrier("Extra");
    struct Case
    {
        bool enabled;
        int32_t unlocked, stat56, stat57;
        bool special, extra;
    };
    // The special look needs enabled, unlocked and a non-zero stat56, the extra object the first
    // two and a non-zero stat57. Row three shows that the two stats work apart and that 2 counts
    // like 1.
    const Case cases[] = {
        {true, 1, 1, 1, true, true},    {true, 1, 1, 0, true, false}, {true, 1, 0, 2, false, true},
        {true, 0, 1, 1, false, false},  {false, 1, 1, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.enabled << c.unlocked << c.stat56 << c.stat57);
        data->modeUnlocked0 = c.unlocked;
        data->stat56 = c.stat56;
        data->stat57 = c.stat57;
        m_Player->ApplyLookOptions(c.enabled);
        EXPECT_EQ(m_Player->specialLookShown, c.special);
        EXPECT_EQ(m_Player->extraObjectShown, c.extra);
        // The flags above say what was decided. These lines check that the objects themselves were
        // switched to match.
        EXPECT_EQ(m_Player->characterObject->get_activeSelf(), c.special);
        EXPECT_EQ(m_Player->extraObject->get_activeSelf(), c.extra);
    }
    m_Player->HideAll();
    EXPECT_FALSE(m_Player->characterObject->get_activeSelf());
    EXPECT_FALSE(m_Player->extraObject->get_activeSelf());
    data->modeUnlocked0 = data->stat56 = data->stat57 = 0;
}

TEST_F(InputRouterPlayerTest, TheBoardBreaksOffAtTheCharacterRootWithSevenTenthsOfTheRidersVelocity)
{
    auto* carrier = Game::NewCarrier("Board");
    // On the same object as the breakable, so the velocity given to the breaking board can be read
    // from this body.
    auto* boardBody = carrier->AddComponent<FenraEngine::Rigidbody2D>();
    m_Player->boardBreakable = carrier->AddComponent<Game::BreakableObstacle>();
    m_Player->SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
    m_Player->BreakOffBoard(true, Vector3(0.0f, 5.0f, 0.0f), -100.0f, Vector3(0.0f, 1.0f, 0.0f));
    // Seven tenths of the rider's 10 plus the given 0 make 7 in x. In y, nothing from the rider
    // plus the given 5 make 5.
    EXPECT_EQ(boardBody->get_velocity().x, 7.0f);
    EXPECT_EQ(boardBody->get_velocity().y, 5.0f);
    const Vector3 at = carrier->get_transform()->get_position();
    // The last argument is an offset from the character's root, not a position in the world.
    const Vector3 expected = m_Player->characterRoot->get_position() + Vector3(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    // With false the rider's velocity is left out: it is still 10 in x, yet the board gets exactly
    // the given 1 and 2.
    m_Player->BreakOffBoard(false, Vector3(1.0f, 2.0f, 0.0f), 0.0f, Vector3::get_zero());
    EXPECT_EQ(boardBody->get_velocity().x, 1.0f);
    EXPECT_EQ(boardBody->get_velocity().y, 2.0f);
}
}
}
