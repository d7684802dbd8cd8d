#pragma once

// The wingsuit mode: the rider glides with a dynamic body. Gravity pulls it
// down, a constant forward acceleration pushes it right, the held action
// turns the velocity and a push away from the terrain keeps a low flyer off
// the ground. It scores distance, low flying, rotations and collectibles.

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class PlayerController;

class WingsuitController : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_WINGSUIT_CONTROLLER_FIELDS(FIELD)                                                      \
    FIELD(float, glideDrag, 0.3f)                                                                   \
    FIELD(float, forwardAcceleration, 2.0f)                                                         \
    FIELD(float, maxTurnRate, 300.0f)                                                               \
    FIELD(float, turnRamp, 10.0f)                                                                   \
    FIELD(float, suitScaleGain, 1.0f)                                                               \
    FIELD(float, suitScaleBlend, 5.0f)                                                              \
    FIELD(float, lowFlyHeight, 5.0f)                                                                \
    /* The x distance between two distance samples, and what each adds to the distance counters. */ \
    FIELD(float, scoreStep, 0.0f)                                                                   \
    FIELD(ScoreEvent*, rotationEvent, nullptr)                                                      \
    FIELD(ScoreEvent*, collectEvent, nullptr)                                                       \
    FIELD(StatCounter*, rotationCounter, nullptr)                                                   \
    FIELD(StatCounter*, distanceCounter, nullptr)                                                   \
    FIELD(StatCounter*, lowFlyCounter, nullptr)                                                     \
    FIELD(StatCounter*, collectCounter, nullptr)                                                    \
    FIELD(ScoreEvent*, lowFlyEvent, nullptr)                                                        \
    FIELD(float, groundPush, 10.0f)                                                                 \
    /* Terrain distance mapped to the push factor: min gives 0, max gives 1. */                     \
    FIELD(MinMaxRange, groundPushRange, (MinMaxRange{10.0f, 0.0f}))
    GAME_CONTENT_FIELDS(WingsuitController, GAME_WINGSUIT_CONTROLLER_FIELDS)
    float turnRate;
    Vector3 turnedVelocity;
    float nextScoreX;
    // The open sound was posted and the close sound is due.
    bool suitSoundOpen;
    int32_t rotationPhase;
    FenraEngine::Transform* ownTransform;
    FenraEngine::Transform* characterRoot;
    FenraEngine::Rigidbody2D* body;
    PlayerController* player;
    bool pressed;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnPress();
    void OnRelease();
    void UpdateHold(bool held);
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);

    void Construct();

private:
    // The push away from the terrain below, by the distance of the player's terrain hit.
    void PushOffGround(float dt);
    // The character's suit stretched by the turn rate and the speed.
    void StretchSuit();
    void SampleDistance(float x);
    void CountRotation();
    void PostSuitSound(orrery::String* eventName);
};
}
