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
    FenraEngine::Transform* parent;
    // Set: the pieces are made at wake from the prototype (itself piece 0).
    bool createCopies;
    FenraEngine::GameObject* prototype;
    int32_t count;
    // x along the parent's right, y along its up.
    Vector3Range forceBox;
    MinMaxRange torqueRange;
    orrery::ArrayOf<FenraEngine::GameObject*>* pieces;
    orrery::ArrayOf<FenraEngine::Rigidbody2D*>* bodies;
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

    bool grindReactionEnabled;
    bool crashReactionEnabled;
    bool landingReactionEnabled;
    bool rearm;
    float rearmDelay;
    // Circle detection while the player smashes.
    bool proximityWhileSmashing;
    // Added to the radius in circle detection.
    float extraRadius;
    int32_t detectionMode;
    bool armed;
    FenraEngine::Vector2 detectionOffset;
    float radius;
    // Degrees, bounds excluded.
    MinMaxRange angleRange;
    // The sound material; 0 has no impact sound.
    int32_t material;
    orrery::String* labelText;
    StatCounter* grindCounter;
    orrery::ArrayOf<FenraEngine::ParticleSystem*>* grindParticles;
    orrery::ArrayOf<EffectPlayer*>* grindEffects;
    ScoreEvent* crashScoreEvent;
    StatCounter* crashCounter;
    float bounceSpeedMultiplier;
    float bounceExtraSpeed;
    FenraEngine::Vector3 bounceFactors;
    orrery::ArrayOf<FenraEngine::ParticleSystem*>* crashParticles;
    orrery::ArrayOf<EffectPlayer*>* crashEffects;
    ScoreEvent* landingScoreEvent;
    StatCounter* landingCounter;
    orrery::ArrayOf<FenraEngine::ParticleSystem*>* landingParticles;
    orrery::ArrayOf<EffectPlayer*>* landingEffects;
    orrery::ArrayOf<DebrisSet*>* debrisSets;
    orrery::ArrayOf<FenraEngine::Renderer*>* hiddenRenderers;
    orrery::ArrayOf<FenraEngine::GameObject*>* hiddenObjects;
    // Stopped by the landing reaction, played again on reset.
    orrery::ArrayOf<FenraEngine::ParticleSystem*>* stoppedParticles;
    SurfaceParticles* surfaceParticles;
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
