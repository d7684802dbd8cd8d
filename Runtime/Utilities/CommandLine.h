#pragma once

// The process's arguments, kept as given, and the switches read from them.

// Stores the argument count and vector (not copied) and reads the switches.
void ParseCommandLine(int argc, const char* const* argv);
// True when some argument equals "-" followed by name, ignoring ASCII case.
bool HasCommandLineArgument(const char* name);
// The first value after the first argument equal to "-" followed by name
// (same comparison), or null when the switch is absent or has no value.
const char* FindCommandLineArgumentValue(const char* name);
