#include "Runtime/Export/Core/Debug.h"

#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ApiTexts.h"

namespace FenraEngine
{
namespace
{
// Calls the handler's implementation of an ILogHandler method; its exceptions propagate.
void CallHandler(ILogHandler* handler, const char* name, int parameterCount, void** arguments)
{
    orrery::NullCheck(handler);
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<ILogHandler>(), name, parameterCount);
    orrery::InvokeInterfaceMethod(method, handler, arguments);
}

template<class Interface, class T>
Interface* AsInterface(T* object)
{
    return reinterpret_cast<Interface*>(static_cast<orrery::Object*>(object));
}

Debug::Statics& DebugStatics()
{
    return *static_cast<Debug::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Debug>()));
}
}

void Logger::Construct(ILogHandler* handler)
{
    logHandler = handler;
    logEnabled = true;
    filterLogType = LogType::Log;
}

Logger* Logger::New(ILogHandler* handler)
{
    Logger* logger = orrery::New<Logger>();
    logger->Construct(handler);
    return logger;
}

orrery::String* Logger::GetString(orrery::Object* message)
{
    return message != nullptr ? message->ToString() : orrery::String::New(texts::kLoggerNullText);
}

void Logger::HandOver(LogType type, orrery::Object* message, FenraEngine::Object* context)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
    (*arguments)[0] = GetString(message);
    void* parameters[] = {&type, context, orrery::String::New(texts::kLoggerFormat), arguments};
    CallHandler(logHandler, "LogFormat", 4, parameters);
}

void Logger::LogFormat(LogType type, FenraEngine::Object* context, orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    if (!IsLogTypeAllowed(type))
        return;
    void* parameters[] = {&type, context, format, arguments};
    CallHandler(logHandler, "LogFormat", 4, parameters);
}

void Logger::LogException(orrery::Exception* exception, FenraEngine::Object* context)
{
    if (!logEnabled)
        return;
    void* parameters[] = {exception, context};
    CallHandler(logHandler, "LogException", 2, parameters);
}

void DebugLogHandler::LogFormat(LogType type, FenraEngine::Object* context, orrery::String* format,
                                orrery::ArrayOf<orrery::Object*>* arguments)
{
    static orrery::InternalCall<void(LogType, orrery::String*, Object*)> s_Call(
        "FenraEngine.DebugLogHandler::Internal_Log(FenraEngine.LogType,System.String,FenraEngine.Object)");
    s_Call(type, orrery::FormatComposite(format, arguments), context);
}

void DebugLogHandler::LogException(orrery::Exception* exception, FenraEngine::Object* context)
{
    static orrery::InternalCall<void(orrery::Exception*, Object*)> s_Call(
        "FenraEngine.DebugLogHandler::Internal_LogException(System.Exception,FenraEngine.Object)");
    s_Call(exception, context);
}

Logger* Debug::DefaultLogger()
{
    // The static initializer's work, on first use.
    Statics& statics = DebugStatics();
    if (statics.s_Logger == nullptr)
        statics.s_Logger = Logger::New(AsInterface<ILogHandler>(orrery::New<DebugLogHandler>()));
    return statics.s_Logger;
}

ILogger* Debug::get_logger()
{
    return AsInterface<ILogger>(DefaultLogger());
}

void Debug::LogErrorFormat(FenraEngine::Object* context, orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    DefaultLogger()->LogFormat(LogType::Error, context, format, arguments);
}

void Debug::LogErrorFormat(FenraEngine::Object* context, const char* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    LogErrorFormat(context, orrery::String::New(format), arguments);
}

void Debug::LogWarningFormat(FenraEngine::Object* context, orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    DefaultLogger()->LogFormat(LogType::Warning, context, format, arguments);
}

void Debug::LogWarningFormat(FenraEngine::Object* context, const char* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    LogWarningFormat(context, orrery::String::New(format), arguments);
}

bool Debug::get_isDebugBuild()
{
    static orrery::InternalCall<bool()> s_Call("FenraEngine.Debug::get_isDebugBuild()");
    return s_Call();
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    static orrery::InternalCall<void(Vector3*, Vector3*, Color*, float, bool)> s_Call(
        "FenraEngine.Debug::INTERNAL_CALL_DrawLine(FenraEngine.Vector3&,FenraEngine.Vector3&,FenraEngine.Color&,"
        "System.Single,System.Boolean)");
    s_Call(&start, &end, &color, duration, depthTest);
}

void Debug::DrawLine(Vector3 start, Vector3 end)
{
    DrawLine(start, end, Color::get_white(), 0.0f, true);
}

void Debug::DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    DrawLine(start, start + direction, color, duration, depthTest);
}

void Debug::DrawRay(Vector3 start, Vector3 direction)
{
    DrawRay(start, direction, Color::get_white(), 0.0f, true);
}

void FenraException::Construct()
{
    m_Message = orrery::String::New(texts::kFenraExceptionMessage);
    m_HResult = texts::kFenraExceptionResult;
}
}
