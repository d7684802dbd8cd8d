#pragma once

#include <cstdint>

// A point in time as 100-nanosecond ticks since the first day of year 1;
// zero means that no time is known.
using DateTimeTicks = int64_t;

// Whole seconds since 1970-01-01 as ticks (fractions are dropped).
inline constexpr DateTimeTicks DateTimeFromUnixTime(int64_t seconds)
{
    return seconds * 10000000LL + 621355968000000000LL;
}
