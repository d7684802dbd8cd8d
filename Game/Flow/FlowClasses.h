#pragma once

// Registration tables of the game flow's classes, listed by the game's assembly.

#include "Game/Flow/AchievementManager.h"
#include "Game/Flow/ControllerBootstrap.h"
#include "Game/Flow/CustomSequence.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PresetStateBootstrap.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Flow/StartupLoader.h"
#include "Game/Flow/StartupWarmup.h"
#include "Game/Flow/ZoneSettings.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::flow_tables
{
using orrery::kFieldPrivate;
inline constexpr uint32_t kStatic = orrery::kFieldPublic | orrery::kFieldStatic;
inline constexpr orrery::FieldDefinition kControllerStaticFields[] = {
    ORRERY_STATIC_FIELD(GameController::Statics, state, kStatic),
    ORRERY_STATIC_FIELD(GameController::Statics, previousState, kStatic),
    ORRERY_STATIC_FIELD(GameController::Statics, statePages, kStatic)};
inline constexpr orrery::FieldDefinition kControllerFields[] = {
    ORRERY_FIELD(GameController, allowedTransitions), ORRERY_FIELD(GameController, zenMode),
    ORRERY_FIELD(GameController, skipStartEvent), ORRERY_FIELD(GameController, runRequested),
    ORRERY_FIELD(GameController, zenRunRequested), ORRERY_FIELD(GameController, waitForLaunchDelay),
    ORRERY_FIELD(GameController, launchDelay), ORRERY_FIELD(GameController, runStarted, kFieldPrivate),
    ORRERY_FIELD(GameController, introRunning, kFieldPrivate), ORRERY_FIELD(GameController, titleFadeDuration),
    ORRERY_FIELD(GameController, screenTransition, kFieldPrivate), ORRERY_FIELD(GameController, zoomDuration),
    ORRERY_FIELD(GameController, respawning, kFieldPrivate), ORRERY_FIELD(GameController, unloadInterval),
    ORRERY_FIELD(GameController, unloadCountdown, kFieldPrivate), ORRERY_FIELD(GameController, titleSkipped, kFieldPrivate),
    ORRERY_FIELD(GameController, transitionRunning, kFieldPrivate),
    ORRERY_FIELD(GameController, sceneReloaded, kFieldPrivate), ORRERY_FIELD(GameController, started, kFieldPrivate),
    ORRERY_FIELD(GameController, menuEntered, kFieldPrivate), ORRERY_FIELD(GameController, speedSlot, kFieldPrivate),
    ORRERY_FIELD(GameController, startEventSent, kFieldPrivate)};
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
inline constexpr orrery::FieldDefinition kAllowedStatesFields[] = {ORRERY_FIELD(AllowedStates, states)};
inline constexpr orrery::FieldDefinition kStateButtonFields[] = {
    ORRERY_FIELD(StateChangeButton, requiredState), ORRERY_FIELD(StateChangeButton, toPreviousState),
    ORRERY_FIELD(StateChangeButton, targetState), ORRERY_FIELD(StateChangeButton, withTransition),
    ORRERY_FIELD(StateChangeButton, fadeDuration)};
inline constexpr orrery::MethodDefinition kStateButtonMethods[] = {ORRERY_METHOD(StateChangeButton, OnClick)};
inline constexpr orrery::FieldDefinition kPresetBootstrapStaticFields[] = {
    ORRERY_STATIC_FIELD(PresetStateBootstrap::Statics, instanceExists, kStatic)};
inline constexpr orrery::MethodDefinition kPresetBootstrapMethods[] = {
    ORRERY_METHOD(PresetStateBootstrap, Awake), ORRERY_METHOD(PresetStateBootstrap, OnEnable),
    ORRERY_METHOD(PresetStateBootstrap, OnDisable), ORRERY_METHOD(PresetStateBootstrap, ApplyLighting),
    ORRERY_METHOD(PresetStateBootstrap, OnSceneLoaded)};
inline constexpr orrery::FieldDefinition kAchievementFields[] = {
    ORRERY_FIELD(AchievementManager, checkInterval),      ORRERY_FIELD(AchievementManager, achievements),
    ORRERY_FIELD(AchievementManager, promptDone),         ORRERY_FIELD(AchievementManager, ready),
    ORRERY_FIELD(AchievementManager, loadedAchievements), ORRERY_FIELD(AchievementManager, promptTitleKey),
    ORRERY_FIELD(AchievementManager, promptTextKey),      ORRERY_FIELD(AchievementManager, acceptKey),
    ORRERY_FIELD(AchievementManager, declineKey),         ORRERY_FIELD(AchievementManager, declinedTextKey),
    ORRERY_FIELD(AchievementManager, declinedButtonKey)};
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
inline constexpr orrery::FieldDefinition kAchievementGoalFields[] = {
    ORRERY_FIELD(AchievementGoal, achievementId), ORRERY_FIELD(AchievementGoal, platformLoaded),
    ORRERY_FIELD(AchievementGoal, platformPercent), ORRERY_FIELD(AchievementGoal, reportedPercent)};
inline constexpr orrery::MethodDefinition kAchievementGoalMethods[] = {
    ORRERY_METHOD(AchievementGoal, Complete, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(AchievementGoal, ClearPlatformState)};
inline constexpr orrery::FieldDefinition kPlayerDataFields[] = {
    ORRERY_FIELD(PlayerData, coins), ORRERY_FIELD(PlayerData, wingsuitUnlocked), ORRERY_FIELD(PlayerData, entry003),
    ORRERY_FIELD(PlayerData, entry009), ORRERY_FIELD(PlayerData, entry010), ORRERY_FIELD(PlayerData, entry011),
    ORRERY_FIELD(PlayerData, entry012), ORRERY_FIELD(PlayerData, entry013), ORRERY_FIELD(PlayerData, entry014),
    ORRERY_FIELD(PlayerData, entry015), ORRERY_FIELD(PlayerData, entry016), ORRERY_FIELD(PlayerData, entry017),
    ORRERY_FIELD(PlayerData, entry018), ORRERY_FIELD(PlayerData, entry019), ORRERY_FIELD(PlayerData, bestTotal),
    ORRERY_FIELD(PlayerData, bestComboPoints), ORRERY_FIELD(PlayerData, bestComboMultiplier), ORRERY_FIELD(PlayerData, bestDistance),
    ORRERY_FIELD(PlayerData, goalSetIndex), ORRERY_FIELD(PlayerData, signInState), ORRERY_FIELD(PlayerData, modeUnlocked0),
    ORRERY_FIELD(PlayerData, modeUnlocked2), ORRERY_FIELD(PlayerData, totalTime), ORRERY_FIELD(PlayerData, stat04),
    ORRERY_FIELD(PlayerData, stat36), ORRERY_FIELD(PlayerData, totalDistance), ORRERY_FIELD(PlayerData, totalDescent),
    ORRERY_FIELD(PlayerData, bestHeight), ORRERY_FIELD(PlayerData, stat11), ORRERY_FIELD(PlayerData, noticeShown),
    ORRERY_FIELD(PlayerData, currentBiome), ORRERY_FIELD(PlayerData, previousBiome), ORRERY_FIELD(PlayerData, stat80),
    ORRERY_FIELD(PlayerData, stat81), ORRERY_FIELD(PlayerData, goalProgress0), ORRERY_FIELD(PlayerData, goalProgress1),
    ORRERY_FIELD(PlayerData, goalProgress2), ORRERY_FIELD(PlayerData, goalFlag), ORRERY_FIELD(PlayerData, selectedCharacter),
    ORRERY_FIELD(PlayerData, stat13), ORRERY_FIELD(PlayerData, stat14), ORRERY_FIELD(PlayerData, stat19),
    ORRERY_FIELD(PlayerData, badLandings), ORRERY_FIELD(PlayerData, stat50), ORRERY_FIELD(PlayerData, entry129),
    ORRERY_FIELD(PlayerData, furthestBiome), ORRERY_FIELD(PlayerData, biomesVisited),
    ORRERY_FIELD(PlayerData, biomesVisitedKind0), ORRERY_FIELD(PlayerData, biomesVisitedKind1),
    ORRERY_FIELD(PlayerData, biomesVisitedKind2)};
inline constexpr orrery::MethodDefinition kPlayerDataMethods[] = {ORRERY_CONSTRUCTOR(PlayerData, Construct)};
inline constexpr orrery::FieldDefinition kRunStatsStaticFields[] = {ORRERY_STATIC_FIELD(RunStats::Statics, data, kStatic)};
inline constexpr orrery::FieldDefinition kRunStatsFields[] = {ORRERY_FIELD(RunStats, run),
                                                             ORRERY_FIELD(RunStats, sampling, kFieldPrivate),
                                                             ORRERY_FIELD(RunStats, finishedRuns, kFieldPrivate),
                                                             ORRERY_FIELD(RunStats, profileValue),
                                                             ORRERY_FIELD(RunStats, magnetLevel)};
inline constexpr orrery::FieldDefinition kBootstrapStaticFields[] = {
    ORRERY_STATIC_FIELD(ControllerBootstrap::Statics, instanceExists, kStatic)};
inline constexpr orrery::FieldDefinition kBootstrapFields[] = {
    ORRERY_FIELD(ControllerBootstrap, childBuilders), ORRERY_FIELD(ControllerBootstrap, soundInitialised, kFieldPrivate),
    ORRERY_FIELD(ControllerBootstrap, startEventSent, kFieldPrivate)};
inline constexpr orrery::MethodDefinition kBootstrapMethods[] = {
    ORRERY_METHOD(ControllerBootstrap, Awake), ORRERY_METHOD(ControllerBootstrap, PostStartEvent),
    ORRERY_METHOD(ControllerBootstrap, MakeReparentRoutine)};
inline constexpr orrery::FieldDefinition kWarmupFields[] = {ORRERY_FIELD(StartupWarmup, reducedDevices),
                                                           ORRERY_FIELD(StartupWarmup, fullVariants),
                                                           ORRERY_FIELD(StartupWarmup, reducedVariants)};
inline constexpr orrery::MethodDefinition kWarmupMethods[] = {ORRERY_CONSTRUCTOR(StartupWarmup, Construct),
                                                             ORRERY_METHOD(StartupWarmup, Awake),
                                                             ORRERY_METHOD(StartupWarmup, MakeWarmupRoutine)};
inline constexpr orrery::FieldDefinition kLoaderFields[] = {
    ORRERY_FIELD(StartupLoader, started, kFieldPrivate), ORRERY_FIELD(StartupLoader, sceneIndex),
    ORRERY_FIELD(StartupLoader, crossFadeTargets), ORRERY_FIELD(StartupLoader, fadeTargets)};
inline constexpr orrery::MethodDefinition kLoaderMethods[] = {
    ORRERY_METHOD(StartupLoader, Start), ORRERY_METHOD(StartupLoader, CrossFade), ORRERY_METHOD(StartupLoader, Fade),
    ORRERY_METHOD(StartupLoader, Hide), ORRERY_METHOD(StartupLoader, MakeLoadRoutine)};
inline constexpr orrery::FieldDefinition kGameModeFields[] = {
    ORRERY_FIELD(GameMode, category), ORRERY_FIELD(GameMode, kind), ORRERY_FIELD(GameMode, queued),
    ORRERY_FIELD(GameMode, inProgress)};
inline constexpr orrery::FieldDefinition kModeListFields[] = {ORRERY_FIELD(GameModeList, modes),
                                                              ORRERY_FIELD(GameModeList, flagged)};
inline constexpr orrery::FieldDefinition kSceneDataEntryFields[] = {ORRERY_FIELD(SceneDataEntry, holder)};
inline constexpr orrery::FieldDefinition kSceneDataRegistryFields[] = {ORRERY_FIELD(SceneDataRegistry, entries)};
inline constexpr orrery::MethodDefinition kSceneDataRegistryMethods[] = {ORRERY_CONSTRUCTOR(SceneDataRegistry, Construct)};
inline constexpr orrery::FieldDefinition kZoneSettingsFields[] = {ORRERY_FIELD(ZoneSettings, entries)};
inline constexpr orrery::MethodDefinition kModeListMethods[] = {
    ORRERY_CONSTRUCTOR(GameModeList, Construct), ORRERY_METHOD(GameModeList, HasPendingMode),
    ORRERY_METHOD(GameModeList, AnyQueuedRunMode), ORRERY_METHOD(GameModeList, StartPendingModes)};
inline constexpr orrery::MethodDefinition kGameModeMethods[] = {ORRERY_METHOD(GameMode, StartRoutine)};
inline constexpr orrery::FieldDefinition kCustomSequenceFields[] = {
    ORRERY_FIELD(CustomSequence, probability),        ORRERY_FIELD(CustomSequence, boosted),
    ORRERY_FIELD(CustomSequence, boostMultiplier),    ORRERY_FIELD(CustomSequence, useSpawnerMask),
    ORRERY_FIELD(CustomSequence, items),              ORRERY_FIELD(CustomSequence, excludedCharacters),
    ORRERY_FIELD(CustomSequence, itemFlags),          ORRERY_FIELD(CustomSequence, segments),
    ORRERY_FIELD(CustomSequence, requiresProfileValue)};
inline constexpr orrery::MethodDefinition kCustomSequenceMethods[] = {
    ORRERY_METHOD(CustomSequence, GetWeight), ORRERY_METHOD(CustomSequence, ExcludesCurrentCharacter)};
inline constexpr orrery::FieldDefinition kSequenceRequirementFields[] = {ORRERY_FIELD(SequenceRequirement, sequence),
                                                                         ORRERY_FIELD(SequenceRequirement, multiplier)};
inline constexpr orrery::FieldDefinition kRunRecordFields[] = {
    ORRERY_FIELD(RunRecord, time), ORRERY_FIELD(RunRecord, distance), ORRERY_FIELD(RunRecord, goalsCompleted),
    ORRERY_FIELD(RunRecord, flips), ORRERY_FIELD(RunRecord, stat54), ORRERY_FIELD(RunRecord, stat55),
    ORRERY_FIELD(RunRecord, stat13), ORRERY_FIELD(RunRecord, biomesVisited), ORRERY_FIELD(RunRecord, biomesVisitedKind0),
    ORRERY_FIELD(RunRecord, biomesVisitedKind1), ORRERY_FIELD(RunRecord, biomesVisitedKind2)};
inline constexpr orrery::FieldDefinition kScoreEventFields[] = {ORRERY_FIELD(ScoreEvent, relatedObjects)};
inline constexpr orrery::FieldDefinition kScoreManagerStaticFields[] = {
    ORRERY_STATIC_FIELD(ScoreManager::Statics, ScoreEventAdded, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(ScoreManager::Statics, ComboChanged, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(ScoreManager::Statics, ScoresCleared, kFieldPrivate | orrery::kFieldStatic)};
inline constexpr orrery::FieldDefinition kStatCounterFields[] = {
    ORRERY_FIELD(StatCounter, scope), ORRERY_FIELD(StatCounter, kind), ORRERY_FIELD(StatCounter, index1),
    ORRERY_FIELD(StatCounter, index2), ORRERY_FIELD(StatCounter, lastValue)};
inline constexpr orrery::MethodDefinition kStatCounterMethods[] = {ORRERY_CONSTRUCTOR(StatCounter, Construct)};
inline constexpr orrery::MethodDefinition kRunStatsMethods[] = {ORRERY_CONSTRUCTOR(RunStats, Construct)};
}

#define GAME_FLOW_CLASSES                                                                                            \
    {.namespaceName = "", .name = "GameController", ORRERY_CLASS(GameController),                                    \
     .parent = &orrery::ClassOf<Singleton<GameController>>, .fields = flow_tables::kControllerFields,               \
     .methods = flow_tables::kControllerMethods, .staticSize = sizeof(GameController::Statics),                     \
     .staticFields = flow_tables::kControllerStaticFields},                                                         \
        {.namespaceName = "", .name = "AllowedStates", ORRERY_CLASS(AllowedStates),                                  \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = flow_tables::kAllowedStatesFields},                                                               \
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
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kRunRecordFields}, \
        {.namespaceName = "", .name = "ScoreEvent", ORRERY_CLASS(ScoreEvent),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kScoreEventFields},      \
        {.namespaceName = "", .name = "ScoreManager", ORRERY_CLASS(ScoreManager),                                    \
         .parent = &orrery::ClassOf<Singleton<ScoreManager>>, .staticSize = sizeof(ScoreManager::Statics),         \
         .staticFields = flow_tables::kScoreManagerStaticFields},                                                    \
        {.namespaceName = "", .name = "StatCounter", ORRERY_CLASS(StatCounter), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kStatCounterFields, \
         .methods = flow_tables::kStatCounterMethods},                                                               \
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
        {.namespaceName = "", .name = "SceneDataEntry", ORRERY_CLASS(SceneDataEntry),                                \
         .parent = &orrery::ClassOf<orrery::ValueType>,                                                              \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                    \
         .fields = flow_tables::kSceneDataEntryFields},                                                              \
        {.namespaceName = "", .name = "SceneDataRegistry", ORRERY_CLASS(SceneDataRegistry),                          \
         .parent = &orrery::ClassOf<Singleton<SceneDataRegistry>>, .fields = flow_tables::kSceneDataRegistryFields,  \
         .methods = flow_tables::kSceneDataRegistryMethods},                                                         \
        {.namespaceName = "", .name = "ZoneSettings", ORRERY_CLASS(ZoneSettings),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kZoneSettingsFields}
