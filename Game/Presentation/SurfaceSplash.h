#pragma once

// A splash burst when its object crosses a water area's surface fast enough
// (either way), and a wake emitted while it is below the surface; the surface
// height comes from the surface registry.

#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class SurfaceSplash : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::ParticleSystem* splash;
    FenraEngine::ParticleSystem* wake;
    FenraEngine::Transform* splashTransform;
    // Speeds mapped to a factor 0..1.
    MinMaxRange speedRange;
    MinMaxRange splashSpeedRange;
    MinMaxRange wakeRateRange;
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
