#pragma once

// The central log: every error, warning, assertion and message of the engine
// is reported through ReportLogMessage and printed by the console writer.

#include <cstdarg>
#include <cstdint>

// Mode flags of a log entry. The log type follows from them (see LogTypeFromMode).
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

enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    kLogTypeCount = 6,
};

void ReportLogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                      int instanceID, int identifier = 0, int64_t extra = 0);

// Console writer: printf-style output through the writer hook and the standard output.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleVPrintf(int level, const char* format, va_list arguments);

inline const char* LogMessageText(const char* text) { return text; }
template<typename String>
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
