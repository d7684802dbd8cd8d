// Fish flocks in a played scene: the fish made once as the flock's children
// and hidden, placed by the pool spawner's call, steering back into their
// rectangle, and the flocking rules' neighbours, the player counted once per
// slot of the flock in the contact states that count.
#include <gtest/gtest.h>

#include "Game/Creatures/Flock.h"
#include "Game/Creatures/Tests/CreatureScenes.h"
#include "Game/Player/PlayerController.h"
#include "Runtime/Export/Core/Transform.h"

namespace creature_test
{
namespace
{
using FenraEngine::Vector3;
using Game::Flock;
using Game::FlockFish;
using Game::FlockNeighbours;

// Each test starts from one flock under "Pools", made from a fish prefab and still hidden.
// SpawnMember has to be called before a test can look at placed or moving fish.
class FlockPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")});
        // The prefab under a switched-off holder: its copies are made active.
        const auto prefabs = scene.AddGameObject("Prefabs", {}, "{}", false);
        const auto fish = scene.AddGameObject("Fish", {SceneDocument::Script("FlockFish")},
                                              R"({"m_Father": )" + SceneDocument::Reference(prefabs.transform) + "}");
        const auto pools = scene.AddGameObject("Pools", {});
        scene.AddGameObject("Pool", {SceneDocument::Script("Flock", R"("memberPrefab": )" + SceneDocument::Reference(fish.gameObject))},
                            R"({"m_Father": )" + SceneDocument::Reference(pools.transform) + "}");
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use
        // m_Flock without checking it.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        // The search has to include inactive objects: the flock has hidden itself by now, and a
        // search of active objects alone would come back empty and fail the length check.
        auto* flocks = Named("Pools")->GetComponentsInChildren<Flock>(true);
        ASSERT_EQ(flocks->GetLength(), 1);
        m_Flock = (*flocks)[0];
    }

    FlockFish* Fish(int i) { return (*m_Flock->members)[i]; }

    GameTestScene m_Game;
    Flock* m_Flock = nullptr;
};

TEST_F(FlockPlayerTest, TheFishAreMadeOnceAsChildrenOfTheHiddenFlock)
{
    EXPECT_FALSE(m_Flock->get_gameObject()->get_activeSelf()) << "hidden until the pool spawner places it";
    EXPECT_TRUE(m_Flock->created);
    ASSERT_EQ(m_Flock->members->GetLength(), 20);
    for (FlockFish* fish : *m_Flock->members)
    {
        // Asserted rather than expected, because the lines below dereference the fish.
        ASSERT_NE(fish, nullptr);
        EXPECT_EQ(fish->get_transform()->get_parent(), m_Flock->get_transform());
        EXPECT_EQ(fish->flock, m_Flock);
        EXPECT_GE(fish->speed, 0.3f);
        EXPECT_LE(fish->speed, 0.7f);
        const float scale = fish->get_transform()->get_localScale().x;
        // The scale lies in 0.8 .. 1.0; the 1e-6 on both sides allows for float rounding at the
        // ends of the range.
        EXPECT_GE(scale, 0.8f - 1e-6f);
        EXPECT_LE(scale, 1.0f + 1e-6f);
        EXPECT_TRUE(m_Flock->Contains(fish->get_transform()->get_position().x, fish->get_transform()->get_position().y))
            << "made inside the 10 x 5 rectangle";
    }
}

TEST_F(FlockPlayerTest, SpawningPlacesTheFlockAndSpreadsItsFishOverTheRectangle)
{
    // The arguments are the centre (10, 5, 2), then width 0 and height 3. The rectangle is
    // centred, so y runs from 5 - 1.5 = 3.5 to 5 + 1.5 = 6.5.
    m_Flock->SpawnMember(10, 5, 2, 0, 3);
    EXPECT_TRUE(m_Flock->get_gameObject()->get_activeInHierarchy());
    EXPECT_EQ(m_Flock->GetCentre(), Vector3(10, 5, 2));
    for (FlockFish* fish : *m_Flock->members)
    {
        const Vector3 at = fish->get_transform()->get_position();
        EXPECT_FLOAT_EQ(at.x, 10.0f) << "width 0: every fish on the flock's x";
        EXPECT_GE(at.y, 3.5f);
        EXPECT_LE(at.y, 6.5f);
    }
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The edges belong to the rectangle: y 6.5 and y 3.5 are inside, 6.51 is not. With width 0
    // only x 10 itself is inside, so 10.01 already falls out.
    for (const Case c : {Case{10, 6.5f, true}, Case{10, 6.51f, false}, Case{10.01f, 5, false}, Case{10, 3.5f, true}})
        EXPECT_EQ(m_Flock->Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;

    // The goal moves inside the rectangle within its retarget interval (1 .. 2 s).
    RunSeconds(m_Game, 2.1f);
    EXPECT_GE(m_Flock->retargetTime, 1.0f);
    EXPECT_LE(m_Flock->retargetTime, 2.0f);
    EXPECT_TRUE(m_Flock->Contains(m_Flock->goal.x, m_Flock->goal.y));
    EXPECT_FLOAT_EQ(m_Flock->goal.z, 2.0f);
    for (FlockFish* fish : *m_Flock->members)
        EXPECT_FLOAT_EQ(fish->get_transform()->get_position().z, 2.0f) << "kept at the flock's depth";
}

TEST_F(FlockPlayerTest, AFishOutsideTheRectangleTurnsBackTowardsTheCentre)
{
    m_Flock->SpawnMember(0, 0, 0, 10, 5);
    FlockFish* fish = Fish(0);
    // The rectangle is 10 wide around x 0 and ends at x 5, so the fish starts 15 units outside it.
    fish->get_transform()->set_position(Vector3(20, 0, 0));
    // Facing straight up is at right angles to the way back, so the fish has to turn to pass, and
    // cannot do so by its starting direction.
    fish->get_transform()->set_rotation(FenraEngine::Quaternion::LookRotation(Vector3(0, 1, 0)));
    // The dot product is 1 when the fish faces the centre, 0 when it faces across and -1 when it
    // faces away. It starts near 0 here, so the check below asks for more than about 0.1 after ten
    // frames.
    auto facing = [fish] { return Vector3::Dot(fish->get_transform()->get_forward(), Vector3(-1, 0, 0)); };
    const float before = facing();
    m_Game.RunFrames(10);
    EXPECT_GT(facing(), before + 0.1f);
    EXPECT_FLOAT_EQ(fish->get_transform()->get_position().z, 0.0f);
}

TEST_F(FlockPlayerTest, TheRulesCountNeighboursAndThePlayerOncePerSlot)
{
    m_Flock->SpawnMember(0, 0, 0, 10, 5);
    Game::PlayerController* player = Game::PlayerController::get_Instance();
    FlockFish* fish = Fish(0);
    const Vector3 own(0, 0, 0);
    fish->get_transform()->set_position(own);
    // The other fish are parked at x 110, 120 .. 290, far from fish 0 at the origin, so they add
    // nothing to its sums. Fish 1 is then moved for each case.
    for (int i = 1; i < 20; ++i)
        Fish(i)->get_transform()->set_position(Vector3(100.0f + 10.0f * i, 0, 0));
    struct Case
    {
        const char* what;
        int contactKind;
        Vector3 player;
        Vector3 neighbour;
        int count;
        Vector3 centre;
        Vector3 avoid;
    };
    // The player stands about 0.54 from the fish (the root of 0.25 + 0.04), near enough to count.
    const Vector3 p(0.5f, 0.2f, 0);
    const Vector3 far(50, 0, 0);
    // The centre and avoid values are plain sums, not averages. With the player counted for 20
    // slots, the centre is (0.5, 0.2) * 20 = (10, 4) and avoid is (-10, -4). A single fish at 0.3
    // gives 0.3 and -0.3.
    const Case cases[] = {
        {"alone, the player away", 3, far, far + Vector3(5, 0, 0), 0, {}, {}},
        {"the player near in a counted state: once per slot", 3, p, far + Vector3(5, 0, 0), 20, p * 20.0f, (own - p) * 20.0f},
        {"the player near in contact state 1", 1, p, far + Vector3(5, 0, 0), 0, {}, {}},
        {"one neighbour 0.3 away", 0, far, Vector3(0.3f, 0, 0), 1, Vector3(0.3f, 0, 0), Vector3(-0.3f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // No frame runs between setting these fields and GatherNeighbours, so neither the player's
        // own update nor the swimming fish can change the positions the case relies on.
        player->contactKind = c.contactKind;
        player->position = c.player;
        Fish(1)->get_transform()->set_position(c.neighbour);
        const FlockNeighbours near = fish->GatherNeighbours();
        EXPECT_EQ(near.count, c.count) << c.what;
        EXPECT_NEAR(Vector3::Distance(near.centre, c.centre), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(Vector3::Distance(near.avoid, c.avoid), 0.0f, 1e-4f) << c.what;
    }
}
}
}
