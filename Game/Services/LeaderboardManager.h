#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class LeaderboardManager : public Singleton<LeaderboardManager>
{
public:
    int32_t scoreLoads;

    void LoadScores() { ++scoreLoads; }
};
}
