/*
 * Answers questions about the process's arguments by scanning the stored vector from the start
 * each time; only the three run flags are worked out once and cached. ParseCommandLine comes
 * first: until then the count is 0 and searches find nothing. The statics have no lock.
 */
#include "Runtime/Utilities/CommandLine.h"

#include <strings.h>

#include "Runtime/Core/Logging/LogOutput.h"

namespace
{
int s_ArgumentCount = 0;
const char* const* s_Arguments = nullptr;
bool s_BatchMode = false;
bool s_TestRun = false;
bool s_Automated = false;

bool IsSwitch(const char* argument, const char* name)
{
    // Just one dash is skipped, so --batchmode does not match batchmode.
    return argument != nullptr && argument[0] == '-' && strcasecmp(argument + 1, name) == 0;
}
}

bool IsCommandLineOption(const char* argument)
{
    // An empty argument fails the first test, so argument[1] is read only after a dash; argument
    // must not be null.
    if (argument[0] != '-' || argument[1] == '\0')
        return false;
    return argument[1] < '0' || argument[1] > '9';
}

void ParseCommandLine(int argc, const char* const* argv)
{
    s_ArgumentCount = argc;
    s_Arguments = argv;
    // The searches from here on read the two statics just set, so those come first.
    s_BatchMode = HasCommandLineArgument("batchmode");
    s_TestRun = HasCommandLineArgument("runTests") || HasCommandLineArgument("runEditorTests");
    s_Automated = HasCommandLineArgument("automated");

    if (HasCommandLineArgument("stackTraceLogType"))
    {
        // A missing or unlisted value matches no branch and leaves the log's mode as it is.
        core::string mode = GetCommandLineArgumentValue("stackTraceLogType");
        if (mode == "None")
            SetStackTraceLogTypeForAll(kStackTraceLogNone);
        else if (mode == "ScriptOnly")
            SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        else if (mode == "Full")
            SetStackTraceLogTypeForAll(kStackTraceLogFull);
    }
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

bool HasCommandLineArgument(const core::string& name)
{
    return HasCommandLineArgument(name.c_str());
}

dynamic_array<core::string> GetCommandLineArgumentValues(const core::string& name)
{
    dynamic_array<core::string> values(kMemString);
    values.reserve(static_cast<size_t>(s_ArgumentCount));
    int i = 0;
    while (i < s_ArgumentCount && !IsSwitch(s_Arguments[i], name.c_str()))
        ++i;
    // Steps past the switch. When it is absent, i already equals the count, so the loop does not
    // run.
    for (++i; i < s_ArgumentCount; ++i)
    {
        const char* argument = s_Arguments[i];
        if (argument == nullptr || argument[0] == '\0' || IsCommandLineOption(argument))
            break;
        values.emplace_back(argument);
    }
    return values;
}

core::string GetCommandLineArgumentValue(const core::string& name)
{
    dynamic_array<core::string> values = GetCommandLineArgumentValues(name);
    return values.empty() ? core::string() : values[0];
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
        // The search ends at the first match even when that has no value; a later repeat is not
        // tried. The result points into the argument vector itself.
        return next != nullptr && next[0] != '\0' && !IsCommandLineOption(next) ? next : nullptr;
    }
    return nullptr;
}
