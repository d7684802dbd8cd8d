/*
 * Polls one controller control in Update and turns its presses and releases into messages and
 * selection for its own object. OnEnable and OnDisable keep the shared list that IsBound searches,
 * so only enabled bindings count as bound. Start finds out whether the object is a text input; if
 * so, OnSubmit and Update share ignoreUp, which keeps the release after a submit from selecting
 * the field again.
 */
#include "Game/UI/ControllerKeyBinding.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/UI/DialogBox.h"
#include "Game/Util/Live.h"
#include "Kits/InputKit/Control.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/TextInput.h"
#include "Runtime/Export/Core/Input.h"

namespace Game
{
using FenraEngine::KeyCode;
using FenraUI::EventCamera;

namespace
{
bool EitherKey(KeyCode left, KeyCode right) { return EventCamera::GetKey(left) || EventCamera::GetKey(right); }

bool DialogShown()
{
    DialogBox* dialog = DialogBox::get_Instance();
    return Live(dialog) && Live(dialog->root) && dialog->root->get_activeInHierarchy();
}
}

ControllerKeyBinding::Statics& ControllerKeyBinding::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<ControllerKeyBinding>());
    // Created on first use, so callers can use the list without a null check, whichever of them
    // runs first.
    if (statics.bindings == nullptr)
        statics.bindings = orrery::List<ControllerKeyBinding*>::New();
    return statics;
}

bool ControllerKeyBinding::IsBound(int32_t control)
{
    for (ControllerKeyBinding* binding : *GetStatics().bindings)
        if (Live(binding) && binding->control == control)
            return true;
    return false;
}

void ControllerKeyBinding::OnEnable() { GetStatics().bindings->Add(this); }

void ControllerKeyBinding::OnDisable() { GetStatics().bindings->Remove(this); }

void ControllerKeyBinding::Start()
{
    FenraUI::TextInput* input = GetComponent<FenraUI::TextInput>();
    isInput = Live(input);
    if (isInput)
        input->onSubmit = FenraUI::EventCallbacks::Add(
            input->onSubmit, MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnSubmit", 0));
}

void ControllerKeyBinding::OnSubmit()
{
    if (IsModifierActive())
        ignoreUp = true;
}

bool ControllerKeyBinding::IsModifierActive()
{
    const bool shift = EitherKey(KeyCode::LeftShift, KeyCode::RightShift);
    const bool ctrl = EitherKey(KeyCode::LeftControl, KeyCode::RightControl);
    const bool alt = EitherKey(KeyCode::LeftAlt, KeyCode::RightAlt);
    // A required modifier does not exclude others: Shift and Control held together satisfy both
    // kShift and kControl. An unknown value never matches, which mutes the binding.
    switch (modifier)
    {
    case kAnyModifier: return true;
    case kShift: return shift;
    case kControl: return ctrl;
    case kAlt: return alt;
    case kNoModifier: return !shift && !ctrl && !alt;
    default: return false;
    }
}

void ControllerKeyBinding::Update()
{
    if (!worksWithDialog && DialogShown())
        return;
    if (EventCamera::get_inputHasFocus() || !IsModifierActive())
        return;
    FenraInput::Control* bound = GameInputRouter::get_ActiveDevice()->GetControl(static_cast<FenraInput::ControlType>(control));
    const bool down = bound->WasPressed();
    const bool up = bound->WasReleased();
    // Set before the actions are handled, so a press and release within one frame still give
    // press, release and click in that order.
    if (down)
        pressed = true;
    if (action == kPressAndClick || action == kBoth)
    {
        if (down)
            OnBindingPress(true);
        if (pressed && up)
        {
            OnBindingPress(false);
            OnBindingClick();
        }
    }
    if ((action == kSelect || action == kBoth) && up)
    {
        if (isInput)
        {
            // Focus is tested again because the click sent just above, under kBoth, may have moved
            // it since the first test.
            if (!ignoreUp && !EventCamera::get_inputHasFocus() && pressed)
                EventCamera::SetSelection(get_gameObject());
            // Cleared by the first release, so a submit suppresses one selection at most.
            ignoreUp = false;
        }
        else if (pressed)
            EventCamera::SetSelection(get_gameObject());
    }
    // Cleared last, as both actions above read it.
    if (up)
        pressed = false;
}

void ControllerKeyBinding::OnBindingPress(bool isPressed)
{
    EventCamera::Notify(get_gameObject(), orrery::String::New(EventCamera::kPressMessage), orrery::Box(isPressed));
}

void ControllerKeyBinding::OnBindingClick()
{
    EventCamera::Notify(get_gameObject(), orrery::String::New(EventCamera::kClickMessage), nullptr);
}
}
