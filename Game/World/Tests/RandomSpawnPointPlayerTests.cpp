// Random spawn points in a played item world: the pooled item or prefab taken
// once per enabled period, the chance draw, the progress, biome and day
// filters, the dependency wait, the terrain and depth placement, the item
// exclusions and spawner calls, following and hiding, and the editor's
// replacement by a real instance.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/BiomeList.h"
#include "Game/World/ItemObject.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/RandomSpawnPoint.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSnap.h"
#include "Game/World/Tests/ItemScenes.h"
#include "Runtime/Export/Core/Random.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using Game::Live;
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::ItemObject;
using Game::ItemSpawner;
using Game::RandomSpawnPoint;

// gtest builds a new fixture for each test, so a test starts from its own scene and the pointers
// are refilled by SetUp. Points made by NewPoint start inactive: a test either calls Spawn or
// ComputePosition on them directly, or activates their object and lets RunFrames drive them.
class RandomSpawnPointPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const ItemWorld world = AddItemWorld(scene);
        scene.AddGameObject("Crate", {}, "{}", false);
        // Written by the scene: a prefab item at the point, scaled by it.
        scene.AddGameObject("Scene Point", {SceneDocument::Script("RandomSpawnPoint", R"("prefabItem": )" +
                                                                          SceneDocument::Reference(world.coinItem))},
                            R"({"m_LocalPosition": {"x": 40, "y": 2, "z": 0}, "m_LocalScale": {"x": 2, "y": 2, "z": 2}})",
                            false);
        // The spawner and items can only be looked up after the scene is built, started and run
        // for a frame. A fatal failure here ends SetUp and makes gtest skip the test body, so no
        // test goes on with unfilled pointers.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Spawner = ItemSpawner::get_Instance();
        m_Coin = Named("Coin")->GetComponent<ItemObject>();
        m_Rock = Named("Rock")->GetComponent<ItemObject>();
        m_Crate = Named("Crate");
    }

    static GameObject* Named(const char* name) { return FindSceneObject(name); }

    // A new inactive point at the position; the test sets its fields, then activates it.
    RandomSpawnPoint* NewPoint(Vector3 position)
    {
        // The object is switched off before the component is added; otherwise the point would be
        // enabled with its default fields, before the test has set its own.
        auto* holder = orrery::New<GameObject>();
        holder->Construct(orrery::String::New("Point"));
        holder->SetActive(false);
        holder->get_transform()->set_position(position);
        return holder->AddComponent<RandomSpawnPoint>();
    }

    // Turns a braced list into a managed array, keeping its order. Inside the fixture this name
    // hides the engine's array template, which is why the body and the return type spell out the
    // orrery namespace.
    template<class T>
    static orrery::ArrayOf<T>* ArrayOf(std::initializer_list<T> values)
    {
        auto* array = orrery::ArrayOf<T>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (T value : values)
            (*array)[i++] = value;
        return array;
    }

    // Spawns again as a new enabled period would.
    static void Rearm(RandomSpawnPoint* point)
    {
        // Clears the same two fields that disabling the point clears, but leaves its object as it
        // is. The copy spawned before is only forgotten here, not deactivated or returned.
        point->hasSpawned = false;
        point->spawned = nullptr;
    }

    GameTestScene m_Game;
    ItemSpawner* m_Spawner = nullptr;
    ItemObject* m_Coin = nullptr;
    ItemObject* m_Rock = nullptr;
    GameObject* m_Crate = nullptr;
};

TEST_F(RandomSpawnPointPlayerTest, ASceneEnabledPointTakesOnePooledCopyPerEnabledPeriod)
{
    // The scene text wrote only prefabItem for this point, so the checks below see the component's
    // own defaults for the other fields.
    GameObject* holder = Named("Scene Point");
    auto* point = holder->GetComponent<RandomSpawnPoint>();
    EXPECT_TRUE(point->usePrefab) << "the defaults";
    EXPECT_TRUE(point->keepLocalY);
    EXPECT_FLOAT_EQ(point->chance, 1.0f);
    holder->SetActive(true);
    m_Game.RunFrames(1);
    ASSERT_TRUE(point->hasSpawned);
    GameObject* first = point->spawned;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, m_Coin->get_gameObject()) << "a copy from the pool";
    EXPECT_TRUE(first->get_activeSelf());
    ExpectVectorNear(first->get_transform()->get_position(), Vector3(40, 2, 0));
    ExpectVectorNear(first->get_transform()->get_localScale(), Vector3(2, 2, 2));
    // Switching the copy off makes a second spawn visible: a point that spawned every frame would
    // hold another object, or would have turned this one on again.
    first->SetActive(false);
    m_Game.RunFrames(2);
    EXPECT_EQ(point->spawned, first) << "once per enabled period";
    EXPECT_FALSE(first->get_activeSelf());

    holder->SetActive(false);
    EXPECT_FALSE(point->hasSpawned) << "disabling rearms it";
    EXPECT_EQ(point->spawned, nullptr);
    // A second enabled period must yield an active object again. Whether it is the same copy or
    // another one is left open, since the pool may hand out either.
    holder->SetActive(true);
    m_Game.RunFrames(1);
    ASSERT_NE(point->spawned, nullptr);
    EXPECT_TRUE(point->spawned->get_activeSelf());
}

TEST_F(RandomSpawnPointPlayerTest, TheChanceDrawsOnlyBelowOneAndSpawnsWhenTheDrawIsAtMostTheChance)
{
    RandomSpawnPoint* point = NewPoint(Vector3(50, 1, 0));
    point->prefabItem = m_Coin;
    // A full chance takes no draw from the shared generator.
    FenraEngine::Random::InitState(11);
    // If this call drew a number, the next draw would be the second of the sequence for seed 11
    // and would differ from the first one, which is taken after seeding again.
    point->Spawn();
    const float next = FenraEngine::Random::Range(0.0f, 1.0f);
    FenraEngine::Random::InitState(11);
    EXPECT_EQ(FenraEngine::Random::Range(0.0f, 1.0f), next);
    EXPECT_NE(point->spawned, nullptr);

    point->chance = 0.4f;
    int spawns = 0, misses = 0;
    // Seeding twice with the same value lets the test see the number that Spawn is about to draw.
    // This holds only while the chance draw is the first one Spawn takes. A draw of 0.25 must
    // spawn, one of 0.7 must not, and exactly 0.4 still counts as a hit.
    for (int32_t seed = 1; seed < 40; ++seed)
    {
        FenraEngine::Random::InitState(seed);
        const float draw = FenraEngine::Random::Range(0.0f, 1.0f);
        FenraEngine::Random::InitState(seed);
        Rearm(point);
        point->Spawn();
        EXPECT_TRUE(point->hasSpawned) << "a failed draw still counts as the attempt";
        EXPECT_EQ(point->spawned != nullptr, draw <= 0.4f) << "draw " << draw;
        (point->spawned != nullptr ? spawns : misses) += 1;
    }
    // Both outcomes must occur among the 39 seeds; otherwise the loop could pass with only one
    // side of the comparison tried.
    EXPECT_GT(spawns, 0);
    EXPECT_GT(misses, 0);
}

TEST_F(RandomSpawnPointPlayerTest, ProgressBiomeAndDayFiltersLetThePointSpawnOnlyWhereTheyMatch)
{
    Game::PlayerData* data = Game::RunStats::GetData();
    // The progress level lives in the shared run data, not in the point, so it is put back after
    // the cases have changed it.
    const int32_t savedLevel = data->goalSetIndex;
    Game::Biome* current = Game::BiomeList::get_Instance()->get_CurrentBiome();
    ASSERT_NE(current, nullptr);
    struct Case
    {
        const char* name;
        // Prepares the point and, through the capture, may also change the shared level. That
        // level stays for the rows after it: the third row leaves 0, which does not matter to the
        // later rows because they do not set requireProgress.
        std::function<void(RandomSpawnPoint*)> set;
        bool spawns;
    };
    // Progress is inclusive: with a minimum of 3, level 2 blocks and level 3 passes, while the
    // minimum is ignored unless requireProgress is set. An empty biome list with the filter on
    // matches nothing rather than everything. Quarter 0 is missing from {1, 3} but found as the
    // second entry of {2, 0}, so the search has to go past the first entry.
    const Case cases[] = {
        {"progress below", [&](RandomSpawnPoint* p) { p->requireProgress = true, p->minProgress = 3, data->goalSetIndex = 2; }, false},
        {"progress reached", [&](RandomSpawnPoint* p) { p->requireProgress = true, p->minProgress = 3, data->goalSetIndex = 3; }, true},
        {"progress not asked", [&](RandomSpawnPoint* p) { p->minProgress = 3, data->goalSetIndex = 0; }, true},
        {"other biomes", [&](RandomSpawnPoint* p) { p->filterBiomes = true, p->biomes = orrery::ArrayOf<Game::Biome*>::New(0); }, false},
        {"current biome", [&](RandomSpawnPoint* p) { p->filterBiomes = true, p->biomes = ArrayOf<Game::Biome*>({current}); }, true},
        // Without a lighting manager the day quarter is 0.
        {"other quarters", [&](RandomSpawnPoint* p) { p->filterDayPeriods = true, p->dayPeriods = ArrayOf<int32_t>({1, 3}); }, false},
        {"this quarter", [&](RandomSpawnPoint* p) { p->filterDayPeriods = true, p->dayPeriods = ArrayOf<int32_t>({2, 0}); }, true},
    };
    for (const Case& c : cases)
    {
        // A new point for each row keeps one row's filters from reaching the next.
        RandomSpawnPoint* point = NewPoint(Vector3(60, 1, 0));
        point->prefabItem = m_Coin;
        c.set(point);
        point->Spawn();
        EXPECT_EQ(point->spawned != nullptr, c.spawns) << c.name;
    }
    data->goalSetIndex = savedLevel;
}

TEST_F(RandomSpawnPointPlayerTest, PlacementWaitsForItsDependencyOrStandsOnTheTerrainAtItsFirstHeight)
{
    // Takes the wait through its three stages: no dependency at all, a dependency that has not
    // snapped, and one that has. The point must keep trying each frame, since nothing enables it
    // again between them.
    RandomSpawnPoint* waiting = NewPoint(Vector3(70, 1, 0));
    waiting->prefabItem = m_Coin;
    waiting->placement = RandomSpawnPoint::kAfterDependency;
    waiting->get_gameObject()->SetActive(true);
    m_Game.RunFrames(3);
    EXPECT_FALSE(waiting->hasSpawned) << "no dependency: never";
    auto* snap = waiting->get_gameObject()->AddComponent<Game::TerrainSnap>();
    // Disabled so that the component's own frame work does not settle the moment; the test sets
    // snapped by hand below.
    snap->set_enabled(false);
    waiting->dependency = snap;
    m_Game.RunFrames(2);
    EXPECT_FALSE(waiting->hasSpawned) << "not snapped yet";
    snap->snapped = true;
    m_Game.RunFrames(1);
    EXPECT_NE(waiting->spawned, nullptr);

    // The point has no parent, so its local y is its world y of 2.5. On the terrain that value
    // becomes the height above the ground instead of an absolute height.
    RandomSpawnPoint* planted = NewPoint(Vector3(30, 2.5f, 0));
    planted->prefabItem = m_Coin;
    planted->placement = RandomSpawnPoint::kOnTerrain;
    planted->get_gameObject()->SetActive(true);
    m_Game.RunFrames(1);
    ASSERT_NE(planted->spawned, nullptr);
    const float ground = Game::TerrainManager::GetHeightAt(30.0f);
    EXPECT_NEAR(planted->spawned->get_transform()->get_position().y, ground + 2.5f, 1e-4f);
    // The point is moved up to 10 and enabled again. Reading the height anew would give ground +
    // 10; with keepLocalY at its default of true, the 2.5 from the first time is used again.
    planted->get_transform()->set_position(Vector3(30, 10, 0));
    planted->get_gameObject()->SetActive(false);
    planted->get_gameObject()->SetActive(true);
    m_Game.RunFrames(1);
    ASSERT_NE(planted->spawned, nullptr);
    EXPECT_NEAR(planted->spawned->get_transform()->get_position().y, ground + 2.5f, 1e-4f) << "the first local y is kept";
}

TEST_F(RandomSpawnPointPlayerTest, ThePositionDropsDeepPointsFlattensZAndAddsThePrefabItemsOffset)
{
    // Only the row that sets randomOffset may show this offset; there y goes from 4 to 4 + 1 = 5.
    m_Coin->spawnOffset = Game::RandomizedVector3(false, Vector3(0, 1, 0), Vector3(0, 0, 0));
    struct Case
    {
        Vector3 at;
        bool flatZ, depthShift, randomOffset;
        Vector3 expected;
    };
    // Outside play the biomes give no background offset.
    const Case cases[] = {
        {{5, 4, -10}, false, true, false, {5, 1, -10}},  {{5, 4, -10}, true, true, false, {5, 4, 0}},
        {{5, 4, -10}, false, false, false, {5, 4, -10}}, {{5, 4, -5}, false, true, false, {5, 4, -5}},
        {{5, 4, 0}, false, true, true, {5, 5, 0}},
    };
    // At z -10 the depth shift lowers y from 4 to 1, but at z -5 it leaves y alone. With flatZ the
    // same deep point keeps y 4 and ends at z 0, so a flattened point gets no drop. Switching
    // biomeDepthShift off keeps both y and z.
    for (const Case& c : cases)
    {
        RandomSpawnPoint* point = NewPoint(c.at);
        point->prefabItem = m_Coin;
        point->flatZ = c.flatZ;
        point->biomeDepthShift = c.depthShift;
        point->randomOffset = c.randomOffset;
        // Asking for the position directly keeps the pool, the chance and the terrain placement
        // out of the result.
        ExpectVectorNear(point->ComputePosition(), c.expected);
    }
}

TEST_F(RandomSpawnPointPlayerTest, ItemsHonourZenExclusionsTheSpawnersConditionsAndKeepOtherKindsAway)
{
    // Starts from an empty list, so that the zones met below are the ones this test adds.
    m_Spawner->exclusions->Clear();
    auto* holder = orrery::New<GameObject>();
    holder->Construct(orrery::String::New("Controller"));
    auto* controller = holder->AddComponent<Game::GameController>();
    // The spawner reads zen mode through this reference, so switching the flag on the new
    // controller is enough. The mask then names the coin's type as the one kept out.
    m_Spawner->gameController = controller;
    controller->zenMode = true;
    m_Spawner->zenMask = m_Coin->excludeType->bit;
    auto pointWithItems = [&](float x, std::initializer_list<ItemObject*> items) {
        RandomSpawnPoint* point = NewPoint(Vector3(x, 1, 0));
        // usePrefab is true by default and has to be switched off for the point to take from its
        // item list.
        point->usePrefab = false;
        point->items = ArrayOf<ItemObject*>(items);
        return point;
    };
    RandomSpawnPoint* zen = pointWithItems(100, {m_Coin});
    zen->Spawn();
    EXPECT_EQ(zen->spawned, nullptr) << "zen mode keeps coins out";
    // The same exclusion must hold on the other path, where the item comes from prefabItem instead
    // of the list.
    RandomSpawnPoint* zenPrefab = NewPoint(Vector3(100, 1, 0));
    zenPrefab->prefabItem = m_Coin;
    zenPrefab->Spawn();
    EXPECT_EQ(zenPrefab->spawned, nullptr);
    // Zen mode is switched off before the zone cases; left on, it would block the coins there
    // whatever the zones say.
    controller->zenMode = false;

    // The zone covers x from 195 to 205 for coins. At 200 a point that checks conditions yields
    // nothing, while one that does not check spawns all the same; at 220 the checking point is
    // outside the zone and spawns.
    m_Spawner->AddExclusionZone(m_Coin->excludeType->bit, 195.0f, 205.0f);
    for (const auto& [x, check, spawns] : {std::tuple{200.0f, true, false}, std::tuple{200.0f, false, true},
                                           std::tuple{220.0f, true, true}})
    {
        RandomSpawnPoint* point = pointWithItems(x, {m_Coin});
        point->checkItemConditions = check;
        point->Spawn();
        EXPECT_EQ(point->spawned != nullptr, spawns) << x << " checked " << check;
    }

    // The rock's offset adds to the point's own height: 1 + 1.5 = 2.5.
    m_Rock->spawnOffset = Game::RandomizedVector3(false, Vector3(0, 1.5f, 0), Vector3(0, 0, 0));
    RandomSpawnPoint* rock = pointWithItems(300, {m_Rock});
    rock->spawnAlongZone = true;
    rock->randomOffset = true;
    // Counted after the coin zone was added, so this number is also the index at which the rock's
    // new zone must appear. That zone reaches 3 to either side of x 300 and carries the coin's
    // bit, not one for the rock.
    const int32_t zones = m_Spawner->exclusions->get_Count();
    rock->Spawn();
    ASSERT_NE(rock->spawned, nullptr);
    ExpectVectorNear(rock->spawned->get_transform()->get_position(), Vector3(300, 2.5f, 0));
    ASSERT_EQ(m_Spawner->exclusions->get_Count(), zones + 1) << "coins are kept away from the rock";
    const Game::ItemExclusionZone zone = m_Spawner->exclusions->get_Item(zones);
    EXPECT_FLOAT_EQ(zone.start, 297.0f);
    EXPECT_FLOAT_EQ(zone.end, 303.0f);
    EXPECT_EQ(zone.mask, m_Coin->excludeType->bit);
}

TEST_F(RandomSpawnPointPlayerTest, PrefabsFollowThePointHideTheirTargetAndNothingToSpawnIsQuiet)
{
    LogCapture log;
    // Two ways of having nothing to spawn: a random prefab asked for with no prefabs given, and
    // the list mode with neither items nor prefabs. Both must leave spawned null and log nothing.
    RandomSpawnPoint* empty = NewPoint(Vector3(0, 0, 0));
    empty->randomPrefab = true;
    empty->Spawn();
    RandomSpawnPoint* bare = NewPoint(Vector3(0, 0, 0));
    bare->usePrefab = false;
    bare->Spawn();
    EXPECT_EQ(empty->spawned, nullptr);
    EXPECT_EQ(bare->spawned, nullptr);
    EXPECT_TRUE(log.GetEntries().empty()) << "nothing to spawn is no error";

    auto* target = orrery::New<GameObject>();
    target->Construct(orrery::String::New("Hidden"));
    RandomSpawnPoint* point = NewPoint(Vector3(80, 1, 0));
    point->usePrefab = false;
    point->prefabs = ArrayOf<GameObject*>({m_Crate});
    point->followPosition = true;
    point->hideWhenGone = true;
    point->hideTarget = target;
    // The point is turned by 30 degrees so that a copied rotation would show; the crate must still
    // stand at 0.
    point->get_transform()->set_rotation(FenraEngine::Quaternion::Euler(0, 0, 30));
    point->get_gameObject()->SetActive(true);
    m_Game.RunFrames(1);
    GameObject* crate = point->spawned;
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate, m_Crate);
    EXPECT_NEAR(crate->get_transform()->get_eulerAngles().z, 0.0f, 1e-3f) << "no rotation without copyRotation";
    // Moved after the spawn, so the copy can reach the new place only by following the point in
    // the next frame.
    point->get_transform()->set_position(Vector3(85, 3, 0));
    m_Game.RunFrames(1);
    ExpectVectorNear(crate->get_transform()->get_position(), Vector3(85, 3, 0));
    EXPECT_TRUE(target->get_activeSelf());
    // The target stays active as long as the spawned object does. Deactivating the copy counts as
    // its being gone, and the point notices this in its next frame.
    crate->SetActive(false);
    m_Game.RunFrames(1);
    EXPECT_FALSE(target->get_activeSelf()) << "hidden once the spawned object is gone";
}

TEST_F(RandomSpawnPointPlayerTest, SpawnAndReplaceLeavesARealInstanceUnderTheParentInPlaceOfThePoint)
{
    auto* parent = orrery::New<GameObject>();
    parent->Construct(orrery::String::New("Parent"));
    RandomSpawnPoint* point = NewPoint(Vector3(12, 3, 0));
    point->get_transform()->SetParent(parent->get_transform());
    point->usePrefab = false;
    point->prefabs = ArrayOf<GameObject*>({m_Crate});
    // Kept beforehand because the call destroys the point, after which its object can no longer be
    // asked for through it.
    GameObject* pointObject = point->get_gameObject();
    point->SpawnAndReplace();
    EXPECT_FALSE(Live(pointObject)) << "destroyed at once";
    // One child shows two things at once: the new instance hangs under the parent, and the point
    // has already left it. A removal put off to the end of the frame would still count two.
    ASSERT_EQ(parent->get_transform()->get_childCount(), 1);
    FenraEngine::Transform* copy = parent->get_transform()->GetChild(0);
    ExpectVectorNear(copy->get_position(), Vector3(12, 3, 0));
    EXPECT_EQ(Game::ObjectPool::get_Instance()->FindPool(m_Crate), nullptr) << "not taken from the pool";

    RandomSpawnPoint* unlucky = NewPoint(Vector3(0, 0, 0));
    // The point's object must go even when nothing takes its place, so the check looks only at the
    // destroyed object and not at what was spawned.
    unlucky->chance = 0.0f;
    unlucky->prefabs = ArrayOf<GameObject*>({m_Crate});
    GameObject* unluckyObject = unlucky->get_gameObject();
    unlucky->SpawnAndReplace();
    EXPECT_FALSE(Live(unluckyObject)) << "destroyed in every case";
}
}
}
