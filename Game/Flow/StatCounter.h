#pragma once

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class StatCounter : public orrery::Object
{
public:
    int32_t scope;
    int32_t kind;
    int32_t index1;
    int32_t index2;
    int32_t lastValue;

    void Construct() { lastValue = -1; }
    int32_t GetValue() { return scope == 0 ? GetRunValue() : scope == 1 ? GetLifetimeValue() : 0; }
    int32_t GetRunValue();
    int32_t GetLifetimeValue();
    int32_t TakeDelta()
    {
        const int32_t delta = GetValue() - lastValue;
        lastValue = GetValue();
        return delta;
    }
    int32_t Snapshot()
    {
        lastValue = GetValue();
        return lastValue;
    }
};
}
