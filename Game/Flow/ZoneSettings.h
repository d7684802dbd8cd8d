#pragma once

#include "Game/World/TerrainSegment.h"

namespace Game
{
class ZoneSettings : public FenraEngine::ScriptableObject
{
public:
    orrery::ArrayOf<TerrainSegment>* entries;
};
}
