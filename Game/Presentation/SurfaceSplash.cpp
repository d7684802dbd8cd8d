/*
 * Watches an object's height against the surface at its x and drives two particle systems from its
 * speed. Start records the position and side that the first Update compares with. Each Update
 * turns speed into a factor, which sets the splash's start speed on a crossing and the wake's rate
 * while inside, then stores position and side for the next frame.
 */
#include "Game/Presentation/SurfaceSplash.h"

#include "Game/Presentation/ParticleHelpers.h"
#include "Game/Util/Live.h"
#include "Game/World/SurfaceRegistry.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

void SurfaceSplash::Construct()
{
    SetContentDefaults();
}

void SurfaceSplash::Start()
{
    lastPosition = cachedTransform->get_position();
    // Starting below the surface counts as already inside, so the first Update sees no crossing.
    inside = SurfaceRegistry::AnyAreaAt(lastPosition.x) && SurfaceRegistry::GetAreaHeightAt(lastPosition.x) >= lastPosition.y;
    wasInside = inside;
}

void SurfaceSplash::Update()
{
    const Vector3 position = cachedTransform->get_position();
    const float height = SurfaceRegistry::GetAreaHeightAt(position.x);
    // A height of 0 stands for no area.
    inside = height != 0.0f && height > position.y;
    const float frameTime = FenraEngine::Time::get_deltaTime();
    // A frame time of 0 would divide by zero, so it counts as standing still. With the default
    // ranges a speed of 25 gives factor 0.5, a splash speed of 10 and a wake rate of 75.
    const float speed = frameTime > 0.0f ? (position - lastPosition).get_magnitude() / frameTime : 0.0f;
    const float factor = speedRange.InverseLerp(speed);
    if (factor > 0.0f && inside != wasInside)
        PlaySplash(Vector3(position.x, height, 0.0f), Vector3(0.0f, 1.0f, 0.0f), factor);
    if (Live(wake))
    {
        if (inside)
        {
            if (!wake->get_isPlaying())
                wake->Play();
            ParticleHelpers::SetEmission(wake, ParticleHelpers::kRateOverDistance, wakeRateRange.Lerp(factor));
        }
        else if (wake->get_isPlaying())
            wake->Stop();
    }
    lastPosition = position;
    // Stored even when the crossing was too slow to splash, so speeding up later on the same side
    // sets off nothing.
    wasInside = inside;
}

void SurfaceSplash::PlaySplash(Vector3 position, Vector3 direction, float factor)
{
    if (!Live(splashTransform) || !Live(splash))
        return;
    splashTransform->set_position(position);
    splashTransform->set_rotation(FenraEngine::Quaternion::LookRotation(direction));
    splash->get_main().set_startSpeed(splashSpeedRange.Lerp(factor));
    splash->Play();
}
}
