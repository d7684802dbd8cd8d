#pragma once

// The player's trail renderer, whose width follows the player's height above
// the ground and movement state; its renderer is off while the trail is too
// thin to see.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class PlayerController;

class PlayerTrailWidth : public FenraEngine::ScriptBehaviour
{
public:
    // At most this end width the trail counts as invisible.
    static constexpr float kVisibleWidth = 0.05f;

#define GAME_PLAYER_TRAIL_WIDTH_FIELDS(FIELD)                                       \
    /* Trail width multiplier = widthScale x currentValue. */                       \
    FIELD(float, widthScale, 1.5f)                                                  \
    /* The player must be higher than this above the ground for the high target. */ \
    FIELD(float, heightThreshold, 5.0f)                                             \
    /* Per second, toward a target above zero. */                                   \
    FIELD(float, riseRate, 0.5f)                                                    \
    /* Per second, toward zero. */                                                  \
    FIELD(float, fallRate, 5.0f)                                                    \
    /* Smoothed, 0 to 1. */                                                         \
    FIELD(float, currentValue, 0.0f)
    GAME_CONTENT_FIELDS(PlayerTrailWidth, GAME_PLAYER_TRAIL_WIDTH_FIELDS)
    FenraEngine::TrailRenderer* trail;
    PlayerController* player;

    void Start();
    void Update();

    void Construct();
};
}
