#pragma once

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/World/SurfaceHit.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class BoardController;
class BreakableObstacle;
class CharacterStats;
class CollectibleFlyer;
class EffectPlayer;
class MeshSprite;
class TintLayer;
class WingsuitController;

// The rider of the run: it measures the rider every frame (position,
// velocity, the surface under it, the ground contact and gaps), forwards
// the input entry points to the active movement mode and raises the player
// events.
class PlayerController : public Singleton<PlayerController>
{
public:
    using Vector3 = FenraEngine::Vector3;
    using IntEvent = FenraEngine::Events::FenraAction<int32_t>;
    using PlainEvent = FenraEngine::Events::FenraAction<>;
    using BoolEvent = FenraEngine::Events::FenraAction<bool>;
    // The wall-ride object (or none), entering (true) or leaving, and a blend time.
    using MovementEvent = FenraEngine::Events::FenraAction<orrery::Object*, bool, float>;
    using VectorEvent = FenraEngine::Events::FenraAction<Vector3>;
    using LandingHandler = BoolEvent;

    // Class-wide events: listeners run in the order added; raising without one does nothing.
    struct Statics
    {
        BoolEvent* onLandingEvaluated;
        PlainEvent* onRideResumed;
        PlainEvent* onContactChanged;
        IntEvent* onTimedActionEnded;
        PlainEvent* onTricksEvaluated;
        IntEvent* onBoostLevelChanged;
        MovementEvent* onMovementEvent;
        VectorEvent* onReleaseVector;
    };

    // Movement modes.
    static constexpr int32_t kRiding = 0;
    static constexpr int32_t kWingsuit = 1;
    // The tint slots of the charge indicator (the player) and the rescue indicator (the character root).
    static constexpr int32_t kChargeIndicatorSlot = 4;
    static constexpr int32_t kRescueIndicatorSlot = 5;
    // Acceleration samples: a window of six in an array of seven (entry 0 unused), averaged within +-40 over 80.
    static constexpr int32_t kAccelSampleSlots = 7;
    static constexpr float kAccelLimit = 40.0f;
    static constexpr float kInheritedBoardVelocity = 0.7f;
    static constexpr float kTrailResetPosition = -1000.0f;

#define GAME_PLAYER_CONTROLLER_FIELDS(FIELD)                                                                           \
    /* The lemur companion never jumps onto the rider while it is set. */                                              \
    FIELD(uint8_t, companionBlocked, 0)                                                                                \
    FIELD(int32_t, mode, 0)                                                                                            \
    FIELD(int32_t, state, 0)                                                                                           \
    FIELD(int32_t, contactKind, 0)                                                                                     \
    FIELD(int32_t, surfaceKind, 0)                                                                                     \
    FIELD(bool, invincible, false)                                                                                     \
    FIELD(BoardController*, board, nullptr)                                                                            \
    FIELD(WingsuitController*, wingsuit, nullptr)                                                                      \
    FIELD(bool, wallRideAlwaysOn, false)                                                                               \
    FIELD(float, chargeOnLevel, 0.8f)                                                                                  \
    FIELD(MinMaxRange, chargeOffRange, (MinMaxRange(0.5f, 0.05f)))                                                     \
    FIELD(float, pulseMargin, 0.1f)                                                                                    \
    FIELD(FenraEngine::Color, chargeIndicatorColor, {})                                                                \
    FIELD(FenraEngine::Color, rescueIndicatorColor, {})                                                                \
    FIELD(float, indicatorLevel, 1.0f)                                                                                 \
    FIELD(float, pulsePeriod, 0.5f)                                                                                    \
    FIELD(bool, dropBoardOnDeploy, true)                                                                               \
    FIELD(bool, wingsuitUnlocked, false)                                                                               \
    FIELD(bool, wingsuitCharged, false)                                                                                \
    FIELD(bool, deployScoreSuppressed, false)                                                                          \
    FIELD(float, pulseTime, 1.0f)                                                                                      \
    FIELD(bool, deployScored, false)                                                                                   \
    FIELD(float, speed, 0.0f)                                                                                          \
    FIELD(bool, effectGrowOnly, false)                                                                                 \
    FIELD(bool, drawSurfaceScans, false)                                                                               \
    FIELD(MinMaxRange, boomIntensityRange, (MinMaxRange(0.5f, 0.8f)))                                                  \
    FIELD(FenraEngine::Color, glowColor, (FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))                                 \
    FIELD(float, boomIntensity, 0.0f)                                                                                  \
    FIELD(bool, glowVisible, false)                                                                                    \
    FIELD(float, boomTimeLeft, 0.0f)                                                                                   \
    FIELD(float, jitterAmplitude, 0.15f)                                                                               \
    FIELD(float, jitterInterval, 0.02f)                                                                                \
    FIELD(float, jitterSpeed, 100.0f)                                                                                  \
    FIELD(float, jitterTimer, 0.0f)                                                                                    \
    FIELD(float, jitter, 0.0f)                                                                                         \
    FIELD(float, jitterTarget, 0.0f)                                                                                   \
    FIELD(float, collectibleFollowRate, 10.0f)                                                                         \
    FIELD(bool, overGap, false)                                                                                        \
    FIELD(float, heightAboveGround, 0.0f)                                                                              \
    /* Added to the height in the camera's field-of-view term. */                                                      \
    FIELD(float, fieldOfViewHeightBias, 0.0f)                                                                          \
    FIELD(float, boardAngle, 0.0f)                                                                                     \
    FIELD(orrery::ArrayOf<float>*, accelSamples, orrery::ArrayOf<float>::New(kAccelSampleSlots))                       \
    FIELD(int32_t, accelWindow, kAccelSampleSlots - 1)                                                                 \
    FIELD(float, accelSmoothing, 8.0f)                                                                                 \
    FIELD(FenraEngine::AnimationCurve*, rescueEase, nullptr)                                                           \
    FIELD(FenraEngine::Object*, heldItem, nullptr)                                                                     \
    FIELD(FenraEngine::GameObject*, characterObject, nullptr)                                                          \
    FIELD(BreakableObstacle*, crashObject, nullptr)                                                                    \
    FIELD(FenraEngine::GameObject*, extraObject, nullptr)                                                              \
    FIELD(BreakableObstacle*, rescueProp, nullptr)                                                                     \
    FIELD(bool, wallJumped, false)                                                                                     \
    FIELD(ScoreEvent*, gapClearedEvent, nullptr)                                                                       \
    FIELD(ScoreEvent*, wingsuitDeployEvent, nullptr)                                                                   \
    FIELD(FenraEngine::LayerMask, probeLayers, {})                                                                     \
    FIELD(float, probeDistance, 5.0f)                                                                                  \
    FIELD(float, probeBlendSpeed, 10.0f)                                                                               \
    FIELD(EffectPlayer*, switchEffect, nullptr)                                                                        \
    FIELD(BreakableObstacle*, boardBreakable, nullptr)                                                                 \
    /* The board the rider stands on: hidden while its breakable copy is broken off, shown once the rider rides on. */ \
    FIELD(FenraEngine::Renderer*, boardRenderer, nullptr)                                                              \
    FIELD(MeshSprite*, glowSprite, nullptr)                                                                            \
    FIELD(FenraEngine::Transform*, glowTransform, nullptr)                                                             \
    FIELD(FenraEngine::Transform*, characterRoot, nullptr)                                                             \
    FIELD(FenraEngine::Object*, popupAnchor, nullptr)                                                                  \
    FIELD(FenraEngine::Material*, trailMaterial, nullptr)                                                              \
    FIELD(FenraEngine::Behaviour*, characterCollider, nullptr)                                                         \
    FIELD(ScoreEvent*, areaDiveEvent, nullptr)                                                                         \
    FIELD(float, areaDiveDepth, 3.0f)                                                                                  \
    FIELD(bool, playIntroFromCurves, true)                                                                             \
    FIELD(Vector3, introLaunchVelocity, (Vector3(20.0f, 10.0f, 0.0f)))                                                 \
    FIELD(float, introPressDelay, 1.12f)                                                                               \
    FIELD(float, introHoldTime, 0.6f)                                                                                  \
    FIELD(FenraEngine::AnimationCurve*, introCurveX, nullptr)                                                          \
    FIELD(FenraEngine::AnimationCurve*, introCurveY, nullptr)                                                          \
    FIELD(Vector3, introStart, (Vector3(-20.0f, 35.0f, 0.0f)))                                                         \
    FIELD(Vector3, introEnd, (Vector3(0.0f, 3.0f, 0.0f)))                                                              \
    FIELD(int32_t, introGizmoSteps, 20)                                                                                \
    FIELD(bool, recordingIntro, false)
    GAME_CONTENT_FIELDS(PlayerController, GAME_PLAYER_CONTROLLER_FIELDS)
    TintLayer* chargeIndicator;
    TintLayer* rescueIndicator;
    Vector3 velocity;
    float speedFraction;
    CollectibleFlyer* lastCollectible;
    Vector3 position;
    Vector3 previousPosition;
    SurfaceHit terrainHit;
    SurfaceHit supportHit;
    bool gapCleared;
    bool gapEntered;
    int32_t accelSampleCount;
    float accelAverage;
    float accelSmoothed;
    float verticalAccel;
    float lastVerticalSpeed;
    Vector3 lastValidVelocity;
    bool respawning;
    bool specialLookShown;
    bool extraObjectShown;
    bool rescuePropBroken;
    // The collider of probeLayers at the player's position, else null.
    FenraEngine::Collider2D* groundHit;
    float probeBlend;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Rigidbody2D* body;
    float surfaceY;
    float areaDepth;
    float areaHeight;
    bool areaDiveScored;
    orrery::List<Vector3>* introSamples;
    bool introRunning;
    // The first sound pairs posted.
    int32_t soundPairsPosted;
    int32_t splashes;
    Vector3 lastSplash;

    // The target and the count of the rescues started.
    FenraEngine::Vector3 respawnPoint;
    int32_t respawns;
    // The two second chances of a crash; the crash panel clears the one it uses.
    bool groundReviveAvailable;
    bool gapReviveAvailable;

    static Statics& GetPlayerStatics() { return StaticsOf<Statics>(orrery::ClassOf<PlayerController>()); }
    static void add_onLandingEvaluated(BoolEvent* handler);
    static void remove_onLandingEvaluated(BoolEvent* handler);
    static void add_onRideResumed(PlainEvent* handler);
    static void remove_onRideResumed(PlainEvent* handler);
    static void add_onContactChanged(PlainEvent* handler);
    static void remove_onContactChanged(PlainEvent* handler);
    static void add_onTimedActionEnded(IntEvent* handler);
    static void remove_onTimedActionEnded(IntEvent* handler);
    static void add_onTricksEvaluated(PlainEvent* handler);
    static void remove_onTricksEvaluated(PlainEvent* handler);
    static void add_onBoostLevelChanged(IntEvent* handler);
    static void remove_onBoostLevelChanged(IntEvent* handler);
    static void add_onMovementEvent(MovementEvent* handler);
    static void remove_onMovementEvent(MovementEvent* handler);
    static void add_onReleaseVector(VectorEvent* handler);
    static void remove_onReleaseVector(VectorEvent* handler);
    static void RaiseLandingEvaluated(bool good);
    // The smash flag: while set the board smashes obstacles that offer the landing reaction.
    bool IsSmashing() const { return glowVisible || invincible; }
    void RaiseRideResumed();
    void RaiseContactChanged();
    void RaiseTimedActionEnded(int32_t contact);
    void RaiseTricksEvaluated();
    void RaiseBoostLevelChanged(int32_t levels);
    void RaiseMovementEvent(orrery::Object* wall, bool entering, float blendTime);
    void RaiseReleaseVector(Vector3 wallPosition);

    void Start();
    void Update();
    // The motion step: position, velocity, speed and the speed fractions.
    void LateUpdate();
    void FixedUpdate();
    // Entering and leaving a collectible flyer.
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);
    void OnTriggerExit2D(FenraEngine::Collider2D* other);

    // Input entry points, forwarded to the active movement mode (none for another mode).
    void OnPress();
    void OnRelease();
    void UpdateHold(bool held);

    Vector3 get_Velocity() { return velocity; }
    void SetVelocity(Vector3 value) { velocity = value; }
    MinMaxRange GetSpeedRange();
    bool IsWallRideEnabled();
    // The boom glow for the strength (0..1): its time from the character's range, its intensity from boomIntensityRange.
    void StartBoom(float strength);
    void SetBoom(float intensity, float duration)
    {
        boomIntensity = intensity;
        boomTimeLeft = duration;
    }
    // chargeOffRange by the player's progress: chargeLevel over chargeLevelMax.
    float GetChargeOffLevel();
    // The wingsuit's charge left for the HUD: 1 at the charge-on fill, 0 at the off level.
    float GetWingsuitCharge();
    MinMaxRange GetBoomDurationRange();
    Vector3 GetBoomPosition();
    Vector3 GetBoomScale();
    Vector3 GetBoomGlidePosition();
    Vector3 GetBoomGlideScale();
    // Breaks the board off at the character root (offset), with the launch velocity, plus 0.7 of the rider's when inherit.
    // The rider loses its board: boardRenderer hides until ShowBoard.
    void BreakOffBoard(bool inherit, Vector3 launchVelocity, float spin, Vector3 offset);
    // The rider has a board again (it rides on from a stop, or closes the wingsuit).
    void ShowBoard();
    // The player visuals' first sound pair: the riding loops start as the rider leaves a stop.
    void PostFirstSoundPair();

    // Where the rider is and how it touches the ground.
    void UpdateGroundProbe();
    void UpdateGapTracking();
    int32_t UpdateSurfaceKind();
    int32_t UpdateGroundContact();
    // The visuals' splash effect at (x, height) along world up, with strength speedFraction.
    void PlaySplash(float x, float height);

    // The game-mode looks: the special character object in place of the
    // characters' renderers and the extra object, each when the player data
    // and the mode of kind 0 allow it and `enabled` is set.
    void ApplyLookOptions(bool enabled);
    // The normal look: no character object, every character drawn, no extra object.
    void HideAll();
    void ResetTrailMaterial();
    // The switch effect scaled and faded over the duration; a shrinking one is skipped while effectGrowOnly is set.
    void PlaySwitchEffect(float startScale, float endScale, float startAlpha, float endAlpha, float duration);
    // Opens the wingsuit, or closes it while the rider moves right; nothing while time stands still.
    void ToggleWingsuit();
    void StartModeSwitch(int32_t target);
    // Movement mode 0 riding, 1 wingsuit; the caller starts the routine on the player.
    orrery::Enumerator MakeModeSwitchRoutine(int32_t target);
    // Steps of the frame: the boom glow, and the wingsuit charge with its indicator.
    void UpdateBoomGlow();
    void UpdateWingsuitCharge();
    // The rider glows with a boost or holds a boost level: the wall-ride surfaces show themselves then.
    bool IsBoostReady();
    // The chasm rescue: toward a point just past the gap under the rider.
    void RescueFromGap();
    // Lifts the rider out and carries it along a curved flight to the target;
    // nothing while a rescue runs. The caller need not start anything.
    void StartRespawn(FenraEngine::Vector3 target);
    orrery::Enumerator MakeRescueRoutine(FenraEngine::Vector3 target);
    // The flight tween's update (eased progress 0..1) and completion.
    void OnRescueProgress(float progress);
    void OnRescueComplete();
    // A second chance taken: the rider respawns where it stands.
    void Revive() { StartRespawn(get_transform()->get_position()); }
    // The owner's claim of the slot at index: the slot when the owner holds it
    // already; else, after releasing every slot the owner holds, the slot when
    // it is free. Null, with a warning naming both, when another object holds
    // it or the index is out of range.
    // The run intro flight (or, without playIntroFromCurves, its recording); the game controller starts it.
    orrery::Enumerator MakeIntroRoutine();
    // The intro point for a curve time: introStart to introEnd by the two curves, at the player's z.
    Vector3 GetIntroPoint(float time);
    void DrawIntroGizmos();
    void Construct();

private:
    // The recorded intro samples, one key every eighth, as the two intro curves.
    void BuildIntroCurves(float duration);
    void SetLooks(bool special, bool extra);
    void UpdateBoardAngle();
    // The selected character's stats; none without a character set.
    static CharacterStats* CurrentStatsOrNull();
    static CharacterStats* CurrentStats();
};

}
