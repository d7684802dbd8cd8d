#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class UIWindowStack : public Singleton<UIWindowStack>
{
public:
    int32_t openWindows;

    bool AnyOpen() { return openWindows > 0; }
};
}
