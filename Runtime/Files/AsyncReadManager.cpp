/*
 * Reads byte ranges of files into caller-owned commands, either on a worker thread or at once on
 * the calling thread. Request queues a pointer and wakes the worker, which takes the whole queue
 * as a batch, reads through a small cache of open files and reports through Complete. One mutex
 * guards the queue and the handover to waiters, another the file cache, which both kinds of read
 * share. The free functions at the end forward to a single global manager and handle its absence.
 */
#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr size_t kQueueCapacity = 16;

AsyncReadManager* s_AsyncReadManager = nullptr;

void FailWithoutManager(AsyncReadCommand& command)
{
    ErrorString(FormatString("Read of %s requested without an async read manager", command.path.c_str()));
    command.status = kAsyncReadFailed;
}
}

// An empty path marks a free slot, and its last use of 0 makes it the first choice for reuse.
OpenFileCache::OpenFileCache() : m_UseCounter(0)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        m_Paths[slot] = core::string(kMemFile);
        m_LastUse[slot] = 0;
    }
}

void OpenFileCache::EmptySlot(int slot)
{
    m_Files[slot].Close();
    m_Paths[slot].clear();
    m_LastUse[slot] = 0;
}

File* OpenFileCache::GetCachedFile(const core::string& path)
{
    // Raised before use, so a slot in use has a stamp above the 0 of an empty one.
    ++m_UseCounter;
    int oldest = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (!m_Paths[slot].empty() && m_Paths[slot] == path)
        {
            m_LastUse[slot] = m_UseCounter;
            return &m_Files[slot];
        }
        // Finds the least recently used slot along the way: with stamps 5, 0 and 3 the second one
        // is taken. On a tie the lower slot wins.
        if (m_LastUse[slot] < m_LastUse[oldest])
            oldest = slot;
    }

    EmptySlot(oldest);
    if (!m_Files[oldest].Open(path, kFilePermissionRead))
    {
        ErrorString(FormatString("Could not open file %s for read", path.c_str()));
        // Leaves the slot free after a failed open, so the next request for the path tries to open
        // it again.
        EmptySlot(oldest);
        return nullptr;
    }
    m_LastUse[oldest] = m_UseCounter;
    m_Paths[oldest] = path;
    return &m_Files[oldest];
}

void OpenFileCache::Close(const core::string& path)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (!m_Paths[slot].empty() && m_Paths[slot] == path)
            EmptySlot(slot);
    }
}

void OpenFileCache::CloseAll()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        EmptySlot(slot);
}

// The thread starts last because the worker uses the queue and the wakeup semaphore right away.
AsyncReadManager::AsyncReadManager() : m_Queue(kMemFile), m_ShuttingDown(false)
{
    m_Queue.reserve(kQueueCapacity);
    m_Wakeup.Create();
    m_Thread.SetName("AsyncReadManager");
    m_Thread.Run(&AsyncReadManager::WorkerEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    // Once a request is refused, the worker is told to quit.
    m_Thread.SignalQuit();
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_ShuttingDown = true;
    }
    // The worker may be asleep on the semaphore and looks at the quit signal only when it wakes,
    // so without this the wait for its exit could last forever.
    m_Wakeup.Signal();
    m_Thread.WaitForExit(false);

    // What the worker did not take is never read: its waiters must not block forever.
    dynamic_array<AsyncReadCommand*> leftovers(kMemFile);
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Swapped out under the lock but completed outside it, because Complete locks the same
        // mutex itself.
        leftovers.swap(m_Queue);
    }
    for (AsyncReadCommand* command : leftovers)
        Complete(*command, kAsyncReadFailed);

    Mutex::AutoLock lock(m_CacheMutex);
    m_Cache.CloseAll();
    m_Wakeup.Destroy();
}

void* AsyncReadManager::WorkerEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->RunWorker();
    return nullptr;
}

void AsyncReadManager::RunWorker()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(kQueueCapacity);
    while (!m_Thread.IsQuitSignaled())
    {
        m_Wakeup.WaitForSignal();
        {
            // The lock covers only the copying, so requests can be queued while files are being
            // read. One wakeup may drain several requests; the later wakeups then find an empty
            // queue and do nothing.
            Mutex::AutoLock lock(m_QueueMutex);
            batch.assign(m_Queue.begin(), m_Queue.end());
            m_Queue.clear();
        }
        for (AsyncReadCommand* command : batch)
        {
            // Once told to quit, the worker reads nothing more.
            if (command->cancelled != 0 || m_Thread.IsQuitSignaled())
                Complete(*command, kAsyncReadFailed);
            else
                Complete(*command, ReadThroughCache(*command));
        }
        batch.clear();
    }
}

AsyncReadStatus AsyncReadManager::ReadThroughCache(AsyncReadCommand& command)
{
    // Held during the read as well: the File belongs to a cache slot that another thread could
    // otherwise close or reuse. An immediate read therefore waits for one in progress on the
    // worker.
    Mutex::AutoLock lock(m_CacheMutex);
    File* file = m_Cache.GetCachedFile(command.path);
    if (file == nullptr)
        return kAsyncReadFailed;
    // A read that returns fewer bytes than asked for, as at the end of the file, counts as failed.
    return file->ReadAt(command.offset, command.buffer, command.size) == command.size ? kAsyncReadDone : kAsyncReadFailed;
}

void AsyncReadManager::Complete(AsyncReadCommand& command, AsyncReadStatus status)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // The completer clears the flag: a woken waiter never touches the manager
    // again, which may be gone by then when it completed the command at shutdown.
    const bool waiterBlocked = command.waiting;
    command.waiting = false;
    command.status = status;
    // Without a blocked waiter the status is the last touch: an owner that
    // sees it may let the command go at once.
    if (waiterBlocked)
        command.semaphore.Signal();
}

// Only the address is queued, so the command and its buffer must stay alive until the status
// leaves "in progress".
void AsyncReadManager::Request(AsyncReadCommand& command)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_ShuttingDown)
        {
            ErrorString(FormatString("Read of %s requested while the async read manager shuts down", command.path.c_str()));
            command.status = kAsyncReadFailed;
            return;
        }
        // Set before the command enters the queue and under the same lock, so it cannot overwrite
        // the result of a quick completion.
        command.status = kAsyncReadInProgress;
        m_Queue.push_back(&command);
    }
    m_Wakeup.Signal();
}

void AsyncReadManager::WaitForCompletion(AsyncReadCommand& command)
{
    if (command.status != kAsyncReadInProgress)
        return;
    m_QueueMutex.Lock();
    // Checked again under the lock that Complete takes. Otherwise the command could complete
    // between the first check and setting "waiting", and nobody would signal the semaphore.
    if (command.status != kAsyncReadInProgress)
    {
        m_QueueMutex.Unlock();
        return;
    }
    command.waiting = true;
    m_QueueMutex.Unlock();
    command.semaphore.WaitForSignal();
}

// Bypasses the queue and does not look at "cancelled"; the status is final when the call returns.
void AsyncReadManager::ReadNow(AsyncReadCommand& command)
{
    command.status = ReadThroughCache(command);
}

void AsyncReadManager::CloseCachedFile(const core::string& path)
{
    Mutex::AutoLock lock(m_CacheMutex);
    m_Cache.Close(path);
}

AsyncReadManager* CreateAsyncReadManager()
{
    if (s_AsyncReadManager != nullptr)
    {
        ErrorString("The async read manager exists already");
        return s_AsyncReadManager;
    }
    s_AsyncReadManager = FENRA_NEW(AsyncReadManager, kMemFile)();
    return s_AsyncReadManager;
}

void DestroyAsyncReadManager()
{
    // The pointer is cleared only after the destructor has run, so a request made during shutdown
    // still reaches the manager, which refuses it and marks it failed.
    FENRA_DELETE(s_AsyncReadManager, kMemFile);
    s_AsyncReadManager = nullptr;
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_AsyncReadManager;
}

void AsyncReadRequest(AsyncReadCommand& command)
{
    if (s_AsyncReadManager == nullptr)
        return FailWithoutManager(command);
    s_AsyncReadManager->Request(command);
}

void AsyncReadWaitForCompletion(AsyncReadCommand& command)
{
    // Without a manager there is nothing to wait for: AsyncReadRequest has then failed the command
    // already, and the destructor completes what was still queued.
    if (s_AsyncReadManager != nullptr)
        s_AsyncReadManager->WaitForCompletion(command);
}

void AsyncReadNow(AsyncReadCommand& command)
{
    if (s_AsyncReadManager == nullptr)
        return FailWithoutManager(command);
    s_AsyncReadManager->ReadNow(command);
}

void AsyncReadCloseCachedFile(const core::string& path)
{
    if (s_AsyncReadManager != nullptr)
        s_AsyncReadManager->CloseCachedFile(path);
}
