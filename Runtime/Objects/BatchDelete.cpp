/*
 * Collects objects into batches, releases their instance ids on the committing thread and leaves
 * their destructors to a worker thread fed through a stream. CreateDeleteBatch reserves the
 * pointer slots inside the stream itself, the caller fills them, and SubmitDeleteBatch releases
 * the objects and submits the data without copying it. With no worker, or with another stream
 * batch open, the slots come from the heap and SubmitDeleteBatch deletes the objects itself.
 * s_Worker and s_OpenStreamBatches are plain variables for the thread that makes the batches;
 * s_BatchThreadID is atomic because the worker writes it while others read it.
 */
#include "Runtime/Objects/BatchDelete.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/PersistentManager.h"

// A batch in the stream: an int32 count, then at the next 8-byte boundary
// that many object pointers (null entries allowed). A count of 0 stops the thread.

namespace
{
constexpr uint32_t kStreamSize = 1024 * 1024;
constexpr int kBatchThreadPriority = 1;

// The batch-delete thread and the stream that hands it the batches.
struct BatchDeleteWorker
{
    explicit BatchDeleteWorker(MemLabelId memoryLabel)
        : label(memoryLabel), stream(ThreadedStreamBuffer::kModeThreaded, kStreamSize, memoryLabel)
    {
    }

    MemLabelId label;
    Thread thread;
    ThreadedStreamBuffer stream;
};

BatchDeleteWorker* CreateBatchDeleteWorker(MemLabelId label)
{
    return FENRA_NEW(BatchDeleteWorker, label)(label);
}

BatchDeleteWorker* s_Worker = nullptr;
// Stream batches reserved and not yet committed (0 or 1).
int s_OpenStreamBatches = 0;
std::atomic<CurrentThread::ThreadID> s_BatchThreadID{0};

void* BatchDeleteThreadMain(void*)
{
    // Stored before the first batch is read, so a destructor run below already sees itself on the
    // batch thread.
    s_BatchThreadID.store(CurrentThread::GetID());
    ThreadedStreamBuffer& stream = s_Worker->stream;
    for (;;)
    {
        int32_t count = 0;
        if (!stream.ReadValue(count) || count <= 0)
            break;
        // Size and alignment must mirror the reservation in CreateDeleteBatch: with 8-byte
        // pointers, a count of 3 covers 24 bytes.
        const void* data = stream.GetReadDataPointer(static_cast<uint32_t>(count) * sizeof(Object*), sizeof(Object*));
        if (data == nullptr)
            break;
        Object* const* objects = static_cast<Object* const*>(data);
        for (int32_t i = 0; i < count; ++i)
            DeleteObjectInPlace(objects[i]);
        // The pointers were read in place, so their space is given back only after the last of
        // them has been used.
        stream.ReadReleaseData();
    }
    s_BatchThreadID.store(0);
    return nullptr;
}

void DeleteReleasedObjectsNow(DeleteBatch& batch)
{
    for (int i = 0; i < batch.count; ++i)
        DeleteObjectInPlace(batch.objects[i]);
    FENRA_FREE(kMemGarbageCollector, batch.objects);
}
}

void StartBatchDeleteThread()
{
    if (s_Worker != nullptr)
        return;
    // Must be set before Run, since the thread's first steps read s_Worker->stream.
    s_Worker = CreateBatchDeleteWorker(kMemGarbageCollector);
    s_Worker->thread.SetName("BatchDeleteObjects");
    s_Worker->thread.SetPriority(kBatchThreadPriority);
    s_Worker->thread.Run(&BatchDeleteThreadMain, nullptr);
}

void StopBatchDeleteThread()
{
    if (s_Worker == nullptr)
        return;
    s_Worker->stream.WriteValue<int32_t>(0);
    s_Worker->stream.WriteSubmitData();
    // The thread reads from the worker's stream until it exits, so the worker can be deleted only
    // after this wait.
    s_Worker->thread.WaitForExit(true);
    MemLabelId label = s_Worker->label;
    FENRA_DELETE(s_Worker, label);
    s_Worker = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return s_Worker != nullptr;
}

bool IsCurrentThreadBatchDeleteThread()
{
    CurrentThread::ThreadID id = s_BatchThreadID.load();
    return id != 0 && id == CurrentThread::GetID();
}

DeleteBatch CreateDeleteBatch(int count)
{
    DeleteBatch batch;
    // Never 0: a count of 0 in the stream stops the thread.
    batch.capacity = std::clamp(count, 1, kMaxDeleteBatchSize);
    size_t bytes = static_cast<size_t>(batch.capacity) * sizeof(Object*);
    // A nested batch takes heap slots, so committing it does not submit the stream while the outer
    // batch is still being filled or released.
    if (s_Worker == nullptr || s_OpenStreamBatches > 0)
    {
        batch.objects = static_cast<Object**>(FENRA_MALLOC(kMemGarbageCollector, bytes));
        return batch;
    }
    ThreadedStreamBuffer& stream = s_Worker->stream;
    // The final count is not known yet, so the capacity is written; the thread will read that many
    // slots however few get used.
    stream.WriteValue<int32_t>(batch.capacity);
    batch.objects = static_cast<Object**>(stream.GetWriteDataPointer(static_cast<uint32_t>(bytes), sizeof(Object*)));
    batch.inStream = true;
    ++s_OpenStreamBatches;
    return batch;
}

void SubmitDeleteBatch(DeleteBatch& batch)
{
    if (batch.objects == nullptr)
        return;
    {
        ObjectInstanceIDMapLock lock;
        for (int i = 0; i < batch.count; ++i)
        {
            if (batch.objects[i] != nullptr)
                Object::ReleaseInstanceID(*batch.objects[i]);
        }
        // Unused slots hold leftover memory and the thread walks the full capacity: with 3 objects
        // in 256 slots, the other 253 become null here.
        std::fill(batch.objects + batch.count, batch.objects + batch.capacity, nullptr);
    }
    if (batch.inStream)
    {
        // Lowered after the release loop, so batches made by objects being released still find
        // this one open and go to the heap.
        --s_OpenStreamBatches;
        s_Worker->stream.WriteSubmitData();
    }
    else
    {
        DeleteReleasedObjectsNow(batch);
    }
    // Clears the pointer too, which makes a second submit of the same batch return at the null
    // check.
    batch = DeleteBatch{};
}

void AddToDeleteBatch(Object* object, DeleteBatch& batch)
{
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kMakeUnpersistentDestroyFromFile);
    }
    // Also holds for a default-constructed batch (0 of 0): the submit returns at once and a batch
    // of 256 slots takes its place.
    if (batch.count == batch.capacity)
    {
        SubmitDeleteBatch(batch);
        batch = CreateDeleteBatch(kMaxDeleteBatchSize);
    }
    batch.objects[batch.count++] = object;
}

void DeleteObjectsByInstanceID(const int* instanceIDs, size_t count)
{
    size_t next = 0;
    while (next < count)
    {
        // Taking the minimum before the cast keeps a large count within int; 600 ids go out as
        // batches of 256, 256 and 88.
        DeleteBatch batch = CreateDeleteBatch(static_cast<int>(std::min<size_t>(count - next, kMaxDeleteBatchSize)));
        {
            ObjectInstanceIDMapLock lock;
            ObjectInstanceIDMap& map = GetObjectInstanceIDMap();
            for (int i = 0; i < batch.capacity; ++i)
            {
                auto found = map.find(instanceIDs[next + i]);
                // A missing id leaves a null entry instead of closing the gap, so slot i keeps
                // matching id next + i and the batch counts as full.
                batch.objects[i] = found != map.end() ? found->value : nullptr;
            }
        }
        next += static_cast<size_t>(batch.capacity);
        batch.count = batch.capacity;
        SubmitDeleteBatch(batch);
    }
}
