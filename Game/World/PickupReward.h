#pragma once

// What a pickup grants the rider besides its statistics: a score event and
// boost levels. A pickup's collect list names `Grant`.

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ScoreEvent;

class PickupReward : public FenraEngine::ScriptBehaviour
{
public:
    // Scored on collection when set.
    ScoreEvent* scoreEvent;
    // Boost levels the riding mode gains on collection (none at 0).
    int32_t boostAmount;

    void Grant();
};
}
