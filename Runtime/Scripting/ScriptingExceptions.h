#pragma once

// Managed exceptions made and raised by native code, and the managed stack
// traces of engine log entries.
//
// Internal-call implementations report bad input and bad engine state by
// raising: the raise unwinds to the managed caller's handler and never
// returns. Messages are formatted printf-style and cut to 5119 characters.
// Classes are those of the core library, except FenraException of the
// engine's core module (the assembly listed second).

#include <cstdarg>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

[[noreturn]] void ScriptingRaiseException(ScriptingExceptionPtr exception);
[[noreturn]] void RaiseManagedException(const char* namespaceName, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A class of the namespace "System".
[[noreturn]] void RaiseSystemException(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseEngineException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// With the runtime's text for the parameter.
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
// A NullReferenceException with an empty message; the wrapper is not read.
[[noreturn]] void RaiseNullExceptionForObject(ScriptingObjectPtr wrapper);

// The pointer; for null a NullReferenceException "(null)" is raised instead.
template<typename T>
T* ScriptingNullCheck(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("(null)");
    return pointer;
}

// The same exceptions made without raising (null when the class is missing),
// for ScriptingRaiseException later or for handing to managed code.
ScriptingExceptionPtr CreateManagedException(const char* namespaceName, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
ScriptingExceptionPtr CreateArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName);
ScriptingExceptionPtr CreateEmptyNullReferenceException();

// The log's provider of managed stack traces: on a thread attached to the
// runtime, the managed StackTraceUtility's trace, ended by "[file line N]"
// unless the entry comes from managed code (0x4000); none with 0x40000.
void LogStackTraceProvider(const core::string& message, core::string& processedStackTrace, core::string& stackTrace,
                           int errorNumber, core::string& file, int& line, int mode, int instanceID);
// The managed post-processing of a raw stack trace into output; on failure
// the output stays as it was.
void PostprocessStackTrace(const core::string& rawStackTrace, core::string& output);

// What a managed exception says about itself.
struct ScriptingExceptionInfo
{
    core::string message;
    core::string processedStackTrace;
    core::string stackTrace;
    int32_t errorNumber = 0;
    core::string file;
    int32_t line = -1;
};

// The message and traces through the managed StackTraceUtility. Without it
// the message is the exception's own text; when it throws (logged) the info
// keeps empty texts.
void ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info);
// LogScriptingException as the bridge installs it: the entry carries the
// managed message and stack trace.
void LogScriptingExceptionWithManagedTrace(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix,
                                           bool forwardToListeners);
