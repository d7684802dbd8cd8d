/*
 * Plays wandering creatures and a pacer on real terrain, and checks two small helper scripts in a
 * scene without any. The creature fixtures share AddChasmWorld, whose flat ground at y 10 and
 * chasm at x 50 give the positions and times expected below. A test sets state or fields directly,
 * then either calls a method and checks its result at once or runs frames through RunSeconds and
 * RunUntil. Those two stop at the first whole frame past the time, so measured times and distances
 * carry some slack.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Creatures/PacerCreature.h"
#include "Game/Creatures/PointListFiller.h"
#include "Game/Creatures/RandomAnimatorStart.h"
#include "Game/Creatures/Tests/CreatureScenes.h"
#include "Game/Creatures/WanderingCreature.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace ground_creature_test
{
namespace
{
using creature_test::ComponentOf;
using creature_test::RunSeconds;
using creature_test::RunUntil;
using FenraEngine::Vector3;
using Game::CreatureState;
using Game::PacerCreature;
using Game::WanderingCreature;

// Ground from (0, 10): flat for 50, a chasm of chasmWidth, flat for 100 more;
// the camera (a view 40 x 20 at the origin) and the player at x 0.
void AddChasmWorld(SceneDocument& scene, float chasmWidth)
{
    // The intro segments fix the layout: the chasm starts at x 50 and ends at 50 + chasmWidth, and
    // the last flat piece runs 100 further. With a width of 10 the far edge is at 60 and that
    // piece ends at 160.
    const int64_t zone = world_test::AddZone(scene, {world_test::FixedTemplate("Flat", 20, 0)}, false);
    scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
        "m_Script": "TerrainManager", "startPoint": {"x": 0, "y": 10}, "zones": [)" +
                                    SceneDocument::Reference(zone) + R"(], "probeMask": {"m_Bits": 4294967295},
        "introSegments": [{"sizeX": 50, "sizeY": 0, "easeKind": 10},
            {"sizeX": )" + std::to_string(chasmWidth) +
                                    R"(, "sizeY": 0, "easeKind": 10, "gap": 1}, {"sizeX": 100, "sizeY": 0, "easeKind": 10}]}})"});
    world_test::AddWorldServices(scene);
}

// A creature one unit high (no sprite: its height is twice the adjustment), not randomised.
std::string Wanderer(const std::string& fields = "")
{
    // The extra fields are raw JSON members without a leading comma; the comma is added only when
    // there are some, since a trailing one would break the JSON. With a height of 2 * 0.5 = 1, a
    // creature standing on ground at y 10 has its centre at 10.5.
    return SceneDocument::Script("WanderingCreature", R"("randomizeLook": 0, "facing": 1, "heightAdjust": 0.5)" +
                                                          (fields.empty() ? "" : ", " + fields));
}

// Two wanderers with the same fields stand 5 units apart, so a test can check what is shared
// between creatures, such as the walking counters and SetAllStates, as well as one creature alone.
class WanderingCreaturePlayerTest : public ::testing::Test
{
protected:
    void Play(float chasmWidth, const std::string& creatureFields, float x = 10.0f)
    {
        SceneDocument scene;
        AddChasmWorld(scene, chasmWidth);
        // Placed at y 12, above its resting height of 10.5, so that a correct height later shows
        // that the creature was snapped to the ground. Only this creature gets a Rigidbody2D,
        // which the jump test reads.
        scene.AddGameObject("Creature", {Wanderer(creatureFields), R"({"class": "Rigidbody2D", "fields": {}})"},
                            creature_test::At(x, 12.0f));
        scene.AddGameObject("Other", {Wanderer(creatureFields)}, creature_test::At(x + 5.0f, 12.0f));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // This has to come after Start, because the creatures look for ground when they are
        // enabled and the terrain is not laid before then.
        m_Creature = Reenabled("Creature");
        m_Other = Reenabled("Other");
        ASSERT_NE(m_Creature, nullptr);
    }

    // Enabled again once the terrain is laid, as the spawner places creatures.
    static WanderingCreature* Reenabled(const char* name)
    {
        WanderingCreature* creature = ComponentOf<WanderingCreature>(name);
        creature->get_gameObject()->SetActive(false);
        creature->get_gameObject()->SetActive(true);
        return creature;
    }

    Vector3 Position() { return m_Creature->get_transform()->get_position(); }

    GameTestScene m_Game;
    WanderingCreature* m_Creature = nullptr;
    WanderingCreature* m_Other = nullptr;
};

TEST_F(WanderingCreaturePlayerTest, StatesFollowTheirEntryRulesAndTheGetUpPassesThroughItsFrames)
{
    // State 4 in the scene data is Resting, as the next check confirms; the walking tests below
    // use 5.
    Play(10.0f, R"("state": 4)");
    EXPECT_EQ(m_Creature->state, CreatureState::Resting) << "the start state";
    EXPECT_EQ(m_Creature->frameIndex, WanderingCreature::kLyingFrame) << "lying at once without the animation";
    EXPECT_NEAR(Position().y, 10.5f, 1e-3f) << "snapped onto the ground, half its height up";

    m_Creature->SetState(CreatureState::Hiding, true);
    EXPECT_EQ(m_Creature->state, CreatureState::Hiding) << "a resting creature hides where it lies";
    EXPECT_EQ(m_Creature->frameIndex, WanderingCreature::kLyingFrame);
    m_Creature->SetState(CreatureState::Hiding, true);
    EXPECT_EQ(m_Creature->state, CreatureState::Hiding) << "setting the current state changes nothing";

    // Back from Hiding to Resting without animation, so that the walk requested next starts from a
    // lying creature and has to go through GettingUp first.
    m_Creature->SetState(CreatureState::Resting, false);
    m_Creature->SetState(CreatureState::Walking, true);
    EXPECT_EQ(m_Creature->state, CreatureState::GettingUp);
    // Seeded with the present frame, because the condition below records only changes; without it
    // the lying frame would be missing from the list.
    std::vector<int32_t> frames{m_Creature->frameIndex};
    // The condition doubles as a recorder: RunUntil calls it before each frame, so it notes every
    // change of pose seen between frames. If the creature never walks, the 2 s limit ends the loop
    // and the upper bound on the time fails.
    const float took = RunUntil(
        m_Game,
        [&] {
            if (frames.back() != m_Creature->frameIndex)
                frames.push_back(m_Creature->frameIndex);
            return m_Creature->state == CreatureState::Walking;
        },
        2.0f);
    EXPECT_GE(took, 0.69f) << "the get-up takes 0.2 + 0.2 + 0.3 s";
    EXPECT_LT(took, 0.9f);
    // Asserted before the list is indexed, since a get-up that skipped a pose would leave fewer
    // than three entries.
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], WanderingCreature::kLyingFrame);
    EXPECT_EQ(frames[1], WanderingCreature::kHalfDownFrame);
    EXPECT_EQ(frames[2], WanderingCreature::kLookLeftFrame);

    // RandomIdle is a request, not a state that stays: it settles at once on Idle or Resting by
    // chance, so it is repeated and either result is accepted. Each round goes back to Idle first,
    // so that a Resting result does not carry over.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        m_Creature->SetState(CreatureState::RandomIdle, true);
        EXPECT_TRUE(m_Creature->state == CreatureState::Idle || m_Creature->state == CreatureState::Resting);
        EXPECT_TRUE(m_Creature->idleCycle);
        m_Creature->SetState(CreatureState::Idle, false);
    }
}

TEST_F(WanderingCreaturePlayerTest, AWalkingCreatureStepsThreeUnitsAStepAlongTheGroundShowingItsWalkFrames)
{
    Play(10.0f, R"("state": 5)", 5.0f);
    ASSERT_EQ(m_Creature->state, CreatureState::Walking);
    EXPECT_EQ(m_Creature->facing, 1);
    EXPECT_NE(m_Creature->walkedDistance, m_Other->walkedDistance)
        << "two creatures start at different phases";
    const float startX = Position().x;
    // 0.6 s is three steps of 0.2 s, so 3 * 3 = 9 units. The tolerance of 1 covers the last
    // frame's overrun.
    RunSeconds(m_Game, 0.6f);
    const float walked = Position().x - startX;
    EXPECT_NEAR(walked, 9.0f, 1.0f) << "15 units a second: 3 units per 0.2 s step";
    EXPECT_NEAR(Position().y, 10.5f, 1e-2f) << "on the flat ground";
    // The walk has eight frames, chosen by the whole units walked: a walkedDistance of 13.7 is cut
    // to 13, and 13 % 8 shows frame 5.
    EXPECT_EQ(m_Creature->frameIndex, static_cast<int32_t>(m_Creature->walkedDistance) % 8);
    // The creatures began at x 5 and 10 and are now near 14 and 19, still short of the view's
    // right edge at x 20, so both counters hold both of them.
    EXPECT_EQ(WanderingCreature::GetStatics().walking, 2) << "both creatures counted as walking";
    EXPECT_EQ(WanderingCreature::GetStatics().walkingInView, 2) << "both within the view (40 wide at x 0) and 3";
    m_Creature->SetState(CreatureState::Idle, false);
    // The count after a change of state is read only once some frames have run, whereas disabling
    // a creature below has to correct the counters at once, with no frame between.
    RunSeconds(m_Game, 0.3f);
    EXPECT_EQ(WanderingCreature::GetStatics().walking, 1);
    m_Other->get_gameObject()->SetActive(false);
    EXPECT_EQ(WanderingCreature::GetStatics().walking, 0) << "a disabled creature leaves the counters";
    EXPECT_EQ(WanderingCreature::GetStatics().walkingInView, 0);
}

TEST_F(WanderingCreaturePlayerTest, AWideChasmAheadLaysTheWalkerDown)
{
    // The chasm begins at x 50 and the creature looks 25 ahead, so from x 15 it should stop soon
    // after x 25: about 10 units, or 0.7 s at 15 units a second. The 3 s limit is reached only if
    // it never stops.
    Play(20.0f, R"("state": 5)", 15.0f);
    const float stoppedAt =
        RunUntil(m_Game, [&] { return m_Creature->state != CreatureState::Walking; }, 3.0f);
    EXPECT_LT(stoppedAt, 3.0f);
    EXPECT_EQ(m_Creature->state, CreatureState::Resting);
    EXPECT_GE(Position().x + 25.0f, 50.0f) << "it looked 25 units ahead";
    EXPECT_LT(Position().x, 50.0f) << "it lay down before the chasm";
}

TEST_F(WanderingCreaturePlayerTest, ANarrowChasmIsJumpedAndAHideDuringTheJumpWaitsForTheLanding)
{
    // With randomize off and length zero the jump is the same each time. The chasm is 10 wide here
    // against 20 in the test above, and that decides between jumping and lying down.
    Play(10.0f, R"("state": 5, "chasmJump": {"randomize": 0, "value": {"x": 0, "y": 12, "z": 0}, "length": {"x": 0, "y": 0, "z": 0}})",
         40.0f);
    const float jumpedAt = RunUntil(m_Game, [&] { return m_Creature->state == CreatureState::Jumping; }, 3.0f);
    ASSERT_LT(jumpedAt, 3.0f);
    EXPECT_GT(Position().x, 44.0f) << "the step ahead reached the chasm";
    EXPECT_FALSE(m_Creature->rigidBody->get_isKinematic()) << "physics carries the jump";
    // Read as soon as the jump is seen, before gravity has changed the upward speed much. The x
    // speed is the walking speed of 15, although chasmJump gives 0 for x; the 12 upwards comes
    // from chasmJump.
    const FenraEngine::Vector2 launch = m_Creature->rigidBody->get_velocity();
    EXPECT_NEAR(launch.x, 15.0f, 0.5f);
    EXPECT_NEAR(launch.y, 12.0f, 0.5f);

    // A hide in mid-air must not cut the jump short: it is only noted in pendingHide, and the
    // state stays Jumping until the landing.
    m_Creature->Hide();
    EXPECT_TRUE(m_Creature->pendingHide);
    EXPECT_EQ(m_Creature->state, CreatureState::Jumping);
    // The landing is played by hand: a flat slope, a place at x 70, past the far edge at 60, and
    // then the collision callback. It gets no collision object, so this path has to work from the
    // hit field alone.
    m_Creature->hit.slopeAngle = 0.0f;
    m_Creature->get_transform()->set_position({70.0f, 10.5f, 0.0f});
    m_Creature->OnCollisionEnter2D(nullptr);
    EXPECT_EQ(m_Creature->state, CreatureState::Walking) << "a flat landing past the chasm walks on";
    // The landing itself still goes to Walking; the noted hide is carried out in the frames after
    // it. Three states are accepted, and all of them mean that the creature no longer just walks
    // on.
    RunSeconds(m_Game, 0.3f);
    EXPECT_FALSE(m_Creature->pendingHide);
    EXPECT_TRUE(m_Creature->state == CreatureState::Hiding || m_Creature->state == CreatureState::GettingUp ||
                m_Creature->state == CreatureState::Resting)
        << "hidden after the landing";
}

TEST_F(WanderingCreaturePlayerTest, TheMenuLaysEveryCreatureDownWithinAFifthOfASecond)
{
    Play(10.0f, R"("state": 2)");
    // A static call that reaches both creatures. The change need not be immediate, so the test
    // runs 0.25 s, a little over the fifth of a second allowed.
    WanderingCreature::SetAllStates(CreatureState::Resting, false, true);
    RunSeconds(m_Game, 0.25f);
    for (WanderingCreature* creature : {m_Creature, m_Other})
    {
        EXPECT_EQ(creature->state, CreatureState::Resting);
        EXPECT_FALSE(creature->idleCycle);
    }
}

// A pacer 20 units ahead of the player on flat ground from (0, 10).
class PacerCreaturePlayerTest : public ::testing::Test
{
protected:
    // The pacer starts at y 10.5, half its height above the ground at 10, and 30 units before the
    // chasm at x 50.
    void SetUp() override
    {
        SceneDocument scene;
        AddChasmWorld(scene, 10.0f);
        scene.AddGameObject("Pacer", {SceneDocument::Script("PacerCreature")}, creature_test::At(20.0f, 10.5f));
        // The game's time: the pacer moves by its frame step.
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Pacer = ComponentOf<PacerCreature>("Pacer");
        m_Player = Game::PlayerController::get_Instance();
        ASSERT_NE(m_Pacer, nullptr);
        ASSERT_NE(m_Player, nullptr);
    }

    GameTestScene m_Game;
    PacerCreature* m_Pacer = nullptr;
    Game::PlayerController* m_Player = nullptr;
};

TEST_F(PacerCreaturePlayerTest, TheLeadGrowsWithThePlayersSpeed)
{
    struct Case
    {
        float playerSpeed;
        int32_t playerState;
        float lead;
    };
    // While riding, the lead does not simply rise with speed: 3 gives 20, 15 gives only 12 and 25
    // gives 24. At speed 15 the board state decides, since grinding gives 24 in place of 12.
    const Case cases[] = {{3, Game::BoardState::Riding, 20},
                          {25, Game::BoardState::Riding, 24},
                          {15, Game::BoardState::Riding, 12},
                          {15, Game::BoardState::Grinding, 24}};
    // An active fall-back replaces the lead with its own shorter one, as the next test shows, and
    // would hide the values checked here.
    m_Pacer->fallbackActive = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerSpeed);
        m_Player->speed = c.playerSpeed;
        m_Player->state = c.playerState;
        m_Pacer->CatchUp();
        EXPECT_NEAR(m_Pacer->lead, c.lead, 1e-4f);
    }
}

TEST_F(PacerCreaturePlayerTest, ABoostLetsThePlayerGainOnThePacerForAtLeastTwoSeconds)
{
    m_Player->speed = 3.0f;
    m_Pacer->CatchUp();
    ASSERT_EQ(m_Pacer->lead, 20.0f);
    // The lead drops from 20 to 20 - 16 = 4. The pacer is still 20 ahead of the player, well
    // beyond 4, so CatchUp answers with a negative value to let the player gain.
    m_Player->RaiseBoostLevelChanged(2);
    ASSERT_TRUE(m_Pacer->fallbackActive);
    EXPECT_EQ(m_Pacer->fallbackLead, 4.0f) << "16 units of lead lost for a boost of level 2";
    EXPECT_EQ(m_Pacer->CatchUp(), -15.0f) << "slowing down while ahead of the shorter lead";
    EXPECT_EQ(m_Pacer->lead, 4.0f);
    // Now only 2 ahead, less than the lead of 4. That alone does not end the fall-back, because
    // its timer is still running.
    m_Pacer->get_transform()->set_position({2.0f, 10.5f, 0.0f});
    m_Pacer->CatchUp();
    EXPECT_TRUE(m_Pacer->fallbackActive) << "the fall-back lasts its minimum time";
    // Clearing the timer stands in for waiting. Both conditions now hold, time up and pacer within
    // the shorter lead, so this CatchUp returns 0 and ends the fall-back.
    m_Pacer->fallbackTimer = 0.0f;
    EXPECT_EQ(m_Pacer->CatchUp(), 0.0f);
    EXPECT_FALSE(m_Pacer->fallbackActive) << "behind the shorter lead once the time is up";
}

TEST_F(PacerCreaturePlayerTest, APacerRunsAlongTheGroundThenStopsInPlaceAndGoesOnceOutOfView)
{
    m_Player->velocity = {10.0f, 0.0f, 0.0f};
    m_Player->speed = 10.0f;
    m_Pacer->state = 1;
    RunSeconds(m_Game, 1.0f);
    EXPECT_GT(m_Pacer->speed, 4.0f);
    EXPECT_GT(m_Pacer->get_transform()->get_position().x, 22.0f);
    EXPECT_NEAR(m_Pacer->get_transform()->get_position().y, 10.5f, 0.05f) << "half its height above the ground";

    // Only the stopping state is requested; the pacer slows down and reaches kStopped by itself,
    // which is why the test waits for it.
    m_Pacer->SetState(PacerCreature::kStopping);
    RunUntil(m_Game, [&] { return m_Pacer->state == PacerCreature::kStopped; }, 5.0f);
    ASSERT_EQ(m_Pacer->state, PacerCreature::kStopped);
    // Two more frames let any movement left from the stopping step finish, because the x position
    // is then compared exactly.
    m_Game.RunFrames(2);
    const Vector3 stopped = m_Pacer->get_transform()->get_position();
    RunSeconds(m_Game, 0.5f);
    EXPECT_EQ(m_Pacer->get_transform()->get_position().x, stopped.x) << "stopped in place";
    EXPECT_TRUE(m_Pacer->get_gameObject()->get_activeSelf()) << "kept while in view";
    // Far beyond the view's left edge at x -20. A stopped pacer switches itself off only when out
    // of view, and one frame is enough for that.
    m_Pacer->get_transform()->set_position({-100.0f, 10.5f, 0.0f});
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Pacer->get_gameObject()->get_activeSelf()) << "gone once out of view";
}

class AnimatorHelperPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Prop", {SceneDocument::Script("RandomAnimatorStart")});
        scene.AddGameObject("Filler", {SceneDocument::Script("PointListFiller")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    GameTestScene m_Game;
};

TEST_F(AnimatorHelperPlayerTest, StatesAreNamedByTheEngineHashAndARandomStartWithoutAnAnimatorDoesNothing)
{
    // The prop has no Animator component, so the frames run next check that the random start copes
    // with a null animator.
    EXPECT_EQ(ComponentOf<Game::RandomAnimatorStart>("Prop")->animator, nullptr);
    m_Game.RunFrames(2);
    auto hash = [](const char* name) { return FenraEngine::Animator::StringToHash(orrery::String::New(name)); };
    // Each call builds a new string, so equal hashes show that the content counts and not the
    // string object.
    EXPECT_EQ(hash("Cycle"), hash("Cycle"));
    EXPECT_NE(hash("Cycle"), hash("Base Layer"));
    EXPECT_EQ(hash(""), 0) << "the hash of the empty name";
}

TEST_F(AnimatorHelperPlayerTest, TheFillerRefillsItsListOnlyWhenReused)
{
    auto* filler = ComponentOf<Game::PointListFiller>("Filler");
    filler->Refill();
    EXPECT_EQ(filler->points->get_Count(), 0) << "a new list is filled and dropped";
    filler->reuseList = true;
    for (int round = 0; round < 3; ++round)
    {
        // Each refill has to clear the reused list first. If it only added, the second round would
        // hold at least 1800 points and break the upper limit of 1100.
        filler->Refill();
        EXPECT_GE(filler->points->get_Count(), 900);
        EXPECT_LT(filler->points->get_Count(), 1100);
    }
}
}
}
