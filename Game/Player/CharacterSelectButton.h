#pragma once

// A button of the character list: enabled while its character is unlocked;
// a click selects the character.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Controls.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class CharacterSelectButton : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CHARACTER_SELECT_BUTTON_FIELDS(FIELD) \
    FIELD(int32_t, characterIndex, 0)              \
    FIELD(FenraUI::Button*, button, nullptr)
    GAME_CONTENT_FIELDS(CharacterSelectButton, GAME_CHARACTER_SELECT_BUTTON_FIELDS)
    void Construct() { SetContentDefaults(); }

    void OnEnable() { RefreshUnlocked(); }
    void RefreshUnlocked();
    void OnClick();
};
}
