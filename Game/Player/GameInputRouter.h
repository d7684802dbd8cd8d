#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class GameInputRouter : public Singleton<GameInputRouter>
{
public:
    bool pressInjected;

    bool IsPressHeld();
};
}
