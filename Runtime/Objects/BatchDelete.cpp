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

struct BatchDeleteState
{
    BatchDeleteState() : stream(ThreadedStreamBuffer::kModeThreaded, kStreamSize, kMemGarbageCollector) {}

    Thread thread;
    ThreadedStreamBuffer stream;
};

BatchDeleteState* s_State = nullptr;
// Stream batches reserved and not yet committed (0 or 1).
int s_OpenStreamBatches = 0;
std::atomic<CurrentThread::ThreadID> s_BatchThreadID{0};

void* BatchDeleteThreadMain(void*)
{
    s_BatchThreadID.store(CurrentThread::GetID());
    ThreadedStreamBuffer& stream = s_State->stream;
    for (;;)
    {
        int32_t count = 0;
        if (!stream.ReadValue(count) || count <= 0)
            break;
        const void* data = stream.GetReadDataPointer(static_cast<uint32_t>(count) * sizeof(Object*), sizeof(Object*));
        if (data == nullptr)
            break;
        Object* const* objects = static_cast<Object* const*>(data);
        for (int32_t i = 0; i < count; ++i)
            DeleteObjectInPlace(objects[i]);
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
    if (s_State != nullptr)
        return;
    s_State = FENRA_NEW(BatchDeleteState, kMemGarbageCollector)();
    s_State->thread.SetName("BatchDeleteObjects");
    s_State->thread.SetPriority(kBatchThreadPriority);
    s_State->thread.Run(&BatchDeleteThreadMain, nullptr);
}

void StopBatchDeleteThread()
{
    if (s_State == nullptr)
        return;
    s_State->stream.WriteValue<int32_t>(0);
    s_State->stream.WriteSubmitData();
    s_State->thread.WaitForExit(true);
    FENRA_DELETE(s_State, kMemGarbageCollector);
    s_State = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return s_State != nullptr;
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
    if (s_State == nullptr || s_OpenStreamBatches > 0)
    {
        batch.objects = static_cast<Object**>(FENRA_MALLOC(kMemGarbageCollector, bytes));
        return batch;
    }
    ThreadedStreamBuffer& stream = s_State->stream;
    stream.WriteValue<int32_t>(batch.capacity);
    batch.objects = static_cast<Object**>(stream.GetWriteDataPointer(static_cast<uint32_t>(bytes), sizeof(Object*)));
    batch.inStream = true;
    ++s_OpenStreamBatches;
    return batch;
}

void CommitDeleteBatch(DeleteBatch& batch)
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
        std::fill(batch.objects + batch.count, batch.objects + batch.capacity, nullptr);
    }
    if (batch.inStream)
    {
        --s_OpenStreamBatches;
        s_State->stream.WriteSubmitData();
    }
    else
    {
        DeleteReleasedObjectsNow(batch);
    }
    batch = DeleteBatch{};
}

void AddToDeleteBatch(Object* object, DeleteBatch& batch)
{
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kMakeUnpersistentDestroyFromFile);
    }
    if (batch.count == batch.capacity)
    {
        CommitDeleteBatch(batch);
        batch = CreateDeleteBatch(kMaxDeleteBatchSize);
    }
    batch.objects[batch.count++] = object;
}

void DeleteObjectsByInstanceID(const int* instanceIDs, size_t count)
{
    size_t next = 0;
    while (next < count)
    {
        DeleteBatch batch = CreateDeleteBatch(static_cast<int>(std::min<size_t>(count - next, kMaxDeleteBatchSize)));
        {
            ObjectInstanceIDMapLock lock;
            ObjectInstanceIDMap& map = GetObjectInstanceIDMap();
            for (int i = 0; i < batch.capacity; ++i)
            {
                auto found = map.find(instanceIDs[next + i]);
                batch.objects[i] = found != map.end() ? found->value : nullptr;
            }
        }
        next += static_cast<size_t>(batch.capacity);
        batch.count = batch.capacity;
        CommitDeleteBatch(batch);
    }
}
