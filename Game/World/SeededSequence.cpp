/*
 * Keeps a set of random values drawn once from a fixed seed and hands them out in rotation, and
 * drives a coroutine that places listed zones on the terrain. Awake seeds the generator and fills
 * both arrays, and the Next methods then walk them with one cursor each. OnEnable sets the
 * class-wide flag and subscribes Advance to the terrain manager's signal, which OnDisable undoes.
 * PlaySequence and Advance meet in the waiting flag: the coroutine sets it after placing an entry,
 * and the signal clears it.
 */
#include "Game/World/SeededSequence.h"

#include <algorithm>
#include <string>

#include "Game/Flow/ZoneSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
namespace
{
using FenraEngine::Random;
using FenraEngine::Vector2;

// Advances a cursor by one, back to 0 past the last of count entries.
int32_t Step(int32_t& cursor, int32_t count)
{
    // The cursor moves before it is read, so with 3 entries a cursor at 0 yields 1, 2, 0, 1. A
    // count of 0 gives 0.
    cursor = cursor + 1 >= count ? 0 : cursor + 1;
    return cursor;
}

bool IsClassNamed(orrery::Object* object, const char* name)
{
    // Only the object's own class name counts, so an instance of a derived class does not match
    // its base's name.
    return object->GetClass()->name == name;
}
}

SeededSequence::Statics& SeededSequence::GetSequenceStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<SeededSequence>());
}

bool SeededSequence::get_SeededValuesOn()
{
    return GetSequenceStatics().seededValuesOn;
}

void SeededSequence::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void SeededSequence::Awake()
{
    // Seeding has to come directly before the draws, since any draw in between would shift all
    // values that follow.
    Random::InitState(seed);
    GenerateValues();
}

void SeededSequence::GenerateValues()
{
    // The single values are drawn before the pairs, so the quantity is part of what makes a run
    // repeatable: with 50, draws 1 to 50 fill values and 51 to 150 fill pairs. A negative quantity
    // gives empty arrays.
    const int32_t count = std::max(randomArrayQuantity, 0);
    values = orrery::ArrayOf<float>::New(count);
    for (float& value : *values)
        value = Random::Range(0.0f, 1.0f);
    pairs = orrery::ArrayOf<Vector2>::New(count);
    for (Vector2& pair : *pairs)
    {
        pair.x = Random::Range(0.0f, 1.0f);
        pair.y = Random::Range(0.0f, 1.0f);
    }
}

FenraEngine::Events::FenraAction<>* SeededSequence::AdvanceHandler()
{
    using Handler = FenraEngine::Events::FenraAction<>;
    // Each call makes a new delegate, so the removal in OnDisable relies on delegates matching by
    // target and method, not by address. The method is looked up by its name as text, which a
    // rename of Advance must follow.
    return static_cast<Handler*>(orrery::Delegate::Create(
        orrery::ClassOf<Handler>(), this, orrery::FindMethodInHierarchy(orrery::ClassOf<SeededSequence>(), "Advance", 0)));
}

void SeededSequence::OnEnable()
{
    GetSequenceStatics().seededValuesOn = true;
    TerrainManager::add_SequenceNeeded(AdvanceHandler());
}

void SeededSequence::OnDisable()
{
    GetSequenceStatics().seededValuesOn = false;
    TerrainManager::remove_SequenceNeeded(AdvanceHandler());
}

void SeededSequence::Start()
{
    terrain = TerrainManager::get_Instance();
    StartCoroutine(orrery::String::New("PlaySequence"));
}

float SeededSequence::NextZoneLength()
{
    if (values == nullptr || values->GetLength() == 0)
        return 0.0f;
    // The cursor moves on even when there is no current zone and the result is 0. Otherwise a
    // value t of 0.5 with length.value 100 and length.length 50 gives 125.
    const float t = (*values)[Step(valueCursor, values->GetLength())];
    TerrainZone* zone = Live(terrain) ? terrain->GetCurrentZone() : nullptr;
    if (zone == nullptr)
        return 0.0f;
    return zone->length.value + zone->length.length * t;
}

int32_t SeededSequence::NextZoneIndex()
{
    // Without a manager or zones the count is 0, and Step then returns 0, so callers can get an
    // index that no zone has.
    const int32_t zoneCount = Live(terrain) && terrain->zones != nullptr
                                  ? terrain->zones->GetLength()
                                  : 0;
    return Step(zoneCursor, zoneCount);
}

Vector2 SeededSequence::NextPair()
{
    if (pairs == nullptr || pairs->GetLength() == 0)
        return Vector2();
    return (*pairs)[Step(pairCursor, pairs->GetLength())];
}

void SeededSequence::Advance()
{
    waiting = false;
    currentEntry += 1;
}

void SeededSequence::PlaceEntry(SequenceValue* entry)
{
    // An entry without a live item places nothing, yet PlaySequence still waits after it, so it
    // uses up one signal.
    if (entry == nullptr || !Live(entry->item) ||
        !Live(terrain))
        return;
    if (IsClassNamed(entry->item, world_texts::kZoneSettingsTypeName))
        terrain->PlaceZone(static_cast<ZoneSettings*>(entry->item));
    else if (IsClassNamed(entry->item, world_texts::kTerrainZoneTypeName))
        terrain->PlaceZoneForDistance(static_cast<TerrainZone*>(entry->item), entry->length);
}

orrery::Enumerator SeededSequence::PlaySequence()
{
    if (entries->get_Count() == 0)
    {
        FenraEngine::Debug::LogWarning(orrery::String::New(world_texts::kEmptySequence));
        co_return;
    }
    for (;;)
    {
        // waiting starts out true, so even the first entry is held back until the terrain
        // manager's first signal. On a later round this wait follows the last entry of the round
        // before.
        while (waiting)
            co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
        for (int32_t i = startEntry; i < entries->get_Count(); ++i)
        {
            while (waiting)
                co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
            PlaceEntry(entries->get_Item(i));
            currentEntry = i;
            waiting = true;
        }
        // Without looping the coroutine ends right after the last entry is placed, with no further
        // wait.
        if (!loopSequence)
            co_return;
        currentEntry = 0;
    }
}

void SeededSequence::AddEntry(FenraEngine::Object* item)
{
    auto* entry = orrery::New<SequenceValue>();
    entry->item = item;
    entries->Add(entry);
}

void SeededSequence::RemoveEntry(int32_t index)
{
    const int32_t count = entries->get_Count();
    if (count == 0)
        return;
    // An index past the end removes the last entry: with 3 entries, index 7 removes entry 2.
    entries->RemoveAt(index >= count ? count - 1 : index);
}

SegmentTemplate* SeededSequence::FindTemplate(orrery::String* name)
{
    TerrainManager* manager = TerrainManager::get_Instance();
    if (Live(manager) && manager->zones != nullptr)
        for (TerrainZone* zone : *manager->zones)
            if (zone != nullptr && zone->templates != nullptr)
                for (int32_t i = 0; i < zone->templates->get_Count(); ++i)
                    if (SegmentTemplate* candidate = zone->templates->get_Item(i);
                        candidate != nullptr && orrery::String::Equal(candidate->name, name))
                        return candidate;
    // Also reached when there is no live manager or it has no zones; a null name is logged as
    // empty text.
    FenraEngine::Debug::Log(
        Text(world_texts::kTemplateNotFound + (name != nullptr ? name->ToUtf8() : std::string())));
    return nullptr;
}
}
