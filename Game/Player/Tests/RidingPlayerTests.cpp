// The riding mode in the played scene: a rider on generated terrain of a
// 20-degree slope, pushed off, landing, following the surface and jumping
// through the keyboard; the character tuning asset's values; the surface
// and contact kinds as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RiderProbes.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Util/Singleton.h"
#include "Game/World/CollectibleFlyer.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/Tests/WaterStandIns.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace riding_test
{
namespace
{
using FenraEngine::Vector3;
using Game::BoardController;
using Game::PlayerController;
using Game::SurfaceRegistry;
namespace BoardState = Game::BoardState;
namespace SurfaceKind = Game::SurfaceKind;
namespace ContactKind = Game::ContactKind;

class RidingPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRidingProbes();
        // Manual mixing is switched on before the game starts, and TearDown switches it off again
        // because the setting is static and outlives the test.
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(SlopeScene(true, true)));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        const ReadyRider rider = MakeRiderReady();
        m_Water = std::make_unique<water_test::WaterStandIns>();
        m_Player = rider.player;
        m_Board = rider.board;
        ASSERT_NE(m_Player, nullptr);
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        // The player is still null when SetUp stopped early, and the registry's statics are then
        // left alone.
        if (m_Player != nullptr)
            SurfaceRegistry::GetStatics() = {};
        // The game stops before the sound system shuts down, so no running script can post to a
        // system that is gone.
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // The board's contact point over the ground under it.
    float ContactHeight() { return m_Board->GetContactPoint().y - GroundAt(m_Board->GetContactPoint().x); }
    // Space down in the next frame and up in the one after it.
    InputScript Tap() { return TapAfter(m_Game.FrameCount()); }
    // A tap, then frames until the rider rides.
    void PushOffAndLand()
    {
        // The script is tied to the current frame number, so it is made right before the frames
        // that play it. Three frames cover the press, the release and the change to Airborne.
        InputScript push = Tap();
        m_Game.RunFrames(3, push);
        for (int i = 0; i < 200 && m_Player->state != BoardState::Riding; ++i)
            m_Game.RunFrames(1);
        // A failed ASSERT here leaves this helper but not the calling test, which goes on with the
        // rider still in the air.
        ASSERT_EQ(m_Player->state, BoardState::Riding);
    }

    static int Count(const LogCapture& log, const std::string& line)
    {
        // The whole message has to match, so a line that merely contains the text is not counted.
        int count = 0;
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.message == line ? 1 : 0;
        return count;
    }
    // Runs frames until the state is reached (at most limit); whether it was.
    bool RunUntil(int32_t state, int limit = 200)
    {
        for (int i = 0; i < limit && m_Player->state != state; ++i)
            m_Game.RunFrames(1);
        return m_Player->state == state;
    }

    // The probe assembly is named here so that the scene can load the script that passes Space on
    // to the player.
    GameTestScene m_Game{{kRidingProbeAssemblyFile}};
    PlayerController* m_Player = nullptr;
    BoardController* m_Board = nullptr;
    std::unique_ptr<water_test::WaterStandIns> m_Water;
};

TEST_F(RidingPlayerTest, ThePushLeavesStoppedThroughTheTimedActionAndTheRiderLandsOnTheSlope)
{
    EXPECT_EQ(m_Player->state, BoardState::Stopped);
    EXPECT_TRUE(m_Board->firstRidePending);
    InputScript push = Tap();
    // The press falls in this frame and the release in the next one, so the same script is passed
    // again to the following run.
    m_Game.RunFrames(1, push);
    EXPECT_EQ(m_Player->state, BoardState::Stopped) << "the state changes after the next physics step";
    m_Game.RunFrames(2, push);
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    // In the air physics moves the body, so it must not be kinematic. After landing the board
    // moves it, and it is kinematic again.
    EXPECT_FALSE(m_Player->body->get_isKinematic());
    for (int i = 0; i < 200 && m_Player->state != BoardState::Riding; ++i)
        m_Game.RunFrames(1);
    EXPECT_EQ(m_Player->state, BoardState::Riding);
    EXPECT_FALSE(m_Board->firstRidePending);
    EXPECT_TRUE(m_Player->body->get_isKinematic());
}

TEST_F(RidingPlayerTest, OnTheSlopeTheRiderAcceleratesTowardTheSlopeSpeedAndFollowsTheSurface)
{
    PushOffAndLand();
    // Slope speed: the speed range (20, 60) at 20 / 70 of it.
    const float slopeSpeed = 20.0f + 40.0f * kSlopeDegrees / 70.0f;
    // The speed may fall by at most 0.001 from one frame to the next, which allows for rounding
    // but not for real braking.
    float previous = m_Board->speed;
    for (int frame = 0; frame < 150; ++frame)
    {
        m_Game.RunFrames(1);
        ASSERT_EQ(m_Player->state, BoardState::Riding) << frame;
        EXPECT_GE(m_Board->speed, previous - 1e-3f) << frame;
        // The tolerance works both ways: the board may neither float nor sink more than 0.3 while
        // following the terrain.
        EXPECT_NEAR(ContactHeight(), 0.0f, 0.3f) << "frame " << frame;
        previous = m_Board->speed;
    }
    EXPECT_NEAR(m_Board->supportHit.slopeAngle, kSlopeDegrees, 0.5f);
    EXPECT_NEAR(m_Board->slopeSpeed, slopeSpeed, 0.05f);
    // The target is 20 + 40 x 20 / 70, about 31.43. The rider must have gained speed over the
    // minimum of 20 and must not overshoot that target.
    EXPECT_GT(m_Board->speed, 20.0f);
    EXPECT_LT(m_Board->speed, slopeSpeed + 0.01f);
    EXPECT_NEAR(m_Player->speed, m_Board->speed, 1.0f) << "the measured speed follows the script's";
    EXPECT_EQ(m_Player->contactKind, ContactKind::Ground);
}

TEST_F(RidingPlayerTest, APressWhileRidingJumpsWithTheTuningAssetsForce)
{
    PushOffAndLand();
    m_Game.RunFrames(30);
    // The jump goes along the rider's own up, tilted with the slope, so it is read before the
    // press can turn him.
    const Vector3 up = m_Player->characterRoot->get_up();
    InputScript jump = Tap();
    m_Game.RunFrames(1, jump);
    // Taking the push off the player's velocity gives the motion before the jump. Adding it again
    // below must match the body's velocity, so the player and the body have to agree on the
    // launch.
    const Vector3 before = m_Player->velocity - up * kJumpForce;
    const FenraEngine::Vector2 launched = m_Player->body->get_velocity();
    EXPECT_NEAR(launched.x, before.x + up.x * kJumpForce, 1e-3f);
    EXPECT_NEAR(launched.y, before.y + up.y * kJumpForce, 1e-3f);
    // The jump is marked in the frame of the press, while the state becomes Airborne up to two
    // frames later.
    EXPECT_TRUE(m_Board->jumped);
    m_Game.RunFrames(2, jump);
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    EXPECT_GT(ContactHeight(), 0.0f);
    for (int i = 0; i < 200 && m_Player->state != BoardState::Riding; ++i)
        m_Game.RunFrames(1);
    EXPECT_EQ(m_Player->state, BoardState::Riding) << "the rider lands again";
}

TEST_F(RidingPlayerTest, BoostLevelsStopAtTheCeilingAndGiveTheirStrength)
{
    m_Board->boostLevel = 0;
    EXPECT_FLOAT_EQ(m_Board->SetBoostLevel(1, 1), 0.0f);
    m_Board->boostLevel = 11;
    // 11 + 3 would be 14, but the level stops at 12. Taking 20 from 12 stops at 0 instead of going
    // negative, and the floor speed is then the plain minimum of 20.
    m_Board->AddBoost(3);
    EXPECT_EQ(m_Board->boostLevel, 12);
    m_Board->ReduceBoostLevel(20);
    EXPECT_EQ(m_Board->boostLevel, 0);
    EXPECT_FLOAT_EQ(m_Board->floorSpeed, 20.0f);
}

TEST_F(RidingPlayerTest, ANewTuningAssetHasItsDefaults)
{
    // A fresh instance shows the values a new asset starts with. The scene's asset is separate,
    // which the last check confirms through the board's jump force.
    auto* stats = FenraEngine::ScriptableObject::CreateInstance<Game::CharacterStats>();
    EXPECT_FLOAT_EQ(stats->speedRange.min, 20.0f);
    EXPECT_FLOAT_EQ(stats->speedRange.max, 60.0f);
    EXPECT_FLOAT_EQ(stats->jumpForce, 16.0f);
    EXPECT_EQ(stats->landingAngleTolerance, 50);
    EXPECT_FALSE(stats->canDoubleJump);
    EXPECT_EQ(stats->GetUnlockLevel(), 0);
    // The instance was created by the test and belongs to no scene object, so the test destroys
    // it.
    FenraEngine::Object::Destroy(stats);
    EXPECT_FLOAT_EQ(m_Board->get_JumpForce(), kJumpForce) << "the scene's asset holds its own value";
}

TEST_F(RidingPlayerTest, TheSurfaceKindFollowsTheAreaTheLineAndTheState)
{
    struct Case
    {
        const char* name;
        bool area;
        bool line;
        int32_t state;
        bool kicker;
        float yOverArea;
        int32_t expected;
    };
    const Case cases[] = {
        {"nothing", false, false, BoardState::Riding, false, 0, SurfaceKind::None},
        {"riding along a line", false, true, BoardState::Riding, false, 0, SurfaceKind::OnLine},
        {"on a kicker over a line", false, true, BoardState::Riding, true, 0, SurfaceKind::OverLine},
        {"in the air over a line", false, true, BoardState::Airborne, false, 0, SurfaceKind::OverLine},
        {"riding on water", true, false, BoardState::Riding, false, 0, SurfaceKind::OnArea},
        {"above water", true, false, BoardState::Airborne, false, 2, SurfaceKind::OverArea},
        {"below the water's surface", true, false, BoardState::Airborne, false, -1, SurfaceKind::InArea},
    };
    const float x = m_Player->get_transform()->get_position().x;
    for (const Case& c : cases)
    {
        const float y = m_Player->get_transform()->get_position().y;
        // The surface is placed relative to the rider: with y at 200, a yOverArea of 2 puts it at
        // 198, below him, and -1 puts it at 201, above him. What a case doesn't use is hidden, so
        // nothing carries over from the case before.
        if (c.area)
            m_Water->ShowArea(x - 5, x + 5, y - c.yOverArea, 1.0f);
        else
            m_Water->HideArea();
        if (c.line)
            m_Water->ShowLine(x - 5, x + 5, 1.0f, 1.0f);
        else
            m_Water->HideLine();
        // State and kicker flag are set directly and no frame runs before the call, so the result
        // depends on the row's values and not on what the board would make of them.
        m_Player->state = c.state;
        m_Board->onKicker = c.kicker;
        EXPECT_EQ(m_Player->UpdateSurfaceKind(), c.expected) << c.name;
    }
}

TEST_F(RidingPlayerTest, SplashesAndTheDiveEventMarkTheWaterCrossings)
{
    const Vector3 at = m_Player->get_transform()->get_position();
    // The surface starts 1 below the rider, which makes him a rider above water. From here on the
    // water is moved and not the rider.
    m_Water->ShowArea(at.x - 5, at.x + 5, at.y - 1.0f, 1.0f);
    m_Player->state = BoardState::Airborne;
    // The result is stored by the test after each call, so that the next call starts from it and
    // can tell a crossing from a stay.
    m_Player->surfaceKind = m_Player->UpdateSurfaceKind();
    ASSERT_EQ(m_Player->surfaceKind, SurfaceKind::OverArea);
    const int32_t before = m_Player->splashes;
    // The surface jumps to 4 above the rider, so he is deep enough for the dive at once. Even so,
    // the entering call just resets the mark.
    m_Water->ShowArea(at.x - 5, at.x + 5, at.y + 4.0f, 1.0f);
    m_Player->surfaceKind = m_Player->UpdateSurfaceKind();
    EXPECT_EQ(m_Player->surfaceKind, SurfaceKind::InArea);
    EXPECT_EQ(m_Player->splashes, before + 1) << "entering from above";
    EXPECT_FALSE(m_Player->areaDiveScored) << "entering the area starts a new stay";
    // The second call inside the water is the one that scores the dive: the depth of 4 passes the
    // limit of 3, and no crossing happened, so the splash count stays.
    m_Player->surfaceKind = m_Player->UpdateSurfaceKind();
    EXPECT_TRUE(m_Player->areaDiveScored) << "4 below the surface is deeper than 3";
    EXPECT_EQ(m_Player->splashes, before + 1) << "staying below splashes no more";
    // With the surface 1 below him again the rider has left the water, which counts as a second
    // splash.
    m_Water->ShowArea(at.x - 5, at.x + 5, at.y - 1.0f, 1.0f);
    m_Player->surfaceKind = m_Player->UpdateSurfaceKind();
    EXPECT_EQ(m_Player->splashes, before + 2) << "leaving upward";
}

TEST_F(RidingPlayerTest, TheContactKindFollowsStateSurfaceAndBody)
{
    struct Case
    {
        const char* name;
        int32_t state;
        int32_t surface;
        bool kinematic;
        float terrainDistance;
        int32_t expected;
    };
    // The gliding rows test the border at 5: 4.9 above the terrain still counts as ground contact,
    // exactly 5.0 does not.
    const Case cases[] = {
        {"riding", BoardState::Riding, SurfaceKind::None, true, 0, ContactKind::Ground},
        {"along a line", BoardState::Riding, SurfaceKind::OnLine, true, 0, ContactKind::Line},
        {"on water", BoardState::Riding, SurfaceKind::OnArea, true, 0, ContactKind::Water},
        {"in water", BoardState::Airborne, SurfaceKind::InArea, false, 0, ContactKind::InWater},
        {"wall riding", BoardState::WallRiding, SurfaceKind::None, false, 0, ContactKind::WallRide},
        {"gliding low", BoardState::Gliding, SurfaceKind::None, false, 4.9f, ContactKind::Ground},
        {"gliding high", BoardState::Gliding, SurfaceKind::None, false, 5.0f, ContactKind::None},
        {"grinding without a point", BoardState::Grinding, SurfaceKind::None, true, 0, ContactKind::None},
        {"in the air", BoardState::Airborne, SurfaceKind::None, false, 0, ContactKind::None},
    };
    auto* probe = FenraEngine::Object::FindObjectOfType<RiderInputProbe>();
    auto* counter = Game::MethodDelegate<PlayerController::PlainEvent>(probe, "OnContact", 0);
    // The event is static and outlives the scene, so the same delegate is removed at the end. The
    // checks in between are EXPECTs, which don't return early, so the removal is reached.
    PlayerController::add_onContactChanged(counter);
    int& changes = RiderInputProbe::ContactChanges();
    for (const Case& c : cases)
    {
        m_Player->state = c.state;
        m_Player->surfaceKind = c.surface;
        m_Player->body->set_isKinematic(c.kinematic);
        m_Player->terrainHit.heightAbove = c.terrainDistance;
        // Whether an event is due depends on the kind left by the row before, or by the setup for
        // the first row. "Gliding high" and "grinding without a point" both give None, so the
        // second of them must raise nothing.
        const int32_t previous = m_Player->contactKind;
        // The counter is a static that keeps its value across tests, so the difference is compared
        // and not the total.
        const int before = changes;
        EXPECT_EQ(m_Player->UpdateGroundContact(), c.expected) << c.name;
        EXPECT_EQ(changes - before, previous != c.expected ? 1 : 0) << c.name;
        EXPECT_EQ(m_Player->UpdateGroundContact(), c.expected) << c.name;
        EXPECT_EQ(changes - before, previous != c.expected ? 1 : 0) << "the same kind again raises nothing";
    }
    PlayerController::remove_onContactChanged(counter);
}

TEST_F(RidingPlayerTest, AStopLocksPressesForItsLockTimeAndACrashStopsOnlyAGroundedRider)
{
    PushOffAndLand();
    // The game state is a static, so setting it is enough to make the next frame see a crash. It
    // is set back to playing before each further tap and at the end, because TearDown doesn't
    // reset it.
    Game::GameController::GetStatics().state = Game::GameController::kCrashed;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Player->state, BoardState::Stopped);
    // One frame may already have run off the lock's 1.5 seconds, which the tolerance of 0.05
    // covers.
    EXPECT_NEAR(m_Board->actionLockTimer, 1.5f, 0.05f);
    Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    InputScript early = Tap();
    m_Game.RunFrames(4, early);
    EXPECT_EQ(m_Player->state, BoardState::Stopped) << "a press within the lock is ignored";
    // The timer runs down with the frames. A new tap is made afterwards, since the early script's
    // frames have passed.
    while (m_Board->actionLockTimer > 0.0f)
        m_Game.RunFrames(1);
    InputScript late = Tap();
    m_Game.RunFrames(4, late);
    EXPECT_EQ(m_Player->state, BoardState::Airborne) << "the standing push after the lock";

    Game::GameController::GetStatics().state = Game::GameController::kCrashed;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Player->state, BoardState::Airborne) << "a rider in the air flies on";
    Game::GameController::GetStatics().state = Game::GameController::kPlaying;
}

TEST_F(RidingPlayerTest, ADoubleJumpAddsWorldUpOnceWithinItsWindow)
{
    PushOffAndLand();
    m_Game.RunFrames(10);
    // The flag is changed on the scene's own asset, the one the board reads, and is turned off
    // again at the end.
    Game::CharacterStats* stats = m_Board->GetStats();
    stats->canDoubleJump = true;
    InputScript jump = Tap();
    m_Game.RunFrames(4, jump);
    ASSERT_EQ(m_Player->state, BoardState::Airborne);
    // Read right before the second tap, so that the difference after one frame is the added upward
    // speed. The tolerance of 0.5 leaves room for one frame of gravity.
    const float before = m_Player->body->get_velocity().y;
    InputScript second = Tap();
    m_Game.RunFrames(1, second);
    EXPECT_NEAR(m_Player->body->get_velocity().y, before + stats->doubleJumpForce, 0.5f);
    EXPECT_TRUE(m_Board->doubleJumpUsed);
    // These frames also play the release of the second tap; without it the third would not be a
    // new press.
    m_Game.RunFrames(3, second);
    const float after = m_Player->body->get_velocity().y;
    InputScript third = Tap();
    m_Game.RunFrames(1, third);
    // A further double jump would raise the upward speed by the full force. Gravity alone lowers
    // it, so staying under the old value plus 1 shows that none was added.
    EXPECT_LT(m_Player->body->get_velocity().y, after + 1.0f) << "a third press adds nothing";
    stats->canDoubleJump = false;
}

TEST_F(RidingPlayerTest, AtTimeScaleZeroTheRidingModeDoesNothing)
{
    PushOffAndLand();
    // A running timer is needed to show the pause: any countdown during the five frames would take
    // it below 0.5.
    m_Board->landingGraceTimer = 0.5f;
    const Vector3 at = m_Player->get_transform()->get_position();
    FenraEngine::Time::set_timeScale(0.0f);
    m_Game.RunFrames(5);
    // Restored before the checks, because the time scale is global and this fixture's TearDown
    // doesn't reset it.
    FenraEngine::Time::set_timeScale(1.0f);
    EXPECT_FLOAT_EQ(m_Board->landingGraceTimer, 0.5f);
    EXPECT_EQ(m_Player->get_transform()->get_position(), at);
    EXPECT_EQ(m_Player->state, BoardState::Riding);
}

TEST_F(RidingPlayerTest, ASurfaceLineGivesABoostLevelOnceAndItsSounds)
{
    PushOffAndLand();
    m_Game.RunFrames(20);
    // Capturing starts after the landing, so the sounds of the push and the touchdown are not
    // counted, among them the earlier switch to ground contact.
    LogCapture log;
    const float x = m_Player->get_transform()->get_position().x;
    // The line starts 1 behind the rider and runs 1000 ahead, so he stays on it for all ten
    // frames.
    m_Water->ShowLine(x - 1.0f, x + 1000.0f, 0.5f, 0.5f);
    const int32_t level = m_Board->boostLevel;
    m_Game.RunFrames(10);
    EXPECT_EQ(m_Player->surfaceKind, SurfaceKind::OnLine);
    EXPECT_EQ(m_Player->contactKind, ContactKind::Line);
    EXPECT_EQ(m_Board->boostLevel, level + 1) << "one level on the first frame only";
    EXPECT_FLOAT_EQ(m_Player->boomIntensity, m_Player->boomIntensityRange.min) << "below the highest level";
    EXPECT_GT(m_Board->lineBlend, 0.0f);
    // Ten frames on the line give one message each: the sounds belong to the change and are not
    // repeated while the rider stays on the line.
    EXPECT_EQ(Count(log, "Posting sound event SurfaceEnter"), 1);
    EXPECT_EQ(Count(log, "Setting sound state Surface OnLine"), 1);
    EXPECT_EQ(Count(log, "Setting sound switch Contact Line"), 1);
    m_Water->HideLine();
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Player->surfaceKind, SurfaceKind::None);
    EXPECT_EQ(Count(log, "Posting sound event SurfaceExit"), 1);
    EXPECT_EQ(Count(log, "Setting sound switch Contact Ground"), 1);
}

TEST_F(RidingPlayerTest, StateChangesPostTheRiderStateAndTheAirborneSwitch)
{
    // Capturing starts before the push, so that both changes are seen, Stopped to Airborne and
    // Airborne to Riding. Each must be posted once, although many frames are spent in the air.
    LogCapture log;
    PushOffAndLand();
    EXPECT_EQ(Count(log, "Setting sound state RiderState Airborne"), 1);
    EXPECT_EQ(Count(log, "Setting sound state RiderState Riding"), 1);
    EXPECT_EQ(Count(log, "Setting sound switch Airborne True"), 1);
    EXPECT_EQ(Count(log, "Setting sound switch Airborne False"), 1);
    EXPECT_EQ(Count(log, "Rider state: Riding"), 1);
}

TEST_F(RidingPlayerTest, AKinematicBodyInTheAirIsRepairedWithAWarning)
{
    PushOffAndLand();
    InputScript jump = Tap();
    m_Game.RunFrames(4, jump);
    ASSERT_EQ(m_Player->state, BoardState::Airborne);
    LogCapture log;
    // No air state holds a kinematic body, since physics could not move it. Forcing one here must
    // be noticed within a single frame and undone by entering Airborne again.
    m_Player->body->set_isKinematic(true);
    m_Game.RunFrames(1);
    EXPECT_EQ(Count(log, "Rider body kinematic in an air state; re-entering Airborne"), 1);
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    EXPECT_FALSE(m_Player->body->get_isKinematic());
}

// A rider in the air inside a collectible flyer is carried along: each frame its body's velocity is pulled toward the
// flyer's carry velocity (the first vector of its settings) by the frame time times the player's follow rate; outside
// a flyer it is not, and a grounded rider's body is held still.
TEST_F(RidingPlayerTest, AnAirborneRiderInsideACollectibleFlyerIsPulledTowardItsCarryVelocity)
{
    PushOffAndLand();
    auto* flyer = Game::NewCarrier("Flyer")->AddComponent<Game::CollectibleFlyer>();
    // The board reads this field as the carry velocity, so the pull heads for 30 along x and 6
    // along y.
    flyer->debrisOffset = Vector3(30.0f, 6.0f, 0.0f);
    m_Player->lastCollectible = flyer;
    // The flyer is already set while the rider is still grounded, to show that its pull doesn't
    // reach a held body.
    m_Game.RunFrames(5);
    ASSERT_EQ(m_Player->state, BoardState::Riding);
    EXPECT_EQ(m_Player->body->get_velocity().get_magnitude(), 0.0f) << "grounded, the body is still";
    InputScript jump = Tap();
    m_Game.RunFrames(4, jump);
    ASSERT_EQ(m_Player->state, BoardState::Airborne);
    const float dt = FenraEngine::Time::get_deltaTime();
    for (const bool inside : {false, true})
    {
        m_Player->lastCollectible = inside ? flyer : nullptr;
        const FenraEngine::Vector2 before = m_Player->body->get_velocity();
        // Update is called directly, so no physics step and no gravity falls between the two
        // readings. The change in velocity is the board's alone, with the frame time of the last
        // frame run.
        m_Board->Update();
        const FenraEngine::Vector2 after = m_Player->body->get_velocity();
        // The pull is the share of the remaining difference closed in one frame. With a share of
        // 0.1, a speed of 20 along x would become 20 + (30 - 20) x 0.1 = 21.
        const float pull = inside ? dt * m_Player->collectibleFollowRate : 0.0f;
        EXPECT_NEAR(after.x, before.x + (30.0f - before.x) * pull, 1e-3f) << (inside ? "inside" : "outside");
        EXPECT_NEAR(after.y, before.y + (6.0f - before.y) * pull, 1e-3f) << (inside ? "inside" : "outside");
    }
}

TEST_F(RidingPlayerTest, ABoardWhoseBodyWasDestroyedIsNotKinematicIgnoresAPressAndStillChangesState)
{
    // The body goes at once and not at the end of the frame, so the calls below already meet a
    // destroyed object.
    FenraEngine::Object::DestroyImmediate(m_Board->body);
    // With the lock cleared, the missing body is what stops the jump, not a lock still running.
    m_Board->actionLockTimer = 0.0f;
    EXPECT_NO_THROW(m_Board->OnPress());
    EXPECT_FALSE(m_Board->jumped) << "a jump needs a kinematic body, and a destroyed one is none";
    // The list switches between states that free the body and states that hold it, so both kinds
    // of change are tried without one.
    for (const int32_t state : {BoardState::Airborne, BoardState::Riding, BoardState::Tumbling, BoardState::Stopped})
    {
        EXPECT_NO_THROW(m_Board->SetState(state)) << BoardState::NameOf(state);
        EXPECT_EQ(m_Player->state, state) << "a state change goes on without the body it would hold or release";
    }
}

TEST_F(RidingPlayerTest, NoTerrainBelowInTheAirPutsTheRiderBackOnTheLastTerrainHit)
{
    PushOffAndLand();
    InputScript jump = Tap();
    m_Game.RunFrames(4, jump);
    ASSERT_EQ(m_Player->state, BoardState::Airborne);
    // Both hits are copied before the board's update, so that they can be compared with what it
    // leaves behind.
    const Game::SurfaceHit last = m_Board->lastTerrainHit;
    // Without an earlier terrain hit there would be no place to put the rider back on.
    ASSERT_TRUE(last.hit);
    const Game::SurfaceHit playerHit = m_Player->terrainHit;
    LogCapture log;
    // Board first, so that its scan sees the far position before anything else moves the rider.
    m_Player->position = Vector3(-500.0f, 0.0f, 0.0f);
    m_Board->Update();
    int errors = 0;
    // The message ends with a time that changes from run to run, so only its beginning is
    // compared; rfind from position 0 matches nowhere else.
    for (const LogCapture::Entry& entry : log.GetEntries())
        errors += entry.message.rfind("No terrain below the rider at time ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(errors, 1);
    const Vector3 back = m_Player->get_transform()->get_position();
    // The rider returns to the hit point moved out by its normal, so he stands off the surface and
    // not in it. With a unit normal on a 20-degree slope that is about 0.94 higher than the point.
    EXPECT_NEAR(back.x, last.pointX + last.normalX, 1e-3f);
    EXPECT_NEAR(back.y, last.pointY + last.normalY, 1e-3f);
    EXPECT_EQ(m_Player->terrainHit.pointX, playerHit.pointX) << "the player's hits keep their values";
}

// A free body touching the ground while the rider is in no air state (a scene whose body starts
// dynamic): the landing changes nothing, so the frame ends there instead of scanning from the air
// again and again.
TEST_F(RidingPlayerTest, AFreeBodyOnTheGroundOutsideTheAirStatesEndsItsFrame)
{
    PushOffAndLand();
    m_Board->SetState(BoardState::Stopped);
    // Freed after the state change, because entering Stopped would hold the body again.
    m_Player->body->set_isKinematic(false);
    m_Board->bounceLockTimer = 0.0f;
    // That this call returns at all is part of the test: a scan repeated without a state change
    // would never end.
    m_Board->Update();
    EXPECT_EQ(m_Player->state, BoardState::Stopped);
    EXPECT_FALSE(m_Player->body->get_isKinematic());
}
}
}
