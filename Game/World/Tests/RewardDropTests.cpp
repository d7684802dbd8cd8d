// The reward drop in a played scene: firing (the effect, the HUD's button,
// the tint and its reset, the drops after the delay, their number by the
// lifetime statistic), each drop's fall onto the ground ahead, its follower's
// swing, drift and sinking, gaps, water, no ground, and disabling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/RewardContainer.h"
#include "Game/World/RewardDropTrigger.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/Tests/RewardScenes.h"
#include "Game/World/Tests/WaterStandIns.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace reward_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;
using Game::GameController;
using Game::RewardContainer;
using Game::RewardDropTrigger;
using Game::SwingingFollower;

// The reward services, the camera rig (a view 40 x 22.5 about the origin, so
// its top right corner is at (20, 11.25)), the HUD with its drop button, the
// drop effect, a container prefab (with impact particles) and a parachute
// prefab, and the drop trigger: falls of 5 over 0.5 s, drops 4 apart,
// following 2 above their container, 0.5 s before the drops and 0.25 s
// before the tint resets, in the player's slot 1.
class RewardDropPlayerTest : public testing::Test
{
protected:
    // The scene is written as a document before anything runs. Each object is added before those
    // that point to it, because Reference needs the ids that AddGameObject returns. The button
    // therefore comes before the HUD, and both prefabs before the drop trigger.
    void SetUp() override
    {
        SceneDocument scene;
        const RewardPickups pickups = AddRewardServices(scene);
        camera_test::AddCameraRig(scene);
        const auto button = scene.AddGameObject("DropButton", {SceneDocument::Script("UITweenButton")});
        scene.AddGameObject("HUD", {SceneDocument::Script("GameHUD", R"("dropButton": )" + Reference(button.components[0]))});
        scene.AddGameObject("RewardDropEffect", {SceneDocument::Script("EffectPlayer")});
        // The shared impact particles: a burst of 5 each time they play.
        const auto particles = scene.AddGameObject(
            "Impact", {R"({"class": "ParticleSystem", "fields": {"playOnAwake": false, "looping": false,
                "EmissionModule": {"rateOverTime": {"scalar": 0}, "m_BurstCount": 1,
                "m_Bursts": [{"time": 0, "countCurve": {"scalar": 5}, "cycleCount": 1, "repeatInterval": 0.01}]}}})"},
            R"({"m_LocalPosition": {"x": 0, "y": -100, "z": 0}})");
        const ContainerModels models = AddContainerModels(scene, "Prefab");
        std::vector<std::string> crate = ContainerComponents(pickups, models, 1.0f, R"("impactParticles": )" +
                                                                                          Reference(particles.components[0]));
        const auto container = scene.AddGameObject("CratePrefab", crate, "{}", false);
        const auto swing = scene.AddGameObject("Swing", {});
        // The swing curve runs straight from (0, 0) to (1, 1) with slope 1 at both ends, so its
        // value equals its time: 0.25 gives 0.25. The tilt then follows swingTime evenly. Swing is
        // a separate scene object, which lets a test read the angle by its name.
        const auto parachute = scene.AddGameObject(
            "ParachutePrefab", {SceneDocument::Script("SwingingFollower", R"("swingTransform": )" + Reference(swing.transform) +
                                                   R"(, "swingCurve": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 1, "outSlope": 1}, {"time": 1, "value": 1, "inSlope": 1, "outSlope": 1}]})")},
            "{}", false);
        // Each range has equal ends, so whatever is picked from it is known beforehand. The tests
        // rely on this for exact places, such as drops at x 20 and 20 + 4 = 24, and for the fall
        // speed of 5 / 0.5 = 10. Widening a range here would break those checks.
        scene.AddGameObject("Drop", {SceneDocument::Script("RewardDropTrigger", R"("slotIndex": 1,
            "effectColor": {"r": 1, "g": 0, "b": 0, "a": 1}, "containerPrefab": )" +
                                                                                  Reference(container.gameObject) +
                                                                                  R"(, "followerPrefab": )" +
                                                                                  Reference(parachute.gameObject) + R"(,
            "followerPoolSize": 3, "spawnDelay": 0.5, "tintResetDelay": 0.25, "followerOffset": {"x": 0, "y": 2, "z": 0},
            "fallHeightRange": {"min": 5, "max": 5}, "fallDurationRange": {"min": 0.5, "max": 0.5},
            "dropSpacingRange": {"min": 4, "max": 4})")});
        // A failed ASSERT in SetUp makes googletest skip the test's body but still run TearDown,
        // so TearDown must not depend on m_Drop having been found.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // The state is a static, so it is set once the scene has started and put back to 0 in
        // TearDown. Otherwise the next test in the process would begin in the playing state.
        GameController::GetStatics().state = GameController::kPlaying;
        // The number of drops follows this statistic. Zero gives two drops with the default base,
        // and one drop in the tests that set dropCountBase to 1.
        Game::RunStats::GetData()->stat61 = 0;
        m_Drop = Named("Drop")->GetComponent<RewardDropTrigger>();
        ASSERT_NE(m_Drop, nullptr);
        m_Game.RunFrames(1);
    }
    void TearDown() override
    {
        // The tests install their ground in static data that outlives the scene, so it is emptied
        // here. Without this a later test could find the previous test's ground.
        Game::SurfaceRegistry::GetStatics() = {};
        GameController::GetStatics().state = 0;
    }

    // Frames until the seconds of game time have passed.
    void RunSeconds(float seconds)
    {
        // The wait is measured in game time, not in a number of frames, so it ends up to one frame
        // late. Checks that follow it need a margin wider than a frame. Game time has to be
        // advancing, as the loop has no other way to end.
        const float end = FenraEngine::Time::get_time() + seconds;
        while (FenraEngine::Time::get_time() < end)
            m_Game.RunFrames(1);
    }
    // The particles are one scene object that the prefab refers to. SetUp parks it at y -100, so
    // its height tells whether a landing has moved it.
    FenraEngine::Transform* Impact()
    {
        return m_Drop->containerPrefab->GetComponent<RewardContainer>()->impactParticles->get_transform();
    }
    // The list is built anew at every call and holds the copies active at that moment. A test
    // keeps one result to follow the same containers, and calls again to see what has appeared or
    // been put away.
    std::vector<GameObject*> Containers() { return ActiveCopies(m_Drop->containerPrefab); }
    std::vector<GameObject*> Parachutes() { return ActiveCopies(m_Drop->followerPrefab); }

    GameTestScene m_Game;
    RewardDropTrigger* m_Drop = nullptr;
};

TEST_F(RewardDropPlayerTest, SetUpPreparesTheParachutePoolAndHidesTheEffect)
{
    Game::PrefabPool* pool = Game::ObjectPool::get_Instance()->FindPool(m_Drop->followerPrefab);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->instances->get_Count(), 3);
    ASSERT_NE(m_Drop->effectPlayer, nullptr);
    EXPECT_FALSE(m_Drop->effectObject->get_activeSelf());
    ASSERT_NE(m_Drop->slot, nullptr);
}

TEST_F(RewardDropPlayerTest, FiringLightsTheSlotAndTheButtonThenResetsTheTintAndDropsAfterTheirDelays)
{
    world_test::InstallList(0.0f, 10.0f, {world_test::Segment(1000.0f, 0.0f)});
    m_Drop->Activate();
    EXPECT_TRUE(m_Drop->effectPlayer->playing);
    Game::UITweenButton* button = Named("DropButton")->GetComponent<Game::UITweenButton>();
    EXPECT_GE(button->tweenId, 0) << "the drop button is pressed";
    EXPECT_FALSE(button->reversed);
    EXPECT_EQ(m_Drop->slot->level, 1.0f);
    EXPECT_EQ(m_Drop->slot->color.r, 1.0f);
    EXPECT_FALSE(m_Drop->active) << "the base's timing does not apply";
    // The waits fall between the two delays. After 0.3 s the tint reset at 0.25 s has happened but
    // the drops at 0.5 s have not. Another 0.25 s makes 0.55 s, just past the spawn delay.
    RunSeconds(0.3f);
    EXPECT_EQ(m_Drop->slot->level, 0.0f);
    EXPECT_EQ(m_Drop->slot->color.r, 0.0f);
    EXPECT_EQ(m_Drop->runningDrops->get_Count(), 0);
    RunSeconds(0.25f);
    EXPECT_EQ(m_Drop->runningDrops->get_Count(), 2) << "two drops at statistic 0";
}

TEST_F(RewardDropPlayerTest, TheNumberOfDropsGrowsWithTheLifetimeStatistic)
{
    // In each case the count is 2 plus the statistic, so 3 gives 5. GetDropCount reads the
    // statistic when called, so nothing has to be fired between cases.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 3}, {3, 5}};
    for (const auto& [stat, drops] : cases)
    {
        Game::RunStats::GetData()->stat61 = stat;
        EXPECT_EQ(m_Drop->GetDropCount(), drops) << "statistic " << stat;
    }
}

TEST_F(RewardDropPlayerTest, EachDropFallsOntoTheGroundAheadTurningIntoTheSlopeWithItsParachuteAbove)
{
    // Flat to x 22, then down at 20 degrees.
    const float slope = std::tan(20.0f * 3.14159265f / 180.0f);
    // The list starts at the point (0, 10), and each segment gives its width and its change in
    // height. Falling 100 x tan 20 over a width of 100 makes the 20 degree slope. At x 24, 2 past
    // the bend, the ground is at 10 - 2 x 0.364, about 9.27.
    world_test::InstallList(0.0f, 10.0f, {world_test::Segment(22.0f, 0.0f), world_test::Segment(100.0f, -100.0f * slope)});
    // Calling SpawnDrops directly leaves out the 0.5 s delay that Activate waits, so the fall can
    // be timed from here.
    m_Drop->SpawnDrops();
    // Both drops are counted as running although just one has a container yet. The other, at x 24,
    // is still waiting for the view, whose right edge is at 20.
    ASSERT_EQ(m_Drop->runningDrops->get_Count(), 2);
    EXPECT_EQ(Containers().size(), 1u) << "the second drop starts beyond the view";
    // Moving the camera to x 10 puts the view's right edge at 30, past the second drop's 24, so
    // that drop can start.
    Game::CameraController::get_Instance()->get_transform()->set_position(Vector3(10.0f, 0.0f, -10.0f));
    m_Game.RunFrames(2);
    std::vector<GameObject*> containers = Containers();
    ASSERT_EQ(containers.size(), 2u);
    ASSERT_EQ(Parachutes().size(), 2u);
    for (GameObject* container : containers)
    {
        RewardContainer* reward = container->GetComponent<RewardContainer>();
        EXPECT_TRUE(reward->dropped);
        EXPECT_TRUE(reward->rewardChosen);
        EXPECT_EQ(reward->chosenReward->group, 0) << "the default range gives no group 1 drops";
        EXPECT_EQ(reward->containerIndex, 0);
        EXPECT_GT(container->get_transform()->get_position().y, 10.0f + 3.0f) << "falling from 5 above";
    }
    SwingingFollower* parachute = Parachutes()[0]->GetComponent<SwingingFollower>();
    EXPECT_TRUE(parachute->swinging);
    EXPECT_FLOAT_EQ(parachute->phaseRate, 2.0f) << "fall speed 10 over 5";
    EXPECT_EQ(parachute->swingTilt, 10.0f);
    EXPECT_NEAR(Parachutes()[0]->get_transform()->get_position().y - containers[0]->get_transform()->get_position().y, 2.0f,
                0.5f)
        << "the parachute hangs above";

    // The second container began its fall within the last two frames, so 0.55 s covers the whole
    // 0.5 s fall of both. No fixed frame rate is assumed.
    RunSeconds(0.55f);
    const Vector3 flat = containers[0]->get_transform()->get_position();
    const Vector3 onSlope = containers[1]->get_transform()->get_position();
    EXPECT_NEAR(flat.x, 20.0f, 1e-3f) << "the view's right edge";
    EXPECT_NEAR(flat.y, 10.0f, 1e-3f);
    EXPECT_NEAR(onSlope.x, 24.0f, 1e-3f) << "4 further on";
    EXPECT_NEAR(onSlope.y, 10.0f - 2.0f * slope, 1e-2f);
    EXPECT_NEAR(containers[0]->get_transform()->get_eulerAngles().z, 0.0f, 0.5f) << "upright on flat ground";
    // Euler angles are read back between 0 and 360, so a turn of -20 degrees appears as 340.
    EXPECT_NEAR(containers[1]->get_transform()->get_eulerAngles().z, 340.0f, 0.5f) << "turned into the slope";
    EXPECT_FALSE(containers[0]->GetComponent<RewardContainer>()->dropped) << "landed";
    // The second container started later and so lands last. The particles must stand at its ground
    // height of about 9.27, not at the first one's 10.
    EXPECT_EQ(Impact()->get_position().y, 10.0f - 2.0f * slope)
        << "the shared impact particles moved to the last landing";
    EXPECT_GT(m_Drop->containerPrefab->GetComponent<RewardContainer>()->impactParticles->get_particleCount(), 0)
        << "and played there";

    // The parachutes drift down at 5 a second and are put away 10 below the ground.
    RunSeconds(1.0f);
    ASSERT_EQ(Parachutes().size(), 2u);
    EXPECT_LT(Parachutes()[0]->get_transform()->get_position().y, 10.0f) << "sinking";
    // A parachute is about 2 above its container when that lands. To reach 10 below the ground it
    // sinks about 12, which takes 2.4 s at 5 a second. The 1 s and 2 s waits together pass that,
    // while after the first one the parachute is still active.
    RunSeconds(2.0f);
    EXPECT_TRUE(Parachutes().empty());
    EXPECT_FALSE(parachute->swinging);
    EXPECT_EQ(Containers().size(), 2u) << "the containers stay for the rider";
    // The list keeps its entries after the falls have ended, so its count tells how many drops
    // were started, not how many are still moving.
    EXPECT_EQ(m_Drop->runningDrops->get_Count(), 2);
}

TEST_F(RewardDropPlayerTest, ADropNearAGapMovesOnUntilClearAndWaitsForTheView)
{
    m_Drop->dropCountBase = 1;
    // A gap from 18 to 28 under the drop at 20.
    world_test::InstallList(0.0f, 10.0f, {world_test::Segment(18.0f, 0.0f), world_test::Segment(10.0f, 0.0f, 10, true),
                                          world_test::Segment(500.0f, 0.0f)});
    m_Drop->SpawnDrops();
    m_Game.RunFrames(5);
    EXPECT_TRUE(Containers().empty()) << "x 60 lies beyond the view";
    Game::CameraController* camera = Game::CameraController::get_Instance();
    // The view now reaches x 50 + 20 = 70, so the drop waiting at 60 comes into it and can start.
    camera->get_transform()->set_position(Vector3(50.0f, 0.0f, -10.0f));
    m_Game.RunFrames(3);
    std::vector<GameObject*> containers = Containers();
    ASSERT_EQ(containers.size(), 1u);
    EXPECT_NEAR(containers[0]->get_transform()->get_position().x, 60.0f, 1e-3f) << "20 + the gap's 10 + 30";
}

TEST_F(RewardDropPlayerTest, OverWaterTheContainerBecomesABodyThreeAboveTheSurfaceWithoutImpactParticles)
{
    m_Drop->dropCountBase = 1;
    world_test::InstallList(0.0f, 10.0f, {world_test::Segment(1000.0f, 0.0f)});
    water_test::WaterStandIns water;
    // The water surface is at y 12, 2 above the ground at 10. The height recorded below is
    // measured from that 12.
    water.ShowArea(0.0f, 100.0f, 12.0f, 5.0f);
    m_Drop->SpawnDrops();
    m_Game.RunFrames(1);
    ASSERT_EQ(Containers().size(), 1u);
    GameObject* container = Containers()[0];
    FenraEngine::Rigidbody2D* body = container->GetComponent<FenraEngine::Rigidbody2D>();
    EXPECT_EQ(body->get_bodyType(), FenraEngine::RigidbodyType2D::Kinematic) << "a dropped container waits";
    // A value of -1 means that no change has been seen. If the body does not become dynamic within
    // 60 frames, the value stays negative and the check for more than 0 fails, so the loop needs
    // no check of its own.
    float heightWhenDynamic = -1.0f;
    for (int i = 0; i < 60 && heightWhenDynamic < 0.0f; ++i)
    {
        m_Game.RunFrames(1);
        if (body->get_bodyType() == FenraEngine::RigidbodyType2D::Dynamic)
            heightWhenDynamic = container->get_transform()->get_position().y - 12.0f;
    }
    EXPECT_GT(heightWhenDynamic, 0.0f);
    EXPECT_LT(heightWhenDynamic, 3.0f);
    EXPECT_LT(body->get_velocity().y, 0.0f) << "with its falling velocity";
    EXPECT_EQ(Impact()->get_position().y, -100.0f);
    EXPECT_EQ(m_Drop->containerPrefab->GetComponent<RewardContainer>()->impactParticles->get_particleCount(), 0)
        << "no impact over water";
    Game::SurfaceRegistry::GetStatics() = {};
}

TEST_F(RewardDropPlayerTest, WithoutGroundFor20SecondsADropLogsAnErrorAndEnds)
{
    world_test::InstallList(0.0f, 10.0f, {});
    m_Drop->dropCountBase = 1;
    LogCapture log("A reward drop found no ground");
    m_Drop->SpawnDrops();
    // The two waits bracket the 20 s limit: nothing may be logged by 19.5 s, and by 20.5 s there
    // must be exactly one entry. That also shows the drop does not repeat its error every frame.
    RunSeconds(19.5f);
    EXPECT_TRUE(log.GetEntries().empty());
    RunSeconds(1.0f);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_TRUE(Containers().empty());
}

TEST_F(RewardDropPlayerTest, DisablingTheTriggerStopsEveryDropInFlight)
{
    world_test::InstallList(0.0f, 10.0f, {world_test::Segment(1000.0f, 0.0f)});
    m_Drop->SpawnDrops();
    m_Game.RunFrames(5);
    ASSERT_EQ(Containers().size(), 1u) << "the other waits for the view";
    ASSERT_EQ(m_Drop->runningDrops->get_Count(), 2);
    // The height is taken in mid-fall, five frames into a fall of 0.5 s. The exact comparison
    // after ten more frames would fail if the container moved at all.
    const float height = Containers()[0]->get_transform()->get_position().y;
    m_Drop->set_enabled(false);
    EXPECT_EQ(m_Drop->runningDrops->get_Count(), 0);
    m_Game.RunFrames(10);
    EXPECT_EQ(Containers()[0]->get_transform()->get_position().y, height) << "the fall stopped";
}

TEST_F(RewardDropPlayerTest, AParachuteSwingsBetweenItsTwoTiltsUntilStopped)
{
    GameObject* swing = Named("Swing");
    auto* follower = m_Drop->followerPrefab->GetComponent<SwingingFollower>();
    m_Drop->followerPrefab->SetActive(true);
    // The second argument shifts both tilts down: -15 - 4 = -19 and 15 - 4 = 11. The limits in the
    // loop allow 0.01 beyond these for rounding.
    follower->Begin(10.0f, 4.0f);
    float lowest = 360.0f, highest = -360.0f;
    for (int i = 0; i < 120; ++i)
    {
        m_Game.RunFrames(1);
        float z = swing->get_transform()->get_eulerAngles().z;
        // Angles above 180 are turned into negative ones, so 341 becomes -19. Left as read, a
        // swing to the negative side would break the upper limit of 11.01.
        z = z > 180.0f ? z - 360.0f : z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        EXPECT_GE(z, -19.01f);
        EXPECT_LE(z, 11.01f);
        EXPECT_GE(follower->swingTime, 0.0f);
        EXPECT_LE(follower->swingTime, 1.0f);
    }
    // The frames sample the swing at separate moments and may miss its very ends. It is enough to
    // come within 4 degrees of each: below -15 on the way to -19, and above 7 on the way to 11.
    EXPECT_LT(lowest, -15.0f) << "between -15 - 4 and 15 - 4";
    EXPECT_GT(highest, 7.0f);
    follower->Stop();
    const float held = follower->swingTime;
    m_Game.RunFrames(5);
    EXPECT_EQ(follower->swingTime, held);
}
}
}
