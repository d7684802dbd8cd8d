#pragma once

// Small self-contained movers: a line that trails its object's movement, a
// curve-driven bob, a fixed world rotation, a fixed world position and scale
// whatever the parent's scale, and a component without behaviour.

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

    FenraEngine::LineRenderer* lineRenderer;
    float length;
    int32_t pointCount;
    // Over the line: 0 at the object, 1 at its end.
    FenraEngine::AnimationCurve* bendCurve;
    float damping;
    // Degrees at curve value 1.
    float bendAngle;
    float bendScale;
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

    float speed;
    float upAmount;
    float forwardAmount;
    FenraEngine::Transform* target;
    Vector3 startPosition;
    FenraEngine::AnimationCurve* upCurve;
    FenraEngine::AnimationCurve* forwardCurve;

    void Start();
    void Update();

    void Construct();
};

// Holds its transform at a fixed world rotation (identity unless useRotation).
class RotationLock : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* cachedTransform;
    bool useRotation;
    // Euler angles in degrees.
    FenraEngine::Vector3 rotation;

    void Awake();
    void LateUpdate();
};

// Holds its transform at a world position and a world scale that ignores the parent's scale.
class ScaleKeeper : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Vector3 worldPosition;
    FenraEngine::Vector3 worldScale;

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
