/*
 * Equality of two tiling records, and the one definition of the message that carries them; a NaN
 * adaptive threshold makes a record unequal even to itself, as the tolerance test then fails.
 */
#include "Runtime/2D/Common/SpriteTilingProperties.h"

#include <cmath>

namespace
{
constexpr float kThresholdTolerance = 0.000001f;
}

bool SpriteTilingProperties::operator==(const SpriteTilingProperties& other) const
{
    return border == other.border && pivot == other.pivot && oldSize == other.oldSize && newSize == other.newSize &&
           drawMode == other.drawMode && adaptiveTiling == other.adaptiveTiling &&
           std::fabs(adaptiveTilingThreshold - other.adaptiveTilingThreshold) <= kThresholdTolerance;
}

RegisteredEngineMessage kSpriteTilingPropertyChangeMessage("OnSpriteTilingPropertyChange", kMessageOptionNone, nullptr);
