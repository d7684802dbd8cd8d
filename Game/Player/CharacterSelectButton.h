#pragma once

// A button of the character list: enabled while its character is unlocked;
// a click selects the character.

#include <cstdint>

#include "Kits/UIKit/Controls.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class CharacterSelectButton : public FenraEngine::ScriptBehaviour
{
public:
    int32_t characterIndex;
    FenraUI::Button* button;

    void OnEnable() { RefreshUnlocked(); }
    void RefreshUnlocked();
    void OnClick();
};
}
