#pragma once

// The character list of the menus: its entries (the character panels) in a
// scroll view, refreshed together.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Kits/UIKit/ScrollView.h"

namespace Game
{
class CharacterSelectPanel;

class UICharacterList : public Singleton<UICharacterList>
{
public:
    FenraUI::ScrollView* scrollView;
    orrery::ArrayOf<CharacterSelectPanel*>* panels;
    int32_t refreshes;

    void Open();
    void Refresh();
    void ResetScroll();
};
}
