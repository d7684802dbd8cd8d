#pragma once

// The wingsuit mode: the rider glides with a dynamic body. Gravity pulls it
// down, a constant forward acceleration pushes it right, the held action
// turns the velocity and a push away from the terrain keeps a low flyer off
// the ground. It scores distance, low flying, rotations and collectibles.

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Flow/StatCounter.h"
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

    float glideDrag;
    float forwardAcceleration;
    float maxTurnRate;
    float turnRamp;
    float suitScaleGain;
    float suitScaleBlend;
    float lowFlyHeight;
    // The x distance between two distance samples, and what each adds to the distance counters.
    float scoreStep;
    ScoreEvent* rotationEvent;
    ScoreEvent* collectEvent;
    float turnRate;
    Vector3 turnedVelocity;
    float nextScoreX;
    // The open sound was posted and the close sound is due.
    bool suitSoundOpen;
    StatCounter* rotationCounter;
    StatCounter* distanceCounter;
    StatCounter* lowFlyCounter;
    StatCounter* collectCounter;
    int32_t rotationPhase;
    FenraEngine::Transform* ownTransform;
    FenraEngine::Transform* characterRoot;
    FenraEngine::Rigidbody2D* body;
    PlayerController* player;
    bool pressed;
    ScoreEvent* lowFlyEvent;
    float groundPush;
    // Terrain distance mapped to the push factor: min gives 0, max gives 1.
    MinMaxRange groundPushRange;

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
