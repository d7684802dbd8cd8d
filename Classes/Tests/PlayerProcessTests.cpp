// The built player run as a user runs it: a bundle folder holding the player
// (linked) and a copy of its data folder, which a test may damage first.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

namespace
{
namespace fs = std::filesystem;

struct PlayerRun
{
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;  // standard output and error, interleaved
};

class PlayerProcessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path built = FENRA_PLAYER_PATH;
        std::error_code linkError;
        fs::create_hard_link(built, Player(), linkError);
        if (linkError)
            fs::copy_file(built, Player());
        fs::copy(built.parent_path() / "Data", DataFolder(), fs::copy_options::recursive);
    }

    std::string Player() const { return m_Bundle / "FenraPlayer"; }
    std::string DataFolder() const { return m_Bundle / "Data"; }

    // Runs the player to its end; onLine sees each output line as it comes
    // and gets the process id to signal.
    PlayerRun Run(std::vector<std::string> arguments,
                  const std::function<void(const std::string& line, pid_t player)>& onLine = {})
    {
        arguments.insert(arguments.begin(), Player());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        // The player's own home (preferences, caches) and no display.
        std::vector<std::string> variables = {"HOME=" + m_Bundle / "home"};
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name != "HOME" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name.rfind("XDG_", 0) != 0)
                variables.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        int pipeEnds[2];
        EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
        pid_t player = -1;
        const int spawned = posix_spawn(&player, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        PlayerRun run;
        EXPECT_EQ(spawned, 0) << Player();
        if (spawned != 0)
        {
            close(pipeEnds[0]);
            return run;
        }

        std::string pending;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) != 0)
        {
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                break;
            run.output.append(buffer, size_t(count));
            pending.append(buffer, size_t(count));
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
            {
                if (onLine)
                    onLine(pending.substr(0, end), player);
                pending.erase(0, end + 1);
            }
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(player, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    TemporaryFolder m_Bundle;
};

// A first scene or managers file that cannot be read ends the run with
// status 1 after the line that names it, however few frames were asked for.
TEST_F(PlayerProcessTest, DamagedOrMissingDataEndsTheRunWithStatusOne)
{
    struct Case
    {
        const char* name;
        const char* file;
        long keptBytes;  // -1 removes the file
        const char* namingLine;
        const char* reasonLine;
    };
    const Case cases[] = {
        {"empty level0", "level0", 0, "Unknown error occurred while loading 'level0'.", "   first scene load failed"},
        {"missing level0", "level0", -1, "The scene file 'level0' could not be opened.", "   first scene load failed"},
        {"truncated level0", "level0", 300, "Unknown error occurred while loading 'level0'.", "   first scene load failed"},
        {"truncated managers", "globalgamemanagers", 2000, "Failed to load PlayerSettings", "   engine intialization failed"},
    };
    const fs::path original = fs::path(m_Bundle.Path()) / "original";
    fs::copy(DataFolder(), original, fs::copy_options::recursive);
    for (const Case& c : cases)
    {
        fs::remove_all(DataFolder());
        fs::copy(original, DataFolder(), fs::copy_options::recursive);
        const fs::path file = fs::path(DataFolder()) / c.file;
        if (c.keptBytes < 0)
            fs::remove(file);
        else
            fs::resize_file(file, uintmax_t(c.keptBytes));
        const PlayerRun run = Run({"-frames", "2"});
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.namingLine), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(std::string(c.reasonLine) + "\n"), std::string::npos) << c.name << "\n" << run.output;
    }
}

TEST_F(PlayerProcessTest, HelpListsTheArgumentsAndStartsNothing)
{
    for (const char* help : {"-h", "--help"})
    {
        const PlayerRun run = Run({"-frames", "2", help});
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.output.rfind("usage: " + Player() + " [argument...]\n", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("  -frames N "), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("applicationDidFinishLaunching"), std::string::npos) << run.output;
    }
}

TEST_F(PlayerProcessTest, UnknownArgumentsAreNamedOnceAndTheRunGoesOn)
{
    const PlayerRun run =
        Run({"-frames", "2", "-no-such-switch", "stray", "-no-such-switch", "-WAIT-FOR-NATIVE-DEBUGGER", "false"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Unknown argument ignored: -no-such-switch"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Unknown argument ignored: stray"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Unknown argument ignored:"), 2u) << run.output;
}

// The headless device on Mesa's software renderer passes the GPU check of
// the graphics start.
TEST_F(PlayerProcessTest, TheSoftwareRendererPassesTheStartUpGPUCheck)
{
    const PlayerRun run = Run({"-frames", "2"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Renderer: llvmpipe"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GPU not supported"), std::string::npos) << run.output;
}

TEST_F(PlayerProcessTest, AnInterruptShutsDownAsATerminateDoes)
{
    for (int signal : {SIGINT, SIGTERM})
    {
        bool signalled = false;
        const PlayerRun run = Run({"-frames", "100000000"}, [&](const std::string& line, pid_t player) {
            if (!signalled && line == "-> applicationDidBecomeActive()")
            {
                signalled = true;
                kill(player, signal);
            }
        });
        EXPECT_TRUE(signalled) << run.output;
        EXPECT_EQ(run.status, 0) << signal << "\n" << run.output;
        EXPECT_NE(run.output.find("-> applicationWillTerminate()"), std::string::npos) << signal << "\n" << run.output;
    }
}
}
