#pragma once

// The object pool: per prefab, instantiated copies parked under a container
// object. A spawn hands out the first inactive copy (instantiating one more
// only when all are in use); tracked copies that scroll wholly left of the
// camera's view are deactivated, which makes them free again. Nothing is ever
// destroyed by the pool. One pool behaviour per game scene, reached through
// its singleton accessor.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/World/ItemObject.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class InspectorActionRequest;

class PrefabPool : public orrery::Object
{
public:
    // The prefab's name when the pool was made.
    orrery::String* name;
    FenraEngine::GameObject* prefab;
    // Copies made so far, and the running number of their names.
    int32_t count;
    // Parents the copies; a child of the pool's own object.
    FenraEngine::GameObject* container;
    // In creation order; never removed.
    orrery::List<FenraEngine::GameObject*>* instances;
};

class ObjectPool : public Singleton<ObjectPool>
{
public:
    using GameObject = FenraEngine::GameObject;
    using Vector3 = FenraEngine::Vector3;
    using Quaternion = FenraEngine::Quaternion;

    orrery::List<PrefabPool*>* pools;
    orrery::Dictionary<GameObject*, PrefabPool*>* poolsByPrefab;
    // While set, RecycleBehind does nothing.
    bool suspended;
#define GAME_OBJECT_POOL_FIELDS(FIELD)                                                    \
    /* Copies made for a new pool when neither the caller nor the prefab gives a size. */ \
    FIELD(int32_t, defaultPoolSize, 5)                                                    \
    /* Pending placements spawned per frame, unless a game mode is pending. */            \
    FIELD(int32_t, placementsPerFrame, 2)
    GAME_CONTENT_FIELDS(ObjectPool, GAME_OBJECT_POOL_FIELDS)
    orrery::List<ItemSpawnRequest>* pendingPlacements;
    // Spawned objects that RecycleBehind watches.
    orrery::List<GameObject*>* tracked;

    // Null when the prefab has no pool.
    PrefabPool* FindPool(GameObject* prefab);
    // The prefab's pool, made and filled when missing (a warning when it
    // exists); a size of 0 or less takes the prefab's own pool size, else
    // defaultPoolSize.
    PrefabPool* GetOrCreatePool(GameObject* prefab, int32_t size);
    // A copy of the pool's singleton, active at the position; see SpawnCopy.
    static GameObject* Spawn(GameObject* prefab, bool ignoreRotation, bool track,
                             InspectorActionRequest* actionArgument, Vector3 position, Quaternion rotation,
                             Vector3 scale);
    // Returns a pooled object: it is deactivated, free for the next spawn.
    static void Despawn(GameObject* gameObject);
    // The component's game object as prefab, identity rotation applied, tracked.
    static GameObject* SpawnFromComponent(FenraEngine::Component* component, Vector3 position, Vector3 scale);
    // One more copy, inactive or active, named after the prefab and its number.
    GameObject* CreateInstance(PrefabPool* pool, bool active, Vector3 position, Vector3 scale);
    void Track(GameObject* gameObject);
    // Deactivates and forgets tracked objects wholly left of leftEdgeX, while
    // the game plays (states 5 and 7) and the pool is not suspended.
    void RecycleBehind(float leftEdgeX);
    // Spawns the pending placements: all at once while a game mode is
    // pending, else placementsPerFrame of them.
    void Update();
    void SpawnPlacement(ItemSpawnRequest record);

    // The spawn behind Spawn: the first free copy placed (its rotation kept
    // with ignoreRotation) or a new one made, the action run on it, activated.
    GameObject* SpawnCopy(GameObject* prefab, bool ignoreRotation, bool track, InspectorActionRequest* actionArgument,
                          Vector3 position, Quaternion rotation, Vector3 scale);

    void Construct();

private:
    // Right edge by the first rule that applies: item settings, an enabled renderer, the scale.
    static float RightEdgeOf(GameObject* gameObject);
};
}
