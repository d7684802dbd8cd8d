#pragma once

// One level of a game mode.

#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class ItemZone;

class GameModeLevel : public FenraEngine::ScriptableObject
{
public:
    // Imposes its item zone on the whole run while the mode runs; none leaves the biomes' zones.
    ItemZone* itemZone;
};
}
