/*
 * Describes the game flow's classes to the Orrery runtime as compile-time tables: the fields,
 * static fields and methods of a class, their flags, and the class it derives from. The tables in
 * flow_tables come first; GAME_FLOW_CLASSES then strings the class entries together and points
 * each at its tables. Field tables are usually drawn from the class's own content field list, with
 * private fields added by hand, and method tables are mainly written by hand. A member added to a
 * class therefore needs a line here unless one of the list macros supplies it.
 */
#pragma once

// Registration tables of the game flow's classes, listed by the game's assembly.

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/ControllerBootstrap.h"
#include "Game/Flow/CustomSequence.h"
#include "Game/Flow/FormPost.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PresetStateBootstrap.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/SaveSuspendMarker.h"
#include "Game/Flow/GlobalSoundObject.h"
#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/SmallRecords.h"
#include "Game/Flow/StartupLoader.h"
#include "Game/Flow/StartupWarmup.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Flow/StatsRecord.h"
#include "Game/Flow/VectorHelpers.h"
#include "Game/Flow/ZoneLightingSwitch.h"
#include "Game/Flow/ZoneSettings.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::flow_tables
{
using orrery::kFieldPrivate;
// Public access and the static bit in one flag word, shared by the static field tables of
// GameController, PresetStateBootstrap, RunStats and ControllerBootstrap. ScoreManager's table
// spells its flags out instead, because its static fields are private.
inline constexpr uint32_t kStatic = orrery::kFieldPublic | orrery::kFieldStatic;
// The entries name GameController::Statics and not GameController, because the static fields are
// members of that separate struct. The class entry passes sizeof(GameController::Statics) as
// staticSize beside this table, so the size follows a change to the struct by itself, while a
// static field added there also needs a line here.
inline constexpr orrery::FieldDefinition kControllerStaticFields[] = {
    ORRERY_STATIC_FIELD(GameController::Statics, state, kStatic),
    ORRERY_STATIC_FIELD(GameController::Statics, previousState, kStatic),
    ORRERY_STATIC_FIELD(GameController::Statics, statePages, kStatic)};
// Two sources are joined: the list that GameController itself provides and the private fields
// written in the braces. The type is auto because the number of entries depends on both. A field
// belongs in one source only; naming a content field again in the braces would describe it twice.
inline constexpr auto kControllerFields = WithContentFields(GameController::ContentFieldDefinitions(), {
    ORRERY_FIELD(GameController, runStarted, kFieldPrivate),
    ORRERY_FIELD(GameController, introRunning, kFieldPrivate),
    ORRERY_FIELD(GameController, screenTransition, kFieldPrivate),
    ORRERY_FIELD(GameController, respawning, kFieldPrivate),
    ORRERY_FIELD(GameController, unloadCountdown, kFieldPrivate),
    ORRERY_FIELD(GameController, titleSkipped, kFieldPrivate),
    ORRERY_FIELD(GameController, transitionRunning, kFieldPrivate),
    ORRERY_FIELD(GameController, sceneReloaded, kFieldPrivate),
    ORRERY_FIELD(GameController, started, kFieldPrivate),
    ORRERY_FIELD(GameController, menuEntered, kFieldPrivate),
    ORRERY_FIELD(GameController, speedSlot, kFieldPrivate),
    ORRERY_FIELD(GameController, startEventSent, kFieldPrivate)});
// An entry picks its function by class and name alone, which is enough only while the name has no
// overloads; kStatsRecordMethods shows the longer form that an overloaded function needs. The
// constructor has its own macro because it is registered under a special name and flags, not as an
// ordinary method. The array length is deduced, so a new entry needs no count to be changed.
inline constexpr orrery::MethodDefinition kControllerMethods[] = {
    ORRERY_CONSTRUCTOR(GameController, Construct), ORRERY_METHOD(GameController, SetState),
    ORRERY_METHOD(GameController, SetStateFromObject), ORRERY_METHOD(GameController, EnterMenu),
    ORRERY_METHOD(GameController, SetPaused), ORRERY_METHOD(GameController, StartOnce),
    ORRERY_METHOD(GameController, HandleQuickAction), ORRERY_METHOD(GameController, UnloadUnusedAssets),
    ORRERY_METHOD(GameController, ResetSceneState), ORRERY_METHOD(GameController, OnSceneLoaded),
    ORRERY_METHOD(GameController, Start), ORRERY_METHOD(GameController, OnEnable),
    ORRERY_METHOD(GameController, OnDisable), ORRERY_METHOD(GameController, Update),
    ORRERY_METHOD(GameController, MakeTransitionRoutine), ORRERY_METHOD(GameController, MakeStartRunRoutine),
    ORRERY_METHOD(GameController, MakeDelayRoutine), ORRERY_METHOD(GameController, MakeSkipTitleRoutine),
    ORRERY_METHOD(GameController, MakeRunIntroRoutine)};
// AllowedStates registers no private fields by hand, so its own list is used as it stands. If a
// private field had to be registered, the call would be wrapped in WithContentFields, as for
// kControllerFields.
inline constexpr auto kAllowedStatesFields = AllowedStates::ContentFieldDefinitions();
// A lone constructor still gets an array, because the methods member of a class entry is given a
// table and not a single definition.
inline constexpr orrery::MethodDefinition kAllowedStatesMethods[] = {ORRERY_CONSTRUCTOR(AllowedStates, Construct)};
inline constexpr auto kStateButtonFields = StateChangeButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kStateButtonMethods[] = {ORRERY_CONSTRUCTOR(StateChangeButton, Construct),
                                                                   ORRERY_METHOD(StateChangeButton, OnClick)};
// Registered under Statics, so one value serves the whole class. ControllerBootstrap has a static
// field of the same name in its own Statics struct; the two are separate, and setting one leaves
// the other as it was.
inline constexpr orrery::FieldDefinition kPresetBootstrapStaticFields[] = {
    ORRERY_STATIC_FIELD(PresetStateBootstrap::Statics, instanceExists, kStatic)};
// This table has no constructor entry, and the class entry names no instance field table. What is
// described for PresetStateBootstrap is therefore these methods, the one static field and the
// Singleton parent.
inline constexpr orrery::MethodDefinition kPresetBootstrapMethods[] = {
    ORRERY_METHOD(PresetStateBootstrap, Awake), ORRERY_METHOD(PresetStateBootstrap, OnEnable),
    ORRERY_METHOD(PresetStateBootstrap, OnDisable), ORRERY_METHOD(PresetStateBootstrap, ApplyLighting),
    ORRERY_METHOD(PresetStateBootstrap, OnSceneLoaded)};
inline constexpr auto kAchievementFields = AchievementManager::ContentFieldDefinitions();
// The columns are only for reading: the table is a flat list, and a method's place in it does not
// depend on the line it stands on. A new method needs its own entry here, since nothing in this
// table is generated from the class.
inline constexpr orrery::MethodDefinition kAchievementMethods[] = {
    ORRERY_CONSTRUCTOR(AchievementManager, Construct),          ORRERY_METHOD(AchievementManager, IsAuthenticated),
    ORRERY_METHOD(AchievementManager, IsSignInRequested),       ORRERY_METHOD(AchievementManager, Authenticate),
    ORRERY_METHOD(AchievementManager, AuthenticateIfRequested), ORRERY_METHOD(AchievementManager, OnAuthenticated),
    ORRERY_METHOD(AchievementManager, OnAchievementsLoaded),    ORRERY_METHOD(AchievementManager, CompleteCharacterAchievements),
    ORRERY_METHOD(AchievementManager, CheckProgress),           ORRERY_METHOD(AchievementManager, ReportProgress),
    ORRERY_METHOD(AchievementManager, ReportAll),               ORRERY_METHOD(AchievementManager, OnScoreEventAdded),
    ORRERY_METHOD(AchievementManager, ResetProgress),           ORRERY_METHOD(AchievementManager, ShowAchievementsUI),
    ORRERY_METHOD(AchievementManager, SignOut),                 ORRERY_METHOD(AchievementManager, OnPlatformResult),
    ORRERY_METHOD(AchievementManager, MakeSignInPromptRoutine)};
inline constexpr auto kAchievementGoalFields = AchievementGoal::ContentFieldDefinitions();
// Complete passes its flags explicitly so that it is described as virtual as well as public; the
// two-argument form used for ClearPlatformState leaves the flags to the macro. The class entry
// names Goal as the parent, so a virtual method has to be marked as such for the metadata to agree
// with the class. An added override needs the same third argument.
inline constexpr orrery::MethodDefinition kAchievementGoalMethods[] = {
    ORRERY_CONSTRUCTOR(AchievementGoal, Construct), ORRERY_METHOD(AchievementGoal, Complete, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(AchievementGoal, ClearPlatformState)};
// Adapter for the GAME_PLAYER_DATA_FIELDS list, which hands over a name and a value for each
// field. The value is ignored, because a table entry describes the field and not its initial
// content. The comma at the end separates the entries: a pair (a, 0) becomes
// ORRERY_FIELD(PlayerData, a), and the comma after the last one is allowed in an initialiser list.
#define GAME_PLAYER_DATA_FIELD(name, value) ORRERY_FIELD(PlayerData, name),
// The array has as many entries as the list has fields, in list order, so a field added to
// GAME_PLAYER_DATA_FIELDS appears here without an edit. The adapter macro is undefined right after
// use, which keeps its name from leaking into the files that include this header.
inline constexpr orrery::FieldDefinition kPlayerDataFields[] = {GAME_PLAYER_DATA_FIELDS(GAME_PLAYER_DATA_FIELD)};
#undef GAME_PLAYER_DATA_FIELD
// Unlike the field table above, this one is not generated: a new PlayerData field needs no change
// here, a new method does.
inline constexpr orrery::MethodDefinition kPlayerDataMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerData, Construct), ORRERY_METHOD(PlayerData, GetKind44Total), ORRERY_METHOD(PlayerData, GetTotal)};
// The static data member is described apart from the instance fields that follow, because it
// belongs to RunStats::Statics. The class entry of RunStats must name both tables, and it pairs
// this one with the size of Statics.
inline constexpr orrery::FieldDefinition kRunStatsStaticFields[] = {ORRERY_STATIC_FIELD(RunStats::Statics, data, kStatic)};
// The private access is spelled out on each line in the braces, since the form without a flag
// argument, as used for PlayerData, does not state it. A field moved from here into the class's
// content list has to be removed from the braces.
inline constexpr auto kRunStatsFields = WithContentFields(RunStats::ContentFieldDefinitions(), {
    ORRERY_FIELD(RunStats, sampling, kFieldPrivate),
    ORRERY_FIELD(RunStats, lastStat10, kFieldPrivate),
    ORRERY_FIELD(RunStats, player, kFieldPrivate),
    ORRERY_FIELD(RunStats, playerTransform, kFieldPrivate),
    ORRERY_FIELD(RunStats, finishedRuns, kFieldPrivate)});
// A table of one static field still needs its partner in the class entry: staticSize and
// staticFields are set together for each class here that has a Statics struct.
inline constexpr orrery::FieldDefinition kBootstrapStaticFields[] = {
    ORRERY_STATIC_FIELD(ControllerBootstrap::Statics, instanceExists, kStatic)};
// GameController also has a private field named startEventSent. The two share only the name: each
// belongs to the instances of its own class, so both have to be registered, and a change to one
// does not show in the other.
inline constexpr auto kBootstrapFields = WithContentFields(ControllerBootstrap::ContentFieldDefinitions(), {
    ORRERY_FIELD(ControllerBootstrap, soundInitialised, kFieldPrivate),
    ORRERY_FIELD(ControllerBootstrap, startEventSent, kFieldPrivate)});
// PostStartEvent and MakeReparentRoutine stand beside Awake in the same form: the table makes no
// difference between a method that the engine calls and one that the game's own code calls.
inline constexpr orrery::MethodDefinition kBootstrapMethods[] = {ORRERY_CONSTRUCTOR(ControllerBootstrap, Construct),
    ORRERY_METHOD(ControllerBootstrap, Awake), ORRERY_METHOD(ControllerBootstrap, PostStartEvent),
    ORRERY_METHOD(ControllerBootstrap, MakeReparentRoutine)};
inline constexpr auto kWarmupFields = StartupWarmup::ContentFieldDefinitions();
// MakeWarmupRoutine is registered as a method of StartupWarmup itself. Whatever it returns has a
// type of its own, which this table does not describe.
inline constexpr orrery::MethodDefinition kWarmupMethods[] = {ORRERY_CONSTRUCTOR(StartupWarmup, Construct),
                                                             ORRERY_METHOD(StartupWarmup, Awake),
                                                             ORRERY_METHOD(StartupWarmup, MakeWarmupRoutine)};
// The braces stay even for a single private field, because WithContentFields takes a list as its
// second argument. GameController has a started field too; this one belongs to StartupLoader
// alone.
inline constexpr auto kLoaderFields = WithContentFields(StartupLoader::ContentFieldDefinitions(), {
    ORRERY_FIELD(StartupLoader, started, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kLoaderMethods[] = {ORRERY_CONSTRUCTOR(StartupLoader, Construct),
    ORRERY_METHOD(StartupLoader, Start), ORRERY_METHOD(StartupLoader, CrossFade), ORRERY_METHOD(StartupLoader, Fade),
    ORRERY_METHOD(StartupLoader, Hide), ORRERY_METHOD(StartupLoader, MakeLoadRoutine)};
inline constexpr auto kGameModeFields = GameMode::ContentFieldDefinitions();
// GameMode, GameModeItem and GameModeLevel are three classes with a pair of tables each. GameMode
// and GameModeLevel both derive from ScriptableObject but from nothing of each other, so a method
// that both need must be listed in both tables.
inline constexpr orrery::MethodDefinition kGameModeMethods[] = {
    ORRERY_CONSTRUCTOR(GameMode, Construct), ORRERY_METHOD(GameMode, IsUnlocked),
    ORRERY_METHOD(GameMode, SetUnlocked),    ORRERY_METHOD(GameMode, GetCurrentLevel),
    ORRERY_METHOD(GameMode, ResetLevels),    ORRERY_METHOD(GameMode, StartWithIntro),
    ORRERY_METHOD(GameMode, BeginLevels),    ORRERY_METHOD(GameMode, CheckProgress),
    ORRERY_METHOD(GameMode, Finish),         ORRERY_METHOD(GameMode, OnTrickResult),
    ORRERY_METHOD(GameMode, OnScoreEvent)};
// GameModeItem derives directly from orrery::Object, unlike GameMode and GameModeLevel, which are
// ScriptableObjects. Its class entry therefore sets typeAttributes with the serialisable bit
// itself. The private level field is not part of the content list and has to be added by hand.
inline constexpr auto kGameModeItemFields = WithContentFields(GameModeItem::ContentFieldDefinitions(), {
    ORRERY_FIELD(GameModeItem, level, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kGameModeItemMethods[] = {ORRERY_CONSTRUCTOR(GameModeItem, Construct)};
inline constexpr auto kGameModeLevelFields = GameModeLevel::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGameModeLevelMethods[] = {
    ORRERY_CONSTRUCTOR(GameModeLevel, Construct), ORRERY_METHOD(GameModeLevel, ResetItems),
    ORRERY_METHOD(GameModeLevel, ResetGoals), ORRERY_METHOD(GameModeLevel, Place)};
// modeExcludeMask differs from the three fields before it: it is public, yet carries the
// not-serialized bit, so the metadata marks it as run-time state and not as stored content.
// Dropping that bit would describe it as an ordinary public field. It is in the braces because it
// needs flags of its own.
inline constexpr auto kModeListFields = WithContentFields(GameModeList::ContentFieldDefinitions(), {
    ORRERY_FIELD(GameModeList, monitorRunning, kFieldPrivate),
    ORRERY_FIELD(GameModeList, currentPopup, kFieldPrivate),
    ORRERY_FIELD(GameModeList, firstModeFlagged, kFieldPrivate),
    ORRERY_FIELD(GameModeList, modeExcludeMask, orrery::kFieldPublic | orrery::kFieldNotSerialized)});
// Trigger is all that is described for UnlockPopupTrigger: there is no constructor entry, and its
// class entry leaves the field table out.
inline constexpr orrery::MethodDefinition kUnlockPopupTriggerMethods[] = {ORRERY_METHOD(UnlockPopupTrigger, Trigger)};
// Each line repeats the class beside the field name. When a block is copied from another class,
// the class has to be changed on every line: a name that both classes share could still compile
// and would describe a member of the wrong one.
inline constexpr auto kZoneSwitchFields = WithContentFields(ZoneLightingSwitch::ContentFieldDefinitions(), {
    ORRERY_FIELD(ZoneLightingSwitch, hasSavedLighting, kFieldPrivate),
    ORRERY_FIELD(ZoneLightingSwitch, savedLightingValue, kFieldPrivate),
    ORRERY_FIELD(ZoneLightingSwitch, lightAnchor, kFieldPrivate),
    ORRERY_FIELD(ZoneLightingSwitch, savedAnchorPosition, kFieldPrivate),
    ORRERY_FIELD(ZoneLightingSwitch, zenApplied, kFieldPrivate)});
// The methods that change the look, such as SetAmount and ApplyZenLook, are listed together with
// Start and OnDisable; the list order does not set the order in which they run.
inline constexpr orrery::MethodDefinition kZoneSwitchMethods[] = {
    ORRERY_CONSTRUCTOR(ZoneLightingSwitch, Construct), ORRERY_METHOD(ZoneLightingSwitch, Start),
    ORRERY_METHOD(ZoneLightingSwitch, OnDisable),
    ORRERY_METHOD(ZoneLightingSwitch, SetAmount),      ORRERY_METHOD(ZoneLightingSwitch, SetZoneActive),
    ORRERY_METHOD(ZoneLightingSwitch, ApplyZenLook),   ORRERY_METHOD(ZoneLightingSwitch, EnableMenuBehaviour)};
inline constexpr auto kFormPostFields = FormPost::ContentFieldDefinitions();
// FormPost needs only its constructor and the routine here. Its access through an instance comes
// from the parent in the class entry, Singleton<FormPost>, and is not repeated in this table.
inline constexpr orrery::MethodDefinition kFormPostMethods[] = {ORRERY_CONSTRUCTOR(FormPost, Construct),
                                                                ORRERY_METHOD(FormPost, MakePostRoutine)};
// SceneDataEntry is a value type: its class entry names orrery::ValueType as the parent and marks
// the type sealed. It has no method table, not even for a constructor, because a value type can
// come into being as zeroed storage without a constructor call.
inline constexpr auto kSceneDataEntryFields = SceneDataEntry::ContentFieldDefinitions();
inline constexpr auto kSceneDataRegistryFields = SceneDataRegistry::ContentFieldDefinitions();
// The registry's field table stands apart from that of SceneDataEntry although the two lines are
// neighbours: the registry is a Singleton, the entry a plain value, and each class entry takes its
// own table.
inline constexpr orrery::MethodDefinition kSceneDataRegistryMethods[] = {
    ORRERY_CONSTRUCTOR(SceneDataRegistry, Construct)};
inline constexpr auto kZoneSettingsFields = ZoneSettings::ContentFieldDefinitions();
// ZoneSettings is a ScriptableObject, so its class entry leaves typeAttributes unset, as the
// entries of the other ScriptableObjects here do. The plain objects in the list set the attribute
// themselves.
inline constexpr orrery::MethodDefinition kZoneSettingsMethods[] = {
    ORRERY_CONSTRUCTOR(ZoneSettings, Construct), ORRERY_METHOD(ZoneSettings, GetLength),
    ORRERY_METHOD(ZoneSettings, HasGapEntry),    ORRERY_METHOD(ZoneSettings, SumSizeX),
    ORRERY_METHOD(ZoneSettings, SumSizeY),       ORRERY_METHOD(ZoneSettings, IsForCurrentCharacter)};
// The CLI metadata format marks an instance constructor by the name .ctor together with both the
// special-name and the runtime-special-name bit. ORRERY_CONSTRUCTOR is not given these flags at
// its uses; the constant serves kStatsRecordMethods, where the two constructors are written with
// DefineMethod and have to pass the name and the flags themselves. Leaving out either bit would
// make the entry differ from a regular constructor.
inline constexpr uint32_t kConstructorFlags = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// From here to LabelledSettings the classes are small: a content list taken as it stands and a
// constructor. PopupMotion is the only one of them with a further method, and
// PropertyMarkerAttributeA the only one without a field table.
inline constexpr auto kPopupMotionFields = PopupMotion::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPopupMotionMethods[] = {ORRERY_CONSTRUCTOR(PopupMotion, Construct),
                                                                  ORRERY_METHOD(PopupMotion, Start)};
inline constexpr auto kPathSampleFields = PathSample::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPathSampleMethods[] = {ORRERY_CONSTRUCTOR(PathSample, Construct)};
// FlagBehaviour and FlagAsset have tables of the same shape but cannot share them, because a field
// entry belongs to one class. Their class entries also differ in the parent: ScriptBehaviour for
// the first, ScriptableObject for the second.
inline constexpr auto kFlagBehaviourFields = FlagBehaviour::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFlagBehaviourMethods[] = {ORRERY_CONSTRUCTOR(FlagBehaviour, Construct)};
inline constexpr auto kFlagAssetFields = FlagAsset::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kFlagAssetMethods[] = {ORRERY_CONSTRUCTOR(FlagAsset, Construct)};
// OverrideSettings, like LabelledSettings further down, is a serialisable plain object; the parent
// and the type attributes are set in its class entry, not here.
inline constexpr auto kOverrideSettingsFields = OverrideSettings::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kOverrideSettingsMethods[] = {
    ORRERY_CONSTRUCTOR(OverrideSettings, Construct)};
// An attribute class without registered data: the table holds the constructor alone, and the class
// entry adds FenraEngine::PropertyAttribute as the parent and the sealed bit, but no fields.
inline constexpr orrery::MethodDefinition kMarkerAttributeMethods[] = {
    ORRERY_CONSTRUCTOR(PropertyMarkerAttributeA, Construct)};
inline constexpr auto kLabelledSettingsFields = LabelledSettings::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kLabelledSettingsMethods[] = {
    ORRERY_CONSTRUCTOR(LabelledSettings, Construct)};
// There is no constructor entry and no field table, and the class entry marks the type sealed:
// what is registered for VectorHelpers is a set of functions, with no state of its own. A helper
// that needs an overload cannot use this short form.
inline constexpr orrery::MethodDefinition kVectorHelpersMethods[] = {
    ORRERY_METHOD(VectorHelpers, ToFlat),       ORRERY_METHOD(VectorHelpers, ToFlatArray),
    ORRERY_METHOD(VectorHelpers, Remap),        ORRERY_METHOD(VectorHelpers, CleanText),
    ORRERY_METHOD(VectorHelpers, ContainsText), ORRERY_METHOD(VectorHelpers, WithAlpha)};
// Adapter for the GAME_STATS_ACCESSORS list. The ## operator pastes the list's number onto count,
// so 12 gives the member count12, and a leading zero survives because the number is pasted as text
// and not calculated. The trailing comma is part of the expansion and is relied on in the table
// below.
#define GAME_STATS_RECORD_FIELD(NN) ORRERY_FIELD(StatsRecord, count##NN),
// The four object fields come first, then the counters of the accessor list, then count72 to
// count75 by hand. Those four are not in the list because the same list also generates get_ and
// set_ entries, and the method table has none for them. No comma is written after
// GAME_STATS_ACCESSORS(...), since its expansion already ends in one; a second comma would not
// compile.
inline constexpr orrery::FieldDefinition kStatsRecordFields[] = {
    ORRERY_FIELD(StatsRecord, children), ORRERY_FIELD(StatsRecord, created), ORRERY_FIELD(StatsRecord, secondaryRef),
    ORRERY_FIELD(StatsRecord, primaryRef), GAME_STATS_ACCESSORS(GAME_STATS_RECORD_FIELD) ORRERY_FIELD(StatsRecord, count72),
    ORRERY_FIELD(StatsRecord, count73), ORRERY_FIELD(StatsRecord, count74), ORRERY_FIELD(StatsRecord, count75)};
#undef GAME_STATS_RECORD_FIELD
// The same list is used a second time with another adapter, which makes two entries from each
// number: 12 gives get_count12 and set_count12. StatsRecord must therefore have both accessors for
// every number in the list, or the table does not compile. A number added to the list reaches the
// field table and this one together.
#define GAME_STATS_RECORD_ACCESSORS(NN) ORRERY_METHOD(StatsRecord, get_count##NN), ORRERY_METHOD(StatsRecord, set_count##NN),
// StatsRecord has two Construct overloads, one without arguments and one taking two objects, so
// &StatsRecord::Construct alone would be ambiguous. The static_cast selects the overload by its
// signature. Both entries bear the name .ctor, and only their parameters tell them apart. The
// accessor entries follow, two for each number in the list.
inline constexpr orrery::MethodDefinition kStatsRecordMethods[] = {
    orrery::DefineMethod<static_cast<void (StatsRecord::*)()>(&StatsRecord::Construct)>(".ctor", kConstructorFlags),
    orrery::DefineMethod<static_cast<void (StatsRecord::*)(orrery::Object*, orrery::Object*)>(&StatsRecord::Construct)>(
        ".ctor", kConstructorFlags),
    GAME_STATS_ACCESSORS(GAME_STATS_RECORD_ACCESSORS)};
#undef GAME_STATS_RECORD_ACCESSORS
// This table stands far from kModeListFields, which does no harm: a table depends only on the
// classes and macros included above, and the class entry finds it by name. It only has to be
// declared before GAME_FLOW_CLASSES is expanded.
inline constexpr orrery::MethodDefinition kModeListMethods[] = {
    ORRERY_CONSTRUCTOR(GameModeList, Construct),         ORRERY_METHOD(GameModeList, OnEnable),
    ORRERY_METHOD(GameModeList, OnDisable),              ORRERY_METHOD(GameModeList, OnSceneLoaded),
    ORRERY_METHOD(GameModeList, Update),                 ORRERY_METHOD(GameModeList, GetByKind),
    ORRERY_METHOD(GameModeList, IsAvailable),            ORRERY_METHOD(GameModeList, IsModeRunning),
    ORRERY_METHOD(GameModeList, AnyQueuedRunMode),       ORRERY_METHOD(GameModeList, AnyQueued),
    ORRERY_METHOD(GameModeList, AnyInProgress),          ORRERY_METHOD(GameModeList, GetInProgress),
    ORRERY_METHOD(GameModeList, AnySideModeInProgress),  ORRERY_METHOD(GameModeList, HasPendingMode),
    ORRERY_METHOD(GameModeList, StartQueuedMode),        ORRERY_METHOD(GameModeList, FlagFirstMode),
    ORRERY_METHOD(GameModeList, ResetAll),               ORRERY_METHOD(GameModeList, ResetLocked),
    ORRERY_METHOD(GameModeList, StopAll),                ORRERY_METHOD(GameModeList, ShowSideModeRewards),
    ORRERY_METHOD(GameModeList, ShowCurrentPopup),       ORRERY_METHOD(GameModeList, FinishInProgress),
    ORRERY_METHOD(GameModeList, QueueUnlockPopups),      ORRERY_METHOD(GameModeList, Run),
    ORRERY_METHOD(GameModeList, MakeRestartModeRoutine), ORRERY_METHOD(GameModeList, MakeSideModeStartRoutine),
    ORRERY_METHOD(GameModeList, MakeFallbackMonitorRoutine), ORRERY_METHOD(GameModeList, PlayGoalTween),
    ORRERY_METHOD(GameModeList, RestartDistance),        ORRERY_METHOD(GameModeList, CanRespawnHere)};
// Comes whole from GAME_CUSTOM_SEQUENCE_FIELDS in the class's header, through GAME_CONTENT_FIELDS.
// A field added to that macro, with its type and default, is registered here without a further
// edit.
inline constexpr auto kCustomSequenceFields = CustomSequence::ContentFieldDefinitions();
// Beyond the constructor, both functions of CustomSequence are listed. Their results depend on
// more than the registered fields: the weight also on whether the application is playing, the
// exclusion also on the current character.
inline constexpr orrery::MethodDefinition kCustomSequenceMethods[] = {ORRERY_CONSTRUCTOR(CustomSequence, Construct),
    ORRERY_METHOD(CustomSequence, GetWeight), ORRERY_METHOD(CustomSequence, ExcludesCurrentCharacter)};
// Like SceneDataEntry, SequenceRequirement is a sealed value type, so this field table is all it
// has; its class entry sets no methods member.
inline constexpr auto kSequenceRequirementFields = SequenceRequirement::ContentFieldDefinitions();
// The custom goals read flips, stat54, stat55 and distance of this record directly as C++ members.
// The table serves the runtime's description of the class and plays no part in those reads.
inline constexpr auto kRunRecordFields = RunRecord::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRunRecordMethods[] = {ORRERY_CONSTRUCTOR(RunRecord, Construct),
                                                              ORRERY_METHOD(RunRecord, ComputeTotal)};
// The list need not cover every function of the class. RunStats::GetData, which the best distance
// goal calls, has no entry here and is still callable from C++; an entry matters only to code that
// goes through the class metadata.
inline constexpr orrery::MethodDefinition kRunStatsMethods[] = {
    ORRERY_CONSTRUCTOR(RunStats, Construct), ORRERY_METHOD(RunStats, Start),        ORRERY_METHOD(RunStats, OnEnable),
    ORRERY_METHOD(RunStats, OnDisable),      ORRERY_METHOD(RunStats, OnSceneLoaded), ORRERY_METHOD(RunStats, Initialize),
    ORRERY_METHOD(RunStats, StartSampling),  ORRERY_METHOD(RunStats, StopSampling),  ORRERY_METHOD(RunStats, Sample),
    ORRERY_METHOD(RunStats, FinishRun)};
// scope and kind, which StatSnapshotGoal sets after constructing its counter, are ordinary members
// to C++ code. Whether the runtime knows a member is decided by this content list, as no private
// fields are added by hand.
inline constexpr auto kStatCounterFields = StatCounter::ContentFieldDefinitions();
// Run and lifetime values have separate getters and setters, so each of the four gets its own
// entry. In C++ code Construct is called by hand after orrery::New, as StatSnapshotGoal::Reset
// does, because creating the object and running its constructor are two steps; the constructor
// entry describes the second one.
inline constexpr orrery::MethodDefinition kStatCounterMethods[] = {
    ORRERY_CONSTRUCTOR(StatCounter, Construct),  ORRERY_METHOD(StatCounter, GetValue),
    ORRERY_METHOD(StatCounter, GetRunValue),     ORRERY_METHOD(StatCounter, GetLifetimeValue),
    ORRERY_METHOD(StatCounter, SetRunValue),     ORRERY_METHOD(StatCounter, SetLifetimeValue),
    ORRERY_METHOD(StatCounter, Add),             ORRERY_METHOD(StatCounter, Set),
    ORRERY_METHOD(StatCounter, HasChanged),      ORRERY_METHOD(StatCounter, TakeDelta),
    ORRERY_METHOD(StatCounter, Snapshot),        ORRERY_METHOD(StatCounter, GetLinkedEntry),
    ORRERY_METHOD(StatCounter, GetLinkedAsset)};
// ScoreEvent is a ScriptableObject with its own tables. ScoreEventCallback further down is a
// different class, a delegate, and takes nothing from these two.
inline constexpr auto kScoreEventFields = ScoreEvent::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kScoreEventMethods[] = {ORRERY_CONSTRUCTOR(ScoreEvent, Construct),
                                                                 ORRERY_METHOD(ScoreEvent, AppliesTo)};
// The three delegates behind the class's events are private as well as static, hence the flags
// written out in place of kStatic. Other classes subscribe through the add_ and remove_ methods
// listed below, not through the fields. Since they are static, a handler stays registered beyond
// the life of its ScoreManager instance until it is removed.
inline constexpr orrery::FieldDefinition kScoreManagerStaticFields[] = {
    ORRERY_STATIC_FIELD(ScoreManager::Statics, ScoreEventAdded, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(ScoreManager::Statics, ComboChanged, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(ScoreManager::Statics, ScoresCleared, kFieldPrivate | orrery::kFieldStatic)};
// Holds instance fields only. The class entry of ScoreManager passes this table as fields and the
// event table as staticFields; exchanging them would describe static members as part of each
// instance.
inline constexpr auto kScoreManagerFields = ScoreManager::ContentFieldDefinitions();
// Each event has an add_ and a remove_ entry, the accessor pair by which CLI events are subscribed
// to and left. A new event takes three edits in these tables: its static field above and both
// accessors here.
inline constexpr orrery::MethodDefinition kScoreManagerMethods[] = {
    ORRERY_CONSTRUCTOR(ScoreManager, Construct),         ORRERY_METHOD(ScoreManager, add_ScoreEventAdded),
    ORRERY_METHOD(ScoreManager, remove_ScoreEventAdded), ORRERY_METHOD(ScoreManager, add_ComboChanged),
    ORRERY_METHOD(ScoreManager, remove_ComboChanged),    ORRERY_METHOD(ScoreManager, add_ScoresCleared),
    ORRERY_METHOD(ScoreManager, remove_ScoresCleared),   ORRERY_METHOD(ScoreManager, AddScoreEvent), ORRERY_METHOD(ScoreManager, AddScorePoints),
    ORRERY_METHOD(ScoreManager, AddComboBonus),          ORRERY_METHOD(ScoreManager, CommitCombo),
    ORRERY_METHOD(ScoreManager, ResetCombo),             ORRERY_METHOD(ScoreManager, AddPoints),
    ORRERY_METHOD(ScoreManager, GetScoreEvent),          ORRERY_METHOD(ScoreManager, IsFeedbackEnabled),
    ORRERY_METHOD(ScoreManager, SetFeedbackEnabled),     ORRERY_METHOD(ScoreManager, ClearScores),
    ORRERY_METHOD(ScoreManager, ResetScores),            ORRERY_METHOD(ScoreManager, LogScoreEvents),
    ORRERY_METHOD(ScoreManager, OnEnable),               ORRERY_METHOD(ScoreManager, OnDisable),
    ORRERY_METHOD(ScoreManager, OnSceneLoaded)};
// A delegate class is described by its Invoke method, whose parameters are the signature that
// handlers must match. The class entry supplies the rest: orrery::MulticastDelegate as the parent,
// which lets one delegate hold several handlers, and the sealed bit.
inline constexpr orrery::MethodDefinition kScoreEventCallbackMethods[] = {ORRERY_METHOD(ScoreEventCallback, Invoke)};
// Each callback type needs its own table although all three contain just Invoke, because the entry
// refers to that class's own function.
inline constexpr orrery::MethodDefinition kComboCallbackMethods[] = {ORRERY_METHOD(ComboCallback, Invoke)};
// The last table before the class list. As for the other two callbacks, no field table exists, and
// the class entry sets none.
inline constexpr orrery::MethodDefinition kScoresClearedCallbackMethods[] = {
    ORRERY_METHOD(ScoresClearedCallback, Invoke)};
}

// Expands to brace-enclosed class entries separated by commas, with none after the last, so it is
// meant for use inside an initialiser list. Class names and flow_tables are looked up where the
// macro is expanded, so they must be visible there without the Game prefix. Members that an entry
// leaves out keep their defaults: SaveSuspendMarker, for instance, has neither fields nor methods.
// Designated initialisers must keep the order in which the struct declares them. Every line but
// the last needs its backslash, and a // comment inside would swallow the lines after it.
#define GAME_FLOW_CLASSES                                                                                            \
    {.namespaceName = "", .name = "GameController", ORRERY_CLASS(GameController),                                    \
     .parent = &orrery::ClassOf<Singleton<GameController>>, .fields = flow_tables::kControllerFields,               \
     .methods = flow_tables::kControllerMethods, .staticSize = sizeof(GameController::Statics),                     \
     .staticFields = flow_tables::kControllerStaticFields},                                                         \
        {.namespaceName = "", .name = "AllowedStates", ORRERY_CLASS(AllowedStates),                                  \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = flow_tables::kAllowedStatesFields,                                                                \
         .methods = flow_tables::kAllowedStatesMethods},                                                             \
        {.namespaceName = "", .name = "StateChangeButton", ORRERY_CLASS(StateChangeButton),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flow_tables::kStateButtonFields,        \
         .methods = flow_tables::kStateButtonMethods},                                                               \
        {.namespaceName = "", .name = "PresetStateBootstrap", ORRERY_CLASS(PresetStateBootstrap),                    \
         .parent = &orrery::ClassOf<Singleton<PresetStateBootstrap>>, .methods = flow_tables::kPresetBootstrapMethods, \
         .staticSize = sizeof(PresetStateBootstrap::Statics),                                                        \
         .staticFields = flow_tables::kPresetBootstrapStaticFields},                                                 \
        {.namespaceName = "", .name = "AchievementManager", ORRERY_CLASS(AchievementManager),                        \
         .parent = &orrery::ClassOf<Singleton<AchievementManager>>, .fields = flow_tables::kAchievementFields,      \
         .methods = flow_tables::kAchievementMethods},                                                               \
        {.namespaceName = "", .name = "AchievementGoal", ORRERY_CLASS(AchievementGoal), .parent = &orrery::ClassOf<Goal>, \
         .fields = flow_tables::kAchievementGoalFields, .methods = flow_tables::kAchievementGoalMethods},             \
        {.namespaceName = "", .name = "PlayerData", ORRERY_CLASS(PlayerData), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kPlayerDataFields,      \
         .methods = flow_tables::kPlayerDataMethods},                                                                \
        {.namespaceName = "", .name = "RunStats", ORRERY_CLASS(RunStats),                                            \
         .parent = &orrery::ClassOf<Singleton<RunStats>>, .fields = flow_tables::kRunStatsFields,                    \
         .methods = flow_tables::kRunStatsMethods, .staticSize = sizeof(RunStats::Statics),                          \
         .staticFields = flow_tables::kRunStatsStaticFields},                                                        \
        {.namespaceName = "", .name = "ControllerBootstrap", ORRERY_CLASS(ControllerBootstrap),                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flow_tables::kBootstrapFields,          \
         .methods = flow_tables::kBootstrapMethods, .staticSize = sizeof(ControllerBootstrap::Statics),              \
         .staticFields = flow_tables::kBootstrapStaticFields},                                                       \
        {.namespaceName = "", .name = "StartupWarmup", ORRERY_CLASS(StartupWarmup),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flow_tables::kWarmupFields,             \
         .methods = flow_tables::kWarmupMethods},                                                                    \
        {.namespaceName = "", .name = "StartupLoader", ORRERY_CLASS(StartupLoader),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flow_tables::kLoaderFields,             \
         .methods = flow_tables::kLoaderMethods},                                                                    \
        {.namespaceName = "", .name = "GameMode", ORRERY_CLASS(GameMode),                                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kGameModeFields,          \
         .methods = flow_tables::kGameModeMethods},                                                                  \
        {.namespaceName = "", .name = "RunRecord", ORRERY_CLASS(RunRecord), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kRunRecordFields,  \
         .methods = flow_tables::kRunRecordMethods},                                                                 \
        {.namespaceName = "", .name = "CustomSequence", ORRERY_CLASS(CustomSequence),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kCustomSequenceFields,    \
         .methods = flow_tables::kCustomSequenceMethods},                                                            \
        {.namespaceName = "", .name = "SequenceRequirement", ORRERY_CLASS(SequenceRequirement),                      \
         .parent = &orrery::ClassOf<orrery::ValueType>,                                                              \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                    \
         .fields = flow_tables::kSequenceRequirementFields},                                                         \
        {.namespaceName = "", .name = "GameModeList", ORRERY_CLASS(GameModeList),                                    \
         .parent = &orrery::ClassOf<Singleton<GameModeList>>, .fields = flow_tables::kModeListFields,                \
         .methods = flow_tables::kModeListMethods},                                                                  \
        {.namespaceName = "", .name = "GameModeItem", ORRERY_CLASS(GameModeItem),                                    \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = flow_tables::kGameModeItemFields,                                                                 \
         .methods = flow_tables::kGameModeItemMethods},                                                              \
        {.namespaceName = "", .name = "GameModeLevel", ORRERY_CLASS(GameModeLevel),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kGameModeLevelFields,     \
         .methods = flow_tables::kGameModeLevelMethods},                                                             \
        {.namespaceName = "", .name = "UnlockPopupTrigger", ORRERY_CLASS(UnlockPopupTrigger),                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = flow_tables::kUnlockPopupTriggerMethods}, \
        {.namespaceName = "", .name = "ZoneLightingSwitch", ORRERY_CLASS(ZoneLightingSwitch),                        \
         .parent = &orrery::ClassOf<Singleton<ZoneLightingSwitch>>, .fields = flow_tables::kZoneSwitchFields,        \
         .methods = flow_tables::kZoneSwitchMethods},                                                                \
        {.namespaceName = "", .name = "FormPost", ORRERY_CLASS(FormPost),                                            \
         .parent = &orrery::ClassOf<Singleton<FormPost>>, .fields = flow_tables::kFormPostFields,                    \
         .methods = flow_tables::kFormPostMethods},                                                                  \
        {.namespaceName = "", .name = "SceneDataEntry", ORRERY_CLASS(SceneDataEntry),                                \
         .parent = &orrery::ClassOf<orrery::ValueType>,                                                              \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                    \
         .fields = flow_tables::kSceneDataEntryFields},                                                              \
        {.namespaceName = "", .name = "SaveSuspendMarker", ORRERY_CLASS(SaveSuspendMarker),                          \
         .parent = &orrery::ClassOf<Singleton<SaveSuspendMarker>>},                                                  \
        {.namespaceName = "", .name = "GlobalSoundObject", ORRERY_CLASS(GlobalSoundObject),                          \
         .parent = &orrery::ClassOf<Singleton<GlobalSoundObject>>},                                                  \
        {.namespaceName = "", .name = "SceneDataRegistry", ORRERY_CLASS(SceneDataRegistry),                          \
         .parent = &orrery::ClassOf<Singleton<SceneDataRegistry>>, .fields = flow_tables::kSceneDataRegistryFields,  \
         .methods = flow_tables::kSceneDataRegistryMethods},                                                         \
        {.namespaceName = "", .name = "ZoneSettings", ORRERY_CLASS(ZoneSettings),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kZoneSettingsFields,         \
         .methods = flow_tables::kZoneSettingsMethods},                   \
        {.namespaceName = "", .name = "StatCounter", ORRERY_CLASS(StatCounter), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kStatCounterFields, \
         .methods = flow_tables::kStatCounterMethods},                                                               \
        {.namespaceName = "", .name = "ScoreEvent", ORRERY_CLASS(ScoreEvent),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kScoreEventFields,        \
         .methods = flow_tables::kScoreEventMethods},                                                                \
        {.namespaceName = "", .name = "ScoreManager", ORRERY_CLASS(ScoreManager),                                    \
         .parent = &orrery::ClassOf<Singleton<ScoreManager>>, .fields = flow_tables::kScoreManagerFields,            \
         .methods = flow_tables::kScoreManagerMethods, .staticSize = sizeof(ScoreManager::Statics),                  \
         .staticFields = flow_tables::kScoreManagerStaticFields},                                                    \
        {.namespaceName = "", .name = "ScoreEventCallback", ORRERY_CLASS(ScoreEventCallback),                        \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
         .methods = flow_tables::kScoreEventCallbackMethods},                                                        \
        {.namespaceName = "", .name = "ComboCallback", ORRERY_CLASS(ComboCallback),                                  \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
         .methods = flow_tables::kComboCallbackMethods},                                                             \
        {.namespaceName = "", .name = "ScoresClearedCallback", ORRERY_CLASS(ScoresClearedCallback),                  \
         .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
         .methods = flow_tables::kScoresClearedCallbackMethods},                                                     \
        {.namespaceName = "", .name = "PopupMotion", ORRERY_CLASS(PopupMotion), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kPopupMotionFields, \
         .methods = flow_tables::kPopupMotionMethods},                                                               \
        {.namespaceName = "", .name = "PathSample", ORRERY_CLASS(PathSample), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kPathSampleFields, \
         .methods = flow_tables::kPathSampleMethods},                                                                \
        {.namespaceName = "", .name = "FlagBehaviour", ORRERY_CLASS(FlagBehaviour),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flow_tables::kFlagBehaviourFields,      \
         .methods = flow_tables::kFlagBehaviourMethods},                                                             \
        {.namespaceName = "", .name = "FlagAsset", ORRERY_CLASS(FlagAsset),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kFlagAssetFields,         \
         .methods = flow_tables::kFlagAssetMethods},                                                                 \
        {.namespaceName = "", .name = "OverrideSettings", ORRERY_CLASS(OverrideSettings),                            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = flow_tables::kOverrideSettingsFields, .methods = flow_tables::kOverrideSettingsMethods},         \
        {.namespaceName = "", .name = "PropertyMarkerAttributeA", ORRERY_CLASS(PropertyMarkerAttributeA),            \
         .parent = &orrery::ClassOf<FenraEngine::PropertyAttribute>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, \
         .methods = flow_tables::kMarkerAttributeMethods},                                                           \
        {.namespaceName = "", .name = "LabelledSettings", ORRERY_CLASS(LabelledSettings),                            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = flow_tables::kLabelledSettingsFields, .methods = flow_tables::kLabelledSettingsMethods},         \
        {.namespaceName = "", .name = "VectorHelpers", ORRERY_CLASS(VectorHelpers),                                  \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,    \
         .methods = flow_tables::kVectorHelpersMethods},                                                             \
        {.namespaceName = "", .name = "StatsRecord", ORRERY_CLASS(StatsRecord), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kStatsRecordFields, \
         .methods = flow_tables::kStatsRecordMethods}
