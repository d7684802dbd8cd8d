// The built game's world over a long run, through the real start-up and the player's frame: the run crosses from
// its first biome into the next (each reached biome counts as the furthest one, whose title the HUD shows), and the
// lighting's weather cycle brings a weather in.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Classes/InputScript.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/World/BiomeList.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

class GameWorldLifePlayerTest : public PlayedGameTest
{
protected:
    // The play button; the rider then rides the slopes by itself.
    InputScript RunScript() { return ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n"); }
};

// An endless run of 3,000 frames (or up to a crash): the biome list reaches a second biome and a
// weather comes in.
TEST_F(GameWorldLifePlayerTest, ALongRunCrossesIntoAnotherBiomeAndMeetsAChangeOfWeather)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    // A first start queues the first game mode, which holds its own biome and weather; this is an endless run.
    GameModeList::get_Instance()->ResetAll();
    constexpr int kFrames = 3000;
    InputScript script = RunScript();

    BiomeList* biomes = BiomeList::get_Instance();
    LightingManager* lighting = LightingManager::get_Instance();
    ASSERT_NE(biomes, nullptr);
    ASSERT_NE(lighting, nullptr);
    std::set<int32_t> reached{biomes->activeIndex};
    ASSERT_FALSE(lighting->weatherActive) << "a run begins in a clear spell";
    bool weatherCame = false;
    for (int frame = 0; frame < kFrames && GameState() != State::kCrashed; ++frame)
    {
        RunFrame(&script);
        reached.insert(biomes->activeIndex);
        weatherCame = weatherCame || (lighting->weatherActive && lighting->GetMaxWeatherWeight() > 0.0f);
    }
    EXPECT_GE(reached.size(), 2u) << "the run reaches a second biome";
    EXPECT_GE(RunStats::GetData()->furthestBiome, 1) << "a new furthest biome, whose title is shown";
    EXPECT_TRUE(weatherCame) << "a weather comes in";
}
}
}
