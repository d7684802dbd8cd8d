/*
 * Computes a segment's eased height and its bounding box, both worked back from the stored end
 * point and size.
 */
#include "Game/World/TerrainSegment.h"

#include "Game/Util/Easing.h"

namespace Game
{
float TerrainSegment::HeightAt(float x) const
{
    if (sizeX == 0.0f)
        return 0.0f;
    return Easing::Evaluate(easeKind, get_StartY(), sizeY, x - get_StartX(), sizeX);
}

FenraEngine::Bounds TerrainSegment::GetBounds() const
{
    return FenraEngine::Bounds({endX - sizeX * 0.5f, endY - sizeY * 0.5f, 0.0f}, {sizeX, sizeY, 1.0f});
}
}
