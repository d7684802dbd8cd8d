#pragma once

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/Singleton.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class BoardController;
class EffectPlayer;
class MeshSprite;
class TintLayer;
class WingsuitController;

// One of the player's effect lights: whoever owns it sets its colour and intensity.
class EffectSlot : public orrery::Object
{
public:
    FenraEngine::GameObject* owner;
    FenraEngine::Color color;
    float intensity;

    // Owner none, colour black, intensity 0.
    void Release();
};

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
    // The wall-ride object or none, entering or leaving, the offset.
    using MovementEvent = FenraEngine::Events::FenraAction<FenraEngine::Object*, bool, float>;
    using LandingHandler = FenraEngine::Events::FenraAction<bool>;

    // Class-wide events: listeners run in the order added.
    struct Statics
    {
        PlainEvent* onRideResumed;
        PlainEvent* onContactChanged;
        IntEvent* onTimedActionEnded;
        IntEvent* onBoostLevelChanged;
        MovementEvent* onMovementEvent;
        LandingHandler* onLandingEvaluated;
    };

    int32_t mode;
    int32_t contactKind;
    bool invincible;
    bool wallRideAlwaysOn;
    Vector3 velocity;
    float speedFraction;
    bool drawSurfaceScans;
    float collectibleFollowRate;
    Vector3 position;
    Vector3 previousPosition;
    SurfaceHit terrainHit;
    SurfaceHit supportHit;
    bool gapCleared;
    bool gapEntered;
    ScoreEvent* gapClearedEvent;
    // The collider of probeLayers at the player's position, else null.
    FenraEngine::Collider2D* groundHit;
    FenraEngine::LayerMask probeLayers;
    float probeDistance;
    float probeBlendSpeed;
    float probeBlend;
    FenraEngine::GameObject* boardBreakable;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Transform* characterRoot;
    FenraEngine::Rigidbody2D* body;
    float surfaceY;
    float areaDepth;
    float areaHeight;
    ScoreEvent* areaDiveEvent;
    float areaDiveDepth;
    bool areaDiveScored;
    bool introRunning;
    // The first sound pairs posted.
    int32_t soundPairsPosted;
    int32_t splashes;
    Vector3 lastSplash;
    bool wingsuitUnlocked;
    bool lookOptions;
    float introPressDelay;
    float introHoldTime;
    int32_t introFlights;
    int32_t state;
    int32_t surfaceKind;
    BoardController* board;
    float speed;
    bool overGap;
    // The lemur companion never jumps onto the rider while it is set.
    uint8_t companionBlocked;
    float heightAboveGround;
    // Added to the height in the camera's field-of-view term.
    float fieldOfViewHeightBias;
    float boardAngle;
    float boomTimeLeft;
    bool wallJumped;
    orrery::ArrayOf<EffectSlot*>* effectSlots;

    // The wingsuit mode, its charge and indicator, the deploy score, the boom glow and the switch effect.
    WingsuitController* wingsuit;
    float chargeOnLevel;
    MinMaxRange chargeOffRange;
    float pulseMargin;
    float indicatorLevel;
    float pulsePeriod;
    bool dropBoardOnDeploy;
    bool wingsuitCharged;
    bool deployScoreSuppressed;
    float pulseTime;
    bool deployScored;
    TintLayer* chargeIndicator;
    bool effectGrowOnly;
    MinMaxRange boomIntensityRange;
    FenraEngine::Color glowColor;
    float boomIntensity;
    bool glowVisible;
    float jitterAmplitude;
    float jitterInterval;
    float jitterSpeed;
    float jitterTimer;
    float jitter;
    float jitterTarget;
    ScoreEvent* wingsuitDeployEvent;
    EffectPlayer* switchEffect;
    MeshSprite* glowSprite;
    FenraEngine::Transform* glowTransform;
    FenraEngine::Vector3 respawnPoint;
    int32_t respawns;
    bool boostReady;

    static Statics& GetPlayerStatics() { return StaticsOf<Statics>(orrery::ClassOf<PlayerController>()); }
    static void add_onRideResumed(PlainEvent* handler);
    static void remove_onRideResumed(PlainEvent* handler);
    static void add_onContactChanged(PlainEvent* handler);
    static void remove_onContactChanged(PlainEvent* handler);
    static void add_onTimedActionEnded(IntEvent* handler);
    static void remove_onTimedActionEnded(IntEvent* handler);
    static void add_onBoostLevelChanged(IntEvent* handler);
    static void remove_onBoostLevelChanged(IntEvent* handler);
    static void add_onMovementEvent(MovementEvent* handler);
    static void remove_onMovementEvent(MovementEvent* handler);
    void RaiseRideResumed();
    void RaiseContactChanged();
    void RaiseTimedActionEnded(int32_t contact);
    void RaiseBoostLevelChanged(int32_t levels);
    void RaiseMovementEvent(FenraEngine::Object* surface, bool entering, float offset);

    void Start();
    void Update();
    // The motion step: position, velocity, speed and the speed fractions.
    void LateUpdate();

    // Input entry points, forwarded to the riding mode while mode is 0.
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
    // chargeOffRange by the player's progress: entry031 over entry022.
    float GetChargeOffLevel();
    MinMaxRange GetBoomDurationRange();
    Vector3 GetBoomPosition();
    Vector3 GetBoomScale();
    Vector3 GetBoomGlidePosition();
    Vector3 GetBoomGlideScale();
    void PostFirstSoundPair() { ++soundPairsPosted; }

    // Where the rider is and how it touches the ground.
    void UpdateGroundProbe();
    void UpdateGapTracking();
    int32_t UpdateSurfaceKind();
    int32_t UpdateGroundContact();
    // The visuals' splash effect at (x, height) along world up, with strength speedFraction.
    void PlaySplash(float x, float height);

    void ApplyLookOptions(bool value) { lookOptions = value; }
    // The switch effect scaled and faded over the duration; a shrinking one is skipped while effectGrowOnly is set.
    void PlaySwitchEffect(float startScale, float endScale, float startAlpha, float endAlpha, float duration);
    // Opens the wingsuit, or closes it while the rider moves right; nothing while time stands still.
    void ToggleWingsuit();
    void StartModeSwitch(int32_t target);
    // Movement mode 0 riding, 1 wingsuit; the caller starts the routine on the player.
    orrery::Enumerator MakeModeSwitchRoutine(int32_t target);
    // The board breaks off at the character root plus the offset; inherit adds 0.7 x the rider's velocity.
    void BreakOffBoard(bool inherit, Vector3 launchVelocity, float spin, Vector3 offset);
    // Steps of the frame: the boom glow, and the wingsuit charge with its indicator.
    void UpdateBoomGlow();
    void UpdateWingsuitCharge();
    bool IsBoostReady() { return boostReady; }
    void StartRespawn(FenraEngine::Vector3 point)
    {
        respawnPoint = point;
        ++respawns;
    }
    static void add_onLandingEvaluated(LandingHandler* handler);
    static void remove_onLandingEvaluated(LandingHandler* handler);
    static void RaiseLandingEvaluated(bool clean);
    // The owner's claim of the slot at index: the slot when the owner holds it
    // already; else, after releasing every slot the owner holds, the slot when
    // it is free. Null, with a warning naming both, when another object holds
    // it or the index is out of range.
    EffectSlot* FindNamedObject(FenraEngine::GameObject* owner, int32_t index);
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

}
