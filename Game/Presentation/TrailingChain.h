#pragma once

// The trailing rule the soft lines and hanging chains share: a point stays a
// fixed distance behind its anchor, in the direction where it already lies.

#include <cmath>

#include "Runtime/Export/Core/Vector.h"

namespace Game::TrailingChain
{
// At the anchor itself the direction is atan2(0, 0) = 0: the point goes to the anchor's left.
inline FenraEngine::Vector3 Follow(FenraEngine::Vector3 anchor, FenraEngine::Vector3 point, float distance, float z)
{
    const float angle = std::atan2(anchor.y - point.y, anchor.x - point.x);
    return FenraEngine::Vector3(anchor.x - std::cos(angle) * distance, anchor.y - std::sin(angle) * distance, z);
}
}
