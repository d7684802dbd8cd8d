// The fixed-capacity list and the resettable behaviour, on the managed
// runtime of a scene played by the player.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Util/FixedList.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;
using IntList = Game::FixedList<int32_t>;

// Plays a small scene with two probe objects and checks list operations and pose resets on managed
// objects. SetUp builds and starts the scene anew for each test, so poses and counters changed by
// one test do not reach the next. The list test works on lists it allocates itself; the reset
// tests fetch an object with Probe, move its transform and compare what ResetToInitialPose leaves
// behind.
class UtilScenePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUtilProbes();
        SceneDocument scene;
        scene.AddGameObject("Kept", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                         "m_Script": "GameUtilTests.dll:PoseProbe"}})"});
        scene.AddGameObject("Pinned", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                           "m_Script": "GameUtilTests.dll:PoseProbe", "resetEnabled": 0}})"},
                            R"({"m_LocalPosition": {"x": 1, "y": 2, "z": 3}})");
        // A failed assertion here makes the test framework skip the test body, so no test runs on
        // a scene that was not built or started.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Started = true;
    }
    // Fills the storage directly instead of through Add, so a case does not depend on the
    // operation it tests. The values must fit the capacity, since the slots are written without
    // comparing the two.
    static IntList* ListOf(int32_t capacity, std::vector<int32_t> values)
    {
        IntList* list = IntList::New(capacity);
        for (int32_t value : values)
            list->items->Data()[list->count++] = value;
        return list;
    }
    // Copies only the first count slots, so whatever a removal leaves in the slots behind them
    // does not affect a comparison.
    static std::vector<int32_t> Contents(IntList* list)
    {
        return std::vector<int32_t>(list->items->Data(), list->items->Data() + list->count);
    }
    static PoseProbe* Probe(const char* name)
    {
        return GameObject::Find(orrery::String::New(name))->GetComponent<PoseProbe>();
    }

    GameTestScene m_Game{{kAssemblyFile}};
    bool m_Started = false;
};

struct ListCase
{
    const char* name;
    int32_t capacity;
    std::vector<int32_t> before;
    enum { kAdd, kInsert, kRemoveFirst } operation;
    int32_t argument;  // the added value, the insert index (value 9) or n
    std::vector<int32_t> after;
    LogType logged;  // kLogTypeCount: nothing
};
// The refusals mark the limits. An insert index may equal the count but not exceed it, so 3 of 3
// works while 4 of 2 fails despite free capacity. A removal must take at least one element and
// leave at least one, so 2 of 5 works while 3 of 3 fails.
const ListCase kListCases[] = {
    {"add to room", 3, {1, 2}, ListCase::kAdd, 7, {1, 2, 7}, kLogTypeCount},
    {"add to a full list", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ListCase::kAdd, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kLogTypeError},
    {"insert first", 5, {1, 2, 3}, ListCase::kInsert, 0, {9, 1, 2, 3}, kLogTypeCount},
    {"insert at the end", 5, {1, 2, 3}, ListCase::kInsert, 3, {1, 2, 3, 9}, kLogTypeCount},
    {"insert into a full list", 2, {1, 2}, ListCase::kInsert, 0, {1, 2}, kLogTypeError},
    {"insert past the live ones", 5, {1, 2}, ListCase::kInsert, 4, {1, 2}, kLogTypeError},
    {"remove two of five", 5, {0, 1, 2, 3, 4}, ListCase::kRemoveFirst, 2, {2, 3, 4}, kLogTypeCount},
    {"remove all three", 5, {1, 2, 3}, ListCase::kRemoveFirst, 3, {1, 2, 3}, kLogTypeWarning},
    {"remove none", 5, {1, 2, 3}, ListCase::kRemoveFirst, 0, {1, 2, 3}, kLogTypeWarning},
    {"remove from one element", 5, {1}, ListCase::kRemoveFirst, 1, {1}, kLogTypeWarning},
    {"remove a negative count", 5, {1, 2, 3}, ListCase::kRemoveFirst, -1, {1, 2, 3}, kLogTypeWarning},
};

TEST_F(UtilScenePlayerTest, TheFixedListAddsInsertsAndRemovesInPlaceAndRefusesWithALoggedMessage)
{
    for (const ListCase& test : kListCases)
    {
        IntList* list = ListOf(test.capacity, test.before);
        orrery::ArrayOf<int32_t>* storage = list->items;
        LogCapture log;
        switch (test.operation)
        {
        case ListCase::kAdd: list->Add(test.argument); break;
        case ListCase::kInsert: list->Insert(9, test.argument); break;
        case ListCase::kRemoveFirst: list->RemoveFirst(test.argument); break;
        }
        EXPECT_EQ(Contents(list), test.after) << test.name;
        EXPECT_EQ(list->items, storage) << test.name << ": never reallocated";
        // One entry in total, together with one of the expected type below, rules out a second
        // message of another type.
        EXPECT_EQ(static_cast<int>(log.GetEntries().size()), test.logged == kLogTypeCount ? 0 : 1) << test.name;
        if (test.logged != kLogTypeCount)
        {
            EXPECT_EQ(CountOf(log, test.logged), 1) << test.name;
        }
    }
}

TEST_F(UtilScenePlayerTest, AResetReturnsToTheStoredPoseOrStaysWhenDisabledAndAlwaysCyclesTheMessages)
{
    PoseProbe* kept = Probe("Kept");
    // A quarter turn about z: half the angle is 45 degrees, whose sine and cosine are both about
    // 0.7071.
    const Quaternion turned(0.0f, 0.0f, 0.70710678f, 0.70710678f);
    kept->get_transform()->set_position(Vector3(4, 5, 6));
    kept->get_transform()->set_rotation(turned);
    kept->StoreInitialPose();
    EXPECT_TRUE(kept->poseStored);
    kept->get_transform()->set_position(Vector3(-1, -1, -1));
    kept->get_transform()->set_rotation(Quaternion::get_identity());
    const int32_t enables = kept->enables, disables = kept->disables;
    kept->ResetToInitialPose();
    EXPECT_FLOAT_EQ(kept->get_transform()->get_position().y, 5.0f);
    EXPECT_NEAR(kept->get_transform()->get_rotation().z, turned.z, 1e-5f);
    EXPECT_EQ(kept->enables, enables + 1);
    EXPECT_EQ(kept->disables, disables + 1);

    kept->ClearInitialPose();
    EXPECT_FALSE(kept->poseStored);
    // poseStored is false by now, yet this reset still moves the object from (4, 5, 6) to the
    // origin and undoes the turn, so that flag alone does not tell whether a reset writes the
    // transform.
    kept->ResetToInitialPose();
    EXPECT_FLOAT_EQ(kept->get_transform()->get_position().x, 0.0f) << "a cleared pose is the origin";
    EXPECT_FLOAT_EQ(kept->get_transform()->get_rotation().w, 1.0f);

    PoseProbe* pinned = Probe("Pinned");
    EXPECT_FALSE(pinned->resetEnabled) << "the scene's value over the constructor's";
    pinned->StoreInitialPose();
    // Differs from the stored (1, 2, 3), so an x of 7 afterwards shows that nothing was restored.
    pinned->get_transform()->set_position(Vector3(7, 7, 7));
    const int32_t pinnedEnables = pinned->enables;
    pinned->ResetToInitialPose();
    EXPECT_FLOAT_EQ(pinned->get_transform()->get_position().x, 7.0f) << "reset disabled: the transform stays";
    EXPECT_EQ(pinned->enables, pinnedEnables + 1);
    m_Game.RunFrames(1);
}

// Unlike the cleared pose in the test above, a pose that was never stored writes nothing, yet the
// disable still happens.
TEST_F(UtilScenePlayerTest, AResetBeforeAnyPoseWasStoredLeavesTheTransform)
{
    PoseProbe* kept = Probe("Kept");
    EXPECT_TRUE(kept->resetEnabled) << "set by the constructor";
    kept->get_transform()->set_position(Vector3(3, 0, 0));
    kept->ResetToInitialPose();
    EXPECT_FLOAT_EQ(kept->get_transform()->get_position().x, 3.0f) << "no pose, no all-zero rotation written";
    EXPECT_EQ(kept->disables, 1);
}
}
}
