#pragma once

// The pooled row list of the menus, a record embedded in the page that owns
// it: it fills a kit grid or table with rows made from a template. A fill
// restarts the used count, reuses the rows made so far, makes rows only when
// the pool is short and hides the rows left over:
//
//     list->Clear(); list->AddItem(text, highlighted) per entry; list->HideUnused(); list->Reposition();

#include <cstdint>

#include "Game/UI/TintComponents.h"
#include "Game/UI/UIListRow.h"
#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Kits/UIKit/Layouts.h"
#include "Kits/UIKit/Widget.h"

namespace Game
{
class UIItemList : public orrery::Object
{
public:
    // The parts of a made row's object name: prefix, separator, index, separator, label.
    static constexpr const char* kNameSeparator = "_";
    // The tint of the backgrounds of the odd rows when they are made: black, almost clear.
    static constexpr float kOddRowAlpha = 0.01f;

#define GAME_UI_ITEM_LIST_FIELDS(FIELD)                                  \
    FIELD(orrery::String*, namePrefix, nullptr)                          \
    FIELD(FenraEngine::Transform*, container, nullptr)                   \
    FIELD(FenraEngine::GameObject*, rowTemplate, nullptr)                \
    FIELD(FenraUI::Table*, table, nullptr)                               \
    FIELD(FenraUI::Grid*, grid, nullptr)                                 \
    /* Subtracted from the size source's width to give the row width. */ \
    FIELD(int32_t, widthMargin, 160)                                     \
    FIELD(FenraUI::Widget*, sizeSource, nullptr)                         \
    /* Shown or hidden by the owning page. */                            \
    FIELD(FenraEngine::GameObject*, emptyIndicator, nullptr)             \
    FIELD(orrery::ArrayOf<TimeTintItem*>*, tintItems, nullptr)
    GAME_CONTENT_FIELDS(UIItemList, GAME_UI_ITEM_LIST_FIELDS)
    orrery::List<UIListRow*>* rows;
    int32_t usedCount;

    void Construct();
    void Clear() { usedCount = 0; }
    // Takes the rows already placed under the container (inactive ones too) as the pool, in sibling order.
    void CollectChildren();
    UIListRow* AddItem(orrery::String* label, bool highlighted);
    UIListRow* AddItemFull(orrery::String* label, orrery::String* value, bool highlighted, orrery::String* icon,
                           int32_t iconIndex);
    void HideUnused();
    // Every pooled row, used or not.
    void SetAllActive(bool active);
    void RefreshLabels();
    // Lets the kit's layouts settle (twice) and snaps the laid-out rows to whole units.
    void Reposition();
    void RefreshAll();
    // Destroys at once every row under the container, pooled or placed by hand, and empties the pool.
    void DestroyChildren();
    // The size source's width less the margin; 0 (labels unconstrained) without a size source.
    int32_t GetRowWidth();

private:
    UIListRow* MakeRow(orrery::String* label);
};
}
