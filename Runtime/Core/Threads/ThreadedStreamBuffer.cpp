#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "Platform/Host/PlatformSemaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CpuYield.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr size_t kBufferAlignment = 64;
constexpr int kSpinsBeforeSleep = 10000;
// A spinning side gives its core away once in this many spins: where both
// threads share few cores, the other side may be queued on exactly that core
// with what this one waits for.
constexpr int kSpinsPerYield = 64;
// A yield may hand the core away for a whole time slice: the spin also ends
// after this long, as 10,000 pauses alone take about 0.2 ms.
constexpr auto kLongestSpin = std::chrono::microseconds(500);
constexpr uint32_t kMinimumGrowableSize = 4096;
constexpr uint32_t kUnlimitedChunk = 0x7FFFFFFF;

uint32_t LoadShared(const uint32_t& position)
{
    return __atomic_load_n(&position, __ATOMIC_SEQ_CST);
}

// Publishes a position. Positions and waiting flags are all sequentially
// consistent, so a side that announces it waits and then reads the other's
// position, and a side that publishes its position and then takes the other's
// announcement, cannot both miss each other.
void StoreShared(uint32_t& position, uint32_t value)
{
    __atomic_store_n(&position, value, __ATOMIC_SEQ_CST);
}

// Clears a side's waiting count; true when that side had announced it
// would sleep, so that it gets exactly one wake-up.
bool TakeWaiting(uint32_t& waiting)
{
    return __atomic_exchange_n(&waiting, 0u, __ATOMIC_SEQ_CST) != 0;
}

// A waiting side's spin before it sleeps on its semaphore.
class SpinBeforeSleep
{
public:
    // Pauses once; false when the side should sleep instead.
    bool Pause()
    {
        ++m_Spins;
        if (m_Spins % kSpinsPerYield != 0)
        {
            CpuYield();
            return m_Spins < kSpinsBeforeSleep;
        }
        Thread::Sleep(0);
        return m_Spins < kSpinsBeforeSleep && std::chrono::steady_clock::now() - m_Start < kLongestSpin;
    }
    void Restart()
    {
        m_Spins = 0;
        m_Start = std::chrono::steady_clock::now();
    }

private:
    int m_Spins = 0;
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

void CallHook(ThreadedStreamBuffer::WaitHook hook, bool aboutToSleep)
{
    if (hook != nullptr)
        hook(aboutToSleep);
}

constexpr uint32_t kCacheLine = 64;

#if defined(__x86_64__) || defined(__i386__)
bool HasLineFlushWithoutOrdering()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_CLFLUSHOPT) != 0;
}

__attribute__((target("clflushopt"))) void FlushLines(const char* start, uint32_t size)
{
    for (uint32_t offset = 0; offset < size; offset += kCacheLine)
        __builtin_ia32_clflushopt(start + offset);
}

// Writes the lines back and drops them from every core's caches; nothing where
// only the strictly ordered flush exists (its cost would outweigh the gain).
void EvictLines(const char* start, uint32_t size)
{
    static const bool available = HasLineFlushWithoutOrdering();
    if (available)
        FlushLines(start, size);
}

void PrefetchLineForWrite(const char* line)
{
    // Decodes as a no-op on processors without it.
    __asm__ volatile("prefetchw %0" ::"m"(*line));
}
#else
void EvictLines(const char*, uint32_t) {}

void PrefetchLineForWrite(const char* line)
{
    __builtin_prefetch(line, 1);
}
#endif

PlatformSemaphore* CreateSemaphore()
{
    PlatformSemaphore* semaphore = FENRA_NEW(PlatformSemaphore, kMemThread)();
    semaphore->Create();
    return semaphore;
}

void DestroySemaphore(PlatformSemaphore* semaphore)
{
    if (semaphore == nullptr)
        return;
    semaphore->Destroy();
    FENRA_DELETE(semaphore, kMemThread);
}
}

ThreadedStreamBuffer::ThreadedStreamBuffer(MemLabelId label)
{
    ThreadedStreamBuffer::ResetState();
    m_Label = label;
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, uint32_t size, MemLabelId label) : ThreadedStreamBuffer(label)
{
    Create(mode, size);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(const void* buffer, uint32_t size) : ThreadedStreamBuffer(kMemThread)
{
    CreateReadOnly(buffer, size);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::Create(Mode mode, uint32_t size)
{
    Destroy();
    m_Mode = mode;
    m_MaxChunk = mode == kModeThreaded ? size / 2 : kUnlimitedChunk;
    // A ring item that does not fit before the end waits for the consumer
    // to pass its length at the start. An item of at most half the ring can
    // always get it: it passed the end, so it started beyond the other half,
    // and everything before it is readable (the ring's size is a multiple of
    // twice every alignment, so the alignment gap never eats into that).
    m_MaxItemSize = mode == kModeThreaded ? m_MaxChunk : kUnlimitedChunk;
    m_Buffer = size > 0 ? static_cast<char*>(FENRA_MALLOC_ALIGNED(m_Label, size, kBufferAlignment)) : nullptr;
    m_OwnsBuffer = true;
    m_Reader.buffer = m_Writer.buffer = m_Buffer;
    m_Reader.size = m_Writer.size = size;
    m_Writer.end = size;
    // Nothing is readable before the producer publishes it.
    m_Reader.end = 0;
    if (mode == kModeThreaded)
    {
        m_ConsumerSemaphore = CreateSemaphore();
        m_ProducerSemaphore = CreateSemaphore();
    }
}

void ThreadedStreamBuffer::CreateReadOnly(const void* buffer, uint32_t size)
{
    Destroy();
    m_Mode = kModeFixed;
    m_MaxChunk = kUnlimitedChunk;
    m_MaxItemSize = kUnlimitedChunk;
    m_Buffer = static_cast<char*>(const_cast<void*>(buffer));
    m_OwnsBuffer = false;
    m_Reader.buffer = m_Writer.buffer = m_Buffer;
    m_Reader.size = m_Writer.size = size;
    m_Reader.end = size;
    // Everything is written: nothing more may be.
    m_Writer.position = m_Writer.end = size;
    m_SharedWritePosition = size;
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        FENRA_FREE(m_Label, m_Buffer);
    DestroySemaphore(m_ConsumerSemaphore);
    DestroySemaphore(m_ProducerSemaphore);
    MemLabelId label = m_Label;
    ResetState();
    m_Label = label;
}

void ThreadedStreamBuffer::ResetState()
{
    m_Mode = kModeThreaded;
    m_MaxChunk = 0;
    m_MaxItemSize = 0;
    m_Buffer = nullptr;
    m_OwnsBuffer = false;
    m_Label = kMemThread;
    m_ConsumerSemaphore = nullptr;
    m_ProducerSemaphore = nullptr;
    m_SharedReadPosition = 0;
    m_SharedWritePosition = 0;
    m_Reader = Side{};
    m_Writer = Side{};
    m_ConsumerWaitHook = nullptr;
    m_ProducerWaitHook = nullptr;
    m_ConsumerIdlePoll = nullptr;
    m_TickCallback = nullptr;
    m_EvictedBase = 0;
    m_EvictedOffset = 0;
    m_EvictReadLines = false;
}

// Publishing ----------------------------------------------------------------

void ThreadedStreamBuffer::PublishWrites()
{
    StoreShared(m_SharedWritePosition, m_Writer.base + m_Writer.position);
    SignalConsumer();
}

void ThreadedStreamBuffer::SignalConsumer()
{
    if (TakeWaiting(m_Writer.otherSideWaiting))
        m_ConsumerSemaphore->Signal();
}

void ThreadedStreamBuffer::ReleaseReads()
{
    StoreShared(m_SharedReadPosition, m_Reader.base + m_Reader.position);
    if (TakeWaiting(m_Reader.otherSideWaiting))
        m_ProducerSemaphore->Signal();
    // After the release, so that the other side never waits for these flushes.
    if (m_EvictReadLines && m_Mode == kModeThreaded)
        EvictReadLines();
}

void ThreadedStreamBuffer::EvictReadLines()
{
    // Between two releases the consumer reads at most one ring's worth, so it
    // starts at most one new pass.
    if (m_Reader.base != m_EvictedBase)
    {
        EvictLines(m_Reader.buffer + m_EvictedOffset, m_Reader.size - m_EvictedOffset);
        m_EvictedBase = m_Reader.base;
        m_EvictedOffset = 0;
    }
    // Whole lines only: the one holding the read position may still be written.
    const uint32_t end = m_Reader.position & ~(kCacheLine - 1);
    if (end > m_EvictedOffset)
    {
        EvictLines(m_Reader.buffer + m_EvictedOffset, end - m_EvictedOffset);
        m_EvictedOffset = end;
    }
}

void ThreadedStreamBuffer::PrefetchWriteAhead(uint32_t distance, uint32_t size) const
{
    if (m_Mode != kModeThreaded)
        return;
    // This pass only: the consumer may still be reading the start of the next.
    const uint64_t start = (uint64_t(m_Writer.position) + distance) & ~uint64_t(kCacheLine - 1);
    const uint64_t end = start + size < m_Writer.end ? start + size : m_Writer.end;
    for (uint64_t line = start; line < end; line += kCacheLine)
        PrefetchLineForWrite(m_Writer.buffer + line);
}

void ThreadedStreamBuffer::PrefetchReadAhead(uint32_t distance, uint32_t size) const
{
    if (m_Mode != kModeThreaded)
        return;
    // Whole published lines of this pass only: the producer may still be
    // writing the line that holds the published end.
    const uint64_t start = (uint64_t(m_Reader.position) + distance) & ~uint64_t(kCacheLine - 1);
    const uint64_t readable = m_Reader.end & ~(kCacheLine - 1);
    const uint64_t end = start + size < readable ? start + size : readable;
    for (uint64_t line = start; line < end; line += kCacheLine)
        __builtin_prefetch(m_Reader.buffer + line, 0, 3);
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    PublishWrites();
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    ReleaseReads();
}

// Room and data ---------------------------------------------------------------

uint32_t ThreadedStreamBuffer::WritableEndFor(uint32_t readPosition) const
{
    // How far the consumer lets this pass reach: negative while it is still
    // two passes back. The running totals may have wrapped, their signed
    // difference has not.
    int32_t reach = static_cast<int32_t>(readPosition + m_Writer.size - m_Writer.base);
    if (reach < 0)
        return 0;
    return static_cast<uint32_t>(reach) < m_Writer.size ? static_cast<uint32_t>(reach) : m_Writer.size;
}

uint32_t ThreadedStreamBuffer::ReadableEndFor(uint32_t writePosition) const
{
    int32_t published = static_cast<int32_t>(writePosition - m_Reader.base);
    if (published < 0)
        return 0;
    return static_cast<uint32_t>(published) < m_Reader.size ? static_cast<uint32_t>(published) : m_Reader.size;
}

bool ThreadedStreamBuffer::IsItemTooLarge(uint64_t start, uint64_t end) const
{
    return end - start > m_MaxItemSize || end > kUnlimitedChunk;
}

void* ThreadedStreamBuffer::WriteDataPointerAfterOverflow(uint64_t start, uint64_t end)
{
    if (IsItemTooLarge(start, end))
    {
        ErrorString("ThreadedStreamBuffer: item too large for the stream");
        return nullptr;
    }
    uint32_t position = static_cast<uint32_t>(start);
    uint32_t itemEnd = static_cast<uint32_t>(end);
    if (!HandleWriteOverflow(position, itemEnd))
        return nullptr;
    m_Writer.position = itemEnd;
    return m_Writer.buffer + position;
}

const void* ThreadedStreamBuffer::ReadDataPointerAfterOverflow(uint64_t start, uint64_t end)
{
    if (IsItemTooLarge(start, end))
    {
        ErrorString("ThreadedStreamBuffer: item too large for the stream");
        return nullptr;
    }
    uint32_t position = static_cast<uint32_t>(start);
    uint32_t itemEnd = static_cast<uint32_t>(end);
    if (!HandleReadOverflow(position, itemEnd))
        return nullptr;
    m_Reader.position = itemEnd;
    return m_Reader.buffer + position;
}

bool ThreadedStreamBuffer::Grow(uint32_t end)
{
    uint64_t newSize = 2 * static_cast<uint64_t>(m_Writer.size);
    if (newSize < end)
        newSize = end;
    if (newSize < kMinimumGrowableSize)
        newSize = kMinimumGrowableSize;
    if (newSize > kUnlimitedChunk)
    {
        ErrorString("ThreadedStreamBuffer: growable stream would exceed 2 GB");
        return false;
    }
    char* grown = static_cast<char*>(FENRA_MALLOC_ALIGNED(m_Label, newSize, kBufferAlignment));
    if (m_Buffer != nullptr)
    {
        std::memcpy(grown, m_Buffer, m_Writer.size);
        FENRA_FREE(m_Label, m_Buffer);
    }
    m_Buffer = m_Reader.buffer = m_Writer.buffer = grown;
    m_Reader.size = m_Writer.size = m_Writer.end = static_cast<uint32_t>(newSize);
    return true;
}

bool ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& position, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
        return Grow(end);
    if (m_Mode == kModeFixed)
    {
        ErrorString("ThreadedStreamBuffer: write past the end of a fixed stream");
        return false;
    }

    // The consumer may need what was written so far to make room.
    PublishWrites();
    if (end > m_Writer.size)
    {
        // Does not fit before the end of the ring: take it from the start.
        end -= position;
        position = 0;
        m_Writer.position = 0;
        m_Writer.base += m_Writer.size;
    }
    uint32_t read = LoadShared(m_SharedReadPosition);
    m_Writer.end = WritableEndFor(read);
    SpinBeforeSleep spin;
    while (m_Writer.end < end && spin.Pause())
    {
        read = LoadShared(m_SharedReadPosition);
        m_Writer.end = WritableEndFor(read);
    }
    while (m_Writer.end < end)
    {
        __atomic_store_n(&m_Reader.otherSideWaiting, 1u, __ATOMIC_SEQ_CST);
        // The consumer moved on since the last look: take the announcement
        // back and let the wait return at once (unless the consumer already
        // took it and sent the wake-up itself).
        if (LoadShared(m_SharedReadPosition) != read && TakeWaiting(m_Reader.otherSideWaiting))
            m_ProducerSemaphore->Signal();
        SignalConsumer();
        CallHook(m_ProducerWaitHook, true);
        m_ProducerSemaphore->WaitForSignal();
        CallHook(m_ProducerWaitHook, false);
        read = LoadShared(m_SharedReadPosition);
        m_Writer.end = WritableEndFor(read);
    }
    return true;
}

bool ThreadedStreamBuffer::HandleReadOverflow(uint32_t& position, uint32_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        m_Reader.end = ReadableEndFor(LoadShared(m_SharedWritePosition));
        if (m_Reader.end >= end)
            return true;
        ErrorString("ThreadedStreamBuffer: read past the end of the stream");
        return false;
    }

    if (end > m_Reader.size)
    {
        // The producer put this item at the start of the ring.
        end -= position;
        position = 0;
        m_Reader.position = 0;
        m_Reader.base += m_Reader.size;
    }
    uint32_t written = LoadShared(m_SharedWritePosition);
    m_Reader.end = ReadableEndFor(written);
    SpinBeforeSleep spin;
    while (m_Reader.end < end)
    {
        if (m_TickCallback != nullptr)
            m_TickCallback();
        if (m_ConsumerIdlePoll != nullptr && m_ConsumerIdlePoll())
            spin.Restart();
        else if (!spin.Pause())
            break;
        written = LoadShared(m_SharedWritePosition);
        m_Reader.end = ReadableEndFor(written);
    }
    while (m_Reader.end < end)
    {
        __atomic_store_n(&m_Writer.otherSideWaiting, 1u, __ATOMIC_SEQ_CST);
        if (LoadShared(m_SharedWritePosition) != written && TakeWaiting(m_Writer.otherSideWaiting))
            m_ConsumerSemaphore->Signal();
        // Never sleep while the producer does.
        if (TakeWaiting(m_Reader.otherSideWaiting))
            m_ProducerSemaphore->Signal();
        CallHook(m_ConsumerWaitHook, true);
        if (m_TickCallback != nullptr)
            m_TickCallback();
        m_ConsumerSemaphore->WaitForSignal();
        if (m_TickCallback != nullptr)
            m_TickCallback();
        CallHook(m_ConsumerWaitHook, false);
        written = LoadShared(m_SharedWritePosition);
        m_Reader.end = ReadableEndFor(written);
    }
    return true;
}

// Streaming -------------------------------------------------------------------

uint32_t ThreadedStreamBuffer::StreamingPieceSize(uint32_t chunk) const
{
    uint32_t piece = chunk < m_MaxItemSize ? chunk : m_MaxItemSize;
    piece &= ~3u;
    return piece < 4 ? 4 : piece;
}

bool ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t length, uint32_t alignment, uint32_t chunk)
{
    if (!WriteValue(length))
        return false;
    const char* source = static_cast<const char*>(data);
    uint32_t pieceSize = StreamingPieceSize(chunk);
    for (uint32_t offset = 0; offset < length;)
    {
        uint32_t piece = length - offset < pieceSize ? length - offset : pieceSize;
        void* target = GetWriteDataPointer(piece, alignment);
        if (target == nullptr)
            return false;
        std::memcpy(target, source + offset, piece);
        offset += piece;
        WriteSubmitData();
    }
    WriteSubmitData();
    return true;
}

bool ThreadedStreamBuffer::ReadStreamingData(void* destination, uint32_t length, uint32_t alignment, uint32_t chunk)
{
    uint32_t written = 0;
    if (!ReadValue(written))
        return false;
    if (written != length)
        ErrorString("ThreadedStreamBuffer: streamed data has another length than the reader expects");
    // Consume what was written, so that the stream stays in step; copy no
    // more than the destination holds.
    char* target = static_cast<char*>(destination);
    uint32_t pieceSize = StreamingPieceSize(chunk);
    for (uint32_t offset = 0; offset < written;)
    {
        uint32_t piece = written - offset < pieceSize ? written - offset : pieceSize;
        const void* source = GetReadDataPointer(piece, alignment);
        if (source == nullptr)
            return false;
        if (target != nullptr && offset < length)
            std::memcpy(target + offset, source, length - offset < piece ? length - offset : piece);
        offset += piece;
        ReadReleaseData();
    }
    return written == length;
}
