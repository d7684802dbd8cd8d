#pragma once

// A placeholder for one object: while enabled it waits until its conditions
// hold, then takes one random item or prefab from the object pool at its own
// position, optionally keeps that object there, and hides another object
// once the spawned one is gone. It tries once per enabled period; disabling
// it rearms it. The editor action "Spawn And Replace" turns the placeholder
// into a real instance.

#include <cstdint>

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

    orrery::ArrayOf<ItemObject*>* items;
    orrery::ArrayOf<FenraEngine::GameObject*>* prefabs;
    // Probability of spawning at all, 0 to 1.
    float chance;
    bool requireProgress;
    // The lowest progress (the saved goal level), 0 to 59.
    int32_t minProgress;
    bool filterBiomes;
    orrery::ArrayOf<Biome*>* biomes;
    bool filterDayPeriods;
    // Day quarters, 0 to 3.
    orrery::ArrayOf<int32_t>* dayPeriods;
    // Ask the item spawner whether the item may appear at this x.
    bool checkItemConditions;
    // After spawning an item, the item spawner keeps other kinds away from it.
    bool spawnAlongZone;
    bool randomOffset;
    bool flatZ;
    // A prefab takes the point's rotation (else none).
    bool copyRotation;
    int32_t placement;
    // With placement 1, spawning waits until it has snapped.
    TerrainSnap* dependency;
    // With placement 2, the point's initial local y is kept as a height above the terrain.
    bool keepLocalY;
    // Points deeper than z -5 follow the biomes' background offset.
    bool biomeDepthShift;
    bool followPosition;
    // Deactivate hideTarget once the spawned object is inactive.
    bool hideWhenGone;
    FenraEngine::GameObject* hideTarget;
    // Spawn prefabItem, or a random prefab with randomPrefab, instead of a random item.
    bool usePrefab;
    bool randomPrefab;
    ItemObject* prefabItem;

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
