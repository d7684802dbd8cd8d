/*
 * Holds a singleton component that works on a list of ground-effect records, whose type is
 * declared first. Both types list their tunable values with defaults in a field macro and keep the
 * state of the running game in plain members below it. Start passes control to Initialise, while
 * OnEnable and OnDisable pair the event subscription with its removal. The private methods split
 * the visual work by subject: gliding root, effects, trails, area marker, exit spray and ground
 * particles.
 */
#pragma once

// The player's particles, trails, area marker and sounds, driven by the
// player's state each frame and by six of its events. Its object is also the
// emitter of the player's effect sounds.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
// Both are used here through pointers alone, so a forward declaration is enough and the header
// need not include theirs.
class PlayerController;
class Requirement;

// One ground effect, active for its contact kind while its requirements are met.
class PlayerEffect : public orrery::Object
{
public:
// Type, name and default of a field stand together, so a new field is one new line. Notes inside
// the list must be block comments: the backslashes join the lines before comments are removed, and
// a // would swallow the entries after it.
#define GAME_PLAYER_EFFECT_FIELDS(FIELD)                      \
    FIELD(int32_t, contactKind, 0)                            \
    FIELD(orrery::List<Requirement*>*, requirements, nullptr) \
    FIELD(FenraEngine::ParticleSystem*, particles, nullptr)   \
    /* 0 rate over time, 1 rate over distance. */             \
    FIELD(int32_t, emissionKind, 0)                           \
    FIELD(float, rate, 0.0f)                                  \
    FIELD(RandomizedFloat, sizeMultiplier, {})                \
    FIELD(RandomizedFloat, lifetimeMultiplier, {})            \
    FIELD(RandomizedFloat, speedMultiplier, {})               \
    FIELD(RandomizedFloat, gravityMultiplier, {})             \
    FIELD(bool, hasSound, false)                              \
    FIELD(orrery::String*, startSoundEvent, nullptr)          \
    FIELD(orrery::String*, stopSoundEvent, nullptr)
    GAME_CONTENT_FIELDS(PlayerEffect, GAME_PLAYER_EFFECT_FIELDS)

    void Construct() { SetContentDefaults(); }
    // State of the running game, kept out of the field list and therefore without a default there.
    bool soundPlaying;
    // Seconds before the entry emits again after it was switched off.
    float restartDelay;

    bool RequirementsMet();
};

class PlayerVisuals : public Singleton<PlayerVisuals>
{
public:
    // In seconds, the unit of PlayerEffect::restartDelay; at 60 frames a second it spans three
    // frames.
    static constexpr float kRestartDelay = 0.05f;

// The default of exitRateRange needs its outer parentheses: the preprocessor does not treat braces
// as grouping, so the comma in {0.0f, 2.0f} would otherwise split it into two macro arguments. An
// empty {} has no comma and can stand bare.
#define GAME_PLAYER_VISUALS_FIELDS(FIELD)                           \
    FIELD(float, emissionScale, 1.0f)                               \
    FIELD(orrery::List<PlayerEffect*>*, effects, nullptr)           \
    FIELD(FenraEngine::ParticleSystem*, landingBurst, nullptr)      \
    FIELD(float, landingBurstRate, 0.0f)                            \
    FIELD(FenraEngine::Transform*, effectRoot, nullptr)             \
    FIELD(FenraEngine::Rigidbody2D*, velocityFollower, nullptr)     \
    FIELD(FenraEngine::GameObject*, trailPrefab, nullptr)           \
    FIELD(int32_t, trailCount, 5)                                   \
    FIELD(FenraEngine::Transform*, trailParent, nullptr)            \
    FIELD(FenraEngine::ParticleSystem*, surfaceParticlesA, nullptr) \
    FIELD(FenraEngine::ParticleSystem*, surfaceParticlesB, nullptr) \
    FIELD(FenraEngine::Transform*, placedEffect, nullptr)           \
    FIELD(FenraEngine::ParticleSystem*, placedParticles, nullptr)   \
    FIELD(MinMaxRange, placedSpeedRange, {})                        \
    FIELD(FenraEngine::Transform*, areaMarker, nullptr)             \
    FIELD(MinMaxRange, areaMarkerScaleRange, {})                    \
    FIELD(FenraEngine::AnimationCurve*, depthCurve, nullptr)        \
    FIELD(FenraEngine::ParticleSystem*, exitParticles, nullptr)     \
    FIELD(float, exitDuration, 2.0f)                                \
    FIELD(MinMaxRange, exitRateRange, (MinMaxRange{0.0f, 2.0f}))    \
    FIELD(FenraEngine::ParticleSystem*, groundParticles, nullptr)
    GAME_CONTENT_FIELDS(PlayerVisuals, GAME_PLAYER_VISUALS_FIELDS)
    orrery::ArrayOf<FenraEngine::TrailRenderer*>* trails;
    float areaMarkerScale;
    float areaBlend;
    float exitTimer;
    bool wasInsideArea;
    PlayerController* player;
    FenraEngine::Transform* playerTransform;
    bool landingFlag;
    bool effectRootMoved;

    void Construct();
    void Start() { Initialise(); }
    void OnEnable() { SubscribeEvents(); }
    void OnDisable() { UnsubscribeEvents(); }
    void Initialise();
    void SubscribeEvents();
    void UnsubscribeEvents();
    void Update();

    // The first pair of sounds when on, the second when off, on the player.
    void PostSoundPair(bool on);
    void PlaceEffect(bool markExit, FenraEngine::Vector3 position, FenraEngine::Vector3 direction, float t);

    // First of the six event handlers. It passes true, so a resumed ride posts the first pair of
    // sounds and leaves the second to other callers.
    void OnRideResumed() { PostSoundPair(true); }
    void OnLandingEvaluated(bool scored);
    void OnTricksEvaluated();
    void OnTimedActionEnded(int32_t kind);
    // The surface arrives as the base Object, so its concrete type has to be established before
    // anything specific to a surface can be read from it.
    void OnMovementEvent(orrery::Object* surface, bool entering, float offset);
    void OnReleaseVector(FenraEngine::Vector3 position);

private:
    // UpdateEffects takes a height factor as its argument, so one value can serve the whole list
    // of effects.
    float HeightFactor();
    void UpdateGlidingRoot();
    void UpdateEffects(float heightFactor);
    void ApplyActiveEffect(PlayerEffect* effect, float t);
    // Counterpart of ApplyActiveEffect: both handle a single entry, but switching off needs no
    // strength t.
    void SwitchOffEffect(PlayerEffect* effect);
    void RecycleTrails();
    void UpdateAreaMarker();
    void UpdateExitSpray();
    void UpdateGroundParticles();
    FenraEngine::GameObject* PlayerObject();
};
}
