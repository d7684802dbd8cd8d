#pragma once

// The player's command-line arguments: the one list of those that the player
// and the engine read, the usage text of "-h" and "--help", and the report
// of the arguments that nothing reads.

#include <string>

struct PlayerArgument
{
    const char* name;     // with its leading "-"
    const char* value;    // the placeholder of its value, null for a switch
    const char* meaning;
};

// Switches match their names without regard to ASCII case, as the engine
// reads them.
const PlayerArgument* FindPlayerArgument(const char* argument);

// True when an argument is "-h" or "--help".
bool IsPlayerHelpRequested(int argc, const char* const* argv);
// The usage line, then one line per argument.
std::string GetPlayerUsage(const char* program);

// Logs one warning for each distinct argument that is not in the list and is
// not the value of the one before it; the number of such arguments.
int ReportUnknownPlayerArguments(int argc, const char* const* argv);
