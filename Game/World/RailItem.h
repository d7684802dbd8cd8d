#pragma once

// Objects that ride a grind rail's line: items spawned along the rail from
// its item groups, and perching creatures that attach themselves. An item
// keeps the line point at or left of its x and its fraction towards the next
// point, and is placed there (plus an offset) whenever the rail's geometry
// refreshes.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class ItemMeshSwitcher;
class LinePositionCache;
class RandomTrigger;

class RailItem : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_RAIL_ITEM_FIELDS(FIELD)                       \
    FIELD(FenraEngine::Transform*, itemTransform, nullptr) \
    FIELD(Vector3, offset, {})                             \
    FIELD(float, roll, 0.0f)                               \
    FIELD(bool, align, false)                              \
    FIELD(bool, detachOnBreak, false)                      \
    FIELD(bool, attached, true)                            \
    FIELD(RandomTrigger*, prop, nullptr)                   \
    FIELD(ItemMeshSwitcher*, meshSwitcher, nullptr)
    GAME_CONTENT_FIELDS(RailItem, GAME_RAIL_ITEM_FIELDS)
    FenraEngine::LineRenderer* lineRenderer;
    LinePositionCache* lineCache;
    int32_t segment;
    float fraction;

    // Also puts the pickup, when there is one, into quiet radius collection.
    void SetAttached(bool value);
    // A line whose points do not reach the item's x deactivates it with a warning.
    void FindSegment();
    void FollowRail();
    Vector3 GetPosition();
    void Detach();
    // Rides the given line from now on.
    void SetLine(FenraEngine::LineRenderer* renderer, LinePositionCache* cache);

    void Construct();

private:
    // The moved transform; the item's own while none is set.
    FenraEngine::Transform* MovedTransform();
};

// One kind of item spawned in slots along a rail.
class RailItemGroup : public orrery::Object
{
public:
#define GAME_RAIL_ITEM_GROUP_FIELDS(FIELD)                                                                        \
    FIELD(bool, randomOrder, false)                                                                               \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, prefabs, orrery::ArrayOf<FenraEngine::GameObject*>::New(0)) \
    FIELD(bool, skipWhenStatsOff, false)                                                                          \
    FIELD(float, spacing, 0.0f)                                                                                   \
    FIELD(float, chance, 1.0f)                                                                                    \
    FIELD(MinMaxRange, jitter, {})                                                                                \
    FIELD(float, margin, 0.0f)                                                                                    \
    FIELD(Vector3, itemOffset, {})                                                                                \
    FIELD(bool, alignItems, false)                                                                                \
    FIELD(MinMaxRange, rollRange, {})                                                                             \
    FIELD(bool, limitCount, false)                                                                                \
    FIELD(IntRange, maxCount, {})
    GAME_CONTENT_FIELDS(RailItemGroup, GAME_RAIL_ITEM_GROUP_FIELDS)

    void Construct();
};
}
