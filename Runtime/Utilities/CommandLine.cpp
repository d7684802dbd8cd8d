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

bool HasCommandLineArgument(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        const char* argument = s_Arguments[i];
        if (argument != nullptr && argument[0] == '-' && strcasecmp(argument + 1, name) == 0)
            return true;
    }
    return false;
}
