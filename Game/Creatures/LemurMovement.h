#pragma once

// Moves the lemur companion: while it follows it runs after the rider over
// the ground in short fixed-time steps between ground points, at the rider's
// speed plus a catch-up term of the gap; it hops onto surfaces that appear
// under its look-ahead point, jumps onto the rider after staying close behind
// for long enough, copies the rider's seat while riding or hanging and jumps
// back down on request. Every jump is one hop coroutine along one curve.

#include <cstdint>

#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurFieldHeadings.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PlayerController;

class LemurMovement : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using BoostEvent = FenraEngine::Events::FenraAction<int32_t>;

    // The character's seat of the lemur.
    static constexpr int32_t kSeatAttachPoint = 2;
    static constexpr float kScanHeight = 20.0f;
    static constexpr float kLimitedScan = 100.0f;
    static constexpr float kStandingHeight = 5.0f;
    static constexpr float kHighHopDrop = 5.0f;

#define GAME_LEMUR_MOVEMENT_FIELDS(FIELD)                                                                                           \
    FIELD(Lemur*, lemur, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kComponents>)                                       \
    FIELD(LemurVisuals*, visuals, nullptr)                                                                                          \
    /* x: margin added in view tests; y: the lemur's height. */                                                                     \
    FIELD(Vector2, size, {}, orrery::kFieldPublic, kHeader<lemur_headings::kSize>)                                                  \
    FIELD(float, rideSpeed, 24.0f, orrery::kFieldPublic, kHeader<lemur_headings::kSpeed>)                                           \
    FIELD(float, speedResponse, 6.0f)                                                                                               \
    FIELD(MinMaxRange, catchUpBand, (MinMaxRange(1.0f, 10.0f)))                                                                     \
    FIELD(MinMaxRange, catchUpBandAlt, (MinMaxRange(-10.0f, 0.0f)))                                                                 \
    FIELD(float, slowDownSpeed, 15.0f)                                                                                              \
    FIELD(float, minRunSpeed, 4.0f)                                                                                                 \
    FIELD(float, behindViewFactor, 4.0f)                                                                                            \
    FIELD(float, fallbackDistance, 4.0f, orrery::kFieldPublic, kHeader<lemur_headings::kFallback>)                                  \
    FIELD(float, fallbackTime, 1.0f)                                                                                                \
    FIELD(float, holdGap, 1.0f)                                                                                                     \
    FIELD(float, holdGapAlt, -10.0f)                                                                                                \
    /* Offsets (lemur minus player). */                                                                                             \
    FIELD(FloatQuad, jumpZone, (FloatQuad(-2.5f, -3.0f, 0.0f, 3.0f)), orrery::kFieldPublic, kHeader<lemur_headings::kJumpToPlayer>) \
    FIELD(FloatQuad, nearZone, (FloatQuad(-8.0f, -6.0f, 0.0f, 6.0f)))                                                               \
    FIELD(float, lookAheadFrames, 30.0f, orrery::kFieldPublic, kHeader<lemur_headings::kJump>)                                      \
    FIELD(float, hopHeight, 2.0f)                                                                                                   \
    FIELD(float, highHopHeight, 5.0f)                                                                                               \
    FIELD(float, hopSpeedFactor, 1.1f)                                                                                              \
    FIELD(float, highHopTimeFactor, 0.3f)                                                                                           \
    FIELD(MinMaxRange, hopDuration, (MinMaxRange(1.0f, 3.0f)))                                                                      \
    FIELD(FenraEngine::AnimationCurve*, hopBlend, nullptr)                                                                          \
    FIELD(float, stepTime, 0.1f, orrery::kFieldPublic, kHeader<lemur_headings::kTerrain>)
    GAME_CONTENT_FIELDS(LemurMovement, GAME_LEMUR_MOVEMENT_FIELDS)

    float speed;
    // Player x minus lemur x.
    float gap;
    Vector3 offset;
    float fallbackGap;
    float fallbackTimer;
    bool fallbackActive;
    bool near;
    Vector3 hopStart;
    bool capturePending;
    bool hopping;
    float jumpHoldTimer;
    float jumpCooldown;
    SurfaceHit groundHit;
    SurfaceHit lookAheadHit;
    Vector3 stepStart;
    Vector3 stepTarget;
    float stepT;
    FenraEngine::Transform* attachPoint;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Transform* playerTransform;
    PlayerController* player;
    CameraController* cameraController;
    BoostEvent* fallbackHandler;

    void Awake();
    void OnEnable();
    void OnDisable();
    void ResetSteps();
    void SnapToGround();
    void Update();
    void LateUpdate();
    void OnStateChanged(LemurState newState, LemurState oldState);
    void OnFallback(int32_t level);
    void StartFallback(int32_t level);
    void JumpToPlayer();
    void JumpDown();
    orrery::Enumerator Hop(SurfaceHit hit, bool arc, FenraEngine::Transform* target, LemurState endState,
                           bool startFromCurrent, Vector3 endDirection, float height, float timeFactor);
    Vector3 MoveAlongCurve(bool arc, Vector3 a, Vector3 b, float height, float t, Vector3 takeOff, Vector3 landing);
    float CatchUp(float currentGap);
    void StepAlongGround();
    Vector3 FindNextGroundPoint();
    void PlanLookAhead();
    Vector3 GetFeet();

    void Construct();

private:
    LemurLevel* Level();
    float LookAheadDistance() { return speed * lookAheadFrames / 30.0f; }
    Vector3 Up();
    Vector3 Right();
    // The current character's seat, or null.
    static FenraEngine::Transform* FindSeat();
    static bool IsAlternateCharacter();
    // The end of a hop onto the target: its position lifted along its up vector by half the height.
    Vector3 SeatPoint(FenraEngine::Transform* target);
};
}
