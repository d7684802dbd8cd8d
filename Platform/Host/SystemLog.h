#pragma once

#include <cstdarg>

namespace PlatformHost
{
// Console writer hook of the platform: writes the formatted line to the
// system log (the level is ignored) and returns 1, so that the console writer
// also writes the line to the standard output.
int LogLineToSystemLog(int level, const char* format, va_list arguments);
}
