#include "Game/World/ItemZone.h"

#include <algorithm>
#include <vector>

#include "Game/Flow/GameModeList.h"
#include "Game/Player/PlayerController.h"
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

orrery::ArrayOf<Item*>* ItemZone::BuildGroups()
{
    ItemZone* source = Object::op_Implicit(baseZone) ? baseZone : this;
    std::vector<Item*> list;
    if (source->groups != nullptr)
        list.assign(source->groups->begin(), source->groups->end());
    if (buildMode == kMerge && Object::op_Implicit(mergeZone) && mergeZone->groups != nullptr)
        for (Item* group : *mergeZone->groups)
            if (std::find(list.begin(), list.end(), group) == list.end())
                list.push_back(group);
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
    if (Object::op_Implicit(biomes) && biomes->areas != nullptr)
        for (BiomeArea* area : *biomes->areas)
        {
            if (!Object::op_Implicit(area) || !Object::op_Implicit(area->biome))
                continue;
            Biome* biome = area->biome;
            if (Object::op_Implicit(biome->separatorItemZone))
                biome->separatorItemZone->BuildGroups();
            if (biome->itemZones != nullptr)
                for (ItemZone* zone : *biome->itemZones)
                    if (Object::op_Implicit(zone))
                        zone->BuildGroups();
        }
    if (transitions != nullptr)
        for (ItemZoneTransition* transition : *transitions)
            if (transition != nullptr && Object::op_Implicit(transition->zone))
                transition->zone->BuildGroups();

    ringIndex = 0;
    nextSwitchX = 0.0f;
    BiomeArea* active = Object::op_Implicit(biomes) ? biomes->get_ActiveArea() : nullptr;
    ItemZone* first = Object::op_Implicit(active) && Object::op_Implicit(active->biome)
                          ? active->biome->separatorItemZone
                          : nullptr;
    if (!Object::op_Implicit(first))
        return;
    PlaceZone(first, 0.0f);
    (*ring)[0] = first;
    nextSwitchX = first->end;
}

void ItemZoneManager::Advance()
{
    ringIndex = (ringIndex + 1) % kRingSize;
    BiomeList* biomes = biomeList;
    BiomeArea* active = Object::op_Implicit(biomes) ? biomes->get_ActiveArea() : nullptr;
    ItemZone* zone =
        Object::op_Implicit(active) && Object::op_Implicit(active->biome) ? active->biome->NextPattern() : nullptr;
    (*ring)[ringIndex] = zone;
    // A biome without zones leaves the slot empty; the stretch after it is drawn on the next call.
    if (!Object::op_Implicit(zone))
        return;
    PlaceZone(zone, nextSwitchX);
    nextSwitchX = zone->end;
}

ItemZone* ItemZoneManager::GetZoneAt(float x)
{
    if (GameModeList* modes = gameModes; Object::op_Implicit(modes) && modes->IsModeRunning())
        if (GameMode* mode = modes->GetInProgress(); Object::op_Implicit(mode))
            if (GameModeLevel* level = mode->FindCurrentLevel(); Object::op_Implicit(level) &&
                                                                   Object::op_Implicit(level->itemZone))
                return level->itemZone;
    if (BiomeList* biomes = biomeList; Object::op_Implicit(biomes) && biomes->IsBetweenAreas(x))
        return GetTransitionZone();
    if (ring == nullptr)
        return nullptr;
    if (x >= nextSwitchX)
        Advance();
    for (ItemZone* zone : *ring)
        if (Object::op_Implicit(zone) && zone->start <= x && x < zone->end)
            return zone;
    return nullptr;
}

ItemZone* ItemZoneManager::GetTransitionZone()
{
    BiomeList* biomes = biomeList;
    if (!Object::op_Implicit(biomes) || transitions == nullptr)
        return nullptr;
    Biome* previous = biomes->get_PreviousBiome();
    Biome* current = biomes->get_CurrentBiome();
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
    PlayerController* player = PlayerController::get_Instance();
    if (Object::op_Implicit(player))
        currentZone = GetZoneAt(player->get_transform()->get_position().x);
}
}
