#pragma once

// Registration tables of the lighting: the manager, its schemes and values, and the state carried across scenes.

#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/LightingScheme.h"
#include "Game/Presentation/PooledParticles.h"
#include "Platform/Orrery/Registration.h"

namespace Game::lighting_tables
{
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;
inline constexpr orrery::FieldDefinition kSchemeFields[] = {
    ORRERY_FIELD(LightingScheme, blendMode),
    ORRERY_FIELD(LightingScheme, weight),
    ORRERY_FIELD(LightingScheme, blendCurve),
    ORRERY_FIELD(LightingScheme, blendScalars),
    ORRERY_FIELD(LightingScheme, silhouetteGradient),
    ORRERY_FIELD(LightingScheme, ambientGradient),
    ORRERY_FIELD(LightingScheme, fogGradient),
    ORRERY_FIELD(LightingScheme, fogDensityCurve),
    ORRERY_FIELD(LightingScheme, fogShaderGradient),
    ORRERY_FIELD(LightingScheme, fogShaderCurve3),
    ORRERY_FIELD(LightingScheme, fogShaderCurve1),
    ORRERY_FIELD(LightingScheme, fogShaderCurve2),
    ORRERY_FIELD(LightingScheme, skyTopGradient),
    ORRERY_FIELD(LightingScheme, skyMiddleGradient),
    ORRERY_FIELD(LightingScheme, skyBottomGradient),
    ORRERY_FIELD(LightingScheme, sunTopGradient),
    ORRERY_FIELD(LightingScheme, sunBottomGradient),
    ORRERY_FIELD(LightingScheme, sunGlowGradient),
    ORRERY_FIELD(LightingScheme, sunHaloGradient),
    ORRERY_FIELD(LightingScheme, moonGradient),
    ORRERY_FIELD(LightingScheme, lightGradient),
    ORRERY_FIELD(LightingScheme, nightShaderCurve),
    ORRERY_FIELD(LightingScheme, nightGlowGradient),
    ORRERY_FIELD(LightingScheme, nightSkyGradient),
    ORRERY_FIELD(LightingScheme, nightSkyAlphaCurve),
    ORRERY_FIELD(LightingScheme, skyHeightCurve1),
    ORRERY_FIELD(LightingScheme, skyHeightCurve2),
    ORRERY_FIELD(LightingScheme, skyMaterialGradient),
    ORRERY_FIELD(LightingScheme, cloudFactorCurve),
    ORRERY_FIELD(LightingScheme, tintGradient),
    ORRERY_FIELD(LightingScheme, nightLightColor),
    ORRERY_FIELD(LightingScheme, nightGlowColor),
    ORRERY_FIELD(LightingScheme, nightStart),
    ORRERY_FIELD(LightingScheme, nightEnd),
    ORRERY_FIELD(LightingScheme, result, kRuntime)};
inline constexpr orrery::MethodDefinition kSchemeMethods[] = {ORRERY_CONSTRUCTOR(LightingScheme, Construct),
                                                          ORRERY_METHOD(LightingScheme, Evaluate)};
#define GAME_LIGHTING_VALUE_FIELD(name) ORRERY_FIELD(LightingValues, name),
inline constexpr orrery::FieldDefinition kValuesFields[] = {
    ORRERY_FIELD(LightingValues, blendScalars), GAME_LIGHTING_CHANNELS(GAME_LIGHTING_VALUE_FIELD, GAME_LIGHTING_VALUE_FIELD)};
#undef GAME_LIGHTING_VALUE_FIELD
inline constexpr orrery::MethodDefinition kValuesMethods[] = {ORRERY_METHOD(LightingValues, Blend)};
inline constexpr orrery::FieldDefinition kSaveStateFields[] = {
    ORRERY_FIELD(LightingSaveState, time),
    ORRERY_FIELD(LightingSaveState, speed),
    ORRERY_FIELD(LightingSaveState, weights),
    ORRERY_FIELD(LightingSaveState, valid),
    ORRERY_FIELD(LightingSaveState, phase1),
    ORRERY_FIELD(LightingSaveState, phase2),
    ORRERY_FIELD(LightingSaveState, phase3),
    ORRERY_FIELD(LightingSaveState, weatherTimer),
    ORRERY_FIELD(LightingSaveState, currentWeather),
    ORRERY_FIELD(LightingSaveState, previousWeather),
    ORRERY_FIELD(LightingSaveState, weatherCursor),
    ORRERY_FIELD(LightingSaveState, weatherTarget),
    ORRERY_FIELD(LightingSaveState, weatherEnabled),
    ORRERY_FIELD(LightingSaveState, weatherActive)};
inline constexpr orrery::FieldDefinition kManagerFields[] = {
    ORRERY_FIELD(LightingManager, sunDirection),
    ORRERY_FIELD(LightingManager, timeOfDay),
    ORRERY_FIELD(LightingManager, timeSpeed),
    ORRERY_FIELD(LightingManager, skyRefreshInterval),
    ORRERY_FIELD(LightingManager, useSpeedCurve),
    ORRERY_FIELD(LightingManager, speedCurve),
    ORRERY_FIELD(LightingManager, sunHeightFromCurve),
    ORRERY_FIELD(LightingManager, sunHeightCurve),
    ORRERY_FIELD(LightingManager, sunriseScoreEvent),
    ORRERY_FIELD(LightingManager, lastRefreshTime),
    ORRERY_FIELD(LightingManager, secondsSinceSkyRefresh),
    ORRERY_FIELD(LightingManager, weatherEnabled),
    ORRERY_FIELD(LightingManager, clearDuration),
    ORRERY_FIELD(LightingManager, weatherDuration),
    ORRERY_FIELD(LightingManager, weatherIntensity),
    ORRERY_FIELD(LightingManager, weatherFadeTime),
    ORRERY_FIELD(LightingManager, baseScheme),
    ORRERY_FIELD(LightingManager, baseWind),
    ORRERY_FIELD(LightingManager, weathers),
    ORRERY_FIELD(LightingManager, overlayScheme),
    ORRERY_FIELD(LightingManager, overlayWeight),
    ORRERY_FIELD(LightingManager, extraSchemes),
    ORRERY_FIELD(LightingManager, flashColorIdle),
    ORRERY_FIELD(LightingManager, flashColor),
    ORRERY_FIELD(LightingManager, cloudCoverCurve),
    ORRERY_FIELD(LightingManager, soundByTimeCurve),
    ORRERY_FIELD(LightingManager, currentWeather),
    ORRERY_FIELD(LightingManager, previousWeather),
    ORRERY_FIELD(LightingManager, weatherTarget),
    ORRERY_FIELD(LightingManager, weatherActive),
    ORRERY_FIELD(LightingManager, weatherTimer),
    ORRERY_FIELD(LightingManager, pendingWeatherCount),
    ORRERY_FIELD(LightingManager, totalWeight),
    ORRERY_FIELD(LightingManager, lastTotalWeight),
    ORRERY_FIELD(LightingManager, weatherCursor),
    ORRERY_FIELD(LightingManager, celestialEnabled),
    ORRERY_FIELD(LightingManager, startTime),
    ORRERY_FIELD(LightingManager, dayIndex),
    ORRERY_FIELD(LightingManager, phase1),
    ORRERY_FIELD(LightingManager, phase2),
    ORRERY_FIELD(LightingManager, phase3),
    ORRERY_FIELD(LightingManager, cycle1Days),
    ORRERY_FIELD(LightingManager, cycle2Length),
    ORRERY_FIELD(LightingManager, cycle3Length),
    ORRERY_FIELD(LightingManager, moonOrbitCurve),
    ORRERY_FIELD(LightingManager, moonRadiusCurve),
    ORRERY_FIELD(LightingManager, moonDistanceRange),
    ORRERY_FIELD(LightingManager, moonTiltCurve),
    ORRERY_FIELD(LightingManager, moonScaleCurve),
    ORRERY_FIELD(LightingManager, moonRadiusBase),
    ORRERY_FIELD(LightingManager, moonRadiusRange),
    ORRERY_FIELD(LightingManager, eclipseDistanceRange),
    ORRERY_FIELD(LightingManager, eclipseCurve),
    ORRERY_FIELD(LightingManager, eclipseTimeCurve),
    ORRERY_FIELD(LightingManager, eclipseScheme),
    ORRERY_FIELD(LightingManager, coronaDistanceRange),
    ORRERY_FIELD(LightingManager, coronaScale),
    ORRERY_FIELD(LightingManager, coronaCurve),
    ORRERY_FIELD(LightingManager, coronaRays),
    ORRERY_FIELD(LightingManager, corona),
    ORRERY_FIELD(LightingManager, coronaMesh),
    ORRERY_FIELD(LightingManager, eclipseAmount),
    ORRERY_FIELD(LightingManager, meteorCurve),
    ORRERY_FIELD(LightingManager, eventEase),
    ORRERY_FIELD(LightingManager, eventObject),
    ORRERY_FIELD(LightingManager, bolt),
    ORRERY_FIELD(LightingManager, comboEventThreshold),
    ORRERY_FIELD(LightingManager, eventCooldown),
    ORRERY_FIELD(LightingManager, flashAmount),
    ORRERY_FIELD(LightingManager, values, kRuntime),
    ORRERY_FIELD(LightingManager, lastAmbient, kRuntime),
    ORRERY_FIELD(LightingManager, lastSkyBottom, kRuntime),
    ORRERY_FIELD(LightingManager, lastFogColor, kRuntime),
    ORRERY_FIELD(LightingManager, lastLightColor, kRuntime),
    ORRERY_FIELD(LightingManager, sunriseCounted, kRuntime),
    ORRERY_FIELD(LightingManager, isNight, kRuntime),
    ORRERY_FIELD(LightingManager, weatherVolume, kRuntime),
    ORRERY_FIELD(LightingManager, sunPivot),
    ORRERY_FIELD(LightingManager, silhouetteReference),
    ORRERY_FIELD(LightingManager, sun),
    ORRERY_FIELD(LightingManager, moon),
    ORRERY_FIELD(LightingManager, moonPivot),
    ORRERY_FIELD(LightingManager, cameraTransform),
    ORRERY_FIELD(LightingManager, horizon),
    ORRERY_FIELD(LightingManager, skyMesh),
    ORRERY_FIELD(LightingManager, sunMesh),
    ORRERY_FIELD(LightingManager, moonMesh),
    ORRERY_FIELD(LightingManager, sunGlowMesh),
    ORRERY_FIELD(LightingManager, sunHaloMesh),
    ORRERY_FIELD(LightingManager, nightSkyMesh),
    ORRERY_FIELD(LightingManager, nightSkyFadeMesh),
    ORRERY_FIELD(LightingManager, nightGlowMesh),
    ORRERY_FIELD(LightingManager, sceneLight),
    ORRERY_FIELD(LightingManager, cloudMaterial),
    ORRERY_FIELD(LightingManager, skyHeightMaterial),
    ORRERY_FIELD(LightingManager, skyColorMaterial),
    ORRERY_FIELD(LightingManager, windMaterials),
    ORRERY_FIELD(LightingManager, mainCamera),
    ORRERY_FIELD(LightingManager, tintedMeshes),
    ORRERY_FIELD(LightingManager, nightObjects),
    ORRERY_FIELD(LightingManager, nightMeshesA),
    ORRERY_FIELD(LightingManager, nightMeshesB),
    ORRERY_FIELD(LightingManager, nightMaterials),
    ORRERY_FIELD(LightingManager, flashMaterials),
    ORRERY_FIELD(LightingManager, playBehaviour),
    ORRERY_FIELD(LightingManager, clockText, kRuntime),
    ORRERY_FIELD(LightingManager, windNoiseTime, kRuntime),
    ORRERY_FIELD(LightingManager, lastSoundParam1, kRuntime),
    ORRERY_FIELD(LightingManager, lastSoundParam2, kRuntime),
    ORRERY_FIELD(LightingManager, fade),
    ORRERY_FIELD(LightingManager, setting),
    ORRERY_FIELD(LightingManager, cycleValue),
    ORRERY_FIELD(LightingManager, weatherAdvances, orrery::kFieldPrivate),
    ORRERY_FIELD(LightingManager, blendedScheme, orrery::kFieldPrivate),
    ORRERY_FIELD(LightingManager, schemeBlend, orrery::kFieldPrivate)};
inline constexpr orrery::FieldDefinition kManagerStatics[] = {
    ORRERY_STATIC_FIELD(LightingManager::Statics, savedState, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, windStrength, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, windGust, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, timePeriod, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, dayLoaded, orrery::kFieldPublic | orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kManagerMethods[] = {
    ORRERY_CONSTRUCTOR(LightingManager, Construct), ORRERY_METHOD(LightingManager, OnEnable),
    ORRERY_METHOD(LightingManager, Start), ORRERY_METHOD(LightingManager, Update),
    ORRERY_METHOD(LightingManager, OnDestroy), ORRERY_METHOD(LightingManager, OnValidate),
    ORRERY_METHOD(LightingManager, SetFade), ORRERY_METHOD(LightingManager, SetTime),
    ORRERY_METHOD(LightingManager, AddTime), ORRERY_METHOD(LightingManager, TweenTimeTo),
    ORRERY_METHOD(LightingManager, GetClockText), ORRERY_METHOD(LightingManager, UpdateDayCount),
    ORRERY_METHOD(LightingManager, LoadState), ORRERY_METHOD(LightingManager, ApplyColors),
    ORRERY_METHOD(LightingManager, ApplySchemeBlend), ORRERY_METHOD(LightingManager, RefreshWeatherAndSky),
    ORRERY_METHOD(LightingManager, AdvanceWeather), ORRERY_METHOD(LightingManager, SetWeatherVolume),
    ORRERY_METHOD(LightingManager, OnDisable), ORRERY_METHOD(LightingManager, SetWeather),
    ORRERY_METHOD(LightingManager, OnWeatherTweenStep), ORRERY_METHOD(LightingManager, TriggerWeatherEvent),
    ORRERY_METHOD(LightingManager, OnEventProgress), ORRERY_METHOD(LightingManager, OnEventComplete),
    ORRERY_METHOD(LightingManager, OnComboCommitted), ORRERY_METHOD(LightingManager, UpdateWeatherSoundParameters),
    ORRERY_METHOD_NAMED("Refresh", static_cast<void (LightingManager::*)()>(&LightingManager::Refresh)),
    ORRERY_METHOD_NAMED("Refresh", static_cast<void (LightingManager::*)(bool)>(&LightingManager::Refresh))};

inline constexpr orrery::FieldDefinition kPooledParticlesFields[] = {
    ORRERY_FIELD(PooledParticles, state),           ORRERY_FIELD(PooledParticles, intensity),
    ORRERY_FIELD(PooledParticles, rateScale),       ORRERY_FIELD(PooledParticles, useRateCurve),
    ORRERY_FIELD(PooledParticles, rateCurve),       ORRERY_FIELD(PooledParticles, scaleStartSpeed),
    ORRERY_FIELD(PooledParticles, startSpeedRange), ORRERY_FIELD(PooledParticles, layout),
    ORRERY_FIELD(PooledParticles, viewMargin),      ORRERY_FIELD(PooledParticles, recentreOffset),
    ORRERY_FIELD(PooledParticles, cullCells),       ORRERY_FIELD(PooledParticles, particleLifetime)};
inline constexpr orrery::MethodDefinition kPooledParticlesMethods[] = {
    ORRERY_CONSTRUCTOR(PooledParticles, Construct), ORRERY_METHOD(PooledParticles, Start),
    ORRERY_METHOD(PooledParticles, Update),         ORRERY_METHOD(PooledParticles, StopAll),
    ORRERY_METHOD(PooledParticles, ClearAll),       ORRERY_METHOD(PooledParticles, PlayAll),
    ORRERY_METHOD(PooledParticles, Restart),        ORRERY_METHOD(PooledParticles, Deactivate)};
}

#define GAME_LIGHTING_CLASSES                                                                                        \
    {.namespaceName = "", .name = "LightingValues", ORRERY_CLASS(LightingValues),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = lighting_tables::kRecord,                         \
     .fields = lighting_tables::kValuesFields, .methods = lighting_tables::kValuesMethods},                          \
        {.namespaceName = "", .name = "LightingScheme", ORRERY_CLASS(LightingScheme),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = lighting_tables::kSchemeFields,        \
         .methods = lighting_tables::kSchemeMethods},                                                                \
        {.namespaceName = "", .name = "LightingSaveState", ORRERY_CLASS(LightingSaveState),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = lighting_tables::kSaveStateFields},                   \
        {.namespaceName = "", .name = "LightingManager", ORRERY_CLASS(LightingManager),                              \
         .parent = &orrery::ClassOf<Singleton<LightingManager>>, .fields = lighting_tables::kManagerFields,          \
         .methods = lighting_tables::kManagerMethods, .staticSize = sizeof(LightingManager::Statics),               \
         .staticFields = lighting_tables::kManagerStatics},                                                         \
        {.namespaceName = "", .name = "PooledParticles", ORRERY_CLASS(PooledParticles),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = lighting_tables::kPooledParticlesFields, \
         .methods = lighting_tables::kPooledParticlesMethods}
