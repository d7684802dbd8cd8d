#pragma once

// The riding mode: the rider on the sandboard. Grounded (body kinematic) it
// is moved by script along the support point found by scanning the terrain
// ahead; in the air (body dynamic) physics moves it and the component turns
// it, sets its drag and watches for the landing. It owns the speed model, the
// boost level, the jump and hold actions and the rider's state.

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class CharacterStats;
class PlayerController;
class PolygonMeshObject;
class RunRecord;

class BoardController : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

#define GAME_BOARD_CONTROLLER_FIELDS(FIELD)                                      \
    FIELD(int32_t, maxBoostLevel, 12)                                            \
    FIELD(float, speedCatchUpRate, 10.0f)                                        \
    FIELD(float, boostRiseRate, 100.0f)                                          \
    FIELD(float, boostFallRate, 5.0f)                                            \
    FIELD(MinMaxRange, boostSpeedFractions, (MinMaxRange{0.4f, 1.0f}))           \
    FIELD(MinMaxRange, floorSpeedFractions, (MinMaxRange{0.0f, 0.4f}))           \
    /* The speed floor of the boost level, and the speed target of the boost. */ \
    FIELD(float, floorSpeed, 0.0f)                                               \
    FIELD(float, boostSpeed, 0.0f)                                               \
    FIELD(int32_t, boostLevel, 0)                                                \
    FIELD(float, lineAcceleration, 1.4f)                                         \
    FIELD(RandomizedFloat, stopDeceleration, RandomizedFloat(true, 4.0f, -2.0f)) \
    FIELD(Vector3, standingPushImpulse, (Vector3{20.0f, 5.0f, 0.0f}))            \
    FIELD(float, kickerForwardImpulse, 5.0f)                                     \
    FIELD(float, stopLockTime, 1.5f)                                             \
    FIELD(float, holdLockTime, 0.1f)                                             \
    FIELD(float, lowRotationHeight, 7.0f)                                        \
    FIELD(float, bounceLockTime, 0.2f)                                           \
    FIELD(float, landingGraceTime, 0.08f)                                        \
    FIELD(FenraEngine::AnimationCurve*, autoLevelCurve, nullptr)                 \
    FIELD(float, levelRate, 15.0f)                                               \
    FIELD(MinMaxRange, detachAngleRange, (MinMaxRange{15.0f, 5.0f}))             \
    FIELD(float, groundAlignRate, 20.0f)                                         \
    FIELD(RandomizedFloat, boostEffectScale, RandomizedFloat(true, 0.3f, 0.7f))  \
    /* (start scale, end scale) and (start alpha, end alpha). */                 \
    FIELD(Vector2, boostEffectScales, (Vector2{0.0f, 10.0f}))                    \
    FIELD(Vector2, boostEffectAlphas, (Vector2{1.0f, 0.0f}))                     \
    FIELD(float, boostEffectDuration, 0.3f)                                      \
    FIELD(Vector3, crashImpulseOffset, (Vector3{0.0f, 17.0f, 0.0f}))             \
    FIELD(Vector3, stillCrashImpulse, (Vector3{5.0f, 20.0f, 0.0f}))              \
    FIELD(float, crashSpin, -150.0f)                                             \
    FIELD(float, shortGrindDistance, 4.0f)                                       \
    FIELD(float, grindBoostDistance, 60.0f)                                      \
    FIELD(GrindPoint*, grindPoint, nullptr)                                      \
    /* Wall riding (a null curve reads as 1). */                                 \
    FIELD(Vector2, wallJumpImpulse, (Vector2{5.0f, 10.0f}))                      \
    FIELD(float, wallJumpFullDistance, 15.0f)                                    \
    FIELD(FenraEngine::AnimationCurve*, wallJumpCurve, nullptr)                  \
    FIELD(float, wallRidePush, 37.0f)                                            \
    FIELD(float, wallRidePushDistance, 27.0f)                                    \
    FIELD(float, wallRideFadeDistance, 100.0f)                                   \
    FIELD(FenraEngine::AnimationCurve*, wallRidePushCurve, nullptr)              \
    FIELD(FenraEngine::AnimationCurve*, wallRideFadeCurve, nullptr)              \
    FIELD(float, wallRideMinFallSpeed, -3.0f)                                    \
    FIELD(float, wallRideScoreDistance, 30.0f)                                   \
    FIELD(float, takeoffLockTime, 0.2f)                                          \
    FIELD(float, wallJumpGraceTime, 0.15f)                                       \
    FIELD(MinMaxRange, waterBlendTimeRange, (MinMaxRange{0.5f, 1.0f}))           \
    FIELD(FenraEngine::AnimationCurve*, waterBlendCurve, nullptr)                \
    FIELD(Vector2, areaForce, {})                                                \
    FIELD(float, areaExitDepth, 5.0f)                                            \
    FIELD(ScoreEvent*, wallJumpEvent, nullptr)                                   \
    FIELD(ScoreEvent*, wallRideEvent, nullptr)                                   \
    FIELD(ScoreEvent*, kickerEvent, nullptr)                                     \
    FIELD(ScoreEvent*, grindEvent, nullptr)                                      \
    FIELD(ScoreEvent*, shortGrindEvent, nullptr)                                 \
    FIELD(ScoreEvent*, lowRotationEvent, nullptr)                                \
    FIELD(ScoreEvent*, rotationEvent, nullptr)                                   \
    FIELD(ScoreEvent*, doubleRotationEvent, nullptr)                             \
    FIELD(ScoreEvent*, tripleRotationEvent, nullptr)                             \
    FIELD(ScoreEvent*, quadRotationEvent, nullptr)                               \
    FIELD(float, stuckPushForce, 100.0f)                                         \
    /* A support surface of any kind was found by the last grounded scan. */     \
    FIELD(bool, surfaceFound, false)
    GAME_CONTENT_FIELDS(BoardController, GAME_BOARD_CONTROLLER_FIELDS)
    float speedTarget;
    float speedTargetFraction;
    float boostTimeLeft;
    bool recoveryBoostPending;
    float speed;
    bool skimStarted;
    float landingSpeed;
    float slopeSpeed;
    float actionLockTimer;
    bool onKicker;
    bool doubleJumpUsed;
    Vector3 jumpOffPoint;
    bool actionPending;
    bool jumped;
    float timeSinceJump;
    bool airborneSwitchValue;
    float holdLockTimer;
    int32_t rotationPhase;
    int32_t rotationCount;
    float bounceLockTimer;
    float landingGraceTimer;
    int32_t bounceCount;
    SurfaceHit supportHit;
    SurfaceHit terrainHit;
    SurfaceHit lastTerrainHit;
    float grindDistance;
    float peakHeight;
    float peakDepth;
    float takeoffLockTimer;
    float wallJumpGraceTimer;
    float wallFadeDistance;
    PolygonMeshObject* lastWall;
    Vector3 lastWallPosition;
    bool wallHoldAllowed;
    bool wallScoreGiven;
    float wallRideDistance;
    float wallSlowTime;
    float waterBlendTime;
    Vector3 waterEntryVelocity;
    Vector3 waterEntryPosition;
    float lineHalfWidth;
    float lineBlend;
    bool areaLanding;
    PlayerController* player;
    FenraEngine::Transform* characterRoot;
    FenraEngine::Rigidbody2D* body;
    FenraEngine::Transform* ownTransform;
    bool crashedByTerrain;
    bool touchingWall;
    bool firstRidePending;
    bool wasOnSpecialSurface;
    Vector3 landingPush;
    // The wall-ride object being ridden.
    PolygonMeshObject* currentWall;
    // The board has come to rest after a crash.
    bool resting;

    void Awake();
    void Start();
    void Update();

    void OnPress();
    void OnRelease();
    void UpdateHold(bool held);
    void SetState(int32_t state);
    orrery::Enumerator CreateTimedAction(int32_t targetState, int32_t contactKind, Vector3 impulse);
    void StartTimedAction(int32_t targetState, int32_t contactKind, Vector3 impulse);
    float SetBoostLevel(int32_t level, int32_t amount);
    void AddBoost(int32_t amount);
    void ReduceBoostLevel(int32_t amount);
    Vector3 GetContactPoint();
    // The character's pair: its second value is the body extent below the pivot, doubled.
    Vector2 GetTuningRange();
    void ForgetGrindPoint();
    void ResetJumpTracking();
    void ResetMotion();

    // Surface following.
    void UpdateRiding(float speed, float dt);
    Vector3 ApplySurfaceMotion(SurfaceHit hit, Vector3 position, float step, float halfExtent);
    // Where the rider's point rides over the hit: half the body above it, raised by the surface line's width.
    Vector3 SurfaceGoal(SurfaceHit hit, float halfExtent);
    bool ExceedsDetachAngle(float angle);
    bool IsHeldUnderWater();
    void UpdateDepth();
    void SnapToSurface();

    // Landings, crashes, grinds and rotations.
    void Land();
    bool IsLandingAngleOk(float angle);
    void Crash(bool fatal, bool shake, Vector3 impulse);
    // An impact that pushes the rider (the lemur jumping off it): a fatal one crashes with the push; otherwise
    // the camera shakes when asked, a rider in the air takes the push, and the landing runs.
    void Land(bool fatal, bool shake, Vector3 push);
    void UpdateGrind();
    void CountRotation(float boardAngle);
    void UpdateWallRide();
    PolygonMeshObject* GetWall();
    // Trigger objects met: obstacles, gap bottoms and hazards, while the game is playing; a new contact with
    // an impact-tagged collider also places the impact effect.
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);
    void OnTriggerStay2D(FenraEngine::Collider2D* other);
    void HandleTriggerContact(FenraEngine::GameObject* other);
    // Physical contacts of the rider's body, new and continuing: while the body is dynamic.
    void OnCollisionEnter2D(FenraEngine::Collision2D* collision) { HandleCollisionContact(collision); }
    void OnCollisionStay2D(FenraEngine::Collision2D* collision) { HandleCollisionContact(collision); }
    void HandleCollisionContact(FenraEngine::Collision2D* collision);
    // The bounce, break or deadly hit of an obstacle's effect group (also its own proximity test); none, nothing.
    void HitObstacle(FenraEngine::GameObject* obstacle);

    // The selected character's tuning.
    CharacterStats* GetStats();
    MinMaxRange get_SpeedRange();
    float get_JumpForce();
    float get_DoubleJumpForce();
    bool get_CanDoubleJump();
    float get_FlipSpeed();
    float get_AlignRate();
    float get_AirDrag();
    float get_FlipDrag();
    int32_t get_LandingAngleTolerance();

    void Construct();

private:
    float UpdateSpeed(float speed, float dt);
    // In the air inside a collectible flyer, the body's velocity is pulled toward the flyer's carry velocity (the
    // first vector of its settings).
    void FollowCollectible(float dt);
    void UpdateGrounded(float speed, float dt);
    // Lands, and then rides on at once with the stored speed.
    void UpdateAirborne(float dt);
    // Both hits copied into the player's fields.
    void CopyHitsToPlayer();
    Vector3 GetProbePoint();
    float HalfExtent() { return GetTuningRange().y * 0.5f; }
    bool IsKinematic();
    // A grounded state's body: kinematic and still, so that only the surface following moves it (a kinematic body
    // keeps the velocity it had and would drift on along it through the terrain while the rider stands); a timed
    // action's impulse is left to it.
    void HoldBodyForScript();
    // An air state's body: dynamic, so that physics carries it.
    void ReleaseBody();
    // The rotation whose right axis points along the direction (in the xy plane).
    static FenraEngine::Quaternion RotationAlong(Vector3 direction);
    // Smoothly toward RotationAlong(direction) at the rate, by the frame time.
    void TurnRootToward(Vector3 direction, float rate);
    void PostRiderSwitch(const char* group, const char* value);
    void LeaveWall();
    void PlaceImpactEffect();
    // The game controller's Crashed state, with no page time.
    static void EnterCrashedState();
    static void ShowHudMessage(const char* key);
    static RunRecord* CurrentRun();
};
}
