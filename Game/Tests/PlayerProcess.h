// The command line and environment of a player process a test starts itself.
#pragma once

#include <algorithm>
#include <string>
#include <unistd.h>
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
}
