/*
 * Describes a group of component classes to the runtime as constant data. Each class has a method
 * table and, if it has fields to register, a field table; GAME_MOTION_CLASSES then ties each pair
 * to its class and parent. The tables refer to members by name, so renaming or removing a member
 * means editing its row here. Being inline constexpr, they can be included from several files and
 * still have one definition.
 */
#pragma once

// Registration tables of the small motion, display and seeded-effect components, listed by the game's assembly.

#include "Game/Presentation/DisplayComponents.h"
#include "Game/Presentation/HangingChain.h"
#include "Game/Presentation/MotionComponents.h"
#include "Game/Presentation/PathVisualizer.h"
#include "Game/Presentation/SeededEffect.h"
#include "Platform/Orrery/Registration.h"

namespace Game::motion_tables
{
using orrery::kFieldPublic;
// Flags for state that exists only while running: visible as public, but not serialized with the
// content.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// ChainLink supplies its own list of content fields and has no runtime state to add, so the list
// is used as it is.
inline constexpr auto kChainLinkFields = ChainLink::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kChainLinkMethods[] = {ORRERY_CONSTRUCTOR(ChainLink, Construct)};
// Content fields come from the class itself, and only the runtime ones are written out by hand.
// With auto the table takes its type from the call, so adding a row needs no size change.
inline constexpr auto kHangingChainFields = WithContentFields(HangingChain::ContentFieldDefinitions(), {
    ORRERY_FIELD(HangingChain, cachedTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kHangingChainMethods[] = {
    ORRERY_CONSTRUCTOR(HangingChain, Construct), ORRERY_METHOD(HangingChain, Start), ORRERY_METHOD(HangingChain, Update)};

// A plain array, since this class contributes no content fields: all five rows are runtime state.
// Its method table has no constructor row either, unlike those of the other behaviours here.
inline constexpr orrery::FieldDefinition kSeededElementFields[] = {
    ORRERY_FIELD(SeededEffectElement, animator, kRuntime), ORRERY_FIELD(SeededEffectElement, elementRenderer, kRuntime),
    ORRERY_FIELD(SeededEffectElement, cachedTransform, kRuntime), ORRERY_FIELD(SeededEffectElement, cachedGameObject, kRuntime),
    ORRERY_FIELD(SeededEffectElement, driftSpeed, kRuntime)};
inline constexpr orrery::MethodDefinition kSeededElementMethods[] = {ORRERY_METHOD(SeededEffectElement, Awake),
                                                                     ORRERY_METHOD(SeededEffectElement, Start)};
// Playback progress such as elapsed and shownCount is marked runtime, so it is not serialized with
// the effect's settings.
inline constexpr auto kSeededEffectFields = WithContentFields(SeededEffect::ContentFieldDefinitions(), {
    ORRERY_FIELD(SeededEffect, cachedTransform, kRuntime),
    ORRERY_FIELD(SeededEffect, played, kRuntime),
    ORRERY_FIELD(SeededEffect, active, kRuntime),
    ORRERY_FIELD(SeededEffect, shownCount, kRuntime),
    ORRERY_FIELD(SeededEffect, elapsed, kRuntime)});
// Play and Hide are registered beside the engine callbacks Awake, Update and OnDrawGizmos; the
// table makes no distinction between the two kinds.
inline constexpr orrery::MethodDefinition kSeededEffectMethods[] = {
    ORRERY_CONSTRUCTOR(SeededEffect, Construct), ORRERY_METHOD(SeededEffect, Play),   ORRERY_METHOD(SeededEffect, Hide),
    ORRERY_METHOD(SeededEffect, Awake),          ORRERY_METHOD(SeededEffect, Update), ORRERY_METHOD(SeededEffect, OnDrawGizmos)};

inline constexpr auto kConstantMoverFields = ConstantMover::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kConstantMoverMethods[] = {ORRERY_CONSTRUCTOR(ConstantMover, Construct),
                                                                     ORRERY_METHOD(ConstantMover, Start),
                                                                     ORRERY_METHOD(ConstantMover, Update)};
// The motion samples (positions, times, sampleCount) and the values kept beside them are all
// runtime fields, so no motion history is serialized with the component.
inline constexpr auto kParentSwayFields = WithContentFields(ParentSway::ContentFieldDefinitions(), {
    ORRERY_FIELD(ParentSway, smoothedRotation, kRuntime),
    ORRERY_FIELD(ParentSway, parent, kRuntime),
    ORRERY_FIELD(ParentSway, cachedTransform, kRuntime),
    ORRERY_FIELD(ParentSway, acceleration, kRuntime),
    ORRERY_FIELD(ParentSway, positions, kRuntime),
    ORRERY_FIELD(ParentSway, times, kRuntime),
    ORRERY_FIELD(ParentSway, sampleCount, kRuntime),
    ORRERY_FIELD(ParentSway, displacement, kRuntime)});
// Helpers such as ClampAngle and EstimateAcceleration are listed as well as the callbacks.
inline constexpr orrery::MethodDefinition kParentSwayMethods[] = {
    ORRERY_CONSTRUCTOR(ParentSway, Construct), ORRERY_METHOD(ParentSway, Awake),       ORRERY_METHOD(ParentSway, OnEnable),
    ORRERY_METHOD(ParentSway, Update),         ORRERY_METHOD(ParentSway, ClampAngle), ORRERY_METHOD(ParentSway, EstimateAcceleration)};

// The tween's id and the fade's progress belong to one running instance, hence the runtime flag.
inline constexpr auto kAlphaFaderFields = WithContentFields(PlayStateAlphaFader::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayStateAlphaFader, elapsed, kRuntime),
    ORRERY_FIELD(PlayStateAlphaFader, shown, kRuntime),
    ORRERY_FIELD(PlayStateAlphaFader, widget, kRuntime),
    ORRERY_FIELD(PlayStateAlphaFader, tweenId, kRuntime)});
inline constexpr orrery::MethodDefinition kAlphaFaderMethods[] = {
    ORRERY_CONSTRUCTOR(PlayStateAlphaFader, Construct), ORRERY_METHOD(PlayStateAlphaFader, Awake),
    ORRERY_METHOD(PlayStateAlphaFader, Update), ORRERY_METHOD(PlayStateAlphaFader, SetAlpha)};
// restLocalPosition is flagged as runtime too, so it is not serialized as a setting of the panel.
inline constexpr auto kRevealPanelFields = WithContentFields(HoldRevealPanel::ContentFieldDefinitions(), {
    ORRERY_FIELD(HoldRevealPanel, showing, kRuntime),
    ORRERY_FIELD(HoldRevealPanel, progress, kRuntime),
    ORRERY_FIELD(HoldRevealPanel, restLocalPosition, kRuntime),
    ORRERY_FIELD(HoldRevealPanel, widget, kRuntime),
    ORRERY_FIELD(HoldRevealPanel, watchedTouch, kRuntime)});
inline constexpr orrery::MethodDefinition kRevealPanelMethods[] = {ORRERY_CONSTRUCTOR(HoldRevealPanel, Construct),
    ORRERY_METHOD(HoldRevealPanel, Awake), ORRERY_METHOD(HoldRevealPanel, OnEnable), ORRERY_METHOD(HoldRevealPanel, Update)};
// IndexPalette gets a method table only; its class entry at the end accordingly sets no fields.
inline constexpr orrery::MethodDefinition kIndexPaletteMethods[] = {ORRERY_METHOD(IndexPalette, GetColor)};
inline constexpr auto kFlashAssignerFields = FlashMeshAssigner::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFlashAssignerMethods[] = {ORRERY_CONSTRUCTOR(FlashMeshAssigner, Construct),
                                                                     ORRERY_METHOD(FlashMeshAssigner, Start)};
// Like FlashMeshAssigner above, this class registers its content fields alone.
inline constexpr auto kPathVisualizerFields = PathVisualizer::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPathVisualizerMethods[] = {
    ORRERY_CONSTRUCTOR(PathVisualizer, Construct), ORRERY_METHOD(PathVisualizer, Start),
    ORRERY_METHOD(PathVisualizer, KindColor), ORRERY_METHOD(PathVisualizer, DirectionToEuler)};
}

// Builds the entry of a class that derives directly from ScriptBehaviour. Fields and Methods are
// bare table names, because the macro adds motion_tables:: itself; it therefore has to expand
// where the names of Game are visible. #Type makes the registered name equal to the C++ class
// name, with an empty namespace although the types live in Game. The parent is given as the
// address of ClassOf, not as the result of calling it, so no class is looked up while the entry is
// built.
#define GAME_MOTION_BEHAVIOUR(Type, Fields, Methods)                                                                  \
    {.namespaceName = "", .name = #Type, ORRERY_CLASS(Type), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, \
     .fields = motion_tables::Fields, .methods = motion_tables::Methods}

// Expands to class entries separated by commas with none after the last, so it can stand as an
// item inside a larger initializer list. ChainLink and IndexPalette are written out in full
// because their parent is orrery::Object, not ScriptBehaviour, and ChainLink also needs the
// serializable attribute. A new class needs an entry here as well as its tables, since tables
// alone do not put it in the list. Designated initializers must follow the order in which the
// members are declared, so keep the order shown when adding one.
#define GAME_MOTION_CLASSES                                                                                           \
    {.namespaceName = "", .name = "ChainLink", ORRERY_CLASS(ChainLink), .parent = &orrery::ClassOf<orrery::Object>,   \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = motion_tables::kChainLinkFields,   \
     .methods = motion_tables::kChainLinkMethods},                                                                    \
        GAME_MOTION_BEHAVIOUR(HangingChain, kHangingChainFields, kHangingChainMethods),                               \
        GAME_MOTION_BEHAVIOUR(SeededEffectElement, kSeededElementFields, kSeededElementMethods),                      \
        GAME_MOTION_BEHAVIOUR(SeededEffect, kSeededEffectFields, kSeededEffectMethods),                               \
        GAME_MOTION_BEHAVIOUR(ConstantMover, kConstantMoverFields, kConstantMoverMethods),                            \
        GAME_MOTION_BEHAVIOUR(ParentSway, kParentSwayFields, kParentSwayMethods),                                     \
        GAME_MOTION_BEHAVIOUR(PlayStateAlphaFader, kAlphaFaderFields, kAlphaFaderMethods),                            \
        GAME_MOTION_BEHAVIOUR(HoldRevealPanel, kRevealPanelFields, kRevealPanelMethods),                              \
        GAME_MOTION_BEHAVIOUR(FlashMeshAssigner, kFlashAssignerFields, kFlashAssignerMethods),                        \
        GAME_MOTION_BEHAVIOUR(PathVisualizer, kPathVisualizerFields, kPathVisualizerMethods),                         \
        {.namespaceName = "", .name = "IndexPalette", ORRERY_CLASS(IndexPalette), .parent = &orrery::ClassOf<orrery::Object>, \
         .methods = motion_tables::kIndexPaletteMethods}
