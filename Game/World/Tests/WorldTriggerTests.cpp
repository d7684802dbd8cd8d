// The magnet power-up in a played scene: its duration by level, its effect
// slot and effect object, its countdown and expiry on the frame after, and
// the magnetic pickups it rouses within reach of the player.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/WorldTrigger.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::ProximityPropTrigger;
using Game::RandomTrigger;

// std::to_string keeps six decimals, so a position such as 20.001f is still written as just above
// 20 and stays outside a reach of exactly 20.
std::string PickupAt(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

std::string Pickup(bool magnetic)
{
    return SceneDocument::Script("RandomTrigger", std::string(R"("magnetic": )") + (magnetic ? "1" : "0"));
}

// Each test gets its own freshly built and started scene, so slots claimed, levels set or pickups
// roused in one test do not carry over to the next.
class WorldTriggerPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        // Two empty layers make 0 and 1 the valid slot indices; the first magnet takes 1, and 2 is
        // the first index out of range.
        scene.AddGameObject("Tint", {SceneDocument::Script("PlayerTint", R"("layers": [{}, {}])")});
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        scene.AddGameObject("Magnet", {SceneDocument::Script("ProximityPropTrigger", R"("slotIndex": 1,
            "effectColor": {"r": 0, "g": 1, "b": 0, "a": 1})")});
        // Its slot index is beyond the player's two slots; its effect object is missing.
        scene.AddGameObject("SecondMagnet", {SceneDocument::Script("ProximityPropTrigger", R"("slotIndex": 2,
            "effectObjectName": "NoSuchEffect")")});
        scene.AddGameObject("MagnetEffect", {SceneDocument::Script("EffectPlayer")});
        // Distances are measured from a player at the origin. The first two pickups straddle the
        // reach of 20, while the other three lie well inside it, so only their own state can keep
        // them from being roused.
        scene.AddGameObject("AtReach", {Pickup(true)}, PickupAt(20, 0));
        scene.AddGameObject("BeyondReach", {Pickup(true)}, PickupAt(0, 20.001f));
        scene.AddGameObject("AlreadyPulled", {Pickup(true)}, PickupAt(5, 0));
        scene.AddGameObject("Collected", {Pickup(true)}, PickupAt(6, 0));
        scene.AddGameObject("NotMagnetic", {Pickup(false)}, PickupAt(7, 0));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        // The capture must exist before Start, because the refusals are logged while the scene
        // starts. They are counted before the first frame runs.
        LogCapture log("Effect slot refused to SecondMagnet");
        ASSERT_TRUE(m_Game.Start());
        m_SlotRefusals = static_cast<int>(log.GetEntries().size());
        m_Game.RunFrames(1);
    }

    // The name must belong to an object in the scene, as Magnet and PickupNamed dereference the
    // result unchecked.
    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }
    static ProximityPropTrigger* Magnet(const char* name = "Magnet")
    {
        return Named(name)->GetComponent<ProximityPropTrigger>();
    }
    static RandomTrigger* PickupNamed(const char* name) { return Named(name)->GetComponent<RandomTrigger>(); }
    // Reads the layer through the singleton on every call and returns the layer itself, so tests
    // can compare it by address with the slot a magnet holds. The index must be 0 or 1.
    static Game::TintLayer* Slot(int index) { return (*Game::PlayerTint::get_Instance()->layers)[index]; }

    GameTestScene m_Game;
    // Kept as a field because the log capture ends with SetUp.
    int m_SlotRefusals = 0;
};

TEST_F(WorldTriggerPlayerTest, TheSceneLoadClaimsTheSlotAndFindsThePlayerAndTheEffect)
{
    ProximityPropTrigger* magnet = Magnet();
    EXPECT_EQ(magnet->slot, Slot(1));
    EXPECT_EQ(Slot(1)->owner, Named("Magnet"));
    EXPECT_EQ(magnet->playerTransform, Named("Player")->get_transform());
    ASSERT_NE(magnet->effectObject, nullptr);
    EXPECT_FALSE(magnet->effectObject->get_activeSelf()) << "switched off until the power-up runs";
    EXPECT_EQ(magnet->effectPlayer, magnet->effectObject->GetComponent<Game::EffectPlayer>());

    EXPECT_EQ(Magnet("SecondMagnet")->slot, nullptr) << "out of range";
    EXPECT_EQ(Magnet("SecondMagnet")->effectObject, nullptr);
    EXPECT_EQ(m_SlotRefusals, 2) << "a warning at wake and at the scene load";

    LogCapture log("Effect slot refused");
    Game::PlayerTint* tint = Game::PlayerTint::get_Instance();
    // The three claims cover a slot held by another, a free slot and one already owned. Claiming
    // an owned slot again has to succeed, since a magnet claims both at wake and at the scene
    // load.
    EXPECT_EQ(tint->ClaimLayer(Named("SecondMagnet"), 1), nullptr) << "held by the first magnet";
    EXPECT_TRUE(log.HasMessage("SecondMagnet: index out of range or held by Magnet"));
    EXPECT_EQ(tint->ClaimLayer(Named("SecondMagnet"), 0), Slot(0)) << "a free slot is taken";
    EXPECT_EQ(tint->ClaimLayer(Named("Magnet"), 1), Slot(1)) << "its own slot again";
    EXPECT_EQ(Slot(0)->owner, Named("SecondMagnet"));
    // The scene leaves these three at their defaults, and the pickup distances and expected
    // durations in the other tests depend on them.
    EXPECT_EQ(magnet->reach, 20.0f);
    EXPECT_EQ(magnet->baseDuration, 8.0f);
    EXPECT_EQ(magnet->levelLimit, 5);
}

TEST_F(WorldTriggerPlayerTest, TheDurationGrowsWithTheOwnedLevelAndAnActivationRestartsIt)
{
    ProximityPropTrigger* magnet = Magnet();
    Game::RunStats* stats = Game::RunStats::get_Instance();
    // The duration is the base of 8 plus 4 for each owned level: level 1 gives 8 + 4 = 12 and
    // level 3 gives 8 + 12 = 20. The magnet is not deactivated between rounds, so a new level also
    // takes effect on a running power-up.
    for (const auto& [level, seconds] : {std::pair{0, 8.0f}, std::pair{1, 12.0f}, std::pair{3, 20.0f}})
    {
        stats->magnetLevel = level;
        magnet->Activate();
        EXPECT_EQ(magnet->duration, seconds) << level;
        EXPECT_EQ(magnet->remaining, seconds) << level;
    }
    EXPECT_TRUE(magnet->active);
    EXPECT_EQ(Slot(1)->color, FenraEngine::Color(0, 1, 0, 1));
    EXPECT_EQ(Slot(1)->level, 1.0f);
    EXPECT_TRUE(magnet->effectObject->get_activeSelf()) << "its effect plays";

    // The owned level is still 3 from the loop, so a restart must bring back 20 rather than add to
    // the 2 left.
    magnet->remaining = 2.0f;
    magnet->Activate();
    EXPECT_EQ(magnet->remaining, 20.0f) << "restarted at the full duration";

    magnet->Deactivate();
    EXPECT_FALSE(magnet->active);
    EXPECT_EQ(Slot(1)->level, 0.0f);
    EXPECT_EQ(Slot(1)->color, FenraEngine::Color::get_black());
}

TEST_F(WorldTriggerPlayerTest, APowerUpEndsOnTheFrameAfterItsTimeRanOut)
{
    ProximityPropTrigger* magnet = Magnet();
    // A short base with nothing added per level keeps the countdown to a few frames, whatever
    // level is owned.
    magnet->baseDuration = 0.25f;
    magnet->durationPerLevel = 0.0f;
    magnet->Activate();
    int frames = 0;
    float previousRemaining = magnet->remaining;
    // The limit of 100 frames turns a power-up that never ends into a failed assertion instead of
    // an endless loop.
    while (magnet->active && frames < 100)
    {
        // Taken before the frame runs, so after the loop it holds the time left at the start of
        // the frame that ended the power-up.
        previousRemaining = magnet->remaining;
        m_Game.RunFrames(1);
        ++frames;
        // The ending frame resets both values to 0, so the ratio is compared only while the
        // power-up is still active.
        if (magnet->active)
        {
            EXPECT_NEAR(magnet->remainingFraction, magnet->remaining / magnet->duration, 1e-6f);
        }
    }
    ASSERT_FALSE(magnet->active);
    EXPECT_GT(frames, 2);
    EXPECT_LE(previousRemaining, 0.0f) << "the frame that reached 0 still counted down";
    EXPECT_EQ(magnet->remaining, 0.0f);
    EXPECT_EQ(magnet->remainingFraction, 0.0f);
    EXPECT_EQ(Slot(1)->level, 0.0f);
    EXPECT_TRUE(magnet->effectPlayer->playing) << "the effect's one-shot fades it out";
    m_Game.RunFrames(1);
    EXPECT_FALSE(magnet->effectObject->get_activeSelf()) << "a fade without a sprite or particles ends a frame later";
}

TEST_F(WorldTriggerPlayerTest, WithoutASlotThePowerUpStillRunsAndEnds)
{
    ProximityPropTrigger* second = Magnet("SecondMagnet");
    LogCapture log("no effect slot");
    second->Activate();
    EXPECT_TRUE(log.HasMessage("SecondMagnet"));
    EXPECT_TRUE(second->active);
    // Nonzero values are set by hand so that the zeros checked below can only come from
    // Deactivate.
    second->remaining = 1.0f;
    second->remainingFraction = 0.5f;
    second->Deactivate();
    EXPECT_FALSE(second->active);
    EXPECT_EQ(second->remaining, 0.0f);
    EXPECT_EQ(second->remainingFraction, 0.0f);
    EXPECT_EQ(Slot(1)->owner, Named("Magnet")) << "the other's slot is untouched";
}

TEST_F(WorldTriggerPlayerTest, WhileActiveItRousesEachMagneticPickupOnceWhenThePlayerComesWithinReach)
{
    RandomTrigger* pulled = PickupNamed("AlreadyPulled");
    pulled->timerRunning = true;
    // 42 lies outside the 9 to 13 given to a newly roused pickup, so a restarted pull would show.
    pulled->speedFactor = 42.0f;
    PickupNamed("Collected")->collected = true;
    m_Game.RunFrames(1);
    EXPECT_FALSE(PickupNamed("AtReach")->timerRunning) << "nothing while the power-up is off";

    Magnet()->Activate();
    m_Game.RunFrames(1);
    RandomTrigger* atReach = PickupNamed("AtReach");
    EXPECT_TRUE(atReach->timerRunning) << "exactly reach away";
    EXPECT_GE(atReach->speedFactor, 9.0f);
    EXPECT_LE(atReach->speedFactor, 13.0f);
    EXPECT_EQ(atReach->pullTime, 0.0f);
    EXPECT_FALSE(PickupNamed("BeyondReach")->timerRunning) << "a hair farther";
    EXPECT_EQ(pulled->speedFactor, 42.0f) << "a running pull keeps its speed";
    EXPECT_FALSE(PickupNamed("Collected")->timerRunning);
    EXPECT_FALSE(PickupNamed("NotMagnetic")->timerRunning) << "only the magnetic registry is read";

    // The player moves up: the far pickup is roused once, then left to its pull.
    Named("Player")->get_transform()->set_position(Vector3(0, 1, 0));
    // From (0, 1) the pickup at (0, 20.001) is 19.001 away, now within the reach of 20.
    m_Game.RunFrames(1);
    RandomTrigger* beyond = PickupNamed("BeyondReach");
    ASSERT_TRUE(beyond->timerRunning);
    const float factor = beyond->speedFactor;
    // Rousing leaves pullTime at 0, so a value still above 3 after more frames shows that the pull
    // advanced without being started again.
    beyond->pullTime = 3.0f;
    m_Game.RunFrames(3);
    EXPECT_EQ(beyond->speedFactor, factor);
    EXPECT_GT(beyond->pullTime, 3.0f) << "not restarted: its pull goes on";
}
}
}
