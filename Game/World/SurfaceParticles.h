#pragma once

// A particle system played while its object lies over a stream line (the board's spray riding a stream), its
// particles' start size following the stream's width there.

#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class SurfaceParticles : public FenraEngine::ScriptBehaviour
{
public:
    // Half the stream's width to a size factor.
    FenraEngine::AnimationCurve* sizeByHalfWidth;
    // The start size at factor 0, and the size added per unit of factor.
    float baseSize;
    float sizePerFactor;
    FenraEngine::ParticleSystem* particles;
    bool playing;

    void Construct();
    void Update();
    void Stop();
};
}
