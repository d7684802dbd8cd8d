/*
 * Declares a singleton whose single field is an integer count.
 */
#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class PerchRegistry : public Singleton<PerchRegistry>
{
public:
    int32_t flyingCount;
};
}
