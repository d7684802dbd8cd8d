// The game controller in scenes played by the real player: its state table
// through SetState, the sound calls of each step in order, the run start's
// terrain, the periodic release of unused assets and the restart
// transition's scene reload.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/LogLines.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Player/PlayerController.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/DebugSettings.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using State = GameController::GameState;

// Menu (2) may only be followed by Playing (5) or SideMenu (3); every other state allows all.
const char* const kAllowed = R"("allowedTransitions": [{}, {}, {"states": [5, 3]}])";

// Builds the smallest scene in which the controller can walk its states. The controller's fields
// are passed as JSON text, empty for its defaults. Logging has to be on for tests that read the
// "Sound" or "releasing" lines.
SceneDocument GameScene(const std::string& controllerFields, bool logging)
{
    SceneDocument scene;
    // The controller sits on the bootstrap's object, which is what lets it outlive the scene
    // reload in the restart test.
    scene.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap"), SceneDocument::Script("GameController", controllerFields)});
    // The mode is an asset outside any game object, so the list on "Modes" refers to it by its
    // reference.
    const int64_t mode = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode"}})");
    scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + SceneDocument::Reference(mode) + "]")});
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", std::string("\"loggingEnabled\": ") + (logging ? "1" : "0"))});
    scene.AddGameObject("Goals", {SceneDocument::Script("GoalManager"), SceneDocument::Script("RunStats"), SceneDocument::Script("PathRecorder")});
    scene.AddGameObject("Pages", {SceneDocument::Script("UIPages"), SceneDocument::Script("StatePage", R"("stateId": 6)")});
    return scene;
}

// Shared by the state, sound, release and restart tests, and the base of the run start tests.
// Tests often write the static state directly to choose where they begin, and then drive the
// controller through SetState.
class GameControllerPlayerTest : public ManualMixingPlayerTest
{
protected:
    // Returns a bool because the framework's fatal assertions work only in functions returning
    // void; the caller asserts on the result. Start is not tried when Build fails.
    bool Play(const SceneDocument& scene)
    {
        return m_Game.Build(scene.Text()) && m_Game.Start();
    }
    // Searches the scene on each call and keeps no pointer, so the restart test can compare the
    // controller found after the reload with the one from before.
    static GameController* Controller() { return Object::FindObjectOfType<GameController>(); }
    // The state belongs to the class and not to a controller object, which is why it can be set
    // without one and survives a scene change.
    static GameController::Statics& Statics() { return GameController::GetStatics(); }
};

// Each row sets up all of its inputs, makes one request and checks the state, the previous state
// and the number of warnings.
TEST_F(GameControllerPlayerTest, EveryRowOfTheStateTableThroughSetState)
{
    ASSERT_TRUE(Play(GameScene(kAllowed, false)));
    m_Game.RunFrames(1);
    GameController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    GameModeList* modes = GameModeList::get_Instance();
    // One level of one goal, complete and not yet shown when a case asks for a completion.
    GoalManager* goals = GoalManager::get_Instance();
    // Replacing the levels with a single goal makes that goal's complete flag the one switch for
    // whether a completion is waiting.
    auto* level = FenraEngine::ScriptableObject::CreateInstance<GoalLevel>();
    Goal* goal = FenraEngine::ScriptableObject::CreateInstance<Goal>();
    level->goals = orrery::ArrayOf<Goal*>::New(1);
    (*level->goals)[0] = goal;
    goals->levels = orrery::ArrayOf<GoalLevel*>::New(1);
    (*goals->levels)[0] = level;
    DebugSettings* debug = DebugSettings::get_Instance();
    ASSERT_EQ(modes->modes->get_Count(), 1);
    GameMode* mode = modes->modes->get_Item(0);

    // The expected state can differ from the request in two ways. A request can be redirected:
    // Paused becomes ModePaused or ZenPaused, and GoalReview without a completion becomes RunOver.
    // Or it can be refused and the state stays. Only a repeated state and a transition missing
    // from the allowed list warn; refusals by zen mode, a running mode or no-crash, and the
    // request for 10, are silent.
    const struct
    {
        const char* what;
        int32_t from;
        int32_t request;
        bool zen, modeRunning, noCrash, completion;
        int32_t expected;
        int warnings;
    } cases[] = {
        {"None to Title", State::kNone, State::kTitle, false, false, false, false, State::kTitle, 0},
        {"Title to Menu", State::kTitle, State::kMenu, false, false, false, false, State::kMenu, 0},
        {"the same state is refused", State::kMenu, State::kMenu, false, false, false, false, State::kMenu, 1},
        {"Menu to Paused is not allowed", State::kMenu, State::kPaused, false, false, false, false, State::kMenu, 1},
        {"Menu to the store", State::kMenu, State::kStore, false, false, false, false, State::kStore, 0},
        {"Menu to Playing", State::kMenu, State::kPlaying, false, false, false, false, State::kPlaying, 0},
        {"Playing to Paused", State::kPlaying, State::kPaused, false, false, false, false, State::kPaused, 0},
        {"Paused while a mode runs", State::kPlaying, State::kPaused, false, true, false, false, State::kModePaused, 0},
        {"Paused in zen mode", State::kPlaying, State::kPaused, true, false, false, false, State::kZenPaused, 0},
        {"Paused back to Playing", State::kPaused, State::kPlaying, false, false, false, false, State::kPlaying, 0},
        {"Playing to Crashed", State::kPlaying, State::kCrashed, false, false, false, false, State::kCrashed, 0},
        {"Crashed refused in zen mode", State::kPlaying, State::kCrashed, true, false, false, false, State::kPlaying, 0},
        {"Crashed refused while a mode runs", State::kPlaying, State::kCrashed, false, true, false, false, State::kPlaying, 0},
        {"Crashed refused with no-crash", State::kPlaying, State::kCrashed, false, false, true, false, State::kPlaying, 0},
        {"GoalReview without a completion", State::kCrashed, State::kGoalReview, false, false, false, false, State::kRunOver, 0},
        {"GoalReview with a completion", State::kCrashed, State::kGoalReview, false, false, false, true, State::kGoalReview, 0},
        {"10 is refused silently", State::kPlaying, State::kRefused, false, false, false, false, State::kPlaying, 0},
        {"RunOver to Menu", State::kRunOver, State::kMenu, false, false, false, false, State::kMenu, 0},
        {"Menu to PagedMenu is not allowed", State::kMenu, State::kPagedMenu, false, false, false, false, State::kMenu, 1},
        {"PagedMenu from Title", State::kTitle, State::kPagedMenu, false, false, false, false, State::kPagedMenu, 0},
        {"Overlay", State::kPlaying, State::kOverlay, false, false, false, false, State::kOverlay, 0},
        {"Overlay back to Playing", State::kOverlay, State::kPlaying, false, false, false, false, State::kPlaying, 0},
        {"a state without a step (4)", State::kPlaying, 4, false, false, false, false, 4, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Written past SetState, so a row's start needs no legal path from the row before and rows
        // can be added or moved freely.
        Statics().state = entry.from;
        // None serves as a marker: if it is still there afterwards, the request did not change the
        // state.
        Statics().previousState = State::kNone;
        controller->zenMode = entry.zen;
        mode->inProgress = entry.modeRunning;
        debug->noCrash = entry.noCrash;
        goal->complete = entry.completion;
        // Created after the row's setup and inside the loop, so the warnings counted belong to
        // this one request.
        LogCapture log;
        controller->SetState(entry.request, -1.0f);
        EXPECT_EQ(Statics().state, entry.expected);
        // A refusal is a row whose expected state equals its start. On a change the previous state
        // must be the start, also when redirected: Playing to Paused with a mode running ends in
        // ModePaused with Playing as the previous state.
        const bool changed = entry.expected != entry.from;
        EXPECT_EQ(Statics().previousState, changed ? entry.from : State::kNone);
        EXPECT_EQ(LogLinesStartingWith(log, kLogTypeWarning, "GameController").size(), size_t(entry.warnings));
    }
}

// Walks one whole run, from menu through play, pause, resume, crash and run over back to the menu,
// and compares the complete list of sound lines, so an extra, missing or swapped call fails.
TEST_F(GameControllerPlayerTest, EachStepsSoundCallsReachTheSoundEngineInOrder)
{
    ASSERT_TRUE(Play(GameScene("", true)));
    m_Game.RunFrames(1);
    GameController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    Statics().state = State::kNone;
    // The capture starts after the first frame, so whatever start-up logs stays out of the
    // comparison.
    LogCapture log;
    controller->SetState(State::kMenu, -1.0f);
    controller->SetState(State::kPlaying, -1.0f);
    controller->SetState(State::kPaused, -1.0f);
    controller->SetState(State::kPlaying, -1.0f);
    controller->SetState(State::kCrashed, -1.0f);
    controller->SetState(State::kRunOver, -1.0f);
    controller->SetState(State::kMenu, -1.0f);
    // The order of event and state differs by step: Menu, Playing and RunOver post the event
    // first, while Paused and Crashed set the state first. Playing entered from Paused posts
    // Play_Resume in place of Play_Run, and the second Menu no longer posts Play_MenuFirstTime.
    const std::vector<std::string> expected = {
        "Sound event Play_MenuFirstTime", "Sound event Play_Menu",    "Sound state GameState Menu",
        "Sound event Play_Run",           "Sound state GameState Playing",
        "Sound state GameState Paused",   "Sound event Play_Pause",   "Sound event Play_Resume",
        "Sound state GameState Playing",  "Sound state GameState Crashed", "Sound event Play_Crash",
        "Sound event Play_RunOver",       "Sound state GameState RunOver", "Sound event Play_Menu",
        "Sound state GameState Menu"};
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeLog, "Sound "), expected);
    EXPECT_TRUE(LogLinesStartingWith(log, kLogTypeWarning, "Sound event").empty()) << "the game's bank has every event";
    // Pausing and resuming stay within the same run, so the whole walk counts as one.
    EXPECT_EQ(RunStats::get_Instance()->finishedRuns, 1);
    PathRecorder* recorder = PathRecorder::get_Instance();
    EXPECT_FALSE(recorder->recording) << "the crash saved the run's path";
    ASSERT_NE(recorder->loadedPaths, nullptr);
    EXPECT_GE(recorder->loadedPaths->paths->get_Count(), 1);
    // The recorder's file lies on disk and would outlast the scene, so it is removed for the sake
    // of later tests.
    std::filesystem::remove(PathRecorder::GetFilePath()->ToUtf8());
    EXPECT_TRUE(UIPages::get_Instance()->openWindows->get_Count() == 0);
}

// A controller, one game mode (queued or not), a terrain manager whose run
// start is two segments (25 wide) and the world's services; the player at x 37.
SceneDocument RunStartScene(bool modeQueued)
{
    // The numbers are chosen so that the two outcomes cannot be confused. The preset segments end
    // at 10 + 15 = 25 and the spacing is a fixed 30, not random, so the next sequence lies at 25 +
    // 30 = 55 when the markers are kept and at 37 + 30 = 67 when they move to the player.
    SceneDocument scene;
    scene.AddGameObject("Bootstrap", {SceneDocument::Script("GameController")});
    const int64_t mode = scene.AddObject(std::string(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode",
        "category": 0, "queued": )") + (modeQueued ? "1" : "0") + "}}");
    scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + SceneDocument::Reference(mode) + "]")});
    const int64_t zone = world_test::AddZone(scene, {world_test::FixedTemplate("Flat", 20, 0)}, false);
    scene.AddGameObject("Terrain", {SceneDocument::Script("TerrainManager", R"("zones": [)" + SceneDocument::Reference(zone) +
        R"(], "sequenceSpacing": {"randomize": 0, "value": 30, "length": 0},
        "runStartSegments": [{"sizeX": 10, "sizeY": 0, "easeKind": 10}, {"sizeX": 15, "sizeY": -5, "easeKind": 10}])")});
    world_test::AddWorldServices(scene);
    return scene;
}

// Both tests enter a run the same way and differ only in whether the game mode is queued, so
// differences in the terrain come from that flag.
class RunStartPlayerTest : public GameControllerPlayerTest
{
protected:
    // Plays the scene to the menu, then enters Playing; returns the segment count before.
    int32_t StartRun(bool modeQueued)
    {
        // Non-fatal checks are used because this function returns a value.
        EXPECT_TRUE(Play(RunStartScene(modeQueued)));
        m_Game.RunFrames(1);
        // The player must be moved before Playing is entered, since a queued mode takes the
        // markers from this position. 37 lies past the preset 25, so a rebased marker is told
        // apart from a kept one.
        PlayerController::get_Instance()->get_transform()->set_position(FenraEngine::Vector3(37, 0, 0));
        EXPECT_FLOAT_EQ(TerrainManager::get_Instance()->zoneSwitchX, 25.0f) << "the preset width";
        // Taken just before the state change, so that the difference afterwards is what the run
        // start itself appended.
        const int32_t before = TerrainManager::get_segments()->get_Count();
        Statics().state = State::kMenu;
        Controller()->SetState(State::kPlaying, -1.0f);
        EXPECT_EQ(Statics().state, State::kPlaying);
        return before;
    }
};

// The two extra segments are the two runStartSegments entries. The markers stay at 25 and 55
// although the player stands at 37.
TEST_F(RunStartPlayerTest, ANormalRunAppendsTheRunStartSegmentsAndKeepsTheZoneMarkers)
{
    const int32_t before = StartRun(false);
    TerrainManager* terrain = TerrainManager::get_Instance();
    EXPECT_EQ(TerrainManager::get_segments()->get_Count(), before + 2);
    EXPECT_FALSE(GameModeList::get_Instance()->modes->get_Item(0)->inProgress);
    EXPECT_FLOAT_EQ(terrain->zoneSwitchX, 25.0f);
    EXPECT_FLOAT_EQ(terrain->nextSequenceX, 55.0f);
}

// Entering Playing is what turns the queued mode into a running one. No segment is added, and the
// markers count from the player: the zone switch at 37, the next sequence at 37 + 30 = 67.
TEST_F(RunStartPlayerTest, AQueuedGameModeStartsWithoutTheRunStartSegmentsAndRebasesTheMarkersOnThePlayer)
{
    const int32_t before = StartRun(true);
    TerrainManager* terrain = TerrainManager::get_Instance();
    EXPECT_EQ(TerrainManager::get_segments()->get_Count(), before);
    EXPECT_TRUE(GameModeList::get_Instance()->modes->get_Item(0)->inProgress);
    EXPECT_FLOAT_EQ(terrain->runStartX, 37.0f);
    EXPECT_FLOAT_EQ(terrain->zoneSwitchX, 37.0f);
    EXPECT_FLOAT_EQ(terrain->nextSequenceX, 67.0f);
}

TEST_F(GameControllerPlayerTest, UnusedAssetsAreReleasedEveryIntervalOfPlayOnly)
{
    // A quarter of a second is short enough for several releases within the frames played below.
    // The other fields are left out, so their defaults can be checked too.
    ASSERT_TRUE(Play(GameScene(R"("unloadInterval": 0.25)", true)));
    m_Game.RunFrames(1);
    GameController* controller = Controller();
    EXPECT_FLOAT_EQ(controller->launchDelay, 10.0f) << "the constructor's defaults stand";
    EXPECT_FLOAT_EQ(controller->titleFadeDuration, 14.0f);
    Statics().state = State::kMenu;
    LogCapture log;
    // As many frames as in the playing part, so the silence here comes from the state and not from
    // too little time.
    m_Game.RunFrames(60);
    EXPECT_TRUE(LogLinesStartingWith(log, kLogTypeLog, "GameController: releasing").empty()) << "not in the menu";
    controller->SetState(State::kPlaying, -1.0f);
    // Measured on the game's clock, so the expected number follows the time that really passed and
    // not an assumed frame length.
    const float start = FenraEngine::Time::get_time();
    m_Game.RunFrames(60);
    const float played = FenraEngine::Time::get_time() - start;
    // A release about each interval of game time (the frame of a release is not counted down).
    const size_t released = LogLinesStartingWith(log, kLogTypeLog, "GameController: releasing").size();
    // If the 60 frames took 1 s, 1 / 0.25 = 4 releases would be expected and 2 to 6 accepted. The
    // lower bound in the next check is needed because, for a short time, a tolerance of 2 would
    // also accept no release at all.
    EXPECT_NEAR(double(released), played / 0.25f, 2.0) << played << " s played";
    EXPECT_GE(released, 2u);
}

// Follows the delayed restart from a finished run: first still waiting in the old scene, then in
// the reloaded one with the same controller.
TEST_F(GameControllerPlayerTest, TheRestartTransitionReloadsTheGameSceneAndReturnsToMenuKeepingTheStaticState)
{
    SceneDocument first = GameScene("", false);
    SceneDocument second = GameScene("", false);
    // The scenes are otherwise equal, so this object is the one sign of which of them is loaded.
    second.AddGameObject("SecondSceneMarker", {});
    ASSERT_TRUE(PlayTwoScenes(first, second));
    GameController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    controller->StartOnce();
    EXPECT_EQ(Statics().state, State::kTitle);
    controller->SetState(State::kMenu, -1.0f);
    controller->SetState(State::kPlaying, -1.0f);
    controller->SetState(State::kCrashed, -1.0f);
    controller->SetState(State::kRunOver, -1.0f);
    // The routine runs over several frames, so the frames played below drive it. Five frames are
    // too few for the 0.5 delay to pass, and the further sixty let it finish.
    controller->StartCoroutine(controller->MakeTransitionRoutine(State::kMenu, false, false, false, 0.5f, 0.0f));
    m_Game.RunFrames(5);
    EXPECT_TRUE(controller->transitionRunning);
    EXPECT_EQ(FenraEngine::GameObject::Find(orrery::String::New("SecondSceneMarker")), nullptr);
    m_Game.RunFrames(60);
    EXPECT_NE(FenraEngine::GameObject::Find(orrery::String::New("SecondSceneMarker")), nullptr) << "the game scene is loaded";
    // The second scene brings a bootstrap and a controller of its own, yet the search must still
    // find the first one, with its fields and its running coroutine.
    EXPECT_EQ(Controller(), controller) << "the controller kept under its bootstrap";
    EXPECT_FALSE(controller->transitionRunning);
    EXPECT_EQ(Statics().state, State::kMenu);
    // A plain SetState from RunOver would leave RunOver as the previous state, as the state table
    // test shows. After a restart it is None, so the menu does not appear to have been reached
    // from the old run.
    EXPECT_EQ(Statics().previousState, State::kNone);
    EXPECT_TRUE(controller->menuEntered);
}
}
}
