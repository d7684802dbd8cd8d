#pragma once

#include "Game/Presentation/LightingScheme.h"
#include "Game/Util/ContentFields.h"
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
#define GAME_WEATHER_TYPE_FIELDS(FIELD)                                                   \
    /* The weather switch's state when this type is the dominant one of types 1 and 2. */ \
    FIELD(orrery::String*, name, nullptr)                                                 \
    FIELD(bool, inRotation, false)                                                        \
    FIELD(float, weight, 0.0f)                                                            \
    FIELD(LightingScheme*, scheme, nullptr)                                               \
    FIELD(bool, hasEvents, false)                                                         \
    FIELD(LightingScheme*, eventScheme, nullptr)                                          \
    FIELD(float, eventAmount, 0.0f)                                                       \
    FIELD(float, eventThreshold, 0.0f)                                                    \
    FIELD(float, eventStrength, 0.0f)                                                     \
    FIELD(float, eventDuration, 1.5f)                                                     \
    FIELD(MinMaxRange, eventInterval, (MinMaxRange(2.0f, 12.0f)))                         \
    FIELD(FenraEngine::AnimationCurve*, intervalByWeight, nullptr)                        \
    FIELD(bool, coversSky, false)                                                         \
    FIELD(float, wind, 0.0f)                                                              \
    FIELD(PooledParticles*, particles, nullptr)                                           \
    FIELD(AudioSourceFader*, sound, nullptr)                                              \
    FIELD(bool, soundByTime, false)                                                       \
    FIELD(float, timer, 0.0f)
    GAME_CONTENT_FIELDS(WeatherType, GAME_WEATHER_TYPE_FIELDS)

    void Construct()
    {
        SetContentDefaults();
    }
    // Blends the event's lighting while the event runs; the event amount in every case.
    float ApplyEvent(LightingValues* values, float t);
};

}
