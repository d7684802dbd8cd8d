// Temporary stand-in for the log until the log pipeline is built.
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"

void ReportLogMessage(const char* message, int, const char*, int, int, int, int, int64_t)
{
    std::printf("%s\n", message);
    std::fflush(stdout);
}

void ConsoleVPrintf(int, const char* format, va_list arguments)
{
    std::vprintf(format, arguments);
    std::fflush(stdout);
}

void ConsolePrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(5, format, arguments);
    va_end(arguments);
}
