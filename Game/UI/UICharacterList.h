#pragma once

// The character list of the menus: its entries (the character panels) in a
// scroll view, refreshed together.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/ScrollView.h"

namespace Game
{
class CharacterSelectPanel;

class UICharacterList : public Singleton<UICharacterList>
{
public:
#define GAME_UI_CHARACTER_LIST_FIELDS(FIELD)                        \
    FIELD(FenraUI::ScrollView*, scrollView, nullptr)                \
    FIELD(orrery::ArrayOf<CharacterSelectPanel*>*, panels, nullptr)
    GAME_CONTENT_FIELDS(UICharacterList, GAME_UI_CHARACTER_LIST_FIELDS)
    void Construct() { SetContentDefaults(); }
    int32_t refreshes;

    void Open();
    void Refresh();
    void ResetScroll();
};
}
