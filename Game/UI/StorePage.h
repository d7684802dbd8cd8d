#pragma once

// The store page: one row per shown article of the store catalog, built once
// from a row prefab under a list container laid out by a grid or table, and
// refreshed on every show, after every purchase and after the progress is
// loaded. A row shows its article's state (title, description, price, level
// pips, owned or maxed, new badge, colours) and starts its purchase when
// clicked.

#include <cstdint>

#include "Game/Util/ContentFields.h"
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

#define GAME_STORE_ITEM_ROW_FIELDS(FIELD)                                  \
    FIELD(StoreItem*, item, nullptr)                                       \
    /* Everything of the row; inactive while the article is locked. */     \
    FIELD(GameObject*, content, nullptr)                                   \
    FIELD(GameObject*, buyState, nullptr)                                  \
    FIELD(GameObject*, poorState, nullptr)                                 \
    /* Shown when the article is owned, maxed or unavailable. */           \
    FIELD(GameObject*, ownedState, nullptr)                                \
    FIELD(orrery::ArrayOf<GameObject*>*, levelObjects, nullptr)            \
    FIELD(GameObject*, extraInstance, nullptr)                             \
    FIELD(FenraEngine::Transform*, extraTransform, nullptr)                \
    FIELD(GameObject*, newBadge, nullptr)                                  \
    /* Tinted by availability (the first widget of the extra instance). */ \
    FIELD(FenraUI::Widget*, extraWidget, nullptr)                          \
    FIELD(Color, unavailableColour, (Color{0.0f, 0.0f, 0.0f, 0.0f}))       \
    FIELD(FenraUI::Label*, titleLabel, nullptr)                            \
    FIELD(FenraUI::Label*, descriptionLabel, nullptr)                      \
    FIELD(orrery::ArrayOf<FenraUI::Label*>*, priceLabels, nullptr)         \
    FIELD(orrery::ArrayOf<FenraUI::Label*>*, statusLabels, nullptr)        \
    FIELD(FenraUI::Label*, quantityLabel, nullptr)                         \
    FIELD(FenraUI::Button*, buyButton, nullptr)                            \
    FIELD(GameObject*, ownedMark, nullptr)                                 \
    FIELD(FenraEngine::Transform*, extraAnchor, nullptr)                   \
    FIELD(Color, affordableColour, (Color{0.0f, 0.0f, 0.0f, 0.6f}))        \
    FIELD(Color, mutedColour, (Color{0.0f, 0.0f, 0.0f, 0.25f}))            \
    FIELD(GameObject*, pipPrefab, nullptr)                                 \
    FIELD(FenraUI::Widget*, pipContainer, nullptr)                         \
    FIELD(orrery::ArrayOf<FenraUI::Widget*>*, pips, nullptr)               \
    FIELD(int32_t, pipAreaWidth, 210)                                      \
    FIELD(int32_t, pipHeight, 10)                                          \
    FIELD(Color, pipFilledColour, (Color{0.0f, 0.0f, 0.0f, 0.0f}))         \
    FIELD(Color, pipEmptyColour, (Color{0.0f, 0.0f, 0.0f, 0.0f}))          \
    /* Pixels taken from each side of a pip's slot. */                     \
    FIELD(int32_t, pipGap, 3)                                              \
    FIELD(float, descriptionY, 5.0f)                                       \
    FIELD(float, descriptionYLevelled, -10.0f)                             \
    FIELD(float, titleY, 50.0f)                                            \
    FIELD(float, titleYLevelled, 55.0f)
    GAME_CONTENT_FIELDS(StoreItemRow, GAME_STORE_ITEM_ROW_FIELDS)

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
#define GAME_STORE_PAGE_FIELDS(FIELD)                       \
    FIELD(FenraEngine::GameObject*, rowPrefab, nullptr)     \
    FIELD(orrery::ArrayOf<StoreItemRow*>*, rows, nullptr)   \
    FIELD(FenraEngine::GameObject*, listContainer, nullptr) \
    FIELD(FenraUI::ScrollView*, scrollView, nullptr)        \
    FIELD(FenraUI::Layout*, grid, nullptr)                  \
    FIELD(bool, built, false)
    GAME_CONTENT_FIELDS(StorePage, GAME_STORE_PAGE_FIELDS)
    void Construct() { SetContentDefaults(); Singleton::Construct(); }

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
