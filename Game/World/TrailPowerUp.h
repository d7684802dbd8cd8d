#pragma once

// The trail power-up: while it lasts the rider shows a trail that eases in
// and out, is invincible, glows in the power-up's colour and lights one of
// the player's effect slots; it lasts longer with every owned level.

#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/RewardFieldHeadings.h"
#include "Game/World/RewardTexts.h"
#include "Game/World/WorldTrigger.h"

namespace Game
{
class PlayerController;
class TrailEffect;

class TrailPowerUp : public WorldTrigger
{
public:
    // The trail eases towards its target by this many times the frame step.
    static constexpr float kEaseRate = 4.0f;
    static constexpr float kTrailTimeScale = 0.2f;
    static constexpr float kEmissionScale = 15.0f;
    static constexpr float kBoomIntensity = 0.5f;
    static constexpr float kBoomDuration = 0.1f;

    float trailTarget;
    float trailLevel;
#define GAME_TRAIL_POWER_UP_FIELDS(FIELD)                                                               \
    FIELD(orrery::String*, effectObjectName, orrery::String::New(reward_texts::kTrailEffectObjectName)) \
    FIELD(FenraEngine::Color, playerGlowColor, {})
    GAME_CONTENT_FIELDS(TrailPowerUp, GAME_TRAIL_POWER_UP_FIELDS)
    PlayerController* player;
    FenraEngine::GameObject* effectObject;
    TrailEffect* trailEffect;

    void Construct();
    // Lifetime entry 30.
    int32_t GetLevel() override;
    void Start();
    void Update() override { UpdateTrail(); }
    void Activate() override;
    void OnExpired() override { Deactivate(); }

    void Setup();
    void UpdateTrail();
    // Only while active.
    void Deactivate();
};
}
