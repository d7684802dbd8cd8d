#pragma once

// FenraEngine.ParticleSystem as far as the game drives effects: playing and
// stopping, the main module's start values and multipliers, and constant
// emission rates. All particle work is native.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"

namespace FenraEngine
{
class ParticleSystem : public Component
{
public:
    // With its child systems.
    void Play();
    void Stop();
    bool get_isPlaying();
    // Removes the live particles.
    void Clear(bool withChildren);
    // Advances the system by `seconds` at once.
    void Simulate(float seconds, bool withChildren, bool restart, bool fixedTimeStep);
    // Main module: the start colour (one colour), the constant start speed and the four multipliers.
    void set_startColor(Color color);
    void set_startSpeed(float speed);
    void set_startSizeMultiplier(float multiplier);
    float get_startLifetimeMultiplier();
    void set_startLifetimeMultiplier(float multiplier);
    void set_startSpeedMultiplier(float multiplier);
    void set_gravityModifierMultiplier(float multiplier);
    // Emission module: constant rates.
    void set_rateOverTime(float rate);
    void set_rateOverDistance(float rate);
};
}
