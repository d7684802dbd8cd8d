#pragma once

// The reward drop: a power-up whose firing lets a number of reward containers
// fall from above the view onto the terrain ahead of the player, each on an
// eased path from a random height, turning into the slope as it lands, with a
// swinging follower (a parachute) hanging above it that drifts away and sinks
// once it has landed. The number of drops grows with a lifetime statistic.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/RewardFieldHeadings.h"
#include "Game/World/RewardTexts.h"
#include "Game/World/WorldTrigger.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
class EffectPlayer;

// Hangs above a falling object and swings between two tilts about the view axis.
class SwingingFollower : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SWINGING_FOLLOWER_FIELDS(FIELD)                 \
    FIELD(float, phaseRate, 2.0f)                            \
    FIELD(float, swingAngle, 15.0f)                          \
    FIELD(float, swingTilt, 3.0f)                            \
    FIELD(FenraEngine::AnimationCurve*, swingCurve, nullptr) \
    FIELD(FenraEngine::Transform*, swingTransform, nullptr)  \
    FIELD(float, swingTime, 0.5f)                            \
    FIELD(bool, swinging, false)
    GAME_CONTENT_FIELDS(SwingingFollower, GAME_SWINGING_FOLLOWER_FIELDS)
    float phase;

    void Construct();
    // The fall speed sets the phase rate (a fifth of it).
    void Begin(float fallSpeed, float tilt);
    void Resume() { swinging = true; }
    void Stop() { swinging = false; }
    void Update();
};

class RewardDropTrigger : public WorldTrigger
{
public:
    using Coroutines = orrery::List<FenraEngine::Coroutine*>;
    // Gaps this near a drop position push it further on.
    static constexpr float kGapClearance = 30.0f;
    static constexpr float kGroundWaitSeconds = 20.0f;
    // Below this distance to the landing the impact particles move there (over ground)...
    static constexpr float kImpactDistance = 5.0f;
    // ...or the container becomes a body (over water).
    static constexpr float kWaterBodyDistance = 3.0f;
    // The follower sinks this far below the surface before it is put away.
    static constexpr float kFollowerSinkDepth = 10.0f;

#define GAME_REWARD_DROP_TRIGGER_FIELDS(FIELD)                                                                               \
    FIELD(FenraEngine::GameObject*, containerPrefab, nullptr)                                                                \
    FIELD(FenraEngine::GameObject*, followerPrefab, nullptr)                                                                 \
    FIELD(float, spawnDelay, 3.0f)                                                                                           \
    FIELD(orrery::String*, effectObjectName, orrery::String::New(reward_texts::kDropEffectObjectName))                       \
    FIELD(int32_t, dropCountBase, 2)                                                                                         \
    FIELD(int32_t, dropCountPerLevel, 1)                                                                                     \
    FIELD(IntRange, groupOneDropsRange, (IntRange(0, 1)), orrery::kFieldPublic, kTooltip<reward_headings::kGroupOneTooltip>) \
    FIELD(int32_t, followerPoolSize, 10)                                                                                     \
    FIELD(float, followerDriftSpeed, 5.0f)                                                                                   \
    FIELD(FenraEngine::Vector3, followerOffset, {})                                                                          \
    FIELD(float, followerSwingTilt, 10.0f)                                                                                   \
    FIELD(FenraEngine::AnimationCurve*, fallCurve, (FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)))            \
    FIELD(float, tintResetDelay, 1.0f)                                                                                       \
    FIELD(float, spawnHeight, 50.0f)                                                                                         \
    FIELD(MinMaxRange, fallHeightRange, (MinMaxRange(10.0f, 30.0f)))                                                         \
    FIELD(MinMaxRange, dropSpacingRange, (MinMaxRange(3.0f, 8.0f)))                                                          \
    FIELD(MinMaxRange, fallDurationRange, (MinMaxRange(2.0f, 3.0f)))                                                         \
    FIELD(float, landingBlendDistance, 3.0f)                                                                                 \
    FIELD(MinMaxRange, tiltRange, (MinMaxRange(-10.0f, 10.0f)))
    GAME_CONTENT_FIELDS(RewardDropTrigger, GAME_REWARD_DROP_TRIGGER_FIELDS)
    int32_t groupOneDropsLeft;
    FenraEngine::GameObject* effectObject;
    EffectPlayer* effectPlayer;
    Coroutines* runningDrops;

    void Construct();
    // Lifetime statistic 61.
    int32_t GetLevel() override;
    void Start();
    // Also stops every drop in flight.
    void OnDisable();
    // The trigger's own activation: its timing does not apply.
    void Activate() override { Fire(); }
    void OnExpired() override { ResetTint(); }

    void Setup();
    void Fire();
    void ResetTint();
    int32_t GetDropCount();
    void SpawnDrops();
    orrery::Enumerator DropRoutine(FenraEngine::Vector3 position);
};
}
