#pragma once

// The engine's keyboard behind one managed touch-screen keyboard: it opens
// the platform keyboard with its request and answers through the bridge.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

class NativeKeyboard
{
public:
    // Opens the keyboard at the next repaint (the pending show request).
    NativeKeyboard(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                   const char* placeholder);

    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    core::string GetText() const;
    void SetText(const core::string& text);
    void SetActive(bool active);
    void SetInputHidden(bool hidden);
    bool CanGetSelection() const;
    void GetSelection(int32_t& start, int32_t& length) const;

private:
    int32_t m_KeyboardType;
    core::string m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};

// The platform's show-keyboard request, answered at the next repaint.
bool IsKeyboardShowRequested();
// Shows the keyboard when a request is pending, and clears it.
void ApplyPendingKeyboardShow();
