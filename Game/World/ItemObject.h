#pragma once

// What every item prefab carries for the item spawner and the object pool:
// its placement data (pool size, spawn offsets, extent along x, release
// lead), its exclusion type, and the request that travels from the spawner
// to the pool. What an item does when the player meets it belongs to the
// prefab's other components.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class InspectorActionRequest;

// A kind of item that keeps other kinds away from it.
class ItemExcludeType : public FenraEngine::ScriptableObject
{
public:
#define GAME_ITEM_EXCLUDE_TYPE_FIELDS(FIELD)                                         \
    /* 1 << (index in the spawner's excludeTypes, modulo 32); set at preparation. */ \
    FIELD(int32_t, bit, 0)                                                           \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, excludes, nullptr)                     \
    /* OR of the bits of excludes; set at preparation. */                            \
    FIELD(int32_t, excludeMask, 0)                                                   \
    FIELD(float, marginBefore, 0.0f)                                                 \
    FIELD(float, marginAfter, 0.0f)
    GAME_CONTENT_FIELDS(ItemExcludeType, GAME_ITEM_EXCLUDE_TYPE_FIELDS)
    void Construct() { SetContentDefaults(); FenraEngine::ScriptableObject::Construct(); }
};

class ItemObject : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_ITEM_OBJECT_FIELDS(FIELD)                                                            \
    /* Copies made when the prefab's pool is created without a size. */                           \
    FIELD(int32_t, poolSize, 5)                                                                   \
    FIELD(RandomizedVector3, spawnOffset, {})                                                     \
    FIELD(bool, useSecondOffset, false)                                                           \
    FIELD(float, secondOffsetChance, 0.5f)                                                        \
    FIELD(RandomizedVector3, secondOffset, {})                                                    \
    /* Follows the biome's background offset instead of the rising terrain. */                    \
    FIELD(bool, background, false)                                                                \
    /* None: no exclusion rules. */                                                               \
    FIELD(ItemExcludeType*, excludeType, nullptr)                                                 \
    /* The extent of an item at x is [x + centerOffset - width/2, x + centerOffset + width/2]. */ \
    FIELD(float, centerOffset, 0.0f)                                                              \
    FIELD(float, width, 0.0f)                                                                     \
    /* Distance ahead of the release horizon at which the item goes to the pool. */               \
    FIELD(float, lead, 0.0f)                                                                      \
    /* The pool does not track it, so it is never recycled behind the camera. */                  \
    FIELD(bool, keepWhenPassed, false)                                                            \
    /* At least 1: kept only with that many queued items of its type close by. */                 \
    FIELD(int32_t, minGroupSize, 0)
    GAME_CONTENT_FIELDS(ItemObject, GAME_ITEM_OBJECT_FIELDS)
    // A pooled coin thrown by the lemur: it counts for nothing when collected.
    bool spent;

    void Construct();
    FenraEngine::Vector3 SampleSpawnOffset();
    FenraEngine::GameObject* GetGameObject() { return get_gameObject(); }
};

// A placement waiting in the spawner's queue, then in the pool's pending list.
struct ItemSpawnRequest
{
#define GAME_ITEM_SPAWN_REQUEST_FIELDS(FIELD)                     \
    /* None for a plain prefab. */                                \
    FIELD(ItemObject*, item, nullptr)                             \
    /* The item's game object once released. */                   \
    FIELD(FenraEngine::GameObject*, prefab, nullptr)              \
    /* Handed to the spawned object's action invoker when set. */ \
    FIELD(InspectorActionRequest*, spawnArgument, nullptr)        \
    /* Passed the minimum-group check, or needs none. */          \
    FIELD(bool, confirmed, false)                                 \
    /* Later exclusion zones leave it in the queue. */            \
    FIELD(bool, exempt, false)                                    \
    FIELD(FenraEngine::Vector3, position, {})                     \
    /* Zero until release. */                                     \
    FIELD(FenraEngine::Quaternion, rotation, {})                  \
    /* Height correction kept for background items. */            \
    FIELD(float, yOffset, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(ItemSpawnRequest, GAME_ITEM_SPAWN_REQUEST_FIELDS)

    static ItemSpawnRequest ForItem(ItemObject* item, InspectorActionRequest* spawnArgument,
                                    FenraEngine::Vector3 position, float yOffset)
    {
        return {item, nullptr, spawnArgument, false, false, position, {0.0f, 0.0f, 0.0f, 0.0f}, yOffset};
    }
    static ItemSpawnRequest ForPrefab(FenraEngine::GameObject* prefab, InspectorActionRequest* spawnArgument,
                                      FenraEngine::Vector3 position, float yOffset)
    {
        return {nullptr, prefab, spawnArgument, false, false, position, {0.0f, 0.0f, 0.0f, 0.0f}, yOffset};
    }
    FenraEngine::Vector3 GetPosition() const { return position; }
    FenraEngine::Quaternion GetRotation() const { return rotation; }
};
}
