#pragma once

// A flat sprite creature that settles on a perch, a grind rail or the
// ground, flaps now and then, flees up and away when startled and glides
// back to its spot afterwards.

#include <cstdint>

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
    PerchingState state;
    bool settleOnEnable;
    bool randomizeOnEnable;
    float escapeSpeed;
    float startleDelay;
    float animatorSpeed;
    float returnDelay;
    float returnDuration;
    Vector2 escapeVelocity;
    // The sprite is flipped when false.
    bool facingRight;
    RandomizedFloat escapeSpeedRange;
    // Seconds between the startle and the escape.
    RandomizedFloat startleDelayRange;
    RandomizedFloat animatorSpeedRange;
    RandomizedFloat returnDelayRange;
    RandomizedFloat returnDurationRange;
    // Per second while escaping.
    RandomizedVector2 escapeVelocityRange;
    // When not zero, the creature starts displaced by it and glides back.
    Vector3 startOffset;
    RandomizedFloat flapOnRange;
    RandomizedFloat flapOffRange;
    float probeChance;
    // Counted once per escape seen on screen.
    StatCounter* escapeCounter;
    FenraEngine::Transform* perchAnchor;
    RailItem* railItem;
    bool onPerch;
    FenraEngine::Animator* animator;
    FenraEngine::SpriteRenderer* spriteRenderer;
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
