#include "Game/World/SurfaceLine.h"

namespace Game
{
orrery::Enumerator SurfaceLine::PlaceRoutine(int32_t, bool, int32_t, int32_t, float, float)
{
    co_return;
}
}
