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
    int32_t state;
    float speed;
    float heightAboveGround;
    int32_t switchEffects;

    void ApplyLookOptions(bool value) { lookOptions = value; }
    void PlaySwitchEffect(float, float, float, float, float) { ++switchEffects; }
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

}
