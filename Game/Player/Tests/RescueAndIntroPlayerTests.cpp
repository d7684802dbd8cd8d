// The chasm rescue and the run intro flight in the played wingsuit scene,
// over ground from (0, 10): flat for 50, a gap from 50 to 60, then a rise of
// 20 over 40.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RunIntroTexts.h"
#include "Game/Player/Tests/WingsuitScene.h"
#include "Game/Util/DebugSettings.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace rescue_test
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::PlayerController;
namespace BoardState = Game::BoardState;

// The gap's edges and the ground height repeat the sizes in the terrain text of AddGapTerrain (50,
// then 10), so a change in one place needs the same change in the other.
constexpr float kGapStart = 50.0f;
constexpr float kGapEnd = 60.0f;
constexpr float kGround = 10.0f;

// The rise after the gap at x.
float RiseAt(float x) { return kGround + 20.0f * (x - kGapEnd) / 40.0f; }

void AddGapTerrain(SceneDocument& scene)
{
    // The pieces lie end to end from x 0, so these widths put the gap at 50 to 60 and the end of
    // the rise at 100, 30 high.
    riding_test::AddTerrain(scene, kGround, R"([{"sizeX": 50, "sizeY": 0, "easeKind": 10},
        {"sizeX": 10, "sizeY": 0, "easeKind": 10, "gap": 1}, {"sizeX": 40, "sizeY": 20, "easeKind": 10}])");
}

// Linear intro curves, from (0, 40) to (20, 11).
constexpr const char* kIntroFields = R"(, "introStart": {"x": 0, "y": 40, "z": 0}, "introEnd": {"x": 20, "y": 11, "z": 0},
    "introCurveX": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 1, "outSlope": 1}, {"time": 1, "value": 1, "inSlope": 1, "outSlope": 1}]},
    "introCurveY": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 1, "outSlope": 1}, {"time": 1, "value": 1, "inSlope": 1, "outSlope": 1}]})";

// Builds the wingsuit scene over the gap terrain for each test, with a breakable prop and a rescue
// indicator wired to the player by hand. HoldAt places the rider, and FlyAndMeasureAt then runs a
// started rescue to its end.
class RescueAndIntroPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        // A setting of the sound system as a whole, not of this scene, so TearDown has to set it
        // back.
        SoundMixer::SoundSystem::SetManualMixing(true);
        wingsuit_test::SceneOptions options;
        options.terrain = AddGapTerrain;
        options.start = {20.0f, kGround + 1.5f};
        options.playerFields = kIntroFields;
        // With a gravity scale of 0 the prop's body doesn't fall while a test runs its frames.
        options.more = [](SceneDocument& scene) {
            scene.AddGameObject("Prop", {R"({"class": "Rigidbody2D", "fields": {"m_GravityScale": 0}})",
                                         SceneDocument::Script("BreakableObstacle")});
        };
        ASSERT_TRUE(m_Game.Build(wingsuit_test::WingsuitScene(options)));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        // This state belongs to the class and not to an instance, so it is set for each test and
        // doesn't depend on what the test before left there.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        m_Player = PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
        ASSERT_NE(m_Player->board, nullptr);
        m_Player->rescueProp =
            FenraEngine::GameObject::Find(orrery::String::New("Prop"))->GetComponent<Game::BreakableObstacle>();
        // The scene has no tint with a free slot 5: the rescue indicator is a layer of its own.
        m_Player->rescueIndicator = orrery::New<Game::TintLayer>();
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        // The scene is stopped before the sound system it may still use is shut down, and manual
        // mixing goes off last.
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // The rider held still at the point until a rescue flight moves it.
    void HoldAt(Vector3 point)
    {
        m_Player->board->set_enabled(false);
        // A kinematic body isn't pulled by gravity, so together with the zero velocity and the
        // disabled board the rider stays where it is put.
        m_Player->body->set_isKinematic(true);
        m_Player->body->set_velocity(Vector2(0.0f, 0.0f));
        m_Player->get_transform()->set_position(point);
        // One frame lets the player work out what lies under the new position; the tests read
        // overGap straight after this call.
        m_Game.RunFrames(1);
    }
    Vector3 Position() { return m_Player->get_transform()->get_position(); }
    // Runs the rescue to its end; the height of the flight where it passes x.
    float FlyAndMeasureAt(float x)
    {
        // Keeps the height of the frame whose x came closest to the one asked for, since no frame
        // need land on it exactly. The result is 0 if no frame was in the rescue flight.
        float nearest = 1.0e9f;
        float height = 0.0f;
        // The limit of 400 frames ends the loop even if the rescue never finishes; the checks
        // after the call then fail instead of the test hanging.
        for (int frame = 0; frame < 400 && m_Player->respawning; ++frame)
        {
            m_Game.RunFrames(1);
            // Frames of the wait before the flight are left out, because the rider is still at its
            // starting point then.
            if (m_Player->state == BoardState::Rescued && std::abs(Position().x - x) < nearest)
            {
                nearest = std::abs(Position().x - x);
                height = Position().y;
            }
        }
        return height;
    }

    GameTestScene m_Game{{riding_test::kRidingProbeAssemblyFile}};
    PlayerController* m_Player = nullptr;
};

TEST_F(RescueAndIntroPlayerTest, AFallIntoTheGapIsCarriedOverTheMiddleOfTheGapToAPointPastItAndDroppedForward)
{
    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    // Set to non-zero values so that throwing the combo away can be seen.
    scores->comboPoints = 40;
    scores->comboCount = 2;
    // The middle of the gap, 5 below the ground's height of 10.
    const Vector3 fall(55.0f, 5.0f, 0.0f);
    HoldAt(fall);
    ASSERT_TRUE(m_Player->overGap);
    // Set by hand, as the rider was placed in the gap and didn't ride into it. The check after the
    // landing then shows that the rescue clears it.
    m_Player->gapEntered = true;
    m_Player->RescueFromGap();
    ASSERT_TRUE(m_Player->respawning);
    // 5 past the gap's end is x 65, where the rise has a height of 12.5.
    const Vector3 target(kGapEnd + 5.0f, RiseAt(kGapEnd + 5.0f), 0.0f);
    EXPECT_NEAR(m_Player->respawnPoint.x, target.x, 1e-3f);
    EXPECT_NEAR(m_Player->respawnPoint.y, target.y, 0.05f) << "the surface 5 past the gap end";
    EXPECT_EQ(scores->comboPoints, 0) << "the running combo is thrown away";
    ASSERT_NE(m_Player->rescueIndicator, nullptr);
    EXPECT_FLOAT_EQ(m_Player->rescueIndicator->level, 1.0f);

    // A second request while one runs is ignored.
    m_Player->StartRespawn(Vector3(200.0f, 50.0f, 0.0f));
    EXPECT_EQ(m_Player->respawns, 1);

    // A second of game time the rider stays where it fell, then the flight starts.
    const float started = FenraEngine::Time::get_time();
    // Ends at the start of the flight, or after 2 s if it never comes, in which case the time
    // check below fails.
    while (m_Player->state != BoardState::Rescued && FenraEngine::Time::get_time() - started < 2.0f)
        m_Game.RunFrames(1);
    EXPECT_NEAR(FenraEngine::Time::get_time() - started, 1.0f, 0.05f);

    // The cubic from the fall point pulled toward 10 above the gap's middle and
    // 10 above the end point: at its middle (x 60) the height is (P0 + 3 P1 + 3 P2 + P3) / 8.
    const Vector3 end = target + Vector3(0.0f, 2.0f, 0.0f);
    // With the end at (65, 14.5) this is (5 + 3 * 20 + 3 * 24.5 + 14.5) / 8 = 19.125. In x the
    // same weights give (55 + 3 * 55 + 3 * 65 + 65) / 8 = 60, which is why the height is measured
    // there.
    const float middle = (fall.y + 3.0f * (kGround + 10.0f) + 3.0f * (end.y + 10.0f) + end.y) / 8.0f;
    // The call also runs the rescue to its end, so everything checked from here on is the state
    // after the landing.
    EXPECT_NEAR(FlyAndMeasureAt(60.0f), middle, 0.4f);
    EXPECT_NEAR(FenraEngine::Time::get_time() - started, 3.0f, 0.05f) << "one second's wait, two seconds' flight";

    // Dropped back onto the board moving forward, with the gap flags cleared.
    EXPECT_FALSE(m_Player->respawning);
    EXPECT_NEAR(m_Player->position.x, end.x, 1e-3f);
    EXPECT_NEAR(m_Player->position.y, end.y, 0.05f);
    EXPECT_EQ(m_Player->state, BoardState::Airborne);
    EXPECT_FALSE(m_Player->gapEntered);
    EXPECT_FALSE(m_Player->gapCleared);
    EXPECT_EQ(m_Player->body->get_velocity(), Vector2(10.0f, -4.0f));
    EXPECT_TRUE(m_Player->board->recoveryBoostPending);
    EXPECT_FLOAT_EQ(m_Player->board->actionLockTimer, 0.0f);
    EXPECT_FLOAT_EQ(m_Player->rescueIndicator->level, 0.0f);
    EXPECT_TRUE(m_Player->characterCollider == nullptr || m_Player->characterCollider->get_enabled());
}

TEST_F(RescueAndIntroPlayerTest, ARescueAwayFromAGapBendsOverItsOwnStartAndBreaksThePropOnce)
{
    ASSERT_NE(m_Player->rescueProp, nullptr);
    const Vector3 start(20.0f, 20.0f, 0.0f);
    HoldAt(start);
    ASSERT_FALSE(m_Player->overGap);
    const Vector3 target(40.0f, kGround, 0.0f);
    m_Player->StartRespawn(target);
    const Vector3 end = target + Vector3(0.0f, 2.0f, 0.0f);
    // Pulled toward 10 above its own start: at the middle (x 30) (P0 + 3 P1 + 3 P2 + P3) / 8.
    const float middle = (start.y + 3.0f * (start.y + 10.0f) + 3.0f * (end.y + 10.0f) + end.y) / 8.0f;
    EXPECT_NEAR(FlyAndMeasureAt(30.0f), middle, 0.4f);
    EXPECT_TRUE(m_Player->rescueProp->broken);
    // The prop itself stays broken; what is reset is the player's own note of having broken it.
    EXPECT_FALSE(m_Player->rescuePropBroken) << "cleared for the next rescue";
    EXPECT_NEAR(Position().x, end.x, 1e-3f);
}

TEST_F(RescueAndIntroPlayerTest, ARiderInTheWingsuitIsSwitchedBackToTheBoard)
{
    HoldAt(Vector3(55.0f, 5.0f, 0.0f));
    // The mode is written directly, so the rescue has to bring the rider back to the board from
    // the wingsuit.
    m_Player->mode = PlayerController::kWingsuit;
    m_Player->RescueFromGap();
    for (int frame = 0; frame < 400 && m_Player->respawning; ++frame)
        m_Game.RunFrames(1);
    EXPECT_EQ(m_Player->mode, PlayerController::kRiding);
    EXPECT_FALSE(m_Player->respawning);
}

TEST_F(RescueAndIntroPlayerTest, TouchingTheGapBottomWithCrashesOffStartsTheRescueOnce)
{
    HoldAt(Vector3(55.0f, 5.0f, 0.0f));
    Game::DebugSettings::get_Instance()->noCrash = true;
    // A bare object with the gap's tag is enough, because the contact handler is called directly
    // and no collision has to take place.
    auto* bottom = orrery::New<FenraEngine::GameObject>();
    bottom->Construct(orrery::String::New("GapBottom"));
    bottom->set_tag(orrery::String::New(Game::player_texts::kGapTag));
    m_Player->board->HandleTriggerContact(bottom);
    m_Player->board->HandleTriggerContact(bottom);
    // The contact must not end the run while noCrash is on; it asks for a rescue and play goes on.
    EXPECT_EQ(Game::GameController::GetStatics().state, Game::GameController::kPlaying);
    EXPECT_TRUE(m_Player->respawning);
    EXPECT_EQ(m_Player->respawns, 1) << "a continuing contact does not ask again";
    EXPECT_NEAR(m_Player->respawnPoint.x, kGapEnd + 5.0f, 1e-3f);
    for (int frame = 0; frame < 400 && m_Player->respawning; ++frame)
        m_Game.RunFrames(1);
    EXPECT_NEAR(Position().x, kGapEnd + 5.0f, 1e-3f) << "back past the gap";
    FenraEngine::Object::Destroy(bottom);
}

TEST_F(RescueAndIntroPlayerTest, NoSegmentUnderTheRiderLogsAnErrorAndStartsNothing)
{
    // The terrain begins at x 0, so there is no segment under x -30 from which to work out a
    // landing point.
    HoldAt(Vector3(-30.0f, 5.0f, 0.0f));
    LogCapture log;
    m_Player->RescueFromGap();
    EXPECT_TRUE(log.HasMessage(Game::run_intro_texts::kNoSegmentBelow));
    EXPECT_FALSE(m_Player->respawning);
    EXPECT_EQ(m_Player->respawns, 0);
}

TEST_F(RescueAndIntroPlayerTest, TheIntroFliesAlongItsCurvesForTheTwoIntroTimesAndLandsOnTheBoard)
{
    Game::BoostGauge* gauge = Game::BoostGauge::get_Instance();
    // Switched on first so that the intro's switching it off can be seen.
    gauge->active = true;
    m_Player->StartCoroutine(m_Player->MakeIntroRoutine());
    // No frame has run since StartCoroutine, so this and the next three checks cover what the
    // routine does before its first wait.
    EXPECT_FALSE(gauge->active);
    EXPECT_FLOAT_EQ(gauge->fill, 0.5f);
    EXPECT_TRUE(m_Player->deployScoreSuppressed);
    EXPECT_TRUE(m_Player->introRunning);

    const float started = FenraEngine::Time::get_time();
    while (m_Player->state != BoardState::Gliding && FenraEngine::Time::get_time() - started < 1.0f)
        m_Game.RunFrames(1);
    EXPECT_NEAR(FenraEngine::Time::get_time() - started, 0.2f, 0.05f);
    // Its first frame puts the rider at the curves' start.
    EXPECT_NEAR(Position().x, 0.0f, 0.3f);
    EXPECT_NEAR(Position().y, 40.0f, 0.5f);

    // The loop gathers its findings in two flags, so a fault gives one failure and not one for
    // each frame.
    bool alwaysKinematic = true;
    bool onTheLine = true;
    while (m_Player->introRunning && FenraEngine::Time::get_time() - started < 4.0f)
    {
        alwaysKinematic = alwaysKinematic && m_Player->body->get_isKinematic();
        // Linear curves: the rider stays on the line from (0, 40) to (20, 11).
        onTheLine = onTheLine && std::abs(Position().y - (40.0f - 29.0f * Position().x / 20.0f)) < 0.05f;
        m_Game.RunFrames(1);
    }
    EXPECT_TRUE(alwaysKinematic);
    EXPECT_TRUE(onTheLine);
    EXPECT_NEAR(FenraEngine::Time::get_time() - started, 0.2f + 1.72f, 0.05f);

    EXPECT_FALSE(m_Player->introRunning);
    EXPECT_FALSE(m_Player->body->get_isKinematic());
    EXPECT_TRUE(m_Player->board->recoveryBoostPending);
    EXPECT_FLOAT_EQ(m_Player->board->actionLockTimer, 0.0f);
    EXPECT_FALSE(m_Player->deployScored) << "the intro's wingsuit gives no deploy score";
    // The flight ends at height 11, 1 above the ground at 10, with the body no longer kinematic.
    // Twenty frames are enough to be back in riding mode.
    m_Game.RunFrames(20);
    EXPECT_EQ(m_Player->mode, PlayerController::kRiding);
}

TEST_F(RescueAndIntroPlayerTest, TheRecordingTurnsEveryEighthPhysicsStepIntoTheCurves)
{
    struct Case
    {
        float pressDelay;
        float holdTime;
    };
    // The first case records for 0.8 s, long enough for several keys. The second lasts 0.05 s, too
    // short for 8 physics steps, and covers a recording that yields no key.
    const Case cases[] = {{0.5f, 0.3f}, {0.05f, 0.0f}};
    for (const Case& c : cases)
    {
        // With this off, MakeIntroRoutine records a flight into the curves instead of playing
        // them.
        m_Player->playIntroFromCurves = false;
        m_Player->introPressDelay = c.pressDelay;
        m_Player->introHoldTime = c.holdTime;
        m_Player->StartCoroutine(m_Player->MakeIntroRoutine());
        m_Game.RunFrames(1);
        EXPECT_FALSE(m_Player->introRunning) << "the recording is no intro flight";
        const float started = FenraEngine::Time::get_time();
        // On the second pass introSamples may still hold the first pass's list while the new
        // recording hasn't begun, so the least time of 0.25 s keeps the loop from ending on old
        // data.
        while (m_Player->introSamples == nullptr || m_Player->recordingIntro ||
               FenraEngine::Time::get_time() - started < 0.25f)
            m_Game.RunFrames(1);
        const int32_t samples = m_Player->introSamples->get_Count();
        const int32_t keys = m_Player->introCurveX->get_keys()->GetLength();
        // Whole-number division drops an unfinished group of eight: 47 samples would give 5 keys.
        EXPECT_EQ(keys, samples / 8) << c.pressDelay;
        EXPECT_EQ(m_Player->introCurveY->get_keys()->GetLength(), keys);
        if (c.pressDelay < 0.1f)
        {
            EXPECT_EQ(keys, 0) << "fewer than 8 samples";
        }
        // The checks below read key 1, so they need at least two keys.
        if (keys > 1)
        {
            const Vector3 first = m_Player->introSamples->get_Item(0);
            const FenraEngine::Keyframe key = (*m_Player->introCurveX->get_keys())[1];
            const float duration = c.pressDelay + c.holdTime;
            // Key times are fractions of the whole recording. With a step of 0.02 s, for instance,
            // key 1 would lie at 0.02 * 8 / 0.8 = 0.2.
            EXPECT_NEAR(key.m_Time, FenraEngine::Time::get_fixedDeltaTime() * 8.0f / duration, 1e-4f);
            EXPECT_NEAR((*m_Player->introCurveX->get_keys())[0].m_Value, first.x / 20.0f, 1e-3f);
            // The inverse of the playback from 40 down to 11: a height of 40 is stored as 0, 25.5
            // as 0.5 and 11 as 1.
            EXPECT_NEAR((*m_Player->introCurveY->get_keys())[0].m_Value, (first.y - 40.0f) / (11.0f - 40.0f), 1e-3f);
        }
    }
}
}
}
