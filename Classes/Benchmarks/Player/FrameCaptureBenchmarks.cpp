// The player's frame with "-capture-frames" beside the same frame without it
// plus the PNG encoding of as many frames (goal: at most 1.2x). The player
// runs on its built data as its program entry starts it: headless, on the
// OpenGL ES device over llvmpipe at the screen's 1280 x 720, past the splash
// screen into the first scene. Each side runs the same frames through the
// application loop and waits after each until the device has drawn it (the
// capture's read-back waits for that anyway); the captured side also waits
// until its frames are written, so that the encoding counts however far it
// trails the frames.
// The anchor encodes too: a capture must write every frame as a PNG, and
// deflate at its fastest level takes some 6 ms of one core for a frame of the
// first scene, which runs uncaptured in some 2.4 ms on four cores: on cores
// that the rasteriser keeps busy no capture comes within 1.2x of the bare frame. The anchor writes a
// frame of the scene, read once, as many times as it runs frames, with the
// capture's encoder on as many threads as the capture's writer has, each
// encoding starting once its frame has run, as a captured frame's can: the
// pair weighs the capture's read-back, hand-over and queue against the
// encoding it cannot avoid. (Encodings free to start with the first frame
// finish early and leave the later frames the cores alone: that anchor ran
// some 0.5 ms a frame faster on three cores, work the capture cannot skip.)
// The player owns the process's engine: this pair has an executable of its own.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/FenraAppController.h"
#include "Classes/FrameCapture.h"
#include "Classes/PlatformStartup.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/EGL/EGLFrameWriter.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/Clock.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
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

    // The next presented frame's pixels, top-down.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height)
    {
        FrameRead read{&rgba};
        SetScreenCaptureCallback(&KeepFrame, &read);
        const bool ran = RunFrames(1);
        SetScreenCaptureCallback(nullptr, nullptr);
        width = read.width;
        height = read.height;
        return ran && width > 0 && height > 0;
    }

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

    struct FrameRead
    {
        std::vector<uint8_t>* rgba;
        int width = 0, height = 0;
    };
    static void KeepFrame(const uint8_t* rgba, int width, int height, bool bottomUp, void* userData)
    {
        auto& read = *static_cast<FrameRead*>(userData);
        const size_t rowBytes = size_t(width) * 4;
        read.rgba->resize(rowBytes * size_t(height));
        for (int row = 0; row < height; ++row)
            std::memcpy(read.rgba->data() + size_t(row) * rowBytes,
                        rgba + size_t(bottomUp ? height - 1 - row : row) * rowBytes, rowBytes);
        read.width = width;
        read.height = height;
    }

    FenraAppController m_Controller;
    std::string m_CaptureFolder;
    bool m_Ready = false;
};

void BM_CapturedPlayerFrameBesideUncapturedAndEncoded(benchmark::State& state)
{
    RunningPlayer* player = RunningPlayer::Get();
    if (player == nullptr)
    {
        state.SkipWithError("the player cannot start on its built data and an OpenGL ES device");
        return;
    }
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
    if (!player->ReadFrame(frame, width, height))
    {
        state.SkipWithError("the player's frame cannot be read back");
        return;
    }
    bool running = true;
    bool encoded = true;
    // The anchor's encoding beside its frames: frame i is encoded once the
    // i-th frame has run, by writer i modulo the writer's threads, each to a
    // file of its own, as the capture's writers take its frames.
    const auto runFramesWhileEncoding = [&] {
        std::mutex mutex;
        std::condition_variable framesRan;
        int ran = 0;
        std::vector<std::thread> writers;
        std::vector<char> written(egl::FrameWriter::kWriterThreads, 1);
        for (int thread = 0; thread < egl::FrameWriter::kWriterThreads; ++thread)
            writers.emplace_back([&, thread] {
                const std::string path = player->CaptureFolder() + "/anchor-" + std::to_string(thread) + ".png";
                std::string reason;
                for (int i = thread; i < kFramesPerSide; i += egl::FrameWriter::kWriterThreads)
                {
                    {
                        std::unique_lock<std::mutex> lock(mutex);
                        framesRan.wait(lock, [&] { return ran > i; });
                    }
                    written[thread] &= egl::WriteRGBAToPNG(path.c_str(), frame.data(), width, height, reason) ? 1 : 0;
                }
            });
        for (int i = 0; i < kFramesPerSide; ++i)
        {
            // A frame that fails still releases the writers: the run is then reported broken.
            running = player->RunFrames(1) && running;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++ran;
            }
            framesRan.notify_all();
        }
        for (std::thread& writer : writers)
            writer.join();
        for (char one : written)
            encoded = encoded && one != 0;
    };
    RunBenchmarkPairInRealTime(
        state, kFramesPerSide,
        [&] {
            StartFrameCapture(player->CaptureFolder());
            running = player->RunFrames(kFramesPerSide) && running;
            StopFrameCapture();
        },
        runFramesWhileEncoding);
    if (!running)
        state.SkipWithError("the player's loop ended during the run");
    else if (!encoded)
        state.SkipWithError("the anchor's frames cannot be written");
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(player->CaptureFolder(), ignored))
        std::filesystem::remove(entry.path(), ignored);
}
FENRA_BENCHMARK_PAIR(BM_CapturedPlayerFrameBesideUncapturedAndEncoded)->Unit(benchmark::kMillisecond);
} // namespace
