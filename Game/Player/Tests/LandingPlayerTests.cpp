// The riding mode's judgement in the played slope scene: rotations counted
// through the board-angle windows and scored by their count, the landing-angle
// test, clean and bad landings with their counters, boosts and events, and the
// crash into the game's Crashed state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerVisuals.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/EffectGroup.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Player/Tests/RiderProbes.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/World/PolygonMeshObject.h"
#include "Game/World/SurfaceRegistry.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace riding_test
{
namespace
{
using FenraEngine::Quaternion;
using FenraEngine::Vector3;
using Game::BoardController;
using Game::PlayerController;
using Game::RunStats;
using Game::ScoreManager;
namespace BoardState = Game::BoardState;

// Direct events whose points tell them apart.
const char* const kRotationEventNames[] = {"Low", "Single", "Double", "Triple", "Quad"};

// The name goes in as both the id and the event name, so a later lookup by that one string finds
// the event whichever of the two it compares.
std::string DirectEvent(const char* name, int points)
{
    return std::string(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "id": ")") + name +
           R"(", "eventName": ")" + name + R"(", "mode": 1, "points": )" + std::to_string(points) + "}}";
}

// Passed to SlopeScene as the hook that adds to the scene. The events go in before the score
// manager, because its list is made of references to objects already in the document.
void AddScoring(SceneDocument& scene)
{
    std::string events;
    // Points grow tenfold from event to event: Low 1, Single 10, Double 100, Triple 1000, Quad
    // 10000. A score difference therefore shows by its digit which event fired, and a 2 in a digit
    // would show that it fired twice.
    int points = 1;
    for (const char* name : kRotationEventNames)
    {
        // The separator is left out before the first reference, since JSON allows no leading comma
        // in the list.
        events += (events.empty() ? "" : ", ") + SceneDocument::Reference(scene.AddObject(DirectEvent(name, points)));
        points *= 10;
    }
    // The gap tests switch noCrash on this object through DebugSettings::get_Instance.
    scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings")});
    scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager", R"("scoreEvents": [)" + events + "]"),
                                   SceneDocument::Script("RunStats")});
    // A wall-ride surface over the slope from x 240 on: a trigger the player's probe finds.
    scene.AddGameObject("Wall",
                        {R"({"class": "BoxCollider2D", "fields": {"m_IsTrigger": true, "m_Size": {"x": 80, "y": 60}}})",
                         SceneDocument::Script("PolygonMeshObject")},
                        R"({"m_LocalPosition": {"x": 280, "y": )" + std::to_string(GroundAt(280) + 10) + R"(, "z": 0}})");
}

// Each test gets a freshly built and started game with a rider made ready, but not yet pushed off.
// Tests then either play through frames and scripted keys, or set the board's fields and call one
// of its methods directly to judge a single decision.
class LandingPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRidingProbes();
        // Mixing mode is a process-wide switch, so TearDown turns it back off after the sound
        // system has shut down.
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(SlopeScene(true, false, AddScoring)));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        const ReadyRider rider = MakeRiderReady();
        m_Player = rider.player;
        m_Board = rider.board;
        ASSERT_NE(m_Player, nullptr);
        m_Scores = ScoreManager::get_Instance();
        ASSERT_NE(m_Scores, nullptr);
        // The tests compare totals in this record with absolute numbers, such as one bad landing,
        // so what an earlier test counted must not carry over.
        RunStats::GetStatics().data = nullptr;
        auto event = [this](const char* name) { return m_Scores->GetScoreEvent(orrery::String::New(name)); };
        // The board takes its events from these fields, so the points seen in a test come from
        // this scene's events: a low first rotation gives 1, an ordinary first one 10, a second
        // 100.
        m_Board->lowRotationEvent = event("Low");
        m_Board->rotationEvent = event("Single");
        m_Board->doubleRotationEvent = event("Double");
        m_Board->tripleRotationEvent = event("Triple");
        m_Board->quadRotationEvent = event("Quad");
        m_Probe = orrery::New<PlayerEventProbe>();
        PlayerController::add_onLandingEvaluated(Game::MethodDelegate<PlayerController::BoolEvent>(m_Probe, "OnBool", 1));
        // The list of recorded calls is static and shared by the tests, so it is emptied before
        // the test body can read it.
        PlayerEventProbe::Calls().clear();
        m_Game.RunFrames(2);
    }
    // Player and surface statics outlive the game of one test; they are set back to their defaults
    // here so that the next test starts without this one's listeners and surfaces.
    void TearDown() override
    {
        PlayerController::GetPlayerStatics() = {};
        Game::SurfaceRegistry::GetStatics() = {};
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // The state is checked before each frame, so a rider already in it costs no frame. The last
    // check after the loop also accepts a state reached in the very last allowed frame.
    bool RunUntil(int32_t state, int limit = 200)
    {
        for (int i = 0; i < limit && m_Player->state != state; ++i)
            m_Game.RunFrames(1);
        return m_Player->state == state;
    }
    // Taps the action for the push-off, then waits up to 200 frames for the first touchdown. A
    // failing ASSERT leaves just this helper, not the test that called it, so the test body still
    // runs on.
    void PushOffAndLand()
    {
        InputScript push = TapAfter(m_Game.FrameCount());
        m_Game.RunFrames(3, push);
        ASSERT_TRUE(RunUntil(BoardState::Riding));
    }
    // A jump from the slope; the board is held nose up at the angle until it touches down.
    void JumpAndTouchDownAt(float rootAngle)
    {
        InputScript jump = TapAfter(m_Game.FrameCount());
        m_Game.RunFrames(3, jump);
        // Three frames must be enough for the tap to lift the rider; otherwise the loop below
        // would end at once and the landing would never have been tried.
        ASSERT_TRUE(BoardState::IsAir(m_Player->state));
        for (int i = 0; i < 200 && BoardState::IsAir(m_Player->state); ++i)
        {
            // Set again before every frame, so that any turn the game gave the root during the
            // previous frame is overwritten and the touchdown happens at the wanted angle.
            m_Player->characterRoot->set_rotation(Quaternion::Euler(0.0f, 0.0f, rootAngle));
            m_Game.RunFrames(1);
        }
        ASSERT_FALSE(BoardState::IsAir(m_Player->state));
    }
    // Reads the record of the current run; the totals in RunStats::GetData are separate, so tests
    // check the two on their own.
    Game::RunRecord* Run() { return RunStats::get_Instance()->run; }
    // Makes an object at run time, outside the scene document. The same string becomes its name
    // and its tag, and the tag is what the board's contact handling tells objects apart by.
    static FenraEngine::GameObject* TaggedObject(const char* tag)
    {
        auto* object = orrery::New<FenraEngine::GameObject>();
        object->Construct(orrery::String::New(tag));
        object->set_tag(Game::Text(tag));
        return object;
    }
    // The rider in the air state with the velocity, on a dynamic body.
    void PutInTheAir(int32_t state, Vector3 velocity)
    {
        // SetState comes first because it does the switch to the air with a dynamic body; the
        // wanted state is then written straight into the field, so that states such as Tumbling or
        // Flipping are set without their own transition.
        m_Board->SetState(BoardState::Airborne);
        m_Player->state = state;
        // The velocity is kept both by the player and by its physics body, so both get the same
        // value; otherwise a test would start with two speeds that disagree.
        m_Player->velocity = velocity;
        m_Player->body->set_velocity(FenraEngine::Vector2(velocity.x, velocity.y));
    }
    // Rides to x 242, then presses and holds the action: the jump, then the hold in the air.
    void RideToTheWallAndHold(InputScript& script)
    {
        m_Player->wallRideAlwaysOn = true;
        m_Player->probeLayers.m_Mask = 1;
        PushOffAndLand();
        // The wall is 80 wide around x 280 and so spans 240 to 320. At 242 the rider is just
        // inside its left edge, with most of the wall still ahead for the ride.
        while (m_Player->get_transform()->get_position().x < 242.0f)
            m_Game.RunFrames(1);
        std::string error;
        // Script frames are absolute frame numbers, so the key goes down in the next frame. The
        // script holds no key up, so the action stays held until another script releases it.
        script.Parse(std::to_string(m_Game.FrameCount() + 1) + " key down space\n", error);
    }

    GameTestScene m_Game{{kRidingProbeAssemblyFile}};
    PlayerController* m_Player = nullptr;
    BoardController* m_Board = nullptr;
    ScoreManager* m_Scores = nullptr;
    PlayerEventProbe* m_Probe = nullptr;
};

TEST_F(LandingPlayerTest, ARotationCountsWhenTheAnglePassesFromTheArmingWindowIntoTheCountingOne)
{
    struct Case
    {
        const char* name;
        std::vector<float> angles;
        int32_t expected;
    };
    // By these cases the arming window lies between 180 and 200 and the counting one between 160
    // and 180, bounds excluded. 190 then 170 counts; 170 without an arming angle does not. Passing
    // 200 on the way keeps the arming, and after a count the board must pass an angle such as 80
    // before 190 can arm it again.
    const Case cases[] = {
        {"arm then count", {190, 170}, 1},
        {"counting window alone", {170}, 0},
        {"outside both windows in between", {190, 200, 170}, 1},
        {"no re-arm between", {190, 170, 190, 170}, 1},
        {"re-armed by 70..90", {190, 170, 80, 190, 170}, 2},
        {"bounds are strict", {180, 160, 200, 180}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Board->rotationPhase = 0;
        m_Board->rotationCount = 0;
        // The run's flip counter is not reset between cases, unlike the rotation count, so its
        // growth is compared.
        const int32_t flips = Run()->flips;
        for (float angle : c.angles)
            m_Board->CountRotation(angle);
        EXPECT_EQ(m_Board->rotationCount, c.expected);
        EXPECT_EQ(Run()->flips - flips, c.expected);
    }
}

TEST_F(LandingPlayerTest, EachRotationScoresTheEventOfItsCount)
{
    struct Case
    {
        float heightAbove;
        std::vector<int32_t> points;
    };
    // A first rotation at most 7.0 over the terrain is a low one; the fifth scores as a single.
    const Case cases[] = {{7.0f, {1, 100, 1000, 10000, 10}}, {7.01f, {10, 100, 1000, 10000, 10}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heightAbove);
        m_Board->rotationPhase = 0;
        m_Board->rotationCount = 0;
        m_Player->terrainHit.heightAbove = c.heightAbove;
        for (int32_t expected : c.points)
        {
            const int32_t before = m_Scores->runPoints;
            // One whole round per pass: 190 arms, 170 counts and scores, 80 makes the next arming
            // possible. The rotation count is left to grow from 1 to 5, which picks the event.
            for (float angle : {190.0f, 170.0f, 80.0f})
                m_Board->CountRotation(angle);
            EXPECT_EQ(m_Scores->runPoints - before, expected) << "rotation " << m_Board->rotationCount;
        }
    }
}

TEST_F(LandingPlayerTest, TheLandingAngleMustBeWithinTheToleranceOfTheBoardAngle)
{
    // The table below is built around this tolerance, so a changed value stops the test here
    // instead of failing case by case.
    ASSERT_EQ(m_Board->get_LandingAngleTolerance(), 50);
    struct Case
    {
        float boardAngle;
        float angle;
        bool ok;
    };
    // The difference is taken the short way round the circle and must be less than 50. 350 and 20
    // are 30 apart and pass; 340 and 30 are exactly 50 apart and fail. 10 and 321 are 49 apart and
    // pass, 10 and 320 fail.
    const Case cases[] = {{20, 20, true}, {0, 49.9f, true}, {0, 50, false}, {350, 20, true},
                          {340, 30, false}, {10, 321, true}, {10, 320, false}, {0, 180, false}};
    for (const Case& c : cases)
    {
        m_Player->boardAngle = c.boardAngle;
        EXPECT_EQ(m_Board->IsLandingAngleOk(c.angle), c.ok) << c.boardAngle << " / " << c.angle;
    }
}

TEST_F(LandingPlayerTest, ACleanLandingRidesOnWithItsPendingRecoveryBoostOnce)
{
    // Set before the very first landing, which has no combo, so the two boost levels can come from
    // the pending recovery alone.
    m_Board->recoveryBoostPending = true;
    PushOffAndLand();
    EXPECT_EQ(PlayerEventProbe::Calls(), std::vector<std::string>{"0:bool(1)"});
    EXPECT_EQ(m_Board->boostLevel, 2) << "no combo: the pending recovery adds two levels";
    EXPECT_FALSE(m_Board->recoveryBoostPending);

    // Planted directly, so that the next landing has two rotations and a cleared gap to settle. No
    // rotation event scores, since CountRotation is bypassed. The landing must count the gap and
    // clear both fields, or they would be settled again next time.
    m_Board->rotationCount = 2;
    m_Player->gapCleared = true;
    JumpAndTouchDownAt(-20.0f);
    EXPECT_EQ(m_Player->state, BoardState::Riding);
    EXPECT_EQ(m_Board->boostLevel, 2) << "no combo and nothing pending: no boost";
    EXPECT_EQ(Run()->stat10, 2);
    EXPECT_EQ(RunStats::GetData()->stat10, 1);
    // The push-off's landing and this one were both clean, so the chain stands at 2.
    EXPECT_EQ(RunStats::get_Instance()->chainCount, 2);
    EXPECT_EQ(Run()->gapsCleared, 1);
    EXPECT_FALSE(m_Player->gapCleared);
    EXPECT_EQ(m_Board->rotationCount, 0);
    EXPECT_GT(RunStats::GetData()->longestJump, 0);
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kPlaying);
}

TEST_F(LandingPlayerTest, ALandingBeyondTheToleranceCrashesIntoTheCrashedState)
{
    PushOffAndLand();
    // Removes the clean landing that the push-off recorded, so that the list holds just the
    // verdict on the bad one.
    PlayerEventProbe::Calls().clear();
    // A combo above 1 is planted so that its fall back to 1 can be seen; 1 is the resting value,
    // not 0.
    m_Scores->comboCount = 4;
    JumpAndTouchDownAt(100.0f);
    EXPECT_EQ(PlayerEventProbe::Calls(), std::vector<std::string>{"0:bool(0)"});
    // Without an impulse the crash leaves the rider Stopped; a crash with an impulse leads to
    // Tumbling instead.
    EXPECT_EQ(m_Player->state, BoardState::Stopped);
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kCrashed);
    EXPECT_EQ(Run()->badLandings, 1);
    EXPECT_EQ(RunStats::GetData()->badLandings, 1);
    EXPECT_EQ(m_Scores->comboCount, 1);
    // The crash leaves a recovery boost pending, which a later clean landing pays out once.
    EXPECT_TRUE(m_Board->recoveryBoostPending);
    EXPECT_EQ(m_Board->speed, m_Board->get_SpeedRange().min);
    EXPECT_EQ(RunStats::get_Instance()->chainCount, 0);
}

// The same angle of 100 as in the crash test still fails the landing test, so the combo falls back
// to 1. Invincibility holds off just the crash: the game stays in play and no bad landing is
// counted.
TEST_F(LandingPlayerTest, AnInvincibleRiderRidesOnFromABadLandingButLosesTheCombo)
{
    PushOffAndLand();
    m_Player->invincible = true;
    m_Scores->comboCount = 4;
    JumpAndTouchDownAt(100.0f);
    EXPECT_EQ(m_Player->state, BoardState::Riding);
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kPlaying);
    EXPECT_EQ(m_Scores->comboCount, 1);
    EXPECT_EQ(Run()->badLandings, 0);
}

TEST_F(LandingPlayerTest, ACrashWithAnImpulseThrowsTheRiderIntoTumbling)
{
    PushOffAndLand();
    m_Board->Crash(false, true, Vector3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kCrashed);
    // The game state changes within the call, but the rider's own change to Tumbling takes effect
    // in the following frames, so a few are allowed for it.
    ASSERT_TRUE(RunUntil(BoardState::Tumbling, 5));
    // Tumbling needs a dynamic body, since a kinematic one would not be moved by the impulse.
    EXPECT_FALSE(m_Player->body->get_isKinematic());
}

TEST_F(LandingPlayerTest, AHeldRiderClingsToTheWallAfterTheTakeoffLockAndJumpsOffOnRelease)
{
    // Subscribed before the ride so that the attachment's movement event and the release vector
    // end up in the probe's list, next to the landing verdicts.
    PlayerController::add_onMovementEvent(Game::MethodDelegate<PlayerController::MovementEvent>(m_Probe, "OnMovement", 3));
    PlayerController::add_onReleaseVector(Game::MethodDelegate<PlayerController::VectorEvent>(m_Probe, "OnVector", 1));
    InputScript hold;
    RideToTheWallAndHold(hold);
    m_Game.RunFrames(3, hold);
    ASSERT_TRUE(BoardState::IsAir(m_Player->state));
    // Touching the wall and holding on to it are separate: the touch is noticed during the takeoff
    // lock, the attachment has to wait for the lock to run out.
    EXPECT_TRUE(m_Board->touchingWall);
    EXPECT_NE(m_Player->state, BoardState::WallRiding) << "no attachment within the takeoff lock";
    ASSERT_TRUE(RunUntil(BoardState::WallRiding, 30));
    // The timer runs on below zero, so a value just under it tells how long ago the lock ended.
    EXPECT_GT(m_Board->takeoffLockTimer, -0.1f) << "attached within frames of the lock's end";
    EXPECT_NE(m_Board->currentWall, nullptr);
    EXPECT_EQ(PlayerEventProbe::Calls().back(), "0:movement(wall,1,0.150000)");
    m_Game.RunFrames(20, hold);
    ASSERT_EQ(m_Player->state, BoardState::WallRiding);
    EXPECT_GT(m_Board->wallRideDistance, 2.0f);
    // A precondition of the brake check that follows: unless the rider falls this fast, no braking
    // would be due and the check would prove nothing.
    ASSERT_LT(m_Player->velocity.y, -3.0f);
    EXPECT_GT(m_Board->wallSlowTime, 0.0f) << "a fall faster than the least fall speed is braked";

    // Emptied before the release, so that a release vector found afterwards must come from it.
    PlayerEventProbe::Calls().clear();
    InputScript release;
    std::string error;
    release.Parse(std::to_string(m_Game.FrameCount() + 1) + " key up space\n", error);
    m_Game.RunFrames(3, release);
    EXPECT_TRUE(m_Player->wallJumped);
    EXPECT_EQ(m_Board->wallRideDistance, 0.0f);
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    const std::vector<std::string>& calls = PlayerEventProbe::Calls();
    // The expected entry is rebuilt from the last wall position, so the event must carry that x
    // and not just be raised. It is searched for anywhere in the list because other events may be
    // recorded in the same frames.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "0:vector(" + std::to_string(m_Board->lastWallPosition.x) + ")"),
              calls.end())
        << "a jump straight from the wall raises the release vector";
}

TEST_F(LandingPlayerTest, AReleaseAfterAShortWallRideDoesNotJumpAndClearsTheDistance)
{
    InputScript hold;
    RideToTheWallAndHold(hold);
    m_Game.RunFrames(3, hold);
    ASSERT_TRUE(RunUntil(BoardState::WallRiding, 30));
    // Overwrites what the rider has covered so far with a distance too short for a jump. The test
    // before this one released after more than 2 units and did jump.
    m_Board->wallRideDistance = 1.5f;
    InputScript release;
    std::string error;
    release.Parse(std::to_string(m_Game.FrameCount() + 1) + " key up space\n", error);
    // A single frame, so that the distance is read right after the release, before much new riding
    // is added to it.
    m_Game.RunFrames(1, release);
    EXPECT_FALSE(m_Player->wallJumped);
    // Cleared by the release; what the rider rides until the slide-off takes effect counts anew.
    EXPECT_LT(m_Board->wallRideDistance, 1.5f);
    m_Game.RunFrames(3);
    EXPECT_EQ(m_Player->state, BoardState::Airborne) << "no longer held: the rider slides off the wall";
    // The current wall is dropped on sliding off, while GetWall still returns it, so the two must
    // not be used for one another.
    EXPECT_EQ(m_Board->currentWall, nullptr);
    EXPECT_NE(m_Board->GetWall(), nullptr) << "the wall left last";
}

TEST_F(LandingPlayerTest, AFirstRideThatBeginsOnARailEndsTheFirstRideWait)
{
    // The rider is not pushed off first, so the wait is still on and the change can be put down to
    // the rail state.
    ASSERT_TRUE(m_Board->firstRidePending);
    m_Board->SetState(BoardState::Grinding);
    EXPECT_FALSE(m_Board->firstRidePending) << "a rail ride detaches at the rail's end";
}
TEST_F(LandingPlayerTest, AnObstacleBouncesARiderFallingOntoItElseBreaksOrCrashesIt)
{
    enum Outcome
    {
        kUntouched,
        kBounced,
        kBroken,
        kDeadly
    };
    // The inputs are the vertical speed, the three reactions of the obstacle, and then the rider's
    // protections: glow, invincibility, a running bounce lock and a pending recovery.
    struct Case
    {
        const char* name;
        float velocityY;
        bool bounce, breakable, deadly;
        bool glow, invincible, lockRunning, recoveryPending;
        Outcome outcome;
    };
    // By these cases a rising rider gets no reaction at all. For a falling one, breaking comes
    // before bouncing when it is invincible, a bounce needs the bounce lock to be over, and a
    // deadly obstacle spares a rider that is invincible or has a recovery pending.
    const Case cases[] = {
        {"falling onto a bouncer", -10, true, false, false, false, false, false, false, kBounced},
        {"rising into every reaction", 10, true, true, true, true, false, false, false, kUntouched},
        {"breakable bouncer while invincible breaks", -10, true, true, false, false, true, false, false, kBroken},
        {"glowing rider breaks a breakable", -10, false, true, true, true, false, false, false, kBroken},
        {"breakable without glow or invincibility", -10, false, true, false, false, false, false, false, kUntouched},
        {"deadly while a recovery is pending", -10, false, false, true, false, false, false, true, kUntouched},
        {"deadly while invincible", -10, false, false, true, false, true, false, false, kUntouched},
        {"bounce lock running: the deadly hit", -10, true, false, true, false, false, true, false, kDeadly},
    };
    PutInTheAir(BoardState::Airborne, Vector3(5.0f, -10.0f, 0.0f));
    m_Board->HandleTriggerContact(TaggedObject(Game::player_texts::kObstacleTag));
    EXPECT_EQ(m_Board->bounceCount, 0) << "an obstacle without its effect group is ignored";
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Everything an earlier contact may have changed is set again, because a crash, a running
        // lock or a pending recovery would alter the next verdict.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        PutInTheAir(BoardState::Airborne, Vector3(5.0f, c.velocityY, 0.0f));
        m_Board->bounceCount = 0;
        m_Board->bounceLockTimer = c.lockRunning ? 0.1f : 0.0f;
        m_Board->recoveryBoostPending = c.recoveryPending;
        m_Player->glowVisible = c.glow;
        m_Player->invincible = c.invincible;
        // A new obstacle for each case, since breaking one disarms its effect group for good as
        // far as this test is concerned.
        FenraEngine::GameObject* obstacle = TaggedObject(Game::player_texts::kObstacleTag);
        auto* group = obstacle->AddComponent<Game::EffectGroup>();
        group->crashReactionEnabled = c.bounce;
        group->landingReactionEnabled = c.breakable;
        group->grindReactionEnabled = c.deadly;
        group->bounceExtraSpeed = 2.0f;

        m_Board->HandleTriggerContact(obstacle);
        const bool crashed = Game::GameController::GetStatics().state == Game::GameController::kCrashed;
        // The outcome is read from what the contact left behind: a counted bounce, the crashed
        // game state, or a disarmed group. If none of these is found, the obstacle did nothing.
        const Outcome outcome = m_Board->bounceCount == 1 ? kBounced
                                : crashed                 ? kDeadly
                                : !group->armed           ? kBroken
                                                          : kUntouched;
        EXPECT_EQ(outcome, c.outcome);
        if (c.outcome == kBounced)
        {
            // Reflected off world up, then the jump's share: x 5 + 12 x 0.5 + 2, y 10 + 12 / 3.
            EXPECT_EQ(m_Player->body->get_velocity().x, 13.0f);
            EXPECT_EQ(m_Player->body->get_velocity().y, 14.0f);
            // The bounce restarts its own lock at full length, which keeps the next contacts from
            // bouncing the rider again at once.
            EXPECT_EQ(m_Board->bounceLockTimer, m_Board->bounceLockTime);
        }
    }
    // This relies on the deadly case being the last in the table; a case added after it would put
    // the rider back in the air and lose the pending throw.
    ASSERT_TRUE(RunUntil(BoardState::Tumbling, 5)) << "the deadly hit throws the rider";
}

TEST_F(LandingPlayerTest, AnObstacleUnderARailRiderLaunchesItIntoTheAir)
{
    PushOffAndLand();
    m_Board->SetState(BoardState::Grinding);
    m_Player->velocity = Vector3(5.0f, -2.0f, 0.0f);
    FenraEngine::GameObject* obstacle = TaggedObject(Game::player_texts::kObstacleTag);
    obstacle->AddComponent<Game::EffectGroup>()->crashReactionEnabled = true;
    // A lock still running from before would make the board ignore the bounce.
    m_Board->bounceLockTimer = 0.0f;
    m_Board->HandleTriggerContact(obstacle);
    EXPECT_EQ(m_Board->bounceCount, 1);
    EXPECT_GT(m_Board->takeoffLockTimer, 0.0f);
    ASSERT_TRUE(RunUntil(BoardState::Airborne, 3));
    // The rider was moving down at 2, so an upward body speed shows that the bounce turned it
    // round and reached the physics body.
    EXPECT_GT(m_Player->body->get_velocity().y, 0.0f);
}

TEST_F(LandingPlayerTest, AGapBottomEndsTheRunUnlessCrashesAreOffAndAHazardCrashesTheRider)
{
    PushOffAndLand();
    FenraEngine::GameObject* gap = TaggedObject(Game::player_texts::kGapTag);
    auto* debug = Game::DebugSettings::get_Instance();
    ASSERT_NE(debug, nullptr);
    // With crashes off the fall is still counted in stat50 but the game goes on. With crashes on,
    // the second contact counts and crashes, and the third finds the game no longer playing and
    // does nothing.
    debug->noCrash = true;
    m_Board->HandleTriggerContact(gap);
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kPlaying) << "no crash: rides on";
    EXPECT_EQ(Run()->stat50, 1);
    debug->noCrash = false;
    m_Board->HandleTriggerContact(gap);
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kCrashed);
    EXPECT_EQ(Run()->stat50, 2);
    EXPECT_EQ(RunStats::GetData()->stat50, 2);
    m_Board->HandleTriggerContact(gap);
    EXPECT_EQ(Run()->stat50, 2) << "only while playing";

    // Put back into play by hand, since the gap's crash would otherwise make the board ignore the
    // hazard as well.
    Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    m_Board->HandleTriggerContact(TaggedObject(Game::player_texts::kHazardTag));
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kCrashed);
    EXPECT_TRUE(m_Board->recoveryBoostPending);
    EXPECT_TRUE(RunUntil(BoardState::Tumbling, 5));
}

TEST_F(LandingPlayerTest, AFallThroughAGapBottomCountsOnceWhileTheRiderStaysInsideIt)
{
    PushOffAndLand();
    // Crashes are off so that the game stays in play. Otherwise the first fall would end play and
    // block further counts by itself, and the test would not show that staying inside counts once.
    Game::DebugSettings::get_Instance()->noCrash = true;
    FenraEngine::GameObject* gap = TaggedObject(Game::player_texts::kGapTag);
    auto* collider = gap->AddComponent<FenraEngine::BoxCollider2D>();
    m_Board->OnTriggerEnter2D(collider);
    for (int frame = 0; frame < 3; ++frame)
        m_Board->OnTriggerStay2D(collider);
    EXPECT_EQ(Run()->stat50, 1) << "one fall";
    EXPECT_EQ(RunStats::GetData()->stat50, 1);
}

TEST_F(LandingPlayerTest, TheLemursPushOffTheRiderShakesAndLandsWithoutACrash)
{
    PushOffAndLand();
    PlayerEventProbe::Calls().clear();
    // The same push as in the crash test, but through Land: it is kept in landingPush while rider
    // and game carry on.
    m_Board->Land(false, true, Vector3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(m_Board->landingPush.y, 10.0f);
    EXPECT_EQ(m_Player->state, BoardState::Riding) << "a grounded rider rides on";
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kPlaying);
    EXPECT_TRUE(PlayerEventProbe::Calls().empty()) << "no landing is judged on the ground";
}
}

namespace
{
// The collider of the scene's wall-ride surface, which the player's probe reports.
FenraEngine::Collider2D* WallCollider()
{
    // Found by its component type instead of its name. Null when the scene has no such object,
    // which the caller checks.
    auto* wall = FenraEngine::Object::FindObjectOfType<Game::PolygonMeshObject>();
    return wall != nullptr ? wall->GetComponent<FenraEngine::Collider2D>() : nullptr;
}

TEST_F(LandingPlayerTest, AWallHoldsARiderOnlyWithTheBoardNearUprightTheActionHeldAndTheLockOver)
{
    struct Case
    {
        const char* name;
        int32_t state;
        float boardAngle;
        bool held;
        float lock;
        bool attaches;
    };
    // Holding, the lock's end and an air state that allows it are needed together. While flipping,
    // a board angle of 40 still attaches and 60 does not; a tumbling rider does not attach even
    // with the action held.
    const Case cases[] = {
        {"airborne and held", BoardState::Airborne, 0, true, 0, true},
        {"flipping within the tolerance", BoardState::Flipping, 40, true, 0, true},
        {"flipping beyond the tolerance", BoardState::Flipping, 60, true, 0, false},
        {"not held", BoardState::Airborne, 0, false, 0, false},
        {"within the takeoff lock", BoardState::Airborne, 0, true, 0.1f, false},
        {"tumbling", BoardState::Tumbling, 0, true, 0, false},
    };
    PushOffAndLand();
    FenraEngine::Collider2D* wall = WallCollider();
    ASSERT_NE(wall, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Board->currentWall = nullptr;
        PutInTheAir(c.state, Vector3(5.0f, -2.0f, 0.0f));
        m_Player->boardAngle = c.boardAngle;
        // Stands in for the probe's finding, so the wall decision runs by a direct call without a
        // frame that would move the rider or count down the lock.
        m_Player->groundHit = wall;
        m_Board->wallHoldAllowed = c.held;
        m_Board->takeoffLockTimer = c.lock;
        m_Board->UpdateWallRide();
        // True in every case, so a refused attachment is due to the condition under test and not
        // to a missed wall.
        EXPECT_TRUE(m_Board->touchingWall);
        EXPECT_EQ(m_Player->state == BoardState::WallRiding, c.attaches);
        EXPECT_EQ(m_Board->currentWall != nullptr, c.attaches);
    }
}

TEST_F(LandingPlayerTest, TheWallRideEventScoresOncePerWallRidingPhase)
{
    PushOffAndLand();
    // The Double event is borrowed for its 100 points, which is the amount expected below.
    m_Board->wallRideEvent = m_Scores->GetScoreEvent(orrery::String::New("Double"));
    PutInTheAir(BoardState::Airborne, Vector3(5.0f, -2.0f, 0.0f));
    m_Player->groundHit = WallCollider();
    m_Board->wallHoldAllowed = true;
    m_Board->takeoffLockTimer = 0.0f;
    m_Board->wallRideDistance = 29.0f;
    // Speed times frame time comes to one unit, so each update adds about 1 to the distance. From
    // 29 the first update reaches 30 at most, and the two that follow carry it past 30.
    m_Player->speed = 1.0f / FenraEngine::Time::get_deltaTime();
    const int32_t before = m_Scores->runPoints;
    const int32_t boost = m_Board->boostLevel;
    m_Board->UpdateWallRide();
    ASSERT_EQ(m_Player->state, BoardState::WallRiding);
    EXPECT_EQ(m_Scores->runPoints, before) << "30 is not passed yet";
    // The second and third updates together cross the limit; the score must still grow by 100
    // once, because wallScoreGiven blocks a repeat.
    m_Board->UpdateWallRide();
    m_Board->UpdateWallRide();
    EXPECT_EQ(m_Scores->runPoints, before + 100) << "once, when 30 is passed";
    EXPECT_EQ(m_Board->boostLevel, boost + 1);

    m_Board->SetState(BoardState::Airborne);
    // An update outside the wall-riding state clears the flag, so the next wall ride can score
    // again.
    m_Board->UpdateWallRide();
    EXPECT_FALSE(m_Board->wallScoreGiven) << "leaving the state re-arms it";
}

TEST_F(LandingPlayerTest, AReleaseSoonAfterSlidingOffStillJumpsAndOnlyALateOneRaisesTheReleaseVector)
{
    PlayerController::add_onReleaseVector(Game::MethodDelegate<PlayerController::VectorEvent>(m_Probe, "OnVector", 1));
    struct Case
    {
        const char* name;
        float graceLeft;
        bool jumps;
        bool vector;
    };
    // The timer counts down from the moment the rider leaves the wall. With 0.1 left the release
    // jumps silently, with 0.05 it jumps and raises the vector, and at 0 it does neither.
    const Case cases[] = {
        {"just after leaving", 0.1f, true, false},
        {"late in the grace time", 0.05f, true, true},
        {"after the grace time", 0.0f, false, false},
    };
    PushOffAndLand();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PutInTheAir(BoardState::Airborne, Vector3(5.0f, -2.0f, 0.0f));
        // An action still pending or locked from the previous case could swallow this release, so
        // both are cleared along with the jump flag.
        m_Board->actionPending = false;
        m_Board->actionLockTimer = 0.0f;
        m_Player->wallJumped = false;
        m_Board->wallJumpGraceTimer = c.graceLeft;
        // Long enough for a jump, so that the grace time alone decides. A jump uses the distance
        // up and sets it to 0; a refused one leaves the 5 untouched.
        m_Board->wallRideDistance = 5.0f;
        PlayerEventProbe::Calls().clear();
        m_Board->OnRelease();
        EXPECT_EQ(m_Player->wallJumped, c.jumps);
        EXPECT_EQ(!PlayerEventProbe::Calls().empty(), c.vector);
        EXPECT_EQ(m_Board->wallRideDistance, c.jumps ? 0.0f : 5.0f);
        if (c.jumps)
        {
            EXPECT_GT(m_Board->takeoffLockTimer, 0.0f) << "no new wall for the takeoff lock";
        }
        m_Game.RunFrames(1);
    }
}
}

// A contact record of the engine's form with the object's collider (no body of its own).
FenraEngine::Collision2D* ContactWith(FenraEngine::GameObject* object)
{
    auto* collision = orrery::New<FenraEngine::Collision2D>();
    // The record names its collider by instance id, not by pointer, so the collider must be a live
    // component of the object.
    collision->m_Collider = object->AddComponent<FenraEngine::BoxCollider2D>()->GetInstanceID();
    return collision;
}

TEST_F(LandingPlayerTest, TheBodyTouchingTerrainLandsOrOverAGapCrashesIntoIt)
{
    PushOffAndLand();
    FenraEngine::Collision2D* terrain = ContactWith(TaggedObject("Terrain"));

    // A riding rider has a kinematic body, so the same contact that lands it further down does
    // nothing yet.
    m_Board->HandleCollisionContact(terrain);
    EXPECT_EQ(m_Player->state, BoardState::Riding) << "a kinematic body ignores contacts";

    PutInTheAir(BoardState::Airborne, Vector3(5.0f, -5.0f, 0.0f));
    m_Board->bounceLockTimer = 0.1f;
    m_Board->HandleCollisionContact(terrain);
    EXPECT_EQ(m_Player->state, BoardState::Airborne) << "nothing within the bounce lock";

    m_Board->bounceLockTimer = 0.0f;
    // With the board at the slope's own angle the difference is zero, so the landing is clean
    // whatever the slope here is.
    m_Player->boardAngle = m_Player->supportHit.slopeAngle;
    PlayerEventProbe::Calls().clear();
    m_Board->HandleCollisionContact(terrain);
    EXPECT_EQ(m_Player->state, BoardState::Riding) << "a clean landing";
    EXPECT_EQ(PlayerEventProbe::Calls(), std::vector<std::string>{"0:bool(1)"});

    // The landing has put the rider back on the ground, so it is lifted again. The contact is the
    // same as before; the gap below is what turns it into a crash.
    PutInTheAir(BoardState::Airborne, Vector3(5.0f, -5.0f, 0.0f));
    m_Player->overGap = true;
    m_Board->HandleCollisionContact(terrain);
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kCrashed) << "fell into the gap";
    EXPECT_TRUE(m_Board->crashedByTerrain);
    ASSERT_TRUE(RunUntil(BoardState::Tumbling, 5));
}

TEST_F(LandingPlayerTest, ATumblingRiderStuckInAGapIsPushedBack)
{
    PushOffAndLand();
    FenraEngine::Collision2D* floor = ContactWith(TaggedObject("Terrain"));
    struct Case
    {
        float heightAboveGround;
        bool pushed;
    };
    // Both cases start at 5 to the right over a gap. At ground height the rider counts as stuck
    // and is pushed back, ending below 3; at 2 under it the push stays out and the speed remains
    // above 4.
    for (const Case c : {Case{0.0f, true}, Case{-2.0f, false}})
    {
        SCOPED_TRACE(c.heightAboveGround);
        PutInTheAir(BoardState::Tumbling, Vector3(5.0f, 0.0f, 0.0f));
        m_Board->bounceLockTimer = 0.0f;
        m_Player->overGap = true;
        m_Player->heightAboveGround = c.heightAboveGround;
        m_Board->HandleCollisionContact(floor);
        EXPECT_EQ(m_Player->state, BoardState::Tumbling);
        // The push shows in the body's speed once frames have run, not straight after the call.
        m_Game.RunFrames(2);
        const float speedX = m_Player->body->get_velocity().x;
        if (c.pushed)
            EXPECT_LT(speedX, 3.0f) << "pushed left by the stuck push";
        else
            EXPECT_GT(speedX, 4.0f);
    }
}

TEST_F(LandingPlayerTest, TurningOneWayCountsWithinHalfATurnAndTheOtherWayAfterAlmostAFullOne)
{
    struct Case
    {
        const char* name;
        float step;
        float untilFirstCount;
        int32_t countsInTwoTurns;
    };
    // From upright in steps of a degree: falling, armed at 199 and counted at 179, 181 degrees in; rising,
    // armed at 181 and counted only at 161 of the next turn, 521 degrees in.
    const Case cases[] = {{"angle falling", -1.0f, 181.0f, 2}, {"angle rising", 1.0f, 521.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Board->rotationPhase = 0;
        m_Board->rotationCount = 0;
        float turned = 0.0f;
        float firstCount = -1.0f;
        for (float angle = 360.0f; turned < 720.0f; turned += 1.0f)
        {
            // Adding a full turn before the remainder keeps the angle from 0 up to 360 in both
            // directions: from 360 the falling case goes to 359, the rising one to 1.
            angle = std::fmod(angle + c.step + 360.0f, 360.0f);
            m_Board->CountRotation(angle);
            // Kept from the first count alone. The step just taken is not yet in turned, hence the
            // added 1.
            if (m_Board->rotationCount == 1 && firstCount < 0.0f)
                firstCount = turned + 1.0f;
        }
        EXPECT_EQ(firstCount, c.untilFirstCount);
        // Falling, the board passes 89 after 271 degrees and can arm again, so it counts a second
        // time at 541. Rising, it counts at 521 and would pass 71 again at 791, beyond the 720
        // turned here. The 70 to 90 range passed while armed does not undo the arming.
        EXPECT_EQ(m_Board->rotationCount, c.countsInTwoTurns);
    }
}

TEST_F(LandingPlayerTest, AFlipHeldThroughTheJumpCountsAndScoresItsRotation)
{
    PushOffAndLand();
    InputScript hold;
    std::string error;
    hold.Parse(std::to_string(m_Game.FrameCount() + 1) + " key down space\n", error);
    const int32_t flips = Run()->flips;
    const int32_t points = m_Scores->runPoints;
    m_Game.RunFrames(3, hold);
    ASSERT_TRUE(BoardState::IsAir(m_Player->state));
    // The hold script goes on through the flight and the loop ends with the first count, before
    // the landing can reset the rotation count to 0.
    for (int i = 0; i < 300 && m_Board->rotationCount == 0 && BoardState::IsAir(m_Player->state); ++i)
        m_Game.RunFrames(1, hold);
    EXPECT_EQ(m_Board->rotationCount, 1) << "counted in the air";
    EXPECT_EQ(Run()->flips, flips + 1);
    EXPECT_GT(m_Scores->runPoints, points);
}

TEST_F(LandingPlayerTest, AHazardTheJumpingRiderPassesThroughCrashesIt)
{
    PushOffAndLand();
    // The rider gets a collider of its own so that the physics step reports the contact, where
    // other tests call the board's handler directly.
    m_Player->get_gameObject()->AddComponent<FenraEngine::BoxCollider2D>();
    const float x = m_Player->get_transform()->get_position().x + 10.0f;
    FenraEngine::GameObject* hazard = TaggedObject(Game::player_texts::kHazardTag);
    hazard->get_transform()->set_position(Vector3(x, GroundAt(x), 0.0f));
    auto* trigger = hazard->AddComponent<FenraEngine::BoxCollider2D>();
    trigger->set_isTrigger(true);
    // 4 wide and 200 high around the ground at x, so the jump cannot pass over it. Its left edge
    // is at x - 2, which is why a crash from x - 3 on is accepted below.
    trigger->set_size(FenraEngine::Vector2(4.0f, 200.0f));
    InputScript jump = TapAfter(m_Game.FrameCount());
    m_Game.RunFrames(3, jump);
    ASSERT_TRUE(BoardState::IsAir(m_Player->state));
    for (int i = 0; i < 200 && Game::GameController::GetStatics().state == Game::GameController::kPlaying; ++i)
        m_Game.RunFrames(1);
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kCrashed);
    EXPECT_TRUE(m_Board->recoveryBoostPending);
    EXPECT_GE(m_Player->get_transform()->get_position().x, x - 3.0f) << "crashed at the hazard";
}

TEST_F(LandingPlayerTest, ACleanLandingBanksTheComboAndBoostsByItsMultiplierABadOneLosesIt)
{
    PushOffAndLand();
    const int32_t boost = m_Board->boostLevel;
    const int32_t points = m_Scores->runPoints;
    // Banked as points times count: 50 x 2 adds 100 to the run's points, and the count of 2 adds
    // two boost levels.
    m_Scores->comboPoints = 50;
    m_Scores->comboCount = 2;
    JumpAndTouchDownAt(-20.0f);
    EXPECT_EQ(m_Player->state, BoardState::Riding);
    EXPECT_EQ(m_Scores->runPoints, points + 100);
    EXPECT_EQ(m_Board->boostLevel, boost + 2);

    // The clean landing has spent the combo, so the same one is planted again. After the bad
    // landing the run's points stay where they were and the 50 are gone.
    m_Scores->comboPoints = 50;
    m_Scores->comboCount = 2;
    JumpAndTouchDownAt(100.0f);
    EXPECT_EQ(m_Scores->runPoints, points + 100) << "a bad landing banks nothing";
    EXPECT_EQ(m_Scores->comboPoints, 0);
}

TEST_F(LandingPlayerTest, ANewContactWithAnImpactColliderPlacesTheVisualsEffectAtTheRider)
{
    PushOffAndLand();
    auto* visuals = TaggedObject("Visuals")->AddComponent<Game::PlayerVisuals>();
    visuals->placedEffect = TaggedObject("Effect")->get_transform();
    // The board has no reference to these visuals, so the test makes sure that the lookup finds
    // this instance.
    ASSERT_EQ(Game::PlayerVisuals::FindInstance(), visuals);
    PutInTheAir(BoardState::Airborne, Vector3(5.0f, -1.0f, 0.0f));
    FenraEngine::GameObject* impact = TaggedObject(Game::player_texts::kImpactTag);
    auto* collider = impact->AddComponent<FenraEngine::BoxCollider2D>();
    // The continuing contact is tried first, while the effect still sits at x 0; after the
    // entering one it would already be at the rider and a wrong move could not be seen.
    m_Board->OnTriggerStay2D(collider);
    EXPECT_EQ(visuals->placedEffect->get_position().x, 0.0f) << "a continuing contact places nothing";
    m_Board->OnTriggerEnter2D(collider);
    EXPECT_EQ(visuals->placedEffect->get_position().x, m_Player->get_transform()->get_position().x);
    EXPECT_EQ(m_Player->state, BoardState::Airborne) << "an impact alone is no hit";
}
}
