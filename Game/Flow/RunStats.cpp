/*
 * Keeps the current run's record and the player's lifetime data in step with play. Initialize,
 * reached from Start and from each scene load while the component is enabled, makes a new record
 * and leaves sampling off until StartSampling is called. Sample then reads the player at a fixed
 * interval into the record and the bests, and FinishRun adds the record to the lifetime data
 * before handing the results on. The record belongs to the instance, while the player data is
 * static and is fetched through GetData.
 */
#include "Game/Flow/RunStats.h"

#include <algorithm>

#include "Game/Flow/GoalManager.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/Live.h"
#include "Game/Util/WrappingMath.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/RunResultsPanel.h"
#include "Game/UI/UIToggleObject.h"
#include "Game/World/EffectTable.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using SceneManager = FenraEngine::SceneManagement::SceneManager;

constexpr const char* kSampleMethod = "Sample";

int32_t LengthOrZero(orrery::Array* array)
{
    return array == nullptr ? 0 : array->GetLength();
}
}

PlayerData* RunStats::GetData()
{
    // A reference to the static slot, so that the assignment below stores the new data for later
    // callers too.
    PlayerData*& data = GetStatics().data;
    if (data == nullptr)
    {
        data = orrery::New<PlayerData>();
        data->Construct();
    }
    return data;
}

void RunStats::Construct()
{
    // The defaults come first because they create the record that the next line constructs.
    SetContentDefaults();
    run->Construct();
    Singleton::Construct();
}

SceneManager::LoadedHandler* RunStats::SceneLoadedHandler()
{
    // The method is found by its name and its two parameters, so a rename has to change this
    // string as well. Each call builds a new delegate, so the removal in OnDisable relies on
    // delegates comparing by target and method.
    return MethodDelegate<SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void RunStats::OnEnable()
{
    SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void RunStats::OnDisable()
{
    SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void RunStats::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    Initialize();
}

void RunStats::Initialize()
{
    player = Live(PlayerController::get_Instance());
    playerTransform = player != nullptr ? player->get_transform() : nullptr;
    run = orrery::New<RunRecord>();
    run->Construct();
    if (GoalManager* goals = Live(GoalManager::get_Instance()))
        goals->PrepareCurrentLevel();
    LightingManager* lighting = Live(LightingManager::get_Instance());
    EffectTable* effects = Live(EffectTable::get_Instance());
    run->weatherCounts = orrery::ArrayOf<int32_t>::New(lighting != nullptr ? LengthOrZero(lighting->weathers) : 0);
    run->effectCounts = orrery::ArrayOf<int32_t>::New(effects != nullptr ? LengthOrZero(effects->effects) : 0);
    // The sampling flag outlives a scene load, so without this StartSampling would return early in
    // the new scene.
    StopSampling();
}

void RunStats::StartSampling()
{
    // A second repeating call would run Sample twice per interval and make the run's time pass at
    // double speed.
    if (sampling)
        return;
    sampling = true;
    InvokeRepeating(Text(kSampleMethod), sampleInterval, sampleInterval);
}

void RunStats::StopSampling()
{
    sampling = false;
    CancelInvoke(Text(kSampleMethod));
}

void RunStats::Sample()
{
    PlayerData* data = GetData();
    run->time += sampleInterval;
    // Without a player only the time runs on.
    if (player == nullptr || !Live(playerTransform))
        return;
    const FenraEngine::Vector3 position = playerTransform->get_position();
    TerrainManager* terrain = Live(TerrainManager::get_Instance());
    const int32_t startX = terrain != nullptr ? static_cast<int32_t>(terrain->startPoint.x) : 0;
    // Both positions lose their fraction before the subtraction: 153.9 with a start at 10.5 gives
    // 153 - 10 = 143. Behind the start the distance stays 0.
    run->distance = std::max(WrappingSubtract(static_cast<int32_t>(position.x), startX), 0);
    run->descent = -static_cast<int32_t>(position.y);
    const int32_t speed = static_cast<int32_t>(player->speed);
    data->bestSpeed = std::max(data->bestSpeed, speed);
    run->maxSpeed = std::max(run->maxSpeed, speed);
    const int32_t height = static_cast<int32_t>(player->heightAboveGround);
    data->bestHeight = std::max(data->bestHeight, height);
    run->maxHeight = std::max(run->maxHeight, height);
    // Growth of stat10 since the previous sample, not over the whole run: going from 3 to 7
    // between two samples is a gain of 4.
    const int32_t gain = WrappingSubtract(run->stat10, lastStat10);
    if (gain > data->bestStat10Gain)
        data->bestStat10Gain = gain;
    lastStat10 = run->stat10;
    if (chainCount > data->bestChain)
        data->bestChain = chainCount;
}

void RunStats::FinishRun()
{
    // In zen mode nothing below happens, so the run isn't counted and the results panel isn't
    // shown from here.
    if (IsZenModeOn())
        return;
    ++finishedRuns;
    PlayerData* data = GetData();
    data->totalDistance = WrappingAdd(data->totalDistance, run->distance);
    data->totalDescent = WrappingAdd(data->totalDescent, run->descent);
    AnalyticsEvents::SetProgressionState(2, 0, static_cast<int32_t>(run->time));
    data->totalTime = WrappingAdd(data->totalTime, static_cast<int32_t>(run->time));
    AnalyticsEvents::SetProgressionState(0, 0, run->ComputeTotal());
    const int32_t total = run->ComputeTotal();
    if (ScoreManager* scores = Live(ScoreManager::get_Instance()))
        scores->lastRunTotal = total;
    if (run->distance > data->bestDistance)
        data->bestDistance = run->distance;
    // Has to be decided before bestTotal is overwritten. Equalling the old best doesn't count as a
    // new one.
    const bool newBest = total > data->bestTotal;
    GameHUD* hud = Live(GameHUD::get_Instance());
    if (hud != nullptr && Live(hud->newBestIndicator))
        hud->newBestIndicator->SetShown(newBest);
    if (ScreenshotShare* share = Live(ScreenshotShare::get_Instance()))
        share->newBest = newBest;
    if (newBest)
        data->bestTotal = total;
    if (LeaderboardManager* leaderboards = Live(LeaderboardManager::get_Instance()))
        leaderboards->ReportScores(total, run->distance, run->bestComboPoints);
    // Saving comes after the totals and bests are updated, so that they already include this run.
    if (SaveManager* save = Live(SaveManager::get_Instance()); save != nullptr && save->syncEnabled)
        save->Save();
    AnalyticsEvents::SendRunStats();
    if (RunResultsPanel* results = Live(RunResultsPanel::get_Instance()))
        results->SetShown(true);
}
}

namespace Game
{
int32_t RunRecord::ComputeTotal()
{
    ScoreManager* scores = ScoreManager::get_Instance();
    const uint32_t runPoints = Live(scores) ? static_cast<uint32_t>(scores->runPoints) : 0u;
    // 1500 distance, 20 coins, 3 gaps, 2 biomes, 1 goal and 450 run points give 1500 + 200 + 3000
    // + 6000 + 450 = 11150. The sum is unsigned because signed overflow would be undefined. Points
    // of a combo not yet committed are not in runPoints and don't count.
    const uint32_t total = static_cast<uint32_t>(distance) + 10u * static_cast<uint32_t>(coins) +
                           1000u * static_cast<uint32_t>(gapsCleared) +
                           2000u * (static_cast<uint32_t>(biomesVisited) + static_cast<uint32_t>(goalsCompleted)) + runPoints;
    return static_cast<int32_t>(total);
}

void RunStats::AddCollectedItem()
{
    if (IsZenModeOn())
        return;
    if (run != nullptr)
        run->coins = WrappingAdd(run->coins, 1);
    PlayerData* data = GetData();
    data->coins = WrappingAdd(data->coins, 1);
}
}
