#pragma once

// Registration tables of the screen transitions' helpers, the quality-gated
// objects, the speed debug panel and the small effect components, listed by
// the game's assembly.

#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/QualityGatedObjects.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Presentation/SeededEffect.h"
#include "Platform/Orrery/Registration.h"

namespace Game::transition_tables
{
inline constexpr orrery::MethodDefinition kFinishedHandlerMethods[] = {ORRERY_METHOD(TransitionFinishedHandler, Invoke)};
inline constexpr orrery::FieldDefinition kScaledTargetFields[] = {ORRERY_FIELD(ScaledTextureTarget, material),
                                                                  ORRERY_FIELD(ScaledTextureTarget, useDefaultProperty),
                                                                  ORRERY_FIELD(ScaledTextureTarget, propertyName)};
inline constexpr orrery::FieldDefinition kScaledSetFields[] = {
    ORRERY_FIELD(ScaledTextureSet, name), ORRERY_FIELD(ScaledTextureSet, targets), ORRERY_FIELD(ScaledTextureSet, current)};
inline constexpr orrery::FieldDefinition kOptionalObjectFields[] = {
    ORRERY_FIELD(QualityOptionalObject, cachedObject, orrery::kFieldPrivate),
    ORRERY_FIELD(QualityOptionalObject, qualityTier, orrery::kFieldPrivate)};
inline constexpr orrery::MethodDefinition kOptionalObjectMethods[] = {ORRERY_METHOD(QualityOptionalObject, Awake),
                                                                      ORRERY_METHOD(QualityOptionalObject, OnEnable),
                                                                      ORRERY_METHOD(QualityOptionalObject, OnDestroy)};
inline constexpr orrery::FieldDefinition kSpeedWidgetsFields[] = {
    ORRERY_FIELD(SpeedDebugWidgets, root),      ORRERY_FIELD(SpeedDebugWidgets, valueBar),
    ORRERY_FIELD(SpeedDebugWidgets, speedBar),  ORRERY_FIELD(SpeedDebugWidgets, modeBar),
    ORRERY_FIELD(SpeedDebugWidgets, modeLabel), ORRERY_FIELD(SpeedDebugWidgets, valueLabel),
    ORRERY_FIELD(SpeedDebugWidgets, minLabel),  ORRERY_FIELD(SpeedDebugWidgets, maxLabel)};
inline constexpr orrery::FieldDefinition kSpeedPanelFields[] = {
    ORRERY_FIELD(SpeedDebugPanel, widgets),     ORRERY_FIELD(SpeedDebugPanel, shownValue, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, shownBar, orrery::kFieldPrivate), ORRERY_FIELD(SpeedDebugPanel, sampleTimer, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, player, orrery::kFieldPrivate), ORRERY_FIELD(SpeedDebugPanel, target, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, lastPosition, orrery::kFieldPrivate)};
inline constexpr orrery::MethodDefinition kSpeedPanelMethods[] = {
    ORRERY_METHOD(SpeedDebugPanel, Start), ORRERY_METHOD(SpeedDebugPanel, OnEnable), ORRERY_METHOD(SpeedDebugPanel, OnDisable),
    ORRERY_METHOD(SpeedDebugPanel, Update), ORRERY_METHOD(SpeedDebugPanel, OnSceneLoaded)};
inline constexpr orrery::FieldDefinition kBlurRequestFields[] = {
    ORRERY_FIELD(BlurRequest, owner), ORRERY_FIELD(BlurRequest, active), ORRERY_FIELD(BlurRequest, strength)};
inline constexpr orrery::FieldDefinition kSeededEffectFields[] = {
    ORRERY_FIELD(SeededEffect, shown, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kSeededEffectMethods[] = {ORRERY_METHOD(SeededEffect, Play),
                                                                    ORRERY_METHOD(SeededEffect, Hide)};
}

#define GAME_TRANSITION_CLASSES                                                                                      \
    {.namespaceName = "", .name = "TransitionFinishedHandler", ORRERY_CLASS(TransitionFinishedHandler),              \
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
     .methods = transition_tables::kFinishedHandlerMethods},                                                         \
        {.namespaceName = "", .name = "ScreenTransitionAnchor", ORRERY_CLASS(ScreenTransitionAnchor),                \
         .parent = &orrery::ClassOf<Singleton<ScreenTransitionAnchor>>},                                             \
        {.namespaceName = "", .name = "ScaledTextureTarget", ORRERY_CLASS(ScaledTextureTarget),                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = transition_tables::kScaledTargetFields},                                                          \
        {.namespaceName = "", .name = "ScaledTextureSet", ORRERY_CLASS(ScaledTextureSet),                            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = transition_tables::kScaledSetFields},                                                             \
        {.namespaceName = "", .name = "QualityOptionalObject", ORRERY_CLASS(QualityOptionalObject),                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kOptionalObjectFields, \
         .methods = transition_tables::kOptionalObjectMethods},                                                      \
        {.namespaceName = "", .name = "SpeedDebugWidgets", ORRERY_CLASS(SpeedDebugWidgets),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = transition_tables::kSpeedWidgetsFields},                                                          \
        {.namespaceName = "", .name = "SpeedDebugPanel", ORRERY_CLASS(SpeedDebugPanel),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kSpeedPanelFields,  \
         .methods = transition_tables::kSpeedPanelMethods},                                                          \
        {.namespaceName = "", .name = "BlurRequest", ORRERY_CLASS(BlurRequest), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = transition_tables::kBlurRequestFields}, \
    {                                                                                                                \
        .namespaceName = "", .name = "SeededEffect", ORRERY_CLASS(SeededEffect),                                     \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kSeededEffectFields, \
        .methods = transition_tables::kSeededEffectMethods                                                           \
    }
