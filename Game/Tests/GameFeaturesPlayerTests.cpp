// The built game's terrain features met on a run, through the real start-up and the player's frame: the grind
// rails carry coins that the grinding rider collects, the breakable rails break behind the rider into halves that
// swing down from their anchors, the whirlwind flyers roam the ground and the rider passing through one collects
// it, the zone on a chasm's near edge counts the rider passing over it in the air; a crash knocks the board loose.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/World/AirPassZone.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/CollectibleFlyer.h"
#include "Game/World/GrindRail.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/RailItem.h"
#include "Game/World/RandomTrigger.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using State = GameController::GameState;

class GameFeaturesPlayerTest : public PlayedGameTest
{
protected:
    static PlayerController* Player() { return PlayerController::get_Instance(); }
    // A returning player: the guided first run, in which crashes do not end the run, is done.
    static void FinishTheGuidedRun()
    {
        GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
        firstRun->SetUnlocked(1);
        firstRun->queued = false;
    }
    // One frame of riding: a rider come to a stop pushes off again, and now and then the rider jumps (a rail
    // hangs over the ground: a jump lands on it).
    void Ride(int frame)
    {
        PlayerController* player = Player();
        if (player->state == BoardState::Stopped && player->board->actionLockTimer <= 0.0f && player->speed < 0.5f &&
            !player->respawning)
            Play("1 key down space\n2 key up space", 2);
        else if (frame % 150 == 0 && player->state == BoardState::Riding)
            Play("1 key down space\n12 key up space", 12);
        else
            RunFrame();
    }
    // Rail coins (copies riding a rail's line) collected so far: counted once each while they stay collected.
    void CountRailCoins()
    {
        for (RailItem* item : *Object::FindObjectsOfType<RailItem>())
            if (RandomTrigger* coin = item->prop; Object::op_Implicit(coin) && coin->collected && item->attached)
                m_RailCoins += m_SeenCollected.insert(coin).second;
        for (auto it = m_SeenCollected.begin(); it != m_SeenCollected.end();)
            it = (*it)->collected ? std::next(it) : m_SeenCollected.erase(it);
    }
    // What the frame shows of the features: the rider grinding, a rail broken, a flyer collected.
    void WatchTheFeatures()
    {
        m_GrindFrames += Player()->state == BoardState::Grinding;
        for (GrindRailAnchor* anchor : *Object::FindObjectsOfType<GrindRailAnchor>())
            for (GrindRail* rail : *anchor->rails)
                m_RailBroken |= rail->broken;
        for (CollectibleFlyer* flyer : *Object::FindObjectsOfType<CollectibleFlyer>())
            m_FlyerCollected |= flyer->collected;
        for (AirPassZone* zone : *Object::FindObjectsOfType<AirPassZone>())
            m_GapPassed |= zone->passed;
        CountRailCoins();
    }
    bool SeenThemAll() const
    {
        return m_GrindFrames > 0 && m_RailCoins > 0 && m_RailBroken && m_FlyerCollected && m_GapPassed;
    }

    int32_t m_RailCoins = 0, m_GrindFrames = 0;
    bool m_RailBroken = false, m_FlyerCollected = false, m_GapPassed = false;
    std::set<RandomTrigger*> m_SeenCollected;
};

// A returning player's zen run (a fall into a chasm lifts the rider out, bad landings are ridden out): the rider
// grinds rails and collects the coins on them, rides a breakable rail that then breaks, passes through a
// whirlwind flyer, collecting it, and over a chasm in the air; no error is logged on the way.
TEST_F(GameFeaturesPlayerTest, ARunGrindsRailsWithTheirCoinsBreaksABreakableRailAndCollectsAFlyer)
{
    ASSERT_TRUE(StartToTheMenu());
    LogCapture log;
    FinishTheGuidedRun();
    RunFrame();
    GameController::get_Instance()->zenRunRequested = true;
    ASSERT_TRUE(RunUntilState(State::kPlaying, 300)) << "the zen run starts";
    Player()->invincible = true;

    for (int frame = 1; frame < 9000 && GameState() == State::kPlaying && !SeenThemAll(); ++frame)
    {
        Ride(frame);
        WatchTheFeatures();
    }
    ASSERT_EQ(GameState(), State::kPlaying);
    EXPECT_GT(m_GrindFrames, 0) << "rails ground";
    EXPECT_GT(m_RailCoins, 0) << "coins collected off a rail";
    EXPECT_TRUE(m_RailBroken) << "a breakable rail broken";
    EXPECT_TRUE(m_FlyerCollected) << "a flyer collected";
    EXPECT_TRUE(m_GapPassed) << "a chasm passed in the air, counted by the zone on its near edge's post";
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}

// A crash of a returning player's run knocks the board loose: it leaves the rider and flies off as a body of its own.
TEST_F(GameFeaturesPlayerTest, ACrashKnocksTheBoardLoose)
{
    ASSERT_TRUE(StartToTheMenu());
    FinishTheGuidedRun();
    RunFrame();
    Play("1 touch began 0 640 510\n2 touch ended 0 640 510", 3);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    BreakableObstacle* board = Player()->boardBreakable;
    ASSERT_TRUE(Object::op_Implicit(board));
    for (int i = 0; i < 3000 && GameState() == State::kPlaying; ++i)
        Player()->state == BoardState::Riding ? Play(kLongHeldJump, 70) : RunFrame();
    ASSERT_EQ(GameState(), State::kCrashed) << "the long-held jump turns the rider over";
    EXPECT_TRUE(board->broken);
    EXPECT_TRUE(board->get_gameObject()->get_activeSelf());
    EXPECT_EQ(board->get_transform()->get_parent(), nullptr) << "it has left the rider";
}
}
}
