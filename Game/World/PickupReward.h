#pragma once

// What a pickup grants the rider besides its statistics: a score event and
// boost levels. A pickup's collect list names `Grant`.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScoreEvent;

class PickupReward : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PICKUP_REWARD_FIELDS(FIELD)                                \
    /* Scored on collection when set. */                                \
    FIELD(ScoreEvent*, scoreEvent, nullptr)                             \
    /* Boost levels the riding mode gains on collection (none at 0). */ \
    FIELD(int32_t, boostAmount, 0)
    GAME_CONTENT_FIELDS(PickupReward, GAME_PICKUP_REWARD_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Grant();
};
}
