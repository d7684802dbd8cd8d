/*
 * Checks deletion in batches, where objects are released on the calling thread and destroyed on a
 * background thread. DeletionProbe counts both steps and notes when either ran on the wrong
 * thread. SetUp clears the counters and starts the thread; tests stop it before reading final
 * counts, because stopping waits for all queued batches. TearDown then stops it once more, which
 * has to be harmless.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
// Records on which thread its release and its destructor ran.
class DeletionProbe : public TestObjectBase
{
public:
    DeletionProbe(MemLabelId label, ObjectCreationMode mode) : TestObjectBase(label, mode) {}
    ~DeletionProbe() override
    {
        if (s_SlowDestructor)
            Thread::Sleep(0.001);
        s_Destroyed.fetch_add(1);
        if (!IsCurrentThreadBatchDeleteThread())
            s_DestroyedElsewhere.fetch_add(1);
    }
    // This is the release step, expected on the main thread. With m_DeleteOnRelease set it
    // requests another deletion from inside the one in progress.
    void CleanupBeforeDestroy() override
    {
        if (!CurrentThread::IsMainThread())
            s_ReleasedElsewhere.fetch_add(1);
        if (m_DeleteOnRelease != 0)
            DeleteObjectsByInstanceID(&m_DeleteOnRelease, 1);
    }

    // Instance id of an object to delete during this one's release; 0 means none.
    int m_DeleteOnRelease = 0;

    // The counters are atomic because the batch thread raises them while the main thread may read
    // them.
    static inline std::atomic<int> s_Destroyed{0};
    static inline std::atomic<int> s_DestroyedElsewhere{0};
    static inline std::atomic<int> s_ReleasedElsewhere{0};
    static inline bool s_SlowDestructor = false;
};

class BatchDeleteTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }
    void SetUp() override
    {
        DeletionProbe::s_Destroyed = 0;
        DeletionProbe::s_DestroyedElsewhere = 0;
        DeletionProbe::s_ReleasedElsewhere = 0;
        DeletionProbe::s_SlowDestructor = false;
        StartBatchDeleteThread();
    }
    void TearDown() override { StopBatchDeleteThread(); }

    // The factory is called directly, so the probe has no id until AssignNewInstanceID gives it
    // one and makes it findable. The fixture keeps no list: each test has to delete the probes it
    // makes.
    static DeletionProbe* MakeProbe()
    {
        auto* probe = static_cast<DeletionProbe*>(ObjectFactory<DeletionProbe>(kMemBaseObject, kCreateObjectDefault));
        Object::AssignNewInstanceID(*probe);
        return probe;
    }
    static std::vector<int> MakeProbeIDs(int count)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(MakeProbe()->GetInstanceID());
        return ids;
    }
};

TEST_F(BatchDeleteTest, ObjectsLeaveTheMapAtOnceAndAreDestroyedOnTheBatchThread)
{
    // With the extra id there are 601 entries. At 256 per batch they need three batches, so the
    // request also crosses batch limits.
    std::vector<int> ids = MakeProbeIDs(600);
    // An id without an object leaves a null slot that the thread skips.
    ids.insert(ids.begin() + 300, -2);
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    for (int id : ids)
        EXPECT_EQ(Object::FindLiveObject(id), nullptr);
    StopBatchDeleteThread();
    EXPECT_EQ(DeletionProbe::s_Destroyed, 600);
    EXPECT_EQ(DeletionProbe::s_DestroyedElsewhere, 0);
    EXPECT_EQ(DeletionProbe::s_ReleasedElsewhere, 0);
}

TEST_F(BatchDeleteTest, BatchesHoldAtMost256AndAFullOneIsCommittedOnTheNextAdd)
{
    // The requested 600 is cut to 256. The 257th add finds the batch full, commits it and becomes
    // the only entry of a fresh batch.
    DeleteBatch batch = CreateDeleteBatch(600);
    EXPECT_EQ(batch.capacity, 256);
    std::vector<DeletionProbe*> probes;
    int firstID = 0;
    for (int i = 0; i < 257; ++i)
    {
        probes.push_back(MakeProbe());
        // The id is saved now because the probe may already be freed by the time it is looked up.
        if (i == 0)
            firstID = probes.back()->GetInstanceID();
        AddToDeleteBatch(probes.back(), batch);
    }
    EXPECT_EQ(batch.capacity, 256);
    EXPECT_EQ(batch.count, 1);
    // The first 256 were released by the commit (the thread may have freed them already); the last waits for its own.
    EXPECT_EQ(Object::FindLiveObject(firstID), nullptr);
    int lastID = probes.back()->GetInstanceID();
    EXPECT_EQ(Object::FindLiveObject(lastID), probes.back());
    SubmitDeleteBatch(batch);
    EXPECT_EQ(Object::FindLiveObject(lastID), nullptr);
    StopBatchDeleteThread();
    EXPECT_EQ(DeletionProbe::s_Destroyed, 257);
}

TEST_F(BatchDeleteTest, StoppingDeletesEveryQueuedBatchFirst)
{
    // Slow destructors let batches pile up, so the stop arrives while some are still waiting.
    DeletionProbe::s_SlowDestructor = true;
    std::vector<int> ids = MakeProbeIDs(40);
    for (int id : ids)
        DeleteObjectsByInstanceID(&id, 1);
    StopBatchDeleteThread();
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
    EXPECT_EQ(DeletionProbe::s_Destroyed, 40);
}

// Each of the 100 releases asks for one more deletion while the outer batch is being handled. All
// 200 probes must be destroyed, none lost or mixed between batches.
TEST_F(BatchDeleteTest, AReleaseThatDeletesAnotherObjectDoesNotInterleaveBatches)
{
    std::vector<int> ids;
    for (int i = 0; i < 100; ++i)
    {
        DeletionProbe* probe = MakeProbe();
        probe->m_DeleteOnRelease = MakeProbe()->GetInstanceID();
        ids.push_back(probe->GetInstanceID());
    }
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    StopBatchDeleteThread();
    EXPECT_EQ(DeletionProbe::s_Destroyed, 200);
}

TEST_F(BatchDeleteTest, WithoutTheThreadACommittedBatchIsDeletedAtOnce)
{
    StopBatchDeleteThread();
    std::vector<int> ids = MakeProbeIDs(3);
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    // With no thread running, the count is already final when the call returns, so no stop is
    // needed before the check.
    EXPECT_EQ(DeletionProbe::s_Destroyed, 3);
    // An empty request still makes a batch that deletes nothing.
    DeleteBatch empty = CreateDeleteBatch(0);
    EXPECT_EQ(empty.capacity, 1);
    SubmitDeleteBatch(empty);
    EXPECT_EQ(DeletionProbe::s_Destroyed, 3);
}

// A batch without objects must not be taken for a signal to end; the two probes queued after it
// still have to be destroyed.
TEST_F(BatchDeleteTest, AnEmptyBatchDoesNotStopTheThread)
{
    DeleteBatch empty = CreateDeleteBatch(0);
    SubmitDeleteBatch(empty);
    std::vector<int> ids = MakeProbeIDs(2);
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    StopBatchDeleteThread();
    EXPECT_EQ(DeletionProbe::s_Destroyed, 2);
}

TEST_F(BatchDeleteTest, PersistentObjectsAreUntiedFromTheirFiles)
{
    FakePersistentManager manager;
    DeletionProbe* probe = MakeProbe();
    probe->SetIsPersistent(true);
    // Read before the submit, after which the thread may free the probe at any time.
    int id = probe->GetInstanceID();
    DeleteBatch batch = CreateDeleteBatch(1);
    AddToDeleteBatch(probe, batch);
    SubmitDeleteBatch(batch);
    // The request is there as soon as the submit returns, without waiting for the batch thread.
    ASSERT_EQ(manager.unpersistentRequests.size(), 1u);
    EXPECT_EQ(manager.unpersistentRequests[0].instanceID, id);
    EXPECT_EQ(manager.unpersistentRequests[0].mode, kMakeUnpersistentDestroyFromFile);
}
}
