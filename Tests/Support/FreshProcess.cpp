#include "Tests/Support/FreshProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

namespace fresh_process
{
namespace
{
constexpr const char* kVariable = "FENRA_FRESH_PROCESS_TEST";

std::string CurrentTestName()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}
}

bool InTheFreshProcess()
{
    const char* selected = std::getenv(kVariable);
    return selected != nullptr && CurrentTestName() == selected;
}

bool RunTheCurrentTestAlone(std::string& report)
{
    const std::string name = CurrentTestName();
    std::vector<std::string> variables = {std::string(kVariable) + "=" + name};
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.push_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    TemporaryFolder folder;
    const std::string output = folder.Path() + "/report";
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + name;
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its report goes to a file: on the runner's output it would read as this test's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        report = "could not start " + self;
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    std::ostringstream text;
    text << std::ifstream(output).rdbuf();
    report = text.str();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}
