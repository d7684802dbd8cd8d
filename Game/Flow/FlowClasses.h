#pragma once

// Registration tables of the game flow's classes, listed by the game's assembly.

#include "Game/Flow/CustomSequence.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Flow/ZoneSettings.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::flow_tables
{
inline constexpr orrery::FieldDefinition kControllerStaticFields[] = {
    ORRERY_STATIC_FIELD(GameController::Statics, state, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(GameController::Statics, previousState, orrery::kFieldPublic | orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kControllerMethods[] = {ORRERY_CONSTRUCTOR(GameController, Construct)};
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
    ORRERY_METHOD(GameModeList, AnyPendingMode), ORRERY_METHOD(GameModeList, StartPendingModes)};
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
inline constexpr orrery::FieldDefinition kGoalEntryFields[] = {ORRERY_FIELD(GoalEntry, complete),
                                                               ORRERY_FIELD(GoalEntry, sequences)};
inline constexpr orrery::FieldDefinition kGoalFields[] = {ORRERY_FIELD(Goal, entries)};
inline constexpr orrery::FieldDefinition kGoalManagerFields[] = {ORRERY_FIELD(GoalManager, goals),
                                                                 ORRERY_FIELD(GoalManager, currentIndex)};
inline constexpr orrery::MethodDefinition kGoalManagerMethods[] = {ORRERY_METHOD(GoalManager, IsSetFinished),
                                                                   ORRERY_METHOD(GoalManager, GetCurrentGoal)};
inline constexpr orrery::FieldDefinition kRunRecordFields[] = {ORRERY_FIELD(RunRecord, time)};
inline constexpr orrery::FieldDefinition kRunStatsFields[] = {ORRERY_FIELD(RunStats, run), ORRERY_FIELD(RunStats, profileValue)};
inline constexpr orrery::MethodDefinition kRunStatsMethods[] = {ORRERY_CONSTRUCTOR(RunStats, Construct)};
}

#define GAME_FLOW_CLASSES                                                                                            \
    {.namespaceName = "", .name = "GameController", ORRERY_CLASS(GameController),                                    \
     .parent = &orrery::ClassOf<Singleton<GameController>>, .methods = flow_tables::kControllerMethods,             \
     .staticSize = sizeof(GameController::Statics), .staticFields = flow_tables::kControllerStaticFields},           \
        {.namespaceName = "", .name = "GameMode", ORRERY_CLASS(GameMode),                                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kGameModeFields,          \
         .methods = flow_tables::kGameModeMethods},                                                                  \
        {.namespaceName = "", .name = "RunRecord", ORRERY_CLASS(RunRecord), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kRunRecordFields}, \
        {.namespaceName = "", .name = "RunStats", ORRERY_CLASS(RunStats), .parent = &orrery::ClassOf<Singleton<RunStats>>, \
         .fields = flow_tables::kRunStatsFields, .methods = flow_tables::kRunStatsMethods},                         \
        {.namespaceName = "", .name = "CustomSequence", ORRERY_CLASS(CustomSequence),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kCustomSequenceFields,    \
         .methods = flow_tables::kCustomSequenceMethods},                                                            \
        {.namespaceName = "", .name = "SequenceRequirement", ORRERY_CLASS(SequenceRequirement),                      \
         .parent = &orrery::ClassOf<orrery::ValueType>,                                                              \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                    \
         .fields = flow_tables::kSequenceRequirementFields},                                                         \
        {.namespaceName = "", .name = "GoalEntry", ORRERY_CLASS(GoalEntry), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kGoalEntryFields}, \
        {.namespaceName = "", .name = "Goal", ORRERY_CLASS(Goal),                                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kGoalFields},             \
        {.namespaceName = "", .name = "GoalManager", ORRERY_CLASS(GoalManager),                                      \
         .parent = &orrery::ClassOf<Singleton<GoalManager>>, .fields = flow_tables::kGoalManagerFields,              \
         .methods = flow_tables::kGoalManagerMethods},                                                               \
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
