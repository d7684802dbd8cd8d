#pragma once

// A zone of the terrain as the terrain generator and the biomes read it: its
// length, the characters it is meant for and its ready-made segments.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/TerrainSegment.h"

namespace Game
{
class ZoneSettings : public FenraEngine::ScriptableObject
{
public:
#define GAME_ZONE_SETTINGS_FIELDS(FIELD)                        \
    FIELD(bool, zoneEnabled, true)                              \
    FIELD(float, length, 1.0f)                                  \
    FIELD(bool, useLengthMultiplier, false)                     \
    FIELD(float, lengthMultiplier, 1.0f)                        \
    FIELD(float, secondFactor, 1.0f)                            \
    FIELD(orrery::ArrayOf<int32_t>*, characterIndices, nullptr) \
    FIELD(orrery::ArrayOf<TerrainSegment>*, entries, nullptr)   \
    FIELD(bool, lateFlag, true)
    GAME_CONTENT_FIELDS(ZoneSettings, GAME_ZONE_SETTINGS_FIELDS)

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
