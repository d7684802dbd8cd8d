// The rewards on the riding slope: the rider, pushed off and riding down,
// collects the trail power-up's pickup (invincible, booming, the trail
// easing in), then the reward drop's pickup, whose containers fall ahead and
// open when the rider reaches them, their coins counted once each; then it
// rides through one air pass zone on the ground and jumps through another,
// whose score event reaches the score manager once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/Tests/RidingScene.h"
#include "Game/Presentation/CameraController.h"
#include "Game/World/AirPassZone.h"
#include "Game/World/RewardContainer.h"
#include "Game/World/RewardDropTrigger.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/Tests/RewardScenes.h"
#include "Game/World/TrailPowerUp.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Tests/Support/GameTestScene.h"

namespace reward_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::PlayerController;
using riding_test::GroundAt;
namespace BoardState = Game::BoardState;

// The four places lie in the order the rider meets them, since the test just rides forward. The
// stretch between 160 and 280 leaves room for the containers that fall ahead and for collecting
// their coins before the first zone.
constexpr float kTrailPickupX = 130.0f;
constexpr float kDropPickupX = 160.0f;
constexpr float kRideThroughZoneX = 280.0f;
constexpr float kJumpZoneX = 340.0f;

// Gives the transform fields for a place on the slope at x, raised by lift above the ground.
// Pickups use a lift of 1, zones 0.
std::string At(float x, float lift)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(GroundAt(x) + lift) +
           R"(, "z": 0}})";
}

// A pickup (not a coin) collected within 3 of the rider that calls the trigger's activation.
std::string PickupFor(int64_t trigger)
{
    // The pickup names its target by id and the method by text, so the trigger must be in the
    // scene document before its pickup is added.
    return SceneDocument::Script("RandomTrigger", R"("kind": 2, "allowedStates": [5], "collectMode": 1, "collectRadius": 3,
        "onCollect": [{"target": )" + Reference(trigger) + R"(, "methodName": "Activate", "oneShot": 0}])");
}

// SlopeScene takes this function as an argument, so the rewards become part of the riding scene
// before it is built. As in any such document, prefabs and events come before the objects that
// refer to them.
void AddRewards(SceneDocument& scene)
{
    scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
    scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
    scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
    const std::string coinFields = R"("allowedStates": [5], "collectMode": 1, "collectStat": )" + Stat(kCoinStat);
    RewardPickups pickups;
    pickups.coin = scene.AddGameObject("Coin", {SceneDocument::Script("RandomTrigger", coinFields)}, "{}", false);
    pickups.gem = scene.AddGameObject("Gem", {SceneDocument::Script("RandomTrigger", coinFields)}, "{}", false);
    scene.AddGameObject("Effects", {SceneDocument::Script("EffectTable", R"("pooledEffects": [)" +
                                                                             Reference(pickups.coin.gameObject) + "]")});
    // Both zones share this one event of 25 points. A change in the run's points therefore does
    // not tell which zone caused it, and the test compares the points separately around each zone.
    const int64_t pass = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ScoreEvent", "id": "id-pass",
        "eventName": "Pass", "mode": 1, "points": 25}})");
    scene.AddGameObject("Scores", {SceneDocument::Script("ScoreManager", R"("scoreEvents": [)" + Reference(pass) + "]")});

    scene.AddGameObject("TrailPowerUpEffect", {SceneDocument::Script("TrailEffect")});
    const auto trail = scene.AddGameObject("Trail", {SceneDocument::Script("TrailPowerUp")});
    scene.AddGameObject("TrailPickup", {PickupFor(trail.components[0])}, At(kTrailPickupX, 1.0f));

    const ContainerModels models = AddContainerModels(scene, "");
    const auto crate = scene.AddGameObject("CratePrefab", ContainerComponents(pickups, models, 0.0f), "{}", false);
    const auto parachute = scene.AddGameObject("ParachutePrefab", {SceneDocument::Script("SwingingFollower")}, "{}", false);
    const auto drop = scene.AddGameObject(
        "Drop", {SceneDocument::Script("RewardDropTrigger", R"("containerPrefab": )" + Reference(crate.gameObject) +
                                                                R"(, "followerPrefab": )" + Reference(parachute.gameObject) + R"(,
            "spawnDelay": 0.2, "fallHeightRange": {"min": 5, "max": 5}, "fallDurationRange": {"min": 0.5, "max": 0.5},
            "dropSpacingRange": {"min": 6, "max": 6})")});
    scene.AddGameObject("DropPickup", {PickupFor(drop.components[0])}, At(kDropPickupX, 1.0f));

    const std::string zone = R"("useScoreEvent": 1, "scoreEvent": )" + Reference(pass);
    scene.AddGameObject("RideThroughZone", {SceneDocument::Script("AirPassZone", zone)}, At(kRideThroughZoneX, 0.0f));
    scene.AddGameObject("JumpZone", {SceneDocument::Script("AirPassZone", zone)}, At(kJumpZoneX, 0.0f));
}

class RewardRidingPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        riding_test::RegisterRidingProbes();
        SoundMixer::SoundSystem::SetManualMixing(true);
        ASSERT_TRUE(m_Game.Build(riding_test::SlopeScene(true, false, AddRewards)));
        ASSERT_TRUE(m_Game.Start());
        m_Player = riding_test::MakeRiderReady().player;
        ASSERT_NE(m_Player, nullptr);
        // The drops wait until their place is in view, so the camera must follow the rider for the
        // containers ahead to start falling.
        Game::CameraController::get_Instance()->following = true;
        Game::RunStats::GetData()->stat61 = 0;
        Game::RunStats::GetData()->entry030 = 0;
        // The rider's touch: a trigger collider with the player's tag.
        auto* touch = m_Player->get_gameObject()->AddComponent<FenraEngine::BoxCollider2D>();
        // As a trigger the collider reports touches without pushing against the ground or the
        // board, so it does not disturb the ride.
        touch->set_isTrigger(true);
        m_Player->get_gameObject()->set_tag(orrery::String::New("Player"));
        m_Touch = touch;
        m_Game.RunFrames(2);
    }
    void TearDown() override
    {
        Game::SurfaceRegistry::GetStatics() = {};
        Game::GameController::GetStatics().state = 0;
        // This undoes SetUp in reverse order: the game stops while the sound system still exists,
        // then the system shuts down, and manual mixing is switched off last.
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }

    float RiderX() { return m_Player->get_transform()->get_position().x; }

    // One frame; a dropped container the rider reaches gets the physics
    // module's trigger message (the 2D physics does not send them yet).
    void Ride(InputScript* script = nullptr)
    {
        if (script != nullptr)
            m_Game.RunFrames(1, *script);
        else
            m_Game.RunFrames(1);
        const Vector3 rider = m_Player->get_transform()->get_position();
        // The containers are looked up after every frame, because they appear and change as the
        // drops run. The rider's position is also taken after the frame, so both are compared at
        // the same moment.
        for (GameObject* container : ActiveCopies(Named("Drop")->GetComponent<Game::RewardDropTrigger>()->containerPrefab))
        {
            const Vector3 at = container->get_transform()->get_position();
            // A container counts as reached within 1.5 along x and 3 in height, so one still
            // falling high overhead is not opened. The message is sent again on every frame spent
            // in this range, and the test expects each container to count as opened just once.
            if (std::fabs(at.x - rider.x) < 1.5f && std::fabs(at.y - rider.y) < 3.0f)
                container->GetComponent<Game::RewardContainer>()->OnTriggerEnter2D(m_Touch);
        }
    }
    void RideTo(float x, int limit = 2000)
    {
        // The limit keeps a stuck or fallen rider from looping forever. Running out of frames is
        // not reported here, so the checks after each call must show whether the rider arrived. If
        // x is already behind the rider, no frame runs.
        for (int i = 0; i < limit && RiderX() < x; ++i)
            Ride();
    }

    GameTestScene m_Game{{riding_test::kRidingProbeAssemblyFile}};
    PlayerController* m_Player = nullptr;
    FenraEngine::Collider2D* m_Touch = nullptr;
};

TEST_F(RewardRidingPlayerTest, RidingDownTheSlopeTheRiderTakesEachRewardByItsTrigger)
{
    // The tap is timed from the present frame count, so the script is made right before the frames
    // that play it.
    InputScript push = riding_test::TapAfter(m_Game.FrameCount());
    for (int i = 0; i < 3; ++i)
        Ride(&push);
    for (int i = 0; i < 300 && m_Player->state != BoardState::Riding; ++i)
        Ride();
    ASSERT_EQ(m_Player->state, BoardState::Riding);
    // The rider must still be short of x 125. The pickup at 130 collects within 3, from about 127,
    // so this makes sure that the check for an inactive trail comes before the pickup.
    ASSERT_LT(RiderX(), kTrailPickupX - 5.0f);
    auto* trail = Named("Trail")->GetComponent<Game::TrailPowerUp>();
    EXPECT_FALSE(trail->active);

    RideTo(kTrailPickupX + 5.0f);
    EXPECT_TRUE(trail->active) << "its pickup was collected";
    EXPECT_TRUE(m_Player->invincible);
    EXPECT_GT(trail->trailLevel, 0.0f);
    EXPECT_GT(m_Player->boomTimeLeft, 0.0f) << "booming while riding";

    auto* drop = Named("Drop")->GetComponent<Game::RewardDropTrigger>();
    // The coins and the opened statistic are noted before the drop pickup is reached, so the later
    // checks measure just what the two containers add.
    const int coins = Game::RunStats::GetData()->coins;
    const int opened = LifetimeStat(kOpenedStat);
    RideTo(kDropPickupX + 5.0f);
    // The extra 10 give the drops time for their 0.2 s delay and to start falling before the
    // containers are counted.
    RideTo(RiderX() + 10.0f);
    // This list is kept for the rest of the ride, so the same two containers can be checked after
    // the rider has passed them.
    std::vector<GameObject*> containers = ActiveCopies(drop->containerPrefab);
    ASSERT_EQ(containers.size(), 2u) << "two drops at statistic 0";
    const float lastX = containers[1]->get_transform()->get_position().x;
    EXPECT_GT(lastX, RiderX() + 10.0f) << "ahead of the rider";
    RideTo(lastX + 5.0f);
    for (GameObject* container : containers)
    {
        const Vector3 at = container->get_transform()->get_position();
        EXPECT_NEAR(at.y, GroundAt(at.x), 0.05f) << "landed on the slope";
        EXPECT_TRUE(container->GetComponent<Game::RewardContainer>()->opened) << "the rider reached it";
    }
    EXPECT_EQ(LifetimeStat(kOpenedStat), opened + 2);
    // Opening a container does not finish the count, as its coins have still to be collected. The
    // rider goes on for 40 before the total is compared: 2 containers x 3 coins = 6.
    RideTo(RiderX() + 40.0f);
    EXPECT_EQ(Game::RunStats::GetData()->coins, coins + 6) << "three coins from each, each counted once";

    Game::ScoreManager* scores = Game::ScoreManager::get_Instance();
    const int points = scores->runPoints;
    RideTo(kRideThroughZoneX + 10.0f);
    EXPECT_EQ(scores->runPoints, points) << "riding through on the ground does not count";
    // The rider stops 6 short of the zone, so that the tap and its three frames leave it in the
    // air when it crosses x 340. The riding state is checked first because the jump has to start
    // from the ground.
    RideTo(kJumpZoneX - 6.0f);
    ASSERT_EQ(m_Player->state, BoardState::Riding);
    InputScript jump = riding_test::TapAfter(m_Game.FrameCount());
    for (int i = 0; i < 3; ++i)
        Ride(&jump);
    RideTo(kJumpZoneX + 10.0f);
    // The points are still compared with the value noted before the first zone, so exactly 25 more
    // means that the event was scored once over both zones.
    EXPECT_EQ(scores->runPoints, points + 25) << "the jump through scores the zone's event once";
    Game::AirPassZone* jumpZone = Named("JumpZone")->GetComponent<Game::AirPassZone>();
    EXPECT_TRUE(jumpZone->passed);
    EXPECT_FALSE(Named("RideThroughZone")->GetComponent<Game::AirPassZone>()->passed);
    // Shown again (placed anew from a pool), the zone is armed for the next pass.
    jumpZone->get_gameObject()->SetActive(false);
    jumpZone->get_gameObject()->SetActive(true);
    EXPECT_FALSE(jumpZone->passed);
}
}
}
