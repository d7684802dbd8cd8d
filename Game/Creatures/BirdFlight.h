#pragma once

// A bird that sits on a perch, a rail or the ground ahead of the rider, takes
// off when the rider comes close, follows the rider for a while around its
// follow point, skims over low ground and finally flies off and switches
// itself off. Pooled: created once, activated and recycled many times.

#include <cstdint>

#include "Game/Creatures/BirdType.h"
#include "Game/Creatures/MeshPalette.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Animation/Animator.h"

namespace Game
{
class AnimatedLine;
class BirdPerch;
class ParticleAnchor;
class PlayerController;
class RailItem;
class RandomTrigger;
class RotatorGroup;
class StatCounter;

enum class BirdState : int32_t
{
    Inactive = 0,
    Perched = 1,
    TakingOff = 2,
    Following = 3,
    Leaving = 4
};

// Radius: the player within wakeDistance; PlayerPassed: the player's x beyond
// the bird's x minus wakeDistance; other values never wake the bird.
enum class BirdWakeMode : int32_t
{
    Radius = 0,
    PlayerPassed = 1
};

// What the spray particles are given: whether they play, and this frame's
// emission and start multipliers.
struct BirdSpray
{
#define GAME_BIRD_SPRAY_FIELDS(FIELD)                     \
    FIELD(bool, playing, false)                           \
    FIELD(int32_t, mode, 0)                               \
    FIELD(float, rate, 0.0f)                              \
    /* Of the size, lifetime, speed and gravity bands. */ \
    FIELD(float, factor, 0.0f)                            \
    FIELD(float, sizeMultiplier, 0.0f)                    \
    FIELD(float, lifetimeMultiplier, 0.0f)                \
    FIELD(float, speedMultiplier, 0.0f)                   \
    FIELD(float, gravityMultiplier, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(BirdSpray, GAME_BIRD_SPRAY_FIELDS)
};

class BirdFlight : public ResettableBehaviour
{
public:
    struct Statics
    {
        int32_t nextId;
        // Half size of the square around a following bird inside which pickups are pulled to the player.
        float catchSize;
    };
    static Statics& GetStatics();

#define GAME_BIRD_FLIGHT_FIELDS(FIELD)                                     \
    FIELD(BirdType*, type, nullptr)                                        \
    FIELD(BirdPalette*, palette, nullptr)                                  \
    FIELD(orrery::List<BirdType*>*, types, nullptr)                        \
    FIELD(BirdState, state, BirdState::Perched)                            \
    FIELD(FenraEngine::Vector3, perchOffset, Vector3(0.0f, -0.15f, 0.0f))  \
    FIELD(float, takeOffTime, 0.0f)                                        \
    FIELD(StatCounter*, scaredCounter, nullptr)                            \
    FIELD(float, followTime, 0.0f)                                         \
    FIELD(float, followDuration, 0.0f)                                     \
    FIELD(float, graceTime, 0.0f)                                          \
    FIELD(float, graceDuration, 0.0f)                                      \
    FIELD(float, wobblePhase, 0.0f)                                        \
    FIELD(float, wobbleY, 0.0f)                                            \
    FIELD(float, wobbleX, 0.0f)                                            \
    FIELD(float, leaveTime, 0.0f)                                          \
    FIELD(float, leaveDuration, 0.0f)                                      \
    FIELD(FenraEngine::Vector3, targetOffset, Vector3(0.0f, 0.0f, -1.0f))  \
    FIELD(FenraEngine::Vector3, followOffset, {})                          \
    FIELD(bool, useFixedOffset, false)                                     \
    FIELD(FenraEngine::Vector3, fixedOffset, {})                           \
    FIELD(float, turnFactor, 1.0f)                                         \
    FIELD(float, speed, 0.0f)                                              \
    /* Divides the height above the surface in the target-height blend. */ \
    FIELD(float, heightScale, 5.0f)                                        \
    FIELD(FenraEngine::Transform*, surfaceMarker, nullptr)                 \
    FIELD(FenraEngine::TrailRenderer*, trail, nullptr)                     \
    FIELD(float, trailWidthNow, 0.0f)                                      \
    FIELD(AnimatedLine*, line, nullptr)                                    \
    /* Perched, before scale. */                                           \
    FIELD(float, lineWidth, 2.0f)                                          \
    FIELD(FenraEngine::Animator*, animator, nullptr)                       \
    FIELD(float, smoothedClimb, 0.0f)                                      \
    FIELD(BirdWakeMode, wakeMode, {})                                      \
    FIELD(FenraEngine::Transform*, body, nullptr)                          \
    FIELD(FenraEngine::Transform*, model, nullptr)                         \
    FIELD(FenraEngine::Transform*, mirroredModel, nullptr)                 \
    FIELD(MeshPalette*, meshPalette, nullptr)                              \
    FIELD(float, flyingLineWidth, 0.0f)                                    \
    FIELD(float, scale, 0.0f)                                              \
    FIELD(FenraEngine::Vector3, scaleVector, {})                           \
    FIELD(FenraEngine::Vector3, position, {})                              \
    FIELD(FenraEngine::Vector3, lastPosition, {})                          \
    FIELD(FenraEngine::Vector3, frameMotion, {})                           \
    FIELD(ParticleAnchor*, followSpot, nullptr)                            \
    FIELD(int32_t, frameCounter, 0)                                        \
    /* Also the period, in frames, of the ground refresh. */               \
    FIELD(int32_t, id, 1)                                                  \
    FIELD(FenraEngine::Transform*, perchAnchor, nullptr)                   \
    FIELD(FenraEngine::Vector3, perchAnchorLocal, {})                      \
    FIELD(RailItem*, railItem, nullptr)                                    \
    FIELD(float, probeChance, 0.7f)                                        \
    FIELD(RotatorGroup*, rotators, nullptr)                                \
    FIELD(bool, randomizeOnEnable, true)                                   \
    FIELD(bool, settleOnEnable, true)
    GAME_CONTENT_FIELDS(BirdFlight, GAME_BIRD_FLIGHT_FIELDS)
    SurfaceHit groundHit;
    BirdSpray spray;
    RandomTrigger* trigger;
    PlayerController* player;
    FenraEngine::Transform* playerTransform;
    FenraEngine::Transform* cachedTransform;
    BirdPerch* perch;
    bool enabledOnce;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update() { UpdateFlight(); }
    void Settle();
    void ClaimFollowSpot();
    void PickType();
    void Randomize();
    void CacheReferences();
    void UpdateFlight();
    FenraEngine::Vector3 GetTargetPosition();
    float ComputeSpeed(bool useFraction, float fraction);
    void UpdateAnimator();
    void SetState(BirdState newState);
    void UpdateSpray();
    void ResetTimers();
    void OnDrawGizmos();
    void Construct();

private:
    FenraEngine::Vector3 SeatOn(FenraEngine::Vector3 point, FenraEngine::Vector3 up);
    // The wing line's length (its "width" in the bird's own fields).
    void SetLineLength(float length);
    // Idle rotators run only while perched.
    void SetRotatorsRunning(bool running);
    float ComputeSpeedTowards(FenraEngine::Vector3 target, bool useFraction, float fraction);
    void FlightStep();
};
}
