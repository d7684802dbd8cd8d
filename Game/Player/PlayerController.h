#pragma once

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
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

    int32_t mode;
    int32_t state;
    int32_t contactKind;
    int32_t surfaceKind;
    bool invincible;
    BoardController* board;
    WingsuitController* wingsuit;
    bool wallRideAlwaysOn;
    float chargeOnLevel;
    MinMaxRange chargeOffRange;
    float pulseMargin;
    FenraEngine::Color chargeIndicatorColor;
    FenraEngine::Color rescueIndicatorColor;
    float indicatorLevel;
    float pulsePeriod;
    bool dropBoardOnDeploy;
    bool wingsuitUnlocked;
    bool wingsuitCharged;
    bool deployScoreSuppressed;
    float pulseTime;
    bool deployScored;
    TintLayer* chargeIndicator;
    TintLayer* rescueIndicator;
    Vector3 velocity;
    float speed;
    float speedFraction;
    bool effectGrowOnly;
    bool drawSurfaceScans;
    MinMaxRange boomIntensityRange;
    FenraEngine::Color glowColor;
    float boomIntensity;
    bool glowVisible;
    float boomTimeLeft;
    float jitterAmplitude;
    float jitterInterval;
    float jitterSpeed;
    float jitterTimer;
    float jitter;
    float jitterTarget;
    CollectibleFlyer* lastCollectible;
    float collectibleFollowRate;
    Vector3 position;
    Vector3 previousPosition;
    SurfaceHit terrainHit;
    SurfaceHit supportHit;
    bool overGap;
    // The lemur companion never jumps onto the rider while it is set.
    uint8_t companionBlocked;
    bool gapCleared;
    bool gapEntered;
    float heightAboveGround;
    // Added to the height in the camera's field-of-view term.
    float fieldOfViewHeightBias;
    float boardAngle;
    int32_t accelSampleCount;
    float accelAverage;
    float accelSmoothed;
    orrery::ArrayOf<float>* accelSamples;
    int32_t accelWindow;
    float verticalAccel;
    float lastVerticalSpeed;
    float accelSmoothing;
    Vector3 lastValidVelocity;
    FenraEngine::AnimationCurve* rescueEase;
    bool respawning;
    bool specialLookShown;
    FenraEngine::Object* heldItem;
    FenraEngine::GameObject* characterObject;
    BreakableObstacle* crashObject;
    bool extraObjectShown;
    FenraEngine::GameObject* extraObject;
    BreakableObstacle* rescueProp;
    bool rescuePropBroken;
    bool wallJumped;
    ScoreEvent* gapClearedEvent;
    ScoreEvent* wingsuitDeployEvent;
    // The collider of probeLayers at the player's position, else null.
    FenraEngine::Collider2D* groundHit;
    FenraEngine::LayerMask probeLayers;
    float probeDistance;
    float probeBlendSpeed;
    float probeBlend;
    EffectPlayer* switchEffect;
    BreakableObstacle* boardBreakable;
    // The board the rider stands on: hidden while its breakable copy is broken off, shown once the rider rides on.
    FenraEngine::Renderer* boardRenderer;
    MeshSprite* glowSprite;
    FenraEngine::Transform* glowTransform;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Transform* characterRoot;
    FenraEngine::Object* popupAnchor;
    FenraEngine::Material* trailMaterial;
    FenraEngine::Behaviour* characterCollider;
    FenraEngine::Rigidbody2D* body;
    float surfaceY;
    float areaDepth;
    float areaHeight;
    ScoreEvent* areaDiveEvent;
    float areaDiveDepth;
    bool areaDiveScored;
    bool playIntroFromCurves;
    Vector3 introLaunchVelocity;
    float introPressDelay;
    float introHoldTime;
    FenraEngine::AnimationCurve* introCurveX;
    FenraEngine::AnimationCurve* introCurveY;
    Vector3 introStart;
    Vector3 introEnd;
    int32_t introGizmoSteps;
    bool recordingIntro;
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
