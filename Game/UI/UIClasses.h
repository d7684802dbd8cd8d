#pragma once

// Registration tables of the menus' and HUD's classes, listed by the game's assembly.

#include "Game/UI/PopupPage.h"
#include "Platform/Orrery/Registration.h"

namespace Game::ui_tables
{
inline constexpr orrery::MethodDefinition kPopupPageMethods[] = {ORRERY_METHOD(PopupPage, Open)};
}

#define GAME_UI_CLASSES                                                                                              \
    {                                                                                                                \
        .namespaceName = "", .name = "PopupPage", ORRERY_CLASS(PopupPage),                                           \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = ui_tables::kPopupPageMethods            \
    }
