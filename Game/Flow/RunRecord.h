#pragma once

// The counters of the run being played. RunStats replaces the record at every
// scene initialisation, so each run starts from zero; the two arrays are
// sized then to the lighting manager's weather list and the effect table.

#include <cstdint>

#include "Game/Util/WrappingMath.h"
#include "Platform/Orrery/Object.h"

namespace Game
{
class RunRecord : public orrery::Object
{
public:
    float time;
    int32_t distance, descent, coins, stat04, gapsCleared, bestComboPoints, bestComboMultiplier, goalsCompleted;
    orrery::ArrayOf<int32_t>* weatherCounts;
    orrery::ArrayOf<int32_t>* effectCounts;
    int32_t flips, stat54, stat55, stat10, badLandings, stat11, maxHeight, maxSpeed;
    int32_t stat12, stat13, stat14, stat15, stat16, stat58;
    int32_t stat17, stat18, stat19, stat20, stat21, stat22, stat23, stat24;
    int32_t stat07, stat08, stat09, stat25, stat36;
    int32_t stat45, stat46, stat47, stat48, stat49, stat50, stat51, stat52, stat53;
    int32_t stat63, stat64, stat65, stat66, stat67, stat68, stat69, stat70, stat82;
    int32_t stat71, stat72, stat73, stat74, stat75, stat76, stat77, stat78, stat79, stat80, stat81;
    int32_t stat83, stat84, stat85, stat86, stat30;
    int32_t biomesVisited, biomesVisitedKind0, biomesVisitedKind1, biomesVisitedKind2;
    int32_t stat91, stat92, stat93, stat94, stat95;

    // The sunrises seen in the run (stat kind 30).
    static constexpr int32_t RunRecord::*kSunrises = &RunRecord::stat30;
    static constexpr int32_t kInitialWeatherCounts = 9;
    static constexpr int32_t kInitialEffectCounts = 3;

    void Construct()
    {
        weatherCounts = orrery::ArrayOf<int32_t>::New(kInitialWeatherCounts);
        effectCounts = orrery::ArrayOf<int32_t>::New(kInitialEffectCounts);
    }
    // distance + 10 coins + 1000 gaps + 2000 (biomes + goals) + the score manager's banked points, wrapping.
    int32_t ComputeTotal();
};
}
