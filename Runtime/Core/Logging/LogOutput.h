#pragma once

// The stages of the log behind ReportLogMessage: the entry record, stack-trace
// attachment, the log listeners and the console writer's hook.

#include <cstdarg>
#include <cstdint>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Logging/LogAssert.h"

struct LogEntry
{
    const char* message = "";
    // The trace as listeners and script log callbacks see it.
    const char* processedStackTrace = "";
    // The trace appended to the console line; null for none.
    const char* stackTrace = "";
    int32_t errorNumber = 0;
    const char* file = "";
    int32_t line = 0;
    int32_t mode = 0;
    int32_t instanceID = 0;
    // A caller's grouping id, carried only.
    int32_t identifier = 0;
    int64_t extra = 0;
    bool notifyListeners = true;
};

// Listeners of every entry: (entry, log type, reported on the main thread).
using LogListenerList = CallbackArray<const LogEntry&, LogType, bool>;

// Attaches the stack traces that the entry's log type asks for, then outputs a copy.
void ProcessLogEntry(const LogEntry& entry);
// Tells the listeners and prints the entry. An entry reported while two
// outputs are already running on the thread is dropped.
void OutputLogEntry(const LogEntry& entry);
void NotifyLogListeners(const LogListenerList& listeners, const LogEntry& entry, LogType logType, bool isMainThread);

// The hook sees every console line before the standard output; the line also
// goes to the standard output only when bit 0 of the result is set.
using ConsoleWriterHook = int (*)(int level, const char* format, va_list arguments);
void SetConsoleWriterHook(ConsoleWriterHook hook);

// Fills the two traces of an entry whose log type asks for script traces; it
// may change the file and line. It runs before the log's recursion guard, so
// it must not report through the log (ConsolePrintf is fine).
using StackTraceProvider = void (*)(const core::string& message, core::string& processedStackTrace,
                                    core::string& stackTrace, int errorNumber, core::string& file, int& line,
                                    int mode, int instanceID);
// Installs the provider, or removes it with null.
void SetStackTraceProvider(StackTraceProvider provider);

// Which stack trace an entry gets, per log type.
enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

void SetStackTraceLogTypeForAll(StackTraceLogType stackTraceType);
void SetStackTraceLogType(LogType logType, StackTraceLogType stackTraceType);
StackTraceLogType GetStackTraceLogType(LogType logType);

// The mode with which the managed log bridge reports a managed LogType value.
int LogModeForManagedLogType(int managedLogType);
