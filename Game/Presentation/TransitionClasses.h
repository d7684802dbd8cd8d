/*
 * Describes the game's transition, quality, debug and effect classes to the runtime as constant
 * data. The tables in transition_tables hold each class's fields and methods, and
 * GAME_TRANSITION_CLASSES joins them with the class's name, parent and attributes into entries for
 * an assembly's class list. A member reaches the runtime's description through its row here, so
 * adding, renaming or removing one in a class means changing its table too, except for fields that
 * come from the class's own content list. A new class needs both its tables and an entry in the
 * macro.
 */
#pragma once

// Registration tables of the screen transitions' helpers, the quality-gated
// objects, the speed debug panel and the small effect components, listed by
// the game's assembly.

#include "Game/Presentation/QualityGatedObjects.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Presentation/SmallEffectComponents.h"
#include "Platform/Orrery/Registration.h"

namespace Game::transition_tables
{
// The tables are inline constexpr, so this header can be included in several source files and they
// all share one definition. The delegate type lists Invoke alone and has no fields of its own to
// describe.
inline constexpr orrery::MethodDefinition kFinishedHandlerMethods[] = {
    ORRERY_METHOD(TransitionFinishedHandler, Invoke)};
// ContentFieldDefinitions supplies the rows from the class's own content field list, so this table
// follows that list without being edited here. The result's type depends on the class, which is
// why these tables are declared auto while the handwritten ones name FieldDefinition.
inline constexpr auto kScaledTargetFields = ScaledTextureTarget::ContentFieldDefinitions();
// Construct is registered with the constructor macro rather than as an ordinary method. The
// classes here with a content field list all have such a row; those without one list only their
// methods.
inline constexpr orrery::MethodDefinition kScaledTextureTargetMethods[] = {
    ORRERY_CONSTRUCTOR(ScaledTextureTarget, Construct)};
inline constexpr auto kScaledSetFields = ScaledTextureSet::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kScaledTextureSetMethods[] = {
    ORRERY_CONSTRUCTOR(ScaledTextureSet, Construct)};
// This class has no content field list, so both of its fields are written out by hand. They are
// marked private, and a further field would have to be added here to be described.
inline constexpr orrery::FieldDefinition kOptionalObjectFields[] = {
    ORRERY_FIELD(QualityOptionalObject, cachedObject, orrery::kFieldPrivate),
    ORRERY_FIELD(QualityOptionalObject, qualityTier, orrery::kFieldPrivate)};
// Awake, OnEnable and OnDestroy are engine messages, listed so that the runtime has a row for each
// one the behaviour handles.
inline constexpr orrery::MethodDefinition kOptionalObjectMethods[] = {ORRERY_METHOD(QualityOptionalObject, Awake),
                                                                      ORRERY_METHOD(QualityOptionalObject, OnEnable),
                                                                      ORRERY_METHOD(QualityOptionalObject, OnDestroy)};
// The widgets form a plain object rather than a behaviour: their table has content fields and a
// constructor, with no engine messages.
inline constexpr auto kSpeedWidgetsFields = SpeedDebugWidgets::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSpeedDebugWidgetsMethods[] = {
    ORRERY_CONSTRUCTOR(SpeedDebugWidgets, Construct)};
// WithContentFields joins two sources: the content fields from the class's own list and the
// private fields given here. The six private ones are working state of the panel, such as the
// sample timer and last position, and are absent from the content list, so a new one has to be
// added by hand.
inline constexpr auto kSpeedPanelFields = WithContentFields(SpeedDebugPanel::ContentFieldDefinitions(), {
    ORRERY_FIELD(SpeedDebugPanel, shownValue, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, shownBar, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, sampleTimer, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, player, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, target, orrery::kFieldPrivate),
    ORRERY_FIELD(SpeedDebugPanel, lastPosition, orrery::kFieldPrivate)});
// OnSceneLoaded stands beside the engine messages because it is a handler too. TimeScaleController
// shows the pattern: it builds its scene-loaded delegate from the method's name, so renaming such
// a handler means changing its row as well.
inline constexpr orrery::MethodDefinition kSpeedPanelMethods[] = {ORRERY_CONSTRUCTOR(SpeedDebugPanel, Construct),
    ORRERY_METHOD(SpeedDebugPanel, Start), ORRERY_METHOD(SpeedDebugPanel, OnEnable), ORRERY_METHOD(SpeedDebugPanel, OnDisable),
    ORRERY_METHOD(SpeedDebugPanel, Update), ORRERY_METHOD(SpeedDebugPanel, OnSceneLoaded)};
// The renderer and the property block are private additions to the content fields, described in
// the same way as the panel's working state.
inline constexpr auto kPropertyBlockTintFields = WithContentFields(PropertyBlockTint::ContentFieldDefinitions(), {
    ORRERY_FIELD(PropertyBlockTint, targetRenderer, orrery::kFieldPrivate),
    ORRERY_FIELD(PropertyBlockTint, propertyBlock, orrery::kFieldPrivate)});
inline constexpr orrery::MethodDefinition kPropertyBlockTintMethods[] = {
    ORRERY_CONSTRUCTOR(PropertyBlockTint, Construct), ORRERY_METHOD(PropertyBlockTint, Awake),
    ORRERY_METHOD(PropertyBlockTint, Start), ORRERY_METHOD(PropertyBlockTint, Apply)};
// The count belongs to the class, not to an instance, so it is described through the Statics
// struct and flagged static. The class's entry in the macro must also give sizeof(Statics) as
// staticSize and name this table as staticFields, so that the storage and its description match.
inline constexpr orrery::FieldDefinition kFlickerEnablerStatics[] = {
    ORRERY_STATIC_FIELD(GradientFlickerEnabler::Statics, enabledCount, orrery::kFieldPublic | orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kFlickerEnablerMethods[] = {ORRERY_METHOD(GradientFlickerEnabler, OnEnable),
                                                                      ORRERY_METHOD(GradientFlickerEnabler, OnDisable)};
// All described fields of this class come from its content list; there are no private rows to keep
// in step.
inline constexpr auto kGradientFlickerFields = GradientFlicker::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGradientFlickerMethods[] = {
    ORRERY_CONSTRUCTOR(GradientFlicker, Construct), ORRERY_METHOD(GradientFlicker, Start), ORRERY_METHOD(GradientFlicker, Update)};
// The player and the object's own transform are added as private fields after the content ones.
inline constexpr auto kProximityMotionFields = WithContentFields(ProximityTriggeredMotion::ContentFieldDefinitions(), {
    ORRERY_FIELD(ProximityTriggeredMotion, player, orrery::kFieldPrivate),
    ORRERY_FIELD(ProximityTriggeredMotion, ownTransform, orrery::kFieldPrivate)});
// Besides the engine messages, Trigger, ResetTrigger and MotionRoutine are listed, so the
// behaviour's own operations are described as well.
inline constexpr orrery::MethodDefinition kProximityMotionMethods[] = {
    ORRERY_CONSTRUCTOR(ProximityTriggeredMotion, Construct), ORRERY_METHOD(ProximityTriggeredMotion, Awake),
    ORRERY_METHOD(ProximityTriggeredMotion, Update),         ORRERY_METHOD(ProximityTriggeredMotion, Trigger),
    ORRERY_METHOD(ProximityTriggeredMotion, ResetTrigger),   ORRERY_METHOD(ProximityTriggeredMotion, MotionRoutine)};
// A plain serializable object like the widgets, but with operations of its own: Add, GetMean and
// Step are ordinary methods that its user calls, not engine messages.
inline constexpr auto kSmoothedVectorFields = SmoothedVector2::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSmoothedVectorMethods[] = {
    ORRERY_CONSTRUCTOR(SmoothedVector2, Construct), ORRERY_METHOD(SmoothedVector2, Add),
    ORRERY_METHOD(SmoothedVector2, GetMean), ORRERY_METHOD(SmoothedVector2, Step)};
inline constexpr auto kSliderLabelFields = SliderValueLabel::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kSliderLabelMethods[] = {ORRERY_CONSTRUCTOR(SliderValueLabel, Construct),
                                                                   ORRERY_METHOD(SliderValueLabel, Refresh),
                                                                   ORRERY_METHOD(SliderValueLabel, GetCurrentLabel)};
// A property is described by its getter, under the get_ name. This row is all the class adds to
// its StringWriter parent, so its entry has no field table.
inline constexpr orrery::MethodDefinition kUtf8WriterMethods[] = {ORRERY_METHOD(Utf8StringWriter, get_Encoding)};
}

// Expands to a comma-separated run of entries without a trailing comma, for use inside a
// ClassDefinition array. Class names are unqualified, so it has to expand where the names of
// namespace Game are visible. The designated initialisers must keep the order in which
// ClassDefinition declares its members. Each parent is the address of a ClassOf function, not the
// result of calling it, so the tables stay constant data and the parent is looked up later. The
// classes derived directly from orrery::Object are marked serializable; the behaviours leave
// typeAttributes at its default.
#define GAME_TRANSITION_CLASSES                                                                                      \
    {.namespaceName = "", .name = "TransitionFinishedHandler", ORRERY_CLASS(TransitionFinishedHandler),              \
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
     .methods = transition_tables::kFinishedHandlerMethods},                                                         \
        {.namespaceName = "", .name = "ScreenTransitionAnchor", ORRERY_CLASS(ScreenTransitionAnchor),                \
         .parent = &orrery::ClassOf<Singleton<ScreenTransitionAnchor>>},                                             \
        {.namespaceName = "", .name = "ScaledTextureTarget", ORRERY_CLASS(ScaledTextureTarget),                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = transition_tables::kScaledTargetFields,                                                           \
         .methods = transition_tables::kScaledTextureTargetMethods},                                                 \
        {.namespaceName = "", .name = "ScaledTextureSet", ORRERY_CLASS(ScaledTextureSet),                            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = transition_tables::kScaledSetFields,                                                              \
         .methods = transition_tables::kScaledTextureSetMethods},                                                    \
        {.namespaceName = "", .name = "QualityOptionalObject", ORRERY_CLASS(QualityOptionalObject),                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kOptionalObjectFields, \
         .methods = transition_tables::kOptionalObjectMethods},                                                      \
        {.namespaceName = "", .name = "SpeedDebugWidgets", ORRERY_CLASS(SpeedDebugWidgets),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = transition_tables::kSpeedWidgetsFields,                                                           \
         .methods = transition_tables::kSpeedDebugWidgetsMethods},                                                   \
        {.namespaceName = "", .name = "SpeedDebugPanel", ORRERY_CLASS(SpeedDebugPanel),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kSpeedPanelFields,  \
         .methods = transition_tables::kSpeedPanelMethods},                                                          \
        {.namespaceName = "", .name = "PropertyBlockTint", ORRERY_CLASS(PropertyBlockTint),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kPropertyBlockTintFields, \
         .methods = transition_tables::kPropertyBlockTintMethods},                                                   \
        {.namespaceName = "", .name = "GradientFlickerEnabler", ORRERY_CLASS(GradientFlickerEnabler),                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = transition_tables::kFlickerEnablerMethods, \
         .staticSize = sizeof(GradientFlickerEnabler::Statics), .staticFields = transition_tables::kFlickerEnablerStatics}, \
        {.namespaceName = "", .name = "GradientFlicker", ORRERY_CLASS(GradientFlicker),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kGradientFlickerFields, \
         .methods = transition_tables::kGradientFlickerMethods},                                                     \
        {.namespaceName = "", .name = "ProximityTriggeredMotion", ORRERY_CLASS(ProximityTriggeredMotion),            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kProximityMotionFields, \
         .methods = transition_tables::kProximityMotionMethods},                                                     \
        {.namespaceName = "", .name = "SmoothedVector2", ORRERY_CLASS(SmoothedVector2),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = transition_tables::kSmoothedVectorFields, .methods = transition_tables::kSmoothedVectorMethods},  \
        {.namespaceName = "", .name = "Utf8StringWriter", ORRERY_CLASS(Utf8StringWriter),                            \
         .parent = &orrery::ClassOf<orrery::StringWriter>, .methods = transition_tables::kUtf8WriterMethods},       \
        {.namespaceName = "", .name = "SliderValueLabel", ORRERY_CLASS(SliderValueLabel),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = transition_tables::kSliderLabelFields, \
         .methods = transition_tables::kSliderLabelMethods}
