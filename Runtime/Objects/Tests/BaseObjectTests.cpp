/*
 * Exercises the life of an Object: production by class record, instance ids, the global id map,
 * flags, lookups that may fall back to a persistent manager, searches by class, event listeners
 * and managed wrappers. Most tests create objects through the fixture, which destroys them in
 * TearDown; a test that destroys one itself keeps it out of that list. The id map, the event node
 * pool and the class registry are shared by the whole process, so tests compare against earlier
 * values or use distinct explicit ids. Two tests use a second thread to insert objects while the
 * main thread owns the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Utilities/FixedBlockPool.h"
#include "Tests/Support/FreshProcess.h"

namespace
{
class ObjectTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }

    // Runs after each test, so listeners and fake managers that were local to the test are already
    // gone when these objects are destroyed.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }

    // An instanceID of 0 asks for a fresh runtime id, which is negative; any other value becomes
    // the object's id.
    template<typename T>
    T* Make(int instanceID = 0)
    {
        T* object = ProduceTestObject<T>(instanceID);
        m_Objects.push_back(object);
        return object;
    }

    // Objects the fixture must destroy. A pointer freed by the test has to be taken out first, or
    // TearDown would free it a second time.
    std::vector<Object*> m_Objects;
};

// The first objects of a process.
TEST_F(ObjectTest, FirstRuntimeIdsAreMinusTwelveThenMinusFourteen)
{
    // Earlier tests in the same process would already have used up ids, so the exact values hold
    // only in a new process.
    RUN_IN_A_FRESH_PROCESS();
    Object* first = Make<TestObjectBase>();
    Object* second = Make<TestObjectBase>();
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    // Allocating an id without an object still consumes it. The sequence steps by -2, so -16 is
    // spent here and the next object gets -18.
    EXPECT_EQ(Object::AllocateRuntimeInstanceID(), -16);
    // Ids are not reused once their objects are gone.
    DestroyAndFreeObject(first);
    m_Objects.erase(m_Objects.begin());
    EXPECT_EQ(Make<TestObjectBase>()->GetInstanceID(), -18);
}

TEST_F(ObjectTest, ProducedObjectsCarryTheirClassAndLabel)
{
    TestObjectDerived* object = Make<TestObjectDerived>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeTypeIndex(), TestObjectDerived::s_ClassTypeRecord.runtimeTypeIndex);
    EXPECT_EQ(object->GetType(), &TestObjectDerived::s_ClassTypeRecord);
    EXPECT_TRUE(object->IsDerivedFrom(TestObjectBase::s_ClassTypeRecord));
    EXPECT_TRUE(object->IsDerivedFrom(Object::s_ClassTypeRecord));
    EXPECT_FALSE(object->IsDerivedFrom(TestObjectOther::s_ClassTypeRecord));
    EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(Object::FindLiveObject(object->GetInstanceID()), object);
}

// Production fails with null in each case: a class with no factory, a null record, a placeholder
// record made from a bare class id, a factory whose product has another type, and a class that
// does not derive from the requested base.
TEST_F(ObjectTest, ProduceRefusesClassesWithoutFactoryOrOutsideTheRequestedRange)
{
    EXPECT_EQ(Object::ProduceObject(Object::s_ClassTypeRecord, &Object::s_ClassTypeRecord, 0, kMemBaseObject,
                                    kCreateObjectDefault),
              nullptr);
    EXPECT_EQ(Object::ProduceObject(Object::s_ClassTypeRecord, nullptr, 0, kMemBaseObject, kCreateObjectDefault),
              nullptr);
    const ClassTypeRecord* placeholder = GetClassTypeRegistry().FindOrCreateByClassID(777777);
    EXPECT_EQ(Object::ProduceObject(Object::s_ClassTypeRecord, placeholder, 0, kMemBaseObject, kCreateObjectDefault),
              nullptr);

    // The mislabelled class's factory makes a TestObjectOther.
    size_t liveBefore = GetObjectInstanceIDMap().size();
    EXPECT_EQ(Object::ProduceObject(g_TestObjectMislabelledRecord, &g_TestObjectMislabelledRecord, 0, kMemBaseObject,
                                    kCreateObjectDefault),
              nullptr);
    // TestObjectOther is not derived from TestObjectBase, so the request fails although the class
    // itself can be produced. Id 4000 must stay free afterwards.
    EXPECT_EQ(Object::ProduceObject(TestObjectBase::s_ClassTypeRecord, &TestObjectOther::s_ClassTypeRecord, 4000,
                                    kMemBaseObject, kCreateObjectDefault),
              nullptr);
    // A refused object must leave no entry behind, as that entry would point to an object nobody
    // owns.
    EXPECT_EQ(GetObjectInstanceIDMap().size(), liveBefore);
    EXPECT_EQ(Object::FindLiveObject(4000), nullptr);
}

TEST_F(ObjectTest, GivenIdsFollowTheCreationMode)
{
    Object* inserted = Make<TestObjectBase>(1002);
    EXPECT_EQ(inserted->GetInstanceID(), 1002);
    EXPECT_EQ(Object::FindLiveObject(1002), inserted);

    // In this mode the object carries its id at once but stays out of the map, so lookups miss it
    // until InsertIntoInstanceIDMap is called.
    TestObjectBase* produced = ProduceTestObject<TestObjectBase>(1004, kCreateObjectFromNonMainThread);
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->GetInstanceID(), 1004);
    EXPECT_EQ(produced->GetRuntimeTypeIndex(), TestObjectBase::s_ClassTypeRecord.runtimeTypeIndex);
    EXPECT_EQ(Object::FindLiveObject(1004), nullptr);
    Object::InsertIntoInstanceIDMap(*produced);
    // Handed to the fixture by hand, because ProduceTestObject does not add to its list as Make
    // does.
    m_Objects.push_back(produced);
    EXPECT_EQ(Object::FindLiveObject(1004), produced);
}

// Inserting a second object under a taken id neither replaces the first nor fails loudly. The
// loser keeps id 1010 but cannot be found by it.
TEST_F(ObjectTest, DuplicateIdKeepsTheFirstObject)
{
    Object* first = Make<TestObjectBase>(1010);
    TestObjectBase* second = ProduceTestObject<TestObjectBase>(1010, kCreateObjectFromNonMainThread);
    Object::InsertIntoInstanceIDMap(*second);
    EXPECT_EQ(Object::FindLiveObject(1010), first);

    // Destroying the loser leaves the live object's entry in place.
    DestroyAndFreeObject(second);
    EXPECT_EQ(Object::FindLiveObject(1010), first);
}

TEST_F(ObjectTest, DestroyReleasesTheIdAndRunsCleanupFirst)
{
    TestObjectBase* object = Make<TestObjectBase>();
    // The test destroys the object itself, so the fixture must forget it before that.
    m_Objects.pop_back();
    int id = object->GetInstanceID();
    // The counter is static and keeps counting across tests, so only the difference means
    // something.
    int cleanups = TestObjectBase::s_CleanupCount;
    DestroyAndFreeObject(object);
    EXPECT_EQ(TestObjectBase::s_CleanupCount, cleanups + 1);
    EXPECT_EQ(Object::FindLiveObject(id), nullptr);
    // Destroying null is allowed and does nothing.
    DestroyAndFreeObject(nullptr);
}

// Several fields share one word, so writing one must not disturb the others.
TEST_F(ObjectTest, FlagsWordKeepsItsFields)
{
    Object* object = Make<TestObjectBase>();
    // The hide flags keep seven bits: 0xFF is stored as 0x7F. The eighth bit is dropped instead of
    // spilling into a neighbouring field.
    object->SetHideFlags(0xFFu);
    object->SetIsPersistent(true);
    EXPECT_EQ(object->GetHideFlags(), 0x7Fu);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(object->GetRuntimeTypeIndex(), TestObjectBase::s_ClassTypeRecord.runtimeTypeIndex);
    object->SetIsPersistent(false);
    object->SetHideFlags(0);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0u);
}

// Zero and negative ids cannot come from a file, so they are answered with null and no read
// request. A positive id is first looked up among live objects, and only a miss such as 1022 is
// passed on.
TEST_F(ObjectTest, RuntimeIdsNeverReachThePersistentManager)
{
    FakePersistentManager manager;
    EXPECT_EQ(ReadObjectByInstanceID(0), nullptr);
    EXPECT_EQ(ReadObjectByInstanceID(-12), nullptr);
    EXPECT_EQ(ResolvePPtr(0), nullptr);
    EXPECT_EQ(ResolvePPtr(-12), nullptr);
    EXPECT_TRUE(manager.readRequests.empty());

    Object* live = Make<TestObjectBase>(1020);
    EXPECT_EQ(ResolvePPtr(1020), live);
    EXPECT_TRUE(manager.readRequests.empty());
    EXPECT_EQ(ResolvePPtr(1022), nullptr);
    EXPECT_EQ(manager.readRequests, std::vector<int>{1022});
}

// The fake manager records which kind of request each lookup makes, which shows whether a lookup
// stopped at the live map, took an object produced on the loading thread, or asked for a read.
TEST_F(ObjectTest, LookupsAskThePersistentManagerOnlyAsTheirModeSays)
{
    FakePersistentManager manager;
    Object* live = Make<TestObjectBase>(1030);
    Object* produced = Make<TestObjectOther>();
    manager.objectProducedOnLoadingThread = produced;
    manager.idOnDisk = 1034;

    EXPECT_EQ(FindObjectForThreadedRead(1030, 1), live);
    // No live object has id 1032. With the second argument 1 the lookup returns what the loading
    // thread produced and starts no read; with 0, further down, the same id leads to a read
    // request.
    EXPECT_EQ(FindObjectForThreadedRead(1032, 1), produced);
    EXPECT_TRUE(manager.readRequests.empty());
    FindObjectForThreadedRead(1032, 0);
    EXPECT_EQ(manager.readRequests, std::vector<int>{1032});

    // This lookup goes to the manager's threaded path even though 1030 is live and could have been
    // found in the map.
    FindObjectForReferenceRead(1030, true);
    EXPECT_EQ(manager.threadedRequests, std::vector<int>{1030});

    EXPECT_TRUE(Object::IsInstanceIDKnown(1030));
    // No object with id 1034 is live; the id counts as known because the manager has it on disk.
    // 1036 is neither.
    EXPECT_TRUE(Object::IsInstanceIDKnown(1034));
    EXPECT_FALSE(Object::IsInstanceIDKnown(1036));

    FileReference reference = InstanceIDToSerializedIdentifier(7);
    EXPECT_EQ(reference.fileID, 1);
    EXPECT_EQ(reference.pathID, 70);
    EXPECT_EQ(SerializedIdentifierToInstanceID(reference), 7);
}

TEST_F(ObjectTest, WithoutPersistentManagerNothingLoads)
{
    // Fails early if an earlier test's fake manager is still installed, since the checks below
    // depend on there being none.
    ASSERT_EQ(GetPersistentManagerPtr(), nullptr);
    EXPECT_EQ(ReadObjectByInstanceID(2), nullptr);
    EXPECT_FALSE(Object::IsInstanceIDKnown(2));
    FileReference reference = InstanceIDToSerializedIdentifier(2);
    EXPECT_EQ(reference.fileID, 0);
    EXPECT_EQ(reference.pathID, 0);
}

// Only the persistent object may produce a request. The plain one destroyed after it would make
// the count 2 if destruction did not look at the flag.
TEST_F(ObjectTest, DestroyingPersistentObjectUntiesItFromItsFile)
{
    FakePersistentManager manager;
    TestObjectBase* persistent = ProduceTestObject<TestObjectBase>(1040);
    persistent->SetIsPersistent(true);
    DestroyAndFreeObject(persistent);
    DestroyAndFreeObject(ProduceTestObject<TestObjectBase>());
    ASSERT_EQ(manager.unpersistentRequests.size(), 1u);
    EXPECT_EQ(manager.unpersistentRequests[0].instanceID, 1040);
    EXPECT_EQ(manager.unpersistentRequests[0].mode, kMakeUnpersistentDestroyFromFile);
}

TEST_F(ObjectTest, ClearLiveInstanceIDsZeroesOnlyLiveIds)
{
    Object* live = Make<TestObjectBase>();
    // One live id, one without an object and one already zero: only the first changes, so 1050
    // survives as an id that may still be loaded.
    int ids[] = {live->GetInstanceID(), 1050, 0};
    Object::ClearLiveInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1050);
}

TEST_F(ObjectTest, FindObjectsOfClassTakesDerivedClassesAndSorts)
{
    Object* derived = Make<TestObjectDerived>(1064);
    Object* base = Make<TestObjectBase>(1062);
    Make<TestObjectOther>(1060);
    Object* runtime = Make<TestObjectBase>();

    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(TestObjectBase::s_ClassTypeRecord, objects, true);
    ASSERT_EQ(objects.size(), 3u);
    // Sorting is by instance id, not by creation. The runtime object has a negative id and so
    // comes before 1062 and 1064, although it was made last.
    EXPECT_EQ(objects[0], runtime);
    EXPECT_EQ(objects[1], base);
    EXPECT_EQ(objects[2], derived);

    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(TestObjectDerived::s_ClassTypeRecord, ids, true);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], 1064);
}

// The searches by class walk each class's own objects: they find what the instance-id map holds, no more.
TEST_F(ObjectTest, ClassSearchesFindExactlyTheLiveObjectsOfTheMap)
{
    Object* base = Make<TestObjectBase>(1082);
    Object* derived = Make<TestObjectDerived>(1084);
    Make<TestObjectOther>(1080);
    // An object that loses a duplicate insert is not found, and leaves the live object's place when it goes.
    TestObjectBase* duplicate = ProduceTestObject<TestObjectBase>(1082, kCreateObjectFromNonMainThread);
    // The insert loses to the object already holding 1082, so the duplicate must not join its
    // class's objects either.
    Object::InsertIntoInstanceIDMap(*duplicate);
    EXPECT_EQ(Object::FindLiveObject(1082), base);
    DestroyAndFreeObject(duplicate);
    // A destroyed object leaves its class's objects.
    Object* gone = ProduceTestObject<TestObjectDerived>(1078);
    DestroyAndFreeObject(gone);

    const auto acceptAll = [](Object&, void*) { return true; };
    const auto acceptDerived = [](Object& object, void*) {
        return object.IsDerivedFrom(TestObjectDerived::s_ClassTypeRecord);
    };
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(TestObjectBase::s_ClassTypeRecord, ids, true);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 1082);
    EXPECT_EQ(ids[1], 1084);
    // The three searches separate the two ways to narrow a result: by the class asked for and by
    // the filter. Asking for the base class with a filter for derived objects must pass over the
    // base object and go on to the derived one.
    EXPECT_EQ(Object::FindFirstObjectOfClass(TestObjectBase::s_ClassTypeRecord, acceptAll, nullptr), base);
    EXPECT_EQ(Object::FindFirstObjectOfClass(TestObjectBase::s_ClassTypeRecord, acceptDerived, nullptr), derived);
    EXPECT_EQ(Object::FindFirstObjectOfClass(TestObjectDerived::s_ClassTypeRecord, acceptAll, nullptr), derived);

    // Every live object is an Object: the root's search walks all of them, as the map does.
    ids.clear();
    Object::FindInstanceIDsOfClass(Object::s_ClassTypeRecord, ids, false);
    size_t mapped = 0;
    {
        // The size is read under the map's lock, which is released again before the comparison.
        ObjectInstanceIDMapLock lock;
        mapped = GetObjectInstanceIDMap().size();
    }
    EXPECT_EQ(ids.size(), mapped);
}

// The loading thread enters objects (and the map rehashes) while the main
// thread searches by class.
TEST_F(ObjectTest, LookupsSeeReleasesAndAdditionsOnEveryThread)
{
    // Each object is looked up first, so that a later lookup could answer from what the first found.
    TestObjectBase* releasedHere = ProduceTestObject<TestObjectBase>();
    TestObjectBase* releasedThere = ProduceTestObject<TestObjectBase>();
    const int hereID = releasedHere->GetInstanceID();
    const int thereID = releasedThere->GetInstanceID();
    ASSERT_EQ(Object::FindLiveObject(hereID), releasedHere);
    ASSERT_EQ(Object::FindLiveObject(thereID), releasedThere);
    // The miss is looked up on purpose: an answer of null remembered for 5010 must not outlive the
    // insert made on the other thread.
    EXPECT_EQ(Object::FindLiveObject(5010), nullptr);
    DestroyAndFreeObject(releasedHere);
    EXPECT_EQ(Object::FindLiveObject(hereID), nullptr);

    // Carries the object to destroy into the thread and the new one back out. It lives on this
    // stack frame, so the thread has to finish before the test leaves.
    struct Work
    {
        TestObjectBase* release;
        TestObjectBase* added = nullptr;
    } work{releasedThere};
    Thread loader;
    loader.Run(
        [](void* data) -> void* {
            Work& work = *static_cast<Work*>(data);
            DestroyAndFreeObject(work.release);
            work.added = ProduceTestObject<TestObjectBase>(5010, kCreateObjectFromNonMainThread);
            Object::InsertIntoInstanceIDMap(*work.added);
            return nullptr;
        },
        &work);
    // Joining first makes the thread's writes visible here, so work.added can be read without a
    // lock.
    loader.WaitForExit();
    EXPECT_EQ(Object::FindLiveObject(thereID), nullptr);
    EXPECT_EQ(Object::FindLiveObject(5010), work.added);
    m_Objects.push_back(work.added);
}

// Searches by class run again and again while a second thread fills the map. No exact number can
// be expected during the overlap, so the test checks an upper bound there and the full count after
// the join.
TEST_F(ObjectTest, ClassSearchesAreSafeWhileAnotherThreadInserts)
{
    constexpr int kObjects = 70000;
    std::vector<TestObjectOther*> objects;
    // The objects are built up front and kept out of the map, which leaves nothing but inserts to
    // the thread. Ids are even, from 200000 to 339998.
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(ProduceTestObject<TestObjectOther>(200000 + 2 * i, kCreateObjectFromNonMainThread));

    struct Work
    {
        std::vector<TestObjectOther*>* objects;
        // Atomic because the main thread polls it while the inserter is still running.
        std::atomic<bool> done{false};
    } work{&objects};
    Thread inserter;
    inserter.Run(
        [](void* data) -> void* {
            Work& work = *static_cast<Work*>(data);
            for (TestObjectOther* object : *work.objects)
                Object::InsertIntoInstanceIDMap(*object);
            work.done = true;
            return nullptr;
        },
        &work);

    size_t found = 0;
    dynamic_array<int> ids(kMemTempAlloc);
    while (!work.done)
    {
        ids.clear();
        Object::FindInstanceIDsOfClass(TestObjectOther::s_ClassTypeRecord, ids, false);
        found = ids.size();
        // The map mutex is not fair: pause so the inserter is not starved.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The flag is set just before the thread returns, so the join is still needed before work goes
    // out of scope.
    inserter.WaitForExit();
    EXPECT_LE(found, static_cast<size_t>(kObjects));
    ids.clear();
    Object::FindInstanceIDsOfClass(TestObjectOther::s_ClassTypeRecord, ids, false);
    EXPECT_EQ(ids.size(), static_cast<size_t>(kObjects));
    // These objects never entered the fixture's list, so the test destroys them itself.
    for (TestObjectOther* object : objects)
        DestroyAndFreeObject(object);
}

TEST_F(ObjectTest, MapRebuildsAtItsSizeWhenFewObjectsLive)
{
    // The first object gives the map its start-up size.
    Make<TestObjectBase>();
    ObjectInstanceIDMap& map = GetObjectInstanceIDMap();
    uint32_t buckets = map.bucket_count();
    // Earlier tests may have grown the map beyond its start-up size, hence a lower bound and not
    // an equality.
    ASSERT_GE(buckets, kInstanceIDMapInitialBuckets);
    for (int round = 0; round < 3; ++round)
    {
        // Each pass inserts and erases as many entries as there are buckets, with one extra object
        // alive at a time. If erased entries counted towards growth, three rounds would enlarge
        // the map.
        for (int i = 0; i < static_cast<int>(buckets); ++i)
        {
            TestObjectBase* object = ProduceTestObject<TestObjectBase>();
            DestroyAndFreeObject(object);
        }
    }
    EXPECT_EQ(map.bucket_count(), buckets);
}

// Events -----------------------------------------------------------------

struct EventLog
{
    Object* object = nullptr;
    std::vector<int> calls;
    std::vector<int> kinds;
};

// User data of RecordEvent. When removeOnCall is set, the listener removes that callback and user
// data pair from the sender while the event is being delivered.
struct Listener
{
    EventLog* log;
    int number;
    ObjectEventCallback removeOnCall = nullptr;
    void* removeUserData = nullptr;
};

// The call is logged before the removal. The Listener belongs to the test and not to the event
// node, so it stays valid even when it removes itself.
void RecordEvent(void* userData, Object* sender, int kind)
{
    Listener& listener = *static_cast<Listener*>(userData);
    listener.log->calls.push_back(listener.number);
    listener.log->kinds.push_back(kind);
    if (listener.removeOnCall != nullptr)
        sender->RemoveEvent(listener.removeOnCall, listener.removeUserData);
}

// A listener is identified by callback and user data together, so the same function can be
// registered twice and removed one at a time.
TEST_F(ObjectTest, EventsReachListenersNewestFirst)
{
    EventLog log;
    Object* object = Make<TestObjectBase>();
    Listener first{&log, 1}, second{&log, 2};
    object->AddEvent(&RecordEvent, &first);
    object->AddEvent(&RecordEvent, &second);
    EXPECT_TRUE(object->HasEvent(&RecordEvent, &first));
    EXPECT_FALSE(object->HasEvent(&RecordEvent, &log));

    object->InvokeEvent(kObjectEventBecameVisible);
    EXPECT_EQ(log.calls, (std::vector<int>{2, 1}));

    object->RemoveEvent(&RecordEvent, &second);
    object->InvokeEvent(kObjectEventBecameInvisible);
    EXPECT_EQ(log.calls, (std::vector<int>{2, 1, 1}));
    // Destroying an object also sends an event. The listeners live on this stack frame, so they
    // must be gone before TearDown destroys the object.
    object->RemoveEvent(&RecordEvent, &first);
}

TEST_F(ObjectTest, ListenersMayRemoveThemselvesOrTheNextWhileBeingTold)
{
    EventLog log;
    Object* object = Make<TestObjectBase>();
    Listener last{&log, 3};
    Listener next{&log, 2};
    Listener self{&log, 1};
    Listener first{&log, 0};
    object->AddEvent(&RecordEvent, &last);
    object->AddEvent(&RecordEvent, &next);
    object->AddEvent(&RecordEvent, &self);
    object->AddEvent(&RecordEvent, &first);
    // Order of the walk: first, self, next, last.
    self.removeOnCall = &RecordEvent;
    self.removeUserData = &self;
    first.removeOnCall = &RecordEvent;
    first.removeUserData = &next;

    object->InvokeEvent(kObjectEventBecameVisible);
    // first logs 0 and removes next, self logs 1 and removes itself, then the walk must still
    // reach last, which logs 3. next never logs its 2.
    EXPECT_EQ(log.calls, (std::vector<int>{0, 1, 3}));
    EXPECT_FALSE(object->HasEvent(&RecordEvent, &self));
    EXPECT_FALSE(object->HasEvent(&RecordEvent, &next));

    log.calls.clear();
    // next is no longer registered, so first has nothing left to remove in the second event.
    first.removeOnCall = nullptr;
    object->InvokeEvent(kObjectEventBecameVisible);
    EXPECT_EQ(log.calls, (std::vector<int>{0, 3}));
    object->RemoveEvent(&RecordEvent, &first);
    object->RemoveEvent(&RecordEvent, &last);
}

// Every node of an invocation goes back to the pool: after many rounds of
// listeners removing the next one, the pool has not grown.
TEST_F(ObjectTest, ListenersRemovedDuringAnInvocationAreReleased)
{
    EventLog log;
    Object* object = Make<TestObjectBase>();
    Listener second{&log, 2};
    Listener first{&log, 1, &RecordEvent, &second};
    // Enough rounds that a node kept from each would fill pages: the process-wide pool may hold pages of earlier
    // tests, and two live nodes need at most one page more.
    const FixedBlockPool& pool = GetObjectEventNodePool();
    // With 100 blocks per page this gives 400 rounds. One node lost per round would fill about
    // four pages, well above the single extra page allowed below.
    const int rounds = 4 * std::max(pool.GetBlocksPerPage(), 1);
    const size_t pagesBefore = pool.GetPageCount();
    for (int round = 0; round < rounds; ++round)
    {
        object->AddEvent(&RecordEvent, &second);
        object->AddEvent(&RecordEvent, &first);
        object->InvokeEvent(kObjectEventBecameVisible);
        object->RemoveEvent(&RecordEvent, &first);
    }
    // Only first is called in each round, because it removes second before the walk gets there.
    EXPECT_EQ(log.calls.size(), size_t(rounds));
    EXPECT_LE(pool.GetPageCount(), pagesBefore + 1);
}

TEST_F(ObjectTest, DestroyTellsListenersAndReleasesThem)
{
    EventLog log;
    TestObjectBase* object = ProduceTestObject<TestObjectBase>();
    Listener listener{&log, 1};
    object->AddEvent(&RecordEvent, &listener);
    DestroyAndFreeObject(object);
    // Destruction sends its event while the listener is still registered, and sends it exactly
    // once.
    EXPECT_EQ(log.kinds, std::vector<int>{kObjectEventWillDestroy});
}

// Managed wrappers ------------------------------------------------------------

TEST_F(ObjectTest, DestroyCutsTheManagedWrapperAndReleasesItsHandle)
{
    FakeManagedRuntime runtime;
    FakeManagedWrapper wrapper;
    TestObjectBase* object = ProduceTestObject<TestObjectBase>();
    // The fake wrapper points back at the object, so the test can see that destruction clears this
    // pointer and leaves managed code no dangling reference.
    wrapper.native = object;
    object->SetCachedScriptingObject(wrapper.AsScriptingObject());
    EXPECT_EQ(object->GetScriptingHandle().GetTarget(), wrapper.AsScriptingObject());
    EXPECT_EQ(object->GetScriptingHandle().GetMode(), kScriptingGCHandleStrongPinned);

    DestroyAndFreeObject(object);
    EXPECT_EQ(wrapper.native, nullptr);
    // Handle 1 is the first one the fake runtime gave out, and it is released once.
    EXPECT_EQ(runtime.releasedHandles, std::vector<ScriptingGCHandle>{1});
}

TEST_F(ObjectTest, WeakHandleFindsItsTargetThroughTheRuntime)
{
    FakeManagedRuntime runtime;
    FakeManagedWrapper wrapper;
    ScriptingObjectHandle handle;
    EXPECT_EQ(handle.GetTarget(), nullptr);
    handle.Acquire(wrapper.AsScriptingObject(), kScriptingGCHandleWeak);
    EXPECT_EQ(handle.GetTarget(), wrapper.AsScriptingObject());
    // Emptying the runtime's slot stands for the target being collected. The handle still exists,
    // so GetTarget has to ask the runtime each time and not return a remembered pointer.
    runtime.handleTargets[0] = nullptr;
    EXPECT_EQ(handle.GetTarget(), nullptr);
    handle.Release();
    EXPECT_FALSE(handle.HasHandle());
    EXPECT_EQ(handle.GetMode(), kScriptingGCHandleNone);
}

// The returned value lets a caller save the flags, add a restriction and restore them later. The
// second call returns the widened value and puts the saved one back.
TEST(RestrictedCallFlagsTest, SetReturnsThePreviousValue)
{
    int32_t saved = SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictEngineMessages);
    EXPECT_NE(GetRestrictedCallFlags() & kRestrictEngineMessages, 0);
    EXPECT_EQ(SetRestrictedCallFlags(saved), saved | kRestrictEngineMessages);
    EXPECT_EQ(GetRestrictedCallFlags(), saved);
}
}
