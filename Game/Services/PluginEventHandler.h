#pragma once

// The game's side of the plug-in event facade: request and query operations
// that the menus, the HUD and the scene loader call, a text log of what
// happened, four shared status flags that menus read, and reactions to the
// facade's events (alerts, game-state changes, lighting refreshes).

#include <cstdint>

#include "Game/Services/PluginEventFacade.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/StringBuilder.h"

namespace Game
{
class PluginEventHandler : public Singleton<PluginEventHandler>
{
public:
    struct Statics
    {
        bool flagA;
        bool flagB;
        bool capabilityA;
        bool capabilityB;
    };
    static Statics& GetStatics();

#define GAME_PLUGIN_EVENT_HANDLER_FIELDS(FIELD) \
    FIELD(bool, allowRequestA, true)            \
    FIELD(bool, allowRequestB, true)            \
    FIELD(bool, allowRequestC, true)
    GAME_CONTENT_FIELDS(PluginEventHandler, GAME_PLUGIN_EVENT_HANDLER_FIELDS)
    orrery::StringBuilder* log;
    // The confirmation prompt's answer.
    bool promptAnswered;
    bool promptAccepted;

    void OnEnable();
    void OnDisable();
    void Subscribe(bool subscribe);

    static bool ForwardCall01() { return PluginEventFacade::Call01(); }
    static bool ForwardCall01b() { return PluginEventFacade::Call01(); }
    static bool ForwardCall09() { return PluginEventFacade::Call09(); }
    static bool ForwardCall10() { return PluginEventFacade::Call10(); }
    static void ForwardCall11(int32_t value) { PluginEventFacade::Call11(value); }
    static bool ForwardCall12() { return PluginEventFacade::Call12(); }
    static void ForwardCall13(int32_t value) { PluginEventFacade::Call13(value); }
    static bool ForwardCall14() { return PluginEventFacade::Call14(); }
    static bool ForwardCall19() { return PluginEventFacade::Call19(); }

    bool IsFeatureActive();

    // The requests append their line to the scene's handler; the gated ones
    // need the handler and its switch.
    static void RequestCall02();
    static void RequestCall03();
    static void RequestCall04();
    static void RequestCall05();
    static void RequestCall06();
    static void RequestCall15();
    static void RequestCall16();
    static void RequestCall18();
    void StartRequestRoutine();

    void AppendLog(orrery::String* text);
    orrery::String* GetLog();
    void RefreshStatus();

    // The prompt's two answers.
    void OnPromptAccepted();
    void OnPromptDeclined();

    // Reactions to the facade's events.
    void OnCapabilitiesChanged();
    void OnStateCheck();
    void OnServiceAlert(orrery::String* message);
    void OnFlagsCleared();
    void OnNotice();
    void OnServiceText(orrery::String* text);
    void OnServiceMessage(orrery::String* message);
    void OnServiceClosed();
    void OnServiceHolds();
    void OnServiceEnded(orrery::String* message);
    void OnCapabilitiesRefreshed();
    void OnServiceUpdate(orrery::String* message);
    void OnServiceReleased();
    void OnServiceFinished(orrery::String* message);

    orrery::Enumerator MakeConfirmationRoutine();
    orrery::Enumerator MakeWaitRoutine();

    void Construct();

private:
    static void Log(const char* line);
    static void Alert(const char* titleKey, orrery::String* message);
    static void BroadcastRefresh();
    static bool InServiceState();
};

// Keeps one component of its object (the scene's reference) enabled: it
// enables it whenever it finds it disabled.
class ComponentEnabler : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_COMPONENT_ENABLER_FIELDS(FIELD)           \
    FIELD(FenraEngine::Behaviour*, component, nullptr)
    GAME_CONTENT_FIELDS(ComponentEnabler, GAME_COMPONENT_ENABLER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Update();
};
}
