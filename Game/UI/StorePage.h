#pragma once

// The store page: one row per shown article of the store catalog, built once
// from a row prefab under a list container laid out by a grid or table, and
// refreshed on every show, after every purchase and after the progress is
// loaded. A row shows its article's state (title, description, price, level
// pips, owned or maxed, new badge, colours) and starts its purchase when
// clicked.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Layouts.h"
#include "Kits/UIKit/ScrollView.h"

namespace Game
{
class StoreItem;

class StoreItemRow : public FenraEngine::ScriptBehaviour
{
public:
    using Color = FenraEngine::Color;
    using GameObject = FenraEngine::GameObject;

    StoreItem* item;
    // Everything of the row; inactive while the article is locked.
    GameObject* content;
    GameObject* buyState;
    GameObject* poorState;
    // Shown when the article is owned, maxed or unavailable.
    GameObject* ownedState;
    orrery::ArrayOf<GameObject*>* levelObjects;
    GameObject* extraInstance;
    FenraEngine::Transform* extraTransform;
    GameObject* newBadge;
    // Tinted by availability (the first widget of the extra instance).
    FenraUI::Widget* extraWidget;
    Color unavailableColour;
    FenraUI::Label* titleLabel;
    FenraUI::Label* descriptionLabel;
    orrery::ArrayOf<FenraUI::Label*>* priceLabels;
    orrery::ArrayOf<FenraUI::Label*>* statusLabels;
    FenraUI::Label* quantityLabel;
    FenraUI::Button* buyButton;
    GameObject* ownedMark;
    FenraEngine::Transform* extraAnchor;
    Color affordableColour;
    Color mutedColour;
    GameObject* pipPrefab;
    FenraUI::Widget* pipContainer;
    orrery::ArrayOf<FenraUI::Widget*>* pips;
    int32_t pipAreaWidth;
    int32_t pipHeight;
    Color pipFilledColour;
    Color pipEmptyColour;
    // Pixels taken from each side of a pip's slot.
    int32_t pipGap;
    float descriptionY;
    float descriptionYLevelled;
    float titleY;
    float titleYLevelled;

    void Construct();
    void Build();
    void SetLevelPips(int32_t level, int32_t levels);
    void OnClick();

private:
    void ShowOwned(orrery::String* status);
    // The buy or the not-enough-coins state of an article that can be bought now.
    void ShowBuyable(orrery::String* buyStatus);
    void SetButton(bool enabled, Color normal, Color hover);
};

class StorePage : public Singleton<StorePage>
{
public:
    FenraEngine::GameObject* rowPrefab;
    orrery::ArrayOf<StoreItemRow*>* rows;
    FenraEngine::GameObject* listContainer;
    FenraUI::ScrollView* scrollView;
    FenraUI::Layout* grid;
    bool built;

    // The page became active: rows built once, refreshed, the list at its start.
    void OnEnable() { OnShow(); }
    void OnShow();
    void BuildRows();
    void Refresh();
    void ResetScroll();
    // A granted article of that id that is not owned yet becomes owned.
    void GrantItem(orrery::String* id);

private:
    void Reposition();
};
}
