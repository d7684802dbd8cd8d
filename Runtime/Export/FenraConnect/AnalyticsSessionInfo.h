#pragma once

// "FenraEngine.FenraConnectModule.dll": the entry points through which the
// engine services tell managed code of analytics session changes
// (FenraEngine.Analytics.AnalyticsSessionInfo.CallSessionStateChanged) and of
// fresh remote settings (FenraEngine.RemoteSettings.CallOnUpdate). Listeners
// join the static events with add_/remove_; with none, a call does nothing.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
namespace Analytics
{
// The services client's numbering of the session states.
enum class AnalyticsSessionState : int32_t
{
    kAnalyticsSessionNone = 0,
    kAnalyticsSessionStarted = 1,
    kAnalyticsSessionPaused = 2,
    kAnalyticsSessionResumed = 3,
};

class AnalyticsSessionInfo : public orrery::Object
{
public:
    // (state, session id, elapsed milliseconds, whether the session is new).
    class SessionStateHandler : public orrery::MulticastDelegate
    {
    public:
        void Invoke(AnalyticsSessionState sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                    bool sessionChanged);
    };

    static void add_sessionStateChanged(SessionStateHandler* handler);
    static void remove_sessionStateChanged(SessionStateHandler* handler);
    static void CallSessionStateChanged(AnalyticsSessionState sessionState, int64_t sessionId,
                                        int64_t sessionElapsedTime, bool sessionChanged);

    struct Statics
    {
        SessionStateHandler* s_SessionStateHandlers;
    };
    static Statics& GetStatics();
};
}

class RemoteSettings : public orrery::Object
{
public:
    class RemoteSettingsHandler : public orrery::MulticastDelegate
    {
    public:
        void Invoke();
    };

    static void add_Updated(RemoteSettingsHandler* handler);
    static void remove_Updated(RemoteSettingsHandler* handler);
    static void CallOnUpdate();

    struct Statics
    {
        RemoteSettingsHandler* s_UpdateHandlers;
    };
    static Statics& GetStatics();
};
}

// Makes "FenraEngine.FenraConnectModule.dll" known to the managed runtime, once per process.
void RegisterEngineFenraConnectModule();
