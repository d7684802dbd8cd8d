/*
 * Turns a reported message into a log entry, attaches stack traces, tells the listeners and prints
 * it. ReportLogMessage builds the entry, ProcessLogEntry fills in the traces on a copy, and
 * OutputLogEntry notifies the listeners before PrintLogEntry formats the text for ConsoleVPrintf.
 * The log type derived from the mode bits picks the trace setting and helps choose the short or
 * long console form. Trace settings, provider and hook are shared by all threads, while the
 * nesting depth and the provider flag belong to each thread.
 */
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
constexpr const char* kFullStackTraceText = "Stacktrace is not supported on this platform.";
constexpr int kConsolePrintfLevel = 5;
constexpr int kDefaultMaxLineLength = 1023;

// Indexed by LogType value, so the rows must keep the order of that enum.
constinit StackTraceLogType s_StackTraceLogTypes[kLogTypeCount] = {
    kStackTraceLogScriptOnly, // error
    kStackTraceLogScriptOnly, // assert
    kStackTraceLogScriptOnly, // warning
    kStackTraceLogNone,       // log
    kStackTraceLogScriptOnly, // exception
    kStackTraceLogScriptOnly, // (no mode maps here)
};

// Any thread prints through the hook while the main thread may set it.
constinit std::atomic<ConsoleWriterHook> s_ConsoleWriterHook{nullptr};
constinit StackTraceProvider s_StackTraceProvider = nullptr;

// Outputs running on this thread; an entry arriving at depth 2 is dropped.
// The runtime clean-up starts every thread's count again from 0: a thread's
// count is only valid for the generation it was last counted in.
struct OutputDepth
{
    int depth = 0;
    uint32_t generation = 0;
};
thread_local OutputDepth t_OutputDepth;
// Threads only compare this number with their own copy and reach no other data through it, so
// relaxed ordering is enough.
std::atomic<uint32_t> s_OutputDepthGeneration{0};

// A stale count is zeroed on access: a thread left at depth 2 in generation 0 reads 0 once the
// generation is 1. Call this again after running foreign code, since a clean-up may have happened
// meanwhile.
int& CurrentOutputDepth()
{
    uint32_t generation = s_OutputDepthGeneration.load(std::memory_order_relaxed);
    if (t_OutputDepth.generation != generation)
        t_OutputDepth = {0, generation};
    return t_OutputDepth.depth;
}

// One thread cannot reach another's thread_local count, so the generation moves on and each thread
// resets itself at its next access.
void ResetOutputDepths(void*)
{
    s_OutputDepthGeneration.fetch_add(1, std::memory_order_relaxed);
}
RegisterRuntimeInitializeAndCleanup s_ResetOutputDepths(nullptr, &ResetOutputDepths, -1000000);
// Set while the stack-trace provider runs on this thread. The provider runs
// before the depth test: an entry that its own work reports (an allocation
// that logs, say) gets no script trace instead of calling it without end.
thread_local bool t_InStackTraceProvider = false;

bool IsValidLogType(int logType)
{
    return logType >= 0 && logType < kLogTypeCount;
}

// The first match wins, with logs tested first: kLogModeLog | kLogModeError gives level 3,
// although LogTypeFromMode calls the same mode an error. Only the writer hook receives the level.
int ConsoleLevelForMode(int mode)
{
    if (mode & (kLogModeLog | kLogModeScriptingLog))
        return 3;
    if (mode & (kLogModeAssetImportWarning | kLogModeScriptingWarning))
        return 2;
    if (mode & (kLogModeAssert | kLogModeScriptingAssertion))
        return 1;
    return 0;
}

// Declared apart from the definition because GCC rejects the attribute in this position on a
// function definition.
void ConsoleLevelPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ConsoleLevelPrintf(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(level, format, arguments);
    va_end(arguments);
}

void PrintLogEntry(const LogEntry& entry, LogType logType, int level)
{
    const char* message = entry.message != nullptr ? entry.message : "";
    // Scripting errors and warnings get the long form even when their trace setting is none.
    bool longForm = s_StackTraceLogTypes[logType] != kStackTraceLogNone ||
                    (entry.mode & (kLogModeScriptingError | kLogModeScriptingWarning)) != 0;
    if (!longForm)
    {
        ConsoleLevelPrintf(level, "%s\n", message);
        return;
    }

    // The console text is the message, then a line feed and the trace when the
    // entry has one (even an empty one). Its pieces are passed apart so that
    // printing needs no memory.
    const char* traceSeparator = entry.stackTrace != nullptr ? "\n" : "";
    const char* trace = entry.stackTrace != nullptr ? entry.stackTrace : "";
    bool multiLine = entry.stackTrace != nullptr || std::strchr(message, '\n') != nullptr;

    // The longest text, "Error: -2147483648 ", takes 20 bytes with its terminator.
    char errorText[32] = "";
    if (entry.errorNumber != 0)
        std::snprintf(errorText, sizeof(errorText), "Error: %i ", entry.errorNumber);

    ConsoleLevelPrintf(level, "%s%s%s %s(%sFilename: %s Line: %i)%s", message, traceSeparator, trace,
                       multiLine ? "\n" : "", errorText, entry.file != nullptr ? entry.file : "", entry.line,
                       multiLine ? "\n\n" : "\n");
}
}

// The most severe match wins: kLogModeScriptingError | kLogModeScriptingException is an exception.
// A mode with none of the tested bits, such as 0, is a plain log.
LogType LogTypeFromMode(int mode)
{
    if (mode & kLogModeScriptingException)
        return kLogTypeException;
    if (mode & (kLogModeError | kLogModeFatal | kLogModeAssetImportError | kLogModeScriptingError |
                kLogModeScriptCompileError | kLogModeStickyError | kLogModeGraphCompileError))
        return kLogTypeError;
    if (mode & (kLogModeAssert | kLogModeScriptingAssertion))
        return kLogTypeAssert;
    if (mode & (kLogModeAssetImportWarning | kLogModeScriptingWarning | kLogModeScriptCompileWarning))
        return kLogTypeWarning;
    return kLogTypeLog;
}

void ReportLogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                      int identifier, int64_t extra)
{
    LogEntry entry;
    entry.message = message != nullptr ? message : "";
    entry.errorNumber = errorNumber;
    entry.file = file != nullptr ? file : "";
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.identifier = identifier;
    entry.extra = extra;
    entry.notifyListeners = true;
    ProcessLogEntry(entry);
}

void ProcessLogEntry(const LogEntry& entry)
{
    LogEntry copy = entry;
    // The traces live until the output has returned.
    core::string processedStackTrace;
    core::string stackTrace;
    // Declared outside the provider branch because copy.file points into it until the output
    // returns.
    core::string file;
    StackTraceLogType stackTraceType = (entry.mode & kLogModeDontExtractStacktrace) != 0
                                           ? kStackTraceLogNone
                                           : s_StackTraceLogTypes[LogTypeFromMode(entry.mode)];
    if (stackTraceType == kStackTraceLogFull)
    {
        processedStackTrace.assign_external(kFullStackTraceText);
        stackTrace.assign_external(kFullStackTraceText);
    }
    else if (stackTraceType == kStackTraceLogScriptOnly && s_StackTraceProvider != nullptr && !t_InStackTraceProvider)
    {
        t_InStackTraceProvider = true;
        core::string message;
        message.assign_external(entry.message != nullptr ? entry.message : "");
        file.assign(entry.file != nullptr ? entry.file : "");
        // The line is changed directly in the copy, but the file comes back in a string the
        // provider may have reallocated, so its pointer is taken only afterwards.
        s_StackTraceProvider(message, processedStackTrace, stackTrace, entry.errorNumber, file, copy.line, entry.mode,
                             entry.instanceID);
        t_InStackTraceProvider = false;
        copy.file = file.c_str();
    }
    // These pointers are never null, so a long-form entry arriving from here always prints in the
    // multi-line layout.
    copy.processedStackTrace = processedStackTrace.c_str();
    copy.stackTrace = stackTrace.c_str();
    OutputLogEntry(copy);
}

void OutputLogEntry(const LogEntry& entry)
{
    LogType logType = LogTypeFromMode(entry.mode);
    // An outer entry sees 0, one reported by its listener sees 1, and one reported during that
    // sees 2 and reaches neither listeners nor console.
    if (CurrentOutputDepth() > 1)
        return;
    ++CurrentOutputDepth();
    if (entry.notifyListeners)
        NotifyLogListeners(GlobalCallbacks::Get().logEntry, entry, logType, CurrentThread::IsMainThread());
    PrintLogEntry(entry, logType, ConsoleLevelForMode(entry.mode));
    // A clean-up during the output has started the count again already.
    if (int& depth = CurrentOutputDepth(); depth > 0)
        --depth;
}

void NotifyLogListeners(const LogListenerList& listeners, const LogEntry& entry, LogType logType, bool isMainThread)
{
    listeners.Invoke(entry, logType, isMainThread);
}

void ConsoleVPrintf(int level, const char* format, va_list arguments)
{
    // Loaded once, so the null test and the call use the same hook even if another thread replaces
    // it in between.
    if (const ConsoleWriterHook hook = s_ConsoleWriterHook.load(std::memory_order_acquire); hook != nullptr)
    {
        // The hook consumes its own copy: the list is formatted again below.
        va_list hookArguments;
        va_copy(hookArguments, arguments);
        int result = hook(level, format, hookArguments);
        va_end(hookArguments);
        if ((result & 1) == 0)
            return;
    }
    FILE* stream = stdout;
    if (stream == nullptr)
        return;
    std::vfprintf(stream, format, arguments);
    std::fflush(stream);
}

void ConsolePrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(kConsolePrintfLevel, format, arguments);
    va_end(arguments);
}

// With maxLength 3, "ab\n\ncdefg" prints as "ab", "cde" and "fg". Text made only of line breaks
// prints nothing.
void PrintLongMessageInLines(const char* text, int maxLength)
{
    if (text == nullptr)
        return;
    // A length of 0 or less would never advance: -1 and every other such value mean the default.
    if (maxLength <= 0)
        maxLength = kDefaultMaxLineLength;
    auto isLineBreak = [](char c) { return c == '\r' || c == '\n'; };

    const char* cursor = text;
    while (isLineBreak(*cursor))
        ++cursor;
    while (*cursor != '\0')
    {
        const char* end = cursor;
        while (*end != '\0' && !isLineBreak(*end) && end - cursor < maxLength)
            ++end;
        // The precision bounds the piece, which has no terminator of its own.
        ConsolePrintf("%.*s\n", static_cast<int>(end - cursor), cursor);
        cursor = end;
        while (isLineBreak(*cursor))
            ++cursor;
    }
}

void SetConsoleWriterHook(ConsoleWriterHook hook)
{
    s_ConsoleWriterHook.store(hook, std::memory_order_release);
}

void SetStackTraceProvider(StackTraceProvider provider)
{
    s_StackTraceProvider = provider;
}

void SetStackTraceLogTypeForAll(StackTraceLogType stackTraceType)
{
    for (StackTraceLogType& entry : s_StackTraceLogTypes)
        entry = stackTraceType;
}

// Type 6 is reported as an error and leaves the table unchanged; 5 is accepted because the table
// has a row for it.
void SetStackTraceLogType(LogType logType, StackTraceLogType stackTraceType)
{
    if (!IsValidLogType(logType))
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Invalid log type %d for a stack trace setting", logType);
        ErrorString(message);
        return;
    }
    s_StackTraceLogTypes[logType] = stackTraceType;
}

StackTraceLogType GetStackTraceLogType(LogType logType)
{
    return IsValidLogType(logType) ? s_StackTraceLogTypes[logType] : kStackTraceLogNone;
}

// The table follows LogType order, so LogTypeFromMode gives back the same value: 2 becomes 0x4200,
// which is a warning again. Values outside 0 to 4 are reported as assertions.
int LogModeForManagedLogType(int managedLogType)
{
    static constexpr int kModes[] = {kLogModeScriptingError, kLogModeScriptingAssertion, kLogModeScriptingWarning,
                                     kLogModeScriptingLog, kLogModeScriptingException};
    if (managedLogType < 0 || managedLogType >= static_cast<int>(sizeof(kModes) / sizeof(kModes[0])))
        return kLogModeScriptingAssertion | kLogModeFromManagedCode;
    return kModes[managedLogType] | kLogModeFromManagedCode;
}
