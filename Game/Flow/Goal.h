#pragma once

#include "Game/Flow/GoalEntry.h"
#include "Game/Flow/TextPart.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class Biome;

class Goal : public FenraEngine::ScriptableObject
{
public:
    orrery::ArrayOf<GoalEntry*>* entries;
    orrery::String* text;
    orrery::ArrayOf<TextPart*>* textParts;
    orrery::ArrayOf<Biome*>* biomes;
    bool complete;
    bool touched;

    // One part per character of `text`, in order.
    void SplitText();
};
}
