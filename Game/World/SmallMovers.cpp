/*
 * Four independent behaviours that share no state: a line that lags and bends behind its object, a
 * bobbing target, a fixed world rotation, and a fixed world position and scale. The first three
 * work each frame, while ScaleKeeper acts when Apply is called.
 */
#include "Game/World/SmallMovers.h"

#include "Game/Util/CurveValues.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

void TrailingLine::Construct()
{
    SetContentDefaults();
}

void TrailingLine::Start()
{
    // Keeps the first Follow from reading the object's placement as movement.
    lastPosition = get_transform()->get_position();
}

void TrailingLine::Update()
{
    // Comparing lengths also picks up a pointCount changed while running.
    if (points == nullptr || points->GetLength() != pointCount)
        Rebuild();
    Follow();
}

// A rebuilt line starts straight: no lag, measured from where the object is now.
void TrailingLine::Rebuild()
{
    points = orrery::ArrayOf<Vector3>::New(pointCount < 0 ? 0 : pointCount);
    lag = Vector3::get_zero();
    lastPosition = get_transform()->get_position();
    if (Live(lineRenderer))
        lineRenderer->set_positionCount(points->GetLength());
}

void TrailingLine::Follow()
{
    FenraEngine::Transform* transform = get_transform();
    const Vector3 position = transform->get_position();
    // Old lag fades before this frame's movement is added: lag 1 at 0.02 s and damping 5 fades to
    // 0.9, and a move of 0.1 brings it back to 1.
    lag = Vector3::Lerp(lag, Vector3::get_zero(), FenraEngine::Time::get_deltaTime() * damping) + (position - lastPosition);
    const int32_t n = points->GetLength();
    if (n > 0)
        (*points)[0] = position;
    const Vector3 step = transform->get_forward() * (length / static_cast<float>(n));
    for (int32_t i = 1; i < n; ++i)
    {
        // Runs from 1/n to (n - 1)/n. Lag shares add up along the line: with 4 points the last one
        // trails by (0.25 + 0.5 + 0.75) / 4 = 0.375 of the lag.
        const float along = static_cast<float>(i) / static_cast<float>(n);
        // The bend turns the straight step, not the previous segment, so the curve sets each
        // segment's own angle; without a curve it is 0.
        const Quaternion bend =
            Quaternion::AngleAxis(-(EvaluateOr(bendCurve, along, 0.0f) * bendScale * bendAngle), transform->get_right());
        (*points)[i] = (*points)[i - 1] + bend * step - lag * along / static_cast<float>(n);
    }
    if (Live(lineRenderer))
    {
        lineRenderer->set_positionCount(n);
        lineRenderer->SetPositions(points);
    }
    lastPosition = position;
}

void BobbingMover::Construct()
{
    SetContentDefaults();
}

void BobbingMover::Start()
{
    if (Live(target))
        startPosition = target->get_localPosition();
}

void BobbingMover::Update()
{
    if (!Live(target))
        return;
    // Maps the sine from -1..1 to 0..1, the input for both curves.
    const float s = (Mathf::Sin(FenraEngine::Time::get_time() * speed) + 1.0f) * 0.5f;
    // Offsets start from the stored position, so they do not build up over frames.
    target->set_localPosition(startPosition + Vector3::get_up() * (EvaluateOr(upCurve, s, 0.0f) * upAmount) +
                              Vector3::get_forward() * (EvaluateOr(forwardCurve, s, 0.0f) * forwardAmount));
}

void RotationLock::Awake()
{
    cachedTransform = get_transform();
}

void RotationLock::LateUpdate()
{
    // Set in LateUpdate so that it overrides rotations made in Update that frame.
    cachedTransform->set_rotation(useRotation ? Quaternion::Euler(rotation) : Quaternion::get_identity());
}

void ScaleKeeper::Apply()
{
    FenraEngine::Transform* transform = get_transform();
    transform->set_position(worldPosition);
    FenraEngine::Transform* parent = transform->get_parent();
    const Vector3 parentScale = Live(parent) ? parent->get_lossyScale() : Vector3::get_one();
    // A wanted scale of 2 under a parent scale of 4 gives a local 0.5; a parent axis of 0 cannot
    // be divided by, so the wanted value is used as it is.
    const auto keep = [](float wanted, float parentAxis) { return parentAxis != 0.0f ? wanted / parentAxis : wanted; };
    transform->set_localScale(Vector3(keep(worldScale.x, parentScale.x), keep(worldScale.y, parentScale.y),
                                      keep(worldScale.z, parentScale.z)));
}
}
