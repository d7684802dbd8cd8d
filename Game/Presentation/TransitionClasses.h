#pragma once

// Registration tables of the screen transitions' helpers, the quality-gated
// objects, the speed debug panel and the small effect components, listed by
// the game's assembly.

#include "Game/Presentation/BlurEffect.h"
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
        {.namespaceName = "", .name = "BlurRequest", ORRERY_CLASS(BlurRequest), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = transition_tables::kBlurRequestFields}, \
    {                                                                                                                \
        .namespaceName = "", .name = "SeededEffect", ORRERY_CLASS(SeededEffect),                                     \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kSeededEffectFields, \
        .methods = transition_tables::kSeededEffectMethods                                                           \
    }
