#pragma once

// An anchor of a grind rail that bobs up and down along a curve with a random
// period and reacts to pushes: an impulse moves it down or up and decays
// back. It can be told to move once to a height over a time (raising a rail
// into place), switching its grind point component meanwhile. It stays still
// until the camera first sees it, can drive an animator in step with its
// motion, and posts a sound event when its motion has almost stopped.

#include <cstdint>

#include "Game/Util/ContentFields.h"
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

#define GAME_MOVING_GRIND_POINT_FIELDS(FIELD)                                                    \
    FIELD(float, offset, 1.0f)                                                                   \
    FIELD(MinMaxRange, durationRange, (MinMaxRange(2.0f, 5.0f)))                                 \
    FIELD(FenraEngine::AnimationCurve*, motionCurve, orrery::New<FenraEngine::AnimationCurve>()) \
    FIELD(float, impulseDecay, 1.0f)                                                             \
    FIELD(float, impulseFollow, 5.0f)                                                            \
    FIELD(FenraEngine::Animator*, animator, nullptr)                                             \
    FIELD(float, duration, 1.0f)                                                                 \
    FIELD(float, animationPhase, 0.5f)                                                           \
    FIELD(FenraEngine::Behaviour*, grindPoint, nullptr)                                          \
    FIELD(bool, alwaysActive, false)                                                             \
    FIELD(bool, moveOnce, false)                                                                 \
    FIELD(orrery::String*, settledSoundEvent, nullptr)
    GAME_CONTENT_FIELDS(MovingGrindPoint, GAME_MOVING_GRIND_POINT_FIELDS)
    Vector3 basePosition;
    FenraEngine::Transform* parentTransform;
    Vector3 localPosition;
    float impulse;
    float impulseOffset;
    float time;
    bool active;
    int32_t frameCount;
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
