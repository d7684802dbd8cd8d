/*
 * Carries out store purchases and builds their texts. MakePurchaseRoutine prepares the question,
 * tests the balance and waits for the answer in the shared dialog box, then goes on to Purchase,
 * by way of BuyGranted when the article is granted. Purchase changes the stored value, shows the
 * result and takes the coins, and only then saves, refreshes the page and reports. The catalog
 * keeps no balance of its own: coins are read from RunStats and quantities or levels from the
 * articles.
 */
#include "Game/UI/StoreCatalog.h"

#include <string>

#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Flow/GlobalSoundObject.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/PurchaseBridge.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/StorePage.h"
#include "Game/UI/StoreTexts.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
using namespace store_texts;

namespace store_text
{
orrery::String* Localized(orrery::String* key)
{
    if (key == nullptr)
        return Text("");
    orrery::String* text = Localization::Get(key, true);
    return text != nullptr ? text : key;
}

orrery::String* KeyText(orrery::String* key)
{
    return Localization::Exists(key) ? Localized(key) : (key != nullptr ? key : Text(""));
}

orrery::String* Number(int32_t value)
{
    return LanguageSelector::FormatNumbers(kNumberFormat, {orrery::Box(value)});
}

// Only a format failure is absorbed; any other managed exception is thrown on to the caller.
orrery::String* Format(orrery::String* key, std::initializer_list<orrery::Object*> arguments)
{
    orrery::String* format = Localized(key);
    try
    {
        return FormatText(Utf8Of(format).c_str(), arguments);
    }
    catch (const orrery::ManagedException& error)
    {
        // A text that is no format for its arguments must not stop a purchase half way: it shows as it is.
        if (dynamic_cast<orrery::FormatException*>(error.Get()) == nullptr)
            throw;
        FenraEngine::Debug::LogWarning(Text(kBadFormat + Utf8Of(key) + ": " + Utf8Of(format)));
        return format;
    }
}
}

namespace
{
using store_text::Format;
using store_text::Localized;
using store_text::Number;

// The unit word of a quantity: singular for 1 (and less), plural above.
orrery::String* UnitWord(StoreItem* item, int32_t quantity)
{
    return Localized(quantity > 1 ? item->unitKeyPlural : item->unitKeySingular);
}

void PostGlobalSound(const char* eventName)
{
    if (GlobalSoundObject* sounds = Live(GlobalSoundObject::get_Instance()))
        PostGameSound(eventName, sounds->get_gameObject());
}

void LogWhenDebugging(const char* line, StoreItem* item)
{
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(line + Utf8Of(item->id)));
}

bool IsCloudSyncOn()
{
    SaveManager* save = Live(SaveManager::get_Instance());
    return save != nullptr && save->cloudEnabled;
}
}

// Being granted outranks the kind: a granted consumable gets the real-money text. For a levelled
// article the text names the level about to be bought, so a stored value of 2 asks about 3. A kind
// outside the switch gives an empty text.
orrery::String* StoreCatalog::ConfirmationOf(StoreItem* item)
{
    orrery::String* name = Localized(item->nameKey);
    if (item->IsGranted())
        return Format(confirmGrantedKey, {name, StoreItem::GetRealMoneyPriceText()});
    switch (static_cast<StoreItemKind>(item->kind))
    {
    case StoreItemKind::Consumable:
        return Format(confirmConsumableKey, {orrery::Box(item->amount), UnitWord(item, item->amount), Number(item->price)});
    case StoreItemKind::Unlock:
        return Format(confirmUnlockKey, {name, Number(item->price)});
    case StoreItemKind::Levelled:
        return Format(confirmLevelKey, {name, orrery::Box(item->GetValue() + 1), Number(item->price)});
    }
    return Text("");
}

orrery::Enumerator StoreCatalog::MakePurchaseRoutine(StoreItem* item)
{
    DialogBox* dialog = Live(DialogBox::get_Instance());
    if (item == nullptr || dialog == nullptr)
        co_return;
    orrery::String* message = ConfirmationOf(item);
    // CanAfford shows its own message when coins are short, so the routine ends without asking the
    // question.
    if (!CanAfford(item))
        co_return;
    dialog->Show(DialogBox::kQuestion, Localized(confirmTitleKey), message, Localized(confirmYesKey),
                 Localized(confirmNoKey), false);
    // Yields until the player answers; the box is tested each time because it can be destroyed
    // while the routine waits.
    while (Live(dialog) && !dialog->answered)
        co_yield nullptr;
    if (!Live(dialog))
        co_return;
    if (dialog->confirmed)
    {
        if (item->IsGranted())
            BuyGranted(item, dialog);
        else
            Purchase(item);
        co_return;
    }
    // Only the declined path hides the box here; after a confirmation the result message uses the
    // same box.
    dialog->Hide();
    LogWhenDebugging(kCancelledLog, item);
    PostGlobalSound(kCancelSound);
}

void StoreCatalog::BuyGranted(StoreItem* item, DialogBox* dialog)
{
    // A failed platform purchase ends here, before Purchase, so value, coins and statistics stay
    // as they were.
    if (!PurchaseBridge::Buy(item->id))
    {
        dialog->Show(DialogBox::kOneButton, Localized(Text(kPurchaseFailedTitleKey)), Localized(Text(kPurchaseFailedKey)),
                     Localized(okButtonKey), Text(""), false);
        LogWhenDebugging(kPurchaseFailedLog, item);
        PostGlobalSound(kCancelSound);
        return;
    }
    // Purchase saves by itself when cloud saving is on; noting that here keeps the save below from
    // repeating it.
    const bool savedByPurchase = IsCloudSyncOn();
    Purchase(item);
    // Paid for outside the game: kept in the save at once, not at the next save.
    if (SaveManager* save = Live(SaveManager::get_Instance()); save != nullptr && !savedByPurchase)
        save->Save();
}

// Neither asks the player nor checks the balance: the caller must have done both, as
// MakePurchaseRoutine does. An article without a value field is left alone, with nothing charged
// or reported.
void StoreCatalog::Purchase(StoreItem* item)
{
    if (item == nullptr || !item->HasValueField())
        return;
    orrery::String* name = Localized(item->nameKey);
    orrery::String* title = nullptr;
    orrery::String* message = nullptr;
    const auto kind = static_cast<StoreItemKind>(item->kind);
    // Granted articles skip this branch and the consumable one, so a granted levelled article is
    // set to 1, not raised by one.
    if (kind == StoreItemKind::Levelled && !item->IsGranted())
    {
        // From value 2 with a maximum of 3, level becomes 3, is stored and, having reached the
        // maximum, adds the maxReachedKey text to the message.
        const int32_t level = item->GetValue() + 1;
        item->SetValue(level);
        const int32_t maximum = item->GetMaxValue();
        std::string text = Utf8Of(Format(levelUpMessageKey, {name, Number(level), orrery::Box(maximum)}));
        if (level >= maximum)
            text += kMaxReachedSeparator + Utf8Of(Localized(maxReachedKey));
        message = Text(text);
        title = Localized(levelUpTitleKey);
    }
    else if (kind == StoreItemKind::Unlock || item->IsGranted())
    {
        item->SetValue(1);
        message = Format(boughtUnlockKey, {name});
        title = Localized(boughtTitleKey);
    }
    else if (kind == StoreItemKind::Consumable)
    {
        // Adds to the stock: 3 held and 5 bought store 8, and the message gives that total, not
        // the 5.
        const int32_t quantity = item->GetValue() + item->amount;
        item->SetValue(quantity);
        message = Format(boughtConsumableKey, {Number(quantity), UnitWord(item, quantity)});
        title = Localized(boughtTitleKey);
    }
    if (message != nullptr)
        if (DialogBox* dialog = Live(DialogBox::get_Instance()))
            dialog->Show(DialogBox::kOneButton, title, message, Localized(okButtonKey), Text(""), false);
    // The charge depends on acquisition, not on kind: only an article marked kSoldForCoins lowers
    // the balance.
    if (item->acquisition == StoreItem::kSoldForCoins)
        RunStats::GetData()->coins -= item->price;
    if (item->writesPreference && item->preferenceKey != nullptr && item->preferenceKey->GetLength() > 0)
        FenraEngine::PlayerPrefs::SetFloat(item->preferenceKey, item->preferenceValue);
    // Comes after the value and the coins have changed, so the save is made with the purchase
    // complete.
    if (IsCloudSyncOn())
        SaveManager::get_Instance()->Save();
    if (StorePage* page = Live(StorePage::get_Instance()))
        page->Refresh();
    LogWhenDebugging(kPurchasedLog, item);
    PostGlobalSound(kPurchaseSound);
    if (AnalyticsEvents* analytics = Live(AnalyticsEvents::get_Instance()))
        analytics->SendPurchaseEvent(item);
    if (purchaseCounter != nullptr)
        purchaseCounter->Add(1);
    // Has to stay last: without a mode list the method returns here, and steps added below would
    // be skipped.
    GameModeList* modes = Live(GameModeList::get_Instance());
    if (modes == nullptr)
        return;
    // The coroutine is started on modes, so it runs on that object and not on the catalog.
    if (orrery::String::Equal(item->id, Text(kSideModeHookId)))
        modes->StartCoroutine(modes->MakeSideModeStartRoutine());
    else if (orrery::String::Equal(item->id, Text(kWingsuitModeHookId)))
        if (GameMode* wingsuit = modes->GetByKind(2))
            wingsuit->queued = true;
}

bool StoreCatalog::CanAfford(StoreItem* item)
{
    if (item == nullptr)
        return false;
    const int32_t coins = RunStats::GetData()->coins;
    // A balance equal to the price is enough: 100 coins buy an article at 100, 99 do not. Granted
    // articles pass whatever the balance.
    if (item->IsGranted() || coins >= item->price)
        return true;
    if (DialogBox* dialog = Live(DialogBox::get_Instance()))
        dialog->Show(DialogBox::kOneButton, Localized(poorTitleKey), Format(poorMessageKey, {Number(item->price), Number(coins)}),
                     Localized(Text(kPoorButtonKey)), Text(""), false);
    return false;
}

int32_t StoreCatalog::CountNewItems()
{
    int32_t count = 0;
    if (items != nullptr)
        for (StoreItem* item : *items)
            if (item != nullptr && item->IsAvailableAndNew())
                ++count;
    return count;
}

// Uses the same test as CountNewItems, so it clears what that method counts; an article that fails
// the test keeps its flag for later.
void StoreCatalog::ClearNewFlags()
{
    if (items != nullptr)
        for (StoreItem* item : *items)
            if (item != nullptr && item->IsAvailableAndNew())
                item->SetNew(0);
}

orrery::String* StoreCatalog::DescribeItems()
{
    std::string text;
    if (items != nullptr)
        for (StoreItem* item : *items)
        {
            if (item == nullptr)
                continue;
            const std::string title = Utf8Of(store_text::KeyText(item->titleKey));
            if (item->levelPrices == nullptr || item->levelPrices->GetLength() == 0)
            {
                text += title + ": " + Utf8Of(Number(item->price)) + "\n";
                continue;
            }
            text += title + "\n";
            // Levels are listed from 1 while the array counts from 0, so prices of 100 and 250
            // appear as levels 1 and 2.
            for (int32_t level = 0; level < item->levelPrices->GetLength(); ++level)
                text += kLevelLine + std::to_string(level + 1) + ": " + Utf8Of(Number((*item->levelPrices)[level])) + "\n";
        }
    return Text(text);
}

void StoreCatalog::LogItems()
{
    FenraEngine::Debug::Log(DescribeItems());
}
}
