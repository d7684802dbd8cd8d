/*
 * Builds small scenes from text, plays them frame by frame and checks when pickups are collected,
 * how they are pulled or thrown, and what a collection grants. The first fixture has a bare player
 * that the tests place by hand; the second lets a rider reach a pickup on a slope, so that the
 * reward runs through the scene's own callback. The game state is a static that decides whether a
 * collection is allowed, so the order of setting the state, moving the player and running frames
 * is what each collection check depends on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RiderProbes.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/World/EffectTable.h"
#include "Game/World/PickupReward.h"
#include "Game/World/RandomTrigger.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"

namespace pickup_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::GameController;
using Game::RandomTrigger;

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// The found object is used without a check, so the name must be one that the built scene contains,
// and the scene must have been started first.
RandomTrigger* PickupOf(const char* name)
{
    return Named(name)->GetComponent<RandomTrigger>();
}

// The player at the origin, the effect table with one named effect, the object
// pool, a radius pickup and a contact pickup with a trigger collider; collecting is allowed while playing (state 5).
class PickupPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        // Added before the table because the table's list needs the id of this effect component;
        // the object's name is also the name that the pickup asks for.
        const auto sparkle = scene.AddGameObject("Sparkle", {SceneDocument::Script("EffectPlayer")});
        scene.AddGameObject("Effects", {SceneDocument::Script("EffectTable", R"("effects": [)" +
                                                                                 SceneDocument::Reference(sparkle.components[0]) +
                                                                                 R"(], "spinSpeed": {"x": 0, "y": 90, "z": 0})")});
        scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        const std::string allowed = R"("allowedStates": [5])";
        // The near pickup's collect particles: a burst of 4 each time they play.
        const auto burst = scene.AddGameObject("Collect Particles", {R"({"class": "ParticleSystem", "fields": {
            "playOnAwake": false, "looping": false, "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": {"scalar": 4}, "cycleCount": 1, "repeatInterval": 0.01}]}}})"});
        scene.AddGameObject("Near", {SceneDocument::Script("RandomTrigger", allowed + R"(, "collectMode": 1, "effectName": "Sparkle",
            "collectParticles": )" + SceneDocument::Reference(burst.components[0]))},
                            R"({"m_LocalPosition": {"x": 20, "y": 0, "z": 0}})");
        scene.AddGameObject("Touched",
                            {R"({"class": "BoxCollider2D", "fields": {"m_IsTrigger": true}})",
                             SceneDocument::Script("RandomTrigger", allowed)},
                            R"({"m_LocalPosition": {"x": 40, "y": 0, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Set after the start, so the state the tests begin with does not depend on what the
        // start-up left in the static.
        GameController::GetStatics().state = GameController::kPlaying;
    }

    GameTestScene m_Game;
};

// Changes one condition at a time: first the distance with the state allowed, then the state with
// the distance allowed, then both.
TEST_F(PickupPlayerTest, ARadiusPickupIsCollectedStrictlyInsideItsRadiusInAnAllowedState)
{
    RandomTrigger* near = PickupOf("Near");
    FenraEngine::Transform* player = Game::PlayerController::get_Instance()->get_transform();
    ASSERT_EQ(near->collectMode, RandomTrigger::kRadiusMode);
    // 20, 1.5 and 18.5 are exact in a float, so the distance comes out as exactly 1.5 and the
    // check tells a strict comparison from an inclusive one.
    player->set_position({20.0f - 1.5f, 0.0f, 0.0f});
    m_Game.RunFrames(2);
    EXPECT_FALSE(near->collected) << "exactly at the radius";
    GameController::GetStatics().state = GameController::kMenu;
    // Moved inside while the state still forbids collecting, so that the state is the one thing
    // left to change before the pickup is taken.
    player->set_position({20.0f - 1.49f, 0.0f, 0.0f});
    m_Game.RunFrames(2);
    EXPECT_FALSE(near->collected) << "not in an allowed state";
    GameController::GetStatics().state = GameController::kPlaying;
    m_Game.RunFrames(1);
    EXPECT_TRUE(near->collected);
    EXPECT_TRUE(Named("Sparkle")->GetComponent<Game::EffectPlayer>()->playing) << "its named effect played";
}

TEST_F(PickupPlayerTest, ThePullSpeedsUpTowardsThePlayerWithinItsLimits)
{
    // The menu is not among the allowed states, so the pickup can be drawn in over many frames
    // without being collected and ending the pull.
    GameController::GetStatics().state = GameController::kMenu;
    RandomTrigger* near = PickupOf("Near");
    // The speed factor is read after each of 20 restarts, as one reading would say little about
    // the range of 9 to 13. The last restart also leaves the pull running for the frames below.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        near->RestartTimer();
        EXPECT_GE(near->speedFactor, 9.0f);
        EXPECT_LE(near->speedFactor, 13.0f);
    }
    const float startX = near->get_transform()->get_position().x;
    const float start = FenraEngine::Time::get_time();
    m_Game.RunFrames(30);
    const float elapsed = FenraEngine::Time::get_time() - start;
    // The tolerance of 0.2 is 0.025 seconds of growth at 8 a second, which leaves room for a
    // difference of about a frame between the two clocks.
    EXPECT_NEAR(near->pullTime, 8.0f * elapsed, 0.2f) << "8 a second";
    EXPECT_LT(near->get_transform()->get_position().x, startX) << "drawn towards the player";
    // Starts just under the limit of 100, so that the next step crosses it. Growth stops once the
    // limit is passed rather than being cut to it: a step of up to 0.05 seconds may add 0.4,
    // giving at most 100.4.
    near->pullTime = 99.99f;
    m_Game.RunFrames(5);
    EXPECT_LE(near->pullTime, 100.0f + 8.0f * 0.05f) << "it stops growing at the limit";
    // Whatever value the crossing step ended on must now stay exactly the same, hence the equality
    // without a tolerance.
    const float capped = near->pullTime;
    m_Game.RunFrames(5);
    EXPECT_EQ(near->pullTime, capped);
}

TEST_F(PickupPlayerTest, ABurstOfFourFliesOutAtItsQuarterAngles)
{
    GameObject* prefab = Named("Near");
    RandomTrigger::SpawnBurst(prefab, 4, {0.0f, 10.0f, 0.0f}, 2.0f, 20.0f);
    std::vector<RandomTrigger*> pieces;
    // The registry also holds the scene's own two pickups, which are not flying, so the filter
    // leaves the launched pieces. Their order in the registry is taken as the launch order below.
    for (Game::RandomTriggerEntry* entry : *Game::EffectTable::GetStatics().registry)
        if (entry->trigger->flying)
            pieces.push_back(entry->trigger);
    ASSERT_EQ(pieces.size(), 4u) << "four pooled pieces launched";
    // Piece i leaves at i quarter turns counterclockwise from straight down: 0 gives (0, -1), 1
    // gives (1, 0), 2 gives (0, 1) and 3 gives (-1, 0).
    const Vector3 expected[] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        RandomTrigger* piece = pieces[i];
        EXPECT_TRUE(piece->flying);
        EXPECT_TRUE(piece->timerRunning) << "drawn to the player at once";
        EXPECT_EQ(piece->launchSpeed, 20.0f);
        EXPECT_NEAR(piece->launchDirection.x, expected[i].x, 1e-4f);
        EXPECT_NEAR(piece->launchDirection.y, expected[i].y, 1e-4f);
    }
}

TEST_F(PickupPlayerTest, AResetPutsAContactPickupBackInContactModeWithItsColliderOn)
{
    RandomTrigger* touched = PickupOf("Touched");
    ASSERT_EQ(touched->collectMode, RandomTrigger::kContactMode);
    // Changes the mode without collecting; leaving contact mode switches the trigger collider off,
    // which the reset has to undo.
    touched->SetModeQuiet(RandomTrigger::kRadiusMode);
    EXPECT_FALSE(touched->trigger->get_enabled()) << "a rail took it";
    touched->Collect();
    // Read after the collection, so that the differences below come from the two resets alone.
    const int32_t resources = Game::AnalyticsEvents::GetStatics().resourceEvents;
    touched->ExtraReset();
    EXPECT_EQ(touched->collectMode, RandomTrigger::kContactMode);
    EXPECT_TRUE(touched->trigger->get_enabled());
    EXPECT_FALSE(touched->collected);
    EXPECT_EQ(Game::AnalyticsEvents::GetStatics().resourceEvents, resources) << "the first reset counts nothing";
    touched->ExtraReset();
    EXPECT_EQ(Game::AnalyticsEvents::GetStatics().resourceEvents, resources + 1) << "a placement of a kind-0 pickup";
}

// The pool recycles a copy by switching it off and hands it out again by switching it on.
TEST_F(PickupPlayerTest, ACollectedPickupHandedOutAgainIsPlacedAgainAndShowsWhatItHid)
{
    RandomTrigger* near = PickupOf("Near");
    auto* picture = orrery::New<GameObject>();
    picture->Construct(orrery::String::New("Picture"));
    // Filled in after the start, which works because the list is read when the pickup is collected
    // and when it is cleared.
    near->hideOnCollect = orrery::ArrayOf<GameObject*>::New(1);
    (*near->hideOnCollect)[0] = picture;
    FenraEngine::Transform* player = Game::PlayerController::get_Instance()->get_transform();
    player->set_position({20.0f, 0.0f, 0.0f});
    m_Game.RunFrames(1);
    ASSERT_TRUE(near->collected);
    EXPECT_FALSE(picture->get_activeSelf());
    // The burst is counted one frame after the collection, when the particle system has had a
    // frame to emit it.
    m_Game.RunFrames(1);
    EXPECT_EQ(near->collectParticles->get_particleCount(), 4) << "the collect particles' burst";

    // Moved 40 away before the pickup is switched on again, so that it cannot be collected at once
    // and hide the effect of the reset.
    player->set_position({-20.0f, 0.0f, 0.0f});
    near->get_gameObject()->SetActive(false);
    near->get_gameObject()->SetActive(true);
    EXPECT_FALSE(near->collected);
    EXPECT_TRUE(picture->get_activeSelf()) << "the clear step shows it again";
    EXPECT_EQ(near->collectParticles->get_particleCount(), 0) << "the clear step clears the collect particles";
    // The player returns to the original spot, so this collection also proves that the pickup is
    // at x 20 again.
    player->set_position({20.0f, 0.0f, 0.0f});
    m_Game.RunFrames(1);
    EXPECT_TRUE(near->collected) << "collected again where it was placed again";

    // Now the pickup counts as not collected, and its mode differs from the radius mode it was
    // built with. A reset on switching on would bring radius mode back, so finding contact mode
    // shows that no reset ran.
    near->collected = false;
    near->collectMode = RandomTrigger::kContactMode;
    near->get_gameObject()->SetActive(false);
    near->get_gameObject()->SetActive(true);
    EXPECT_EQ(near->collectMode, RandomTrigger::kContactMode) << "an untouched pickup keeps its state";
}

TEST_F(PickupPlayerTest, NamedEffectsPlayOnlyWhileTheGamePlaysAndTheTableSpins)
{
    Game::EffectTable* table = Game::EffectTable::get_Instance();
    Game::EffectPlayer* sparkle = Named("Sparkle")->GetComponent<Game::EffectPlayer>();
    GameController::GetStatics().state = GameController::kMenu;
    table->PlayNamed(orrery::String::New("Sparkle"));
    EXPECT_FALSE(sparkle->playing);
    GameController::GetStatics().state = GameController::kPlaying;
    // An unknown name in the playing state must pass without playing some other effect; the state
    // is already right, so the name alone is what stops it.
    table->PlayNamed(orrery::String::New("Missing"));
    EXPECT_FALSE(sparkle->playing);
    table->PlayNamed(orrery::String::New("Sparkle"));
    EXPECT_TRUE(sparkle->playing);
    const float before = table->get_transform()->get_eulerAngles().y;
    m_Game.RunFrames(10);
    EXPECT_GT(table->get_transform()->get_eulerAngles().y, before) << "the shared spin turns";
}
}
namespace
{
// These values are written into the scene text and used again in the expectations, so the two stay
// in step when one is changed.
constexpr float kRewardPickupX = 100.0f;
constexpr int32_t kRewardPoints = 10;
constexpr int32_t kRewardBoost = 2;

// The riding slope's rider, the scores, and a radius pickup on the slope ahead of the rider whose collection grants
// a score event and two boost levels through its reward.
void AddRewardedPickup(SceneDocument& scene)
{
    scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    // The score event comes first because the score manager and the reward both refer to it by id,
    // and they must share the same object for the points to be counted.
    const int64_t event = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent",
        "id": "id-boost", "eventName": "Boost", "mode": 1, "points": )" + std::to_string(kRewardPoints) + "}}");
    scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager", R"("scoreEvents": [)" + SceneDocument::Reference(event) + "]")});
    const auto reward = scene.AddGameObject("Reward", {SceneDocument::Script(
        "PickupReward", R"("scoreEvent": )" + SceneDocument::Reference(event) + R"(, "boostAmount": )" +
                            std::to_string(kRewardBoost))});
    // The callback names its target method as text, so renaming Grant means changing this string
    // too. The pickup sits 1 above the ground with a reach of 3, which a rider on the slope passes
    // through.
    scene.AddGameObject("Boost", {SceneDocument::Script("RandomTrigger", R"("kind": 2, "allowedStates": [5], "collectMode": 1,
        "collectRadius": 3, "onCollect": [{"target": )" + SceneDocument::Reference(reward.components[0]) +
                                                                 R"(, "methodName": "Grant", "oneShot": 0}])")},
                        R"({"m_LocalPosition": {"x": )" + std::to_string(kRewardPickupX) + R"(, "y": )" +
                            std::to_string(riding_test::GroundAt(kRewardPickupX) + 1.0f) + R"(, "z": 0}})");
}

class PickupRewardPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The probes are registered and manual mixing is switched on before the scene is built and
        // started, so both are in place from its first frame.
        riding_test::RegisterRidingProbes();
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(riding_test::SlopeScene(true, false, AddRewardedPickup)));
        ASSERT_TRUE(m_Game.Start());
        m_Rider = riding_test::MakeRiderReady();
        ASSERT_NE(m_Rider.board, nullptr);
    }
    // The state and the sound system outlive the fixture, so they are put back here. The scene
    // stops before the sound system shuts down, and manual mixing is switched off last.
    void TearDown() override
    {
        GameController::GetStatics().state = 0;
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }

    GameTestScene m_Game{{riding_test::kRidingProbeAssemblyFile}};
    riding_test::ReadyRider m_Rider;
};

TEST_F(PickupRewardPlayerTest, ARiderCollectingTheBoostGainsItsLevelsAndScoresItsEventOnce)
{
    InputScript push = riding_test::TapAfter(m_Game.FrameCount());
    m_Game.RunFrames(3, push);
    // Waits for the riding state for at most 300 frames; the assertion after the loop turns a
    // rider who never gets there into a failure instead of an endless loop.
    for (int i = 0; i < 300 && m_Rider.player->state != Game::BoardState::Riding; ++i)
        m_Game.RunFrames(1);
    ASSERT_EQ(m_Rider.player->state, Game::BoardState::Riding);
    RandomTrigger* boost = PickupOf("Boost");
    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    int32_t level = m_Rider.board->boostLevel;
    int32_t points = scores->runPoints;
    FenraEngine::Transform* rider = m_Rider.player->get_transform();
    // The level and points are read again before each frame, so after the loop they hold the
    // values from just before the collecting frame. Anything gained earlier in the ride is
    // therefore not mistaken for the reward.
    for (int i = 0; i < 600 && !boost->collected; ++i)
    {
        level = m_Rider.board->boostLevel;
        points = scores->runPoints;
        m_Game.RunFrames(1);
    }
    ASSERT_TRUE(boost->collected) << "the rider rode within its reach";
    // Being short of the pickup's own x shows that it was taken by its radius and not by the rider
    // passing over it.
    EXPECT_LT(rider->get_position().x, kRewardPickupX);
    EXPECT_EQ(m_Rider.board->boostLevel, level + kRewardBoost);
    EXPECT_EQ(scores->runPoints, points + kRewardPoints);
    m_Game.RunFrames(30);
    EXPECT_EQ(scores->runPoints, points + kRewardPoints) << "once";
}

// Calls the reward directly, without a pickup, to show that a null event and a boost of 0 are both
// accepted and leave the totals alone.
TEST_F(PickupRewardPlayerTest, ARewardWithoutEventOrBoostGrantsNothing)
{
    auto* reward = Named("Reward")->GetComponent<Game::PickupReward>();
    reward->scoreEvent = nullptr;
    reward->boostAmount = 0;
    const int32_t level = m_Rider.board->boostLevel;
    const int32_t points = Game::ScoreManager::get_Instance()->runPoints;
    reward->Grant();
    EXPECT_EQ(m_Rider.board->boostLevel, level);
    EXPECT_EQ(Game::ScoreManager::get_Instance()->runPoints, points);
}
}
}
