/*
 * Describes six interface classes to the Orrery type system as constant data. Each class has a
 * field table and a method table, and GAME_UI_WINDOW_CLASSES at the end ties them to the class's
 * name and parent. Field tables start from the class's own ContentFieldDefinitions, to which
 * WithContentFields adds the private members that list leaves out. Nothing runs here; the data
 * takes effect where the macro is expanded. A member that is renamed, added or removed in a class
 * has to be changed in its table too.
 */
#pragma once

// Registration tables of the window stack's writers (tween buttons), the HUD with its statistic texts and the
// controller key bindings.

#include "Game/UI/ControllerKeyBinding.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/ModeProgressText.h"
#include "Game/UI/UITweenButton.h"
#include "Platform/Orrery/Registration.h"

namespace Game::window_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldStatic;
// tweenId and reversed are not in the button's content list, so they are added by hand and marked
// private.
inline constexpr auto kTweenButtonFields = WithContentFields(UITweenButton::ContentFieldDefinitions(), {
    ORRERY_FIELD(UITweenButton, tweenId, kFieldPrivate),
    ORRERY_FIELD(UITweenButton, reversed, kFieldPrivate)});
// ORRERY_METHOD is given just a class and a member name, so it suits methods without overloads; an
// overloaded one needs a named entry with a cast to pick the signature.
inline constexpr orrery::MethodDefinition kTweenButtonMethods[] = {
    ORRERY_CONSTRUCTOR(UITweenButton, Construct), ORRERY_METHOD(UITweenButton, Press),
    ORRERY_METHOD(UITweenButton, PressReverse),   ORRERY_METHOD(UITweenButton, SetValue),
    ORRERY_METHOD(UITweenButton, Add),            ORRERY_METHOD(UITweenButton, OnTweenUpdate),
    ORRERY_METHOD(UITweenButton, OnTweenComplete), ORRERY_METHOD(UITweenButton, Refresh)};
// The set registers nothing beyond its content list, so WithContentFields is not needed.
inline constexpr auto kTweenButtonSetFields = UITweenButtonSet::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kTweenButtonSetMethods[] = {ORRERY_CONSTRUCTOR(UITweenButtonSet, Construct),
    ORRERY_METHOD(UITweenButtonSet, PlayAll), ORRERY_METHOD(UITweenButtonSet, PlaySequence),
    ORRERY_METHOD(UITweenButtonSet, PlayByName), ORRERY_METHOD(UITweenButtonSet, FindButton),
    ORRERY_METHOD(UITweenButtonSet, GetTotalDuration)};
// The banner is registered as plain data: its content fields, and a constructor as its one method.
inline constexpr auto kBannerFields = HudBanner::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kBannerMethods[] = {ORRERY_CONSTRUCTOR(HudBanner, Construct)};
// These nine members are the HUD's working state and not its content. They carry the private flag
// alone; the utility tables' run-time fields are instead public and flagged as not serialized.
inline constexpr auto kHudFields = WithContentFields(GameHUD::ContentFieldDefinitions(), {
    ORRERY_FIELD(GameHUD, countdownDeadline, kFieldPrivate),
    ORRERY_FIELD(GameHUD, goalMetersTimeLeft, kFieldPrivate),
    ORRERY_FIELD(GameHUD, goalMetersVisible, kFieldPrivate),
    ORRERY_FIELD(GameHUD, lastGoalProgressSum, kFieldPrivate),
    ORRERY_FIELD(GameHUD, lastGoalMetersTime, kFieldPrivate),
    ORRERY_FIELD(GameHUD, lastCountdownNumber, kFieldPrivate),
    ORRERY_FIELD(GameHUD, skipLockRelease, kFieldPrivate),
    ORRERY_FIELD(GameHUD, goalListObject, kFieldPrivate),
    ORRERY_FIELD(GameHUD, bannerBusy, kFieldPrivate)});
// Start and Update are entered just like the methods other code calls; no flag here sets them
// apart.
inline constexpr orrery::MethodDefinition kHudMethods[] = {
    ORRERY_CONSTRUCTOR(GameHUD, Construct),       ORRERY_METHOD(GameHUD, Start),
    ORRERY_METHOD(GameHUD, Update),               ORRERY_METHOD(GameHUD, SetPauseShown),
    ORRERY_METHOD(GameHUD, StopHudRoutine),       ORRERY_METHOD(GameHUD, PlayGoalTween),
    ORRERY_METHOD(GameHUD, SetGoalPanelShown),    ORRERY_METHOD(GameHUD, ShowBiomeTitle),
    ORRERY_METHOD(GameHUD, ResetBanner),          ORRERY_METHOD(GameHUD, FadeOutGoalList),
    ORRERY_METHOD(GameHUD, UpdateGoalMeters),     ORRERY_METHOD(GameHUD, MakeMessageRoutine), ORRERY_METHOD(GameHUD, ShowMessage),
    ORRERY_METHOD(GameHUD, MakeCountdownRoutine)};
// pollTimer is the one member outside the content list.
inline constexpr auto kProgressTextFields = WithContentFields(ModeProgressText::ContentFieldDefinitions(), {
    ORRERY_FIELD(ModeProgressText, pollTimer, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kProgressTextMethods[] = {
    ORRERY_CONSTRUCTOR(ModeProgressText, Construct), ORRERY_METHOD(ModeProgressText, Update),
    ORRERY_METHOD(ModeProgressText, GetText),        ORRERY_METHOD(ModeProgressText, Refresh),
    ORRERY_METHOD(ModeProgressText, UpdateOnChange), ORRERY_METHOD(ModeProgressText, UpdatePolled)};
// The three added members belong to each binding object; the list shared by all bindings is static
// and has its own table below.
inline constexpr auto kBindingFields = WithContentFields(ControllerKeyBinding::ContentFieldDefinitions(), {
    ORRERY_FIELD(ControllerKeyBinding, ignoreUp, kFieldPrivate),
    ORRERY_FIELD(ControllerKeyBinding, isInput, kFieldPrivate),
    ORRERY_FIELD(ControllerKeyBinding, pressed, kFieldPrivate)});
// bindings lives in the nested Statics struct, not in the object, so the entry names that struct.
// The class entry takes its staticSize from the same struct, and the two must stay together: a
// static field without the size would have no storage described for it.
inline constexpr orrery::FieldDefinition kBindingStaticFields[] = {
    ORRERY_STATIC_FIELD(ControllerKeyBinding::Statics, bindings, kFieldPrivate | kFieldStatic)};
inline constexpr orrery::MethodDefinition kBindingMethods[] = {ORRERY_CONSTRUCTOR(ControllerKeyBinding, Construct),
    ORRERY_METHOD(ControllerKeyBinding, OnEnable),         ORRERY_METHOD(ControllerKeyBinding, OnDisable),
    ORRERY_METHOD(ControllerKeyBinding, Start),            ORRERY_METHOD(ControllerKeyBinding, OnSubmit),
    ORRERY_METHOD(ControllerKeyBinding, IsModifierActive), ORRERY_METHOD(ControllerKeyBinding, Update),
    ORRERY_METHOD(ControllerKeyBinding, OnBindingPress),   ORRERY_METHOD(ControllerKeyBinding, OnBindingClick),
    ORRERY_METHOD(ControllerKeyBinding, IsBound)};
}

// Expands to six class entries parted by commas, with none after the last, so the place that uses
// it writes its own comma before a further entry. The class names and the window_tables prefix are
// not qualified with Game, so expand it where that namespace is in scope. GameHUD has its own
// Singleton as parent and the others ScriptBehaviour; only ControllerKeyBinding has static
// storage. Every line but the last needs its closing backslash, and a // comment inside would
// swallow the entries after it, since the lines are joined first.
#define GAME_UI_WINDOW_CLASSES                                                                                       \
    {.namespaceName = "", .name = "UITweenButton", ORRERY_CLASS(UITweenButton),                                      \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kTweenButtonFields,          \
     .methods = window_tables::kTweenButtonMethods},                                                                 \
        {.namespaceName = "", .name = "UITweenButtonSet", ORRERY_CLASS(UITweenButtonSet),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kTweenButtonSetFields,   \
         .methods = window_tables::kTweenButtonSetMethods},                                                          \
        {.namespaceName = "", .name = "HudBanner", ORRERY_CLASS(HudBanner),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kBannerFields,              \
         .methods = window_tables::kBannerMethods},                                                                     \
        {.namespaceName = "", .name = "GameHUD", ORRERY_CLASS(GameHUD), .parent = &orrery::ClassOf<Singleton<GameHUD>>, \
         .fields = window_tables::kHudFields, .methods = window_tables::kHudMethods},                                \
        {.namespaceName = "", .name = "ModeProgressText", ORRERY_CLASS(ModeProgressText),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kProgressTextFields,     \
         .methods = window_tables::kProgressTextMethods},                                                            \
    {                                                                                                                \
        .namespaceName = "", .name = "ControllerKeyBinding", ORRERY_CLASS(ControllerKeyBinding),                     \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kBindingFields,           \
        .methods = window_tables::kBindingMethods, .staticSize = sizeof(ControllerKeyBinding::Statics),              \
        .staticFields = window_tables::kBindingStaticFields                                                          \
    }
