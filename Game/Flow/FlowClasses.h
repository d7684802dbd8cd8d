#pragma once

// Registration tables of the game flow's classes, listed by the game's assembly.

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Flow/ZoneSettings.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Game/Flow/RunStats.h"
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
inline constexpr orrery::MethodDefinition kModeListMethods[] = {ORRERY_CONSTRUCTOR(GameModeList, Construct),
                                                                ORRERY_METHOD(GameModeList, HasPendingMode)};
inline constexpr orrery::FieldDefinition kRunRecordFields[] = {ORRERY_FIELD(RunRecord, time)};
inline constexpr orrery::FieldDefinition kRunStatsFields[] = {ORRERY_FIELD(RunStats, run)};
inline constexpr orrery::MethodDefinition kRunStatsMethods[] = {ORRERY_CONSTRUCTOR(RunStats, Construct)};
}

#define GAME_FLOW_CLASSES                                                                                            \
    {.namespaceName = "", .name = "GameController", ORRERY_CLASS(GameController),                                    \
     .parent = &orrery::ClassOf<Singleton<GameController>>, .methods = flow_tables::kControllerMethods,             \
     .staticSize = sizeof(GameController::Statics), .staticFields = flow_tables::kControllerStaticFields},           \
        {.namespaceName = "", .name = "GameMode", ORRERY_CLASS(GameMode),                                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = flow_tables::kGameModeFields},         \
        {.namespaceName = "", .name = "RunRecord", ORRERY_CLASS(RunRecord), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = flow_tables::kRunRecordFields}, \
        {.namespaceName = "", .name = "RunStats", ORRERY_CLASS(RunStats), .parent = &orrery::ClassOf<Singleton<RunStats>>, \
         .fields = flow_tables::kRunStatsFields, .methods = flow_tables::kRunStatsMethods},                         \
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
