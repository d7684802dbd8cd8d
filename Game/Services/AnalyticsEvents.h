#pragma once

// The game's analytics: progression values by key and the end-of-run events.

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
    };
    static Statics& GetStatics();

    // Mode 0 sets the key's value, mode 1 adds it (1 when the value is 0); keys outside the table are ignored.
    static void SetProgressionState(int32_t key, int32_t mode, int32_t value);
    static int32_t GetProgressionState(int32_t key);
    static void SendRunStats() { ++GetStatics().runStatsSent; }
};
}
