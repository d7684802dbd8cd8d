#pragma once

// FenraEngine.Application: the player's identity and environment, URL
// opening and the target frame rate (internal calls), and the managed ends
// of the notifications native code raises by name: every log entry
// (CallLogCallback), a memory warning (CallLowMemory) and the per-frame
// before-render hook (InvokeOnBeforeRender).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"

namespace FenraEngine
{
// Debug.h.
enum class LogType : int32_t;

// The platform numbers of the runtime platform enumeration; this player is 8.
enum class RuntimePlatform : int32_t
{
    ThisPlayer = 8,
};

// The languages the platform recognises; Unknown for any other.
enum class SystemLanguage : int32_t
{
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

class Application : public orrery::Object
{
public:
    // (condition, stack trace, type).
    class LogCallback : public orrery::MulticastDelegate
    {
    public:
        void Invoke(orrery::String* condition, orrery::String* stackTrace, LogType type);
    };
    class LowMemoryCallback : public orrery::MulticastDelegate
    {
    public:
        void Invoke();
    };

    static bool get_isPlaying();
    static bool get_isEditor();
    static RuntimePlatform get_platform();
    static orrery::String* get_dataPath();
    static orrery::String* get_streamingAssetsPath();
    // Empty when the documents folder is unavailable.
    static orrery::String* get_persistentDataPath();
    static orrery::String* get_fenraVersion();
    // Empty when the bundle gives no version.
    static orrery::String* get_version();
    static orrery::String* get_productName();
    static SystemLanguage get_systemLanguage();
    static void OpenURL(orrery::String* url);
    static void set_targetFrameRate(int32_t framesPerSecond);

    // The main-thread log event: entries logged on the main thread.
    // InvalidCastException when the combination is of another delegate type.
    static void add_logMessageReceived(LogCallback* handler);
    // The native listener stays registered.
    static void remove_logMessageReceived(LogCallback* handler);
    // The threaded log event: every entry, on the thread that logged it.
    static void add_logMessageReceivedThreaded(LogCallback* handler);
    static void remove_logMessageReceivedThreaded(LogCallback* handler);
    // Obsolete: "Application.RegisterLogCallback is deprecated. Use Application.logMessageReceived instead."
    static void RegisterLogCallback(LogCallback* handler);
    // Replaces the one handler of its own (null: none) on the threaded or the main-thread event.
    static void RegisterLogCallback(LogCallback* handler, bool threaded);

    static LowMemoryCallback* get_lowMemory();
    static void add_lowMemory(LowMemoryCallback* handler);
    static void remove_lowMemory(LowMemoryCallback* handler);

    // Called by native code, by name.
    static void CallLogCallback(orrery::String* condition, orrery::String* stackTrace, int32_t type,
                                bool invokedOnMainThread);
    static void CallLowMemory();
    static void InvokeOnBeforeRender();

    struct Statics
    {
        LowMemoryCallback* lowMemory;
        LogCallback* s_LogCallbackHandler;
        LogCallback* s_LogCallbackHandlerThreaded;
        LogCallback* s_RegisterLogCallbackDeprecated;
    };

private:
    static void SetLogCallbackDefined(bool defined);
};
}
