#include "Game/Flow/GameMode.h"

#include <string>

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/NamedMembers.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ZoneSettings.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/UIPages.h"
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

constexpr int32_t kScoreGoalType = 1;
constexpr float kWeatherHeld = 10000.0f;
constexpr const char* kTrickResultHandler = "OnTrickResult";

// The goals' own members, called where the goal class has them.
struct GoalCalls
{
    static bool IsOpenScoreGoal(Goal* goal)
    {
        if (!Present(goal))
            return false;
        bool* complete = FieldByName<bool>(goal, "complete", orrery::kTypeBoolean);
        int32_t* type = FieldByName<int32_t>(goal, "type", orrery::kTypeI4);
        return complete != nullptr && type != nullptr && !*complete && *type == kScoreGoalType;
    }
    static void Reset(Goal* goal, bool keepProgress)
    {
        static const orrery::Method* method = MethodByName(orrery::ClassOf<Goal>(), "Reset", 1);
        void* arguments[] = {&keepProgress};
        if (method != nullptr && Present(goal))
            method->invoker(method, goal, arguments);
    }
    static void OnScoreEvent(Goal* goal, orrery::Object* scoreEvent)
    {
        static const orrery::Method* method = MethodByName(orrery::ClassOf<Goal>(), "OnScoreEvent", 1);
        void* arguments[] = {scoreEvent};
        if (method != nullptr)
            method->invoker(method, goal, arguments);
    }
    static void OnComboChanged(Goal* goal, bool committed)
    {
        static const orrery::Method* method = MethodByName(orrery::ClassOf<Goal>(), "OnComboChanged", 3);
        int32_t multiplier = 0;
        int32_t points = 0;
        void* arguments[] = {&committed, &multiplier, &points};
        if (method != nullptr)
            method->invoker(method, goal, arguments);
    }
    // An empty list is complete; a goal class without the check completes nothing.
    static bool AllComplete(orrery::ArrayOf<Goal*>* goals)
    {
        if (goals == nullptr || goals->GetLength() == 0)
            return true;
        static const orrery::Method* method = MethodByName(orrery::ClassOf<Goal>(), "AllComplete", 2);
        bool evaluate = true;
        void* arguments[] = {goals, &evaluate};
        return method != nullptr && orrery::Unbox<bool>(method->invoker(method, nullptr, arguments));
    }
};

// The player data's flag of a mode kind: "modeUnlocked0" .. "modeUnlocked2".
int32_t* UnlockFlag(int32_t kind)
{
    if (kind < 0 || kind > 2)
        return nullptr;
    return FieldByName<int32_t>(RunStats::GetData(), "modeUnlocked" + std::to_string(kind), orrery::kTypeI4);
}

void SetDataField(const char* name, int32_t value)
{
    if (int32_t* field = FieldByName<int32_t>(RunStats::GetData(), name, orrery::kTypeI4))
        *field = value;
}

void StartTransition(bool resetWeatherTimers, float timeOfDay)
{
    GameController* controller = GameController::get_Instance();
    if (Present(controller))
        controller->StartCoroutine(controller->MakeTransitionRoutine(GameController::kMenu, false, resetWeatherTimers,
                                                                     false, 0.5f, timeOfDay));
}
}

void GameModeLevel::Construct()
{
    attempts = -1;
    repeatEnabled = true;
    resetGoalsOnPlace = true;
    items = orrery::List<GameModeItem*>::New();
    goals = orrery::ArrayOf<Goal*>::New(0);
    zones = orrery::List<ZoneSettings*>::New();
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
        if (item->linkLevel)
            item->level = this;
        else if (Present(item->goal))
            GoalCalls::Reset(item->goal, true);
    }
    for (Goal* goal : *goals)
        GoalCalls::Reset(goal, true);
}

void GameModeLevel::Place()
{
    attempts += 1;
    if (GameModeList* list = GameModeList::get_Instance(); Present(list))
        list->flagged = queueFlag;
    TerrainSegmentList* segments = TerrainManager::get_segments();
    const Vector3 end = segments != nullptr ? Vector3(segments->lastEndX, segments->lastEndY, 0.0f) : Vector3();
    startPoint = end;
    endPoint = end;
    for (ZoneSettings* zone : *zones)
        if (Present(zone) && zone->entries != nullptr)
            for (const TerrainSegment& segment : *zone->entries)
            {
                endPoint.x += segment.sizeX;
                endPoint.y += segment.sizeY;
            }
    TerrainManager* terrain = TerrainManager::get_Instance();
    for (ZoneSettings* zone : *zones)
        if (Present(zone) && Present(terrain))
            terrain->PlaceZone(zone);
    if (repeatEnabled && repeatEvery > 0 && attempts > 0 && attempts % repeatEvery == 0)
        ResetItems();
    if (resetGoalsOnPlace)
        ResetGoals();
}

bool GameModeLevel::AllGoalsComplete()
{
    return GoalCalls::AllComplete(goals);
}

void GameMode::Construct()
{
    resetWeather = true;
    timeOfDay = 35.0f;
    savedBiome = kNoSavedBiome;
    levels = orrery::List<GameModeLevel*>::New();
    ScriptableObject::Construct();
}

bool GameMode::IsUnlocked()
{
    const int32_t* flag = UnlockFlag(kind);
    return flag != nullptr && *flag == 1;
}

void GameMode::SetUnlocked(int32_t value)
{
    if (!Present(RunStats::get_Instance()))
        return;
    if (int32_t* flag = UnlockFlag(kind))
        *flag = value;
}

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
        if (Present(level))
        {
            level->ResetItems();
            level->ResetGoals();
            level->attempts = -1;
        }
}

void GameMode::StartWithIntro(bool keepBiome)
{
    ResetLevels();
    queued = true;
    if (keepBiome)
        savedBiome = kNoSavedBiome;
    else if (category == kRunCategory && savedBiome == kNoSavedBiome)
    {
        BiomeList* biomes = BiomeList::get_Instance();
        savedBiome = Present(biomes) ? biomes->activeIndex : 0;
        RunStats::GetData()->currentBiome = biome;
    }
    if (CharacterSet* characters = CharacterSet::get_Instance(); Present(characters))
        characters->SelectCharacter(0);
    SetDataField("selectedCharacter", 0);
    GameController* controller = GameController::get_Instance();
    if (Present(controller))
        controller->zenMode = false;
    LightingManager* lighting = LightingManager::get_Instance();
    if (resetWeather)
    {
        if (Present(lighting))
        {
            lighting->weatherEnabled = false;
            lighting->weatherCountdown = kWeatherHeld;
        }
        StartTransition(true, timeOfDay);
    }
    else
        StartTransition(false, 0.0f);
}

void GameMode::BeginLevels()
{
    queued = false;
    inProgress = true;
    if (resetWeather)
        if (LightingManager* lighting = LightingManager::get_Instance(); Present(lighting))
        {
            lighting->weatherEnabled = false;
            lighting->weatherActive = false;
            lighting->weatherCountdown = kWeatherHeld;
        }
    if (ModeUnlockPopups* popups = ModeUnlockPopups::get_Instance(); Present(popups))
        popups->Flush();
    Subscribe();
    for (GameModeLevel* level : *levels)
        if (Present(level))
        {
            level->ResetItems();
            level->ResetGoals();
            level->attempts = -1;
        }
    levelIndex = 0;
    if (GameModeLevel* first = FindCurrentLevel(); Present(first))
        first->Place();
    if (category != kRunCategory)
        return;
    if (GameHUD* hud = GameHUD::get_Instance(); Present(hud))
        hud->SetGoalPanelShown(false);
    SetGameSoundState(flow_texts::kStateModePlaying);
}

void GameMode::CheckProgress()
{
    GameModeLevel* level = GetCurrentLevel();
    PopupManager* popups = PopupManager::get_Instance();
    if (Present(popups))
        for (GameModeItem* item : *level->items)
            popups->ShowRewardPopup(item);
    CameraController* camera = CameraController::get_Instance();
    if (Present(camera) && level->endPoint.x <= camera->GetViewBounds().get_max().x)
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
            if (PlayerController* player = PlayerController::get_Instance(); Present(player))
                player->StartRespawn(level->startPoint);
        }
    }
    PlayerController* player = PlayerController::get_Instance();
    GameModeList* list = GameModeList::get_Instance();
    if (Present(player) && Present(list) && player->get_transform()->get_position().x > 10.0f && !list->monitorRunning &&
        (player->state == 0 || player->state == 6))
        list->StartCoroutine(Text(GameModeList::kMonitorRoutine));
}

void GameMode::Finish(bool toMenu)
{
    if (LightingManager* lighting = LightingManager::get_Instance(); Present(lighting))
    {
        lighting->weatherEnabled = true;
        lighting->weatherCountdown = lighting->weatherInterval.Sample();
    }
    SetUnlocked(1);
    inProgress = false;
    Unsubscribe();
    GameModeList* list = GameModeList::get_Instance();
    if (Present(list))
        list->flagged = false;
    if (category != kRunCategory)
        return;
    BiomeList* biomes = BiomeList::get_Instance();
    const int32_t current = Present(biomes) ? biomes->activeIndex : savedBiome;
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
        if (Present(controller))
            controller->StartCoroutine(
                controller->MakeTransitionRoutine(GameController::kMenu, controller->zenMode, false, false, 0.5f, 0.0f));
        return;
    }
    if (PlayerController* player = PlayerController::get_Instance(); Present(player))
        player->ApplyLookOptions(true);
    SetGameSoundState(flow_texts::kStateModeFinished);
    PostGameSound(flow_texts::kEventModeFinished, Present(list) ? list->get_gameObject() : nullptr);
}

void GameMode::Subscribe()
{
    PlayerController::add_onLandingEvaluated(
        MethodDelegate<PlayerController::LandingHandler>(this, kTrickResultHandler, 1));
}

void GameMode::Unsubscribe()
{
    PlayerController::remove_onLandingEvaluated(
        MethodDelegate<PlayerController::LandingHandler>(this, kTrickResultHandler, 1));
}

void GameMode::OnScoreEvent(orrery::Object* scoreEvent)
{
    GameModeLevel* level = FindCurrentLevel();
    if (level == nullptr)
        return;
    for (Goal* goal : *level->goals)
        if (GoalCalls::IsOpenScoreGoal(goal))
            GoalCalls::OnScoreEvent(goal, scoreEvent);
    for (GameModeItem* item : *level->items)
        if (item != nullptr && item->kind == GameModeItem::kGoalItem && GoalCalls::IsOpenScoreGoal(item->goal))
            GoalCalls::OnScoreEvent(item->goal, scoreEvent);
}

void GameMode::OnTrickResult(bool result)
{
    GameModeLevel* level = FindCurrentLevel();
    if (level == nullptr)
        return;
    for (Goal* goal : *level->goals)
        if (GoalCalls::IsOpenScoreGoal(goal))
        {
            GoalCalls::OnComboChanged(goal, result);
            if (!result)
                GoalCalls::Reset(goal, true);
        }
    for (GameModeItem* item : *level->items)
    {
        if (item == nullptr || !Present(item->goal))
            continue;
        FenraEngine::Debug::Log(Text(std::string(flow_texts::kModeItemGoal) + item->goal->get_name()->ToUtf8()));
        if (item->kind == GameModeItem::kGoalItem && GoalCalls::IsOpenScoreGoal(item->goal))
            GoalCalls::OnComboChanged(item->goal, result);
    }
}
}
