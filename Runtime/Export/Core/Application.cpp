/*
 * Queries and settings go to native code through internal calls, while the log and low-memory
 * events live as combined delegates in the class's static data. Adding a log handler stores it and
 * then switches native reporting on; CallLogCallback brings each entry back to the stored
 * delegates. RegisterLogCallback works on the same two log events and remembers its one handler so
 * that the next call can take it out.
 */
#include "Runtime/Export/Core/Application.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/BeforeRenderHelper.h"

namespace FenraEngine
{
bool Application::get_isPlaying()
{
    // The function-local static builds the call object once, on first use, and later calls reuse
    // it. The text must match the name under which the native side registers the function; the
    // other wrappers follow the same pattern.
    static orrery::InternalCall<bool()> s_Call("FenraEngine.Application::get_isPlaying()");
    return s_Call();
}

bool Application::get_isEditor()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.Application::get_isEditor()");
    return s_Call();
}

RuntimePlatform Application::get_platform()
{
    static orrery::InternalCall<RuntimePlatform()> s_Call("FenraEngine.Application::get_platform()");
    return s_Call();
}

orrery::String* Application::get_dataPath()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Application::get_dataPath()");
    return s_Call();
}

orrery::String* Application::get_streamingAssetsPath()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Application::get_streamingAssetsPath()");
    return s_Call();
}

orrery::String* Application::get_persistentDataPath()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Application::get_persistentDataPath()");
    return s_Call();
}

orrery::String* Application::get_fenraVersion()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Application::get_fenraVersion()");
    return s_Call();
}

orrery::String* Application::get_version()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Application::get_version()");
    return s_Call();
}

orrery::String* Application::get_productName()
{
    static orrery::InternalCall<orrery::String*()> s_Call("FenraEngine.Application::get_productName()");
    return s_Call();
}

SystemLanguage Application::get_systemLanguage()
{
    static orrery::InternalCall<SystemLanguage()> s_Call("FenraEngine.Application::get_systemLanguage()");
    return s_Call();
}

void Application::OpenURL(orrery::String* url)
{
    // The text spells the managed parameter type, System.String, and the template argument the C++
    // one, so a change of signature has to be made in both.
    static orrery::InternalCall<void(orrery::String*)> s_Call("FenraEngine.Application::OpenURL(System.String)");
    s_Call(url);
}

void Application::set_targetFrameRate(int32_t framesPerSecond)
{
    static orrery::InternalCall<void(int32_t)> s_Call("FenraEngine.Application::set_targetFrameRate(System.Int32)");
    s_Call(framesPerSecond);
}

void Application::SetLogCallbackDefined(bool defined)
{
    static orrery::InternalCall<void(bool)> s_Call("FenraEngine.Application::SetLogCallbackDefined(System.Boolean)");
    s_Call(defined);
}
}

namespace FenraEngine
{
namespace
{
Application::Statics& ApplicationStatics()
{
    // The runtime owns this block and hands it out untyped, so the cast relies on Statics
    // describing its layout. Callers get a reference, and what they assign stays in the class.
    return *static_cast<Application::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Application>()));
}

Application::LogCallback* Combined(Application::LogCallback* handlers, Application::LogCallback* handler)
{
    // Combine returns a general delegate, hence the checked cast. It runs before the caller
    // assigns, so when it throws, the event field keeps its former handlers.
    return orrery::Cast<Application::LogCallback>(orrery::MulticastDelegate::Combine(handlers, handler));
}

Application::LogCallback* Removed(Application::LogCallback* handlers, Application::LogCallback* handler)
{
    return orrery::Cast<Application::LogCallback>(orrery::MulticastDelegate::Remove(handlers, handler));
}
}

void Application::LogCallback::Invoke(orrery::String* condition, orrery::String* stackTrace, LogType type)
{
    // References go into the array as they are, but the enum is a value and goes in by address; it
    // points at the parameter, which outlives the call.
    void* arguments[] = {condition, stackTrace, &type};
    DynamicInvoke(arguments);
}

void Application::LowMemoryCallback::Invoke()
{
    DynamicInvoke(nullptr);
}

void Application::add_logMessageReceived(LogCallback* handler)
{
    Statics& statics = ApplicationStatics();
    statics.s_LogCallbackHandler = Combined(statics.s_LogCallbackHandler, handler);
    // Sent after the handler is stored, so an entry reported straight away already finds it. It is
    // repeated for each added handler.
    SetLogCallbackDefined(true);
}

void Application::remove_logMessageReceived(LogCallback* handler)
{
    Statics& statics = ApplicationStatics();
    statics.s_LogCallbackHandler = Removed(statics.s_LogCallbackHandler, handler);
}

void Application::add_logMessageReceivedThreaded(LogCallback* handler)
{
    Statics& statics = ApplicationStatics();
    statics.s_LogCallbackHandlerThreaded = Combined(statics.s_LogCallbackHandlerThreaded, handler);
    SetLogCallbackDefined(true);
}

void Application::remove_logMessageReceivedThreaded(LogCallback* handler)
{
    Statics& statics = ApplicationStatics();
    statics.s_LogCallbackHandlerThreaded = Removed(statics.s_LogCallbackHandlerThreaded, handler);
}

void Application::RegisterLogCallback(LogCallback* handler)
{
    RegisterLogCallback(handler, false);
}

void Application::RegisterLogCallback(LogCallback* handler, bool threaded)
{
    Statics& statics = ApplicationStatics();
    if (LogCallback* previous = statics.s_RegisterLogCallbackDeprecated)
    {
        // The threaded flag of the earlier registration is not kept, so the old handler is taken
        // off both events. After (A, true), a call with (B, false) removes A from both and adds B
        // to the main-thread event.
        remove_logMessageReceived(previous);
        remove_logMessageReceivedThreaded(previous);
    }
    // Recorded before the null test, so that registering null also clears the record and the next
    // call has nothing to remove.
    statics.s_RegisterLogCallbackDeprecated = handler;
    if (handler == nullptr)
        return;
    if (threaded)
        add_logMessageReceivedThreaded(handler);
    else
        add_logMessageReceived(handler);
}

Application::LowMemoryCallback* Application::get_lowMemory()
{
    return ApplicationStatics().lowMemory;
}

void Application::add_lowMemory(LowMemoryCallback* handler)
{
    Statics& statics = ApplicationStatics();
    statics.lowMemory = orrery::Cast<LowMemoryCallback>(orrery::MulticastDelegate::Combine(statics.lowMemory, handler));
}

void Application::remove_lowMemory(LowMemoryCallback* handler)
{
    Statics& statics = ApplicationStatics();
    statics.lowMemory = orrery::Cast<LowMemoryCallback>(orrery::MulticastDelegate::Remove(statics.lowMemory, handler));
}

// The fields are read once each: a handler may replace them while it runs.
void Application::CallLogCallback(orrery::String* condition, orrery::String* stackTrace, int32_t type,
                                  bool invokedOnMainThread)
{
    const Statics& statics = ApplicationStatics();
    // An entry from the main thread reaches the main-thread handlers first and then the threaded
    // ones; an entry from another thread reaches the threaded ones alone.
    if (invokedOnMainThread)
        if (LogCallback* handler = statics.s_LogCallbackHandler)
            handler->Invoke(condition, stackTrace, static_cast<LogType>(type));
    if (LogCallback* handler = statics.s_LogCallbackHandlerThreaded)
        handler->Invoke(condition, stackTrace, static_cast<LogType>(type));
}

void Application::CallLowMemory()
{
    if (LowMemoryCallback* handler = ApplicationStatics().lowMemory)
        handler->Invoke();
}

void Application::InvokeOnBeforeRender()
{
    BeforeRenderHelper::Invoke();
}
}
