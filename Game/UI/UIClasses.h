#pragma once

// Registration tables of the menus' and HUD's classes, listed by the game's assembly.

#include "Game/UI/DistanceSpacingScaler.h"
#include "Game/UI/Localization.h"
#include "Game/UI/PopupPage.h"
#include "Game/UI/UIPages.h"
#include "Platform/Orrery/Registration.h"

namespace Game::ui_tables
{
using orrery::kFieldPrivate;
inline constexpr orrery::FieldDefinition kStatePageFields[] = {
    ORRERY_FIELD(StatePage, stateId), ORRERY_FIELD(StatePage, pageDelay), ORRERY_FIELD(StatePage, shown, kFieldPrivate),
    ORRERY_FIELD(StatePage, lastDuration, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kStatePageMethods[] = {ORRERY_METHOD(StatePage, Start)};
inline constexpr orrery::FieldDefinition kPagesFields[] = {
    ORRERY_FIELD(UIPages, transitionPage), ORRERY_FIELD(UIPages, inputBlockers, kFieldPrivate),
    ORRERY_FIELD(UIPages, multiTouch, kFieldPrivate), ORRERY_FIELD(UIPages, transitionShown, kFieldPrivate),
    ORRERY_FIELD(UIPages, transitionDuration, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kPagesMethods[] = {ORRERY_CONSTRUCTOR(UIPages, Construct)};
inline constexpr orrery::FieldDefinition kHudFields[] = {
    ORRERY_FIELD(GameHUD, skipPause), ORRERY_FIELD(GameHUD, resumeRuns, kFieldPrivate),
    ORRERY_FIELD(GameHUD, routineStops, kFieldPrivate), ORRERY_FIELD(GameHUD, messageText)};
inline constexpr orrery::FieldDefinition kPopupFields[] = {ORRERY_FIELD(ModeUnlockPopups, flushes, kFieldPrivate),
                                                          ORRERY_FIELD(ModeUnlockPopups, shows, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kMenuPagesFields[] = {ORRERY_FIELD(MenuPages, characterRefreshes, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kZenIntroFields[] = {ORRERY_FIELD(ZenIntro, plays, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kFadeTargetFields[] = {ORRERY_FIELD(FadeTarget, color)};
inline constexpr orrery::FieldDefinition kWindowStackFields[] = {ORRERY_FIELD(UIWindowStack, openWindows)};
inline constexpr orrery::MethodDefinition kPopupPageMethods[] = {ORRERY_METHOD(PopupPage, Open)};
inline constexpr orrery::FieldDefinition kLocalizationStaticFields[] = {
    ORRERY_STATIC_FIELD(Localization::Statics, overrides, kFieldPrivate | orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kLocalizationMethods[] = {ORRERY_METHOD(Localization, Get)};
inline constexpr orrery::FieldDefinition kSpacingScalerFields[] = {
    ORRERY_FIELD(DistanceSpacingScaler, start), ORRERY_FIELD(DistanceSpacingScaler, end),
    ORRERY_FIELD(DistanceSpacingScaler, distance)};
inline constexpr orrery::MethodDefinition kSpacingScalerMethods[] = {ORRERY_METHOD(DistanceSpacingScaler, GetSpacingAt)};
}

#define GAME_UI_CLASSES                                                                                              \
    {.namespaceName = "", .name = "DistanceSpacingScaler", ORRERY_CLASS(DistanceSpacingScaler),                      \
     .parent = &orrery::ClassOf<Singleton<DistanceSpacingScaler>>, .fields = ui_tables::kSpacingScalerFields,        \
     .methods = ui_tables::kSpacingScalerMethods},                                                                   \
    {.namespaceName = "", .name = "Localization", ORRERY_CLASS(Localization), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed,                            \
     .methods = ui_tables::kLocalizationMethods, .staticSize = sizeof(Localization::Statics),                        \
     .staticFields = ui_tables::kLocalizationStaticFields},                                                          \
    {.namespaceName = "", .name = "StatePage", ORRERY_CLASS(StatePage),                                              \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ui_tables::kStatePageFields,                \
     .methods = ui_tables::kStatePageMethods},                                                                       \
        {.namespaceName = "", .name = "UIPages", ORRERY_CLASS(UIPages), .parent = &orrery::ClassOf<Singleton<UIPages>>, \
         .fields = ui_tables::kPagesFields, .methods = ui_tables::kPagesMethods},                                    \
        {.namespaceName = "", .name = "GameHUD", ORRERY_CLASS(GameHUD), .parent = &orrery::ClassOf<Singleton<GameHUD>>, \
         .fields = ui_tables::kHudFields},                                                                           \
        {.namespaceName = "", .name = "ModeUnlockPopups", ORRERY_CLASS(ModeUnlockPopups),                            \
         .parent = &orrery::ClassOf<Singleton<ModeUnlockPopups>>, .fields = ui_tables::kPopupFields},                \
        {.namespaceName = "", .name = "MenuPages", ORRERY_CLASS(MenuPages),                                          \
         .parent = &orrery::ClassOf<Singleton<MenuPages>>, .fields = ui_tables::kMenuPagesFields},                   \
        {.namespaceName = "", .name = "ZenIntro", ORRERY_CLASS(ZenIntro),                                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ui_tables::kZenIntroFields},            \
        {.namespaceName = "", .name = "FadeTarget", ORRERY_CLASS(FadeTarget),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ui_tables::kFadeTargetFields},          \
        {.namespaceName = "", .name = "PopupPage", ORRERY_CLASS(PopupPage),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = ui_tables::kPopupPageMethods},         \
    {                                                                                                                \
        .namespaceName = "", .name = "UIWindowStack", ORRERY_CLASS(UIWindowStack),                                   \
        .parent = &orrery::ClassOf<Singleton<UIWindowStack>>, .fields = ui_tables::kWindowStackFields                \
    }
