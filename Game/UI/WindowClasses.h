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
inline constexpr orrery::FieldDefinition kTweenButtonFields[] = {
    ORRERY_FIELD(UITweenButton, name),    ORRERY_FIELD(UITweenButton, target),
    ORRERY_FIELD(UITweenButton, isWindow), ORRERY_FIELD(UITweenButton, next),
    ORRERY_FIELD(UITweenButton, duration), ORRERY_FIELD(UITweenButton, delay),
    ORRERY_FIELD(UITweenButton, value),   ORRERY_FIELD(UITweenButton, appliedValue),
    ORRERY_FIELD(UITweenButton, layoutPages), ORRERY_FIELD(UITweenButton, onPress),
    ORRERY_FIELD(UITweenButton, tweenId, kFieldPrivate),
    ORRERY_FIELD(UITweenButton, reversed, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kTweenButtonMethods[] = {
    ORRERY_CONSTRUCTOR(UITweenButton, Construct), ORRERY_METHOD(UITweenButton, Press),
    ORRERY_METHOD(UITweenButton, PressReverse),   ORRERY_METHOD(UITweenButton, SetValue),
    ORRERY_METHOD(UITweenButton, Add),            ORRERY_METHOD(UITweenButton, OnTweenUpdate),
    ORRERY_METHOD(UITweenButton, OnTweenComplete), ORRERY_METHOD(UITweenButton, Refresh)};
inline constexpr orrery::FieldDefinition kTweenButtonSetFields[] = {ORRERY_FIELD(UITweenButtonSet, buttons)};
inline constexpr orrery::MethodDefinition kTweenButtonSetMethods[] = {
    ORRERY_METHOD(UITweenButtonSet, PlayAll), ORRERY_METHOD(UITweenButtonSet, PlaySequence),
    ORRERY_METHOD(UITweenButtonSet, PlayByName), ORRERY_METHOD(UITweenButtonSet, FindButton),
    ORRERY_METHOD(UITweenButtonSet, GetTotalDuration)};
inline constexpr orrery::FieldDefinition kBannerFields[] = {ORRERY_FIELD(HudBanner, label),
                                                           ORRERY_FIELD(HudBanner, buttons)};
inline constexpr orrery::FieldDefinition kHudFields[] = {
    ORRERY_FIELD(GameHUD, biomeTitleLabel),
    ORRERY_FIELD(GameHUD, biomeTitleButtons),
    ORRERY_FIELD(GameHUD, clockObject),
    ORRERY_FIELD(GameHUD, hourHand),
    ORRERY_FIELD(GameHUD, minuteHand),
    ORRERY_FIELD(GameHUD, companionIndicator),
    ORRERY_FIELD(GameHUD, boostButtonCollider),
    ORRERY_FIELD(GameHUD, boostMeter),
    ORRERY_FIELD(GameHUD, speedLines),
    ORRERY_FIELD(GameHUD, boostMeterScale),
    ORRERY_FIELD(GameHUD, boostMeterScaleState7),
    ORRERY_FIELD(GameHUD, countdownLabel),
    ORRERY_FIELD(GameHUD, clockLabel),
    ORRERY_FIELD(GameHUD, countdownDuration),
    ORRERY_FIELD(GameHUD, countdownDeadline, kFieldPrivate),
    ORRERY_FIELD(GameHUD, goTextKey),
    ORRERY_FIELD(GameHUD, goalMetersGroup),
    ORRERY_FIELD(GameHUD, goalMeter0),
    ORRERY_FIELD(GameHUD, goalMeter1),
    ORRERY_FIELD(GameHUD, goalMeter2),
    ORRERY_FIELD(GameHUD, goalMetersFadeTime),
    ORRERY_FIELD(GameHUD, goalMetersShowTime),
    ORRERY_FIELD(GameHUD, goalMetersTimeLeft, kFieldPrivate),
    ORRERY_FIELD(GameHUD, goalMetersVisible, kFieldPrivate),
    ORRERY_FIELD(GameHUD, lastGoalProgressSum, kFieldPrivate),
    ORRERY_FIELD(GameHUD, lastGoalMetersTime, kFieldPrivate),
    ORRERY_FIELD(GameHUD, goalPanel),
    ORRERY_FIELD(GameHUD, goalTweens),
    ORRERY_FIELD(GameHUD, goalPanelBackdrop),
    ORRERY_FIELD(GameHUD, serviceFallbackObject),
    ORRERY_FIELD(GameHUD, serviceObjectA),
    ORRERY_FIELD(GameHUD, serviceObjectB),
    ORRERY_FIELD(GameHUD, persistentObject),
    ORRERY_FIELD(GameHUD, skipNextResume),
    ORRERY_FIELD(GameHUD, itemCollectTweens),
    ORRERY_FIELD(GameHUD, lastCountdownNumber, kFieldPrivate),
    ORRERY_FIELD(GameHUD, skipLockRelease, kFieldPrivate),
    ORRERY_FIELD(GameHUD, goalListObject, kFieldPrivate),
    ORRERY_FIELD(GameHUD, resumeOnStart),
    ORRERY_FIELD(GameHUD, bannerTweenDuration),
    ORRERY_FIELD(GameHUD, bannerHoldTime),
    ORRERY_FIELD(GameHUD, banner),
    ORRERY_FIELD(GameHUD, bannerBusy, kFieldPrivate),
    ORRERY_FIELD(GameHUD, newBestIndicator),
    ORRERY_FIELD(GameHUD, messageText), ORRERY_FIELD(GameHUD, dropButton)};
inline constexpr orrery::MethodDefinition kHudMethods[] = {
    ORRERY_CONSTRUCTOR(GameHUD, Construct),       ORRERY_METHOD(GameHUD, Start),
    ORRERY_METHOD(GameHUD, Update),               ORRERY_METHOD(GameHUD, SetPauseShown),
    ORRERY_METHOD(GameHUD, StopHudRoutine),       ORRERY_METHOD(GameHUD, PlayGoalTween),
    ORRERY_METHOD(GameHUD, SetGoalPanelShown),    ORRERY_METHOD(GameHUD, ShowBiomeTitle),
    ORRERY_METHOD(GameHUD, ResetBanner),          ORRERY_METHOD(GameHUD, FadeOutGoalList),
    ORRERY_METHOD(GameHUD, UpdateGoalMeters),     ORRERY_METHOD(GameHUD, MakeMessageRoutine), ORRERY_METHOD(GameHUD, ShowMessage),
    ORRERY_METHOD(GameHUD, MakeCountdownRoutine)};
inline constexpr orrery::FieldDefinition kProgressTextFields[] = {
    ORRERY_FIELD(ModeProgressText, counter),         ORRERY_FIELD(ModeProgressText, labels),
    ORRERY_FIELD(ModeProgressText, prefixKey),       ORRERY_FIELD(ModeProgressText, suffixKey),
    ORRERY_FIELD(ModeProgressText, useNumberFormat), ORRERY_FIELD(ModeProgressText, asTime),
    ORRERY_FIELD(ModeProgressText, updateMode),      ORRERY_FIELD(ModeProgressText, pollInterval),
    ORRERY_FIELD(ModeProgressText, pollTimer, kFieldPrivate), ORRERY_FIELD(ModeProgressText, fraction)};
inline constexpr orrery::MethodDefinition kProgressTextMethods[] = {
    ORRERY_CONSTRUCTOR(ModeProgressText, Construct), ORRERY_METHOD(ModeProgressText, Update),
    ORRERY_METHOD(ModeProgressText, GetText),        ORRERY_METHOD(ModeProgressText, Refresh),
    ORRERY_METHOD(ModeProgressText, UpdateOnChange), ORRERY_METHOD(ModeProgressText, UpdatePolled)};
inline constexpr orrery::FieldDefinition kBindingFields[] = {
    ORRERY_FIELD(ControllerKeyBinding, worksWithDialog), ORRERY_FIELD(ControllerKeyBinding, control),
    ORRERY_FIELD(ControllerKeyBinding, modifier),        ORRERY_FIELD(ControllerKeyBinding, action),
    ORRERY_FIELD(ControllerKeyBinding, ignoreUp, kFieldPrivate), ORRERY_FIELD(ControllerKeyBinding, isInput, kFieldPrivate),
    ORRERY_FIELD(ControllerKeyBinding, pressed, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kBindingStaticFields[] = {
    ORRERY_STATIC_FIELD(ControllerKeyBinding::Statics, bindings, kFieldPrivate | kFieldStatic)};
inline constexpr orrery::MethodDefinition kBindingMethods[] = {
    ORRERY_METHOD(ControllerKeyBinding, OnEnable),         ORRERY_METHOD(ControllerKeyBinding, OnDisable),
    ORRERY_METHOD(ControllerKeyBinding, Start),            ORRERY_METHOD(ControllerKeyBinding, OnSubmit),
    ORRERY_METHOD(ControllerKeyBinding, IsModifierActive), ORRERY_METHOD(ControllerKeyBinding, Update),
    ORRERY_METHOD(ControllerKeyBinding, OnBindingPress),   ORRERY_METHOD(ControllerKeyBinding, OnBindingClick),
    ORRERY_METHOD(ControllerKeyBinding, IsBound)};
}

#define GAME_UI_WINDOW_CLASSES                                                                                       \
    {.namespaceName = "", .name = "UITweenButton", ORRERY_CLASS(UITweenButton),                                      \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kTweenButtonFields,          \
     .methods = window_tables::kTweenButtonMethods},                                                                 \
        {.namespaceName = "", .name = "UITweenButtonSet", ORRERY_CLASS(UITweenButtonSet),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kTweenButtonSetFields,   \
         .methods = window_tables::kTweenButtonSetMethods},                                                          \
        {.namespaceName = "", .name = "HudBanner", ORRERY_CLASS(HudBanner),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = window_tables::kBannerFields},          \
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
