#pragma once

// Registration tables of the game presentation's classes, listed by the game's assembly.

#include "Game/Presentation/AnimatedLine.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/FollowSpot.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightingScheme.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Presentation/TransformParticlePair.h"
#include "Game/Presentation/VertexGradient.h"
#include "Platform/Orrery/Registration.h"

namespace Game::presentation_tables
{
inline constexpr orrery::FieldDefinition kAnimatedLineFields[] = {
    ORRERY_FIELD(AnimatedLine, width), ORRERY_FIELD(AnimatedLine, widthScale),
    ORRERY_FIELD(AnimatedLine, colorGradient, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kAnimatedLineMethods[] = {
    ORRERY_CONSTRUCTOR(AnimatedLine, Construct), ORRERY_METHOD(AnimatedLine, SetWidthScale),
    ORRERY_METHOD(AnimatedLine, SetColorGradient)};
inline constexpr orrery::FieldDefinition kFollowSpotFields[] = {
    ORRERY_FIELD(FollowSpot, radius), ORRERY_FIELD(FollowSpot, occupant, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kFollowSpotMethods[] = {ORRERY_CONSTRUCTOR(FollowSpot, Construct),
                                                                  ORRERY_METHOD(FollowSpot, OnEnable)};
inline constexpr orrery::FieldDefinition kFollowSpotRegistryFields[] = {
    ORRERY_FIELD(FollowSpotRegistry, spots, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kFollowSpotRegistryMethods[] = {
    ORRERY_CONSTRUCTOR(FollowSpotRegistry, Construct), ORRERY_METHOD(FollowSpotRegistry, Claim)};
inline constexpr orrery::FieldDefinition kQualityProfileFields[] = {
    ORRERY_FIELD(QualityProfile, terrainPointSpacing), ORRERY_FIELD(QualityProfile, simpleTerrainLook),
    ORRERY_FIELD(QualityProfile, allowSilhouettes)};
inline constexpr orrery::FieldDefinition kQualityTierFields[] = {ORRERY_FIELD(QualityTier, tier),
                                                                 ORRERY_FIELD(QualityTier, activeProfile),
                                                                 ORRERY_FIELD(QualityTier, optionalBehaviours)};
inline constexpr orrery::MethodDefinition kQualityTierMethods[] = {
    ORRERY_CONSTRUCTOR(QualityTier, Construct), ORRERY_METHOD(QualityTier, SetOptionalBehavioursEnabled)};
inline constexpr orrery::FieldDefinition kSilhouetteSettingsFields[] = {ORRERY_FIELD(SilhouetteSettings, material),
                                                                        ORRERY_FIELD(SilhouetteSettings, lengthFactor),
                                                                        ORRERY_FIELD(SilhouetteSettings, skew)};
using orrery::kFieldPrivate;
inline constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;
inline constexpr orrery::FieldDefinition kWeatherFields[] = {
    ORRERY_FIELD(WeatherEntry, name), ORRERY_FIELD(WeatherEntry, intensity), ORRERY_FIELD(WeatherEntry, timer)};
inline constexpr orrery::FieldDefinition kLightingFields[] = {
    ORRERY_FIELD(LightingManager, fade), ORRERY_FIELD(LightingManager, timeOfDay),
    ORRERY_FIELD(LightingManager, secondValue), ORRERY_FIELD(LightingManager, setting),
    ORRERY_FIELD(LightingManager, weatherAdvances, kFieldPrivate), ORRERY_FIELD(LightingManager, weatherInterval),
    ORRERY_FIELD(LightingManager, weather), ORRERY_FIELD(LightingManager, runBehaviour),
    ORRERY_FIELD(LightingManager, timeWindowObjects, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(LightingManager, inTimeWindow, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(LightingManager, weatherEnabled), ORRERY_FIELD(LightingManager, weatherActive, kFieldPrivate),
    ORRERY_FIELD(LightingManager, weatherCountdown, kFieldPrivate), ORRERY_FIELD(LightingManager, colorApplies, kFieldPrivate),
    ORRERY_FIELD(LightingManager, blendedScheme, kFieldPrivate), ORRERY_FIELD(LightingManager, schemeBlend, kFieldPrivate),
    ORRERY_FIELD(LightingManager, skyRefreshes, kFieldPrivate), ORRERY_FIELD(LightingManager, refreshes, kFieldPrivate),
    ORRERY_FIELD(LightingManager, cycleValue),
    ORRERY_FIELD(LightingManager, dayCountUpdates, kFieldPrivate), ORRERY_FIELD(LightingManager, stateLoads, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kScreenshotShareFields[] = {ORRERY_FIELD(ScreenshotShare, newBest)};
inline constexpr orrery::MethodDefinition kLightingMethods[] = {
    ORRERY_METHOD(LightingManager, SetFade),
    ORRERY_METHOD_NAMED("Refresh", static_cast<void (LightingManager::*)()>(&LightingManager::Refresh)),
    ORRERY_METHOD_NAMED("Refresh", static_cast<void (LightingManager::*)(bool)>(&LightingManager::Refresh))};
inline constexpr orrery::FieldDefinition kLightingStaticFields[] = {
    ORRERY_STATIC_FIELD(LightingManager::Statics, windStrength, orrery::kFieldPublic | orrery::kFieldStatic)};
inline constexpr orrery::FieldDefinition kTransitionPartFields[] = {
    ORRERY_FIELD(ScreenTransitionPart, name),    ORRERY_FIELD(ScreenTransitionPart, kind),
    ORRERY_FIELD(ScreenTransitionPart, enabled), ORRERY_FIELD(ScreenTransitionPart, startTime),
    ORRERY_FIELD(ScreenTransitionPart, endTime), ORRERY_FIELD(ScreenTransitionPart, ease),
    ORRERY_FIELD(ScreenTransitionPart, target),  ORRERY_FIELD(ScreenTransitionPart, from),
    ORRERY_FIELD(ScreenTransitionPart, to)};
inline constexpr orrery::FieldDefinition kTransitionFields[] = {
    ORRERY_FIELD(ScreenTransition, onComplete, kFieldPrivate), ORRERY_FIELD(ScreenTransition, parts),
    ORRERY_FIELD(ScreenTransition, running, kFieldPrivate), ORRERY_FIELD(ScreenTransition, progress, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kTransitionMethods[] = {ORRERY_METHOD(ScreenTransition, Update)};
inline constexpr orrery::FieldDefinition kEffectPlayerFields[] = {
    ORRERY_FIELD(EffectPlayer, playing),
    ORRERY_FIELD(EffectPlayer, startScale, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(EffectPlayer, endScale, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(EffectPlayer, startAlpha, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(EffectPlayer, endAlpha, orrery::kFieldPublic | orrery::kFieldNotSerialized),
    ORRERY_FIELD(EffectPlayer, duration, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kEffectPlayerMethods[] = {ORRERY_METHOD(EffectPlayer, Play),
                                                                   ORRERY_METHOD(EffectPlayer, PlayScaled),
                                                                   ORRERY_METHOD(EffectPlayer, PlayOnce)};
inline constexpr orrery::FieldDefinition kVertexGradientFields[] = {ORRERY_FIELD(VertexGradient, colors),
                                                                    ORRERY_FIELD(VertexGradient, workingMesh),
                                                                    ORRERY_FIELD(VertexGradient, alphaMultiplier),
                                                                    ORRERY_FIELD(VertexGradient, blend, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kVertexGradientMethods[] = {ORRERY_METHOD(VertexGradient, Apply),
                                                                      ORRERY_METHOD(VertexGradient, SetAlphaMultiplier)};
}

namespace Game::presentation_tables
{
inline constexpr orrery::MethodDefinition kParticlePairMethods[] = {ORRERY_METHOD(TransformParticlePair, Place)};
}

#define GAME_PRESENTATION_CLASSES                                                                                    \
    {.namespaceName = "", .name = "TransformParticlePair", ORRERY_CLASS(TransformParticlePair),                      \
     .parent = &orrery::ClassOf<Singleton<TransformParticlePair>>, .methods = presentation_tables::kParticlePairMethods}, \
    {.namespaceName = "", .name = "QualityProfile", ORRERY_CLASS(QualityProfile),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,  \
     .fields = presentation_tables::kQualityProfileFields},                                                          \
        {.namespaceName = "", .name = "QualityTier", ORRERY_CLASS(QualityTier),                                      \
         .parent = &orrery::ClassOf<Singleton<QualityTier>>, .fields = presentation_tables::kQualityTierFields,      \
         .methods = presentation_tables::kQualityTierMethods},                                                        \
        {.namespaceName = "", .name = "SilhouetteSettings", ORRERY_CLASS(SilhouetteSettings),                        \
         .parent = &orrery::ClassOf<Singleton<SilhouetteSettings>>,                                                  \
         .fields = presentation_tables::kSilhouetteSettingsFields},                                                  \
        {.namespaceName = "", .name = "WeatherEntry", ORRERY_CLASS(WeatherEntry), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = presentation_tables::kSerializableClass, .fields = presentation_tables::kWeatherFields},  \
        {.namespaceName = "", .name = "LightingScheme", ORRERY_CLASS(LightingScheme),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>},                                                 \
        {.namespaceName = "", .name = "LightingManager", ORRERY_CLASS(LightingManager),                              \
         .parent = &orrery::ClassOf<Singleton<LightingManager>>, .fields = presentation_tables::kLightingFields,     \
         .methods = presentation_tables::kLightingMethods, .staticSize = sizeof(LightingManager::Statics),          \
         .staticFields = presentation_tables::kLightingStaticFields},                                                \
        {.namespaceName = "", .name = "ScreenTransitionPart", ORRERY_CLASS(ScreenTransitionPart),                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = presentation_tables::kSerializableClass,      \
         .fields = presentation_tables::kTransitionPartFields},                                                      \
        {.namespaceName = "", .name = "ScreenTransition", ORRERY_CLASS(ScreenTransition),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kTransitionFields, \
         .methods = presentation_tables::kTransitionMethods},                                                        \
        {.namespaceName = "", .name = "EffectPlayer", ORRERY_CLASS(EffectPlayer),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kEffectPlayerFields, \
         .methods = presentation_tables::kEffectPlayerMethods},                                                      \
    {                                                                                                                \
        .namespaceName = "", .name = "VertexGradient", ORRERY_CLASS(VertexGradient),                                 \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kVertexGradientFields, \
        .methods = presentation_tables::kVertexGradientMethods                                                       \
    },                                                                                                               \
    {.namespaceName = "", .name = "AnimatedLine", ORRERY_CLASS(AnimatedLine),                                        \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kAnimatedLineFields,   \
     .methods = presentation_tables::kAnimatedLineMethods},                                                          \
    {.namespaceName = "", .name = "FollowSpot", ORRERY_CLASS(FollowSpot),                                            \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = presentation_tables::kFollowSpotFields,     \
     .methods = presentation_tables::kFollowSpotMethods},                                                            \
    {.namespaceName = "", .name = "FollowSpotRegistry", ORRERY_CLASS(FollowSpotRegistry),                            \
     .parent = &orrery::ClassOf<Singleton<FollowSpotRegistry>>, .fields = presentation_tables::kFollowSpotRegistryFields, \
     .methods = presentation_tables::kFollowSpotRegistryMethods}, \
    {.namespaceName = "", .name = "ScreenshotShare", ORRERY_CLASS(ScreenshotShare),                                  \
        .parent = &orrery::ClassOf<Singleton<ScreenshotShare>>, .fields = presentation_tables::kScreenshotShareFields}
