#pragma once

// A collectible world item (coins and the other pickups): collected when the
// player's body touches it or its collect point comes within a radius, in the
// game states it allows. Collecting plays its effects, sounds and haptic,
// counts stats and analytics and, for one kind, bursts out a ring of further
// pickups. A pickup can be pulled to the player (by the magnet, a following
// bird or after a burst) and captured by a flyer; a run restart puts it back.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/TerrainObject.h"
#include "Kits/UIKit/Events.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class EffectPlayer;
class PlayerController;
class PerchRegistry;
class StatCounter;

class RandomTrigger : public TerrainObject
{
public:
    using Vector3 = FenraEngine::Vector3;

    // The kinds the collection steps know.
    static constexpr int32_t kCoin = 0;
    static constexpr int32_t kBurst = 4;
    static constexpr int32_t kContactMode = 0;
    static constexpr int32_t kRadiusMode = 1;

#define GAME_RANDOM_TRIGGER_FIELDS(FIELD)                                     \
    FIELD(int32_t, kind, 0)                                                   \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, hideOnCollect, nullptr) \
    FIELD(orrery::ArrayOf<int32_t>*, allowedStates, nullptr)                  \
    FIELD(bool, collectAlways, true)                                          \
    FIELD(orrery::String*, effectName, nullptr)                               \
    FIELD(bool, captured, false)                                              \
    FIELD(int32_t, collectMode, 0)                                            \
    FIELD(float, collectRadius, 1.5f)                                         \
    FIELD(FenraEngine::Transform*, spinTarget, nullptr)                       \
    FIELD(EffectPlayer*, collectEffect, nullptr)                              \
    FIELD(orrery::ArrayOf<orrery::String*>*, collectSounds, nullptr)          \
    FIELD(FenraUI::EventCallbackList*, onCollect, nullptr)                    \
    FIELD(StatCounter*, collectStat, nullptr)                                 \
    /* Played on collection; stopped and cleared by the clear step. */        \
    FIELD(FenraEngine::ParticleSystem*, collectParticles, nullptr)            \
    FIELD(StatCounter*, capturedStat, nullptr)                                \
    FIELD(int32_t, hapticKind, 0)                                             \
    FIELD(float, pullSpeed, 10.0f)                                            \
    FIELD(float, pullAcceleration, 8.0f)                                      \
    FIELD(float, pullLimit, 100.0f)                                           \
    FIELD(float, pullVariance, 2.0f)                                          \
    FIELD(bool, magnetic, false)                                              \
    FIELD(FenraEngine::GameObject*, burstPrefab, nullptr)                     \
    FIELD(int32_t, burstCount, 10)                                            \
    FIELD(float, burstDuration, 2.0f)                                         \
    FIELD(float, burstSpeed, 20.0f)
    GAME_CONTENT_FIELDS(RandomTrigger, GAME_RANDOM_TRIGGER_FIELDS)

    // The pull towards the player runs (the pickup is roused).
    bool timerRunning;
    float pullTime;
    float speedFactor;
    bool collected;
    // Launched by a burst.
    bool flying;
    float launchSpeed;
    Vector3 launchDirection;
    int32_t initialMode;
    bool firstReset;
    bool birdsCatch;
    FenraEngine::GameObject* cachedObject;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Collider2D* trigger;
    PlayerController* player;
    FenraEngine::Transform* playerTransform;
    PerchRegistry* perches;
    FenraEngine::Transform* tableTransform;
    FenraEngine::Renderer* spinRenderer;
    FenraEngine::Transform* effectTransform;
    Vector3 effectLocalPosition;

    void Construct();
    void Awake();
    void Update();
    // A pickup collected or on its way (pulled, flying) comes back placed when it is enabled again: the pool
    // hands a recycled copy out, or a run restart re-enables it.
    void OnEnable();
    void OnDisable() { SyncCollider(); }
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);
    void OnDrawGizmos();
    void ExtraReset() override;
    void ClearState() override;

    void ApplyMode(int32_t mode);
    void SetModeQuiet(int32_t mode);
    void RestartTimer();
    void Collect();
    static void SpawnBurst(FenraEngine::GameObject* prefab, int32_t count, Vector3 position, float duration, float speed);
    void Launch(float angle, float duration);
    void LaunchStep(float x);
    void SyncCollider();

private:
    bool InAllowedState();
    bool CollectAllowed();
    void PullBirdsOver();
    void PullTowardsPlayer();
    void CollectInRadius();
    void SetColliderEnabled(bool enabled);
    // The analytics code of the kind, or -1 for kinds without one.
    int32_t AnalyticsCode();
};

class RandomTriggerEntry : public orrery::Object
{
public:
    FenraEngine::GameObject* gameObject;
    FenraEngine::Transform* transform;
    RandomTrigger* trigger;
};
}
