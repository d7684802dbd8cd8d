#pragma once

// The base of the pickups: a resettable world object that a whirlwind flyer
// may capture, carrying the trail colours its passenger shows.

#include "Game/Util/ContentFields.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Runtime/Export/Core/Color.h"

namespace Game
{
class TerrainObject : public ResettableBehaviour
{
public:
#define GAME_TERRAIN_OBJECT_FIELDS(FIELD)                 \
    FIELD(bool, capturable, true)                         \
    FIELD(FenraEngine::Color, trailStartColor, {})        \
    FIELD(FenraEngine::Color, trailEndColor, {})          \
    FIELD(FenraEngine::Gradient*, trailGradient, nullptr)
    GAME_CONTENT_FIELDS(TerrainObject, GAME_TERRAIN_OBJECT_FIELDS)

    void Construct()
    {
        SetContentDefaults();
        ResettableBehaviour::Construct();
    }
};
}
