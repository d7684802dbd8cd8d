#pragma once

// The theme shop: one entry per theme (a biome of the biome list), locked
// until the goal level it needs, marked when it is the current theme, and
// bought for coins through the dialog box, which makes it the current theme.

#include "Game/Util/Singleton.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Label.h"

namespace Game
{
class Biome;

class TileSetShopItem : public FenraEngine::ScriptBehaviour
{
public:
    using Color = FenraEngine::Color;

    Biome* tileSet;
    FenraUI::AtlasSprite* iconSprite;
    FenraUI::AtlasSprite* frameSprite;
    FenraUI::Label* nameLabel;
    FenraUI::Button* button;
    FenraEngine::GameObject* selectedMarker;
    Color normalFrameColour;
    Color selectedFrameColour;
    Color lockedFrameColour;
    Color iconColour;
    Color lockedIconColour;

    void Construct();
    void OnEnable() { Refresh(); }
    void Refresh();
    // The button's action: the shop's purchase of the theme, while the button is enabled.
    void OnClick();

private:
    void Show(bool selectable, bool selected, Color frame);
};

class TileSetShop : public Singleton<TileSetShop>
{
public:
    orrery::ArrayOf<TileSetShopItem*>* items;

    void Open();
    void RefreshAll();
    void StartPurchase(Biome* tileSet);
    orrery::Enumerator PurchaseRoutine(Biome* tileSet);
};
}
