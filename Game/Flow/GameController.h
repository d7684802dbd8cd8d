#pragma once

// The game controller's static game state, as the game systems read it. The
// controller itself (its states' steps, routines and transitions) is built on
// this class.

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class GameController : public Singleton<GameController>
{
public:
    // Shared by all instances and kept across scene loads.
    struct Statics
    {
        int32_t state;
        int32_t previousState;
    };
    static constexpr int32_t kPlaying = 5;
    static constexpr int32_t kCrashed = 7;

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<GameController>()); }
    // The two playing states.
    static bool IsPlayingState() { return GetStatics().state == kPlaying || GetStatics().state == kCrashed; }

    void Construct() { Singleton::Construct(); }
};
}
