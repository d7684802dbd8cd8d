/*
 * Keeps one table of command-line arguments and answers three questions from it: whether help was
 * asked for, what the usage text is, and which arguments nothing reads. Lookup, usage text and
 * report walk the same table, so a new row reaches all three at once. Nothing here acts on an
 * argument or keeps state between calls. The report goes through argv once, uses the table to step
 * over values, and logs what is left.
 */
#include "Classes/PlayerArguments.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "Platform/Host/UrlOpener.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Row order is the order of the usage text. A non-null second field also tells
// ReportUnknownPlayerArguments that the next argument may be a value, so a switch with a
// placeholder would swallow the word after it.
constexpr PlayerArgument kPlayerArguments[] = {
    {"-h", nullptr, "print this list and exit (also --help)"},
    {"-frames", "N", "run N frames, then quit and shut down (N a whole number above 0)"},
    {"-capture-frames", "DIR", "write each presented frame as DIR/frame-NNNN.png (0001 first)"},
    {"-record-draw-states", "FILE", "write the distinct draw states the OpenGL ES device meets into FILE, one a line"},
    {"-input-script", "FILE", "play the file's input script: a frame number and a touch, key or controller event a line"},
    {"-device-model", "MODEL", "report MODEL (\"iPhone10,3\") as the device's hardware model"},
    {"-batchmode", nullptr, "run without rendering the frames or opening a window"},
    {"-automated", nullptr, "mark the run as automated (not interactive)"},
    {"-runTests", nullptr, "mark the run as a test run (not interactive)"},
    {"-stackTraceLogType", "None|ScriptOnly|Full", "the stack traces logged with every message"},
    {"-force-gfx-direct", nullptr, "call the graphics device directly"},
    {"-force-gfx-st", nullptr, "record the graphics commands and run them on the main thread"},
    {"-force-gfx-mt", nullptr, "run the graphics device on its own render thread"},
    {"-force-desktop-glcontext", nullptr, "use the desktop features of the OpenGL context"},
    {"-force-clamped", nullptr, "limit the OpenGL ES device to the base level's features"},
    {"-no-extensions", nullptr, "use no OpenGL ES extension"},
    {"-debugallocator", "0|1|2", "guard every allocation (0 writable, 1 read-only, 2 no access)"},
    {"-deepprofiling", nullptr, "profile every managed call"},
    {"-wait-for-native-debugger", "true|false", "wait at start for a native debugger"},
    {"-wait-for-managed-debugger", "true|false", "wait at start for a managed debugger"},
};

// Case counts here, unlike in FindPlayerArgument. "--help" has no row of its own in the table, so
// this test is also what keeps it out of the unknown-argument report.
bool IsHelpArgument(const char* argument)
{
    return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0;
}
}

const PlayerArgument* FindPlayerArgument(const char* argument)
{
    for (const PlayerArgument& known : kPlayerArguments)
        if (strcasecmp(argument, known.name) == 0)
            return &known;
    return nullptr;
}

bool IsPlayerHelpRequested(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (IsHelpArgument(argv[i]))
            return true;
    return false;
}

std::string GetPlayerUsage(const char* program)
{
    std::string usage = std::string("usage: ") + program + " [argument...] [URL]\n";
    for (const PlayerArgument& known : kPlayerArguments)
    {
        std::string name = std::string("  ") + known.name;
        if (known.value != nullptr)
            name += std::string(" ") + known.value;
        // Pads the name column to 36 characters, or by one space when the name is longer. "  -h"
        // grows from 4 to 36, while "  -stackTraceLogType None|ScriptOnly|Full" has 41 and becomes
        // 42, so the meaning still stands apart.
        name.resize(std::max<size_t>(name.size() + 1, 36), ' ');
        usage += name + known.meaning + "\n";
    }
    std::string url = "  URL";
    url.resize(36, ' ');
    return usage + url + "open the URL in the game (as the desktop's URL activation gives it)\n";
}

int ReportUnknownPlayerArguments(int argc, const char* const* argv)
{
    std::set<std::string> reported;
    // Starts at 1 because argv[0] is the program, not an argument.
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (IsHelpArgument(argument) || PlatformHost::IsOpenableUrl(argument))
            continue;
        if (const PlayerArgument* known = FindPlayerArgument(argument))
        {
            // Its value is the next argument unless that is an option.
            if (known->value != nullptr && i + 1 < argc && !IsCommandLineOption(argv[i + 1]))
                ++i;
            continue;
        }
        // The insertion succeeds only for text not met before, so "-x -x" logs one warning and
        // counts as 1. The set compares exactly: "-x" and "-X" are two entries.
        if (reported.insert(argument).second)
            WarningString(std::string("Unknown argument ignored: ").append(argument).c_str());
    }
    return static_cast<int>(reported.size());
}
