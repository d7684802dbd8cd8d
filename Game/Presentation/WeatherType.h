#pragma once

#include "Game/Presentation/LightingScheme.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace Game
{
class WeatherType : public orrery::Object
{
public:
    orrery::String* name;
    float weight;
    LightingScheme* scheme;
    bool hasEvents;
    LightingScheme* eventScheme;
    float eventAmount;
    float eventStrength;
    bool coversSky;
    float timer;

    // Blends the event's lighting while the event runs; the event amount in every case.
    float ApplyEvent(LightingValues* values, float t);
};
}
