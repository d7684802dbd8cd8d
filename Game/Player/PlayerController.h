#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class PlayerController : public Singleton<PlayerController>
{
};
}
