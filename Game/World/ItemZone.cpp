/*
 * Builds the group list of item zones and answers which zone holds a given x. Init rebuilds the
 * groups of the zones that biome areas and transitions refer to, then lays the first stretch at x
 * = 0. Later stretches are laid on demand: GetZoneAt calls Advance once x reaches nextSwitchX, so
 * a lookup can change the ring. The refresh of the player's zone goes through the same lookup and
 * shares that state.
 */
#include "Game/World/ItemZone.h"

#include <algorithm>
#include <vector>

#include "Game/Flow/GameModeList.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeArea.h"
#include "Game/World/BiomeList.h"
#include "Game/World/Item.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Object;

namespace
{
bool ListContains(orrery::List<Biome*>* biomes, Biome* biome)
{
    if (biomes != nullptr)
        for (Biome* entry : *biomes)
            if (Object::op_Equality(entry, biome))
                return true;
    return false;
}

// The zone's stretch begins at from and lasts a draw of its length.
void PlaceZone(ItemZone* zone, float from)
{
    zone->start = from;
    zone->end = from + zone->length.Random();
}
}

// The result goes into a new array that replaces this zone's groups; the source's array is not
// edited in place. A base zone's groups are taken as they stand at the time of the call.
orrery::ArrayOf<Item*>* ItemZone::BuildGroups()
{
    ItemZone* source = Live(baseZone) ? baseZone : this;
    std::vector<Item*> list;
    if (source->groups != nullptr)
        list.assign(source->groups->begin(), source->groups->end());
    // Merging skips groups already listed: {A, B} merged with {B, C} gives {A, B, C}.
    if (buildMode == kMerge && Live(mergeZone) && mergeZone->groups != nullptr)
        for (Item* group : *mergeZone->groups)
            if (std::find(list.begin(), list.end(), group) == list.end())
                list.push_back(group);
    // Removal runs before adding, so a group in both lists ends up present: {A, B} with B removed
    // and {B, C} added gives {A, B, C}.
    if (buildMode == kModify)
    {
        if (removeGroups != nullptr)
            for (Item* group : *removeGroups)
                list.erase(std::remove(list.begin(), list.end(), group), list.end());
        if (addGroups != nullptr)
            list.insert(list.end(), addGroups->begin(), addGroups->end());
    }
    groups = orrery::ArrayOf<Item*>::New(static_cast<int32_t>(list.size()));
    std::copy(list.begin(), list.end(), groups->begin());
    return groups;
}

void ItemZoneManager::Init()
{
    ring = orrery::ArrayOf<ItemZone*>::New(kRingSize);
    biomeList = BiomeList::get_Instance();
    gameModes = GameModeList::get_Instance();
    BiomeList* biomes = biomeList;
    if (Live(biomes) && biomes->areas != nullptr)
        for (BiomeArea* area : *biomes->areas)
        {
            if (!Live(area) || !Live(area->biome))
                continue;
            Biome* biome = area->biome;
            if (Live(biome->separatorItemZone))
                biome->separatorItemZone->BuildGroups();
            if (biome->itemZones != nullptr)
                for (ItemZone* zone : *biome->itemZones)
                    if (Live(zone))
                        zone->BuildGroups();
        }
    if (transitions != nullptr)
        for (ItemZoneTransition* transition : *transitions)
            if (transition != nullptr && Live(transition->zone))
                transition->zone->BuildGroups();

    ringIndex = 0;
    nextSwitchX = 0.0f;
    BiomeArea* active = Live(biomes) ? biomes->get_ActiveArea() : nullptr;
    ItemZone* first = Live(active) && Live(active->biome)
                          ? active->biome->separatorItemZone
                          : nullptr;
    // With no first zone nextSwitchX stays 0, so the first ring lookup at x >= 0 lays a stretch
    // through Advance.
    if (!Live(first))
        return;
    PlaceZone(first, 0.0f);
    (*ring)[0] = first;
    nextSwitchX = first->end;
}

void ItemZoneManager::Advance()
{
    // The index wraps from 2 to 0, so the new zone overwrites the oldest slot.
    ringIndex = (ringIndex + 1) % kRingSize;
    BiomeList* biomes = biomeList;
    BiomeArea* active = Live(biomes) ? biomes->get_ActiveArea() : nullptr;
    ItemZone* zone =
        Live(active) && Live(active->biome) ? active->biome->NextPattern() : nullptr;
    (*ring)[ringIndex] = zone;
    // A biome without zones leaves the slot empty; the stretch after it is drawn on the next call.
    if (!Live(zone))
        return;
    // Starting at the previous end leaves no gap: with nextSwitchX 100 and a drawn length of 50,
    // the zone covers 100 to 150 and the next switch is at 150.
    PlaceZone(zone, nextSwitchX);
    nextSwitchX = zone->end;
}

ItemZone* ItemZoneManager::GetZoneAt(float x)
{
    // A level's own zone comes first and returns before the ring is touched, so no stretch is laid
    // meanwhile.
    if (GameModeList* modes = gameModes; Live(modes) && modes->IsModeRunning())
        if (GameMode* mode = modes->GetInProgress(); Live(mode))
            if (GameModeLevel* level = mode->FindCurrentLevel(); Live(level) &&
                                                                   Live(level->itemZone))
                return level->itemZone;
    if (BiomeList* biomes = biomeList; Live(biomes) && biomes->IsBetweenAreas(x))
        return GetTransitionZone();
    if (ring == nullptr)
        return nullptr;
    // At most one stretch is laid per call.
    if (x >= nextSwitchX)
        Advance();
    // Start is inclusive and end exclusive, so a shared border belongs to the later zone. Earlier
    // slots still answer for an x behind the newest stretch.
    for (ItemZone* zone : *ring)
        if (Live(zone) && zone->start <= x && x < zone->end)
            return zone;
    return nullptr;
}

ItemZone* ItemZoneManager::GetTransitionZone()
{
    BiomeList* biomes = biomeList;
    if (!Live(biomes) || transitions == nullptr)
        return nullptr;
    Biome* previous = biomes->get_PreviousBiome();
    Biome* current = biomes->get_CurrentBiome();
    // Both biomes need only be in the list, so their order does not matter; the first match wins.
    for (ItemZoneTransition* transition : *transitions)
        if (transition != nullptr && ListContains(transition->biomes, previous) &&
            ListContains(transition->biomes, current))
            return transition->zone;
    return nullptr;
}

void ItemZoneManager::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f)
        return;
    RefreshCurrentZone();
}

void ItemZoneManager::RefreshCurrentZone()
{
    // Without a live player currentZone keeps its last value; with one it becomes null where no
    // zone is found.
    PlayerController* player = PlayerController::get_Instance();
    if (Live(player))
        currentZone = GetZoneAt(player->get_transform()->get_position().x);
}
}
