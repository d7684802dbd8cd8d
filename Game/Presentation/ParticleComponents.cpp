/*
 * Relays trigger callbacks to a target object and recolours a particle system's particles in one
 * delayed pass. Both trigger handlers go through Forward, which drops the message when its flag is
 * off or the target is gone.
 */
#include "Game/Presentation/ParticleComponents.h"

#include "Game/Presentation/EffectTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
using FenraEngine::Object;

namespace
{
// Invoke finds the method by this name, so it must match ParticleTint::Tint.
constexpr const char* kTintMethod = "Tint";
// Out of 100 draws: 0 to 2 reddish, 3 and 4 bluish.
constexpr int32_t kReddishBelow = 3;
constexpr int32_t kBluishBelow = 5;
constexpr float kMinimumAlpha = 0.1f;

void Forward(MessageRelay* relay, bool forward, const char* message, FenraEngine::Collider2D* other)
{
    if (forward && Live(relay->target))
        relay->target->SendMessage(Text(message), other);
}
}

void MessageRelay::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    Forward(this, forwardFirst, effect_texts::kRelayFirstMessage, other);
}

void MessageRelay::OnTriggerExit2D(FenraEngine::Collider2D* other)
{
    Forward(this, forwardSecond, effect_texts::kRelaySecondMessage, other);
}

void ParticleTint::Start()
{
    // Tint runs once, so particles emitted after it keep their own colours.
    Invoke(Text(kTintMethod), kTintDelay);
}

void ParticleTint::Tint()
{
    if (!Live(particleSystem))
        particleSystem = GetComponent<FenraEngine::ParticleSystem>();
    const int32_t count = orrery::NullCheck(particleSystem)->get_particleCount();
    particles = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(count);
    particleSystem->GetParticles(particles);
    for (FenraEngine::ParticleSystem::Particle& particle : *particles)
    {
        // The limits are tested in rising order: a draw of 4 fails the first and passes the
        // second, giving bluish, and 5 or more stays white.
        const int32_t draw = FenraEngine::Random::Range(0, 100);
        FenraEngine::Color color = draw < kReddishBelow  ? FenraEngine::Color(1.0f, 0.5f, 0.5f, 1.0f)
                                   : draw < kBluishBelow ? FenraEngine::Color(0.5f, 0.5f, 1.0f, 1.0f)
                                                         : FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        color.a = FenraEngine::Random::Range(kMinimumAlpha, 1.0f);
        particle.set_startColor(FenraEngine::Color32(color));
    }
    // The loop edits only the array, so the colours reach the system with this call.
    particleSystem->SetParticles(particles, count);
}
}
