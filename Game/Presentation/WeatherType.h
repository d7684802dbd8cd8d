#pragma once

#include "Game/Presentation/LightingScheme.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace Game
{
class AudioSourceFader;
class PooledParticles;

// One weather of the scene: its blend weight, lighting, events, wind, particles and sound.
class WeatherType : public orrery::Object
{
public:
    // The weather switch's state when this type is the dominant one of types 1 and 2.
    orrery::String* name;
    bool inRotation;
    float weight;
    LightingScheme* scheme;
    bool hasEvents;
    LightingScheme* eventScheme;
    float eventAmount;
    float eventThreshold;
    float eventStrength;
    float eventDuration;
    MinMaxRange eventInterval;
    FenraEngine::AnimationCurve* intervalByWeight;
    bool coversSky;
    float wind;
    PooledParticles* particles;
    AudioSourceFader* sound;
    bool soundByTime;
    float timer;

    void Construct()
    {
        eventDuration = 1.5f;
        eventInterval = MinMaxRange(2.0f, 12.0f);
    }
    // Blends the event's lighting while the event runs; the event amount in every case.
    float ApplyEvent(LightingValues* values, float t);
};

}
