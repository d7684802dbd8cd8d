// The run statistics in scenes played by the real player: sampling every
// fifth of a second of game time from the menu's play request, the fold into
// the lifetime record at run over, the run total, zen mode, the stat kinds'
// table, the player data's defaults and its round trip through the save
// manager's keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/WeatherType.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/SaveManager.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using State = GameController::GameState;
using Script = SceneDocument;

// A controller, the statistics and their neighbours; the player at (37.6, 12.2), above y 0,
// kept there: the run intro flight waits for a launch moment after the tests.
SceneDocument StatsScene(bool withStats = true)
{
    SceneDocument scene;
    scene.AddGameObject("Bootstrap", {Script::Script("ControllerBootstrap"),
                                      Script::Script("GameController", R"("waitForLaunchDelay": 1, "launchDelay": 1000)")});
    if (withStats)
        scene.AddGameObject("Stats", {Script::Script("RunStats"), Script::Script("ScoreManager"), Script::Script("SaveManager"),
                                      Script::Script("LeaderboardManager"), Script::Script("ScreenshotShare"),
                                      Script::Script("AnalyticsEvents")});
    scene.AddGameObject("Player", {Script::Script("PlayerController", R"("speed": 14.7, "heightAboveGround": 3.9)")},
                        R"({"m_LocalPosition": {"x": 37.6, "y": 12.2, "z": 0}})");
    const auto mark = scene.AddGameObject("NewBestMark", {}, "{}", false);
    const auto toggle = scene.AddGameObject("NewBest", {Script::Script("UIToggleObject", R"("target": )" + Script::Reference(mark.gameObject))});
    scene.AddGameObject("Hud", {Script::Script("GameHUD", R"("newBestIndicator": )" + Script::Reference(toggle.components[0]))});
    const auto effectA = scene.AddGameObject("EffectA", {Script::Script("EffectPlayer")});
    const auto effectB = scene.AddGameObject("EffectB", {Script::Script("EffectPlayer")});
    scene.AddGameObject("Lighting", {Script::Script("LightingManager", R"("weathers": [{"name": "Rain"}, {"name": "Snow"}, {"name": "Fog"}])")});
    scene.AddGameObject("Effects", {Script::Script("EffectTable", R"("effects": [)" + Script::Reference(effectA.components[0]) +
                                                                      ", " + Script::Reference(effectB.components[0]) + "]")});
    return scene;
}

class RunStatsPlayerTest : public OwnPreferencesPlayerTest
{
protected:
    void Play(const SceneDocument& scene)
    {
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        RunStats::GetStatics().data = nullptr;
    }
    static GameController* Controller() { return Object::FindObjectOfType<GameController>(); }
    static StatCounter* Counter(int32_t scope, StatKind kind, int32_t index = 0)
    {
        auto* counter = orrery::New<StatCounter>();
        counter->Construct();
        counter->scope = scope;
        counter->kind = kind;
        counter->index1 = index;
        counter->index2 = index;
        return counter;
    }
    static bool NewBestShown()
    {
        return FenraEngine::GameObject::Find(orrery::String::New("NewBestMark")) != nullptr;
    }
};

TEST_F(RunStatsPlayerTest, APlayedRunIsSampledEveryFifthOfASecondAndFoldedIntoTheLifetimeRecordAtRunOver)
{
    Play(StatsScene());
    GameController* controller = Controller();
    RunStats* stats = RunStats::get_Instance();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->run->effectCounts->GetLength(), 2) << "sized to the effect table at initialisation";
    EXPECT_EQ(stats->run->weatherCounts->GetLength(), 3) << "and to the lighting manager's weather list";
    EXPECT_FALSE(stats->sampling);
    controller->SetState(State::kMenu, -1.0f);
    controller->SetState(State::kPlaying, -1.0f);
    ASSERT_TRUE(stats->sampling);
    stats->chainCount = 4;
    stats->run->stat10 = 3;

    const float start = FenraEngine::Time::get_time();
    m_Game.RunFrames(60);
    const float played = FenraEngine::Time::get_time() - start;
    RunRecord* run = stats->run;
    EXPECT_NEAR(run->time, played, 0.2f + 1e-4f) << "one interval per sample";
    EXPECT_GT(run->time, 0.5f);
    EXPECT_EQ(run->distance, 37) << "from the terrain's start x, 0 without a terrain manager";
    EXPECT_EQ(run->descent, -12) << "above y 0 the descent is negative";
    PlayerData* data = RunStats::GetData();
    EXPECT_EQ(data->bestSpeed, 14);
    EXPECT_EQ(run->maxSpeed, 14);
    EXPECT_EQ(data->bestHeight, 3);
    EXPECT_EQ(run->maxHeight, 3);
    EXPECT_EQ(data->bestStat10Gain, 3);
    EXPECT_EQ(data->bestChain, 4);

    FenraEngine::Time::set_timeScale(0.0f);
    const float pausedAt = run->time;
    m_Game.RunFrames(30);
    EXPECT_FLOAT_EQ(run->time, pausedAt) << "game time stops with the time scale";
    FenraEngine::Time::set_timeScale(1.0f);

    // Moving left of the terrain start keeps the distance at 0.
    PlayerController::get_Instance()->get_transform()->set_position({-5.0f, -30.0f, 0.0f});
    m_Game.RunFrames(15);
    EXPECT_EQ(run->distance, 0);
    EXPECT_EQ(run->descent, 30);
    run->distance = 37;
    run->coins = 3;

    const int32_t seconds = static_cast<int32_t>(run->time);
    controller->SetState(State::kCrashed, -1.0f);
    controller->SetState(State::kRunOver, -1.0f);
    const int32_t total = 37 + 30;
    EXPECT_EQ(data->totalDistance, 37);
    EXPECT_GE(data->totalTime, seconds);
    EXPECT_EQ(data->bestDistance, 37);
    EXPECT_EQ(data->bestTotal, total);
    EXPECT_EQ(ScoreManager::get_Instance()->lastRunTotal, total);
    EXPECT_TRUE(NewBestShown());
    EXPECT_TRUE(ScreenshotShare::get_Instance()->newBest);
    EXPECT_EQ(AnalyticsEvents::GetProgressionState(0), total);
    EXPECT_EQ(AnalyticsEvents::GetProgressionState(2), data->totalTime);
    EXPECT_GE(AnalyticsEvents::GetStatics().runStatsSent, 1);
    EXPECT_TRUE(SaveManager::HasSavedData()) << "the start-up's record is saved at the end of the run";

    // A run that equals the best is not a new best; with the sync switch off nothing is saved.
    SaveManager::get_Instance()->syncEnabled = false;
    FenraEngine::PlayerPrefs::DeleteAll();
    stats->FinishRun();
    EXPECT_EQ(data->totalDistance, 74);
    EXPECT_EQ(data->bestTotal, total);
    EXPECT_FALSE(NewBestShown());
    EXPECT_FALSE(ScreenshotShare::get_Instance()->newBest);
    EXPECT_FALSE(SaveManager::HasSavedData());
}

TEST_F(RunStatsPlayerTest, TheRunTotalWeighsCoinsGapsBiomesGoalsAndBankedPoints)
{
    Play(StatsScene());
    RunRecord* run = RunStats::get_Instance()->run;
    run->distance = 1500;
    run->coins = 12;
    run->gapsCleared = 2;
    run->biomesVisited = 1;
    run->goalsCompleted = 1;
    ScoreManager::get_Instance()->runPoints = 300;
    EXPECT_EQ(run->ComputeTotal(), 7920);
    EXPECT_EQ(Counter(kStatScopeRun, 32)->GetValue(), 7920);
    run->distance = 2147483647;
    EXPECT_EQ(run->ComputeTotal(), int32_t(2147483647u + 6420u)) << "32-bit wrap-around";
}

TEST_F(RunStatsPlayerTest, ZenModeCountsNothingButReadsStillWork)
{
    Play(StatsScene());
    Controller()->zenMode = true;
    RunStats* stats = RunStats::get_Instance();
    stats->run->distance = 40;
    StatCounter* coins = Counter(kStatScopeLifetime, 3);
    coins->Add(5);
    coins->Set(9);
    EXPECT_EQ(RunStats::GetData()->coins, 0);
    EXPECT_EQ(stats->run->coins, 0);
    EXPECT_EQ(Counter(kStatScopeRun, 1)->GetValue(), 40);
    stats->FinishRun();
    EXPECT_EQ(RunStats::GetData()->totalDistance, 0);
    EXPECT_EQ(RunStats::GetData()->bestTotal, 0);
}

TEST_F(RunStatsPlayerTest, EachStatKindReadsAndWritesItsFieldsInBothScopes)
{
    Play(StatsScene());
    RunStats* stats = RunStats::get_Instance();
    ScoreManager* scores = ScoreManager::get_Instance();
    const struct
    {
        const char* what;
        StatKind kind;
        std::function<int32_t()> run;
        std::function<int32_t()> lifetime;
        int32_t runGain;
        int32_t lifetimeGain;
    } cases[] = {
        {"1 distance", 1, [&] { return stats->run->distance; }, [] { return RunStats::GetData()->totalDistance; }, 1, 1},
        {"2 banked points", 2, [&] { return scores->runPoints; }, [] { return RunStats::GetData()->totalScorePoints; }, 1, 1},
        {"3 coins", 3, [&] { return stats->run->coins; }, [] { return RunStats::GetData()->coins; }, 1, 1},
        {"4 plain", 4, [&] { return stats->run->stat04; }, [] { return RunStats::GetData()->stat04; }, 1, 1},
        {"5 combo count, run only", 5, [&] { return scores->comboCount; }, [] { return 0; }, 1, 0},
        {"26 time", 26, [&] { return int32_t(stats->run->time); }, [] { return RunStats::GetData()->totalTime; }, 1, 1},
        {"28 lifetime only", 28, [] { return 0; }, [] { return RunStats::GetData()->stat28; }, 0, 1},
        {"29 weather entry", 29, [&] { return (*stats->run->weatherCounts)[1]; }, [] { return RunStats::GetData()->stat29; }, 1, 1},
        {"31 effect entry", 31, [&] { return (*stats->run->effectCounts)[1]; }, [] { return RunStats::GetData()->stat31; }, 1, 1},
        {"32 total: best total only", 32, [&] { return stats->run->distance; }, [] { return RunStats::GetData()->bestTotal; }, 0, 1},
        {"35 goals: run only", 35, [&] { return stats->run->goalsCompleted; }, [] { return 0; }, 1, 0},
        {"36 run reads with 94", 36, [&] { return stats->run->stat36; }, [] { return RunStats::GetData()->stat36; }, 1, 1},
        {"37 read-only sum", 37, [&] { return stats->run->stat12 + stats->run->stat17; }, [] { return RunStats::GetData()->stat12; }, 0, 0},
        {"44 read-only sum", 44, [&] { return stats->run->stat78; }, [] { return RunStats::GetData()->stat78; }, 0, 0},
        {"50 plain", 50, [&] { return stats->run->stat50; }, [] { return RunStats::GetData()->stat50; }, 1, 1},
        {"54 run only", 54, [&] { return stats->run->stat54; }, [] { return 0; }, 1, 0},
        {"59 shared: added twice", 59, [] { return 0; }, [] { return RunStats::GetData()->stat59; }, 0, 2},
        {"62 nothing", 62, [] { return 0; }, [] { return 0; }, 0, 0},
        {"87 biomes", 87, [&] { return stats->run->biomesVisited; }, [] { return RunStats::GetData()->biomesVisited; }, 1, 1},
        {"89 biomes of kind 1", 89, [&] { return stats->run->biomesVisitedKind1; }, [] { return RunStats::GetData()->biomesVisitedKind1; }, 1, 1},
        {"96 is no kind", 96, [] { return 0; }, [] { return 0; }, 0, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        const int32_t run = entry.run(), lifetime = entry.lifetime();
        Counter(kStatScopeRun, entry.kind, 1)->Add(1);
        EXPECT_EQ(entry.run() - run, entry.runGain);
        EXPECT_EQ(entry.lifetime() - lifetime, entry.lifetimeGain);
    }

    stats->run->stat36 = 2;
    stats->run->stat94 = 5;
    EXPECT_EQ(Counter(kStatScopeRun, 36)->GetValue(), 7);
    stats->run->time = 3.7f;
    EXPECT_EQ(Counter(kStatScopeRun, 26)->GetValue(), 3);
    Counter(kStatScopeRun, 26)->SetRunValue(5);
    EXPECT_FLOAT_EQ(stats->run->time, 5.0f);
    EXPECT_EQ(Counter(7, 1)->GetValue(), 0) << "an unknown scope reads 0";
    EXPECT_THROW(Counter(kStatScopeRun, 31, 2)->Add(1), orrery::ManagedException) << "outside the effect counters";
    EXPECT_THROW(Counter(kStatScopeRun, 29, 3)->GetValue(), orrery::ManagedException) << "outside the weather counters";
    EXPECT_EQ(Counter(kStatScopeRun, 29, 2)->GetLinkedEntry()->name->ToUtf8(), "Fog");
    EXPECT_EQ(Counter(kStatScopeRun, 31, 1)->GetLinkedAsset()->get_gameObject()->get_name()->ToUtf8(), "EffectB");
}

TEST_F(RunStatsPlayerTest, ChangeTrackingStartsFromMinusOne)
{
    Play(StatsScene());
    RunStats::get_Instance()->run->coins = 4;
    StatCounter* counter = Counter(kStatScopeRun, 3);
    EXPECT_TRUE(counter->HasChanged());
    EXPECT_FALSE(counter->HasChanged());
    EXPECT_EQ(Counter(kStatScopeRun, 3)->TakeDelta(), 5) << "without a snapshot: the value plus 1";
    StatCounter* watched = Counter(kStatScopeRun, 3);
    EXPECT_EQ(watched->Snapshot(), 4);
    watched->Add(3);
    EXPECT_EQ(watched->TakeDelta(), 3);
    EXPECT_EQ(watched->TakeDelta(), 0);
}

TEST_F(RunStatsPlayerTest, WithoutTheStatisticsServiceReadsAreZeroAndWritesAreIgnored)
{
    Play(StatsScene(false));
    StatCounter* counter = Counter(kStatScopeLifetime, 3);
    counter->Add(5);
    EXPECT_EQ(counter->GetValue(), 0);
    EXPECT_EQ(RunStats::GetData()->coins, 0);
}

TEST_F(RunStatsPlayerTest, ANewPlayerDataRecordHasItsDefaults)
{
    Play(StatsScene());
    constexpr int32_t kLimits[] = {6, 6, 5, 4};
    auto* data = orrery::New<PlayerData>();
    data->Construct();
    for (size_t i = 0; i < std::size(PlayerData::kFields); ++i)
    {
        const PlayerData::Field& field = PlayerData::kFields[i];
        SCOPED_TRACE(field.name);
        const size_t number = i + 1;
        int32_t expected = 0;
        if (number >= 9 && number <= 19)
            expected = 1;
        else if (number >= 20 && number <= 23)
            expected = kLimits[number - 20];
        else if (std::string(field.name) == "dayCount" || std::string(field.name) == "previousBiome")
            expected = -1;
        EXPECT_EQ(data->*field.member, expected);
    }
    EXPECT_EQ(std::string(PlayerData::kFields[93].name), "dayCount");
    EXPECT_EQ(std::string(PlayerData::kFields[95].name), "previousBiome");
    data->stat78 = 1, data->stat79 = 2, data->stat80 = 3, data->stat81 = 4;
    EXPECT_EQ(data->GetKind44Total(), 10);
    data->stat14 = 1, data->stat19 = 2, data->badLandings = 3, data->stat50 = 4;
    EXPECT_EQ(data->GetTotal(), 10);
}

TEST_F(RunStatsPlayerTest, ThePlayerDataRoundTripsThroughTheSaveManagersKeys)
{
    Play(StatsScene());
    SaveManager* save = SaveManager::get_Instance();
    PlayerData* data = RunStats::GetData();
    data->coins = 1234;
    data->dayCount = 17;
    data->stat95 = -3;
    data->entry009 = 0;
    save->Save();
    EXPECT_TRUE(SaveManager::HasSavedData());
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(orrery::String::New("PlayerData.coins")), 1234);

    PlayerData* loaded = save->LoadRecord(true);
    EXPECT_NE(loaded, data);
    for (const PlayerData::Field& field : PlayerData::kFields)
        EXPECT_EQ(loaded->*field.member, data->*field.member) << field.name;

    // A saved set missing some keys keeps the defaults for those fields only.
    FenraEngine::PlayerPrefs::DeleteKey(orrery::String::New("PlayerData.dayCount"));
    FenraEngine::PlayerPrefs::DeleteKey(orrery::String::New("PlayerData.entry009"));
    loaded = save->LoadRecord(true);
    EXPECT_EQ(loaded->dayCount, -1);
    EXPECT_EQ(loaded->entry009, 1);
    EXPECT_EQ(loaded->coins, 1234);
    EXPECT_EQ(loaded->stat95, -3);
}
}
}
