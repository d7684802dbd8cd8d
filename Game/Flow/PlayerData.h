#pragma once

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class PlayerData : public orrery::Object
{
public:
    int32_t totalDistance;
    int32_t signInState;
    int32_t wingsuitUnlocked;
    int32_t currentBiome;
    int32_t previousBiome;
};
}
