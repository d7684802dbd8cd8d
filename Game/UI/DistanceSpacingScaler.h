#pragma once

// Item spacing that ramps with the player's distance: the start range at x 0,
// the end range from `distance` on.

#include <cmath>

#include "Game/Player/PlayerController.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class DistanceSpacingScaler : public Singleton<DistanceSpacingScaler>
{
public:
#define GAME_DISTANCE_SPACING_SCALER_FIELDS(FIELD) \
    FIELD(RandomizedInt, start, {})                \
    FIELD(RandomizedInt, end, {})                  \
    FIELD(float, distance, 0.0f)
    GAME_CONTENT_FIELDS(DistanceSpacingScaler, GAME_DISTANCE_SPACING_SCALER_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Randomizing on; value and length interpolated by clamp01(player x / distance), truncated.
    RandomizedInt GetSpacingAt()
    {
        PlayerController* player = PlayerController::get_Instance();
        const float x = Live(player) ? player->get_transform()->get_position().x : 0.0f;
        const float t = distance != 0.0f ? FenraEngine::Mathf::Clamp01(x / distance) : 1.0f;
        const auto lerp = [t](int32_t a, int32_t b) {
            return static_cast<int32_t>(std::trunc(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
        };
        return RandomizedInt(true, lerp(start.value, end.value), lerp(start.length, end.length));
    }
};
}
