#pragma once

// A zone of the terrain as the terrain generator and the biomes read it: its
// length, the characters it is meant for and its ready-made segments.

#include <cstdint>

#include "Game/World/TerrainSegment.h"

namespace Game
{
class ZoneSettings : public FenraEngine::ScriptableObject
{
public:
    bool zoneEnabled;
    float length;
    bool useLengthMultiplier;
    float lengthMultiplier;
    float secondFactor;
    orrery::ArrayOf<int32_t>* characterIndices;
    orrery::ArrayOf<TerrainSegment>* entries;
    bool lateFlag;

    // length x lengthMultiplier while the game plays with the multiplier on, else length.
    float GetLength();
    bool HasGapEntry();
    float SumSizeX();
    float SumSizeY();
    // Whether characterIndices holds the character set's current index.
    bool IsForCurrentCharacter();

    void Construct();
};
}
