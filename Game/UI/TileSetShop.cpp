/*
 * Fills and opens two menu panels, the theme shop and the character list, and carries a theme
 * purchase through its dialogs. Opening either panel refreshes its entries first and then runs the
 * shared closing step for selection, log and sound. In the shop, each item's refresh decides
 * between locked, current and purchasable and records that in its button, which the click handler
 * checks before it starts the purchase. The purchase is a coroutine that writes the coins and the
 * current theme into the same run data the items read.
 */
#include "Game/UI/TileSetShop.h"

#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/UI/CharacterSelectPanel.h"
#include "Game/UI/ControllerScheme.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/UI/UICharacterList.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Game/World/Biome.h"
#include "Game/World/BiomeList.h"
#include "Kits/UIKit/EventCamera.h"

namespace Game
{
using FenraEngine::Color;
using namespace results_texts;

namespace
{
// The end of a panel's opening: the controller's selection on the first entry's button, the developer line
// and the open sound on the panel's object.
template<class Entry>
void FinishOpening(orrery::ArrayOf<Entry*>* entries, const char* line, FenraEngine::GameObject* panel)
{
    Entry* first = entries != nullptr && entries->GetLength() > 0 ? (*entries)[0] : nullptr;
    if (UnderControllerScheme() && Live(first) && Live(first->button))
        FenraUI::EventCamera::SetSelection(first->button->get_gameObject());
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(line));
    PostGameSound(kPanelOpenEvent, panel);
}

orrery::String* Localized(const char* key)
{
    return Localization::Get(Text(key), true);
}
}

void TileSetShopItem::Construct()
{
    SetContentDefaults();
}

// Each part is optional, so an item laid out without a marker or frame still gets the rest of its
// state.
void TileSetShopItem::Show(bool selectable, bool selected, Color frame)
{
    if (Live(button))
        button->set_isEnabled(selectable);
    if (Live(selectedMarker))
        selectedMarker->SetActive(selected);
    if (Live(frameSprite))
        frameSprite->set_color(frame);
}

void TileSetShopItem::Refresh()
{
    // Without a theme the item keeps whatever it showed before.
    if (!Live(tileSet))
        return;
    if (Live(iconSprite))
        iconSprite->set_spriteName(tileSet->iconSpriteName);
    GoalManager* goals = Live(GoalManager::get_Instance());
    // The level is compared one higher than stored: with unlockLevel 5, a currentLevel of 3 gives
    // 4 and stays locked, while 4 gives 5 and unlocks. Without a live goal manager the theme
    // counts as unlocked.
    if (goals != nullptr && goals->currentLevel + 1 < tileSet->unlockLevel)
    {
        if (Live(iconSprite))
            iconSprite->set_color(lockedIconColour);
        // A locked item shows the level it needs in place of its name.
        if (Live(nameLabel))
            nameLabel->set_text(FormatText(Utf8Of(Localized(kThemeLevelKey)).c_str(), {orrery::Box(tileSet->unlockLevel)}));
        Show(false, false, lockedFrameColour);
        return;
    }
    // The icon colour and name are set again here because an earlier refresh may have left the
    // locked look on the same item.
    if (Live(iconSprite))
        iconSprite->set_color(iconColour);
    if (Live(nameLabel))
        nameLabel->set_text(Localization::Get(tileSet->nameKey, true));
    // The current theme is the one the save data names (what a purchase writes, and where the world starts): the
    // biome list's current area is the scenery placed ahead, another biome as soon as the menu's world moves on.
    const bool current = RunStats::GetData()->currentBiome == tileSet->themeIndex;
    // The current theme's button is disabled, so the theme in use cannot be bought a second time.
    Show(!current, current, current ? selectedFrameColour : normalFrameColour);
}

void TileSetShopItem::OnClick()
{
    // Locked and current items stop here, since their refresh disabled the button; the purchase
    // itself does not check the unlock level again.
    if (!Live(button) || !button->get_isEnabled())
        return;
    if (TileSetShop* shop = Live(TileSetShop::get_Instance()))
        shop->StartPurchase(tileSet);
}

void TileSetShop::Open()
{
    // Items are refreshed before the selection is set, so the first button already has its enabled
    // state.
    RefreshAll();
    FinishOpening(items, kShopOpenedLog, get_gameObject());
}

void TileSetShop::RefreshAll()
{
    if (items != nullptr)
        for (TileSetShopItem* item : *items)
            if (Live(item))
                item->Refresh();
}

void TileSetShop::StartPurchase(Biome* tileSet)
{
    StartCoroutine(PurchaseRoutine(tileSet));
}

orrery::Enumerator TileSetShop::PurchaseRoutine(Biome* tileSet)
{
    // The dialog and the theme are both checked before anything is shown or charged.
    DialogBox* dialog = orrery::NullCheck(DialogBox::get_Instance());
    orrery::NullCheck(tileSet);
    auto* price = orrery::ArrayOf<orrery::Object*>::New(1);
    (*price)[0] = LanguageSelector::FormatNumbers(kPriceFormat, {orrery::Box(tileSet->price)});
    dialog->Show(DialogBox::kQuestion, Localization::Get(tileSet->nameKey, true),
                 Localization::Format(tileSet->purchaseMessageKey, price),
                 Localized(kThemeBuyKey), Localized(kThemeCancelKey), false);
    // Yields once per frame until the player answers, so the game keeps running behind the dialog.
    while (!dialog->answered)
        co_yield nullptr;
    if (dialog->confirmed)
    {
        // The balance is read after the answer, so coins gained or spent while the dialog was up
        // count. A price equal to the balance is accepted: 500 coins against a price of 500 leave
        // 0.
        PlayerData* data = RunStats::GetData();
        if (data->coins < tileSet->price)
        {
            dialog->Show(DialogBox::kOneButton, Localized(kNotEnoughCoinsTitleKey), Localized(kNotEnoughCoinsKey),
                         Localized(kThemeBuyKey), Text(kOneButtonThirdText), false);
            // The notice only has to be acknowledged; whichever answer it gets, nothing is
            // charged.
            while (!dialog->answered)
                co_yield nullptr;
        }
        else
        {
            data->coins -= tileSet->price;
            // This is the value an item's refresh compares with its own theme to mark the current
            // one.
            data->currentBiome = tileSet->themeIndex;
            if (BiomeList* biomes = Live(BiomeList::get_Instance()))
                biomes->ApplyProgress(tileSet);
            if (AnalyticsEvents* analytics = Live(AnalyticsEvents::get_Instance()))
                analytics->SendPurchaseEvent(tileSet);
        }
    }
    // Reached after a refusal, a notice and a purchase alike, so the dialog does not stay open.
    dialog->Hide();
}

void UICharacterList::Open()
{
    Refresh();
    ResetScroll();
    FinishOpening(panels, kCharacterListOpenedLog, get_gameObject());
}

void UICharacterList::Refresh()
{
    // The counter goes up on every call, even when there are no panels to refresh.
    ++refreshes;
    if (panels != nullptr)
        for (CharacterSelectPanel* panel : *panels)
            if (Live(panel))
                panel->Refresh();
}

void UICharacterList::ResetScroll()
{
    if (Live(scrollView))
        scrollView->ResetPosition();
}
}
