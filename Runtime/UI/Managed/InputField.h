#pragma once

// FenraEngine.UI.InputField: a text the player edits.

#include "Platform/Orrery/Object.h"
#include "Runtime/UI/Managed/Selectable.h"

namespace FenraEngine::UI
{
class InputField : public Selectable
{
public:
    void Construct();

    orrery::String* get_text() { return m_Text; }
    // A null text is stored as the empty text.
    void set_text(orrery::String* text);

    orrery::String* m_Text;
};
}
