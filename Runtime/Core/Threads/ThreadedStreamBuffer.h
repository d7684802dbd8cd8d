#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Allocator/MemoryLabels.h"

class PlatformSemaphore;

// A byte stream from one producer thread to one consumer thread. The
// producer writes items into a ring and publishes how far it has written;
// the consumer reads and publishes how far it has read. Neither takes a lock
// while data flows; a side that must wait spins briefly, now and then
// yielding its core to threads queued on it, then sleeps on its semaphore. Positions shared between the sides are 32-bit running totals
// that wrap; only their differences are used.
//
// Items start at a multiple of 4 (or of a larger power-of-two alignment) and
// take their size rounded up to 4. An item that would pass the end of the
// ring goes to its start instead; the consumer makes the same decision from
// the same sizes. In the ring an item may take at most half the ring;
// larger data goes through WriteStreamingData.
//
// The same class is also a fixed buffer used by one thread, a growable
// buffer, and a read-only view of finished bytes.
class ThreadedStreamBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,
        kModeFixed = 1,
        kModeGrowable = 2,
    };

    using WaitHook = void (*)(bool aboutToSleep);
    using IdlePoll = bool (*)();
    using TickCallback = void (*)();

    // Empty until Create.
    explicit ThreadedStreamBuffer(MemLabelId label);
    ThreadedStreamBuffer(Mode mode, uint32_t size, MemLabelId label);
    // A read-only view of size finished bytes; the memory stays the caller's.
    ThreadedStreamBuffer(const void* buffer, uint32_t size);
    virtual ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    void Create(Mode mode, uint32_t size);
    void CreateReadOnly(const void* buffer, uint32_t size);
    void Destroy();

    // Producer ------------------------------------------------------------
    // Room for one item; null (with a logged error) when it can never fit.
    // The alignment is a power of two; below 4 it counts as 4.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        uint64_t start = AlignItemStart(m_Writer.position, alignment);
        uint64_t end = start + ItemSize(size);
        if (end > m_Writer.end || end - start > m_MaxItemSize)
            return WriteDataPointerAfterOverflow(start, end);
        m_Writer.position = static_cast<uint32_t>(end);
        return m_Writer.buffer + start;
    }
    template<typename T>
    bool WriteValue(const T& value)
    {
        void* target = GetWriteDataPointer(sizeof(T), alignof(T));
        if (target == nullptr)
            return false;
        std::memcpy(target, &value, sizeof(T));
        return true;
    }
    // Publishes everything written so far and wakes a sleeping consumer.
    void WriteSubmitData();
    // Asks early for the ring's lines from distance bytes past the write
    // position on (size bytes, no further than the consumer has given back),
    // so that writes reaching them later find them owned by this core.
    void PrefetchWriteAhead(uint32_t distance, uint32_t size) const;
    // Bytes written since the last publish (producer only).
    uint32_t GetUnpublishedSize() const { return m_Writer.base + m_Writer.position - m_SharedWritePosition; }
    // A uint32 length, then the bytes in pieces of at most chunk bytes,
    // published one by one so that data larger than the ring can pass.
    bool WriteStreamingData(const void* data, uint32_t length, uint32_t alignment = 4, uint32_t chunk = 4096);

    // Consumer ------------------------------------------------------------
    // The next item; null (with a logged error) when it can never arrive.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        uint64_t start = AlignItemStart(m_Reader.position, alignment);
        uint64_t end = start + ItemSize(size);
        if (end > m_Reader.end || end - start > m_MaxItemSize)
            return ReadDataPointerAfterOverflow(start, end);
        m_Reader.position = static_cast<uint32_t>(end);
        return m_Reader.buffer + start;
    }
    template<typename T>
    bool ReadValue(T& value)
    {
        const void* source = GetReadDataPointer(sizeof(T), alignof(T));
        if (source == nullptr)
            return false;
        std::memcpy(&value, source, sizeof(T));
        return true;
    }
    // Asks early for the published lines from distance bytes past the read
    // position on (size bytes), so that the reads reaching them later need not
    // wait for them to come from the producer's core.
    void PrefetchReadAhead(uint32_t distance, uint32_t size) const;
    // Gives what was read so far back to the producer and wakes it if it sleeps.
    void ReadReleaseData();
    // Mirrors WriteStreamingData; copies into destination unless it is null.
    bool ReadStreamingData(void* destination, uint32_t length, uint32_t alignment = 4, uint32_t chunk = 4096);

    Mode GetMode() const { return static_cast<Mode>(m_Mode); }
    void* GetBuffer() const { return m_Buffer; }
    uint32_t GetBufferSize() const { return m_Writer.size; }
    // Bytes written since creation (modulo 2^32).
    uint32_t GetCurrentSize() const { return m_Writer.base + m_Writer.position; }
    uint32_t GetMaxChunk() const { return m_MaxChunk; }

    void SetConsumerWaitHook(WaitHook hook) { m_ConsumerWaitHook = hook; }
    void SetProducerWaitHook(WaitHook hook) { m_ProducerWaitHook = hook; }
    WaitHook GetProducerWaitHook() const { return m_ProducerWaitHook; }
    void SetConsumerIdlePoll(IdlePoll poll) { m_ConsumerIdlePoll = poll; }
    void SetTickCallback(TickCallback tick) { m_TickCallback = tick; }
    // In the ring: the consumer evicts the cache lines it has read as it gives
    // them back, so that the producer's next pass over them takes them from
    // memory, not from the consumer's core (dearer when the two are far apart).
    void SetConsumerEvictsReadLines(bool evict) { m_EvictReadLines = evict; }

    // Wakes the consumer if it sleeps.
    virtual void SignalConsumer();
    // Returns every field to zero.
    virtual void ResetState();
    // Make room for the item [position, end) or wait for it; may move it to
    // the ring's start. False when it cannot be satisfied.
    virtual bool HandleReadOverflow(uint32_t& position, uint32_t& end);
    virtual bool HandleWriteOverflow(uint32_t& position, uint32_t& end);

protected:
    struct Side
    {
        char* buffer;
        uint32_t position;
        // Reader: end of what may be read; writer: end of what may be written.
        uint32_t end;
        uint32_t size;
        // Running total before the current pass over the ring.
        uint32_t base;
        // Reader: the producer's waiting count; writer: the consumer's.
        uint32_t otherSideWaiting;
    };

    static uint64_t AlignItemStart(uint32_t position, uint32_t alignment)
    {
        uint64_t align = alignment < 4 ? 4 : alignment;
        return (position + align - 1) & ~(align - 1);
    }
    static uint64_t ItemSize(uint32_t size) { return (static_cast<uint64_t>(size) + 3) & ~uint64_t(3); }

    void* WriteDataPointerAfterOverflow(uint64_t start, uint64_t end);
    const void* ReadDataPointerAfterOverflow(uint64_t start, uint64_t end);
    void PublishWrites();
    void ReleaseReads();
    void EvictReadLines();
    uint32_t ReadableEndFor(uint32_t writePosition) const;
    uint32_t WritableEndFor(uint32_t readPosition) const;
    bool Grow(uint32_t end);
    bool IsItemTooLarge(uint64_t start, uint64_t end) const;
    uint32_t StreamingPieceSize(uint32_t chunk) const;

    int32_t m_Mode;
    uint32_t m_MaxChunk;
    // Largest item: in the ring, one that can always wait for room.
    uint32_t m_MaxItemSize;
    char* m_Buffer;
    bool m_OwnsBuffer;
    MemLabelId m_Label;
    PlatformSemaphore* m_ConsumerSemaphore;
    PlatformSemaphore* m_ProducerSemaphore;
    alignas(64) uint32_t m_SharedReadPosition;
    alignas(64) uint32_t m_SharedWritePosition;
    alignas(64) Side m_Reader;
    // Consumer: the pass (its base) and the ring offset up to which read lines were evicted.
    uint32_t m_EvictedBase;
    uint32_t m_EvictedOffset;
    bool m_EvictReadLines;
    alignas(64) Side m_Writer;
    WaitHook m_ConsumerWaitHook;
    WaitHook m_ProducerWaitHook;
    IdlePoll m_ConsumerIdlePoll;
    TickCallback m_TickCallback;
};
