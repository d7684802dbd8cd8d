#include "Runtime/Utilities/CommandLine.h"

#include <strings.h>

namespace
{
int s_ArgumentCount = 0;
const char* const* s_Arguments = nullptr;
bool s_BatchMode = false;
bool s_TestRun = false;
bool s_Automated = false;

bool IsSwitch(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && strcasecmp(argument + 1, name) == 0;
}
}

bool IsCommandLineOption(const char* argument)
{
    if (argument[0] != '-' || argument[1] == '\0')
        return false;
    return argument[1] < '0' || argument[1] > '9';
}

void ParseCommandLine(int argc, const char* const* argv)
{
    s_ArgumentCount = argc;
    s_Arguments = argv;
    s_BatchMode = HasCommandLineArgument("batchmode");
    s_TestRun = HasCommandLineArgument("runTests") || HasCommandLineArgument("runEditorTests");
    s_Automated = HasCommandLineArgument("automated");
}

bool HasCommandLineArgument(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        if (IsSwitch(s_Arguments[i], name))
            return true;
    }
    return false;
}

bool IsBatchMode()
{
    return s_BatchMode;
}

void SetBatchMode(bool batchMode)
{
    s_BatchMode = batchMode;
}

bool IsInteractiveSession()
{
    return !s_BatchMode && !s_TestRun && !s_Automated;
}

const char* FindCommandLineArgumentValue(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        if (!IsSwitch(s_Arguments[i], name))
            continue;
        const char* next = i + 1 < s_ArgumentCount ? s_Arguments[i + 1] : nullptr;
        return next != nullptr && next[0] != '\0' && !IsCommandLineOption(next) ? next : nullptr;
    }
    return nullptr;
}
