#pragma once

// The current run's record as the game utilities read it: its run time
// supplies the curve animators' fade value.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class RunRecord : public orrery::Object
{
public:
    float time;
    int32_t distance;
    int32_t goalsCompleted;
    int32_t flips;
    int32_t stat54;
    int32_t stat55;
    int32_t stat13;
    int32_t biomesVisited;
    int32_t biomesVisitedKind0;
    int32_t biomesVisitedKind1;
    int32_t biomesVisitedKind2;
};
}
