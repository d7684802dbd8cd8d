/*
 * Keeps the text of one input field and passes each edit through set_value, which enforces the
 * limit, stores the text, tells the on-screen keyboard, redraws the label and runs onChange.
 * OnSelect and OnDisable lead to SetFocus, which moves the static s_Selection shared by all fields
 * and opens or closes the on-screen keyboard. While the field is selected, Update takes the
 * on-screen keyboard's text first and then the keys of the frame, which go through Type to
 * set_value and, at a line end, to Submit.
 */
#include "Kits/UIKit/TextInput.h"

#include <string>

#include "Kits/UIKit/EventCamera.h"

namespace FenraUI
{
using FenraEngine::Input;
using FenraEngine::KeyCode;

namespace
{
TextInput::Statics& InputStatics()
{
    return *static_cast<TextInput::Statics*>(orrery_api_class_static_data(orrery::ClassOf<TextInput>()));
}

std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// Characters of UTF-8 text (its bytes that start one).
int32_t CharacterCount(const std::string& text)
{
    int32_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Works back to the byte that starts the character, so a multi-byte one goes as a whole: for C3 A9
// (é) the continuation byte A9 is popped, then C3, then the loop stops. Empty text stays empty.
void RemoveLastCharacter(std::string& text)
{
    while (!text.empty())
    {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}
}

void TextInput::Start()
{
    ShowText();
}

orrery::String* TextInput::get_value()
{
    return value != nullptr ? value : orrery::String::New("");
}

void TextInput::set_value(orrery::String* text)
{
    std::string next = Utf8(text);
    // Text over the limit loses characters from its end: with a limit of 3, "abcde" takes two
    // passes and becomes "abc".
    while (characterLimit > 0 && CharacterCount(next) > characterLimit)
        RemoveLastCharacter(next);
    // A null value and an empty one convert to the same text, so the null test lets the first
    // empty assignment store a real string and run onChange.
    if (next == Utf8(value) && value != nullptr)
        return;
    value = orrery::String::New(next.c_str());
    if (m_Keyboard != nullptr)
    {
        m_Keyboard->set_text(value);
        // Remembering what was written keeps Update from taking the field's own text for an edit
        // made on the keyboard.
        m_KeyboardText = value;
    }
    ShowText();
    Statics& statics = InputStatics();
    EventCallbacks::ExecuteAs(statics.s_Current, this, onChange);
}

bool TextInput::get_isSelected()
{
    return InputStatics().s_Selection == this;
}

void TextInput::ShowText()
{
    if (label == nullptr)
        return;
    const std::string text = Utf8(value);
    if (text.empty() && !get_isSelected() && defaultText != nullptr)
        label->set_text(defaultText);
    else
        label->set_text(orrery::String::New(text.c_str()));
}

void TextInput::SetFocus(bool focus)
{
    Statics& statics = InputStatics();
    if (focus)
    {
        statics.s_Selection = this;
        if (FenraEngine::TouchScreenKeyboard::get_isSupported() && m_Keyboard == nullptr)
        {
            m_Keyboard = FenraEngine::TouchScreenKeyboard::Open(get_value(), FenraEngine::TouchScreenKeyboardType::Default,
                                                                 false, false);
            m_KeyboardText = get_value();
        }
    }
    else if (statics.s_Selection == this)
    {
        // Only the field that holds the selection clears it, so disabling another field leaves the
        // selected one alone.
        statics.s_Selection = nullptr;
        if (m_Keyboard != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
    }
    EventCamera::set_inputHasFocus(statics.s_Selection != nullptr);
    ShowText();
}

void TextInput::OnSelect(bool selected)
{
    // A disabled field can't take the selection but can still give it up.
    if (get_enabled() || !selected)
        SetFocus(selected);
}

void TextInput::OnDisable()
{
    SetFocus(false);
}

void TextInput::Submit()
{
    Statics& statics = InputStatics();
    EventCallbacks::ExecuteAs(statics.s_Current, this, onSubmit);
}

void TextInput::Type(orrery::String* text)
{
    std::string typed = Utf8(text), next = Utf8(value);
    bool submitted = false;
    for (char c : typed)
    {
        if (c == '\b')
            RemoveLastCharacter(next);
        else if (c == '\n' || c == '\r')
            submitted = true;
        else if (characterLimit <= 0 || CharacterCount(next) < characterLimit || (c & 0xC0) == 0x80)
            next.push_back(c);
        // What follows the first line end is dropped: "ab\ncd" adds "ab" and submits.
        if (submitted)
            break;
    }
    // The text is stored before Submit, so the submit callbacks read the finished value.
    set_value(orrery::String::New(next.c_str()));
    if (submitted)
    {
        Submit();
        if (EventCamera::get_selectedObject() == get_gameObject())
            EventCamera::SetSelection(nullptr);
        else
            SetFocus(false);
    }
}

orrery::String* TextInput::TypedThisFrame()
{
    orrery::String* typed = Input::get_inputString();
    if (typed != nullptr && !typed->ToUtf8().empty())
        return typed;
    // Without a text stream: the keys pressed this frame.
    const bool shift = Input::GetKey(static_cast<KeyCode>(303)) || Input::GetKey(static_cast<KeyCode>(304));
    std::string text;
    // The loops rely on letter and digit key codes being equal to their ASCII values. Shift
    // changes letters only.
    for (int32_t key = 'a'; key <= 'z'; ++key)
        if (Input::GetKeyDown(static_cast<KeyCode>(key)))
            text.push_back(static_cast<char>(shift ? key - 'a' + 'A' : key));
    for (int32_t key = '0'; key <= '9'; ++key)
        if (Input::GetKeyDown(static_cast<KeyCode>(key)))
            text.push_back(static_cast<char>(key));
    if (Input::GetKeyDown(KeyCode::Space))
        text.push_back(' ');
    if (Input::GetKeyDown(KeyCode::Backspace))
        text.push_back('\b');
    // The line end comes last, because Type stops there and would lose keys pressed in the same
    // frame.
    if (Input::GetKeyDown(KeyCode::Return))
        text.push_back('\n');
    return orrery::String::New(text.c_str());
}

void TextInput::Update()
{
    if (!get_isSelected())
        return;
    if (m_Keyboard != nullptr)
    {
        // What the on-screen keyboard changed since the field last wrote to it.
        orrery::String* shown = m_Keyboard->get_text();
        if (Utf8(shown) != Utf8(m_KeyboardText))
            set_value(shown);
        // The keyboard is tested again because set_value runs onChange, and a callback may have
        // dropped the focus and cleared it.
        if (m_Keyboard != nullptr && m_Keyboard->get_done() && !m_Keyboard->get_wasCanceled())
        {
            Type(orrery::String::New("\n"));
            return;
        }
    }
    orrery::String* typed = TypedThisFrame();
    if (!typed->ToUtf8().empty())
        Type(typed);
}

TextInput* TextInput::get_current()
{
    return InputStatics().s_Current;
}

TextInput* TextInput::get_selection()
{
    return InputStatics().s_Selection;
}
}
