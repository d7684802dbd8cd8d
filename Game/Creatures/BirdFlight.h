#pragma once

// A bird that sits on a perch, a rail or the ground ahead of the rider, takes
// off when the rider comes close, follows the rider for a while around its
// follow point, skims over low ground and finally flies off and switches
// itself off. Pooled: created once, activated and recycled many times.

#include <cstdint>

#include "Game/Creatures/BirdType.h"
#include "Game/Creatures/MeshPalette.h"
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
    bool playing;
    int32_t mode;
    float rate;
    // Of the size, lifetime, speed and gravity bands.
    float factor;
    float sizeMultiplier;
    float lifetimeMultiplier;
    float speedMultiplier;
    float gravityMultiplier;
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

    BirdType* type;
    BirdPalette* palette;
    orrery::List<BirdType*>* types;
    BirdState state;
    FenraEngine::Vector3 perchOffset;
    float takeOffTime;
    StatCounter* scaredCounter;
    float followTime;
    float followDuration;
    float graceTime;
    float graceDuration;
    float wobblePhase;
    float wobbleY;
    float wobbleX;
    float leaveTime;
    float leaveDuration;
    FenraEngine::Vector3 targetOffset;
    FenraEngine::Vector3 followOffset;
    bool useFixedOffset;
    FenraEngine::Vector3 fixedOffset;
    SurfaceHit groundHit;
    float turnFactor;
    float speed;
    // Divides the height above the surface in the target-height blend.
    float heightScale;
    FenraEngine::Transform* surfaceMarker;
    BirdSpray spray;
    FenraEngine::TrailRenderer* trail;
    float trailWidthNow;
    AnimatedLine* line;
    // Perched, before scale.
    float lineWidth;
    FenraEngine::Animator* animator;
    float smoothedClimb;
    BirdWakeMode wakeMode;
    FenraEngine::Transform* body;
    FenraEngine::Transform* model;
    FenraEngine::Transform* mirroredModel;
    MeshPalette* meshPalette;
    float flyingLineWidth;
    float scale;
    FenraEngine::Vector3 scaleVector;
    FenraEngine::Vector3 position;
    FenraEngine::Vector3 lastPosition;
    FenraEngine::Vector3 frameMotion;
    ParticleAnchor* followSpot;
    int32_t frameCounter;
    // Also the period, in frames, of the ground refresh.
    int32_t id;
    FenraEngine::Transform* perchAnchor;
    FenraEngine::Vector3 perchAnchorLocal;
    RailItem* railItem;
    float probeChance;
    RotatorGroup* rotators;
    RandomTrigger* trigger;
    PlayerController* player;
    FenraEngine::Transform* playerTransform;
    FenraEngine::Transform* cachedTransform;
    BirdPerch* perch;
    bool enabledOnce;
    bool randomizeOnEnable;
    bool settleOnEnable;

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
