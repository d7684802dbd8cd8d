/*
 * Starts the running test binary again with a filter for one test and a variable naming that test,
 * then waits for it and reads back its output. The variable closes the loop: the new process finds
 * its own test named there, so it runs the body instead of starting another.
 */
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
    // Null outside a running test, so callers must be inside a test body. The result,
    // "Suite.Name", is the form --gtest_filter takes.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name();
}
}

bool InTheFreshProcess()
{
    const char* selected = std::getenv(kVariable);
    return selected != nullptr && CurrentTestName() == selected;
}

pid_t StartTheTestProgram(const std::string& testName, const std::string& assignment, const std::string& outputPath)
{
    // Placed first because getenv takes the first match, and the inherited environment may already
    // hold the variable.
    std::vector<std::string> variables = {assignment};
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.push_back(*variable);
    // envp points into the strings of `variables`, so it is filled only once that vector has
    // stopped growing.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its report goes to the file: on the runner's output it would read as the starting test's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

bool RunTheCurrentTestAlone(std::string& report)
{
    const std::string name = CurrentTestName();
    TemporaryFolder folder;
    const std::string output = folder.Path() + "/report";
    const pid_t child = StartTheTestProgram(name, std::string(kVariable) + "=" + name, output);
    if (child < 0)
    {
        report = "could not start the test program again";
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends; status holds the outcome only once
    // waitpid succeeds.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    std::ostringstream text;
    text << std::ifstream(output).rdbuf();
    report = text.str();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}
