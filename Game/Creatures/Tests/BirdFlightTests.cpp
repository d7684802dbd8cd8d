// Birds in a played scene over flat ground at y 10 (x 0 to 50), a gap and a
// rise: activated as the pool hands them out, they settle on a perch post or
// on the ground, take off when the rider comes close (or passes), fly their
// take-off curves, follow, leave and switch themselves off.
#include <gtest/gtest.h>

#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/Perches.h"
#include "Game/Creatures/Tests/CreatureScenes.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/ParticleAnchor.h"
#include "Game/Services/PluginBridges.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace creature_test
{
namespace
{
using FenraEngine::Vector3;
using Game::BirdFlight;
using Game::BirdState;
using Game::PerchRegistry;

// Plays one scene per test and drives the birds through their states by moving the player object,
// writing public fields and stepping frames. The fixture builds the world and hands the four birds
// out once, so a test starts with them settled and then reads states, positions and the registry's
// static flying count. Settling, taking off, following and leaving advance only while RunFrames or
// RunSeconds steps the game, so the order of steps and checks matters. The birds refer to one bird
// type asset and watch one player, so a change made for one bird can reach the others.
class BirdFlightPlayerTest : public testing::Test
{
protected:
    // A fatal assertion in here leaves SetUp early, and gtest then skips the test body, so the
    // tests can use the scene without checking that it started.
    void SetUp() override
    {
        SceneDocument scene;
        world_test::AddFlatGapRiseWorld(scene);
        const int64_t type = AddBirdType(scene, AddPalette(scene));
        scene.AddGameObject("Perches", {SceneDocument::Script("PerchRegistry", R"("perchSize": {"x": 1, "y": 1, "z": 1})")});
        scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
        // The counters count into the run statistics.
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        // The post stands 4 above the ground at y 10, so the height of a bird tells whether it
        // sits on the post or below it.
        scene.AddGameObject("Post", {SceneDocument::Script("BirdPerch")}, At(30, 14));
        scene.AddGameObject("Spots", {SceneDocument::Script("AnchorRegistry")});
        // The game's time: the birds fly by its frame step.
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        scene.AddGameObject("Spot", {SceneDocument::Script("ParticleAnchor")}, At(12, 12));
        // Wake mode 0 goes by the distance to the player, mode 1 by the player's x alone, and mode
        // 7 matches neither. The RandomTrigger beside each bird is where the wake distance shows
        // up as a radius.
        auto bird = [&](const char* name, float x, float y, int wakeMode) {
            scene.AddGameObject(name,
                                {SceneDocument::Script("BirdFlight", R"("types": [)" + SceneDocument::Reference(type) +
                                                                         R"(], "wakeMode": )" + std::to_string(wakeMode) +
                                                                         R"(, "scaredCounter": {"kind": 45, "scope": 0})"),
                                 SceneDocument::Script("RandomTrigger")},
                                At(x, y));
        };
        // Placed 0.2 off the post in x and y, so that a seat at exactly x 30 shows the bird was
        // moved there.
        bird("PostBird", 30.2f, 14.2f, 0);
        // The post is 15 away in x, so this bird finds no perch and settles on the ground.
        bird("GroundBird", 45, 13, 0);
        bird("PassBird", 75, 40, 1);
        bird("NeverBird", 10, 13, 7);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
        // Airborne: neither 0 nor 6, which would send following birds away after their grace time.
        Game::PlayerController::get_Instance()->state = 3;
        // Both probe masks take every layer, whichever the settle step draws.
        Game::TerrainManager::get_Instance()->probeMaskAlt.m_Mask = -1;
        // The first enable must be over before the loop below, which then gives each bird its
        // second one.
        m_Game.RunFrames(1);
        // The first enable only marks the bird; the pool's hand-out is the next.
        for (const char* name : {"PostBird", "GroundBird", "PassBird", "NeverBird"})
        {
            // Switching on an object that is already active raises no enable, so it has to be
            // switched off first.
            FenraEngine::GameObject* bird = Named(name);
            bird->SetActive(false);
            bird->SetActive(true);
        }
        // Longer than the 0.2 s a bird waits for its settle step, so the tests find the birds
        // seated.
        RunSeconds(m_Game, 0.3f);
    }

    static BirdFlight* Bird(const char* name) { return ComponentOf<BirdFlight>(name); }
    // Moves the player at once, but a bird reacts only when it is next updated, so callers step at
    // least one frame before they look at a state.
    static void PlacePlayer(Vector3 position) { Game::PlayerController::get_Instance()->get_transform()->set_position(position); }

    GameTestScene m_Game;
};

// Looks only at what the hand-out in SetUp left behind and steps no frames of its own.
TEST_F(BirdFlightPlayerTest, AHandedOutBirdRollsItsTypeAndSettlesOnAPerchOrTheGroundBelow)
{
    BirdFlight* onPost = Bird("PostBird");
    ASSERT_NE(onPost->type, nullptr);
    EXPECT_NE(onPost->palette, nullptr);
    EXPECT_EQ(onPost->state, BirdState::Perched);
    EXPECT_EQ(onPost->trigger->collectRadius, 10.0f) << "the wake distance";
    EXPECT_FLOAT_EQ(onPost->followDuration, 0.5f);
    // The grace time is rolled per bird, so only its bounds can be checked.
    EXPECT_GE(onPost->graceDuration, 0.0f);
    EXPECT_LE(onPost->graceDuration, 2.0f);
    // The first settle seats the bird on the post: perch position + up x 0.5 x scale + (0, -0.15, 0). The second
    // (the bird randomises and settles on enable) finds the post taken, by the bird itself: the post stays the
    // bird's, and the bird sits on the ground below it, 10 + the normal x 0.5 - 0.15.
    const Vector3 seat = onPost->get_transform()->get_position();
    // The x of the post, not the 30.2 the bird started from: the first settle moved it over and
    // the second dropped it straight down. On the post itself y would be 14 + 0.5 - 0.15 = 14.35
    // at scale 1.
    EXPECT_NEAR(seat.x, 30.0f, 1e-4f);
    EXPECT_NEAR(seat.y, 10.35f, 1e-3f);
    // Post and bird disagree on purpose here: the post still names the bird as its occupant while
    // the bird's own perch is null.
    EXPECT_EQ(ComponentOf<Game::BirdPerch>("Post")->occupant, Named("PostBird"));
    EXPECT_EQ(onPost->perch, nullptr);

    const Vector3 ground = Bird("GroundBird")->get_transform()->get_position();
    EXPECT_NEAR(ground.x, 45.0f, 1e-3f);
    EXPECT_NEAR(ground.y, 10.35f, 1e-3f) << "the ground at 10 + the normal x 0.5 - 0.15";
    EXPECT_EQ(Bird("GroundBird")->perch, nullptr);

    EXPECT_EQ(PerchRegistry::get_Instance()->birds->get_Count(), 4);
    EXPECT_EQ(PerchRegistry::GetStatics().flyingCount, 0);
}

// Covers a later hand-out, which differs from the first: the bird turns inactive at once and takes
// its pose only when it settles.
TEST_F(BirdFlightPlayerTest, EveryHandOutWaitsForItsSettleAndThenTakesThePerchedPose)
{
    // The set-up's hand-out was the bird's first, whose state starts out perched.
    EXPECT_NEAR(Bird("GroundBird")->get_transform()->get_forward().x, 1.0f, 1e-4f) << "a perched bird faces +x";
    FenraEngine::GameObject* bird = Named("GroundBird");
    // With no rotation the bird faces +z and its forward x is 0, so the 1 checked at the end can
    // only come from the new settle.
    bird->get_transform()->set_rotation(FenraEngine::Quaternion::get_identity());
    bird->SetActive(false);
    bird->SetActive(true);
    // No frame has run since the enable, so the enable itself must have set this state.
    EXPECT_EQ(Bird("GroundBird")->state, BirdState::Inactive);
    RunSeconds(m_Game, 0.3f);
    EXPECT_EQ(Bird("GroundBird")->state, BirdState::Perched);
    EXPECT_NEAR(Bird("GroundBird")->get_transform()->get_forward().x, 1.0f, 1e-4f);
}

// The cases share one scene and run in order. A bird that has woken stays in flight, so for each
// bird the case that must not wake it comes before the one that does.
TEST_F(BirdFlightPlayerTest, APerchedBirdWakesByItsWakeMode)
{
    BirdFlight* onPost = Bird("PostBird");
    BirdFlight* passBird = Bird("PassBird");
    const Vector3 seat = onPost->get_transform()->get_position();
    // Seat and x are read before any bird flies, which keeps the case positions fixed while the
    // birds move.
    const float passX = passBird->get_transform()->get_position().x;
    struct Case
    {
        const char* what;
        const char* bird;
        Vector3 player;
        bool wakes;
    };
    // The last case is sqrt(6 x 6 + 7.9 x 7.9), about 9.92, from the seat and so inside 10,
    // although z is 30 off: depth does not count. A distance of exactly 10 does not wake. For the
    // passing bird at x 75 the limit is x 65, tried at 64.99 and 65.01.
    const Case cases[] = {
        {"radius: exactly at the wake distance", "PostBird", Vector3(seat.x - 10.0f, seat.y, 0), false},
        {"player passed: not yet beyond x - 10", "PassBird", Vector3(passX - 10.01f, 500, 0), false},
        {"player passed: beyond x - 10, however high", "PassBird", Vector3(passX - 9.99f, 500, 0), true},
        {"radius: inside the wake distance in x and y", "PostBird", Vector3(seat.x - 6.0f, seat.y + 7.9f, 30), true},
    };
    for (const Case& c : cases)
    {
        PlacePlayer(c.player);
        m_Game.RunFrames(1);
        EXPECT_EQ(Bird(c.bird)->state == BirdState::TakingOff, c.wakes) << c.what;
    }
    EXPECT_EQ(Bird("NeverBird")->state, BirdState::Perched) << "wake mode 7 never wakes";
    // The player came no closer to this bird than (24, 18.25), about 22 from its place at (45,
    // 10.35).
    EXPECT_EQ(Bird("GroundBird")->state, BirdState::Perched);
    EXPECT_EQ(PerchRegistry::GetStatics().flyingCount, 2);
    EXPECT_EQ(onPost->scaredCounter->GetRunValue(), 2) << "one statistic, counted once per take-off of either bird";
}

// Follows one bird through its whole round. Each step starts from the state the step before it
// ended in, so the checks cannot be reordered.
TEST_F(BirdFlightPlayerTest, ABirdTakesOffAlongItsCurvesFollowsLeavesAndSwitchesItselfOff)
{
    BirdFlight* bird = Bird("GroundBird");
    // The two direction curves are constant, so the heading stays the same at whatever time they
    // are read. Only the speed curve rises, from 0 to 1.
    bird->type->takeOffCurveX = FenraEngine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
    bird->type->takeOffCurveY = FenraEngine::AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 0.5f);
    bird->type->speedCurve = FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // About 5.04 from the ground bird, which wakes. The post bird at (30, 10.35) is about 10.02
    // away, just outside its wake distance, so it stays down and does not disturb the flying
    // count.
    PlacePlayer(Vector3(40, 11, 0));
    m_Game.RunFrames(1);
    ASSERT_EQ(bird->state, BirdState::TakingOff);
    // Read after the take-off, so the later counts are compared with a number that already
    // includes this bird.
    const int flyingAtTakeOff = PerchRegistry::GetStatics().flyingCount;

    const Vector3 before = bird->get_transform()->get_position();
    m_Game.RunFrames(1);
    // The length of a step depends on frame time and speed, so the test compares the ratio of y to
    // x. The assertion on x also guards the division.
    const Vector3 moved = bird->get_transform()->get_position() - before;
    ASSERT_GT(moved.x, 0.0f);
    EXPECT_NEAR(moved.y / moved.x, 0.5f, 1e-4f) << "along (curve x, curve y) = (1, 0.5)";
    EXPECT_FLOAT_EQ(moved.z, 0.0f);

    // The inner lambda copies the bird pointer and the state, so the returned condition stays
    // valid after this call ends.
    auto stateIs = [bird](BirdState state) { return [bird, state] { return bird->state == state; }; };
    // RunUntil gives the seconds that passed until the condition held. Each of the three waits
    // begins where the last one ended, so each measures one state alone; the 0.05 allows for whole
    // frames.
    EXPECT_NEAR(RunUntil(m_Game, stateIs(BirdState::Following), 2.0f), 0.5f, 0.05f) << "the take-off duration";
    EXPECT_NEAR(RunUntil(m_Game, stateIs(BirdState::Leaving), 2.0f), 0.5f, 0.05f) << "the follow duration";
    EXPECT_EQ(PerchRegistry::GetStatics().flyingCount, flyingAtTakeOff) << "still in the air while leaving";
    EXPECT_NEAR(RunUntil(m_Game, stateIs(BirdState::Inactive), 2.0f), 0.5f, 0.05f) << "the leave duration";
    EXPECT_FALSE(bird->get_gameObject()->get_activeSelf());
    EXPECT_EQ(PerchRegistry::GetStatics().flyingCount, flyingAtTakeOff - 1);

    // Handed out again, the rider away: inactive (no update) until its settle step 0.2 s later.
    PlacePlayer(Vector3(0, 0, 0));
    bird->get_gameObject()->SetActive(true);
    m_Game.RunFrames(1);
    EXPECT_EQ(bird->state, BirdState::Inactive);
    RunSeconds(m_Game, 0.25f);
    EXPECT_EQ(bird->state, BirdState::Perched);
    // A turn of 90 degrees about y has the quaternion y sin(45 degrees) = 0.7071.
    EXPECT_NEAR(bird->get_transform()->get_rotation().y, 0.70710677f, 1e-5f) << "perched turned 90 degrees about y";
}

TEST_F(BirdFlightPlayerTest, AFollowingBirdLeavesAfterItsGraceTimeWhileThePlayerIsInState6)
{
    BirdFlight* bird = Bird("GroundBird");
    // The bird rolled its own follow duration at the hand-out, so changing the range alone would
    // not reach it. With both at 100 s, the follow time cannot be what sends the bird away.
    bird->type->followDuration = Game::MinMaxRange(100.0f, 100.0f);
    bird->followDuration = 100.0f;
    PlacePlayer(Vector3(40, 11, 0));
    // Covers the take-off of 0.5 s, after which the bird follows.
    RunSeconds(m_Game, 0.6f);
    ASSERT_EQ(bird->state, BirdState::Following);
    bird->graceDuration = 0.3f;
    Game::PlayerController::get_Instance()->state = 6;
    // 0.2 s is short of the grace time of 0.3 s; the second 0.2 s makes 0.4 s and passes it.
    RunSeconds(m_Game, 0.2f);
    EXPECT_EQ(bird->state, BirdState::Following);
    RunSeconds(m_Game, 0.2f);
    EXPECT_EQ(bird->state, BirdState::Leaving);
    EXPECT_GE(bird->graceTime, 0.3f);
}

// Uses the bird that never wakes, so its state changes only where the test writes it, and calls
// GetTargetPosition directly.
TEST_F(BirdFlightPlayerTest, TheTargetIsTheFollowSpotTheFixedOffsetOrTheRaisedFollowPoint)
{
    BirdFlight* bird = Bird("NeverBird");
    PlacePlayer(Vector3(10, 20, 0));
    // The frame lets the bird probe the ground below it, which the lift is worked out from.
    m_Game.RunFrames(1);
    // Low over the ground (height h below 5): lifted by 5 x (1 - h / 5); targetOffset (0, 0, -1).
    const float height = bird->groundHit.heightAbove;
    ASSERT_TRUE(bird->groundHit.hit);
    const Vector3 raised = bird->GetTargetPosition();
    EXPECT_FLOAT_EQ(raised.x, 10.0f);
    // At a height of 1, for example, the lift is 5 x (1 - 0.2) = 4 and the target y is 24.
    EXPECT_NEAR(raised.y, 20.0f + 5.0f * (1.0f - height / 5.0f), 1e-4f);
    EXPECT_FLOAT_EQ(raised.z, -1.0f);

    // Leaving, half way: moved by (0.5, 0.35, 0.15) x half the top speed 40.
    bird->state = BirdState::Leaving;
    bird->leaveTime = 0.25f;
    bird->leaveDuration = 0.5f;
    // Subtracting the raised point cancels the lift and leaves only the leaving offset. Half way,
    // 40 x 0.5 = 20, which gives 20 x (0.5, 0.35, 0.15) = (10, 7, 3).
    const Vector3 away = bird->GetTargetPosition() - raised;
    EXPECT_NEAR(Vector3::Distance(away, Vector3(10, 7, 3)), 0.0f, 1e-4f);
    // Back to perched, or the leaving offset would be added to the targets below.
    bird->state = BirdState::Perched;

    bird->useFixedOffset = true;
    bird->fixedOffset = Vector3(-3, 2, 0);
    // The player's (10, 20, 0) plus (-3, 2, 0), plus -1 in z. The lift is left out, although the
    // bird is still low.
    EXPECT_EQ(bird->GetTargetPosition(), Vector3(7, 22, -1));

    bird->ClaimFollowSpot();
    ASSERT_EQ(bird->followSpot, ComponentOf<Game::ParticleAnchor>("Spot"));
    EXPECT_EQ(bird->followSpot->occupant, Named("NeverBird"));
    // The fixed offset is still switched on, so this also shows that a claimed spot comes before
    // it.
    EXPECT_EQ(bird->GetTargetPosition(), Vector3(12, 12, -1));
    Bird("PostBird")->ClaimFollowSpot();
    EXPECT_EQ(Bird("PostBird")->followSpot, nullptr) << "taken, and beyond its radius of 10";
}

// The bird's id sets how often it probes the ground: the counter goes up each frame and returns to
// 0, with a new probe, when it reaches the id.
TEST_F(BirdFlightPlayerTest, ABirdRefreshesItsGroundEveryIdFrames)
{
    for (int32_t id : {1, 3})
    {
        BirdFlight* bird = Bird("NeverBird");
        bird->id = id;
        bird->frameCounter = 0;
        std::string counters;
        for (int frame = 0; frame < 6; ++frame)
        {
            // One unit further each frame, so a ground point left from an earlier frame has a
            // different x and gets no star. The x values are whole numbers, so the exact
            // comparison holds.
            bird->get_transform()->set_position(Vector3(10.0f + frame, 13, 0));
            m_Game.RunFrames(1);
            counters += std::to_string(bird->frameCounter) + (bird->groundHit.pointX == 10.0f + frame ? "*" : "") + " ";
        }
        EXPECT_EQ(counters, id == 1 ? "0* 0* 0* 0* 0* 0* " : "1 2 0* 1 2 0* ") << "bird number " << id;
    }
}

// Calls UpdateSpray directly and steps no frame, which could overwrite the speed and ground values
// set by hand.
TEST_F(BirdFlightPlayerTest, TheSprayFollowsTheHeightAboveTheGroundAndTheSpeed)
{
    BirdFlight* bird = Bird("NeverBird");
    // The take-off state comes first because entering it starts the spray; following then keeps it
    // playing.
    bird->SetState(BirdState::TakingOff);
    bird->SetState(BirdState::Following);
    struct Case
    {
        float speed;
        float height;
        bool chasm;
        // A negative factor marks a case that must emit nothing; only the rate is checked then.
        float factor;
    };
    // Height term (5 - h) / 5, speed term clamp01(36 / speed) with the band 4 .. 40.
    const Case cases[] = {{20, 2.5f, false, 0.5f}, {36, 2.5f, false, 0.5f}, {40, 2.5f, false, 0.45f}, {40, 0, false, 0.9f},
                          {20, 5, false, -1}, {20, 2.5f, true, -1}};
    bird->type->emissionRate = 4.0f;
    bird->type->emissionScale = 2.5f;
    bird->type->startSizeRange = Game::MinMaxRange(1.0f, 3.0f);
    for (const Case& c : cases)
    {
        bird->speed = c.speed;
        bird->groundHit.hit = true;
        bird->groundHit.heightAbove = c.height;
        bird->groundHit.pointY = 7.0f;
        bird->groundHit.segment.gap = c.chasm;
        bird->UpdateSpray();
        if (c.factor < 0)
            EXPECT_EQ(bird->spray.rate, 0.0f) << "speed " << c.speed << " height " << c.height << " chasm " << c.chasm;
        else
        {
            // Emission rate times scale, 4 x 2.5, the same for every case that sprays.
            EXPECT_EQ(bird->spray.rate, 10.0f);
            // At speed 40 and height 2.5 the factor is 0.5 x 36 / 40 = 0.45. At speed 20 the speed
            // term, 36 / 20, is capped at 1, which leaves 0.5.
            EXPECT_NEAR(bird->spray.factor, c.factor, 1e-6f) << "speed " << c.speed << " height " << c.height;
            // The size runs from 1 to 3 with the factor, so 0.45 gives 1.9.
            EXPECT_NEAR(bird->spray.sizeMultiplier, 1.0f + 2.0f * c.factor, 1e-6f);
        }
    }
    EXPECT_TRUE(bird->spray.playing) << "since the take-off";
}

TEST_F(BirdFlightPlayerTest, TheFlockSoundStartsAndStopsWithTheBirdsInTheAir)
{
    LogCapture log("Creatures: posting Birds_Flock_");
    // A reference to the static count itself, so the test can set the number of birds in the air
    // without any of them flying.
    int32_t& flying = PerchRegistry::GetStatics().flyingCount;
    PerchRegistry* registry = PerchRegistry::get_Instance();
    for (int32_t count : {3, 5, 0})
    {
        flying = count;
        RunSeconds(m_Game, 1.0f);
        EXPECT_EQ(registry->lastFlyingCount, count) << "once per second";
    }
    // Three counts but only two posts: a sound that is already playing is not started again. The
    // assertion also guards the two lookups below.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_NE(log.GetEntries()[0].message.find("Birds_Flock_Start"), std::string::npos);
    EXPECT_NE(log.GetEntries()[1].message.find("Birds_Flock_Stop"), std::string::npos);
}
}
}
