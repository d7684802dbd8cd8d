/*
 * Button and toggle handlers pass menu actions on to the game's managers, and service rows turn
 * the plug-in's answers back into sprites, texts, colours and visible objects. The service
 * controls form a loop: OnToggle sends a request when the wanted state differs from the service's
 * answer, then Refresh reads the answers again and redraws the row. Managers are looked up at each
 * use, and a handler either skips a missing one or insists on it with NullCheck. Changing the
 * language is the one action spread over several frames, hidden behind an overlay.
 */
#include "Game/UI/MenuHooks.h"

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/OptionToggles.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/ActiveSwitch.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
using FenraEngine::GameObject;
using FenraEngine::Object;

namespace
{
// The service rows' sprites and texts.
constexpr const char* kAnswerTrueSprite = "ServiceOn";
// The row texts double as localization keys: ShowAnswer passes them to Localization::Get, so
// changing one here also means changing the key in the language tables.
constexpr const char* kRowZeroTrueText = "Service Linked";
constexpr const char* kRowZeroFalseSprite = "ServiceOffA";
constexpr const char* kRowZeroFalseText = "Service Unlinked";
constexpr const char* kRowThreeTrueText = "Service Signed In";
constexpr const char* kRowThreeFalseSprite = "ServiceOffB";
constexpr const char* kRowThreeFalseText = "Service Signed Out";
// The sizes go with the sprites: the true sprite is square and the false ones are larger and
// slightly taller than wide, so ShowAnswer sets both together.
constexpr int32_t kTrueSpriteSize = 25;
constexpr int32_t kFalseSpriteWidth = 40;
constexpr int32_t kFalseSpriteHeight = 42;
constexpr float kRowColourSeconds = 0.1f;
constexpr float kOverlayHideDelay = 0.3f;
constexpr float kOverlayHideFactor = 1.5f;

void TweenColourWhenSet(FenraUI::Widget* widget, FenraEngine::Color colour)
{
    if (Live(widget))
        FenraUI::ColorTween::Begin(widget->get_gameObject(), kRowColourSeconds, colour);
}
}

void ServicePanel::Refresh()
{
    // OnPluginServiceChanged also leads here, so a disabled panel leaves its objects alone;
    // OnEnable refreshes them later.
    if (!get_enabled())
        return;
    using Handler = PluginEventHandler;
    Handler* handler = Live(Handler::get_Instance());
    // Without a handler both switches are false, which hides objects A and B in either branch
    // below.
    const bool switchA = handler != nullptr && handler->allowRequestA;
    const bool switchB = handler != nullptr && handler->allowRequestB;
    const Handler::Statics& flags = Handler::GetStatics();
    const bool flag2 = flags.capabilityA, flag3 = flags.capabilityB;
    const bool q19 = Handler::ForwardCall19();
    // Coming from a run, the conditions are stricter: A also needs ForwardCall09, and C and D
    // depend on their capability flags whatever q19 says. Object E appears in this case alone.
    if (GameController::GetStatics().previousState == GameController::kPlaying)
    {
        SetActiveWhenSet(serviceObjectA, switchA && Handler::ForwardCall09() && !q19);
        SetActiveWhenSet(serviceObjectB, switchB && q19);
        SetActiveWhenSet(serviceObjectC, Handler::ForwardCall01b() && flag3);
        SetActiveWhenSet(serviceObjectD, Handler::ForwardCall01() && flag2);
        SetActiveWhenSet(serviceObjectE, true);
        return;
    }
    SetActiveWhenSet(serviceObjectA, switchA && !q19);
    SetActiveWhenSet(serviceObjectB, switchB && Handler::ForwardCall14());
    SetActiveWhenSet(serviceObjectC, Handler::ForwardCall01b() && (!q19 || flag3));
    // With q19 false, D is shown even if capabilityA is false; with q19 true, the flag decides.
    SetActiveWhenSet(serviceObjectD, q19 ? flag2 : true);
    SetActiveWhenSet(serviceObjectE, false);
}

void ServiceOptionRow::ShowAnswer(bool answer, const char* trueText, const char* falseSprite, const char* falseText)
{
    if (Live(icon))
    {
        icon->set_spriteName(Text(answer ? kAnswerTrueSprite : falseSprite));
        if (answer)
            icon->SetDimensions(kTrueSpriteSize, kTrueSpriteSize);
        else
            icon->SetDimensions(kFalseSpriteWidth, kFalseSpriteHeight);
    }
    if (Live(label))
        label->set_text(Localization::Get(Text(answer ? trueText : falseText), true));
}

void ServiceOptionRow::Refresh()
{
    using Handler = PluginEventHandler;
    bool value = false;
    switch (rowKind)
    {
    case 0:
    {
        const bool answer = Handler::ForwardCall09();
        ShowAnswer(answer, kRowZeroTrueText, kRowZeroFalseSprite, kRowZeroFalseText);
        // The stored flag can hold the toggle on while the service still answers no, so the toggle
        // may be on beside the unlinked text.
        value = answer || Handler::GetStatics().flagA;
        break;
    }
    case 3:
    {
        const bool answer = Handler::ForwardCall19();
        ShowAnswer(answer, kRowThreeTrueText, kRowThreeFalseSprite, kRowThreeFalseText);
        value = answer || Handler::GetStatics().flagB;
        break;
    }
    case 1:
        value = Handler::ForwardCall12();
        break;
    case 2:
        value = Handler::ForwardCall10();
        break;
    default:
        break;
    }
    const bool toggleShown = Live(toggle);
    if (rowKind >= 0 && rowKind <= 3 && toggleShown)
        toggle->set_value(value);
    // The state is read back from the toggle and not taken from value, so a row of unknown kind
    // still gets colours that match its toggle. A row without a toggle gets the off colours.
    const bool on = toggleShown && toggle->get_value();
    TweenColourWhenSet(icon, on ? iconOnColour : iconOffColour);
    TweenColourWhenSet(stateWidget, on ? stateOnColour : stateOffColour);
}

void ServiceOptionRow::OnToggle(bool on)
{
    using Handler = PluginEventHandler;
    // Rows 1 and 2 pass the setting straight on as 1 or 0. Rows 0 and 3 compare it with the
    // service's answer first, so a toggle that already agrees sends no request.
    switch (rowKind)
    {
    case 1:
        Handler::ForwardCall13(on ? 1 : 0);
        break;
    case 2:
        Handler::ForwardCall11(on ? 1 : 0);
        break;
    case 3:
        if (on && !Handler::ForwardCall19())
            Handler::RequestCall15();
        else if (!on && Handler::ForwardCall19())
            if (Handler* handler = Live(Handler::get_Instance()); handler != nullptr)
                handler->StartRequestRoutine();
        break;
    case 0:
        if (!on && Handler::ForwardCall09())
            Handler::RequestCall04();
        // Must be stored before the Refresh below, which reads flagA to set the toggle; otherwise
        // a row just switched on would drop back to the service's answer.
        Handler::GetStatics().flagA = on;
        break;
    default:
        break;
    }
    Refresh();
}

void ServiceOptionRow::OnToggleChanged()
{
    OnToggle(ChangedToggleValue(this));
}

void ServiceRequestButton::OnClick()
{
    PluginEventHandler::RequestCall06();
}

void ResetProgressButton::OnClick()
{
    orrery::NullCheck(Live(SaveManager::get_Instance()))->StartResetRoutine();
}

void ModeRunButton::OnClick()
{
    GameModeList* modes = orrery::NullCheck(Live(GameModeList::get_Instance()));
    // A negative parameter passes no mode at all, while a kind that matches no mode does nothing.
    if (modeParameter < 0)
        modes->Run(true, nullptr);
    else if (GameMode* mode = modes->GetByKind(modeParameter); mode != nullptr)
        modes->Run(true, mode);
}

void GameCenterButton::OnClick()
{
    switch (action)
    {
    case kShowAchievements:
        AchievementManager::ShowAchievementsUI();
        break;
    case kShowLeaderboards:
        orrery::NullCheck(Live(LeaderboardManager::get_Instance()))->ShowLeaderboardUI();
        break;
    case kAuthenticate:
        orrery::NullCheck(Live(AchievementManager::get_Instance()))->Authenticate();
        break;
    case kSignOut:
        orrery::NullCheck(Live(AchievementManager::get_Instance()))->SignOut();
        break;
    default:
        break;
    }
}

void TweenRestarter::SetPlaying(bool playing)
{
    // The reset comes first in both cases, so SetPlaying(false) leaves the tween at its start,
    // whereas Stop leaves it wherever it had got to.
    orrery::NullCheck(tween)->ResetToBeginning();
    tween->set_enabled(playing);
}

void TweenRestarter::Stop()
{
    orrery::NullCheck(tween)->set_enabled(false);
}

void ModeKindTwoHook::Apply(bool reset)
{
    GameModeList* modes = Live(GameModeList::get_Instance());
    GameMode* mode = modes != nullptr ? modes->GetByKind(kModeKind) : nullptr;
    if (mode == nullptr)
        return;
    if (reset)
        mode->ResetLevels();
    else
        mode->BeginLevels();
}

void InfoDialogButton::Construct()
{
    SetContentDefaults();
}

orrery::String* InfoDialogButton::KeyText(orrery::String* key)
{
    // A null key fails the first test and is returned as null, so Localization is not asked about
    // it.
    return key != nullptr && Localization::Exists(key) ? Localization::Get(key, true) : key;
}

void InfoDialogButton::OnClick()
{
    orrery::NullCheck(Live(DialogBox::get_Instance()))
        ->Show(kMessageDialog, title, KeyText(messageKey), KeyText(buttonKey), nullptr, false);
}

void LanguageButton::OnClick()
{
    StartCoroutine(SwitchRoutine(kSwitchSeconds));
}

// With the usual 0.3 seconds, the overlay is shown over 0.3, the language changes at the end of a
// frame after that time, and the overlay goes with a duration of 0.45 and a delay of 0.3. Unscaled
// time keeps the wait going when game time is slowed or stopped.
orrery::Enumerator LanguageButton::SwitchRoutine(float duration)
{
    if (UIPages* pages = Live(UIPages::get_Instance()); pages != nullptr)
        pages->ShowPage(true, duration, 0.0f);
    const float end = FenraEngine::Time::get_unscaledTime() + duration;
    while (FenraEngine::Time::get_unscaledTime() < end)
        co_yield nullptr;
    co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
    if (LanguageSelector* selector = Live(LanguageSelector::get_Instance()); selector != nullptr)
    {
        if (useSystemLanguage)
            selector->ResetToSystemLanguage();
        else
            selector->SelectLanguage(languageIndex, true);
    }
    // Looked up again because the page manager may have gone during the frames spent waiting.
    if (UIPages* pages = Live(UIPages::get_Instance()); pages != nullptr)
        pages->ShowPage(false, kOverlayHideFactor * duration, kOverlayHideDelay);
}

void ConditionalFieldAttribute::Construct(orrery::String* field, int32_t compared)
{
    fieldName = field;
    value = compared;
}

void FieldConditionAttribute::Construct(orrery::String* field, int32_t compared)
{
    fieldName = field;
    kind = kIntValue;
    intValue = compared;
}

// The kind field tells a reader which of intValue and stringValue was set; this constructor leaves
// intValue untouched.
void FieldConditionAttribute::Construct(orrery::String* field, orrery::String* compared)
{
    fieldName = field;
    kind = kStringValue;
    stringValue = compared;
}

void FieldConditionAttribute::Construct(orrery::String* field, int32_t compared, orrery::String* secondField,
                                        int32_t secondCompared)
{
    // The one-field constructor fills in the name, kind and value; the second condition can
    // compare with an integer only.
    Construct(field, compared);
    secondFieldName = secondField;
    secondValue = secondCompared;
}

void FieldConditionAttribute::Construct(orrery::String* field, orrery::String* compared, orrery::String* secondField,
                                        int32_t secondCompared)
{
    Construct(field, compared);
    secondFieldName = secondField;
    secondValue = secondCompared;
}
}
