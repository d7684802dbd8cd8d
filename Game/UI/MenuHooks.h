#pragma once

// Small behaviours that bind one kit control each to one call: the
// platform-service rows and panel, the language buttons, the information
// button, achievements and leaderboards, progress reset, mode starts, a kit
// tween restarter. Two inspector attributes carry data for the game's
// inspector tooling only.

#include <cstdint>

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
    FenraEngine::GameObject* serviceObjectA;
    FenraEngine::GameObject* serviceObjectB;
    FenraEngine::GameObject* serviceObjectC;
    FenraEngine::GameObject* serviceObjectD;
    FenraEngine::GameObject* serviceObjectE;

    void OnEnable() { Refresh(); }
    // The plug-in event handler's refresh message, broadcast on the menu when the service changed.
    void OnPluginServiceChanged() { Refresh(); }
    void Refresh();
};

class ServiceOptionRow : public FenraEngine::ScriptBehaviour
{
public:
    int32_t rowKind;
    FenraUI::Toggle* toggle;
    FenraUI::Label* label;
    FenraUI::AtlasSprite* icon;
    FenraUI::Widget* stateWidget;
    FenraEngine::Color iconOnColour;
    FenraEngine::Color iconOffColour;
    FenraEngine::Color stateOnColour;
    FenraEngine::Color stateOffColour;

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
    // The kind of the mode whose restart is asked; a negative kind asks it for the mode in progress.
    int32_t modeParameter;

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

    int32_t action;

    void OnClick();
};

class TweenRestarter : public FenraEngine::ScriptBehaviour
{
public:
    FenraUI::Tweener* tween;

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

    // Shown as it is, not localized.
    orrery::String* title;
    orrery::String* messageKey;
    orrery::String* buttonKey;

    void Construct();
    void OnClick();
    // The localized text of a key, or the key itself when the tables lack it.
    static orrery::String* KeyText(orrery::String* key);
};

class LanguageButton : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kSwitchSeconds = 0.3f;

    int32_t languageIndex;
    bool useSystemLanguage;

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
