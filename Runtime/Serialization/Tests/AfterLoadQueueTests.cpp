/*
 * Checks in which order loaded objects are checked and awakened. Each test adds objects to an
 * AfterLoadQueue, processes it and compares the shared AfterLoadLog, whose lines carry the
 * instance id and, for an awake, the mode number. The log outlives a test, so SetUp clears it.
 * Objects from Make belong to the fixture and are freed in TearDown, while objects produced
 * directly are freed by their test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/Tests/PersistentTestClasses.h"

namespace
{
class AfterLoadQueueTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterPersistentTestClasses(); }
    void SetUp() override { AfterLoadLog().clear(); }
    void TearDown() override
    {
        // The order function is set globally, so it is reset here or the next test would sort its
        // scripts with this one's.
        SetScriptExecutionOrderFunction(nullptr);
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }

    template<typename T>
    T* Make()
    {
        // Id 0 leaves the choice of a run-time id to ProduceObject; these ids fall, so an object
        // made earlier has the larger id.
        T* object = static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemTest, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }
    static std::string Awake(const Object* object, int mode)
    {
        return "awake " + std::to_string(object->GetInstanceID()) + " " + std::to_string(mode);
    }
    static std::string Check(const Object* object) { return "check " + std::to_string(object->GetInstanceID()); }

    std::vector<Object*> m_Objects;
};

TEST_F(AfterLoadQueueTest, ClassesGoToTheListsOfTheirRules)
{
    AfterLoadQueue queue(kMemTempAlloc);
    // The numbers are also the processing order seen in the tests below: a manager in list 0
    // awakes before a component in list 14.
    const struct
    {
        const ClassTypeRecord* record;
        int list;
    } cases[] = {
        {&UI::RectTransform::s_ClassTypeRecord, 2},
        {&Transform::s_ClassTypeRecord, 2},
        {&GameObject::s_ClassTypeRecord, 1},
        {&TestScript::s_ClassTypeRecord, 17},
        {&g_BoxCollider2DRecord, 13},
        {&TestComponent::s_ClassTypeRecord, 14},
        {&g_Texture2DRecord, 3},
        {&g_ShaderRecord, 4},
        {&g_MaterialRecord, 5},
        {&g_MeshRecord, 7},
        {&TestAsset::s_ClassTypeRecord, 7},
        {&TestGlobalManager::s_ClassTypeRecord, 0},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(queue.ListOfClass(*entry.record), entry.list) << entry.record->className;
}

TEST_F(AfterLoadQueueTest, ScriptsRunByExecutionOrderThenLargerIdFirst)
{
    TestScript* late = Make<TestScript>();
    TestScript* early = Make<TestScript>();
    TestScript* plain = Make<TestScript>();
    early->executionOrder = -100;
    SetScriptExecutionOrderFunction(
        [](const Object& object) { return static_cast<const TestScript&>(object).executionOrder; });

    AfterLoadQueue queue(kMemTempAlloc);
    // late and plain keep the same default order, so their tie is broken by id; early wins through
    // its -100 although it was made second.
    for (TestScript* script : {late, early, plain})
        queue.Add(*script);
    queue.ProcessAll(kAwakeAfterScriptCreation, false);
    // Run-time ids fall: plain has the smallest.
    EXPECT_EQ(AfterLoadLog(), (std::vector<std::string>{Awake(early, 4), Awake(late, 4), Awake(plain, 4)}));
}

TEST_F(AfterLoadQueueTest, ConsistencyChecksRunJustBeforeTheirListsAndDestroyedEntriesAreSkipped)
{
    TestComponent* component = Make<TestComponent>();
    TestGlobalManager* manager = Make<TestGlobalManager>();
    TestComponent* destroyed = Make<TestComponent>();
    AfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(3);
    queue.Add(*component);
    queue.Add(*destroyed);
    queue.Add(*manager);
    // destroyed was made last, so pop_back drops exactly that pointer; left in, TearDown would
    // free it a second time. The queue still has its entry, which ProcessAll must pass over.
    m_Objects.pop_back();
    DestroyAndFreeObject(destroyed);

    queue.ProcessAll(kAwakeOnActivation, true);
    EXPECT_EQ(AfterLoadLog(),
              (std::vector<std::string>{Check(manager), Awake(manager, 8), Check(component), Awake(component, 8)}));
}

// Every object is checked before any awakes: loaded links are repaired before anything walks them.
TEST_F(AfterLoadQueueTest, LoadedObjectsAreCheckedThenAwakeSortedByIdAfterRegistration)
{
    std::vector<TestAsset*> assets;
    AfterLoadQueue queue(kMemTempAlloc);
    for (int instanceID : {20, 8, 14})
    {
        // Objects created with this flag cannot be found by id until the queue registers them,
        // which the lookups before and after RegisterAllInInstanceIDMap show.
        TestAsset* asset = static_cast<TestAsset*>(Object::ProduceObject(
            TestAsset::s_ClassTypeRecord, &TestAsset::s_ClassTypeRecord, instanceID, kMemTest,
            kCreateObjectFromNonMainThread));
        assets.push_back(asset);
        queue.Add(*asset);
    }
    TestGlobalManager* manager = Make<TestGlobalManager>();
    queue.Add(*manager);
    EXPECT_EQ(Object::FindLiveObject(8), nullptr);
    queue.RegisterAllInInstanceIDMap();
    for (TestAsset* asset : assets)
        EXPECT_EQ(Object::FindLiveObject(asset->GetInstanceID()), asset);
    queue.AwakeAllSortedByInstanceID();
    EXPECT_EQ(AfterLoadLog(),
              (std::vector<std::string>{Check(manager), Awake(manager, 3), "awake 8 3", "awake 14 3", "awake 20 3"}));
    // These assets never entered m_Objects, so TearDown does not free them.
    for (TestAsset* asset : assets)
        DestroyAndFreeObject(asset);
}
} // namespace
