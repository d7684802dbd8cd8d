/*
 * Builds constant field and method tables for RandomSpawnPoint and a class entry macro that points
 * at both. The field table joins the definitions the class gives for its content fields with the
 * runtime state listed here. Being inline, the tables can be included by several sources without
 * duplicate definitions.
 */
#pragma once

// Registration tables of the random spawn point, listed by the game's assembly.

#include "Game/Util/InspectorActions.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/RandomSpawnPoint.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"

namespace Game::spawn_point_tables
{
using orrery::kFieldPublic;
// Public state made while running, marked so that it is not serialized along with the content
// fields.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// A named array, because kInspectorCommand takes the text as a template argument and a string
// literal cannot be one.
inline constexpr char kSpawnAndReplace[] = "Spawn And Replace";

inline constexpr auto kSpawnPointFields = WithContentFields(RandomSpawnPoint::ContentFieldDefinitions(), {
    ORRERY_FIELD(RandomSpawnPoint, spawned, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, cachedTransform, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, lastPosition, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, hasSpawned, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, localY, kRuntime)});
inline constexpr orrery::MethodDefinition kSpawnPointMethods[] = {
    ORRERY_CONSTRUCTOR(RandomSpawnPoint, Construct),
    ORRERY_METHOD(RandomSpawnPoint, Update),
    ORRERY_METHOD(RandomSpawnPoint, LateUpdate),
    ORRERY_METHOD(RandomSpawnPoint, OnDisable),
    ORRERY_METHOD(RandomSpawnPoint, Spawn),
    ORRERY_METHOD(RandomSpawnPoint, ComputePosition),
    WithAttributes(ORRERY_METHOD(RandomSpawnPoint, SpawnAndReplace), kInspectorCommand<kSpawnAndReplace>)};
}

#define GAME_WORLD_SPAWN_POINT_CLASSES                                                                                \
    {.namespaceName = "", .name = "RandomSpawnPoint", ORRERY_CLASS(RandomSpawnPoint),                                 \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = spawn_point_tables::kSpawnPointFields,      \
     .methods = spawn_point_tables::kSpawnPointMethods}
