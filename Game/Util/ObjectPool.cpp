/*
 * Reuses inactive copies of prefabs instead of instantiating one for each spawn. A spawn finds or
 * makes the prefab's pool, takes its first inactive copy or adds one, runs an optional action on
 * it and then activates it. No list of free copies exists: the active flag alone tells whether a
 * copy can be taken, so deactivating a copy returns it. Update feeds queued placements into the
 * same path, and RecycleBehind returns tracked copies that were passed.
 */
#include "Game/Util/ObjectPool.h"

#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/InspectorActions.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
using FenraEngine::Debug;
using FenraEngine::Transform;

PrefabPool* ObjectPool::FindPool(GameObject* prefab)
{
    PrefabPool* pool = nullptr;
    return poolsByPrefab->TryGetValue(prefab, &pool) ? pool : nullptr;
}

// An existing pool is returned with a warning and the size is ignored. SpawnCopy looks the pool up
// first, so its own calls do not cause that warning.
PrefabPool* ObjectPool::GetOrCreatePool(GameObject* prefab, int32_t size)
{
    if (PrefabPool* existing = FindPool(prefab))
    {
        Debug::LogWarning(Text(texts::kPoolExists + prefab->get_name()->ToUtf8()));
        return existing;
    }
    auto* pool = orrery::New<PrefabPool>();
    pool->prefab = prefab;
    pool->name = prefab->get_name();
    pool->instances = orrery::List<GameObject*>::New();
    pool->container = orrery::New<GameObject>();
    pool->container->Construct(Text(pool->name->ToUtf8() + texts::kPoolContainerSuffix));
    pool->container->get_transform()->SetParent(get_transform());

    // Zero or less means the prefab decides: SpawnCopy passes 0, so a prefab whose ItemObject has
    // poolSize 8 starts with 8 copies, and one without an ItemObject gets defaultPoolSize.
    if (size <= 0)
    {
        ItemObject* settings = prefab->GetComponent<ItemObject>();
        size = Live(settings) ? settings->poolSize : defaultPoolSize;
    }
    for (int32_t i = 0; i < size; ++i)
        CreateInstance(pool, false, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    pools->Add(pool);
    poolsByPrefab->Add(prefab, pool);
    return pool;
}

ObjectPool::GameObject* ObjectPool::CreateInstance(PrefabPool* pool, bool active, Vector3 position, Vector3 scale)
{
    GameObject* copy =
        Object::Instantiate<GameObject>(pool->prefab, position, pool->prefab->get_transform()->get_rotation());
    Transform* transform = copy->get_transform();
    transform->SetParent(pool->container->get_transform());
    // The number is the count before the increment below, and the count only grows, so copies of
    // one pool get different names.
    copy->set_name(Text(pool->name->ToUtf8() + texts::kPoolCopySeparator + std::to_string(pool->count)));
    transform->set_localScale(scale);
    pool->instances->Add(copy);
    ++pool->count;
    copy->SetActive(active);
    return copy;
}

ObjectPool::GameObject* ObjectPool::Spawn(GameObject* prefab, bool ignoreRotation, bool track,
                                          InspectorActionRequest* actionArgument, Vector3 position,
                                          Quaternion rotation, Vector3 scale)
{
    return orrery::NullCheck(get_Instance())->SpawnCopy(prefab, ignoreRotation, track, actionArgument, position, rotation, scale);
}

// The copy is tracked, and the identity rotation reaches only a reused copy.
ObjectPool::GameObject* ObjectPool::SpawnFromComponent(FenraEngine::Component* component, Vector3 position,
                                                       Vector3 scale)
{
    return Spawn(component->get_gameObject(), false, true, nullptr, position, Quaternion::get_identity(), scale);
}

ObjectPool::GameObject* ObjectPool::SpawnCopy(GameObject* prefab, bool ignoreRotation, bool track,
                                              InspectorActionRequest* actionArgument, Vector3 position,
                                              Quaternion rotation, Vector3 scale)
{
    PrefabPool* pool = FindPool(prefab);
    if (pool == nullptr)
        pool = GetOrCreatePool(prefab, 0);

    GameObject* copy = nullptr;
    // A linear search in creation order; copies stay in this list while in use, which is why
    // active ones are skipped.
    for (GameObject* candidate : *pool->instances)
    {
        if (candidate->get_activeSelf())
            continue;
        copy = candidate;
        Transform* transform = copy->get_transform();
        transform->set_position(position);
        transform->SetParent(pool->container->get_transform());
        transform->set_localScale(scale);
        if (!ignoreRotation)
            transform->set_rotation(rotation);
        break;
    }
    // A copy made here keeps the prefab's rotation.
    if (copy == nullptr)
        copy = CreateInstance(pool, false, position, scale);

    // The action runs while the copy is placed but still inactive, so its method can set the copy
    // up before activation. A missing invoker only costs a warning; the copy is spawned anyway.
    if (actionArgument != nullptr && !actionArgument->IsUnset())
    {
        InspectorActionInvoker* invoker = copy->GetComponent<InspectorActionInvoker>();
        if (Live(invoker))
            invoker->Invoke(actionArgument);
        else
            Debug::LogWarning(Text(texts::kPoolNoInvoker + pool->name->ToUtf8()));
    }
    copy->SetActive(true);
    if (track)
        Track(copy);
    return copy;
}

void ObjectPool::Track(GameObject* gameObject)
{
    tracked->Add(gameObject);
}

// Sources are tried in order: item settings, an enabled renderer's bounds, then the local scale.
// At x 10, a centerOffset of 1 and width of 4 give 13; with neither settings nor renderer, a scale
// of 3 gives 11.5.
float ObjectPool::RightEdgeOf(GameObject* gameObject)
{
    Transform* transform = gameObject->get_transform();
    const float x = transform->get_position().x;
    ItemObject* settings = gameObject->GetComponent<ItemObject>();
    if (Live(settings))
        return x + settings->centerOffset + settings->width * 0.5f;
    FenraEngine::Renderer* renderer = gameObject->GetComponent<FenraEngine::Renderer>();
    if (Live(renderer) && renderer->get_enabled())
        return renderer->get_bounds().get_max().x;
    // The UI kit's widget bounds rule joins here with the UI kit.
    return x + transform->get_localScale().x * 0.5f;
}

void ObjectPool::RecycleBehind(float leftEdgeX)
{
    if (suspended || !GameController::IsPlayingState())
        return;
    // Runs backwards so that RemoveAt does not shift entries still to be visited.
    for (int32_t i = tracked->get_Count() - 1; i >= 0; --i)
    {
        GameObject* entry = tracked->get_Item(i);
        // Despawn leaves its object in the tracked list, and this drops it later. A copy respawned
        // before that can be listed twice; once one entry deactivates it, the other is removed
        // here as inactive.
        if (!Live(entry) || !entry->get_activeSelf())
        {
            tracked->RemoveAt(i);
            continue;
        }
        // Equal edges do not count as passed; the copy must lie wholly to the left.
        if (!(leftEdgeX > RightEdgeOf(entry)))
            continue;
        ItemObject* settings = entry->GetComponent<ItemObject>();
        if (Live(settings) && settings->keepWhenPassed)
            continue;
        entry->SetActive(false);
        tracked->RemoveAt(i);
    }
}

void ObjectPool::Update()
{
    GameModeList* modes = GameModeList::get_Instance();
    // While a mode is pending the whole queue is spawned at once, ignoring the per-frame limit.
    if (Live(modes) && modes->HasPendingMode())
    {
        for (const ItemSpawnRequest& record : *pendingPlacements)
            SpawnPlacement(record);
        pendingPlacements->Clear();
        return;
    }
    for (int32_t i = 0; i < placementsPerFrame && pendingPlacements->get_Count() > 0; ++i)
    {
        // The record is copied and removed before it is spawned, because the removal ends its slot
        // in the list. Placements leave in queue order: with a limit of 3, seven take three
        // frames, as 3, 3 and 1.
        const ItemSpawnRequest record = pendingPlacements->get_Item(0);
        pendingPlacements->RemoveAt(0);
        SpawnPlacement(record);
    }
}

void ObjectPool::SpawnPlacement(ItemSpawnRequest record)
{
    // Items kept when passed are not tracked, so RecycleBehind never has to test them on behalf of
    // this spawn.
    const bool keptActive = Live(record.item) && record.item->keepWhenPassed;
    Spawn(record.prefab, true, !keptActive, record.spawnArgument, record.position, record.rotation,
          Vector3(1.0f, 1.0f, 1.0f));
}

// The other methods use these collections without a null test, so this must run before them.
void ObjectPool::Construct()
{
    SetContentDefaults();
    pools = orrery::List<PrefabPool*>::New();
    poolsByPrefab = orrery::Dictionary<GameObject*, PrefabPool*>::New();
    pendingPlacements = orrery::List<ItemSpawnRequest>::New();
    tracked = orrery::List<GameObject*>::New();
    Singleton::Construct();
}

// Null and destroyed objects are ignored. The copy stays in its pool's list, where the next spawn
// of its prefab can find it.
void ObjectPool::Despawn(GameObject* gameObject)
{
    if (Live(gameObject))
        gameObject->SetActive(false);
}
}
