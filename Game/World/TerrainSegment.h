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
#define GAME_TERRAIN_SEGMENT_FIELDS(FIELD)                                                               \
    /* Running number in the run, given by the list. */                                                  \
    FIELD(int32_t, serial, 0)                                                                            \
    FIELD(float, sizeX, 0.0f)                                                                            \
    /* Change of height from start to end. */                                                            \
    FIELD(float, sizeY, 0.0f)                                                                            \
    FIELD(float, endX, 0.0f)                                                                             \
    FIELD(float, endY, 0.0f)                                                                             \
    /* Easing kind from the start height to the end height. */                                           \
    FIELD(int32_t, easeKind, 0)                                                                          \
    /* Factor on the mesh point spacing; 0 means the plain spacing. */                                   \
    FIELD(float, pointSpacingScale, 0.0f)                                                                \
    /* A break in the ground. */                                                                         \
    FIELD(bool, gap, false)                                                                              \
    /* The terrain manager's own mark; cleared when the list adds a segment. */                          \
    FIELD(bool, managerFlag, false)                                                                      \
    /* A gap gets the gap item of gapItemKind (0 to 2) at kindItemBackOffset depth. */                   \
    FIELD(bool, kindItem, false)                                                                         \
    FIELD(int32_t, gapItemKind, 0)                                                                       \
    FIELD(float, kindItemBackOffset, 0.0f)                                                               \
    /* A gap gets the edge start item. */                                                                \
    FIELD(bool, startItem, false)                                                                        \
    /* spareFlagA marks a slow-motion segment for the camera; spareFlagB is carried and copied whole. */ \
    FIELD(bool, spareFlagA, false)                                                                       \
    FIELD(bool, spareFlagB, false)                                                                       \
    /* Cleared when the list adds a segment. */                                                          \
    FIELD(bool, hasPattern, false)                                                                       \
    FIELD(ItemPattern*, pattern, nullptr)
    GAME_CONTENT_VALUE_FIELDS(TerrainSegment, GAME_TERRAIN_SEGMENT_FIELDS)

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
#define GAME_SEGMENT_TEMPLATE_FIELDS(FIELD) \
    FIELD(orrery::String*, name, nullptr)   \
    FIELD(RandomizedVector2, size, {})      \
    FIELD(RandomizedFloat, scale, {})       \
    FIELD(int32_t, easeKind, 0)             \
    FIELD(float, pointSpacingScale, 0.0f)
    GAME_CONTENT_FIELDS(SegmentTemplate, GAME_SEGMENT_TEMPLATE_FIELDS)

    void Construct() { SetContentDefaults(); }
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
