#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class PlayerController : public Singleton<PlayerController>
{
public:
    bool wingsuitUnlocked;
    bool lookOptions;
    float introPressDelay;
    float introHoldTime;
    int32_t introFlights;

    void ApplyLookOptions(bool value) { lookOptions = value; }
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

}
