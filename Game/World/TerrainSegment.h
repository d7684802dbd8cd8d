#pragma once

// The ground of a run is a chain of terrain segments laid left to right. A
// segment is a value record copied whole; a template describes how to draw a
// random one, and a terrain zone holds the templates the segment list draws
// from while the zone is current.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class ItemExcludeType;
class ItemPattern;

struct TerrainSegment
{
    // Running number in the run, given by the list.
    int32_t serial;
    float sizeX;
    // Change of height from start to end.
    float sizeY;
    float endX;
    float endY;
    // Easing kind from the start height to the end height.
    int32_t easeKind;
    // Factor on the mesh point spacing; 0 means the plain spacing.
    float pointSpacingScale;
    // A break in the ground.
    bool gap;
    // The terrain manager's own mark; cleared when the list adds a segment.
    bool managerFlag;
    // A gap gets the gap item of gapItemKind (0 to 2) at kindItemBackOffset depth.
    bool kindItem;
    int32_t gapItemKind;
    float kindItemBackOffset;
    // A gap gets the edge start item.
    bool startItem;
    // spareFlagA marks a slow-motion segment for the camera; spareFlagB is carried and copied whole.
    bool spareFlagA;
    bool spareFlagB;
    // Cleared when the list adds a segment.
    bool hasPattern;
    ItemPattern* pattern;

    FenraEngine::Vector2 get_Size() const { return {sizeX, sizeY}; }
    FenraEngine::Vector2 get_EndPoint() const { return {endX, endY}; }
    float get_EndX() const { return endX; }
    float get_StartX() const { return endX - sizeX; }
    float get_StartY() const { return endY - sizeY; }
    void SetEnd(float x, float y)
    {
        endX = x;
        endY = y;
    }
    // The eased ground height at x (0 for an empty record).
    float HeightAt(float x) const;
    // Centre at the end minus half the size, depth 1.
    FenraEngine::Bounds GetBounds() const;
};

class SegmentTemplate : public orrery::Object
{
public:
    orrery::String* name;
    RandomizedVector2 size;
    RandomizedFloat scale;
    int32_t easeKind;
    float pointSpacingScale;
};

class TerrainZone : public FenraEngine::ScriptableObject
{
public:
#define GAME_TERRAIN_ZONE_FIELDS(FIELD)                                                        \
    FIELD(bool, enabled, false)                                                                \
    FIELD(RandomizedFloat, length, {})                                                         \
    FIELD(orrery::List<SegmentTemplate*>*, templates, nullptr)                                 \
    /* The whole template list is added in order, pass after pass. */                          \
    FIELD(bool, inOrder, false)                                                                \
    /* Item types kept out of the zone, and the OR of their bits (set by the item spawner). */ \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, excludeTypes, nullptr)
    GAME_CONTENT_FIELDS(TerrainZone, GAME_TERRAIN_ZONE_FIELDS)
    void Construct() { SetContentDefaults(); FenraEngine::ScriptableObject::Construct(); }
    int32_t excludeMask;
};
}
