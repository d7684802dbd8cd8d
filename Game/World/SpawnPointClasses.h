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
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

inline constexpr char kObjectsToSpawn[] = "Objects to Spawn", kSpawnModifiers[] = "Spawn Modifiers",
                      kExclusions[] = "Exclusions", kPlantOnTerrain[] = "Plant on terrain", kOnDisable[] = "On Disable",
                      kLegacy[] = "Legacy", kSpawnAndReplace[] = "Spawn And Replace";

template<int Max>
orrery::Object* RangeUpTo()
{
    auto* attribute = orrery::New<FenraEngine::RangeAttribute>();
    attribute->Construct(0.0f, static_cast<float>(Max));
    return attribute;
}
template<int Max>
inline constexpr orrery::AttributeDefinition kRangeUpTo[] = {{&orrery::ClassOf<FenraEngine::RangeAttribute>, &RangeUpTo<Max>}};

// The chance: its header and its 0 to 1 slider.
inline constexpr orrery::AttributeDefinition kChanceAttributes[] = {
    {&orrery::ClassOf<FenraEngine::HeaderAttribute>, &Header<kSpawnModifiers>},
    {&orrery::ClassOf<FenraEngine::RangeAttribute>, &RangeUpTo<1>}};

inline constexpr orrery::FieldDefinition kSpawnPointFields[] = {
    ORRERY_FIELD(RandomSpawnPoint, items, kFieldPublic, kHeader<kObjectsToSpawn>),
    ORRERY_FIELD(RandomSpawnPoint, prefabs),
    ORRERY_FIELD(RandomSpawnPoint, chance, kFieldPublic, kChanceAttributes),
    ORRERY_FIELD(RandomSpawnPoint, requireProgress),
    ORRERY_FIELD(RandomSpawnPoint, minProgress, kFieldPublic, kRangeUpTo<59>),
    ORRERY_FIELD(RandomSpawnPoint, filterBiomes, kFieldPublic, kHeader<kExclusions>),
    ORRERY_FIELD(RandomSpawnPoint, biomes),
    ORRERY_FIELD(RandomSpawnPoint, filterDayPeriods),
    ORRERY_FIELD(RandomSpawnPoint, dayPeriods),
    ORRERY_FIELD(RandomSpawnPoint, checkItemConditions),
    ORRERY_FIELD(RandomSpawnPoint, spawnAlongZone),
    ORRERY_FIELD(RandomSpawnPoint, randomOffset),
    ORRERY_FIELD(RandomSpawnPoint, flatZ),
    ORRERY_FIELD(RandomSpawnPoint, copyRotation),
    ORRERY_FIELD(RandomSpawnPoint, placement, kFieldPublic, kHeader<kPlantOnTerrain>),
    ORRERY_FIELD(RandomSpawnPoint, dependency),
    ORRERY_FIELD(RandomSpawnPoint, keepLocalY),
    ORRERY_FIELD(RandomSpawnPoint, biomeDepthShift),
    ORRERY_FIELD(RandomSpawnPoint, followPosition),
    ORRERY_FIELD(RandomSpawnPoint, hideWhenGone, kFieldPublic, kHeader<kOnDisable>),
    ORRERY_FIELD(RandomSpawnPoint, hideTarget),
    ORRERY_FIELD(RandomSpawnPoint, usePrefab, kFieldPublic, kHeader<kLegacy>),
    ORRERY_FIELD(RandomSpawnPoint, randomPrefab),
    ORRERY_FIELD(RandomSpawnPoint, prefabItem),
    ORRERY_FIELD(RandomSpawnPoint, spawned, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, cachedTransform, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, lastPosition, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, hasSpawned, kRuntime),
    ORRERY_FIELD(RandomSpawnPoint, localY, kRuntime)};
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
