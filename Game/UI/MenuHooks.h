#pragma once

// Small behaviours that bind one kit control each to one call: the
// platform-service rows and panel, the language buttons, the information
// button, achievements and leaderboards, progress reset, mode starts, a kit
// tween restarter. Two inspector attributes carry data for the game's
// inspector tooling only.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Tweens.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/Color.h"

namespace Game
{
// Shows or hides the service objects by the platform service's answers and
// by whether the game comes from a run, each time its page shows it.
class ServicePanel : public Singleton<ServicePanel>
{
public:
#define GAME_SERVICE_PANEL_FIELDS(FIELD)                     \
    FIELD(FenraEngine::GameObject*, serviceObjectA, nullptr) \
    FIELD(FenraEngine::GameObject*, serviceObjectB, nullptr) \
    FIELD(FenraEngine::GameObject*, serviceObjectC, nullptr) \
    FIELD(FenraEngine::GameObject*, serviceObjectD, nullptr) \
    FIELD(FenraEngine::GameObject*, serviceObjectE, nullptr)
    GAME_CONTENT_FIELDS(ServicePanel, GAME_SERVICE_PANEL_FIELDS)
    void Construct() { SetContentDefaults(); Singleton::Construct(); }

    void OnEnable() { Refresh(); }
    // The plug-in event handler's refresh message, broadcast on the menu when the service changed.
    void OnPluginServiceChanged() { Refresh(); }
    void Refresh();
};

class ServiceOptionRow : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SERVICE_OPTION_ROW_FIELDS(FIELD)     \
    FIELD(int32_t, rowKind, 0)                    \
    FIELD(FenraUI::Toggle*, toggle, nullptr)      \
    FIELD(FenraUI::Label*, label, nullptr)        \
    FIELD(FenraUI::AtlasSprite*, icon, nullptr)   \
    FIELD(FenraUI::Widget*, stateWidget, nullptr) \
    FIELD(FenraEngine::Color, iconOnColour, {})   \
    FIELD(FenraEngine::Color, iconOffColour, {})  \
    FIELD(FenraEngine::Color, stateOnColour, {})  \
    FIELD(FenraEngine::Color, stateOffColour, {})
    GAME_CONTENT_FIELDS(ServiceOptionRow, GAME_SERVICE_OPTION_ROW_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Shown again or told of a change, the service's answers may differ; in another language, the texts.
    void OnEnable() { Refresh(); }
    void OnLocalize() { Refresh(); }
    void OnPluginServiceChanged() { Refresh(); }
    void Refresh();
    void OnToggle(bool on);
    // The toggle's change callback, which carries no value: the toggle's new value.
    void OnToggleChanged();

private:
    void ShowAnswer(bool answer, const char* trueText, const char* falseSprite, const char* falseText);
};

class ServiceRequestButton : public FenraEngine::ScriptBehaviour
{
public:
    void OnClick();
};

class ResetProgressButton : public FenraEngine::ScriptBehaviour
{
public:
    void OnClick();
};

class ModeRunButton : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_MODE_RUN_BUTTON_FIELDS(FIELD)                                                               \
    /* The kind of the mode whose restart is asked; a negative kind asks it for the mode in progress. */ \
    FIELD(int32_t, modeParameter, 0)
    GAME_CONTENT_FIELDS(ModeRunButton, GAME_MODE_RUN_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnClick();
};

class GameCenterButton : public FenraEngine::ScriptBehaviour
{
public:
    enum Action : int32_t
    {
        kShowAchievements = 0,
        kShowLeaderboards = 1,
        kAuthenticate = 2,
        kSignOut = 3,
    };

#define GAME_GAME_CENTER_BUTTON_FIELDS(FIELD) \
    FIELD(int32_t, action, 0)
    GAME_CONTENT_FIELDS(GameCenterButton, GAME_GAME_CENTER_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnClick();
};

class TweenRestarter : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TWEEN_RESTARTER_FIELDS(FIELD)   \
    FIELD(FenraUI::Tweener*, tween, nullptr)
    GAME_CONTENT_FIELDS(TweenRestarter, GAME_TWEEN_RESTARTER_FIELDS)
    void Construct() { SetContentDefaults(); }

    // From the tween's beginning, running or stopped.
    void SetPlaying(bool playing);
    void Stop();
};

class ModeKindTwoHook : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kModeKind = 2;

    void Apply(bool reset);
};

class InfoDialogButton : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kMessageDialog = 1;
    static constexpr const char* kStandardButtonKey = "OK";

#define GAME_INFO_DIALOG_BUTTON_FIELDS(FIELD)                   \
    /* Shown as it is, not localized. */                        \
    FIELD(orrery::String*, title, nullptr)                      \
    FIELD(orrery::String*, messageKey, nullptr)                 \
    FIELD(orrery::String*, buttonKey, Text(kStandardButtonKey))
    GAME_CONTENT_FIELDS(InfoDialogButton, GAME_INFO_DIALOG_BUTTON_FIELDS)

    void Construct();
    void OnClick();
    // The localized text of a key, or the key itself when the tables lack it.
    static orrery::String* KeyText(orrery::String* key);
};

class LanguageButton : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kSwitchSeconds = 0.3f;

#define GAME_LANGUAGE_BUTTON_FIELDS(FIELD) \
    FIELD(int32_t, languageIndex, 0)       \
    FIELD(bool, useSystemLanguage, false)
    GAME_CONTENT_FIELDS(LanguageButton, GAME_LANGUAGE_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnClick();
    // The overlay covers the screen while the language changes.
    orrery::Enumerator SwitchRoutine(float duration);
};

// Shows a field in the inspector only while another field has the value.
class ConditionalFieldAttribute : public FenraEngine::PropertyAttribute
{
public:
    orrery::String* fieldName;
    int32_t value;

    void Construct(orrery::String* field, int32_t compared);
};

class FieldConditionAttribute : public FenraEngine::PropertyAttribute
{
public:
    enum Kind : int32_t
    {
        kIntValue = 0,
        kStringValue = 1,
    };

    orrery::String* fieldName;
    int32_t kind;
    int32_t intValue;
    orrery::String* stringValue;
    orrery::String* secondFieldName;
    int32_t secondValue;

    void Construct(orrery::String* field, int32_t compared);
    void Construct(orrery::String* field, orrery::String* compared);
    void Construct(orrery::String* field, int32_t compared, orrery::String* secondField, int32_t secondCompared);
    void Construct(orrery::String* field, orrery::String* compared, orrery::String* secondField, int32_t secondCompared);
};
}
