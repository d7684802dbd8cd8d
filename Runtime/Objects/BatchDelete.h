#pragma once

// Two-phase deletion of objects. On the main thread an object is released
// (listeners told, removed from the instance-id map, CleanupBeforeDestroy,
// managed wrapper cut), so that nothing can find it any more; its destructor
// and the freeing of its memory then run on the "BatchDeleteObjects" thread,
// in submission order, in batches of at most kMaxDeleteBatchSize objects.
//
// Because destructors run there, no object destructor may touch graphics,
// audio, managed or main-thread-only state: such work belongs in
// CleanupBeforeDestroy, and device resources go through the deferred release
// queue.
//
// While the thread is not running (before engine start-up, after shutdown,
// in tools), and for a batch made while another one is still open (a release
// that deletes further objects), a committed batch is deleted at once on the
// committing thread: the thread must never see a batch whose objects are
// still being released.

#include <cstddef>
#include <cstdint>

class Object;

inline constexpr int kMaxDeleteBatchSize = 256;

// A batch being filled on the main thread.
struct DeleteBatch
{
    int capacity = 0;
    int count = 0;
    Object** objects = nullptr;
    // The slots are reserved in the thread's stream rather than on the heap.
    bool inStream = false;
};

// Once while the engine initialises / when it shuts down. Stopping deletes
// every batch still queued before the thread exits.
void StartBatchDeleteThread();
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();
// Whether the caller is the batch thread (destructors may ask).
bool IsCurrentThreadBatchDeleteThread();

// A batch of min(count, kMaxDeleteBatchSize) slots (at least one), none used yet.
// Every batch made must be committed.
DeleteBatch CreateDeleteBatch(int count);
// Appends the object, committing the batch and starting another one when full.
// A persistent object is first untied from its file.
void AddToDeleteBatch(Object* object, DeleteBatch& batch);
// Releases the batch's objects under the instance-id map lock, then hands the
// batch to the thread. The batch must not be used afterwards.
void SubmitDeleteBatch(DeleteBatch& batch);
// Deletes the live objects among the ids; ids without an object are skipped.
void DeleteObjectsByInstanceID(const int* instanceIDs, size_t count);
