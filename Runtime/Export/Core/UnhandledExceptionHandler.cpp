/*
 * Routes uncaught managed exceptions and managed console text into the engine log.
 * RegisterUECatcher hooks the current domain's event; when it fires, HandleUnhandledException logs
 * the chain through Debug and then reports the outer exception to native code. Separately,
 * FenraLogWriter replaces the console's output and passes each write straight to a native call,
 * without buffering.
 */
#include "Runtime/Export/Core/UnhandledExceptionHandler.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraEngine
{
namespace
{
void WriteStringToFenraLog(orrery::String* text)
{
    static orrery::InternalCall<void(orrery::String*)> s_Call("FenraEngine.FenraLogWriter::WriteStringToFenraLog(System.String)");
    s_Call(text);
}

void NativeUnhandledExceptionHandler(orrery::String* typeName, orrery::String* message, orrery::String* stackTrace)
{
    static orrery::InternalCall<void(orrery::String*, orrery::String*, orrery::String*)> s_Call(
        "FenraEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,System.String)");
    s_Call(typeName, message, stackTrace);
}
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // The delegate sits in the managed class's static data, not in a C++ static.
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<UnhandledExceptionHandler>()));
    if (statics->s_Handler == nullptr)
    {
        // Looked up by name and parameter count, so renaming the handler or changing its two
        // parameters must be matched here. The target is null because the method is static.
        const orrery::Method* handle =
            orrery_api_find_method(orrery::ClassOf<UnhandledExceptionHandler>(), "HandleUnhandledException", 2);
        statics->s_Handler = static_cast<orrery::UnhandledExceptionEventHandler*>(
            orrery::Delegate::Create(orrery::ClassOf<orrery::UnhandledExceptionEventHandler>(), nullptr, handle));
    }
    // Runs on every call, not only on the one that makes the delegate.
    orrery::AppDomain::get_CurrentDomain()->add_UnhandledException(statics->s_Handler);
}

void UnhandledExceptionHandler::HandleUnhandledException(orrery::Object*, orrery::UnhandledExceptionEventArgs* arguments)
{
    orrery::Object* thrown = orrery::NullCheck(arguments)->get_ExceptionObject();
    // The thrown object may be something other than an Exception, so the class is tested before
    // the cast below; native code is still told, with nulls.
    if (thrown == nullptr ||
        !orrery_api_class_derives_from(thrown->GetClass(), orrery::ClassOf<orrery::Exception>(), false))
    {
        NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    auto* exception = static_cast<orrery::Exception*>(thrown);
    PrintException(orrery::String::New("Unhandled Exception: "), exception);
    // Only the outer exception is reported here; inner ones reach the log alone, through
    // PrintException.
    NativeUnhandledExceptionHandler(orrery::String::New(orrery_api_class_name(exception->GetClass())),
                                    exception->get_Message(), exception->get_StackTrace());
}

void UnhandledExceptionHandler::PrintException(orrery::String*, orrery::Exception* exception)
{
    // Goes from the outer exception inwards, one log entry each; a null exception logs nothing.
    for (orrery::Exception* current = exception; current != nullptr; current = current->get_InnerException())
        Debug::LogException(current);
}

void FenraLogWriter::Init()
{
    orrery::Console::SetOut(orrery::New<FenraLogWriter>());
}

void FenraLogWriter::Write(char16_t value)
{
    // One UTF-16 unit makes one string, so a surrogate pair written by char arrives as two
    // separate strings.
    WriteStringToFenraLog(orrery::String::NewUtf16(&value, 1));
}

void FenraLogWriter::Write(orrery::String* value)
{
    WriteStringToFenraLog(value);
}
}
