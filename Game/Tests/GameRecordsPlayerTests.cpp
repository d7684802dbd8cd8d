// The built game's records of what a new player does, through the real start-up and the player's frame: the
// analytics client's events of a purchase, a completed goal and a completed goal level, and the statistics
// of a sunrise seen during a run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Classes/InputScript.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/StoreCatalog.h"
#include "Kits/Analytics/AnalyticsClient.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

int32_t RecordedGameState() { return GameController::GetStatics().state; }

// The design events sent so far whose ids begin with the prefix, as "id = value".
std::vector<std::string> SentEvents(const std::string& prefix)
{
    std::vector<std::string> events;
    std::ifstream file(Analytics::EventsFilePath());
    const std::string idKey = R"("id":")", valueKey = R"(","value":)";
    for (std::string line; std::getline(file, line);)
    {
        const size_t id = line.find(idKey);
        const size_t value = line.find(valueKey);
        if (id == std::string::npos || value == std::string::npos)
            continue;
        const std::string name = line.substr(id + idKey.size(), value - id - idKey.size());
        if (name.rfind(prefix, 0) == 0)
            events.push_back(name + " = " + line.substr(value + valueKey.size(), line.find('}') - value - valueKey.size()));
    }
    return events;
}

class GameRecordsPlayerTest : public OwnPreferencesPlayerTest
{
protected:
    void SetUp() override
    {
        OwnPreferencesPlayerTest::SetUp();
        std::remove(Analytics::EventsFilePath().c_str());
    }

    bool RunUntilState(int32_t state, int limit)
    {
        for (int frame = 0; frame < limit && RecordedGameState() != state; ++frame)
            m_Game.RunFrames(1);
        return RecordedGameState() == state;
    }
    // A tap at the point (from the top left of 1280 x 720) in the next frames, then the frames after it.
    void Tap(int x, int y, int framesAfter)
    {
        const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
        const std::string frame = std::to_string(m_Game.FrameCount() + 1);
        const std::string next = std::to_string(m_Game.FrameCount() + 3);
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(frame + " touch began 0 " + at + next + " touch ended 0 " + at, error)) << error;
        m_Game.RunFrames(framesAfter, script);
    }
    Goal* CurrentGoal(int index) { return (*GoalManager::get_Instance()->GetCurrentLevel()->goals)[index]; }
};

// A new player's first level: a store purchase in the menu sends the goals' progress, the coin goal met in the
// run sends its event, a sunrise in the run counts in the run and the lifetime, and the level completed in the
// goal review sends the level's event.
TEST_F(GameRecordsPlayerTest, APurchaseAGoalASunriseAndALevelOfAFirstRunAreRecorded)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    ASSERT_TRUE(RunUntilState(State::kTitle, 300));
    m_Game.RunFrames(20);
    Tap(640, 400, 0);
    ASSERT_TRUE(RunUntilState(State::kMenu, 600));

    // Half the coins and a third of the flips: 50 + 33 of the set's progress.
    CurrentGoal(0)->progress = 25;
    CurrentGoal(1)->progress = 1;
    StoreCatalog* store = StoreCatalog::get_Instance();
    ASSERT_NE(store, nullptr);
    store->Purchase((*store->items)[0]);
    const std::vector<std::string> purchases = SentEvents("Game:Settings:Purchase:");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].substr(purchases[0].find(" = ")), " = 83.0") << purchases[0];
    if (DialogBox* dialog = DialogBox::get_Instance())
        dialog->Hide();
    CurrentGoal(0)->progress = CurrentGoal(1)->progress = 0;

    m_Game.RunFrames(40);
    Tap(640, 510, 30);
    ASSERT_EQ(RecordedGameState(), State::kPlaying);
    // The coin goal is met at the goals' next tick.
    RunStats::get_Instance()->run->coins = 50;
    m_Game.RunFrames(40);
    EXPECT_TRUE(CurrentGoal(0)->complete);
    EXPECT_EQ(SentEvents("Game:Goal"), (std::vector<std::string>{"Game:Goal:Level00:GoalCoins1 = 100.0"}));

    // The night's last moments pass into the morning.
    const int32_t lifetimeSunrises = RunStats::GetData()->*PlayerData::kSunrises;
    LightingManager::get_Instance()->timeOfDay = 24.95f;
    m_Game.RunFrames(60);
    ASSERT_EQ(RecordedGameState(), State::kPlaying) << "the run goes on through the sunrise";
    EXPECT_EQ(RunStats::get_Instance()->run->*RunRecord::kSunrises, 1);
    EXPECT_EQ(RunStats::GetData()->*PlayerData::kSunrises, lifetimeSunrises + 1);

    // The other two goals done, the review's continue presses advance the level.
    CurrentGoal(1)->complete = CurrentGoal(2)->complete = true;
    GameController::get_Instance()->SetState(State::kGoalReview, -1.0f);
    m_Game.RunFrames(210);
    for (int press = 0; press < 4 && RecordedGameState() == State::kGoalReview; ++press)
        Tap(640, 560, 120);
    EXPECT_EQ(GoalManager::get_Instance()->currentLevel, 1);
    const std::vector<std::string> levels = SentEvents("Game:LevelDone:");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].substr(0, levels[0].find(" = ")), "Game:LevelDone:Level00");
}
}
}
