/*
 * Spawns one object at its own position, drawn from a fixed item, an item list or a prefab list,
 * once per enable. Update waits for any dependency and then calls Spawn, which tests the
 * conditions, computes the position and takes the object from the pool. LateUpdate then keeps the
 * object on a moving point and hides a linked target once the object goes inactive.
 * SpawnAndReplace is a separate path that instantiates a plain copy and destroys the point itself.
 */
#include "Game/World/RandomSpawnPoint.h"

#include "Game/Flow/RunStats.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/BiomeList.h"
#include "Game/World/ItemObject.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSnap.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::GameObject;
using FenraEngine::Quaternion;

namespace
{
template<class T>
bool IsEmptyArray(orrery::ArrayOf<T>* array)
{
    return array == nullptr || array->GetLength() == 0;
}

template<class T>
bool ArrayContains(orrery::ArrayOf<T>* array, T value)
{
    // A null array counts as holding nothing, so a filter that is switched on without a list
    // rejects every value.
    if (array != nullptr)
        for (T element : *array)
            if (element == value)
                return true;
    return false;
}
}

void RandomSpawnPoint::Construct()
{
    SetContentDefaults();
}

void RandomSpawnPoint::Update()
{
    // Holds back until the dependency has snapped; without a live dependency this placement never
    // spawns.
    if (placement == kAfterDependency && !(Live(dependency) && dependency->snapped))
        return;
    if (!hasSpawned)
        Spawn();
}

void RandomSpawnPoint::LateUpdate()
{
    if (followPosition && Live(spawned))
    {
        const Vector3 position = get_transform()->get_position();
        // Writes only when the point has moved, so the spawned object is free to move by itself
        // while the point rests.
        if (position != lastPosition)
        {
            spawned->get_transform()->set_position(position);
            lastPosition = position;
        }
    }
    // Needs the reference to an object that has been switched off but not destroyed; OnDisable
    // clears it, which ends this check.
    if (hideWhenGone && Live(spawned) && !spawned->get_activeSelf() && Live(hideTarget))
        hideTarget->SetActive(false);
}

void RandomSpawnPoint::OnDisable()
{
    // Lets the point spawn again after it is re-enabled; the earlier object is only forgotten
    // here, not returned to the pool.
    hasSpawned = false;
    spawned = nullptr;
}

void RandomSpawnPoint::Spawn()
{
    // Set before the conditions are tested, so a failed roll is not repeated every frame but
    // stands until the point is disabled.
    hasSpawned = true;
    if (!ConditionsHold())
        return;
    // Must precede ComputePosition, which adds localY to the terrain height. The height is read on
    // the first spawn only, so later spawns reuse it.
    if (!Live(cachedTransform))
    {
        cachedTransform = get_transform();
        if (keepLocalY)
            localY = cachedTransform->get_localPosition().y;
    }
    Vector3 position = ComputePosition();
    if (usePrefab)
    {
        if (randomPrefab)
            SpawnPrefab(RandomPrefab(), position);
        else if (Live(prefabItem) && !IsExcluded(prefabItem))
            spawned = ObjectPool::SpawnFromComponent(prefabItem, position, cachedTransform->get_localScale());
    }
    else if (!IsEmptyArray(items))
    {
        ItemObject* item = RandomItem();
        ItemSpawner* spawner = ItemSpawner::get_Instance();
        if (!Live(item) || IsExcluded(item))
            return;
        // Tested at the point's own x, before any random offset is added.
        if (checkItemConditions && Live(spawner) && !spawner->IsOutsideExclusions(item, position.x))
            return;
        if (randomOffset)
            position = position + item->SampleSpawnOffset();
        spawned = ObjectPool::SpawnFromComponent(item, position, cachedTransform->get_localScale());
        // Registers the zone after a successful spawn, so the item is not blocked by its own
        // exclusion.
        if (spawnAlongZone && Live(spawner) && Live(item->excludeType))
            spawner->AddExclusionFor(item->excludeType, item, position.x);
    }
    else
        SpawnPrefab(RandomPrefab(), position);
    // Without this, the next LateUpdate could see a changed position and overwrite the offset or
    // terrain height just applied.
    if (followPosition)
        lastPosition = cachedTransform->get_position();
}

bool RandomSpawnPoint::ConditionsHold()
{
    // A chance of 0.3 passes a roll of 0.25 and fails one of 0.4; 1 or more skips the roll.
    if (chance < 1.0f && FenraEngine::Random::Range(0.0f, 1.0f) > chance)
        return false;
    if (requireProgress && RunStats::GetData()->goalSetIndex < minProgress)
        return false;
    if (filterBiomes)
    {
        BiomeList* biomeList = BiomeList::get_Instance();
        Biome* current = Live(biomeList) ? biomeList->get_CurrentBiome() : nullptr;
        if (!Live(current) || !ArrayContains(biomes, current))
            return false;
    }
    if (filterDayPeriods && !ArrayContains(dayPeriods, LightingManager::GetDayQuarter()))
        return false;
    return true;
}

RandomSpawnPoint::Vector3 RandomSpawnPoint::ComputePosition()
{
    Vector3 position = get_transform()->get_position();
    // Outside play mode the authored height is kept and the terrain is not queried.
    if (FenraEngine::Application::get_isPlaying() && placement == kOnTerrain)
        position.y = TerrainManager::GetHeightAt(position.x) + localY;
    if (flatZ)
        position.z = 0.0f;
    if (biomeDepthShift && position.z < kBackgroundDepth)
    {
        BiomeList* biomeList = BiomeList::get_Instance();
        const float offset = Live(biomeList) ? biomeList->GetBackgroundOffsetAt(position.x) : 0.0f;
        position.y = position.y - kBackgroundLift + offset;
    }
    // The fixed item's offset is added here; for an item from the list the caller adds it, since
    // the pick is made later.
    if (usePrefab && Live(prefabItem) && randomOffset)
        position = position + prefabItem->SampleSpawnOffset();
    return position;
}

void RandomSpawnPoint::SpawnAndReplace()
{
    // Only the chance is rolled on this path; progress, biome and day period are not consulted.
    if (chance >= 1.0f || FenraEngine::Random::Range(0.0f, 1.0f) <= chance)
    {
        Object* original = nullptr;
        Vector3 position = ComputePosition();
        if (usePrefab)
            original = randomPrefab ? RandomPrefab() : (Live(prefabItem) ? prefabItem->get_gameObject() : nullptr);
        else if (!IsEmptyArray(items))
        {
            if (ItemObject* item = RandomItem(); Live(item))
            {
                original = item->get_gameObject();
                if (randomOffset)
                    position = position + item->SampleSpawnOffset();
            }
        }
        else
            original = RandomPrefab();
        if (Live(original))
        {
            auto* copy = orrery::Cast<GameObject>(Object::Instantiate(original, position, Quaternion::get_identity()));
            // Parented beside the point, not under it, so the copy survives the destruction below.
            copy->get_transform()->SetParent(get_transform()->get_parent());
        }
    }
    // Runs even when nothing was created, and comes last because the steps above still read this
    // object's transform.
    Object::DestroyImmediate(get_gameObject());
}

GameObject* RandomSpawnPoint::RandomPrefab()
{
    if (IsEmptyArray(prefabs))
        return nullptr;
    // Relies on the integer Range leaving out its upper bound: three prefabs give index 0, 1 or 2.
    return (*prefabs)[FenraEngine::Random::Range(0, prefabs->GetLength())];
}

ItemObject* RandomSpawnPoint::RandomItem()
{
    if (IsEmptyArray(items))
        return nullptr;
    return (*items)[FenraEngine::Random::Range(0, items->GetLength())];
}

void RandomSpawnPoint::SpawnPrefab(GameObject* prefab, Vector3 position)
{
    if (!Live(prefab))
        return;
    // Uses the transform cached by Spawn, so this must not be called before that step.
    const Quaternion rotation = copyRotation ? cachedTransform->get_rotation() : Quaternion::get_identity();
    spawned = ObjectPool::Spawn(prefab, false, true, nullptr, position, rotation, Vector3::get_one());
}

bool RandomSpawnPoint::IsExcluded(ItemObject* item)
{
    ItemSpawner* spawner = ItemSpawner::get_Instance();
    // Reads the item directly, so callers check that it is live first. Without a live spawner
    // nothing counts as excluded.
    return Live(spawner) && spawner->IsZenExcluded(item->excludeType);
}
}
