#pragma once

// A test that checks what holds only at the start of a process (the first ids handed out) runs its body in a
// process of its own: the test started by the runner starts the test program again with only itself selected, and
// that process runs the body first, whatever order or company the runner gives the test.

#include <sys/types.h>

#include <string>

namespace fresh_process
{
// Starts the test program again with only the test selected, the variable assignment ("NAME=value") added to its
// environment and its standard output written to the file; the new process's id, or -1.
pid_t StartTheTestProgram(const std::string& testName, const std::string& assignment, const std::string& outputPath);
// Whether this process is the one started for the current test.
bool InTheFreshProcess();
// Runs the current test alone in a new process of the test program; false, with the new process's report in
// `report`, when it failed or did not end normally.
bool RunTheCurrentTestAlone(std::string& report);
}

// The test's body runs in a fresh process; here it only starts that process and reads its outcome.
#define RUN_IN_A_FRESH_PROCESS()                                                                                 \
    do                                                                                                           \
    {                                                                                                            \
        if (!fresh_process::InTheFreshProcess())                                                                 \
        {                                                                                                        \
            std::string freshReport;                                                                             \
            EXPECT_TRUE(fresh_process::RunTheCurrentTestAlone(freshReport)) << freshReport;                      \
            return;                                                                                              \
        }                                                                                                        \
    } while (false)
