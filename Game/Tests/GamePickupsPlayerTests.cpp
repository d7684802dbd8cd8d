// The built game's pickups met on a run, through the real start-up and the player's frame: the item spawner places
// coins along the ground and in the coin patterns of the stretches that carry them, gems and boosts; the rider
// collects those within reach, and each one counts in the run's record and the player's.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Classes/InputScript.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/UI/SmallComponents.h"
#include "Game/Util/Easing.h"
#include "Game/Util/Live.h"
#include "Game/World/EffectTable.h"
#include "Game/World/ItemObject.h"
#include "Game/World/Item.h"
#include "Game/World/ItemPattern.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using FenraEngine::Vector3;
using State = GameController::GameState;

constexpr int32_t kGem = 1;
constexpr int32_t kBoost = 2;

int32_t StateNow() { return GameController::GetStatics().state; }

// Farther than a frame's pull takes a pickup.
constexpr float kReplaced = 3.0f;

// The run's and the player's figures the pickups add to (the content's gems count in statistic 67, its boosts in 68).
struct PickupFigures
{
    int32_t runCoins, runPickups, runGems, runBoosts, coins, gems, boosts;

    static PickupFigures Now()
    {
        const RunRecord* run = RunStats::get_Instance()->run;
        const PlayerData* data = RunStats::GetData();
        return {run->coins, run->stat04, run->stat67, run->stat68, data->coins, data->stat67, data->stat68};
    }
};

// A stretch of terrain whose segment carries an item pattern.
struct PatternStretch
{
    float endX, endY;
    ItemPattern* pattern;
};

struct Placement
{
    int32_t kind;
    // Where it was placed, and where it was last seen.
    Vector3 at, last;
    bool collected = false;
};

class GamePickupsPlayerTest : public ManualMixingPlayerTest
{
protected:
    bool RunUntilState(int32_t state, int limit)
    {
        for (int i = 0; i < limit && StateNow() != state; ++i)
            m_Game.RunFrames(1);
        return StateNow() == state;
    }
    // The first line's event fed before the next frame and the second's before the one after; both frames run.
    void Press(const std::string& first, const std::string& second)
    {
        const int base = m_Game.FrameCount();
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(std::to_string(base + 1) + " " + first + std::to_string(base + 2) + " " + second, error))
            << error;
        m_Game.RunFrames(2, script);
    }
    void TapPlay()
    {
        Press("touch began 0 640 510\n", "touch ended 0 640 510\n");
        m_Game.RunFrames(1);
    }

    // One frame: new placements of the pool's pickups are recorded, and every pickup collected in the frame is
    // checked against what the frame added to the figures. A rider that has come to a stop pushes off again
    // (a tap of space) once its controls are back.
    void RideOneFrame()
    {
        const PickupFigures before = PickupFigures::Now();
        PlayerController* player = PlayerController::get_Instance();
        if (player->state == BoardState::Stopped && player->board->actionLockTimer <= 0.0f && player->speed < 0.5f)
            Press("key down space\n", "key up space\n");
        else
            m_Game.RunFrames(1);
        int32_t collected[3] = {0, 0, 0};
        for (RandomTriggerEntry* entry : *EffectTable::GetStatics().registry)
        {
            if (!Live(entry->gameObject) || !entry->gameObject->get_activeSelf())
                continue;
            RandomTrigger* pickup = entry->trigger;
            const Vector3 at = entry->transform->get_position();
            // The pool hands a copy out again far from where it was; a pull moves it a little at a time.
            auto found = m_Current.find(pickup);
            if (found == m_Current.end() || Vector3::Distance(m_Placements[found->second].last, at) > kReplaced)
            {
                m_Current[pickup] = m_Placements.size();
                m_Placements.push_back({pickup->kind, at, at});
                found = m_Current.find(pickup);
            }
            Placement& placement = m_Placements[found->second];
            placement.last = at;
            if (pickup->collected && !placement.collected)
            {
                placement.collected = true;
                collected[pickup->kind] += 1;
                EXPECT_FALSE((*pickup->hideOnCollect)[0]->get_activeSelf()) << "its picture is hidden";
            }
        }
        const PickupFigures after = PickupFigures::Now();
        EXPECT_EQ(after.runCoins - before.runCoins, collected[RandomTrigger::kCoin]);
        EXPECT_EQ(after.runPickups - before.runPickups, collected[RandomTrigger::kCoin]);
        EXPECT_EQ(after.coins - before.coins, collected[RandomTrigger::kCoin]) << "the player's balance";
        EXPECT_EQ(after.runGems - before.runGems, collected[kGem]);
        EXPECT_EQ(after.gems - before.gems, collected[kGem]);
        EXPECT_EQ(after.runBoosts - before.runBoosts, collected[kBoost]);
        EXPECT_EQ(after.boosts - before.boosts, collected[kBoost]);
        WatchPatternStretches();
    }
    void WatchPatternStretches()
    {
        TerrainSegmentList* list = TerrainManager::get_segments();
        for (int32_t i = 0; list != nullptr && i <= list->current; ++i)
        {
            const TerrainSegment& segment = list->segments->At(i);
            if (segment.hasPattern && segment.pattern != nullptr && !m_Stretches.contains(segment.serial))
                m_Stretches[segment.serial] = {segment.endX, segment.endY, segment.pattern};
        }
    }
    // The placements of the cells of one of the stretch's presets, when every cell of it holds a coin.
    std::vector<const Placement*> PatternCoins(const PatternStretch& stretch) const
    {
        const ItemPattern* pattern = stretch.pattern;
        for (ItemPatternPreset* preset : *pattern->category->presets)
        {
            const ItemPatternElement* element = (*preset->elements)[0];
            const int32_t steps = element->includeEnd ? element->count - 1 : element->count;
            const Vector3 lift = element->item->spawnOffset.value;
            std::vector<const Placement*> cells;
            for (int32_t i = 0; i < element->count; ++i)
            {
                const float x = stretch.endX + pattern->offset.x + element->offset.x + element->length / steps * i;
                const float y = stretch.endY + pattern->offset.y + element->offset.y +
                                Easing::Evaluate(element->easing, 0.0f, element->height, float(i), float(steps)) + lift.y;
                for (const Placement& placement : m_Placements)
                    if (placement.kind == RandomTrigger::kCoin && std::fabs(placement.at.x - x) < 0.01f &&
                        std::fabs(placement.at.y - y) < 0.01f)
                    {
                        cells.push_back(&placement);
                        break;
                    }
            }
            if (cells.size() == size_t(element->count))
                return cells;
        }
        return {};
    }

    std::vector<Placement> m_Placements;
    std::map<RandomTrigger*, size_t> m_Current;
    std::map<int32_t, PatternStretch> m_Stretches;
};

// A new player's first run (its crashes are caught, so it rides on, pushing off again where it stops) from the menu's play button past the first
// stretch that carries coin patterns: coins along the ground and in a pattern's cells are met and collected within
// reach, gems are placed along the way; each collection (of whatever kind) counts at once in the run and in the
// player's figures, and posts its sound from the game's bank.
TEST_F(GamePickupsPlayerTest, AFirstRunCollectsTheCoinsAlongTheGroundAndInItsPatternsAndCountsEachPickup)
{
    LogCapture log;
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kMenu, 900));
    m_Game.RunFrames(30);
    const PickupFigures start = PickupFigures::Now();
    TapPlay();
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30)) << "the play button starts the run";

    FenraEngine::Transform* rider = PlayerController::get_Instance()->get_transform();
    const auto passedAPatternStretch = [&] {
        for (const auto& [serial, stretch] : m_Stretches)
            if (rider->get_position().x > stretch.endX + 10.0f)
                return true;
        return false;
    };
    for (int i = 0; i < 4000 && StateNow() == State::kPlaying && !passedAPatternStretch(); ++i)
        RideOneFrame();
    ASSERT_EQ(StateNow(), State::kPlaying);
    ASSERT_TRUE(passedAPatternStretch()) << "the run reaches a stretch with a coin pattern";

    int32_t coins = 0, gems = 0, gemsPlaced = 0;
    for (const Placement& placement : m_Placements)
    {
        coins += placement.kind == RandomTrigger::kCoin && placement.collected;
        gems += placement.kind == kGem && placement.collected;
        gemsPlaced += placement.kind == kGem;
    }
    EXPECT_GT(coins, 10) << "coins along the ground";
    EXPECT_GT(gemsPlaced, 0) << "gems along the run";
    const PickupFigures end = PickupFigures::Now();
    EXPECT_EQ(end.runCoins, coins);
    EXPECT_EQ(end.coins - start.coins, coins);
    EXPECT_EQ(end.runGems, gems);

    const PatternStretch& first = m_Stretches.begin()->second;
    EXPECT_EQ(first.pattern->category->get_name()->ToUtf8(), "Coin Patterns");
    const std::vector<const Placement*> cells = PatternCoins(first);
    ASSERT_FALSE(cells.empty()) << "every cell of one of the category's presets holds a coin";
    int32_t collectedCells = 0;
    for (const Placement* cell : cells)
        collectedCells += cell->collected;
    EXPECT_GT(collectedCells, 0) << "the rider collects the pattern's coins within reach";

    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_EQ(entry.message.find("was not posted"), std::string::npos) << entry.message;
}

// The coins' item entry takes its run length from the level's distance-ramped count: the start range where the
// run begins, the end range from the ramp's distance on.
TEST_F(GamePickupsPlayerTest, TheCoinRunsLengthenWithTheDistanceRidden)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kMenu, 900));
    DistanceRampedCount* ramp = DistanceRampedCount::get_Instance();
    ASSERT_TRUE(Live(ramp));
    ItemEntry* coins = nullptr;
    for (Item* item : *ItemSpawner::get_Instance()->items)
        if (item->get_name()->ToUtf8() == "Coins")
            coins = (*item->entries)[0];
    ASSERT_NE(coins, nullptr);
    ASSERT_TRUE(coins->rampRunLengthWithDistance);
    FenraEngine::Transform* player = PlayerController::get_Instance()->get_transform();
    for (const float x : {0.0f, ramp->rampDistance})
    {
        SCOPED_TRACE(x);
        player->set_position(Vector3(x, 0.0f, 0.0f));
        const RandomizedInt& expected = x > 0.0f ? ramp->endRange : ramp->startRange;
        const RandomizedInt length = coins->GetRunLength();
        EXPECT_EQ(length.value, expected.value);
        EXPECT_EQ(length.length, expected.length);
    }
    EXPECT_LT(ramp->startRange.value, ramp->endRange.value) << "longer runs later";
}
}
}
