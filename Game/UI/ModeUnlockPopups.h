#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class ModeUnlockPopups : public Singleton<ModeUnlockPopups>
{
public:
    int32_t flushes;
    int32_t shows;

    void Flush() { ++flushes; }
    void ShowModeUnlock() { ++shows; }
};
}
