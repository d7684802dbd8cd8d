/*
 * Declares small behaviours and plain value types that take their settings from content. A type
 * with settings lists them once in a macro, as type, name and default, and GAME_CONTENT_FIELDS
 * expands that list inside the class; the inline Construct methods then apply the defaults through
 * SetContentDefaults. Members declared outside a list are run-time state that those defaults do
 * not cover. The types do not refer to one another: they work through messages, callback lists and
 * the objects assigned to their fields.
 */
#pragma once

// Small behaviours that menu and HUD objects carry: a widget sized to its
// label, key, press, value and hold triggers running the kit's callback
// lists, selection forwarding, conditional activation, pool returns, the
// links panel and link buttons, wind sway, a timed effect's indicator, the
// slow-motion backdrop, a section's auto-scroll, and a few plain values.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/ScrollView.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Input.h"

namespace Game
{
// Forward declarations are enough because the classes below hold only pointers to these two; code
// that uses their members needs their own headers.
class EffectPlayer;
class TimeScaleRequest;

class LabelFitWidget : public FenraEngine::ScriptBehaviour
{
public:
// Both references start null and both paddings at 0, so content has to assign the widget and the
// label.
#define GAME_LABEL_FIT_WIDGET_FIELDS(FIELD)  \
    FIELD(FenraUI::Widget*, widget, nullptr) \
    FIELD(FenraUI::Label*, label, nullptr)   \
    FIELD(float, paddingX, 0.0f)             \
    FIELD(float, paddingY, 0.0f)
    GAME_CONTENT_FIELDS(LabelFitWidget, GAME_LABEL_FIT_WIDGET_FIELDS)
    void Construct() { SetContentDefaults(); }
    bool started;

    void Start();
    void OnEnable();
    void Update();
    void Fit();
};

// Keeps one list per direction, each set on its own: content can fill onLeft and onRight and leave
// the other two null.
class ArrowKeyActions : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_ARROW_KEY_ACTIONS_FIELDS(FIELD)             \
    FIELD(FenraUI::EventCallbackList*, onLeft, nullptr)  \
    FIELD(FenraUI::EventCallbackList*, onRight, nullptr) \
    FIELD(FenraUI::EventCallbackList*, onUp, nullptr)    \
    FIELD(FenraUI::EventCallbackList*, onDown, nullptr)
    GAME_CONTENT_FIELDS(ArrowKeyActions, GAME_ARROW_KEY_ACTIONS_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnKey(FenraEngine::KeyCode key);
};

// Runs its actions on a press anywhere (the mouse or the controller's primary button) while no window is open.
class PressAnywhereTrigger : public FenraEngine::ScriptBehaviour
{
public:
// Notes between entries have to be block comments: the backslashes join the lines first, so a line
// comment would swallow the entries after it.
#define GAME_PRESS_ANYWHERE_TRIGGER_FIELDS(FIELD)                                          \
    FIELD(FenraUI::EventCallbackList*, actions, nullptr)                                   \
    FIELD(bool, active, false)                                                             \
    /* Only the frame the mouse button goes down counts; clear, every frame it is held. */ \
    FIELD(bool, onPressDown, false)
    GAME_CONTENT_FIELDS(PressAnywhereTrigger, GAME_PRESS_ANYWHERE_TRIGGER_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraUI::HitBox* collider;

    void Start();
    void Update();
};

// One callback list serves both messages, and kind picks the one that counts. Left at its default
// of 0, a trigger answers enabling; reacting to both takes two triggers.
class ValueTrigger : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_VALUE_TRIGGER_FIELDS(FIELD)                 \
    FIELD(int32_t, kind, 0)                              \
    FIELD(FenraUI::EventCallbackList*, actions, nullptr)
    GAME_CONTENT_FIELDS(ValueTrigger, GAME_VALUE_TRIGGER_FIELDS)
    void Construct() { SetContentDefaults(); }

    // The engine's two messages: kind 0 answers its object becoming enabled, kind 1 its becoming disabled.
    void OnEnable();
    void OnDisable();
};

// Tells a tap from a hold by time: timer and isPressed carry a press from OnPress to Update, and
// holdDelay divides the two lists. At the default 0.5, a press of 0.2 is a tap and one of 0.8 a
// hold.
class HoldButton : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_HOLD_BUTTON_FIELDS(FIELD)                  \
    FIELD(float, holdDelay, 0.5f)                       \
    FIELD(FenraUI::EventCallbackList*, onTap, nullptr)  \
    FIELD(FenraUI::EventCallbackList*, onHold, nullptr)
    GAME_CONTENT_FIELDS(HoldButton, GAME_HOLD_BUTTON_FIELDS)
    float timer;
    bool isPressed;

    void Construct();
    void OnPress(bool pressed);
    void Update();
};

class ControllerSelectForwarder : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CONTROLLER_SELECT_FORWARDER_FIELDS(FIELD) \
    FIELD(FenraEngine::GameObject*, target, nullptr)
    GAME_CONTENT_FIELDS(ControllerSelectForwarder, GAME_CONTROLLER_SELECT_FORWARDER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnSelect(bool selected);
};

// Both flags start false, so an object whose content sets neither counts as unavailable. Start is
// the only message declared, so there is no per-frame check.
class ConditionalActive : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CONDITIONAL_ACTIVE_FIELDS(FIELD) \
    FIELD(bool, available, false)             \
    FIELD(bool, hiddenInNoSaveMode, false)
    GAME_CONTENT_FIELDS(ConditionalActive, GAME_CONDITIONAL_ACTIVE_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
};

// Has no settings or state; the two methods are separate ways in, for objects that end with an
// animation or with their particle system.
class PoolReturn : public FenraEngine::ScriptBehaviour
{
public:
    void OnAnimationFinished();
    void OnParticleSystemStopped();
};

// No field holds an address: the four Open methods correspond to kFirstLink to kFourthLink in
// small_menu_texts, so a link is changed there and not in content.
class LinksPanel : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_LINKS_PANEL_FIELDS(FIELD)                           \
    FIELD(FenraUI::Label*, linkTarget, nullptr)                  \
    FIELD(FenraEngine::GameObject*, notInstalledObject, nullptr) \
    FIELD(FenraEngine::GameObject*, installedObject, nullptr)
    GAME_CONTENT_FIELDS(LinksPanel, GAME_LINKS_PANEL_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    void OpenFirstLink();
    void OpenSecondLink();
    void OpenThirdLink();
    void OpenFourthLink();
    // The kit's current text input was submitted.
    void OnSubmit();
};

class ActionList : public FenraEngine::ScriptBehaviour
{
public:
// Unlike the other callback lists in these classes, this one defaults to a new list instead of
// null, so callbacks can be added once the defaults are applied.
#define GAME_ACTION_LIST_FIELDS(FIELD)                                             \
    FIELD(FenraUI::EventCallbackList*, actions, FenraUI::EventCallbackList::New())
    GAME_CONTENT_FIELDS(ActionList, GAME_ACTION_LIST_FIELDS)

    void Construct();
    void OnClick();
};

// Adds no members, so its presence on an object is all the information it carries.
class ActionListMarker : public FenraEngine::ScriptBehaviour
{
};

class LinkButton : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_LINK_BUTTON_FIELDS(FIELD)                    \
    FIELD(orrery::String*, url, nullptr)                  \
    FIELD(FenraEngine::GameObject*, labelObject, nullptr)
    GAME_CONTENT_FIELDS(LinkButton, GAME_LINK_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OpenUrl();
    void OnClick();
    // Static, so it needs no button and cannot read url or labelObject; the caller's id fills {0}
    // in the app and store link formats.
    static void OpenAppOrStore(orrery::String* id);
};

class FloatEffectValue : public orrery::Object
{
public:
#define GAME_FLOAT_EFFECT_VALUE_FIELDS(FIELD) \
    FIELD(float, angle, 0.0f)
    GAME_CONTENT_FIELDS(FloatEffectValue, GAME_FLOAT_EFFECT_VALUE_FIELDS)

    void Construct() { SetContentDefaults(); }

    // The result is a rotation, not a vector, and angle is the only field it can draw on.
    FenraEngine::Quaternion GetVector();
};

class WindSway : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_WIND_SWAY_FIELDS(FIELD) \
    FIELD(float, speed, 1.0f)        \
    FIELD(float, scale, 1.0f)        \
    FIELD(float, amplitude, 25.0f)
    // The three members after this line are run-time state outside the field list, so the content
    // defaults do not set them.
    GAME_CONTENT_FIELDS(WindSway, GAME_WIND_SWAY_FIELDS)
    FenraEngine::Quaternion baseRotation;
    FenraEngine::Transform* cachedTransform;
    float phase;

    void Construct();
    void Start();
    void Update();
};

class EffectTimerIndicator : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kFade = 0.5f;

// shown is listed with a default of true, so unless content changes it the indicator begins in the
// shown state.
#define GAME_EFFECT_TIMER_INDICATOR_FIELDS(FIELD)        \
    FIELD(orrery::String*, effectName, nullptr)          \
    FIELD(FenraUI::ProgressBar*, progressBar, nullptr)   \
    FIELD(FenraEngine::GameObject*, fadeTarget, nullptr) \
    FIELD(bool, shown, true)
    GAME_CONTENT_FIELDS(EffectTimerIndicator, GAME_EFFECT_TIMER_INDICATOR_FIELDS)
    EffectPlayer* effect;

    void Construct();
    void Start();
    void Update();
    void Show(float duration);
    void Hide(float duration);
};

class EffectTimerRecord : public orrery::Object
{
};

// Slows the game through its own time-scale slot while shown, its cover all but clear (as from the start); hidden,
// the game speeds up again and, a moment later, the cover comes back.
class SlowMotionBackdrop : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kClearAlpha = 0.01f;

#define GAME_SLOW_MOTION_BACKDROP_FIELDS(FIELD)     \
    FIELD(float, slowScale, 0.05f)                  \
    FIELD(float, speed, 3.0f)                       \
    FIELD(FenraEngine::GameObject*, cover, nullptr)
    GAME_CONTENT_FIELDS(SlowMotionBackdrop, GAME_SLOW_MOTION_BACKDROP_FIELDS)
    TimeScaleRequest* motion;

    void Construct();
    void Start();
    void SetShown(bool show);
    orrery::Enumerator CoverRoutine();
};

class SectionAutoScroll : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SECTION_AUTO_SCROLL_FIELDS(FIELD)          \
    FIELD(FenraEngine::AnimationCurve*, curve, nullptr) \
    FIELD(float, duration, 10.0f)
    GAME_CONTENT_FIELDS(SectionAutoScroll, GAME_SECTION_AUTO_SCROLL_FIELDS)
    FenraUI::ScrollView* scrollView;
    float startTime;
    float distance;
    float lastOffset;
    FenraEngine::Vector3 moveDelta;

    void Construct();
    void Awake();
    void Start();
    void Update();
};

class ReferenceHeightSetting : public Singleton<ReferenceHeightSetting>
{
public:
#define GAME_REFERENCE_HEIGHT_SETTING_FIELDS(FIELD) \
    FIELD(int32_t, referenceHeight, 1136)
    GAME_CONTENT_FIELDS(ReferenceHeightSetting, GAME_REFERENCE_HEIGHT_SETTING_FIELDS)

    void Construct();
};

class NamedValue : public orrery::Object
{
public:
#define GAME_NAMED_VALUE_FIELDS(FIELD)    \
    FIELD(orrery::String*, name, nullptr) \
    FIELD(float, value, 0.0f)
    GAME_CONTENT_FIELDS(NamedValue, GAME_NAMED_VALUE_FIELDS)

    void Construct() { SetContentDefaults(); }

    // Takes both values at creation; Construct alone leaves name null and value 0.
    static NamedValue* New(orrery::String* name, float value);
};

class ClientFacadeValue : public orrery::Object
{
public:
    orrery::Object* value;

    static ClientFacadeValue* New(orrery::Object* value);
    // Returns the very pointer that set_Value stored, null included, so both sides share one
    // object and a change made through either is seen by the other.
    orrery::Object* get_Value() { return value; }
    void set_Value(orrery::Object* to) { value = to; }
};
}
