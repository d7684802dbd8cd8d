#pragma once

// The item spawner decides which items appear along the generated terrain
// and where. The terrain manager hands it the points and segment records of
// every new stretch; each point runs through the entries of the item zone
// that holds it, chosen items wait as requests in a queue ahead of the
// camera, exclusion zones remove requests of kinds that must stay apart, and
// requests go to the object pool only shortly before the camera reaches them.
// Gap segments get their edge items and a collider object; segments with a
// pattern get its items at their end.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/World/ItemObject.h"
#include "Game/World/TerrainSegment.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class ItemPattern;
class GameController;
class GameModeList;
class ItemZoneManager;
class Item;
class ItemEntry;
class LightingManager;
class TerrainManager;

// Types whose bits meet mask may not lie in [start, end].
struct ItemExclusionZone
{
#define GAME_ITEM_EXCLUSION_ZONE_FIELDS(FIELD) \
    FIELD(int32_t, mask, 0)                    \
    FIELD(float, start, 0.0f)                  \
    FIELD(float, end, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(ItemExclusionZone, GAME_ITEM_EXCLUSION_ZONE_FIELDS)
};

// Points in [start, end] take their items from the spawner's item group at itemIndex alone.
struct ItemSpawnSpan
{
#define GAME_ITEM_SPAWN_SPAN_FIELDS(FIELD) \
    FIELD(int32_t, itemIndex, 0)           \
    FIELD(float, start, 0.0f)              \
    FIELD(float, end, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(ItemSpawnSpan, GAME_ITEM_SPAWN_SPAN_FIELDS)
};

class ItemSpawner : public Singleton<ItemSpawner>
{
public:
    using Vector3 = FenraEngine::Vector3;
    using SegmentArray = orrery::ArrayOf<TerrainSegment>;

    // Exponent base and offsets of the sink of background items above the lowest terrain.
    static constexpr float kSinkBase = 0.87f;
    static constexpr float kSinkShift = 14.15f;
    static constexpr float kSinkOffset = 7.1746f;
    // Background items deeper than this follow the biome's background offset.
    static constexpr float kBackgroundDepth = -5.0f;
    // Gap objects reach this far beyond the gap; their box collider spans the gap alone.
    static constexpr float kGapObjectOverhang = 60.0f;
    static constexpr float kGapObjectHeight = 50.0f;
    static constexpr float kGapObjectDepth = 40.0f;
    static constexpr int32_t kGapKinds = 3;

#define GAME_ITEM_SPAWNER_FIELDS(FIELD)                                            \
    FIELD(orrery::ArrayOf<Item*>*, items, nullptr)                                 \
    /* The index of a type is its bit number. */                                   \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, excludeTypes, nullptr)               \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, prewarmPrefabs, nullptr)     \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, trackOnStart, nullptr)       \
    /* Distance between the terrain points; the unit of the minimum-group test. */ \
    FIELD(float, pointSpacing, 2.0f)                                               \
    FIELD(float, viewMargin, 2.0f)                                                 \
    FIELD(float, itemDepth, 40.0f)                                                 \
    /* Lower bound of the release margin, raised at preparation. */                \
    FIELD(float, leadMargin, 20.0f)                                                \
    /* Downhill degrees from which a stretch counts as steep. */                   \
    FIELD(float, steepAngle, 35.0f)                                                \
    FIELD(float, steepExclusionLength, 25.0f)                                      \
    FIELD(ItemObject*, gapStartItem, nullptr)                                      \
    FIELD(ItemObject*, gapItemKind0, nullptr)                                      \
    FIELD(ItemObject*, gapItemKind1, nullptr)                                      \
    FIELD(ItemObject*, gapItemKind2, nullptr)                                      \
    FIELD(ItemObject*, gapEdgeStartItem, nullptr)                                  \
    FIELD(ItemObject*, gapEdgeEndItem, nullptr)                                    \
    FIELD(ItemObject*, gapObject, nullptr)                                         \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, steepExcludes, nullptr)              \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, gapExcludes, nullptr)                \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, zenExcludes, nullptr)                \
    FIELD(orrery::ArrayOf<ItemExcludeType*>*, railExcludes, nullptr)               \
    /* The item group that stocks the stretch over a pool. */                      \
    FIELD(int32_t, poolItemIndex, 0)
    GAME_CONTENT_FIELDS(ItemSpawner, GAME_ITEM_SPAWNER_FIELDS)
    // The largest lead of all items, at least leadMargin; generation runs this far ahead.
    float maxLead;
    int32_t steepMask;
    int32_t gapMask;
    int32_t zenMask;
    int32_t railMask;
    orrery::List<ItemSpawnRequest>* queue;
    FenraEngine::Vector2 lastPoint;
    bool onSteep;
    orrery::List<ItemExclusionZone>* exclusions;
    orrery::List<ItemSpawnSpan>* spawnSpans;
    // The one group of the span being filled.
    orrery::ArrayOf<Item*>* spanGroup;
    // Never above 0.
    float lowestY;
    GameController* gameController;
    LightingManager* lightingManager;
    TerrainManager* terrainManager;
    // Also cached at preparation: the per-point tests ask them at every point.
    GameModeList* gameModes;
    ItemZoneManager* itemZones;

    void Construct();
    void FetchAllItems();
    void Awake();
    void PrepareItems();
    orrery::Enumerator Start();

    void SpawnForSegment(orrery::List<Vector3>* points);
    void PickItem(orrery::ArrayOf<Item*>* groups, Vector3 point);
    void CheckGroups();
    void SpawnItem(ItemObject* item, bool checkExclusions, bool registerExclusion,
                   InspectorActionRequest* spawnArgument, Vector3 position, float yOffset);
    void SpawnFromItem(Item* item, bool checkExclusions, bool registerExclusion, InspectorActionRequest* spawnArgument,
                       Vector3 position, float yOffset);
    // Zen mode keeps items of the type away (a missing type never).
    bool IsZenExcluded(ItemExcludeType* type);
    // Whether the item may lie at x: outside the exclusion zones and the running mode's exclusions.
    bool IsOutsideExclusions(ItemObject* item, float x);
    // Keeps the kinds the type excludes away from the item placed at x.
    void AddExclusionFor(ItemExcludeType* type, ItemObject* item, float x);
    void AddExclusionZone(int32_t mask, float start, float end);
    void QueueRequest(ItemSpawnRequest request);
    // Queues a stretch that the item group at itemIndex stocks when its points are generated.
    void AddSpawnPoint(int32_t itemIndex, float start, float end);
    // The pattern's items at the position, with their exclusions and random choice.
    void SpawnPattern(ItemPattern* pattern, Vector3 position, bool instantiate);
    void SpawnSegmentPatterns(SegmentArray* segments);
    void PlaceGapFurniture(TerrainSegment segment);
    void AddGapExclusions(SegmentArray* segments, int32_t first, int32_t end);
    // x is the release horizon: the x of the strip mesh generator's last built point.
    void ReleaseQueued(float x);
    void RemovePassedExclusions(float x);

    // The slope angle at the point, 0 to 360 degrees: 0 < a < 90 downhill, 270 < a < 360 uphill.
    float SlopeAngleTo(float x, float y) const;
    // The gap object's box collider spans the gap alone.
    static FenraEngine::Vector2 GapColliderSize(float sizeX) { return {sizeX / (sizeX + kGapObjectOverhang), 1.0f}; }
    static float BackgroundSink(float heightAboveLowest);

private:
    bool IsEntryAllowed(Item* group, ItemEntry* entry, Vector3 point, float slope);
    void PlaceOption(Item* group, ItemEntry* entry, Vector3 point);
    ItemObject* GapItemOfKind(int32_t kind);
    static int32_t MaskOf(orrery::ArrayOf<ItemExcludeType*>* types);
    // The queued span's one group at x, else the zone's groups.
    orrery::ArrayOf<Item*>* SpanGroupAt(float x, orrery::ArrayOf<Item*>* zoneGroups);
    static float ReleaseMargin(const ItemObject* item);
};
}
