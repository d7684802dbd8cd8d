#pragma once

#include <cstdint>

namespace Game
{
// The platform test of a platform mask: true when bit 0 (this platform) is set.
inline bool BoolPassThrough(int32_t mask)
{
    return (mask & 1) != 0;
}
}
