#pragma once

// The game's analytics: progression values by key, the end-of-run and achievement events.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class AnalyticsEvents : public orrery::Object
{
public:
    static constexpr int32_t kProgressionKeys = 8;

    struct Statics
    {
        orrery::ArrayOf<int32_t>* progression;
        int32_t runStatsSent;
        int32_t achievementEvents;
        orrery::String* lastAchievement;
        int32_t resetEvents;
        int32_t designEvents;
    };
    static Statics& GetStatics();

    // Mode 0 sets the key's value, mode 1 adds it (1 when the value is 0); keys outside the table are ignored.
    static void SetProgressionState(int32_t key, int32_t mode, int32_t value);
    static int32_t GetProgressionState(int32_t key);
    static void SendRunStats() { ++GetStatics().runStatsSent; }
    static void SendResetEvent() { ++GetStatics().resetEvents; }
    static void CountDesignEvent(int32_t, int32_t) { ++GetStatics().designEvents; }
    static void SendAchievementEvent(orrery::String* id)
    {
        ++GetStatics().achievementEvents;
        GetStatics().lastAchievement = id;
    }
};
}
