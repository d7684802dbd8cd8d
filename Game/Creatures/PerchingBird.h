#pragma once

// A flat sprite creature that settles on a perch, a grind rail or the
// ground, flaps now and then, flees up and away when startled and glides
// back to its spot afterwards.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class BirdPerch;
class RailItem;
class StatCounter;

enum class PerchingState : int32_t
{
    // Startled, escape pending.
    Alert = 0,
    Perched = 1,
    Escaping = 2,
    Returning = 3
};

class PerchingBird : public ResettableBehaviour
{
public:
#define GAME_PERCHING_BIRD_FIELDS(FIELD)                                                                        \
    FIELD(PerchingState, state, PerchingState::Alert)                                                           \
    FIELD(bool, settleOnEnable, false)                                                                          \
    FIELD(bool, randomizeOnEnable, false)                                                                       \
    FIELD(float, escapeSpeed, 0.0f)                                                                             \
    FIELD(float, startleDelay, 0.0f)                                                                            \
    FIELD(float, animatorSpeed, 0.0f)                                                                           \
    FIELD(float, returnDelay, 0.0f)                                                                             \
    FIELD(float, returnDuration, 0.0f)                                                                          \
    FIELD(Vector2, escapeVelocity, {})                                                                          \
    /* The sprite is flipped when false. */                                                                     \
    FIELD(bool, facingRight, false)                                                                             \
    FIELD(RandomizedFloat, escapeSpeedRange, RandomizedFloat(1.0f, 1.0f))                                       \
    /* Seconds between the startle and the escape. */                                                           \
    FIELD(RandomizedFloat, startleDelayRange, RandomizedFloat(0.0f, 0.3f))                                      \
    FIELD(RandomizedFloat, animatorSpeedRange, RandomizedFloat(18.0f, 4.0f))                                    \
    FIELD(RandomizedFloat, returnDelayRange, RandomizedFloat(1.0f, 1.0f))                                       \
    FIELD(RandomizedFloat, returnDurationRange, RandomizedFloat(4.0f, 2.0f))                                    \
    /* Per second while escaping. */                                                                            \
    FIELD(RandomizedVector2, escapeVelocityRange, RandomizedVector2(Vector2(-1.0f, 4.5f), Vector2(7.0f, 0.0f))) \
    /* When not zero, the creature starts displaced by it and glides back. */                                   \
    FIELD(Vector3, startOffset, {})                                                                             \
    FIELD(RandomizedFloat, flapOnRange, RandomizedFloat(0.2f, 0.8f))                                            \
    FIELD(RandomizedFloat, flapOffRange, RandomizedFloat(3.0f, 2.0f))                                           \
    FIELD(float, probeChance, 0.7f)                                                                             \
    /* Counted once per escape seen on screen. */                                                               \
    FIELD(StatCounter*, escapeCounter, nullptr)                                                                 \
    FIELD(FenraEngine::Transform*, perchAnchor, nullptr)                                                        \
    FIELD(RailItem*, railItem, nullptr)                                                                         \
    FIELD(FenraEngine::Animator*, animator, nullptr)                                                            \
    FIELD(FenraEngine::SpriteRenderer*, spriteRenderer, nullptr)
    GAME_CONTENT_FIELDS(PerchingBird, GAME_PERCHING_BIRD_FIELDS)
    bool onPerch;
    bool flapping;
    float flapTimer;
    Vector3 lastPosition;
    FenraEngine::GameObject* cachedObject;
    FenraEngine::Transform* cachedTransform;
    bool seen;
    BirdPerch* perch;
    Vector3 perchAnchorLocal;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void SetFacing(bool right);
    void SetState(PerchingState newState);
    void Randomize();
    void Settle();
    // In play (game state 5), a perched or returning creature becomes alert and escapes after startleDelay.
    void Startle();
    void Escape() { SetState(PerchingState::Escaping); }
    void ScheduleReturn();
    void Return();
    // Startled by what enters its trigger or hits it.
    void OnTriggerEnter2D(FenraEngine::Collider2D*) { Startle(); }
    void OnCollisionEnter2D(FenraEngine::Collision2D*) { Startle(); }
    // Once off screen, an escaping creature schedules its return.
    void OnBecameInvisible() { ScheduleReturn(); }
    void Construct();

private:
    float SpriteHeight();
    void SetFlapFlag(bool value);
};
}
