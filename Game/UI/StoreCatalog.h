#pragma once

// The coin store's catalog: its articles in display order, what is new, the
// not-enough-coins test and the purchase itself. A purchase asks the player
// through the dialog box, then changes the article's value, takes its price
// from the coin balance, shows what was bought, pushes the progress while
// cloud saving is on, refreshes the store page and reports the purchase
// (sound, analytics, statistics, the two mode hooks). A granted article is
// bought through the platform's purchases instead of coins.

#include <cstdint>
#include <initializer_list>

#include "Game/UI/StoreItem.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class DialogBox;
class StatCounter;

class StoreCatalog : public Singleton<StoreCatalog>
{
public:
#define GAME_STORE_CATALOG_FIELDS(FIELD)                                                                                \
    FIELD(orrery::ArrayOf<StoreItem*>*, items, nullptr)                                                                 \
    /* Row status texts. */                                                                                             \
    FIELD(orrery::String*, upgradeLabelKey, nullptr)                                                                    \
    FIELD(orrery::String*, maxedLabelKey, nullptr)                                                                      \
    FIELD(orrery::String*, buyLabelKey, nullptr)                                                                        \
    FIELD(orrery::String*, ownedLabelKey, nullptr)                                                                      \
    /* Confirmation formats: consumable {0} amount {1} unit {2} price; unlock {0} name {1} price; */                    \
    /* granted {0} name {1} real-money price; levelled {0} name {1} next level {2} price. */                            \
    FIELD(orrery::String*, confirmConsumableKey, nullptr)                                                               \
    FIELD(orrery::String*, confirmUnlockKey, nullptr)                                                                   \
    FIELD(orrery::String*, confirmGrantedKey, nullptr)                                                                  \
    FIELD(orrery::String*, confirmLevelKey, nullptr)                                                                    \
    FIELD(orrery::String*, confirmTitleKey, nullptr)                                                                    \
    FIELD(orrery::String*, confirmYesKey, nullptr)                                                                      \
    FIELD(orrery::String*, confirmNoKey, nullptr)                                                                       \
    /* Not enough coins: {0} price, {1} coins owned. */                                                                 \
    FIELD(orrery::String*, poorTitleKey, nullptr)                                                                       \
    FIELD(orrery::String*, poorMessageKey, nullptr)                                                                     \
    /* After a purchase: consumable {0} quantity {1} unit; unlock {0} name; level-up {0} name {1} level {2} maximum. */ \
    FIELD(orrery::String*, boughtTitleKey, nullptr)                                                                     \
    FIELD(orrery::String*, boughtConsumableKey, nullptr)                                                                \
    FIELD(orrery::String*, boughtUnlockKey, nullptr)                                                                    \
    FIELD(orrery::String*, levelUpTitleKey, nullptr)                                                                    \
    FIELD(orrery::String*, levelUpMessageKey, nullptr)                                                                  \
    FIELD(orrery::String*, maxReachedKey, nullptr)                                                                      \
    FIELD(orrery::String*, okButtonKey, nullptr)                                                                        \
    FIELD(StatCounter*, purchaseCounter, nullptr)
    GAME_CONTENT_FIELDS(StoreCatalog, GAME_STORE_CATALOG_FIELDS)
    void Construct() { SetContentDefaults(); }

    // The purchase of one article, started by its row on the catalog: confirm, then buy.
    orrery::Enumerator MakePurchaseRoutine(StoreItem* item);
    void Purchase(StoreItem* item);
    // True for a granted article or enough coins; otherwise shows the not-enough-coins message.
    bool CanAfford(StoreItem* item);
    int32_t CountNewItems();
    void ClearNewFlags();
    // Each article's title and price, or one line per level of its level prices.
    orrery::String* DescribeItems();
    void LogItems();

private:
    orrery::String* ConfirmationOf(StoreItem* item);
    // A granted article through the platform's purchases: bought at once, or the failure shown.
    void BuyGranted(StoreItem* item, DialogBox* dialog);
};
}

namespace Game::store_text
{
// The key's localized text; the key itself when no table answers, empty for no key.
orrery::String* Localized(orrery::String* key);
// The localized text when the key exists, else the key as it is.
orrery::String* KeyText(orrery::String* key);
// A price, quantity or level as text, in the game's integer format.
orrery::String* Number(int32_t value);
// The composite format of the localized key with the arguments; a text that is no such format, as it is (logged).
orrery::String* Format(orrery::String* key, std::initializer_list<orrery::Object*> arguments);
}
