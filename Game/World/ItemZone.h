#pragma once

// Item zones: stretches of the run with the item groups allowed in them. The
// item zone manager lays them one after another along x, alternating a
// random zone of the active biome with its separator zone; a running game
// mode's level may impose its own zone, and the stretch between two biome
// areas takes the transition zone of that pair of biomes.

#include <cstdint>

#include "Game/Util/ContentFields.h"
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

#define GAME_ITEM_ZONE_FIELDS(FIELD)                                    \
    FIELD(int32_t, buildMode, 0)                                        \
    FIELD(MinMaxRange, length, {})                                      \
    /* The groups the spawner uses; rebuilt at start. */                \
    FIELD(orrery::ArrayOf<Item*>*, groups, nullptr)                     \
    /* Set: the groups are taken from it instead of this zone's own. */ \
    FIELD(ItemZone*, baseZone, nullptr)                                 \
    FIELD(orrery::ArrayOf<Item*>*, addGroups, nullptr)                  \
    FIELD(orrery::ArrayOf<Item*>*, removeGroups, nullptr)               \
    FIELD(ItemZone*, mergeZone, nullptr)                                \
    /* The zone's current stretch; placing the asset again moves it. */ \
    FIELD(float, start, 0.0f)                                           \
    FIELD(float, end, 0.0f)
    GAME_CONTENT_FIELDS(ItemZone, GAME_ITEM_ZONE_FIELDS)
    void Construct() { FenraEngine::ScriptableObject::Construct(); SetContentDefaults(); }

    orrery::ArrayOf<Item*>* BuildGroups();
    // (end - start, end).
    FenraEngine::Vector2 GetLengthAndEnd() const { return {end - start, end}; }
};

class ItemZoneTransition : public orrery::Object
{
public:
#define GAME_ITEM_ZONE_TRANSITION_FIELDS(FIELD)   \
    FIELD(orrery::List<Biome*>*, biomes, nullptr) \
    FIELD(ItemZone*, zone, nullptr)
    GAME_CONTENT_FIELDS(ItemZoneTransition, GAME_ITEM_ZONE_TRANSITION_FIELDS)

    void Construct() { SetContentDefaults(); }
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
#define GAME_ITEM_ZONE_MANAGER_FIELDS(FIELD)                        \
    FIELD(orrery::List<ItemZoneTransition*>*, transitions, nullptr)
    GAME_CONTENT_FIELDS(ItemZoneManager, GAME_ITEM_ZONE_MANAGER_FIELDS)
    void Construct() { SetContentDefaults(); }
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
