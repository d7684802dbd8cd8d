/*
 * Answers questions about a zone from its content fields: its length in play, whether a segment is
 * a gap, the segments' summed sizes and whether the current character is listed. A null array
 * counts as empty.
 */
#include "Game/Flow/ZoneSettings.h"

#include "Game/Player/CharacterSet.h"
#include "Runtime/Export/Core/Application.h"

namespace Game
{
void ZoneSettings::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}

float ZoneSettings::GetLength()
{
    // With length 100 and lengthMultiplier 1.5 this gives 150 in play and 100 otherwise.
    return FenraEngine::Application::get_isPlaying() && useLengthMultiplier ? length * lengthMultiplier : length;
}

bool ZoneSettings::HasGapEntry()
{
    if (entries != nullptr)
        for (const TerrainSegment& entry : *entries)
            if (entry.gap)
                return true;
    return false;
}

namespace
{
// The member pointer picks the field to add, so both sums share one null check.
float SumOf(orrery::ArrayOf<TerrainSegment>* entries, float TerrainSegment::*size)
{
    float sum = 0.0f;
    if (entries != nullptr)
        for (const TerrainSegment& entry : *entries)
            sum += entry.*size;
    return sum;
}
}

float ZoneSettings::SumSizeX()
{
    return SumOf(entries, &TerrainSegment::sizeX);
}

float ZoneSettings::SumSizeY()
{
    return SumOf(entries, &TerrainSegment::sizeY);
}

bool ZoneSettings::IsForCurrentCharacter()
{
    // Returns before the character set is needed, which NullCheck below requires.
    if (characterIndices == nullptr || characterIndices->GetLength() == 0)
        return false;
    CharacterSet* characters = orrery::NullCheck(CharacterSet::get_Instance());
    const int32_t current = characters->GetCurrentIndex();
    for (int32_t index : *characterIndices)
        if (index == current)
            return true;
    return false;
}
}
