#pragma once

// One statistic named by its kind and scope, read without knowing where it lives.

#include <cstdint>

#include "Game/Flow/RunStats.h"

namespace Game
{
class StatCounter : public orrery::Object
{
public:
    static constexpr int32_t kKindCount = 96;

    // 0 run, 1 lifetime.
    int32_t scope;
    // 0 none, 1 to 95.
    int32_t kind;

    // The run value of the kind; 0 for the lifetime scope and unknown kinds.
    int32_t GetValue()
    {
        RunStats* stats = RunStats::get_Instance();
        if (scope != 0 || kind <= 0 || kind >= kKindCount || FenraEngine::Object::op_Equality(stats, nullptr) ||
            stats->run->statValues == nullptr)
            return 0;
        return (*stats->run->statValues)[kind];
    }
    void SetRunValue(int32_t value)
    {
        RunStats* stats = RunStats::get_Instance();
        if (kind <= 0 || kind >= kKindCount || FenraEngine::Object::op_Equality(stats, nullptr))
            return;
        if (stats->run->statValues == nullptr)
            stats->run->statValues = orrery::ArrayOf<int32_t>::New(kKindCount);
        (*stats->run->statValues)[kind] = value;
    }
};
}
