#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class UICharacterList : public Singleton<UICharacterList>
{
public:
    int32_t refreshes;

    void Refresh() { ++refreshes; }
};
}
