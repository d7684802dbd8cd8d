/*
 * Moves, turns and scales transforms frame by frame for a set of independent behaviours. Start or
 * Awake caches the transform and, where needed, records a reference pose; Update works out the new
 * pose and writes it back. Several behaviours keep their own copy of a position or rotation
 * between frames, because the transform may have been moved by its parent since. Optional
 * references are tested with Live, and that part of the work is skipped without them.
 */
#include "Game/Util/TransformComponents.h"

#include <cmath>

#include "Game/Flow/RunStats.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Quaternion;
using FenraEngine::Time;
using FenraEngine::Transform;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
Vector2 PlanarPosition(Transform* transform)
{
    const Vector3 position = transform->get_position();
    return Vector2(position.x, position.y);
}
}

void PositionAxisLock::Start()
{
    cachedTransform = get_transform();
    // Replaces whatever value content gave startPosition.
    startPosition = cachedTransform->get_position();
}

void PositionAxisLock::Update()
{
    Vector3 position = cachedTransform->get_position();
    if (lockX)
        position.x = startPosition.x;
    if (lockY)
        position.y = startPosition.y;
    if (lockZ)
        position.z = startPosition.z;
    cachedTransform->set_position(position);
}

void LookAtTarget::Awake()
{
    cachedTransform = get_transform();
}

void LookAtTarget::Update()
{
    if (Live(target))
        cachedTransform->LookAt(target);
}

void ScaleCopier::Start()
{
    cachedTransform = get_transform();
}

void ScaleCopier::Update()
{
    // Only the local scale is copied, so under differently scaled parents the two objects can
    // differ in world size.
    cachedTransform->set_localScale(orrery::NullCheck(target)->get_localScale());
}

void TaggedTransformFollower::Awake()
{
    Object::DontDestroyOnLoad(get_gameObject());
    cachedTransform = get_transform();
    FindFollowed();
}

// Leaves followed as it was when there is no live tagged object or no live anchor component.
void TaggedTransformFollower::FindFollowed()
{
    FenraEngine::GameObject* tagged = FenraEngine::GameObject::FindGameObjectWithTag(Text(texts::kPlayerTag));
    if (!Live(tagged))
        return;
    FollowAnchor* anchor = tagged->GetComponent<FollowAnchor>();
    if (Live(anchor))
        followed = anchor->anchor;
}

void TaggedTransformFollower::Update()
{
    // This object outlives scene loads but the anchor may not, so losing it starts a new search.
    // The pose is copied from the next frame on, even if the search succeeds at once.
    if (!Live(followed))
    {
        FindFollowed();
        return;
    }
    cachedTransform->set_position(followed->get_position());
    cachedTransform->set_rotation(followed->get_rotation());
}

void LocalPositionKeeper::CacheAndStore()
{
    cachedTransform = get_transform();
    storedLocalPosition = cachedTransform->get_localPosition();
}

void LocalPositionKeeper::Start()
{
    // A live cachedTransform also means the position is already stored, so a Restore made before
    // Start is not followed by a second store.
    if (!Live(cachedTransform))
        CacheAndStore();
}

void LocalPositionKeeper::Restore()
{
    if (!Live(cachedTransform))
        CacheAndStore();
    cachedTransform->set_localPosition(storedLocalPosition);
}

void Rotator::Awake()
{
    cachedTransform = get_transform();
}

void Rotator::Update()
{
    if (mode == kCopy)
    {
        if (!Live(source))
            return;
        // The source's local rotation is read in both cases; space decides whether it is written
        // as a local or a world rotation.
        if (space == static_cast<int32_t>(FenraEngine::Space::Self))
            cachedTransform->set_localRotation(source->get_localRotation());
        else
            cachedTransform->set_rotation(source->get_localRotation());
    }
    else if (mode == kSpin)
    {
        // A speed of 90 over a 0.02 s frame turns 1.8 degrees. Unscaled time keeps the spin going
        // while the game's time scale is 0.
        const float step = useUnscaledTime ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        cachedTransform->Rotate(eulerSpeed * step, static_cast<FenraEngine::Space>(space));
    }
}

void RotationLag::Awake()
{
    cachedTransform = get_transform();
    // A parent takes the place of any target set in content, which therefore counts only for an
    // object without one.
    if (Transform* parent = cachedTransform->get_parent())
        target = parent;
}

void RotationLag::Start()
{
    worldState = cachedTransform->get_rotation();
    localState = cachedTransform->get_localRotation();
    restLocalRotation = localState;
}

void RotationLag::Update()
{
    // At the default speed of 4, a 0.02 s frame covers 0.08 of the remaining turn.
    const float t = Time::get_deltaTime() * speed;
    if (returnToRest)
    {
        localState = Quaternion::Slerp(localState, restLocalRotation, t);
        cachedTransform->set_localRotation(localState);
        // Each branch refreshes the other's state, so switching returnToRest continues from the
        // current pose without a jump.
        worldState = cachedTransform->get_rotation();
    }
    else
    {
        // Eases from the remembered rotation, since the parent's turn has already carried the
        // transform's own one along.
        worldState = Quaternion::Slerp(worldState, orrery::NullCheck(target)->get_rotation(), t);
        cachedTransform->set_rotation(worldState);
        localState = cachedTransform->get_localRotation();
    }
}

void RotationLag::Construct()
{
    SetContentDefaults();
}

void RotatorGroup::Start()
{
    // Collected once, so lags added below this object later are not switched.
    members = GetComponentsInChildren<RotationLag>(true);
}

void RotatorGroup::SetAllReturnToRest(bool flag)
{
    for (RotationLag* member : *orrery::NullCheck(members))
        member->returnToRest = flag;
}

void RandomRotation::Start()
{
    // The drawn point's x, y and z serve as Euler angles. Nothing is drawn when randomize is
    // false.
    get_transform()->set_rotation(Quaternion::Euler(randomize ? range.RandomInBox() : euler));
}

void SmoothedFollower2D::Start()
{
    cachedTransform = get_transform();
    lastTarget = PlanarPosition(target);
    ownPosition = PlanarPosition(cachedTransform);
}

void SmoothedFollower2D::ResetLocal()
{
    get_transform()->set_localPosition(Vector3::get_zero());
}

void SmoothedFollower2D::Update()
{
    if (Time::get_timeScale() <= 0.0f)
        return;
    const Vector2 p = PlanarPosition(target);
    if (p == lastTarget)
        return;
    const Vector2 v = (p - lastTarget) / Time::get_deltaTime();
    // With a zero delta time, an axis that did not move gives 0 / 0, which is NaN. Stored in
    // ownPosition, it would spoil every later frame.
    if (std::isnan(v.get_magnitude()))
        return;
    const float f = TimeScaleController::GetFrameStep();
    Vector2 q = ownPosition + v * f;
    const float d = Vector2::Distance(q, p);
    if (d > snapRange.min)
    {
        // With the default ranges, a distance of 0.55 lies halfway between 0.1 and 1, which gives
        // a rate of 7; a frame step of 0.02 then closes 0.14 of the gap.
        const float rate = speedRange.Lerp(snapRange.InverseLerp(d));
        q = Vector2::Lerp(q, p, FenraEngine::Mathf::Clamp01(rate * f));
    }
    // Depth stays with the transform, while x and y come from ownPosition and overwrite changes
    // made elsewhere.
    cachedTransform->set_position(Vector3(q.x, q.y, cachedTransform->get_position().z));
    ownPosition = q;
    lastTarget = p;
    velocity = v;
}

void SmoothedFollower2D::Construct()
{
    SetContentDefaults();
}

void CurvePositionAnimator::Start()
{
    cachedTransform = get_transform();
    basePosition = cachedTransform->get_localPosition();
    // A random start keeps several copies from wobbling in step.
    phase = FenraEngine::Random::Range(0.0f, 1.0f);
    if (Live(gradient))
        gradient->get_gameObject()->SetActive(true);
}

// 0.002 or less gives 1, 0.008 gives 0.5, and 0.014 or more gives 0.
float CurvePositionAnimator::FadeAlpha(float fade)
{
    // Held to a colour's range: the run's time passes 0.014 within a run's first frame and goes on for minutes.
    return FenraEngine::Mathf::Clamp01((0.014f - fade) / 0.012f);
}

void CurvePositionAnimator::Update()
{
    phase += Time::get_deltaTime() / period;
    // Subtracting 1 keeps the overshoot: 1.03 goes on at 0.03.
    if (phase > 1.0f)
        phase -= 1.0f;
    const Vector3 wobble(orrery::NullCheck(curveX)->Evaluate(phase), orrery::NullCheck(curveY)->Evaluate(phase),
                         orrery::NullCheck(curveZ)->Evaluate(phase));
    cachedTransform->set_localPosition(basePosition + wobble);
    RunStats* stats = RunStats::get_Instance();
    // Checked after the move, so the wobble runs on without a gradient or run statistics.
    if (!Live(gradient) || stats == nullptr || gradient->colors == nullptr)
        return;
    const float alpha = FadeAlpha(orrery::NullCheck(stats->run)->time) * orrery::NullCheck(alphaCurve)->Evaluate(phase);
    // Only the first colour takes the computed alpha; the rest get otherColor with its own.
    for (int32_t i = 0; i < gradient->colors->GetLength(); ++i)
        (*gradient->colors)[i] = i == 0 ? FenraEngine::Color(firstColor.x, firstColor.y, firstColor.z, alpha) : otherColor;
    gradient->Apply();
}
}
