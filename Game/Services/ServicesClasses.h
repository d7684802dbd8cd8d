/*
 * Describes the service classes to the managed runtime as compile-time data. For each class there
 * are constant tables of its instance fields, static fields and methods, as far as it has them,
 * and GAME_SERVICES_CLASSES at the end binds those tables to a class entry with its name, parent
 * and static block size. A new member therefore needs a row in its table, and a new table needs a
 * reference in the class entry, or the registration does not carry it. Fields that are content
 * settings come from each class's own ContentFieldDefinitions(), so only the remaining fields are
 * written out here.
 */
#pragma once

// Registration tables of the game's persistence and platform service classes, listed by the game's assembly.

#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Services/EventParameterBuilder.h"
#include "Game/Services/LeaderboardManager.h"
#include "Game/Services/NativeAlertPresenter.h"
#include "Game/Services/NativeMessageReceiver.h"
#include "Game/Services/OnlineServicesClasses.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/Services/PlatformServiceFacade.h"
#include "Game/Services/PlayerPrefsExtensions.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/Services/QuickActions.h"
#include "Game/Services/SaveManager.h"
#include "Game/Services/TouchDebugOverlay.h"
#include "Platform/Orrery/Registration.h"

namespace Game::services_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// For public members that hold working state: the extra flag keeps them out of the serialized
// data, unlike the content fields that each class defines itself.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;
// Public statics only. Private statics write kFieldPrivate | orrery::kFieldStatic in their rows
// instead, because this constant already contains the public flag.
inline constexpr uint32_t kStatic = kFieldPublic | orrery::kFieldStatic;

// WithContentFields joins the settings SaveManager defines through GAME_SAVE_MANAGER_FIELDS (the
// prefix, the sync switch and the three dialog keys) with the four run-time members below. A new
// setting belongs in that macro; a new run-time member needs a row here. The type is auto because
// it depends on how many fields the two parts have together.
inline constexpr auto kSaveFields = WithContentFields(SaveManager::ContentFieldDefinitions(), {
    ORRERY_FIELD(SaveManager, cloudEnabled, kRuntime),
    ORRERY_FIELD(SaveManager, started, kRuntime),
    ORRERY_FIELD(SaveManager, loaded, kRuntime),
    ORRERY_FIELD(SaveManager, log, kRuntime)});
// Holds the engine callbacks, the public operations, the three cloud notification handlers and the
// reset routine's factory. The handlers' names also exist as strings in save_texts and must stay
// the same in both places. KeyOf, SceneLoadedHandler and the private helpers, such as KeyFor and
// CloudFingerprint, are C++ functions without a row.
inline constexpr orrery::MethodDefinition kSaveMethods[] = {
    ORRERY_CONSTRUCTOR(SaveManager, Construct), ORRERY_METHOD(SaveManager, Awake), ORRERY_METHOD(SaveManager, OnEnable),
    ORRERY_METHOD(SaveManager, OnDisable), ORRERY_METHOD(SaveManager, OnSceneLoaded), ORRERY_METHOD(SaveManager, OnApplicationPause),
    ORRERY_METHOD(SaveManager, OnApplicationQuit), ORRERY_METHOD(SaveManager, HasSavedData),
    ORRERY_METHOD(SaveManager, IsCloudAvailable), ORRERY_METHOD(SaveManager, SyncOnStart), ORRERY_METHOD(SaveManager, Sync),
    ORRERY_METHOD(SaveManager, Save), ORRERY_METHOD(SaveManager, SetCloudEnabled), ORRERY_METHOD(SaveManager, StartResetRoutine),
    ORRERY_METHOD(SaveManager, Resync), ORRERY_METHOD(SaveManager, PickPreferred), ORRERY_METHOD(SaveManager, GetLog),
    ORRERY_METHOD(SaveManager, AddLog), ORRERY_METHOD(SaveManager, LoadRecord), ORRERY_METHOD(SaveManager, WriteRecord),
    ORRERY_METHOD(SaveManager, CompareRecords), ORRERY_METHOD(SaveManager, CollectLocalData),
    ORRERY_METHOD(SaveManager, ApplyLoadedData), ORRERY_METHOD(SaveManager, SubscribeCloudEvents),
    ORRERY_METHOD(SaveManager, OnCloudChanged), ORRERY_METHOD(SaveManager, OnCloudAccountChanged),
    ORRERY_METHOD(SaveManager, OnCloudSynced), ORRERY_METHOD(SaveManager, MakeResetRoutine)};
// Registers one overload of a function that has several. The address of an overloaded function is
// ambiguous by itself, so the cast to the given signature picks the one that is meant. The name is
// registered without its signature, which gives the overloads of GetBool, for example, two rows
// under the same name with different pointers.
#define GAME_PREFS_METHOD(name, signature) \
    ORRERY_METHOD_NAMED(#name, static_cast<signature>(&PlayerPrefsExtensions::name))
// Expands to three rows for one element type: the setter, the getter by key, and the getter that
// also takes a T and an int32_t. Int with int32_t gives SetIntArray, GetIntArray(String*) and
// GetIntArray(String*, int32_t, int32_t). There is no comma at the end, so each use supplies its
// own.
#define GAME_PREFS_ARRAY_METHODS(Name, T)                                                                          \
    ORRERY_METHOD(PlayerPrefsExtensions, Set##Name##Array),                                                         \
        GAME_PREFS_METHOD(Get##Name##Array, orrery::ArrayOf<T>* (*)(orrery::String*)),                              \
        GAME_PREFS_METHOD(Get##Name##Array, orrery::ArrayOf<T>* (*)(orrery::String*, T, int32_t))
// Every row names a member of PlayerPrefsExtensions::Statics, the same struct whose size the class
// entry passes as staticSize. The flags are written out because these statics are private, unlike
// those that use kStatic.
inline constexpr orrery::FieldDefinition kPrefsStatics[] = {
    ORRERY_STATIC_FIELD(PlayerPrefsExtensions::Statics, byteOrderOffset1, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerPrefsExtensions::Statics, byteOrderOffset2, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerPrefsExtensions::Statics, scratch, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerPrefsExtensions::Statics, index, kFieldPrivate | orrery::kFieldStatic)};
// The setters use the plain method macro, while the getters need the casting one because each has
// two overloads: one with the key alone and one with a further value. The eight array lines expand
// to 24 rows. Bool and String have array accessors but no ConvertFrom or ConvertTo function of
// their own in the list; the other six element types have both. The two helper macros are
// undefined right after this table, so rows that use them must stay above that point.
inline constexpr orrery::MethodDefinition kPrefsMethods[] = {
    ORRERY_METHOD(PlayerPrefsExtensions, SetBool),
    GAME_PREFS_METHOD(GetBool, bool (*)(orrery::String*)),
    GAME_PREFS_METHOD(GetBool, bool (*)(orrery::String*, bool)),
    ORRERY_METHOD(PlayerPrefsExtensions, SetVector2),
    GAME_PREFS_METHOD(GetVector2, FenraEngine::Vector2 (*)(orrery::String*)),
    GAME_PREFS_METHOD(GetVector2, FenraEngine::Vector2 (*)(orrery::String*, FenraEngine::Vector2)),
    ORRERY_METHOD(PlayerPrefsExtensions, SetVector3),
    GAME_PREFS_METHOD(GetVector3, FenraEngine::Vector3 (*)(orrery::String*)),
    GAME_PREFS_METHOD(GetVector3, FenraEngine::Vector3 (*)(orrery::String*, FenraEngine::Vector3)),
    ORRERY_METHOD(PlayerPrefsExtensions, SetQuaternion),
    GAME_PREFS_METHOD(GetQuaternion, FenraEngine::Quaternion (*)(orrery::String*)),
    GAME_PREFS_METHOD(GetQuaternion, FenraEngine::Quaternion (*)(orrery::String*, FenraEngine::Quaternion)),
    ORRERY_METHOD(PlayerPrefsExtensions, SetColor),
    GAME_PREFS_METHOD(GetColor, FenraEngine::Color (*)(orrery::String*)),
    GAME_PREFS_METHOD(GetColor, FenraEngine::Color (*)(orrery::String*, FenraEngine::Color)),
    GAME_PREFS_ARRAY_METHODS(Int, int32_t),
    GAME_PREFS_ARRAY_METHODS(Float, float),
    GAME_PREFS_ARRAY_METHODS(Vector2, FenraEngine::Vector2),
    GAME_PREFS_ARRAY_METHODS(Vector3, FenraEngine::Vector3),
    GAME_PREFS_ARRAY_METHODS(Quaternion, FenraEngine::Quaternion),
    GAME_PREFS_ARRAY_METHODS(Color, FenraEngine::Color),
    GAME_PREFS_ARRAY_METHODS(Bool, bool),
    GAME_PREFS_ARRAY_METHODS(String, orrery::String*),
    ORRERY_METHOD(PlayerPrefsExtensions, ShowArrayType),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFromInt),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFromFloat),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFromVector2),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFromVector3),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFromQuaternion),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFromColor),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertToInt),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertToFloat),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertToVector2),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertToVector3),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertToQuaternion),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertToColor),
    ORRERY_METHOD(PlayerPrefsExtensions, Initialize),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertInt32ToBytes),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFloatToBytes),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertBytesToInt32),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertBytesToFloat),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertTo4Bytes),
    ORRERY_METHOD(PlayerPrefsExtensions, ConvertFrom4Bytes),
    ORRERY_METHOD(PlayerPrefsExtensions, SaveBytes)};
#undef GAME_PREFS_ARRAY_METHODS
#undef GAME_PREFS_METHOD
// All the instance fields are content settings, so the class's own definitions serve as the table
// and nothing has to be joined to them.
inline constexpr auto kLeaderboardFields = LeaderboardManager::ContentFieldDefinitions();
// The leaderboard state lives in the class's static block, not in the manager object, so it does
// not go away with an instance. The third board has an id and an unreported value here, but unlike
// the score and distance boards it has no board object and no loaded flag.
inline constexpr orrery::FieldDefinition kLeaderboardStatics[] = {
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, scoreBoard, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, distanceBoard, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, profiles, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, scoreBoardId, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, distanceBoardId, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, thirdBoardId, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, scoreBoardLoaded, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, distanceBoardLoaded, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, scoreReported, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, runsUnreported, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, unreportedScore, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, unreportedDistance, kStatic),
    ORRERY_STATIC_FIELD(LeaderboardManager::Statics, unreportedThird, kStatic)};
// The only instance field, and run-time state: it is marked as not serialized, so no stored
// content supplies its value.
inline constexpr orrery::FieldDefinition kAlertPresenterFields[] = {
    ORRERY_FIELD(NativeAlertPresenter, presentedAlerts, kRuntime)};
// Only the two engine callbacks are listed. This table has no constructor row, unlike those of the
// classes that register a Construct.
inline constexpr orrery::MethodDefinition kAlertPresenterMethods[] = {ORRERY_METHOD(NativeAlertPresenter, Awake),
                                                                      ORRERY_METHOD(NativeAlertPresenter, Update)};
// Besides the operations that load, report and show, the table lists the four completion handlers:
// one for each of the two boards, one for the profiles and one for a reported score. A handler
// added for another request needs its own row.
inline constexpr orrery::MethodDefinition kLeaderboardMethods[] = {ORRERY_CONSTRUCTOR(LeaderboardManager, Construct),
    ORRERY_METHOD(LeaderboardManager, LoadScores), ORRERY_METHOD(LeaderboardManager, ReportScores),
    ORRERY_METHOD(LeaderboardManager, ShowLeaderboardUI), ORRERY_METHOD(LeaderboardManager, FindEntry),
    ORRERY_METHOD(LeaderboardManager, ReportScore), ORRERY_METHOD(LeaderboardManager, OnScoreBoardLoaded),
    ORRERY_METHOD(LeaderboardManager, OnDistanceBoardLoaded), ORRERY_METHOD(LeaderboardManager, LoadProfiles),
    ORRERY_METHOD(LeaderboardManager, OnProfilesLoaded), ORRERY_METHOD(LeaderboardManager, OnScoreReported)};
// One private flag for the whole class. Being static, it is shared by every caller of the builder
// and is not tied to the life of an instance.
inline constexpr orrery::FieldDefinition kParameterBuilderStatics[] = {
    ORRERY_STATIC_FIELD(EventParameterBuilder::Statics, started, kFieldPrivate | orrery::kFieldStatic)};
// The seven Build methods are registered under their letters, so the letter is the only thing that
// tells the rows apart; a changed letter must be changed in the class too. The class entry gives
// PersistentSingleton as the parent, where the save, leaderboard and analytics managers have
// Singleton.
inline constexpr orrery::MethodDefinition kParameterBuilderMethods[] = {
    ORRERY_METHOD(EventParameterBuilder, BuildA), ORRERY_METHOD(EventParameterBuilder, BuildB),
    ORRERY_METHOD(EventParameterBuilder, BuildC), ORRERY_METHOD(EventParameterBuilder, BuildD),
    ORRERY_METHOD(EventParameterBuilder, BuildE), ORRERY_METHOD(EventParameterBuilder, BuildF),
    ORRERY_METHOD(EventParameterBuilder, BuildG), ORRERY_METHOD(EventParameterBuilder, EnsureStarted)};
// A behaviour with a single method and no fields, so its class entry passes this table alone.
inline constexpr orrery::MethodDefinition kLogNoteMethods[] = {ORRERY_METHOD(ServiceLogNote, Note)};
// These are private and static, so the events and the two records of what was sent belong to the
// class and outlive a single AnalyticsEvents object. The values and counters of the object itself
// are in the next table.
inline constexpr orrery::FieldDefinition kAnalyticsStaticFields[] = {
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, runStatsSent, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, achievementEvents, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, lastAchievement, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, resetEvents, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, designEvents, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(AnalyticsEvents::Statics, resourceEvents, kFieldPrivate | orrery::kFieldStatic)};
// The content settings come first, followed by the collections filled while the game runs. All
// five carry kRuntime, so what they gather is not part of the serialized content.
inline constexpr auto kAnalyticsFields = WithContentFields(AnalyticsEvents::ContentFieldDefinitions(), {
    ORRERY_FIELD(AnalyticsEvents, summaryValues, kRuntime),
    ORRERY_FIELD(AnalyticsEvents, runValues, kRuntime),
    ORRERY_FIELD(AnalyticsEvents, usageCounters, kRuntime),
    ORRERY_FIELD(AnalyticsEvents, worldCounters, kRuntime),
    ORRERY_FIELD(AnalyticsEvents, registeredItems, kRuntime)});
// The rows follow the use of the class: construction and table building, setters and counters that
// gather values, the Send methods, and last the three helpers that build or sanitize identifiers.
// Summary and run values have separate setters for plain values and for objects.
inline constexpr orrery::MethodDefinition kAnalyticsMethods[] = {
    ORRERY_CONSTRUCTOR(AnalyticsEvents, Construct), ORRERY_METHOD(AnalyticsEvents, Awake),
    ORRERY_METHOD(AnalyticsEvents, BuildEventTables), ORRERY_METHOD(AnalyticsEvents, SetSummaryValue),
    ORRERY_METHOD(AnalyticsEvents, SetSummaryObject), ORRERY_METHOD(AnalyticsEvents, SetRunValue),
    ORRERY_METHOD(AnalyticsEvents, SetRunObject), ORRERY_METHOD(AnalyticsEvents, CountUsage),
    ORRERY_METHOD(AnalyticsEvents, CountWorldEvent), ORRERY_METHOD(AnalyticsEvents, AddRegistered),
    ORRERY_METHOD(AnalyticsEvents, SendSettingsEvent), ORRERY_METHOD(AnalyticsEvents, SendPurchaseEvent),
    ORRERY_METHOD(AnalyticsEvents, SendLevelEvent), ORRERY_METHOD(AnalyticsEvents, SendGoalCompletedEvent),
    ORRERY_METHOD(AnalyticsEvents, SendOnceEvent), ORRERY_METHOD(AnalyticsEvents, SendPairEvent),
    ORRERY_METHOD(AnalyticsEvents, SendCharacterEvent), ORRERY_METHOD(AnalyticsEvents, SetProgressionState),
    ORRERY_METHOD(AnalyticsEvents, CountDesignEvent), ORRERY_METHOD(AnalyticsEvents, CountResourceEvent),
    ORRERY_METHOD(AnalyticsEvents, SendRunStats), ORRERY_METHOD(AnalyticsEvents, SendResetEvent),
    ORRERY_METHOD(AnalyticsEvents, SendAchievementEvent), ORRERY_METHOD(AnalyticsEvents, BuildFourPartId),
    ORRERY_METHOD(AnalyticsEvents, SanitizeId), ORRERY_METHOD(AnalyticsEvents, KeyFromName)};
// These rows give no flags and so take whatever the field macro uses by default; kRuntime is not
// applied to them. The class has no method table, and its entry passes the fields alone.
inline constexpr orrery::FieldDefinition kValueEntryFields[] = {
    ORRERY_FIELD(AnalyticsValueEntry, state), ORRERY_FIELD(AnalyticsValueEntry, number),
    ORRERY_FIELD(AnalyticsValueEntry, object)};
// Two counters for each entry, registered like the value entry above: default flags and no
// methods.
inline constexpr orrery::FieldDefinition kCounterEntryFields[] = {
    ORRERY_FIELD(AnalyticsCounterEntry, countA), ORRERY_FIELD(AnalyticsCounterEntry, countB)};
// alreadySent is state and not a setting, so it is added to the content fields with kRuntime and
// is not serialized with them.
inline constexpr auto kOnceTriggerFields = WithContentFields(AnalyticsOnceTrigger::ContentFieldDefinitions(), {
    ORRERY_FIELD(AnalyticsOnceTrigger, alreadySent, kRuntime)});
// Start and OnTrigger sit next to the steps Prepare, BuildKey and Fire, each of which is
// registered under its own name and can be reached without the callbacks.
inline constexpr orrery::MethodDefinition kOnceTriggerMethods[] = {
    ORRERY_CONSTRUCTOR(AnalyticsOnceTrigger, Construct), ORRERY_METHOD(AnalyticsOnceTrigger, Start),
    ORRERY_METHOD(AnalyticsOnceTrigger, Prepare), ORRERY_METHOD(AnalyticsOnceTrigger, BuildKey),
    ORRERY_METHOD(AnalyticsOnceTrigger, Fire), ORRERY_METHOD(AnalyticsOnceTrigger, OnTrigger)};

// The receiver keeps its instance in a static of its own. Its class entry has ScriptBehaviour as
// the parent and not one of the singleton bases, so no base class supplies that reference.
inline constexpr orrery::FieldDefinition kReceiverStatics[] = {
    ORRERY_STATIC_FIELD(NativeMessageReceiver::Statics, instance, kStatic),
    ORRERY_STATIC_FIELD(NativeMessageReceiver::Statics, callback, kStatic),
    ORRERY_STATIC_FIELD(NativeMessageReceiver::Statics, created, kStatic)};
// EnsureCreated and Request are the calls for game code, while Awake and OnNativeMessage are
// entered from outside it. There are no instance fields to register: the class's registered state
// is in the statics above.
inline constexpr orrery::MethodDefinition kReceiverMethods[] = {
    ORRERY_METHOD(NativeMessageReceiver, EnsureCreated), ORRERY_METHOD(NativeMessageReceiver, Request),
    ORRERY_METHOD(NativeMessageReceiver, Awake), ORRERY_METHOD(NativeMessageReceiver, OnNativeMessage)};

// The bridge derives from plain Object in its class entry, so it is not a behaviour and has no
// engine callbacks. It registers no fields either, which leaves these three calls as its whole
// description.
inline constexpr orrery::MethodDefinition kHapticMethods[] = {ORRERY_METHOD(HapticPluginBridge, IsHapticAvailable),
                                                             ORRERY_METHOD(HapticPluginBridge, Prepare),
                                                             ORRERY_METHOD(HapticPluginBridge, Play)};
// Set up like the haptic bridge: a plain object described by its methods alone, with no fields and
// no statics.
inline constexpr orrery::MethodDefinition kSharingMethods[] = {ORRERY_METHOD(SocialSharingBridge, ShareImage),
                                                              ORRERY_METHOD(SocialSharingBridge, SaveImageToPhotos),
                                                              ORRERY_METHOD(SocialSharingBridge, ShowMessage)};

// The fields are all content settings. The class entry also marks the type itself as public and
// serializable, which in this header is done only for this class and for the list below.
inline constexpr auto kItemFields = QuickActionItem::ContentFieldDefinitions();
// ToJson and FromJson are the two directions of one conversion, so a change to the fields of an
// item has to suit both.
inline constexpr orrery::MethodDefinition kItemMethods[] = {ORRERY_CONSTRUCTOR(QuickActionItem, Construct),
                                                           ORRERY_METHOD(QuickActionItem, ToJson),
                                                           ORRERY_METHOD(QuickActionItem, FromJson)};
// As with the single item, the field table is the content definitions, and the class entry carries
// the serializable attribute. A list can only be serialized as a whole when its element type is
// serializable too, so the two entries belong together.
inline constexpr auto kItemListFields = QuickActionItemList::ContentFieldDefinitions();
// The same three rows as for a single item: a constructor and the conversion to JSON and back.
inline constexpr orrery::MethodDefinition kItemListMethods[] = {ORRERY_CONSTRUCTOR(QuickActionItemList, Construct),
                                                               ORRERY_METHOD(QuickActionItemList, ToJson),
                                                               ORRERY_METHOD(QuickActionItemList, FromJson)};
// A plain data object with two fields under default flags. It registers no methods and no
// constructor row.
inline constexpr orrery::FieldDefinition kShortcutFields[] = {ORRERY_FIELD(LaunchShortcut, type),
                                                             ORRERY_FIELD(LaunchShortcut, fromBackground)};
// The two methods undo each other: text that was escaped for JSON comes back through the second. A
// character added to one has to be added to the other.
inline constexpr orrery::MethodDefinition kEscaperMethods[] = {ORRERY_METHOD(JsonEscaper, EscapeJsonString),
                                                              ORRERY_METHOD(JsonEscaper, UnescapeJsonString)};
// The shortcut is held in a static because the bridge is a plain object that registers no instance
// fields. GetLaunchShortcut and ClearShortcut in the next table therefore work on class-wide
// state, not on an object's.
inline constexpr orrery::FieldDefinition kQuickBridgeStatics[] = {
    ORRERY_STATIC_FIELD(QuickActionsBridge::Statics, cachedShortcut, kStatic)};
// Reading and clearing the launch shortcut are separate calls, so a caller can look at it first
// and decide afterwards when to drop it.
inline constexpr orrery::MethodDefinition kQuickBridgeMethods[] = {
    ORRERY_METHOD(QuickActionsBridge, GetLaunchShortcut), ORRERY_METHOD(QuickActionsBridge, ClearShortcut),
    ORRERY_METHOD(QuickActionsBridge, SetDynamicShortcuts), ORRERY_METHOD(QuickActionsBridge, LoadStoredShortcuts),
    ORRERY_METHOD(QuickActionsBridge, GetForceTouchCapability)};
// The shortcut settings are content, whereas shortcutsInstalled describes the current session only
// and is kept out of the serialized data by kRuntime.
inline constexpr auto kQuickHandlerFields = WithContentFields(QuickActionHandler::ContentFieldDefinitions(), {
    ORRERY_FIELD(QuickActionHandler, shortcutsInstalled, kRuntime)});
// Start, OnApplicationPause and Update are all registered: a shortcut can arrive at launch or when
// the game returns from the background, which is the difference LaunchShortcut::fromBackground
// records.
inline constexpr orrery::MethodDefinition kQuickHandlerMethods[] = {ORRERY_CONSTRUCTOR(QuickActionHandler, Construct),
    ORRERY_METHOD(QuickActionHandler, Start), ORRERY_METHOD(QuickActionHandler, OnApplicationPause),
    ORRERY_METHOD(QuickActionHandler, Update)};

// All five names appear again in TouchState, which adds the position, its change and the phase. A
// field added for both kinds of touch needs a row in each table.
inline constexpr orrery::FieldDefinition kTouchPointFields[] = {
    ORRERY_FIELD(TouchPoint, fingerId), ORRERY_FIELD(TouchPoint, force), ORRERY_FIELD(TouchPoint, maximumPossibleForce),
    ORRERY_FIELD(TouchPoint, radius), ORRERY_FIELD(TouchPoint, radiusTolerance)};
// Data with a constructor and nothing else; the fields are read and written directly.
inline constexpr orrery::MethodDefinition kTouchPointMethods[] = {ORRERY_CONSTRUCTOR(TouchPoint, Construct)};
// The eight fields are the five of TouchPoint and, in addition, position, deltaPosition and phase.
// All have default flags, so none is marked with kRuntime.
inline constexpr orrery::FieldDefinition kTouchStateFields[] = {
    ORRERY_FIELD(TouchState, fingerId),      ORRERY_FIELD(TouchState, position),
    ORRERY_FIELD(TouchState, deltaPosition), ORRERY_FIELD(TouchState, phase),
    ORRERY_FIELD(TouchState, force),         ORRERY_FIELD(TouchState, maximumPossibleForce),
    ORRERY_FIELD(TouchState, radius),        ORRERY_FIELD(TouchState, radiusTolerance)};
// As for TouchPoint, the constructor is the only registered method.
inline constexpr orrery::MethodDefinition kTouchStateMethods[] = {ORRERY_CONSTRUCTOR(TouchState, Construct)};
// The settings are joined with six members that are worked out while running, among them the last
// mouse position, the pixel scale and what the device supports. Such values depend on the device
// at hand, so they are flagged as not serialized.
inline constexpr auto kInputBridgeFields = WithContentFields(AlternativeInputBridge::ContentFieldDefinitions(), {
    ORRERY_FIELD(AlternativeInputBridge, lastMousePosition, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, pixelScale, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, touches, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, radiusSupported, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, forceTouchState, kRuntime),
    ORRERY_FIELD(AlternativeInputBridge, statusDisplay, kRuntime)});
// The bridge's parent is ScriptBehaviour, not Singleton, so it needs its own static instance. The
// two touch collections and the time of the last refresh are static as well and are therefore
// shared by every caller within a frame.
inline constexpr orrery::FieldDefinition kInputBridgeStatics[] = {
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, instance, kStatic),
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, lastRefreshTime, kStatic),
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, allTouches, kStatic),
    ORRERY_STATIC_FIELD(AlternativeInputBridge::Statics, touchPoints, kStatic)};
// The rows run from the life cycle callbacks through force touch state and callback registration
// to the touch queries. RegisterCallback and UnregisterCallback are a pair, as are OnEnable and
// OnDisable. RefreshTouchPoints is listed apart from the queries GetTouchPoint and
// GetAllTouchesWithPositions.
inline constexpr orrery::MethodDefinition kInputBridgeMethods[] = {
    ORRERY_CONSTRUCTOR(AlternativeInputBridge, Construct),
    ORRERY_METHOD(AlternativeInputBridge, Awake),
    ORRERY_METHOD(AlternativeInputBridge, Start),
    ORRERY_METHOD(AlternativeInputBridge, OnEnable),
    ORRERY_METHOD(AlternativeInputBridge, OnDisable),
    ORRERY_METHOD(AlternativeInputBridge, Update),
    ORRERY_METHOD(AlternativeInputBridge, RefreshForceTouchState),
    ORRERY_METHOD(AlternativeInputBridge, OnForceTouchChanged),
    ORRERY_METHOD(AlternativeInputBridge, RegisterCallback),
    ORRERY_METHOD(AlternativeInputBridge, UnregisterCallback),
    ORRERY_METHOD(AlternativeInputBridge, GetTouchPoint),
    ORRERY_METHOD(AlternativeInputBridge, RefreshTouchPoints),
    ORRERY_METHOD(AlternativeInputBridge, GetAllTouchesWithPositions),
    ORRERY_METHOD(AlternativeInputBridge, IsForceTouchEnabled),
    ORRERY_METHOD(AlternativeInputBridge, MapForceTouchState)};
// The overlay has no content fields, so its table is a plain array with no call to
// WithContentFields. The three members are display state and are not serialized.
inline constexpr orrery::FieldDefinition kOverlayFields[] = {
    ORRERY_FIELD(TouchDebugOverlay, message, kRuntime), ORRERY_FIELD(TouchDebugOverlay, source, kRuntime),
    ORRERY_FIELD(TouchDebugOverlay, callbackRegistered, kRuntime)};
// Besides OnGUI, the parts of the overlay have rows of their own: the text, the rectangles, the
// caption and the effect of each button. That lets a button press or a layout be run by name
// without drawing the overlay.
inline constexpr orrery::MethodDefinition kOverlayMethods[] = {
    ORRERY_CONSTRUCTOR(TouchDebugOverlay, Construct),      ORRERY_METHOD(TouchDebugOverlay, OnGUI),
    ORRERY_METHOD(TouchDebugOverlay, BuildStatusText),     ORRERY_METHOD(TouchDebugOverlay, TextRect),
    ORRERY_METHOD(TouchDebugOverlay, RefreshButtonRect),   ORRERY_METHOD(TouchDebugOverlay, CallbackButtonRect),
    ORRERY_METHOD(TouchDebugOverlay, CallbackButtonCaption), ORRERY_METHOD(TouchDebugOverlay, PressRefreshButton),
    ORRERY_METHOD(TouchDebugOverlay, PressCallbackButton)};
// The settings are followed by the markers made while running, which are not serialized: they
// belong to the touches of the moment and not to the stored content.
inline constexpr auto kVisualizerFields = WithContentFields(TouchVisualizer::ContentFieldDefinitions(), {
    ORRERY_FIELD(TouchVisualizer, markers, kRuntime)});
// The work is done in Update, once a frame; the constructor is the only other row.
inline constexpr orrery::MethodDefinition kVisualizerMethods[] = {ORRERY_CONSTRUCTOR(TouchVisualizer, Construct),
                                                                 ORRERY_METHOD(TouchVisualizer, Update)};
// The marker has nothing but content settings, so no run-time rows are joined on.
inline constexpr auto kMarkerFields = TouchMarker::ContentFieldDefinitions();
// Place is registered next to the callbacks because it is called from outside the marker, whereas
// Update is the engine's.
inline constexpr orrery::MethodDefinition kMarkerMethods[] = {
    ORRERY_CONSTRUCTOR(TouchMarker, Construct), ORRERY_METHOD(TouchMarker, Update), ORRERY_METHOD(TouchMarker, Place)};

// One query and no state: the class entry passes only this table and has no fields or static
// block.
inline constexpr orrery::MethodDefinition kEarlierGameMethods[] = {ORRERY_METHOD(EarlierGameCheck, IsInstalled)};
// Again a plain object with a single query and nothing stored.
inline constexpr orrery::MethodDefinition kScreenMetricsMethods[] = {
    ORRERY_METHOD(ScreenMetricsBridge, GetScreenScale)};
// Two separate queries: whether the feature is present, and which frame rate is the highest.
// Neither result is kept in a registered field.
inline constexpr orrery::MethodDefinition kProMotionMethods[] = {
    ORRERY_METHOD(ProMotionPluginBridge, IsProMotionAvailable), ORRERY_METHOD(ProMotionPluginBridge, GetMaxFrameRate)};
// The helper registers only this call. Scores go through LeaderboardManager, whose table above has
// no row for achievements.
inline constexpr orrery::MethodDefinition kGameCenterHelperMethods[] = {
    ORRERY_METHOD(GameCenterHelper, ReportAchievementProgress)};

// Turns one line of the GAME_PLUGIN_EVENTS list into one static field row. The number is pasted
// onto the name, so 01 gives Event01; the type is taken because the list passes it, but is not
// used here. The row ends in its own comma, since the list puts nothing between its lines.
#define GAME_PLUGIN_EVENT_STATIC(number, type) ORRERY_STATIC_FIELD(PluginEventFacade::Statics, Event##number, kStatic),
// The rows come from the event list, so a new event appears here without an edit. The comma after
// the last row is allowed in a braced list. The macro is undefined at once, as it has no other
// use.
inline constexpr orrery::FieldDefinition kFacadeStatics[] = {GAME_PLUGIN_EVENTS(GAME_PLUGIN_EVENT_STATIC)};
#undef GAME_PLUGIN_EVENT_STATIC
// Each event gives three method rows: add, remove and raise. For 01 these are add_Event01,
// remove_Event01 and RaiseEvent01. The closing comma matters more than in the field macro, because
// further rows follow the list in the table below.
#define GAME_PLUGIN_EVENT_METHODS(number, type)                                                                     \
    ORRERY_METHOD(PluginEventFacade, add_Event##number), ORRERY_METHOD(PluginEventFacade, remove_Event##number),   \
        ORRERY_METHOD(PluginEventFacade, RaiseEvent##number),
// There is no comma between the event list and the Call01 row: the last event's row already brings
// one, and a second would not compile. After the events come the twenty numbered calls, which are
// written out by hand, so a new call needs its own row while a new event does not.
inline constexpr orrery::MethodDefinition kFacadeMethods[] = {
    GAME_PLUGIN_EVENTS(GAME_PLUGIN_EVENT_METHODS) ORRERY_METHOD(PluginEventFacade, Call01),
    ORRERY_METHOD(PluginEventFacade, Call02), ORRERY_METHOD(PluginEventFacade, Call03),
    ORRERY_METHOD(PluginEventFacade, Call04), ORRERY_METHOD(PluginEventFacade, Call05),
    ORRERY_METHOD(PluginEventFacade, Call06), ORRERY_METHOD(PluginEventFacade, Call07),
    ORRERY_METHOD(PluginEventFacade, Call08), ORRERY_METHOD(PluginEventFacade, Call09),
    ORRERY_METHOD(PluginEventFacade, Call10), ORRERY_METHOD(PluginEventFacade, Call11),
    ORRERY_METHOD(PluginEventFacade, Call12), ORRERY_METHOD(PluginEventFacade, Call13),
    ORRERY_METHOD(PluginEventFacade, Call14), ORRERY_METHOD(PluginEventFacade, Call15),
    ORRERY_METHOD(PluginEventFacade, Call16), ORRERY_METHOD(PluginEventFacade, Call17),
    ORRERY_METHOD(PluginEventFacade, Call18), ORRERY_METHOD(PluginEventFacade, Call19),
    ORRERY_METHOD(PluginEventFacade, Call20)};
#undef GAME_PLUGIN_EVENT_METHODS

// The log is public run-time state with kRuntime. The two prompt flags have kFieldPrivate alone,
// without the explicit not-serialized flag, so the two kinds of row are not interchangeable.
inline constexpr auto kHandlerFields = WithContentFields(PluginEventHandler::ContentFieldDefinitions(), {
    ORRERY_FIELD(PluginEventHandler, log, kRuntime),
    ORRERY_FIELD(PluginEventHandler, promptAnswered, kFieldPrivate),
    ORRERY_FIELD(PluginEventHandler, promptAccepted, kFieldPrivate)});
// Public statics, so their values can be read without the handler object, and they are not lost
// when that object goes away.
inline constexpr orrery::FieldDefinition kHandlerStatics[] = {
    ORRERY_STATIC_FIELD(PluginEventHandler::Statics, flagA, kStatic),
    ORRERY_STATIC_FIELD(PluginEventHandler::Statics, flagB, kStatic),
    ORRERY_STATIC_FIELD(PluginEventHandler::Statics, capabilityA, kStatic),
    ORRERY_STATIC_FIELD(PluginEventHandler::Statics, capabilityB, kStatic)};
// The numbers follow those of PluginEventFacade, but not every call has a counterpart here: 01, 09
// to 14 and 19 have a Forward method, 02 to 06, 15, 16 and 18 a Request method, and 07, 08, 17 and
// 20 neither. Call 01 has two forwarders, told apart by the suffix b and not by overloading, so
// each has its own name and the plain method macro is enough. The On methods are the handlers, and
// the last two rows create the routines.
inline constexpr orrery::MethodDefinition kHandlerMethods[] = {
    ORRERY_CONSTRUCTOR(PluginEventHandler, Construct),
    ORRERY_METHOD(PluginEventHandler, OnEnable),
    ORRERY_METHOD(PluginEventHandler, OnDisable),
    ORRERY_METHOD(PluginEventHandler, Subscribe),
    ORRERY_METHOD(PluginEventHandler, ForwardCall01),
    ORRERY_METHOD(PluginEventHandler, ForwardCall01b),
    ORRERY_METHOD(PluginEventHandler, ForwardCall09),
    ORRERY_METHOD(PluginEventHandler, ForwardCall10),
    ORRERY_METHOD(PluginEventHandler, ForwardCall11),
    ORRERY_METHOD(PluginEventHandler, ForwardCall12),
    ORRERY_METHOD(PluginEventHandler, ForwardCall13),
    ORRERY_METHOD(PluginEventHandler, ForwardCall14),
    ORRERY_METHOD(PluginEventHandler, ForwardCall19),
    ORRERY_METHOD(PluginEventHandler, IsFeatureActive),
    ORRERY_METHOD(PluginEventHandler, RequestCall02),
    ORRERY_METHOD(PluginEventHandler, RequestCall03),
    ORRERY_METHOD(PluginEventHandler, RequestCall04),
    ORRERY_METHOD(PluginEventHandler, RequestCall05),
    ORRERY_METHOD(PluginEventHandler, RequestCall06),
    ORRERY_METHOD(PluginEventHandler, RequestCall15),
    ORRERY_METHOD(PluginEventHandler, RequestCall16),
    ORRERY_METHOD(PluginEventHandler, RequestCall18),
    ORRERY_METHOD(PluginEventHandler, StartRequestRoutine),
    ORRERY_METHOD(PluginEventHandler, AppendLog),
    ORRERY_METHOD(PluginEventHandler, GetLog),
    ORRERY_METHOD(PluginEventHandler, RefreshStatus),
    ORRERY_METHOD(PluginEventHandler, OnPromptAccepted),
    ORRERY_METHOD(PluginEventHandler, OnPromptDeclined),
    ORRERY_METHOD(PluginEventHandler, OnCapabilitiesChanged),
    ORRERY_METHOD(PluginEventHandler, OnStateCheck),
    ORRERY_METHOD(PluginEventHandler, OnServiceAlert),
    ORRERY_METHOD(PluginEventHandler, OnFlagsCleared),
    ORRERY_METHOD(PluginEventHandler, OnNotice),
    ORRERY_METHOD(PluginEventHandler, OnServiceText),
    ORRERY_METHOD(PluginEventHandler, OnServiceMessage),
    ORRERY_METHOD(PluginEventHandler, OnServiceClosed),
    ORRERY_METHOD(PluginEventHandler, OnServiceHolds),
    ORRERY_METHOD(PluginEventHandler, OnServiceEnded),
    ORRERY_METHOD(PluginEventHandler, OnCapabilitiesRefreshed),
    ORRERY_METHOD(PluginEventHandler, OnServiceUpdate),
    ORRERY_METHOD(PluginEventHandler, OnServiceReleased),
    ORRERY_METHOD(PluginEventHandler, OnServiceFinished),
    ORRERY_METHOD(PluginEventHandler, MakeConfirmationRoutine),
    ORRERY_METHOD(PluginEventHandler, MakeWaitRoutine)};
// The component's fields are all content settings; it registers no run-time state.
inline constexpr auto kEnablerFields = ComponentEnabler::ContentFieldDefinitions();
// A constructor and the per-frame Update are the whole behaviour, so any condition it checks is
// looked at again each frame.
inline constexpr orrery::MethodDefinition kEnablerMethods[] = {ORRERY_CONSTRUCTOR(ComponentEnabler, Construct),
                                                               ORRERY_METHOD(ComponentEnabler, Update)};

// The facade holds the object that does the work in this one field. It is run-time state and not
// serialized, so the reference has to be set up anew in each session.
inline constexpr orrery::FieldDefinition kServiceFacadeFields[] = {
    ORRERY_FIELD(PlatformServiceFacade, implementation, kRuntime)};
// The facade is a plain object with Object as its parent, so the single instance is kept here and
// reached through get_Instance, not through a singleton base.
inline constexpr orrery::FieldDefinition kServiceFacadeStatics[] = {
    ORRERY_STATIC_FIELD(PlatformServiceFacade::Statics, instance, kStatic)};
// After the accessor and one text helper come twenty numbered entries, which are the facade's
// calls. They are registered by number, so inserting one in the middle would rename all that
// follow; a new one goes at the end.
inline constexpr orrery::MethodDefinition kServiceFacadeMethods[] = {
    ORRERY_METHOD(PlatformServiceFacade, get_Instance), ORRERY_METHOD(PlatformServiceFacade, JoinKeyValuePairs),
    ORRERY_METHOD(PlatformServiceFacade, Entry01),      ORRERY_METHOD(PlatformServiceFacade, Entry02),
    ORRERY_METHOD(PlatformServiceFacade, Entry03),      ORRERY_METHOD(PlatformServiceFacade, Entry04),
    ORRERY_METHOD(PlatformServiceFacade, Entry05),      ORRERY_METHOD(PlatformServiceFacade, Entry06),
    ORRERY_METHOD(PlatformServiceFacade, Entry07),      ORRERY_METHOD(PlatformServiceFacade, Entry08),
    ORRERY_METHOD(PlatformServiceFacade, Entry09),      ORRERY_METHOD(PlatformServiceFacade, Entry10),
    ORRERY_METHOD(PlatformServiceFacade, Entry11),      ORRERY_METHOD(PlatformServiceFacade, Entry12),
    ORRERY_METHOD(PlatformServiceFacade, Entry13),      ORRERY_METHOD(PlatformServiceFacade, Entry14),
    ORRERY_METHOD(PlatformServiceFacade, Entry15),      ORRERY_METHOD(PlatformServiceFacade, Entry16),
    ORRERY_METHOD(PlatformServiceFacade, Entry17),      ORRERY_METHOD(PlatformServiceFacade, Entry18),
    ORRERY_METHOD(PlatformServiceFacade, Entry19),      ORRERY_METHOD(PlatformServiceFacade, Entry20)};
// Seventeen operations and nine callbacks. The facade has twenty entries, so the numbers of the
// two classes do not run in parallel: an entry's number does not tell which operation it uses. The
// class registers no fields and no constructor row.
inline constexpr orrery::MethodDefinition kServiceImplementationMethods[] = {
    ORRERY_METHOD(PlatformServiceImplementation, Operation01), ORRERY_METHOD(PlatformServiceImplementation, Operation02),
    ORRERY_METHOD(PlatformServiceImplementation, Operation03), ORRERY_METHOD(PlatformServiceImplementation, Operation04),
    ORRERY_METHOD(PlatformServiceImplementation, Operation05), ORRERY_METHOD(PlatformServiceImplementation, Operation06),
    ORRERY_METHOD(PlatformServiceImplementation, Operation07), ORRERY_METHOD(PlatformServiceImplementation, Operation08),
    ORRERY_METHOD(PlatformServiceImplementation, Operation09), ORRERY_METHOD(PlatformServiceImplementation, Operation10),
    ORRERY_METHOD(PlatformServiceImplementation, Operation11), ORRERY_METHOD(PlatformServiceImplementation, Operation12),
    ORRERY_METHOD(PlatformServiceImplementation, Operation13), ORRERY_METHOD(PlatformServiceImplementation, Operation14),
    ORRERY_METHOD(PlatformServiceImplementation, Operation15), ORRERY_METHOD(PlatformServiceImplementation, Operation16),
    ORRERY_METHOD(PlatformServiceImplementation, Operation17), ORRERY_METHOD(PlatformServiceImplementation, Callback01),
    ORRERY_METHOD(PlatformServiceImplementation, Callback02), ORRERY_METHOD(PlatformServiceImplementation, Callback03),
    ORRERY_METHOD(PlatformServiceImplementation, Callback04), ORRERY_METHOD(PlatformServiceImplementation, Callback05),
    ORRERY_METHOD(PlatformServiceImplementation, Callback06), ORRERY_METHOD(PlatformServiceImplementation, Callback07),
    ORRERY_METHOD(PlatformServiceImplementation, Callback08), ORRERY_METHOD(PlatformServiceImplementation, Callback09)};
// The options type registers only its constructor, and its class entry has no field table. Its
// members are therefore not described to the runtime.
inline constexpr orrery::MethodDefinition kServiceOptionsMethods[] = {
    ORRERY_CONSTRUCTOR(PlatformServiceOptions, Construct)};
// The same form as the options: a constructor row and no registered fields.
inline constexpr orrery::MethodDefinition kServiceRequestMethods[] = {
    ORRERY_CONSTRUCTOR(PlatformServiceRequest, Construct)};
// The third of these types. Each has its own table, although the form is the same, because the
// constructor row names the class.
inline constexpr orrery::MethodDefinition kServiceResultMethods[] = {
    ORRERY_CONSTRUCTOR(PlatformServiceResult, Construct)};
// The four fields are private and are reached through the accessors in the next table. A field
// added here needs its get and set rows there as well.
inline constexpr orrery::FieldDefinition kServiceArgsFields[] = {
    ORRERY_FIELD(PlatformServiceArgs, firstFlag, kFieldPrivate), ORRERY_FIELD(PlatformServiceArgs, secondFlag, kFieldPrivate),
    ORRERY_FIELD(PlatformServiceArgs, firstValue, kFieldPrivate), ORRERY_FIELD(PlatformServiceArgs, secondValue, kFieldPrivate)};
// Each private field has a get_ and a set_ row, the naming used for managed properties. The part
// after the prefix repeats the field's spelling, including its small first letter.
inline constexpr orrery::MethodDefinition kServiceArgsMethods[] = {
    ORRERY_METHOD(PlatformServiceArgs, get_firstFlag),  ORRERY_METHOD(PlatformServiceArgs, set_firstFlag),
    ORRERY_METHOD(PlatformServiceArgs, get_secondFlag), ORRERY_METHOD(PlatformServiceArgs, set_secondFlag),
    ORRERY_METHOD(PlatformServiceArgs, get_firstValue), ORRERY_METHOD(PlatformServiceArgs, set_firstValue),
    ORRERY_METHOD(PlatformServiceArgs, get_secondValue), ORRERY_METHOD(PlatformServiceArgs, set_secondValue)};
}

// A plain managed class of the services.
#define GAME_SERVICES_OBJECT(T, ...)                                                                                 \
    {                                                                                                                \
        .namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<orrery::Object>, __VA_ARGS__    \
    }
// A behaviour of the services.
#define GAME_SERVICES_BEHAVIOUR(T, ...)                                                                              \
    {                                                                                                                \
        .namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,  \
        __VA_ARGS__                                                                                                  \
    }

// Expands to the class entries, separated by commas and with none at the end, so the list that
// uses it adds its own. It names the classes and services_tables unqualified and must be expanded
// where namespace Game is visible. Designated initializers have to keep the order in which the
// members are declared, so typeAttributes stays before fields, then methods, staticSize and
// staticFields. The parent is the address of ClassOf, not its result, so no class has to exist yet
// when the table is built. staticSize and staticFields must refer to the same Statics struct.
#define GAME_SERVICES_CLASSES                                                                                        \
    {.namespaceName = "", .name = "SaveManager", ORRERY_CLASS(SaveManager),                                          \
     .parent = &orrery::ClassOf<Singleton<SaveManager>>, .fields = services_tables::kSaveFields,                     \
     .methods = services_tables::kSaveMethods},                                                                      \
        {.namespaceName = "", .name = "LeaderboardManager", ORRERY_CLASS(LeaderboardManager),                        \
         .parent = &orrery::ClassOf<Singleton<LeaderboardManager>>, .fields = services_tables::kLeaderboardFields, \
         .methods = services_tables::kLeaderboardMethods,                                                           \
         .staticSize = sizeof(LeaderboardManager::Statics), .staticFields = services_tables::kLeaderboardStatics},                                                           \
        GAME_SERVICES_OBJECT(PlayerPrefsExtensions, .methods = services_tables::kPrefsMethods,                       \
                             .staticSize = sizeof(PlayerPrefsExtensions::Statics),                                \
                             .staticFields = services_tables::kPrefsStatics),                                     \
        {.namespaceName = "", .name = "AnalyticsEvents", ORRERY_CLASS(AnalyticsEvents),                              \
         .parent = &orrery::ClassOf<Singleton<AnalyticsEvents>>, .fields = services_tables::kAnalyticsFields,        \
         .methods = services_tables::kAnalyticsMethods, .staticSize = sizeof(AnalyticsEvents::Statics),             \
         .staticFields = services_tables::kAnalyticsStaticFields},                                                   \
        GAME_SERVICES_OBJECT(AnalyticsValueEntry, .fields = services_tables::kValueEntryFields),                     \
        GAME_SERVICES_OBJECT(AnalyticsCounterEntry, .fields = services_tables::kCounterEntryFields),                 \
        GAME_SERVICES_BEHAVIOUR(AnalyticsOnceTrigger, .fields = services_tables::kOnceTriggerFields,                 \
                                .methods = services_tables::kOnceTriggerMethods),                                    \
        {.namespaceName = "", .name = "EventParameterBuilder", ORRERY_CLASS(EventParameterBuilder),                  \
         .parent = &orrery::ClassOf<PersistentSingleton<EventParameterBuilder>>,                                     \
         .methods = services_tables::kParameterBuilderMethods, .staticSize = sizeof(EventParameterBuilder::Statics), \
         .staticFields = services_tables::kParameterBuilderStatics},                                                 \
        {.namespaceName = "", .name = "ServiceManagerA", ORRERY_CLASS(ServiceManagerA),                              \
         .parent = &orrery::ClassOf<PersistentSingleton<ServiceManagerA>>},                                          \
        GAME_SERVICES_BEHAVIOUR(ServiceLogNote, .methods = services_tables::kLogNoteMethods),                        \
        GAME_ONLINE_SERVICES_CLASSES,                                                                                \
        GAME_SERVICES_BEHAVIOUR(NativeMessageReceiver, .methods = services_tables::kReceiverMethods,                 \
                                .staticSize = sizeof(NativeMessageReceiver::Statics),                                \
                                .staticFields = services_tables::kReceiverStatics),                                  \
        GAME_SERVICES_BEHAVIOUR(NativeAlertPresenter, .fields = services_tables::kAlertPresenterFields,              \
                                .methods = services_tables::kAlertPresenterMethods),                                 \
        GAME_SERVICES_OBJECT(HapticPluginBridge, .methods = services_tables::kHapticMethods),                        \
        GAME_SERVICES_OBJECT(SocialSharingBridge, .methods = services_tables::kSharingMethods),                      \
        GAME_SERVICES_OBJECT(QuickActionItem, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,     \
                             .fields = services_tables::kItemFields, .methods = services_tables::kItemMethods),      \
        GAME_SERVICES_OBJECT(QuickActionItemList, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
                             .fields = services_tables::kItemListFields, .methods = services_tables::kItemListMethods), \
        GAME_SERVICES_OBJECT(LaunchShortcut, .fields = services_tables::kShortcutFields),                            \
        GAME_SERVICES_OBJECT(JsonEscaper, .methods = services_tables::kEscaperMethods),                              \
        GAME_SERVICES_OBJECT(QuickActionsBridge, .methods = services_tables::kQuickBridgeMethods,                    \
                             .staticSize = sizeof(QuickActionsBridge::Statics),                                      \
                             .staticFields = services_tables::kQuickBridgeStatics),                                  \
        {.namespaceName = "", .name = "QuickActionHandler", ORRERY_CLASS(QuickActionHandler),                        \
         .parent = &orrery::ClassOf<Singleton<QuickActionHandler>>, .fields = services_tables::kQuickHandlerFields,  \
         .methods = services_tables::kQuickHandlerMethods},                                                          \
        GAME_SERVICES_OBJECT(TouchPoint, .fields = services_tables::kTouchPointFields,                               \
                             .methods = services_tables::kTouchPointMethods),                                        \
        GAME_SERVICES_OBJECT(TouchState, .fields = services_tables::kTouchStateFields,                               \
                             .methods = services_tables::kTouchStateMethods),                                        \
        GAME_SERVICES_BEHAVIOUR(AlternativeInputBridge, .fields = services_tables::kInputBridgeFields,               \
                                .methods = services_tables::kInputBridgeMethods,                                     \
                                .staticSize = sizeof(AlternativeInputBridge::Statics),                               \
                                .staticFields = services_tables::kInputBridgeStatics),                               \
        GAME_SERVICES_BEHAVIOUR(TouchDebugOverlay, .fields = services_tables::kOverlayFields,                        \
                                .methods = services_tables::kOverlayMethods),                                        \
        GAME_SERVICES_BEHAVIOUR(TouchVisualizer, .fields = services_tables::kVisualizerFields,                       \
                                .methods = services_tables::kVisualizerMethods),                                     \
        GAME_SERVICES_BEHAVIOUR(TouchMarker, .fields = services_tables::kMarkerFields,                               \
                                .methods = services_tables::kMarkerMethods),                                         \
        GAME_SERVICES_OBJECT(EarlierGameCheck, .methods = services_tables::kEarlierGameMethods),                     \
        GAME_SERVICES_OBJECT(ScreenMetricsBridge, .methods = services_tables::kScreenMetricsMethods),                \
        GAME_SERVICES_OBJECT(ProMotionPluginBridge, .methods = services_tables::kProMotionMethods),                  \
        GAME_SERVICES_OBJECT(GameCenterHelper, .methods = services_tables::kGameCenterHelperMethods),                \
        GAME_SERVICES_BEHAVIOUR(PluginEventFacade, .methods = services_tables::kFacadeMethods,                       \
                                .staticSize = sizeof(PluginEventFacade::Statics),                                    \
                                .staticFields = services_tables::kFacadeStatics),                                    \
        {.namespaceName = "", .name = "PluginEventHandler", ORRERY_CLASS(PluginEventHandler),                        \
         .parent = &orrery::ClassOf<Singleton<PluginEventHandler>>, .fields = services_tables::kHandlerFields,       \
         .methods = services_tables::kHandlerMethods, .staticSize = sizeof(PluginEventHandler::Statics),             \
         .staticFields = services_tables::kHandlerStatics},                                                          \
        GAME_SERVICES_BEHAVIOUR(ComponentEnabler, .fields = services_tables::kEnablerFields,                         \
                                .methods = services_tables::kEnablerMethods),                                        \
        GAME_SERVICES_OBJECT(PlatformServiceFacade, .fields = services_tables::kServiceFacadeFields,                 \
                             .methods = services_tables::kServiceFacadeMethods,                                      \
                             .staticSize = sizeof(PlatformServiceFacade::Statics),                                   \
                             .staticFields = services_tables::kServiceFacadeStatics),                                \
        GAME_SERVICES_OBJECT(PlatformServiceImplementation, .methods = services_tables::kServiceImplementationMethods), \
        GAME_SERVICES_OBJECT(PlatformServiceOptions, .methods = services_tables::kServiceOptionsMethods),            \
        GAME_SERVICES_OBJECT(PlatformServiceRequest, .methods = services_tables::kServiceRequestMethods),            \
        GAME_SERVICES_OBJECT(PlatformServiceResult, .methods = services_tables::kServiceResultMethods),              \
        GAME_SERVICES_OBJECT(PlatformServiceArgs, .fields = services_tables::kServiceArgsFields,                     \
                             .methods = services_tables::kServiceArgsMethods)
