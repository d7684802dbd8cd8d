#pragma once

// One statistic named by its kind (1 to 95) and scope, as items, movement
// modes, creatures, world objects, goals and menus configure it: Add counts
// into both the run record and the player data, reads answer from the scope's
// record, and the change tracking lets goals and menus watch a value.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/Object.h"

namespace Game
{
class EffectPlayer;
class WeatherType;

using StatKind = int32_t;

enum StatScope : int32_t
{
    kStatScopeRun = 0,
    kStatScopeLifetime = 1,
};

// True while the game controller plays zen mode: nothing is counted or scored then.
bool IsZenModeOn();

class StatCounter : public orrery::Object
{
public:
#define GAME_STAT_COUNTER_FIELDS(FIELD) \
    FIELD(int32_t, scope, 0)            \
    FIELD(StatKind, kind, 0)            \
    FIELD(int32_t, index1, 0)           \
    FIELD(int32_t, index2, 0)           \
    FIELD(int32_t, lastValue, -1)
    GAME_CONTENT_FIELDS(StatCounter, GAME_STAT_COUNTER_FIELDS)

    int32_t GetValue();
    int32_t GetRunValue();
    int32_t GetLifetimeValue();
    void SetRunValue(int32_t value);
    void SetLifetimeValue(int32_t value);
    void Add(int32_t amount);
    void Set(int32_t value);
    bool HasChanged();
    int32_t TakeDelta();
    int32_t Snapshot();
    WeatherType* GetLinkedEntry();
    EffectPlayer* GetLinkedAsset();

    void Construct() { SetContentDefaults(); }
};
}
