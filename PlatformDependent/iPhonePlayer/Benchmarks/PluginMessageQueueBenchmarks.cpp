// Queueing native plug-in messages while the main thread delivers, beside a
// mutex-guarded vector of three strings.
#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"

namespace
{
constexpr int kMessagesPerIteration = 64;

PluginMessageOutcome Ignore(const PluginMessage&)
{
    return PluginMessageOutcome::kReceived;
}

PluginMessageQueue& BenchmarkQueue()
{
    // Made on the first call and never deleted, so the one-thread and four-thread runs share one
    // queue and no destructor runs at exit.
    static PluginMessageQueue* queue = new PluginMessageQueue();
    return *queue;
}

void BM_QueuePluginMessage(benchmark::State& state)
{
    PluginMessageQueue& queue = BenchmarkQueue();
    for (auto _ : state)
    {
        for (int i = 0; i < kMessagesPerIteration; ++i)
            queue.Queue("GameController", "OnNativeEvent", "payload of a typical message");
        // Thread 0 is the only consumer: with four threads, one delivery faces the messages of
        // four producers, about 256 a round.
        if (state.thread_index() == 0)
            queue.Deliver(&Ignore);
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerIteration);
}
// Rates are taken from wall-clock time, so time a thread spends waiting counts, which CPU time
// would hide.
BENCHMARK(BM_QueuePluginMessage)->Threads(1)->Threads(4)->UseRealTime();

struct Anchor
{
    std::mutex mutex;
    struct Record
    {
        std::string objectName, methodName, message;
    };
    std::vector<Record> records;
};

void BM_MutexVectorOfThreeStrings(benchmark::State& state)
{
    static Anchor* anchor = new Anchor();
    for (auto _ : state)
    {
        for (int i = 0; i < kMessagesPerIteration; ++i)
        {
            // The lock is taken for each message, not for the batch, to match the separate Queue
            // calls: 64 acquisitions an iteration.
            std::lock_guard<std::mutex> lock(anchor->mutex);
            anchor->records.push_back({"GameController", "OnNativeEvent", "payload of a typical message"});
        }
        if (state.thread_index() == 0)
        {
            // Declared outside the locked scope, so the swapped-out records are destroyed after
            // the mutex is released and producers wait only for the swap.
            std::vector<Anchor::Record> taken;
            {
                std::lock_guard<std::mutex> lock(anchor->mutex);
                taken.swap(anchor->records);
            }
            benchmark::DoNotOptimize(taken.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerIteration);
}
BENCHMARK(BM_MutexVectorOfThreeStrings)->Threads(1)->Threads(4)->UseRealTime();
}
