/*
 * Builds managed exceptions from printf-style text, throws them into managed code, and turns
 * managed exceptions and stack traces back into native log text. The variadic raising and creating
 * functions share one formatting step and differ in whether the result is thrown or returned. For
 * logging, LogScriptingExceptionWithManagedTrace fills a ScriptingExceptionInfo through
 * ExtractExceptionInfo, which sends the trace through PostprocessStackTrace; LogStackTraceProvider
 * ends in that same step. An exception raised by the managed trace helpers is received through an
 * out pointer and ends the step there.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdio>

#include "Platform/Orrery/Object.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/Backend/ScriptingThreads.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Includes the terminating zero: a text of 6000 characters keeps its first 5119.
constexpr size_t kMessageBufferSize = 5120;
constexpr const char* kSystem = "System";
constexpr const char* kExceptionNamespace = "FenraEngine";
constexpr const char* kEngineExceptionName = "FenraException";
constexpr size_t kEngineModuleAssemblyIndex = 1;

// The text is formatted into a stack buffer, where vsnprintf cuts what does not fit and still
// terminates it. The argument list is used up by this, so each caller starts and ends its own.
ScriptingExceptionPtr MakeException(ScriptingImagePtr image, const char* namespaceName, const char* className,
                                    const char* format, va_list arguments)
{
    char message[kMessageBufferSize];
    std::vsnprintf(message, sizeof(message), format, arguments);
    return orrery_api_make_exception(image, namespaceName, className, message);
}

// Null without a domain manager; RaiseEngineException passes the result on as it is.
ScriptingImagePtr EngineModuleImage()
{
    ScriptDomainManager* manager = GetScriptDomainManagerPtr();
    return manager != nullptr ? manager->GetAssemblyImage(kEngineModuleAssemblyIndex) : nullptr;
}
}

// Each raise formats its message and ends its argument list before it throws.
#define FENRA_MAKE_EXCEPTION(result, image, namespaceName, className, format) \
    va_list arguments;                                                      \
    va_start(arguments, format);                                            \
    ScriptingExceptionPtr result = MakeException(image, namespaceName, className, format, arguments); \
    va_end(arguments)

void ScriptingRaiseException(ScriptingExceptionPtr exception)
{
    orrery_api_throw(exception);
}

void RaiseManagedException(const char* namespaceName, const char* className, const char* format, ...)
{
    // The macro declares both the argument list and the exception variable in this scope, so a
    // function can use it only once.
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), namespaceName, className, format);
    orrery_api_throw(exception);
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), kSystem, className, format);
    orrery_api_throw(exception);
}

void RaiseEngineException(const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, EngineModuleImage(), kExceptionNamespace, kEngineExceptionName, format);
    orrery_api_throw(exception);
}

void RaiseNullReferenceException(const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), kSystem, "NullReferenceException", format);
    orrery_api_throw(exception);
}

void RaiseArgumentException(const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), kSystem, "ArgumentException", format);
    orrery_api_throw(exception);
}

void RaiseInvalidOperationException(const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), kSystem, "InvalidOperationException", format);
    orrery_api_throw(exception);
}

void RaiseArgumentNullException(const char* parameterName)
{
    orrery_api_throw(CreateArgumentNullException(parameterName));
}

void RaiseNullExceptionForObject(ScriptingObjectPtr)
{
    orrery_api_throw(CreateEmptyNullReferenceException());
}

ScriptingExceptionPtr CreateManagedException(const char* namespaceName, const char* className, const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), namespaceName, className, format);
    return exception;
}

ScriptingExceptionPtr CreateArgumentException(const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), kSystem, "ArgumentException", format);
    return exception;
}

ScriptingExceptionPtr CreateNullReferenceException(const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), kSystem, "NullReferenceException", format);
    return exception;
}

ScriptingExceptionPtr CreateInvalidOperationException(const char* format, ...)
{
    FENRA_MAKE_EXCEPTION(exception, orrery_api_corlib_image(), kSystem, "InvalidOperationException", format);
    return exception;
}

#undef FENRA_MAKE_EXCEPTION

ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName)
{
    return orrery_api_make_argument_null_exception(parameterName);
}

// There is nothing to format here, so the message buffer is bypassed and the empty text is passed
// directly.
ScriptingExceptionPtr CreateEmptyNullReferenceException()
{
    return orrery_api_make_exception(orrery_api_corlib_image(), kSystem, "NullReferenceException", "");
}

void LogStackTraceProvider(const core::string&, core::string& processedStackTrace, core::string& stackTrace, int,
                           core::string& file, int& line, int mode, int)
{
    // The thread test has to come before the managed call further down, which needs an attached
    // thread. This return and the ones after it leave both trace outputs as the caller passed
    // them.
    if ((mode & kLogModeDontExtractStacktrace) != 0 || !ScriptingIsCurrentThreadAttached())
        return;
    ScriptDomainManager* manager = GetScriptDomainManagerPtr();
    if (manager == nullptr)
        return;
    // Looked up by name on every call; a missing class or method simply means no managed trace.
    ScriptingClassPtr utility = manager->FindClass("FenraEngine.dll", kExceptionNamespace, "StackTraceUtility");
    ScriptingMethodPtr extract = utility != nullptr ? ScriptingClassFindMethod(utility, "ExtractStackTrace", 0, 0) : nullptr;
    if (extract == nullptr)
        return;

    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr trace = orrery_api_call_method(extract, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        // This runs while a log entry is being put together, so the failure goes to the console
        // and does not start another log entry.
        ConsolePrintf("Failed to extract orrery stacktrace from Log message\n");
        return;
    }
    core::string full = ScriptingStringToCoreString(static_cast<ScriptingStringPtr>(trace));
    if (full.empty())
        return;
    if ((mode & kLogModeFromManagedCode) == 0)
        full = FormatString("%s\n[%s line %d]", full.c_str(), file.c_str(), line);
    // The raw trace is stored first, so it is kept even when post-processing fails and leaves the
    // processed one unchanged.
    stackTrace = full;
    PostprocessStackTrace(full, processedStackTrace);
}

void PostprocessStackTrace(const core::string& rawStackTrace, core::string& output)
{
    ScriptingMethodPtr postprocess = GetCoreScriptingClasses()->stackTraceUtilityPostprocessStacktrace;
    if (postprocess == nullptr)
        return;
    ScriptingInvocation invocation(postprocess);
    // With logging on, Invoke would report a failure as a new log entry, whose own stack trace
    // could lead back into this function.
    invocation.logException = false;
    invocation.AddObject(ScriptingStringNew(rawStackTrace.c_str()));
    invocation.AddBool(true);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr processed = invocation.Invoke(&exception);
    if (exception != nullptr)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    output = ScriptingStringToCoreString(static_cast<ScriptingStringPtr>(processed));
}

// Calls the managed helper with the exception and two out arguments, then copies the returned
// strings into info. The three ways out differ: without the helper only the message is set, when
// the helper throws nothing is set, and otherwise all fields are settled.
void ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    // Before the assemblies are open there is no table to look the helper up in.
    ScriptingMethodPtr extract = GetScriptingManagerPtr() != nullptr
                                     ? GetCoreScriptingClasses()->stackTraceUtilityExtractStringFromExceptionInternal
                                     : nullptr;
    if (extract == nullptr)
    {
        // Without the managed helper the runtime's own text of the exception stands in.
        info.message = ScriptingStringToCoreString(exception->ToString());
        return;
    }
    // The managed method writes its results into these two locals through their addresses, so they
    // have to outlive the Invoke call.
    ScriptingObjectPtr message = nullptr;
    ScriptingObjectPtr stackTrace = nullptr;
    ScriptingInvocation invocation(extract);
    invocation.logException = false;
    // Arguments are passed by position: the exception, then the message, then the stack trace.
    // Swapping the two out arguments would swap the texts without any error.
    invocation.AddObject(exception);
    invocation.AddOutArgument(&message);
    invocation.AddOutArgument(&stackTrace);
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(&raised);
    if (raised != nullptr)
    {
        // The entry names only the class of the second exception. Extracting its text in the same
        // way could fail again.
        ReportLogMessage(FormatString("Couldn't extract exception string from exception (another exception of class '%s' "
                                      "was thrown while processing the stack trace)",
                                      ScriptingClassGetName(ScriptingObjectGetClass(raised)))
                             .c_str(),
                         0, "", 0, kLogModeError, 0);
        return;
    }
    // Either out argument may still be null after a successful call; its field then keeps the
    // value it had.
    if (message != nullptr)
        info.message = ScriptingStringToCoreString(static_cast<ScriptingStringPtr>(message));
    if (stackTrace != nullptr)
        info.stackTrace = ScriptingStringToCoreString(static_cast<ScriptingStringPtr>(stackTrace));
    // Has to follow the copy of the raw trace, which is its input. If it fails, a freshly made
    // info has a raw trace but an empty processed one.
    PostprocessStackTrace(info.stackTrace, info.processedStackTrace);
    // The helper supplies no error number or source position, so fixed values fill these fields.
    info.errorNumber = 0;
    info.file = "currently not available on orrery";
    info.line = -1;
}

void LogScriptingExceptionWithManagedTrace(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix,
                                           bool forwardToListeners)
{
    if (exception == nullptr)
        return;
    ScriptingExceptionInfo info;
    ExtractExceptionInfo(exception, info);
    // A prefix "Job: " and a message "boom" give "Job: boom". If extraction failed, the prefix
    // alone is the message.
    if (prefix != nullptr)
        info.message = core::string(prefix) + info.message;

    LogEntry entry;
    // These pointers belong to the strings in info, so info has to stay unchanged and in scope
    // until OutputLogEntry returns. That is why the prefix is added before this point.
    entry.message = info.message.c_str();
    entry.processedStackTrace = info.processedStackTrace.c_str();
    entry.stackTrace = info.stackTrace.c_str();
    entry.errorNumber = info.errorNumber;
    entry.file = info.file.c_str();
    entry.line = info.line;
    entry.mode = kLogModeScriptingException | kLogModeScriptingError;
    entry.instanceID = instanceID;
    entry.notifyListeners = forwardToListeners;
    OutputLogEntry(entry);
}
