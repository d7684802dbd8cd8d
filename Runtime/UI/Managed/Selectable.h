#pragma once

// FenraEngine.UI.Selectable, the base of the interactive controls, with its
// interactable flag; FenraEngine.UI.Button, a control pressed as a whole.

#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::UI
{
class Selectable : public EventSystems::UIBehaviour
{
public:
    void Construct();

    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool interactable) { m_Interactable = interactable; }

    bool m_Interactable;
};

class Button : public Selectable
{
};
}
