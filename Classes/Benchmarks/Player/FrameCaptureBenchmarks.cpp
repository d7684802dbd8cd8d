// The player's frame with "-capture-frames" beside the same frame without it
// (goal: a captured frame costs at most 1.2x an uncaptured one). The player
// runs on its built data as its program entry starts it: headless, on the
// OpenGL ES device over llvmpipe at the screen's 1280 x 720, past the splash
// screen into the first scene. Each side runs the same frames through the
// application loop and waits after each until the device has drawn it (the
// capture's read-back waits for that anyway); the captured side also waits
// until its frames are written, so that the encoding counts however far it
// trails the frames.
// The player owns the process's engine: this pair has an executable of its own.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Classes/FenraAppController.h"
#include "Classes/FrameCapture.h"
#include "Classes/PlatformStartup.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
// Enough frames that the last few writes, which trail the frames, weigh little.
constexpr int kFramesPerSide = 30;
// The splash screen shows for 2.5 s of the virtual clock's 60 frames a second.
constexpr int kFramesIntoTheFirstScene = 200;

// The player launched and active, made once per process and never shut down.
class RunningPlayer
{
public:
    static RunningPlayer* Get()
    {
        static RunningPlayer* s_Player = [] {
            auto* player = new RunningPlayer();
            return player->m_Ready ? player : nullptr;
        }();
        return s_Player;
    }

    bool RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (!PlatformHost::RunApplicationLoopPass(m_Controller))
                return false;
            GetGfxDevice().FinishCommands();
        }
        return true;
    }

    const std::string& CaptureFolder() const { return m_CaptureFolder; }

private:
    RunningPlayer()
    {
        static const char* const arguments[] = {"FenraPlayer", nullptr};
        PlatformHost::GetTimeSinceStartup();
        SetUpPlatformLayer();
        RegisterGfxDeviceGLES();
        InitEngineRuntime(1, arguments);
        SetPlatformFeatureFlags();
        PlatformHost::SetHeadless(true);
        PlatformHost::SetVirtualClock(PlatformHost::GetTimeSinceStartup());
        if (!m_Controller.applicationWillFinishLaunching() || !m_Controller.applicationDidFinishLaunching())
            return;
        PlatformHost::InjectApplicationEvent(PlatformHost::ApplicationEvent::kDidBecomeActive);
        std::string folder = (std::filesystem::temp_directory_path() / "fenra-capture-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            return;
        m_CaptureFolder = folder;
        m_Ready = RunFrames(kFramesIntoTheFirstScene) && IsEngineStarted();
    }

    FenraAppController m_Controller;
    std::string m_CaptureFolder;
    bool m_Ready = false;
};

void BM_CapturedPlayerFrameBesideUncaptured(benchmark::State& state)
{
    RunningPlayer* player = RunningPlayer::Get();
    if (player == nullptr)
    {
        state.SkipWithError("the player cannot start on its built data and an OpenGL ES device");
        return;
    }
    bool running = true;
    RunBenchmarkPairInRealTime(
        state, kFramesPerSide,
        [&] {
            StartFrameCapture(player->CaptureFolder());
            running = player->RunFrames(kFramesPerSide) && running;
            StopFrameCapture();
        },
        [&] { running = player->RunFrames(kFramesPerSide) && running; });
    if (!running)
        state.SkipWithError("the player's loop ended during the run");
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(player->CaptureFolder(), ignored))
        std::filesystem::remove(entry.path(), ignored);
}
FENRA_BENCHMARK_PAIR(BM_CapturedPlayerFrameBesideUncaptured)->Unit(benchmark::kMillisecond);
} // namespace
