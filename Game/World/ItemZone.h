#pragma once

// Item zones: stretches of the run with the item groups allowed in them. The
// item zone manager lays them one after another along x, alternating a
// random zone of the active biome with its separator zone; a running game
// mode's level may impose its own zone, and the stretch between two biome
// areas takes the transition zone of that pair of biomes.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class Biome;
class BiomeList;
class GameModeList;
class Item;

class ItemZone : public FenraEngine::ScriptableObject
{
public:
    enum BuildMode : int32_t
    {
        kCopy = 0,
        kModify = 1,
        kMerge = 2,
    };

    int32_t buildMode;
    MinMaxRange length;
    // The groups the spawner uses; rebuilt at start.
    orrery::ArrayOf<Item*>* groups;
    // Set: the groups are taken from it instead of this zone's own.
    ItemZone* baseZone;
    orrery::ArrayOf<Item*>* addGroups;
    orrery::ArrayOf<Item*>* removeGroups;
    ItemZone* mergeZone;
    // The zone's current stretch; placing the asset again moves it.
    float start;
    float end;

    orrery::ArrayOf<Item*>* BuildGroups();
    // (end - start, end).
    FenraEngine::Vector2 GetLengthAndEnd() const { return {end - start, end}; }
};

class ItemZoneTransition : public orrery::Object
{
public:
    orrery::List<Biome*>* biomes;
    ItemZone* zone;
};

class ItemZoneManager : public Singleton<ItemZoneManager>
{
public:
    static constexpr int32_t kRingSize = 3;

    // The zones placed last.
    orrery::ArrayOf<ItemZone*>* ring;
    // Slot of the zone placed last.
    int32_t ringIndex;
    // The zone at the player's position, refreshed every frame.
    ItemZone* currentZone;
    // The next zone starts here.
    float nextSwitchX;
    orrery::List<ItemZoneTransition*>* transitions;
    // Cached by Init: every terrain point asks for its zone.
    BiomeList* biomeList;
    GameModeList* gameModes;

    void Awake() { Init(); }
    // While paused nothing is refreshed.
    void Update();
    void Init();
    ItemZone* GetZoneAt(float x);
    void Advance();
    ItemZone* GetTransitionZone();
    void RefreshCurrentZone();
};
}
