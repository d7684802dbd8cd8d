// The object pool in a scene played by the player: pools made on the first
// spawn from the prefab's size or the default, copies handed out in order and
// made only when all are in use, kept with their components between uses,
// recycled behind the camera's left edge while the game plays, and pending
// placements spawned a few a frame by the pool's own Update.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Util/InspectorActions.h"
#include "Game/Util/ObjectPool.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;
using Game::ObjectPool;
using Game::ItemObject;

// The scale given to every spawn. It counts for the rock, whose right edge is worked out from its
// scale.
const Vector3 kOne(1.0f, 1.0f, 1.0f);

// Coin and Rock are ordinary scene objects that play the part of prefabs: the pool copies them,
// and the originals serve as the keys by which it is asked for their pools.
class ObjectPoolPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUtilProbes();
        SceneDocument scene;
        scene.AddGameObject("Pool", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "ObjectPool"}})"});
        // A prefab with its own pool size and right-edge settings, and one with neither.
        scene.AddGameObject("Coin", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "ItemObject",
                                         "poolSize": 3, "centerOffset": 0.5, "width": 2}})",
                                     R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                         "m_Script": "GameUtilTests.dll:PoseProbe"}})"});
        // Without an ItemObject, the rock gets the default pool size and the edge rule based on
        // scale.
        scene.AddGameObject("Rock", {});
        // The mode is an object of its own without a game object, and the list below refers to it
        // by id.
        const int64_t mode = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode",
                                                 "kind": 1, "inProgress": 1}})");
        scene.AddGameObject("Modes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "GameModeList",
                                          "modes": [)" + SceneDocument::Reference(mode) + "]}}"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // Asked for only after Start, when the scene's pool exists as the instance.
        m_Pool = ObjectPool::get_Instance();
        ASSERT_NE(m_Pool, nullptr);
        m_Coin = GameObject::Find(orrery::String::New("Coin"));
        m_Rock = GameObject::Find(orrery::String::New("Rock"));
        ASSERT_NE(m_Coin, nullptr);
        ASSERT_NE(m_Rock, nullptr);
        // The state is static and outlives the scene, so TearDown has to put it back to 0 for the
        // tests that follow.
        Game::GameController::GetStatics().state = Game::GameController::kPlaying;
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed. A null pool means it stopped before the
        // state was changed, so there is nothing to restore.
        if (m_Pool != nullptr)
            Game::GameController::GetStatics().state = 0;
    }

    // Spawns with the rotation applied and no inspector action, tracked for recycling unless told
    // otherwise.
    GameObject* Spawn(GameObject* prefab, float x, bool track = true)
    {
        return ObjectPool::Spawn(prefab, false, track, nullptr, Vector3(x, 0.0f, 0.0f), Quaternion::get_identity(), kOne);
    }
    static std::string NameOf(GameObject* object) { return object->get_name()->ToUtf8(); }

    GameTestScene m_Game{{kAssemblyFile}};
    ObjectPool* m_Pool = nullptr;
    GameObject* m_Coin = nullptr;
    GameObject* m_Rock = nullptr;
};

TEST_F(ObjectPoolPlayerTest, TheFirstSpawnMakesThePoolAndLaterOnesReuseFreeCopiesOrMakeOneMore)
{
    // Nothing has created a pool beforehand: this call makes all three copies and hands out the
    // one at index 0.
    GameObject* first = Spawn(m_Coin, 1.0f);
    Game::PrefabPool* pool = m_Pool->FindPool(m_Coin);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->count, 3) << "the prefab's own pool size";
    EXPECT_EQ(pool->instances->get_Item(0), first);
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_EQ(NameOf(first), "Coin #0");
    // Each copy sits under its pool's container, and the container under the object pool itself.
    EXPECT_EQ(first->get_transform()->get_parent(), pool->container->get_transform());
    EXPECT_EQ(pool->container->get_transform()->get_parent(), m_Pool->get_transform());
    // Copies made ahead of need wait inactive.
    EXPECT_FALSE(pool->instances->get_Item(1)->get_activeSelf());

    // These two use up the copies at index 1 and 2, so the fourth spawn finds none free.
    Spawn(m_Coin, 2.0f);
    Spawn(m_Coin, 3.0f);
    GameObject* fourth = Spawn(m_Coin, 4.0f);
    EXPECT_EQ(pool->count, 4) << "all in use: one more copy";
    // Names count from 0, so the fourth copy is #3.
    EXPECT_EQ(NameOf(fourth), "Coin #3");

    // A copy that goes inactive is free again, with the same components.
    PoseProbe* probe = first->GetComponent<PoseProbe>();
    ItemObject* settings = first->GetComponent<ItemObject>();
    // Being inactive is all that marks a copy as free; no separate call returns it to the pool.
    first->SetActive(false);
    GameObject* again = Spawn(m_Coin, 9.0f);
    // The other three are still active, so this copy is the only free one. Identical component
    // pointers below show that it was reused and not rebuilt.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetComponent<PoseProbe>(), probe);
    EXPECT_EQ(again->GetComponent<ItemObject>(), settings);
    EXPECT_EQ(settings->poolSize, 3);
    EXPECT_FLOAT_EQ(again->get_transform()->get_position().x, 9.0f);
    // Still four, as the reuse made no further copy.
    EXPECT_EQ(pool->count, 4);

    Spawn(m_Rock, 0.0f);
    EXPECT_EQ(m_Pool->FindPool(m_Rock)->count, 5) << "the default size";
}

TEST_F(ObjectPoolPlayerTest, AnExistingPoolIsAnsweredWithAWarningAndAnActionWithoutInvokerOnlyWarns)
{
    // An explicit size of 2 is used in place of the default of 5.
    Game::PrefabPool* pool = m_Pool->GetOrCreatePool(m_Rock, 2);
    LogCapture log;
    // The later size of 7 is ignored: the pool that exists is returned and doesn't grow.
    EXPECT_EQ(m_Pool->GetOrCreatePool(m_Rock, 7), pool);
    EXPECT_EQ(pool->count, 2) << "unchanged";
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 1);
    EXPECT_TRUE(log.HasMessage("Rock"));

    // The rock has no component that could carry out an action, so this named request can't be
    // served.
    auto* request = orrery::New<Game::InspectorActionRequest>();
    request->name = orrery::String::New("Glow");
    // Drops the warning from the repeated pool request, so the next count belongs to the spawn
    // alone.
    log.Clear();
    GameObject* copy = ObjectPool::Spawn(m_Rock, false, false, request, Vector3(0, 0, 0), Quaternion::get_identity(), kOne);
    EXPECT_TRUE(copy->get_activeSelf()) << "still activated and returned";
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 1);
    EXPECT_TRUE(log.HasMessage("Rock"));
    request->name = orrery::String::New("");
    log.Clear();
    ObjectPool::Spawn(m_Rock, false, false, request, Vector3(0, 0, 0), Quaternion::get_identity(), kOne);
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 0) << "an unset request looks for no invoker";
}

TEST_F(ObjectPoolPlayerTest, AReusedCopySpawnedIgnoringRotationKeepsTheRotationItHad)
{
    // A quarter turn about z: half the angle is 45 degrees, so z and w are both about 0.7071.
    const Quaternion turned(0.0f, 0.0f, 0.70710678f, 0.70710678f);
    GameObject* copy = ObjectPool::Spawn(m_Rock, false, false, nullptr, Vector3(0, 0, 0), turned, kOne);
    copy->SetActive(false);
    // The identity rotation passed here has a z of 0, so the check below fails if the call applies
    // it.
    GameObject* reused =
        ObjectPool::Spawn(m_Rock, true, false, nullptr, Vector3(1, 0, 0), Quaternion::get_identity(), kOne);
    ASSERT_EQ(reused, copy);
    EXPECT_NEAR(reused->get_transform()->get_rotation().z, turned.z, 1e-5f);
}

// Right edges: the coin's settings give x + 0.5 + 2 x 0.5; the rock, spawned at scale 1, x + 0.5.
struct RecycleCase
{
    const char* name;
    bool coin;
    float x;
    // Passed to RecycleBehind as the camera's left edge, to be compared with the object's right
    // edge.
    float leftEdge;
    int32_t state;
    // Copied to the coin's keepWhenPassed; the rock has no such setting.
    bool keepActive;
    bool suspended;
    bool stillActive;
};
// A coin at 0 has its right edge at 0 + 0.5 + 1 = 1.5, and a rock at 1 has it at 1 + 0.5 = 1.5. A
// left edge of 1.5 therefore leaves both alone and 1.6 recycles both: the comparison is strict.
const RecycleCase kRecycleCases[] = {
    {"edge exactly at the left edge stays", true, 0.0f, 1.5f, 5, false, false, true},
    {"edge left of it is recycled", true, 0.0f, 1.6f, 5, false, false, false},
    {"the crashed state recycles too", true, 0.0f, 1.6f, 7, false, false, false},
    {"outside the playing states nothing changes", true, 0.0f, 100.0f, 2, false, false, true},
    {"kept active however far behind", true, -100.0f, 100.0f, 5, true, false, true},
    {"suspended changes nothing", true, 0.0f, 100.0f, 5, false, true, true},
    {"scale rule at the edge stays", false, 1.0f, 1.5f, 5, false, false, true},
    {"scale rule behind is recycled", false, 1.0f, 1.6f, 5, false, false, false},
};

TEST_F(ObjectPoolPlayerTest, RecycleBehindDeactivatesTrackedObjectsWhollyLeftOfTheEdgeWhileTheGamePlays)
{
    for (const RecycleCase& test : kRecycleCases)
    {
        GameObject* copy = Spawn(test.coin ? m_Coin : m_Rock, test.x);
        // Written for every coin row, false included, because the rows reuse one copy and its
        // components keep their values between uses.
        if (test.coin)
            copy->GetComponent<ItemObject>()->keepWhenPassed = test.keepActive;
        Game::GameController::GetStatics().state = test.state;
        m_Pool->suspended = test.suspended;
        // Taken after the spawn, so the new copy is already in the count and a recycle lowers it
        // by exactly one.
        const int32_t trackedBefore = m_Pool->tracked->get_Count();
        m_Pool->RecycleBehind(test.leftEdge);
        EXPECT_EQ(copy->get_activeSelf(), test.stillActive) << test.name;
        EXPECT_EQ(m_Pool->tracked->Contains(copy), test.stillActive) << test.name;
        EXPECT_EQ(m_Pool->tracked->get_Count(), trackedBefore - (test.stillActive ? 0 : 1)) << test.name;
        // Free the copy for the next case; the next recycle forgets it as inactive.
        copy->SetActive(false);
        // Suspension and a state outside play both make RecycleBehind do nothing, so they are
        // undone before the clean-up call.
        m_Pool->suspended = false;
        Game::GameController::GetStatics().state = 5;
        // Nothing lies left of -1000, not even the coin placed at -100, so the copy is dropped
        // here only for being inactive.
        m_Pool->RecycleBehind(-1000.0f);
        EXPECT_FALSE(m_Pool->tracked->Contains(copy)) << test.name;
    }
}

TEST_F(ObjectPoolPlayerTest, PendingPlacementsSpawnTwoAFrameOrAllAtOnceWhileAModeIsPending)
{
    auto placement = [&](float x) {
        Game::ItemSpawnRequest record{};
        // The braces zero the fields that aren't set here, which leaves the request without an
        // action or other options.
        record.prefab = m_Rock;
        record.position = Vector3(x, 0.0f, 0.0f);
        record.rotation = Quaternion::get_identity();
        return record;
    };
    // The x positions 0 to 4 number the placements, so the order in which they are taken can be
    // checked.
    for (int i = 0; i < 5; ++i)
        m_Pool->pendingPlacements->Add(placement(static_cast<float>(i)));
    m_Game.RunFrames(1);
    // Five less the two spawned in this frame. The pool's own Update does it, without a call from
    // the test.
    EXPECT_EQ(m_Pool->pendingPlacements->get_Count(), 3);
    EXPECT_EQ(m_Pool->tracked->get_Count(), 2) << "placements are tracked";
    // The placements at 0 and 1 are gone, so the one at 2 has moved to the front.
    EXPECT_FLOAT_EQ(m_Pool->pendingPlacements->get_Item(0).position.x, 2.0f) << "spawned in order";

    // With the flag set, the limit of two a frame no longer holds, and the remaining three are
    // spawned in one frame.
    Game::GameModeList::get_Instance()->flagged = true;
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Pool->pendingPlacements->get_Count(), 0);
    // Two from the first frame and three from the second, all tracked.
    EXPECT_EQ(m_Pool->tracked->get_Count(), 5);
}
}
}
