#pragma once

// Registration tables of the camera image effects, listed by the game's assembly.

#include "Game/Presentation/BlurEffect.h"
#include "Platform/Orrery/Registration.h"

namespace Game::image_effect_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPublic;
constexpr uint32_t kRuntimeState = kFieldPublic | kFieldNotSerialized;

inline constexpr orrery::FieldDefinition kBlurRequestFields[] = {ORRERY_FIELD(BlurRequest, owner),
                                                                ORRERY_FIELD(BlurRequest, strength)};
inline constexpr orrery::MethodDefinition kBlurRequestMethods[] = {ORRERY_CONSTRUCTOR(BlurRequest, Construct),
                                                                  ORRERY_METHOD(BlurRequest, IsActive)};
inline constexpr orrery::FieldDefinition kBlurEffectFields[] = {
    ORRERY_FIELD(BlurEffect, baseStrength), ORRERY_FIELD(BlurEffect, requests, kRuntimeState)};
inline constexpr orrery::MethodDefinition kBlurEffectMethods[] = {
    ORRERY_CONSTRUCTOR(BlurEffect, Construct), ORRERY_METHOD(BlurEffect, Awake), ORRERY_METHOD(BlurEffect, GetRequest),
    ORRERY_METHOD(BlurEffect, GetStrength)};
}

#define GAME_IMAGE_EFFECT_CLASSES                                                                                     \
    {.namespaceName = "", .name = "BlurRequest", ORRERY_CLASS(BlurRequest), .parent = &orrery::ClassOf<orrery::Object>, \
     .fields = image_effect_tables::kBlurRequestFields, .methods = image_effect_tables::kBlurRequestMethods},         \
        {.namespaceName = "", .name = "BlurEffect", ORRERY_CLASS(BlurEffect),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = image_effect_tables::kBlurEffectFields, \
         .methods = image_effect_tables::kBlurEffectMethods}
