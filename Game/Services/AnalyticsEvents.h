#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class AnalyticsEvents : public Singleton<AnalyticsEvents>
{
public:
    int32_t achievementEvents;
    orrery::String* lastAchievement;

    void SendAchievementEvent(orrery::String* id)
    {
        ++achievementEvents;
        lastAchievement = id;
    }
};
}
