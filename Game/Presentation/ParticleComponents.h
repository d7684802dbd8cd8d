#pragma once

// Three small particle components: one plays its system when it starts, one
// forwards two trigger callbacks as messages to another object, and one
// recolours the live particles of its system once, shortly after start (a few
// reddish, a few bluish, the rest white, each with a random alpha).

#include "Game/Util/ContentFields.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace FenraEngine
{
class Collider2D;
}

namespace Game
{
class ParticleAutoPlay : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PARTICLE_AUTO_PLAY_FIELDS(FIELD)                    \
    FIELD(FenraEngine::ParticleSystem*, particleSystem, nullptr)
    GAME_CONTENT_FIELDS(ParticleAutoPlay, GAME_PARTICLE_AUTO_PLAY_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start()
    {
        if (Live(particleSystem))
            particleSystem->Play();
    }
};

class MessageRelay : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_MESSAGE_RELAY_FIELDS(FIELD)             \
    FIELD(FenraEngine::GameObject*, target, nullptr) \
    FIELD(bool, forwardFirst, false)                 \
    FIELD(bool, forwardSecond, false)
    GAME_CONTENT_FIELDS(MessageRelay, GAME_MESSAGE_RELAY_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Sent on as the first message, with the collider.
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);
    // Sent on as the second message, with the collider.
    void OnTriggerExit2D(FenraEngine::Collider2D* other);
};

class ParticleTint : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kTintDelay = 0.1f;

    // The system of its own object, looked up at tint time when none is set.
    FenraEngine::ParticleSystem* particleSystem;
    orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>* particles;

    void Start();
    void Tint();
};
}
