/*
 * Grows the ground in two stages: segments are chosen further ahead than they are drawn, so items
 * can be placed early, while their sampled points wait in pendingMeshPoints until a strip takes
 * them. Awake has to run before Start, since it creates the list the intro segments are appended
 * to. Indexes such as generatedEnd count from the front of that list and shift when passed
 * segments are trimmed. Sampling and flushing share the one stripPoints buffer, so its content
 * lasts only until the next call of either.
 */
#include "Game/World/TerrainManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Game/Creatures/LemurSpawner.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Util/Easing.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/SeededSequence.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/ImmediateGui.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using FenraEngine::Vector3;

// Swaps the handler field by compare and exchange, so that subscribers on any thread are kept.
template<typename Change>
void SwapHandlers(TerrainManager::SequenceNeededHandler*& field, Change change)
{
    std::atomic_ref<TerrainManager::SequenceNeededHandler*> handlers(field);
    TerrainManager::SequenceNeededHandler* seen = handlers.load();
    // A failed exchange loads the field's current value into seen and change runs again on it, so
    // change may run several times and must do nothing but compute the new value.
    while (!handlers.compare_exchange_weak(seen, change(seen)))
    {
    }
}
}

TerrainManager::Statics& TerrainManager::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<TerrainManager>());
}

void TerrainManager::Construct()
{
    SetContentDefaults();
    pendingMeshPoints = PointList::New();
    stripPoints = PointList::New();
    debugStyle = orrery::New<FenraEngine::GUIStyle>();
    debugStyle->Construct();
    Singleton::Construct();
}

void TerrainManager::Awake()
{
    seededSequence = SeededSequence::get_Instance();
    gameModes = GameModeList::get_Instance();
    cameraController = CameraController::get_Instance();
    itemSpawner = ItemSpawner::get_Instance();

    auto* list = orrery::New<TerrainSegmentList>();
    list->Construct(startPoint.x, startPoint.y);
    set_segments(list);

    if (Live(cameraController))
        cameraTransform = cameraController->get_transform();
    else
        FenraEngine::Debug::LogError(orrery::String::New(world_texts::kNoCameraController));
    get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));

    // Zones and sequences are counted from the end of both preset stretches: total widths of 30
    // and 50 put zoneSwitchX at 80 and nextSequenceX at 80 plus the spacing.
    presetWidth = 0.0f;
    for (SegmentArray* presets : {introSegments, runStartSegments})
        if (presets != nullptr)
            for (const TerrainSegment& record : *presets)
                presetWidth += record.sizeX;
    ResetZoneMarkers(presetWidth);

    if (IsSeeded())
        StartCoroutine(orrery::String::New("WatchSequences"));
    else
        InvokeRepeating(orrery::String::New("CheckZones"), 10.0f, 5.0f);
    // A negative capacity gives an empty array.
    recentSequences = orrery::ArrayOf<CustomSequence*>::New(std::max(recentCapacity, 0));
}

void TerrainManager::Start()
{
    GenerateAhead(introSegments, true);
}

bool TerrainManager::IsSeeded()
{
    return Live(seededSequence) && seededSequence->get_enabled();
}

float TerrainManager::LastBuiltX()
{
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    return Live(generator) ? generator->lastBuiltPoint.x : 0.0f;
}

void TerrainManager::ResetZoneMarkers(float x)
{
    const float spacing = IsSeeded() ? seededSequence->NextPair().x : sequenceSpacing.Sample();
    nextSequenceX = spacing + x;
    zoneSwitchX = x;
    if (LemurSpawner* lemurs = LemurSpawner::get_Instance(); Live(lemurs))
        lemurs->nextSpawnX = x + lemurs->firstSpawnOffset;
}

void TerrainManager::Update()
{
    if (!GameController::IsPlayingState())
        return;
    // The answer is kept for the advance below as well: in a frame that starts a queued mode,
    // generatedEnd moves only over records the list already holds.
    const bool modePending = Live(gameModes) && gameModes->AnyQueuedRunMode();
    if (modePending)
        gameModes->StartQueuedMode();

    Statics& statics = GetStatics();
    TerrainSegmentList* list = statics.segments;
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    if (list == nullptr || !Live(generator) || !Live(cameraController))
        return;
    statics.hasChasm = std::any_of(list->segments->begin(), list->segments->end(),
                                   [](const TerrainSegment& slot) { return slot.gap; });

    const float viewMaxX = cameraController->GetViewBounds().get_max().x;
    // Trimming, sampling and meshing all wait until the view's right edge has reached the end of
    // the built ground.
    if (viewMaxX + 0.0f < generator->lastBuiltPoint.x)
        return;
    TrimBehindPlayer();

    // Read after the trim, which renumbers the segments; an earlier value would point too far
    // along the list.
    const int32_t oldEnd = generatedEnd;
    const float target = generator->lastBuiltPoint.x + GetChunkLength();
    // Segments and items run ahead of the strip by maxLead. With the last point at 100, a chunk of
    // 10 and a lead of 30, segments are made until one ends at 140 or beyond, but the strip takes
    // points only up to 110.
    const float limit = target + (Live(itemSpawner) ? itemSpawner->maxLead : 0.0f);
    AdvanceGeneratedEnd(limit, modePending);
    if (generatedEnd > oldEnd)
        BuildRange(oldEnd, generatedEnd);
    FlushMeshPoints(target);
    StartCoroutine(SpawnZoneItemsLater(generator->lastBuiltPoint.x));
}

void TerrainManager::AdvanceGeneratedEnd(float limit, bool existingOnly)
{
    TerrainSegmentList* list = get_segments();
    if (existingOnly)
    {
        while (list->HasIndex(generatedEnd + 1) && (*list->segments)[generatedEnd].endX < limit)
            ++generatedEnd;
        return;
    }
    // A full list, or a zone without templates, ends the advance rather than looping on a stale slot.
    TerrainSegment record = list->GetSegment(generatedEnd);
    // With segment ends at 90, 120 and 150 and a limit of 110, the advance goes from the first to
    // the second and stops, so the last segment normally reaches past the limit.
    while (record.endX < limit && generatedEnd + 1 < TerrainSegmentList::kCapacity)
    {
        record = list->GetSegment(generatedEnd + 1);
        if (!list->HasIndex(generatedEnd + 1))
            break;
        ++generatedEnd;
    }
}

// The view is split into one chunk fewer than there are mesh slots, so the strip overwritten next
// has roughly left the view: 5 slots and a width of 40 give chunks of 10. The result is kept once
// it is not zero; without a camera it stays zero and is worked out again on the next call.
float TerrainManager::GetChunkLength()
{
    if (chunkLength != 0.0f)
        return chunkLength;
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    // One slot would divide by zero: the whole view is then one chunk.
    const int32_t chunks = Live(generator) ? std::max(generator->slotCount - 1, 1) : 4;
    chunkLength = (Live(cameraController) ? cameraController->viewWidth : 0.0f) / static_cast<float>(chunks);
    return chunkLength;
}

void TerrainManager::TrimBehindPlayer()
{
    PlayerController* player = PlayerController::get_Instance();
    TerrainSegmentList* list = get_segments();
    if (!Live(player) || list == nullptr)
        return;
    const int32_t i = FindSegmentIndex(player->get_transform()->get_position().x);
    if (i == -1)
        return;
    // The player's own segment becomes index 0, and both stored indexes move down with it: with
    // the player in segment 3, a generatedEnd of 8 becomes 5.
    list->RemoveFirst(i);
    generatedEnd = std::max(generatedEnd - i, 0);
    resetIndex = std::max(resetIndex - i, 0);
}

// Ends the list at the last generated segment, so that what is appended next follows the built
// ground directly. The trim comes first because it changes generatedEnd.
void TerrainManager::ResetToGenerated()
{
    TrimBehindPlayer();
    get_segments()->SetCurrent(generatedEnd);
    resetIndex = generatedEnd;
}

// With reset, the presets replace whatever was queued past the generated ground and get their mesh
// and items at once. Without it they are only appended, with their patterns and gap furniture, and
// Update samples them when the view gets there.
void TerrainManager::GenerateAhead(SegmentArray* presets, bool reset)
{
    TerrainSegmentList* list = get_segments();
    if (list == nullptr)
        return;
    if (reset)
        ResetToGenerated();
    const int32_t oldEnd = generatedEnd;
    const bool hasSpawner = Live(itemSpawner);
    if (presets != nullptr)
    {
        list->AppendSegments(presets);
        if (hasSpawner)
        {
            itemSpawner->SpawnSegmentPatterns(presets);
            for (const TerrainSegment& record : *presets)
                if (record.gap)
                    itemSpawner->PlaceGapFurniture(record);
        }
    }
    if (!reset)
        return;
    // Everything just appended counts as generated, so Update does not build it a second time.
    generatedEnd = std::max(list->current, 0);
    if (TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance(); Live(generator))
        generator->BuildSegments(oldEnd, generatedEnd);
    if (!hasSpawner)
        return;
    itemSpawner->SpawnForSegment(
        BuildSegmentPoints(list->segments, oldEnd, generatedEnd, false, false, true, itemSpawner->pointSpacing));
    itemSpawner->AddGapExclusions(list->segments, oldEnd, generatedEnd);
}

void TerrainManager::BuildRange(int32_t from, int32_t to)
{
    TerrainSegmentList* list = get_segments();
    const bool hasSpawner = Live(itemSpawner);
    if (hasSpawner)
        itemSpawner->AddGapExclusions(list->segments, from, generatedEnd);
    PointList* mesh = BuildSegmentPoints(list->segments, from, to, false, true, false, 2.0f);
    // The points are copied out because the item sampling below refills the same buffer.
    for (int32_t i = 0; i < mesh->get_Count(); ++i)
        pendingMeshPoints->Add(mesh->get_Item(i));
    if (hasSpawner)
        itemSpawner->SpawnForSegment(
            BuildSegmentPoints(list->segments, from, to, false, false, true, itemSpawner->pointSpacing));
}

// The record at from only supplies the starting position, so equal indexes yield no segment
// points. A segment leaves out its own end, which the next one adds as its start; joints are
// therefore not doubled, and addEndPoint closes the row.
TerrainManager::PointList* TerrainManager::BuildSegmentPoints(SegmentArray* records, int32_t from, int32_t to,
                                                              bool addEndPoint, bool chasmWidthInZ,
                                                              bool useGivenStep, float step)
{
    orrery::NullCheck(records);
    stripPoints->Clear();
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    const float spacing = Live(generator) ? static_cast<float>(generator->pointSpacing) : 2.0f;
    const TerrainSegment* previous = &records->At(from);
    for (int32_t i = from + 1; i <= to; ++i)
    {
        const TerrainSegment& record = records->At(i);
        Vector3 point(previous->endX, previous->endY, 0.0f);
        if (record.gap)
            stripPoints->Add(Vector3(point.x, point.y, chasmWidthInZ ? record.sizeX : 0.0f));
        else
        {
            const float s = useGivenStep ? step : spacing * (record.pointSpacingScale != 0.0f ? record.pointSpacingScale : 1.0f);
            // A spacing that is not positive samples nothing.
            const int32_t n = s > 0.0f ? static_cast<int32_t>(std::ceil(record.sizeX / s)) : 0;
            if (n >= 1)
            {
                // The step is narrowed to fit the segment evenly. A width of 5 at spacing 2 gives
                // n = 3 and steps of 1.67, so a segment starting at 10 adds points at 10, 11.67
                // and 13.33.
                const float dx = record.sizeX / static_cast<float>(n);
                for (int32_t k = 1; k <= n; ++k)
                {
                    stripPoints->Add(point);
                    point = Vector3(previous->endX + dx * static_cast<float>(k),
                                    Easing::Evaluate(record.easeKind, previous->endY, record.sizeY,
                                                     static_cast<float>(k), static_cast<float>(n)),
                                    0.0f);
                }
            }
        }
        previous = &record;
    }
    if (addEndPoint)
    {
        const TerrainSegment& last = records->At(to);
        stripPoints->Add(Vector3(last.endX, last.endY, 0.0f));
    }
    return stripPoints;
}

void TerrainManager::FlushMeshPoints(float x)
{
    stripPoints->Clear();
    // Going backwards keeps the unvisited indexes valid after each removal, and inserting at the
    // front restores left-to-right order. Points beyond x stay for a later strip.
    for (int32_t n = pendingMeshPoints->get_Count() - 1; n >= 0; --n)
    {
        const Vector3 point = pendingMeshPoints->get_Item(n);
        if (x >= point.x)
        {
            stripPoints->Insert(0, point);
            pendingMeshPoints->RemoveAt(n);
        }
    }
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    if (stripPoints->get_Count() == 0 || !Live(generator))
        return;
    // The strip joins the last one at its last point, unless it already starts there.
    const Vector3 joint = generator->lastBuiltPoint;
    const Vector3 first = stripPoints->get_Item(0);
    // Without the joint, the ground between the last strip's final sample and this first one would
    // stay open. After a strip that ended in a gap, the joint is the pit's far bottom corner,
    // lower than the next point, so it also supplies the pit's far wall.
    if (first.x != joint.x || first.y != joint.y)
        stripPoints->Insert(0, joint);
    generator->BuildStripMesh(stripPoints, nullptr, nullptr, nullptr, 0.0f);
}

// The yield puts the release into a later frame than the strip's building; x keeps the end reached
// when the coroutine was started.
orrery::Enumerator TerrainManager::SpawnZoneItemsLater(float x)
{
    co_yield nullptr;
    if (Live(itemSpawner))
        itemSpawner->ReleaseQueued(x);
}

TerrainSegmentList* TerrainManager::get_segments()
{
    return GetStatics().segments;
}

void TerrainManager::set_segments(TerrainSegmentList* list)
{
    GetStatics().segments = list;
}

void TerrainManager::add_SequenceNeeded(SequenceNeededHandler* handler)
{
    SwapHandlers(GetStatics().SequenceNeeded, [handler](SequenceNeededHandler* current) {
        return static_cast<SequenceNeededHandler*>(orrery::MulticastDelegate::Combine(current, handler));
    });
}

// Removing the last handler leaves the field null, which RaiseSequenceNeeded allows for.
void TerrainManager::remove_SequenceNeeded(SequenceNeededHandler* handler)
{
    SwapHandlers(GetStatics().SequenceNeeded, [handler](SequenceNeededHandler* current) {
        return static_cast<SequenceNeededHandler*>(orrery::MulticastDelegate::Remove(current, handler));
    });
}

void TerrainManager::RaiseSequenceNeeded()
{
    // The field is read once into a local, so a handler removed on another thread between the test
    // and the call cannot turn it null.
    if (SequenceNeededHandler* handlers = GetStatics().SequenceNeeded)
        handlers->Invoke();
}
}
