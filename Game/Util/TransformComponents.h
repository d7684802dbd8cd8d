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
    bool lockX;
    bool lockY;
    bool lockZ;
    FenraEngine::Vector3 startPosition;
    FenraEngine::Transform* cachedTransform;

    void Start();
    void Update();
};

// Looks at the target, with world up.
class LookAtTarget : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* target;
    FenraEngine::Transform* cachedTransform;

    void Awake();
    void Update();
};

class ScaleCopier : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* target;
    FenraEngine::Transform* cachedTransform;

    void Start();
    void Update();
};

// What a tagged follower follows: the anchor named by this component on the
// object with the follower's tag.
class FollowAnchor : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* anchor;
};

// Survives scene loads and copies the world pose of the anchor found on the
// first object tagged "Player", searching every frame until found.
class TaggedTransformFollower : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* followed;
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
    FenraEngine::Vector3 storedLocalPosition;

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

    int32_t mode;
    // The engine's space code: 0 world, 1 self.
    int32_t space;
    FenraEngine::Transform* source;
    // Degrees per second.
    FenraEngine::Vector3 eulerSpeed;
    bool useUnscaledTime;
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
    bool storedFlag;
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
    FenraEngine::Vector3 euler;
    bool randomize;
    Vector3Range range;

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
    FenraEngine::AnimationCurve* curveX;
    FenraEngine::AnimationCurve* curveY;
    FenraEngine::AnimationCurve* curveZ;
    // Seconds.
    float period;
    FenraEngine::Transform* cachedTransform;
    float phase;
    FenraEngine::Vector3 basePosition;
    VertexGradient* gradient;
    FenraEngine::AnimationCurve* alphaCurve;
    // Red, green and blue.
    FenraEngine::Vector3 firstColor;
    FenraEngine::Color otherColor;

    void Start();
    void Update();
    // (0.014 - s) / 0.012, within 0..1.
    static float FadeAlpha(float fade);
};
}
