#pragma once

// An anchor of a grind rail that bobs up and down along a curve with a random
// period and reacts to pushes: an impulse moves it down or up and decays
// back. It can be told to move once to a height over a time (raising a rail
// into place), switching its grind point component meanwhile. It stays still
// until the camera first sees it, can drive an animator in step with its
// motion, and posts a sound event when its motion has almost stopped.

#include <cstdint>

#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace FenraEngine
{
class Animator;
}

namespace Game
{
class MovingGrindPoint : public ResettableBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    // Offsets below this count as settled for the sound.
    static constexpr float kSettledOffset = 0.1f;
    // The view bounds grown by this much wake the motion up.
    static constexpr float kWakeMargin = 60.0f;
    // The cycle time at activation unless it is always active or moves once.
    static constexpr float kArmedTime = 0.8f;

    float offset;
    MinMaxRange durationRange;
    FenraEngine::AnimationCurve* motionCurve;
    Vector3 basePosition;
    FenraEngine::Transform* parentTransform;
    Vector3 localPosition;
    float impulseDecay;
    float impulseFollow;
    float impulse;
    float impulseOffset;
    FenraEngine::Animator* animator;
    float duration;
    float time;
    float animationPhase;
    FenraEngine::Behaviour* grindPoint;
    bool alwaysActive;
    bool moveOnce;
    bool active;
    int32_t frameCount;
    orrery::String* settledSoundEvent;
    bool settledSoundPosted;
    bool savedState;
    float savedOffset;
    float savedDuration;

    void Construct();
    // Every activation starts the motion over where the point stands: a pooled anchor placed again bobs about
    // its new place, not its old one.
    void OnEnable()
    {
        ResetMotion();
        Arm();
    }
    // Back to its rest, so that an activation in place does not take a raised position for the rest.
    void OnDisable();
    void Update() { UpdateMotion(); }
    void ExtraReset() override { ResetMotion(); }

    void ResetMotion();
    void Arm();
    void SaveState();
    void SetOffset(float value);
    void MoveOnce(float offset, float duration, bool useGrindPoint);
    void RestoreMotion();
    void AddImpulse(float value) { impulse += value; }
    void UpdateMotion();
};
}
