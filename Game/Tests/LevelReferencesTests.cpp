// The game's own data folder booted by the real start-up: the references
// between level1's behaviours load whichever of two objects the scene file
// holds first (a biome area's transitions name areas and tiles stored after it).
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/World/BiomeArea.h"
#include "Game/World/BiomeList.h"

namespace Game
{
namespace
{
class LevelReferencesPlayerTest : public ManualMixingPlayerTest
{
};

TEST_F(LevelReferencesPlayerTest, EveryBiomeTransitionNamesAnotherAreaAndItsTile)
{
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    ASSERT_TRUE(m_Game.Start());
    BiomeList* list = nullptr;
    for (int frame = 0; frame < 600 && list == nullptr; ++frame)
    {
        m_Game.RunFrames(1);
        list = BiomeList::get_Instance();
    }
    ASSERT_NE(list, nullptr) << "level1 loads";
    BiomeArea** areas = list->areas->m_Items->Data();
    const int32_t areaCount = list->areas->get_Count();
    int32_t transitions = 0;
    for (int32_t i = 0; i < areaCount; ++i)
    {
        BiomeArea* area = areas[i];
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->transitions, nullptr);
        for (int32_t t = 0; t < area->transitions->get_Count(); ++t, ++transitions)
        {
            BiomeTransition* transition = (*area->transitions->m_Items)[t];
            EXPECT_NE(transition->tile, nullptr) << "area " << i << ", transition " << t;
            EXPECT_NE(transition->fromArea, area) << "area " << i << ", transition " << t;
            EXPECT_NE(std::find(areas, areas + areaCount, transition->fromArea), areas + areaCount)
                << "area " << i << ", transition " << t;
        }
    }
    EXPECT_GT(transitions, 0);
}

// Each goal level's biome steps name the markers of the biome list's areas: every level walks the three areas in
// order, two scenery tiles each.
TEST_F(LevelReferencesPlayerTest, EachGoalLevelsBiomeStepsLeadThroughTheAreasTheirMarkersName)
{
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    ASSERT_TRUE(m_Game.Start());
    GoalManager* goals = nullptr;
    for (int frame = 0; frame < 600 && (goals == nullptr || BiomeList::get_Instance() == nullptr); ++frame)
    {
        m_Game.RunFrames(1);
        goals = GoalManager::get_Instance();
    }
    ASSERT_NE(goals, nullptr) << "level1 loads";
    orrery::ArrayOf<GoalLevel*>* levels = goals->levels;
    ASSERT_GE(levels->GetLength(), 2);
    for (int32_t n = 0; n < levels->GetLength(); ++n)
    {
        GoalLevel* level = (*levels)[n];
        constexpr int32_t kTilesPerArea = 2;
        ASSERT_EQ(level->biomeSteps->GetLength(), 3 * kTilesPerArea) << "level " << n;
        level->ResetSteps();
        for (int32_t i = 0; i < 3 * kTilesPerArea; ++i)
        {
            BiomeStep* step = nullptr;
            EXPECT_EQ(level->NextStepArea(&step), i / kTilesPerArea) << "level " << n << ", step " << i;
            EXPECT_EQ(step, (*level->biomeSteps)[i]);
        }
        level->ResetSteps();
    }
}
}
}
