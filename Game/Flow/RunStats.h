#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class RunStats : public Singleton<RunStats>
{
public:
    int32_t profileValue;
};
}
