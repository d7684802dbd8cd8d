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
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/World/BiomeList.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

int32_t StateNow() { return GameController::GetStatics().state; }

class GameWorldLifePlayerTest : public ManualMixingPlayerTest
{
protected:
    bool RunUntilState(int32_t state, int limit)
    {
        for (int i = 0; i < limit && StateNow() != state; ++i)
            m_Game.RunFrames(1);
        return StateNow() == state;
    }
    // The play button, then a short jump every second and a half.
    InputScript RunScript(int frames)
    {
        const int base = m_Game.FrameCount();
        std::string text = std::to_string(base + 1) + " touch began 0 640 510\n" + std::to_string(base + 2) +
                           " touch ended 0 640 510\n";
        for (int at = base + 150; at < base + frames; at += 240)
            text += std::to_string(at) + " key down space\n" + std::to_string(at + 6) + " key up space\n";
        InputScript script;
        std::string error;
        EXPECT_TRUE(script.Parse(text, error)) << error;
        return script;
    }
};

// An endless run with jumps, of 3,000 frames or up to its crash: the biome list reaches a second biome and a
// weather comes in.
TEST_F(GameWorldLifePlayerTest, ALongRunCrossesIntoAnotherBiomeAndMeetsAChangeOfWeather)
{
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    ASSERT_TRUE(m_Game.Start());
    ASSERT_TRUE(RunUntilState(State::kMenu, 900));
    m_Game.RunFrames(30);
    // A first start queues the first game mode, which holds its own biome and weather; this is an endless run.
    GameModeList::get_Instance()->ResetAll();
    constexpr int kFrames = 3000;
    InputScript script = RunScript(kFrames);

    BiomeList* biomes = BiomeList::get_Instance();
    LightingManager* lighting = LightingManager::get_Instance();
    ASSERT_NE(biomes, nullptr);
    ASSERT_NE(lighting, nullptr);
    std::set<int32_t> reached{biomes->activeIndex};
    ASSERT_FALSE(lighting->weatherActive) << "a run begins in a clear spell";
    bool weatherCame = false;
    for (int frame = 0; frame < kFrames && StateNow() != State::kCrashed; ++frame)
    {
        m_Game.RunFrames(1, script);
        reached.insert(biomes->activeIndex);
        weatherCame = weatherCame || (lighting->weatherActive && lighting->GetMaxWeatherWeight() > 0.0f);
    }
    EXPECT_GE(reached.size(), 2u) << "the run reaches a second biome";
    EXPECT_GE(RunStats::GetData()->furthestBiome, 1) << "a new furthest biome, whose title is shown";
    EXPECT_TRUE(weatherCame) << "a weather comes in";
}
}
}
