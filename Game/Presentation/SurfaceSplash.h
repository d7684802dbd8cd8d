#pragma once

// A splash burst when its object crosses a water area's surface fast enough
// (either way), and a wake emitted while it is below the surface; the surface
// height comes from the surface registry.

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class SurfaceSplash : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SURFACE_SPLASH_FIELDS(FIELD)                            \
    FIELD(FenraEngine::ParticleSystem*, splash, nullptr)             \
    FIELD(FenraEngine::ParticleSystem*, wake, nullptr)               \
    FIELD(FenraEngine::Transform*, splashTransform, nullptr)         \
    /* Speeds mapped to a factor 0..1. */                            \
    FIELD(MinMaxRange, speedRange, (MinMaxRange{20.0f, 30.0f}))      \
    FIELD(MinMaxRange, splashSpeedRange, (MinMaxRange{5.0f, 15.0f})) \
    FIELD(MinMaxRange, wakeRateRange, (MinMaxRange{0.0f, 150.0f}))
    GAME_CONTENT_FIELDS(SurfaceSplash, GAME_SURFACE_SPLASH_FIELDS)
    bool inside;
    bool wasInside;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Vector3 lastPosition;

    void PlaySplash(FenraEngine::Vector3 position, FenraEngine::Vector3 direction, float factor);

    void Awake() { cachedTransform = get_transform(); }
    void Start();
    void Update();
    void Construct();
};
}
