#pragma once

// The scene's clock and lighting: the time of day (0..100 for 24 hours) with
// a calendar of three nested cycles, the blend stack of lighting schemes, and
// the passes that write the blended values to the sky meshes, the sun and
// moon, fog, ambient light, the scene light, materials and global shader
// values. The statics carry the clock, calendar and weather to the next scene.

#include <cstdint>

#include "Game/Presentation/LightingScheme.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Presentation/WeatherType.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/ClassLibrary/StringBuilder.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class LightningBolt;
class ScoreEvent;

// What one scene's manager hands to the next.
class LightingSaveState : public orrery::Object
{
public:
    float time;
    float speed;
    orrery::ArrayOf<float>* weights;
    bool valid;
    float phase1, phase2, phase3;
    float weatherTimer;
    int32_t currentWeather, previousWeather, weatherCursor;
    float weatherTarget;
    bool weatherEnabled, weatherActive;
};

class LightingManager : public Singleton<LightingManager>
{
public:
    struct Statics
    {
        LightingSaveState* savedState;
        float windStrength;
        float windGust;
        int32_t timePeriod;
        bool dayLoaded;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<LightingManager>()); }

    static constexpr float kTimeUnitsPerGameSecond = 0.0011574074f;

    // Time / Rotation
    int32_t sunDirection;
    float timeOfDay;
    float timeSpeed;
    float skyRefreshInterval;
    bool useSpeedCurve;
    FenraEngine::AnimationCurve* speedCurve;
    bool sunHeightFromCurve;
    FenraEngine::AnimationCurve* sunHeightCurve;
    ScoreEvent* sunriseScoreEvent;
    float lastRefreshTime;
    float secondsSinceSkyRefresh;
    // Weather / Light
    bool weatherEnabled;
    RandomizedFloat clearDuration;
    RandomizedFloat weatherDuration;
    RandomizedFloat weatherIntensity;
    float weatherFadeTime;
    LightingScheme* baseScheme;
    float baseWind;
    orrery::ArrayOf<WeatherType*>* weathers;
    LightingScheme* overlayScheme;
    float overlayWeight;
    orrery::ArrayOf<LightingScheme*>* extraSchemes;
    FenraEngine::Color flashColorIdle;
    FenraEngine::Color flashColor;
    FenraEngine::AnimationCurve* cloudCoverCurve;
    FenraEngine::AnimationCurve* soundByTimeCurve;
    int32_t currentWeather;
    int32_t previousWeather;
    float weatherTarget;
    bool weatherActive;
    float weatherTimer;
    int32_t pendingWeatherCount;
    float totalWeight;
    float lastTotalWeight;
    int32_t weatherCursor;
    // Moon
    bool celestialEnabled;
    float startTime;
    int32_t dayIndex;
    float phase1;
    float phase2;
    float phase3;
    int32_t cycle1Days;
    int32_t cycle2Length;
    int32_t cycle3Length;
    FenraEngine::AnimationCurve* moonOrbitCurve;
    FenraEngine::AnimationCurve* moonRadiusCurve;
    MinMaxRange moonDistanceRange;
    FenraEngine::AnimationCurve* moonTiltCurve;
    FenraEngine::AnimationCurve* moonScaleCurve;
    float moonRadiusBase;
    float moonRadiusRange;
    MinMaxRange eclipseDistanceRange;
    FenraEngine::AnimationCurve* eclipseCurve;
    FenraEngine::AnimationCurve* eclipseTimeCurve;
    LightingScheme* eclipseScheme;
    MinMaxRange coronaDistanceRange;
    Vector3Range coronaScale;
    FenraEngine::AnimationCurve* coronaCurve;
    FenraEngine::Transform* coronaRays;
    FenraEngine::Renderer* corona;
    VertexGradient* coronaMesh;
    float eclipseAmount;
    // Shooting Stars / Meteor Storms
    FenraEngine::AnimationCurve* meteorCurve;
    // Lightning Strike, Bell Ring
    FenraEngine::AnimationCurve* eventEase;
    FenraEngine::GameObject* eventObject;
    // Its brightness follows the flash.
    LightningBolt* bolt;
    int32_t comboEventThreshold;
    float eventCooldown;
    float flashAmount;
    // Components
    LightingValues* values;
    FenraEngine::Color lastAmbient, lastSkyBottom, lastFogColor, lastLightColor;
    bool sunriseCounted;
    bool isNight;
    float weatherVolume;
    FenraEngine::Transform* sunPivot;
    FenraEngine::Transform* silhouetteReference;
    FenraEngine::Transform* sun;
    FenraEngine::Transform* moon;
    FenraEngine::Transform* moonPivot;
    FenraEngine::Transform* cameraTransform;
    FenraEngine::Transform* horizon;
    VertexGradient* skyMesh;
    VertexGradient* sunMesh;
    VertexGradient* moonMesh;
    VertexGradient* sunGlowMesh;
    VertexGradient* sunHaloMesh;
    VertexGradient* nightSkyMesh;
    VertexGradient* nightSkyFadeMesh;
    VertexGradient* nightGlowMesh;
    FenraEngine::Light* sceneLight;
    FenraEngine::Material* cloudMaterial;
    FenraEngine::Material* skyHeightMaterial;
    FenraEngine::Material* skyColorMaterial;
    orrery::ArrayOf<FenraEngine::Material*>* windMaterials;
    FenraEngine::Camera* mainCamera;
    orrery::List<VertexGradient*>* tintedMeshes;
    orrery::List<FenraEngine::GameObject*>* nightObjects;
    orrery::ArrayOf<VertexGradient*>* nightMeshesA;
    orrery::ArrayOf<VertexGradient*>* nightMeshesB;
    orrery::ArrayOf<FenraEngine::Material*>* nightMaterials;
    orrery::ArrayOf<FenraEngine::Material*>* flashMaterials;
    FenraEngine::Behaviour* playBehaviour;
    orrery::StringBuilder* clockText;
    float windNoiseTime;
    float lastSoundParam1, lastSoundParam2;
    // Audio
    // The title fade (0 dark .. 1), tweened by the game flow.
    float fade;
    int32_t setting;
    float cycleValue;
    int32_t weatherAdvances;
    LightingScheme* blendedScheme;
    float schemeBlend;

    void Construct();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void OnDestroy();
    void OnValidate() { Refresh(true); }

    // 0 below time of day 25, 1 below 50, 2 below 75, else 3.
    static int32_t QuarterOf(float time) { return time < 25.0f ? 0 : time < 50.0f ? 1 : time < 75.0f ? 2 : 3; }
    // The live manager's quarter; 0 without a lighting manager.
    static int32_t GetDayQuarter()
    {
        LightingManager* lighting = get_Instance();
        return Live(lighting) ? QuarterOf(lighting->timeOfDay) : 0;
    }

    void SetFade(float value) { fade = value; }
    void UpdateWeather();
    void AddTime(float units);
    void SetTime(float time);
    void TweenTimeTo(float target, float seconds);
    float GetTimeFraction() { return timeOfDay / 100.0f; }
    float GetSunAngle() { return GetTimeFraction() * 360.0f + 180.0f; }
    static float TimeUnitsPerGameSecond() { return kTimeUnitsPerGameSecond; }
    int32_t GetCalendarLength() { return cycle1Days * cycle2Length * cycle3Length; }
    float GetMaxWeatherWeight();
    orrery::String* GetClockText();
    void UpdateTimePeriod() { GetStatics().timePeriod = QuarterOf(timeOfDay); }
    void UpdateDayCount();
    void LoadState(bool);
    void SaveState();
    void RestoreState();
    void ResetState();

    void Refresh() { Refresh(true); }
    void Refresh(bool force);
    void ApplyColors();
    void ApplySchemeBlend(LightingScheme* scheme, float amount);
    void RefreshWeatherAndSky();
    void ApplyToScene();
    void UpdateSkyObjects();
    void UpdateSilhouetteShade();
    bool IsNightAt(float time) { return time > values->nightStart || time <= values->nightEnd; }

    // Ends the running episode or starts the next one in rotation; `immediate` jumps the weights to their targets.
    void AdvanceWeather(bool immediate);
    // Fades every type from index 1 to `intensity` for `index`, 0 for the others.
    void SetWeather(int32_t index, float intensity, float seconds);
    void OnWeatherTweenStep(float value, orrery::Object* boxedIndex);
    void SetWeatherVolume(float volume) { weatherVolume = volume; }
    void UpdateWeatherSoundParameters();
    void TriggerWeatherEvent(int32_t index);
    void OnEventProgress(float value, orrery::Object* boxedIndex);
    void OnEventComplete();
    void OnComboCommitted(bool committed, int32_t multiplier, int32_t total);

private:
    int32_t WeatherCount() const { return weathers != nullptr ? weathers->GetLength() : 0; }
    WeatherType* WeatherAt(int32_t index) const { return index >= 0 && index < WeatherCount() ? (*weathers)[index] : nullptr; }
    void StepWeather(float deltaTime);
    void StepWeatherEvents(float deltaTime);
    void ApplyWeatherEffects(float deltaTime);
    bool HasSceneReferences();
    float SunMoonDistance();
    void TurnSun();
    void PlaceMoon();
    void ApplyCorona();
    void CountSunrise();
};
}
