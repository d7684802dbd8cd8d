#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class TitleMenu : public Singleton<TitleMenu>
{
public:
    int32_t layouts;

    void Layout() { ++layouts; }
};
}
