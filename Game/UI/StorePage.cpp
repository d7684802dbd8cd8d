/*
 * Fills the store page with a row per article, chooses what each row shows and starts the purchase
 * when a row is clicked. OnShow builds the rows if that has not succeeded yet, then Refresh lets
 * each row redraw itself from the current player data before the grid is laid out. Row and article
 * point at each other: the row reads its article, and the article remembers its row object so that
 * a rebuild can remove it. A row must have its article before Build is called.
 */
#include "Game/UI/StorePage.h"

#include <string>

#include "Game/Flow/RunStats.h"
#include "Game/UI/ResultComponents.h"
#include "Game/UI/ControllerScheme.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/StoreTexts.h"
#include "Game/UI/TitleMenu.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using FenraUI::InterfaceTools;
using namespace store_texts;

namespace
{
// Under the parent with local position zero (or the one given), rotation identity and scale one.
void PlaceUnder(FenraEngine::Transform* child, FenraEngine::Transform* parent, Vector3 position = Vector3::get_zero())
{
    // The parent comes first, so that the local values set next are relative to it and replace
    // whatever the move left.
    child->set_parent(parent);
    child->set_localPosition(position);
    child->set_localRotation(FenraEngine::Quaternion::get_identity());
    child->set_localScale(Vector3::get_one());
}

void SetLabelText(FenraUI::Label* label, orrery::String* text)
{
    if (Live(label))
        label->set_text(text);
}

void SetTexts(orrery::ArrayOf<FenraUI::Label*>* labels, orrery::String* text)
{
    if (labels != nullptr)
        for (FenraUI::Label* label : *labels)
            SetLabelText(label, text);
}

void MoveToY(FenraUI::Label* label, float y)
{
    if (!Live(label))
        return;
    FenraEngine::Transform* moved = label->get_transform();
    Vector3 position = moved->get_localPosition();
    position.y = y;
    moved->set_localPosition(position);
}

void DestroyNow(GameObject* target)
{
    if (Live(target))
        Object::DestroyImmediate(target);
}
}

void StoreItemRow::Construct()
{
    SetContentDefaults();
}

void StoreItemRow::SetButton(bool enabled, Color normal, Color hover)
{
    if (!Live(buyButton))
        return;
    buyButton->set_isEnabled(enabled);
    buyButton->set_defaultColor(normal);
    buyButton->hover = hover;
}

// Also serves articles that are not available yet, with another status text. Both button colours
// are muted, so hovering changes nothing.
void StoreItemRow::ShowOwned(orrery::String* status)
{
    InterfaceTools::SetActive(ownedState, true);
    InterfaceTools::SetActive(ownedMark, true);
    SetButton(false, mutedColour, mutedColour);
    SetTexts(statusLabels, status);
}

// Reads item->price as it stands, so for a levelled article Build has to store the current level's
// price first.
void StoreItemRow::ShowBuyable(orrery::String* buyStatus)
{
    SetTexts(priceLabels, FormatText(Utf8Of(store_text::KeyText(Text(kPriceLabelKey))).c_str(), {store_text::Number(item->price)}));
    // Having exactly the price is enough: 100 coins buy an article at 100, while 99 show the poor
    // state.
    if (RunStats::GetData()->coins < item->price)
    {
        InterfaceTools::SetActive(poorState, true);
        // The button stays enabled here; a click is turned down by the CanAfford test in OnClick.
        SetButton(true, mutedColour, mutedColour);
        return;
    }
    InterfaceTools::SetActive(buyState, true);
    SetButton(true, affordableColour, Color{0.0f, 0.0f, 0.0f, 1.0f});
    SetTexts(statusLabels, buyStatus);
}

void StoreItemRow::Build()
{
    if (item == nullptr)
    {
        FenraEngine::Debug::Log(Text(kRowWithoutItem + Utf8Of(get_gameObject()->get_name())));
        return;
    }
    // A locked article shows nothing: its row gives its place in the list to the next one.
    const bool locked = item->IsLocked();
    get_gameObject()->SetActive(!locked);
    InterfaceTools::SetActive(content, !locked);
    if (locked)
        return;
    SetLabelText(titleLabel, store_text::KeyText(item->titleKey));
    // A row is redrawn in place, and the branches below only switch states on. Without this reset,
    // an article just bought would show its buy state beside its owned state.
    for (GameObject* state : {buyState, poorState, ownedState, ownedMark})
        InterfaceTools::SetActive(state, false);
    if (Live(quantityLabel))
        InterfaceTools::SetActive(quantityLabel->get_gameObject(), false);
    if (levelObjects != nullptr)
        for (GameObject* object : *levelObjects)
            InterfaceTools::SetActive(object, true);
    InterfaceTools::SetActive(newBadge, item->IsAvailableAndNew());
    StoreCatalog* catalog = Live(StoreCatalog::get_Instance());
    // Takes a pointer to one of the catalog's label keys, so the check for a missing catalog is
    // written once; without a catalog, Localized receives null.
    const auto catalogText = [catalog](orrery::String* StoreCatalog::*key) {
        return store_text::Localized(catalog != nullptr ? catalog->*key : nullptr);
    };
    const auto kind = static_cast<StoreItemKind>(item->kind);
    // Only an article below its goal level with lockBelowGoalLevel off gets here: the other causes
    // of being unavailable also lock it, and a locked row has already returned.
    if (!item->IsAvailable())
    {
        if (Live(extraWidget))
            extraWidget->set_color(unavailableColour);
        ShowOwned(store_text::KeyText(item->unavailableLabelKey));
        SetLabelText(descriptionLabel, store_text::KeyText(item->unavailableTextKey));
    }
    else
    {
        if (Live(extraWidget))
            extraWidget->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
        SetLabelText(descriptionLabel, store_text::Localized(item->descriptionKey));
        const int32_t value = item->GetValue();
        if (kind == StoreItemKind::Unlock && value == 1)
            ShowOwned(catalogText(&StoreCatalog::ownedLabelKey));
        else if (kind == StoreItemKind::Unlock || kind == StoreItemKind::Consumable)
            ShowBuyable(catalogText(&StoreCatalog::buyLabelKey));
        else if (kind == StoreItemKind::Levelled)
        {
            const int32_t maximum = item->GetMaxValue();
            SetLevelPips(value, maximum);
            if (value < maximum)
            {
                // The value is the number of levels owned and so the index of the next level's
                // price: with prices {100, 200, 300} and value 1, the price becomes 200. Without a
                // matching entry the article keeps the price it had.
                if (item->levelPrices != nullptr && value >= 0 && value < item->levelPrices->GetLength())
                    item->price = (*item->levelPrices)[value];
                else
                    FenraEngine::Debug::LogWarning(Text(kMissingLevelPrice + Utf8Of(item->id)));
                ShowBuyable(catalogText(&StoreCatalog::upgradeLabelKey));
            }
            else
                ShowOwned(catalogText(&StoreCatalog::maxedLabelKey));
        }
        if (kind == StoreItemKind::Consumable && Live(quantityLabel))
        {
            InterfaceTools::SetActive(quantityLabel->get_gameObject(), true);
            quantityLabel->set_text(FormatText(kQuantityLabelFormat, {store_text::Number(value)}));
        }
    }
    // Applied after both branches, so a levelled article keeps its own label heights even while
    // unavailable.
    const bool levelled = kind == StoreItemKind::Levelled;
    MoveToY(descriptionLabel, levelled ? descriptionYLevelled : descriptionY);
    MoveToY(titleLabel, levelled ? titleYLevelled : titleY);
}

void StoreItemRow::SetLevelPips(int32_t level, int32_t levels)
{
    if (!Live(pipContainer))
        return;
    InterfaceTools::SetActive(pipContainer->get_gameObject(), true);
    // A negative maximum becomes 0, which keeps the array length valid; the slot width below
    // avoids dividing by that 0.
    const int32_t count = levels > 0 ? levels : 0;
    // With an unchanged count the existing pips are kept, so an upgrade only repositions and
    // recolours them.
    if (pips == nullptr || pips->GetLength() != count)
    {
        // The pips of the old count would stay on screen beside the new ones.
        if (pips != nullptr)
            for (FenraUI::Widget* pip : *pips)
                if (Live(pip))
                    DestroyNow(pip->get_gameObject());
        pips = orrery::ArrayOf<FenraUI::Widget*>::New(count);
    }
    // Whole-number division: an area of 100 with 3 pips gives slots of 33 starting at 0, 33 and
    // 66, with 1 unit left over at the end. A gap of 2 on both sides then makes each pip 29 wide.
    const int32_t slot = count > 0 ? pipAreaWidth / count : 0;
    int32_t x = 0;
    for (int32_t i = 0; i < count; ++i, x += slot)
    {
        // A reference into the array, so a pip created below is stored for the next call.
        FenraUI::Widget*& pip = (*pips)[i];
        if (!Live(pip) && Live(pipPrefab))
            pip = Object::Instantiate(pipPrefab)->GetComponent<FenraUI::Widget>();
        if (!Live(pip))
            continue;
        pip->get_gameObject()->set_name(Text(kPipNamePrefix + std::to_string(i)));
        PlaceUnder(pip->get_transform(), pipContainer->get_transform(), Vector3(static_cast<float>(x), 0.0f, 0.0f));
        pip->set_width(slot - 2 * pipGap);
        pip->set_height(pipHeight);
        // At level 2 of 4, pips 0 and 1 are filled and pips 2 and 3 are empty.
        pip->set_color(i < level ? pipFilledColour : pipEmptyColour);
    }
}

void StoreItemRow::OnClick()
{
    if (item == nullptr)
        return;
    const auto kind = static_cast<StoreItemKind>(item->kind);
    const int32_t value = item->GetValue();
    // Mirrors the cases in which Build shows the article as owned or at its maximum, so such a
    // click starts no purchase.
    if ((kind == StoreItemKind::Unlock && value == 1) || (kind == StoreItemKind::Levelled && value >= item->GetMaxValue()))
        return;
    StoreCatalog* catalog = Live(StoreCatalog::get_Instance());
    if (catalog != nullptr && catalog->CanAfford(item))
        catalog->StartCoroutine(catalog->MakePurchaseRoutine(item));
}

void StorePage::OnShow()
{
    if (!built)
        BuildRows();
    Refresh();
    ResetScroll();
    // Under the controller scheme the first row's button gets the selection. The tests run from
    // the array to the row to its button, so nothing is dereferenced before it is known to exist.
    if (UnderControllerScheme() && rows != nullptr && rows->GetLength() > 0 && Live((*rows)[0]) &&
        Live((*rows)[0]->buyButton))
        FenraUI::EventCamera::SetSelection((*rows)[0]->buyButton->get_gameObject());
}

void StorePage::BuildRows()
{
    if (rows != nullptr)
        for (StoreItemRow* row : *rows)
            if (Live(row))
                DestroyNow(row->get_gameObject());
    auto* newRows = orrery::List<StoreItemRow*>::New();
    StoreCatalog* catalog = Live(StoreCatalog::get_Instance());
    orrery::ArrayOf<StoreItem*>* items = catalog != nullptr ? catalog->items : nullptr;
    for (int32_t j = 0; items != nullptr && j < items->GetLength(); ++j)
    {
        StoreItem* item = (*items)[j];
        if (item == nullptr)
            continue;
        // Comes before the checks that skip an article, so one that has since become hidden loses
        // its old row too. It also removes a copy that never entered `rows` because its prefab had
        // no StoreItemRow.
        DestroyNow(item->row);
        if (item->hidden)
            continue;
        if (!item->HasValueField())
        {
            FenraEngine::Debug::LogWarning(
                Text(kMissingValueField + Utf8Of(item->valueField) + " (" + Utf8Of(item->titleKey) + ")"));
            continue;
        }
        if (!Live(rowPrefab))
            continue;
        GameObject* copy = Object::Instantiate(rowPrefab);
        item->row = copy;
        // The number is the article's index in the catalog, so skipped articles leave gaps in the
        // row names.
        copy->set_name(Text(std::to_string(j) + kRowNameSeparator + Utf8Of(item->id)));
        if (Live(listContainer))
            PlaceUnder(copy->get_transform(), listContainer->get_transform());
        StoreItemRow* row = copy->GetComponent<StoreItemRow>();
        if (!Live(row))
            continue;
        row->item = item;
        if (Live(item->extraPrefab))
        {
            GameObject* extra = Object::Instantiate(item->extraPrefab);
            extra->set_name(Text(kExtraInstanceName));
            PlaceUnder(extra->get_transform(),
                       Live(row->extraAnchor) ? row->extraAnchor : copy->get_transform());
            row->extraInstance = extra;
            row->extraTransform = extra->get_transform();
            // Build tints this widget white or in the unavailable colour, and leaves the tint out
            // when the extra has none.
            row->extraWidget = extra->GetComponentInChildren<FenraUI::Widget>();
        }
        newRows->Add(row);
        Reposition();
    }
    rows = newRows->ToArray();
    // Enabled before the scene's catalog woke, the page builds its rows at its next show.
    built = catalog != nullptr;
}

void StorePage::Refresh()
{
    if (rows != nullptr)
        for (StoreItemRow* row : *rows)
            if (Live(row))
                row->Build();
    // Has to follow the Build calls, which switch rows on or off and so change what the grid lays
    // out.
    Reposition();
    for (ProvidedLabel* label : *GetComponentsInChildren<ProvidedLabel>(true))
        label->Refresh();
    // Clearing has to wait until the rows are built: Build reads the new flags for its badges, and
    // clearing first would hide them all.
    if (StoreCatalog* catalog = Live(StoreCatalog::get_Instance()))
        catalog->ClearNewFlags();
    // The articles shown are no longer new: the menu's badge, behind the page, drops its count.
    if (TitleMenu* menu = Live(TitleMenu::get_Instance()))
        menu->ShowNewArticles();
}

void StorePage::ResetScroll()
{
    if (Live(scrollView))
        scrollView->ResetPosition();
}

void StorePage::GrantItem(orrery::String* id)
{
    if (rows != nullptr)
        for (StoreItemRow* row : *rows)
        {
            if (!Live(row) || row->item == nullptr)
                continue;
            StoreItem* item = row->item;
            // Granting twice changes nothing, since a value above 0 is left alone. The loop does
            // not stop at a match, so each row with that id is handled.
            if (item->IsGranted() && orrery::String::Equal(item->id, id) && item->GetValue() <= 0)
            {
                item->SetValue(1);
                row->Build();
            }
        }
    Reposition();
}

void StorePage::Reposition()
{
    if (Live(grid))
        grid->Reposition();
}
}
