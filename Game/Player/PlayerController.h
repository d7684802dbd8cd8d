#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class BoardController;

class PlayerController : public Singleton<PlayerController>
{
public:
    bool wingsuitUnlocked;
    bool lookOptions;
    float introPressDelay;
    float introHoldTime;
    int32_t introFlights;
    int32_t state;
    int32_t surfaceKind;
    BoardController* board;
    float speed;
    bool overGap;
    float heightAboveGround;
    float boardAngle;
    float boomTimeLeft;
    bool wallJumped;

    void ApplyLookOptions(bool value) { lookOptions = value; }
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

}
