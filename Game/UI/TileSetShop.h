#pragma once

// The theme shop: one entry per theme (a biome of the biome list), locked
// until the goal level it needs, marked when it is the current theme, and
// bought for coins through the dialog box, which makes it the current theme.
#include "Game/Util/ContentFields.h"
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

#define GAME_TILE_SET_SHOP_ITEM_FIELDS(FIELD)                          \
    FIELD(Biome*, tileSet, nullptr)                                    \
    FIELD(FenraUI::AtlasSprite*, iconSprite, nullptr)                  \
    FIELD(FenraUI::AtlasSprite*, frameSprite, nullptr)                 \
    FIELD(FenraUI::Label*, nameLabel, nullptr)                         \
    FIELD(FenraUI::Button*, button, nullptr)                           \
    FIELD(FenraEngine::GameObject*, selectedMarker, nullptr)           \
    FIELD(Color, normalFrameColour, (Color{0.0f, 0.0f, 0.0f, 0.3f}))   \
    FIELD(Color, selectedFrameColour, (Color{0.0f, 0.0f, 0.0f, 0.3f})) \
    FIELD(Color, lockedFrameColour, (Color{0.0f, 0.0f, 0.0f, 0.1f}))   \
    FIELD(Color, iconColour, (Color{1.0f, 1.0f, 1.0f, 1.0f}))          \
    FIELD(Color, lockedIconColour, (Color{1.0f, 1.0f, 1.0f, 0.2f}))
    GAME_CONTENT_FIELDS(TileSetShopItem, GAME_TILE_SET_SHOP_ITEM_FIELDS)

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
#define GAME_TILE_SET_SHOP_FIELDS(FIELD)                      \
    FIELD(orrery::ArrayOf<TileSetShopItem*>*, items, nullptr)
    GAME_CONTENT_FIELDS(TileSetShop, GAME_TILE_SET_SHOP_FIELDS)
    void Construct() { SetContentDefaults(); Singleton::Construct(); }

    void Open();
    void RefreshAll();
    void StartPurchase(Biome* tileSet);
    orrery::Enumerator PurchaseRoutine(Biome* tileSet);
};
}
