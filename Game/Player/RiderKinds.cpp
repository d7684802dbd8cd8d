/*
 * Turns the rider's numeric kinds into names by using the number as an index into a table. The
 * five NameOf functions differ in their table alone and share NameAt for the lookup. The order of
 * a table must therefore match the constants in the header.
 */
#include "Game/Player/RiderKinds.h"

#include <iterator>

namespace Game
{
namespace
{
// N is deduced from the table, so the range check follows when a name is added.
template<size_t N>
const char* NameAt(const char* const (&names)[N], int32_t value)
{
    return value >= 0 && value < static_cast<int32_t>(N) && names[value] != nullptr ? names[value] : "Unused";
}
}

const char* BoardState::NameOf(int32_t state)
{
    // The null at index 5 keeps the later names on their numbers: 6 gives "Tumbling", 5 gives
    // "Unused".
    static constexpr const char* kNames[] = {"Stopped",  "Riding",   "Grinding", "Airborne",  "Flipping",
                                             nullptr,    "Tumbling", "Gliding",  "Rescued",   "WallRiding"};
    return NameAt(kNames, state);
}

const char* ContactKind::NameOf(int32_t kind)
{
    static constexpr const char* kNames[] = {"None",     "Ground", "Rail2", "Rail3", "Rail4",
                                             "WallRide", "Water",  "Line",  "InWater", "Action"};
    return NameAt(kNames, kind);
}

const char* CrashKind::NameOf(int32_t kind)
{
    // Crash kinds start at 1, so index 0 is a null that reads as "Unused".
    static constexpr const char* kNames[] = {nullptr, "Landing", "Obstacle", "World"};
    return NameAt(kNames, kind);
}

const char* CrashCause::NameOf(int32_t cause)
{
    static constexpr const char* kNames[] = {nullptr, "BadLanding", "Gap", "DeepGap", "Obstacle", "Hazard"};
    return NameAt(kNames, cause);
}

const char* SurfaceKind::NameOf(int32_t kind)
{
    static constexpr const char* kNames[] = {"None", "OverLine", "OnLine", "OverArea", "OnArea", "InArea"};
    return NameAt(kNames, kind);
}
}
