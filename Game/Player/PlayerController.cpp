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

void PlayerController::add_onLandingEvaluated(LandingHandler* handler)
{
    LandingHandler*& handlers = GetStatics().onLandingEvaluated;
    handlers = static_cast<LandingHandler*>(orrery::MulticastDelegate::Combine(handlers, handler));
}

void PlayerController::remove_onLandingEvaluated(LandingHandler* handler)
{
    LandingHandler*& handlers = GetStatics().onLandingEvaluated;
    handlers = static_cast<LandingHandler*>(orrery::MulticastDelegate::Remove(handlers, handler));
}

void PlayerController::RaiseLandingEvaluated(bool clean)
{
    if (LandingHandler* handlers = GetStatics().onLandingEvaluated)
        handlers->Invoke(clean);
}

void PlayerController::Construct()
{
    introPressDelay = 1.12f;
    introHoldTime = 0.6f;
    Singleton::Construct();
}
}
