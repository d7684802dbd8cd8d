#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

// The process's arguments, kept as given (the program path in position 0
// included), the switches read from them and the settings derived at start-up.
// A switch is "-" followed by its name, matched without regard to ASCII case.

// Stores the argument count and vector (not copied: it must outlive its use)
// and derives batch mode, test run, automated run and the log's stack-trace mode.
void ParseCommandLine(int argc, const char* const* argv);
// True when some argument equals "-" followed by name, ignoring ASCII case.
bool HasCommandLineArgument(const char* name);
bool HasCommandLineArgument(const core::string& name);
// The values after the first argument equal to "-" followed by name, up to the
// next option or empty argument; empty when the switch is absent.
dynamic_array<core::string> GetCommandLineArgumentValues(const core::string& name);
// The first of those values, or an empty string.
core::string GetCommandLineArgumentValue(const core::string& name);

// True when the argument is an option: "-" followed by a character that is not
// an ASCII digit. A lone "-" and negative numbers are values.
bool IsCommandLineOption(const char* argument);

bool IsBatchMode();
// The platform's frame function stores its per-frame flag here.
void SetBatchMode(bool batchMode);
// True when none of batch mode, test run and automated run is set.
bool IsInteractiveSession();
// The first value after the first argument equal to "-" followed by name
// (same comparison), or null when the switch is absent or has no value.
const char* FindCommandLineArgumentValue(const char* name);
