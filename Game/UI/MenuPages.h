#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class MenuPages : public Singleton<MenuPages>
{
public:
    int32_t characterRefreshes;
    int32_t itemRefreshes;
    int32_t rewardRefreshes;
    bool cloudToggleOn;

    void RefreshCharacters() { ++characterRefreshes; }
    void RefreshItems() { ++itemRefreshes; }
    void RefreshRewards() { ++rewardRefreshes; }
};
}
