/*
 * Seeds the joint's angles from the transform at wake, so updates before the first SetAngle keep
 * its starting pose.
 */
#include "Game/World/IkJoint.h"

#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void IkJoint::Construct()
{
    SetContentDefaults();
}

void IkJoint::Awake()
{
    startOffset = get_transform()->get_localPosition();
    localAngles = get_transform()->get_localEulerAngles();
}

void IkJoint::Update()
{
    get_transform()->set_localEulerAngles(localAngles);
}
}
