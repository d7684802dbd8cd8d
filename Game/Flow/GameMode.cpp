/*
 * Runs a game mode as a row of levels, each a stretch of terrain zones with goals and items.
 * StartWithIntro() queues the mode and starts the scene transition; BeginLevels() places the first
 * level, and CheckProgress() then places the next one, repeats the current one or sends the player
 * back whenever the view reaches the end of the placed stretch. From BeginLevels() to Finish() the
 * mode listens to landings and score events and passes them to the open score goals of the current
 * level. Finish() unlocks the mode, gives the weather back and either returns to the menu or lets
 * the run go on.
 */
#include "Game/Flow/GameMode.h"

#include <string>

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/ZoneSettings.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/ModeUnlockPopups.h"
#include "Game/UI/PopupManager.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;

// Put into the weather timer while a mode holds the weather; Finish() replaces it with a freshly
// sampled duration.
constexpr float kWeatherHeld = 10000.0f;
// Subscribe() and Unsubscribe() both build their delegates from these texts, so each must name its
// handler below.
constexpr const char* kTrickResultHandler = "OnTrickResult";
constexpr const char* kScoreEventHandler = "OnScoreEvent";

// An incomplete goal of score events: the goals the mode's handlers feed.
bool IsOpenScoreGoal(Goal* goal)
{
    return Live(goal) && !goal->complete && goal->kind == kScoreEventsGoal;
}

// The player data's unlock flag of a mode kind; null for a kind other than 0, 1 and 2.
int32_t* UnlockFlag(int32_t kind)
{
    // Returns the address of the flag, so that reading and writing the unlock share one mapping
    // from kind to field.
    PlayerData* data = RunStats::GetData();
    switch (kind)
    {
    case 0:
        return &data->modeUnlocked0;
    case 1:
        return &data->modeUnlocked1;
    case 2:
        return &data->modeUnlocked2;
    default:
        return nullptr;
    }
}

void StartTransition(bool resetWeatherTimers, float timeOfDay)
{
    GameController* controller = GameController::get_Instance();
    if (Live(controller))
        controller->StartCoroutine(controller->MakeTransitionRoutine(GameController::kMenu, false, resetWeatherTimers,
                                                                     false, 0.5f, timeOfDay));
}
}

void GameModeLevel::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}

void GameModeLevel::ResetItems()
{
    for (GameModeItem* item : *items)
        if (item != nullptr)
        {
            item->shown = false;
            item->counter = 0;
        }
}

void GameModeLevel::ResetGoals()
{
    for (GameModeItem* item : *items)
    {
        if (item == nullptr || item->kind != GameModeItem::kGoalItem)
            continue;
        // A linked item is pointed back at its level and its own goal is not reset; only unlinked
        // items have theirs reset.
        if (item->linkLevel)
            item->level = this;
        else if (Live(item->goal))
            item->goal->Reset(true);
    }
    for (Goal* goal : *goals)
        if (Live(goal))
            goal->Reset(true);
}

// Puts the level's zones after the terrain that exists so far and records where the stretch starts
// and ends. CheckProgress() compares the view with that end, and a respawn uses the start.
void GameModeLevel::Place()
{
    attempts += 1;
    if (GameModeList* list = GameModeList::get_Instance(); Live(list))
        list->flagged = queueFlag;
    TerrainSegmentList* segments = TerrainManager::get_segments();
    // Read before the zones are placed below. With the terrain ending at (100, -20) and segments
    // of (30, -5) and (20, -4), the start is (100, -20) and the end (150, -29). Without a segment
    // list both begin at the origin.
    const Vector3 end = segments != nullptr ? Vector3(segments->lastEndX, segments->lastEndY, 0.0f) : Vector3();
    startPoint = end;
    endPoint = end;
    for (ZoneSettings* zone : *zones)
        if (Live(zone) && zone->entries != nullptr)
            for (const TerrainSegment& segment : *zone->entries)
            {
                endPoint.x += segment.sizeX;
                endPoint.y += segment.sizeY;
            }
    TerrainManager* terrain = TerrainManager::get_Instance();
    for (ZoneSettings* zone : *zones)
        if (Live(zone) && Live(terrain))
            terrain->PlaceZone(zone);
    // The first placement after a reset is attempt 0 and never counts as a repeat. With
    // repeatEvery at 2, the items are reset on attempts 2, 4 and so on, and keep their counters in
    // between.
    if (repeatEnabled && repeatEvery > 0 && attempts > 0 && attempts % repeatEvery == 0)
        ResetItems();
    if (resetGoalsOnPlace)
        ResetGoals();
}

bool GameModeLevel::AllGoalsComplete()
{
    return Goal::AllComplete(goals, true);
}

void GameMode::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}

bool GameMode::IsUnlocked()
{
    // Only the value 1 counts as unlocked, and a kind without a flag is always locked.
    const int32_t* flag = UnlockFlag(kind);
    return flag != nullptr && *flag == 1;
}

void GameMode::SetUnlocked(int32_t value)
{
    if (!Live(RunStats::get_Instance()))
        return;
    if (int32_t* flag = UnlockFlag(kind))
        *flag = value;
}

// Needs a valid level index. Callers that may run with an empty list or an index out of range use
// FindCurrentLevel() and test for null.
GameModeLevel* GameMode::GetCurrentLevel()
{
    return levels->get_Item(levelIndex);
}

GameModeLevel* GameMode::FindCurrentLevel()
{
    return levelIndex >= 0 && levelIndex < levels->get_Count() ? levels->get_Item(levelIndex) : nullptr;
}

void GameMode::ResetLevels()
{
    queued = false;
    inProgress = false;
    levelIndex = 0;
    for (GameModeLevel* level : *levels)
        if (Live(level))
        {
            level->ResetItems();
            level->ResetGoals();
            // Place() adds one before it looks at the count, so -1 makes the first placement
            // attempt 0.
            level->attempts = -1;
        }
}

void GameMode::StartWithIntro(bool keepBiome)
{
    ResetLevels();
    queued = true;
    // Remembers the biome to go back to, and only when none is saved yet, so starting the mode
    // again does not replace it with the mode's own. From biome 2 into a mode with biome 5, 2 is
    // saved and stays saved on a restart.
    if (keepBiome)
        savedBiome = kNoSavedBiome;
    else if (category == kRunCategory && savedBiome == kNoSavedBiome)
    {
        BiomeList* biomes = BiomeList::get_Instance();
        savedBiome = Live(biomes) ? biomes->activeIndex : 0;
        RunStats::GetData()->currentBiome = biome;
    }
    if (CharacterSet* characters = CharacterSet::get_Instance(); Live(characters))
        characters->SelectCharacter(0);
    RunStats::GetData()->selectedCharacter = 0;
    GameController* controller = GameController::get_Instance();
    if (Live(controller))
        controller->zenMode = false;
    LightingManager* lighting = LightingManager::get_Instance();
    if (resetWeather)
    {
        if (Live(lighting))
        {
            lighting->weatherEnabled = false;
            lighting->weatherTimer = kWeatherHeld;
        }
        // The first argument also clears the timer of each weather entry after the reload; a time
        // of day of 0 would leave the clock as it is.
        StartTransition(true, timeOfDay);
    }
    else
        StartTransition(false, 0.0f);
}

void GameMode::BeginLevels()
{
    queued = false;
    inProgress = true;
    // Held again here, because the scene reload lies between StartWithIntro() and this call and
    // may have brought a new lighting manager.
    if (resetWeather)
        if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
        {
            lighting->weatherEnabled = false;
            lighting->weatherActive = false;
            lighting->weatherTimer = kWeatherHeld;
        }
    if (ModeUnlockPopups* popups = ModeUnlockPopups::get_Instance(); Live(popups))
        popups->Flush();
    Subscribe();
    // The same reset as in ResetLevels(), but without touching the queued and progress flags set
    // above.
    for (GameModeLevel* level : *levels)
        if (Live(level))
        {
            level->ResetItems();
            level->ResetGoals();
            level->attempts = -1;
        }
    levelIndex = 0;
    if (GameModeLevel* first = FindCurrentLevel(); Live(first))
        first->Place();
    if (category != kRunCategory)
        return;
    if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
        hud->SetGoalPanelShown(false);
    SetGameSoundState(flow_texts::kStateModePlaying);
}

// Meant to be called again and again while the mode runs. It needs a valid level index, as the
// level is used without a null test.
void GameMode::CheckProgress()
{
    GameModeLevel* level = GetCurrentLevel();
    PopupManager* popups = PopupManager::get_Instance();
    if (Live(popups))
        for (GameModeItem* item : *level->items)
            popups->ShowRewardPopup(item);
    CameraController* camera = CameraController::get_Instance();
    // The end counts as reached when the right edge of the view touches it: with the end at 150,
    // an edge at 149 does nothing and one at 150 acts. New terrain is thus added just as the old
    // stretch runs out of view.
    if (Live(camera) && level->endPoint.x <= camera->GetViewBounds().get_max().x)
    {
        if (level->AllGoalsComplete())
        {
            if (levelIndex + 1 < levels->get_Count())
            {
                levelIndex += 1;
                GetCurrentLevel()->Place();
            }
            else if (inProgress)
                Finish(false);
        }
        else if (level->advanceKind == GameModeLevel::kAdvancePlaceAgain)
            level->Place();
        else if (level->advanceKind == GameModeLevel::kAdvanceRespawn)
        {
            if (PlayerController* player = PlayerController::get_Instance(); Live(player))
                player->StartRespawn(level->startPoint);
        }
    }
    PlayerController* player = PlayerController::get_Instance();
    GameModeList* list = GameModeList::get_Instance();
    // The running flag keeps repeated checks from starting a second monitor beside the first.
    if (Live(player) && Live(list) && player->get_transform()->get_position().x > 10.0f && !list->monitorRunning &&
        (player->state == 0 || player->state == 6))
        list->StartCoroutine(Text(GameModeList::kMonitorRoutine));
}

void GameMode::Finish(bool toMenu)
{
    if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
    {
        lighting->weatherEnabled = true;
        lighting->weatherTimer = lighting->weatherDuration.Sample();
    }
    SetUnlocked(1);
    inProgress = false;
    Unsubscribe();
    GameModeList* list = GameModeList::get_Instance();
    if (Live(list))
        list->flagged = false;
    // Modes of other categories end here; the biome, the menu and the finishing sounds concern run
    // modes only.
    if (category != kRunCategory)
        return;
    BiomeList* biomes = BiomeList::get_Instance();
    // Without a live biome list the saved biome stands in for the current one, so the comparison
    // below finds no difference.
    const int32_t current = Live(biomes) ? biomes->activeIndex : savedBiome;
    // A differing biome overrides the caller's choice: with 2 saved and 5 active, even
    // Finish(false) after the last level stores 2 again and goes to the menu.
    if (savedBiome != kNoSavedBiome && savedBiome != current)
    {
        FenraEngine::Debug::LogError(Text(std::string(flow_texts::kModeBiomeMismatch) + std::to_string(savedBiome) +
                                          " / " + std::to_string(current)));
        RunStats::GetData()->currentBiome = savedBiome;
        savedBiome = kNoSavedBiome;
        toMenu = true;
    }
    GameController* controller = GameController::get_Instance();
    if (toMenu)
    {
        if (Live(controller))
            controller->StartCoroutine(
                controller->MakeTransitionRoutine(GameController::kMenu, controller->zenMode, false, false, 0.5f, 0.0f));
        return;
    }
    if (PlayerController* player = PlayerController::get_Instance(); Live(player))
        player->ApplyLookOptions(true);
    // The run goes on as a run of its own: its distance counts from here, under its goal panel.
    GameModeList::RestartDistance();
    SetGameSoundState(flow_texts::kStateModeFinished);
    PostGameSound(flow_texts::kEventModeFinished, Live(list) ? list->get_gameObject() : nullptr);
}

void GameMode::Subscribe()
{
    PlayerController::add_onLandingEvaluated(
        MethodDelegate<PlayerController::LandingHandler>(this, kTrickResultHandler, 1));
    ScoreManager::add_ScoreEventAdded(MethodDelegate<ScoreEventCallback>(this, kScoreEventHandler, 1));
}

// No delegate is kept from Subscribe(), so removal relies on new ones matching by mode and handler
// text.
void GameMode::Unsubscribe()
{
    PlayerController::remove_onLandingEvaluated(
        MethodDelegate<PlayerController::LandingHandler>(this, kTrickResultHandler, 1));
    ScoreManager::remove_ScoreEventAdded(MethodDelegate<ScoreEventCallback>(this, kScoreEventHandler, 1));
}

void GameMode::OnScoreEvent(ScoreEvent* scoreEvent)
{
    GameModeLevel* level = FindCurrentLevel();
    if (level == nullptr)
        return;
    // Goals are tested one by one as they are fed, so one that is already complete gets no further
    // events.
    for (Goal* goal : *level->goals)
        if (IsOpenScoreGoal(goal))
            goal->OnScoreEvent(scoreEvent);
    for (GameModeItem* item : *level->items)
        if (item != nullptr && item->kind == GameModeItem::kGoalItem && IsOpenScoreGoal(item->goal))
            item->goal->OnScoreEvent(scoreEvent);
}

void GameMode::OnTrickResult(bool result)
{
    GameModeLevel* level = FindCurrentLevel();
    if (level == nullptr)
        return;
    for (Goal* goal : *level->goals)
        if (IsOpenScoreGoal(goal))
        {
            goal->OnComboChanged(result, 0, 0);
            // A failed result wipes the progress of the level's own goals after they have been
            // told of it. Goals held by items, below, are told but not reset here.
            if (!result)
                goal->Reset(true);
        }
    for (GameModeItem* item : *level->items)
    {
        // The goal is tested before the log line, which reads its name. The log covers items of
        // every kind that carry a goal, while only goal items are fed.
        if (item == nullptr || !Live(item->goal))
            continue;
        FenraEngine::Debug::Log(Text(std::string(flow_texts::kModeItemGoal) + item->goal->get_name()->ToUtf8()));
        if (item->kind == GameModeItem::kGoalItem && IsOpenScoreGoal(item->goal))
            item->goal->OnComboChanged(result, 0, 0);
    }
}
}
