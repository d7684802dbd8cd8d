#pragma once

// Small self-contained movers: a line that trails its object's movement, a
// curve-driven bob, a fixed world rotation, a fixed world position and scale
// whatever the parent's scale, and a component without behaviour.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
// A line that extends forward from its object, bends by a curve and lags
// behind the object's movement.
class TrailingLine : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_TRAILING_LINE_FIELDS(FIELD)                     \
    FIELD(FenraEngine::LineRenderer*, lineRenderer, nullptr) \
    FIELD(float, length, 0.0f)                               \
    FIELD(int32_t, pointCount, 0)                            \
    /* Over the line: 0 at the object, 1 at its end. */      \
    FIELD(FenraEngine::AnimationCurve*, bendCurve, nullptr)  \
    FIELD(float, damping, 1.0f)                              \
    /* Degrees at curve value 1. */                          \
    FIELD(float, bendAngle, 10.0f)                           \
    FIELD(float, bendScale, 1.0f)
    GAME_CONTENT_FIELDS(TrailingLine, GAME_TRAILING_LINE_FIELDS)
    orrery::ArrayOf<Vector3>* points;
    Vector3 lastPosition;
    // Movement the line still trails; decays toward zero.
    Vector3 lag;

    void Start();
    void Update();

    void Construct();

private:
    void Rebuild();
    void Follow();
};

class BobbingMover : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_BOBBING_MOVER_FIELDS(FIELD)                       \
    FIELD(float, speed, 1.0f)                                  \
    FIELD(float, upAmount, 1.0f)                               \
    FIELD(float, forwardAmount, 1.0f)                          \
    FIELD(FenraEngine::Transform*, target, nullptr)            \
    FIELD(FenraEngine::AnimationCurve*, upCurve, nullptr)      \
    FIELD(FenraEngine::AnimationCurve*, forwardCurve, nullptr)
    GAME_CONTENT_FIELDS(BobbingMover, GAME_BOBBING_MOVER_FIELDS)
    Vector3 startPosition;

    void Start();
    void Update();

    void Construct();
};

// Holds its transform at a fixed world rotation (identity unless useRotation).
class RotationLock : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* cachedTransform;
#define GAME_ROTATION_LOCK_FIELDS(FIELD)      \
    FIELD(bool, useRotation, false)           \
    /* Euler angles in degrees. */            \
    FIELD(FenraEngine::Vector3, rotation, {})
    GAME_CONTENT_FIELDS(RotationLock, GAME_ROTATION_LOCK_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Awake();
    void LateUpdate();
};

// Holds its transform at a world position and a world scale that ignores the parent's scale.
class ScaleKeeper : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SCALE_KEEPER_FIELDS(FIELD)            \
    FIELD(FenraEngine::Vector3, worldPosition, {}) \
    FIELD(FenraEngine::Vector3, worldScale, {})
    GAME_CONTENT_FIELDS(ScaleKeeper, GAME_SCALE_KEEPER_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Without a parent the scale is taken as it is; a parent scale of 0 on an axis keeps that axis's scale.
    void Apply();
    void LateUpdate() { Apply(); }
};

class EmptyBehaviour : public FenraEngine::ScriptBehaviour
{
public:
    void Start() {}
};
}
