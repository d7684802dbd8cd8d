#pragma once

// Timed power-ups: once activated, a power-up lasts baseDuration +
// durationPerLevel x the owned level seconds, lights one of the player's
// effect slots in its colour meanwhile, and ends by itself on the frame after
// its time ran out. The proximity prop trigger (the magnet) rouses, while it
// runs, every magnetic pickup that comes within reach of the player.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class EffectPlayer;
class TintLayer;

// The base of the power-ups; a subclass answers GetLevel and overrides the
// other steps, calling the base's first (OnExpired: last).
class WorldTrigger : public FenraEngine::ScriptBehaviour
{
public:
    using Scene = FenraEngine::SceneManagement::Scene;
    using LoadSceneMode = FenraEngine::SceneManagement::LoadSceneMode;

#define GAME_WORLD_TRIGGER_FIELDS(FIELD)                                                       \
    FIELD(orrery::String*, displayName, orrery::String::New(world_texts::kPowerUpDisplayName)) \
    FIELD(int32_t, levelLimit, 5)                                                              \
    FIELD(float, baseDuration, 8.0f)                                                           \
    FIELD(float, durationPerLevel, 4.0f)                                                       \
    /* Of the current activation. */                                                           \
    FIELD(float, duration, 10.0f)                                                              \
    FIELD(bool, active, false)                                                                 \
    FIELD(float, remaining, 0.0f)                                                              \
    /* remaining / duration while counting down. */                                            \
    FIELD(float, remainingFraction, 0.0f)                                                      \
    FIELD(int32_t, customValue, 0)                                                             \
    FIELD(FenraEngine::Color, effectColor, {})                                                 \
    FIELD(int32_t, slotIndex, 0)
    GAME_CONTENT_FIELDS(WorldTrigger, GAME_WORLD_TRIGGER_FIELDS)
    // The claimed player effect slot; null when the claim was refused.
    TintLayer* slot;

    void Construct();
    // The level the player owns of this power-up (the base owns none).
    virtual int32_t GetLevel() { return 0; }
    virtual void Awake();
    virtual void OnSceneLoaded(Scene scene, LoadSceneMode mode);
    // Claims the slot again and clears the countdown (a subclass's start message calls it first).
    void Start();
    virtual void Update();
    // Starts, or restarts at the full duration.
    virtual void Activate();
    virtual void OnExpired();
    void OnEnable();
    void OnDisable();
    // Ends at once: the slot goes dark, the countdown clears.
    void Deactivate();
    int32_t get_customValue() { return customValue; }
    void set_customValue(int32_t value) { customValue = value; }

private:
    void ClaimSlot();
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};

class ProximityPropTrigger : public WorldTrigger
{
public:
#define GAME_PROXIMITY_PROP_TRIGGER_FIELDS(FIELD)                                                       \
    FIELD(float, reach, 20.0f)                                                                          \
    /* Pull settings that only their display reads. */                                                  \
    FIELD(float, pullVariance, 2.0f)                                                                    \
    FIELD(float, pullSpeed, 10.0f)                                                                      \
    FIELD(float, pullLimit, 100.0f)                                                                     \
    FIELD(float, pullAcceleration, 8.0f)                                                                \
    FIELD(orrery::String*, effectObjectName, orrery::String::New(world_texts::kMagnetEffectObjectName))
    GAME_CONTENT_FIELDS(ProximityPropTrigger, GAME_PROXIMITY_PROP_TRIGGER_FIELDS)
    FenraEngine::Transform* playerTransform;
    FenraEngine::GameObject* effectObject;
    EffectPlayer* effectPlayer;

    void Construct();
    // The magnet level of the profile record.
    int32_t GetLevel() override;
    void OnSceneLoaded(Scene scene, LoadSceneMode mode) override;
    void Update() override;
    void Activate() override;
    void OnExpired() override;

private:
    // Starts the pull of every magnetic pickup within reach that is active, not pulled and not collected.
    void RousePickupsInReach();
};
}
