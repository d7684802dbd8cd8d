#pragma once

// One article of the coin store: a consumable bought in amounts, a one-time
// unlock or an upgrade with levels. It keeps no value of its own: its value,
// its maximum level and its new flag are int fields of the player data named
// by `valueField` (the maximum: that name followed by a fixed suffix) and
// `newFlagField`. Whether it is available, locked or new follows from the
// article it requires, the goal level it waits for and its acquisition.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
enum class StoreItemKind : int32_t
{
    Consumable = 0,
    Unlock = 1,
    Levelled = 2,
};

class StoreItem : public orrery::Object
{
public:
    // `acquisition`: 0 sold for coins, 1 granted only (a platform purchase), any other sold without coins.
    static constexpr int32_t kSoldForCoins = 0;
    static constexpr int32_t kGranted = 1;

#define GAME_STORE_ITEM_FIELDS(FIELD)                                                                           \
    FIELD(orrery::String*, id, nullptr)                                                                         \
    FIELD(orrery::String*, titleKey, nullptr)                                                                   \
    FIELD(orrery::String*, nameKey, nullptr)                                                                    \
    FIELD(orrery::String*, unitKeySingular, nullptr)                                                            \
    FIELD(orrery::String*, unitKeyPlural, nullptr)                                                              \
    FIELD(orrery::String*, descriptionKey, nullptr)                                                             \
    /* The article's picture on the goal review's unlock card. */                                               \
    FIELD(orrery::String*, iconSpriteName, nullptr)                                                             \
    FIELD(orrery::String*, unavailableTextKey, nullptr)                                                         \
    FIELD(orrery::String*, unavailableLabelKey, nullptr)                                                        \
    FIELD(FenraEngine::GameObject*, extraPrefab, nullptr)                                                       \
    /* StoreItemKind. */                                                                                        \
    FIELD(int32_t, kind, 0)                                                                                     \
    FIELD(bool, requiresItem, false)                                                                            \
    /* Index in the catalog's items of the article that must have a value of at least 1. */                     \
    FIELD(int32_t, requiredItemIndex, 0)                                                                        \
    FIELD(bool, requiresGoalLevel, false)                                                                       \
    FIELD(bool, lockBelowGoalLevel, false)                                                                      \
    FIELD(int32_t, requiredGoalLevel, 0)                                                                        \
    FIELD(bool, hidden, false)                                                                                  \
    FIELD(int32_t, acquisition, 0)                                                                              \
    FIELD(int32_t, amount, 0)                                                                                   \
    /* For a levelled article replaced by the entry of `levelPrices` at its value whenever its row is built. */ \
    FIELD(int32_t, price, 0)                                                                                    \
    FIELD(orrery::ArrayOf<int32_t>*, levelPrices, nullptr)                                                      \
    FIELD(orrery::String*, valueField, nullptr)                                                                 \
    FIELD(orrery::String*, newFlagField, nullptr)                                                               \
    FIELD(bool, writesPreference, false)                                                                        \
    FIELD(orrery::String*, preferenceKey, nullptr)                                                              \
    FIELD(float, preferenceValue, 0.0f)
    GAME_CONTENT_FIELDS(StoreItem, GAME_STORE_ITEM_FIELDS)

    void Construct() { SetContentDefaults(); }
    // The row built for the article (set by the store page).
    FenraEngine::GameObject* row;

    int32_t GetValue();
    void SetValue(int32_t value);
    int32_t GetMaxValue();
    void SetMaxValue(int32_t value);
    bool IsNew();
    void SetNew(int32_t value);
    bool HasValueField();
    bool IsAvailable();
    bool IsLocked();
    bool IsAvailableAndNew() { return IsAvailable() && IsNew(); }
    bool IsGranted() const { return acquisition == kGranted; }
    static orrery::String* GetRealMoneyPriceText();
    // Its id (what analytics reports).
    orrery::String* ToString() override;

private:
    // Below 1 when the catalog has no article at `requiredItemIndex`.
    int32_t RequiredItemValue();
    static int32_t ReachedGoalLevel();
    static orrery::String* MaxFieldName(orrery::String* valueFieldName);
};
}
