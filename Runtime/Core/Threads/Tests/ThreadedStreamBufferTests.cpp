/*
 * Exercises the stream buffer as a threaded ring between one producer and one consumer, as a
 * growable buffer, and as a fixed buffer or read-only view on one thread. Writes become visible to
 * the reader at WriteSubmitData, and ring space returns to the writer at ReadReleaseData, so the
 * tests pair these calls with care. Record contents are computed from a sequence number, which
 * lets the consumer check them without sharing any data besides the stream. Wait hooks count
 * sleeps, so that blocking is observed and not assumed from timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records of varying sizes: a header {sequence, word count} and that many
// words derived from the sequence number.
constexpr int kRecordCount = 5000;

uint32_t WordCountOf(uint32_t sequence)
{
    // Gives 0 to 22 words, so a record takes 8 to 96 bytes with its header, and records without a
    // payload occur as well.
    return sequence % 23;
}

uint32_t WordOf(uint32_t sequence, uint32_t index)
{
    // Unsigned arithmetic wraps, so large sequence numbers are well defined. Neighbouring words
    // differ by one, which exposes a payload read at the wrong offset.
    return sequence * 2654435761u + index;
}

struct RecordHeader
{
    uint32_t sequence;
    uint32_t wordCount;
};

void* ProduceRecords(void* data)
{
    ThreadedStreamBuffer* stream = static_cast<ThreadedStreamBuffer*>(data);
    for (uint32_t sequence = 0; sequence < kRecordCount; ++sequence)
    {
        uint32_t words = WordCountOf(sequence);
        stream->WriteValue(RecordHeader{sequence, words});
        uint32_t* payload = static_cast<uint32_t*>(stream->GetWriteDataPointer(words * 4, 4));
        for (uint32_t i = 0; i < words; ++i)
            payload[i] = WordOf(sequence, i);
        // Publishes records 0, 3, 6 and so on, so the consumer receives them in batches.
        if (sequence % 3 == 0)
            stream->WriteSubmitData();
    }
    // Record 4999 is not a multiple of 3 and would otherwise never be published, leaving the
    // consumer waiting for it.
    stream->WriteSubmitData();
    return nullptr;
}

// Reads every record on the calling thread; returns the number that were intact.
int ConsumeRecords(ThreadedStreamBuffer& stream)
{
    int intact = 0;
    for (uint32_t sequence = 0; sequence < kRecordCount; ++sequence)
    {
        RecordHeader header{};
        if (!stream.ReadValue(header))
            break;
        const uint32_t* payload = static_cast<const uint32_t*>(stream.GetReadDataPointer(header.wordCount * 4, 4));
        bool ok = header.sequence == sequence && header.wordCount == WordCountOf(sequence);
        // Skipped when the header is already wrong, so a bad word count does not steer the reads.
        for (uint32_t i = 0; ok && i < header.wordCount; ++i)
            ok = payload[i] == WordOf(sequence, i);
        intact += ok ? 1 : 0;
        // Released only after the comparison: payload points into the ring, and the producer may
        // overwrite those bytes once they are given back.
        stream.ReadReleaseData();
    }
    return intact;
}

// Lets a test start both sides at the same running total.
class StreamAtPosition : public ThreadedStreamBuffer
{
public:
    StreamAtPosition(uint32_t size, uint32_t total) : ThreadedStreamBuffer(kModeThreaded, size, kMemTest)
    {
        // Both sides have to agree on the starting total, and the writer's end is derived from it
        // again. These are plain stores, so they must happen before any other thread uses the
        // stream.
        m_SharedReadPosition = m_SharedWritePosition = total;
        m_Reader.base = m_Writer.base = total;
        m_Writer.end = WritableEndFor(total);
    }
    // Read atomically because the producer publishes this total from its own thread.
    uint32_t SharedWritePosition() const { return __atomic_load_n(&m_SharedWritePosition, __ATOMIC_SEQ_CST); }
};

TEST(ThreadedStreamBuffer, CarriesRecordsThroughASmallRingThatWrapsAndBlocks)
{
    // Also with the consumer evicting what it read: a cache hint that changes no byte.
    for (bool evict : {false, true})
    {
        ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 512, kMemTest);
        stream.SetConsumerEvictsReadLines(evict);
        // One item may take at most half the ring.
        EXPECT_EQ(256u, stream.GetMaxChunk());
        Thread producer;
        producer.Run(ProduceRecords, &stream);
        // About 260,000 bytes pass through 512, so the ring wraps hundreds of times.
        EXPECT_EQ(kRecordCount, ConsumeRecords(stream)) << "evicting: " << evict;
        producer.WaitForExit(false);
    }
}

TEST(ThreadedStreamBuffer, ARecordThatDoesNotFitBeforeTheEndGoesToTheStartOfTheRing)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1024, kMemTest);
    char* start = static_cast<char*>(stream.GetBuffer());
    EXPECT_EQ(start, stream.GetWriteDataPointer(400, 4));
    EXPECT_EQ(start + 400, stream.GetWriteDataPointer(400, 4));
    stream.WriteSubmitData();
    EXPECT_EQ(start, stream.GetReadDataPointer(400, 4));
    EXPECT_EQ(start + 400, stream.GetReadDataPointer(400, 4));
    // Gives back the first 800 bytes. The test writes and reads on one thread, so a write that had
    // to wait for space here would never return.
    stream.ReadReleaseData();

    // 800 + 400 passes the end: the record takes the ring's first 400 bytes.
    EXPECT_EQ(start, stream.GetWriteDataPointer(400, 4));
    // The running total counts the skipped tail too: 800 + 224 unused bytes + 400 = 1424.
    EXPECT_EQ(1424u, stream.GetCurrentSize());
    stream.WriteSubmitData();
    // The reader asks for the same size and so makes the same jump over the tail.
    EXPECT_EQ(start, stream.GetReadDataPointer(400, 4));
}

TEST(ThreadedStreamBuffer, RunningTotalsWrapPastTwoToTheThirtyTwo)
{
    // A few hundred bytes before the 32-bit totals wrap.
    StreamAtPosition stream(512, 0xFFFFFF00u);
    stream.SetConsumerEvictsReadLines(true);
    Thread producer;
    producer.Run(ProduceRecords, static_cast<ThreadedStreamBuffer*>(&stream));
    EXPECT_EQ(kRecordCount, ConsumeRecords(stream));
    producer.WaitForExit(false);
    // Far more than 256 bytes went through: the published total wrapped.
    EXPECT_LT(stream.SharedWritePosition(), 0xFFFFFF00u);
}

std::atomic<int> s_ProducerSleeps{0};
std::atomic<int> s_ProducerWakes{0};

TEST(ThreadedStreamBuffer, AFullRingBlocksTheProducerUntilTheConsumerReleases)
{
    // The counters outlive a single run of the test, so they are reset here.
    s_ProducerSleeps = 0;
    s_ProducerWakes = 0;
    struct Context
    {
        ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeThreaded, 256, kMemTest};
        std::atomic<int> written{0};
    } context;
    // Installed before the producer starts, so that its first sleep is counted.
    context.stream.SetProducerWaitHook([](bool aboutToSleep) { (aboutToSleep ? s_ProducerSleeps : s_ProducerWakes).fetch_add(1); });

    Thread producer;
    producer.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        // 64 items of 16 bytes: four times the ring.
        for (uint32_t i = 0; i < 64; ++i)
        {
            uint32_t item[4] = {i, i, i, i};
            c->stream.WriteValue(item);
            c->stream.WriteSubmitData();
            // Stored after the submit, so it counts finished items only; the item the producer is
            // blocked on is not included.
            c->written = static_cast<int>(i + 1);
        }
        return nullptr;
    }, &context);

    // Nothing is read before the producer has gone to sleep, so the ring is known to be full: 256
    // / 16 = 16 items.
    while (s_ProducerSleeps.load() == 0)
        Thread::Sleep(0.001);
    // The ring holds 16 items; the producer waits for the 17th.
    EXPECT_EQ(16, context.written.load());

    for (uint32_t i = 0; i < 64; ++i)
    {
        uint32_t item[4] = {};
        ASSERT_TRUE(context.stream.ReadValue(item));
        EXPECT_EQ(i, item[0]);
        EXPECT_EQ(i, item[3]);
        // Releasing item by item frees 16 bytes at a time, just enough for the producer to write
        // one more.
        context.stream.ReadReleaseData();
    }
    producer.WaitForExit(false);
    EXPECT_EQ(64, context.written.load());
    // Compared after the join, when a wake belonging to the last sleep has been counted too.
    EXPECT_EQ(s_ProducerSleeps.load(), s_ProducerWakes.load());
}

std::atomic<int> s_ConsumerSleeps{0};

TEST(ThreadedStreamBuffer, StreamsDataLargerThanTheRingInPieces)
{
    s_ConsumerSleeps = 0;
    struct Context
    {
        ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeThreaded, 4096, kMemTest};
        std::vector<uint8_t> source;
    } context;
    context.source.resize(100000);
    // Because 7 is odd, 256 consecutive bytes are all different, so pieces shifted or swapped by
    // less than that show up in the comparison.
    for (size_t i = 0; i < context.source.size(); ++i)
        context.source[i] = static_cast<uint8_t>(i * 7 + 3);
    context.stream.SetConsumerWaitHook([](bool aboutToSleep) {
        if (aboutToSleep)
            s_ConsumerSleeps.fetch_add(1);
    });

    Thread producer;
    producer.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        // The consumer goes to sleep first (it only spins so long).
        while (s_ConsumerSleeps.load() == 0)
            Thread::Sleep(0.001);
        c->stream.WriteStreamingData(c->source.data(), static_cast<uint32_t>(c->source.size()), 16, 4096);
        // Ten bytes that the consumer will deliberately read as four.
        c->stream.WriteStreamingData(c->source.data(), 10);
        uint32_t end = 0xE0Fu;
        c->stream.WriteValue(end);
        c->stream.WriteSubmitData();
        return nullptr;
    }, &context);

    std::vector<uint8_t> received(context.source.size());
    // Uses the writer's length and its last two arguments, so both sides cut the data into the
    // same pieces. The 100000 bytes are more than 24 times the ring, so neither side can finish
    // without the other.
    EXPECT_TRUE(context.stream.ReadStreamingData(received.data(), static_cast<uint32_t>(received.size()), 16, 4096));
    EXPECT_EQ(context.source, received);
    EXPECT_GE(s_ConsumerSleeps.load(), 1);

    // A reader expecting another length logs it, copies what fits and stays in step.
    LogCapture log;
    uint8_t shorter[4] = {};
    EXPECT_FALSE(context.stream.ReadStreamingData(shorter, 4));
    EXPECT_TRUE(log.HasMessage("another length"));
    // Four of the ten bytes fit the destination; the last one copied is 3 * 7 + 3 = 24.
    EXPECT_EQ(context.source[3], shorter[3]);
    uint32_t end = 0;
    EXPECT_TRUE(context.stream.ReadValue(end));
    // Reading the marker intact shows that all ten bytes were consumed, not just the four that
    // were copied.
    EXPECT_EQ(0xE0Fu, end);
    producer.WaitForExit(false);
}

TEST(ThreadedStreamBuffer, ItemsThatCanNeverFitTheRingAreRefused)
{
    LogCapture log;
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1024, kMemTest);
    EXPECT_EQ(nullptr, stream.GetWriteDataPointer(2000, 4));
    // 600 is below the ring's 1024 but above the 512 allowed for one item.
    EXPECT_EQ(nullptr, stream.GetWriteDataPointer(600, 4));
    // Rounded up to a multiple of 4 in 32 bits, this size would wrap to 0 and look as if it
    // fitted.
    EXPECT_EQ(nullptr, stream.GetWriteDataPointer(0xFFFFFFFFu, 4));
    EXPECT_TRUE(log.HasMessage("too large"));
    // The stream still works.
    EXPECT_TRUE(stream.WriteValue(uint32_t(5)));
    stream.WriteSubmitData();
    uint32_t value = 0;
    EXPECT_TRUE(stream.ReadValue(value));
    EXPECT_EQ(5u, value);
}

TEST(ThreadedStreamBuffer, AGrowableBufferGrowsToTheLargerOfTwiceItsSizeTheNeedAnd4096)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 1000, kMemTest);
    void* first = stream.GetWriteDataPointer(1000, 4);
    ASSERT_NE(nullptr, first);
    std::memset(first, 0xAB, 1000);
    EXPECT_EQ(1000u, stream.GetBufferSize());

    // 10 is rounded up to 12, so 1012 bytes are needed; the largest of 2000, 1012 and 4096 is
    // 4096.
    ASSERT_NE(nullptr, stream.GetWriteDataPointer(10, 4));
    EXPECT_EQ(4096u, stream.GetBufferSize());
    EXPECT_EQ(1012u, stream.GetCurrentSize());
    // Growth may move the bytes, so they are reached through GetBuffer and not through `first`.
    // Byte 999 is the last one written before the growth.
    EXPECT_EQ(0xAB, static_cast<uint8_t*>(stream.GetBuffer())[999]);

    // 1012 + 3100 = 4112 just exceeds 4096, so doubling decides: 8192.
    ASSERT_NE(nullptr, stream.GetWriteDataPointer(3100, 4));
    EXPECT_EQ(8192u, stream.GetBufferSize());
    // 4112 + 20000 = 24112 is more than twice 8192, so the need itself becomes the size.
    ASSERT_NE(nullptr, stream.GetWriteDataPointer(20000, 4));
    EXPECT_EQ(24112u, stream.GetBufferSize());

    // What was written reads back from a view of the bytes.
    ThreadedStreamBuffer view(stream.GetBuffer(), stream.GetCurrentSize());
    const uint8_t* readBack = static_cast<const uint8_t*>(view.GetReadDataPointer(1000, 4));
    ASSERT_NE(nullptr, readBack);
    EXPECT_EQ(0xAB, readBack[0]);
}

TEST(ThreadedStreamBuffer, AReadOnlyViewRefusesReadsPastItsEndAndAnyWrite)
{
    const uint32_t words[3] = {1, 2, 3};
    ThreadedStreamBuffer view(words, sizeof(words));
    EXPECT_EQ(ThreadedStreamBuffer::kModeFixed, view.GetMode());
    EXPECT_EQ(sizeof(words), view.GetCurrentSize());

    LogCapture log;
    uint32_t value = 0;
    for (uint32_t expected : words)
    {
        ASSERT_TRUE(view.ReadValue(value));
        EXPECT_EQ(expected, value);
    }
    // The three reads used up the 12 bytes; a fourth is refused with a log entry and does not
    // wait, since no producer could add more.
    EXPECT_FALSE(view.ReadValue(value));
    EXPECT_EQ(nullptr, view.GetWriteDataPointer(4, 4));
    EXPECT_TRUE(log.HasMessage("read past the end"));
    EXPECT_TRUE(log.HasMessage("write past the end"));
}

TEST(ThreadedStreamBuffer, AFixedBufferServesOneThreadAndAlignsItems)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeFixed, 64, kMemTest);
    EXPECT_TRUE(stream.WriteValue(uint8_t(7)));
    // Written at offset 8, not 4, because the value is aligned to its own 8 bytes: 8 + 8 = 16.
    EXPECT_TRUE(stream.WriteValue(uint64_t(0x1122334455667788ull)));
    // A byte takes 4 bytes, the 64-bit value starts at 8.
    EXPECT_EQ(16u, stream.GetCurrentSize());
    stream.WriteSubmitData();

    uint8_t byte = 0;
    uint64_t wide = 0;
    // Values must be read in the order and with the types they were written, since the reader
    // recomputes the same offsets from size and alignment.
    EXPECT_TRUE(stream.ReadValue(byte));
    EXPECT_TRUE(stream.ReadValue(wide));
    EXPECT_EQ(7, byte);
    EXPECT_EQ(0x1122334455667788ull, wide);

    LogCapture log;
    // 16 bytes are in use, so 64 more would need 80 of the 64; a fixed buffer refuses instead of
    // growing.
    EXPECT_EQ(nullptr, stream.GetWriteDataPointer(64, 4));
    EXPECT_TRUE(log.HasMessage("write past the end"));
}
}
