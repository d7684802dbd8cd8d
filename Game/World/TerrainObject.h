#pragma once

// The base of the pickups: a resettable world object that a whirlwind flyer
// may capture, carrying the trail colours its passenger shows.

#include "Game/Util/ResettableBehaviour.h"
#include "Runtime/Export/Core/Color.h"

namespace Game
{
class TerrainObject : public ResettableBehaviour
{
public:
    bool capturable;
    FenraEngine::Color trailStartColor;
    FenraEngine::Color trailEndColor;
    FenraEngine::Gradient* trailGradient;

    void Construct()
    {
        capturable = true;
        ResettableBehaviour::Construct();
    }
};
}
