#pragma once

// Item patterns: small arrangements of items placed as a unit at a point (a
// single item, a row along an eased curve, or a grid whose rows have holes),
// written into the data directly or taken from shared presets. Each cell is
// queued through the item spawner or instantiated at once under a parent.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class InspectorActionRequest;
class ItemObject;

class ItemPatternGrid : public orrery::Object
{
public:
#define GAME_ITEM_PATTERN_GRID_FIELDS(FIELD)              \
    FIELD(int32_t, rows, 0)                               \
    /* Cells per row, top row first. */                   \
    FIELD(orrery::ArrayOf<int32_t>*, rowLengths, nullptr) \
    /* Bit c + 1 set: the cell in column c is filled. */  \
    FIELD(orrery::ArrayOf<int32_t>*, rowMasks, nullptr)
    GAME_CONTENT_FIELDS(ItemPatternGrid, GAME_ITEM_PATTERN_GRID_FIELDS)

    void Construct() { SetContentDefaults(); }

    bool IsFilled(int32_t row, int32_t column) const;
};

class ItemPatternElement : public orrery::Object
{
public:
    enum Shape : int32_t
    {
        kSingle = 0,
        kCurve = 1,
        kGrid = 2,
    };
    enum ContentKind : int32_t
    {
        kItemContent = 0,
        kPrefabContent = 1,
    };

#define GAME_ITEM_PATTERN_ELEMENT_FIELDS(FIELD)                                                \
    FIELD(int32_t, shape, 0)                                                                   \
    FIELD(int32_t, contentKind, 0)                                                             \
    FIELD(ItemObject*, item, nullptr)                                                          \
    FIELD(FenraEngine::GameObject*, prefab, nullptr)                                           \
    FIELD(InspectorActionRequest*, spawnArgument, nullptr)                                     \
    /* Curve: number of items. */                                                              \
    FIELD(int32_t, count, 0)                                                                   \
    FIELD(FenraEngine::Vector3, offset, {})                                                    \
    /* Curve: horizontal length, height reached, easing kind, last item at the full length. */ \
    FIELD(float, length, 0.0f)                                                                 \
    FIELD(float, height, 0.0f)                                                                 \
    FIELD(int32_t, easing, 0)                                                                  \
    FIELD(bool, includeEnd, true)                                                              \
    /* Grid: distance between cells in both directions. */                                     \
    FIELD(float, gridSpacing, 2.0f)                                                            \
    FIELD(ItemPatternGrid*, grid, nullptr)                                                     \
    FIELD(bool, checkExclusions, false)                                                        \
    FIELD(bool, registerExclusion, false)
    GAME_CONTENT_FIELDS(ItemPatternElement, GAME_ITEM_PATTERN_ELEMENT_FIELDS)

    void Construct();
    void Spawn(bool instantiate, FenraEngine::Transform* parent, float x, float y, float z);
    void Queue(float x, float y, float z);
    void Instantiate(FenraEngine::Transform* parent, float x, float y, float z);
    ItemObject* GetItem();
    ItemPatternElement* Clone();
    orrery::String* ToString();

private:
    void SpawnCell(bool instantiate, FenraEngine::Transform* parent, FenraEngine::Vector3 cell);
};

class ItemPatternPreset : public FenraEngine::ScriptableObject
{
public:
#define GAME_ITEM_PATTERN_PRESET_FIELDS(FIELD)                      \
    FIELD(orrery::ArrayOf<ItemPatternElement*>*, elements, nullptr)
    GAME_CONTENT_FIELDS(ItemPatternPreset, GAME_ITEM_PATTERN_PRESET_FIELDS)
    void Construct() { SetContentDefaults(); FenraEngine::ScriptableObject::Construct(); }
};

class ItemPatternPresetCategory : public FenraEngine::ScriptableObject
{
public:
#define GAME_ITEM_PATTERN_PRESET_CATEGORY_FIELDS(FIELD)           \
    FIELD(orrery::ArrayOf<ItemPatternPreset*>*, presets, nullptr)
    GAME_CONTENT_FIELDS(ItemPatternPresetCategory, GAME_ITEM_PATTERN_PRESET_CATEGORY_FIELDS)
    void Construct() { SetContentDefaults(); FenraEngine::ScriptableObject::Construct(); }
};

class ItemPattern : public orrery::Object
{
public:
    enum Source : int32_t
    {
        kPreset = 0,
        kRandomPreset = 1,
        kOwnElements = 2,
    };

#define GAME_ITEM_PATTERN_FIELDS(FIELD)                              \
    FIELD(int32_t, source, 0)                                        \
    FIELD(FenraEngine::Vector3, offset, {})                          \
    FIELD(ItemPatternPreset*, preset, nullptr)                       \
    FIELD(ItemPatternPresetCategory*, category, nullptr)             \
    /* Also the fall-back when the preset or category is missing. */ \
    FIELD(orrery::ArrayOf<ItemPatternElement*>*, elements, nullptr)
    GAME_CONTENT_FIELDS(ItemPattern, GAME_ITEM_PATTERN_FIELDS)

    void Construct() { SetContentDefaults(); }

    // A category draws a fresh preset on every call.
    orrery::ArrayOf<ItemPatternElement*>* GetElements();
    // Every element at (x, y, z) + offset.
    void Spawn(bool instantiate, FenraEngine::Transform* parent, float x, float y, float z);
};
}
