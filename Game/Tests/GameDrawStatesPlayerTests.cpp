// The built player plays `make run`'s input script and records the draw states its frames meet
// ("-record-draw-states"): each one is in the committed list that the start-up warm-up draws
// (Content/Game/draw-states.txt), so that no first draw of the run makes the driver compile. The same run
// warms that list up without a reported error, with the device called directly and on a render thread.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Game/Tests/PlayerProcess.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
namespace fs = std::filesystem;

// The title, the menu, the guided run of the script and the ride after it.
constexpr int kFrames = 1200;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The list's keys: its lines but for comments.
std::set<std::string> Keys(const std::string& list)
{
    std::set<std::string> keys;
    size_t start = 0;
    while (start < list.size())
    {
        size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string line = list.substr(start, end - start);
        if (!line.empty() && line[0] != '#')
            keys.insert(line);
        start = end + 1;
    }
    return keys;
}

pid_t StartRecordingRun(const char* threadingFlag, const fs::path& folder)
{
    fs::create_directories(folder / "home");
    const std::string log = (folder / "log.txt").string();
    const std::vector<std::string> arguments = {FENRA_PLAYER_PATH,
                                          threadingFlag,
                                          "-frames",
                                          std::to_string(kFrames),
                                          "-input-script",
                                          std::string(FENRA_CONTENT_DIR) + "/Game/first-run.input",
                                          "-record-draw-states",
                                          (folder / "draw-states.txt").string()};
    return SpawnPlayer(arguments, PlayerEnvironment({"HOME=" + (folder / "home").string()}), log);
}
}  // namespace

TEST(GameDrawStates, EveryDrawStateOfTheFirstRunIsInTheWarmUpListInEachThreadingMode)
{
    const std::set<std::string> committed = Keys(ReadFile(std::string(FENRA_CONTENT_DIR) + "/Game/draw-states.txt"));
    ASSERT_FALSE(committed.empty()) << "Content/Game/draw-states.txt holds no draw state: run `make draw-states`";
    TemporaryFolder folder;
    const char* const modes[] = {"-force-gfx-direct", "-force-gfx-mt"};
    std::vector<pid_t> runs;
    for (const char* mode : modes)
        runs.push_back(StartRecordingRun(mode, fs::path(folder.Path()) / (mode + 1)));
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE(modes[i]);
        int status = -1;
        ASSERT_GT(runs[i], 0);
        ASSERT_EQ(runs[i], waitpid(runs[i], &status, 0));
        const fs::path run = fs::path(folder.Path()) / (modes[i] + 1);
        const std::string log = ReadFile(run / "log.txt");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_EQ(std::string::npos, log.find("draw state list")) << log;
        const std::set<std::string> met = Keys(ReadFile(run / "draw-states.txt"));
        EXPECT_FALSE(met.empty());
        for (const std::string& key : met)
            EXPECT_TRUE(committed.count(key) != 0)
                << "The run meets a draw state that Content/Game/draw-states.txt lacks, so its first draw makes the "
                   "driver compile in the middle of a run; run `make draw-states` and commit the list:\n"
                << key;
    }
}
}  // namespace Game
