// The game controller's routines and state buttons in scenes played by the
// real player: the state buttons' rules, the state pages shown and hidden by
// each change, the title skip, the run intro, the restart transition's time
// of day and the start-run routine with and without the restart transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/ZenIntro.h"
#include "Game/World/SeededSequence.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Time;
using State = GameController::GameState;

// Gives null for a name that is not found, and the helpers and tests that go on to call a member
// need the name to be in the scene.
GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// The controller under its bootstrap, one game mode, the services its steps
// call, a title transition that runs 100 s unless ended, the pages of Menu,
// Playing and Paused, and the state buttons given as name and fields.
SceneDocument RoutineScene(const std::string& controllerFields,
                           const std::vector<std::pair<std::string, std::string>>& buttons = {},
                           const std::string& lightingFields = "")
{
    SceneDocument scene;
    scene.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap"),
                                      SceneDocument::Script("GameController", controllerFields)});
    // The mode is written before the list that refers to it; the same holds for the overlay page
    // and the page manager further down.
    const int64_t mode = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode"}})");
    scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + SceneDocument::Reference(mode) + "]")});
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    scene.AddGameObject(flow_texts::kScreenTransitionObject,
                        {SceneDocument::Script("ScreenTransition", R"("duration": 100, "speed": 1, "parts": [{"label": "Title", "kind": 9,
                            "startTime": 0, "endTime": 100}])")});
    // The order of the components matters: index 3 is the player controller, which the camera rig
    // below takes as its player component, together with this object's transform.
    const auto managers = scene.AddGameObject(
        "Managers", {SceneDocument::Script("RunStats"), SceneDocument::Script("LightingManager", lightingFields),
                     SceneDocument::Script("BoostGauge"), SceneDocument::Script("PlayerController")});
    camera_test::RigOptions camera;
    camera.playerComponent = managers.components[3];
    camera.playerTransform = managers.transform;
    camera_test::AddCameraRig(scene, camera);
    // The overlay has the state id -1, so a lookup for the menu, playing or paused state does not
    // find it; the page manager holds it by reference instead.
    const auto overlay = scene.AddGameObject("TransitionPage", {SceneDocument::Script("StatePage", R"("stateId": -1)")});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages", R"("overlayPage": )" + SceneDocument::Reference(overlay.components[0]))});
    // The ids 2, 5 and 6 are the menu, playing and paused states. The title has no page, and the
    // page test uses that for its null cases.
    scene.AddGameObject("MenuPage", {SceneDocument::Script("StatePage", R"("stateId": 2)")});
    scene.AddGameObject("PlayingPage", {SceneDocument::Script("StatePage", R"("stateId": 5)")});
    scene.AddGameObject("PausedPage", {SceneDocument::Script("StatePage", R"("stateId": 6)")});
    scene.AddGameObject(flow_texts::kZenIntroObject, {SceneDocument::Script("ZenIntro")});
    // The first string becomes the object's name, by which a test finds the button to click; the
    // second is the script's field text.
    for (const auto& [name, fields] : buttons)
        scene.AddGameObject(name, {SceneDocument::Script("StateChangeButton", fields)});
    return scene;
}

// Adds shortcuts to the controller, its statics and the pages. Most tests write the starting state
// straight into the statics, which skips the page changes of SetState, and then observe the one
// call under test.
class ControllerRoutinePlayerTest : public ManualMixingPlayerTest
{
protected:
    // One frame runs after the start, so the objects have begun when the test body does. A failed
    // build, a failed start or a scene without a controller gives false, which callers assert.
    bool Play(const SceneDocument& scene)
    {
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        if (!m_Game.Build(scene.Text()) || !m_Game.Start())
            return false;
        m_Game.RunFrames(1);
        return Controller() != nullptr;
    }
    static GameController* Controller() { return Object::FindObjectOfType<GameController>(); }
    // The state and the previous state live in the class's statics, so a write through this
    // reference takes effect at once, whichever controller instance is present.
    static GameController::Statics& Statics() { return GameController::GetStatics(); }
    static StatePage* Page(const char* name) { return Named(name)->GetComponent<StatePage>(); }
    // The loading overlay that the page manager shows and hides.
    static StatePage* Overlay() { return UIPages::get_Instance()->overlayPage; }
    // Runs frames until the condition holds, at most the count; false when it never did.
    template<class Condition>
    bool RunUntil(Condition condition, int most)
    {
        // The condition is tested before a frame is run, so one that already holds costs no
        // frames.
        for (int i = 0; i < most && !condition(); ++i)
            m_Game.RunFrames(1);
        // Tested once more after the loop, so a condition that comes true in the very last frame
        // still counts.
        return condition();
    }
    // Compares whole messages, not parts of them, so an event whose name merely begins the same
    // way is not counted.
    static size_t CountLines(const LogCapture& log, const std::string& line)
    {
        size_t count = 0;
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.message == line;
        return count;
    }
};

// A table of clicks on three buttons. Each row gives the state before, the two things that block a
// click and the state after, which equals the starting state where the click has to be ignored.
TEST_F(ControllerRoutinePlayerTest, AStateButtonActsByItsRequiredStateAndIgnoresClicksWhileTheIntroRunsOrAWindowIsOpen)
{
    // The button Back also has a targetState of 9, which no row expects: with toPreviousState set,
    // the previous state is taken instead.
    ASSERT_TRUE(Play(RoutineScene("", {{"AnyToPaused", R"("requiredState": 0, "targetState": 6)"},
                                       {"MenuToSide", R"("requiredState": 2, "targetState": 3)"},
                                       {"Back", R"("requiredState": 0, "toPreviousState": 1, "targetState": 9)"}})));
    GameController* controller = Controller();
    orrery::List<GameObject*>* windows = UIPages::get_Instance()->openWindows;
    const struct
    {
        const char* what;
        const char* button;
        int32_t from, previous;
        bool introRunning;
        bool windowOpen;
        int32_t expected;
    } cases[] = {
        {"state 0 required acts in Playing", "AnyToPaused", State::kPlaying, State::kMenu, false, false, State::kPaused},
        {"state 0 required acts in the store", "AnyToPaused", State::kStore, State::kMenu, false, false, State::kPaused},
        {"the required state holds", "MenuToSide", State::kMenu, State::kTitle, false, false, State::kStore},
        {"another state than the required one", "MenuToSide", State::kPlaying, State::kMenu, false, false, State::kPlaying},
        {"back to the state before", "Back", State::kStore, State::kMenu, false, false, State::kMenu},
        {"back to another state before", "Back", State::kPaused, State::kPlaying, false, false, State::kPlaying},
        {"while the run intro waits", "AnyToPaused", State::kPlaying, State::kMenu, true, false, State::kPlaying},
        {"while a window is open", "AnyToPaused", State::kPlaying, State::kMenu, false, true, State::kPlaying},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Both states, the intro flag and the window list are written anew for each row, so no row
        // depends on what the one before it left.
        Statics().state = entry.from;
        Statics().previousState = entry.previous;
        controller->introRunning = entry.introRunning;
        windows->Clear();
        // Any object serves as the open window, since it is the presence of an entry that blocks
        // the click.
        if (entry.windowOpen)
            windows->Add(controller->get_gameObject());
        // SendMessage calls OnClick before it returns, so the new state can be read without
        // running a frame.
        Named(entry.button)->SendMessage(orrery::String::New("OnClick"));
        EXPECT_EQ(Statics().state, entry.expected);
    }
    controller->introRunning = false;
    windows->Clear();
}

// With a mode in progress, a button with a transition does not start its own: it finishes the
// mode, and the mode's way back to the menu brings the transition. The button's 0.25 s differs
// from the mode's 0.5 s, so the overlay's last duration tells which of the two started it.
TEST_F(ControllerRoutinePlayerTest, AStateButtonWithTransitionFinishesARunningModeInsteadOfItsOwnTransition)
{
    ASSERT_TRUE(Play(RoutineScene("", {{"Restart", R"("targetState": 2, "withTransition": 1, "fadeDuration": 0.25)"}})));
    GameController* controller = Controller();
    GameMode* mode = GameModeList::get_Instance()->modes->get_Item(0);
    Statics().state = State::kPlaying;
    mode->inProgress = true;
    Named("Restart")->SendMessage(orrery::String::New("OnClick"));
    m_Game.RunFrames(2);
    EXPECT_FALSE(mode->inProgress) << "the mode in progress is finished";
    EXPECT_TRUE(controller->transitionRunning) << "the finished mode returns to the menu";
    EXPECT_FLOAT_EQ(Overlay()->lastDuration, 0.5f) << "the mode's fade, not the button's";
}

// The same button as in the test before, but no mode is in progress, so the click leads to the
// button's own transition and its 0.25 s reaches the overlay.
TEST_F(ControllerRoutinePlayerTest, AStateButtonWithTransitionStartsTheRestartTransitionWithoutARunningMode)
{
    ASSERT_TRUE(Play(RoutineScene("", {{"Restart", R"("targetState": 2, "withTransition": 1, "fadeDuration": 0.25)"}})));
    Statics().state = State::kPlaying;
    Named("Restart")->SendMessage(orrery::String::New("OnClick"));
    m_Game.RunFrames(2);
    EXPECT_TRUE(Controller()->transitionRunning);
    EXPECT_TRUE(Overlay()->shown) << "the transition page covers the fade";
    EXPECT_FLOAT_EQ(Overlay()->lastDuration, 0.25f) << "the button's fade duration";
}

// Walks through a chain of state changes in which each step starts from the state the last one
// reached, so the steps cannot be reordered freely. After each one, the flags of all three pages
// are compared, not just those of the two pages involved.
TEST_F(ControllerRoutinePlayerTest, EachStateChangeHidesThePageOfTheStateLeftAndShowsThePageOfTheStateEntered)
{
    ASSERT_TRUE(Play(RoutineScene("")));
    GameController* controller = Controller();
    StatePage* menu = Page("MenuPage");
    StatePage* playing = Page("PlayingPage");
    StatePage* paused = Page("PausedPage");
    EXPECT_EQ(GameController::FindStatePage(State::kMenu), menu) << "each page registered itself at start";
    const int32_t registered = Statics().statePages->get_Count();
    // Registering a page that is already listed must leave the count as it was; a second entry
    // would make the list grow with repeated calls.
    GameController::RegisterUnique(menu);
    EXPECT_EQ(Statics().statePages->get_Count(), registered) << "a page is listed once";
    EXPECT_EQ(GameController::FindStatePage(State::kTitle), nullptr);

    // Starting from the title, which has no page, makes the first step one without a page to hide.
    Statics().state = State::kTitle;
    const struct
    {
        // The requested state and page duration, the pages expected to be shown, and the duration
        // expected at the pages. A duration of -1 is handed through unchanged like any other
        // value.
        int32_t request;
        float duration;
        bool menuShown, playingShown, pausedShown;
        float lastDuration;
    } steps[] = {
        {State::kMenu, -1.0f, true, false, false, -1.0f},
        {State::kPlaying, 0.0f, false, true, false, 0.0f},
        {State::kPaused, 0.25f, false, false, true, 0.25f},
        {State::kPlaying, -1.0f, false, true, false, -1.0f},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.request);
        controller->SetState(step.request, step.duration);
        EXPECT_EQ(menu->shown, step.menuShown);
        EXPECT_EQ(playing->shown, step.playingShown);
        EXPECT_EQ(paused->shown, step.pausedShown);
        StatePage* entered = GameController::GetCurrentStatePage();
        ASSERT_NE(entered, nullptr);
        EXPECT_FLOAT_EQ(entered->lastDuration, step.lastDuration) << "the caller's page duration";
        // Null in the first step, where the title was left. In the third, playing is hidden and
        // paused is shown, and both pages have received 0.25.
        if (StatePage* left = GameController::GetPreviousStatePage(); left != nullptr)
        {
            EXPECT_FLOAT_EQ(left->lastDuration, step.lastDuration);
        }
    }

    // The first state change shows the transition page at once and starts hiding it over 3 s.
    Statics().state = State::kNone;
    // With the state back at none, StartOnce makes the first change again, into the title.
    controller->StartOnce();
    EXPECT_EQ(Statics().state, State::kTitle);
    // The flag turns false as soon as the hiding begins; the 3 s below are the length of the fade
    // still to run.
    EXPECT_FALSE(Overlay()->shown);
    EXPECT_FLOAT_EQ(Overlay()->lastDuration, 3.0f);
}

// Tries the skip against each of its conditions in turn: too early, too short a total distance,
// then with both met, and finally a second time. The order matters, since a successful skip sets a
// flag that blocks the later ones.
TEST_F(ControllerRoutinePlayerTest, TheTitleSkipEndsTheTitleOnceForAReturningPlayerAfterTwoSeconds)
{
    ASSERT_TRUE(Play(RoutineScene("")));
    GameController* controller = Controller();
    ScreenTransition* transition = Named(flow_texts::kScreenTransitionObject)->GetComponent<ScreenTransition>();
    Statics().state = State::kNone;
    controller->StartOnce();
    ASSERT_EQ(Statics().state, State::kTitle);
    ASSERT_TRUE(transition->running);
    PlayerData* data = RunStats::GetData();
    // Starts a fresh routine for each attempt and gives it one frame, after which a refused skip
    // has left titleSkipped false.
    auto skip = [&] {
        controller->StartCoroutine(controller->MakeSkipTitleRoutine());
        m_Game.RunFrames(1);
    };

    data->totalDistance = 50;
    // The first attempt means something only while less than 2 s of real time have passed, so a
    // slow start stops the test here.
    ASSERT_LT(Time::get_realtimeSinceStartup(), 2.0f);
    skip();
    EXPECT_FALSE(controller->titleSkipped) << "nothing in the first 2 s";
    ASSERT_TRUE(RunUntil([] { return Time::get_realtimeSinceStartup() >= 2.0f; }, 400));

    // 9 and 10 are the two sides of the limit: a total distance of 9 is still a new player, 10 is
    // a returning one.
    data->totalDistance = 9;
    skip();
    EXPECT_FALSE(controller->titleSkipped) << "nothing for a new player";

    data->totalDistance = 10;
    // Capturing begins just before the skip that has to work, and the same capture stays open to
    // the end, so a second event would raise the count to 2.
    LogCapture log;
    skip();
    EXPECT_TRUE(controller->titleSkipped);
    EXPECT_EQ(CountLines(log, std::string(flow_texts::kPostingEvent) + flow_texts::kEventTitleSkip), 1u);
    EXPECT_TRUE(Overlay()->shown);
    EXPECT_FLOAT_EQ(Overlay()->lastDuration, 1.0f);
    EXPECT_EQ(Statics().state, State::kTitle) << "the title stays a second of game time";
    const float skipped = Time::get_time();
    ASSERT_TRUE(RunUntil([] { return Statics().state == State::kMenu; }, 200));
    EXPECT_NEAR(Time::get_time() - skipped, 1.0f, 0.05f);
    // The title transition lasts 100 s in this scene, so its end after about one second can only
    // come from the skip.
    EXPECT_FALSE(transition->running) << "the transition ended, so the menu was entered";
    EXPECT_FLOAT_EQ(transition->progress, 0.0f);
    EXPECT_FALSE(Overlay()->shown);
    EXPECT_FLOAT_EQ(Overlay()->lastDuration, 1.0f);

    // At most once: a second skip in a later title does nothing.
    Statics().state = State::kTitle;
    skip();
    EXPECT_EQ(CountLines(log, std::string(flow_texts::kPostingEvent) + flow_texts::kEventTitleSkip), 1u);
}

// Follows the two flags of a run's start: introRunning holds until the launch, respawning until
// the intro flight is over. The flight is recognised by what it does to the player, the gauge and
// the camera.
TEST_F(ControllerRoutinePlayerTest, TheRunIntroWaitsForTheLaunchDelayThenFliesInAndZoomsAfterTheIntroTimes)
{
    ASSERT_TRUE(Play(RoutineScene(R"("waitForLaunchDelay": 1, "launchDelay": 3, "zoomDuration": 0.75)",
                                  {{"Pause", R"("targetState": 6)"}})));
    GameController* controller = Controller();
    PlayerController* player = PlayerController::get_Instance();
    BoostGauge* gauge = BoostGauge::get_Instance();
    CameraController* camera = CameraController::get_Instance();
    // Switched on beforehand, so that finding it off after the launch shows that the flight holds
    // it.
    gauge->active = true;
    // The launch comes when game time reaches 3 s, so the run has to start before that, or there
    // would be no wait to observe.
    ASSERT_LT(Time::get_time(), 3.0f);
    Statics().state = State::kMenu;
    controller->SetState(State::kPlaying, -1.0f);
    EXPECT_TRUE(controller->respawning);
    EXPECT_TRUE(controller->introRunning);

    // The button has no required state and no window is open, so the running intro is the only
    // thing in its way. The same click goes through at the end of the test.
    Named("Pause")->SendMessage(orrery::String::New("OnClick"));
    EXPECT_EQ(Statics().state, State::kPlaying) << "state buttons wait for the launch";
    m_Game.RunFrames(10);
    EXPECT_FALSE(player->deployScoreSuppressed) << "no intro flight before the launch";

    ASSERT_TRUE(RunUntil([&] { return !controller->introRunning; }, 400));
    const float launched = Time::get_time();
    EXPECT_GE(launched, 3.0f);
    EXPECT_TRUE(player->deployScoreSuppressed) << "the intro flight started";
    EXPECT_FALSE(gauge->active) << "the intro flight holds the boost gauge";
    EXPECT_TRUE(controller->respawning);
    EXPECT_FALSE(camera->following);

    ASSERT_TRUE(RunUntil([&] { return !controller->respawning; }, 400));
    // The three intro times add up to 1.92 s from the launch to the end of the respawn, with 0.05
    // s allowed for the frame steps.
    EXPECT_NEAR(Time::get_time() - launched, 0.2f + 1.12f + 0.6f, 0.05f);
    EXPECT_TRUE(camera->following);
    const float zoomed = Time::get_time();
    // Following is switched on at once, but tracking needs the zoom duration of 0.75 s to reach 1.
    ASSERT_TRUE(RunUntil([&] { return camera->tracking >= 1.0f; }, 200));
    EXPECT_NEAR(Time::get_time() - zoomed, 0.75f, 0.05f) << "the switch blends over the zoom duration";
    EXPECT_TRUE(gauge->active);
    Named("Pause")->SendMessage(orrery::String::New("OnClick"));
    EXPECT_EQ(Statics().state, State::kPaused);
}

TEST_F(ControllerRoutinePlayerTest, ARestartToAnEarlierTimeOfDayWrapsThroughTheEndOfTheDayAndEntersTheMenuOnce)
{
    // The time speed of 0 stops the day from advancing by itself, so a changed time of day comes
    // from the transition.
    const std::string lighting = R"("timeOfDay": 70, "timeSpeed": 0, "weathers": [{"name": "Rain", "weight": 1, "timer": 12}])";
    SceneDocument first = RoutineScene("", {}, lighting);
    SceneDocument second = RoutineScene("", {}, lighting);
    // The second scene also starts at 70, so a time of day of 20 after the reload shows that the
    // target was carried across the load.
    ASSERT_TRUE(PlayTwoScenes(first, second));
    GameController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    controller->StartOnce();
    Statics().state = State::kRunOver;
    RunStats::GetData()->signInState = 1;
    LogCapture log;
    // The last argument is the target time of day. 20 lies before 70, so the way there is 20 - 70
    // + 100 = 50 forward, and 70 + 50 = 120 wraps to 20.
    controller->StartCoroutine(controller->MakeTransitionRoutine(State::kMenu, false, true, true, 0.3f, 20.0f));
    ASSERT_TRUE(RunUntil([] { return Statics().state == State::kMenu; }, 200));
    // Extra frames after the menu is reached, in which a second entry into it would still be
    // logged and counted.
    m_Game.RunFrames(3);
    // Fetched after the load because the reloaded scene brings its own manager. Its weather timer
    // has gone from 12 to 0 and the weather has advanced once.
    const LightingManager* reloaded = LightingManager::get_Instance();
    EXPECT_FLOAT_EQ(reloaded->timeOfDay, 20.0f) << "70 + (20 - 70 + 100), through the end of the day";
    EXPECT_FLOAT_EQ((*reloaded->weathers)[0]->timer, 0.0f);
    EXPECT_EQ(reloaded->weatherAdvances, 1);
    EXPECT_EQ(Statics().state, State::kMenu);
    EXPECT_EQ(CountLines(log, std::string(flow_texts::kPostingEvent) + flow_texts::kEventMenu), 1u) << "one SetState";
}

TEST_F(ControllerRoutinePlayerTest, TheDelayRoutineChangesTheStateOnceItsUnscaledDelayHasPassed)
{
    ASSERT_TRUE(Play(RoutineScene("")));
    GameController* controller = Controller();
    Statics().state = State::kPlaying;
    // At a time scale of 0 a wait in game time would not end, so reaching the paused state proves
    // that unscaled time is used. The scale is global and is set back to 1 below.
    FenraEngine::Time::set_timeScale(0.0f);
    const float start = Time::get_unscaledTime();
    controller->StartCoroutine(controller->MakeDelayRoutine(State::kPaused, 0.5f));
    ASSERT_TRUE(RunUntil([] { return Statics().state == State::kPaused; }, 100)) << "game time stands still";
    FenraEngine::Time::set_timeScale(1.0f);
    EXPECT_NEAR(Time::get_unscaledTime() - start, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(Page("PausedPage")->lastDuration, -1.0f) << "the page keeps its own timing";
}

TEST_F(ControllerRoutinePlayerTest, AStateFromAnObjectTakesABoxedIntAndRefusesAnythingElse)
{
    ASSERT_TRUE(Play(RoutineScene("")));
    GameController* controller = Controller();
    Statics().state = State::kMenu;
    // The box holds the number of a state, which is taken out and passed on as the new state.
    controller->SetStateFromObject(orrery::Box<int32_t>(State::kPlaying));
    EXPECT_EQ(Statics().state, State::kPlaying);
    EXPECT_ANY_THROW(controller->SetStateFromObject(nullptr));
    // The text "6" would mean the paused state if it were parsed. It has to throw instead, and the
    // state must still be playing after both refused calls.
    EXPECT_ANY_THROW(controller->SetStateFromObject(orrery::String::New("6")));
    EXPECT_EQ(Statics().state, State::kPlaying);
}

TEST_F(ControllerRoutinePlayerTest, AQuickActionRefreshesTheCharactersAndFreezesOnlyARunningGame)
{
    SceneDocument scene = RoutineScene("");
    // These two scripts are added for this test alone: the first owns the leaderboard list used as
    // a sign of the refresh, the second belongs to the time scale that the speed slot acts on.
    scene.AddGameObject("Menus", {SceneDocument::Script("MenuPages"), SceneDocument::Script("TimeScaleController")});
    ASSERT_TRUE(Play(scene));
    GameController* controller = Controller();
    MenuPages* menu = MenuPages::get_Instance();
    ASSERT_NE(controller->speedSlot, nullptr);
    controller->speedSlot->value = 1.0f;
    Statics().state = State::kPlaying;
    // A leaderboard refresh starts by clearing the leaderboard list.
    menu->leaderboardList->usedCount = 7;
    controller->HandleQuickAction(true);
    EXPECT_EQ(menu->leaderboardList->usedCount, 7) << "an action handled already does nothing";
    EXPECT_FLOAT_EQ(controller->speedSlot->value, 1.0f);

    Statics().state = State::kMenu;
    controller->HandleQuickAction(false);
    EXPECT_EQ(menu->leaderboardList->usedCount, 0);
    EXPECT_FLOAT_EQ(controller->speedSlot->value, 1.0f) << "the menu is not frozen";

    Statics().state = State::kPlaying;
    menu->leaderboardList->usedCount = 7;
    controller->HandleQuickAction(false);
    EXPECT_EQ(menu->leaderboardList->usedCount, 0);
    // Of the three calls, this is the one made while playing and not yet handled, so the slot
    // falls from 1 to 0.
    EXPECT_FLOAT_EQ(controller->speedSlot->value, 0.0f);
}

TEST_F(ControllerRoutinePlayerTest, AStartWithoutTransitionEntersMenuThenPlayingOneFrameLater)
{
    SceneDocument scene = RoutineScene("");
    scene.AddGameObject("Seeded", {SceneDocument::Script("SeededSequence")});
    ASSERT_TRUE(Play(scene));
    GameController* controller = Controller();
    SeededSequence* sequence = SeededSequence::get_Instance();
    ASSERT_TRUE(sequence->waiting);
    UIPages* pages = UIPages::get_Instance();
    // Starts from paused with a window open, so that both the cleared previous state and the
    // closing of windows can be seen.
    Statics().state = State::kPaused;
    pages->openWindows->Add(controller->get_gameObject());
    // A coroutine runs up to its first wait inside StartCoroutine, so the checks below already see
    // the first half of the routine without a frame having passed.
    controller->StartCoroutine(controller->MakeStartRunRoutine(false, true, 0.5f));
    EXPECT_TRUE(controller->runStarted);
    EXPECT_TRUE(controller->zenMode);
    EXPECT_EQ(Statics().state, State::kMenu);
    EXPECT_EQ(Statics().previousState, State::kNone) << "0 is written before entering the menu";
    EXPECT_FALSE(Page("PausedPage")->shown);
    EXPECT_TRUE(Page("MenuPage")->shown);
    // The window is still listed in the menu half and is gone once playing is entered a frame
    // later.
    EXPECT_EQ(pages->openWindows->get_Count(), 1);

    m_Game.RunFrames(1);
    EXPECT_EQ(Statics().state, State::kPlaying);
    EXPECT_EQ(Statics().previousState, State::kMenu) << "a run from the menu";
    EXPECT_TRUE(controller->respawning) << "the run intro started";
    EXPECT_FALSE(sequence->waiting) << "the seeded terrain's automated sequence starts with the run";
    EXPECT_EQ(pages->openWindows->get_Count(), 0);
    LightingManager* lighting = LightingManager::get_Instance();
    const float fadeStart = lighting->fade;
    m_Game.RunFrames(40);
    EXPECT_FLOAT_EQ(lighting->fade, 1.0f) << "the lighting faded in from " << fadeStart;
}

// Covers the longer way into a run: a request flag taken up by the running controller, the
// transition with its scene reload, the menu in passing and then playing.
TEST_F(ControllerRoutinePlayerTest, AZenRunRequestGoesThroughTheRestartTransitionIntoPlayingAndPlaysTheZenIntro)
{
    SceneDocument first = RoutineScene("");
    SceneDocument second = RoutineScene("");
    // Found after the transition only if the second scene was really loaded.
    second.AddGameObject("SecondSceneMarker", {});
    ASSERT_TRUE(PlayTwoScenes(first, second));
    GameController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    controller->StartOnce();
    controller->SetState(State::kMenu, -1.0f);
    // Nothing is called here: the controller notices the flag in its own frames and clears it, so
    // one request starts one run.
    controller->zenRunRequested = true;
    m_Game.RunFrames(2);
    EXPECT_FALSE(controller->zenRunRequested) << "a request is taken once";
    EXPECT_TRUE(controller->runStarted);
    EXPECT_TRUE(controller->transitionRunning);

    // The scene load clears the transition flag, so the zen intro plays as the reloaded scene enters the menu.
    ASSERT_TRUE(RunUntil([] { return Statics().state == State::kPlaying; }, 200));
    EXPECT_NE(Named("SecondSceneMarker"), nullptr) << "the game scene was reloaded";
    EXPECT_EQ(Statics().previousState, State::kMenu);
    // The controller is kept over the reload, so the pointer from before it is still the one to
    // ask.
    EXPECT_TRUE(controller->zenMode);
    // Looked up after the reload, because the first scene's intro object went with its scene; the
    // count belongs to the new object.
    ZenIntro* intro = Named(flow_texts::kZenIntroObject)->GetComponent<ZenIntro>();
    EXPECT_EQ(intro->plays, 1) << "the zen intro under the reloaded scene's object";
    // One more frame, in which the routine finishes; the intro must still have played once.
    m_Game.RunFrames(1);
    EXPECT_FALSE(controller->transitionRunning);
    EXPECT_EQ(UIPages::get_Instance()->openWindows->get_Count(), 0);
    EXPECT_EQ(intro->plays, 1);
}
}
}
