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
    int32_t biomesVisited;
    int32_t biomesVisitedKind0;
    int32_t biomesVisitedKind1;
    int32_t biomesVisitedKind2;
    // Run values by stat kind; made on first use.
    orrery::ArrayOf<int32_t>* statValues;
};
}
