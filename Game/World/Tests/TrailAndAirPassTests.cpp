// The trail power-up and the air pass zone in a played scene: the power-up's
// start, restart, easing, boom and end; the zone's doubled region, its states,
// its two count modes, its score event and its re-arming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/TrailEffect.h"
#include "Game/World/AirPassZone.h"
#include "Game/World/Tests/RewardScenes.h"
#include "Game/World/TrailPowerUp.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace reward_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::AirPassZone;
using Game::GameController;
using Game::PlayerController;
using Game::TrailPowerUp;
namespace BoardState = Game::BoardState;

// The player with two effect slots, the debug log on, the trail effect and
// the power-up in slot 1 with a blue glow; the score manager with a direct
// event of 25 points; three zones at (100, 0) of 5 x 20: deferred, at once
// and scoring the event.
class TrailAndAirPassPlayerTest : public testing::Test
{
protected:
    // The components are looked up after Start, since no instance exists before it, and the game
    // state is set to playing then as well. One frame runs at the end, so a test begins with the
    // surplus zones already switched off.
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        // Two empty layers, so that the power-up's slot index of 1 points at an existing one.
        scene.AddGameObject("Tint", {SceneDocument::Script("PlayerTint", R"("layers": [{}, {}])")});
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        scene.AddGameObject("TrailPowerUpEffect", {SceneDocument::Script("TrailEffect")});
        // The slot colour is pure green and the rider's glow pure blue, so a test reading one
        // channel can tell which colour went where.
        scene.AddGameObject("Trail", {SceneDocument::Script("TrailPowerUp", R"("slotIndex": 1,
            "effectColor": {"r": 0, "g": 1, "b": 0, "a": 1}, "playerGlowColor": {"r": 0, "g": 0, "b": 1, "a": 1})")});
        const int64_t pass = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "id": "id-pass",
            "eventName": "Pass", "mode": 1, "points": 25}})");
        scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager", R"("scoreEvents": [)" + Reference(pass) + "]")});
        // Shared by the first two zones, which differ just in countMode: left at its default the
        // zone is the deferred one, and 1 makes it count at once.
        const std::string stats = R"("passStat": )" + Stat(kPassStat) + R"(, "eachPassStat": )" + Stat(kEachPassStat);
        const std::string at = R"({"m_LocalPosition": {"x": 100, "y": 0, "z": 0}})";
        scene.AddGameObject("Deferred", {SceneDocument::Script("AirPassZone", stats)}, at);
        scene.AddGameObject("AtOnce", {SceneDocument::Script("AirPassZone", stats + R"(, "countMode": 1)")}, at);
        // This zone is given no statistics, so its passes have to show in the score and leave the
        // pass counters as they were.
        scene.AddGameObject("Scoring", {SceneDocument::Script("AirPassZone", R"("useScoreEvent": 1, "scoreEvent": )" +
                                                                                 Reference(pass))},
                            at);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // The state is static and outlives the scene, which is why TearDown sets it back to 0;
        // otherwise the next test would start in the playing state.
        GameController::GetStatics().state = GameController::kPlaying;
        // The owned level that the length of the power-up is worked out from: 8 + 4 x 1 = 12
        // seconds.
        Game::RunStats::GetData()->entry030 = 1;
        m_Player = PlayerController::get_Instance();
        m_Trail = Named("Trail")->GetComponent<TrailPowerUp>();
        // The scene text doesn't link the two objects; the power-up has filled in effectObject
        // itself by the time Start returns, so this lookup can't come earlier.
        m_Effect = m_Trail->effectObject->GetComponent<Game::TrailEffect>();
        for (const char* name : {"Deferred", "AtOnce", "Scoring"})
            m_Zones.push_back(Named(name)->GetComponent<AirPassZone>());
        // The three zones stand at the same place, so a pass would be seen by all of them; just
        // the deferred one stays active until a test picks another.
        for (int i = 1; i < 3; ++i)
            m_Zones[i]->get_gameObject()->SetActive(false);
        m_Game.RunFrames(1);
    }
    void TearDown() override { GameController::GetStatics().state = 0; }

    // The player at the zones' (x, y) offset in the state, for one frame.
    void PassAt(float x, float y, int32_t state)
    {
        // State and position are set before the frame, because the zone reads both while it runs.
        // Afterwards the player goes back to x 0, outside the zones' region, so later frames add
        // no pass by themselves.
        m_Player->state = state;
        m_Player->get_transform()->set_position(Vector3(100.0f + x, y, 0.0f));
        m_Game.RunFrames(1);
        m_Player->get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));
    }
    // Zone 0 is deferred, 1 counts at once, 2 scores; each active alone.
    AirPassZone* Zone(int index)
    {
        // Switches the other two off as it turns the chosen one on, so one zone at a time sees the
        // player.
        for (int i = 0; i < 3; ++i)
            m_Zones[i]->get_gameObject()->SetActive(i == index);
        return m_Zones[index];
    }

    GameTestScene m_Game;
    PlayerController* m_Player = nullptr;
    TrailPowerUp* m_Trail = nullptr;
    Game::TrailEffect* m_Effect = nullptr;
    std::vector<AirPassZone*> m_Zones;
};

TEST_F(TrailAndAirPassPlayerTest, APickUpMakesTheRiderInvincibleInTheGlowColourAndASecondOneOnlyRestartsTheCountdown)
{
    EXPECT_FALSE(m_Effect->get_gameObject()->get_activeSelf()) << "hidden at start";
    LogCapture started("Trail power-up started");
    m_Trail->Activate();
    EXPECT_TRUE(m_Trail->active);
    EXPECT_EQ(m_Trail->duration, 12.0f) << "8 + 4 x the owned level 1";
    EXPECT_TRUE(m_Player->invincible);
    EXPECT_EQ(m_Player->glowColor.b, 1.0f);
    EXPECT_EQ(m_Player->glowColor.r, 0.0f);
    EXPECT_TRUE(m_Effect->playing);
    EXPECT_EQ(m_Trail->slot->level, 1.0f);
    EXPECT_EQ(m_Trail->slot->color.g, 1.0f);
    // Lets the countdown fall below 12 first; without that, the second pick-up's return to 12
    // couldn't be told from a countdown that never moved.
    m_Game.RunFrames(30);
    EXPECT_LT(m_Trail->remaining, 12.0f);
    m_Trail->Activate();
    EXPECT_EQ(m_Trail->remaining, 12.0f) << "restarted";
    // The capture keeps the messages with the start text, and it was made before the first
    // pick-up, so a replayed start would show as a second entry.
    EXPECT_EQ(started.GetEntries().size(), 1u) << "the start is not replayed";
}

TEST_F(TrailAndAirPassPlayerTest, TheTrailEasesTowardsItsTargetAndTheRidingRiderBooms)
{
    m_Trail->Activate();
    m_Player->state = BoardState::Riding;
    m_Game.RunFrames(1);
    // Read after the frame has run, so it is the step which that frame used. With a step of 1/60 s
    // the level goes from 0 to 4/60, about 0.067.
    const float dt = FenraEngine::Time::get_deltaTime();
    EXPECT_NEAR(m_Trail->trailLevel, 4.0f * dt, 1e-5f) << "4 x the frame step of the way from 0";
    EXPECT_EQ(m_Trail->trailTarget, 1.0f);
    // The effect's three values are multiples of the one level: at the full level of 1 the width
    // is 1, the time 0.2 and the emission 15.
    EXPECT_FLOAT_EQ(m_Effect->width, m_Trail->trailLevel);
    EXPECT_FLOAT_EQ(m_Effect->time, m_Trail->trailLevel * 0.2f);
    EXPECT_FLOAT_EQ(m_Effect->emission, m_Trail->trailLevel * 15.0f);
    EXPECT_EQ(m_Player->boomIntensity, 0.5f);
    EXPECT_LE(m_Player->boomTimeLeft, 0.1f);
    EXPECT_GT(m_Player->boomTimeLeft, 0.0f);
    m_Player->state = BoardState::Airborne;
    // Cleared by hand, since the riding frame left 0.5 here; if it is still 0 after the frames in
    // the air, nothing has set it again.
    m_Player->boomIntensity = 0.0f;
    m_Game.RunFrames(60);
    EXPECT_EQ(m_Player->boomIntensity, 0.0f) << "no boom off the ground";
    // The gap to 1 shrinks by a factor of 1 - 4 x the step in a frame. At 1/60 s that is 14/15,
    // and after 61 frames about 0.015 of the gap is left, so the level is near 0.985.
    EXPECT_GT(m_Trail->trailLevel, 0.95f);
}

TEST_F(TrailAndAirPassPlayerTest, WhenItsTimeIsUsedUpThePowerUpEndsOnceAndAnEndWhileInactiveDoesNothing)
{
    LogCapture ended("Trail power-up ended");
    m_Trail->Deactivate();
    EXPECT_TRUE(ended.GetEntries().empty()) << "inactive";
    m_Trail->Activate();
    // Cuts the 12 seconds down, so that the end comes from the countdown within a few frames and
    // not from a direct call.
    m_Trail->remaining = 0.05f;
    m_Game.RunFrames(10);
    EXPECT_FALSE(m_Trail->active);
    EXPECT_FALSE(m_Player->invincible);
    // Red and blue are both back at 1, so the blue glow colour, which has red 0, has been taken
    // off the rider.
    EXPECT_EQ(m_Player->glowColor.r, 1.0f);
    EXPECT_EQ(m_Player->glowColor.b, 1.0f);
    EXPECT_EQ(m_Trail->slot->level, 0.0f);
    EXPECT_FALSE(m_Effect->get_gameObject()->get_activeSelf()) << "its one-shot ending hides it";
    EXPECT_EQ(ended.GetEntries().size(), 1u);
    // A further end after the countdown's own must do nothing: the message count stays at 1.
    m_Trail->Deactivate();
    EXPECT_EQ(ended.GetEntries().size(), 1u);
}

TEST_F(TrailAndAirPassPlayerTest, APassCountsInsideTheDoubledRegionInAnAirborneStateOnlyOnceUntilRearmed)
{
    AirPassZone* zone = Zone(1);
    // The centre is (102.5, 10); the counted region reaches a full width and height from it.
    struct Case
    {
        const char* name;
        float x, y;
        int32_t state;
        bool counts;
    };
    // The order matters. The first three cases must not count, or the fourth would no longer be
    // the first pass; the fifth would count by its place and state and is refused just because the
    // fourth has already passed. With a region of x 97.5 to 107.5 and y -10 to 30, the offsets 7.5
    // and 30 lie on the edges, which don't count, while 7.4 and 29.9 lie inside.
    const Case cases[] = {
        {"riding on the ground", 2.5f, 10.0f, BoardState::Riding, false},
        {"at the right edge of the counted region", 7.5f, 10.0f, BoardState::Airborne, false},
        {"above the counted region", 2.5f, 30.0f, BoardState::Flipping, false},
        {"beyond the drawn box, inside the counted one", 7.4f, 29.9f, BoardState::Airborne, true},
        {"a second pass before re-arming", 2.5f, 10.0f, BoardState::Flipping, false},
    };
    // Lifetime totals need not start at 0, so the test takes the present values and adds what it
    // expects.
    int passes = LifetimeStat(kPassStat);
    int each = LifetimeStat(kEachPassStat);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PassAt(c.x, c.y, c.state);
        passes += c.counts ? 1 : 0;
        each += c.counts ? 1 : 0;
        EXPECT_EQ(LifetimeStat(kPassStat), passes);
        EXPECT_EQ(LifetimeStat(kEachPassStat), each);
    }
    EXPECT_TRUE(zone->passed);
    EXPECT_EQ(zone->passCount, 0) << "counted at once";
    zone->Rearm();
    // The point (98, -5) is left of and below the drawn box but inside the counted region, so the
    // region is doubled on those sides too. It also shows that flipping counts as airborne.
    PassAt(-2.0f, -5.0f, BoardState::Flipping);
    EXPECT_EQ(LifetimeStat(kPassStat), passes + 1);
}

TEST_F(TrailAndAirPassPlayerTest, DeferredPassesAreBankedOnlyByAGoodLanding)
{
    AirPassZone* zone = Zone(0);
    const int passes = LifetimeStat(kPassStat);
    const int each = LifetimeStat(kEachPassStat);
    // Re-arms before a pass, because a zone that has passed ignores the player until then; without
    // it the second round would add nothing.
    auto twoPasses = [&] {
        for (int i = 0; i < 2; ++i)
        {
            zone->Rearm();
            PassAt(2.5f, 10.0f, BoardState::Airborne);
        }
    };
    twoPasses();
    EXPECT_EQ(zone->passCount, 2);
    EXPECT_EQ(LifetimeStat(kPassStat), passes);
    EXPECT_EQ(LifetimeStat(kEachPassStat), each + 2) << "each pass counts at once";
    PlayerController::RaiseLandingEvaluated(false);
    // The waiting passes are dropped and not kept for the next landing. The good landing further
    // down therefore banks 2, from the second pair, and not 4.
    EXPECT_EQ(zone->passCount, 0);
    EXPECT_EQ(LifetimeStat(kPassStat), passes) << "a bad landing banks nothing";
    twoPasses();
    PlayerController::RaiseLandingEvaluated(true);
    EXPECT_EQ(LifetimeStat(kPassStat), passes + 2);
    EXPECT_EQ(zone->passCount, 0);
    zone->set_enabled(false);
    PlayerController::RaiseLandingEvaluated(true);
    EXPECT_EQ(LifetimeStat(kPassStat), passes + 2) << "a disabled zone listens no more";
}

TEST_F(TrailAndAirPassPlayerTest, AScoringZoneAddsItsEventToTheScoreManagerOncePerPass)
{
    AirPassZone* zone = Zone(2);
    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    // The score is compared with this starting value, so points given before the pass don't
    // matter.
    const int points = scores->runPoints;
    const int each = LifetimeStat(kEachPassStat);
    PassAt(2.5f, 10.0f, BoardState::Airborne);
    EXPECT_EQ(scores->runPoints, points + 25);
    PassAt(2.5f, 10.0f, BoardState::Airborne);
    EXPECT_EQ(scores->runPoints, points + 25) << "once until re-armed";
    EXPECT_EQ(LifetimeStat(kEachPassStat), each) << "the event takes the place of the statistics";
    // The pass is counted in the zone as well, and the repeated one left that count at 1, just as
    // it left the score.
    EXPECT_EQ(zone->passCount, 1);
}
}
}
