#pragma once

#include "Game/World/SurfaceRegistry.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class SurfaceParticles : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::ParticleSystem* particles;
    bool playing;

    void Update()
    {
        const float x = get_transform()->get_position().x;
        if (SurfaceRegistry::FindLineAt(x) && SurfaceRegistry::GetLineWidthAt(x) * 0.5f >= 0.1f)
        {
            playing = true;
            if (FenraEngine::Object::op_Implicit(particles))
                particles->Play();
        }
        else if (playing)
            Stop();
    }
    void Stop()
    {
        playing = false;
        if (FenraEngine::Object::op_Implicit(particles))
            particles->Stop();
    }
};
}
