#pragma once

// Binds one control of the active controller to the menu button it sits on:
// pressing the control presses the button, releasing it clicks it, and,
// by its action, the release also selects the button for controller
// navigation. A keyboard modifier can be required, and the binding is muted
// while the dialog box is shown unless it works with the dialog.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ControllerKeyBinding : public FenraEngine::ScriptBehaviour
{
public:
    enum Modifier : int32_t
    {
        kAnyModifier = 0,
        kShift = 1,
        kControl = 2,
        kAlt = 3,
        kNoModifier = 4,
    };
    enum Action : int32_t
    {
        kPressAndClick = 0,
        kSelect = 1,
        kBoth = 2,
    };

    struct Statics
    {
        orrery::List<ControllerKeyBinding*>* bindings;
    };
    static Statics& GetStatics();

#define GAME_CONTROLLER_KEY_BINDING_FIELDS(FIELD) \
    FIELD(bool, worksWithDialog, false)           \
    FIELD(int32_t, control, 0)                    \
    FIELD(int32_t, modifier, 0)                   \
    FIELD(int32_t, action, 0)
    GAME_CONTENT_FIELDS(ControllerKeyBinding, GAME_CONTROLLER_KEY_BINDING_FIELDS)
    void Construct() { SetContentDefaults(); }
    bool ignoreUp;
    bool isInput;
    bool pressed;

    static bool IsBound(int32_t control);

    virtual void OnEnable();
    virtual void OnDisable();
    virtual void Start();
    virtual void OnSubmit();
    virtual bool IsModifierActive();
    virtual void Update();
    virtual void OnBindingPress(bool isPressed);
    virtual void OnBindingClick();
};
}
