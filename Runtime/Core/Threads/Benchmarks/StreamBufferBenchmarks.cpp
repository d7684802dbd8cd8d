/*
 * Measures the throughput of ThreadedStreamBuffer between two threads, against a plain memcpy on
 * one thread. In the threaded cases each iteration starts a producer thread, reads on the
 * benchmark thread exactly as much as the producer writes, and waits for the producer to exit. The
 * amounts have to stay equal, because all iterations of a run share one stream.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

namespace
{
constexpr uint32_t kBlockSize = 64 * 1024;
constexpr int kBlocksPerRun = 256; // 16 MB per iteration

// The base line: the same bytes copied by one thread.
void BM_StreamBuffer_Memcpy(benchmark::State& state)
{
    std::vector<char> source(kBlockSize, 1);
    std::vector<char> target(kBlockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < kBlocksPerRun; ++i)
        {
            std::memcpy(target.data(), source.data(), kBlockSize);
            // Keeps the compiler from dropping copies whose result is never read.
            benchmark::DoNotOptimize(target.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBlocksPerRun) * kBlockSize);
}
BENCHMARK(BM_StreamBuffer_Memcpy)->UseRealTime();

struct Producer
{
    ThreadedStreamBuffer* stream;
    const char* source;
    int blocks;
};

// A producer thread streams blocks through a 1 MB ring; the consumer copies
// them out on the benchmark thread.
void BM_StreamBuffer_Threaded(benchmark::State& state)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1024 * 1024, kMemThread);
    std::vector<char> source(kBlockSize, 1);
    std::vector<char> target(kBlockSize);
    uint32_t chunk = static_cast<uint32_t>(state.range(0));
    for (auto _ : state)
    {
        struct Context
        {
            ThreadedStreamBuffer* stream;
            const char* source;
            uint32_t chunk;
        } context = {&stream, source.data(), chunk};
        Thread producer;
        // The lambda captures nothing, so it converts to a plain function pointer. Its data
        // arrives through context, which is local to this iteration and must outlive the producer,
        // hence the wait below.
        producer.Run([](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            for (int i = 0; i < kBlocksPerRun; ++i)
                c->stream->WriteStreamingData(c->source, kBlockSize, 16, c->chunk);
            return nullptr;
        }, &context);
        for (int i = 0; i < kBlocksPerRun; ++i)
            stream.ReadStreamingData(target.data(), kBlockSize, 16, chunk);
        producer.WaitForExit(false);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBlocksPerRun) * kBlockSize);
}
// Wall-clock time, because the work is spread over two threads and the CPU time of one would not
// show it. The argument is the chunk size used by both sides.
BENCHMARK(BM_StreamBuffer_Threaded)->Arg(4096)->Arg(64 * 1024)->UseRealTime();

// Small items through the inline paths, as command streams use them.
void BM_StreamBuffer_SmallValues(benchmark::State& state)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1024 * 1024, kMemThread);
    constexpr int kValues = 1 << 20;
    for (auto _ : state)
    {
        Thread producer;
        producer.Run([](void* data) -> void* {
            ThreadedStreamBuffer* s = static_cast<ThreadedStreamBuffer*>(data);
            for (uint32_t i = 0; i < kValues; ++i)
            {
                s->WriteValue(i);
                // Submits after indexes 255, 511 and so on, in batches of 256 values or 1 KB; the
                // reader releases in the same steps.
                if ((i & 255) == 255)
                    s->WriteSubmitData();
            }
            // 1 << 20 is a multiple of 256, so the loop has already submitted the last batch; this
            // call matters if kValues becomes a number that is not.
            s->WriteSubmitData();
            return nullptr;
        }, &stream);
        uint32_t sum = 0;
        for (int i = 0; i < kValues; ++i)
        {
            uint32_t value = 0;
            stream.ReadValue(value);
            sum += value;
            if ((i & 255) == 255)
                stream.ReadReleaseData();
        }
        stream.ReadReleaseData();
        producer.WaitForExit(false);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kValues) * 4);
}
BENCHMARK(BM_StreamBuffer_SmallValues)->UseRealTime();
}
