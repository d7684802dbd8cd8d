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

    void RefreshCharacters() { ++characterRefreshes; }
    void RefreshItems() { ++itemRefreshes; }
};
}
