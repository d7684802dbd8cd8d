#pragma once

// Small behaviours that move, turn or pin their object: axis locks, copies and
// followers of other transforms, spinners, a rotation that lags behind its
// parent (and the group that switches such lags), a random start rotation, a
// smoothed 2D follower and a wobble along animation curves. Each caches its
// own transform in its set-up step, which runs before its first frame step.
// Main thread only.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class VertexGradient;

// Keeps the locked world axes at their start values.
class PositionAxisLock : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_POSITION_AXIS_LOCK_FIELDS(FIELD)      \
    FIELD(bool, lockX, false)                      \
    FIELD(bool, lockY, false)                      \
    FIELD(bool, lockZ, false)                      \
    FIELD(FenraEngine::Vector3, startPosition, {})
    GAME_CONTENT_FIELDS(PositionAxisLock, GAME_POSITION_AXIS_LOCK_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* cachedTransform;

    void Start();
    void Update();
};

// Looks at the target, with world up.
class LookAtTarget : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_LOOK_AT_TARGET_FIELDS(FIELD)           \
    FIELD(FenraEngine::Transform*, target, nullptr)
    GAME_CONTENT_FIELDS(LookAtTarget, GAME_LOOK_AT_TARGET_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* cachedTransform;

    void Awake();
    void Update();
};

class ScaleCopier : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SCALE_COPIER_FIELDS(FIELD)             \
    FIELD(FenraEngine::Transform*, target, nullptr)
    GAME_CONTENT_FIELDS(ScaleCopier, GAME_SCALE_COPIER_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* cachedTransform;

    void Start();
    void Update();
};

// What a tagged follower follows: the anchor named by this component on the
// object with the follower's tag.
class FollowAnchor : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FOLLOW_ANCHOR_FIELDS(FIELD)            \
    FIELD(FenraEngine::Transform*, anchor, nullptr)
    GAME_CONTENT_FIELDS(FollowAnchor, GAME_FOLLOW_ANCHOR_FIELDS)
    void Construct() { SetContentDefaults(); }
};

// Survives scene loads and copies the world pose of the anchor found on the
// first object tagged "Player", searching every frame until found.
class TaggedTransformFollower : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TAGGED_TRANSFORM_FOLLOWER_FIELDS(FIELD)  \
    FIELD(FenraEngine::Transform*, followed, nullptr)
    GAME_CONTENT_FIELDS(TaggedTransformFollower, GAME_TAGGED_TRANSFORM_FOLLOWER_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* cachedTransform;

    void Awake();
    void Update();

private:
    void FindFollowed();
};

class LocalPositionKeeper : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* cachedTransform;
#define GAME_LOCAL_POSITION_KEEPER_FIELDS(FIELD)         \
    FIELD(FenraEngine::Vector3, storedLocalPosition, {})
    GAME_CONTENT_FIELDS(LocalPositionKeeper, GAME_LOCAL_POSITION_KEEPER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    void Update() { Restore(); }
    // Stores the local position first when that was not done yet.
    void Restore();

private:
    void CacheAndStore();
};

// Spins (mode 0) or copies the source's local rotation (mode 1).
class Rotator : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kSpin = 0;
    static constexpr int32_t kCopy = 1;

#define GAME_ROTATOR_FIELDS(FIELD)                  \
    FIELD(int32_t, mode, 0)                         \
    /* The engine's space code: 0 world, 1 self. */ \
    FIELD(int32_t, space, 0)                        \
    FIELD(FenraEngine::Transform*, source, nullptr) \
    /* Degrees per second. */                       \
    FIELD(FenraEngine::Vector3, eulerSpeed, {})     \
    FIELD(bool, useUnscaledTime, false)
    GAME_CONTENT_FIELDS(Rotator, GAME_ROTATOR_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* cachedTransform;

    void Awake();
    void Update();
};

// Keeps its world orientation while its parent turns and eases towards the
// parent's, or, returning to rest, eases back to its rest local rotation.
class RotationLag : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* cachedTransform;
#define GAME_ROTATION_LAG_FIELDS(FIELD)             \
    FIELD(FenraEngine::Transform*, target, nullptr) \
    FIELD(float, speed, 4.0f)                       \
    FIELD(bool, returnToRest, false)
    GAME_CONTENT_FIELDS(RotationLag, GAME_ROTATION_LAG_FIELDS)
    FenraEngine::Quaternion localState;
    FenraEngine::Quaternion worldState;
    FenraEngine::Quaternion restLocalRotation;

    void Awake();
    void Start();
    void Update();
    void Construct();
};

// Switches the rotation lags below it (inactive ones included).
class RotatorGroup : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_ROTATOR_GROUP_FIELDS(FIELD) \
    FIELD(bool, storedFlag, false)
    GAME_CONTENT_FIELDS(RotatorGroup, GAME_ROTATOR_GROUP_FIELDS)
    void Construct() { SetContentDefaults(); }
    orrery::ArrayOf<RotationLag*>* members;

    void Start();
    void SetAllReturnToRest(bool flag);
    void EnableAll() { SetAllReturnToRest(true); }
    void DisableAll() { SetAllReturnToRest(false); }
    void ApplyStored() { SetAllReturnToRest(storedFlag); }
};

// Sets the world rotation at start to euler, or to a point drawn in range.
class RandomRotation : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_RANDOM_ROTATION_FIELDS(FIELD) \
    FIELD(FenraEngine::Vector3, euler, {}) \
    FIELD(bool, randomize, false)          \
    FIELD(Vector3Range, range, {})
    GAME_CONTENT_FIELDS(RandomRotation, GAME_RANDOM_ROTATION_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
};

// Follows a moving target in x and y: predicts from the target's velocity
// and, beyond the snap distance, pulls towards it at a rate that rises with
// the distance.
class SmoothedFollower2D : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SMOOTHED_FOLLOWER2_D_FIELDS(FIELD)              \
    FIELD(FenraEngine::Transform*, target, nullptr)          \
    FIELD(MinMaxRange, snapRange, MinMaxRange(0.1f, 1.0f))   \
    FIELD(MinMaxRange, speedRange, MinMaxRange(4.0f, 10.0f))
    GAME_CONTENT_FIELDS(SmoothedFollower2D, GAME_SMOOTHED_FOLLOWER2_D_FIELDS)
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Vector2 lastTarget;
    FenraEngine::Vector2 ownPosition;
    FenraEngine::Vector2 velocity;

    void Start();
    void ResetLocal();
    void Update();
    void Construct();
};

// Wobbles its local position along three curves over a period, from a random
// phase, and fades a vertex gradient by the run's fade value.
class CurvePositionAnimator : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CURVE_POSITION_ANIMATOR_FIELDS(FIELD)           \
    FIELD(FenraEngine::AnimationCurve*, curveX, nullptr)     \
    FIELD(FenraEngine::AnimationCurve*, curveY, nullptr)     \
    FIELD(FenraEngine::AnimationCurve*, curveZ, nullptr)     \
    /* Seconds. */                                           \
    FIELD(float, period, 0.0f)                               \
    FIELD(VertexGradient*, gradient, nullptr)                \
    FIELD(FenraEngine::AnimationCurve*, alphaCurve, nullptr) \
    /* Red, green and blue. */                               \
    FIELD(FenraEngine::Vector3, firstColor, {})              \
    FIELD(FenraEngine::Color, otherColor, {})
    GAME_CONTENT_FIELDS(CurvePositionAnimator, GAME_CURVE_POSITION_ANIMATOR_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* cachedTransform;
    float phase;
    FenraEngine::Vector3 basePosition;

    void Start();
    void Update();
    // (0.014 - s) / 0.012, within 0..1.
    static float FadeAlpha(float fade);
};
}
