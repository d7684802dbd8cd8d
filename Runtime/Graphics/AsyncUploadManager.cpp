/*
 * Streams texture data from files to the graphics device. Producers put pooled requests on a
 * lock-free queue, and each Step of the consumer moves them along: a request takes a ring buffer
 * block and a read slot, is read from its file, passes through a decrunch or derived-image job if
 * it needs one, and is uploaded. Slots are used and finished in issue order, and the ring relies
 * on blocks coming back oldest first. Completing a request raises its generation and returns it to
 * the pool. The counts of queued, issued and completed requests tell when the ring may be freed or
 * replaced.
 */
#include "Runtime/Graphics/AsyncUploadManager.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "Platform/Host/Clock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/AsyncUploadService.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/DecrunchTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureDimension.h"

namespace
{
AsyncUploadManager* s_Manager = nullptr;
AsyncUploadQualityQuery s_QualityQuery = nullptr;

// The values 4 and 2 apply when no query is set or the query returns false; whatever a failing
// query wrote is overwritten.
AsyncUploadQualityValues CurrentQualityValues()
{
    AsyncUploadQualityValues values;
    if (s_QualityQuery == nullptr || !s_QualityQuery(values))
        values = {4, 2};
    return values;
}

// The device's upload step and wait run on the manager.
class AsyncUploads final : public AsyncUploadService
{
public:
    void Step(GfxDevice& device, int timeSliceMs, int bufferSizeMB, int32_t stopAtTexture) override
    {
        s_Manager->Step(device, timeSliceMs, bufferSizeMB, stopAtTexture);
    }
    void Wait(GfxDevice& device, int32_t texture, const AsyncUploadRequest* request, uint32_t ticket,
              int bufferSizeMB) override
    {
        s_Manager->WaitForRequest(device, texture, request, ticket, bufferSizeMB);
    }
};

AsyncUploads s_AsyncUploads;

void CreateAsyncUploadManager(void*)
{
    s_Manager = FENRA_NEW(AsyncUploadManager, kMemManager)(kMemManager);
    // Installed only once the manager exists, because the service's methods use s_Manager without
    // a null check; destruction runs the other way round.
    ServiceRegistry::Install<AsyncUploadService>(s_AsyncUploads);
}

void DestroyAsyncUploadManager(void*)
{
    ServiceRegistry::Uninstall<AsyncUploadService>(s_AsyncUploads);
    FENRA_DELETE(s_Manager, kMemManager);
    s_Manager = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_ManagerInitializer(&CreateAsyncUploadManager,
                                                               &DestroyAsyncUploadManager);

// Requests travel on the pool through their first member, the link.
AsyncUploadRequest* FromNode(LockFreeNode* node)
{
    return reinterpret_cast<AsyncUploadRequest*>(node);
}

// The pool grows on demand: an empty one yields a new node, which later comes back through
// Dequeue. The label must stay the one DeleteNodes frees with.
LockFreeQueueNode* TakeNode(LockFreeStack& pool)
{
    if (LockFreeNode* node = pool.Pop())
        return static_cast<LockFreeQueueNode*>(node);
    return FENRA_NEW(LockFreeQueueNode, kMemGfxDevice)();
}

void DeleteNodes(LockFreeStack* pool)
{
    while (LockFreeNode* node = pool->Pop())
        FENRA_DELETE(static_cast<LockFreeQueueNode*>(node), kMemGfxDevice);
    LockFreeStack::Destroy(pool);
}

AsyncUploadRequest* Dequeue(LockFreeQueue& queue, LockFreeStack& nodePool)
{
    LockFreeQueueNode* node = queue.Dequeue();
    if (node == nullptr)
        return nullptr;
    // The payload is read before the node goes back to the pool, where another thread may take it
    // at once and set a new one.
    AsyncUploadRequest* request = static_cast<AsyncUploadRequest*>(node->GetPayload(0));
    nodePool.Push(node);
    return request;
}

// The largest ring a 32-bit size can hold: reads above it are refused.
constexpr uint64_t kLargestRing = uint64_t(1) << 31;

// The bytes a request occupies in the ring: its data, then each derived
// image, each followed by one spare pixel, all rounded to 4.
uint64_t RingBytesOf(const AsyncUploadRequest& request)
{
    // For example, one image of 1000 bytes with a 3-byte pixel needs 1003 bytes, which the
    // rounding below makes 1004. A negative image count is taken as 0.
    const auto withSparePixel = [](uint64_t imageSize, int imageCount, TextureFormat format) {
        return imageSize * uint64_t(std::max(0, imageCount)) + uint64_t(TextureFormatUncompressedPixelBytes(format));
    };
    uint64_t size = withSparePixel(request.dataSize, request.imageCount, request.format);
    if (request.flags & kUploadDerivedImages)
    {
        size += withSparePixel(request.uploadImage.imageSize, request.uploadImage.imageCount,
                               request.uploadImage.format);
        size += withSparePixel(request.unscaledImage.imageSize, request.unscaledImage.imageCount,
                               request.unscaledImage.format);
    }
    return (size + 3) & ~uint64_t(3);
}

// Counts only what comes from the file: derived images take ring space but are built in memory.
uint64_t ReadBytesOf(const AsyncUploadRequest& request)
{
    return request.dataSize * uint64_t(std::max(0, request.imageCount));
}

// The character after the folder must be a slash: with the folder /game/data, the path
// /game/data2/a fails. So does /game/data/a/../b, for its ".." component, while a name that merely
// contains dots, such as a..b, passes.
bool IsBelowFolder(std::string_view path, std::string_view folder)
{
    if (folder.empty() || path.size() <= folder.size() || path.substr(0, folder.size()) != folder ||
        path[folder.size()] != '/')
        return false;
    // No component may step out again.
    for (size_t start = folder.size() + 1; start <= path.size();)
    {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Stream paths come from asset data: only the data folder, mounted handlers
// (memory files) and the player data archive may serve them.
bool IsStreamPathAllowed(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || path.empty())
        return false;
    if (fileSystem->FindHandler(path.c_str()) != fileSystem->GetRoot())
        return true;
    if (!fileSystem->GetArchiveNoteOf(path.c_str()).empty())
        return true;
    const core::string dataFolder = fileSystem->ToAbsolutePath(GetPlayerDataFolder().c_str());
    return IsBelowFolder(std::string_view(path.c_str(), path.size()),
                         std::string_view(dataFolder.c_str(), dataFolder.size()));
}

void RunDecrunchJob(void* userData)
{
    AsyncUploadRequest& request = *static_cast<AsyncUploadRequest*>(userData);
    const int dimension = int(request.GetSettingsField(kUploadSettingsDimensionShift, 4));
    const int mipCount = int(request.GetSettingsField(kUploadSettingsMipCountShift, 8));
    // Size and format go in as the crunched values and come back as the decrunched ones, which
    // reach the request only on success.
    uint32_t size = uint32_t(std::min<uint64_t>(request.dataSize, UINT32_MAX));
    TextureFormat format = request.format;
    uint8_t* decrunched = request.data == nullptr
                              ? nullptr
                              : DecrunchTexture(request.data, size, format, mipCount, request.width, request.height,
                                                dimension == kTexDimCube ? 6 : 1, kMemTempJobAlloc);
    if (decrunched == nullptr)
    {
        ErrorString("DoDeCruncherJob failed.");
        request.data = nullptr;
        return;
    }
    // The request owns this buffer from here on; CompleteRequest frees it with the same label.
    request.decrunchedData = decrunched;
    request.dataSize = size;
    request.format = format;
    // The six faces of a cube are equal in size: 6144 decrunched bytes give a faceSize of 1024.
    if (dimension == kTexDimCube)
        request.faceSize = size / 6;
}

void RunDerivedImageJob(void* userData)
{
    BuildDerivedImages(*static_cast<AsyncUploadRequest*>(userData));
}
} // namespace

// Ring buffer ------------------------------------------------------------------

bool AsyncUploadRingBuffer::Create(uint32_t size)
{
    // The old memory goes first, so a failed allocation leaves an empty ring of size 0.
    Free();
    m_Data = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(m_Label, size, 16));
    if (m_Data == nullptr)
        return false;
    m_Size = size;
    m_Read.store(0, std::memory_order_release);
    m_Write.store(0, std::memory_order_release);
    m_Wrapped.store(0, std::memory_order_release);
    m_WrapMark = 0;
    return true;
}

void AsyncUploadRingBuffer::Free()
{
    if (m_Data != nullptr)
        FENRA_FREE(m_Label, m_Data);
    m_Data = nullptr;
    m_Size = 0;
    m_Read.store(0, std::memory_order_release);
    m_Write.store(0, std::memory_order_release);
    m_Wrapped.store(0, std::memory_order_release);
    m_WrapMark = 0;
}

// Returns one contiguous block, or null when there is no room; a block is not split across the
// end. With size 100, read 40 and write 80, a request for 30 does not fit in the last 20 bytes, so
// the mark becomes 80, the block starts at 0 and write becomes 30.
uint8_t* AsyncUploadRingBuffer::Allocate(uint32_t size)
{
    if (m_Data == nullptr)
        return nullptr;
    const uint32_t write = m_Write.load(std::memory_order_acquire);
    const uint32_t read = m_Read.load(std::memory_order_acquire);
    uint32_t block;
    if (m_Wrapped.load(std::memory_order_acquire) == 0)
    {
        // An empty ring may restart at 0 whatever its read position.
        const uint32_t readLimit = read == write ? m_Size : read;
        if (write >= read && m_Size - write >= size)
            block = write;
        else if (write >= read && readLimit >= size)
        {
            m_WrapMark = write;
            m_Write.store(0, std::memory_order_release);
            m_Wrapped.store(1, std::memory_order_release);
            block = 0;
        }
        else
            return nullptr;
    }
    else
    {
        // The room stops one byte short of read, so that write cannot catch up with it here: read
        // 40 and write 30 leave 9 bytes.
        const uint32_t room = write < read ? read - write - 1 : 0;
        if (room < size)
            return nullptr;
        block = write;
    }
    m_Write.store(block + size, std::memory_order_release);
    return m_Data + block;
}

void AsyncUploadRingBuffer::Release(uint32_t size)
{
    const uint32_t write = m_Write.load(std::memory_order_acquire);
    uint32_t read = m_Read.load(std::memory_order_acquire);
    const bool wrapped = m_Wrapped.load(std::memory_order_acquire) != 0;
    // Everything up to the mark has been released, so the oldest block now starts at 0. With mark
    // and read at 80 and write at 30, releasing 30 clears the wrap and sets read to 30, which is
    // an empty ring. While write is 0, no block has been placed after the wrap yet.
    if (wrapped && write != 0 && read >= m_WrapMark)
    {
        m_Wrapped.store(0, std::memory_order_release);
        m_Read.store(std::min(size, write), std::memory_order_release);
        return;
    }
    const int64_t available = wrapped ? int64_t(m_WrapMark) - read : int64_t(write) - read;
    read += uint32_t(std::min<int64_t>(size, std::max<int64_t>(available, 0)));
    m_Read.store(read, std::memory_order_release);
}

// Manager ------------------------------------------------------------------------

AsyncUploadManager::AsyncUploadManager(MemLabelId)
{
    m_NewRequests = LockFreeQueue::Create(kMemGfxDevice);
    m_ReadyRequests = LockFreeQueue::Create(kMemGfxDevice);
    m_NodePool = LockFreeStack::Create();
    m_ReadyNodePool = LockFreeStack::Create();
    m_RequestPool = LockFreeStack::Create();
    for (int i = 0; i < kInitialPoolSize; ++i)
    {
        m_NodePool->Push(FENRA_NEW(LockFreeQueueNode, kMemGfxDevice)());
        m_ReadyNodePool->Push(FENRA_NEW(LockFreeQueueNode, kMemGfxDevice)());
        m_RequestPool->Push(&NewRequest()->link);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Reads in flight write into the ring: they end before it goes.
    for (ReadSlot& slot : m_Slots)
    {
        AsyncReadWaitForCompletion(slot.command);
        if (slot.request != nullptr)
        {
            WaitForJob(slot.request->jobFence);
            CompleteRequest(slot.request);
        }
        slot.request = nullptr;
    }
    while (AsyncUploadRequest* ready = Dequeue(*m_ReadyRequests, *m_ReadyNodePool))
    {
        WaitForJob(ready->jobFence);
        CompleteRequest(ready);
    }
    // The held request is in no slot and no queue, so it is completed on its own.
    if (m_HeldRequest != nullptr)
        CompleteRequest(m_HeldRequest);
    while (AsyncUploadRequest* queued = DequeueRequest())
        CompleteRequest(queued);
    // The requests completed above went into this pool, so it must be emptied after them.
    while (LockFreeNode* node = m_RequestPool->Pop())
        FENRA_DELETE(FromNode(node), kMemGfxDevice);
    DeleteNodes(m_NodePool);
    DeleteNodes(m_ReadyNodePool);
    LockFreeQueue::Destroy(m_NewRequests, kMemGfxDevice);
    LockFreeQueue::Destroy(m_ReadyRequests, kMemGfxDevice);
    LockFreeStack::Destroy(m_RequestPool);
}

AsyncUploadRequest* AsyncUploadManager::NewRequest()
{
    return FENRA_NEW(AsyncUploadRequest, kMemGfxDevice)();
}

AsyncUploadRequest* AsyncUploadManager::AcquireRequest()
{
    if (LockFreeNode* node = m_RequestPool->Pop())
        return FromNode(node);
    return NewRequest();
}

LockFreeQueueNode* AsyncUploadManager::AcquireNode()
{
    return TakeNode(*m_NodePool);
}

AsyncUploadTicket AsyncUploadManager::QueueRequest(AsyncUploadRequest* request)
{
    // The ticket is read before the request is queued. Afterwards the consumer may complete the
    // request and raise the generation, and the ticket would belong to a later use of it.
    const uint32_t ticket = request->generation.load(std::memory_order_acquire);
    LockFreeQueueNode* node = AcquireNode();
    node->SetPayload(0, request);
    m_NewRequests->Enqueue(node);
    m_QueuedCount.fetch_add(1, std::memory_order_relaxed);
    return {request, ticket};
}

AsyncUploadRequest* AsyncUploadManager::DequeueRequest()
{
    return Dequeue(*m_NewRequests, *m_NodePool);
}

void AsyncUploadManager::CompleteRequest(AsyncUploadRequest* request)
{
    if (request->decrunchedData != nullptr)
        FENRA_FREE(kMemTempJobAlloc, request->decrunchedData);
    request->decrunchedData = nullptr;
    request->texture = nullptr;
    // Only the pointer is dropped; the ring block itself is given back through ReleaseRingBytes.
    request->data = nullptr;
    request->jobState = 0;
    request->jobFence.Reset();
    request->reservedRingBytes = 0;
    // From here on, tickets handed out for this use no longer equal the generation. This must
    // precede the push, after which another thread can take the request.
    request->generation.fetch_add(1, std::memory_order_acq_rel);
    m_RequestPool->Push(&request->link);
}

// Takes the whole chain off the pool, counts it and pushes it back. An AcquireRequest in the
// meantime may find the pool empty and make a new request.
int AsyncUploadManager::CountPooledRequests() const
{
    int count = 0;
    LockFreeNode* chain = m_RequestPool->PopAll();
    LockFreeNode* last = nullptr;
    for (LockFreeNode* node = chain; node != nullptr; node = node->next)
    {
        ++count;
        last = node;
    }
    if (chain != nullptr)
        m_RequestPool->PushRange(chain, last);
    return count;
}

// Consumer side -------------------------------------------------------------------

void AsyncUploadManager::Step(GfxDevice& device, int timeSliceMs, int bufferSizeMB, int32_t stopAt)
{
    // In this order a finished read can be uploaded in the same step, and the ring space it frees
    // can serve the reads issued at the end. The ring is freed or replaced in between, before new
    // reads point into it.
    TakeFinishedReads();
    UploadReadyRequests(device, timeSliceMs, stopAt);
    MaintainRing(bufferSizeMB);
    IssueRequests();
}

void AsyncUploadManager::FreeSlot(ReadSlot& slot)
{
    Mutex::AutoLock lock(m_SlotMutex);
    slot.command.status.store(kAsyncReadNotRequested, std::memory_order_release);
    slot.command.path.clear();
    slot.command.buffer = nullptr;
    slot.command.size = 0;
    slot.request = nullptr;
}

bool AsyncUploadManager::RunJobIfNeeded(AsyncUploadRequest& request)
{
    const bool derived = (request.flags & kUploadDerivedImages) != 0;
    if (!derived && !TextureFormatIsCrunched(request.format))
        return true;
    // TakeFinishedReads may ask about the same request on several steps; jobState keeps its job
    // from being started twice. Derived images take precedence, so such a request gets only that
    // job even when its format is crunched.
    if (request.jobState == 0)
    {
        request.jobState = derived ? 1 : 2;
        const JobFunction job = derived ? &RunDerivedImageJob : &RunDecrunchJob;
        // With no worker to run it, the job is done on the calling thread.
        if (!JobSystemExists() || GetJobWorkerCount() == 0)
            job(&request);
        else
            ScheduleJob(request.jobFence, job, &request);
    }
    return IsJobCompleted(request.jobFence);
}

// Starts at the oldest read and stops at the first one that is not finished, so requests become
// ready in issue order even when a later read ends sooner. One call goes round the slots at most
// once.
void AsyncUploadManager::TakeFinishedReads()
{
    for (int looked = 0; looked < kReadSlotCount; ++looked)
    {
        ReadSlot& slot = m_Slots[m_CompletionSlot];
        const int32_t status = slot.command.status.load(std::memory_order_acquire);
        if (status == kAsyncReadDone)
        {
            // Later reads wait behind a job that is still running.
            if (!RunJobIfNeeded(*slot.request))
                return;
            LockFreeQueueNode* node = TakeNode(*m_ReadyNodePool);
            node->SetPayload(0, slot.request);
            m_ReadyRequests->Enqueue(node);
            ++m_ReadyCount;
        }
        else if (status == kAsyncReadFailed)
            FailRequest(*slot.request);
        else
            return;
        FreeSlot(slot);
        m_CompletionSlot = (m_CompletionSlot + 1) % kReadSlotCount;
    }
}

void AsyncUploadManager::ReleaseRingBytes(uint32_t size)
{
    // A block is given back only once every older block is: while older
    // requests wait for their upload, a failed one's bytes wait too.
    m_DeferredRingBytes += size;
    if (m_ReadyCount == 0)
    {
        m_Ring.Release(m_DeferredRingBytes);
        m_DeferredRingBytes = 0;
    }
}

void AsyncUploadManager::FailRequest(AsyncUploadRequest& request)
{
    ReleaseRingBytes(request.reservedRingBytes);
    WaitForJob(request.jobFence);
    ConsolePrintf("async texture load: failed to load %s from %s\n", request.textureName.c_str(),
                  request.filePath.c_str());
    // A failure counts as a completion too, since MaintainRing waits for the issued and completed
    // counts to meet.
    ++m_CompletedCount;
    CompleteRequest(&request);
}

void AsyncUploadManager::UploadReadyRequests(GfxDevice& device, int timeSliceMs, int32_t stopAt)
{
    const double start = PlatformHost::GetTimeSinceStartup();
    // The slice is checked only between uploads, so a long upload may overrun it, and a slice of 0
    // uploads nothing.
    while ((PlatformHost::GetTimeSinceStartup() - start) * 1000.0 < double(timeSliceMs))
    {
        AsyncUploadRequest* request = Dequeue(*m_ReadyRequests, *m_ReadyNodePool);
        if (request == nullptr)
            break;
        --m_ReadyCount;
        WaitForJob(request->jobFence);
        // A failed upload is only logged: the request is completed all the same, so that its ring
        // bytes are accounted for and its ticket ends.
        if (!UploadAsyncRequest(device, *request))
            ErrorString("AsyncResourceUpload failed.");
        if (!request->textureName.empty())
            device.SetTextureName(TextureID(request->textureID), request->textureName.c_str());
        // Copied first, because CompleteRequest returns the request to the pool, where another
        // thread may reuse it.
        const int32_t uploaded = request->textureID;
        ++m_CompletedCount;
        ReleaseRingBytes(request->reservedRingBytes);
        CompleteRequest(request);
        if (stopAt != 0 && uploaded == stopAt)
            break;
    }
}

void AsyncUploadManager::MaintainRing(int bufferSizeMB)
{
    // Until the counts meet, an issued request may still have its block in the ring, so the memory
    // must stay where it is.
    if (m_IssuedCount != m_CompletedCount)
        return;
    uint32_t queued = m_QueuedCount.load(std::memory_order_acquire);
    // Equal counts mean that nothing waits to be issued. The exchange fails if a request was
    // queued since the load, and then the ring is kept, or enlarged below, for that request.
    if (queued == m_IssuedCount && m_QueuedCount.compare_exchange_strong(queued, 0, std::memory_order_acq_rel))
    {
        m_Ring.Free();
        m_IssuedCount = m_CompletedCount = 0;
        m_DeferredRingBytes = 0;
        return;
    }
    const uint64_t setting = uint64_t(std::max(0, bufferSizeMB)) * 1048576u;
    m_WantedRingSize = uint32_t(std::min<uint64_t>(std::max<uint64_t>(m_WantedRingSize, setting), kLargestRing));
    if (m_WantedRingSize <= m_Ring.GetSize())
        return;
    m_Ring.Free();
    // A wanted size of 5 MB, 5242880 bytes, becomes 8388608 here. The cap at kLargestRing matters
    // for this step, because the next power of two above it does not fit in 32 bits.
    const uint32_t size = std::bit_ceil(std::max<uint32_t>(m_WantedRingSize, 4));
    m_LargestRingSize = std::max(m_LargestRingSize, size);
    m_Ring.Create(size);
}

void AsyncUploadManager::IssueRequests()
{
    if (!m_Ring.HasBuffer())
        return;
    for (;;)
    {
        // A request that could not be issued is held and tried again before the queue is read,
        // which keeps the requests in order.
        AsyncUploadRequest* request = m_HeldRequest != nullptr ? m_HeldRequest : DequeueRequest();
        m_HeldRequest = nullptr;
        if (request == nullptr)
            return;
        if (!IssueRequest(*request))
        {
            m_HeldRequest = request;
            return;
        }
    }
}

// Returns true when the request has been dealt with, whether its read was started or it was
// refused, and false when it must be tried again for lack of a slot or of ring space.
bool AsyncUploadManager::IssueRequest(AsyncUploadRequest& request)
{
    ReadSlot& slot = m_Slots[m_IssueSlot];
    // Slots are taken and freed in the same circular order, so a busy one here means that all are
    // in use.
    if (slot.command.status.load(std::memory_order_acquire) != kAsyncReadNotRequested)
        return false;
    const uint64_t readSize = ReadBytesOf(request);
    const uint64_t ringBytes = RingBytesOf(request);
    if (ringBytes > kLargestRing || request.fileOffset + readSize > request.streamEnd ||
        !IsStreamPathAllowed(request.filePath))
    {
        // Counted as issued so that the completion below balances it.
        ++m_IssuedCount;
        FailRequest(request);
        return true;
    }
    if (ringBytes >= m_Ring.GetSize())
        m_WantedRingSize = std::max(m_WantedRingSize, uint32_t(ringBytes));
    uint8_t* block = ringBytes < m_Ring.GetSize() ? m_Ring.Allocate(uint32_t(ringBytes)) : nullptr;
    if (block == nullptr)
        return false;

    Mutex::AutoLock lock(m_SlotMutex);
    // Remembered because a decrunch job changes dataSize and format, after which RingBytesOf would
    // no longer give the size of this block.
    request.reservedRingBytes = uint32_t(ringBytes);
    request.data = block;
    if (request.flags & kUploadDerivedImages)
    {
        const auto spare = [](TextureFormat format) { return uint64_t(TextureFormatUncompressedPixelBytes(format)); };
        // These positions must follow the same layout that RingBytesOf adds up. With two source
        // images of 1000 bytes and a 4-byte pixel, the upload image starts at byte 2004.
        uint8_t* next = block + readSize + spare(request.format);
        request.uploadImage.data = next;
        next += request.uploadImage.imageSize * uint64_t(std::max(0, request.uploadImage.imageCount)) +
                spare(request.uploadImage.format);
        request.unscaledImage.data = next;
    }
    slot.request = &request;
    slot.command.buffer = block;
    slot.command.size = readSize;
    slot.command.offset = request.fileOffset;
    slot.command.path = request.filePath;
    // The slot is filled in completely before this call, because the read works from its fields.
    AsyncReadRequest(slot.command);
    ++m_IssuedCount;
    m_IssueSlot = (m_IssueSlot + 1) % kReadSlotCount;
    return true;
}

void AsyncUploadManager::WaitForCurrentRead()
{
    if (GetQueuedCount() == 0)
        return;
    // Slots finish in order, so this is the oldest read, the one that holds up those behind it.
    AsyncReadWaitForCompletion(m_Slots[m_CompletionSlot].command);
}

void AsyncUploadManager::WaitForRequest(GfxDevice& device, int32_t textureID, const AsyncUploadRequest* request,
                                        uint32_t ticket, int bufferSizeMB)
{
    while (!IsRequestDone(request, ticket))
    {
        // Each pass allows 2 ms of uploads and stops early at the wanted texture. The second test
        // keeps a finished wait from blocking on a read that belongs to another request.
        Step(device, 2, bufferSizeMB, textureID);
        if (IsRequestDone(request, ticket))
            return;
        WaitForCurrentRead();
    }
}

void SetAsyncUploadQualityQuery(AsyncUploadQualityQuery query)
{
    s_QualityQuery = query;
}

int GetAsyncUploadBufferSize()
{
    return CurrentQualityValues().bufferSizeMB;
}

void ScheduleAsyncUploadStep()
{
    if (!IsGfxDeviceCreated())
        return;
    const AsyncUploadQualityValues values = CurrentQualityValues();
    GetGfxDevice().AsyncUploadStep(values.timeSliceMs, values.bufferSizeMB, 0);
}

AsyncUploadTicket AsyncUploadManager::GetTextureRequest(const Object* object)
{
    // An object that is not a texture gives an empty ticket, as null does; the cast below relies
    // on this test.
    if (object == nullptr || !object->IsDerivedFrom(Texture::s_ClassTypeRecord))
        return {};
    const Texture& texture = static_cast<const Texture&>(*object);
    return {texture.GetUploadRequest(), texture.GetUploadTicket()};
}

AsyncUploadManager* GetAsyncUploadManagerPtr()
{
    return s_Manager;
}

AsyncUploadManager& GetAsyncUploadManager()
{
    // Must be called only between the manager's creation and its destruction;
    // GetAsyncUploadManagerPtr returns null outside that time.
    return *s_Manager;
}
