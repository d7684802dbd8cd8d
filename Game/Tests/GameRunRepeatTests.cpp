// The built player replays `make run`'s input script (the title's tap, the menu's play button, a run's first
// jumps), then a pause and its resume by Escape and the controller's A, as a new player: each run a process of its
// own with a home folder of its own. Two runs in one graphics threading mode on one device show the same frames,
// byte for byte, and write the same log, line for line; each mode shows the direct mode's frames; in each mode
// the Metal device's frames come as close to the OpenGL ES device's as DeviceFrameDifference.h asks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/DeviceFrameDifference.h"
#include "Game/Tests/PlayerProcess.h"
#include "Game/Tests/StoredPreferences.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/RepeatableLog.h"
#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

namespace Game
{
namespace
{
namespace fs = std::filesystem;

constexpr int kFrames = 630;
// The frames compared: every 30th the player shows, through the title, the menu, the run and its pause; the
// repeats also compare the first ones, in which the splash screen's logo fades in.
constexpr int kFrameStep = 30;
constexpr int kFirstFrames = 8;
// What follows `make run`'s script: a pause and its resume by Escape, and the controller's A during the countdown.
constexpr const char* kPauseAndController = R"(592 key down escape
593 key up escape
605 key down escape
606 key up escape
615 controller 0 a 1
625 controller 0 a 0
)";

struct ThreadingMode
{
    const char* name;
    const char* flag;
    // The line of the recording client the mode puts in front of the device, if any, and whether that client
    // runs the commands on the main thread.
    const char* clientLine;
    bool clientOnTheMainThread;
};
// Modes 0, 1 and 2: the device called directly, through commands recorded and run on the main thread, and on a
// render thread.
constexpr ThreadingMode kThreadingModes[] = {
    {"Direct", "-force-gfx-direct", nullptr, false},
    {"MainThreadClient", "-force-gfx-st", "GfxDevice: creating device client; threaded=0", true},
    {"RenderThread", "-force-gfx-mt", "GfxDevice: creating device client; threaded=1", false}};

struct Device
{
    const char* name;
    // The player beside a data folder whose renderer list puts this device first.
    const char* player;
    // The line that names the device as it starts.
    const char* startLine;
    // The OpenGL ES device takes no recording client on the main thread: it is called directly.
    bool takesAMainThreadClient;
};
const Device kOpenGLES = {"OpenGLES", FENRA_PLAYER_PATH, "Creating OpenGL ES 3.2 graphics device", false};
const Device kMetal = {"Metal", FENRA_METAL_PLAYER_PATH, "Initializing Metal device caps", true};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PlayerRun
{
    pid_t process = -1;
    fs::path folder;
};

// Starts the player on the script in a folder of its own: its home (preferences and data), its log and its
// frames; no display, so the run is headless on the virtual clock.
PlayerRun StartRun(const Device& device, const ThreadingMode& mode, const fs::path& folder)
{
    PlayerRun run;
    run.folder = folder;
    fs::create_directories(folder / "home");
    const std::string script = (folder / "run.input").string();
    std::ofstream(script) << ReadFile(std::string(FENRA_CONTENT_DIR) + "/Game/first-run.input") << kPauseAndController;
    const std::string frames = (folder / "frames").string();
    const std::string log = (folder / "log.txt").string();
    std::vector<std::string> arguments = {device.player, mode.flag, "-frames", std::to_string(kFrames),
                                          "-input-script", script, "-capture-frames", frames};
    run.process = SpawnPlayer(arguments, PlayerEnvironment({"HOME=" + (folder / "home").string()}), log);
    return run;
}

struct RecordedRun
{
    int status = -1;
    // The log as two runs must repeat it (Tests/Support/RepeatableLog.h: the GL context's handle, an address,
    // and the GI worker's thread id differ by design), a line each.
    std::vector<std::string> log;
    // The compared frames' numbers, PNG files and their bytes (empty where none was written).
    std::vector<int> frameNumbers;
    std::vector<std::string> framePaths;
    std::vector<std::string> frames;
    // The distance goal's progress the run stored: the run rode on.
    int distanceProgress = 0;
};

RecordedRun Finish(const PlayerRun& run)
{
    RecordedRun recorded;
    int status = 0;
    if (run.process < 0 || waitpid(run.process, &status, 0) != run.process)
        return recorded;
    recorded.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(RepeatableLog(ReadFile(run.folder / "log.txt")));
    for (std::string line; std::getline(lines, line);)
        recorded.log.push_back(line);
    for (int frame = 1; frame <= kFirstFrames; ++frame)
        recorded.frameNumbers.push_back(frame);
    for (int frame = kFrameStep; frame < kFrames; frame += kFrameStep)
        recorded.frameNumbers.push_back(frame);
    for (const int frame : recorded.frameNumbers)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04d.png", frame);
        recorded.framePaths.push_back((run.folder / "frames" / name).string());
        recorded.frames.push_back(ReadFile(recorded.framePaths.back()));
    }
    const auto stored = StoredPreferences((run.folder / "home/.config/com.fenra.sandboard/PlayerPrefs").string());
    if (const auto progress = stored.find("PlayerData.goalProgress2"); progress != stored.end())
        recorded.distanceProgress = std::atoi(progress->second.c_str());
    return recorded;
}

bool HasLine(const RecordedRun& run, const char* text)
{
    return std::any_of(run.log.begin(), run.log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The run ended well on the device and in the mode asked for, showed every frame compared and rode on; false
// when it ended badly or a frame compared is missing.
bool ExpectAFinishedRide(const RecordedRun& run, const Device& device, const ThreadingMode& mode)
{
    EXPECT_EQ(run.status, 0) << testing::PrintToString(run.log);
    if (run.status != 0)
        return false;
    EXPECT_TRUE(HasLine(run, device.startLine)) << device.startLine;
    if (mode.clientLine != nullptr && (!mode.clientOnTheMainThread || device.takesAMainThreadClient))
        EXPECT_TRUE(HasLine(run, mode.clientLine)) << mode.clientLine;
    else
        EXPECT_FALSE(HasLine(run, "GfxDevice: creating device client")) << "the device is called directly";
    EXPECT_GT(run.distanceProgress, 30) << "the run rode on";
    for (size_t frame = 0; frame < run.frames.size(); ++frame)
    {
        EXPECT_FALSE(run.frames[frame].empty()) << "frame " << run.frameNumbers[frame] << " was not captured";
        if (run.frames[frame].empty())
            return false;
    }
    return true;
}

// Empty when both logs have the same lines; else the first line that differs.
std::string FirstLogDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (size_t line = 0; line < std::max(a.size(), b.size()); ++line)
    {
        const std::string left = line < a.size() ? a[line] : "<none>";
        const std::string right = line < b.size() ? b[line] : "<none>";
        if (left != right)
            return "line " + std::to_string(line + 1) + ": \"" + left + "\" then \"" + right + "\"";
    }
    return "";
}

std::string DeviceDifference(const std::string& openGLESPath, const std::string& metalPath)
{
    camera_test::CapturedFrame openGLES, metal;
    if (!ReadPNGFile(openGLESPath, openGLES.rgba, openGLES.width, openGLES.height) ||
        !ReadPNGFile(metalPath, metal.rgba, metal.width, metal.height))
        return "a frame does not decode";
    return FirstDeviceFrameDifference(openGLES, metal);
}

// Keeps of a run's frames only those compared: the rest need not fill the disk while the other runs play.
void RemoveTheFramesNotCompared(const RecordedRun& run, const fs::path& folder)
{
    std::error_code ignored;
    for (const fs::directory_entry& file : fs::directory_iterator(folder / "frames", ignored))
        if (std::find(run.framePaths.begin(), run.framePaths.end(), file.path().string()) == run.framePaths.end())
            fs::remove(file.path(), ignored);
}

// Each device in each threading mode played twice, two players at once; every check below reads these twelve
// runs, recorded when a check first asks for them and kept for the suite's other checks.
class GameRunRepeatPlayerTest : public testing::Test
{
protected:
    struct TwoRuns
    {
        RecordedRun first, second;
    };

    static void TearDownTestSuite()
    {
        s_Recorded.clear();
        s_Root.reset();
    }

    static const TwoRuns& Recorded(const Device& device, const ThreadingMode& mode)
    {
        const std::string name = std::string(device.name) + "-" + mode.name;
        if (const auto found = s_Recorded.find(name); found != s_Recorded.end())
            return found->second;
        if (!s_Root)
            s_Root = std::make_unique<TemporaryFolder>();
        const fs::path folder = fs::path(s_Root->Path()) / name;
        const PlayerRun a = StartRun(device, mode, folder / "first");
        const PlayerRun b = StartRun(device, mode, folder / "second");
        TwoRuns runs{Finish(a), Finish(b)};
        RemoveTheFramesNotCompared(runs.first, a.folder);
        RemoveTheFramesNotCompared(runs.second, b.folder);
        return s_Recorded.emplace(name, std::move(runs)).first->second;
    }

    static std::unique_ptr<TemporaryFolder> s_Root;
    static std::map<std::string, TwoRuns> s_Recorded;
};
std::unique_ptr<TemporaryFolder> GameRunRepeatPlayerTest::s_Root;
std::map<std::string, GameRunRepeatPlayerTest::TwoRuns> GameRunRepeatPlayerTest::s_Recorded;

constexpr const Device* kDevices[] = {&kOpenGLES, &kMetal};

TEST_F(GameRunRepeatPlayerTest, TwoRunsOfTheScriptShowTheSameFramesAndWriteTheSameLog)
{
    for (const Device* device : kDevices)
        for (const ThreadingMode& mode : kThreadingModes)
        {
            SCOPED_TRACE(std::string(device->name) + " " + mode.name);
            const auto& [first, second] = Recorded(*device, mode);
            if (!ExpectAFinishedRide(first, *device, mode) || !ExpectAFinishedRide(second, *device, mode))
                continue;
            for (size_t frame = 0; frame < first.frames.size(); ++frame)
                EXPECT_TRUE(first.frames[frame] == second.frames[frame])
                    << "frame " << first.frameNumbers[frame] << " differs";
            EXPECT_EQ(FirstLogDifference(first.log, second.log), "");
        }
}

std::vector<std::string> WithoutClientLines(std::vector<std::string> log)
{
    std::erase_if(log, [](const std::string& line) {
        return line.find("GfxDevice: creating device client") != std::string::npos;
    });
    return log;
}

// A device shows the same frames, byte for byte, whether it is called directly, through commands run on the main
// thread or on a render thread, and writes the same log but for the line that names the recording client.
TEST_F(GameRunRepeatPlayerTest, AModeShowsTheDirectModesFramesAndWritesItsLog)
{
    const ThreadingMode& direct = kThreadingModes[0];
    for (const Device* device : kDevices)
        for (const ThreadingMode& mode : {kThreadingModes[1], kThreadingModes[2]})
        {
            SCOPED_TRACE(std::string(device->name) + " " + mode.name);
            const RecordedRun& directRun = Recorded(*device, direct).first;
            const RecordedRun& modeRun = Recorded(*device, mode).first;
            if (!ExpectAFinishedRide(directRun, *device, direct) || !ExpectAFinishedRide(modeRun, *device, mode))
                continue;
            for (size_t frame = 0; frame < directRun.frames.size(); ++frame)
                EXPECT_TRUE(directRun.frames[frame] == modeRun.frames[frame])
                    << "frame " << directRun.frameNumbers[frame] << " differs";
            EXPECT_EQ(FirstLogDifference(WithoutClientLines(directRun.log), WithoutClientLines(modeRun.log)), "");
        }
}

TEST_F(GameRunRepeatPlayerTest, TheMetalDevicesFramesComeAsCloseAsAskedToTheOpenGLESDevices)
{
    for (const ThreadingMode& mode : kThreadingModes)
    {
        SCOPED_TRACE(mode.name);
        const RecordedRun& gles = Recorded(kOpenGLES, mode).first;
        const RecordedRun& metal = Recorded(kMetal, mode).first;
        if (!ExpectAFinishedRide(gles, kOpenGLES, mode) || !ExpectAFinishedRide(metal, kMetal, mode))
            continue;
        for (size_t frame = 0; frame < gles.frames.size(); ++frame)
        {
            if (gles.frameNumbers[frame] % kFrameStep != 0)
                continue;
            EXPECT_EQ(DeviceDifference(gles.framePaths[frame], metal.framePaths[frame]), "")
                << "frame " << gles.frameNumbers[frame];
        }
    }
}
}
}
