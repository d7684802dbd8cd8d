/*
 * Builds constant field and method tables for the menu components and joins them into one list of
 * class entries. GAME_SMALL_MENU_BEHAVIOUR finds a class's two tables by their shared name prefix,
 * while GAME_SMALL_MENU_CLASS takes the parent and any tables spelled out. GAME_SMALL_MENU_CLASSES
 * strings the entries together with commas, to be expanded inside a braced list. A new component
 * needs its tables here and an entry in that list, and a member renamed in its class must be
 * renamed in its table too.
 */
#pragma once

// Registration tables of the small menu components, listed with the goal review's classes.

#include "Game/UI/SmallMenuComponents.h"
#include "Platform/Orrery/Registration.h"

namespace Game::small_menu_tables
{
using orrery::kFieldPrivate;
// Type flags for the plain data classes, passed as typeAttributes. FloatEffectValue,
// EffectTimerRecord and NamedValue use them; ClientFacadeValue, also a direct child of
// orrery::Object, leaves typeAttributes at its default.
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;

// Whatever ContentFieldDefinitions returns is carried over whole. The flag started is runtime
// state, set by Start and read by OnEnable, so it is added by hand and marked private.
inline constexpr auto kLabelFitFields = WithContentFields(LabelFitWidget::ContentFieldDefinitions(), {
    ORRERY_FIELD(LabelFitWidget, started, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kLabelFitMethods[] = {ORRERY_CONSTRUCTOR(LabelFitWidget, Construct),
    ORRERY_METHOD(LabelFitWidget, Start), ORRERY_METHOD(LabelFitWidget, OnEnable), ORRERY_METHOD(LabelFitWidget, Update),
    ORRERY_METHOD(LabelFitWidget, Fit)};
// With no private state to add, the content definitions are the whole table. Its type is auto
// because the function's result decides it.
inline constexpr auto kArrowFields = ArrowKeyActions::ContentFieldDefinitions();
// The four directions are callback lists picked by key inside OnKey, so they need no method
// entries of their own.
inline constexpr orrery::MethodDefinition kArrowMethods[] = {ORRERY_CONSTRUCTOR(ArrowKeyActions, Construct),
                                                             ORRERY_METHOD(ArrowKeyActions, OnKey)};
// Start looks the collider up on the same object, so it is listed as private state beside the
// content fields.
inline constexpr auto kPressAnywhereFields = WithContentFields(PressAnywhereTrigger::ContentFieldDefinitions(), {
    ORRERY_FIELD(PressAnywhereTrigger, collider, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kPressAnywhereMethods[] = {
    ORRERY_CONSTRUCTOR(PressAnywhereTrigger, Construct), ORRERY_METHOD(PressAnywhereTrigger, Start),
    ORRERY_METHOD(PressAnywhereTrigger, Update)};
inline constexpr auto kValueTriggerFields = ValueTrigger::ContentFieldDefinitions();
// Both handlers are needed because kind picks which one runs the actions: 0 for OnEnable, 1 for
// OnDisable.
inline constexpr orrery::MethodDefinition kValueTriggerMethods[] = {ORRERY_CONSTRUCTOR(ValueTrigger, Construct),
                                                                    ORRERY_METHOD(ValueTrigger, OnEnable),
                                                                    ORRERY_METHOD(ValueTrigger, OnDisable)};
// These two carry a press from OnPress to Update: OnPress loads timer and records isPressed, then
// Update counts timer down while isPressed tells it whether the button is still held.
inline constexpr auto kHoldFields = WithContentFields(HoldButton::ContentFieldDefinitions(), {
    ORRERY_FIELD(HoldButton, timer, kFieldPrivate),
    ORRERY_FIELD(HoldButton, isPressed, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kHoldMethods[] = {
    ORRERY_CONSTRUCTOR(HoldButton, Construct), ORRERY_METHOD(HoldButton, OnPress), ORRERY_METHOD(HoldButton, Update)};
inline constexpr auto kForwarderFields = ControllerSelectForwarder::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kForwarderMethods[] = {
    ORRERY_CONSTRUCTOR(ControllerSelectForwarder, Construct), ORRERY_METHOD(ControllerSelectForwarder, OnSelect)};
inline constexpr auto kConditionalFields = ConditionalActive::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kConditionalMethods[] = {ORRERY_CONSTRUCTOR(ConditionalActive, Construct),
                                                                   ORRERY_METHOD(ConditionalActive, Start)};
// There is no kPoolReturnFields and no constructor entry. The class list therefore names this
// table directly; the behaviour macro would paste a field table name that does not exist.
inline constexpr orrery::MethodDefinition kPoolReturnMethods[] = {ORRERY_METHOD(PoolReturn, OnAnimationFinished),
                                                                  ORRERY_METHOD(PoolReturn, OnParticleSystemStopped)};
inline constexpr auto kLinksFields = LinksPanel::ContentFieldDefinitions();
// The four openers take no argument, each being tied to its own fixed address. OnSubmit is
// separate from them and posts the current text input's value.
inline constexpr orrery::MethodDefinition kLinksMethods[] = {ORRERY_CONSTRUCTOR(LinksPanel, Construct),
    ORRERY_METHOD(LinksPanel, Start),         ORRERY_METHOD(LinksPanel, OpenFirstLink),
    ORRERY_METHOD(LinksPanel, OpenSecondLink), ORRERY_METHOD(LinksPanel, OpenThirdLink),
    ORRERY_METHOD(LinksPanel, OpenFourthLink), ORRERY_METHOD(LinksPanel, OnSubmit)};
inline constexpr auto kActionListFields = ActionList::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kActionListMethods[] = {ORRERY_CONSTRUCTOR(ActionList, Construct),
                                                                  ORRERY_METHOD(ActionList, OnClick)};
inline constexpr auto kLinkButtonFields = LinkButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kLinkButtonMethods[] = {ORRERY_CONSTRUCTOR(LinkButton, Construct),
    ORRERY_METHOD(LinkButton, OpenUrl), ORRERY_METHOD(LinkButton, OnClick), ORRERY_METHOD(LinkButton, OpenAppOrStore)};
inline constexpr auto kFloatEffectFields = FloatEffectValue::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFloatEffectMethods[] = {
    ORRERY_CONSTRUCTOR(FloatEffectValue, Construct), ORRERY_METHOD(FloatEffectValue, GetVector)};
// Start fills all three before Update reads them: the rest rotation, the transform it belongs to
// and a random time offset.
inline constexpr auto kSwayFields = WithContentFields(WindSway::ContentFieldDefinitions(), {
    ORRERY_FIELD(WindSway, baseRotation, kFieldPrivate),
    ORRERY_FIELD(WindSway, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(WindSway, phase, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kSwayMethods[] = {
    ORRERY_CONSTRUCTOR(WindSway, Construct), ORRERY_METHOD(WindSway, Start), ORRERY_METHOD(WindSway, Update)};
// The effect is found by name in Start, so the content holds the name and this reference stays
// private.
inline constexpr auto kTimerFields = WithContentFields(EffectTimerIndicator::ContentFieldDefinitions(), {
    ORRERY_FIELD(EffectTimerIndicator, effect, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kTimerMethods[] = {
    ORRERY_CONSTRUCTOR(EffectTimerIndicator, Construct), ORRERY_METHOD(EffectTimerIndicator, Start),
    ORRERY_METHOD(EffectTimerIndicator, Update),         ORRERY_METHOD(EffectTimerIndicator, Show),
    ORRERY_METHOD(EffectTimerIndicator, Hide)};
// This stays null until a SetShown call finds a live time scale controller, then it is reused.
inline constexpr auto kBackdropFields = WithContentFields(SlowMotionBackdrop::ContentFieldDefinitions(), {
    ORRERY_FIELD(SlowMotionBackdrop, motion, kFieldPrivate)});
// CoverRoutine is a coroutine that SetShown starts when hiding; calling it directly would not run
// it as one.
inline constexpr orrery::MethodDefinition kBackdropMethods[] = {
    ORRERY_CONSTRUCTOR(SlowMotionBackdrop, Construct), ORRERY_METHOD(SlowMotionBackdrop, Start),
    ORRERY_METHOD(SlowMotionBackdrop, SetShown), ORRERY_METHOD(SlowMotionBackdrop, CoverRoutine)};
// Awake finds scrollView; Start sets startTime and distance and clears lastOffset; Update then
// rewrites moveDelta and lastOffset on each step of the scroll.
inline constexpr auto kAutoScrollFields = WithContentFields(SectionAutoScroll::ContentFieldDefinitions(), {
    ORRERY_FIELD(SectionAutoScroll, scrollView, kFieldPrivate),
    ORRERY_FIELD(SectionAutoScroll, startTime, kFieldPrivate),
    ORRERY_FIELD(SectionAutoScroll, distance, kFieldPrivate),
    ORRERY_FIELD(SectionAutoScroll, lastOffset, kFieldPrivate),
    ORRERY_FIELD(SectionAutoScroll, moveDelta, kFieldPrivate)});
// Awake has a second caller besides its own entry: Start runs it again when the scroll view is
// still missing.
inline constexpr orrery::MethodDefinition kAutoScrollMethods[] = {
    ORRERY_CONSTRUCTOR(SectionAutoScroll, Construct), ORRERY_METHOD(SectionAutoScroll, Awake),
    ORRERY_METHOD(SectionAutoScroll, Start), ORRERY_METHOD(SectionAutoScroll, Update)};
inline constexpr auto kReferenceHeightFields = ReferenceHeightSetting::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kReferenceHeightMethods[] = {
    ORRERY_CONSTRUCTOR(ReferenceHeightSetting, Construct)};
inline constexpr auto kNamedValueFields = NamedValue::ContentFieldDefinitions();
// New is a factory that allocates an entry and fills name and value in one call.
inline constexpr orrery::MethodDefinition kNamedValueMethods[] = {
    ORRERY_CONSTRUCTOR(NamedValue, Construct), ORRERY_METHOD(NamedValue, New)};
// This table is written out whole, with neither content definitions nor the private flag.
inline constexpr orrery::FieldDefinition kFacadeValueFields[] = {ORRERY_FIELD(ClientFacadeValue, value)};
inline constexpr orrery::MethodDefinition kFacadeValueMethods[] = {
    ORRERY_METHOD(ClientFacadeValue, New), ORRERY_METHOD(ClientFacadeValue, get_Value),
    ORRERY_METHOD(ClientFacadeValue, set_Value)};
}

// The class name is made from the type argument itself, so the two cannot drift apart. Extra
// arguments become further designated initialisers and must follow the order in which the
// definition declares its members. With no extra arguments a trailing comma remains, which a
// braced list accepts. A base whose template arguments contain a comma would be split into two
// macro arguments.
#define GAME_SMALL_MENU_CLASS(type, base, ...)                                                                       \
    {.namespaceName = "", .name = #type, ORRERY_CLASS(type), .parent = &orrery::ClassOf<base>, __VA_ARGS__}
// The second argument is a prefix, not a type: LabelFit is pasted into kLabelFitFields and
// kLabelFitMethods. Both tables must exist under exactly those names, or the expansion does not
// compile. The parent is fixed to ScriptBehaviour, so a class with another base has to use
// GAME_SMALL_MENU_CLASS.
#define GAME_SMALL_MENU_BEHAVIOUR(type, tables)                                                                      \
    GAME_SMALL_MENU_CLASS(type, FenraEngine::ScriptBehaviour, .fields = small_menu_tables::k##tables##Fields,        \
                          .methods = small_menu_tables::k##tables##Methods)
// The last entry has no comma after it, so the place of use adds one if more entries follow. Each
// line but the last needs its backslash, or the list ends there. ActionListMarker and
// EffectTimerRecord are listed without tables, so the types are known though they register no
// members.
#define GAME_SMALL_MENU_CLASSES                                                                                      \
    GAME_SMALL_MENU_BEHAVIOUR(LabelFitWidget, LabelFit), GAME_SMALL_MENU_BEHAVIOUR(ArrowKeyActions, Arrow),         \
        GAME_SMALL_MENU_BEHAVIOUR(PressAnywhereTrigger, PressAnywhere),                                              \
        GAME_SMALL_MENU_BEHAVIOUR(ValueTrigger, ValueTrigger), GAME_SMALL_MENU_BEHAVIOUR(HoldButton, Hold),          \
        GAME_SMALL_MENU_BEHAVIOUR(ControllerSelectForwarder, Forwarder),                                             \
        GAME_SMALL_MENU_BEHAVIOUR(ConditionalActive, Conditional),                                                   \
        GAME_SMALL_MENU_CLASS(PoolReturn, FenraEngine::ScriptBehaviour, .methods = small_menu_tables::kPoolReturnMethods), \
        GAME_SMALL_MENU_BEHAVIOUR(LinksPanel, Links), GAME_SMALL_MENU_BEHAVIOUR(ActionList, ActionList),             \
        GAME_SMALL_MENU_CLASS(ActionListMarker, FenraEngine::ScriptBehaviour),                                      \
        GAME_SMALL_MENU_BEHAVIOUR(LinkButton, LinkButton),                                                           \
        GAME_SMALL_MENU_CLASS(FloatEffectValue, orrery::Object, .typeAttributes = small_menu_tables::kRecord,        \
                              .fields = small_menu_tables::kFloatEffectFields,                                        \
                              .methods = small_menu_tables::kFloatEffectMethods),                                     \
        GAME_SMALL_MENU_BEHAVIOUR(WindSway, Sway), GAME_SMALL_MENU_BEHAVIOUR(EffectTimerIndicator, Timer),           \
        GAME_SMALL_MENU_CLASS(EffectTimerRecord, orrery::Object, .typeAttributes = small_menu_tables::kRecord),      \
        GAME_SMALL_MENU_BEHAVIOUR(SlowMotionBackdrop, Backdrop),                                                     \
        GAME_SMALL_MENU_BEHAVIOUR(SectionAutoScroll, AutoScroll),                                                    \
        GAME_SMALL_MENU_CLASS(ReferenceHeightSetting, Singleton<ReferenceHeightSetting>,                            \
                              .fields = small_menu_tables::kReferenceHeightFields,                                    \
                              .methods = small_menu_tables::kReferenceHeightMethods),                                 \
        GAME_SMALL_MENU_CLASS(NamedValue, orrery::Object, .typeAttributes = small_menu_tables::kRecord,              \
                              .fields = small_menu_tables::kNamedValueFields,                                         \
                              .methods = small_menu_tables::kNamedValueMethods),                                      \
        GAME_SMALL_MENU_CLASS(ClientFacadeValue, orrery::Object, .fields = small_menu_tables::kFacadeValueFields,    \
                              .methods = small_menu_tables::kFacadeValueMethods)
