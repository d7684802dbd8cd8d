#pragma once

// The player's trail renderer, whose width follows the player's height above
// the ground and movement state; its renderer is off while the trail is too
// thin to see.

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

    // Trail width multiplier = widthScale x currentValue.
    float widthScale;
    // The player must be higher than this above the ground for the high target.
    float heightThreshold;
    // Per second, toward a target above zero.
    float riseRate;
    // Per second, toward zero.
    float fallRate;
    // Smoothed, 0 to 1.
    float currentValue;
    FenraEngine::TrailRenderer* trail;
    PlayerController* player;

    void Start();
    void Update();

    void Construct();
};
}
