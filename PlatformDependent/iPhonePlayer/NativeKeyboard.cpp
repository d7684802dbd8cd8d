/*
 * Hands a keyboard's parameters and later calls to the bridge functions, which take no instance,
 * so all NativeKeyboard objects speak for the same keyboard.
 */
#include "PlatformDependent/iPhonePlayer/NativeKeyboard.h"

#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"

namespace
{
// One flag for all instances: two keyboards constructed before a repaint lead to a single
// KeyboardShow call.
bool s_ShowRequested = false;
}

NativeKeyboard::NativeKeyboard(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                               bool alert, const char* placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder ? placeholder : ""), m_Autocorrection(autocorrection),
      m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
{
    KeyboardSetParams(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, text, m_Placeholder.c_str());
    s_ShowRequested = true;
}

bool NativeKeyboard::IsActive() const
{
    return KeyboardIsActive();
}

bool NativeKeyboard::IsDone() const
{
    return KeyboardIsDone();
}

bool NativeKeyboard::WasCanceled() const
{
    return KeyboardWasCanceled();
}

core::string NativeKeyboard::GetText() const
{
    return core::string(KeyboardGetText().c_str());
}

void NativeKeyboard::SetText(const core::string& text)
{
    KeyboardSetText(text.c_str());
}

// Acts at once, without the pending request the constructor leaves; a request already pending
// stays pending.
void NativeKeyboard::SetActive(bool active)
{
    if (active)
        KeyboardShow();
    else
        KeyboardLostFocus();
}

void NativeKeyboard::SetInputHidden(bool hidden)
{
    KeyboardSetInputHidden(hidden);
}

bool NativeKeyboard::CanGetSelection() const
{
    return KeyboardCanGetSelection();
}

void NativeKeyboard::GetSelection(int32_t& start, int32_t& length) const
{
    KeyboardGetSelection(start, length);
}

bool IsKeyboardShowRequested()
{
    return s_ShowRequested;
}

void ApplyPendingKeyboardShow()
{
    if (!s_ShowRequested)
        return;
    // Cleared before the call, so a request made while the keyboard is being shown is kept for the
    // next repaint.
    s_ShowRequested = false;
    KeyboardShow();
}
