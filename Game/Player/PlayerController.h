#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class BoardController;

class PlayerController : public Singleton<PlayerController>
{
public:
    using LandingHandler = FenraEngine::Events::FenraAction<bool>;
    struct Statics
    {
        LandingHandler* onLandingEvaluated;
    };

    int32_t state;
    BoardController* board;
    float speed;
    bool overGap;
    FenraEngine::Vector3 respawnPoint;
    int32_t respawns;
    bool wingsuitUnlocked;
    bool lookOptions;
    float introPressDelay;
    float introHoldTime;
    int32_t introFlights;

    void ApplyLookOptions(bool value) { lookOptions = value; }
    void StartRespawn(FenraEngine::Vector3 point)
    {
        respawnPoint = point;
        ++respawns;
    }
    static void add_onLandingEvaluated(LandingHandler* handler);
    static void remove_onLandingEvaluated(LandingHandler* handler);
    static void RaiseLandingEvaluated(bool clean);
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<PlayerController>()); }
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

}
