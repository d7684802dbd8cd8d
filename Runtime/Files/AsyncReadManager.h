#pragma once

// Reads file data in the background: one worker thread serves a queue of
// read commands strictly in request order, keeping up to ten files open
// between commands. Any thread may request, wait, read at once or close a
// cached file.

#include <atomic>
#include <cstdint>

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/File.h"

enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,
    kAsyncReadInProgress = 1,
    kAsyncReadFailed = 2,
    kAsyncReadNotRequested = 3,
};

// Owned by the caller; the manager keeps a pointer only while it is queued,
// so a requested command must be waited for before it goes.
struct AsyncReadCommand
{
    AsyncReadCommand() : path(kMemFile) { semaphore.Create(); }
    ~AsyncReadCommand() { semaphore.Destroy(); }
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    core::string path;  // any path the file system serves
    void* buffer = nullptr;  // at least size bytes
    uint64_t size = 0;
    uint64_t offset = 0;
    std::atomic<int32_t> status{kAsyncReadNotRequested};
    // Non-zero: the worker fails the command without reading.
    std::atomic<int32_t> cancelled{0};
    // A thread waits on the semaphore (one at a time); guarded by the manager.
    bool waiting = false;
    PlatformSemaphore semaphore;
};

// The files the worker keeps open, reused across commands; the least
// recently used one is closed when another is needed. Not locked itself.
class OpenFileCache
{
public:
    static constexpr int kSlotCount = 10;

    OpenFileCache();
    ~OpenFileCache() { CloseAll(); }
    OpenFileCache(const OpenFileCache&) = delete;
    OpenFileCache& operator=(const OpenFileCache&) = delete;

    // The open file of the path, opened for reading in the least recently
    // used slot when no slot holds it; null (with an error logged) when it
    // cannot be opened.
    File* GetCachedFile(const core::string& path);
    // Nothing when no slot holds the path.
    void Close(const core::string& path);
    void CloseAll();

private:
    void EmptySlot(int slot);

    File m_Files[kSlotCount];
    core::string m_Paths[kSlotCount];
    uint32_t m_LastUse[kSlotCount];
    uint32_t m_UseCounter;
};

class AsyncReadManager
{
public:
    // Starts the worker thread "AsyncReadManager".
    AsyncReadManager();
    // Stops the worker; commands it has not read fail as cancelled, and
    // their waiters return.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command (in progress until the worker completes it). Once
    // shutdown has begun the command fails at once.
    void Request(AsyncReadCommand& command);
    // Returns when the command is no longer in progress.
    void WaitForCompletion(AsyncReadCommand& command);
    // Reads on the calling thread, whatever the cancelled flag says.
    void ReadNow(AsyncReadCommand& command);
    void CloseCachedFile(const core::string& path);

private:
    static void* WorkerEntry(void* manager);
    void RunWorker();
    // Reads the command's bytes through the open-file cache; done only when
    // every byte was read.
    AsyncReadStatus ReadThroughCache(AsyncReadCommand& command);
    // Stores the final status and wakes the command's waiter.
    void Complete(AsyncReadCommand& command, AsyncReadStatus status);

    dynamic_array<AsyncReadCommand*> m_Queue;
    Mutex m_QueueMutex;  // the queue, every command's status and waiting flag
    bool m_ShuttingDown;
    Thread m_Thread;
    PlatformSemaphore m_Wakeup;  // once per queued command and once at shutdown
    OpenFileCache m_Cache;
    Mutex m_CacheMutex;  // held for the lookup and read of one command
};

// The process-wide manager, made during engine start and destroyed at shutdown.
AsyncReadManager* CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManager();

// The global manager's operations. Without a manager, requests and reads
// fail with an error logged.
void AsyncReadRequest(AsyncReadCommand& command);
void AsyncReadWaitForCompletion(AsyncReadCommand& command);
void AsyncReadNow(AsyncReadCommand& command);
void AsyncReadCloseCachedFile(const core::string& path);
