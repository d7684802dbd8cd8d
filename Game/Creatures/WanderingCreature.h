#pragma once

// A small ground creature drawn from a sprite sheet: it stands and glances
// about, lies down to rest, gets up and walks along the generated terrain in
// fixed-time steps, jumps over chasms and up steep slopes with 2D physics,
// slides down steep ones, hides when told and lies down before a wide chasm.
// Two class-wide counters hold how many walk, and how many of those are seen.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class MeshSprite;

enum class CreatureState : int32_t
{
    None = 0,
    RandomIdle = 1,
    Idle = 2,
    WakeUp = 3,
    Resting = 4,
    Walking = 5,
    Jumping = 6,
    Sliding = 7,
    Hiding = 8,
    GettingUp = 9
};

class WanderingCreature : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using Color = FenraEngine::Color;

    struct Statics
    {
        int32_t walkingInView;
        int32_t walking;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<WanderingCreature>()); }

    // Sprite sheet frames: 0..7 walk, 8 and 9 look to a side, 10 the long look, 11 half down, 12 down.
    static constexpr int32_t kLookLeftFrame = 8;
    static constexpr int32_t kLookRightFrame = 9;
    static constexpr int32_t kLongLookFrame = 10;
    static constexpr int32_t kHalfDownFrame = 11;
    static constexpr int32_t kLyingFrame = 12;

#define GAME_WANDERING_CREATURE_FIELDS(FIELD)                                           \
    FIELD(CreatureState, state, {})                                                     \
    FIELD(bool, idleCycle, false)                                                       \
    FIELD(bool, randomizeLook, true)                                                    \
    FIELD(float, walkSpeed, 15.0f)                                                      \
    FIELD(float, wakeDelay, 0.0f)                                                       \
    /* 1 faces right, 0 faces left (mirrored). */                                       \
    FIELD(int32_t, facing, 0)                                                           \
    FIELD(Color, color, {})                                                             \
    FIELD(orrery::ArrayOf<Color>*, palette, orrery::ArrayOf<Color>::New(0))             \
    FIELD(bool, snapToGround, true)                                                     \
    FIELD(float, heightAdjust, -0.05f)                                                  \
    FIELD(float, stepTime, 0.2f)                                                        \
    FIELD(RandomizedVector3, chasmJump, {})                                             \
    FIELD(RandomizedVector3, slopeJump, {})                                             \
    FIELD(float, slopeLimit, 50.0f)                                                     \
    FIELD(bool, alwaysAnimate, false)                                                   \
    FIELD(Vector2, sheetSize, (Vector2{8.0f, 1.0f}))                                    \
    FIELD(float, walkFrameRate, 1.0f)                                                   \
    FIELD(float, slideTurnLimit, 50.0f)                                                 \
    FIELD(float, jumpFrameRate, 30.0f)                                                  \
    FIELD(int32_t, jumpFirstFrame, 3)                                                   \
    FIELD(MinMaxRange, lookPause, (MinMaxRange{4.0f, 15.0f}))                           \
    FIELD(MinMaxRange, lookStart, (MinMaxRange{1.0f, 2.0f}))                            \
    FIELD(MinMaxRange, lookToggle, (MinMaxRange{0.5f, 1.0f}))                           \
    FIELD(MinMaxRange, restTime, (MinMaxRange{10.0f, 25.0f}))                           \
    FIELD(MinMaxRange, idleTime, (MinMaxRange{10.0f, 25.0f}))                           \
    FIELD(float, lookContinueChance, 0.8f)                                              \
    /* Puffs where a foot touches the ground while walking; the spray while sliding. */ \
    FIELD(FenraEngine::ParticleSystem*, dustParticles, nullptr)                         \
    FIELD(FenraEngine::ParticleSystem*, slideParticles, nullptr)                        \
    FIELD(MeshSprite*, sprite, nullptr)                                                 \
    FIELD(FenraEngine::Transform*, body, nullptr)                                       \
    FIELD(float, viewCheckInterval, 0.2f)
    GAME_CONTENT_FIELDS(WanderingCreature, GAME_WANDERING_CREATURE_FIELDS)

    bool inView;
    bool seen;
    bool aheadOfPlayer;
    CreatureState startState;
    SurfaceHit hit;
    Vector3 lastPosition;
    float depth;
    Vector3 frameMovement;
    Vector3 stepStart;
    Vector3 stepTarget;
    float stepProgress;
    float jumpFrame;
    int32_t jumpFrameCount;
    bool pendingHide;
    float lookTimer;
    float phaseTimer;
    bool glancing;
    int32_t glanceSide;
    int32_t frameIndex;
    float walkedDistance;
    FenraEngine::GameObject* cachedObject;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Rigidbody2D* rigidBody;
    float height;
    float viewCheckTimer;
    bool dustPlayed;
    bool countedInView;
    bool countedWalking;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void FixedUpdate();
    void SetState(CreatureState newState, bool animate);
    void SetFacing(int32_t value);
    void SetColor(Color value);
    void Hide();
    void HideIfOverChasm();
    void SnapToGround();
    // A collider tagged as the player hides the creature a second later.
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);
    void OnCollisionEnter2D(FenraEngine::Collision2D* collision);
    // Every active creature takes idleCycle and the state; staggered, each after 0..0.2 s of real time.
    static void SetAllStates(CreatureState newState, bool idleCycle, bool staggered);
    void Construct();

    // Coroutines of the states' sequences.
    orrery::Enumerator GetUp(CreatureState target);
    orrery::Enumerator LieDown();
    orrery::Enumerator WakeUpSequence();
    orrery::Enumerator SetStateAfter(float seconds, CreatureState newState);

private:
    int32_t CellCount() const;
    void ShowFrame(int32_t frame);
    void MakeKinematic(bool snap);
    void StepAlongGround();
    void Animate();
    void RunIdleTimers();
    void Jump(RandomizedVector3 boost);
    bool IsFlatSlope(float angle) const { return angle > 180.0f || angle < slopeLimit; }
    void UpdateCounters();
    void Uncount();
};
}
