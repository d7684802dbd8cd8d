#pragma once

// Managed logging: the static facade FenraEngine.Debug forwards to one default
// Logger, which filters by log type and hands what passes to its handler; the
// default handler, DebugLogHandler, files the text in the engine log through
// two internal calls, with the instance id of a context object.
//
//   Debug::Log(orrery::String::New("loaded"));
//   Debug::LogWarning(orrery::String::New("slow frame"), gameObject);
//   Debug::LogErrorFormat(nullptr, "{0} of {1}", arguments);
//   Debug::LogException(exception, this);
//
// Logging from any thread is allowed; nothing here takes a lock.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
// The same numbers as the native log types; any other value logs as an assertion.
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

// Interfaces: tags that name the managed interfaces; their methods are
// reached through the runtime's interface dispatch.
class ILogHandler : public orrery::Interface
{
};
class ILogger : public ILogHandler
{
};

class Logger : public orrery::Object
{
public:
    // Enabled, filtered to Log.
    void Construct(ILogHandler* handler);
    static Logger* New(ILogHandler* handler);

    ILogHandler* get_logHandler() { return logHandler; }
    void set_logHandler(ILogHandler* handler) { logHandler = handler; }
    bool get_logEnabled() { return logEnabled; }
    void set_logEnabled(bool enabled) { logEnabled = enabled; }
    LogType get_filterLogType() { return filterLogType; }
    void set_filterLogType(LogType type) { filterLogType = type; }

    // Disabled: nothing; exceptions always; a filter of Exception passes only
    // them; otherwise types up to the filter's number.
    bool IsLogTypeAllowed(LogType type)
    {
        if (!logEnabled)
            return false;
        if (type == LogType::Exception)
            return true;
        if (filterLogType == LogType::Exception)
            return false;
        return static_cast<int32_t>(type) <= static_cast<int32_t>(filterLogType);
    }
    // The fixed null text (ApiTexts.h) for null, else the object's ToString.
    static orrery::String* GetString(orrery::Object* message);

    void Log(LogType type, orrery::Object* message)
    {
        if (IsLogTypeAllowed(type))
            HandOver(type, message, nullptr);
    }
    void Log(LogType type, orrery::Object* message, FenraEngine::Object* context)
    {
        if (IsLogTypeAllowed(type))
            HandOver(type, message, context);
    }
    void LogFormat(LogType type, FenraEngine::Object* context, orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments);
    // Only the enabled flag applies; NullReferenceException without a handler.
    void LogException(orrery::Exception* exception, FenraEngine::Object* context);

    ILogHandler* logHandler;
    bool logEnabled;
    LogType filterLogType;

private:
    void HandOver(LogType type, orrery::Object* message, FenraEngine::Object* context);
};

class DebugLogHandler : public orrery::Object
{
public:
    // Composite formatting (FormatException for a format that does not fit), then the engine log.
    void LogFormat(LogType type, FenraEngine::Object* context, orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments);
    void LogException(orrery::Exception* exception, FenraEngine::Object* context);
};

class Debug : public orrery::Object
{
public:
    static ILogger* get_logger();
    // The default logger itself, for native callers of its members.
    static Logger* DefaultLogger();

    static void Log(orrery::Object* message) { DefaultLogger()->Log(LogType::Log, message); }
    static void Log(orrery::Object* message, FenraEngine::Object* context) { DefaultLogger()->Log(LogType::Log, message, context); }
    static void LogError(orrery::Object* message) { DefaultLogger()->Log(LogType::Error, message); }
    static void LogError(orrery::Object* message, FenraEngine::Object* context) { DefaultLogger()->Log(LogType::Error, message, context); }
    static void LogWarning(orrery::Object* message) { DefaultLogger()->Log(LogType::Warning, message); }
    static void LogWarning(orrery::Object* message, FenraEngine::Object* context)
    {
        DefaultLogger()->Log(LogType::Warning, message, context);
    }
    static void LogErrorFormat(FenraEngine::Object* context, orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments);
    static void LogErrorFormat(FenraEngine::Object* context, const char* format, orrery::ArrayOf<orrery::Object*>* arguments);
    static void LogWarningFormat(FenraEngine::Object* context, orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments);
    static void LogWarningFormat(FenraEngine::Object* context, const char* format, orrery::ArrayOf<orrery::Object*>* arguments);
    static void LogException(orrery::Exception* exception) { DefaultLogger()->LogException(exception, nullptr); }
    static void LogException(orrery::Exception* exception, FenraEngine::Object* context)
    {
        DefaultLogger()->LogException(exception, context);
    }

    static bool get_isDebugBuild();
    // The native side draws nothing.
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    static void DrawLine(Vector3 start, Vector3 end, Color color) { DrawLine(start, end, color, 0.0f, true); }
    static void DrawLine(Vector3 start, Vector3 end);
    static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest);
    static void DrawRay(Vector3 start, Vector3 direction);

    // The class's static block.
    struct Statics
    {
        Logger* s_Logger;
    };
};

// The engine API's own exception: by default a fixed message and the result code 0x80004003.
class FenraException : public orrery::Exception
{
public:
    void Construct();
    // Forwards to the base class only.
    void ConstructFromSerializationInfo(orrery::SerializationInfo* info, orrery::StreamingContext context)
    {
        orrery::Exception::ConstructFromSerializationInfo(info, context);
    }
};
}
