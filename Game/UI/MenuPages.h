#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class MenuPages : public Singleton<MenuPages>
{
public:
    int32_t characterRefreshes;

    void RefreshCharacters() { ++characterRefreshes; }
};
}
