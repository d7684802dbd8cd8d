#pragma once

// The producer side of the asynchronous texture upload: a texture whose
// pixels lie in a stream file fills an upload request, queues it at the one
// manager and keeps the request with its ticket, which tells later whether
// the request has been completed. Requests and queue nodes come from
// lock-free pools; producers on any thread acquire and queue without a lock.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Graphics/TextureFormat.h"

class Object;
class Texture;

// Bits of AsyncUploadRequest::settings.
enum AsyncUploadSettingsBits : uint32_t
{
    kUploadSettingsMipCountShift = 0,   // 8 bits
    kUploadSettingsAnisoShift = 8,      // 6 bits
    kUploadSettingsDimensionShift = 14, // 4 bits
    kUploadSettingsUsageShift = 18,     // 4 bits, m_LightmapFormat
    kUploadSettingsFilterShift = 22,    // 3 bits
    kUploadSettingsWrapUShift = 25,     // 2 bits each
    kUploadSettingsWrapVShift = 27,
    kUploadSettingsWrapWShift = 29,
};

// Bits of AsyncUploadRequest::flags.
enum AsyncUploadFlags : uint8_t
{
    kUploadColorSpaceMask = 0x3,
    // An upload image and an unscaled image are derived from the data.
    kUploadDerivedImages = 1u << 2,
    // The unscaled copy goes to the second texture id.
    kUploadUnscaledCopy = 1u << 3,
    kUploadHasMipMaps = 1u << 4,
    kUploadDownscaleFallback = 1u << 5,
};

// One image the upload derives from the data.
struct AsyncUploadImage
{
    uint8_t* data = nullptr;
    uint64_t imageSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    TextureFormat format = kTexFormatNone;
};

struct AsyncUploadRequest
{
    // The request pool's link.
    LockFreeNode link;
    int32_t textureID = 0;
    // Receives the unscaled copy.
    int32_t secondTextureID = 0;
    // One image with all its mips as stored in the stream (the decrunched size once decrunched).
    uint64_t dataSize = 0;
    // One cube face after decrunching.
    uint64_t faceSize = 0;
    uint64_t sliceDataSize = 0;
    int32_t imageCount = 0;
    int32_t cubeCount = 0;
    // Level 0 of the data to upload.
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    // The texture's data size when the request was made.
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    int32_t uploadFlags = 0;
    float mipBias = 0.0f;
    TextureFormat format = kTexFormatNone;
    TextureFormat forcedFallbackFormat = kTexFormatNone;
    // AsyncUploadSettingsBits.
    uint32_t settings = 0;
    // AsyncUploadFlags.
    uint8_t flags = 0;
    // Into the ring buffer.
    uint8_t* data = nullptr;
    // Owned by the request, freed after the upload.
    uint8_t* decrunchedData = nullptr;
    AsyncUploadImage unscaledImage;
    AsyncUploadImage uploadImage;
    Texture* texture = nullptr;
    uint64_t fileOffset = 0;
    // 1 when new, advanced each time the request completes; the value at
    // queueing is the ticket.
    std::atomic<uint32_t> generation{1};
    uint32_t reservedRingBytes = 0;
    int32_t requestKind = 0;
    JobFence jobFence = {};
    core::string filePath{kMemString};
    core::string textureName{kMemString};
    // 0 none, 1 derived-image job scheduled, 2 decrunch job scheduled.
    uint8_t jobState = 0;

    void SetSettingsField(int shift, uint32_t bits, uint32_t value)
    {
        const uint32_t mask = ((1u << bits) - 1u) << shift;
        settings = (settings & ~mask) | ((value << shift) & mask);
    }
    uint32_t GetSettingsField(int shift, uint32_t bits) const { return (settings >> shift) & ((1u << bits) - 1u); }
};

struct AsyncUploadTicket
{
    AsyncUploadRequest* request = nullptr;
    uint32_t ticket = 0;
};

class AsyncUploadManager
{
public:
    static constexpr int kInitialPoolSize = 32;

    explicit AsyncUploadManager(MemLabelId label);
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // A request from the pool, or a new one when the pool is empty.
    AsyncUploadRequest* AcquireRequest();
    // Puts the request on the new-request queue; any thread.
    AsyncUploadTicket QueueRequest(AsyncUploadRequest* request);
    static bool IsRequestDone(const AsyncUploadRequest* request, uint32_t ticket)
    {
        return request->generation.load(std::memory_order_acquire) != ticket;
    }
    // The request and ticket a texture holds; none for other objects.
    static AsyncUploadTicket GetTextureRequest(const Object* object);

    // The consumer side: the oldest queued request, or null.
    AsyncUploadRequest* DequeueRequest();
    // Marks the request done (uploaded or its read failed) and returns it to the pool.
    void CompleteRequest(AsyncUploadRequest* request);

    uint32_t GetQueuedCount() const { return m_QueuedCount.load(std::memory_order_relaxed); }
    // Items in the request pool (walks it; tests).
    int CountPooledRequests() const;

private:
    AsyncUploadRequest* NewRequest();
    LockFreeQueueNode* AcquireNode();

    std::atomic<uint32_t> m_QueuedCount{0};
    LockFreeQueue* m_NewRequests = nullptr;
    LockFreeStack* m_NodePool = nullptr;
    LockFreeStack* m_RequestPool = nullptr;
};

// The manager; null outside the runtime's lifetime.
AsyncUploadManager* GetAsyncUploadManagerPtr();
AsyncUploadManager& GetAsyncUploadManager();
