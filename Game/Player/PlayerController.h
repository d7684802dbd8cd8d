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
    using LandingHandler = FenraEngine::Events::FenraAction<bool>;

    // Class-wide events: listeners run in the order added.
    struct Statics
    {
        PlainEvent* onRideResumed;
        PlainEvent* onContactChanged;
        IntEvent* onTimedActionEnded;
        IntEvent* onBoostLevelChanged;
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
    // The strength of the last boom started, and the first sound pairs posted.
    float boomStrength;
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
    float heightAboveGround;
    // Added to the height in the camera's field-of-view term.
    float fieldOfViewHeightBias;
    float boardAngle;
    float boomTimeLeft;
    bool wallJumped;
    orrery::ArrayOf<EffectSlot*>* effectSlots;
    int32_t switchEffects;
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
    void RaiseRideResumed();
    void RaiseContactChanged();
    void RaiseTimedActionEnded(int32_t contact);
    void RaiseBoostLevelChanged(int32_t levels);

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
    void StartBoom(float strength) { boomStrength = strength; }
    void PostFirstSoundPair() { ++soundPairsPosted; }

    // Where the rider is and how it touches the ground.
    void UpdateGroundProbe();
    void UpdateGapTracking();
    int32_t UpdateSurfaceKind();
    int32_t UpdateGroundContact();
    // The visuals' splash effect at (x, height) along world up, with strength speedFraction.
    void PlaySplash(float x, float height);

    void ApplyLookOptions(bool value) { lookOptions = value; }
    bool IsBoostReady() { return boostReady; }
    void StartRespawn(FenraEngine::Vector3 point)
    {
        respawnPoint = point;
        ++respawns;
    }
    static void add_onLandingEvaluated(LandingHandler* handler);
    static void remove_onLandingEvaluated(LandingHandler* handler);
    static void RaiseLandingEvaluated(bool clean);
    void PlaySwitchEffect(float, float, float, float, float) { ++switchEffects; }
    // The owner's claim of the slot at index: the slot when the owner holds it
    // already; else, after releasing every slot the owner holds, the slot when
    // it is free. Null, with a warning naming both, when another object holds
    // it or the index is out of range.
    EffectSlot* FindNamedObject(FenraEngine::GameObject* owner, int32_t index);
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

}
