#pragma once

// A particle system played while its object lies over a stream line (the board's spray riding a stream), its
// particles' start size following the stream's width there.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class SurfaceParticles : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SURFACE_PARTICLES_FIELDS(FIELD)                                                                          \
    /* Half the stream's width to a size factor. */                                                                   \
    FIELD(FenraEngine::AnimationCurve*, sizeByHalfWidth, FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)) \
    /* The start size at factor 0, and the size added per unit of factor. */                                          \
    FIELD(float, baseSize, 0.8f)                                                                                      \
    FIELD(float, sizePerFactor, 0.4f)                                                                                 \
    FIELD(FenraEngine::ParticleSystem*, particles, nullptr)
    GAME_CONTENT_FIELDS(SurfaceParticles, GAME_SURFACE_PARTICLES_FIELDS)
    bool playing;

    void Construct();
    void Update();
    void Stop();
};
}
