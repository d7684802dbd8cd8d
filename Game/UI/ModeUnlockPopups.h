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
    int32_t nextShows;

    void Flush() { ++flushes; }
    void ShowModeUnlock() { ++shows; }
    void ShowNext() { ++nextShows; }
};
}
