/*
 * Gathers a scene's clock, weather and sky state in one singleton and declares the steps that
 * advance it and push it into the scene. Most of that state comes from one macro list of type,
 * name and default, and the inline helpers read the members it produces. timeOfDay is the common
 * input: the day quarter, time fraction and sun angle are computed from it on request, while the
 * static timePeriod keeps the quarter found by the last UpdateTimePeriod call. Weather types are
 * addressed by their index in weathers. Whatever has to outlive the manager goes through Statics,
 * which can hold a LightingSaveState between scenes.
 */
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
#include "Game/Util/ContentFields.h"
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
// Forward declarations are enough because this header only stores pointers to these two types.
// Code that calls into them or reads their members needs their full definitions.
class LightningBolt;
class ScoreEvent;

// What one scene's manager hands to the next.
class LightingSaveState : public orrery::Object
{
public:
    float time;
    float speed;
    // This is a reference to an array, not a copy of its elements. If the manager's own array were
    // stored here directly, later writes through either reference would show up in both.
    orrery::ArrayOf<float>* weights;
    bool valid;
    float phase1, phase2, phase3;
    float weatherTimer;
    // Weather is carried as integers, not as WeatherType references, so a number stands for the
    // same weather in the next scene only if that scene lists its weathers in the same order.
    int32_t currentWeather, previousWeather, weatherCursor;
    float weatherTarget;
    bool weatherEnabled, weatherActive;
};

// Passing its own type to Singleton lets get_Instance return a LightingManager pointer without a
// cast. That pointer still needs a Live test before use, as in GetDayQuarter. State put in an
// ordinary member belongs to one manager and ends with it, so anything the next scene needs has to
// go into Statics.
class LightingManager : public Singleton<LightingManager>
{
public:
    // One block is shared by the whole class, so its values can be read without a manager
    // instance. They also stay as they were when a new manager appears, until some code writes
    // them again.
    struct Statics
    {
        LightingSaveState* savedState;
        float windStrength;
        float windGust;
        // A stored quarter, 0 to 3, that changes only when it is written, as UpdateTimePeriod
        // does. It can lag behind timeOfDay, whereas GetDayQuarter works from the current time at
        // each call.
        int32_t timePeriod;
        bool dayLoaded;
    };
    // Returns a reference, so assigning through it changes the shared block itself. Keep the
    // result as a reference too, since writes to a copied Statics would be lost.
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<LightingManager>()); }

    // A day is 100 units and 86400 game seconds, and 100 / 86400 gives this factor. A game hour is
    // therefore 3600 * 0.0011574074, about 4.1667 units, and six hours come to 25 units, one day
    // quarter.
    static constexpr float kTimeUnitsPerGameSecond = 0.0011574074f;

// Each entry gives a type, a name and a default, and the list is handed to another macro that
// applies FIELD to it. Notes inside must use the block form, because a line comment would run on
// through the trailing backslash and swallow the entries after it. Commas inside parentheses are
// fine, so RandomizedFloat(true, 60.0f, 40.0f) counts as one argument, but a bare comma in a
// template type or braced list would split the entry. The last entry has no backslash and needs
// one if another is added below it.
#define GAME_LIGHTING_MANAGER_FIELDS(FIELD)                                                                     \
    /* Time / Rotation */                                                                                       \
    FIELD(int32_t, sunDirection, 0)                                                                             \
    FIELD(float, timeOfDay, 25.0f)                                                                              \
    FIELD(float, timeSpeed, 200.0f)                                                                             \
    FIELD(float, skyRefreshInterval, 0.4f)                                                                      \
    FIELD(bool, useSpeedCurve, false)                                                                           \
    FIELD(FenraEngine::AnimationCurve*, speedCurve, nullptr)                                                    \
    FIELD(bool, sunHeightFromCurve, true)                                                                       \
    FIELD(FenraEngine::AnimationCurve*, sunHeightCurve, nullptr)                                                \
    FIELD(ScoreEvent*, sunriseScoreEvent, nullptr)                                                              \
    FIELD(float, lastRefreshTime, 0.0f)                                                                         \
    FIELD(float, secondsSinceSkyRefresh, 0.0f)                                                                  \
    /* Weather / Light */                                                                                       \
    FIELD(bool, weatherEnabled, true)                                                                           \
    FIELD(RandomizedFloat, clearDuration, RandomizedFloat(true, 60.0f, 40.0f))                                  \
    FIELD(RandomizedFloat, weatherDuration, RandomizedFloat(true, 60.0f, 40.0f))                                \
    FIELD(RandomizedFloat, weatherIntensity, RandomizedFloat(true, 0.6f, 0.4f))                                 \
    FIELD(float, weatherFadeTime, 20.0f)                                                                        \
    FIELD(LightingScheme*, baseScheme, nullptr)                                                                 \
    FIELD(float, baseWind, 0.1f)                                                                                \
    FIELD(orrery::ArrayOf<WeatherType*>*, weathers, orrery::ArrayOf<WeatherType*>::New(0))                      \
    FIELD(LightingScheme*, overlayScheme, nullptr)                                                              \
    FIELD(float, overlayWeight, 0.0f)                                                                           \
    FIELD(orrery::ArrayOf<LightingScheme*>*, extraSchemes, nullptr)                                             \
    FIELD(FenraEngine::Color, flashColorIdle, {})                                                               \
    FIELD(FenraEngine::Color, flashColor, {})                                                                   \
    FIELD(FenraEngine::AnimationCurve*, cloudCoverCurve, nullptr)                                               \
    FIELD(FenraEngine::AnimationCurve*, soundByTimeCurve, nullptr)                                              \
    FIELD(int32_t, currentWeather, 0)                                                                           \
    FIELD(int32_t, previousWeather, 0)                                                                          \
    FIELD(float, weatherTarget, 0.0f)                                                                           \
    FIELD(bool, weatherActive, false)                                                                           \
    FIELD(float, weatherTimer, 0.0f)                                                                            \
    FIELD(int32_t, pendingWeatherCount, -1)                                                                     \
    FIELD(float, totalWeight, 0.0f)                                                                             \
    FIELD(float, lastTotalWeight, 0.0f)                                                                         \
    FIELD(int32_t, weatherCursor, 0)                                                                            \
    /* Moon */                                                                                                  \
    FIELD(bool, celestialEnabled, false)                                                                        \
    FIELD(float, startTime, 63.0f)                                                                              \
    FIELD(int32_t, dayIndex, 0)                                                                                 \
    FIELD(float, phase1, 0.0f)                                                                                  \
    FIELD(float, phase2, 0.0f)                                                                                  \
    FIELD(float, phase3, 0.0f)                                                                                  \
    FIELD(int32_t, cycle1Days, 5)                                                                               \
    FIELD(int32_t, cycle2Length, 12)                                                                            \
    FIELD(int32_t, cycle3Length, 2)                                                                             \
    FIELD(FenraEngine::AnimationCurve*, moonOrbitCurve, nullptr)                                                \
    FIELD(FenraEngine::AnimationCurve*, moonRadiusCurve, nullptr)                                               \
    FIELD(MinMaxRange, moonDistanceRange, MinMaxRange(0.0f, 1200.0f))                                           \
    FIELD(FenraEngine::AnimationCurve*, moonTiltCurve, nullptr)                                                 \
    FIELD(FenraEngine::AnimationCurve*, moonScaleCurve, nullptr)                                                \
    FIELD(float, moonRadiusBase, -800.0f)                                                                       \
    FIELD(float, moonRadiusRange, 100.0f)                                                                       \
    FIELD(MinMaxRange, eclipseDistanceRange, MinMaxRange(200.0f, -120.0f))                                      \
    FIELD(FenraEngine::AnimationCurve*, eclipseCurve, nullptr)                                                  \
    FIELD(FenraEngine::AnimationCurve*, eclipseTimeCurve, nullptr)                                              \
    FIELD(LightingScheme*, eclipseScheme, nullptr)                                                              \
    FIELD(MinMaxRange, coronaDistanceRange, {})                                                                 \
    FIELD(Vector3Range, coronaScale, {})                                                                        \
    FIELD(FenraEngine::AnimationCurve*, coronaCurve, nullptr)                                                   \
    FIELD(FenraEngine::Transform*, coronaRays, nullptr)                                                         \
    FIELD(FenraEngine::Renderer*, corona, nullptr)                                                              \
    FIELD(VertexGradient*, coronaMesh, nullptr)                                                                 \
    FIELD(float, eclipseAmount, 0.0f)                                                                           \
    /* Shooting Stars / Meteor Storms */                                                                        \
    FIELD(FenraEngine::AnimationCurve*, meteorCurve, nullptr)                                                   \
    /* Lightning Strike, Bell Ring */                                                                           \
    FIELD(FenraEngine::AnimationCurve*, eventEase, nullptr)                                                     \
    FIELD(FenraEngine::GameObject*, eventObject, nullptr)                                                       \
    /* Its brightness follows the flash. */                                                                     \
    FIELD(LightningBolt*, bolt, nullptr)                                                                        \
    FIELD(int32_t, comboEventThreshold, 5000)                                                                   \
    FIELD(float, eventCooldown, 0.0f)                                                                           \
    FIELD(float, flashAmount, 0.0f)                                                                             \
    FIELD(FenraEngine::Transform*, sunPivot, nullptr)                                                           \
    FIELD(FenraEngine::Transform*, silhouetteReference, nullptr)                                                \
    FIELD(FenraEngine::Transform*, sun, nullptr)                                                                \
    FIELD(FenraEngine::Transform*, moon, nullptr)                                                               \
    FIELD(FenraEngine::Transform*, moonPivot, nullptr)                                                          \
    FIELD(FenraEngine::Transform*, cameraTransform, nullptr)                                                    \
    FIELD(FenraEngine::Transform*, horizon, nullptr)                                                            \
    FIELD(VertexGradient*, skyMesh, nullptr)                                                                    \
    FIELD(VertexGradient*, sunMesh, nullptr)                                                                    \
    FIELD(VertexGradient*, moonMesh, nullptr)                                                                   \
    FIELD(VertexGradient*, sunGlowMesh, nullptr)                                                                \
    FIELD(VertexGradient*, sunHaloMesh, nullptr)                                                                \
    FIELD(VertexGradient*, nightSkyMesh, nullptr)                                                               \
    FIELD(VertexGradient*, nightSkyFadeMesh, nullptr)                                                           \
    FIELD(VertexGradient*, nightGlowMesh, nullptr)                                                              \
    FIELD(FenraEngine::Light*, sceneLight, nullptr)                                                             \
    FIELD(FenraEngine::Material*, cloudMaterial, nullptr)                                                       \
    FIELD(FenraEngine::Material*, skyHeightMaterial, nullptr)                                                   \
    FIELD(FenraEngine::Material*, skyColorMaterial, nullptr)                                                    \
    FIELD(orrery::ArrayOf<FenraEngine::Material*>*, windMaterials, nullptr)                                     \
    FIELD(FenraEngine::Camera*, mainCamera, nullptr)                                                            \
    FIELD(orrery::List<VertexGradient*>*, tintedMeshes, nullptr)                                                \
    FIELD(orrery::List<FenraEngine::GameObject*>*, nightObjects, orrery::List<FenraEngine::GameObject*>::New()) \
    FIELD(orrery::ArrayOf<VertexGradient*>*, nightMeshesA, orrery::ArrayOf<VertexGradient*>::New(0))            \
    FIELD(orrery::ArrayOf<VertexGradient*>*, nightMeshesB, orrery::ArrayOf<VertexGradient*>::New(0))            \
    FIELD(orrery::ArrayOf<FenraEngine::Material*>*, nightMaterials, nullptr)                                    \
    FIELD(orrery::ArrayOf<FenraEngine::Material*>*, flashMaterials, nullptr)                                    \
    FIELD(FenraEngine::Behaviour*, playBehaviour, nullptr)                                                      \
    /* Audio */                                                                                                 \
    /* The title fade (0 dark .. 1), tweened by the game flow. */                                               \
    FIELD(float, fade, 0.0f)                                                                                    \
    FIELD(int32_t, setting, 0)                                                                                  \
    FIELD(float, cycleValue, 0.0f)
    // Turns the list above into members of this class. Add a field with a default to the list; the
    // members declared below this line are outside it and get no initial value in this header.
    GAME_CONTENT_FIELDS(LightingManager, GAME_LIGHTING_MANAGER_FIELDS)
    // Components
    LightingValues* values;
    FenraEngine::Color lastAmbient, lastSkyBottom, lastFogColor, lastLightColor;
    bool sunriseCounted;
    // A stored flag, separate from IsNightAt, which works out the answer for whatever time it is
    // given and neither reads nor writes this member.
    bool isNight;
    float weatherVolume;
    orrery::StringBuilder* clockText;
    float windNoiseTime;
    float lastSoundParam1, lastSoundParam2;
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
        // The instance is fetched once and tested before timeOfDay is read. The fallback of 0 is
        // also the quarter for times below 25, so a caller cannot tell a missing manager from the
        // first quarter by the result alone.
        LightingManager* lighting = get_Instance();
        return Live(lighting) ? QuarterOf(lighting->timeOfDay) : 0;
    }

    // Only stores the value, with no clamping and no refresh, so the caller keeps it within 0 to 1
    // and the scene changes when a later pass reads it.
    void SetFade(float value) { fade = value; }
    void UpdateWeather();
    void AddTime(float units);
    void SetTime(float time);
    void TweenTimeTo(float target, float seconds);
    // Maps the 0 to 100 clock to 0 to 1, so the default startTime of 63 gives 0.63. Nothing is
    // wrapped here: a time of 130 would give 1.3.
    float GetTimeFraction() { return timeOfDay / 100.0f; }
    // In degrees, one full turn per day with a half-turn offset: time 0 gives 180, 25 gives 270,
    // 50 gives 360 and 75 gives 450. The result is not reduced to below 360, so compare angles
    // only after wrapping them.
    float GetSunAngle() { return GetTimeFraction() * 360.0f + 180.0f; }
    static float TimeUnitsPerGameSecond() { return kTimeUnitsPerGameSecond; }
    // The cycles nest, so their lengths multiply: the defaults give 5 * 12 * 2 = 120 days before
    // the whole calendar repeats. If one length is zero the result is zero, so check it before
    // using it as a divisor.
    int32_t GetCalendarLength() { return cycle1Days * cycle2Length * cycle3Length; }
    float GetMaxWeatherWeight();
    orrery::String* GetClockText();
    // Copies the current quarter into the static block for readers that have no manager. QuarterOf
    // does not wrap, so timeOfDay has to be in range first: 130 would be stored as 3, although the
    // wrapped time 30 belongs to quarter 1.
    void UpdateTimePeriod() { GetStatics().timePeriod = QuarterOf(timeOfDay); }
    void UpdateDayCount();
    void LoadState(bool);
    void SaveState();
    void RestoreState();
    void ResetState();

    // Calling without an argument means a forced refresh, the same one OnValidate runs. The
    // unforced path is reached only by passing false explicitly.
    void Refresh() { Refresh(true); }
    void Refresh(bool force);
    void ApplyColors();
    void ApplySchemeBlend(LightingScheme* scheme, float amount);
    void RefreshWeatherAndSky();
    void ApplyToScene();
    void UpdateSkyObjects();
    void UpdateSilhouetteShade();
    // Night runs across midnight, so the two tests are joined with "or", which needs nightStart to
    // be later than nightEnd. With a start of 80 and an end of 20, times 90, 10 and exactly 20 are
    // night, while 50 and exactly 80 are not. If the start came before the end, every time would
    // count as night.
    bool IsNightAt(float time) { return time > values->nightStart || time <= values->nightEnd; }

    // Ends the running episode or starts the next one in rotation; `immediate` jumps the weights to their targets.
    void AdvanceWeather(bool immediate);
    // Fades every type from index 1 to `intensity` for `index`, 0 for the others.
    void SetWeather(int32_t index, float intensity, float seconds);
    // The weather index arrives boxed as an object beside the tweened value, so one callback can
    // serve every weather type. Because SetWeather begins at index 1, asking it for index 0
    // matches none of the faded types and sends them all to 0.
    void OnWeatherTweenStep(float value, orrery::Object* boxedIndex);
    // Stores the volume as given, without clamping it or updating any sound itself.
    void SetWeatherVolume(float volume) { weatherVolume = volume; }
    void UpdateWeatherSoundParameters();
    void TriggerWeatherEvent(int32_t index);
    // Takes the same pair as OnWeatherTweenStep, a changing value and a boxed index.
    // OnEventComplete gets no index, so whatever it needs to know about the event has to come from
    // the members.
    void OnEventProgress(float value, orrery::Object* boxedIndex);
    void OnEventComplete();
    void OnComboCommitted(bool committed, int32_t multiplier, int32_t total);

private:
    // A null array counts as empty, so loops bounded by this count simply do not run when no
    // weathers are assigned.
    int32_t WeatherCount() const { return weathers != nullptr ? weathers->GetLength() : 0; }
    // Both ends of the range are checked before the array is touched, and a null array fails the
    // second check because its count is 0. With three types, indices -1 and 3 both give null. An
    // empty slot in the array gives null as well, so callers must test the result even for an
    // index in range.
    WeatherType* WeatherAt(int32_t index) const { return index >= 0 && index < WeatherCount() ? (*weathers)[index] : nullptr; }
    // This and the next two steps take the elapsed time as a parameter and are private. Code
    // outside the class steers the weather through public calls such as AdvanceWeather and
    // SetWeather.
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
