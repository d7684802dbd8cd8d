#include "Game/Services/PluginEventHandler.h"

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/UI/Localization.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"

namespace Game
{
using FenraEngine::Object;

namespace
{
orrery::String* Joined(const char* before, orrery::String* text, const char* after = "")
{
    return Text(before + (text != nullptr ? text->ToUtf8() : std::string()) + after);
}

void RefreshLighting()
{
    if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
        lighting->Refresh();
}
}

PluginEventFacade::Statics& PluginEventFacade::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<PluginEventFacade>());
}

PluginEventHandler::Statics& PluginEventHandler::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<PluginEventHandler>());
}

void PluginEventHandler::Construct()
{
    SetContentDefaults();
    log = orrery::StringBuilder::New();
    Singleton::Construct();
}

void PluginEventHandler::OnEnable()
{
    if (FenraEngine::Application::get_isPlaying())
        Subscribe(true);
}

void PluginEventHandler::OnDisable()
{
    if (FenraEngine::Application::get_isPlaying())
        Subscribe(false);
}

void PluginEventHandler::Subscribe(bool subscribe)
{
    using Facade = PluginEventFacade;
    using Signal = Facade::Signal;
    using TextSignal = Facade::TextSignal;
    auto signal = [this](const char* method) { return MethodDelegate<Signal>(this, method, 0); };
    auto textSignal = [this](const char* method) { return MethodDelegate<TextSignal>(this, method, 1); };
    auto bind = [subscribe](auto add, auto remove, auto* handler) { subscribe ? add(handler) : remove(handler); };
    // One delegate per reaction; the notice and the text reactions serve two events each.
    Signal* notice = signal("OnNotice");
    TextSignal* text = textSignal("OnServiceText");
    bind(&Facade::add_Event01, &Facade::remove_Event01, signal("OnCapabilitiesChanged"));
    bind(&Facade::add_Event02, &Facade::remove_Event02, signal("OnStateCheck"));
    bind(&Facade::add_Event03, &Facade::remove_Event03, signal("OnFlagsCleared"));
    bind(&Facade::add_Event04, &Facade::remove_Event04, notice);
    bind(&Facade::add_Event05, &Facade::remove_Event05, textSignal("OnServiceAlert"));
    bind(&Facade::add_Event06, &Facade::remove_Event06, text);
    bind(&Facade::add_Event07, &Facade::remove_Event07, textSignal("OnServiceMessage"));
    bind(&Facade::add_Event08, &Facade::remove_Event08, textSignal("OnServiceEnded"));
    bind(&Facade::add_Event09, &Facade::remove_Event09, signal("OnServiceClosed"));
    bind(&Facade::add_Event10, &Facade::remove_Event10, signal("OnServiceHolds"));
    bind(&Facade::add_Event11, &Facade::remove_Event11, textSignal("OnServiceUpdate"));
    bind(&Facade::add_Event12, &Facade::remove_Event12, signal("OnCapabilitiesRefreshed"));
    bind(&Facade::add_Event13, &Facade::remove_Event13, textSignal("OnServiceFinished"));
    bind(&Facade::add_Event14, &Facade::remove_Event14, signal("OnServiceReleased"));
    bind(&Facade::add_Event15, &Facade::remove_Event15, text);
    bind(&Facade::add_Event16, &Facade::remove_Event16, notice);
}

bool PluginEventHandler::IsFeatureActive()
{
    if (allowRequestA)
        return true;
    if (allowRequestB)
        return PluginEventFacade::Call14();
    return false;
}

void PluginEventHandler::Log(const char* line)
{
    if (PluginEventHandler* handler = get_Instance(); Live(handler))
        handler->AppendLog(Text(line));
}

void PluginEventHandler::Alert(const char* titleKey, orrery::String* message)
{
    SocialSharingBridge::ShowMessage(Localization::Get(Text(titleKey), true), message);
}

void PluginEventHandler::BroadcastRefresh()
{
    // The menu need not listen: a missing receiver is no error.
    if (MenuPages* menu = MenuPages::get_Instance(); Live(menu))
        menu->BroadcastMessage(Text(services_texts::kPluginRefreshMessage), FenraEngine::SendMessageOptions::DontRequireReceiver);
}

bool PluginEventHandler::InServiceState()
{
    return GameController::GetStatics().state == GameController::kOverlay;
}

void PluginEventHandler::RequestCall02()
{
    PluginEventHandler* handler = get_Instance();
    Log(services_texts::kPluginLogRequest02);
    if (!Live(handler) || !handler->allowRequestA)
        return;
    if (PluginEventFacade::Call09())
        return;
    PluginEventFacade::Call02();
    GetStatics().flagB = false;
}

void PluginEventHandler::RequestCall03()
{
    Log(services_texts::kPluginLogRequest03);
    PluginEventFacade::Call03();
}

void PluginEventHandler::RequestCall04()
{
    Log(services_texts::kPluginLogRequest04);
    PluginEventFacade::Call04();
}

void PluginEventHandler::RequestCall05()
{
    Log(services_texts::kPluginLogRequest05);
    PluginEventFacade::Call05();
}

void PluginEventHandler::RequestCall06()
{
    Log(services_texts::kPluginLogRequest06);
    RefreshLighting();
    if (!PluginEventFacade::Call06())
    {
        Log(services_texts::kPluginLogRequest06Refused);
        RefreshLighting();
    }
}

void PluginEventHandler::RequestCall15()
{
    PluginEventHandler* handler = get_Instance();
    Log(services_texts::kPluginLogRequest15);
    if (!Live(handler) || !handler->allowRequestB)
        return;
    PluginEventFacade::Call15();
    GetStatics().flagA = false;
    GetStatics().flagB = true;
    BroadcastRefresh();
}

void PluginEventHandler::RequestCall16()
{
    Log(services_texts::kPluginLogRequest16);
    PluginEventFacade::Call16();
    GetStatics().flagB = false;
}

void PluginEventHandler::RequestCall18()
{
    Log(services_texts::kPluginLogRequest18);
    PluginEventFacade::Call18();
}

void PluginEventHandler::StartRequestRoutine()
{
    StartCoroutine(MakeWaitRoutine());
}

void PluginEventHandler::AppendLog(orrery::String* text)
{
    log->Append(text);
    log->Append(u'\n');
}

orrery::String* PluginEventHandler::GetLog()
{
    return log->ToString();
}

void PluginEventHandler::RefreshStatus()
{
    log->Clear();
    AppendLog(Text(std::string(services_texts::kPluginStatusFirst) + (PluginEventFacade::Call08() ? "True" : "False")));
    AppendLog(Text(std::string(services_texts::kPluginStatusSecond) + (PluginEventFacade::Call14() ? "True" : "False")));
}

void PluginEventHandler::OnPromptAccepted()
{
    promptAnswered = true;
    promptAccepted = true;
}

void PluginEventHandler::OnPromptDeclined()
{
    promptAnswered = true;
}

void PluginEventHandler::OnCapabilitiesChanged()
{
    AppendLog(Text(services_texts::kPluginLogCapabilities));
    GetStatics().capabilityA = PluginEventFacade::Call12();
    GetStatics().capabilityB = PluginEventFacade::Call10();
}

void PluginEventHandler::OnCapabilitiesRefreshed()
{
    OnCapabilitiesChanged();
}

void PluginEventHandler::OnStateCheck()
{
    AppendLog(Text(services_texts::kPluginLogStateCheck));
    if (InServiceState())
        RequestCall06();
}

void PluginEventHandler::OnServiceAlert(orrery::String* message)
{
    AppendLog(Joined(services_texts::kPluginLogAlertA, message));
    Alert(services_texts::kPluginAlertTitleA, message);
    GetStatics().flagA = false;
}

void PluginEventHandler::OnFlagsCleared()
{
    AppendLog(Text(services_texts::kPluginLogCleared));
    GetStatics().flagA = false;
    GetStatics().flagB = false;
}

void PluginEventHandler::OnNotice()
{
    AppendLog(Text(services_texts::kPluginLogNotice));
}

void PluginEventHandler::OnServiceText(orrery::String* text)
{
    AppendLog(Joined(services_texts::kPluginLogTextBefore, text, services_texts::kPluginLogTextAfter));
}

void PluginEventHandler::OnServiceMessage(orrery::String* message)
{
    AppendLog(Joined(services_texts::kPluginLogAlertB, message));
    Alert(services_texts::kPluginAlertTitleB, message);
    GetStatics().flagB = false;
    BroadcastRefresh();
}

void PluginEventHandler::OnServiceClosed()
{
    AppendLog(Text(services_texts::kPluginLogClosed));
    GetStatics().flagA = false;
    GetStatics().flagB = false;
    BroadcastRefresh();
}

void PluginEventHandler::OnServiceHolds()
{
    AppendLog(Text(services_texts::kPluginLogHeld));
    GetStatics().flagB = true;
    if (InServiceState())
        orrery::NullCheck(GameController::get_Instance())->SetState(GameController::GetStatics().previousState, -1.0f);
    StartCoroutine(MakeConfirmationRoutine());
}

void PluginEventHandler::OnServiceEnded(orrery::String* message)
{
    AppendLog(Joined(services_texts::kPluginLogEnded, message));
    Alert(services_texts::kPluginAlertTitleB, message);
    GetStatics().flagA = false;
    GetStatics().flagB = false;
    BroadcastRefresh();
}

void PluginEventHandler::OnServiceFinished(orrery::String* message)
{
    OnServiceEnded(message);
}

void PluginEventHandler::OnServiceUpdate(orrery::String* message)
{
    AppendLog(Joined(services_texts::kPluginLogUpdate, message));
    Alert(services_texts::kPluginAlertTitleB, message);
    BroadcastRefresh();
}

void PluginEventHandler::OnServiceReleased()
{
    AppendLog(Text(services_texts::kPluginLogReleased));
    if (!InServiceState())
        return;
    const int32_t previous = GameController::GetStatics().previousState;
    // Leaving for a running game goes to the pause instead.
    const int32_t target = previous == GameController::kPlaying ? GameController::kPaused : previous;
    orrery::NullCheck(GameController::get_Instance())->SetState(target, -1.0f);
}

orrery::Enumerator PluginEventHandler::MakeConfirmationRoutine()
{
    if (PluginEventFacade::Call19())
    {
        promptAnswered = false;
        promptAccepted = false;
        orrery::String* prompt[4];
        for (int i = 0; i < 4; ++i)
            prompt[i] = Localization::Get(Text(services_texts::kPluginPromptKeys[i]), true);
        PluginEventFacade::Call20(prompt[0]);
        while (!promptAnswered)
            co_yield nullptr;
        if (!promptAccepted)
            co_return;
    }
    AppendLog(Text(services_texts::kPluginLogConfirmed));
    PluginEventFacade::Call17();
    GetStatics().flagB = false;
}

orrery::Enumerator PluginEventHandler::MakeWaitRoutine()
{
    while (UIPages::AnyOpen())
        co_yield nullptr;
    RequestCall16();
}

void ComponentEnabler::Update()
{
    if (Live(component) && !component->get_enabled())
        component->set_enabled(true);
}
}
