#pragma once

// FenraUI.TextInput: a text field shown by a label. Selected (a press or
// SetSelection), it takes the keyboard: the engine's on-screen keyboard where
// there is one, and the typed text of the frame (the engine's input string,
// or the letter, digit and space keys pressed, with shift for capitals).
// Backspace removes the last character, Return submits: the submit callbacks
// run and the field lets the selection go. While a field is selected the
// event camera leaves the navigation keys to it.

#include <cstdint>

#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/Input.h"

namespace FenraUI
{
class TextInput : public FenraEngine::ScriptBehaviour
{
public:
    Label* label;
    // Shown while the text is empty and the field not selected.
    orrery::String* defaultText;
    // 0: no limit; characters (not bytes).
    int32_t characterLimit;
    orrery::String* value;
    EventCallbackList* onSubmit;
    EventCallbackList* onChange;

    void Start();
    void Update();
    void OnSelect(bool selected);
    void OnDisable();

    orrery::String* get_value();
    void set_value(orrery::String* text);
    bool get_isSelected();
    void Submit();
    // Appends typed text: backspace (\b) removes, a line end (\n or \r) submits.
    void Type(orrery::String* text);

    // The field whose callbacks run.
    static TextInput* get_current();
    // The selected field, or null.
    static TextInput* get_selection();

    struct Statics
    {
        TextInput* s_Current;
        TextInput* s_Selection;
    };

    FenraEngine::TouchScreenKeyboard* m_Keyboard;
    // The text the field last gave the on-screen keyboard.
    orrery::String* m_KeyboardText;

private:
    void ShowText();
    void SetFocus(bool focus);
    orrery::String* TypedThisFrame();
};
}
