// The terrain manager's zones and custom sequences: the repeating check of
// random mode, the weighted choice from the biome, the placement tests and
// memory, zone switching and the seeded mode's watch.
#include <algorithm>

#include "Game/Creatures/LemurSpawner.h"
#include "Game/Flow/CustomSequence.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ZoneSettings.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/SeededSequence.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using FenraEngine::Random;

// Bounds the redraw loops for sequences and zones, which would otherwise not end when nothing is
// eligible.
constexpr int32_t kChoicePasses = 100;

// Adds up the horizontal sizes, so records of 12, 8 and 5 give 25; a null array gives 0. The
// stored ends are not used, as they may stem from an earlier placement.
float SegmentsWidth(orrery::ArrayOf<TerrainSegment>* segments)
{
    float width = 0.0f;
    if (segments != nullptr)
        for (const TerrainSegment& record : *segments)
            width += record.sizeX;
    return width;
}
}

void TerrainManager::CheckZones()
{
    // A queued run mode holds back both sequences and zone changes until it is gone from the
    // queue.
    const bool modePending = Live(gameModes) && gameModes->AnyQueuedRunMode();
    if (modePending || !Live(cameraTransform))
        return;
    // A successful placement moves nextSequenceX to the new end of the terrain, which keeps the
    // next check from placing another at once. If no biome is found, the threshold stays and the
    // next check tries again.
    if (autoPlaceSequences && cameraTransform->get_position().x > nextSequenceX)
        PlaceRandomCustomSequence();
    if (autoSwitchZones && cameraTransform->get_position().x > zoneSwitchX)
        ChooseNextZone();
}

void TerrainManager::PlaceRandomCustomSequence()
{
    // The biome is looked up where generated terrain ends, not where the camera is. EndXAt may
    // itself generate segments to answer.
    const float x = EndXAt(generatedEnd);
    BiomeList* biomes = BiomeList::get_Instance();
    Biome* biome = Live(biomes) ? biomes->GetBiomeAt(x) : nullptr;
    if (biome == nullptr || biome->terrainZones == nullptr || biome->terrainZones->GetLength() == 0)
    {
        FenraEngine::Debug::LogError(orrery::String::New(world_texts::kNoBiomeForSequence));
        return;
    }
    // Brings the total up to date before it is used as the upper limit of the draws.
    biome->SumZoneWeights();
    CustomSequence* chosen = nullptr;
    for (int32_t pass = 0; pass < kChoicePasses && chosen == nullptr; ++pass)
    {
        // Sequences that fail the tests add nothing to the sum, yet the total still counts them,
        // so a draw can land beyond the sum and choose nothing. With weights 1, 2 and 3, a total
        // of 6 and the second one barred, the sums are 1 and 4: r = 3.5 takes the third, while r =
        // 5 leads to another pass.
        const float r = Random::Range(0.0f, biome->zoneWeightTotal);
        float sum = 0.0f;
        for (CustomSequence* sequence : *biome->terrainZones)
        {
            if (!Live(sequence) || !CanPlaceSequence(sequence))
                continue;
            sum += sequence->GetWeight();
            if (r <= sum)
            {
                chosen = sequence;
                break;
            }
        }
    }
    // After the last failed pass the biome's first entry is used without the placement tests, so a
    // sequence is placed even when all are barred.
    if (chosen == nullptr)
        chosen = (*biome->terrainZones)[0];
    PlaceCustomSequence(chosen);
}

bool TerrainManager::CanPlaceSequence(CustomSequence* sequence)
{
    if (!FenraEngine::Application::get_isPlaying())
        return true;
    orrery::NullCheck(sequence);
    if (sequence->ExcludesCurrentCharacter())
        return false;
    if (sequence->requiresProfileValue)
    {
        RunStats* stats = RunStats::get_Instance();
        if (!Live(stats) || stats->profileValue == 0)
            return false;
    }
    // A boosted sequence may repeat while still in the memory, so sequences requested by goals can
    // come up more often.
    if (!sequence->boosted && IsRecentSequence(sequence))
        return false;
    if (LemurSpawner* lemurs = LemurSpawner::get_Instance(); Live(lemurs))
        return !lemurs->AllowsSequence(sequence);
    return true;
}

void TerrainManager::RememberSequence(CustomSequence* sequence)
{
    const int32_t length = recentSequences != nullptr ? recentSequences->GetLength() : 0;
    if (length == 0)
        return;
    // Shifts the memory by one and puts the newest at the end, so the array's length decides how
    // long a sequence is barred. With three slots holding A, B, C, adding D leaves B, C, D. A null
    // or empty array turns the memory off.
    for (int32_t i = 0; i + 1 < length; ++i)
        (*recentSequences)[i] = (*recentSequences)[i + 1];
    (*recentSequences)[length - 1] = sequence;
}

bool TerrainManager::IsRecentSequence(CustomSequence* sequence)
{
    return recentSequences != nullptr &&
           std::find(recentSequences->begin(), recentSequences->end(), sequence) != recentSequences->end();
}

void TerrainManager::PlaceCustomSequence(CustomSequence* sequence)
{
    orrery::NullCheck(sequence);
    TerrainSegmentList* list = get_segments();
    if (list == nullptr)
        return;
    RememberSequence(sequence);
    const bool hasItems = sequence->items != nullptr && sequence->items->GetLength() > 0;
    const bool hasSpawner = Live(itemSpawner);
    if (hasSpawner && (sequence->useSpawnerMask || hasItems))
    {
        // The sequence's own flags apply unless it asks for the spawner's mask; then railMask is
        // used, joined by the own flags if it has items. For example, a railMask of 4 and flags of
        // 3 give 7.
        int32_t mask = sequence->itemFlags;
        if (sequence->useSpawnerMask)
            mask = itemSpawner->railMask | (hasItems ? sequence->itemFlags : 0);
        // Must be read before GenerateAhead, while lastEndX is still the point where the sequence
        // will start. With an end at 200 and a width of 25, the zone covers 200 to 225.
        const float from = list->lastEndX;
        itemSpawner->AddExclusionZone(mask, from, from + SegmentsWidth(sequence->segments));
    }
    GenerateAhead(sequence->segments, false);
    // Reads the end again so that the newly generated segments count. Seeded runs add no random
    // spacing here.
    nextSequenceX = list->lastEndX + (IsSeeded() ? 0.0f : sequenceSpacing.Sample());
}

void TerrainManager::ChooseNextZone()
{
    if (IsSeeded())
    {
        SetZone(seededSequence->NextZoneIndex());
        return;
    }
    const int32_t count = zones != nullptr ? zones->GetLength() : 0;
    int32_t chosen = zoneIndex;
    // Drawing the current zone again leaves chosen equal to zoneIndex, so the loop goes on until
    // another enabled zone comes up. If there is none, the current zone stays, and SetZone still
    // moves the switch point forward.
    for (int32_t draw = 0; draw < kChoicePasses && chosen == zoneIndex && count > 0; ++draw)
    {
        const int32_t candidate = Random::Range(0, count);
        if (TerrainZone* zone = (*zones)[candidate]; Live(zone) && zone->enabled)
            chosen = candidate;
    }
    SetZone(chosen);
}

void TerrainManager::SetZone(int32_t index)
{
    TerrainSegmentList* list = get_segments();
    if (zones == nullptr || index < 0 || index >= zones->GetLength() || list == nullptr)
        return;
    // Terrain already generated keeps the old zone's shapes, so the next switch waits until the
    // camera has passed its end. Segments generated from now on take their templates from the new
    // zone.
    zoneSwitchX = list->lastEndX;
    zoneIndex = index;
}

TerrainZone* TerrainManager::GetCurrentZone()
{
    if (zones == nullptr || zoneIndex < 0 || zoneIndex >= zones->GetLength())
        return nullptr;
    return (*zones)[zoneIndex];
}

float TerrainManager::GetZoneLength()
{
    TerrainZone* zone = GetCurrentZone();
    return Live(zone) ? zone->length.value : 0.0f;
}

float TerrainManager::EndXAt(int32_t index)
{
    // Reading through GetSegment generates any segments lacking up to the index, so this is more
    // than a lookup. The list must exist.
    return get_segments()->GetSegment(index).endX;
}

void TerrainManager::PlaceZoneForDistance(TerrainZone* zone, float distance)
{
    orrery::NullCheck(zone);
    TerrainSegmentList* list = get_segments();
    if (list == nullptr)
        return;
    // A zone that is not in the array falls back to index 0, and if it is listed twice the last
    // entry wins. The index is set directly, so zoneSwitchX is not moved.
    zoneIndex = 0;
    for (int32_t i = 0; zones != nullptr && i < zones->GetLength(); ++i)
        if ((*zones)[i] == zone)
            zoneIndex = i;
    // Zero stands for no given distance and draws a length from the zone selected above.
    if (distance == 0.0f)
        if (TerrainZone* current = GetCurrentZone())
            distance = current->length.Sample();
    const int32_t oldEnd = generatedEnd;
    // The distance counts from the end of the last generated segment: with that end at 300 and a
    // distance of 120, the target is 420. Meshes are built just for the part by which generatedEnd
    // really advanced.
    AdvanceGeneratedEnd(EndXAt(oldEnd) + distance, false);
    if (generatedEnd > oldEnd)
        BuildRange(oldEnd, generatedEnd);
    nextSequenceX = list->lastEndX;
}

void TerrainManager::PlaceZone(ZoneSettings* zone)
{
    orrery::NullCheck(zone);
    TerrainSegmentList* list = get_segments();
    if (list == nullptr)
        return;
    GenerateAhead(zone->entries, false);
    // The current zone index is left alone; the placed entries merely push back the point for the
    // next custom sequence.
    nextSequenceX = list->lastEndX;
}

void TerrainManager::AppendSegmentFromTemplate(SegmentTemplate* segmentTemplate)
{
    TerrainSegmentList* list = get_segments();
    if (list == nullptr)
        return;
    list->AddSegment(segmentTemplate);
    nextSequenceX = list->lastEndX;
}

void TerrainManager::ApplyGoalSequenceBoosts()
{
    // Boosts from an earlier goal set are cleared first, even when the method then returns for
    // lack of goals. This reaches the sequences in customSequences, so that array has to be filled
    // beforehand.
    if (customSequences != nullptr)
        for (CustomSequence* sequence : *customSequences)
            if (Live(sequence))
                sequence->boosted = false;
    GoalManager* goals = GoalManager::get_Instance();
    if (!Live(goals) || goals->IsSetFinished())
        return;
    GoalLevel* level = goals->GetCurrentLevel();
    if (!Live(level) || level->goals == nullptr)
        return;
    for (Goal* goal : *level->goals)
    {
        if (!Live(goal) || goal->complete || goal->zoneRequests == nullptr)
            continue;
        for (const SequenceRequirement& request : *goal->zoneRequests)
            if (Live(request.sequence))
            {
                // If several open goals request the same sequence, the multiplier of the last one
                // stays.
                request.sequence->boosted = true;
                request.sequence->boostMultiplier = request.multiplier;
            }
    }
}

void TerrainManager::FetchAllCustomSequences()
{
    orrery::ArrayOf<Object*>* found =
        FenraEngine::Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<CustomSequence>());
    const int32_t count = found != nullptr ? found->GetLength() : 0;
    customSequences = orrery::ArrayOf<CustomSequence*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*customSequences)[i] = orrery::Cast<CustomSequence>((*found)[i]);
}

orrery::Enumerator TerrainManager::WatchSequences()
{
    for (;;)
    {
        if (Live(cameraController))
        {
            const float lookAhead = Live(itemSpawner) ? itemSpawner->maxLead : 0.0f;
            // Compares the right edge of the view, not the camera's centre, and asks early enough
            // for a chunk and the item spawner's lead. With nextSequenceX at 500, a chunk of 60
            // and a lead of 40, the request starts at x = 400 and is raised again each frame until
            // nextSequenceX moves on.
            if (cameraController->GetViewBounds().get_max().x >= nextSequenceX - GetChunkLength() - lookAhead)
                RaiseSequenceNeeded();
        }
        co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
    }
}
}
