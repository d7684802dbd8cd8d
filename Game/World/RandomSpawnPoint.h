#pragma once

// A placeholder for one object: while enabled it waits until its conditions
// hold, then takes one random item or prefab from the object pool at its own
// position, optionally keeps that object there, and hides another object
// once the spawned one is gone. It tries once per enabled period; disabling
// it rearms it. The editor action "Spawn And Replace" turns the placeholder
// into a real instance.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/SpawnPointFieldHeadings.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class Biome;
class ItemObject;
class TerrainSnap;

class RandomSpawnPoint : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    enum Placement : int32_t
    {
        kAtPoint = 0,
        kAfterDependency = 1,
        kOnTerrain = 2,
    };

#define GAME_RANDOM_SPAWN_POINT_FIELDS(FIELD)                                                                            \
    FIELD(orrery::ArrayOf<ItemObject*>*, items, nullptr, orrery::kFieldPublic, kHeader<spawn_headings::kObjectsToSpawn>) \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, prefabs, nullptr)                                                  \
    /* Probability of spawning at all, 0 to 1. */                                                                        \
    FIELD(float, chance, 1.0f, orrery::kFieldPublic, spawn_headings::kChanceAttributes)                                  \
    FIELD(bool, requireProgress, false)                                                                                  \
    /* The lowest progress (the saved goal level), 0 to 59. */                                                           \
    FIELD(int32_t, minProgress, 0, orrery::kFieldPublic, kRangeUpTo<59>)                                                 \
    FIELD(bool, filterBiomes, false, orrery::kFieldPublic, kHeader<spawn_headings::kExclusions>)                         \
    FIELD(orrery::ArrayOf<Biome*>*, biomes, nullptr)                                                                     \
    FIELD(bool, filterDayPeriods, false)                                                                                 \
    /* Day quarters, 0 to 3. */                                                                                          \
    FIELD(orrery::ArrayOf<int32_t>*, dayPeriods, nullptr)                                                                \
    /* Ask the item spawner whether the item may appear at this x. */                                                    \
    FIELD(bool, checkItemConditions, false)                                                                              \
    /* After spawning an item, the item spawner keeps other kinds away from it. */                                       \
    FIELD(bool, spawnAlongZone, false)                                                                                   \
    FIELD(bool, randomOffset, false)                                                                                     \
    FIELD(bool, flatZ, false)                                                                                            \
    /* A prefab takes the point's rotation (else none). */                                                               \
    FIELD(bool, copyRotation, false)                                                                                     \
    FIELD(int32_t, placement, 0, orrery::kFieldPublic, kHeader<spawn_headings::kPlantOnTerrain>)                         \
    /* With placement 1, spawning waits until it has snapped. */                                                         \
    FIELD(TerrainSnap*, dependency, nullptr)                                                                             \
    /* With placement 2, the point's initial local y is kept as a height above the terrain. */                           \
    FIELD(bool, keepLocalY, true)                                                                                        \
    /* Points deeper than z -5 follow the biomes' background offset. */                                                  \
    FIELD(bool, biomeDepthShift, true)                                                                                   \
    FIELD(bool, followPosition, false)                                                                                   \
    /* Deactivate hideTarget once the spawned object is inactive. */                                                     \
    FIELD(bool, hideWhenGone, false, orrery::kFieldPublic, kHeader<spawn_headings::kOnDisable>)                          \
    FIELD(FenraEngine::GameObject*, hideTarget, nullptr)                                                                 \
    /* Spawn prefabItem, or a random prefab with randomPrefab, instead of a random item. */                              \
    FIELD(bool, usePrefab, true, orrery::kFieldPublic, kHeader<spawn_headings::kLegacy>)                                 \
    FIELD(bool, randomPrefab, false)                                                                                     \
    FIELD(ItemObject*, prefabItem, nullptr)
    GAME_CONTENT_FIELDS(RandomSpawnPoint, GAME_RANDOM_SPAWN_POINT_FIELDS)

    FenraEngine::GameObject* spawned;
    FenraEngine::Transform* cachedTransform;
    Vector3 lastPosition;
    bool hasSpawned;
    float localY;

    void Construct();
    void Update();
    void LateUpdate();
    void OnDisable();
    void Spawn();
    Vector3 ComputePosition();
    // Editor action: a real instance of one chosen object replaces the point, which is destroyed.
    void SpawnAndReplace();

private:
    static constexpr float kBackgroundDepth = -5.0f;
    static constexpr float kBackgroundLift = 3.0f;

    bool ConditionsHold();
    // A random element of prefabs; none when there is none.
    FenraEngine::GameObject* RandomPrefab();
    // A random element of items; none when there is none.
    ItemObject* RandomItem();
    void SpawnPrefab(FenraEngine::GameObject* prefab, Vector3 position);
    // The item spawner keeps items of that kind out (zen mode).
    static bool IsExcluded(ItemObject* item);
};
}
