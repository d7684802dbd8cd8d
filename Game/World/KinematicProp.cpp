/*
 * Runs a three-state cycle: SetKinematic moves kAnimated to kPhysics and kPhysics to kBlending,
 * and UpdateBlend closes it back to kAnimated. Awake has to fill poses first, because storing the
 * limp pose and blending out of it both walk that list.
 */
#include "Game/World/KinematicProp.h"

#include "Game/Util/Live.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Physics/Rigidbody.h"

namespace Game
{
using FenraEngine::Object;

void KinematicProp::Construct()
{
    SetContentDefaults();
    state = kAnimated;
    blendElapsed = 0.0f;
    poses = orrery::List<BonePose*>::New();
}

void KinematicProp::Awake()
{
    // Matches the kAnimated state set in Construct: physics must not move the bodies while the
    // animation does.
    SetBodiesKinematic(true);
    for (FenraEngine::Transform* transform : *GetComponentsInChildren<FenraEngine::Transform>())
    {
        BonePose* pose = orrery::New<BonePose>();
        pose->bone = transform;
        poses->Add(pose);
    }
    if (!Live(animator))
        animator = GetComponent<FenraEngine::Animator>();
}

void KinematicProp::LateUpdate()
{
    if (state == kBlending)
        UpdateBlend();
}

void KinematicProp::SetKinematic(bool ragdoll)
{
    if (ragdoll)
    {
        // Going limp is accepted only from kAnimated, so a call during the blend changes nothing.
        if (state != kAnimated)
            return;
        SetBodiesKinematic(false);
        SetAnimationEnabled(false);
        state = kPhysics;
        return;
    }
    if (state != kPhysics)
        return;
    // The pose is read before the animation is switched on, as the animation would overwrite it.
    for (BonePose* pose : *poses)
    {
        if (!Live(pose->bone))
            continue;
        pose->storedRotation = pose->bone->get_localRotation();
        pose->storedPosition = pose->bone->get_localPosition();
    }
    SetAnimationEnabled(true);
    SetBodiesKinematic(true);
    blendElapsed = 0.0f;
    state = kBlending;
}

void KinematicProp::SetBodiesKinematic(bool kinematic)
{
    for (FenraEngine::Component* body : *GetComponentsInChildren(FenraEngine::SystemTypeOf<FenraEngine::Rigidbody>()))
        static_cast<FenraEngine::Rigidbody*>(body)->set_isKinematic(kinematic);
}

void KinematicProp::UpdateBlend()
{
    blendElapsed += FenraEngine::Time::get_deltaTime();
    // No blend time: the animated pose at once.
    const float t = blendTime > 0.0f ? FenraEngine::Mathf::Clamp01(blendElapsed / blendTime) : 1.0f;
    FenraEngine::Transform* own = get_transform();
    for (BonePose* pose : *poses)
    {
        FenraEngine::Transform* bone = pose->bone;
        // The object's own transform is left out, so the blend does not drag the whole object back
        // to where physics ended.
        if (!Live(bone) || Object::op_Equality(bone, own))
            continue;
        // The current local values are the animated pose, the stored ones the limp pose. With
        // blendTime 1 and 0.25 seconds elapsed, t is 0.25 and the bone is a quarter of the way to
        // the animation.
        bone->set_localPosition(FenraEngine::Vector3::Lerp(pose->storedPosition, bone->get_localPosition(), t));
        bone->set_localRotation(FenraEngine::Quaternion::Slerp(pose->storedRotation, bone->get_localRotation(), t));
    }
    if (blendElapsed >= blendTime)
        state = kAnimated;
}

void KinematicProp::SetAnimationEnabled(bool enabled)
{
    if (Live(animator))
        animator->set_enabled(enabled);
}
}
