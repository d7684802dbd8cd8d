// The whirlwind flyer in a played scene over flat ground with a chasm: legs
// drawn from its offset tables onto the ground, chasms and surface areas
// refused, the enter effect, collecting once, debris; its passengers caught
// by the capture box, carried along the node chain, let go when collected,
// and dropped when their node is gone.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/StatCounter.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/CollectibleFlyer.h"
#include "Game/World/EffectTable.h"
#include "Game/World/FlyerPassenger.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace flyer_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::CollectibleFlyer;
using Game::FlyerPassenger;
using Game::RandomTrigger;
using world_test::Segment;

std::string At(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}
GameObject* Find(const char* name) { return GameObject::Find(orrery::String::New(name)); }

// Every test gets a freshly played scene. SetUp leaves the flyer idle, so a test that wants
// movement has to call HandOut first and then pass time with RunLeg or m_Game.RunFrames.
class FlyerPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Time", {SceneDocument::Script("TimeScaleController")});
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        scene.AddGameObject("Effects", {SceneDocument::Script("EffectTable")});
        scene.AddGameObject("Pool", {SceneDocument::Script("ObjectPool")});
        // Three nodes one unit apart above the flyer at x 20 (the ground is at 10).
        std::string nodes;
        for (int i = 0; i < 3; ++i)
        {
            // components[0] is the FlyerNode script, the part the flyer's node list refers to. For
            // i = 2 this gives Node2 at (22, 13), the last node; the tests count on this order for
            // the indices 0 to 2.
            const auto node = scene.AddGameObject("Node" + std::to_string(i), {SceneDocument::Script("FlyerNode")}, At(20.0f + i, 13));
            nodes += (i > 0 ? ", " : "") + SceneDocument::Reference(node.components[0]);
        }
        const auto effect = scene.AddGameObject("Effect", {}, At(20, 10), false);
        const auto debris = scene.AddGameObject("Debris", {}, At(0, -50), false);
        scene.AddGameObject("Flyer", {SceneDocument::Script("CollectibleFlyer", R"("nodes": [)" + nodes + R"(], "effect": )" +
                                                                                   SceneDocument::Reference(effect.transform) +
                                                                                   R"(, "debrisPrefab": )" + SceneDocument::Reference(debris.gameObject) +
                                                                                   R"(, "debrisCountRange": {"min": 5, "max": 6},
                                   "debrisOffset": {"x": 0, "y": 2, "z": 0}, "debrisJitterX": 1, "debrisJitterY": 0.5,
                                   "collectStat": {"kind": 45, "scope": 0})")},
                            At(20, 10));
        // NextID() - 1 is the id handed out last, the CollectibleFlyer script. The argument is
        // evaluated before this call adds anything, so the zone must directly follow the flyer; an
        // object added between them would be referenced instead.
        scene.AddGameObject("Zone", {SceneDocument::Script("FlyerCaptureZone", R"("flyer": )" + SceneDocument::Reference(scene.NextID() - 1) +
                                                                                   R"(, "boxExtents": {"x": 2, "y": 2, "z": 0})")},
                            At(30, 10));
        scene.AddGameObject("Pickup", {SceneDocument::Script("RandomTrigger")}, At(40, 11));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Flat ground at 10 from x 0 to 100, a chasm to 110, flat beyond (a height of 0 reads as no ground).
        world_test::InstallList(0.0f, 10.0f, {Segment(100, 0), Segment(10, 0, 10, true), Segment(100, 0)});
        m_Flyer = Find("Flyer")->GetComponent<CollectibleFlyer>();
        ASSERT_NE(m_Flyer, nullptr);
    }
    // The surface registry is static and outlives the fixture. Without this reset the area added
    // by the chasm test would still be there for the next test in the process.
    void TearDown() override { Game::SurfaceRegistry::GetStatics() = {}; }

    // The pool hands the flyer out: its second enable starts it.
    void HandOut(Vector3 at)
    {
        // The flyer is moved while inactive, so the enable finds it at its new place and takes
        // that as the start of its legs. Switching off comes first because enabling an object that
        // is already active changes nothing.
        m_Flyer->get_gameObject()->SetActive(false);
        m_Flyer->get_transform()->set_position(at);
        m_Flyer->get_gameObject()->SetActive(true);
    }
    // Frames until the current leg ends (the direction flips).
    void RunLeg()
    {
        // The turn is found by comparing with the direction at the call, so the flyer is then at
        // or near an endpoint. The cap of 600 frames keeps a flyer that does not turn from hanging
        // the test; the loop then just ends, and the caller's checks must notice.
        const bool toward = m_Flyer->towardFirst;
        for (int frame = 0; frame < 600 && m_Flyer->towardFirst == toward; ++frame)
            m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    CollectibleFlyer* m_Flyer = nullptr;
};

TEST_F(FlyerPlayerTest, LegsRunBetweenGroundPointsThreeToFiveUnitsRightOfTheStart)
{
    EXPECT_EQ(m_Flyer->moveHandle, nullptr) << "the pool's creation starts nothing";
    const int events = Game::AnalyticsEvents::GetStatics().designEvents;
    HandOut(Vector3(20, 14, 0));
    EXPECT_EQ(Game::AnalyticsEvents::GetStatics().designEvents, events + 1);
    ASSERT_NE(m_Flyer->moveHandle, nullptr);
    ASSERT_EQ(m_Flyer->leftOffsets->GetLength(), 20);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_GE((*m_Flyer->leftOffsets)[i], -5.0f);
        EXPECT_LE((*m_Flyer->leftOffsets)[i], -3.0f);
    }
    // Taken from entry 0, the one the first leg uses: with an offset of -3.5 the endpoint is 20 -
    // (-3.5) = 23.5, right of the start although the offset is negative.
    const float firstOffset = (*m_Flyer->leftOffsets)[0];
    EXPECT_EQ(m_Flyer->tableIndex, 1) << "entry 0 used, then advanced";
    RunLeg();
    const Vector3 end = m_Flyer->get_transform()->get_position();
    EXPECT_NEAR(end.x, 20.0f - firstOffset, 0.15f) << "the first endpoint: the (negative) left offset subtracted";
    EXPECT_NEAR(end.y, 10.0f, 1e-4f) << "on the ground";
    for (int leg = 0; leg < 4; ++leg)
    {
        RunLeg();
        const float x = m_Flyer->get_transform()->get_position().x;
        EXPECT_GE(x, 23.0f - 0.15f);
        EXPECT_LE(x, 25.0f + 0.15f);
    }
    // One entry was used by the hand-out and one more at each of the five turns since: 1 + 5 = 6.
    EXPECT_EQ(m_Flyer->tableIndex, 6);
    // Made static and handed out again after a reset, it keeps within 0.1 of its start.
    m_Flyer->MakeStatic();
    m_Flyer->ResetFlyer();
    // The reset put the wide ranges back, so the flyer has to be made static again before the
    // hand-out; otherwise its legs would reach 3 to 5 units out.
    m_Flyer->MakeStatic();
    HandOut(Vector3(60, 10, 0));
    for (int leg = 0; leg < 3; ++leg)
    {
        RunLeg();
        const float x = m_Flyer->get_transform()->get_position().x;
        EXPECT_GE(x, 60.0f - 1e-3f);
        EXPECT_LE(x, 60.1f + 1e-3f);
    }
    m_Flyer->ResetFlyer();
    EXPECT_EQ(m_Flyer->leftRange.min, -5.0f) << "the reset restores the saved ranges";
    EXPECT_EQ(m_Flyer->rightRange.max, 5.0f);
}

TEST_F(FlyerPlayerTest, ChasmsAndSurfaceAreasAreNeverEntered)
{
    // A pool area from x 22 stops the flyer at its last accepted point before the area.
    auto* area = orrery::New<GameObject>();
    area->Construct(orrery::String::New("Area"));
    area->get_transform()->set_position(Vector3(22, 10, 0));
    area->get_transform()->set_localScale(Vector3(20, 1, 1));
    Game::SurfaceRegistry::AddArea(area->get_transform());
    HandOut(Vector3(20, 10, 0));
    // Sampled every frame instead of using RunLeg, because the largest x within the leg matters,
    // not the place where it ends. Position and target are tracked apart: the target moves on over
    // the area while the flyer stays behind.
    float furthest = 0.0f, furthestTarget = 0.0f;
    const bool toward = m_Flyer->towardFirst;
    while (m_Flyer->towardFirst == toward)
    {
        m_Game.RunFrames(1);
        furthest = std::max(furthest, m_Flyer->get_transform()->get_position().x);
        furthestTarget = std::max(furthestTarget, m_Flyer->legTarget.x);
    }
    EXPECT_LT(furthest, 22.0f);
    EXPECT_GT(furthestTarget, 23.0f) << "the target went on over the area";
    // Every endpoint right of x 97 lies over the chasm: a flyer there stays at its start.
    m_Flyer->ResetFlyer();
    m_Flyer->legProgress = 0.0f;
    // From x 97 the endpoints lie at 100 to 102, inside the chasm from 100 to 110, so no leg finds
    // an accepted point and the flyer stays where it was handed out.
    HandOut(Vector3(97, 10, 0));
    RunLeg();
    EXPECT_NEAR(m_Flyer->get_transform()->get_position().x, 97.0f, 1e-3f);
}

TEST_F(FlyerPlayerTest, DebrisFillTheNodesThenScatterAroundTheFlyer)
{
    // No frame runs between the hand-out and the count below, so the debris must have been placed
    // during the enable itself.
    HandOut(Vector3(20, 10, 0));
    ASSERT_EQ(m_Flyer->debrisCount, 5);
    // Placed after the routine's first step put the flyer on the ground.
    const Vector3 flyer = m_Flyer->get_transform()->get_position();
    Game::PrefabPool* pool = Game::ObjectPool::get_Instance()->FindPool(m_Flyer->debrisPrefab);
    ASSERT_NE(pool, nullptr);
    int nearNodes = 0, scattered = 0;
    for (GameObject* copy : *pool->instances)
    {
        if (!copy->get_activeSelf())
            continue;
        const Vector3 p = copy->get_transform()->get_position();
        // The exact comparison works because a copy on a node has y 13, while a scattered one lies
        // between 11.5 and 12.5 (10 + 2, give or take 0.5). A copy fitting neither place is left
        // out of both counts and makes the totals below fail.
        if (p.y == 13.0f)
            ++nearNodes;
        else if (std::abs(p.x - flyer.x) <= 1.0f && std::abs(p.y - (flyer.y + 2.0f)) <= 0.5f)
            ++scattered;
    }
    EXPECT_EQ(nearNodes, 3) << "the first three on the nodes";
    EXPECT_EQ(scattered, 2) << "the rest around the flyer by the offset and jitter";
}

TEST_F(FlyerPlayerTest, TheEnterEffectGrowsAndEndsAndCollectingCountsOnce)
{
    GameObject* effect = Find("Effect");
    EXPECT_EQ(effect, nullptr) << "inactive until entered";
    m_Flyer->PlayCollectEffect();
    ASSERT_TRUE(m_Flyer->effect->get_gameObject()->get_activeSelf());
    m_Game.RunFrames(10);
    const float scale = m_Flyer->effect->get_localScale().x;
    EXPECT_GT(scale, 0.0f);
    EXPECT_LT(scale, 1.0f) << "the linear fallback of an unset scale curve";
    m_Game.RunFrames(30);
    EXPECT_FALSE(m_Flyer->effect->get_gameObject()->get_activeSelf()) << "ended after its second";

    const int events = Game::AnalyticsEvents::GetStatics().designEvents;
    m_Flyer->Collect();
    m_Flyer->Collect();
    EXPECT_TRUE(m_Flyer->collected);
    EXPECT_EQ(m_Flyer->collectStat->GetValue(), 1);
    EXPECT_EQ(Game::AnalyticsEvents::GetStatics().designEvents, events + 1);
    m_Flyer->ClearFlyer();
    m_Flyer->Collect();
    EXPECT_EQ(m_Flyer->collectStat->GetValue(), 2) << "a cleared flyer counts again";
}

TEST_F(FlyerPlayerTest, ABoxCapturedPickupRidesTheNodesBackAndForthAndGoesWhenCollected)
{
    HandOut(Vector3(20, 10, 0));
    RandomTrigger* pickup = Find("Pickup")->GetComponent<RandomTrigger>();
    m_Game.RunFrames(1);
    EXPECT_FALSE(pickup->captured) << "outside the box";
    // One unit right and one up from the zone's centre, inside the extents of 2. This test adds no
    // collider to the pickup, so the capture has to come from the zone's own check during the
    // frame.
    Find("Pickup")->get_transform()->set_position(Vector3(31, 11, 0));
    m_Game.RunFrames(1);
    ASSERT_TRUE(pickup->captured);
    ASSERT_EQ(m_Flyer->passengers->get_Count(), 1);
    FlyerPassenger* passenger = m_Flyer->passengers->get_Item(0);
    EXPECT_NE(passenger->trail, nullptr);
    // Half a second of fly-in to the nearest node (the last, x 22), then node legs of a tenth of a second.
    m_Game.RunFrames(20);
    std::vector<int> visited;
    for (int frame = 0; frame < 60; ++frame)
    {
        m_Game.RunFrames(1);
        if (visited.empty() || visited.back() != passenger->nodeIndex)
            visited.push_back(passenger->nodeIndex);
    }
    bool reachedFirst = false, reachedLast = false;
    for (size_t i = 0; i < visited.size(); ++i)
    {
        EXPECT_GE(visited[i], 0);
        EXPECT_LE(visited[i], 2);
        reachedFirst = reachedFirst || visited[i] == 0;
        reachedLast = reachedLast || visited[i] == 2;
    }
    EXPECT_TRUE(reachedFirst && reachedLast) << "back and forth between the ends";
    EXPECT_TRUE(pickup->captured);
    // Collected: the pickup's pull starts and the passenger goes on the next update.
    m_Flyer->Collect();
    EXPECT_TRUE(pickup->timerRunning);
    m_Game.RunFrames(2);
    EXPECT_EQ(m_Flyer->passengers->get_Count(), 0);
    // The passenger is a component on the pickup object, so it has to remove itself alone;
    // destroying its object would take the pickup along.
    EXPECT_EQ(Find("Pickup")->GetComponent<FlyerPassenger>(), nullptr) << "the passenger removed itself";
    EXPECT_NE(Find("Pickup"), nullptr) << "the pickup stays";
}

TEST_F(FlyerPlayerTest, APassengerWhoseNodeIsGoneDropsOntoTheGroundAhead)
{
    // Terrain-layer ground whose top is at 10.
    auto* ground = orrery::New<GameObject>();
    ground->Construct(orrery::String::New("Ground"));
    ground->set_layer(11);
    ground->get_transform()->set_position(Vector3(50, 9, 0));
    auto* box = orrery::Cast<FenraEngine::BoxCollider2D>(ground->AddComponent(FenraEngine::SystemTypeOf<FenraEngine::BoxCollider2D>()));
    // Two high around y 9 puts the top at 10, and 200 wide around x 50 covers -50 to 150. The drop
    // lands on a physics hit, so this collider is needed besides the installed surface list.
    box->set_size(FenraEngine::Vector2(200, 2));
    HandOut(Vector3(20, 10, 0));
    GameObject* pickup = Find("Pickup");
    pickup->get_transform()->set_position(Vector3(22, 12, 0));
    m_Flyer->Capture(pickup, nullptr, FenraEngine::Color(1, 0, 0, 1), FenraEngine::Color(0, 0, 1, 1));
    FlyerPassenger* passenger = m_Flyer->passengers->get_Item(0);
    m_Game.RunFrames(20);
    // The node it heads for is destroyed: the next leg drops it.
    FenraEngine::Object::Destroy(passenger->nextNode->get_gameObject());
    m_Game.RunFrames(3);
    ASSERT_TRUE(passenger->dropping);
    EXPECT_NEAR(passenger->arcEnd.y, 10.75f, 1e-3f) << "the ground hit lifted by 0.75";
    // The emptied list marks the release, and the cap of 300 keeps a failed drop from looping on.
    // The passenger pointer is not used from here on, because the passenger is gone once it has
    // let go.
    for (int frame = 0; frame < 300 && m_Flyer->passengers->get_Count() > 0; ++frame)
        m_Game.RunFrames(1);
    EXPECT_EQ(m_Flyer->passengers->get_Count(), 0) << "released once the pickup reached the landing point";
    const Vector3 landed = pickup->get_transform()->get_position();
    EXPECT_NEAR(landed.y, 10.75f, 0.11f);
    // Destroy takes effect at the end of a frame, so the carrier can still be found until one more
    // has run.
    m_Game.RunFrames(1);
    EXPECT_EQ(Find("Flyer Drop Carrier"), nullptr) << "the carrier is destroyed with the passenger";
}

TEST_F(FlyerPlayerTest, APickupEnteringTheTriggerTwiceIsCapturedOnce)
{
    HandOut(Vector3(20, 10, 0));
    GameObject* pickupObject = Find("Pickup");
    auto* collider = orrery::Cast<FenraEngine::Collider2D>(pickupObject->AddComponent(FenraEngine::SystemTypeOf<FenraEngine::BoxCollider2D>()));
    auto* zone = Find("Zone")->GetComponent<Game::FlyerCaptureZone>();
    // Called directly, without a physics step; the pickup is still at (40, 11), outside the box,
    // so this event alone causes the capture.
    zone->OnTriggerEnter2D(collider);
    EXPECT_TRUE(pickupObject->GetComponent<RandomTrigger>()->captured);
    zone->OnTriggerEnter2D(collider);
    EXPECT_EQ(m_Flyer->passengers->get_Count(), 1) << "a captured pickup is carried by one passenger";
    // Clearing captured leaves capturable as the one reason to refuse, so the third event tests
    // that flag by itself. The count stays 1 because the first passenger is still riding.
    pickupObject->GetComponent<RandomTrigger>()->captured = false;
    pickupObject->GetComponent<RandomTrigger>()->capturable = false;
    zone->OnTriggerEnter2D(collider);
    EXPECT_EQ(m_Flyer->passengers->get_Count(), 1) << "not capturable";
}

TEST_F(FlyerPlayerTest, AnInactiveFlyerStopsItsPassengersAndAResetReleasesThem)
{
    HandOut(Vector3(20, 10, 0));
    m_Flyer->Capture(Find("Pickup"), nullptr, FenraEngine::Color(1, 0, 0, 1), FenraEngine::Color(0, 0, 1, 1));
    // Capture itself does not look for an earlier passenger; the check against a double capture
    // sits on the zone's path, as the trigger test shows.
    m_Flyer->Capture(Find("Pickup"), nullptr, FenraEngine::Color(1, 0, 0, 1), FenraEngine::Color(0, 0, 1, 1));
    EXPECT_EQ(m_Flyer->passengers->get_Count(), 2) << "captured twice, two passengers";
    m_Game.RunFrames(3);
    // The pickup stays active, so its passengers still get updates and can notice that the flyer
    // is off.
    m_Flyer->get_gameObject()->SetActive(false);
    m_Game.RunFrames(3);
    EXPECT_EQ(m_Flyer->passengers->get_Count(), 0) << "stopped on the next update, released by its routine";
    m_Flyer->get_gameObject()->SetActive(true);
    m_Flyer->Capture(Find("Pickup"), nullptr, FenraEngine::Color(1, 0, 0, 1), FenraEngine::Color(0, 0, 1, 1));
    m_Flyer->ResetFlyer();
    // No frame has run since the capture, so the reset releases passengers at once and does not
    // wait for their update.
    EXPECT_EQ(m_Flyer->passengers->get_Count(), 0);
    EXPECT_EQ(m_Flyer->moveHandle, nullptr);
    EXPECT_FALSE(m_Flyer->collected);
}

TEST_F(FlyerPlayerTest, NearestNodeTiesKeepTheLowestIndexAndGetNodeClampsToTheEnds)
{
    int32_t index = -1;
    // 20.5 is exactly 0.5 from the nodes at 20 and 21 and representable in a float, so the tie is
    // real; node 0 wins by its lower index.
    EXPECT_EQ(m_Flyer->FindNearestNode(Vector3(20.5f, 13, 0), index)->get_gameObject()->get_name()->ToUtf8(), "Node0");
    EXPECT_EQ(index, 0) << "halfway between nodes 0 and 1";
    m_Flyer->FindNearestNode(Vector3(50, 13, 0), index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(m_Flyer->GetNode(7), m_Flyer->GetNode(2));
    EXPECT_TRUE(m_Flyer->IsLastNode(2));
    EXPECT_FALSE(m_Flyer->IsLastNode(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_Flyer->GetNode(i)->index, i) << "numbered on wake";
}
}
}
