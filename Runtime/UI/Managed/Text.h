#pragma once

// FenraEngine.UI.Text: a shown string.

#include "Platform/Orrery/Object.h"
#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::UI
{
class Text : public EventSystems::UIBehaviour
{
public:
    void Construct();

    orrery::String* get_text() { return m_Text; }
    // A null text is stored as the empty text.
    void set_text(orrery::String* text);

    orrery::String* m_Text;
};
}
