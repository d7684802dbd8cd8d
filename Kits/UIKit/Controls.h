#pragma once

// The kit's controls, behaviours on an object with a hit box:
// FenraUI.Button runs its click callbacks and shows its state on a widget
// (colour) and a transform (scale); FenraUI.Toggle keeps a value that a click
// flips, one on per group; FenraUI.KeyNavigation moves the selection on the
// arrow keys and the d-pad, to the set neighbour or else the nearest
// navigable object in that direction (within 45 degrees of it when there is
// one, else anywhere ahead).

#include <cstdint>

#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Color.h"

namespace FenraUI
{
class Button : public FenraEngine::ScriptBehaviour
{
public:
    // The object whose widget is tinted and whose transform is scaled (this one when null).
    FenraEngine::GameObject* tweenTarget;
    FenraEngine::Color hover;
    FenraEngine::Color pressed;
    FenraEngine::Color disabledColor;
    FenraEngine::Vector3 hoverScale;
    FenraEngine::Vector3 pressedScale;
    EventCallbackList* onClick;

    void Construct();
    void Start();
    void OnEnable();
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();

    // The button takes clicks: enabled, with its hit box on.
    bool get_isEnabled();
    void set_isEnabled(bool value);
    // The colour of the normal state (what the widget had when the button started).
    FenraEngine::Color get_defaultColor();
    void set_defaultColor(FenraEngine::Color value);
    // 0 normal, 1 hover (selected), 2 pressed, 3 disabled.
    int32_t get_state() { return m_State; }
    void SetState(int32_t state);
    // The button whose click callbacks are running.
    static Button* get_current();

    struct Statics
    {
        Button* s_Current;
    };

    FenraEngine::Color m_DefaultColor;
    FenraEngine::Vector3 m_DefaultScale;
    int32_t m_State;
    bool m_Started;

private:
    void CaptureDefaults();
    // Disabled (3); else selected (1) while it is the selection under the controller scheme; else normal (0).
    int32_t RestingState();
};

class Toggle : public FenraEngine::ScriptBehaviour
{
public:
    // Toggles of one non-zero group: switching one on switches the others off.
    int32_t group;
    bool startsActive;
    // Shown (alpha 1) while on, hidden (alpha 0) while off.
    Widget* activeSprite;
    // In a group: the one on may be switched off, leaving none.
    bool optionCanBeNone;
    EventCallbackList* onChange;

    void Construct();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnClick();
    bool get_value() { return m_Value; }
    void set_value(bool value);

    static Toggle* get_current();
    // The group's toggle that is on, or null.
    static Toggle* GetActiveToggle(int32_t group);

    struct Statics
    {
        orrery::List<Toggle*>* s_Toggles;
        Toggle* s_Current;
    };

    bool m_Value;

private:
    void Apply(bool value);
};

class KeyNavigation : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* onUp;
    FenraEngine::GameObject* onDown;
    FenraEngine::GameObject* onLeft;
    FenraEngine::GameObject* onRight;
    // Selected when it is enabled while nothing is selected.
    bool startsSelected;
    // 0 or 1: takes part in navigation; 2: neither moves the selection nor is found as the nearest.
    int32_t mode;

    void OnEnable();
    void OnDisable();
    void OnKey(FenraEngine::KeyCode key);

    // The navigable object nearest in the direction (screen x, y) from this one, or null.
    FenraEngine::GameObject* FindNearest(FenraEngine::Vector2 direction);

    struct Statics
    {
        orrery::List<KeyNavigation*>* s_List;
    };
};
}
