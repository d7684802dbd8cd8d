#pragma once

#include <cmath>
#include <cstdint>

#include "Game/Presentation/WeatherEntry.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class LightingManager : public Singleton<LightingManager>
{
public:
    float fade;
    float timeOfDay;
    float secondValue;
    int32_t setting;
    int32_t weatherAdvances;
    RandomizedFloat weatherInterval;
    orrery::ArrayOf<WeatherEntry*>* weather;
    FenraEngine::Behaviour* runBehaviour;
    orrery::List<FenraEngine::GameObject*>* timeWindowObjects;
    bool inTimeWindow;
    int32_t refreshes;

    void SetFade(float value) { fade = value; }
    void AddTime(float amount) { timeOfDay = std::fmod(timeOfDay + amount, 100.0f); }
    void AdvanceWeather(bool) { ++weatherAdvances; }
    void Refresh() { ++refreshes; }
};
}
