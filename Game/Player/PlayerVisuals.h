#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class PlayerVisuals : public Singleton<PlayerVisuals>
{
};
}
