#pragma once

// The game's three leaderboards (total, distance, combo points).

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class LeaderboardManager : public Singleton<LeaderboardManager>
{
public:
    int32_t reports;
    int32_t reportedTotal;
    int32_t reportedDistance;
    int32_t reportedComboPoints;
    int32_t scoreLoads;

    void ReportScores(int32_t total, int32_t distance, int32_t comboPoints)
    {
        ++reports;
        reportedTotal = total;
        reportedDistance = distance;
        reportedComboPoints = comboPoints;
    }
    void LoadScores() { ++scoreLoads; }
};
}
