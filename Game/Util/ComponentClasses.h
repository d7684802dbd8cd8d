/*
 * Describes the utility classes to the Orrery type system as compile-time data. A class has up to
 * three constants: a field table, a method table and, where it has static storage, a static field
 * table; the class list at the end joins them to a name and a parent. Nothing runs here, the data
 * is read where that list is expanded. Where a class has a content macro, its field table starts
 * from the list made by that macro, and WithContentFields appends members declared outside it. A
 * class, its tables and its list entry have to change together.
 */
#pragma once

// Registration tables of the game utilities' small components (the chain
// solver, the transform, presentation and relay components, the child
// builder and the group registry), one block of GAME_UTIL_CLASSES.

#include "Game/Util/ChainSolver2D.h"
#include "Game/Util/ChildObjectBuilder.h"
#include "Game/Util/FlockRegistry.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/MessageRelays.h"
#include "Game/Util/PresentationComponents.h"
#include "Game/Util/TransformComponents.h"
#include "Platform/Orrery/Registration.h"

// The constructor of T with the parameter types given.
#define GAME_UTIL_CONSTRUCTOR(T, ...)                                                                              \
    ::orrery::DefineMethod<static_cast<void (T::*)(__VA_ARGS__)>(&T::Construct)>(                                  \
        ".ctor", ::orrery::kMethodPublic | ::orrery::kMethodSpecialName | ::orrery::kMethodRTSpecialName)

namespace Game::component_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// Type flags for the plain classes derived from orrery::Object that hold content, such as the
// AngleLimit2D entries inside ChainSolver2D's angleLimits. Behaviour entries leave typeAttributes
// out and get the default.
inline constexpr uint32_t kSerializable = orrery::kTypePublic | orrery::kTypeSerializable;
// Flags for fields that reflection sees as public but that are kept out of serialized data. Use it
// for state a component works out while running; a value set up in the editor belongs in the
// class's content macro instead, or it would not be kept.
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;

// joint, min and max come straight from the class's FIELD list, so a field added there appears
// here without an edit.
inline constexpr auto kAngleLimitFields = AngleLimit2D::ContentFieldDefinitions();
// Construct sets min and max to 0, so a new entry that is given a joint holds it at its parent's
// angle until the limits are widened.
inline constexpr orrery::MethodDefinition kAngleLimit2DMethods[] = {ORRERY_CONSTRUCTOR(AngleLimit2D, Construct)};
// limitLookup is declared outside the content macro and so has to be added by hand. It needs no
// saving, because Start rebuilds it from angleLimits.
inline constexpr auto kChainSolverFields = WithContentFields(ChainSolver2D::ContentFieldDefinitions(), {
    ORRERY_FIELD(ChainSolver2D, limitLookup, kRuntime)});
// SignedAngle2D and ClampAngle are static but use the same macro as the instance methods.
// BuildLookup and TurnJoint are private helpers that Start and Update call directly, so they have
// no entry.
inline constexpr orrery::MethodDefinition kChainSolverMethods[] = {
    ORRERY_CONSTRUCTOR(ChainSolver2D, Construct), ORRERY_METHOD(ChainSolver2D, OnValidate),
    ORRERY_METHOD(ChainSolver2D, Start),          ORRERY_METHOD(ChainSolver2D, Update),
    ORRERY_METHOD(ChainSolver2D, SignedAngle2D),  ORRERY_METHOD(ChainSolver2D, ClampAngle)};

// cachedTransform comes back in many of the tables below, each time with kRuntime: it is a
// reference held while the component runs and is not part of its saved content.
inline constexpr auto kAxisLockFields = WithContentFields(PositionAxisLock::ContentFieldDefinitions(), {
    ORRERY_FIELD(PositionAxisLock, cachedTransform, kRuntime)});
// The table has to name the hook the class really defines. This one has Start, while LookAtTarget,
// TaggedTransformFollower and Rotator have Awake, so moving set-up work from one to the other
// means editing the table as well.
inline constexpr orrery::MethodDefinition kAxisLockMethods[] = {ORRERY_CONSTRUCTOR(PositionAxisLock, Construct),
                                                                ORRERY_METHOD(PositionAxisLock, Start),
                                                                ORRERY_METHOD(PositionAxisLock, Update)};
inline constexpr auto kLookAtFields = WithContentFields(LookAtTarget::ContentFieldDefinitions(), {
    ORRERY_FIELD(LookAtTarget, cachedTransform, kRuntime)});
// Awake comes before any Start in the engine's usual order, so its set-up can be relied on by
// Start methods of other components.
inline constexpr orrery::MethodDefinition kLookAtMethods[] = {ORRERY_CONSTRUCTOR(LookAtTarget, Construct),
                                                              ORRERY_METHOD(LookAtTarget, Awake),
                                                              ORRERY_METHOD(LookAtTarget, Update)};
// Same shape as the axis lock: the content list plus one run-time reference.
inline constexpr auto kScaleCopierFields = WithContentFields(ScaleCopier::ContentFieldDefinitions(), {
    ORRERY_FIELD(ScaleCopier, cachedTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kScaleCopierMethods[] = {
    ORRERY_CONSTRUCTOR(ScaleCopier, Construct), ORRERY_METHOD(ScaleCopier, Start), ORRERY_METHOD(ScaleCopier, Update)};
// No run-time member is added, so the content list is the whole table.
inline constexpr auto kFollowAnchorFields = FollowAnchor::ContentFieldDefinitions();
// With a constructor and no hooks, FollowAnchor does nothing per frame by itself; it only carries
// its fields for other code to read.
inline constexpr orrery::MethodDefinition kFollowAnchorMethods[] = {ORRERY_CONSTRUCTOR(FollowAnchor, Construct)};
// Of the follower's members only cachedTransform is added here; whatever the designer sets comes
// through the content list.
inline constexpr auto kTaggedFollowerFields = WithContentFields(TaggedTransformFollower::ContentFieldDefinitions(), {
    ORRERY_FIELD(TaggedTransformFollower, cachedTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kTaggedFollowerMethods[] = {
    ORRERY_CONSTRUCTOR(TaggedTransformFollower, Construct), ORRERY_METHOD(TaggedTransformFollower, Awake),
    ORRERY_METHOD(TaggedTransformFollower, Update)};
inline constexpr auto kPositionKeeperFields = WithContentFields(LocalPositionKeeper::ContentFieldDefinitions(), {
    ORRERY_FIELD(LocalPositionKeeper, cachedTransform, kRuntime)});
// Restore is entered beside the Start and Update hooks, so it can also be reached through the
// class's metadata.
inline constexpr orrery::MethodDefinition kPositionKeeperMethods[] = {
    ORRERY_CONSTRUCTOR(LocalPositionKeeper, Construct), ORRERY_METHOD(LocalPositionKeeper, Start),
    ORRERY_METHOD(LocalPositionKeeper, Update), ORRERY_METHOD(LocalPositionKeeper, Restore)};
// A Rotator's settings are content; only the transform reference is run-time state.
inline constexpr auto kRotatorFields = WithContentFields(Rotator::ContentFieldDefinitions(), {
    ORRERY_FIELD(Rotator, cachedTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kRotatorMethods[] = {
    ORRERY_CONSTRUCTOR(Rotator, Construct), ORRERY_METHOD(Rotator, Awake), ORRERY_METHOD(Rotator, Update)};
// All four added members are left out of saved data, so a freshly loaded RotationLag has to set
// them up again before it can use them.
inline constexpr auto kRotationLagFields = WithContentFields(RotationLag::ContentFieldDefinitions(), {
    ORRERY_FIELD(RotationLag, cachedTransform, kRuntime),
    ORRERY_FIELD(RotationLag, localState, kRuntime),
    ORRERY_FIELD(RotationLag, worldState, kRuntime),
    ORRERY_FIELD(RotationLag, restLocalRotation, kRuntime)});
// Both Awake and Start are entered, so set-up here is split into two steps and the order between
// them counts: Awake is the earlier one.
inline constexpr orrery::MethodDefinition kRotationLagMethods[] = {
    ORRERY_CONSTRUCTOR(RotationLag, Construct), ORRERY_METHOD(RotationLag, Awake), ORRERY_METHOD(RotationLag, Start),
    ORRERY_METHOD(RotationLag, Update)};
// members is not saved, so the group's list has to be filled again in each session.
inline constexpr auto kRotatorGroupFields = WithContentFields(RotatorGroup::ContentFieldDefinitions(), {
    ORRERY_FIELD(RotatorGroup, members, kRuntime)});
// There is no Update entry: after Start the group acts only when one of its other methods is
// called, each being a single operation and not per-frame work.
inline constexpr orrery::MethodDefinition kRotatorGroupMethods[] = {ORRERY_CONSTRUCTOR(RotatorGroup, Construct),
    ORRERY_METHOD(RotatorGroup, Start),     ORRERY_METHOD(RotatorGroup, SetAllReturnToRest),
    ORRERY_METHOD(RotatorGroup, EnableAll), ORRERY_METHOD(RotatorGroup, DisableAll),
    ORRERY_METHOD(RotatorGroup, ApplyStored)};
inline constexpr auto kRandomRotationFields = RandomRotation::ContentFieldDefinitions();
// Start is the only hook, so the component's work is done once and not repeated each frame. That
// also fits its field table, which adds no run-time state.
inline constexpr orrery::MethodDefinition kRandomRotationMethods[] = {ORRERY_CONSTRUCTOR(RandomRotation, Construct),
                                                                      ORRERY_METHOD(RandomRotation, Start)};
// The last three members hold the follower's motion state. Being unsaved, they begin anew with
// each load and never bring an old position or speed back from the scene.
inline constexpr auto kSmoothedFollowerFields = WithContentFields(SmoothedFollower2D::ContentFieldDefinitions(), {
    ORRERY_FIELD(SmoothedFollower2D, cachedTransform, kRuntime),
    ORRERY_FIELD(SmoothedFollower2D, lastTarget, kRuntime),
    ORRERY_FIELD(SmoothedFollower2D, ownPosition, kRuntime),
    ORRERY_FIELD(SmoothedFollower2D, velocity, kRuntime)});
// ResetLocal is entered apart from the hooks, so it can be called between updates, not just at the
// start.
inline constexpr orrery::MethodDefinition kSmoothedFollowerMethods[] = {
    ORRERY_CONSTRUCTOR(SmoothedFollower2D, Construct), ORRERY_METHOD(SmoothedFollower2D, Start),
    ORRERY_METHOD(SmoothedFollower2D, ResetLocal),     ORRERY_METHOD(SmoothedFollower2D, Update)};
// phase and basePosition are run-time state like the transform reference, so the progress of the
// animation is not stored with the settings that shape it.
inline constexpr auto kCurveAnimatorFields = WithContentFields(CurvePositionAnimator::ContentFieldDefinitions(), {
    ORRERY_FIELD(CurvePositionAnimator, cachedTransform, kRuntime),
    ORRERY_FIELD(CurvePositionAnimator, phase, kRuntime),
    ORRERY_FIELD(CurvePositionAnimator, basePosition, kRuntime)});
inline constexpr orrery::MethodDefinition kCurveAnimatorMethods[] = {
    ORRERY_CONSTRUCTOR(CurvePositionAnimator, Construct), ORRERY_METHOD(CurvePositionAnimator, Start),
    ORRERY_METHOD(CurvePositionAnimator, Update)};

// RelayRefresh and RelayToChildren each have two overloads, so their bare address would be
// ambiguous. The static_cast picks one by its exact signature and ORRERY_METHOD_NAMED gives the
// name by hand; the two entries then share a name and differ only in their parameters, such as
// none against one bool. A changed signature has to be changed in the cast too, or the code does
// not compile. The table has no constructor entry, and the class has no field table.
inline constexpr orrery::MethodDefinition kChildRelayMethods[] = {
    ORRERY_METHOD(ChildMessageRelay, RelayGamePaused),
    ORRERY_METHOD(ChildMessageRelay, RelayGameResumed),
    ORRERY_METHOD(ChildMessageRelay, RelayRunStarted),
    ORRERY_METHOD(ChildMessageRelay, RelayRunEnded),
    ORRERY_METHOD_NAMED("RelayRefresh", static_cast<void (ChildMessageRelay::*)()>(&ChildMessageRelay::RelayRefresh)),
    ORRERY_METHOD_NAMED("RelayRefresh", static_cast<void (ChildMessageRelay::*)(bool)>(&ChildMessageRelay::RelayRefresh)),
    ORRERY_METHOD(ChildMessageRelay, RelayVisibilityChanged),
    ORRERY_METHOD(ChildMessageRelay, RelayControlsEnabled),
    ORRERY_METHOD_NAMED("RelayToChildren",
                        static_cast<void (ChildMessageRelay::*)(orrery::String*)>(&ChildMessageRelay::RelayToChildren)),
    ORRERY_METHOD_NAMED("RelayToChildren", static_cast<void (ChildMessageRelay::*)(orrery::String*, bool)>(
                                               &ChildMessageRelay::RelayToChildren))};
// The pointer reference is run-time state, so it must be obtained again after loading.
inline constexpr auto kPointerRelayFields = WithContentFields(PointerDeltaRelay::ContentFieldDefinitions(), {
    ORRERY_FIELD(PointerDeltaRelay, pointer, kRuntime)});
// get_active and set_active are entered as two ordinary methods; the property they form has no
// entry of its own.
inline constexpr orrery::MethodDefinition kPointerRelayMethods[] = {ORRERY_CONSTRUCTOR(PointerDeltaRelay, Construct),
    ORRERY_METHOD(PointerDeltaRelay, get_active), ORRERY_METHOD(PointerDeltaRelay, set_active),
    ORRERY_METHOD(PointerDeltaRelay, Activate), ORRERY_METHOD(PointerDeltaRelay, Update)};
// The probe adds no run-time fields, so nothing it finds in Update is registered as state.
inline constexpr auto kRaycastProbeFields = RaycastProbe::ContentFieldDefinitions();
// OnDrawGizmos is a hook of the editor's drawing, separate from Update, and is entered the same
// way.
inline constexpr orrery::MethodDefinition kRaycastProbeMethods[] = {
    ORRERY_CONSTRUCTOR(RaycastProbe, Construct), ORRERY_METHOD(RaycastProbe, Update),
    ORRERY_METHOD(RaycastProbe, OnDrawGizmos), ORRERY_METHOD(RaycastProbe, ReflectedRay)};

// prefab, instance and options all come from the content macro. That includes instance, although
// CreateNamedChild fills it in play, so it does not carry the kRuntime flags.
inline constexpr auto kChildBuilderFields = ChildObjectBuilder::ContentFieldDefinitions();
// GetParent is given its flags explicitly because it is virtual: CreateNamedChild calls it and
// UiRootChildBuilder overrides it. The other methods are not virtual and take the macro's default
// flags.
inline constexpr orrery::MethodDefinition kChildBuilderMethods[] = {
    ORRERY_CONSTRUCTOR(ChildObjectBuilder, Construct),
    ORRERY_METHOD(ChildObjectBuilder, GetParent, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(ChildObjectBuilder, CreateNamedChild), ORRERY_METHOD(ChildObjectBuilder, DestroyInstance)};

// members is the only instance field, so a plain array is enough and no content list is merged in.
inline constexpr orrery::FieldDefinition kFlockRegistryFields[] = {ORRERY_FIELD(FlockRegistry, members, kRuntime)};
// Both members live in the nested Statics struct, shared by the whole class. They need the static
// flag here and the struct's size as staticSize in the class entry; a member added to Statics
// changes that size by itself but still needs a line here.
inline constexpr orrery::FieldDefinition kFlockRegistryStatics[] = {
    ORRERY_STATIC_FIELD(FlockRegistry::Statics, MemberAdded, kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(FlockRegistry::Statics, MemberRemoved, kFieldPublic | orrery::kFieldStatic)};
// Each of the two static fields has an add_ and a remove_ method. A third event would need its
// static field and both of these entries, and a subscriber that goes away has to use the remove_
// side of the same event it added itself to.
inline constexpr orrery::MethodDefinition kFlockRegistryMethods[] = {
    ORRERY_CONSTRUCTOR(FlockRegistry, Construct),     ORRERY_METHOD(FlockRegistry, Register),
    ORRERY_METHOD(FlockRegistry, Unregister),         ORRERY_METHOD(FlockRegistry, add_MemberAdded),
    ORRERY_METHOD(FlockRegistry, remove_MemberAdded), ORRERY_METHOD(FlockRegistry, add_MemberRemoved),
    ORRERY_METHOD(FlockRegistry, remove_MemberRemoved)};

// GAME_UTIL_ATTRIBUTE always names a field table, so attribute classes without fields need an
// empty one. It is a span because C++ has no arrays of length zero.
inline constexpr std::span<const orrery::FieldDefinition> kNoFields{};
// A delegate type: its parent in the class list is MulticastDelegate, and Invoke is the one method
// entered.
inline constexpr orrery::MethodDefinition kButtonCallbackMethods[] = {ORRERY_METHOD(InspectorButtonCallback, Invoke)};
// The attribute has no content list, so its fields are written out by hand; they carry no flags
// and take the macro's default.
inline constexpr orrery::FieldDefinition kButtonFields[] = {ORRERY_FIELD(InspectorButtonAttribute, ownerType),
                                                            ORRERY_FIELD(InspectorButtonAttribute, methodName),
                                                            ORRERY_FIELD(InspectorButtonAttribute, size)};
// Construct is overloaded, with and without the int32_t, and the cast in GAME_UTIL_CONSTRUCTOR
// picks each version by its parameter types. Both entries get the name .ctor and are told apart by
// their parameters.
inline constexpr orrery::MethodDefinition kButtonMethods[] = {
    GAME_UTIL_CONSTRUCTOR(InspectorButtonAttribute, orrery::ReflectionType*, orrery::String*),
    GAME_UTIL_CONSTRUCTOR(InspectorButtonAttribute, orrery::ReflectionType*, orrery::String*, int32_t)};
inline constexpr orrery::FieldDefinition kLabelFields[] = {ORRERY_FIELD(LabelAttribute, label)};
// The constructor takes a string, so GAME_UTIL_CONSTRUCTOR is used with the type spelled out.
inline constexpr orrery::MethodDefinition kLabelMethods[] = {GAME_UTIL_CONSTRUCTOR(LabelAttribute, orrery::String*)};
inline constexpr orrery::FieldDefinition kMarkerFields[] = {ORRERY_FIELD(MarkerAttribute, value)};
// With no types after the class name, the macro's cast becomes void (T::*)(), the constructor
// without parameters.
inline constexpr orrery::MethodDefinition kMarkerMethods[] = {GAME_UTIL_CONSTRUCTOR(MarkerAttribute)};
// This class and the next have a constructor without parameters and no fields of their own, so
// both pair their method table with kNoFields.
inline constexpr orrery::MethodDefinition kAttributeCMethods[] = {GAME_UTIL_CONSTRUCTOR(InspectorAttributeC)};
inline constexpr orrery::MethodDefinition kAttributeDMethods[] = {GAME_UTIL_CONSTRUCTOR(InspectorAttributeD)};
// The constructor takes an int32_t, yet the class is listed with kNoFields: the number does not
// appear as a field of this class.
inline constexpr orrery::MethodDefinition kOrderedMethods[] = {
    GAME_UTIL_CONSTRUCTOR(OrderedPropertyAttribute, int32_t)};
inline constexpr orrery::MethodDefinition kPlainMethods[] = {GAME_UTIL_CONSTRUCTOR(PlainPropertyAttribute)};

// widget and panel are found at run time and not saved; the values that drive the component come
// from the content list.
inline constexpr auto kAlphaApplierFields = WithContentFields(UiAlphaApplier::ContentFieldDefinitions(), {
    ORRERY_FIELD(UiAlphaApplier, widget, kRuntime),
    ORRERY_FIELD(UiAlphaApplier, panel, kRuntime)});
// There is no Update entry, so after Start a changed value reaches the screen only when Apply is
// called again.
inline constexpr orrery::MethodDefinition kAlphaApplierMethods[] = {
    ORRERY_CONSTRUCTOR(UiAlphaApplier, Construct), ORRERY_METHOD(UiAlphaApplier, Start), ORRERY_METHOD(UiAlphaApplier, Apply)};
inline constexpr auto kSortingOrderFields = SortingOrderSetter::ContentFieldDefinitions();
// Update is the only hook, so there is no separate set-up step; what the component needs must
// already be in its content fields.
inline constexpr orrery::MethodDefinition kSortingOrderMethods[] = {ORRERY_CONSTRUCTOR(SortingOrderSetter, Construct),
                                                                    ORRERY_METHOD(SortingOrderSetter, Update)};
// The entry is a plain serializable object and not a component. It has only data and a
// constructor, while the work is done by GlobalTextureSetter.
inline constexpr auto kGlobalTextureEntryFields = GlobalTextureEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGlobalTextureEntryMethods[] = {
    ORRERY_CONSTRUCTOR(GlobalTextureEntry, Construct)};
inline constexpr auto kGlobalTextureFields = GlobalTextureSetter::ContentFieldDefinitions();
// As with the alpha applier, there is a Start and a callable Apply but no Update, so later changes
// need a call to Apply.
inline constexpr orrery::MethodDefinition kGlobalTextureMethods[] = {ORRERY_CONSTRUCTOR(GlobalTextureSetter, Construct),
                                                                     ORRERY_METHOD(GlobalTextureSetter, Start),
                                                                     ORRERY_METHOD(GlobalTextureSetter, Apply)};
// value is unsaved, so a tween's current state does not end up in the stored settings.
inline constexpr auto kTweenStarterFields = WithContentFields(TweenStarter::ContentFieldDefinitions(), {
    ORRERY_FIELD(TweenStarter, value, kRuntime)});
// OnTweenStep stands beside Start in the table, and there is no Update entry: the per-step work
// goes through that method and not through a frame hook.
inline constexpr orrery::MethodDefinition kTweenStarterMethods[] = {ORRERY_CONSTRUCTOR(TweenStarter, Construct),
                                                                    ORRERY_METHOD(TweenStarter, Start),
                                                                    ORRERY_METHOD(TweenStarter, OnTweenStep)};
// guiText is a run-time reference, kept apart from the saved fade settings.
inline constexpr auto kFadingTextFields = WithContentFields(FadingGuiText::ContentFieldDefinitions(), {
    ORRERY_FIELD(FadingGuiText, guiText, kRuntime)});
// FadeAlpha is the one entry that is neither constructor nor hook.
inline constexpr orrery::MethodDefinition kFadingTextMethods[] = {
    ORRERY_CONSTRUCTOR(FadingGuiText, Construct), ORRERY_METHOD(FadingGuiText, Start), ORRERY_METHOD(FadingGuiText, Update),
    ORRERY_METHOD(FadingGuiText, FadeAlpha)};
// Public and virtual together, the same flags GetParent spells out above. They replace the macro's
// default flags for methods that a base class calls through its virtual table.
inline constexpr uint32_t kOverride = orrery::kMethodPublic | orrery::kMethodVirtual;
// The parent is StateMachineBehaviour and not ScriptBehaviour, so the hooks are state enter and
// exit and there is no Start or Update.
inline constexpr orrery::MethodDefinition kStateFlagMethods[] = {ORRERY_METHOD(AnimatorBoolStateFlag, OnStateEnter, kOverride),
                                                                 ORRERY_METHOD(AnimatorBoolStateFlag, OnStateExit, kOverride)};
inline constexpr auto kSaveRestoreFields = ValueSaveRestore::ContentFieldDefinitions();
// No hooks are entered: a value is saved or restored only when other code calls Save or Restore,
// and Save has to come first for Restore to have something to bring back.
inline constexpr orrery::MethodDefinition kSaveRestoreMethods[] = {ORRERY_CONSTRUCTOR(ValueSaveRestore, Construct),
                                                                   ORRERY_METHOD(ValueSaveRestore, Save),
                                                                   ORRERY_METHOD(ValueSaveRestore, Restore)};
// Only the erase method is entered, with no constructor, hook or field table, so nothing happens
// until it is called.
inline constexpr orrery::MethodDefinition kPreferencesResetterMethods[] = {
    ORRERY_METHOD(PreferencesResetter, ErasePreferences)};
// Hook is the class's single entry; having no fields, the class cannot use GAME_UTIL_BEHAVIOUR and
// is written out in the list.
inline constexpr orrery::MethodDefinition kEmptyHookMethods[] = {ORRERY_METHOD(EmptyHookBehaviour, Hook)};
// The settings come entirely from the content list; the class itself is listed under its own
// Singleton.
inline constexpr auto kPairSettingsFields = PairSettingsManager::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPairSettingsMethods[] = {ORRERY_CONSTRUCTOR(PairSettingsManager, Construct)};
// Just a constructor: this manager registers neither fields nor hooks.
inline constexpr orrery::MethodDefinition kPlainManagerMethods[] = {ORRERY_CONSTRUCTOR(PlainManager, Construct)};
}

// One behaviour with its field and method tables.
#define GAME_UTIL_BEHAVIOUR(T, fieldTable, methodTable)                                                              \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,   \
     .fields = component_tables::fieldTable, .methods = component_tables::methodTable}

// One attribute class with its field and method tables.
#define GAME_UTIL_ATTRIBUTE(T, Parent, fieldTable, methodTable)                                                      \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<Parent>,                         \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = component_tables::fieldTable,           \
     .methods = component_tables::methodTable}

// Expands to the class entries parted by commas, with none after the last, so the list that uses
// it adds its own comma. Names are not qualified with Game, so expand it inside that namespace.
// The two helper macros add the component_tables prefix, so they take bare table names; the
// behaviour one also needs both tables and ScriptBehaviour as parent. Classes that differ in
// parent, type flags or statics, or lack a table, are written out in full. EmptyDataAsset and
// EmptyRecord have no tables at all. Designated members must keep the order in which the struct
// declares them.
#define GAME_UTIL_COMPONENT_CLASSES                                                                                  \
    {.namespaceName = "", .name = "AngleLimit2D", ORRERY_CLASS(AngleLimit2D), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = component_tables::kSerializable, .fields = component_tables::kAngleLimitFields,              \
     .methods = component_tables::kAngleLimit2DMethods},                                                            \
        GAME_UTIL_BEHAVIOUR(ChainSolver2D, kChainSolverFields, kChainSolverMethods),                                 \
        GAME_UTIL_BEHAVIOUR(PositionAxisLock, kAxisLockFields, kAxisLockMethods),                                    \
        GAME_UTIL_BEHAVIOUR(LookAtTarget, kLookAtFields, kLookAtMethods),                                            \
        GAME_UTIL_BEHAVIOUR(ScaleCopier, kScaleCopierFields, kScaleCopierMethods),                                   \
        {.namespaceName = "", .name = "FollowAnchor", ORRERY_CLASS(FollowAnchor),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = component_tables::kFollowAnchorFields,     \
         .methods = component_tables::kFollowAnchorMethods},                                                            \
        GAME_UTIL_BEHAVIOUR(TaggedTransformFollower, kTaggedFollowerFields, kTaggedFollowerMethods),                 \
        GAME_UTIL_BEHAVIOUR(LocalPositionKeeper, kPositionKeeperFields, kPositionKeeperMethods),                     \
        GAME_UTIL_BEHAVIOUR(Rotator, kRotatorFields, kRotatorMethods),                                               \
        GAME_UTIL_BEHAVIOUR(RotationLag, kRotationLagFields, kRotationLagMethods),                                   \
        GAME_UTIL_BEHAVIOUR(RotatorGroup, kRotatorGroupFields, kRotatorGroupMethods),                                \
        GAME_UTIL_BEHAVIOUR(RandomRotation, kRandomRotationFields, kRandomRotationMethods),                          \
        GAME_UTIL_BEHAVIOUR(SmoothedFollower2D, kSmoothedFollowerFields, kSmoothedFollowerMethods),                  \
        GAME_UTIL_BEHAVIOUR(CurvePositionAnimator, kCurveAnimatorFields, kCurveAnimatorMethods),                    \
        {.namespaceName = "", .name = "ChildMessageRelay", ORRERY_CLASS(ChildMessageRelay),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = component_tables::kChildRelayMethods}, \
        GAME_UTIL_BEHAVIOUR(PointerDeltaRelay, kPointerRelayFields, kPointerRelayMethods),                           \
        GAME_UTIL_BEHAVIOUR(RaycastProbe, kRaycastProbeFields, kRaycastProbeMethods),                                \
        {.namespaceName = "", .name = "ChildObjectBuilder", ORRERY_CLASS(ChildObjectBuilder),                        \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = component_tables::kSerializable,             \
         .fields = component_tables::kChildBuilderFields, .methods = component_tables::kChildBuilderMethods},       \
        {.namespaceName = "", .name = "FlockRegistry", ORRERY_CLASS(FlockRegistry),                                  \
         .parent = &orrery::ClassOf<Singleton<FlockRegistry>>, .fields = component_tables::kFlockRegistryFields,    \
         .methods = component_tables::kFlockRegistryMethods, .staticSize = sizeof(FlockRegistry::Statics),          \
         .staticFields = component_tables::kFlockRegistryStatics},                                                  \
        {.namespaceName = "", .name = "InspectorButtonCallback", ORRERY_CLASS(InspectorButtonCallback),              \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
         .methods = component_tables::kButtonCallbackMethods},                                                      \
        GAME_UTIL_ATTRIBUTE(InspectorButtonAttribute, FenraEngine::PropertyAttribute, kButtonFields, kButtonMethods), \
        GAME_UTIL_ATTRIBUTE(LabelAttribute, orrery::Attribute, kLabelFields, kLabelMethods),                         \
        GAME_UTIL_ATTRIBUTE(MarkerAttribute, orrery::Attribute, kMarkerFields, kMarkerMethods),                      \
        GAME_UTIL_ATTRIBUTE(InspectorAttributeC, FenraEngine::PropertyAttribute, kNoFields, kAttributeCMethods),            \
        GAME_UTIL_ATTRIBUTE(InspectorAttributeD, FenraEngine::PropertyAttribute, kNoFields, kAttributeDMethods),            \
        GAME_UTIL_ATTRIBUTE(OrderedPropertyAttribute, FenraEngine::PropertyAttribute, kNoFields, kOrderedMethods),          \
        GAME_UTIL_ATTRIBUTE(PlainPropertyAttribute, FenraEngine::PropertyAttribute, kNoFields, kPlainMethods),              \
        GAME_UTIL_BEHAVIOUR(UiAlphaApplier, kAlphaApplierFields, kAlphaApplierMethods),                              \
        GAME_UTIL_BEHAVIOUR(SortingOrderSetter, kSortingOrderFields, kSortingOrderMethods),                          \
        {.namespaceName = "", .name = "GlobalTextureEntry", ORRERY_CLASS(GlobalTextureEntry),                        \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = component_tables::kSerializable,             \
         .fields = component_tables::kGlobalTextureEntryFields,                                                     \
         .methods = component_tables::kGlobalTextureEntryMethods},                                                  \
        GAME_UTIL_BEHAVIOUR(GlobalTextureSetter, kGlobalTextureFields, kGlobalTextureMethods),                       \
        GAME_UTIL_BEHAVIOUR(TweenStarter, kTweenStarterFields, kTweenStarterMethods),                                \
        GAME_UTIL_BEHAVIOUR(FadingGuiText, kFadingTextFields, kFadingTextMethods),                                   \
        {.namespaceName = "", .name = "AnimatorBoolStateFlag", ORRERY_CLASS(AnimatorBoolStateFlag),                  \
         .parent = &orrery::ClassOf<FenraEngine::StateMachineBehaviour>, .methods = component_tables::kStateFlagMethods}, \
        GAME_UTIL_BEHAVIOUR(ValueSaveRestore, kSaveRestoreFields, kSaveRestoreMethods),                              \
        {.namespaceName = "", .name = "PreferencesResetter", ORRERY_CLASS(PreferencesResetter),                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = component_tables::kPreferencesResetterMethods}, \
        {.namespaceName = "", .name = "EmptyDataAsset", ORRERY_CLASS(EmptyDataAsset),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>},                                                 \
        {.namespaceName = "", .name = "EmptyRecord", ORRERY_CLASS(EmptyRecord), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = component_tables::kSerializable},                                                        \
        {.namespaceName = "", .name = "EmptyHookBehaviour", ORRERY_CLASS(EmptyHookBehaviour),                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = component_tables::kEmptyHookMethods},  \
        {.namespaceName = "", .name = "PairSettingsManager", ORRERY_CLASS(PairSettingsManager),                      \
         .parent = &orrery::ClassOf<Singleton<PairSettingsManager>>, .fields = component_tables::kPairSettingsFields, \
         .methods = component_tables::kPairSettingsMethods},                                                        \
        {.namespaceName = "", .name = "PlainManager", ORRERY_CLASS(PlainManager),                                    \
         .parent = &orrery::ClassOf<Singleton<PlainManager>>, .methods = component_tables::kPlainManagerMethods}
