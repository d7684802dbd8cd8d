#include "Game/Presentation/PooledParticles.h"

#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
void PooledParticles::StopAll()
{
    for (FenraEngine::ParticleSystem* system : *GetComponentsInChildren<FenraEngine::ParticleSystem>(true))
        system->Stop();
}
}
