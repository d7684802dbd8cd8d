#pragma once

// Registration of the interface's screen-layout classes, listed by the game's assembly.

#include "Game/UI/SafeAreaLayout.h"
#include "Platform/Orrery/Registration.h"

namespace Game::layout_tables
{
inline constexpr orrery::MethodDefinition kSafeAreaLayoutMethods[] = {ORRERY_METHOD(SafeAreaLayout, GetHorizontalInsetFactor)};
}

#define GAME_UI_LAYOUT_CLASSES                                                                                       \
    {.namespaceName = "", .name = "SafeAreaLayout", ORRERY_CLASS(SafeAreaLayout),                                    \
     .parent = &orrery::ClassOf<Singleton<SafeAreaLayout>>, .methods = layout_tables::kSafeAreaLayoutMethods}
