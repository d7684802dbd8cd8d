// The same input script played twice into the game's own data gives the same
// frames, byte for byte, and the same log, on the direct and on the threaded
// device. Each run is a process of its own (this executable running the
// recording test below), as a player's run is: class statics and the
// engine's start-up state never carry from one run into the next.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/FrameCapture.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Runtime/Export/Core/Random.h"
#include "Classes/InputScript.h"
#include "Tests/Support/RepeatableLog.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
namespace fs = std::filesystem;
using State = GameController::GameState;

constexpr const char* kRecordFolderVariable = "FENRA_RECORD_FOLDER";
// Frames of the run after the play request; the script's frames count from it.
constexpr int kRunFrames = 150;

// Held space, a pause and its resume by Escape, a tap, the controller's A held
// and its pause button twice.
constexpr const char* kRunScript = R"(10 key down space
30 key up space
40 key down escape
41 key up escape
60 key down escape
61 key up escape
70 touch began 0 640 500
75 touch moved 0 650 500
80 touch ended 0 650 500
90 controller 0 a 1
100 controller 0 a 0
110 controller 0 pause 1
125 controller 0 pause 1
)";

// The script with its frames moved on by `offset`.
std::string ScriptFrom(int offset)
{
    std::string moved;
    std::istringstream lines(kRunScript);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t space = line.find(' ');
        moved += std::to_string(std::stoi(line.substr(0, space)) + offset) + line.substr(space) + "\n";
    }
    return moved;
}

// Not run by the suite: the repeat test below runs it in processes of its own
// (each with preferences of its own, as every test process has), naming the
// folder that receives the frames. It prints each state change.
class GameRecordedRunPlayerTest : public ManualMixingPlayerTest
{
};

TEST_F(GameRecordedRunPlayerTest, DISABLED_PlaysTheScriptedRunIntoTheFolder)
{
    const char* folder = std::getenv(kRecordFolderVariable);
    ASSERT_NE(folder, nullptr) << kRecordFolderVariable << " names no folder";
    ASSERT_TRUE(m_Game.UseDataFolder(FENRA_GAME_DATA_FOLDER));
    ASSERT_TRUE(m_Game.Start());
    StartFrameCapture(folder);
    int32_t state = GameController::GetStatics().state;
    const auto runFrame = [&](InputScript& script) {
        m_Game.RunFrames(1, script);
        if (GameController::GetStatics().state != state)
        {
            state = GameController::GetStatics().state;
            std::printf("Game state %d at frame %d\n", state, m_Game.FrameCount());
        }
    };
    InputScript none;
    for (int frame = 0; frame < 900 && state != State::kMenu; ++frame)
        runFrame(none);
    ASSERT_EQ(state, State::kMenu);
    // The main menu's play request.
    GameController::get_Instance()->SetState(State::kPlaying, -1.0f);
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(ScriptFrom(m_Game.FrameCount()), error)) << error;
    for (int frame = 0; frame < kRunFrames; ++frame)
        runFrame(script);
    // The scripts' random numbers, drawn from a seed of the run's own and not from the time of day.
    const FenraEngine::Random::State random = FenraEngine::Random::get_state();
    std::printf("Random state %u %u %u %u\n", random.s0, random.s1, random.s2, random.s3);
    m_Game.Stop();
    StopFrameCapture();
}

struct RecordedRun
{
    int status = -1;
    std::string log;
    std::vector<std::string> frames;  // each captured frame's bytes, in order
};

// The test harness's own lines (with their timings) and the run's folder leave the log.
std::string ComparableLog(const std::string& output, const std::string& folder)
{
    static const std::regex harness(R"(^\[ *(RUN|OK|PASSED|FAILED|SKIPPED|=+|-+) *\].*|^Note: Google Test filter.*)");
    std::string log;
    std::istringstream lines(RepeatableLog(output));
    for (std::string line; std::getline(lines, line);)
    {
        if (std::regex_match(line, harness))
            continue;
        for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at))
            line.replace(at, folder.size(), "<folder>");
        log += line + "\n";
    }
    return log;
}

RecordedRun Record(const fs::path& folder, bool threaded)
{
    RecordedRun run;
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        return run;
    const std::string command = std::string(kRecordFolderVariable) + "='" + folder.string() +
                                "' FENRA_TEST_GFX_THREADING=" + (threaded ? "2" : "0") + " '" + self +
                                "' --gtest_filter=GameRecordedRunPlayerTest.* --gtest_also_run_disabled_tests "
                                "--gtest_print_time=0 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::string output;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = ComparableLog(output, folder.string());
    for (int frame = 1;; ++frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04d.png", frame);
        std::ifstream in(folder / name, std::ios::binary);
        if (!in)
            break;
        run.frames.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return run;
}

TEST(GameRunRepeatPlayerTest, TheSameInputScriptGivesTheSameFramesAndLogOnEitherDevice)
{
    TemporaryFolder root;
    for (const bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded device" : "direct device");
        const std::string mode = threaded ? "mt" : "direct";
        const RecordedRun first = Record(fs::path(root.Path()) / (mode + "-1"), threaded);
        const RecordedRun second = Record(fs::path(root.Path()) / (mode + "-2"), threaded);
        ASSERT_EQ(first.status, 0) << first.log;
        ASSERT_EQ(second.status, 0) << second.log;
        // The script paused the run and resumed it, twice.
        for (const char* change : {"Game state 5 at", "Game state 19 at"})
            EXPECT_NE(first.log.find(change), std::string::npos) << change << "\n" << first.log;
        ASSERT_GT(first.frames.size(), size_t(kRunFrames));
        ASSERT_EQ(first.frames.size(), second.frames.size());
        for (size_t frame = 0; frame < first.frames.size(); ++frame)
            EXPECT_TRUE(first.frames[frame] == second.frames[frame]) << "frame " << frame + 1 << " differs";
        EXPECT_EQ(first.log, second.log);
    }
}
}
}
