#include "Game/World/SurfaceParticles.h"

#include "Game/Util/Live.h"
#include "Game/World/SurfaceRegistry.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
// A stream narrower than twice this throws no spray.
constexpr float kSmallestHalfWidth = 0.1f;
}

void SurfaceParticles::Construct()
{
    SetContentDefaults();
}

void SurfaceParticles::Update()
{
    const float x = get_transform()->get_position().x;
    const float half = SurfaceRegistry::FindLineAt(x) ? SurfaceRegistry::GetLineWidthAt(x) * 0.5f : 0.0f;
    if (half >= kSmallestHalfWidth)
    {
        playing = true;
        if (!Live(particles))
            return;
        const float factor = sizeByHalfWidth != nullptr ? sizeByHalfWidth->Evaluate(half) : half;
        // The content gives the system a start size of 1: its multiplier is the start size.
        particles->get_main().set_startSizeMultiplier(baseSize + sizePerFactor * factor);
        // Played again only once it has stopped: the particle system's play restarts a playing system's emission.
        if (!particles->get_isPlaying())
            particles->Play();
    }
    else if (playing)
        Stop();
}

void SurfaceParticles::Stop()
{
    playing = false;
    if (Live(particles))
        particles->Stop();
}
}
