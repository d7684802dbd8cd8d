#pragma once

// FenraEngine.ParticleSystem as far as the game drives effects: playing and
// stopping, the main module's start values and multipliers, constant
// emission rates and the live particles. All particle work is native.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class ParticleSystem : public Component
{
public:
    // One live particle as the particle buffer calls read and write it.
    struct Particle
    {
        Vector3 position;
        Vector3 velocity;
        float remainingLifetime;
        float startLifetime;
        float startSize;
        Color32 startColor;
        void set_startColor(Color32 color) { startColor = color; }
        Color32 get_startColor() { return startColor; }
    };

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
    int32_t get_particleCount();
    // Copies up to the array's length of the live particles into it; how many it copied.
    int32_t GetParticles(orrery::ArrayOf<Particle>* particles);
    // The first `size` particles of the array become the live ones.
    void SetParticles(orrery::ArrayOf<Particle>* particles, int32_t size);
    // Emission module: constant rates.
    void set_rateOverTime(float rate);
    void set_rateOverDistance(float rate);
};
}
