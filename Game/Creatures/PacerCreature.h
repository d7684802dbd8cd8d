#pragma once

// A ground creature that runs ahead of the player at a lead that grows with
// the player's speed, stepping along the terrain surface; the player gains on
// it whenever the board boosts, and once told to stop it slows down, stops
// and goes away when out of view.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class CameraController;

class PacerCreature : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;

    // 0 or 1 run, 2 stopping, 3 stopped (removed once out of view), 4 idle.
    static constexpr int32_t kStopping = 2;
    static constexpr int32_t kStopped = 3;
    static constexpr int32_t kIdle = 4;

#define GAME_PACER_CREATURE_FIELDS(FIELD)                                                 \
    FIELD(int32_t, state, 0)                                                              \
    /* x: the view margin; y: the height (the feet are half of it below the position). */ \
    FIELD(Vector2, size, (Vector2{1.0f, 1.0f}))                                           \
    FIELD(float, leadFactor, 1.0f)                                                        \
    FIELD(float, leadDistance, 20.0f)                                                     \
    FIELD(float, catchUpFactor, 8.0f)                                                     \
    FIELD(float, speedResponse, 6.0f)                                                     \
    FIELD(MinMaxRange, catchUpBand, (MinMaxRange{1.0f, 5.0f}))                            \
    FIELD(float, minRunSpeed, 4.0f)                                                       \
    FIELD(float, startSpeed, 10.0f)                                                       \
    FIELD(float, viewFactor, 2.5f)                                                        \
    FIELD(bool, fallbackEnabled, true)                                                    \
    FIELD(float, fallbackSlowDown, 15.0f)                                                 \
    FIELD(float, fallbackDistance, 8.0f)                                                  \
    FIELD(float, fallbackTime, 2.0f)                                                      \
    FIELD(bool, speedLead, true)                                                          \
    FIELD(float, speedLeadThreshold, 5.0f)                                                \
    FIELD(float, speedLeadExtra, 4.0f)                                                    \
    FIELD(float, slopeLead, 0.2f)                                                         \
    FIELD(float, stepTime, 0.1f)
    GAME_CONTENT_FIELDS(PacerCreature, GAME_PACER_CREATURE_FIELDS)

    float speed;
    float lead;
    bool inView;
    float fallbackLead;
    float fallbackTimer;
    bool fallbackActive;
    SurfaceHit hit;
    Vector3 stepTarget;
    Vector3 stepStart;
    float stepProgress;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Transform* playerTransform;
    CameraController* cameraController;
    FenraEngine::Events::FenraAction<int32_t>* boostHandler;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void SetState(int32_t value);
    // The player's board boosted by level: the lead shrinks by fallbackDistance per level for fallbackTime.
    void OnBoost(int32_t level);
    // The speed added to the player's to keep the lead (creature x minus player x).
    float CatchUp();
    // Editor drawing: a sphere at the creature (red while falling back) and the lead from the player.
    void OnDrawGizmos();
    void Construct();

private:
    void StartFallback(int32_t level);
    void StepAlongGround();
};
}
