#pragma once

// The central log: every error, warning, assertion and message of the engine
// is reported through ReportLogMessage and printed by the console writer.
// Reporting never fails towards the caller; the caller reports and carries on.

#include <cstdarg>
#include <cstdint>

// Mode flags of a log entry. The log type follows from them (LogTypeFromMode).
enum LogMessageFlags : int32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeAssetImportError = 0x40,
    kLogModeAssetImportWarning = 0x80,
    kLogModeScriptingError = 0x100,
    kLogModeScriptingWarning = 0x200,
    kLogModeScriptingLog = 0x400,
    kLogModeScriptCompileError = 0x800,
    kLogModeScriptCompileWarning = 0x1000,
    kLogModeStickyError = 0x2000,
    kLogModeFromManagedCode = 0x4000,
    kLogModeReportBug = 0x8000,
    kLogModeScriptingException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
    kLogModeGraphCompileError = 0x100000,
    kLogModeScriptingAssertion = 0x200000,
};

// The managed enum of the same name uses the same numbers.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    // Size of the per-type tables: they hold a sixth type that no mode maps to.
    kLogTypeCount = 6,
};

LogType LogTypeFromMode(int mode);

// The central report: attaches stack traces as the log type asks, tells the
// log listeners and prints the entry on the console writer.
void ReportLogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                      int instanceID, int identifier = 0, int64_t extra = 0);

// Console writer: each line goes first to the writer hook, then (unless the
// hook keeps it) to the standard output. ConsolePrintf writes at level 5.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleVPrintf(int level, const char* format, va_list arguments);

// Prints a long text through ConsolePrintf, one line at a time: blank lines
// are dropped and lines longer than maxLength (-1: 1023) are cut into pieces.
void PrintLongMessageInLines(const char* text, int maxLength = -1);

inline const char* LogMessageText(const char* text) { return text; }
template<typename String>
    requires requires(const String& text) { text.c_str(); }
inline const char* LogMessageText(const String& text) { return text.c_str(); }

#define FENRA_REPORT_LOG(message, mode, instanceID) \
    ReportLogMessage(LogMessageText(message), 0, "", __LINE__, (mode), (instanceID))

#define ErrorString(message) FENRA_REPORT_LOG(message, kLogModeError, 0)
#define ErrorStringWithInstanceID(message, instanceID) FENRA_REPORT_LOG(message, kLogModeError, instanceID)
#define WarningString(message) FENRA_REPORT_LOG(message, kLogModeScriptingWarning, 0)
#define WarningStringWithInstanceID(message, instanceID) FENRA_REPORT_LOG(message, kLogModeScriptingWarning, instanceID)
#define LogString(message) FENRA_REPORT_LOG(message, kLogModeLog, 0)
#define AssertString(message) FENRA_REPORT_LOG(message, kLogModeAssert, 0)

#define AssertMsg(condition, message)      \
    do                                     \
    {                                      \
        if (!(condition))                  \
            AssertString(message);         \
    } while (0)
#define Assert(condition) AssertMsg(condition, "Assertion failed: " #condition)
