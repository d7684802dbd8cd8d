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
    static constexpr int32_t kDesignKinds = 3;

    struct Statics
    {
        orrery::ArrayOf<int32_t>* progression;
        int32_t runStatsSent;
        int32_t achievementEvents;
        orrery::String* lastAchievement;
        int32_t resetEvents;
        int32_t designEvents;
        int32_t resourceEvents;
        orrery::ArrayOf<int32_t>* designShown;
        orrery::ArrayOf<int32_t>* designUsed;
    };
    static Statics& GetStatics();

    // Mode 0 sets the key's value, mode 1 adds it (1 when the value is 0); keys outside the table are ignored.
    static void SetProgressionState(int32_t key, int32_t mode, int32_t value);
    static int32_t GetProgressionState(int32_t key);
    // One more design event sent; action 0 counts the object kind as shown, action 1 as used (other kinds and
    // actions count only as sent).
    static void CountDesignEvent(int32_t kind, int32_t action);
    static int32_t GetDesignCount(int32_t kind, int32_t action);
    static void SendRunStats() { ++GetStatics().runStatsSent; }
    static void SendResetEvent() { ++GetStatics().resetEvents; }
    static void CountResourceEvent(int32_t, int32_t) { ++GetStatics().resourceEvents; }
    static void SendAchievementEvent(orrery::String* id)
    {
        ++GetStatics().achievementEvents;
        GetStatics().lastAchievement = id;
    }
};
}
