#include "Runtime/Utilities/CommandLine.h"

#include <strings.h>

namespace
{
int s_ArgumentCount = 0;
const char* const* s_Arguments = nullptr;
}

void ParseCommandLine(int argc, const char* const* argv)
{
    s_ArgumentCount = argc;
    s_Arguments = argv;
}

namespace
{
bool IsSwitch(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && strcasecmp(argument + 1, name) == 0;
}

// An option begins with "-" followed by a character that is not an ASCII
// digit; a lone "-" and negative numbers are values.
bool IsOption(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9');
}
}

bool HasCommandLineArgument(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
        if (IsSwitch(s_Arguments[i], name))
            return true;
    return false;
}

const char* FindCommandLineArgumentValue(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        if (!IsSwitch(s_Arguments[i], name))
            continue;
        const char* next = i + 1 < s_ArgumentCount ? s_Arguments[i + 1] : nullptr;
        return next != nullptr && next[0] != '\0' && !IsOption(next) ? next : nullptr;
    }
    return nullptr;
}
