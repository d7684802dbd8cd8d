#pragma once

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
// The scene's one shared effect: a particle system and the transform it sits
// on, moved to where it plays (the companion's and the pickups' pull effect).
class TransformParticlePair : public Singleton<TransformParticlePair>
{
public:
#define GAME_TRANSFORM_PARTICLE_PAIR_FIELDS(FIELD)               \
    FIELD(FenraEngine::ParticleSystem*, particleSystem, nullptr) \
    FIELD(FenraEngine::Transform*, anchorTransform, nullptr)
    GAME_CONTENT_FIELDS(TransformParticlePair, GAME_TRANSFORM_PARTICLE_PAIR_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Moves the anchor to the world position, then plays the system with its children.
    void Place(FenraEngine::Vector3 position)
    {
        anchorTransform->set_position(position);
        if (Live(particleSystem))
            particleSystem->Play();
    }
};
}
