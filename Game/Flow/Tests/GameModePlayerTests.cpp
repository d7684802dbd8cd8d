// Game modes in scenes played by the real player: a queued mode starting with
// the run and holding it, its levels placed at the end of the terrain, their
// progress and finish, the persistent unlock flags, and the mode list's
// dialogs, fall-back monitor and popup helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/DialogScene.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/Tests/LogLines.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/ModeUnlockPopups.h"
#include "Game/UI/PopupManager.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using FenraEngine::Vector3;
using State = GameController::GameState;

// A level of two zones (10 x -2 and 15 x 3), with the given fields and items;
// its goals (the level's own and its items') take goalFields, where "$E"
// stands for a reference to the level's score event.
struct LevelForm
{
    // Raw JSON text appended after the level's own fields, without a leading comma; AddLevel adds
    // the comma, and leaves it out when this is empty.
    std::string fields;
    // Comma-separated item objects as Item() builds them. Text holding the GOAL marker is not
    // valid JSON until AddLevel has put a reference in its place.
    std::string items;
    // Gives the level one goal of its own, besides the goals that its items ask for. Without one
    // the goals list stays empty, and such a level completes as soon as its end is in view.
    bool withGoal = false;
    std::string goalFields = {};
};

// Adds the level and the assets it refers to, and returns the level's id. The assets go in first
// because a reference is written from an id that AddObject hands out. The two zones add up to 10 +
// 15 = 25 in length and -2 + 3 = 1 in height, the (25, 1) that tests expect between startPoint and
// endPoint.
int64_t AddLevel(SceneDocument& scene, const LevelForm& level)
{
    const int64_t first = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ZoneSettings",
        "entries": [{"sizeX": 10, "sizeY": -2, "easeKind": 10}]}})");
    const int64_t second = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ZoneSettings",
        "entries": [{"sizeX": 15, "sizeY": 3, "easeKind": 10}]}})");
    std::string goalFields = level.goalFields;
    // The score event is made once and its reference is written into the shared goal text, so
    // every goal made from that text listens to the same event. Just the first $E is replaced.
    if (const size_t at = goalFields.find("$E"); at != std::string::npos)
        goalFields.replace(at, 2, SceneDocument::Reference(scene.AddObject(
                                      R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "m_Name": "E"}})")));
    // Each call adds a new goal asset, so goals of one level share their fields and score event
    // but count their progress separately.
    const auto addGoal = [&] {
        return SceneDocument::Reference(scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal")" +
                                                        (goalFields.empty() ? "" : ", " + goalFields) + "}}"));
    };
    std::string items = level.items;
    // Replaces one marker per pass and searches again from the start, so two items with goals get
    // two different goal assets. The loop ends because a reference does not bring the marker back.
    for (size_t at = items.find("GOAL"); at != std::string::npos; at = items.find("GOAL"))
        items.replace(at, 4, addGoal());
    std::string goals;
    if (level.withGoal)
        goals = addGoal();
    // The optional fields come last, with their comma added here, so that an empty string still
    // gives valid JSON.
    return scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameModeLevel", "zones": [)" +
                           SceneDocument::Reference(first) + ", " + SceneDocument::Reference(second) + R"(], "goals": [)" +
                           goals + R"(], "items": [)" + items + "]" + (level.fields.empty() ? "" : ", " + level.fields) +
                           "}}");
}

// An item; with a goal, the level makes a goal asset for it.
std::string Item(int kind, bool shown, bool withGoal = false)
{
    // The counter starts at 3 so that a reset to 0 can be seen. An item without a goal refers to
    // id 0.
    return R"({"shown": )" + std::string(shown ? "1" : "0") + R"(, "counter": 3, "kind": )" + std::to_string(kind) +
           R"(, "linkLevel": 0, "goal": )" + (withGoal ? "GOAL" : SceneDocument::Reference(0)) + "}";
}

// What varies between the modes of a scene. By default a mode has one level without goals or
// items; a test that wants a mode without levels has to assign an empty list.
struct ModeForm
{
    int category = 0;
    int kind = 0;
    bool queued = false;
    std::vector<LevelForm> levels = {LevelForm{}};
    // Raw JSON text added after the mode's other fields, following the same comma rule as the
    // level's fields.
    std::string fields;
};

// The controller, the mode list over the modes, the statistics, the HUD's and
// menus' least forms, the lighting and a terrain manager whose run start is one
// segment, with the world's services (the player among them).
// The goal panel's show button is running to 1 (shown) rather than set back to 0 (hidden).
bool GoalPanelShowing()
{
    // Reads the first button of the goal panel's set, so the scene must have a HUD whose panel has
    // at least one button, as ModeScene builds it.
    UITweenButton* show = (*GameHUD::get_Instance()->goalPanel->buttons)[0];
    return show->tweenId >= 0 && !show->reversed;
}

// Builds the scene text from the inside out: levels before their mode, modes before the list,
// buttons before their sets and the sets before the HUD, since each reference needs an id that
// already exists. The list keeps the order of the given modes, so Mode(i) is modes[i]. The result
// can still be extended before it is played.
SceneDocument ModeScene(const std::vector<ModeForm>& modes, const std::string& listFields = "")
{
    SceneDocument scene;
    scene.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap"), SceneDocument::Script("GameController")});
    std::string references;
    for (const ModeForm& mode : modes)
    {
        std::string levels;
        for (const LevelForm& level : mode.levels)
            levels += (levels.empty() ? "" : ", ") + SceneDocument::Reference(AddLevel(scene, level));
        // The id kept here is that of the mode itself. Its title key ends in its kind, so a
        // dialog's title tells which mode it asks about. Biome 2 differs from the biome list's
        // active index 1 set below, which lets a test tell the mode's biome from the saved one.
        const int64_t popup = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode",
            "category": )" + std::to_string(mode.category) + R"(, "kind": )" + std::to_string(mode.kind) +
            R"(, "queued": )" + (mode.queued ? "1" : "0") + R"(, "titleKey": "ModeTitle)" + std::to_string(mode.kind) +
            R"(", "biome": 2, "levels": [)" + levels + R"(], "startPopup": {"titleKey": "Start", "bodyKey": ""},
            "fallPopup": {"titleKey": "Fall", "bodyKey": ""})" + (mode.fields.empty() ? "" : ", " + mode.fields) + "}}");
        references += (references.empty() ? "" : ", ") + SceneDocument::Reference(popup);
    }
    // Each text key has its own value, so the dialog test can tell which pair of texts was chosen
    // for a state.
    scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + references +
        R"(], "pagedTextKey": "PagedText", "pagedSecondKey": "PagedSecond", "otherTextKey": "OtherText",
        "otherSecondKey": "OtherSecond", "lastKey": "Last")" + (listFields.empty() ? "" : ", " + listFields))});
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
    scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
    // This is the button that GoalPanelShowing reads. The goal tweens below get a set of their
    // own, so playing them does not disturb what it reports.
    const auto showButton = scene.AddGameObject("Show", {SceneDocument::Script("UITweenButton", R"("name": "Show")")});
    const auto goalPanel = scene.AddGameObject(
        "GoalPanel", {SceneDocument::Script("UITweenButtonSet", R"("buttons": [)" + SceneDocument::Reference(showButton.components[0]) + "]")});
    const auto goalTween = scene.AddGameObject("GoalTween", {SceneDocument::Script("UITweenButton")});
    const auto goalTweens = scene.AddGameObject(
        "GoalTweens", {SceneDocument::Script("UITweenButtonSet", R"("buttons": [)" + SceneDocument::Reference(goalTween.components[0]) + "]")});
    // Unlock popups exist for kinds 0 and 2 alone, listed in that order, which is also the order
    // in which the unlocks are expected to be announced.
    scene.AddGameObject("Ui", {SceneDocument::Script("UIPages"),
                               SceneDocument::Script("GameHUD", R"("goalPanel": )" + SceneDocument::Reference(goalPanel.components[0]) +
                                                                    R"(, "goalTweens": )" + SceneDocument::Reference(goalTweens.components[0])),
                               SceneDocument::Script("ModeUnlockPopups", R"("entries": [
                                   {"modeKind": 0, "lockedPopup": {"titleKey": "Locked0"}, "unlockedPopup": {"titleKey": "Unlocked0"}},
                                   {"modeKind": 2, "lockedPopup": {"titleKey": "Locked2"}, "unlockedPopup": {"titleKey": "Unlocked2"}}])")});
    flow_test::AddDialog(scene);
    const auto page = scene.AddGameObject("Page", {SceneDocument::Script("PopupPage")}, "{}", false);
    scene.AddGameObject("Popups", {SceneDocument::Script("PopupManager", R"("prefab": )" +
                                                         SceneDocument::Reference(page.gameObject) + R"(, "prewarmCount": 1)")});
    // A duration that is not randomized gives an exact number to check: 42 once a mode has given
    // the weather back, against the 10000 seen while a mode holds it.
    scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager",
        R"("weatherDuration": {"randomize": 0, "value": 42, "length": 0})")});
    // The terrain's fixed template is flat, and its single run start segment is what a queued
    // mode's zones take the place of.
    const int64_t zone = world_test::AddZone(scene, {world_test::FixedTemplate("Flat", 20, 0)}, false);
    scene.AddGameObject("Terrain", {SceneDocument::Script("TerrainManager", R"("zones": [)" + SceneDocument::Reference(zone) +
        R"(], "sequenceSpacing": {"randomize": 0, "value": 30, "length": 0},
        "runStartSegments": [{"sizeX": 10, "sizeY": 0, "easeKind": 10}])")});
    // The active index 1 is the value expected in savedBiome when a mode starts with its intro and
    // does not keep the biome.
    world_test::AddWorldServices(scene, R"("activeIndex": 1)");
    scene.AddGameObject("Board", {SceneDocument::Script("BoardController")});
    return scene;
}

// Fixture for one scene per test. The accessors go through the singletons, so they are meaningful
// after Play, and Mode(i) also needs a list with more than i modes.
class GameModePlayerTest : public ManualMixingPlayerTest
{
protected:
    // Builds and starts the scene and runs one frame before the player is touched. A failed ASSERT
    // leaves just this helper, not the test that called it, so errors further down a test may have
    // their cause here.
    void Play(const SceneDocument& scene)
    {
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        // ModeScene does not link the player to the board, so the link is made by hand; the
        // fall-back tests reach the board through it.
        Player()->board = Object::FindObjectOfType<BoardController>();
    }
    static GameController* Controller() { return GameController::get_Instance(); }
    static GameController::Statics& Statics() { return GameController::GetStatics(); }
    static GameModeList* List() { return GameModeList::get_Instance(); }
    static GameMode* Mode(int index) { return List()->modes->get_Item(index); }
    static PlayerController* Player() { return PlayerController::get_Instance(); }
    static DialogBox* Dialog() { return DialogBox::get_Instance(); }
    // From the menu into Playing: the run starts.
    static void StartRun()
    {
        // The menu state is written straight into the statics, so SetState's rules apply to the
        // step into Playing alone.
        Statics().state = State::kMenu;
        Controller()->SetState(State::kPlaying, -1.0f);
    }
};

TEST_F(GameModePlayerTest, AQueuedModeStartsWithTheRunPlacesItsLevelAndHoldsTheRun)
{
    ModeForm mode;
    mode.queued = true;
    // The item begins as shown with a counter of 3, so both checks on the reset below would fail
    // if starting the levels left it untouched.
    mode.levels = {LevelForm{R"("queueFlag": 1)", Item(4, true)}};
    Play(ModeScene({mode}));
    TerrainSegmentList* segments = TerrainManager::get_segments();
    // The end of the terrain is read before the run starts, because placing the level appends its
    // zones and moves that end.
    const Vector3 end(segments->lastEndX, segments->lastEndY, 0.0f);
    const int32_t before = segments->get_Count();
    LogCapture log;
    StartRun();

    GameMode* running = Mode(0);
    EXPECT_FALSE(running->queued);
    EXPECT_TRUE(running->inProgress);
    EXPECT_TRUE(List()->IsModeRunning());
    GameModeLevel* level = running->GetCurrentLevel();
    // The first placement counts as attempt 0; a repeat after an unmet goal makes it 1.
    EXPECT_EQ(level->attempts, 0);
    EXPECT_TRUE(List()->flagged) << "the placed level's queue flag";
    EXPECT_EQ(level->startPoint, end);
    // Heights add up with their signs: -2 + 3 = 1, so the level ends one unit above its start.
    EXPECT_EQ(level->endPoint, end + Vector3(25.0f, 1.0f, 0.0f)) << "both zones' lengths and heights";
    EXPECT_EQ(segments->get_Count(), before + 2) << "the zones, not the run start's segment";
    EXPECT_FALSE(level->items->get_Item(0)->shown) << "placing resets the goals; starting the levels the items";
    EXPECT_EQ(level->items->get_Item(0)->counter, 0);
    EXPECT_FALSE(GoalPanelShowing()) << "placing a level hides the goal panel";
    LightingManager* lighting = LightingManager::get_Instance();
    EXPECT_FALSE(lighting->weatherEnabled);
    EXPECT_FLOAT_EQ(lighting->weatherTimer, 10000.0f);
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeLog, "Sound state GameState Mode"), std::vector<std::string>{"Sound state GameState ModePlaying"});

    // The mode holds the run: a pause becomes the mode's pause and a crash is refused.
    Controller()->SetState(State::kPaused, -1.0f);
    EXPECT_EQ(Statics().state, State::kModePaused);
    // Playing is restored first so that the crash is tried from a running mode. The state staying
    // at Playing is then the refusal itself, not a leftover of the pause.
    Controller()->SetState(State::kPlaying, -1.0f);
    Controller()->SetState(State::kCrashed, -1.0f);
    EXPECT_EQ(Statics().state, State::kPlaying);
}

TEST_F(GameModePlayerTest, UnlockFlagsByKind)
{
    // Each mode's kind equals its index here, so the mode column of the table below also names the
    // kind.
    ModeForm kind0, kind1, kind2, kind3;
    kind1.kind = 1;
    kind2.kind = 2;
    kind3.kind = 3;
    Play(ModeScene({kind0, kind1, kind2, kind3}));
    PlayerData* data = RunStats::GetData();
    // Value 2 is stored for kind 0 yet does not count as unlocked, while value 1 does. Kind 3 has
    // no flag: setting it writes nothing, and it stays locked.
    const struct
    {
        int mode;
        int value;
        bool unlocked;
        int32_t PlayerData::* flag;
    } cases[] = {{0, 1, true, &PlayerData::modeUnlocked0}, {0, 2, false, &PlayerData::modeUnlocked0},
                 {1, 1, true, &PlayerData::modeUnlocked1}, {1, 0, false, &PlayerData::modeUnlocked1},
                 {2, 1, true, &PlayerData::modeUnlocked2}, {2, 0, false, &PlayerData::modeUnlocked2},
                 {3, 1, false, nullptr}};
    int32_t PlayerData::* const flags[] = {&PlayerData::modeUnlocked0, &PlayerData::modeUnlocked1,
                                           &PlayerData::modeUnlocked2};
    for (const auto& c : cases)
    {
        // All three flags are cleared before each case, so a value written into another kind's
        // flag shows up, and nothing is carried over from the case before.
        for (int32_t PlayerData::* flag : flags)
            data->*flag = 0;
        Mode(c.mode)->SetUnlocked(c.value);
        // With a null flag in the case no comparison matches, so for kind 3 all three flags are
        // expected to stay 0.
        for (int32_t PlayerData::* flag : flags)
            EXPECT_EQ(data->*flag, flag == c.flag ? c.value : 0) << "mode " << c.mode << " writes its own flag only";
        EXPECT_EQ(Mode(c.mode)->IsUnlocked(), c.unlocked) << "mode " << c.mode << " value " << c.value;
    }
    data->modeUnlocked1 = 1;
    EXPECT_TRUE(List()->IsAvailable(1)) << "kind 1 reads its own flag";
    EXPECT_FALSE(List()->IsAvailable(0));
    EXPECT_FALSE(List()->IsAvailable(2));

    LogCapture log;
    // An unknown kind gives null and one error line, not a fallback to some other mode.
    EXPECT_EQ(List()->GetByKind(5), nullptr);
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeError, "GameModeList: no game mode of kind 5").size(), 1u);

    // Without the statistics service nothing is written.
    data->modeUnlocked1 = 0;
    // The service is destroyed immediately because no frame runs before the next call. The flag
    // was cleared just above, so a write of 1 would be seen.
    Object::DestroyImmediate(RunStats::get_Instance()->get_gameObject());
    Mode(1)->SetUnlocked(1);
    EXPECT_EQ(data->modeUnlocked1, 0);
}

TEST_F(GameModePlayerTest, ItemsResetOnPlacementEveryRepeatOnly)
{
    // The right column lists the attempt numbers at which placing clears the item. With
    // repeatEvery 2, five placements clear it at attempts 2 and 4; with 0, or with repeating
    // disabled, they never do.
    const struct
    {
        const char* fields;
        std::vector<int> resetAttempts;
    } cases[] = {{R"("repeatEvery": 0)", {}},
                 {R"("repeatEvery": 2)", {2, 4}},
                 {R"("repeatEvery": 2, "repeatEnabled": 0)", {}}};
    // One mode per case, all in one scene and picked by index. They share kind 0, so looking them
    // up by kind would not tell them apart.
    std::vector<ModeForm> modes(3);
    for (int i = 0; i < 3; ++i)
        modes[i].levels = {LevelForm{cases[i].fields, Item(4, true)}};
    Play(ModeScene(modes));
    for (int i = 0; i < 3; ++i)
    {
        GameModeLevel* level = Mode(i)->GetCurrentLevel();
        std::vector<int> resets;
        for (int place = 0; place < 5; ++place)
        {
            // The item is marked shown again before each placement, so every reset is noticed
            // separately.
            level->items->get_Item(0)->shown = true;
            // Place is called directly, without starting a run, because starting the levels resets
            // the items itself and would hide what placing does.
            level->Place();
            if (!level->items->get_Item(0)->shown)
                resets.push_back(level->attempts);
        }
        EXPECT_EQ(resets, cases[i].resetAttempts) << cases[i].fields;
    }
}

TEST_F(GameModePlayerTest, CompletedLevelsAdvanceAndTheLastFinishesTheMode)
{
    ModeForm mode;
    mode.queued = true;
    mode.levels = {LevelForm{}, LevelForm{}};
    Play(ModeScene({mode}));
    StartRun();
    GameMode* running = Mode(0);
    // An end at x = 0 counts as in view, so the next frame's progress check finds this level
    // complete.
    running->GetCurrentLevel()->endPoint.x = 0.0f;
    // Capturing begins after the mode has started, so its ModePlaying line is left out of the
    // exact list compared at the end.
    LogCapture log;
    m_Game.RunFrames(1);
    EXPECT_EQ(running->levelIndex, 1) << "a level without goals is complete once its end is in view";
    GameModeLevel* second = running->GetCurrentLevel();
    EXPECT_EQ(second->attempts, 0);
    // Compared as a difference, since where the second level starts depends on the end of the
    // terrain at that moment.
    EXPECT_EQ(second->endPoint - second->startPoint, Vector3(25.0f, 1.0f, 0.0f));

    // An end this far away stays out of view, so the frames that follow show that a level without
    // goals does not complete merely because time passes.
    second->endPoint.x = 1.0e6f;
    m_Game.RunFrames(3);
    EXPECT_TRUE(running->inProgress) << "the end is not in view yet";
    // The special look shows once the finished mode is unlocked.
    RunStats::GetData()->stat56 = 1;
    second->endPoint.x = 0.0f;
    m_Game.RunFrames(1);
    EXPECT_FALSE(running->inProgress);
    EXPECT_EQ(RunStats::GetData()->modeUnlocked0, 1);
    EXPECT_FALSE(List()->flagged);
    EXPECT_EQ(Statics().state, State::kPlaying) << "finishing without the menu keeps the run";
    EXPECT_TRUE(Player()->specialLookShown) << "the looks are applied";
    RunStats::GetData()->stat56 = 0;
    // The timer is back at the configured duration of 42, down from the 10000 that a running mode
    // sets.
    EXPECT_FLOAT_EQ(LightingManager::get_Instance()->weatherTimer, 42.0f);
    EXPECT_TRUE(LightingManager::get_Instance()->weatherEnabled);
    // The whole list is compared, so an extra sound line or a different order fails too.
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeLog, "Sound "),
              (std::vector<std::string>{"Sound state GameState ModeFinished", "Sound event Play_ModeFinished"}));
    EXPECT_TRUE(LogLinesStartingWith(log, kLogTypeWarning, "Sound event").empty()) << "the game's bank has the event";
}

TEST_F(GameModePlayerTest, AnUnmetLevelIsPlacedAgainOrRespawnsTheRider)
{
    // What happens when the end is in view while the goal is open: 1 places the level again, 0
    // respawns the rider at the level's start, and 2 does neither. In all three cases the mode
    // stays on the same level.
    const int advanceKinds[] = {1, 0, 2};
    std::vector<ModeForm> modes(3);
    // Each level has a goal of its own which nothing in this test completes.
    for (int i = 0; i < 3; ++i)
        modes[i].levels = {LevelForm{R"("advanceKind": )" + std::to_string(advanceKinds[i]), "", true}};
    Play(ModeScene(modes));
    StartRun();
    for (int i = 0; i < 3; ++i)
    {
        GameMode* mode = Mode(i);
        // No mode is queued, so the run's start begins none of them and each is begun by hand.
        mode->BeginLevels();
        GameModeLevel* level = mode->GetCurrentLevel();
        // The start is kept before the progress check, because placing the level again can move
        // it.
        const Vector3 start = level->startPoint;
        // All three modes share one player, so its respawns are counted as a difference for each
        // case.
        const int32_t respawns = Player()->respawns;
        level->endPoint.x = 0.0f;
        mode->CheckProgress();
        EXPECT_EQ(level->attempts, advanceKinds[i] == 1 ? 1 : 0) << advanceKinds[i];
        EXPECT_EQ(Player()->respawns - respawns, advanceKinds[i] == 0 ? 1 : 0) << advanceKinds[i];
        if (advanceKinds[i] == 0)
        {
            EXPECT_EQ(Player()->respawnPoint, start);
        }
        EXPECT_TRUE(mode->inProgress) << "its goal is open";
        EXPECT_EQ(mode->levelIndex, 0);
    }
}

TEST_F(GameModePlayerTest, FinishingASideModeLeavesTheBiomeAndStateAlone)
{
    ModeForm side;
    side.category = 1;
    side.kind = 1;
    side.fields = R"("savedBiome": 0)";
    Play(ModeScene({side}));
    StartRun();
    GameMode* mode = Mode(0);
    mode->inProgress = true;
    // The current biome 1 differs from the saved biome 0. For a mode of category 0 such a
    // difference is reported and corrected; here both values must come through unchanged.
    RunStats::GetData()->currentBiome = 1;
    LogCapture log;
    mode->Finish(true);
    EXPECT_FALSE(mode->inProgress);
    EXPECT_EQ(mode->savedBiome, 0);
    EXPECT_EQ(RunStats::GetData()->currentBiome, 1);
    EXPECT_FALSE(Controller()->transitionRunning) << "no way back to the menu";
    // A mode of category 0 logs a state line and an event line when it finishes; the side mode
    // logs neither.
    EXPECT_TRUE(LogLinesStartingWith(log, kLogTypeLog, "Sound ").empty());
}

TEST_F(GameModePlayerTest, ARestoredBiomeThatDiffersIsReportedCorrectedAndGoesToTheMenu)
{
    ModeForm mode;
    // The saved biome 0 is set directly in the scene, without a start with the intro that would
    // save one.
    mode.fields = R"("savedBiome": 0)";
    Play(ModeScene({mode}));
    StartRun();
    Mode(0)->inProgress = true;
    LogCapture log;
    Mode(0)->Finish(false);
    EXPECT_EQ(LogLinesStartingWith(log, kLogTypeError, "GameMode: the saved biome differs").size(), 1u);
    EXPECT_EQ(RunStats::GetData()->currentBiome, 0);
    // -1 means that no biome is saved. It is cleared here so that one saved biome is not restored
    // twice.
    EXPECT_EQ(Mode(0)->savedBiome, -1);
    EXPECT_TRUE(Controller()->transitionRunning) << "the restart transition into the menu";
}

TEST_F(GameModePlayerTest, StartingWithTheIntroSavesTheBiomeAndRestartsIntoTheMenu)
{
    ModeForm other;
    other.kind = 1;
    Play(ModeScene({ModeForm{}, other}));
    // In the first case the active area 1 is saved and the mode's biome 2 becomes current. In the
    // second the biome is kept, so nothing is saved (-1) and the current one stays 0.
    const struct
    {
        int mode;
        bool keepBiome;
        int savedBiome;
        int currentBiome;
    } cases[] = {{0, false, 1, 2}, {1, true, -1, 0}};
    for (const auto& c : cases)
    {
        // Set back to 0 for each case, since the first one leaves it at 2 and the second expects
        // it unchanged.
        RunStats::GetData()->currentBiome = 0;
        // Switched on beforehand so that the check below shows it being turned off.
        Controller()->zenMode = true;
        Mode(c.mode)->StartWithIntro(c.keepBiome);
        EXPECT_TRUE(Mode(c.mode)->queued);
        EXPECT_EQ(Mode(c.mode)->savedBiome, c.savedBiome) << "the biome list's active area";
        EXPECT_EQ(RunStats::GetData()->currentBiome, c.currentBiome) << "the mode's biome";
        EXPECT_FALSE(Controller()->zenMode);
        EXPECT_TRUE(Controller()->transitionRunning);
        EXPECT_FLOAT_EQ(LightingManager::get_Instance()->weatherTimer, 10000.0f);
    }
}

TEST_F(GameModePlayerTest, TheFirstModeIsFlaggedOnceWhileLocked)
{
    Play(ModeScene({ModeForm{}}));
    Mode(0)->levelIndex = 1;
    List()->FlagFirstMode();
    EXPECT_TRUE(Mode(0)->queued);
    EXPECT_EQ(Mode(0)->levelIndex, 0) << "every mode is reset first";
    // Cleared by hand so that a second flagging would be seen. The mode is still locked, so the
    // refusal comes from the list having done this already.
    Mode(0)->queued = false;
    List()->FlagFirstMode();
    EXPECT_FALSE(Mode(0)->queued) << "once per list";
}

TEST_F(GameModePlayerTest, LandingsReachTheModeOnlyWhileItsLevelsRun)
{
    ModeForm mode;
    mode.queued = true;
    mode.levels = {LevelForm{"", Item(3, false, true)}};
    // The empty list replaces the default of one level. This mode is begun by hand below, next to
    // the one that runs.
    ModeForm empty;
    empty.kind = 1;
    empty.queued = true;
    empty.levels = {};
    Play(ModeScene({mode, empty}));
    StartRun();
    Mode(1)->BeginLevels();
    {
        LogCapture log;
        PlayerController::RaiseLandingEvaluated(true);
        // Both modes have begun, yet one line is logged, and it comes from the mode that has a
        // level.
        EXPECT_EQ(LogLinesStartingWith(log, kLogTypeLog, "GameMode: landing judged").size(), 1u) << "a mode without levels ignores it";
    }
    Mode(0)->Finish(false);
    // A fresh capture, so the line logged by the first landing is not counted again.
    LogCapture log;
    PlayerController::RaiseLandingEvaluated(false);
    EXPECT_TRUE(LogLinesStartingWith(log, kLogTypeLog, "GameMode: landing judged").empty()) << "unsubscribed";
}

TEST_F(GameModePlayerTest, ScoreEventsReachTheOpenScoreGoalsOfTheRunningLevel)
{
    ModeForm mode;
    mode.queued = true;
    // The level's own goal and both item goals listen to one event, so a single call could feed
    // all three, and a goal left at 0 was skipped on purpose. The required amount of 3 keeps them
    // open, as no count here goes beyond 2.
    mode.levels = {LevelForm{"", Item(3, false, true) + ", " + Item(4, false, true), true,
                             R"("kind": 1, "countOnCombo": 0, "requiredAmount": 3,
                                "sequence": {"entries": [{"scoreEvent": $E, "step": 0, "ordered": 1}]})"}};
    SceneDocument scene = ModeScene({mode});
    // The score manager is not part of ModeScene, so it is added before the scene is played.
    scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager")});
    Play(scene);
    ScoreManager* scores = ScoreManager::get_Instance();
    GameModeLevel* level = Mode(0)->GetCurrentLevel();
    Goal* levelGoal = (*level->goals)[0];
    Goal* itemGoal = level->items->get_Item(0)->goal;
    Goal* popupGoal = level->items->get_Item(1)->goal;
    ScoreEvent* event = levelGoal->sequence->entries->get_Item(0)->scoreEvent;
    scores->AddScoreEvent(event, false);
    EXPECT_EQ(levelGoal->progress, 0) << "not subscribed before the levels begin";

    StartRun();
    scores->AddScoreEvent(event, false);
    EXPECT_EQ(levelGoal->progress, 1) << "the level's goal";
    EXPECT_EQ(itemGoal->progress, 1) << "a goal item's goal";
    EXPECT_EQ(popupGoal->progress, 0) << "an unlock popup item's goal is not fed";

    // Marked complete directly, at a progress of 1 out of 3, so it is the flag that stops the
    // counting and not the amount reached.
    itemGoal->complete = true;
    scores->AddScoreEvent(event, false);
    EXPECT_EQ(levelGoal->progress, 2);
    EXPECT_EQ(itemGoal->progress, 1) << "a complete goal is not fed";

    // The two goals swap roles: the level's goal is no longer one of score events and stays at 2,
    // while the reopened item goal goes from 1 to 2.
    levelGoal->kind = kStatGoal;
    itemGoal->complete = false;
    scores->AddScoreEvent(event, false);
    EXPECT_EQ(levelGoal->progress, 2) << "only goals of score events";
    EXPECT_EQ(itemGoal->progress, 2);

    Mode(0)->Finish(false);
    scores->AddScoreEvent(event, false);
    // The item goal is the one to check, because the level's goal changed its kind above and would
    // stay at 2 even with the subscription still in place.
    EXPECT_EQ(itemGoal->progress, 2) << "unsubscribed when the mode finishes";
}

class GameModeRoutinesPlayerTest : public GameModePlayerTest
{
protected:
    // Frames until the condition holds; false after the limit.
    template<class Condition>
    bool RunUntil(Condition condition, int limit = 600)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is tested once more after the last frame, so a change made in that frame still counts.
        for (int frame = 0; frame < limit; ++frame)
        {
            if (condition())
                return true;
            m_Game.RunFrames(1);
        }
        return condition();
    }
};

TEST_F(GameModeRoutinesPlayerTest, TheRestartDialogAsksWithTheTextsOfTheStateAndActsOnTheAnswer)
{
    ModeForm wingsuit;
    wingsuit.kind = 2;
    wingsuit.levels = {LevelForm{R"("advanceKind": 2)", "", true}};  // an open goal keeps it in progress
    Play(ModeScene({ModeForm{}, wingsuit}));
    // The paged texts belong to the paged menu and both pauses, the other texts to the plain menu.
    // Confirming kind 2 in a pause begins its levels at once and returns to Playing; from the
    // paged menu it is queued for a later run, like kind 0. Declining leaves the mode and the
    // state as they were.
    const struct
    {
        const char* what;
        int mode;
        int32_t state;
        bool confirm;
        const char* text;
        const char* second;
        bool queued, inProgress;
        int32_t stateAfter;
    } cases[] = {
        {"kind 0 confirmed in the paged menu", 0, State::kPagedMenu, true, "PagedText", "PagedSecond", true, false, State::kPagedMenu},
        {"kind 0 declined elsewhere", 0, State::kMenu, false, "OtherText", "OtherSecond", false, false, State::kMenu},
        {"kind 2 confirmed while paused", 1, State::kPaused, true, "PagedText", "PagedSecond", false, true, State::kPlaying},
        {"kind 2 confirmed in a mode's pause", 1, State::kModePaused, true, "PagedText", "PagedSecond", false, true,
         State::kPlaying},
        {"kind 2 confirmed in the paged menu", 1, State::kPagedMenu, true, "PagedText", "PagedSecond", true, false, State::kMenu},
        {"kind 2 declined", 1, State::kPaused, false, "PagedText", "PagedSecond", false, false, State::kPaused},
    };
    for (const auto& c : cases)
    {
        GameMode* mode = Mode(c.mode);
        // The cases share one scene, so each begins by resetting its mode: the fourth leaves kind
        // 2 in progress, and the fifth expects it queued and not in progress.
        mode->ResetLevels();
        Controller()->transitionRunning = true;  // a started transition is dropped, the state stays
        // Written directly, since SetState may turn a requested state into another, as it does
        // with a pause during a mode.
        Statics().state = c.state;
        // The dialog is already visible with its texts when this returns; the checks that follow
        // run before any frame.
        List()->Run(true, mode);
        DialogBox* dialog = Dialog();
        EXPECT_TRUE(dialog->visible) << c.what;
        EXPECT_EQ(dialog->kind, 2);
        EXPECT_EQ(flow_test::Text(dialog->titleLabel), std::string("ModeTitle") + std::to_string(mode->kind)) << c.what;
        EXPECT_EQ(flow_test::Text(dialog->messageLabel), c.text) << c.what;
        EXPECT_EQ(flow_test::Text(dialog->kind2Label), c.second) << c.what;
        EXPECT_EQ(flow_test::Text(dialog->thirdLabel), "Last") << c.what;
        // Frames without an answer show that the routine neither closes the dialog nor acts by
        // itself.
        m_Game.RunFrames(2);
        EXPECT_TRUE(dialog->visible) << "it waits for the answer: " << c.what;
        if (c.confirm)
            dialog->Confirm();
        else
            dialog->Decline();
        m_Game.RunFrames(2);
        EXPECT_FALSE(dialog->visible) << c.what;
        EXPECT_EQ(mode->queued, c.queued) << c.what;
        EXPECT_EQ(mode->inProgress, c.inProgress) << c.what;
        EXPECT_EQ(Statics().state, c.stateAfter) << c.what;
    }
}

TEST_F(GameModeRoutinesPlayerTest, TheSideModeStartsAfterItsAnnouncementWhateverTheAnswer)
{
    ModeForm side;
    side.category = 1;
    side.kind = 1;
    Play(ModeScene({ModeForm{}, side}));
    // A dialog of kind 1 is opened by hand to play the part of the announcement that the routine
    // waits for.
    Dialog()->Show(1, nullptr, nullptr, nullptr, nullptr, false);
    List()->StartCoroutine(List()->MakeSideModeStartRoutine());
    m_Game.RunFrames(2);
    EXPECT_FALSE(Mode(1)->queued);
    // Declining is the stronger check: the mode is queued although the answer was no, so it is the
    // dialog's closing that counts.
    Dialog()->Decline();
    m_Game.RunFrames(1);
    EXPECT_TRUE(Mode(1)->queued);
    EXPECT_FALSE(Mode(0)->queued);
}

TEST_F(GameModeRoutinesPlayerTest, RunWithoutTheDialogFinishesTheModeInProgressOnly)
{
    Play(ModeScene({ModeForm{}}));
    StartRun();
    List()->Run(false, nullptr);
    EXPECT_FALSE(Controller()->transitionRunning) << "no mode in progress: nothing";
    // The same call is repeated with a mode in progress, so the different outcome comes from the
    // mode alone.
    Mode(0)->BeginLevels();
    List()->Run(false, nullptr);
    EXPECT_FALSE(Mode(0)->inProgress);
    EXPECT_TRUE(Controller()->transitionRunning) << "back to the menu";
}

TEST_F(GameModeRoutinesPlayerTest, AStalledRiderGetsTheFallPopupAfterHalfASecondAndARearmedTimerWaitsLonger)
{
    ModeForm mode;
    mode.queued = true;
    Play(ModeScene({mode}));
    StartRun();
    GameModeLevel* level = Mode(0)->GetCurrentLevel();
    // Keeps the level from completing while the test runs its frames; a finished mode would no
    // longer be watched.
    level->endPoint.x = 1.0e6f;
    PlayerController* player = Player();
    player->get_transform()->set_position(Vector3(20.0f, 0.0f, 0.0f));
    player->state = 6;  // tumbling: no respawn here
    player->board->crashedByTerrain = true;
    // One frame is enough for the progress check to notice the stalled rider, start the monitor
    // and lock the board's actions with a timer of 100.
    m_Game.RunFrames(1);
    ASSERT_TRUE(List()->monitorRunning) << "started by name from the mode's progress check";
    EXPECT_FLOAT_EQ(player->board->actionLockTimer, 100.0f);

    // Stalled for a while, then moving for one frame: the timer is rearmed to 0.7 s.
    m_Game.RunFrames(10);
    // One frame without the crash flag is what makes the monitor count as rearmed. The longer wait
    // of 0.7 s then runs from here, whatever part of the first half second had already passed.
    player->board->crashedByTerrain = false;
    m_Game.RunFrames(1);
    player->board->crashedByTerrain = true;
    const float rearmed = FenraEngine::Time::get_realtimeSinceStartup();
    // The start popup shown as the run started is not the fall popup waited for, and gives way to it.
    PopupPage* start = List()->currentPopup;
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isOpen);
    // Waiting for any popup would end at once, because the start popup is already current, so the
    // popup's data is compared with the mode's fall popup.
    ASSERT_TRUE(RunUntil([] {
        PopupPage* shown = GameModeList::get_Instance()->currentPopup;
        return shown != nullptr && shown->data == Mode(0)->fallPopup;
    }));
    const float waited = FenraEngine::Time::get_realtimeSinceStartup() - rearmed;
    const float frame = FenraEngine::Time::get_unscaledDeltaTime();
    // The start, the end and the popup itself are seen at whole frames, so the measured time may
    // be off by up to two of them either way.
    EXPECT_GT(waited, 0.7f - 2 * frame);
    EXPECT_LT(waited, 0.7f + 2 * frame);
    PopupPage* popup = List()->currentPopup;
    EXPECT_TRUE(popup->isOpen);
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(popup->data, Mode(0)->fallPopup);
    // The manager may show the fall popup on the very page that held the start popup. That page is
    // then rightly open, so the check applies to different pages only.
    if (start != popup)
    {
        EXPECT_FALSE(start->isOpen) << "no two hints at one place";
    }
    EXPECT_EQ(player->respawns, 0) << "not over a gap";

    m_Game.RunFrames(2);
    EXPECT_FLOAT_EQ(player->board->actionLockTimer, 0.0f) << "the popup has appeared";
    player->state = 3;
    m_Game.RunFrames(2);
    EXPECT_FALSE(List()->monitorRunning) << "pushed off: the next stop is watched anew, even before the rider rides";
}

// A scene without popup pages shows no fall popup: the stalled rider's input is freed once the stall is handled,
// not held locked waiting for a popup that never comes.
TEST_F(GameModeRoutinesPlayerTest, WithoutPopupPagesTheStalledRidersInputIsFreedAtOnce)
{
    ModeForm mode;
    mode.queued = true;
    Play(ModeScene({mode}));
    // Destroyed before the run starts, since the start popup would otherwise be shown. The frame
    // that follows lets the removal take effect, which the ASSERT confirms.
    Object::Destroy(PopupManager::get_Instance()->get_gameObject());
    m_Game.RunFrames(1);
    ASSERT_FALSE(Live(PopupManager::get_Instance()));
    StartRun();
    Mode(0)->GetCurrentLevel()->endPoint.x = 1.0e6f;
    PlayerController* player = Player();
    player->get_transform()->set_position(Vector3(20.0f, 0.0f, 0.0f));
    player->state = 6;
    player->board->crashedByTerrain = true;
    m_Game.RunFrames(1);
    ASSERT_TRUE(List()->monitorRunning);
    // The lock is set to 100 and may have run down a little, so the check leaves some room instead
    // of asking for the exact value.
    EXPECT_GT(player->board->actionLockTimer, 90.0f) << "locked while the stall is timed";
    // The limit of 120 frames is far below RunUntil's usual 600, so a lock that merely ran down
    // over a long time would not pass for one that was freed.
    ASSERT_TRUE(RunUntil([player] { return player->board->actionLockTimer <= 0.0f; }, 120))
        << "freed after the stall's half second, the lock at " << player->board->actionLockTimer;
    EXPECT_EQ(List()->currentPopup, nullptr);
    player->state = 1;
    m_Game.RunFrames(2);
    EXPECT_FALSE(List()->monitorRunning) << "riding again";
}

TEST_F(GameModeRoutinesPlayerTest, ARiderOverAGapIsRespawnedPastTheSegmentItIsOver)
{
    ModeForm mode;
    mode.queued = true;
    Play(ModeScene({mode}));
    StartRun();
    Mode(0)->GetCurrentLevel()->endPoint.x = 1.0e6f;
    PlayerController* player = Player();
    // The rider is moved by hand only after the intro and its respawning are over; otherwise they
    // could still move the rider or be taken for the respawn under test.
    ASSERT_TRUE(RunUntil([player] { return !Controller()->respawning && !player->introRunning; }, 400))
        << "the run intro flight has landed";
    player->get_transform()->set_position(Vector3(12.0f, 0.0f, 0.0f));
    player->state = 6;
    // This flag is what separates the case from a plain stall: the rider is respawned instead of
    // being shown the fall popup.
    player->overGap = true;
    player->board->crashedByTerrain = true;
    ASSERT_TRUE(RunUntil([player] { return player->respawns > 0; }));
    const int32_t index = TerrainManager::FindSegmentIndex(12.0f);
    ASSERT_NE(index, -1);
    const TerrainSegment segment = TerrainManager::get_segments()->GetSegment(index);
    // The expected point is 5 past the end of the segment under x = 12, at the height of that end,
    // so it follows from the terrain and not from the rider's own position.
    EXPECT_EQ(player->respawnPoint, Vector3(segment.endX + 5.0f, segment.endY, 0.0f));
    PopupPage* shown = List()->currentPopup;
    // The start popup may still be up or already gone; either is accepted as long as the fall
    // popup was not shown.
    EXPECT_TRUE(shown == nullptr || shown->data != Mode(0)->fallPopup) << "no fall popup over a gap";
}

TEST_F(GameModeRoutinesPlayerTest, PopupHelpersOfTheModeInProgress)
{
    ModeForm mode;
    mode.queued = true;
    // The order matters: an unlock popup item that will be marked shown, an item of another kind,
    // then two unshown unlock popup items. The right choice is therefore index 2, and index 3
    // shows that one trigger queues no more than one.
    mode.levels = {LevelForm{"", Item(4, true) + ", " + Item(3, false) + ", " + Item(4, false) + ", " + Item(4, false)}};
    SceneDocument scene = ModeScene({mode});
    scene.AddGameObject("Trigger", {SceneDocument::Script("UnlockPopupTrigger")});
    Play(scene);
    StartRun();
    GameModeLevel* level = Mode(0)->GetCurrentLevel();
    level->endPoint.x = 1.0e6f;
    // Set after the run has started, because starting the levels resets the shown marks.
    for (GameModeItem* item : *level->items)
        item->shown = item->kind == 4 && item == level->items->get_Item(0);
    Object::FindObjectOfType<UnlockPopupTrigger>()->Trigger();
    PopupManager* popups = PopupManager::get_Instance();
    ASSERT_EQ(popups->queuedItems->get_Count(), 1) << "at most one item per mode";
    EXPECT_EQ(popups->queuedItems->get_Item(0), level->items->get_Item(2)) << "the first unshown unlock popup";

    List()->ShowCurrentPopup();
    ASSERT_NE(List()->currentPopup, nullptr);
    EXPECT_EQ(List()->currentPopup->data, Mode(0)->startPopup);

    // Counted as a difference over exactly one frame: the level has four items, so four more are
    // expected, the shown one included.
    const int32_t rewards = popups->rewardPopups;
    m_Game.RunFrames(1);
    EXPECT_EQ(popups->rewardPopups - rewards, 4) << "each item of the level, every frame";

    // A position and a distance that are both not 0, so that moving the run's start to the rider
    // and clearing the distance can each be seen.
    Player()->get_transform()->set_position(Vector3(33.0f, 0.0f, 0.0f));
    RunStats::get_Instance()->run->distance = 50;
    GameModeList::RestartDistance();
    EXPECT_FLOAT_EQ(TerrainManager::get_Instance()->runStartX, 33.0f);
    EXPECT_EQ(RunStats::get_Instance()->run->distance, 0);
    // Placing the level had hidden the goal panel, so its showing now is the work of the restart.
    EXPECT_TRUE(GoalPanelShowing());
    GameModeList::PlayGoalTween();
    UITweenButton* goalTween = (*GameHUD::get_Instance()->goalTweens->buttons)[0];
    EXPECT_TRUE(goalTween->tweenId >= 0 && !goalTween->reversed) << "the goal tweens play forward";

    List()->StopAll();
    EXPECT_FALSE(List()->flagged);
}

TEST_F(GameModeRoutinesPlayerTest, AModesUnlockItemAndItsUnlockShowTheirPopupsOnceAndOnlyWhileARunIsPlayed)
{
    // Preferences outlast a scene and even the program, so they are cleared before the scene is
    // built; nothing stored by an earlier test can then affect which popups appear.
    FenraEngine::PlayerPrefs::DeleteAll();
    ModeForm first;
    first.queued = true;
    first.levels = {LevelForm{"", Item(4, false)}};
    ModeForm wingsuit;
    wingsuit.kind = 2;
    SceneDocument scene = ModeScene({first, wingsuit});
    scene.AddGameObject("Trigger", {SceneDocument::Script("UnlockPopupTrigger")});
    Play(scene);
    ModeUnlockPopups* unlocks = ModeUnlockPopups::get_Instance();
    // Gives a title only while the page still holds the data that the unlock popups put on it. A
    // page since used for another popup, or none at all, reads as an empty string.
    const auto shownTitle = [unlocks]() -> std::string {
        PopupPage* page = unlocks->current;
        return page != nullptr && page->data == unlocks->currentData && page->data != nullptr ? page->data->titleKey->ToUtf8() : "";
    };
    StartRun();
    Mode(0)->GetCurrentLevel()->endPoint.x = 1.0e6f;
    EXPECT_EQ(shownTitle(), "") << "no mode is unlocked and nothing is queued";

    Object::FindObjectOfType<UnlockPopupTrigger>()->Trigger();
    // Triggering only queues the item; the popup appears and the item is marked as shown in the
    // following frame.
    m_Game.RunFrames(1);
    EXPECT_EQ(shownTitle(), "Locked0") << "the queued item shows its mode's locked popup";
    EXPECT_TRUE(Mode(0)->GetCurrentLevel()->items->get_Item(0)->shown);
    Object::FindObjectOfType<UnlockPopupTrigger>()->Trigger();
    EXPECT_EQ(PopupManager::get_Instance()->queuedItems->get_Count(), 0) << "a shown item is not queued again";

    // Finishing unlocks the mode, which is why its own announcement is expected in the loop below.
    Mode(0)->Finish(false);
    Mode(1)->SetUnlocked(1);
    unlocks->ShowModeUnlock();
    EXPECT_EQ(shownTitle(), "Locked0") << "one popup at a time";
    unlocks->Flush();
    EXPECT_EQ(shownTitle(), "");

    // The call made in the menu must not use up an announcement, and the loop below still expects
    // the first one.
    Statics().state = State::kMenu;
    unlocks->ShowModeUnlock();
    EXPECT_EQ(shownTitle(), "") << "outside a run the unlocks wait";
    Statics().state = State::kPlaying;
    // Two modes are unlocked, so the third call finds nothing left to announce. Each popup is
    // flushed before the next call, because an open one keeps the next from showing.
    for (const char* expected : {"Unlocked0", "Unlocked2", ""})
    {
        unlocks->ShowModeUnlock();
        EXPECT_EQ(shownTitle(), expected) << "each unlocked mode is announced once, in the list's order";
        unlocks->Flush();
    }
}
}
}
