// The frame's touch snapshot with 10 and 128 live touches beside a memcpy of
// records of the snapshot entries' shape (goal: within 5 times). The snapshot
// step ends in its game-controller poll and, with the second argument 1, the
// input manager's mouse simulation, which runs only while there is an input
// manager (as in the player); with 0 the manager's slot is empty. Those steps
// read the finished snapshot and are no part of its copy, so the anchor runs
// them too, after its memcpy: the pair weighs the snapshot against the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "Classes/TouchInput.h"
#include "Platform/Host/HostView.h"
#include "PlatformDependent/iPhonePlayer/GameControllers.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
// A snapshot entry's shape: the public record, the touch reference, the
// last-update frame, the timestamp and the pending phase.
struct SnapshotEntryShape
{
    TouchRecord record;
    void* touch[2];
    uint32_t lastUpdateFrame;
    double timestamp;
    int32_t pendingPhase;
};

// The runtime and an input manager, made once.
Object* GetBenchmarkInputManager()
{
    static Object* manager = [] {
        InitializeRuntime();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        return Object::ProduceObject(InputManager::s_ClassTypeRecord, &InputManager::s_ClassTypeRecord, 0,
                                     kMemBaseObject, kCreateObjectDefault);
    }();
    return manager;
}

void BM_BuildTouchSnapshotBesideMemcpy(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    const int count = static_cast<int>(state.range(0));
    auto* input = state.range(1) != 0 ? static_cast<InputManager*>(GetBenchmarkInputManager()) : nullptr;
    SetGameManagerAt(kInputManagerSlot, input);
    PlatformHost::HostView view(100.0, 200.0);
    PlatformHost::TouchSet touches;
    for (int i = 0; i < count; ++i)
    {
        auto touch = std::make_shared<PlatformHost::HostTouch>();
        touch->view = &view;
        touch->x = i * 0.5;
        touches.push_back(touch);
    }
    ResetTouchInput();
    UpdateTouchTable(touches, touches);
    BuildTouchSnapshot();

    SnapshotEntryShape source[kMaxTouchCount] = {};
    SnapshotEntryShape copy[kMaxTouchCount];
    // Enough frames that even the 10 records' copy takes microseconds beside the clock readings.
    constexpr int kFrames = 2000;
    RunBenchmarkPair(
        state, kFrames,
        [] {
            for (int i = 0; i < kFrames; ++i)
                BuildTouchSnapshot();
        },
        [&] {
            for (int i = 0; i < kFrames; ++i)
            {
                std::memcpy(copy, source, sizeof(SnapshotEntryShape) * count);
                benchmark::ClobberMemory();
                if (input != nullptr)
                    input->SimulateMouseFromTouches(0);
                PollGameControllers();
            }
        });
    ShutdownTouchInput();
    SetGameManagerAt(kInputManagerSlot, nullptr);
}
FENRA_BENCHMARK_PAIR(BM_BuildTouchSnapshotBesideMemcpy)->Args({10, 0})->Args({128, 0})->Args({10, 1})->Args({128, 1});
}
