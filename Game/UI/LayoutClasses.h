#pragma once

// Registration of the interface's screen-layout classes, listed by the game's assembly.

#include "Game/UI/SafeAreaLayout.h"
#include "Platform/Orrery/Registration.h"

namespace Game::layout_tables
{
inline constexpr auto kInsetOverrideFields = InsetOverride::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kInsetOverrideMethods[] = {ORRERY_CONSTRUCTOR(InsetOverride, Construct)};
inline constexpr auto kSafeAreaLayoutFields = SafeAreaLayout::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSafeAreaLayoutMethods[] = {ORRERY_CONSTRUCTOR(SafeAreaLayout, Construct),
                                                                      ORRERY_METHOD(SafeAreaLayout, GetHorizontalInsetFactor),
                                                                      ORRERY_METHOD(SafeAreaLayout, Update)};
inline constexpr auto kThresholdScalerFields = TouchThresholdScaler::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kThresholdScalerMethods[] = {
    ORRERY_CONSTRUCTOR(TouchThresholdScaler, Construct), ORRERY_METHOD(TouchThresholdScaler, Start)};
}

#define GAME_UI_LAYOUT_CLASSES                                                                                       \
    {.namespaceName = "", .name = "InsetOverride", ORRERY_CLASS(InsetOverride), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = layout_tables::kInsetOverrideFields,  \
     .methods = layout_tables::kInsetOverrideMethods},                                                                  \
        {.namespaceName = "", .name = "SafeAreaLayout", ORRERY_CLASS(SafeAreaLayout),                                \
         .parent = &orrery::ClassOf<Singleton<SafeAreaLayout>>, .fields = layout_tables::kSafeAreaLayoutFields,     \
         .methods = layout_tables::kSafeAreaLayoutMethods},                                                          \
        {.namespaceName = "", .name = "TouchThresholdScaler", ORRERY_CLASS(TouchThresholdScaler),                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = layout_tables::kThresholdScalerFields, \
         .methods = layout_tables::kThresholdScalerMethods}
