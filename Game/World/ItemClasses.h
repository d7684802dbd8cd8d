/*
 * Describes the item classes to the runtime as compile-time data. Each class has a field table
 * and, where it has registered methods, a method table; the two macros at the end join them with
 * the class's name, parent and attributes into one list of entries. Field tables are built from
 * what a class declares as content fields, with runtime state added by hand, so a change to a
 * class can need a change here as well. The tables live in a namespace but macros cannot, which is
 * why the macros spell out item_tables.
 */
#pragma once

// Registration tables of the items, the item spawner, the item zones and the
// item patterns, listed in GAME_WORLD_CLASSES.

#include "Game/World/Item.h"
#include "Game/World/ItemObject.h"
#include "Game/World/ItemPattern.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/ItemZone.h"
#include "Game/World/PickupReward.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::item_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPublic;
// For state built while the game runs: registered as public but kept out of the serialized data.
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;
// For plain classes derived from orrery::Object, such as ItemEntry and ItemOption, whose instances
// sit inside an asset: an Item holds entries and an entry holds options.
inline constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;
// Adds sealed to the class flags, since a managed value type cannot be derived from; used by the
// entries whose parent is orrery::ValueType.
inline constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;

// ContentFieldDefinitions is evaluated at compile time and its result is kept in a constant of
// static lifetime, so a class entry can refer to the table for the whole run of the program.
inline constexpr auto kExcludeTypeFields = ItemExcludeType::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kExcludeTypeMethods[] = {ORRERY_CONSTRUCTOR(ItemExcludeType, Construct)};
// spent is not among the content fields, so it is added by name; its flags are the same pair that
// kRuntime combines.
inline constexpr auto kItemObjectFields = WithContentFields(ItemObject::ContentFieldDefinitions(), {
    ORRERY_FIELD(ItemObject, spent, orrery::kFieldPublic | orrery::kFieldNotSerialized)});
inline constexpr orrery::MethodDefinition kItemObjectMethods[] = {
    ORRERY_CONSTRUCTOR(ItemObject, Construct), ORRERY_METHOD(ItemObject, SampleSpawnOffset),
    ORRERY_METHOD(ItemObject, GetGameObject)};
inline constexpr auto kSpawnRequestFields = ItemSpawnRequest::ContentFieldDefinitions();
// The only method table here without a constructor entry; the type is registered as a value type.
inline constexpr orrery::MethodDefinition kSpawnRequestMethods[] = {
    ORRERY_METHOD(ItemSpawnRequest, ForItem), ORRERY_METHOD(ItemSpawnRequest, ForPrefab),
    ORRERY_METHOD(ItemSpawnRequest, GetPosition), ORRERY_METHOD(ItemSpawnRequest, GetRotation)};

// Both goal and bonus come from the class's own FIELD list, so a line added there reaches this
// table without an edit here.
inline constexpr auto kGoalLinkFields = ItemGoalLink::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGoalLinkMethods[] = {
    ORRERY_CONSTRUCTOR(ItemGoalLink, Construct), ORRERY_METHOD(ItemGoalLink, GetBonus)};
inline constexpr auto kOptionFields = ItemOption::ContentFieldDefinitions();
// ItemEntry uses both of these methods while drawing: availability first, then the weight of the
// options that pass.
inline constexpr orrery::MethodDefinition kOptionMethods[] = {
    ORRERY_CONSTRUCTOR(ItemOption, Construct), ORRERY_METHOD(ItemOption, GetWeight),
    ORRERY_METHOD(ItemOption, IsAvailable)};
// The run, gap and interval counters and lastIndex stand in the FIELD list beside the settings,
// with their starting values, so they need no hand-written lines as the spawner's state does.
inline constexpr auto kEntryFields = ItemEntry::ContentFieldDefinitions();
// DrawWeighted is left out: it is a private helper that ChooseOption calls straight from C++. A
// new method stays out of this table until it gets a line of its own.
inline constexpr orrery::MethodDefinition kEntryMethods[] = {
    ORRERY_CONSTRUCTOR(ItemEntry, Construct), ORRERY_METHOD(ItemEntry, ChooseOption),
    ORRERY_METHOD(ItemEntry, GetSpacing), ORRERY_METHOD(ItemEntry, GetRunLength),
    ORRERY_METHOD(ItemEntry, RollChance)};
// Covers excludeType and the entries array only; what an entry contains is described by
// kEntryFields, one level down.
inline constexpr auto kItemFields = Item::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kItemMethods[] = {ORRERY_CONSTRUCTOR(Item, Construct)};

// This type and ItemSpawnSpan have fields but no method table, which is why their entries below
// are written out instead of using GAME_ITEM_CLASS.
inline constexpr auto kExclusionZoneFields = ItemExclusionZone::ContentFieldDefinitions();
inline constexpr auto kSpawnSpanFields = ItemSpawnSpan::ContentFieldDefinitions();
// Merges the content fields with the spawner's working state, such as its queue, masks, exclusions
// and spans. A member added to that state needs its own line here, with the same flag, to be
// registered and stay unserialized.
inline constexpr auto kSpawnerFields = WithContentFields(ItemSpawner::ContentFieldDefinitions(), {
    ORRERY_FIELD(ItemSpawner, maxLead, kRuntime),
    ORRERY_FIELD(ItemSpawner, steepMask, kRuntime),
    ORRERY_FIELD(ItemSpawner, gapMask, kRuntime),
    ORRERY_FIELD(ItemSpawner, zenMask, kRuntime),
    ORRERY_FIELD(ItemSpawner, railMask, kRuntime),
    ORRERY_FIELD(ItemSpawner, queue, kRuntime),
    ORRERY_FIELD(ItemSpawner, lastPoint, kRuntime),
    ORRERY_FIELD(ItemSpawner, onSteep, kRuntime),
    ORRERY_FIELD(ItemSpawner, exclusions, kRuntime),
    ORRERY_FIELD(ItemSpawner, spawnSpans, kRuntime),
    ORRERY_FIELD(ItemSpawner, spanGroup, kRuntime),
    ORRERY_FIELD(ItemSpawner, lowestY, kRuntime),
    ORRERY_FIELD(ItemSpawner, gameController, kRuntime),
    ORRERY_FIELD(ItemSpawner, lightingManager, kRuntime),
    ORRERY_FIELD(ItemSpawner, terrainManager, kRuntime),
    ORRERY_FIELD(ItemSpawner, gameModes, kRuntime),
    ORRERY_FIELD(ItemSpawner, itemZones, kRuntime)});
inline constexpr orrery::MethodDefinition kSpawnerMethods[] = {
    ORRERY_CONSTRUCTOR(ItemSpawner, Construct),      ORRERY_METHOD(ItemSpawner, FetchAllItems),
    ORRERY_METHOD(ItemSpawner, Awake),               ORRERY_METHOD(ItemSpawner, PrepareItems),
    ORRERY_METHOD(ItemSpawner, Start),               ORRERY_METHOD(ItemSpawner, SpawnForSegment),
    ORRERY_METHOD(ItemSpawner, PickItem),            ORRERY_METHOD(ItemSpawner, CheckGroups),
    ORRERY_METHOD(ItemSpawner, SpawnItem),           ORRERY_METHOD(ItemSpawner, SpawnFromItem),
    ORRERY_METHOD(ItemSpawner, IsZenExcluded), ORRERY_METHOD(ItemSpawner, IsOutsideExclusions),
    ORRERY_METHOD(ItemSpawner, AddExclusionFor),
    ORRERY_METHOD(ItemSpawner, AddExclusionZone),    ORRERY_METHOD(ItemSpawner, QueueRequest),
    ORRERY_METHOD(ItemSpawner, AddSpawnPoint),       ORRERY_METHOD(ItemSpawner, SpawnPattern),
    ORRERY_METHOD(ItemSpawner, SpawnSegmentPatterns), ORRERY_METHOD(ItemSpawner, PlaceGapFurniture),
    ORRERY_METHOD(ItemSpawner, AddGapExclusions),    ORRERY_METHOD(ItemSpawner, ReleaseQueued),
    ORRERY_METHOD(ItemSpawner, RemovePassedExclusions)};

inline constexpr auto kZoneFields = ItemZone::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kZoneMethods[] = {ORRERY_CONSTRUCTOR(ItemZone, Construct),
                                                            ORRERY_METHOD(ItemZone, BuildGroups),
                                                            ORRERY_METHOD(ItemZone, GetLengthAndEnd)};
inline constexpr auto kZoneTransitionFields = ItemZoneTransition::ContentFieldDefinitions();
// Carries the full class name, as kItemPatternGridMethods does, while the other method tables use
// a shortened one; the entries below must use exactly these names.
inline constexpr orrery::MethodDefinition kItemZoneTransitionMethods[] = {
    ORRERY_CONSTRUCTOR(ItemZoneTransition, Construct)};
// As with the spawner, state is told from content by its flag: the six fields named here are kept
// out of serialization, while those from ContentFieldDefinitions keep the flags they were declared
// with.
inline constexpr auto kZoneManagerFields = WithContentFields(ItemZoneManager::ContentFieldDefinitions(), {
    ORRERY_FIELD(ItemZoneManager, ring, kRuntime),
    ORRERY_FIELD(ItemZoneManager, ringIndex, kRuntime),
    ORRERY_FIELD(ItemZoneManager, currentZone, kRuntime),
    ORRERY_FIELD(ItemZoneManager, nextSwitchX, kRuntime),
    ORRERY_FIELD(ItemZoneManager, biomeList, kRuntime),
    ORRERY_FIELD(ItemZoneManager, gameModes, kRuntime)});
// Update is listed here but not for the spawner, whose table has Awake and Start instead.
inline constexpr orrery::MethodDefinition kZoneManagerMethods[] = {ORRERY_CONSTRUCTOR(ItemZoneManager, Construct),
    ORRERY_METHOD(ItemZoneManager, Awake),   ORRERY_METHOD(ItemZoneManager, Update),
    ORRERY_METHOD(ItemZoneManager, Init),    ORRERY_METHOD(ItemZoneManager, GetZoneAt),
    ORRERY_METHOD(ItemZoneManager, Advance), ORRERY_METHOD(ItemZoneManager, GetTransitionZone),
    ORRERY_METHOD(ItemZoneManager, RefreshCurrentZone)};

// The grid, the elements and the pattern are registered as serializable classes under
// orrery::Object, while the preset and its category are assets with ScriptableObject as parent.
inline constexpr auto kGridFields = ItemPatternGrid::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kItemPatternGridMethods[] = {ORRERY_CONSTRUCTOR(ItemPatternGrid, Construct)};
inline constexpr auto kElementFields = ItemPatternElement::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kElementMethods[] = {
    ORRERY_CONSTRUCTOR(ItemPatternElement, Construct), ORRERY_METHOD(ItemPatternElement, Spawn),
    ORRERY_METHOD(ItemPatternElement, Queue),          ORRERY_METHOD(ItemPatternElement, Instantiate),
    ORRERY_METHOD(ItemPatternElement, GetItem),        ORRERY_METHOD(ItemPatternElement, Clone),
    ORRERY_METHOD(ItemPatternElement, ToString)};
inline constexpr auto kPresetFields = ItemPatternPreset::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPresetMethods[] = {ORRERY_CONSTRUCTOR(ItemPatternPreset, Construct)};
inline constexpr auto kPresetCategoryFields = ItemPatternPresetCategory::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPresetCategoryMethods[] = {
    ORRERY_CONSTRUCTOR(ItemPatternPresetCategory, Construct)};
inline constexpr auto kPatternFields = ItemPattern::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPatternMethods[] = {ORRERY_CONSTRUCTOR(ItemPattern, Construct),
                                                               ORRERY_METHOD(ItemPattern, GetElements),
                                                              ORRERY_METHOD(ItemPattern, Spawn)};

// No runtime fields are added, so anything PickupReward keeps outside its content fields is not in
// this table.
inline constexpr auto kPickupRewardFields = PickupReward::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPickupRewardMethods[] = {ORRERY_CONSTRUCTOR(PickupReward, Construct),
                                                                    ORRERY_METHOD(PickupReward, Grant)};
}

// Builds one entry from a class and its two tables. #T turns the class token into the registered
// name, so renaming the class renames the entry. Table names are passed bare because the macro
// puts item_tables:: in front, whereas attributes must be passed qualified. The parent is given as
// the address of ClassOf<base>, not as a call, so filling the table does not look the parent class
// up. A parent such as Singleton<ItemSpawner> works as one argument because it contains no comma.
#define GAME_ITEM_CLASS(T, base, attributes, fieldTable, methodTable)                                                \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<base>, .typeAttributes = attributes, \
     .fields = item_tables::fieldTable, .methods = item_tables::methodTable}

// Expands to a comma-separated run of entries without a trailing comma, so the list that uses it
// must supply the separators around it. Every line but the last needs its backslash, as a missing
// one would cut the macro short. ItemExcludeType, ItemObject and the two preset types leave out
// typeAttributes and so take the entry type's default. In the entries written out by hand, the
// name string, the ORRERY_CLASS argument and the tables must be kept in step, since no single
// token ties them together as T does above.
#define GAME_WORLD_ITEM_CLASSES                                                                                      \
    {.namespaceName = "", .name = "ItemExcludeType", ORRERY_CLASS(ItemExcludeType),                                  \
     .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = item_tables::kExcludeTypeFields,              \
     .methods = item_tables::kExcludeTypeMethods},                                                                      \
        {.namespaceName = "", .name = "ItemObject", ORRERY_CLASS(ItemObject),                                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = item_tables::kItemObjectFields,         \
         .methods = item_tables::kItemObjectMethods},                                                                \
        GAME_ITEM_CLASS(ItemSpawnRequest, orrery::ValueType, item_tables::kSerializableValue, kSpawnRequestFields,   \
                        kSpawnRequestMethods),                                                                       \
        GAME_ITEM_CLASS(ItemGoalLink, orrery::Object, item_tables::kSerializableClass, kGoalLinkFields, kGoalLinkMethods), \
        GAME_ITEM_CLASS(ItemOption, orrery::Object, item_tables::kSerializableClass, kOptionFields, kOptionMethods), \
        GAME_ITEM_CLASS(ItemEntry, orrery::Object, item_tables::kSerializableClass, kEntryFields, kEntryMethods),    \
        GAME_ITEM_CLASS(Item, FenraEngine::ScriptableObject, orrery::kTypePublic, kItemFields, kItemMethods),        \
        {.namespaceName = "", .name = "ItemExclusionZone", ORRERY_CLASS(ItemExclusionZone),                          \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = item_tables::kSerializableValue,          \
         .fields = item_tables::kExclusionZoneFields},                                                               \
        {.namespaceName = "", .name = "ItemSpawnSpan", ORRERY_CLASS(ItemSpawnSpan),                                  \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = item_tables::kSerializableValue,          \
         .fields = item_tables::kSpawnSpanFields},                                                                   \
        GAME_ITEM_CLASS(ItemSpawner, Singleton<ItemSpawner>, orrery::kTypePublic, kSpawnerFields, kSpawnerMethods),  \
        GAME_ITEM_CLASS(ItemZone, FenraEngine::ScriptableObject, orrery::kTypePublic, kZoneFields, kZoneMethods),    \
        {.namespaceName = "", .name = "ItemZoneTransition", ORRERY_CLASS(ItemZoneTransition),                        \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = item_tables::kSerializableClass,             \
         .fields = item_tables::kZoneTransitionFields,                                                               \
         .methods = item_tables::kItemZoneTransitionMethods},                                                        \
        GAME_ITEM_CLASS(ItemZoneManager, Singleton<ItemZoneManager>, orrery::kTypePublic, kZoneManagerFields,        \
                        kZoneManagerMethods),                                                                        \
        {.namespaceName = "", .name = "ItemPatternGrid", ORRERY_CLASS(ItemPatternGrid),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = item_tables::kSerializableClass,             \
         .fields = item_tables::kGridFields,                                                                         \
         .methods = item_tables::kItemPatternGridMethods},                                                           \
        GAME_ITEM_CLASS(ItemPatternElement, orrery::Object, item_tables::kSerializableClass, kElementFields,         \
                        kElementMethods),                                                                            \
        {.namespaceName = "", .name = "ItemPatternPreset", ORRERY_CLASS(ItemPatternPreset),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = item_tables::kPresetFields,               \
         .methods = item_tables::kPresetMethods},                                                                       \
        {.namespaceName = "", .name = "ItemPatternPresetCategory", ORRERY_CLASS(ItemPatternPresetCategory),          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = item_tables::kPresetCategoryFields,       \
         .methods = item_tables::kPresetCategoryMethods},                                                               \
        GAME_ITEM_CLASS(ItemPattern, orrery::Object, item_tables::kSerializableClass, kPatternFields, kPatternMethods), \
        GAME_ITEM_CLASS(PickupReward, FenraEngine::ScriptBehaviour, orrery::kTypePublic, kPickupRewardFields,        \
                        kPickupRewardMethods)
