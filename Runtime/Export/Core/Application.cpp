#include "Runtime/Export/Core/Application.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
bool Application::get_isPlaying()
{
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
