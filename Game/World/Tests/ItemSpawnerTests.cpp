// The item spawner in played scenes: a run that gets its items ahead of the
// camera and loses them behind it with rocks keeping coins away; the per-point
// rules (slope, steep stretches, counters, distance, zen mode), exclusion
// zones, minimum groups, the release limit, gap furniture, the background
// sink, the exclusion bits and a run length ramped by the distance ridden.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/Item.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/ItemZone.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/Tests/ItemScenes.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::Vector3;
using Game::GameController;
using Game::Item;
using Game::ItemEntry;
using Game::ItemExcludeType;
using Game::ItemExclusionZone;
using Game::ItemObject;
using Game::ItemSpawner;
using Game::ItemSpawnRequest;

// Plays a flat world of coins and rocks and checks where the item spawner puts requests, drops
// them and hands them to the pool. A test calls Play first, because the fixture's pointers are
// null until then. Most tests then clear the spawner's queue and exclusions, set its last point
// and the coin entry's counters, and call one of its methods directly, so that the outcome follows
// from numbers in the test. The long run instead moves the camera frame by frame and watches the
// whole path from queue to pool and back.
class ItemSpawnerPlayerTest : public testing::Test
{
protected:
    void Play(const std::string& spawnerFields = "", const std::string& rampFields = "")
    {
        SceneDocument scene;
        AddItemWorld(scene, spawnerFields);
        if (!rampFields.empty())
            scene.AddGameObject("Ramp", {SceneDocument::Script("DistanceRampedCount", rampFields)});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Spawner = ItemSpawner::get_Instance();
        ASSERT_NE(m_Spawner, nullptr);
        m_Rocks = (*m_Spawner->items)[0];
        m_Coins = (*m_Spawner->items)[1];
        m_Rock = (*(*m_Rocks->entries)[0]->options)[0]->item;
        m_Coin = (*(*m_Coins->entries)[0]->options)[0]->item;
        ASSERT_NE(m_Rock, nullptr) << "the preparation cached the prefabs' items";
        ASSERT_NE(m_Coin, nullptr);
        // The curve is a flat 2, above the 0 to 1 of a probability, so the chance check passes at
        // any biome weight and does not blur the other rules. A test that wants the chance to fail
        // sets a flat 0 instead.
        for (Item* item : {m_Rocks, m_Coins})
            Entry(item)->chanceByBiomeWeight = FenraEngine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 2.0f);
    }

    // The player is kept 10 behind the camera. Positions are set directly, so a frame has to run
    // before anything that depends on the view follows.
    void MoveCameraAndPlayer(float x)
    {
        Game::CameraController::get_Instance()->get_transform()->set_position(Vector3(x, 0, -10));
        Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(x - 10, 0, 0));
    }

    // The pool keeps recycled copies in its instance list as inactive objects, so they are
    // filtered out here. An item that has no pool yet gives an empty list.
    std::vector<FenraEngine::GameObject*> ActiveCopies(ItemObject* item)
    {
        std::vector<FenraEngine::GameObject*> active;
        if (Game::PrefabPool* pool = Game::ObjectPool::get_Instance()->FindPool(item->get_gameObject()))
            for (FenraEngine::GameObject* copy : *pool->instances)
                if (copy->get_activeSelf())
                    active.push_back(copy);
        return active;
    }

    // A group of one entry placing the item at every allowed point.
    orrery::ArrayOf<Item*>* GroupOf(Item* item)
    {
        auto* groups = orrery::ArrayOf<Item*>::New(1);
        (*groups)[0] = item;
        return groups;
    }

    ItemEntry* Entry(Item* item) { return (*item->entries)[0]; }

    // Clears the counters left by the played frame as well as the ranges that refill them. Limits
    // such as maxSlope and minDistance are untouched, so a test that changes those has to set them
    // back itself.
    void ResetEntry(ItemEntry* entry)
    {
        entry->gapRemaining = entry->runRemaining = entry->intervalRemaining = 0;
        entry->spacing = entry->runLength = entry->interval = Game::RandomizedInt(false, 0, 0);
    }

    // The points among 1..12 (at x 100 + i) where PickItem places the coins' entry.
    std::vector<int> PlacedPoints()
    {
        std::vector<int> placed;
        for (int i = 1; i <= 12; ++i)
        {
            // The queue is not emptied between points, so a placement shows as growth of the
            // count. A request dropped in the same call would hide it, which is why callers take
            // the coin's exclude type away first.
            const int before = m_Spawner->queue->get_Count();
            // The last point is put on the very point being tested. The slope to it is then 0, and
            // neither the slope limit nor the steep stretch rule can interfere.
            m_Spawner->lastPoint = FenraEngine::Vector2(100.0f + i, 0.0f);
            m_Spawner->PickItem(GroupOf(m_Coins), Vector3(100.0f + i, 0.0f, 0.0f));
            if (m_Spawner->queue->get_Count() > before)
                placed.push_back(i);
        }
        return placed;
    }

    // The exclusions have to go together with the queue: a zone left over from an earlier case
    // would drop the next case's requests.
    void ClearQueue()
    {
        m_Spawner->queue->Clear();
        m_Spawner->exclusions->Clear();
    }

    GameTestScene m_Game;
    ItemSpawner* m_Spawner = nullptr;
    Item* m_Rocks = nullptr;
    Item* m_Coins = nullptr;
    ItemObject* m_Rock = nullptr;
    ItemObject* m_Coin = nullptr;
};

TEST_F(ItemSpawnerPlayerTest, ARunGetsItsItemsShortlyBeforeTheCameraAndLosesThemBehindIt)
{
    Play();
    GameController::GetStatics().state = GameController::kPlaying;
    Game::TerrainMeshGenerator* generator = Game::TerrainMeshGenerator::get_Instance();
    int coinsSeen = 0;
    int rocksSeen = 0;
    for (float x = 0.0f; x <= 400.0f; x += 4.0f)
    {
        MoveCameraAndPlayer(x);
        // The spawner reads the view the camera measured at the end of the frame before.
        const float leftEdge = Game::CameraController::get_Instance()->GetViewBounds().get_min().x;
        m_Game.RunFrames(1);
        const float horizon = generator->lastBuiltPoint.x;
        const std::vector<FenraEngine::GameObject*> coins = ActiveCopies(m_Coin);
        const std::vector<FenraEngine::GameObject*> rocks = ActiveCopies(m_Rock);
        // These are the highest numbers active at one time, not totals. That is what lets the
        // upper limit at the end show that copies are given back during the 400 units of the run.
        coinsSeen = std::max(coinsSeen, static_cast<int>(coins.size()));
        rocksSeen = std::max(rocksSeen, static_cast<int>(rocks.size()));
        for (auto* coin : coins)
        {
            // Half the coin's width of 1 is the 0.5 in the checks below, and the tolerance of 8 on
            // the left equals two camera steps of 4.
            const float cx = coin->get_transform()->get_position().x;
            // Recycled at the next release once wholly left of the view; released within the margin of the horizon.
            EXPECT_GE(cx + 0.5f, leftEdge - 8.0f) << "camera " << x;
            EXPECT_LT(cx, horizon + m_Spawner->leadMargin + 0.5f) << "camera " << x;
            for (auto* rock : rocks)
            {
                const float rx = rock->get_transform()->get_position().x;
                // The rock's half width 1 and its margin 2 make 3 on either side. A rock at 100
                // blocks 97 to 103, so a coin's centre must lie outside 96.5 to 103.5; touching
                // counts as inside.
                EXPECT_FALSE(cx + 0.5f >= rx - 3.0f && cx - 0.5f <= rx + 3.0f)
                    << "a coin at " << cx << " inside the exclusion of the rock at " << rx;
            }
        }
        // Released a frame after each generation step, with the horizon of that step (a chunk of 10 back).
        const float released = std::min(horizon, Game::TerrainManager::get_segments()->lastEndX - 10.0f) - 10.0f;
        for (const ItemSpawnRequest& request : *m_Spawner->queue)
            EXPECT_GE(request.position.x, released) << "queued requests wait ahead of the horizon";
    }
    EXPECT_GT(coinsSeen, 5);
    EXPECT_GT(rocksSeen, 0);
    EXPECT_LE(coinsSeen, 40) << "copies behind the camera go back to the pool";
}

TEST_F(ItemSpawnerPlayerTest, TheSlopeAngleDecidesWhereAnEntryOfMaximumSlope40IsAllowed)
{
    Play();
    ItemEntry* entry = Entry(m_Coins);
    ResetEntry(entry);
    entry->maxSlope = 40;
    m_Coin->excludeType = nullptr;
    struct Case
    {
        float degreesDown;
        bool allowed;
    };
    // Downhill is positive.
    for (const Case& c : {Case{0, true}, Case{30, true}, Case{40, true}, Case{41, false}, Case{80, false},
                          Case{-30, true}, Case{-40, true}, Case{-41, false}, Case{-80, false}})
    {
        ClearQueue();
        const float radians = c.degreesDown * 3.14159265f / 180.0f;
        // PickItem moves the last point on to the point it handled, so it is put back for each
        // case. The tested point then lies one unit away in the direction of the angle.
        m_Spawner->lastPoint = FenraEngine::Vector2(100.0f, 0.0f);
        const float slope = m_Spawner->SlopeAngleTo(100.0f + std::cos(radians), -std::sin(radians));
        // Uphill angles come back from the other end of the circle: 30 degrees up reads as 330. A
        // limit of 40 therefore has to allow 0 to 40 and 320 to 360, and the case of -41 reads 319
        // and is refused.
        EXPECT_NEAR(slope, c.degreesDown >= 0 ? c.degreesDown : 360.0f + c.degreesDown, 0.01f) << c.degreesDown;
        m_Spawner->PickItem(GroupOf(m_Coins), Vector3(100.0f + std::cos(radians), -std::sin(radians), 0.0f));
        EXPECT_EQ(m_Spawner->queue->get_Count(), c.allowed ? 1 : 0) << c.degreesDown;
    }
    // Two equal points have no direction, so this case needs a defined result of its own.
    m_Spawner->lastPoint = FenraEngine::Vector2(5.0f, 5.0f);
    EXPECT_EQ(m_Spawner->SlopeAngleTo(5.0f, 5.0f), 0.0f) << "the same point has slope 0";
}

TEST_F(ItemSpawnerPlayerTest, ASteepStretchLeavesOneExclusionZoneWhereItEnds)
{
    Play();
    m_Spawner->steepMask = 4;
    ClearQueue();
    m_Spawner->onSteep = false;
    m_Spawner->lastPoint = FenraEngine::Vector2(200.0f, 0.0f);
    // With no groups to choose from nothing can be placed, and what PickItem leaves behind comes
    // from the steep stretch rule alone.
    auto* none = orrery::ArrayOf<Item*>::New(0);
    // Down 45 degrees for four points, then flat.
    float y = 0.0f;
    // The last point is set once before the loop and carried on by PickItem. The heights run -2,
    // -4, -6, -8 for x 202 to 208, 45 degrees each, then stay at -8 from 210 on.
    for (float x = 202.0f; x <= 220.0f; x += 2.0f)
    {
        if (x <= 208.0f)
            y -= 2.0f;
        m_Spawner->PickItem(none, Vector3(x, y, 0.0f));
    }
    // The four steep points leave one zone between them, added when the first flat point arrives.
    // It reaches from that point 25 units ahead, 210 to 235.
    ASSERT_EQ(m_Spawner->exclusions->get_Count(), 1);
    const ItemExclusionZone zone = m_Spawner->exclusions->get_Item(0);
    EXPECT_EQ(zone.mask, 4);
    EXPECT_EQ(zone.start, 210.0f) << "the first point that is no longer steep";
    EXPECT_EQ(zone.end, 235.0f);
    EXPECT_FALSE(m_Spawner->onSteep);
    // The spawner keeps the lowest height it has passed, here the -8 at the bottom of the slope.
    // The sink of background items is measured from it.
    EXPECT_EQ(m_Spawner->lowestY, std::min(0.0f, -8.0f));
}

TEST_F(ItemSpawnerPlayerTest, SpacingRunsAndIntervalsPickThePointsOfAnEntry)
{
    Play();
    ItemEntry* entry = Entry(m_Coins);
    m_Coin->excludeType = nullptr;
    struct Case
    {
        int spacing;
        int runLength;
        int interval;
        std::vector<int> placed;
    };
    // The first spawn starts a run of runLength more; the gap is skipped between runs.
    for (const Case& c : {Case{2, 3, 0, {3, 4, 5, 6, 9, 10, 11, 12}}, Case{0, 0, 1, {1, 3, 5, 7, 9, 11}},
                          Case{1, 1, 0, {2, 3, 5, 6, 8, 9, 11, 12}}})
    {
        // In the first case points 1 and 2 use up the gap, 3 places and starts a run of 3 more, 4
        // to 6, then 7 and 8 are the next gap. In the second case an interval of 1 skips every
        // other point.
        ClearQueue();
        ResetEntry(entry);
        entry->spacing = Game::RandomizedInt(false, c.spacing, 0);
        entry->runLength = Game::RandomizedInt(false, c.runLength, 0);
        entry->interval = Game::RandomizedInt(false, c.interval, 0);
        // The gap counter is filled by hand so that the sequence opens with a gap. Left at 0 after
        // the reset, the entry would place at point 1 and all expected points would shift.
        entry->gapRemaining = c.spacing;
        EXPECT_EQ(PlacedPoints(), c.placed) << c.spacing << " " << c.runLength << " " << c.interval;
    }
}

TEST_F(ItemSpawnerPlayerTest, AnEntryAskingForTheRampedCountTakesItsRunLengthFromThePlayersDistance)
{
    Play("", R"("startRange": {"randomize": 0, "value": 1, "length": 0}, )"
             R"("endRange": {"randomize": 0, "value": 3, "length": 0}, "rampDistance": 100)");
    ItemEntry* entry = Entry(m_Coins);
    m_Coin->excludeType = nullptr;
    struct Case
    {
        bool ramped;
        float playerX;
        std::vector<int> placed;
    };
    // Spacing 2; the entry's own run length is 0, the ramp's 1 at the start and 3 from x 100 on.
    for (const Case& c : {Case{false, 200.0f, {3, 6, 9, 12}}, Case{true, 0.0f, {3, 4, 7, 8, 11, 12}},
                          Case{true, 200.0f, {3, 4, 5, 6, 9, 10, 11, 12}}})
    {
        SCOPED_TRACE(c.playerX);
        ClearQueue();
        ResetEntry(entry);
        entry->rampRunLengthWithDistance = c.ramped;
        entry->spacing = Game::RandomizedInt(false, 2, 0);
        entry->gapRemaining = 2;
        // The player alone moves here, while the tested points stay at x 101 to 112. The ramp thus
        // reads the player's position, and at 200, twice the ramp distance, the run length stays
        // at its end value 3.
        Game::PlayerController::get_Instance()->get_transform()->set_position(Vector3(c.playerX, 0.0f, 0.0f));
        // A run length of n gives n + 1 items in a row, as the first placement is not counted. The
        // ramp's 1 at the start gives the pairs 3 and 4, 7 and 8, 11 and 12; its 3 gives rows of
        // four.
        EXPECT_EQ(PlacedPoints(), c.placed);
    }
}

TEST_F(ItemSpawnerPlayerTest, DistanceZenModeAndBlockedPointsKeepAnEntryBack)
{
    Play();
    ItemEntry* entry = Entry(m_Coins);
    m_Coin->excludeType = nullptr;
    // Returns whether the coin entry placed something at x. The queue starts empty and the last
    // point equals the tested one, so slope and earlier requests have no say.
    auto pick = [&](float x) {
        ClearQueue();
        m_Spawner->lastPoint = FenraEngine::Vector2(x, 0.0f);
        m_Spawner->PickItem(GroupOf(m_Coins), Vector3(x, 0.0f, 0.0f));
        return m_Spawner->queue->get_Count() == 1;
    };
    ResetEntry(entry);
    entry->minDistance = 50.0f;
    EXPECT_FALSE(pick(50.0f)) << "only beyond minDistance";
    EXPECT_TRUE(pick(50.5f));
    entry->minDistanceFromStart = true;
    // With the run starting at 100 the threshold becomes 100 + 50 = 150, which puts 120 before it
    // and 151 beyond it.
    Game::TerrainManager::get_Instance()->runStartX = 100.0f;
    EXPECT_FALSE(pick(120.0f)) << "the run's start is added";
    EXPECT_TRUE(pick(151.0f));
    entry->minDistance = 0.0f;
    entry->minDistanceFromStart = false;
    EXPECT_FALSE(pick(-1.0f)) << "negative x places nothing";

    // Zen mode drops a group whose type is in the zen list.
    auto* holder = orrery::New<FenraEngine::GameObject>();
    holder->Construct(orrery::String::New("Controller"));
    auto* controller = holder->AddComponent<GameController>();
    m_Spawner->gameController = controller;
    controller->zenMode = true;
    // The coin asset borrows the rock's type for this part, while the coin's own item component
    // has none. The group check is thus tested apart from the item check in SpawnItem below.
    m_Coins->excludeType = m_Rock->excludeType;
    m_Spawner->zenMask = m_Rock->excludeType->bit;
    EXPECT_FALSE(pick(300.0f));
    m_Spawner->zenMask = 0;
    EXPECT_TRUE(pick(300.0f));
    m_Spawner->zenMask = m_Rock->excludeType->bit;
    ClearQueue();
    // Passing false for the check makes a request exempt from exclusion zones, but the zen mask
    // still applies to it.
    m_Spawner->SpawnItem(m_Rock, false, false, nullptr, Vector3(310, 0, 0), 0.0f);
    EXPECT_EQ(m_Spawner->queue->get_Count(), 0) << "nor is an item of such a type spawned";
    // Zen mode is switched off again so that the blocked point below is blocked by its distance
    // and by nothing else.
    controller->zenMode = false;

    // A blocked point ends the run when asked and may count the gap down.
    ResetEntry(entry);
    entry->runRemaining = 3;
    entry->breakRunWhenBlocked = true;
    entry->gapCountsWhenBlocked = true;
    entry->gapRemaining = 2;
    entry->minDistance = 1000.0f;
    // The point at 400 is short of the minimum distance 1000. The result is ignored, since it is
    // the counters that matter: the run drops from 3 to 0 and the gap goes from 2 to 1.
    pick(400.0f);
    EXPECT_EQ(entry->runRemaining, 0);
    EXPECT_EQ(entry->gapRemaining, 1);
}

TEST_F(ItemSpawnerPlayerTest, ExclusionZonesDropQueuedRequestsUnlessExempt)
{
    Play();
    ClearQueue();
    const int coinBit = m_Coin->excludeType->bit;
    // The first flag asks for the exclusion check. Without it a request is queued as exempt and
    // confirmed at once, like the one at 501; the second flag, used further down, registers the
    // item's own zone.
    m_Spawner->SpawnItem(m_Coin, true, false, nullptr, Vector3(500, 0, 0), 0.0f);
    m_Spawner->SpawnItem(m_Coin, false, false, nullptr, Vector3(501, 0, 0), 0.0f);
    m_Spawner->SpawnItem(m_Coin, true, false, nullptr, Vector3(520, 0, 0), 0.0f);
    ASSERT_EQ(m_Spawner->queue->get_Count(), 3);
    EXPECT_TRUE(m_Spawner->queue->get_Item(1).exempt && m_Spawner->queue->get_Item(1).confirmed);
    // A new zone is also applied to what already waits in the queue. The coin at 500 goes, the one
    // at 520 lies outside, and the one at 501 is inside but exempt.
    m_Spawner->AddExclusionZone(coinBit, 499.0f, 502.0f);
    ASSERT_EQ(m_Spawner->queue->get_Count(), 2) << "the checked coin inside the zone is gone";
    EXPECT_EQ(m_Spawner->queue->get_Item(0).position.x, 501.0f) << "the exempt one stays";
    // The coin's whole width is tested, not its centre. At 502.4 it spans 501.9 to 502.9 and meets
    // the zone's end at 502; at 502.6 it starts at 502.1 and is clear.
    EXPECT_FALSE(m_Spawner->IsOutsideExclusions(m_Coin, 502.4f)) << "the extents touch";
    EXPECT_TRUE(m_Spawner->IsOutsideExclusions(m_Coin, 502.6f));
    EXPECT_TRUE(m_Spawner->IsOutsideExclusions(m_Rock, 500.0f)) << "another type's bit";

    // A rock registers its zone, widened by the margins; a coin's type excludes nothing.
    ClearQueue();
    m_Spawner->SpawnItem(m_Coin, true, true, nullptr, Vector3(600, 0, 0), 0.0f);
    EXPECT_EQ(m_Spawner->exclusions->get_Count(), 0) << "an empty excludes list registers no zone";
    // The coin is queued first on purpose: the rock that comes later must still remove it. The
    // rock's zone is 600 to 606 and the coin at 600 spans 599.5 to 600.5.
    m_Spawner->SpawnItem(m_Rock, true, true, nullptr, Vector3(603, 0, 0), 0.0f);
    ASSERT_EQ(m_Spawner->exclusions->get_Count(), 1);
    EXPECT_EQ(m_Spawner->exclusions->get_Item(0).start, 603.0f - 1.0f - 2.0f);
    EXPECT_EQ(m_Spawner->exclusions->get_Item(0).end, 603.0f + 1.0f + 2.0f);
    ASSERT_EQ(m_Spawner->queue->get_Count(), 1) << "the coin at 600 lies in the rock's zone";
    EXPECT_EQ(m_Spawner->queue->get_Item(0).item, m_Rock);
    // The zone ends at 606, so by 606.5 it is passed and can be dropped from the list.
    m_Spawner->RemovePassedExclusions(606.5f);
    EXPECT_EQ(m_Spawner->exclusions->get_Count(), 0);
}

TEST_F(ItemSpawnerPlayerTest, AMinimumGroupKeepsARequestOnlyWithEnoughNeighbours)
{
    Play();
    m_Coin->minGroupSize = 3;
    // The search reaches the group size times the point spacing, 3 * 2 = 6 units to either side.
    // The first case has neighbours at exactly 6 on both sides, and both count.
    m_Spawner->pointSpacing = 2.0f;
    struct Case
    {
        std::vector<float> others;
        bool confirmed;
    };
    // Three others within 6 units confirm it; two, or one 6.5 away, do not.
    for (const Case& c : {Case{{994, 1003, 1006}, true}, Case{{997, 1003}, false}, Case{{997, 1003, 1006.5f}, false}})
    {
        ClearQueue();
        ItemSpawnRequest request = ItemSpawnRequest::ForItem(m_Coin, nullptr, Vector3(1000, 0, 0), 0.0f);
        m_Spawner->QueueRequest(request);
        for (float x : c.others)
        {
            request.position.x = x;
            // The neighbours are queued as confirmed already, so CheckGroups has just the first
            // request to decide on and does not drop or judge the others.
            request.confirmed = true;
            m_Spawner->QueueRequest(request);
        }
        m_Spawner->CheckGroups();
        ASSERT_EQ(m_Spawner->queue->get_Count(), 1 + static_cast<int>(c.others.size())) << "ahead of the segments' end: kept";
        EXPECT_EQ(m_Spawner->queue->get_Item(0).confirmed, c.confirmed);
    }
    // Behind the segments' end minus the lead margin no neighbour can come any more.
    ClearQueue();
    const float settled = Game::TerrainManager::get_segments()->lastEndX - m_Spawner->leadMargin;
    // One unit behind the settled limit a lone request can no longer gain neighbours and is
    // removed. The cases above sit at x 1000, beyond the terrain generated so far, so they were
    // kept while undecided.
    m_Spawner->QueueRequest(ItemSpawnRequest::ForItem(m_Coin, nullptr, Vector3(settled - 1.0f, 0, 0), 0.0f));
    m_Spawner->CheckGroups();
    EXPECT_EQ(m_Spawner->queue->get_Count(), 0);
}

TEST_F(ItemSpawnerPlayerTest, ReleaseStopsShortOfTheSegmentsEndAndAddsTheSpawnOffset)
{
    Play();
    ClearQueue();
    Game::ObjectPool* pool = Game::ObjectPool::get_Instance();
    // Placements still pending from the played frame are discarded; otherwise both the count of
    // one and the number of active copies would include them.
    pool->pendingPlacements->Clear();
    const float limit = Game::TerrainManager::get_segments()->lastEndX - m_Spawner->leadMargin;
    m_Coin->excludeType = nullptr;
    m_Coin->spawnOffset = Game::RandomizedVector3(false, Vector3(0, 1, 0), Vector3());
    m_Spawner->SpawnItem(m_Coin, false, false, nullptr, Vector3(limit - 1.0f, 0, 0), 0.0f);
    m_Spawner->SpawnItem(m_Coin, false, false, nullptr, Vector3(limit + 1.0f, 0, 0), 0.0f);
    // The requested limit lies 500 too far on purpose. The spawner caps it at the segments' end
    // less the lead margin, so the second coin stays queued.
    m_Spawner->ReleaseQueued(limit + 500.0f);
    ASSERT_EQ(pool->pendingPlacements->get_Count(), 1) << "nothing beyond lastEndX - leadMargin";
    const ItemSpawnRequest released = pool->pendingPlacements->get_Item(0);
    // The offset is added on release: the request was queued at height 0 and reaches the pool at
    // 1.
    EXPECT_EQ(released.position.y, 1.0f);
    EXPECT_EQ(released.prefab, m_Coin->get_gameObject());
    EXPECT_EQ(m_Spawner->queue->get_Count(), 1);
    m_Game.RunFrames(1);
    EXPECT_EQ(ActiveCopies(m_Coin).size(), 1u) << "the pool spawns it in the next frame";
}

TEST_F(ItemSpawnerPlayerTest, BackgroundItemsSinkOnRisingTerrain)
{
    Play();
    EXPECT_NEAR(ItemSpawner::BackgroundSink(0.0f), 0.0f, 0.01f);
    EXPECT_NEAR(ItemSpawner::BackgroundSink(100.0f), 100.0f - 7.1746f, 0.01f);
    ClearQueue();
    m_Coin->background = true;
    m_Coin->excludeType = nullptr;
    ResetEntry(Entry(m_Coins));
    // The tested point has height 0, which is 40 above this lowest height. The expected offset is
    // therefore the sink for a rise of 40, not for the point's own height.
    m_Spawner->lowestY = -40.0f;
    m_Spawner->lastPoint = FenraEngine::Vector2(700.0f, 0.0f);
    m_Spawner->PickItem(GroupOf(m_Coins), Vector3(701, 0, -10));
    ASSERT_EQ(m_Spawner->queue->get_Count(), 1);
    EXPECT_NEAR(m_Spawner->queue->get_Item(0).yOffset, ItemSpawner::BackgroundSink(40.0f), 1e-4f);
}

TEST_F(ItemSpawnerPlayerTest, GapSegmentsGetTheirFurnitureAndDescendingSegmentsTheirExclusions)
{
    Play();
    ClearQueue();
    m_Spawner->gapEdgeStartItem = m_Coin;
    m_Spawner->gapEdgeEndItem = m_Coin;
    m_Spawner->gapItemKind1 = m_Rock;
    // No start item is set, so the three expected requests are the two edge coins and the kind
    // item.
    m_Spawner->gapStartItem = nullptr;
    Game::TerrainSegment gap = Segment(30, -10, 10, true);
    // With a width of 30 and a height of -10 the end (830, 90) puts the segment's start at (800,
    // 100). The kind item stands its back offset of 4 before that, at 796.
    gap.SetEnd(830, 90);
    gap.kindItem = true;
    gap.gapItemKind = 1;
    gap.kindItemBackOffset = 4;
    m_Spawner->PlaceGapFurniture(gap);
    ASSERT_EQ(m_Spawner->queue->get_Count(), 3) << "the edge coins are exempt from the rock's zone";
    EXPECT_EQ(m_Spawner->queue->get_Item(0).position, Vector3(800, 100, 0)) << "the start edge";
    EXPECT_EQ(m_Spawner->queue->get_Item(1).position, Vector3(830, 90, 0)) << "the end edge";
    EXPECT_EQ(m_Spawner->queue->get_Item(2).position, Vector3(796, 100, 0)) << "the kind item before the gap";
    EXPECT_EQ(ItemSpawner::GapColliderSize(30.0f), FenraEngine::Vector2(0.5f / 1.5f, 1.0f));

    ClearQueue();
    m_Spawner->gapMask = 8;
    auto* segments = orrery::ArrayOf<Game::TerrainSegment>::New(3);
    (*segments)[0] = Segment(10, -5, 2);
    (*segments)[0].SetEnd(910, 0);
    (*segments)[1] = Segment(10, 5, 2);
    (*segments)[1].SetEnd(920, 5);
    (*segments)[2] = Segment(10, -5, 0);
    (*segments)[2].SetEnd(930, 0);
    // The three segments differ in one respect at a time: the second rises, the third has ease
    // kind 0. The first starts at 900, and its zone reaches one unit to either side of that start.
    m_Spawner->AddGapExclusions(segments, 0, 3);
    ASSERT_EQ(m_Spawner->exclusions->get_Count(), 1) << "only the descending segment of ease kind 2";
    EXPECT_EQ(m_Spawner->exclusions->get_Item(0).mask, 8);
    EXPECT_EQ(m_Spawner->exclusions->get_Item(0).start, 899.0f);
    EXPECT_EQ(m_Spawner->exclusions->get_Item(0).end, 901.0f);
}

TEST_F(ItemSpawnerPlayerTest, ThePreparationGivesTypesTheirBitsMasksAndTheLeads)
{
    Play();
    EXPECT_EQ(m_Coin->excludeType->bit, 1);
    EXPECT_EQ(m_Rock->excludeType->bit, 2);
    // The rock's type excludes the coin's, so its mask is the coin's bit, 1. The relation has one
    // direction: a coin registers no zone against rocks.
    EXPECT_EQ(m_Rock->excludeType->excludeMask, 1);
    EXPECT_EQ(m_Spawner->maxLead, 10.0f) << "the rock's lead 6 is below the margin";
    ASSERT_EQ(m_Spawner->exclusions->get_Count() >= 0, true);

    // The bits live in a 32-bit integer, so 33 types are the smallest number that shows the wrap:
    // index 32 comes round to bit 0 and can no longer be told from the first type.
    auto* types = orrery::ArrayOf<ItemExcludeType*>::New(33);
    for (int i = 0; i < 33; ++i)
        (*types)[i] = FenraEngine::ScriptableObject::CreateInstance<ItemExcludeType>();
    m_Spawner->excludeTypes = types;
    m_Spawner->zenExcludes = orrery::ArrayOf<ItemExcludeType*>::New(2);
    (*m_Spawner->zenExcludes)[0] = (*types)[3];
    (*m_Spawner->zenExcludes)[1] = (*types)[31];
    m_Rock->lead = 30.0f;
    // The preparation can run again and works out bits, zen mask and longest lead from the current
    // lists. Types 3 and 31 give 8 and the sign bit, and the lead of 30 now exceeds the margin of
    // 10.
    m_Spawner->PrepareItems();
    EXPECT_EQ((*types)[32]->bit, (*types)[0]->bit) << "the 33rd type shares the first's bit";
    EXPECT_EQ((*types)[31]->bit, static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(m_Spawner->zenMask, static_cast<int32_t>(0x80000008u));
    EXPECT_EQ(m_Spawner->maxLead, 30.0f);
}

TEST_F(ItemSpawnerPlayerTest, TheStartPrewarmsPoolsAndKeepsTheOpeningStretchClear)
{
    Play();
    Game::PrefabPool* pool = Game::ObjectPool::get_Instance()->FindPool(m_Coin->get_gameObject());
    ASSERT_NE(pool, nullptr) << "prewarmed at start";
    EXPECT_EQ(pool->instances->get_Count(), 4) << "the item's own pool size";
    ASSERT_GE(m_Spawner->exclusions->get_Count(), 1);
    const ItemExclusionZone opening = m_Spawner->exclusions->get_Item(0);
    // Mask 3 joins the coin's bit 1 and the rock's bit 2. With no opening segments the zone
    // shrinks to the single position 0 but is still registered.
    EXPECT_EQ(opening.mask, 3) << "every type";
    EXPECT_EQ(opening.start, 0.0f);
    EXPECT_EQ(opening.end, 0.0f) << "no opening segments";
}

TEST_F(ItemSpawnerPlayerTest, SpawningFromAnItemAssetUsesItsFirstEntryThatPassesAndLeavesItsCounters)
{
    Play();
    ClearQueue();
    ItemEntry* entry = Entry(m_Coins);
    ResetEntry(entry);
    // A gap of 5 would hold the entry back in PickItem. Spawning straight from the asset ignores
    // the counter and leaves it as it was, so such spawns do not disturb the rhythm along the
    // terrain.
    entry->gapRemaining = 5;
    m_Spawner->SpawnFromItem(m_Coins, true, false, nullptr, Vector3(1200, 3, 0), 1.5f);
    ASSERT_EQ(m_Spawner->queue->get_Count(), 1);
    EXPECT_EQ(m_Spawner->queue->get_Item(0).item, m_Coin);
    EXPECT_EQ(m_Spawner->queue->get_Item(0).yOffset, 1.5f);
    EXPECT_EQ(entry->gapRemaining, 5);
    // A flat chance of 0 never passes. The queue still holds the request from before, so an
    // unchanged count of 1 means that nothing was added.
    entry->chanceByBiomeWeight = FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f);
    m_Spawner->SpawnFromItem(m_Coins, true, false, nullptr, Vector3(1210, 3, 0), 0.0f);
    EXPECT_EQ(m_Spawner->queue->get_Count(), 1) << "no entry passes its chance: nothing";
}

TEST_F(ItemSpawnerPlayerTest, APointOutsideEveryZoneWarnsAndPlacesNothing)
{
    Play();
    ClearQueue();
    Game::ItemZoneManager* zones = Game::ItemZoneManager::get_Instance();
    // The next switch is moved far away so that the manager places no further zone on the way to
    // 5000. The zones of this world are 1000 long, which leaves that point uncovered.
    zones->nextSwitchX = 1e9f;
    // The capture has to exist before the call, since it is the spawner's warning during
    // SpawnForSegment that is looked for.
    LogCapture log;
    auto* points = orrery::List<Vector3>::New();
    points->Add(Vector3(5000, 0, 0));
    m_Spawner->SpawnForSegment(points);
    EXPECT_TRUE(log.HasMessage("No item zone holds the terrain point; nothing is placed at x = 5000"));
    EXPECT_EQ(m_Spawner->queue->get_Count(), 0);
}
}
}
