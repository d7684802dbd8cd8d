#include "Game/Player/PlayerController.h"

#include "Game/Player/BoostGauge.h"

namespace Game
{
orrery::Enumerator PlayerController::MakeIntroFlightRoutine()
{
    ++introFlights;
    if (BoostGauge* gauge = BoostGauge::get_Instance(); Object::op_Implicit(gauge))
        gauge->active = false;
    co_return;
}

void PlayerController::Construct()
{
    introPressDelay = 1.12f;
    introHoldTime = 0.6f;
    Singleton::Construct();
}
}
