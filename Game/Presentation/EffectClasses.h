#pragma once

// Registration tables of the obstacles' effect classes, listed by the game's assembly.

#include "Game/Presentation/EffectGroup.h"
#include "Platform/Orrery/Registration.h"

namespace Game::effect_tables
{
inline constexpr orrery::FieldDefinition kEffectGroupFields[] = {
    ORRERY_FIELD(EffectGroup, grindReactionEnabled),   ORRERY_FIELD(EffectGroup, crashReactionEnabled),
    ORRERY_FIELD(EffectGroup, landingReactionEnabled), ORRERY_FIELD(EffectGroup, armed, orrery::kFieldPrivate),
    ORRERY_FIELD(EffectGroup, labelText),              ORRERY_FIELD(EffectGroup, bounceSpeedMultiplier),
    ORRERY_FIELD(EffectGroup, bounceExtraSpeed),       ORRERY_FIELD(EffectGroup, bounceFactors)};
inline constexpr orrery::MethodDefinition kEffectGroupMethods[] = {
    ORRERY_CONSTRUCTOR(EffectGroup, Construct), ORRERY_METHOD(EffectGroup, PlayCrash),
    ORRERY_METHOD(EffectGroup, PlayLanding), ORRERY_METHOD(EffectGroup, PlayGrind)};
}

#define GAME_EFFECT_CLASSES                                                                                          \
    {.namespaceName = "", .name = "EffectGroup", ORRERY_CLASS(EffectGroup),                                          \
     .parent = &orrery::ClassOf<ResettableBehaviour>, .fields = effect_tables::kEffectGroupFields,                   \
     .methods = effect_tables::kEffectGroupMethods}
