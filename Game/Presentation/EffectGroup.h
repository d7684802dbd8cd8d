#pragma once

// A world obstacle the player's board can hit. The board decides, from the
// three reaction switches and the player's state, which reaction to call:
// landing (the obstacle is smashed), crash (the player bounces) or grind.
// Each reaction counts a statistic, posts an impact sound on the player when
// the obstacle has a sound material, plays the reaction's particles and
// effects, and may award a score event, play a haptic, switch parts off and
// fling debris. The obstacle is then disarmed until it re-arms after a delay
// or is enabled again (a run restart disables and enables it). Contact comes
// from its own 2D collider, or from its own test of the player's distance
// each frame.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class EffectPlayer;
class ScoreEvent;
class StatCounter;
class SurfaceParticles;

// Pieces flung by the landing reaction; their holder stays hidden until then.
class DebrisSet : public orrery::Object
{
public:
#define GAME_DEBRIS_SET_FIELDS(FIELD)                                           \
    FIELD(FenraEngine::Transform*, parent, nullptr)                             \
    /* Set: the pieces are made at wake from the prototype (itself piece 0). */ \
    FIELD(bool, createCopies, false)                                            \
    FIELD(FenraEngine::GameObject*, prototype, nullptr)                         \
    FIELD(int32_t, count, 0)                                                    \
    /* x along the parent's right, y along its up. */                           \
    FIELD(Vector3Range, forceBox, {})                                           \
    FIELD(MinMaxRange, torqueRange, {})                                         \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, pieces, nullptr)          \
    FIELD(orrery::ArrayOf<FenraEngine::Rigidbody2D*>*, bodies, nullptr)
    GAME_CONTENT_FIELDS(DebrisSet, GAME_DEBRIS_SET_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class EffectGroup : public ResettableBehaviour
{
public:
    enum DetectionMode : int32_t
    {
        kOwnCollider = 0,
        kCircle = 1,
        kCircleSector = 2,
    };
    enum ImpactKind : int32_t
    {
        kCrashImpact = 1,
        kLandingImpact = 2,
        kGrindImpact = 3,
    };
    static constexpr int32_t kLandingHaptic = 7;
    static constexpr int32_t kCrashHaptic = 5;
    static constexpr int32_t kGrindAnalyticsKey = 5;
    static constexpr int32_t kGrindAnalyticsState = 2;

#define GAME_EFFECT_GROUP_FIELDS(FIELD)                                              \
    FIELD(bool, grindReactionEnabled, false)                                         \
    FIELD(bool, crashReactionEnabled, false)                                         \
    FIELD(bool, landingReactionEnabled, false)                                       \
    FIELD(bool, rearm, false)                                                        \
    FIELD(float, rearmDelay, 0.5f)                                                   \
    /* Circle detection while the player smashes. */                                 \
    FIELD(bool, proximityWhileSmashing, false)                                       \
    /* Added to the radius in circle detection. */                                   \
    FIELD(float, extraRadius, 0.0f)                                                  \
    FIELD(int32_t, detectionMode, 0)                                                 \
    FIELD(FenraEngine::Vector2, detectionOffset, {})                                 \
    FIELD(float, radius, 1.0f)                                                       \
    /* Degrees, bounds excluded. */                                                  \
    FIELD(MinMaxRange, angleRange, MinMaxRange(0.0f, 360.0f))                        \
    /* The sound material; 0 has no impact sound. */                                 \
    FIELD(int32_t, material, 0)                                                      \
    FIELD(orrery::String*, labelText, nullptr)                                       \
    FIELD(StatCounter*, grindCounter, nullptr)                                       \
    FIELD(orrery::ArrayOf<FenraEngine::ParticleSystem*>*, grindParticles, nullptr)   \
    FIELD(orrery::ArrayOf<EffectPlayer*>*, grindEffects, nullptr)                    \
    FIELD(ScoreEvent*, crashScoreEvent, nullptr)                                     \
    FIELD(StatCounter*, crashCounter, nullptr)                                       \
    FIELD(float, bounceSpeedMultiplier, 1.0f)                                        \
    FIELD(float, bounceExtraSpeed, 0.0f)                                             \
    FIELD(FenraEngine::Vector3, bounceFactors, Vector3(1.0f, 1.0f, 0.0f))            \
    FIELD(orrery::ArrayOf<FenraEngine::ParticleSystem*>*, crashParticles, nullptr)   \
    FIELD(orrery::ArrayOf<EffectPlayer*>*, crashEffects, nullptr)                    \
    FIELD(ScoreEvent*, landingScoreEvent, nullptr)                                   \
    FIELD(StatCounter*, landingCounter, nullptr)                                     \
    FIELD(orrery::ArrayOf<FenraEngine::ParticleSystem*>*, landingParticles, nullptr) \
    FIELD(orrery::ArrayOf<EffectPlayer*>*, landingEffects, nullptr)                  \
    FIELD(orrery::ArrayOf<DebrisSet*>*, debrisSets, nullptr)                         \
    FIELD(orrery::ArrayOf<FenraEngine::Renderer*>*, hiddenRenderers, nullptr)        \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, hiddenObjects, nullptr)        \
    /* Stopped by the landing reaction, played again on reset. */                    \
    FIELD(orrery::ArrayOf<FenraEngine::ParticleSystem*>*, stoppedParticles, nullptr) \
    FIELD(SurfaceParticles*, surfaceParticles, nullptr)
    GAME_CONTENT_FIELDS(EffectGroup, GAME_EFFECT_GROUP_FIELDS)
    bool armed;
    FenraEngine::Collider2D* collider;

    void Awake();
    void OnEnable() { ResetReactions(); }
    void Update() { UpdateProximity(); }
    // Armed, intact and quiet again.
    void ResetReactions();
    void UpdateProximity();
    void PlayLanding();
    void PlayCrash();
    void PlayGrind();
    // The impact kind and material switches on the player, then the impact event.
    static void PlayImpactSound(int32_t kind, int32_t materialValue);
    static orrery::String* MaterialName(int32_t materialValue);

    void Construct();

private:
    void Disarm();
    void SetColliderEnabled(bool enabled);
    orrery::Enumerator RearmRoutine();
    void MakeDebris(DebrisSet* set);
};
}
