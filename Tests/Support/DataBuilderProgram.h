#pragma once

// Runs the data builder program as the build runs it. The test target
// defines FENRA_DATA_BUILDER_PATH and depends on the program.

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

// The program's exit status with the arguments, each one word (-1 when it did not end by itself), and
// what it printed, standard error included.
inline int RunDataBuilderProgram(const std::vector<std::string>& arguments, std::string& output)
{
    std::string command = "'" FENRA_DATA_BUILDER_PATH "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
