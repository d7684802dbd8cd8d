/*
 * Serves a byte range of a file to the movie player in chunks, through recycled buffers.
 * VideoDataSource::ReadAt turns a read into loading requests, and AnswerVideoDataRequest fills
 * each one by taking a buffer, reading from the provider under the caller's lock, passing the
 * bytes on and giving the buffer back. Released buffers wait in size buckets, each with its own
 * spin lock, while one shared count tells when the trim timer must start or stop. The timer runs
 * on the main queue and frees buffers that stay idle.
 */
#include "Classes/VideoDataProvider.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Host/MainTaskQueue.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"

namespace
{
constexpr uint64_t kDefaultReadChunk = 4194304;
constexpr uint64_t kDefaultReadLimit = 8388608;
constexpr double kTrimInterval = 1.0;

struct PooledBuffer
{
    void* buffer;
    int32_t age;
};

struct ReadBufferBucket
{
    std::atomic<int32_t> lock{0};
    std::deque<PooledBuffer> entries;

    void Take()
    {
        int32_t expected = 0;
        // A failed exchange writes the current value into expected, so it must be set back to 0,
        // or the next try could succeed on a lock that is already taken. Acquire here pairs with
        // the release in Give.
        while (!lock.compare_exchange_weak(expected, 1, std::memory_order_acquire))
        {
            expected = 0;
            std::this_thread::yield();
        }
    }
    void Give() { lock.store(0, std::memory_order_release); }
};

struct ReadBufferBuckets
{
    ReadBufferBucket buckets[kReadBufferBucketCount];
};
ReadBufferBuckets* s_Pool = nullptr;
ReadBufferBucket* s_Buckets = nullptr;
std::atomic<int32_t> s_PooledCount{0};
std::mutex s_TimerLock;
bool s_TimerRunning = false;
// Each timer start has its own generation, so that a stopped timer's queued tick does nothing.
uint64_t s_TimerGeneration = 0;

uint64_t BucketBytes(int bucket)
{
    return uint64_t(1) << (bucket + 17);
}

void CreateBuckets(void*)
{
    s_Pool = FENRA_NEW_ALIGNED(ReadBufferBuckets, kMemVideo, 16)();
    s_Buckets = s_Pool->buckets;
}

void DestroyBuckets(void*)
{
    if (s_Buckets == nullptr)
        return;
    // Entries hold raw pointers, so their buffers must be freed before the buckets go. A buffer
    // still in use is freed later by ReleaseReadBuffer, which finds s_Buckets null.
    for (int i = 0; i < kReadBufferBucketCount; ++i)
        for (const PooledBuffer& entry : s_Buckets[i].entries)
            FENRA_FREE(kMemVideo, entry.buffer);
    FENRA_DELETE(s_Pool, kMemVideo);
    s_Pool = nullptr;
    s_Buckets = nullptr;
    s_PooledCount = 0;
}
RegisterRuntimeInitializeAndCleanup s_ReadBufferPool(&CreateBuckets, &DestroyBuckets);

void TimerTick(uint64_t generation)
{
    {
        std::lock_guard<std::mutex> lock(s_TimerLock);
        if (!s_TimerRunning || generation != s_TimerGeneration)
            return;
    }
    // The timer lock is not held here, because TrimReadBuffers can call UpdateTrimTimer, which
    // takes the same non-recursive mutex. The state is therefore checked again afterwards: if the
    // trim emptied the pool, the timer has stopped and no further tick is queued.
    TrimReadBuffers();
    std::lock_guard<std::mutex> lock(s_TimerLock);
    if (s_TimerRunning && generation == s_TimerGeneration)
        PlatformHost::DispatchOnMainQueueAfter(kTrimInterval, [generation] { TimerTick(generation); });
}
} // namespace

// The provider -----------------------------------------------------------------------------------

VideoDataFileProvider::~VideoDataFileProvider()
{
    CloseFile();
}

// Leaves m_File null, which the other methods take to mean that nothing is open. Init also uses it
// to drop a file that failed to open.
void VideoDataFileProvider::CloseFile()
{
    if (m_File == nullptr)
        return;
    m_File->Close();
    FENRA_DELETE(m_File, kMemVideo);
    m_File = nullptr;
}

bool VideoDataFileProvider::Init(const char* path, uint64_t offset, uint64_t size)
{
    CloseFile();
    m_Size = 0;
    m_File = FENRA_NEW(File, kMemVideo)();
    const core::string absolute = PathToAbsolutePath(core::string(path));
    if (!m_File->Open(absolute, kFilePermissionRead))
    {
        CloseFile();
        return false;
    }
    if (size == 0)
    {
        const uint64_t length = m_File->GetFileLength();
        // A file of 1000 bytes with offset 300 gives a range of 700; an offset past the end gives
        // 0 instead of wrapping around.
        size = length > offset ? length - offset : 0;
    }
    m_Size = size;
    m_Offset = offset;
    m_Path = absolute;
    // Needs m_Offset to be set already, since Seek adds it.
    Seek(0);
    return true;
}

uint64_t VideoDataFileProvider::Read(uint64_t count, void* buffer)
{
    if (m_File == nullptr)
        return 0;
    return ReadAt(GetPosition(), count, buffer);
}

uint64_t VideoDataFileProvider::ReadAt(uint64_t position, uint64_t count, void* buffer)
{
    if (m_File == nullptr || position >= m_Size)
        return 0;
    // The test above keeps the subtraction from wrapping. With a range of 700, a read of 4096 at
    // position 600 asks the file for 100 bytes.
    return m_File->ReadAt(m_Offset + position, buffer, std::min(m_Size - position, count));
}

bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (m_File == nullptr)
        return false;
    // The position lives in the File: a read of no bytes is used to move it, and Read later starts
    // from there. A position past the range is accepted, and the next Read then returns 0.
    m_File->ReadAt(m_Offset + position, nullptr, 0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition()
{
    if (m_File == nullptr)
        return 0;
    const uint64_t position = m_File->GetPosition();
    // A file position before the range counts as 0, as the unsigned difference would wrap.
    return position > m_Offset ? position - m_Offset : 0;
}

// The read buffer pool ---------------------------------------------------------------------------

int ReadBufferBucketOf(uint64_t size)
{
    // floor(log2(size - 1)) - 16, at least 0; sizes of 0 and 1 have no logarithm and take bucket 0.
    if (size <= 2)
        return 0;
    int log2 = 0;
    // Taking size - 1 keeps an exact power of two in its own bucket: 131072 gives 16 and bucket 0,
    // 131073 gives 17 and bucket 1. The default chunk of 4194304 gives 21 and bucket 5, whose
    // buffers are exactly that long.
    for (uint64_t value = size - 1; value > 1; value >>= 1)
        ++log2;
    return std::clamp(log2 - 16, 0, kReadBufferBucketCount - 1);
}

void* AcquireReadBuffer(uint64_t size)
{
    const int index = ReadBufferBucketOf(size);
    if (s_Buckets != nullptr)
    {
        ReadBufferBucket& bucket = s_Buckets[index];
        bucket.Take();
        if (!bucket.entries.empty())
        {
            // The newest buffer is reused first, so the ones at the front keep ageing until the
            // trim takes them.
            void* buffer = bucket.entries.back().buffer;
            bucket.entries.pop_back();
            s_PooledCount.fetch_sub(1);
            bucket.Give();
            return buffer;
        }
        bucket.Give();
    }
    // Allocates the bucket's full size, not the requested one, so that buffers of one bucket are
    // interchangeable.
    return FENRA_MALLOC_ALIGNED(kMemVideo, BucketBytes(index), 16);
}

// The size picks the bucket, so it must not be larger than the one the buffer was acquired for;
// otherwise a later taker would get a buffer shorter than its bucket promises.
void ReleaseReadBuffer(void* buffer, uint64_t size)
{
    if (buffer == nullptr)
        return;
    if (s_Buckets == nullptr)
    {
        FENRA_FREE(kMemVideo, buffer);
        return;
    }
    ReadBufferBucket& bucket = s_Buckets[ReadBufferBucketOf(size)];
    bucket.Take();
    bucket.entries.push_back({buffer, 0});
    bucket.Give();
    // The count is raised after the bucket is unlocked, so another thread may take the buffer
    // first and bring the count to -1 for a moment. UpdateTrimTimer therefore tests for <= 0.
    if (s_PooledCount.fetch_add(1) + 1 == 1)
        UpdateTrimTimer();
}

void UpdateTrimTimer()
{
    std::lock_guard<std::mutex> lock(s_TimerLock);
    const int32_t pooled = s_PooledCount.load();
    if (pooled <= 0 && s_TimerRunning)
    {
        s_TimerRunning = false;
        // If generation 5 is stopped, this makes it 6 and a restart makes it 7, so a tick still
        // queued for 5 matches neither.
        ++s_TimerGeneration;
    }
    else if (pooled > 0 && !s_TimerRunning)
    {
        s_TimerRunning = true;
        const uint64_t generation = ++s_TimerGeneration;
        // It fires at once, then every second.
        PlatformHost::DispatchOnMainQueue([generation] { TimerTick(generation); });
    }
}

void TrimReadBuffers()
{
    if (s_Buckets == nullptr)
        return;
    for (int i = 0; i < kReadBufferBucketCount; ++i)
    {
        ReadBufferBucket& bucket = s_Buckets[i];
        std::vector<void*> collected;
        bucket.Take();
        if (bucket.entries.empty())
        {
            bucket.Give();
            continue;
        }
        // Entries run from oldest to newest, and the first goes once its age exceeds max(k, 1),
        // with k rising for each one taken. A lone buffer has k = 9 and goes on the 11th tick that
        // sees it, at age 10. With 12 buffers k starts at -2, so an age of 2 is enough for the
        // first four.
        int k = 10 - int(bucket.entries.size());
        size_t taken = 0;
        while (taken < bucket.entries.size() && bucket.entries[taken].age > std::max(k, 1))
        {
            collected.push_back(bucket.entries[taken].buffer);
            s_PooledCount.fetch_sub(1);
            ++taken;
            ++k;
        }
        bucket.entries.erase(bucket.entries.begin(), bucket.entries.begin() + std::ptrdiff_t(taken));
        for (PooledBuffer& entry : bucket.entries)
            ++entry.age;
        bucket.Give();
        // Freed after the bucket is unlocked, so threads spinning on it do not wait for the
        // allocator.
        for (void* buffer : collected)
            FENRA_FREE(kMemVideo, buffer);
    }
    if (s_PooledCount.load() == 0)
        UpdateTrimTimer();
}

int GetPooledReadBufferCount()
{
    return s_PooledCount.load();
}

int GetPooledReadBufferCount(int bucket)
{
    if (s_Buckets == nullptr || bucket < 0 || bucket >= kReadBufferBucketCount)
        return 0;
    s_Buckets[bucket].Take();
    const int count = int(s_Buckets[bucket].entries.size());
    s_Buckets[bucket].Give();
    return count;
}

bool IsReadBufferTrimTimerRunning()
{
    std::lock_guard<std::mutex> lock(s_TimerLock);
    return s_TimerRunning;
}

// Loading requests -------------------------------------------------------------------------------

bool AnswerVideoDataRequest(const char* scheme, VideoDataProvider& provider, SimpleLock& lock,
                            uint64_t readChunkSize, VideoDataRequest& request)
{
    if (scheme == nullptr || std::strcmp(scheme, kVideoDataScheme) != 0)
        return false;
    if (request.wantsContentInformation)
    {
        request.contentType = "public.mpeg-4";
        request.contentLength = provider.GetSize();
        request.byteRangeAccessSupported = true;
    }
    if (!request.wantsData)
        return true;
    uint64_t remaining = request.length;
    uint64_t position = request.offset;
    const uint64_t chunk = readChunkSize != 0 ? readChunkSize : kDefaultReadChunk;
    const uint64_t limit = readChunkSize != 0 ? 8 * readChunkSize : kDefaultReadLimit;
    do
    {
        const uint64_t wanted = std::min(chunk, remaining);
        void* buffer = AcquireReadBuffer(wanted);
        // Only the read is locked; the respond callback and the pool run outside the lock.
        lock.Lock();
        const uint64_t got = provider.ReadAt(position, wanted, buffer);
        lock.Unlock();
        // Chunks passed to respond before this failure stay delivered. A request of length 0 does
        // not fail here: it gets one empty response and finishes.
        if (got == 0 && wanted != 0)
        {
            ReleaseReadBuffer(buffer, got);
            return false;
        }
        if (request.respond != nullptr)
            request.respond(buffer, got, request.context);
        // The response's data goes, and with it the buffer.
        ReleaseReadBuffer(buffer, got);
        if (got == remaining || request.cancelled.load())
            break;
        remaining -= got;
        position += got;
    } while (request.length - remaining < limit);
    // Finished can still mean partly served. With the default sizes, a request for 10000000 bytes
    // stops after two chunks of 4194304, leaving 1611392 for the next request.
    request.finished = true;
    return true;
}

namespace
{
struct CopyTarget
{
    uint8_t* to;
    uint64_t copied;
};

void CopyChunk(const void* bytes, uint64_t count, void* context)
{
    auto* target = static_cast<CopyTarget*>(context);
    std::memcpy(target->to + target->copied, bytes, count);
    target->copied += count;
}
} // namespace

uint64_t VideoDataSource::ReadAt(uint64_t position, uint64_t count, void* buffer)
{
    // The player asks again for what a request did not deliver.
    CopyTarget target{static_cast<uint8_t*>(buffer), 0};
    while (target.copied < count)
    {
        VideoDataRequest request;
        request.offset = position + target.copied;
        request.length = count - target.copied;
        request.respond = &CopyChunk;
        request.context = &target;
        const uint64_t before = target.copied;
        // A failed request ends the loop, but chunks it copied before failing still count in the
        // result. The second test stops a request that succeeds without delivering bytes from
        // repeating forever.
        if (!AnswerVideoDataRequest(kVideoDataScheme, m_Provider, m_Lock, m_ReadChunkSize.load(), request) ||
            target.copied == before)
            break;
    }
    return target.copied;
}
