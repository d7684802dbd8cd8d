#pragma once

// The character list of the menus: its entries (the character buttons) in a
// scroll view, refreshed together.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/UIKit/ScrollView.h"

namespace Game
{
class CharacterSelectButton;

class UICharacterList : public Singleton<UICharacterList>
{
public:
    FenraUI::ScrollView* scrollView;
    orrery::ArrayOf<CharacterSelectButton*>* panels;
    int32_t refreshes;

    void Open();
    void Refresh();
    void ResetScroll();
};
}
