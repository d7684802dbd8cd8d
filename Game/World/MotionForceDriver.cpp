/*
 * Derives the target's velocity from its position in successive frames and turns it into a force,
 * with lastPosition and lastVelocity carrying the previous sample.
 */
#include "Game/World/MotionForceDriver.h"

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Physics/Rigidbody.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

void MotionForceDriver::Construct()
{
    SetContentDefaults();
}

void MotionForceDriver::Awake()
{
    // An object without a parent stays without a target, and LateUpdate then does nothing.
    if (!Live(target))
        target = get_transform()->get_parent();
    body = GetComponent<FenraEngine::Rigidbody>();
}

void MotionForceDriver::LateUpdate()
{
    if (!Live(target))
        return;
    if (!primed)
    {
        lastPosition = target->get_position();
        lastVelocity = Vector3::get_zero();
        primed = true;
        return;
    }
    Step();
}

void MotionForceDriver::Step()
{
    const float dt = FenraEngine::Time::get_deltaTime();
    // A paused frame measures no motion.
    if (!Live(target) || dt <= 0.0f)
        return;
    const Vector3 position = target->get_position();
    const Vector3 velocity = (position - lastPosition) / dt;
    // With the default gains, a speed rising from 2 to 3 along one axis gives 3 * 100 + 1 * 200 =
    // 500.
    const Vector3 force = velocity * velocityGain + (velocity - lastVelocity) * accelerationGain;
    if (Live(body))
        body->AddForce(force, FenraEngine::ForceMode::Force);
    // Stored after the force is computed, which needs the previous values.
    lastVelocity = velocity;
    lastPosition = position;
}
}
