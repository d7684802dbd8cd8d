#pragma once

// The asynchronous texture upload. Producer side: a texture whose pixels lie
// in a stream file fills an upload request, queues it at the one manager and
// keeps the request with its ticket, which tells later whether the request
// has been completed. Requests and queue nodes come from lock-free pools;
// producers on any thread acquire and queue without a lock. Consumer side
// (Step, on the thread that runs device commands): requests are read into a
// ring buffer through 32 read slots of the async read manager, decrunched or
// scaled on job threads, and uploaded within a time slice, in issue order.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class GfxDevice;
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
    // Where the texture's stream ends in the file; a read past it is refused.
    uint64_t streamEnd = 0;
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

// One block of memory handed out in allocation order by one producer and
// given back in the same order by one consumer; the producer wraps to 0 when
// a block does not fit before the end.
class AsyncUploadRingBuffer
{
public:
    explicit AsyncUploadRingBuffer(MemLabelId label) : m_Label(label) {}
    ~AsyncUploadRingBuffer() { Free(); }
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    // A new buffer of the size (a power of two), all positions 0.
    bool Create(uint32_t size);
    void Free();
    // A block of the size, or null when there is no room.
    uint8_t* Allocate(uint32_t size);
    // Gives back the oldest size bytes.
    void Release(uint32_t size);

    bool HasBuffer() const { return m_Data != nullptr; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetReadPosition() const { return m_Read.load(std::memory_order_acquire); }
    uint32_t GetWritePosition() const { return m_Write.load(std::memory_order_acquire); }
    bool IsWrapped() const { return m_Wrapped.load(std::memory_order_acquire) != 0; }
    uint32_t GetWrapMark() const { return m_WrapMark; }
    const uint8_t* GetData() const { return m_Data; }

private:
    MemLabelId m_Label;
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    std::atomic<uint32_t> m_Read{0};
    std::atomic<uint32_t> m_Write{0};
    std::atomic<uint32_t> m_Wrapped{0};
    uint32_t m_WrapMark = 0;
};

class AsyncUploadManager
{
public:
    static constexpr int kInitialPoolSize = 32;
    static constexpr int kReadSlotCount = 32;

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

    // Takes finished reads, uploads ready requests while the time slice
    // (milliseconds) lasts or until the texture id stopAt (0: none) is
    // uploaded, keeps the ring (bufferSize megabytes at least) and issues
    // queued requests into free read slots.
    void Step(GfxDevice& device, int timeSliceMs, int bufferSizeMB, int32_t stopAt);
    // While requests are queued, waits for the read of the completion slot.
    void WaitForCurrentRead();
    // Steps with 2 ms slices until the request is done.
    void WaitForRequest(GfxDevice& device, int32_t textureID, const AsyncUploadRequest* request, uint32_t ticket,
                        int bufferSizeMB);

    uint32_t GetQueuedCount() const { return m_QueuedCount.load(std::memory_order_relaxed); }
    uint32_t GetIssuedCount() const { return m_IssuedCount; }
    uint32_t GetCompletedCount() const { return m_CompletedCount; }
    uint32_t GetLargestRingSize() const { return m_LargestRingSize; }
    const AsyncUploadRingBuffer& GetRing() const { return m_Ring; }
    // Items in the request pool (walks it; tests).
    int CountPooledRequests() const;

private:
    struct ReadSlot
    {
        AsyncReadCommand command;
        AsyncUploadRequest* request = nullptr;
    };

    AsyncUploadRequest* NewRequest();
    LockFreeQueueNode* AcquireNode();
    void TakeFinishedReads();
    // False while the request's job still runs.
    bool RunJobIfNeeded(AsyncUploadRequest& request);
    void UploadReadyRequests(GfxDevice& device, int timeSliceMs, int32_t stopAt);
    void MaintainRing(int bufferSizeMB);
    void IssueRequests();
    // False when the read slot or the ring has no room for the request yet.
    bool IssueRequest(AsyncUploadRequest& request);
    // A request that cannot be read completes as a failed read.
    void FailRequest(AsyncUploadRequest& request);
    void FreeSlot(ReadSlot& slot);
    void ReleaseRingBytes(uint32_t size);

    uint32_t m_IssuedCount = 0;
    uint32_t m_CompletedCount = 0;
    std::atomic<uint32_t> m_QueuedCount{0};
    uint32_t m_WantedRingSize = 0;
    int32_t m_CompletionSlot = 0;
    int32_t m_IssueSlot = 0;
    uint32_t m_LargestRingSize = 0;
    // Requests on the ready queue, and the bytes of failed reads that wait for them.
    uint32_t m_ReadyCount = 0;
    uint32_t m_DeferredRingBytes = 0;
    LockFreeQueue* m_NewRequests = nullptr;
    LockFreeQueue* m_ReadyRequests = nullptr;
    AsyncUploadRequest* m_HeldRequest = nullptr;
    Mutex m_SlotMutex;
    ReadSlot m_Slots[kReadSlotCount];
    AsyncUploadRingBuffer m_Ring{kMemGfxDevice};
    LockFreeStack* m_NodePool = nullptr;
    LockFreeStack* m_ReadyNodePool = nullptr;
    LockFreeStack* m_RequestPool = nullptr;
};

// Uploads one request whose pixels are in memory (the ring block or its
// decrunched data); false for a dimension outside 2 to 6 or a failed upload.
bool UploadAsyncRequest(GfxDevice& device, AsyncUploadRequest& request);
// Fills the request's upload and unscaled images from its pixels.
void BuildDerivedImages(AsyncUploadRequest& request);

// The current quality level's upload buffer size and time slice, installed by
// the quality settings (which sit above the textures) while the runtime runs;
// false while there are no settings.
struct AsyncUploadQualityValues
{
    int bufferSizeMB;
    int timeSliceMs;
};
using AsyncUploadQualityQuery = bool (*)(AsyncUploadQualityValues& out);
void SetAsyncUploadQualityQuery(AsyncUploadQualityQuery query);

// The frame's step on the current device with the current quality level's
// time slice and buffer size (2 ms without settings); nothing without a device.
void ScheduleAsyncUploadStep();
// The current quality level's buffer size in megabytes (4 without settings).
int GetAsyncUploadBufferSize();

// The manager; null outside the runtime's lifetime.
AsyncUploadManager* GetAsyncUploadManagerPtr();
AsyncUploadManager& GetAsyncUploadManager();
