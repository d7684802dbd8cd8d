/*
 * Keeps a chain of terrain segments in which a segment's end is the previous end plus its size,
 * with lastEndX and lastEndY as the running end that later additions build on. Segments come in
 * through AddSegment, which sizes a template, or through AppendSegment, which takes a finished
 * record. GetSegment calls Generate when asked for an index past current, so a plain read can
 * lengthen the chain and draw random or seeded values. RemoveFirst shifts the survivors to the
 * front and so changes their indices, while serials stay with their segments. Construct has to run
 * before the other instance methods, since it allocates the slots.
 */
#include "Game/World/TerrainSegmentList.h"

#include <algorithm>
#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/SeededSequence.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/WorldTexts.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Vector2;

// The player's x, when a player is tagged in the scene.
bool PlayerX(float& x)
{
    FenraEngine::GameObject* player = FenraEngine::GameObject::FindGameObjectWithTag(orrery::String::New("Player"));
    if (!Live(player))
        return false;
    x = player->get_transform()->get_position().x;
    return true;
}

// Element i joins element i - 1 and takes serial i - 1.
void Relink(TerrainSegment* elements, int32_t count)
{
    // Ascending order matters, because element i reads the end just computed for element i - 1.
    // Element 0 keeps its own end and serial and acts as the anchor: if it ends at x = 5 and the
    // next sizes are 3 and 4, the ends become 8 and 12 and the serials 0 and 1.
    for (int32_t i = 1; i < count; ++i)
    {
        TerrainSegment& segment = elements[i];
        segment.serial = i - 1;
        segment.SetEnd(elements[i - 1].endX + segment.sizeX, elements[i - 1].endY + segment.sizeY);
    }
}
}

void TerrainSegmentList::Construct(float startX, float startY)
{
    // The anchor in slot 0 is not counted as live, since current stays -1. The first added segment
    // overwrites it but still starts at the start point, because that is kept in lastEndX and
    // lastEndY as well.
    segments = orrery::ArrayOf<TerrainSegment>::New(kCapacity);
    current = -1;
    lastEndX = startX;
    lastEndY = startY;
    TerrainSegment& anchor = (*segments)[0];
    anchor.serial = 0;
    anchor.SetEnd(startX, startY);
}

SeededSequence* TerrainSegmentList::ActiveSequence()
{
    // Tested on each call, ahead of the cached pointer, so turning seeded values off takes effect
    // at once even while a sequence is cached. A cached sequence that is no longer live is fetched
    // again.
    if (!SeededSequence::get_SeededValuesOn())
        return nullptr;
    if (!Live(sequence))
        sequence = SeededSequence::get_Instance();
    return sequence;
}

int32_t TerrainSegmentList::AddSegment(SegmentTemplate* segmentTemplate)
{
    orrery::NullCheck(segmentTemplate);
    // A full list leaves current and the running end as they are, so a caller can tell a refusal
    // by getting the same index back.
    if (current + 1 >= kCapacity)
    {
        FenraEngine::Debug::LogError(Text(world_texts::kSegmentIndexTooLarge + std::to_string(current + 1)));
        return current;
    }
    current += 1;
    Vector2 size;
    if (SeededSequence* seeded = ActiveSequence())
    {
        // One pair serves the whole segment: x and y place the size in its range, and x is used
        // again for the scale. Drawing another pair here would shift the values of the segments
        // that follow in the seeded run.
        const Vector2 t = seeded->NextPair();
        size = segmentTemplate->size.Lerp(t.x, t.y) * segmentTemplate->scale.Lerp(t.x);
    }
    else
        size = segmentTemplate->size.Sample() * segmentTemplate->scale.Sample();

    // The slot may still hold a removed or truncated segment, so the flags are reset along with
    // the geometry. With the running end at (10, 2) and a size of (4, -1), the segment ends at
    // (14, 1), which becomes the new running end.
    TerrainSegment& slot = (*segments)[current];
    slot.serial = nextSerial++;
    slot.sizeX = size.x;
    slot.sizeY = size.y;
    slot.SetEnd(lastEndX + size.x, lastEndY + size.y);
    slot.easeKind = segmentTemplate->easeKind;
    slot.pointSpacingScale = segmentTemplate->pointSpacingScale;
    slot.gap = false;
    slot.managerFlag = false;
    slot.hasPattern = false;
    lastEndX = slot.endX;
    lastEndY = slot.endY;
    return current;
}

int32_t TerrainSegmentList::AppendSegment(TerrainSegment* segment)
{
    if (current + 1 >= kCapacity)
    {
        FenraEngine::Debug::LogError(Text(world_texts::kSegmentIndexTooLarge + std::to_string(current + 1)));
        return current;
    }
    current += 1;
    // The end and serial are written into the caller's record before it is copied into the slot.
    // Its size is left alone, so the same record can be appended again later and gets a fresh end
    // and serial. When the list is full, the method returns before this point and the record is
    // unchanged.
    segment->SetEnd(lastEndX + segment->sizeX, lastEndY + segment->sizeY);
    segment->serial = nextSerial++;
    (*segments)[current] = *segment;
    lastEndX = segment->endX;
    lastEndY = segment->endY;
    return current;
}

int32_t TerrainSegmentList::AppendSegments(orrery::ArrayOf<TerrainSegment>* array)
{
    orrery::NullCheck(array);
    // Iterates by reference, so the array's own elements receive the new ends and serials. Once
    // the slots run out, each remaining element logs an error and is left out.
    for (TerrainSegment& segment : *array)
        AppendSegment(&segment);
    return current;
}

void TerrainSegmentList::SetSegment(int32_t index, TerrainSegment segment)
{
    // Neither current nor the running end follows the new record, so the next added segment still
    // starts at the old lastEndX and lastEndY.
    segments->At(index) = segment;
}

TerrainSegment TerrainSegmentList::GetSegment(int32_t index)
{
    if (index >= kCapacity)
    {
        FenraEngine::Debug::LogError(Text(world_texts::kSegmentIndexTooLarge + std::to_string(index)));
        return current >= 0 ? (*segments)[current] : TerrainSegment{};
    }
    // For index 5 with current at 2, three more segments are requested. If the zone has no
    // templates nothing is added, and the slot is returned as it stands; in a new list, index 0
    // then gives the anchor with the start point as its end.
    if (index > current)
        Generate(index - current);
    return segments->At(index);
}

void TerrainSegmentList::Generate(int32_t missing)
{
    TerrainManager* manager = TerrainManager::get_Instance();
    TerrainZone* zone = Live(manager) ? manager->GetCurrentZone() : nullptr;
    const int32_t templateCount =
        zone != nullptr && zone->templates != nullptr ? zone->templates->get_Count() : 0;
    if (templateCount == 0)
    {
        FenraEngine::Debug::LogWarning(Text(world_texts::kNoTemplates));
        return;
    }
    if (zone->inOrder)
    {
        // Rounds up to whole passes so that the template order is not cut short: 5 missing
        // segments with 3 templates make (5 + 2) / 3 = 2 passes and 6 segments. Near the capacity,
        // AddSegment refuses the surplus.
        const int32_t passes = (missing + templateCount - 1) / templateCount;
        for (int32_t pass = 0; pass < passes; ++pass)
            for (int32_t i = 0; i < templateCount; ++i)
                AddSegment(zone->templates->get_Item(i));
        return;
    }
    int32_t chosen;
    if (ActiveSequence() != nullptr)
    {
        // Seeded play walks through the templates in turn instead of using the random generator.
        // The first modulo keeps a cursor left by a zone with more templates in range; with 4
        // templates, cursor 3 picks template 3 and wraps to 0.
        chosen = templateCursor % templateCount;
        templateCursor = (chosen + 1) % templateCount;
    }
    else
        chosen = FenraEngine::Random::Range(0, templateCount);
    // The template is chosen once per call, so all segments of this batch share it and differ just
    // in their sampled sizes.
    for (int32_t i = 0; i < missing; ++i)
        AddSegment(zone->templates->get_Item(chosen));
}

void TerrainSegmentList::RemoveFirst(int32_t n)
{
    // A list holding a single segment is left as it is.
    if (n <= 0 || current <= 0)
        return;
    n = std::min(n, current + 1);
    // Copying upwards is fine because the source lies ahead of the target. With current at 4 and n
    // = 2, slots 2 to 4 move to 0 to 2 and current becomes 2; the slots behind keep old data that
    // no longer counts as live.
    for (int32_t i = n; i <= current; ++i)
        (*segments)[i - n] = (*segments)[i];
    current -= n;
}

void TerrainSegmentList::SetCurrent(int32_t index)
{
    const TerrainSegment& last = segments->At(index);
    // nextSerial is not turned back, so segments added after a truncation do not reuse the serials
    // of those cut off.
    current = index;
    lastEndX = last.endX;
    lastEndY = last.endY;
}

orrery::String* TerrainSegmentList::GetDebugText(bool brief)
{
    float playerX = 0.0f;
    const bool hasPlayer = PlayerX(playerX);
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    const bool hasGenerator = Live(generator);
    const float builtX = hasGenerator ? generator->lastBuiltPoint.x : 0.0f;
    std::string text;
    // One argument array is refilled for each line, which works because the formatted text is
    // appended before the next pass overwrites the values.
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(7);
    for (int32_t i = 0; i <= current; ++i)
    {
        const TerrainSegment& segment = (*segments)[i];
        const char* marker = world_texts::kMarkerAhead;
        // The start is excluded and the end included, so a player at a joint is under one segment:
        // for a segment from 10 to 20, x = 10 does not match and x = 20 does. This test comes
        // before the built one, so the segment under the player keeps its own marker even when
        // already built.
        if (hasPlayer && segment.get_StartX() < playerX && playerX <= segment.endX)
            marker = brief ? world_texts::kMarkerUnderPlayerShort : world_texts::kMarkerUnderPlayer;
        else if (hasGenerator && segment.endX <= builtX)
            marker = world_texts::kMarkerBuilt;
        orrery::Object** values = arguments->Data();
        values[0] = orrery::String::New(marker);
        values[1] = orrery::String::New(world_texts::kSegmentWord);
        values[2] = orrery::String::New(segment.gap ? world_texts::kGapWord : "");
        values[3] = orrery::Box(segment.endX);
        values[4] = orrery::Box(segment.endY);
        values[5] = orrery::Box(i);
        values[6] = orrery::Box(segment.serial);
        text += orrery::FormatComposite(brief ? world_texts::kSegmentLineShort : world_texts::kSegmentLine, arguments)
                    ->ToUtf8();
    }
    return Text(text);
}

void TerrainSegmentList::RelinkArray(orrery::ArrayOf<TerrainSegment>* array)
{
    orrery::NullCheck(array);
    Relink(array->Data(), array->GetLength());
}

void TerrainSegmentList::RelinkList(orrery::List<TerrainSegment>* list)
{
    orrery::NullCheck(list);
    // A list without storage passes null, which Relink does not touch while the count is below 2.
    Relink(list->m_Items != nullptr ? list->m_Items->Data() : nullptr, list->get_Count());
}
}
