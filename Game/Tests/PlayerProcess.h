// The command line and environment of a player process a test starts itself.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Game
{
// The given variables, then the test's own but for those that would lead the player to the test's home, display or
// data folders, or that the given ones set.
inline std::vector<std::string> PlayerEnvironment(std::vector<std::string> variables)
{
    std::vector<std::string> given;
    for (const std::string& variable : variables)
        given.push_back(variable.substr(0, variable.find('=')));
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        const bool isGiven = std::find(given.begin(), given.end(), name) != given.end();
        if (!isGiven && name != "HOME" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name.rfind("XDG_", 0) != 0)
            variables.push_back(text);
    }
    return variables;
}

// The texts as the null-terminated array of pointers that exec and spawn take; valid while the texts are.
inline std::vector<char*> NullTerminated(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the player (the first argument) with the environment, its output and errors written into the log
// file; -1 when it cannot be started.
inline pid_t SpawnPlayer(std::vector<std::string> arguments, std::vector<std::string> variables, const std::string& log)
{
    std::vector<char*> argv = NullTerminated(arguments), envp = NullTerminated(variables);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t process = -1;
    if (posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        process = -1;
    posix_spawn_file_actions_destroy(&actions);
    return process;
}
}
