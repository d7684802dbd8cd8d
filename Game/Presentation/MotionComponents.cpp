/*
 * Moves scenery each frame. ConstantMover translates one transform at a fixed velocity, while
 * ParentSway turns its own transform and shifts it against the parent's motion. In ParentSway,
 * Update runs the rotation step and then the sway step, and the sway step goes on only when
 * EstimateAcceleration has filled its sample window. Awake must run before OnEnable and Update,
 * since both use the transform it caches.
 */
#include "Game/Presentation/MotionComponents.h"

#include <algorithm>

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

void ConstantMover::Start()
{
    if (randomVelocity && velocityChoices != nullptr && velocityChoices->GetLength() > 0)
        velocity = (*velocityChoices)[FenraEngine::Random::Range(0, velocityChoices->GetLength())];
}

void ConstantMover::Update()
{
    // Checked every frame, so if the assigned transform is destroyed, the component goes on by
    // moving its own.
    if (!Live(moved))
        moved = get_transform();
    moved->Translate(velocity * FenraEngine::Time::get_deltaTime());
}

void ParentSway::Construct()
{
    SetContentDefaults();
}

void ParentSway::Awake()
{
    cachedTransform = get_transform();
    // Read once, so a later change of parent goes unnoticed.
    parent = cachedTransform->get_parent();
}

void ParentSway::OnEnable()
{
    // Restarting the count makes a full window of new samples necessary, so positions from before
    // a disable never enter an estimate.
    sampleCount = 0;
    smoothedRotation = cachedTransform->get_rotation();
    displacement = cachedTransform->get_localPosition();
}

void ParentSway::Update()
{
    const float frameTime = FenraEngine::Time::get_deltaTime();
    if (rotate)
        RotationStep(frameTime);
    if (swayX || swayY || swayZ)
        SwayStep(frameTime);
}

void ParentSway::RotationStep(float frameTime)
{
    if (rotationMode == kTowardRotation)
        cachedTransform->set_rotation(Quaternion::Slerp(cachedTransform->get_rotation(), Quaternion::Euler(eulerOffset), frameTime * rotationSpeed));
    else if (rotationMode == kFollowParent && Live(parent))
    {
        // The blend starts from the stored rotation, not the transform's, so the roll clamp below
        // does not feed back into it.
        smoothedRotation = Quaternion::Slerp(smoothedRotation, Quaternion::Euler(eulerOffset) * parent->get_rotation(), frameTime * rotationSpeed);
        cachedTransform->set_rotation(smoothedRotation);
    }
    if (clampRoll)
    {
        const float roll = ClampAngle(cachedTransform->get_localEulerAngles().z, rollRange.min, rollRange.max);
        cachedTransform->set_localEulerAngles(Vector3(0.0f, 0.0f, roll));
    }
}

float ParentSway::ClampAngle(float angle, float min, float max)
{
    // Near zero, angles become signed so that a range across it is continuous: with 330 to 30, an
    // angle of 350 becomes -10 within -30 to 30 and returns as 350, while 40 is held at 30.
    if (angle < 90.0f || angle > 270.0f)
    {
        if (min > 180.0f)
            min -= 360.0f;
        if (max > 180.0f)
            max -= 360.0f;
        if (angle > 180.0f)
            angle -= 360.0f;
    }
    angle = FenraEngine::Mathf::Clamp(angle, min, max);
    return angle < 0.0f ? angle + 360.0f : angle;
}

bool ParentSway::EstimateAcceleration(Vector3 parentPosition)
{
    const int32_t n = std::max(historySize, 3);
    // One change of velocity takes three samples.
    if (positions == nullptr || positions->GetLength() != n)
    {
        positions = orrery::ArrayOf<Vector3>::New(n);
        times = orrery::ArrayOf<float>::New(n);
    }
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        (*positions)[i] = (*positions)[i + 1];
        (*times)[i] = (*times)[i + 1];
    }
    (*positions)[n - 1] = parentPosition;
    (*times)[n - 1] = FenraEngine::Time::get_time();
    if (++sampleCount < n)
        return false;
    Vector3 sum;
    for (int32_t j = 0; j <= n - 3; ++j)
    {
        const float first = (*times)[j + 1] - (*times)[j];
        const float second = (*times)[j + 2] - (*times)[j + 1];
        if (first == 0.0f || second == 0.0f)
            return false;
        // Adds the velocity change between neighbouring intervals; the mean change is then divided
        // by the window's whole time span.
        sum = sum + (((*positions)[j + 2] - (*positions)[j + 1]) / second - ((*positions)[j + 1] - (*positions)[j]) / first);
    }
    const float span = (*times)[n - 1] - (*times)[0];
    acceleration = sum / static_cast<float>(n - 2) / span;
    return true;
}

void ParentSway::SwayStep(float frameTime)
{
    if (!Live(parent) || !EstimateAcceleration(parent->get_position()))
        return;
    const float range = accelerationRange.max - accelerationRange.min;
    auto axis = [&](bool enabled, float value) {
        // With the default range of -80 to 80, an acceleration of 40 gives 0.25, and anything
        // above 80 stays at 0.5.
        return enabled ? FenraEngine::Mathf::Clamp(value, accelerationRange.min, accelerationRange.max) / range : 0.0f;
    };
    const Vector3 push(axis(swayX, acceleration.x), axis(swayY, acceleration.y), axis(swayZ, acceleration.z));
    displacement = displacement - push * swayAmount;
    // The cap stops a long frame from overshooting: 0.25 s at speed 5 gives 1.25, held to 1.
    displacement = Vector3::Lerp(displacement, Vector3(), std::min(frameTime * returnSpeed, 1.0f));
    cachedTransform->set_localPosition(displacement);
    // The offset is added after the local position is set and is not kept in displacement, so it
    // does not build up over frames.
    cachedTransform->set_position(cachedTransform->get_position() + worldOffset);
}
}
