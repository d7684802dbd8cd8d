#pragma once

// One entry of the menus' character list: the character's icon and name,
// greyed out with the goal level that unlocks it while it is locked, and a
// marker on the selected character. The entry hands the character's index
// to its select button and the character's name and description key to its
// info view.

#include <cstdint>

#include "Game/Player/CharacterSelectButton.h"
#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Label.h"

namespace Game
{
// What the character's info view shows of the entry's character.
class CharacterInfoTarget : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CHARACTER_INFO_TARGET_FIELDS(FIELD)    \
    FIELD(orrery::String*, characterName, nullptr)  \
    FIELD(orrery::String*, descriptionKey, nullptr)
    GAME_CONTENT_FIELDS(CharacterInfoTarget, GAME_CHARACTER_INFO_TARGET_FIELDS)
    void Construct() { SetContentDefaults(); }
};

class CharacterSelectPanel : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr FenraEngine::Color kLockedButtonColour{0.0f, 0.0f, 0.0f, 0.1f};
    static constexpr FenraEngine::Color kLockedIconColour{0.0f, 0.0f, 0.0f, 0.3f};
    static constexpr FenraEngine::Color kUnlockedButtonColour{0.0f, 0.0f, 0.0f, 0.2f};

#define GAME_CHARACTER_SELECT_PANEL_FIELDS(FIELD)            \
    FIELD(int32_t, characterIndex, 0)                        \
    FIELD(FenraUI::AtlasSprite*, icon, nullptr)              \
    FIELD(FenraUI::Label*, nameLabel, nullptr)               \
    FIELD(CharacterInfoTarget*, infoTarget, nullptr)         \
    FIELD(CharacterSelectButton*, indexTarget, nullptr)      \
    FIELD(FenraUI::Button*, button, nullptr)                 \
    FIELD(FenraEngine::GameObject*, unlockedObject, nullptr) \
    FIELD(FenraEngine::GameObject*, selectedMarker, nullptr)
    GAME_CONTENT_FIELDS(CharacterSelectPanel, GAME_CHARACTER_SELECT_PANEL_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start() { Refresh(); }
    // Shown again, or the language changed: the name in the current language.
    void OnEnable() { Refresh(); }
    void OnLocalize() { Refresh(); }
    void Refresh();
};
}
