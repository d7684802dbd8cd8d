/*
 * Decides which items appear at the points it is given and queues them until they are due.
 * PrepareItems, run from Awake, gives exclusion types their bits and builds the masks that later
 * checks compare. SpawnForSegment sends points through PickItem, IsEntryAllowed, PlaceOption and
 * SpawnItem into the queue, which CheckGroups then thins; patterns and gap edge items join the
 * same queue. Exclusion zones act both ways, refusing new checked items and removing queued ones.
 * ReleaseQueued moves due requests to the object pool's pending list and drops zones and spans
 * that lie behind the camera.
 */
#include "Game/World/ItemSpawner.h"

#include <cmath>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/BiomeList.h"
#include "Game/World/Item.h"
#include "Game/World/ItemPattern.h"
#include "Game/World/ItemTexts.h"
#include "Game/World/ItemZone.h"
#include "Game/World/TerrainManager.h"
#include "Platform/Orrery/Collector.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
int32_t BitOf(const ItemExcludeType* type)
{
    return type != nullptr ? type->bit : 0;
}

// Gives an empty array, not null, when nothing is found.
template<class T>
orrery::ArrayOf<T*>* AllLoaded()
{
    orrery::ArrayOf<Object*>* found = FenraEngine::Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<T>());
    const int32_t count = found != nullptr ? found->GetLength() : 0;
    auto* result = orrery::ArrayOf<T*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*result)[i] = orrery::Cast<T>((*found)[i]);
    return result;
}

bool ModeRunning(GameModeList* modes)
{
    return Live(modes) && modes->IsModeRunning();
}
}

// PrepareItems later replaces queue and exclusions with empty lists, so entries added to them
// before Awake are lost, while spawnSpans carries over. spanGroup is a single slot that
// SpanGroupAt refills.
void ItemSpawner::Construct()
{
    SetContentDefaults();
    queue = orrery::List<ItemSpawnRequest>::New();
    exclusions = orrery::List<ItemExclusionZone>::New();
    spawnSpans = orrery::List<ItemSpawnSpan>::New();
    spanGroup = orrery::ArrayOf<Item*>::New(1);
    Singleton::Construct();
}

void ItemSpawner::FetchAllItems()
{
    items = AllLoaded<Item>();
    excludeTypes = AllLoaded<ItemExcludeType>();
}

void ItemSpawner::Awake()
{
    PrepareItems();
}

int32_t ItemSpawner::MaskOf(orrery::ArrayOf<ItemExcludeType*>* types)
{
    int32_t mask = 0;
    if (types != nullptr)
        for (ItemExcludeType* type : *types)
            if (Live(type))
                mask |= type->bit;
    return mask;
}

// The order of the passes matters: each option's item must be resolved before the lead pass reads
// it, and the types need their bits before MaskOf is called. Running this again empties the queue
// and the zones and draws new gaps.
void ItemSpawner::PrepareItems()
{
    gameController = GameController::get_Instance();
    lightingManager = LightingManager::get_Instance();
    terrainManager = TerrainManager::get_Instance();
    gameModes = GameModeList::get_Instance();
    itemZones = ItemZoneManager::get_Instance();
    queue = orrery::List<ItemSpawnRequest>::New();
    exclusions = orrery::List<ItemExclusionZone>::New();
    lowestY = 0.0f;

    if (items != nullptr)
        for (Item* item : *items)
            if (Live(item) && item->entries != nullptr)
                for (ItemEntry* entry : *item->entries)
                    if (entry != nullptr && entry->options != nullptr)
                        for (ItemOption* option : *entry->options)
                            if (option != nullptr)
                                option->item = Live(option->prefab)
                                                   ? option->prefab->GetComponent<ItemObject>()
                                                   : nullptr;
    // Index 0 gets 1 and index 3 gets 8. Beyond 32 types the bits repeat: indices 0 and 32 share a
    // bit and are excluded together.
    if (excludeTypes != nullptr)
        for (int32_t i = 0; i < excludeTypes->GetLength(); ++i)
            if (ItemExcludeType* type = (*excludeTypes)[i]; Live(type))
                type->bit = static_cast<int32_t>(1u << (i % 32));
    steepMask = MaskOf(steepExcludes);
    gapMask = MaskOf(gapExcludes);
    zenMask = MaskOf(zenExcludes);
    railMask = MaskOf(railExcludes);

    maxLead = 0.0f;
    if (items != nullptr)
        for (Item* item : *items)
            if (Live(item) && item->entries != nullptr)
                for (ItemEntry* entry : *item->entries)
                {
                    if (entry == nullptr)
                        continue;
                    // The entry starts with a sampled gap, so its first placement waits like the
                    // later ones.
                    entry->gapRemaining = entry->GetSpacing().Sample();
                    if (entry->options != nullptr)
                        for (ItemOption* option : *entry->options)
                            if (option != nullptr && Live(option->item))
                            {
                                maxLead = std::max(maxLead, option->item->lead);
                                // Raises leadMargin to cover how far an item reaches to the left
                                // of its position. Width 6 with centerOffset 1 spans x - 2 to x +
                                // 4, which gives 2.
                                leadMargin = std::max(leadMargin, option->item->width * 0.5f - option->item->centerOffset);
                            }
                }
    maxLead = std::max(maxLead, leadMargin);

    // Kept apart from the loop that assigns the bits, because a type may exclude one with a higher
    // index.
    if (excludeTypes != nullptr)
        for (ItemExcludeType* type : *excludeTypes)
            if (Live(type))
                type->excludeMask = MaskOf(type->excludes);
    if (Live(terrainManager) && terrainManager->zones != nullptr)
        for (TerrainZone* zone : *terrainManager->zones)
            if (Live(zone))
                zone->excludeMask = MaskOf(zone->excludeTypes);
    if (Live(gameModes))
        gameModes->modeExcludeMask = MaskOf(gameModes->modeExcludes);
}

// Relies on Awake having run: PrepareItems sets the type bits used for the opening zone and would
// empty the zone list if it came later.
orrery::Enumerator ItemSpawner::Start()
{
    ObjectPool* pool = ObjectPool::get_Instance();
    if (Live(pool))
    {
        if (prewarmPrefabs != nullptr)
            for (FenraEngine::GameObject* prefab : *prewarmPrefabs)
                if (Live(prefab) && pool->FindPool(prefab) == nullptr)
                    pool->GetOrCreatePool(prefab, 0);
        if (trackOnStart != nullptr)
            for (FenraEngine::GameObject* tracked : *trackOnStart)
                if (Live(tracked))
                    pool->Track(tracked);
    }
    int32_t allBits = 0;
    if (excludeTypes != nullptr)
        for (ItemExcludeType* type : *excludeTypes)
            allBits |= BitOf(type);
    if (Live(terrainManager))
    {
        const float start = terrainManager->startPoint.x;
        // The opening segments are treated as one stretch from startPoint: widths 20, 30 and 10
        // from x 0 close 0 to 60 to every listed exclusion type. Items placed without exclusion
        // checks still get through.
        float openingWidth = 0.0f;
        for (TerrainManager::SegmentArray* opening : {terrainManager->introSegments, terrainManager->runStartSegments})
            if (opening != nullptr)
                for (const TerrainSegment& segment : *opening)
                    openingWidth += segment.sizeX;
        AddExclusionZone(allBits, start, start + openingWidth);
    }
    orrery::CollectGarbage();
    // StartOnce is held back until the end of the frame, after the pools, the opening zone and the
    // collection are done.
    co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
    if (Live(gameController))
        gameController->StartOnce();
}

void ItemSpawner::SpawnForSegment(orrery::List<Vector3>* points)
{
    orrery::NullCheck(points);
    ItemZoneManager* zones = itemZones;
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        const Vector3 point = points->get_Item(i);
        // A point without a zone does not reach PickItem, so lastPoint and the entry counters stay
        // as they were. Only points right of 0 are worth a warning.
        ItemZone* zone = Live(zones) ? zones->GetZoneAt(point.x) : nullptr;
        if (!Live(zone))
        {
            if (point.x > 0.0f)
                FenraEngine::Debug::LogWarning(Text(item_texts::kNoZoneAt + std::to_string(point.x)));
            continue;
        }
        PickItem(SpanGroupAt(point.x, zone->groups), point);
    }
    // Comes after the whole batch is queued, so that neighbours from later points of the same
    // batch are counted.
    CheckGroups();
}

// Equal points give a zero direction, which has no rotation, hence the early 0. Angles wrap at
// 360, so a slight tilt reads as a few degrees one way and as almost 360 the other way.
float ItemSpawner::SlopeAngleTo(float x, float y) const
{
    if (x == lastPoint.x && y == lastPoint.y)
        return 0.0f;
    const Vector3 direction(x - lastPoint.x, y - lastPoint.y, 0.0f);
    return FenraEngine::Quaternion::LookRotation(direction).get_eulerAngles().x;
}

// Takes the height above lowestY; ReleaseQueued subtracts the result from y. The linear term alone
// brings an item back to lowestY: at y 10 with lowestY 4, d is 6 and 10 - 6 is 4. The power term
// and kSinkOffset shift it from there.
float ItemSpawner::BackgroundSink(float d)
{
    return d + std::pow(kSinkBase, d - kSinkShift) - kSinkOffset;
}

// Each entry is tried on its own, so one point can receive several items. The order of calls
// matters, since the slope is taken from the previous point and the counters count points. A point
// left of 0 changes no state.
void ItemSpawner::PickItem(orrery::ArrayOf<Item*>* groups, Vector3 point)
{
    if (point.x < 0.0f)
        return;
    const float slope = SlopeAngleTo(point.x, point.y);
    // The zone is placed on leaving a steep stretch, not on entering it: with steepExclusionLength
    // 15, ground that eases at x 200 closes 200 to 215. A reading just under 360 does not count as
    // leaving, because it is not below steepAngle.
    if (slope < 180.0f && slope >= steepAngle && !onSteep)
        onSteep = true;
    else if (slope < steepAngle && onSteep)
    {
        onSteep = false;
        AddExclusionZone(steepMask, point.x, point.x + steepExclusionLength);
    }
    // Must precede the groups, so that PlaceOption measures its height from a minimum that
    // includes this point.
    lowestY = std::min(lowestY, point.y);

    if (groups != nullptr)
        for (Item* group : *groups)
        {
            if (!Live(group) || group->entries == nullptr)
                continue;
            for (ItemEntry* entry : *group->entries)
            {
                if (entry == nullptr)
                    continue;
                if (IsEntryAllowed(group, entry, point, slope))
                {
                    // The gap counts down only between runs, one allowed point at a time: a gap of
                    // 2 skips two points, and the third goes on to the interval check.
                    if (entry->gapRemaining > 0 && entry->runRemaining < 1)
                    {
                        --entry->gapRemaining;
                        continue;
                    }
                    // Unlike the gap, the interval also separates placements within a run.
                    if (entry->intervalRemaining > 0)
                    {
                        --entry->intervalRemaining;
                        continue;
                    }
                    PlaceOption(group, entry, point);
                    // The counters restart even if SpawnItem refused the item because of an
                    // exclusion.
                    entry->gapRemaining = entry->GetSpacing().Sample();
                    entry->intervalRemaining = entry->interval.Sample();
                    // The placement that opens a run does not use it up. A sampled length of 3
                    // leaves runRemaining at 3, 2, 1 and 0 after four placements, and only then
                    // does the gap start to count.
                    if (entry->runRemaining < 1)
                        entry->runRemaining = entry->GetRunLength().Sample();
                    else
                        --entry->runRemaining;
                    continue;
                }
                // The run is cleared before the gap test below, so a blocked point that breaks a
                // run can also count towards the gap.
                if (entry->breakRunWhenBlocked)
                    entry->runRemaining = 0;
                if (entry->gapCountsWhenBlocked && entry->gapRemaining >= 1 && entry->runRemaining <= 0)
                    --entry->gapRemaining;
            }
        }
    lastPoint = Vector2(point.x, point.y);
}

bool ItemSpawner::IsEntryAllowed(Item* group, ItemEntry* entry, Vector3 point, float slope)
{
    // Covers tilt both ways in wrapped angles: a maxSlope of 30 accepts 0 to 30 and 330 to 360 and
    // refuses 31 or 300.
    const float maxSlope = static_cast<float>(entry->maxSlope);
    if (slope > maxSlope && slope < 360.0f - maxSlope)
        return false;
    if (TerrainManager::IsNearChasm(point.x, entry->clearance))
        return false;
    if (IsZenExcluded(group->excludeType))
        return false;
    // The point must lie strictly beyond the threshold. A minDistance of 100 counted from a
    // runStartX of 40 refuses x 140 and accepts 141.
    float threshold = entry->minDistance;
    if (entry->minDistanceFromStart && Live(terrainManager))
        threshold += terrainManager->runStartX;
    if (point.x <= threshold)
        return false;
    if (entry->useTimeOfDay)
    {
        // Without a lighting manager the time counts as 0. Both ends of the window are allowed.
        const float time = Live(lightingManager) ? lightingManager->timeOfDay : 0.0f;
        if (time < entry->timeOfDayMin || time > entry->timeOfDayMax)
            return false;
    }
    // The roll comes last, so points refused above draw no chance. With runIgnoresChance, a run in
    // progress cannot be interrupted by a bad roll.
    if (entry->runIgnoresChance && entry->runRemaining > 0)
        return true;
    return entry->RollChance(point.x);
}

// Items obey the exclusions and register their own. An option whose prefab has no ItemObject is
// queued as a plain prefab, which exclusion zones and the group check pass over.
void ItemSpawner::PlaceOption(Item* group, ItemEntry* entry, Vector3 point)
{
    ItemOption* option = entry->ChooseOption();
    ItemObject* item = option != nullptr ? option->item : nullptr;
    float yOffset = 0.0f;
    if (Live(item) && item->background && point.y > lowestY)
        yOffset = BackgroundSink(point.y - lowestY);
    if (Live(item))
        SpawnItem(item, true, true, nullptr, point, yOffset);
    else if (option != nullptr && Live(option->prefab))
        QueueRequest(ItemSpawnRequest::ForPrefab(option->prefab, nullptr, point, yOffset));
    else
        FenraEngine::Debug::LogError(Text(item_texts::kOptionWithoutPrefab + group->get_name()->ToUtf8()), group);
}

void ItemSpawner::CheckGroups()
{
    TerrainSegmentList* list = TerrainManager::get_segments();
    // Left of this limit a request still short of neighbours is dropped; right of it, it waits,
    // because later points may add some.
    const float settledX = (list != nullptr ? list->lastEndX : 0.0f) - leadMargin;
    // Runs backwards so that RemoveAt does not shift requests still to be visited.
    for (int32_t i = queue->get_Count() - 1; i >= 0; --i)
    {
        ItemSpawnRequest request = queue->get_Item(i);
        if (request.confirmed || !Live(request.item) || request.item->minGroupSize < 1)
            continue;
        // The request does not count itself: minGroupSize 3 with a pointSpacing of 2 needs three
        // others with the same excludeType within 6 units on either side. Neighbours count whether
        // or not they are confirmed.
        const float reach = pointSpacing * static_cast<float>(request.item->minGroupSize);
        int32_t neighbours = 0;
        for (int32_t j = 0; j < queue->get_Count(); ++j)
        {
            const ItemSpawnRequest& other = queue->get_Item(j);
            if (j != i && Live(other.item) && other.item->excludeType == request.item->excludeType &&
                std::fabs(other.position.x - request.position.x) <= reach)
                ++neighbours;
        }
        if (neighbours >= request.item->minGroupSize)
        {
            // The request is a local copy, so the flag has to be written back. Once confirmed, it
            // is not checked again, even if neighbours leave the queue.
            request.confirmed = true;
            queue->set_Item(i, request);
        }
        else if (request.position.x < settledX)
            queue->RemoveAt(i);
    }
}

void ItemSpawner::SpawnItem(ItemObject* item, bool checkExclusions, bool registerExclusion,
                            InspectorActionRequest* spawnArgument, Vector3 position, float yOffset)
{
    orrery::NullCheck(item);
    if (ItemExcludeType* type = item->excludeType; Live(type))
    {
        // Applies even when the caller asked for no exclusion checks.
        if (IsZenExcluded(type))
            return;
        if (checkExclusions && !IsOutsideExclusions(item, position.x))
            return;
        // Must happen before the item is queued: AddExclusionZone sweeps the queue and would
        // remove this very item if its type excludes itself.
        if (registerExclusion)
            AddExclusionFor(type, item, position.x);
    }
    ItemSpawnRequest request = ItemSpawnRequest::ForItem(item, spawnArgument, position, yOffset);
    // An unchecked item skips the group check and stays queued when later zones cover it.
    request.confirmed = request.exempt = !checkExclusions;
    QueueRequest(request);
}

// Uses the first entry whose roll succeeds and stops there, even if that entry yields no usable
// option. Slope, distance, time of day and the gap and run counters play no part here.
void ItemSpawner::SpawnFromItem(Item* item, bool checkExclusions, bool registerExclusion,
                                InspectorActionRequest* spawnArgument, Vector3 position, float yOffset)
{
    orrery::NullCheck(item);
    if (item->entries == nullptr)
        return;
    for (ItemEntry* entry : *item->entries)
    {
        if (entry == nullptr || !entry->RollChance(position.x))
            continue;
        ItemOption* option = entry->ChooseOption();
        if (option != nullptr && Live(option->item))
            SpawnItem(option->item, checkExclusions, registerExclusion, spawnArgument, position, yOffset);
        else if (option != nullptr && Live(option->prefab))
            QueueRequest(ItemSpawnRequest::ForPrefab(option->prefab, spawnArgument, position, yOffset));
        else
            FenraEngine::Debug::LogError(Text(item_texts::kOptionWithoutPrefab + item->get_name()->ToUtf8()), item);
        return;
    }
}

bool ItemSpawner::IsZenExcluded(ItemExcludeType* type)
{
    return Live(type) && Live(gameController) && gameController->zenMode &&
           (type->bit & zenMask) != 0;
}

bool ItemSpawner::IsOutsideExclusions(ItemObject* item, float x)
{
    orrery::NullCheck(item);
    ItemExcludeType* type = item->excludeType;
    if (!Live(type))
        return true;
    // A running mode bans its types at every x, whatever zones there are.
    if (ModeRunning(gameModes) && (type->bit & gameModes->modeExcludeMask) != 0)
        return false;
    // Touching counts as overlap. At x 10 with centerOffset 1 and width 4 the item covers 9 to 13,
    // so a matching zone from 13 to 20 refuses it and one from 14 does not.
    const float centre = x + item->centerOffset;
    const float half = item->width / 2.0f;
    for (const ItemExclusionZone& zone : *exclusions)
        if ((type->bit & zone.mask) != 0 && centre + half >= zone.start && centre - half <= zone.end)
            return false;
    return true;
}

// Widens the item's extent by the type's margins: an item covering 8 to 12 with marginBefore 2 and
// marginAfter 5 closes 6 to 17. A type that excludes nothing adds no zone.
void ItemSpawner::AddExclusionFor(ItemExcludeType* type, ItemObject* item, float x)
{
    orrery::NullCheck(type);
    orrery::NullCheck(item);
    if (type->excludes == nullptr || type->excludes->GetLength() == 0)
        return;
    const float centre = x + item->centerOffset;
    const float half = item->width / 2.0f;
    AddExclusionZone(type->excludeMask, centre - half - type->marginBefore, centre + half + type->marginAfter);
}

// Stores the zone for later checks, then applies it to what is already queued, so the order in
// which items and zones arrive matters less. Exempt requests, plain prefabs and items without a
// type stay.
void ItemSpawner::AddExclusionZone(int32_t mask, float start, float end)
{
    exclusions->Add(ItemExclusionZone{mask, start, end});
    for (int32_t i = queue->get_Count() - 1; i >= 0; --i)
    {
        const ItemSpawnRequest& request = queue->get_Item(i);
        if (request.exempt || !Live(request.item) || !Live(request.item->excludeType) ||
            (request.item->excludeType->bit & mask) == 0)
            continue;
        const float centre = request.position.x + request.item->centerOffset;
        const float half = request.item->width / 2.0f;
        if (centre + half >= start && centre - half <= end)
            queue->RemoveAt(i);
    }
}

void ItemSpawner::QueueRequest(ItemSpawnRequest request)
{
    queue->Add(request);
}

// The index is checked here because SpanGroupAt reads items with it unchecked.
void ItemSpawner::AddSpawnPoint(int32_t itemIndex, float start, float end)
{
    if (items == nullptr || itemIndex < 0 || itemIndex >= items->GetLength())
    {
        FenraEngine::Debug::LogWarning(Text(item_texts::kNoSpanItem + std::to_string(itemIndex)));
        return;
    }
    spawnSpans->Add({itemIndex, start, end});
}

// Within a span, ends included, its item replaces the zone's groups; where spans overlap, the one
// added first wins. The returned array is shared and overwritten by the next call that hits a
// span, so use it at once and do not keep it.
orrery::ArrayOf<Item*>* ItemSpawner::SpanGroupAt(float x, orrery::ArrayOf<Item*>* zoneGroups)
{
    for (int32_t i = 0; i < spawnSpans->get_Count(); ++i)
    {
        const ItemSpawnSpan span = spawnSpans->get_Item(i);
        if (span.start <= x && x <= span.end)
        {
            (*spanGroup)[0] = (*items)[span.itemIndex];
            return spanGroup;
        }
    }
    return zoneGroups;
}

void ItemSpawner::SpawnPattern(ItemPattern* pattern, Vector3 position, bool instantiate)
{
    if (pattern != nullptr)
        pattern->Spawn(instantiate, nullptr, position.x, position.y, position.z);
}

// Each pattern is anchored at the end point of its segment and goes through the queue.
void ItemSpawner::SpawnSegmentPatterns(SegmentArray* segments)
{
    orrery::NullCheck(segments);
    for (const TerrainSegment& segment : *segments)
        if (segment.hasPattern && segment.pattern != nullptr)
            segment.pattern->Spawn(false, nullptr, segment.endX, segment.endY, 0.0f);
}

// An unknown kind gives null, for which PlaceGapFurniture places nothing.
ItemObject* ItemSpawner::GapItemOfKind(int32_t kind)
{
    switch (kind)
    {
    case 0:
        return gapItemKind0;
    case 1:
        return gapItemKind1;
    case 2:
        return gapItemKind2;
    default:
        return nullptr;
    }
}

void ItemSpawner::PlaceGapFurniture(TerrainSegment segment)
{
    if (!segment.gap)
        return;
    const float endX = segment.endX;
    const float endY = segment.endY;
    const float startX = segment.get_StartX();
    const float startY = segment.get_StartY();
    const float lowY = std::min(endY, startY);
    const float midX = endX - segment.sizeX / 2.0f;
    // Unset furniture slots place nothing.
    const auto place = [this](ItemObject* item, bool registerExclusion, Vector3 position) {
        if (Live(item))
            SpawnItem(item, false, registerExclusion, nullptr, position, 0.0f);
    };
    // These items skip the exclusion and group checks, so they stay at the gap's edges whatever
    // zones lie there; only the kind item below also closes ground for others.
    place(gapEdgeStartItem, false, Vector3(startX, startY, 0.0f));
    place(gapEdgeEndItem, false, Vector3(endX, endY, 0.0f));
    if (segment.kindItem)
        place(GapItemOfKind(segment.gapItemKind), true, Vector3(startX - segment.kindItemBackOffset, startY, 0.0f));
    if (segment.startItem)
        place(gapStartItem, false, Vector3(startX, startY, 0.0f));
    if (!Live(gapObject))
        return;
    // Taken from the pool at once instead of queued, centred over the gap at its lower edge: endX
    // 30, sizeX 8 and edge heights 5 and 3 give x 26, y 3 before the offset.
    const Vector3 position = Vector3(midX, lowY, 0.0f) + gapObject->spawnOffset.Sample();
    FenraEngine::GameObject* spanned = ObjectPool::SpawnFromComponent(
        gapObject, position, Vector3(segment.sizeX + kGapObjectOverhang, kGapObjectHeight, kGapObjectDepth));
    // A pooled object can serve gaps of different widths, so the collider is sized on each
    // placement.
    if (auto* collider = spanned != nullptr ? spanned->GetComponent<FenraEngine::BoxCollider2D>() : nullptr;
        Live(collider))
        collider->set_size(GapColliderSize(segment.sizeX));
}

// Closes one unit on either side of the start of each matching segment that descends: a start at
// 50 closes 49 to 51. The range is clamped to the array, and end itself is not included.
void ItemSpawner::AddGapExclusions(SegmentArray* segments, int32_t first, int32_t end)
{
    orrery::NullCheck(segments);
    for (int32_t i = std::max(first, 0); i < end && i < segments->GetLength(); ++i)
    {
        const TerrainSegment& segment = (*segments)[i];
        if (segment.easeKind == 2 && segment.sizeY < 0.0f)
            AddExclusionZone(gapMask, segment.get_StartX() - 1.0f, segment.get_StartX() + 1.0f);
    }
}

// The larger of the item's lead and its reach to the left. With lead 0, width 6 and centerOffset 1
// it is 2, so the item is due as soon as its left edge lies before the horizon.
float ItemSpawner::ReleaseMargin(const ItemObject* item)
{
    return item != nullptr ? std::max(item->lead, item->width * 0.5f - item->centerOffset) : 0.0f;
}

void ItemSpawner::ReleaseQueued(float x)
{
    // Outside a running mode the horizon stays leadMargin short of the end of the terrain, the
    // same limit that CheckGroups uses.
    if (!ModeRunning(gameModes))
    {
        TerrainSegmentList* list = TerrainManager::get_segments();
        if (list != nullptr)
            x = std::min(x, list->lastEndX - leadMargin);
    }
    ObjectPool* pool = orrery::NullCheck(ObjectPool::get_Instance());
    CameraController* camera = CameraController::get_Instance();
    // Without a camera the left edge counts as 0, both for recycling and for dropping zones.
    const float leftEdge = Live(camera) ? camera->GetViewBounds().get_min().x : 0.0f;
    pool->RecycleBehind(leftEdge);

    BiomeList* biomes = BiomeList::get_Instance();
    for (int32_t i = 0; i < queue->get_Count();)
    {
        ItemSpawnRequest request = queue->get_Item(i);
        ItemObject* item = Live(request.item) ? request.item : nullptr;
        // Tested on the position before the spawn offset, as the exclusion and group checks are.
        // The index moves on only for requests that stay, because RemoveAt brings the next one to
        // i.
        if (!(request.position.x < x + ReleaseMargin(item)))
        {
            ++i;
            continue;
        }
        request.rotation = FenraEngine::Quaternion::LookRotation(Vector3(1.0f, 0.0f, 0.0f));
        if (item != nullptr)
        {
            request.prefab = item->get_gameObject();
            // The offset is added before the depth test and the biome lookup, so both see the
            // shifted position.
            request.position = request.position + item->SampleSpawnOffset();
            if (item->background && request.position.z < kBackgroundDepth)
            {
                // Takes out the sink worked out in PlaceOption, then adds the biome's background
                // height at this x.
                request.position.y -= request.yOffset;
                if (Live(biomes))
                    request.position.y += biomes->GetBackgroundOffsetAt(request.position.x);
            }
        }
        // Due requests reach the pool in queue order.
        pool->pendingPlacements->Add(request);
        queue->RemoveAt(i);
    }
    RemovePassedExclusions(leftEdge);
}

// Drops zones and spans only once their far end is behind x, so one that still reaches into view
// keeps working.
void ItemSpawner::RemovePassedExclusions(float x)
{
    for (int32_t i = exclusions->get_Count() - 1; i >= 0; --i)
        if (exclusions->get_Item(i).end < x)
            exclusions->RemoveAt(i);
    for (int32_t i = spawnSpans->get_Count() - 1; i >= 0; --i)
        if (spawnSpans->get_Item(i).end < x)
            spawnSpans->RemoveAt(i);
}
}
