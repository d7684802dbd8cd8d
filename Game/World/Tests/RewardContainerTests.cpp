// The reward container in a played scene: its weighted picks per group, the
// touch that opens it once per activation in its game states, what opening
// does (statistics, the shattered model, the flare, the reward thrown out
// and collected), the reset, a fixed reward, and water.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/BreakableObject.h"
#include "Game/World/EffectTable.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/RewardContainer.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/Tests/RewardScenes.h"
#include "Game/World/Tests/WaterStandIns.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace reward_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::GameController;
using Game::RewardContainer;
using Game::RewardEntry;

// Flat ground at 10 from x 0 to 1000, the player at the origin, a container
// at (20, 10.5) with its two models; the game plays.
class RewardContainerPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Builds the scene first and lays the ground only after the start, then sets the state and
        // the player's tag that a touch is tested against. Container 0 is selected before the
        // first frame, so the tests begin with a known model.
        SceneDocument scene;
        const RewardPickups pickups = AddRewardServices(scene);
        const ContainerModels models = AddContainerModels(scene, "");
        scene.AddGameObject("Crate", ContainerComponents(pickups, models, 0.0f),
                            R"({"m_LocalPosition": {"x": 20, "y": 10.5, "z": 0}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        world_test::InstallList(0.0f, 10.0f, {world_test::Segment(1000.0f, 0.0f)});
        GameController::GetStatics().state = GameController::kPlaying;
        m_Crate = Named("Crate")->GetComponent<RewardContainer>();
        m_PlayerCollider = Game::PlayerController::get_Instance()->GetComponent<FenraEngine::Collider2D>();
        m_PlayerCollider->get_gameObject()->set_tag(orrery::String::New("Player"));
        m_Crate->SelectContainer(0);
        m_Game.RunFrames(1);
    }
    // The surface registry and the game state are static and outlive the scene; without this the
    // next test would start with this one's ground and state.
    void TearDown() override
    {
        Game::SurfaceRegistry::GetStatics() = {};
        GameController::GetStatics().state = 0;
    }

    // Deactivated and activated again, as the pool places it anew.
    void Replace()
    {
        // Both halves matter: deactivating runs the reset of the recycle, and activating places
        // the container again. What the reset clears, such as a fixed reward, is gone after this
        // call.
        m_Crate->get_gameObject()->SetActive(false);
        m_Crate->get_gameObject()->SetActive(true);
    }

    // Prefabs and hidden objects are not found by name.
    GameObject* Coin() { return (*Game::EffectTable::get_Instance()->pooledEffects)[0]; }
    // The index rests on the order of the pooled effects in the scene, the coin first and the gem
    // second; changing that order would swap the two helpers.
    GameObject* Gem() { return (*Game::EffectTable::get_Instance()->pooledEffects)[1]; }
    GameObject* Intact() { return (*(*m_Crate->breakables)[0]->intactObjects)[0]; }

    GameTestScene m_Game;
    RewardContainer* m_Crate = nullptr;
    FenraEngine::Collider2D* m_PlayerCollider = nullptr;
};

// Sets only the group and the weight, which is enough for the picking test: it compares entries by
// identity and group and does not throw a reward out.
RewardEntry* Entry(int32_t group, float weight)
{
    auto* entry = orrery::New<RewardEntry>();
    entry->Construct();
    entry->group = group;
    entry->weight = weight;
    return entry;
}

TEST_F(RewardContainerPlayerTest, PicksFollowTheCumulativeWeightsWithinEachGroup)
{
    struct Case
    {
        const char* name;
        // Pairs of group and weight, in the order in which the table lists them.
        std::vector<std::pair<int32_t, float>> table;
        float groupZeroWeight;
        float totalWeight;
        // Index into allRewards of every pick of group 0 / 1 (-1: any entry of that group).
        int groupZeroPick;
        // Counts in allRewards, which puts group 0 first, and not in the table. In the first row
        // the group 1 entry is first in the table but third in allRewards, hence index 2.
        int groupOnePick;
    };
    // First row: group 0 weighs 1 + 3 = 4, and with the 2 of group 1 the total is 6. Last row: the
    // entry of group 5 adds none of its 10, so both sums stay at 1. A group without entries still
    // gives a pick, the nearest one at the border between the groups.
    const Case cases[] = {
        {"both groups", {{1, 2.0f}, {0, 1.0f}, {0, 3.0f}}, 4.0f, 6.0f, -1, 2},
        {"group 1 empty: its pick is the last of group 0", {{0, 1.0f}, {0, 2.0f}}, 3.0f, 3.0f, -1, 1},
        {"group 0 empty: its pick is the first entry", {{1, 2.0f}}, 0.0f, 2.0f, 0, 0},
        {"another group is never picked", {{0, 1.0f}, {5, 10.0f}}, 1.0f, 1.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* table = orrery::ArrayOf<RewardEntry*>::New(static_cast<int32_t>(c.table.size()));
        for (size_t i = 0; i < c.table.size(); ++i)
            (*table)[static_cast<int32_t>(i)] = Entry(c.table[i].first, c.table[i].second);
        m_Crate->rewards = table;
        // The weight sums and allRewards are derived from the table, so they have to be rebuilt
        // after each change of rewards and before any pick.
        m_Crate->Prepare();
        EXPECT_EQ(m_Crate->groupZeroWeight, c.groupZeroWeight);
        EXPECT_EQ(m_Crate->totalWeight, c.totalWeight);
        ASSERT_GT(m_Crate->allRewards->get_Count(), 0);
        EXPECT_LE(m_Crate->allRewards->get_Count(), static_cast<int32_t>(c.table.size()));
        if (c.groupZeroWeight > 0.0f)
        {
            EXPECT_EQ(m_Crate->allRewards->get_Item(0)->group, 0) << "group 0 comes first";
        }
        // Picks are random, so each is repeated 30 times: a wrong border between the groups would
        // show in some draws only.
        for (int draw = 0; draw < 30; ++draw)
        {
            RewardEntry* zero = m_Crate->PickReward(RewardContainer::kGroupZero);
            RewardEntry* one = m_Crate->PickReward(RewardContainer::kGroupOne);
            if (c.groupZeroPick < 0)
                EXPECT_EQ(zero->group, 0);
            else
                EXPECT_EQ(zero, m_Crate->allRewards->get_Item(c.groupZeroPick));
            EXPECT_EQ(one, m_Crate->allRewards->get_Item(c.groupOnePick));
            EXPECT_NE(m_Crate->PickReward(RewardContainer::kAnyGroup)->group, 5);
        }
    }
    // With no entries there is no neighbour to fall back on, so the pick is null, unlike the rows
    // above where only one group was empty.
    m_Crate->rewards = orrery::ArrayOf<RewardEntry*>::New(0);
    m_Crate->Prepare();
    EXPECT_EQ(m_Crate->PickReward(RewardContainer::kAnyGroup), nullptr) << "an empty table picks nothing";
}

TEST_F(RewardContainerPlayerTest, ATouchOpensItOnceThrowingTheRewardOutAndEachPieceIsCollectedOnce)
{
    // The statistics and coins may already hold values, so the test compares against what it finds
    // here instead of fixed numbers.
    const int opened = LifetimeStat(kOpenedStat);
    const int aboveGround = LifetimeStat(kOpenedAboveGroundStat);
    const int coinStat = LifetimeStat(kCoinStat);
    const int coins = Game::RunStats::GetData()->coins;
    // Listens through the whole test: the touch at height 10.5 must not produce this message, and
    // the one at height 12 must produce it exactly once.
    LogCapture log("Reward container opened above the ground");
    // The handler is called directly, so the outcome does not depend on the physics step reporting
    // an overlap.
    m_Crate->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_TRUE(m_Crate->opened);
    EXPECT_EQ(LifetimeStat(kOpenedStat), opened + 1);
    EXPECT_EQ(LifetimeStat(kOpenedAboveGroundStat), aboveGround) << "0.5 above the ground is not above it";
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_FALSE(Intact()->get_activeSelf()) << "the active model shattered";
    ASSERT_NE(m_Crate->chosenReward, nullptr);
    EXPECT_EQ(m_Crate->chosenReward->group, 0) << "the gem weighs nothing";
    EXPECT_EQ(ActiveCopies(Coin()).size(), 3u) << "its count of coins thrown out";

    m_Crate->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(LifetimeStat(kOpenedStat), opened + 1) << "an opened container does nothing";
    EXPECT_EQ(ActiveCopies(Coin()).size(), 3u);

    // The first 60 frames let the flare run to its end value of 2, and 240 more give the coins
    // time to reach the player. Three coins must add exactly 3, so a piece that counted again in a
    // later frame would show.
    m_Game.RunFrames(60);
    EXPECT_NEAR(Named("Flare")->get_transform()->get_localScale().x, 2.0f, 1e-4f) << "the flare ends at its curve's end";
    m_Game.RunFrames(240);
    EXPECT_EQ(Game::RunStats::GetData()->coins, coins + 3) << "the thrown coins flew to the player and counted once each";
    EXPECT_EQ(LifetimeStat(kCoinStat), coinStat + 3);

    // Restoring the model and allowing another opening are separate steps. After this reset alone
    // the container looks whole, but a touch leaves the count at one more than the start; only the
    // placing by Replace clears opened.
    m_Crate->ExtraReset();
    EXPECT_TRUE(Intact()->get_activeSelf()) << "the reset puts the model together";
    EXPECT_TRUE(m_Crate->opened) << "still opened until placed again";
    m_Crate->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(LifetimeStat(kOpenedStat), opened + 1);
    Replace();
    EXPECT_FALSE(m_Crate->opened);
    EXPECT_EQ(Named("Flare")->get_transform()->get_localScale().x, 1.0f) << "the flare at its curve's start";
    // The ground lies at 10, so this height is 2 above it, where the start height of 10.5 was only
    // 0.5 above. The touch raises both statistics, which leaves them 2 and 1 over their starting
    // values.
    m_Crate->get_transform()->set_position(Vector3(20.0f, 12.0f, 0.0f));
    m_Crate->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(LifetimeStat(kOpenedStat), opened + 2);
    EXPECT_EQ(LifetimeStat(kOpenedAboveGroundStat), aboveGround + 1) << "2 above the ground";
    ASSERT_EQ(log.GetEntries().size(), 1u);
}

TEST_F(RewardContainerPlayerTest, ATouchOutsideItsStatesByAnotherObjectOrWithoutStatesOpensNothing)
{
    // An object without the player's tag, to show that a collider alone does not open the
    // container.
    auto* stranger = orrery::New<GameObject>();
    stranger->Construct(orrery::String::New("Stranger"));
    auto* untagged = stranger->AddComponent<FenraEngine::BoxCollider2D>();
    struct Case
    {
        const char* name;
        int32_t state;
        FenraEngine::Collider2D* other;
        bool withStates;
    };
    // Each row spoils one condition and keeps the others valid, so a container that opens points
    // to the check that did not hold. The last row shows that an empty list allows no state, not
    // every state.
    const Case cases[] = {
        {"in the menu", GameController::kMenu, m_PlayerCollider, true},
        {"an untagged collider", GameController::kPlaying, untagged, true},
        {"no collider", GameController::kPlaying, nullptr, true},
        {"an empty list of states", GameController::kPlaying, m_PlayerCollider, false},
    };
    // Kept so that each row can have the real list back; otherwise the empty list of one row would
    // stay for those after it.
    orrery::ArrayOf<int32_t>* states = m_Crate->openStates;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameController::GetStatics().state = c.state;
        m_Crate->openStates = c.withStates ? states : orrery::ArrayOf<int32_t>::New(0);
        m_Crate->OnTriggerEnter2D(c.other);
        EXPECT_FALSE(m_Crate->opened);
    }
    // Checked once after all rows: a reward thrown out in any of them would still be active here,
    // since no frames have run.
    EXPECT_EQ(ActiveCopies(Coin()).size(), 0u);
    FenraEngine::Object::Destroy(stranger);
}

TEST_F(RewardContainerPlayerTest, AFixedRewardStaysUntilTheNextReset)
{
    // A behaviour stands in for the component that keeps the container on the terrain.
    FenraEngine::Behaviour* plant = m_Crate->get_gameObject()->AddComponent<FenraEngine::BoxCollider2D>();
    m_Crate->plantOnTerrain = plant;
    // Switches the behaviour off and remembers that it was on, so that the next reset can bring it
    // back.
    m_Crate->DisablePlantOnTerrain();
    EXPECT_FALSE(plant->get_enabled());
    Replace();
    EXPECT_TRUE(plant->get_enabled()) << "the reset restores its saved state";
    EXPECT_FALSE(m_Crate->plantDisabled);

    // Fixing the reward also saves the planting state, as the second check shows. The touch must
    // then throw out the gem, although its weight of zero would keep it from being picked.
    m_Crate->SetRewardType(Gem());
    EXPECT_TRUE(m_Crate->rewardChosen);
    EXPECT_TRUE(m_Crate->plantStateSaved);
    m_Crate->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(ActiveCopies(Gem()).size(), 1u) << "count (1, 1) gives one";
    EXPECT_EQ(ActiveCopies(Coin()).size(), 0u);
    Replace();
    EXPECT_FALSE(m_Crate->rewardChosen) << "the recycle's reset forgets it";
    EXPECT_FALSE(m_Crate->plantStateSaved);

    (*m_Crate->rewards)[1]->weight = 1.0f;
    // The gem's weight was changed in the entry itself, so the sums have to be made again before
    // the pick.
    m_Crate->Prepare();
    // Picking in advance stores the entry, and the later touch uses it without drawing again. The
    // earlier gem is still active because no frames have run, so the count goes from 1 to 2.
    m_Crate->PickAndKeepReward(RewardContainer::kGroupOne);
    EXPECT_EQ(m_Crate->chosenReward->reward, Gem());
    m_Crate->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(ActiveCopies(Gem()).size(), 2u) << "the pick kept in advance is thrown out";

    Replace();
    LogCapture warnings("The effect table has no pooled effect named Flare");
    // The flare is a scene object that the table of pooled effects does not hold. The container
    // must still open, with one message in place of a thrown reward.
    m_Crate->SetRewardType(Named("Flare"));
    m_Crate->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_TRUE(m_Crate->opened);
    EXPECT_EQ(warnings.GetEntries().size(), 1u) << "a reward without a pooled effect is only reported";
}

TEST_F(RewardContainerPlayerTest, OverWaterAPlacedContainerSinksInAndADroppedOneWaitsForItsDrop)
{
    water_test::WaterStandIns water;
    // The area spans x 10 to 30 and so holds the container at x 20; its surface is at 5, well
    // below the container's height of 10.5.
    water.ShowArea(10.0f, 30.0f, 5.0f, 10.0f);
    FenraEngine::Rigidbody2D* body = m_Crate->GetComponent<FenraEngine::Rigidbody2D>();
    FenraEngine::Behaviour* plant = m_Crate->get_gameObject()->AddComponent<FenraEngine::BoxCollider2D>();
    m_Crate->plantOnTerrain = plant;

    m_Crate->dropped = true;
    // Set to 1 first, so that finding 0 afterwards proves that the placing chose the container
    // again.
    m_Crate->SelectContainer(1);
    Replace();
    EXPECT_EQ(m_Crate->containerIndex, 0);
    EXPECT_EQ(m_Crate->get_transform()->get_position().y, 10.5f) << "a dropped one stays where it is";
    EXPECT_EQ(body->get_bodyType(), FenraEngine::RigidbodyType2D::Kinematic);

    // The same placing without the dropped flag moves the container at once: y becomes 5 - 1 = 4
    // while x stays at 20. The body turns dynamic and planting goes off, as it would pull the
    // container back to the terrain.
    m_Crate->dropped = false;
    Replace();
    const Vector3 sunk = m_Crate->get_transform()->get_position();
    EXPECT_EQ(sunk.x, 20.0f);
    EXPECT_EQ(sunk.y, 4.0f) << "one below the surface";
    EXPECT_FLOAT_EQ(sunk.z, 0.1f);
    EXPECT_EQ(body->get_bodyType(), FenraEngine::RigidbodyType2D::Dynamic);
    EXPECT_FALSE(plant->get_enabled()) << "nothing keeps it on the terrain in water";
    // Only the deactivating half of Replace is run here, which shows that the body is set back on
    // recycling and not on the next placing.
    m_Crate->get_gameObject()->SetActive(false);
    EXPECT_EQ(body->get_bodyType(), FenraEngine::RigidbodyType2D::Kinematic) << "the recycle's reset";
    Game::SurfaceRegistry::GetStatics() = {};
}

TEST_F(RewardContainerPlayerTest, ThePlacedContainerShowsTheFirstColourSetAndADroppedOneTheSecond)
{
    auto* look = orrery::New<GameObject>();
    look->Construct(orrery::String::New("Look"));
    look->get_transform()->set_parent(m_Crate->get_transform());
    look->AddComponent<FenraEngine::MeshRenderer>();
    // Collects the renderers below the container, so the child has to be attached first. The check
    // for exactly one makes sure that the renderer tested below is the one just added.
    m_Crate->GetMeshRenderers();
    ASSERT_EQ(m_Crate->renderers->GetLength(), 1);
    FenraEngine::Renderer* renderer = (*m_Crate->renderers)[0];
    auto* base = orrery::New<FenraEngine::Material>();
    // The colours are read back through _Color, so the base material needs a shader that has this
    // property.
    base->Construct(FenraEngine::Shader::Find(orrery::String::New("Unlit/Color")));
    m_Crate->baseMaterial = base;
    m_Crate->colours = orrery::ArrayOf<FenraEngine::Color>::New(2);
    (*m_Crate->colours)[0] = FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    (*m_Crate->colours)[1] = FenraEngine::Color(0.0f, 0.0f, 1.0f, 1.0f);
    // Makes one material per colour, in the order of colours, and keeps them in the class's
    // statics; the base material and the colours must be set before.
    m_Crate->GenerateMaterials();
    orrery::ArrayOf<FenraEngine::Material*>* shared = RewardContainer::GetStatics().sharedMaterials;
    ASSERT_EQ(shared->GetLength(), 2);
    orrery::String* colour = orrery::String::New("_Color");
    EXPECT_EQ((*shared)[0]->GetColor(colour).r, 1.0f);
    EXPECT_EQ((*shared)[1]->GetColor(colour).b, 1.0f);

    // The colour is chosen when the container is placed, so the dropped flag shows only after the
    // next Replace: index 0 without it, index 1 with it.
    Replace();
    EXPECT_EQ(renderer->get_sharedMaterial(), (*shared)[0]);
    m_Crate->dropped = true;
    Replace();
    EXPECT_EQ(renderer->get_sharedMaterial(), (*shared)[1]);
    // Compares the array itself, not its contents: making the materials anew on a placing would
    // give another array.
    EXPECT_EQ(RewardContainer::GetStatics().sharedMaterials, shared) << "made once, shared while playing";
    FenraEngine::Object::Destroy(look);
}
}
}
