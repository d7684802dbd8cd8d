#pragma once

#include <cmath>
#include <cstdint>

#include "Game/Presentation/LightingScheme.h"
#include "Game/Presentation/WeatherEntry.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class LightingManager : public Singleton<LightingManager>
{
public:
    struct Statics
    {
        float windStrength;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<LightingManager>()); }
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
    bool weatherEnabled;
    bool weatherActive;
    float weatherCountdown;
    int32_t colorApplies;
    LightingScheme* blendedScheme;
    float schemeBlend;
    int32_t skyRefreshes;
    int32_t refreshes;
    int32_t dayCountUpdates;
    int32_t stateLoads;
    float cycleValue;

    // 0 below time of day 25, 1 below 50, 2 below 75, else 3; 0 without a lighting manager.
    static int32_t GetDayQuarter()
    {
        LightingManager* lighting = get_Instance();
        if (!Object::op_Implicit(lighting))
            return 0;
        return lighting->timeOfDay < 25.0f ? 0 : lighting->timeOfDay < 50.0f ? 1 : lighting->timeOfDay < 75.0f ? 2 : 3;
    }

    void SetFade(float value) { fade = value; }
    void AddTime(float amount) { timeOfDay = std::fmod(timeOfDay + amount, 100.0f); }
    void AdvanceWeather(bool) { ++weatherAdvances; }
    void ApplyColors() { ++colorApplies; }
    void ApplySchemeBlend(LightingScheme* scheme, float blend)
    {
        blendedScheme = scheme;
        schemeBlend = blend;
    }
    void RefreshWeatherAndSky() { ++skyRefreshes; }
    void Refresh() { ++refreshes; }
    void UpdateDayCount() { ++dayCountUpdates; }
    void LoadState(bool) { ++stateLoads; }
    void Refresh(bool) { ++refreshes; }
    orrery::String* GetClockText()
    {
        orrery::StringBuilder* builder = nullptr;
        GameUtil::AppendTimeOfDay(&builder, timeOfDay, 100.0f);
        return builder->ToString();
    }
};
}
