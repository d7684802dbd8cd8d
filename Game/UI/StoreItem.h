#pragma once

// One article of the coin store: a consumable bought in amounts, a one-time
// unlock or an upgrade with levels. It keeps no value of its own: its value,
// its maximum level and its new flag are int fields of the player data named
// by `valueField` (the maximum: that name followed by a fixed suffix) and
// `newFlagField`. Whether it is available, locked or new follows from the
// article it requires, the goal level it waits for and its acquisition.

#include <cstdint>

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

    orrery::String* id;
    orrery::String* titleKey;
    orrery::String* nameKey;
    orrery::String* unitKeySingular;
    orrery::String* unitKeyPlural;
    orrery::String* descriptionKey;
    orrery::String* unavailableTextKey;
    orrery::String* unavailableLabelKey;
    FenraEngine::GameObject* extraPrefab;
    // StoreItemKind.
    int32_t kind;
    bool requiresItem;
    // Index in the catalog's items of the article that must have a value of at least 1.
    int32_t requiredItemIndex;
    bool requiresGoalLevel;
    bool lockBelowGoalLevel;
    int32_t requiredGoalLevel;
    bool hidden;
    int32_t acquisition;
    int32_t amount;
    // For a levelled article replaced by the entry of `levelPrices` at its value whenever its row is built.
    int32_t price;
    orrery::ArrayOf<int32_t>* levelPrices;
    orrery::String* valueField;
    orrery::String* newFlagField;
    bool writesPreference;
    orrery::String* preferenceKey;
    float preferenceValue;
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
