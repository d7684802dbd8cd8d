#pragma once

// A movie that lies inside a larger local file (a byte range of a data file)
// is served to the host's movie player by the media loader itself: the range
// is wrapped in a media data provider, and the player's loading requests are
// answered with bytes read from it into buffers of a small process-wide pool
// that recycles them by size class and frees idle ones on a one-second timer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Host/PlatformSemaphore.h"
#include "Platform/MediaKit/MediaAsset.h"
#include "Runtime/Core/Containers/String.h"

class File;

// The URL scheme of movies served from a data provider.
inline constexpr const char* kVideoDataScheme = "fenravideo";

class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    virtual bool Init(const char* path, uint64_t offset, uint64_t size) = 0;
    // Bytes read at the current range position.
    virtual uint64_t Read(uint64_t count, void* buffer) = 0;
    virtual uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() = 0;
    virtual uint64_t GetPosition() = 0;
};

// A range of a local file, read through the engine's file system.
class VideoDataFileProvider : public VideoDataProvider
{
public:
    VideoDataFileProvider() = default;
    ~VideoDataFileProvider() override;
    // A size of 0 covers the file from the offset to its end.
    bool Init(const char* path, uint64_t offset, uint64_t size) override;
    uint64_t Read(uint64_t count, void* buffer) override;
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override;
    bool Seek(uint64_t position) override;
    uint64_t GetSize() override { return m_Size; }
    uint64_t GetPosition() override;
    const core::string& GetPath() const { return m_Path; }

private:
    void CloseFile();

    File* m_File = nullptr;
    core::string m_Path;
    uint64_t m_Size = 0;
    uint64_t m_Offset = 0;
};

// A counter and a semaphore: the taker that finds the count above 0 waits.
class SimpleLock
{
public:
    SimpleLock() { m_Semaphore.Create(); }
    ~SimpleLock() { m_Semaphore.Destroy(); }
    SimpleLock(const SimpleLock&) = delete;
    SimpleLock& operator=(const SimpleLock&) = delete;
    void Lock()
    {
        if (m_Count.fetch_add(1) > 0)
            m_Semaphore.WaitForSignal();
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1) > 1)
            m_Semaphore.Signal();
    }

private:
    std::atomic<int32_t> m_Count{0};
    PlatformSemaphore m_Semaphore;
};

// The read buffer pool: 8 buckets of 2^(i+17) bytes (131072 to 16777216).
inline constexpr int kReadBufferBucketCount = 8;
// The bucket of a request's size; a size of 0 or 1 takes bucket 0.
int ReadBufferBucketOf(uint64_t size);
void* AcquireReadBuffer(uint64_t size);
void ReleaseReadBuffer(void* buffer, uint64_t size);
// Starts the trim timer while buffers are pooled, stops it once none are.
void UpdateTrimTimer();
// The timer's step: each bucket's oldest idle buffers go, the more the fuller it is.
void TrimReadBuffers();
int GetPooledReadBufferCount();
int GetPooledReadBufferCount(int bucket);
bool IsReadBufferTrimTimerRunning();

// The bytes the host's movie player reads through the custom scheme: a provider's range in chunks of the
// loader's read chunk size (4194304 bytes when 0), at most eight chunks (8388608 bytes when 0) a request,
// each into a pooled buffer, with the provider's reads serialised by the lock.
class VideoDataSource : public media::ByteSource
{
public:
    VideoDataSource(VideoDataProvider& provider, SimpleLock& lock, const std::atomic<uint64_t>& readChunkSize)
        : m_Provider(provider), m_Lock(lock), m_ReadChunkSize(readChunkSize)
    {
    }
    uint64_t Size() override { return m_Provider.GetSize(); }
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override;

private:
    VideoDataProvider& m_Provider;
    SimpleLock& m_Lock;
    const std::atomic<uint64_t>& m_ReadChunkSize;
};

// The answer to one loading request of the player: the bytes of [offset, offset + length) it got, in
// chunks, each taken from the pool and given back once copied; stops after eight chunks (the player
// asks again for the rest), at a cancellation after the chunk in progress, or when a read gives nothing.
struct VideoDataRequest
{
    // The content information, filled when asked for: "public.mpeg-4", the provider's size, byte ranges.
    bool wantsContentInformation = false;
    std::string contentType;
    uint64_t contentLength = 0;
    bool byteRangeAccessSupported = false;
    // No data request: only the content information is asked for.
    bool wantsData = true;
    uint64_t offset = 0;
    uint64_t length = 0;
    std::atomic<bool> cancelled{false};
    // Called with each chunk as it is read.
    void (*respond)(const void* bytes, uint64_t count, void* context) = nullptr;
    void* context = nullptr;
    bool finished = false;
};
// False (the request left unfinished) when a read of a non-empty chunk gave no bytes, or for another scheme.
bool AnswerVideoDataRequest(const char* scheme, VideoDataProvider& provider, SimpleLock& lock,
                            uint64_t readChunkSize, VideoDataRequest& request);
