#pragma once

// The rider's trail effect: an effect player whose trail time, width and
// particle emission rate the power-up eases; drawing the trail and its
// particles waits for the particle module.

#include "Game/Presentation/EffectPlayer.h"

namespace Game
{
class TrailEffect : public EffectPlayer
{
public:
    float time;
    float width;
    float emission;

    void SetTime(float value) { time = value; }
    void SetWidth(float value) { width = value; }
    void SetEmission(float value) { emission = value; }
};
}
