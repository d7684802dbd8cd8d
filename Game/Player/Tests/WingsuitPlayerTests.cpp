// The wingsuit in the played scene: the charge from the boost gauge, the
// switch from riding (jump first) and from the air, the glide's forward
// acceleration, ground push and turning, its scoring, the landing back onto
// the board, the boom glow, and the pressure-touch trigger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/World/BreakableObstacle.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerChain.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/PressureTouchTrigger.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RotationWindows.h"
#include "Game/Player/Tests/ParticleRecorder.h"
#include "Game/Player/Tests/WingsuitScene.h"
#include "Game/Player/WingsuitController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/GameTexts.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/PolygonMeshObject.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Platform/Host/HostScreen.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace wingsuit_test
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::BoardController;
using Game::GameController;
using Game::PlayerController;
using Game::WingsuitController;
namespace BoardState = Game::BoardState;

// Fixture with one built and started wingsuit scene per test, put into the playing state with the
// rider found and its components cached. The helpers build on each other: Charge, PushOffAndLand
// and the toggle key make OpenWhileRiding, which FlyHigh follows with MoveHigh, while BoardHigh
// stays in the mode of the board. Mode 0 is the board and mode 1 the wingsuit throughout.
class WingsuitPlayerTest : public testing::Test
{
protected:
    // The probes and manual mixing are in place before the scene is built and started. The state
    // is set after Start, so nothing the starting scene does can overwrite it. A failed ASSERT
    // here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(WingsuitScene()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        Game::SurfaceRegistry::GetStatics() = {};
        GameController::GetStatics().state = GameController::kPlaying;
        m_Player = PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
        m_Board = m_Player->board;
        m_Wingsuit = m_Player->wingsuit;
        ASSERT_NE(m_Board, nullptr);
        ASSERT_NE(m_Wingsuit, nullptr);
        m_Gauge = Game::BoostGauge::get_Instance();
        m_Scores = Game::ScoreManager::get_Instance();
        // The body starts out kinematic; opening the wingsuit is expected to make it non-kinematic
        // again.
        m_Player->body->set_isKinematic(true);
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        // The player is null when SetUp gave up before finding it, and then the surface statics
        // are left alone. The steps below run in either case.
        if (m_Player != nullptr)
            Game::SurfaceRegistry::GetStatics() = {};
        // Stopped for every test, although just one of them starts the recording, so a failure in
        // that test cannot leave it on.
        particle_recorder::StopRecordingParticleCalls();
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // A line that does not parse fails the test with the parser's message, and the script is
    // returned all the same.
    InputScript Script(const std::string& lines)
    {
        InputScript script;
        std::string error;
        EXPECT_TRUE(script.Parse(lines, error)) << error;
        return script;
    }
    // The key down in the next frame and up in the one after it.
    InputScript Tap(const char* key)
    {
        // The frame numbers are absolute and counted from now: at frame count 12 the key goes down
        // in 13 and up in 14. The script therefore has to be made right before the frames that use
        // it, and two frames must run with it to deliver both lines.
        const int next = m_Game.FrameCount() + 1;
        return Script(std::to_string(next) + " key down " + key + "\n" + std::to_string(next + 1) + " key up " + key + "\n");
    }
    // The state is looked at before each frame, so a rider already in that state costs no frame.
    // The limit keeps a switch that fails to happen from hanging the test; the caller gets false
    // instead.
    bool RunUntil(int32_t state, int limit = 300)
    {
        for (int i = 0; i < limit && m_Player->state != state; ++i)
            m_Game.RunFrames(1);
        return m_Player->state == state;
    }
    // A fill of 0.9 lies above the 0.8 at which the charge begins, and one frame lets the player
    // take it over from the gauge. A failed ASSERT in a helper like this leaves the helper alone,
    // so the calling test goes on and may report further failures that follow from it.
    void Charge()
    {
        m_Gauge->fill = 0.9f;
        m_Game.RunFrames(1);
        ASSERT_TRUE(m_Player->wingsuitCharged);
    }
    void PushOffAndLand()
    {
        // The three frames cover the key down, the key up and one more. They run before the wait
        // because RunUntil returns at once when the rider is already riding.
        InputScript push = Tap("space");
        m_Game.RunFrames(3, push);
        ASSERT_TRUE(RunUntil(BoardState::Riding));
    }
    // Charged, riding, then the toggle key: gliding once the switch has run.
    void OpenWhileRiding()
    {
        Charge();
        PushOffAndLand();
        m_Game.RunFrames(10);
        InputScript toggle = Tap("backspace");
        m_Game.RunFrames(2, toggle);
        // The glide begins about 0.2 s after the jump, so a short limit is enough here.
        ASSERT_TRUE(RunUntil(BoardState::Gliding, 30));
        ASSERT_EQ(m_Player->mode, 1);
    }
    // The rider far above the slope, for flight measurements without terrain nearby.
    void MoveHigh(Vector2 velocity)
    {
        // At x 200 the ground lies 180 units along the 20-degree slope, at about 200 - 180 * 0.364
        // = 134.5, which puts the rider at about 194.5. That is far beyond the 10 units within
        // which the glide pushes off the ground.
        m_Player->cachedTransform->set_position(Vector3(200.0f, riding_test::GroundAt(200.0f) + 60.0f, 0.0f));
        m_Player->body->set_velocity(velocity);
        // One frame lets the player take up the new place and velocity before a test reads or
        // overwrites its fields.
        m_Game.RunFrames(1);
    }
    // The opening comes first because it needs the slope to ride and jump from. Afterwards the
    // rider is gliding, and unless the test suppressed it, the deploy has already been scored.
    void FlyHigh(Vector2 velocity)
    {
        OpenWhileRiding();
        MoveHigh(velocity);
    }
    // Charged and riding in the mode of the board, high in the air after a jump.
    void BoardHigh()
    {
        Charge();
        InputScript push = Tap("space");
        m_Game.RunFrames(3, push);
        // Tests that open from here rely on the rider being in the air, where the switch needs no
        // jump and takes effect on the next frame.
        ASSERT_EQ(m_Player->state, BoardState::Airborne);
        MoveHigh(Vector2(10.0f, 0.0f));
    }
    // The object gets its name from Construct, not from New. It is made while the scene runs, for
    // things the scene itself does not hold.
    static FenraEngine::GameObject* NewObject(const char* name)
    {
        auto* object = orrery::New<FenraEngine::GameObject>();
        object->Construct(orrery::String::New(name));
        return object;
    }
    // Whole messages are compared, so an event whose name merely begins like another one is not
    // counted for it.
    static int Count(const LogCapture& log, const std::string& line)
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.GetEntries())
            count += entry.message == line ? 1 : 0;
        return count;
    }

    GameTestScene m_Game{{riding_test::kRidingProbeAssemblyFile}};
    PlayerController* m_Player = nullptr;
    BoardController* m_Board = nullptr;
    WingsuitController* m_Wingsuit = nullptr;
    Game::BoostGauge* m_Gauge = nullptr;
    Game::ScoreManager* m_Scores = nullptr;
};

// The charge begins at a fill of 0.8, that value included, and the two paused states count as
// playing while the menu does not. The indicator's level and the tint's intensity have to follow
// in the same frame.
TEST_F(WingsuitPlayerTest, TheChargeFollowsTheGaugeOnlyWhileUnlockedAndInThePlayingStates)
{
    struct Case
    {
        bool unlocked;
        float fill;
        int32_t gameState;
        bool charged;
    };
    const Case cases[] = {
        {true, 0.79f, GameController::kPlaying, false}, {true, 0.8f, GameController::kPlaying, true},
        {false, 0.9f, GameController::kPlaying, false}, {true, 0.9f, GameController::kPaused, true},
        {true, 0.9f, GameController::kZenPaused, true}, {true, 0.9f, GameController::kMenu, false},
    };
    m_Player->chargeIndicator = orrery::New<Game::TintLayer>();
    for (const Case& entry : cases)
    {
        // Cleared before each case, because a charge once gained outlasts a fill below 0.8 and
        // would carry over from the case before.
        m_Player->wingsuitCharged = false;
        m_Player->wingsuitUnlocked = entry.unlocked;
        m_Gauge->fill = entry.fill;
        GameController::GetStatics().state = entry.gameState;
        m_Game.RunFrames(1);
        EXPECT_EQ(m_Player->wingsuitCharged, entry.charged) << entry.fill << " state " << entry.gameState;
        EXPECT_FLOAT_EQ(m_Player->chargeIndicator->level, entry.charged ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(Game::PlayerTint::get_Instance()->intensity, m_Player->indicatorLevel);
    }
    // The last case left the game in the menu. With the state back at playing and the gauge at
    // 0.9, the lock is the one thing left that keeps the wingsuit shut.
    GameController::GetStatics().state = GameController::kPlaying;
    InputScript toggle = Tap("backspace");
    m_Player->wingsuitUnlocked = false;
    m_Gauge->fill = 0.9f;
    m_Game.RunFrames(10, toggle);
    EXPECT_EQ(m_Player->mode, 0) << "a locked wingsuit never opens";
}

// Follows one opening from the toggle key through the jump to the glide, then closes and reopens
// in the same air to show that the deploy score is tied to the jump and not to the opening.
TEST_F(WingsuitPlayerTest, OpeningWhileRidingJumpsFirstThenGlidesWithTheSuitGrowingAndScoresTheDeployOnce)
{
    Charge();
    PushOffAndLand();
    m_Game.RunFrames(10);
    LogCapture log;
    // Combo and run points are added up, so the comparison holds whichever of the two the deploy
    // event goes to.
    const int32_t points = m_Scores->comboPoints + m_Scores->runPoints;
    InputScript toggle = Tap("backspace");
    // One frame delivers just the key down, which is enough for the toggle. The pending action is
    // the jump, and the mode has to wait for it.
    m_Game.RunFrames(1, toggle);
    EXPECT_EQ(m_Player->mode, 0) << "the jump comes first";
    EXPECT_TRUE(m_Board->actionPending);
    const float opened = FenraEngine::Time::get_time();
    ASSERT_TRUE(RunUntil(BoardState::Gliding, 30));
    EXPECT_NEAR(FenraEngine::Time::get_time() - opened, 0.2f, 0.05f) << "0.2 s after the jump";
    EXPECT_EQ(m_Player->mode, 1);
    EXPECT_FALSE(m_Board->get_enabled());
    EXPECT_TRUE(m_Wingsuit->get_enabled());
    EXPECT_FALSE(m_Player->body->get_isKinematic());
    EXPECT_FLOAT_EQ(m_Player->switchEffect->scaleRange.min.x, 0.0f);
    EXPECT_FLOAT_EQ(m_Player->switchEffect->scaleRange.max.x, 10.0f);
    EXPECT_FLOAT_EQ(m_Player->switchEffect->duration, 0.3f);
    EXPECT_EQ(Count(log, std::string("Posting sound event ") + Game::player_texts::kWingsuitDeployEvent), 1);
    EXPECT_TRUE(m_Player->deployScored);
    EXPECT_EQ(m_Scores->comboPoints + m_Scores->runPoints, points + 100) << "the deploy event once";
    // The offset is taken along the rider's own up, not the world's, since the rider may be
    // leaning when the board breaks off.
    const Vector3 boardPosition = m_Player->boardBreakable->get_transform()->get_position();
    EXPECT_NEAR((boardPosition - (m_Player->characterRoot->get_position() - m_Player->characterRoot->get_up())).get_magnitude(),
                0.0f, 1.0f)
        << "the board broke off one unit below the rider";

    Game::PlayerChain* chain = (*Game::CharacterSet::get_Instance()->GetCurrent()->wingsuitParts)[0];
    EXPECT_FLOAT_EQ(chain->segmentLength, 0.0f);
    EXPECT_LT(chain->lengthScale, 0.2f) << "the suit grows again from 0";

    // Closing works within the call, unlike opening, which leaves the mode at 0 until a later
    // frame.
    m_Player->StartModeSwitch(0);
    EXPECT_EQ(m_Player->mode, 0) << "back to the board at once";
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    EXPECT_TRUE(m_Board->get_enabled());
    const int32_t before = m_Scores->comboPoints + m_Scores->runPoints;
    m_Player->StartModeSwitch(1);
    EXPECT_EQ(m_Player->mode, 0);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Player->mode, 1) << "in the air it opens on the next frame";
    // A bound instead of zero leaves room for other points gained in that frame, while a second
    // deploy would reach 100 by itself. The deploy stays marked as scored until the rider rides
    // again.
    EXPECT_LT(m_Scores->comboPoints + m_Scores->runPoints - before, 100) << "no second deploy score in the same air";
    // Enough frames to take the chain past its two seconds of growth, so the scale has to stop at
    // exactly 1.
    m_Game.RunFrames(130);
    EXPECT_FLOAT_EQ(chain->lengthScale, 1.0f) << "grown over 2 s";
}

// A rider who is on a wall when the suit opens leaves that wall, and listeners must hear of it
// once, with the wall itself and entering false.
TEST_F(WingsuitPlayerTest, OpeningDuringAWallRideRaisesTheLeavingMovementEvent)
{
    auto* probe = FenraEngine::Object::FindObjectOfType<riding_test::RiderInputProbe>();
    auto* listener = Game::MethodDelegate<PlayerController::MovementEvent>(probe, "OnMovement", 3);
    PlayerController::add_onMovementEvent(listener);
    // The probe keeps its last movement in a static, so it is emptied for the count of 1 to belong
    // to this switch.
    riding_test::RiderInputProbe::LastMovement() = {};
    BoardHigh();
    // The wall is set by hand after the jump, as the scene's slope offers none. The controller
    // still holds it after the switch, which is what the surface is compared with.
    m_Board->currentWall = NewObject("Wall")->AddComponent<Game::PolygonMeshObject>();
    m_Player->StartModeSwitch(1);
    m_Game.RunFrames(1);
    ASSERT_EQ(m_Player->mode, 1);
    const riding_test::RiderInputProbe::Movement movement = riding_test::RiderInputProbe::LastMovement();
    EXPECT_EQ(movement.count, 1);
    EXPECT_EQ(movement.surface, m_Board->currentWall);
    EXPECT_FALSE(movement.entering);
    EXPECT_FLOAT_EQ(movement.offset, 0.15f);
    // The event is static and outlives the scene, so the listener has to be taken off before its
    // probe goes away.
    PlayerController::remove_onMovementEvent(listener);
}

TEST_F(WingsuitPlayerTest, TheToggleClosesOnlyWhileMovingRightAndNothingHappensAtTimeScaleZero)
{
    FlyHigh(Vector2(-5.0f, 0.0f));
    // The toggle is called with no frame in between, so the player's own velocity field is written
    // too instead of waiting for it to follow the body.
    m_Player->velocity = Vector3(-5.0f, 0.0f, 0.0f);
    m_Player->ToggleWingsuit();
    EXPECT_EQ(m_Player->mode, 1) << "moving left it stays open";
    FenraEngine::Time::set_timeScale(0.0f);
    m_Player->velocity = Vector3(5.0f, 0.0f, 0.0f);
    m_Player->ToggleWingsuit();
    EXPECT_EQ(m_Player->mode, 1) << "time stands still";
    // The same velocity that did nothing at scale 0 now closes the suit, which shows that the time
    // scale was the cause. It also puts the global scale back for the tests that follow.
    FenraEngine::Time::set_timeScale(1.0f);
    m_Player->ToggleWingsuit();
    EXPECT_EQ(m_Player->mode, 0);
}

// Both flags are set before the opening because they are used during it. The position is compared
// exactly: the board must not move at all, even though its mode is switched off.
TEST_F(WingsuitPlayerTest, WithoutBoardDropTheBoardStaysAndASuppressedDeployScoresNothing)
{
    m_Player->dropBoardOnDeploy = false;
    m_Player->deployScoreSuppressed = true;
    const Vector3 boardPosition = m_Player->boardBreakable->get_transform()->get_position();
    OpenWhileRiding();
    EXPECT_EQ(m_Player->boardBreakable->get_transform()->get_position(), boardPosition);
    EXPECT_FALSE(m_Board->get_enabled()) << "the board mode is disabled all the same";
    EXPECT_FALSE(m_Player->deployScored);
    m_Player->StartModeSwitch(0);
    EXPECT_FALSE(m_Player->deployScoreSuppressed) << "cleared on the way back to the board";
}

TEST_F(WingsuitPlayerTest, TheGlideAcceleratesForwardAndPushesOffTheGroundByDistanceAndSpeed)
{
    FlyHigh(Vector2(10.0f, 0.0f));
    // Without drag and gravity, what the glide adds is the whole change of velocity in a frame.
    m_Player->body->set_drag(0.0f);
    m_Player->body->set_gravityScale(0.0f);
    const float dt = FenraEngine::Time::get_deltaTime();
    const Vector2 before = m_Player->body->get_velocity();
    m_Game.RunFrames(1);
    EXPECT_NEAR(m_Player->body->get_velocity().x - before.x, m_Wingsuit->forwardAcceleration * dt, 1e-3f);
    EXPECT_NEAR(m_Player->body->get_velocity().y, before.y, 1e-3f) << "no push far above the terrain";
    // This is why the push was missing above: at 10 units or more it has faded to nothing.
    EXPECT_GT(m_Player->terrainHit.heightAbove, 10.0f);

    // Distances along the normal of the slope: 10 or more gives no push, 0 the whole push times the speed fraction.
    struct Case
    {
        float distance;
        float speedFraction;
        float factor;
    };
    // The factor is (1 - distance / 10) times the speed fraction: 5 units at full speed give 0.5,
    // and half a unit at half speed gives 0.95 * 0.5 = 0.475.
    const Case cases[] = {{10.0f, 1.0f, 0.0f}, {5.0f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.95f * 0.5f}};
    // With the forward acceleration gone, the push is all that Update adds to the velocity.
    m_Wingsuit->forwardAcceleration = 0.0f;
    for (const Case& entry : cases)
    {
        m_Player->speedFraction = entry.speedFraction;
        m_Player->terrainHit.heightAbove = entry.distance;
        const Vector3 normal = m_Player->terrainHit.GetNormal();
        const Vector2 start = m_Player->body->get_velocity();
        // Update is called directly, so no frame can replace the distance and speed fraction just
        // written. The delta time is still that of the last frame.
        m_Wingsuit->Update();
        const Vector2 pushed = m_Player->body->get_velocity() - start;
        const float expected = entry.factor * m_Wingsuit->groundPush * dt;
        EXPECT_NEAR(pushed.x, normal.x * expected, 1e-4f) << entry.distance;
        EXPECT_NEAR(pushed.y, normal.y * expected, 1e-4f) << entry.distance;
    }
}

// A held press turns the rider, and so does a board angle of 180 or 270 without one, while 45 and
// 90 do not. Where nothing turns, the rate falls to 0 at once instead of ramping down.
TEST_F(WingsuitPlayerTest, HoldingTurnsTheVelocityAtTheRampedRateScaledByTheSpeedFraction)
{
    FlyHigh(Vector2(10.0f, 0.0f));
    const float dt = FenraEngine::Time::get_deltaTime();
    struct Case
    {
        bool held;
        float boardAngle;
        float speedFraction;
        bool turns;
    };
    const Case cases[] = {{true, 0.0f, 0.0f, true},    {true, 0.0f, 1.0f, true}, {false, 180.0f, 1.0f, true},
                          {false, 270.0f, 1.0f, true}, {false, 45.0f, 1.0f, false}, {false, 90.0f, 1.0f, false}};
    for (const Case& entry : cases)
    {
        m_Wingsuit->turnRate = 100.0f;
        m_Player->boardAngle = entry.boardAngle;
        m_Player->speedFraction = entry.speedFraction;
        // Each case starts out level along x, so the angle of the resulting velocity is exactly
        // the turn made.
        m_Player->body->set_velocity(Vector2(10.0f, 0.0f));
        m_Wingsuit->UpdateHold(entry.held);
        const Vector2 v = m_Player->body->get_velocity();
        const float turned = std::atan2(v.y, v.x) * FenraEngine::Mathf::Rad2Deg;
        if (!entry.turns)
        {
            EXPECT_FLOAT_EQ(m_Wingsuit->turnRate, 0.0f) << entry.boardAngle;
            EXPECT_NEAR(turned, 0.0f, 1e-4f);
            continue;
        }
        // The rate moves toward 300 by the share dt * turnRamp, and the turn already uses the
        // raised rate. If that share were 0.1, the rate would go from 100 to 120, and a speed
        // fraction of 0 would turn at 60 degrees a second.
        const float rate = 100.0f + (300.0f - 100.0f) * dt * m_Wingsuit->turnRamp;
        EXPECT_NEAR(m_Wingsuit->turnRate, rate, 1e-3f);
        EXPECT_NEAR(turned, dt * rate * (entry.speedFraction * 0.5f + 0.5f), 1e-3f)
            << "counterclockwise, half the rate at speed fraction 0";
        // The turn changes the direction alone; the speed must come through untouched.
        EXPECT_NEAR(v.get_magnitude(), 10.0f, 1e-3f);
    }
}

TEST_F(WingsuitPlayerTest, TheSuitStretchesByTurnRateAndSpeedAndItsSoundsFollowTheHold)
{
    FlyHigh(Vector2(10.0f, 0.0f));
    // Capturing begins after the opening, so the lines of the deploy do not enter the counts
    // below.
    LogCapture log;
    m_Wingsuit->turnRate = 150.0f;
    m_Player->speedFraction = 0.5f;
    m_Wingsuit->Update();
    const Vector3 scale = Game::CharacterSet::get_Instance()->GetCurrent()->wingsuitTransform->get_localScale();
    // Half of the full turn rate times half the speed stretches the suit by a quarter, to 1.25.
    EXPECT_NEAR(scale.y, 1.0f + 150.0f / 300.0f * 0.5f, 1e-4f) << "the blend factor 5 clamps to 1";
    EXPECT_FLOAT_EQ(scale.x, 1.0f);

    // At this angle a rider who is not holding does not turn, so letting go really closes the
    // suit.
    m_Player->boardAngle = 0.0f;
    m_Player->OnPress();
    m_Player->UpdateHold(true);
    // The second held update must not play the opening sound again.
    m_Player->UpdateHold(true);
    EXPECT_TRUE(m_Wingsuit->pressed);
    m_Player->UpdateHold(false);
    m_Player->OnRelease();
    EXPECT_EQ(Count(log, "Posting sound event Play_SuitOpen"), 1);
    EXPECT_EQ(Count(log, "Posting sound event Play_SuitClose"), 1);
    EXPECT_EQ(Count(log, std::string("Posting sound event ") + Game::player_texts::kWingsuitPressEvent), 1);
    EXPECT_EQ(Count(log, std::string("Posting sound event ") + Game::player_texts::kWingsuitReleaseEvent), 1);

    m_Player->OnPress();
    m_Player->UpdateHold(true);
    // No release is sent before this switch, so the second release and close sounds have to come
    // from the closing itself.
    m_Player->StartModeSwitch(0);
    EXPECT_FALSE(m_Wingsuit->pressed) << "closing the suit releases it";
    EXPECT_EQ(Count(log, std::string("Posting sound event ") + Game::player_texts::kWingsuitReleaseEvent), 2);
    EXPECT_EQ(Count(log, "Posting sound event Play_SuitClose"), 2);
}

// The character's suit particles start on a hold (unless they play already) and stop on the release and when the suit
// closes; the calls go to the particle system however the module answers.
TEST_F(WingsuitPlayerTest, TheSuitParticlesStartOnAHoldAndStopOnTheReleaseAndWhenTheSuitCloses)
{
    particle_recorder::RecordParticleCalls();
    FlyHigh(Vector2(10.0f, 0.0f));
    Game::Character* character = Game::CharacterSet::get_Instance()->GetCurrent();
    auto* particles = orrery::New<FenraEngine::ParticleSystem>();
    // The particle system borrows the character's pointer and has none of its own. That is why the
    // character's reference and the pointer are both cleared at the end, while the scene still
    // runs.
    particles->m_CachedPtr = character->m_CachedPtr;
    character->wingsuitParticles = particles;
    // Drops what was recorded during the opening, so the sequence starts with the first hold.
    particle_recorder::g_ParticleCalls.clear();
    // Joins the calls to this one system in order, each followed by a space, as in "Play Stop ".
    // The expected texts end in a space for that reason.
    const auto calls = [particles] {
        std::string kinds;
        for (const particle_recorder::ParticleCall& call : particle_recorder::g_ParticleCalls)
            if (call.system == particles)
                kinds += call.kind + " ";
        return kinds;
    };
    m_Player->boardAngle = 0.0f;
    m_Player->OnPress();
    m_Player->UpdateHold(true);
    m_Player->UpdateHold(true);
    EXPECT_EQ(calls(), "Play ") << "started once";
    m_Player->UpdateHold(false);
    m_Player->OnRelease();
    EXPECT_EQ(calls(), "Play Stop ");
    m_Player->OnPress();
    m_Player->UpdateHold(true);
    m_Player->StartModeSwitch(0);
    EXPECT_EQ(calls(), "Play Stop Play Stop ") << "closing the suit stops them";
    character->wingsuitParticles = nullptr;
    particles->m_CachedPtr = nullptr;
    // The record of playing systems is global and would otherwise keep this one for the next test.
    particle_recorder::g_Playing.clear();
}

TEST_F(WingsuitPlayerTest, DistanceSamplesCountBeyondTheStartAndLowSamplesOnlyDuringACombo)
{
    FlyHigh(Vector2(20.0f, 0.0f));
    m_Player->body->set_gravityScale(0.0f);
    const int32_t distance = m_Wingsuit->distanceCounter->GetRunValue();
    const float startX = m_Player->cachedTransform->get_position().x;
    m_Game.RunFrames(60);
    // The counter grows by the step for each sample, so dividing its growth by the step gives the
    // number of samples.
    const int32_t samples = (m_Wingsuit->distanceCounter->GetRunValue() - distance) / static_cast<int32_t>(kScoreStep);
    const float flown = m_Player->cachedTransform->get_position().x - startX;
    // The start may lie anywhere between two sample points, so one sample more or less is allowed:
    // 20 units flown at a step of 5 may give 3 to 5.
    EXPECT_GE(samples, static_cast<int32_t>(flown / kScoreStep) - 1);
    EXPECT_LE(samples, static_cast<int32_t>(flown / kScoreStep) + 1) << "one sample every 5 units";
    EXPECT_GT(m_Wingsuit->nextScoreX, m_Player->cachedTransform->get_position().x);
    EXPECT_EQ(m_Wingsuit->lowFlyCounter->GetRunValue(), 0) << "high up";

    // Low over the slope: samples add the low-fly event only while a combo runs.
    const float x = m_Player->cachedTransform->get_position().x + 10.0f;
    m_Player->cachedTransform->set_position(Vector3(x, riding_test::GroundAt(x) + 3.0f, 0.0f));
    const float slope = riding_test::kSlopeDegrees * FenraEngine::Mathf::Deg2Rad;
    // The velocity runs parallel to the slope, about 18.8 across and 6.8 down, which keeps the
    // rider low over the ground. The push is switched off next because it would lift the rider
    // away.
    m_Player->body->set_velocity(Vector2(std::cos(slope), -std::sin(slope)) * 20.0f);
    m_Wingsuit->groundPush = 0.0f;
    m_Scores->ResetCombo();
    m_Game.RunFrames(20);
    EXPECT_EQ(m_Wingsuit->lowFlyCounter->GetRunValue(), 0) << "no combo";
    // Any score event starts a combo; the rotation event serves here. The combo points are read
    // after it, so its own points are not part of the comparison.
    m_Scores->AddScoreEvent(m_Wingsuit->rotationEvent, false);
    ASSERT_GT(m_Scores->comboCount, 0);
    const int32_t comboPoints = m_Scores->comboPoints;
    m_Game.RunFrames(20);
    const int32_t lowSamples = m_Wingsuit->lowFlyCounter->GetRunValue() / static_cast<int32_t>(kScoreStep);
    EXPECT_GE(lowSamples, 1);
    // Two low samples, for example, must add exactly 14 points to the combo.
    EXPECT_EQ(m_Scores->comboPoints, comboPoints + 7 * lowSamples) << "the low-fly event's tick points per sample";
}

TEST_F(WingsuitPlayerTest, TheDistanceCounterWaitsForTheTerrainsStart)
{
    FlyHigh(Vector2(10.0f, 0.0f));
    // The start is moved far beyond the rider, who is near x 200, so a whole second or so of
    // flight lies before it and must count nothing.
    Game::TerrainManager::get_Instance()->startPoint.x = 10000.0f;
    const int32_t distance = m_Wingsuit->distanceCounter->GetRunValue();
    m_Game.RunFrames(60);
    EXPECT_EQ(m_Wingsuit->distanceCounter->GetRunValue(), distance);
}

// The rotation is counted on the step from phase 1 to phase 2, and phase 2 has to fall back to 0
// before another can be armed. In phase 1 neither 160 nor 200 counts, while 170 does.
TEST_F(WingsuitPlayerTest, RotationWindowsArmCountAndReArm)
{
    // (phase, angle) -> (next phase, counted); all bounds strict.
    struct Case
    {
        int32_t phase;
        float angle;
        int32_t next;
        bool counted;
    };
    const Case cases[] = {{0, 190.0f, 1, false}, {0, 180.0f, 0, false}, {1, 170.0f, 2, true}, {1, 160.0f, 1, false},
                          {2, 80.0f, 0, false},  {2, 190.0f, 2, false}, {0, 170.0f, 0, false}, {1, 200.0f, 1, false}};
    for (const Case& entry : cases)
    {
        bool counted = false;
        EXPECT_EQ(Game::rotation_windows::Step(entry.phase, entry.angle, counted), entry.next)
            << entry.phase << " " << entry.angle;
        EXPECT_EQ(counted, entry.counted);
    }
    FlyHigh(Vector2(10.0f, 0.0f));
    const int32_t rotations = m_Wingsuit->rotationCounter->GetRunValue();
    // 190 arms, 170 counts and 80 returns to phase 0; the second 190 and 170 then count again,
    // which makes two.
    for (float angle : {190.0f, 170.0f, 80.0f, 190.0f, 170.0f})
    {
        // The board angle runs against the rotation about z, so 190 is set as a rotation of 170.
        // Both are written so that they agree when Update runs.
        m_Player->characterRoot->set_rotation(FenraEngine::Quaternion::Euler(0.0f, 0.0f, 360.0f - angle));
        m_Player->boardAngle = angle;
        m_Wingsuit->Update();
    }
    EXPECT_EQ(m_Wingsuit->rotationCounter->GetRunValue(), rotations + 2) << "two rotations through the glide's update";
}

// The trigger method is called directly, without physics. Taking the collectible disables its
// collider, which is what keeps it from being taken twice.
TEST_F(WingsuitPlayerTest, ACollectibleTouchedWhileGlidingIsTakenOnce)
{
    FlyHigh(Vector2(10.0f, 0.0f));
    auto* collectible = NewObject("Collectible");
    collectible->set_tag(Game::Text(Game::player_texts::kCollectibleTag));
    auto* collider = collectible->AddComponent<FenraEngine::BoxCollider2D>();
    const int32_t points = m_Scores->runPoints;
    m_Wingsuit->OnTriggerEnter2D(collider);
    EXPECT_FALSE(collider->get_enabled());
    EXPECT_EQ(m_Scores->runPoints, points + 10);
    EXPECT_EQ(m_Wingsuit->collectCounter->GetRunValue(), 1);
    auto* untagged = NewObject("Rock")->AddComponent<FenraEngine::BoxCollider2D>();
    m_Wingsuit->OnTriggerEnter2D(untagged);
    EXPECT_TRUE(untagged->get_enabled());
    m_Player->StartModeSwitch(0);
    // Enabled again so that a second collection would show as the collider going off. The call
    // reaches the disabled component too, so the wingsuit has to check for itself.
    collider->set_enabled(true);
    m_Wingsuit->OnTriggerEnter2D(collider);
    EXPECT_TRUE(collider->get_enabled()) << "a disabled wingsuit collects nothing";
    EXPECT_EQ(m_Wingsuit->collectCounter->GetRunValue(), 1);
}

TEST_F(WingsuitPlayerTest, TouchingTheTerrainWhileGlidingHandsTheRiderBackToTheBoardThatLands)
{
    OpenWhileRiding();
    // The push grows as the ground comes near and could hold the rider off the slope, so it is
    // removed to let the glide end.
    m_Wingsuit->groundPush = 0.0f;
    for (int i = 0; i < 400 && m_Player->mode == 1; ++i)
        m_Game.RunFrames(1);
    ASSERT_EQ(m_Player->mode, 0) << "the glide ends on the slope";
    EXPECT_TRUE(m_Board->get_enabled());
    EXPECT_FALSE(m_Wingsuit->get_enabled());
    EXPECT_TRUE(RunUntil(BoardState::Riding, 100)) << "and the board lands";
    // The wait stops as soon as the state is riding; clearing the deploy mark takes one more frame
    // in that state.
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Player->deployScored) << "riding again clears the deploy score";
}

// The charge begins at 0.8 but ends only at a lower off level, which the charge upgrade moves from
// 0.5 down to 0.05. In between, an existing charge is kept.
TEST_F(WingsuitPlayerTest, TheChargeEndsAtTheOffLevelWhileMovingRightAndTheIndicatorPulsesNearIt)
{
    FlyHigh(Vector2(10.0f, 0.0f));
    Game::PlayerData* data = Game::RunStats::GetData();
    data->chargeLevel = 0;
    data->chargeLevelMax = 5;
    EXPECT_FLOAT_EQ(m_Player->GetChargeOffLevel(), 0.5f);
    data->chargeLevel = 5;
    EXPECT_FLOAT_EQ(m_Player->GetChargeOffLevel(), 0.05f);
    // Back to no upgrade, so the off level for the steps below is 0.5.
    data->chargeLevel = 0;

    // Below the 0.8 needed to begin a charge, but just above the off level: the charge holds, and
    // the indicator starts to pulse as a warning.
    m_Gauge->fill = 0.55f;
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Player->wingsuitCharged);
    EXPECT_FLOAT_EQ(m_Player->pulseTime, m_Player->pulsePeriod + FenraEngine::Time::get_deltaTime())
        << "within the margin the indicator pulses";
    // The fill reaches the off level while the rider moves left. The charge must wait, since
    // closing the suit is tied to moving right.
    m_Player->body->set_velocity(Vector2(-1.0f, 0.0f));
    m_Player->velocity = Vector3(-1.0f, 0.0f, 0.0f);
    m_Gauge->fill = 0.5f;
    m_Game.RunFrames(2);
    EXPECT_TRUE(m_Player->wingsuitCharged) << "moving left the charge stays";
    EXPECT_EQ(m_Player->mode, 1);
    m_Player->body->set_velocity(Vector2(5.0f, 0.0f));
    // Set by hand so that its clearing shows this switch goes the same way back to the board as a
    // closing by the player.
    m_Player->deployScoreSuppressed = true;
    m_Game.RunFrames(2);
    EXPECT_FALSE(m_Player->wingsuitCharged);
    EXPECT_EQ(m_Player->mode, 0) << "switched back to the board";
    EXPECT_FALSE(m_Player->deployScoreSuppressed);

    m_Gauge->fill = 0.9f;
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(m_Player->pulseTime, m_Player->pulsePeriod) << "steady above the margin";
    const float level = m_Player->indicatorLevel;
    // After a crash the charge is dropped in spite of the full gauge, while the indicator is no
    // longer updated and stays where it was.
    GameController::GetStatics().state = GameController::kCrashed;
    m_Game.RunFrames(3);
    EXPECT_FALSE(m_Player->wingsuitCharged);
    EXPECT_FLOAT_EQ(m_Player->indicatorLevel, level) << "outside play the indicator keeps its value";
}

TEST_F(WingsuitPlayerTest, ABoomLightsTheGlowOnlyInRidingAndGlidingStatesAndJittersItsScale)
{
    auto* glow = NewObject("Glow");
    m_Player->glowSprite = glow->AddComponent<Game::MeshSprite>();
    m_Player->glowTransform = glow->get_transform();
    // The glow starts invisible, so any alpha seen after the boom was put there by it.
    m_Player->glowSprite->SetColor(1.0f, 1.0f, 1.0f, 0.0f);
    m_Player->StartBoom(1.0f);
    EXPECT_FLOAT_EQ(m_Player->boomTimeLeft, 2.0f) << "the character's boom duration at strength 1";
    EXPECT_FLOAT_EQ(m_Player->boomIntensity, 0.8f);
    EXPECT_FLOAT_EQ(m_Player->glowSprite->color.a, 0.1f) << "raised to at least 0.1";

    PushOffAndLand();
    // Landing used up an unknown part of the first boom, so it is started afresh before the rise
    // is measured.
    m_Player->StartBoom(1.0f);
    m_Game.RunFrames(30);
    EXPECT_GT(m_Player->glowSprite->color.a, 0.7f) << "riding it rises toward the intensity";
    EXPECT_TRUE(m_Player->glowVisible);
    const Vector3 scale = m_Player->glowTransform->get_localScale();
    // Only x strays, by up to 0.15 around 2; y is compared exactly.
    EXPECT_NEAR(scale.x, 2.0f, 0.15f + 1e-4f) << "the boom scale jittered on x";
    EXPECT_FLOAT_EQ(scale.y, 2.0f);
    EXPECT_EQ(m_Player->glowTransform->get_localPosition(), Vector3(0.0f, 1.0f, 0.0f));

    InputScript jump = Tap("space");
    m_Game.RunFrames(3, jump);
    ASSERT_EQ(m_Player->state, BoardState::Airborne);
    // Started again in the air, so the fading cannot come from the time running out, as the check
    // after it confirms.
    m_Player->StartBoom(1.0f);
    const float lit = m_Player->glowSprite->color.a;
    m_Game.RunFrames(10);
    EXPECT_LT(m_Player->glowSprite->color.a, lit * 0.5f) << "in the air it fades at rate 10 even while time is left";
    EXPECT_GT(m_Player->boomTimeLeft, 0.0f);

    m_Player->SetBoom(0.0f, 0.0f);
    m_Player->effectGrowOnly = true;
    // Zero serves as a marker: an effect that is played overwrites it, as the growing one from 0
    // to 4 does below, while the one from 5 to 0 must leave it.
    m_Player->switchEffect->scaleRange.max = Vector3::get_zero();
    m_Player->PlaySwitchEffect(5.0f, 0.0f, 1.0f, 0.0f, 0.3f);
    EXPECT_EQ(m_Player->switchEffect->scaleRange.max, Vector3::get_zero()) << "a shrinking effect is skipped";
    m_Player->PlaySwitchEffect(0.0f, 4.0f, 1.0f, 0.0f, 0.3f);
    EXPECT_EQ(m_Player->switchEffect->scaleRange.max, Vector3(4.0f, 4.0f, 4.0f));
}

// The wall-ride surfaces show when enabled while the rider glows with a boost or holds a boost level.
TEST_F(WingsuitPlayerTest, TheBoostIsReadyWhileTheRiderGlowsOrHoldsABoostLevel)
{
    // Either value alone makes the boost ready, and without both it is not. No frame runs in
    // between, so the values are read just as written.
    const struct
    {
        float boomTimeLeft;
        int32_t boostLevel;
        bool ready;
    } cases[] = {{0.0f, 0, false}, {1.5f, 0, true}, {0.0f, 1, true}};
    for (const auto& c : cases)
    {
        m_Player->boomTimeLeft = c.boomTimeLeft;
        m_Board->boostLevel = c.boostLevel;
        EXPECT_EQ(m_Player->IsBoostReady(), c.ready) << c.boomTimeLeft << " s of boom, boost level " << c.boostLevel;
    }
}

// Adds the force-touch setup to the wingsuit scene: the option stored and read by the trigger, and
// a host that reports force touch. Both live outside the scene, so TearDown undoes them before the
// base class stops it.
class PressureTouchPlayerTest : public WingsuitPlayerTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the trigger can be found only in a started scene.
        WingsuitPlayerTest::SetUp();
        m_Trigger = FenraEngine::Object::FindObjectOfType<Game::PressureTouchTrigger>();
        ASSERT_NE(m_Trigger, nullptr);
        FenraEngine::PlayerPrefs::SetInt(Game::Text(Game::player_texts::kPressureTouchOptionKey), 1);
        // The trigger keeps its own copy of the option, so a change to the stored value takes
        // effect only once it is read again.
        m_Trigger->RefreshOption();
        PlatformHost::SetForceTouchCapability(2);
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        PlatformHost::SetForceTouchCapability(1);
        FenraEngine::PlayerPrefs::DeleteKey(Game::Text(Game::player_texts::kPressureTouchOptionKey));
        WingsuitPlayerTest::TearDown();
    }
    // A touch held from the next frame for the frames, of that force out of 6; a light second finger from frame light on.
    InputScript FirmTouch(int frames, float force, int light = 0)
    {
        // With 3 frames at frame count 10, the touch begins in 11, stays in 12 and 13 and ends in
        // 14. The end lies one frame past those asked for, so running just that many frames does
        // not reach it.
        const int first = m_Game.FrameCount() + 1;
        std::string lines = std::to_string(first) + " touch began 0 100 200 force " + std::to_string(force) + " 6\n";
        for (int i = 1; i < frames; ++i)
        {
            lines += std::to_string(first + i) + " touch stationary 0 100 200 force " + std::to_string(force) + " 6\n";
            // The second finger begins in the loop step equal to light and stays down from then
            // on, at force 1 of 6. A light of 0 means there is no second finger.
            if (light > 0 && i == light)
                lines += std::to_string(first + i) + " touch began 1 300 200 force 1 6\n";
            else if (light > 0 && i > light)
                lines += std::to_string(first + i) + " touch stationary 1 300 200 force 1 6\n";
        }
        lines += std::to_string(first + frames) + " touch ended 0 100 200\n";
        return Script(lines);
    }

    Game::PressureTouchTrigger* m_Trigger = nullptr;
};

TEST_F(PressureTouchPlayerTest, AFirmPressHeldForTheHoldTimeOpensTheWingsuitOnceEvenInSlowMotion)
{
    BoardHigh();
    // At half speed, scaled time would need twice as many frames to reach the hold time, which
    // lets the check on firmTime tell the two clocks apart.
    FenraEngine::Time::set_timeScale(0.5f);
    InputScript touch = FirmTouch(40, 6.0f);
    int frames = 0;
    // Counts up to the full length of the touch, so a press that opens nothing ends the loop and
    // fails the check after it.
    while (m_Player->mode == 0 && frames < 40)
    {
        m_Game.RunFrames(1, touch);
        ++frames;
    }
    ASSERT_EQ(m_Player->mode, 1) << "the firm press opened the wingsuit";
    EXPECT_TRUE(m_Trigger->triggered);
    EXPECT_NEAR(m_Trigger->firmTime, 0.25f, FenraEngine::Time::get_unscaledDeltaTime() + 1e-4f) << "unscaled seconds";
    m_Game.RunFrames(10, touch);
    EXPECT_EQ(m_Player->mode, 1) << "the same press toggles once";
    // The opening took at least one frame, so with these the script has run for 41 or more and has
    // passed the frame in which the touch ends.
    m_Game.RunFrames(30, touch);
    EXPECT_FALSE(m_Trigger->triggered) << "the press ended";
    FenraEngine::Time::set_timeScale(1.0f);
}

TEST_F(PressureTouchPlayerTest, ALightTouchTheOptionOffOrNoChargeKeepTheTriggerReset)
{
    BoardHigh();
    InputScript light = FirmTouch(40, 3.0f);
    m_Game.RunFrames(40, light);
    EXPECT_EQ(m_Player->mode, 0) << "half the maximum is not firm";

    // The light finger joins in the third frame, long before the firm one has been held for the
    // hold time.
    InputScript secondLight = FirmTouch(40, 6.0f, 2);
    m_Game.RunFrames(40, secondLight);
    EXPECT_EQ(m_Player->mode, 0) << "the light second touch resets the firm time every frame";

    FenraEngine::PlayerPrefs::SetInt(Game::Text(Game::player_texts::kPressureTouchOptionKey), 0);
    m_Trigger->RefreshOption();
    EXPECT_FALSE(m_Trigger->optionEnabled);
    InputScript firm = FirmTouch(40, 6.0f);
    m_Game.RunFrames(40, firm);
    EXPECT_EQ(m_Player->mode, 0) << "the option is off";
    EXPECT_FLOAT_EQ(m_Trigger->firmTime, 0.0f);

    FenraEngine::PlayerPrefs::DeleteKey(Game::Text(Game::player_texts::kPressureTouchOptionKey));
    m_Trigger->RefreshOption();
    EXPECT_FALSE(m_Trigger->optionEnabled) << "a missing key";
    FenraEngine::PlayerPrefs::SetInt(Game::Text(Game::player_texts::kPressureTouchOptionKey), 1);
    // Switching the component off and on makes it read the option without a call to RefreshOption.
    m_Trigger->set_enabled(false);
    m_Trigger->set_enabled(true);
    EXPECT_TRUE(m_Trigger->optionEnabled) << "read again when enabled";
    // Locked and uncharged: the charge stays off.
    m_Player->wingsuitUnlocked = false;
    // The gauge is still at 0.9, so the lock above is needed to keep the charge from coming back
    // in the next frame. The option is on again, which leaves the missing charge as the sole
    // reason for mode 0.
    m_Player->wingsuitCharged = false;
    m_Game.RunFrames(1);
    InputScript uncharged = FirmTouch(40, 6.0f);
    m_Game.RunFrames(40, uncharged);
    EXPECT_EQ(m_Player->mode, 0) << "not charged";

}

TEST_F(PressureTouchPlayerTest, TheTestSettingPressesTheFirstRecordFullyEvenWithoutForceTouch)
{
    // Undoes the capability set by the fixture, so a press can come from the test setting alone.
    PlatformHost::SetForceTouchCapability(1);
    m_Trigger->simulatePressure = true;
    BoardHigh();
    // The touches carry no force at all, which shows that the setting replaces the pressure and
    // does not scale it.
    InputScript anyTouch = FirmTouch(40, 0.0f);
    m_Game.RunFrames(25, anyTouch);
    EXPECT_EQ(m_Player->mode, 1);
}

TEST_F(PressureTouchPlayerTest, WithoutForceTouchAFirmPressDoesNothing)
{
    PlatformHost::SetForceTouchCapability(1);
    BoardHigh();
    InputScript firm = FirmTouch(40, 6.0f);
    m_Game.RunFrames(40, firm);
    EXPECT_EQ(m_Player->mode, 0);
    // The firm time did not even start, so the press is ignored from the outset and not just at
    // the toggle.
    EXPECT_FLOAT_EQ(m_Trigger->firmTime, 0.0f);
}

TEST_F(PressureTouchPlayerTest, ThePressureEventTogglesOnlyWhilePlaying)
{
    BoardHigh();
    // The charge survives a pause, so it is the state check that must hold the toggle back here.
    GameController::GetStatics().state = GameController::kPaused;
    Game::PressureTouchTrigger::OnPressureEvent(true);
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Player->mode, 0);
    GameController::GetStatics().state = GameController::kPlaying;
    // The event with false does nothing even while playing; the same call with true opens the suit
    // next.
    Game::PressureTouchTrigger::OnPressureEvent(false);
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Player->mode, 0);
    Game::PressureTouchTrigger::OnPressureEvent(true);
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Player->mode, 1);
}
}
}
