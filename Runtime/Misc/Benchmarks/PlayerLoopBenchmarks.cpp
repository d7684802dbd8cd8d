#include <benchmark/benchmark.h>

#include "Runtime/Misc/PlayerLoop.h"

namespace
{
void EmptyPhase()
{
    benchmark::ClobberMemory();
}

// One frame with every slot filled with a phase that does nothing.
void BM_EmptyPlayerLoopFrame(benchmark::State& state)
{
    PlayerLoopCallbacks saved = GetPlayerLoopCallbacks();
    for (PlayerLoopFunction& slot : GetPlayerLoopCallbacks().slots)
        slot = &EmptyPhase;
    for (auto _ : state)
        PlayerLoop();
    GetPlayerLoopCallbacks() = saved;
}
BENCHMARK(BM_EmptyPlayerLoopFrame);
}
