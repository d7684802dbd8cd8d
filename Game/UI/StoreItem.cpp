/*
 * Turns the field names stored in an article into reads and writes of the player data, and derives
 * from them whether the article can be had or is locked. Getters and setters share one lookup by
 * name, which warns when no field matches. The two state tests also consult another article
 * through the catalog and the level held by GoalManager.
 */
#include "Game/UI/StoreItem.h"

#include <cstring>
#include <string>

#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/UI/StoreCatalog.h"
#include "Game/UI/StoreTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
// The player data's int field of that name, or null.
int32_t* ProgressField(const std::string& name)
{
    // The returned pointer leads into the live player data, so a write through it takes effect at
    // once.
    for (const PlayerData::Field& field : PlayerData::kFields)
        if (name == field.name)
            return &(RunStats::GetData()->*field.member);
    return nullptr;
}

// The field, or null after a warning naming it.
int32_t* RequiredField(const std::string& name)
{
    int32_t* field = ProgressField(name);
    if (field == nullptr)
        FenraEngine::Debug::LogWarning(Text(store_texts::kMissingField + name));
    return field;
}

int32_t ReadField(const std::string& name)
{
    const int32_t* field = RequiredField(name);
    // An unknown name reads as 0, which callers see as not owned and not new.
    return field != nullptr ? *field : 0;
}

void WriteField(const std::string& name, int32_t value)
{
    if (int32_t* field = RequiredField(name))
        *field = value;
}
}

orrery::String* StoreItem::MaxFieldName(orrery::String* valueFieldName)
{
    return Text(Utf8Of(valueFieldName) + store_texts::kMaxFieldSuffix);
}

int32_t StoreItem::GetValue() { return ReadField(Utf8Of(valueField)); }

void StoreItem::SetValue(int32_t value) { WriteField(Utf8Of(valueField), value); }

int32_t StoreItem::GetMaxValue() { return ReadField(Utf8Of(MaxFieldName(valueField))); }

void StoreItem::SetMaxValue(int32_t value) { WriteField(Utf8Of(MaxFieldName(valueField)), value); }

bool StoreItem::IsNew() { return ReadField(Utf8Of(newFlagField)) == 1; }

void StoreItem::SetNew(int32_t value) { WriteField(Utf8Of(newFlagField), value); }

// Uses the lookup that does not warn, so the page can probe an article and word its own message.
bool StoreItem::HasValueField() { return ProgressField(Utf8Of(valueField)) != nullptr; }

int32_t StoreItem::RequiredItemValue()
{
    StoreCatalog* catalog = Live(StoreCatalog::get_Instance());
    // A missing catalog, index or article gives 0, so the requirement counts as unmet.
    if (catalog == nullptr || catalog->items == nullptr || requiredItemIndex < 0 ||
        requiredItemIndex >= catalog->items->GetLength())
        return 0;
    StoreItem* required = (*catalog->items)[requiredItemIndex];
    return required != nullptr ? required->GetValue() : 0;
}

int32_t StoreItem::ReachedGoalLevel()
{
    GoalManager* goals = Live(GoalManager::get_Instance());
    return goals != nullptr ? goals->currentLevel : 0;
}

bool StoreItem::IsAvailable()
{
    if (requiresItem && RequiredItemValue() < 1)
        return false;
    if (requiresGoalLevel && ReachedGoalLevel() < requiredGoalLevel)
        return false;
    if (acquisition == kGranted)
        return false;
    return !hidden;
}

bool StoreItem::IsLocked()
{
    if (requiresItem && RequiredItemValue() <= 0)
        return true;
    // The one difference from IsAvailable: at level 3 with 5 required and lockBelowGoalLevel off,
    // the article is unavailable but not locked, so its row stays visible.
    if (requiresGoalLevel && lockBelowGoalLevel && ReachedGoalLevel() < requiredGoalLevel)
        return true;
    if (acquisition == kGranted)
        return true;
    return hidden;
}

orrery::String* StoreItem::GetRealMoneyPriceText() { return Text(store_texts::kRealMoneyPriceText); }

orrery::String* StoreItem::ToString() { return id != nullptr ? id : Text(""); }
}
