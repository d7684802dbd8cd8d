#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class StoreItem : public orrery::Object
{
public:
    orrery::String* titleKey;
    orrery::String* descriptionKey;
    bool requiresGoalLevel;
    int32_t requiredGoalLevel;
    // The article's picture on the goal review's unlock card.
    orrery::String* iconSpriteName;
};

class StoreCatalog : public Singleton<StoreCatalog>
{
public:
    orrery::ArrayOf<StoreItem*>* items;

    int32_t CountNewItems() { return 0; }
};
}
