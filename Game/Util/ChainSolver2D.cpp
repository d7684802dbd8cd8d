/*
 * Bends a chain of transforms so that its end reaches a goal. Start indexes the angle limits by
 * joint; Update then walks from the end's parent up to the solver's own transform, and TurnJoint
 * turns each joint by the angle left between end and goal. Each turn moves the end, so the next
 * joint works from its new position.
 */
#include "Game/Util/ChainSolver2D.h"

#include <cmath>

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
using FenraEngine::Transform;
using FenraEngine::Vector3;

// With from (1,0) and to (0,1) the cross product's z is 1, so turn is -1 and the result -90.
float ChainSolver2D::SignedAngle2D(Vector3 from, Vector3 to)
{
    const float turn = Vector3::Dot(Vector3(0.0f, 0.0f, -1.0f), Vector3::Cross(from, to));
    return Vector3::Angle(from, to) * (turn < 0.0f ? -1.0f : 1.0f);
}

float ChainSolver2D::ClampAngle(float angle, float min, float max)
{
    // fmod keeps the sign, hence the added 360: -30 becomes 330, and 400 comes back as 40.
    const float wrapped = std::fmod(std::fabs(std::fmod(angle, 360.0f) + 360.0f), 360.0f);
    return FenraEngine::Mathf::Clamp(wrapped, min, max);
}

void ChainSolver2D::OnValidate()
{
    if (angleLimits == nullptr)
        return;
    for (AngleLimit2D* limit : *angleLimits)
    {
        if (limit == nullptr)
            continue;
        limit->min = FenraEngine::Mathf::Clamp(limit->min, 0.0f, 360.0f);
        limit->max = FenraEngine::Mathf::Clamp(limit->max, 0.0f, 360.0f);
    }
}

void ChainSolver2D::BuildLookup()
{
    const int32_t count = angleLimits != nullptr ? angleLimits->GetLength() : 0;
    limitLookup = orrery::Dictionary<Transform*, AngleLimit2D*>::New();
    for (int32_t i = 0; i < count; ++i)
    {
        AngleLimit2D* limit = orrery::NullCheck((*angleLimits)[i]);
        if (!limitLookup->ContainsKey(limit->joint))
            limitLookup->Add(limit->joint, limit);
    }
}

void ChainSolver2D::Start()
{
    BuildLookup();
}

void ChainSolver2D::Update()
{
    // In play the lookup from Start is kept, so entries added later have no effect, while edits to
    // an entry's min or max do.
    if (!FenraEngine::Application::get_isPlaying())
        BuildLookup();
    // The target is needed even with useTargetPoint, for its rotation.
    if (!Live(target) || !Live(endEffector))
        return;
    Transform* own = get_transform();
    for (int32_t pass = 0; pass < iterations; ++pass)
    {
        Transform* joint = endEffector;
        do
        {
            // The end must lie below the solver, or this climb passes the root.
            joint = orrery::NullCheck(joint->get_parent());
            TurnJoint(joint);
        } while (!FenraEngine::Object::op_Equality(joint, own));
    }
    // Done last, because turning the joints also turns the end.
    endEffector->set_rotation(target->get_rotation());
}

void ChainSolver2D::TurnJoint(Transform* joint)
{
    const Vector3 goal = useTargetPoint ? targetPoint : target->get_position();
    const Vector3 jointPosition = joint->get_position();
    Vector3 toTarget = goal - jointPosition;
    Vector3 toEnd = endEffector->get_position() - jointPosition;
    toTarget.z = 0.0f;
    toEnd.z = 0.0f;
    // World rotations below a mirrored transform already turn the mirrored
    // way, so a mirrored chain needs no sign of its own.
    const float angle = SignedAngle2D(toEnd, toTarget) * weight;
    // The angle counts clockwise and euler z the other way, hence the minus.
    float z = joint->get_eulerAngles().z - angle;
    AngleLimit2D* limit = nullptr;
    if (limitLookup != nullptr && limitLookup->TryGetValue(joint, &limit))
    {
        Transform* parent = joint->get_parent();
        const float parentZ = parent != nullptr ? parent->get_eulerAngles().z : 0.0f;
        // With the parent at 30, z at 150 and limits 0 to 90, 120 is cut to 90 and z becomes 120.
        z = parentZ + ClampAngle(z - parentZ, limit->min, limit->max);
    }
    joint->set_rotation(FenraEngine::Quaternion::Euler(0.0f, 0.0f, z));
}

void ChainSolver2D::Construct()
{
    SetContentDefaults();
}
}
