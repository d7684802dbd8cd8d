#include "Game/World/TerrainSegment.h"

namespace Game
{
FenraEngine::Bounds TerrainSegment::GetBounds() const
{
    return FenraEngine::Bounds({endX - sizeX * 0.5f, endY - sizeY * 0.5f, 0.0f}, {sizeX, sizeY, 1.0f});
}
}
