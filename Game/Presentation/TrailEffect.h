#pragma once

// The rider's trail effect: an effect player whose trail time, trail width
// and particle emission rate the power-up eases; each setter keeps the value
// it was given.

#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/Live.h"

namespace Game
{
class TrailEffect : public EffectPlayer
{
public:
    float time;
    float width;
    float emission;

    void SetTime(float value)
    {
        time = value;
        SetTrailTime(value);
    }
    // The trail renderer's width multiplier.
    void SetWidth(float value)
    {
        width = value;
        if (Live(trail))
            trail->set_widthMultiplier(value);
    }
    void SetEmission(float value)
    {
        emission = value;
        SetEmissionRate(value);
    }
};
}
